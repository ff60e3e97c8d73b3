#include "engine/services/signature_list.h"

#include <algorithm>
#include <array>

namespace {

// The signature types that a key database may hold: SHA-256, RSA-2048, RSA-2048 with SHA-256, X.509, RSA-2048
// with SHA-1, the three X.509 digests (SHA-256, SHA-384, SHA-512) and signed data.
constexpr std::array kKnownSignatureTypes = {
    "C1C41626-504C-4092-ACA9-41F936934328"_guid, "3C5766E8-269C-4E34-AA14-ED776E85B3B6"_guid,
    "E2B36190-879B-4A3D-AD8D-F2E7BBA32784"_guid, "A5C059A1-94E4-4AA7-87B5-AB155C2BF072"_guid,
    "67F8444F-8743-48F1-A328-1EAAB8736080"_guid, "3BD2A492-96C0-4079-B420-FCF98EF103ED"_guid,
    "7076876E-80C2-4EE6-AAD2-28B349A6865B"_guid, "446DBF63-2502-4CDA-BCFA-2465D2B0FE9D"_guid,
    "452E8CED-DFFF-4B8C-AE01-5118862E682C"_guid,
};

bool KnownSignatureType(const Guid& type) {
  return std::ranges::find(kKnownSignatureTypes, type) != kKnownSignatureTypes.end();
}

}  // namespace

Status SignatureListValidate(Bytes data, size_t* count) {
  if (data.empty() || data.size() > kSignatureDataMaxSize) return EFI_SECURITY_VIOLATION;
  size_t signatures = 0;
  ByteReader reader(data);
  while (!reader.AtEnd()) {
    const size_t listStart = reader.Position();
    // A tail too short for a header is refused rather than read past the data.
    auto header = reader.Read<SignatureListHeader>();
    if (!header) return EFI_SECURITY_VIOLATION;
    const size_t listSize = header->signatureListSize;
    if (!KnownSignatureType(header->signatureType) || listSize < kSignatureListMinSize ||
        listSize > kSignatureDataMaxSize || listSize > data.size() - listStart || header->signatureHeaderSize != 0 ||
        header->signatureSize == 0) {
      return EFI_SECURITY_VIOLATION;
    }
    const size_t body = listSize - sizeof(SignatureListHeader);
    signatures += (body + header->signatureSize - 1) / header->signatureSize;
    if (Failed(reader.Seek(listStart + listSize))) return EFI_SECURITY_VIOLATION;
  }
  if (count) *count = signatures;
  return EFI_SUCCESS;
}

Status SignatureListValidate(const void* data, size_t size, size_t* count) {
  if (!data) return EFI_SECURITY_VIOLATION;
  return SignatureListValidate(Bytes(static_cast<const uint8_t*>(data), size), count);
}
