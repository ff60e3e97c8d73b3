// The board's lockable disk: a RAM disk on a SATA port that has the ATA security feature. Its security area (whether
// a user password is set, digests of the user and master passwords, the master password's reach) is kept in a
// boot-service variable of the board, as a disk keeps it across power cycles, so the disk comes up locked once a
// user password is set. While it is locked it refuses every read and write; five wrong passwords lock it until the
// next power-on; once its session is finished (frozen) it takes no security command.
//
// It publishes Block I/O, Disk Info, the HDD-security device interface and the SATA bus interface on one handle
// with a device path, and announces itself to the setup engine's disk-security prompt.
#pragma once

#include <memory>
#include <vector>

#include "board/security/sha256.h"
#include "protocols/hdd_security.h"
#include "uefi/block_io.h"
#include "uefi/device_path.h"
#include "uefi/disk_info.h"
#include "uefi/handles.h"
#include "uefi/variable.h"

inline constexpr Variable kDiskSecurityVariable{u"KestrelonDiskSecurity", "5C1E3A7D-94B2-4E0F-A8D3-61F7B20C9E45"_guid};

// The security area as the variable holds it.
struct [[gnu::packed]] DiskSecurityArea {
  static constexpr uint8_t kVersion = 1;
  static constexpr size_t kSaltSize = 16;

  uint8_t version = kVersion;
  uint8_t enabled = 0;          // a user password is set
  uint8_t masterCanUnlock = 1;  // security level high: the master password unlocks too
  uint8_t masterSet = 0;
  std::array<uint8_t, kSaltSize> salt{};
  Sha256Digest user{};
  Sha256Digest master{};
};
static_assert(sizeof(DiskSecurityArea) == 84);

// The digest of a disk password: the salt and the 32-byte password buffer.
Sha256Digest DiskPasswordDigest(const DiskSecurityArea& area, const uint8_t* password);

class LockableDisk {
 public:
  static constexpr uint32_t kBlockSize = 512;
  static constexpr uint64_t kBlockCount = 2048;
  static constexpr uint32_t kPort = 0;
  static constexpr size_t kAttemptLimit = 5;
  static constexpr char kModelName[] = "Kestrelon Secure Disk";

  static Result<std::unique_ptr<LockableDisk>> Start();
  LockableDisk() = default;
  LockableDisk(const LockableDisk&) = delete;

  Handle handle() const { return path_.handle(); }
  bool locked() const { return locked_; }

 private:
  template <typename Protocol>
  struct Bound : Protocol {
    LockableDisk* owner;
  };
  template <typename Protocol>
  static LockableDisk& Owner(Protocol* self) {
    return *static_cast<Bound<Protocol>*>(self)->owner;
  }

  void AreaLoad();
  Status AreaStore();
  uint16_t SecurityStatus() const;
  void IdentifyFill();
  bool Matches(HddPasswordControl control, const uint8_t* password) const;

  static Status EFIAPI Reset(BlockIoProtocol* self, Boolean extended);
  static Status EFIAPI ReadBlocks(BlockIoProtocol* self, uint32_t media, uint64_t lba, size_t size, void* buffer);
  static Status EFIAPI WriteBlocks(BlockIoProtocol* self, uint32_t media, uint64_t lba, size_t size,
                                   const void* buffer);
  static Status EFIAPI FlushBlocks(BlockIoProtocol* self);
  // Where a transfer lies in the disk, when the disk takes it.
  Result<size_t> TransferCheck(uint32_t media, uint64_t lba, size_t size, const void* buffer);

  static Status EFIAPI Inquiry(DiskInfoProtocol* self, void* data, uint32_t* size);
  static Status EFIAPI Identify(DiskInfoProtocol* self, void* data, uint32_t* size);
  static Status EFIAPI SenseData(DiskInfoProtocol* self, void* data, uint32_t* size, uint8_t* count);
  static Status EFIAPI WhichIde(DiskInfoProtocol* self, uint32_t* channel, uint32_t* device);

  static Status EFIAPI GetStatus(HddSecurityProtocol* self, uint16_t* status);
  static Status EFIAPI SetPassword(HddSecurityProtocol* self, HddPasswordControl control, const uint8_t* password,
                                   uint16_t revision);
  static Status EFIAPI Unlock(HddSecurityProtocol* self, HddPasswordControl control, const uint8_t* password);
  static Status EFIAPI DisablePassword(HddSecurityProtocol* self, HddPasswordControl control, const uint8_t* password);
  static Status EFIAPI Finish(HddSecurityProtocol* self);
  static Status EFIAPI Unused(HddSecurityProtocol* self);
  static Status EFIAPI PasswordFlags(HddSecurityProtocol* self, uint32_t* flags);

  static Status EFIAPI NonDataCommand(SataBusProtocol* self, const SataDeviceRecord* device, const AtaCommand* command);

  DiskSecurityArea area_;
  bool locked_ = false;
  bool frozen_ = false;
  bool preservesSettings_ = true;
  size_t failedAttempts_ = 0;
  // The first refused and the first served transfer are logged, so that the machine shows when the lock held.
  bool refusalLogged_ = false;
  bool servedLogged_ = false;

  std::vector<uint8_t> blocks_;
  BlockIoMedia media_{};
  Bound<BlockIoProtocol> blockIo_{};
  Bound<DiskInfoProtocol> diskInfo_{};
  Bound<HddSecurityProtocol> security_{};
  Bound<SataBusProtocol> sata_{};
  SataDeviceRecord device_{};
  OwnedDevicePath pathBytes_;

  InstalledProtocol path_;
  std::vector<InstalledProtocol> protocols_;
};
