// The board's stand-ins for the platform's security and legacy-region services, which the machine's firmware
// lacks: the TPM record (this board has no TPM), the security record that asks for the POST password at every
// start, a SHA-256 hash service, and a legacy BIOS region of its own, where the setup places its tables before an
// OS starts. The region is answered through the hardware seam, with the processor's system configuration register,
// which the machine does not model either.
#pragma once

#include <memory>
#include <vector>

#include "board/devices/hardware_answers.h"
#include "protocols/platform_security.h"
#include "uefi/handles.h"

// The platform security record that the POST password prompt reads: byte 0 is 0, so the prompt runs at every
// start when a password is set.
inline constexpr Guid kSecurityRecordGuid = "0302CB4F-AF05-4A16-99A9-31ADCF870890"_guid;
inline constexpr size_t kSecurityRecordSize = 70;

class BoardSecurity final : public BoardDevice {
 public:
  // Installs the services and adds the region to the hardware answers, which must outlive it.
  static Result<std::unique_ptr<BoardSecurity>> Start(HardwareAnswers& hardware);
  BoardSecurity() = default;
  BoardSecurity(const BoardSecurity&) = delete;

  // The legacy region's copy service: the next free place on the alignment, EFI_OUT_OF_RESOURCES once full.
  Status CopyToRegion(Bytes data, uint32_t alignment, LegacyRegionPlacement& placed);

  std::optional<uint64_t> MsrRead(uint32_t msr) override;
  bool MsrWrite(uint32_t msr, uint64_t value) override;
  bool MemoryRead(PhysicalAddress address, MutableBytes out) override;
  bool MemoryWrite(PhysicalAddress address, Bytes data) override;

  // Where the tables go: the F segment, as legacy operating systems search it.
  static constexpr PhysicalAddress kTableAreaStart = 0xF0000;

 private:
  static Status EFIAPI Hash(const PlatformHashProtocol* self, const Guid* algorithm, const void* message, size_t size,
                            uint8_t* digest);
  static Status EFIAPI CopyEntry(const void* data, uint32_t alignment, size_t length, LegacyRegionPlacement* placed);
  // The part of the region that [address, address + size) covers, when it lies wholly inside.
  std::optional<size_t> RegionOffset(PhysicalAddress address, size_t size) const;

  TpmDataProtocol tpm_{};
  std::array<uint8_t, kSecurityRecordSize> securityRecord_{};
  PlatformHashProtocol hash_{Hash};
  LegacyRegionCopyProtocol region_{nullptr, CopyEntry};
  std::array<uint8_t, kLegacyRegionEnd - kLegacyRegionStart> memory_{};
  size_t nextFree_ = kTableAreaStart - kLegacyRegionStart;
  uint64_t syscfg_ = 0;
  std::vector<InstalledProtocol> installed_;
};
