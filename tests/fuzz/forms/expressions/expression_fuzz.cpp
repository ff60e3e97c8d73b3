// Expressions and conditions from outside bytes: the input is the IFR of a form, made into controls by the test scan
// and asked about by every unit. The units must stay within the bytes, end, add no strings when asked again, and
// leave the stores as large as they were.
#include <cstdlib>

#include "tests/host/forms/expressions/expression_rig.h"

namespace {

void Check(bool holds) {
  if (!holds) std::abort();
}

// A form set, a store of 64 bytes with id 1 and a form around whatever the input holds.
std::vector<uint8_t> FormPackage(Bytes input) {
  constexpr uint8_t kFormSet[] = {0x0E, 0x98, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A,
                                  0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x10, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
  constexpr uint8_t kVarStore[] = {0x24, 0x17, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1A,
                                   0x1B, 0x1C, 0x1D, 0x1E, 0x1F, 0x20, 0x01, 0x00, 0x40, 0x00, 0x00};
  constexpr uint8_t kForm[] = {0x01, 0x86, 0x01, 0x00, 0x02, 0x00};
  constexpr uint8_t kEnd[] = {0x29, 0x02};
  ByteWriter out;
  out.U32(0).Bytes(kFormSet).Bytes(kVarStore).Bytes(kForm).Bytes(input).Bytes(kEnd).Bytes(kEnd);
  return out.Take();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> package = FormPackage({data, size});
  expression_rig::Rig rig;
  rig.Add(expression_rig::HandleNumber(0x1000), package);
  std::vector<size_t> sizes;
  for (const auto& value : rig.variables.values) sizes.push_back(value.size());

  // Every question runs the READ pass of a form map as well.
  for (Control& control : rig.setup.controls) control.flags.formMapAccess = static_cast<bool>(control.op);
  expression_rig::EvaluateEveryControl(rig);
  // Evaluating again adds no strings.
  const uint32_t strings = rig.strings.added;
  expression_rig::EvaluateEveryControl(rig);
  Check(rig.strings.added == strings);

  for (size_t i = 0; i < rig.variables.values.size(); ++i) Check(rig.variables.values[i].size() == sizes[i]);
  return 0;
}
