#include "engine/platform/secure_boot_state.h"

#include <algorithm>

#include "engine/config_hex.h"
#include "engine/services/signature_list.h"
#include "engine/setup_engine.h"
#include "forms/config/config_string.h"
#include "uefi/handles.h"

namespace {

struct KeyDatabase {
  Variable stored;
  Variable defaults;
};

constexpr std::array<KeyDatabase, kKeyDatabaseCount> kKeyDatabases = {{
    {{u"dbx", kImageSecurityDatabaseGuid}, {u"dbxDefault", kGlobalVariableGuid}},
    {{u"dbt", kImageSecurityDatabaseGuid}, {u"dbtDefault", kGlobalVariableGuid}},
    {{u"dbr", kImageSecurityDatabaseGuid}, {u"dbrDefault", kGlobalVariableGuid}},
    {{u"db", kImageSecurityDatabaseGuid}, {u"dbDefault", kGlobalVariableGuid}},
    {{u"KEK", kGlobalVariableGuid}, {u"KEKDefault", kGlobalVariableGuid}},
    {{u"PK", kGlobalVariableGuid}, {u"PKDefault", kGlobalVariableGuid}},
}};

// The secure-boot mode variables that the secure-boot page shows beside the states.
constexpr std::array kModeVariables = {
    Variable{u"SetupMode", kGlobalVariableGuid},    Variable{u"SecureBoot", kGlobalVariableGuid},
    Variable{u"VendorKeys", kGlobalVariableGuid},   Variable{u"AuditMode", kGlobalVariableGuid},
    Variable{u"DeployedMode", kGlobalVariableGuid},
};

// The smallest list that holds one certificate worth a digest: its header, the owner and 32 bytes.
constexpr size_t kCertificateListMinSize = sizeof(SignatureListHeader) + sizeof(Guid) + kSha256DigestSize;
constexpr size_t kListSizeOffset = offsetof(SignatureListHeader, signatureListSize);

// The size of the list at `position`, or 0 when it is outside [minimum, kSignatureDataMaxSize] or not there.
size_t ListSizeAt(Bytes data, size_t position, size_t minimum) {
  auto size = ReadAt<uint32_t>(data, position + kListSizeOffset);
  if (!size || *size < minimum || *size > kSignatureDataMaxSize) return 0;
  return *size;
}

KeyDatabaseState DefaultState(Bytes stored, Bytes defaults) {
  size_t position = 0;
  while (defaults.size() <= stored.size() - position) {
    if (std::ranges::equal(stored.subspan(position, defaults.size()), defaults)) {
      return stored.size() > defaults.size() ? KeyDatabaseState::HoldsDefault : KeyDatabaseState::EqualsDefault;
    }
    const size_t listSize = ListSizeAt(stored, position, kSignatureListMinSize);
    if (listSize == 0 || listSize > stored.size() - position) break;
    position += listSize;
  }
  return KeyDatabaseState::Present;
}

bool HoldsKnownCertificate(Bytes stored, const PlatformHashProtocol& hash, std::span<const Sha256Digest> known) {
  for (size_t position = 0; position < stored.size();) {
    const size_t listSize = ListSizeAt(stored, position, kCertificateListMinSize);
    if (listSize == 0 || listSize > stored.size() - position) break;
    const Bytes list = stored.subspan(position, listSize);
    position += listSize;
    auto header = ReadAt<SignatureListHeader>(list, 0);
    if (!header || (header->signatureType != kCertX509Guid && header->signatureType != kCertRsa2048Guid)) continue;
    // The first signature's data, after the list's own header and the signature's owner.
    const size_t dataStart = sizeof(SignatureListHeader) + header->signatureHeaderSize + sizeof(Guid);
    if (header->signatureSize <= sizeof(Guid) || dataStart > list.size() ||
        header->signatureSize - sizeof(Guid) > list.size() - dataStart) {
      continue;
    }
    const Bytes certificate = list.subspan(dataStart, header->signatureSize - sizeof(Guid));
    Sha256Digest digest{};
    if (Failed(hash.Hash(&hash, &kHashAlgorithmSha256Guid, certificate.data(), certificate.size(), digest.data()))) {
      continue;
    }
    if (std::ranges::find(known, digest) != known.end()) return true;
  }
  return false;
}

// Gives the form browser the current value of one variable, as a driver's callback would.
void BrowserValueSet(SetupEngine& engine, const Variable& variable, Bytes value) {
  SetupEngine::FormUnits* forms = engine.forms();
  if (!forms || value.empty()) return;
  String body = BrowserValueBlock(value);
  size_t size = (body.size() + 1) * sizeof(char16_t);
  (void)forms->browser.BrowserCallback(&size, body.data(), false, &variable.vendor, variable.name);
}

}  // namespace

String BrowserValueBlock(Bytes value) {
  String block;
  config::ConfigOffsetWidthAppend(block, 0, value.size());
  block += u"&VALUE=";
  block += BufferToHexStr(value, 2 * value.size());
  return block;
}

Result<SecureVarPresentValue> SecureVarPresentCompute(const PlatformHashProtocol* hash,
                                                      std::span<const Sha256Digest> known) {
  SecureVarPresentValue states{};
  for (size_t i = 0; i < kKeyDatabases.size(); ++i) {
    auto stored = kKeyDatabases[i].stored.Read();
    if (!stored) continue;
    states[i] = KeyDatabaseState::Present;
    TRY(SignatureListValidate(*stored));
    if (auto defaults = kKeyDatabases[i].defaults.Read(); defaults && !defaults->empty()) {
      states[i] = DefaultState(*stored, *defaults);
    }
    if (hash && HoldsKnownCertificate(*stored, *hash, known)) states[i] = KeyDatabaseState::HoldsBoardCertificate;
  }
  return states;
}

void SecureVarPresentUpdate(SetupEngine& engine) {
  auto states = SecureVarPresentCompute(LocateProtocol<PlatformHashProtocol>(), kBoardCertificateDigests);
  if (!states) return;
  (void)kSecureVarPresent.WriteAs(kVariableBootAccess, *states);
  const FlagScope passActive(engine.callbackState().callbackPassActive, true);
  BrowserValueSet(engine, kSecureVarPresent, BytesOf(*states));
  for (const Variable& mode : kModeVariables) {
    if (auto value = mode.ReadAs<uint8_t>()) BrowserValueSet(engine, mode, BytesOf(*value));
  }
}
