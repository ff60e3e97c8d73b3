// Key databases and their defaults as any operating system may write them: the walks over their lists end on every
// input, hash only bytes inside a database, and a state says what the bytes hold.
#include <algorithm>
#include <cstdlib>

#include "engine/platform/secure_boot_state.h"
#include "engine/services/signature_list.h"
#include "tests/support/host_firmware.h"
#include "tests/support/host_variables.h"

namespace {

void Check(bool holds) {
  if (!holds) std::abort();
}

// The databases that the input fills, with their defaults, in their order in `SecureVarPresent`.
constexpr struct {
  const char16_t* name;
  const Guid* vendor;
  size_t state;
} kFilled[] = {
    {u"db", &kImageSecurityDatabaseGuid, 3},
    {u"dbDefault", &kGlobalVariableGuid, 3},
    {u"KEK", &kGlobalVariableGuid, 4},
    {u"KEKDefault", &kGlobalVariableGuid, 4},
};

// Touches every byte it is given, so that the sanitiser sees a hash that reaches outside a database.
Status EFIAPI TouchingHash(const PlatformHashProtocol*, const Guid*, const void* message, size_t size,
                           uint8_t* digest) {
  const auto* bytes = static_cast<const uint8_t*>(message);
  uint8_t sum = 0;
  for (size_t i = 0; i < size; ++i) sum += bytes[i];
  std::fill_n(digest, kSha256DigestSize, sum);
  return EFI_SUCCESS;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static HostFirmware& firmware = *new HostFirmware;
  for (const VariableName& name : VariableNames()) name.variable().Delete();

  // Each variable: a two-byte size, then that many bytes.
  ByteReader in(Bytes(data, size));
  std::vector<std::vector<uint8_t>> values(std::size(kFilled));
  for (size_t i = 0; i < std::size(kFilled) && !in.AtEnd(); ++i) {
    const auto length = in.U16();
    if (!length) break;
    const auto bytes = in.Bytes(std::min<size_t>(*length, in.Remaining()));
    if (!bytes) break;
    values[i].assign(bytes->begin(), bytes->end());
    if (!values[i].empty()) {
      firmware.variables().Seed(kFilled[i].name, *kFilled[i].vendor, kVariableNvBootRuntime, values[i]);
    }
  }

  const PlatformHashProtocol hash{TouchingHash};
  const std::array<Sha256Digest, 1> known = {};
  auto states = SecureVarPresentCompute(&hash, known);
  const bool dbSound = values[0].empty() || Succeeded(SignatureListValidate(values[0]));
  const bool kekSound = values[2].empty() || Succeeded(SignatureListValidate(values[2]));
  Check(static_cast<bool>(states) == (dbSound && kekSound));
  if (!states) return 0;
  for (size_t i = 0; i < std::size(kFilled); i += 2) {
    const KeyDatabaseState state = (*states)[kFilled[i].state];
    const std::vector<uint8_t>& stored = values[i];
    const std::vector<uint8_t>& defaults = values[i + 1];
    Check((state == KeyDatabaseState::Absent) == stored.empty());
    if (state == KeyDatabaseState::EqualsDefault) Check(stored == defaults);
    if (state == KeyDatabaseState::HoldsDefault) {
      Check(!defaults.empty() && stored.size() > defaults.size() &&
            std::search(stored.begin(), stored.end(), defaults.begin(), defaults.end()) != stored.end());
    }
  }
  return 0;
}
