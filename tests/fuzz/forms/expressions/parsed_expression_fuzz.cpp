// The form-set parser and the expression units together on outside bytes: the input is the body of a form in a setup
// form set with one buffer store; what the parser makes of it is asked about by every expression unit.
#include <cstdlib>

#include "forms/parser/ifr_accessors.h"
#include "tests/host/forms/expressions/expression_rig.h"
#include "tests/host/forms/parser/parser_fixture.h"

namespace {

// Wraps the input in fixed opcodes, publishes it through the host HII database and lets the parser
// fill one `SetupData`. The rig is then built on that same object, so parsing has to finish first.
// A list the database refuses ends the run quietly, while a failed check aborts, which the fuzzer
// reports as a crash.
void Check(bool holds) {
  if (!holds) std::abort();
}

constexpr Guid kFormSetGuid = "E2C0FFEE-0000-4000-8000-000000000001"_guid;
constexpr uint8_t kFormSetOpSize = 39;  // with one class GUID
// Op header 2, GUID 16, store id 2, size 2 and "Fuzzed" with its terminator 7 make 29; a longer
// name needs a larger value here.
constexpr uint8_t kVarStoreOpSize = 29;
constexpr uint16_t kStoreId = 1;
constexpr uint16_t kStoreSize = 64;
constexpr uint8_t kFormOpSize = 6;

std::vector<uint8_t> FormPackage(Bytes body) {
  ByteWriter ifr;
  ifr.U8(Raw(hii::IfrOp::FormSet)).U8(kFormSetOpSize | hii::kIfrScopeBit).Write(kFormSetGuid).U16(1).U16(2).U8(1);
  ifr.Write(hii::kPlatformSetupFormSetGuid);
  ifr.U8(Raw(hii::IfrOp::VarStore)).U8(kVarStoreOpSize).Write(parser_fixture::kStoreGuid).U16(kStoreId);
  ifr.U16(kStoreSize).AsciiString("Fuzzed");
  ifr.U8(Raw(hii::IfrOp::Form)).U8(kFormOpSize | hii::kIfrScopeBit).U16(1).U16(2);
  // The first End closes the form and the second the form set, as both were opened with the scope
  // bit.
  ifr.Bytes(body).U8(Raw(hii::IfrOp::End)).U8(hii::kIfrHeaderSize);
  ifr.U8(Raw(hii::IfrOp::End)).U8(hii::kIfrHeaderSize);
  return *hii::Package(hii::PackageType::Forms, ifr.View());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  HostFirmware firmware;
  HostHiiDatabase database;
  const std::vector<uint8_t> package = FormPackage({data, size});
  const Bytes packages[] = {package};
  const std::vector<uint8_t> list = *hii::PackageList(parser_fixture::kListGuid, packages);
  HiiDatabaseProtocol* db = database.protocol();
  HiiHandle handle = nullptr;
  if (Failed(db->NewPackageList(db, reinterpret_cast<const HiiPackageListHeader*>(list.data()), nullptr, &handle))) {
    return 0;
  }

  SetupData setup;
  // The parser starts from a root page and an empty variable 0, both in place before the compiled
  // state is kept.
  setup.pages.push_back({});
  setup.variables.resize(1);
  setup.KeepAsCompiled();
  parser_fixture::FakeCache cache;
  parser_fixture::FakeBox box;
  parser_fixture::FakeView view;
  parser_fixture::FakeRefresh refresh;
  parser_fixture::FakePaths paths;
  FormSetParser parser(setup, {*db, cache, box, view, refresh, paths});
  Check(Succeeded(parser.HiiParseAllFormSets()));

  expression_rig::Rig rig(setup);
  expression_rig::EvaluateEveryControl(rig);
  for (const Control& control : setup.controls) {
    if (control.op) (void)IfrGetOptionList(control, nullptr, rig.conditions);
  }
  // Evaluation may change stored values but must leave each store at the size the parser gave it.
  for (size_t i = 0; i < setup.variables.size(); ++i) Check(rig.variables.values[i].size() == setup.variables[i].size);
  return 0;
}
