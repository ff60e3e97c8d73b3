#include "engine/platform/tpm_defaults.h"

#include "engine/platform/platform_setup.h"
#include "engine/setup_engine.h"
#include "protocols/platform_security.h"
#include "uefi/handles.h"
#include "uefi/hardware.h"

namespace {

constexpr Variable kPcrBitmap{u"PCRBitmap", kPcrBitmapGuid};

// The engine variable whose bytes hold the TPM fields.
constexpr VariableIndex kTpmFieldsVariable = 0;

// Where each byte of the platform's TPM record goes in that variable.
struct FieldCopy {
  uint32_t field;
  size_t record;
};
constexpr FieldCopy kRecordFields[] = {
    {20, 19}, {17, 3}, {9, 4}, {16, 8}, {10, 9}, {11, 10}, {12, 11}, {14, 12}, {15, 13}, {19, 14}, {25, 23},
};
constexpr uint32_t kInterfaceMissingField = 18;
// The PCR banks, one field each: bank n is bit n of the bitmap, kept as its masked value.
constexpr uint32_t kPcrBankFields = 28;
constexpr size_t kPcrBankCount = 5;

// TPM support is selected, yet no TPM answers.
bool TpmInterfaceMissing(Bytes setup) {
  if (setup.size() <= platform_setup::kTpmSupport || setup[platform_setup::kTpmSupport] == 0) return false;
  return PhysicalReadAs<uint8_t>(kTpmInterfaceAddress) == kTpmInterfaceMissing;
}

}  // namespace

void TpmDefaultsApply(SetupEngine& engine) {
  auto setup = ServicesWorkingCopy(kPlatformSetupVariable);
  if (!setup) return;
  std::array<uint8_t, kPcrBitmapSize> pcrBitmap{};
  const bool pcrKnown = Succeeded(kPcrBitmap.ReadInto(pcrBitmap).status());
  const bool interfaceMissing = TpmInterfaceMissing(*setup);
  const auto* tpm = LocateProtocol<TpmDataProtocol>();
  if (!tpm) return;
  VariableCache& cache = engine.variableCache();
  VarCacheArray* values = cache.VarCache();
  if (!values) return;
  const auto set = [&](uint32_t field, uint8_t value) {
    (void)cache.VarCacheAccess(kCacheWrite, *values, kTpmFieldsVariable, field, BytesOf(value));
  };
  for (const FieldCopy& copy : kRecordFields) set(copy.field, tpm->bytes[copy.record]);
  set(kInterfaceMissingField, interfaceMissing);
  for (size_t bank = 0; bank < kPcrBankCount; ++bank) {
    const uint8_t mask = uint8_t{1} << bank;
    set(kPcrBankFields + bank, pcrKnown ? pcrBitmap[0] & mask : 0);
  }
}
