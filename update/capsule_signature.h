// The Authenticode signature of an update driver: the PE image's own digest, the PKCS #7 signed data in its
// certificate table, and the signer's signature over it, checked against the one public key that the build trusts.
// No driver from a capsule or a download is loaded unless this check passed.
#pragma once

#include <array>
#include <vector>

#include "uefi/status.h"

inline constexpr size_t kSha256Size = 32;
using Sha256Digest = std::array<uint8_t, kSha256Size>;

// What a PE image's certificate table says about it, read but not yet checked.
struct AuthenticodeSignature {
  std::vector<Bytes> hashedRanges;  // the image's bytes that its digest covers, in order
  Bytes signedDigest;               // the image digest that the signed content names
  Bytes signedContent;              // the signed content, whose digest the signed attributes name
  Bytes attributesDigest;           // that digest
  Bytes signedAttributes;           // the signed attributes as they stand, under their implicit tag
  Bytes signature;                  // the signer's signature over the signed attributes
};

// Reads the PE headers, the section table and the first certificate of the table, which must be PKCS #7 signed
// data with SHA-256 digests and signed attributes. EFI_SECURITY_VIOLATION for an unsigned image or anything that
// does not follow that form.
Result<AuthenticodeSignature> AuthenticodeRead(Bytes image);

// EFI_SUCCESS when the image carries a signature by `trustedKey` (a DER SubjectPublicKeyInfo) over its own
// digest; EFI_SECURITY_VIOLATION otherwise.
Status AuthenticodeVerify(Bytes image, Bytes trustedKey);
