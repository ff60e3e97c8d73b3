// The check of a chain of UEFI signature lists, as the secure-boot key databases (PK, KEK, db, dbx and the rest)
// hold them: every list must carry a known signature type and a sound size before anything trusts its content.
#pragma once

#include "uefi/bytes.h"
#include "uefi/guid.h"

// The fixed part of a signature list: its type, its whole size, the size of its optional header and the size of
// each signature that follows.
struct SignatureListHeader {
  Guid signatureType;
  uint32_t signatureListSize;
  uint32_t signatureHeaderSize;
  uint32_t signatureSize;
};
static_assert(sizeof(SignatureListHeader) == 28);

inline constexpr Guid kCertX509Guid = "A5C059A1-94E4-4AA7-87B5-AB155C2BF072"_guid;
inline constexpr Guid kCertRsa2048Guid = "3C5766E8-269C-4E34-AA14-ED776E85B3B6"_guid;

// A whole chain, and each of its lists, may take at most this many bytes.
inline constexpr size_t kSignatureDataMaxSize = 0x20000;
// A list shorter than its header, one owner GUID and one byte of signature holds no signature.
inline constexpr size_t kSignatureListMinSize = sizeof(SignatureListHeader) + sizeof(Guid) + 1;

// Checks the chain in `data` and counts its signatures into `count` when it is given. EFI_SECURITY_VIOLATION for an
// empty or oversized chain, a list of an unknown type, an unsound size, a header of its own, no signature size, or
// a list that runs past the data.
Status SignatureListValidate(Bytes data, size_t* count = nullptr);
// As the secure-boot variable handlers call it, with a raw buffer that may be null.
Status SignatureListValidate(const void* data, size_t size, size_t* count);
