// Form packages from outside bytes: whatever the ops say, the parser keeps within the package, the tables it builds
// hold together, and every accessor reads a parsed control safely. The bytes are the body of a setup form set.
//
// The joint run with the condition evaluator plugs it in as the `SuppressCondition` below.
#include <cstdlib>

#include "forms/parser/dynamic_pages.h"
#include "forms/parser/form_set_parser.h"
#include "forms/parser/ifr_accessors.h"
#include "hii/package.h"
#include "tests/fuzz/forms/parser/quiet_parser_parts.h"
#include "tests/support/hii/hii_database.h"
#include "tests/support/host_firmware.h"

namespace {

void Check(bool holds) {
  if (!holds) std::abort();
}

// Alternates, so that both sides of every option condition are walked.
struct Alternating : SuppressCondition {
  bool next = false;
  bool Holds(const Control&, const IfrPosition&) override { return next = !next; }
};

constexpr Guid kFormSetGuid = "E1C0FFEE-0000-4000-8000-000000000001"_guid;
constexpr Guid kListGuid = "E1C0FFEE-0000-4000-8000-000000000002"_guid;
constexpr uint8_t kFormSetOpSize = 39;  // with one class GUID

std::vector<uint8_t> FormPackage(Bytes body) {
  ByteWriter ifr;
  ifr.U8(Raw(hii::IfrOp::FormSet)).U8(kFormSetOpSize | hii::kIfrScopeBit).Write(kFormSetGuid).U16(1).U16(2).U8(1);
  ifr.Write(hii::kPlatformSetupFormSetGuid).Bytes(body).U8(Raw(hii::IfrOp::End)).U8(hii::kIfrHeaderSize);
  return *hii::Package(hii::PackageType::Forms, ifr.View());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  HostFirmware firmware;
  HostHiiDatabase database;
  HiiDatabaseProtocol* db = database.protocol();
  const HiiHandle handle = FormPackagePublish(*db, FormPackage({data, size}), kListGuid);
  if (!handle) return 0;

  SetupData setup;
  SetupDataBare(setup);
  QuietParserParts parts;
  FormSetParser parser(setup, parts.For(*db));
  Check(Succeeded(parser.HiiParseAllFormSets()));

  Alternating conditions;
  for (const Page& page : setup.pages) {
    for (ControlIndex index : page.controls) {
      Check(index < setup.controls.size());
      const Control& control = setup.controls[index];
      Check(control.standardDefault.size() == control.width && control.manufacturingDefault.size() == control.width);
      for (const ControlDefault& entry : control.defaults) Check(entry.value.size() == control.width);
      Check(control.variable < setup.variables.size());
      const Bytes op = control.op.bytes;
      IfrGetHelp(op);
      IfrGetPrompt(op);
      IfrGetTitle(op);
      IfrGetMinimum(op);
      IfrGetMaximum(op);
      IfrGetStep(op);
      IfrGetValueWidth(op);
      IfrGetVarOffset(op, setup, control.hii);
      if (control.op) {
        Check(IfrGetOptionList(control, nullptr, conditions).status() == EFI_SUCCESS);
        IfrOrderedListType(control, conditions);
        IfrSuppressIfValue(control.condition, control.op);
      }
    }
  }

  // The list goes away and comes back while setup runs.
  DynamicPages dynamic(parser);
  db->RemovePackageList(db, handle);
  dynamic.HiiNotifyQueueRun();
  for (const Control& control : setup.controls) Check(control.hii != handle || control.released);
  return 0;
}
