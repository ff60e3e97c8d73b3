// Which secure-boot key databases hold what, for the secure-boot page: for each of dbx, dbt, dbr, db, KEK and PK,
// whether it is there, whether it is exactly its default (alone or leading a longer database), and whether it holds
// one of the board's own certificates. Recomputed whenever defaults are loaded or changes discarded.
#pragma once

#include <span>

#include "protocols/platform_security.h"
#include "uefi/text.h"
#include "uefi/variable.h"

class SetupEngine;

inline constexpr Guid kImageSecurityDatabaseGuid = "D719B2CB-3D3A-4596-A3BC-DAD00E67656F"_guid;
inline constexpr Variable kSecureVarPresent{u"SecureVarPresent", "7B59104A-C00D-4158-87FF-F04D6396A915"_guid};

enum class KeyDatabaseState : uint8_t {
  Absent = 0,
  Present = 1,
  EqualsDefault = 2,
  // The whole default stands at a list boundary of a longer database.
  HoldsDefault = 3,
  HoldsBoardCertificate = 4,
};

// One state for each key database, in the order above.
inline constexpr size_t kKeyDatabaseCount = 6;
using SecureVarPresentValue = std::array<KeyDatabaseState, kKeyDatabaseCount>;

// The SHA-256 digests of the board's own platform key and key-exchange key certificates (the DER files in
// resources/keys/).
inline constexpr std::array<Sha256Digest, 2> kBoardCertificateDigests = {{
    {0xbe, 0x9f, 0x2d, 0xf2, 0xb2, 0xb6, 0xe8, 0xb3, 0x8c, 0x0a, 0x82, 0x76, 0x1f, 0x05, 0x7f, 0x9b,
     0x31, 0xa4, 0xc2, 0x2f, 0x2a, 0x33, 0x4e, 0x67, 0x38, 0x4c, 0xd5, 0xe6, 0xb0, 0xcd, 0x10, 0x70},
    {0x30, 0x99, 0x49, 0xd9, 0xb0, 0xa2, 0x54, 0x83, 0xe3, 0x5b, 0xe4, 0xf4, 0xc4, 0xf8, 0x4c, 0x4f,
     0x64, 0x6b, 0x02, 0x7e, 0x30, 0xf1, 0xee, 0xe6, 0x52, 0x8a, 0xab, 0xb6, 0x54, 0x52, 0x29, 0x2f},
}};

// The states as the stored databases give them. EFI_SECURITY_VIOLATION as soon as a database is malformed. Without
// `hash` no certificate is recognised.
Result<SecureVarPresentValue> SecureVarPresentCompute(const PlatformHashProtocol* hash,
                                                      std::span<const Sha256Digest> known);

// The block "&OFFSET=0&WIDTH=n&VALUE=..." that gives the form browser a whole variable's value.
String BrowserValueBlock(Bytes value);

// The hook entry: writes `SecureVarPresent` and gives setup's form browser its value and the current secure-boot
// mode variables. A malformed database leaves everything as it was.
void SecureVarPresentUpdate(SetupEngine& engine);
