// The board firmware's protocols behind the setup's TPM, secure-boot and legacy-region hooks: the TPM's
// configuration record, the hash service and the service that places tables in the legacy BIOS region. Only what
// the setup calls is fixed; the rest is the platform's.
#pragma once

#include <array>

#include "uefi/base.h"
#include "uefi/guid.h"
#include "uefi/status.h"

// The TPM's configuration as the platform found it at start-up: the interface is the record itself, bytes whose
// meaning the platform and the setup's TPM fields share (see `TpmDefaultsApply`).
inline constexpr size_t kTpmDataRecordSize = 24;
struct TpmDataProtocol {
  static constexpr Guid kGuid = "BB6CBEFF-E072-40D2-A6EB-BAB75BDE87E7"_guid;

  std::array<uint8_t, kTpmDataRecordSize> bytes;
};
static_assert(sizeof(TpmDataProtocol) == kTpmDataRecordSize);

// The variable whose bits 0 to 4 say which TPM PCR banks are active.
inline constexpr Guid kPcrBitmapGuid = "70FFF0FF-A543-45B9-8BE3-1BDB90412080"_guid;
inline constexpr size_t kPcrBitmapSize = 20;

inline constexpr size_t kSha256DigestSize = 32;
using Sha256Digest = std::array<uint8_t, kSha256DigestSize>;
inline constexpr Guid kHashAlgorithmSha256Guid = "51AA59DE-FDF2-4EA3-BC63-875FB7842EE9"_guid;

// Digests a message in one call. EFI_UNSUPPORTED for an algorithm it does not have; `digest` has room for the
// algorithm's whole digest.
struct PlatformHashProtocol {
  static constexpr Guid kGuid = "5F87BA17-957D-433D-9E15-C0E7C8798899"_guid;

  Status(EFIAPI* Hash)(const PlatformHashProtocol* self, const Guid* algorithm, const void* message, size_t size,
                       uint8_t* digest);
};

// Where the legacy-region service put a copy, and how many bytes it set aside there.
struct LegacyRegionPlacement {
  PhysicalAddress address;
  uint64_t length;
};

inline constexpr PhysicalAddress kLegacyRegionStart = 0xE0000;
inline constexpr PhysicalAddress kLegacyRegionEnd = 0x100000;

// Places tables in the legacy BIOS region (`kLegacyRegionStart` to `kLegacyRegionEnd`), where a legacy OS searches for
// them. Its variable `Exitflag`, under the same GUID, says that the region is closed and nothing may be placed any
// more.
struct LegacyRegionCopyProtocol {
  static constexpr Guid kGuid = "01FA319E-C36C-4F19-9D9D-D0290DBEE928"_guid;

  void* reserved;
  // Copies `length` bytes to a free place in the region aligned to `alignment` bytes.
  Status(EFIAPI* CopyToRegion)(const void* data, uint32_t alignment, size_t length, LegacyRegionPlacement* placed);
};
static_assert(offsetof(LegacyRegionCopyProtocol, CopyToRegion) == 8);

// The processor's system configuration register and its bits that let the fixed-range MTRRs steer the legacy
// region's reads and writes to memory.
inline constexpr uint32_t kMsrSyscfg = 0xC0010010;
inline constexpr uint64_t kSyscfgMtrrFixDramEnable = uint64_t{1} << 18;
inline constexpr uint64_t kSyscfgMtrrFixDramModify = uint64_t{1} << 19;
// The fixed-range MTRRs of the 4 KiB pages 0xE0000 to 0xFFFFF.
inline constexpr std::array<uint32_t, 4> kMsrMtrrFixedLegacyRegion = {0x26C, 0x26D, 0x26E, 0x26F};
// Each of the eight pages of a register: write-back, reads and writes to memory.
inline constexpr uint64_t kMtrrFixedWritableMemory = 0x1818181818181818;
