#include "board/security/board_security.h"

#include <bit>

#include "board/security/sha256.h"
#include "uefi/debug.h"

namespace {

// The copy service carries no instance; the board has one.
BoardSecurity* gSecurity = nullptr;

}  // namespace

Result<std::unique_ptr<BoardSecurity>> BoardSecurity::Start(HardwareAnswers& hardware) {
  auto security = std::make_unique<BoardSecurity>();
  gSecurity = security.get();
  const auto install = [&](const Guid& guid, void* interface) -> Status {
    security->installed_.push_back(TRY(InstalledProtocol::Install(guid, interface)));
    return EFI_SUCCESS;
  };
  TRY(install(TpmDataProtocol::kGuid, &security->tpm_));
  TRY(install(kSecurityRecordGuid, security->securityRecord_.data()));
  TRY(install(PlatformHashProtocol::kGuid, &security->hash_));
  TRY(install(LegacyRegionCopyProtocol::kGuid, &security->region_));
  hardware.Add(*security);
  return security;
}

Status BoardSecurity::CopyToRegion(Bytes data, uint32_t alignment, LegacyRegionPlacement& placed) {
  if (alignment == 0 || !std::has_single_bit(alignment)) return EFI_INVALID_PARAMETER;
  const size_t start = (nextFree_ + alignment - 1) & ~size_t{alignment - 1};
  if (start > memory_.size() || data.size() > memory_.size() - start) return EFI_OUT_OF_RESOURCES;
  BytesCopy(MutableBytes(memory_).subspan(start), data);
  // The next copy starts on a fresh paragraph, so each owns whole paragraphs.
  const size_t end = std::min(memory_.size(), (start + data.size() + alignment - 1) & ~size_t{alignment - 1});
  placed = {kLegacyRegionStart + start, end - start};
  nextFree_ = end;
  DebugPrint("board: legacy region holds %u bytes at %x", data.size(), placed.address);
  return EFI_SUCCESS;
}

std::optional<uint64_t> BoardSecurity::MsrRead(uint32_t msr) {
  if (msr != kMsrSyscfg) return std::nullopt;
  return syscfg_;
}

bool BoardSecurity::MsrWrite(uint32_t msr, uint64_t value) {
  if (msr != kMsrSyscfg) return false;
  syscfg_ = value;
  return true;
}

std::optional<size_t> BoardSecurity::RegionOffset(PhysicalAddress address, size_t size) const {
  if (address < kLegacyRegionStart || address > kLegacyRegionEnd || size > kLegacyRegionEnd - address) {
    return std::nullopt;
  }
  return address - kLegacyRegionStart;
}

bool BoardSecurity::MemoryRead(PhysicalAddress address, MutableBytes out) {
  const auto offset = RegionOffset(address, out.size());
  if (!offset) return false;
  BytesCopy(out, Bytes(memory_).subspan(*offset, out.size()));
  return true;
}

bool BoardSecurity::MemoryWrite(PhysicalAddress address, Bytes data) {
  const auto offset = RegionOffset(address, data.size());
  if (!offset) return false;
  BytesCopy(MutableBytes(memory_).subspan(*offset), data);
  return true;
}

Status EFIAPI BoardSecurity::Hash(const PlatformHashProtocol*, const Guid* algorithm, const void* message, size_t size,
                                  uint8_t* digest) {
  if (!algorithm || !digest || (!message && size != 0)) return EFI_INVALID_PARAMETER;
  if (*algorithm != kHashAlgorithmSha256Guid) return EFI_UNSUPPORTED;
  const Sha256Digest result = Sha256(Bytes(static_cast<const uint8_t*>(message), size));
  std::copy(result.begin(), result.end(), digest);
  return EFI_SUCCESS;
}

Status EFIAPI BoardSecurity::CopyEntry(const void* data, uint32_t alignment, size_t length,
                                       LegacyRegionPlacement* placed) {
  if (!gSecurity) return EFI_NOT_READY;
  if (!placed || (!data && length != 0)) return EFI_INVALID_PARAMETER;
  return gSecurity->CopyToRegion(Bytes(static_cast<const uint8_t*>(data), length), alignment, *placed);
}
