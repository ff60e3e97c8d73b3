#include "board/storage/lockable_disk.h"

#include <algorithm>
#include <cstring>

#include "uefi/debug.h"
#include "uefi/system_table.h"

namespace {

constexpr Guid kDiskPathVendor = "5C1E3A7D-94B2-4E0F-A8D3-61F7B20C9E46"_guid;
// The controller kind that Disk Info reports: AHCI.
constexpr Guid kAhciInterface = "9E498932-4ABC-45AF-A34D-0247787BE7C4"_guid;
constexpr uint16_t kNoPortMultiplier = 0xFFFF;

// The SATA speeds that the disk reports: 1.5 and 3 Gb/s.
constexpr uint16_t kSataGen1And2 = 0x0006;

constexpr uint32_t kSecurityAreaAttributes = kVariableNvBoot;

bool AreaValid(const DiskSecurityArea& area) { return area.version == DiskSecurityArea::kVersion; }

}  // namespace

Sha256Digest DiskPasswordDigest(const DiskSecurityArea& area, const uint8_t* password) {
  return Sha256({Bytes(area.salt), Bytes(password, kHddPasswordLength)});
}

Result<std::unique_ptr<LockableDisk>> LockableDisk::Start() {
  auto disk = std::make_unique<LockableDisk>();
  disk->AreaLoad();
  disk->locked_ = disk->area_.enabled != 0;
  disk->blocks_.assign(kBlockCount * kBlockSize, 0);
  disk->media_ = {.mediaId = 1, .mediaPresent = true, .blockSize = kBlockSize, .lastBlock = kBlockCount - 1};

  disk->blockIo_.revision = 0x00010000;
  disk->blockIo_.media = &disk->media_;
  disk->blockIo_.Reset = Reset;
  disk->blockIo_.ReadBlocks = ReadBlocks;
  disk->blockIo_.WriteBlocks = WriteBlocks;
  disk->blockIo_.FlushBlocks = FlushBlocks;
  disk->diskInfo_.interface = kAhciInterface;
  disk->diskInfo_.Inquiry = Inquiry;
  disk->diskInfo_.Identify = Identify;
  disk->diskInfo_.SenseData = SenseData;
  disk->diskInfo_.WhichIde = WhichIde;
  disk->security_.GetStatus = GetStatus;
  disk->security_.SetPassword = SetPassword;
  disk->security_.Unlock = Unlock;
  disk->security_.DisablePassword = DisablePassword;
  disk->security_.Finish = Finish;
  disk->security_.Unused = Unused;
  disk->security_.PasswordFlags = PasswordFlags;
  disk->security_.busType = HddBusType::Ahci;
  std::memset(disk->security_.modelName, ' ', kHddModelNameLength);
  std::memcpy(disk->security_.modelName, kModelName, sizeof(kModelName) - 1);
  disk->sata_.NonDataCommand = NonDataCommand;
  disk->device_.port = kPort;
  disk->device_.multiplierPort = kNoPortMultiplier;
  disk->sata_.devices = &disk->device_;
  disk->IdentifyFill();
  disk->blockIo_.owner = disk.get();
  disk->diskInfo_.owner = disk.get();
  disk->security_.owner = disk.get();
  disk->sata_.owner = disk.get();

  struct [[gnu::packed]] SataNode {
    uint16_t port;
    uint16_t multiplierPort;
    uint16_t lun;
  } sata{kPort, kNoPortMultiplier, 0};
  disk->pathBytes_ = OwnedDevicePath()
                         .Append(path_node::kHardwareVendor, BytesOf(kDiskPathVendor))
                         .Append(path_node::kSata, BytesOf(sata));
  disk->path_ = TRY(InstalledProtocol::Install(DevicePath::kGuid, const_cast<DevicePath*>(disk->pathBytes_.get())));
  const Handle handle = disk->path_.handle();
  disk->protocols_.push_back(TRY(InstalledProtocol::Install(BlockIoProtocol::kGuid, &disk->blockIo_, handle)));
  disk->protocols_.push_back(TRY(InstalledProtocol::Install(DiskInfoProtocol::kGuid, &disk->diskInfo_, handle)));
  disk->protocols_.push_back(TRY(InstalledProtocol::Install(HddSecurityProtocol::kGuid, &disk->security_, handle)));
  disk->protocols_.push_back(TRY(InstalledProtocol::Install(SataBusProtocol::kGuid, &disk->sata_, handle)));
  disk->protocols_.push_back(TRY(InstalledProtocol::Install(kHddSecurityNotifyGuid, nullptr, handle)));
  DebugPrint("Lockable disk: started %a", disk->locked_ ? "locked" : "unlocked");
  return disk;
}

void LockableDisk::AreaLoad() {
  DiskSecurityArea stored;
  const Result<size_t> read = kDiskSecurityVariable.ReadInto(MutableBytesOf(stored));
  if (read && *read == sizeof(stored) && AreaValid(stored)) {
    area_ = stored;
    return;
  }
  // A new disk: no password, and a salt of its own for the digests to come.
  area_ = {};
  uint64_t count = 0;
  gBoot->GetNextMonotonicCount(&count);
  Time now{};
  gRuntime->GetTime(&now, nullptr);
  const uintptr_t where = reinterpret_cast<uintptr_t>(this);
  const Sha256Digest seed = Sha256({BytesOf(count), BytesOf(now), BytesOf(where)});
  std::copy_n(seed.begin(), area_.salt.size(), area_.salt.begin());
}

Status LockableDisk::AreaStore() {
  IdentifyFill();
  return kDiskSecurityVariable.Write(kSecurityAreaAttributes, BytesOf(area_));
}

uint16_t LockableDisk::SecurityStatus() const {
  uint16_t status = hdd_status::kSupported;
  if (area_.enabled) status |= hdd_status::kEnabled;
  if (locked_) status |= hdd_status::kLocked;
  if (frozen_) status |= hdd_status::kFrozen;
  if (failedAttempts_ >= kAttemptLimit) status |= hdd_status::kAttemptsExpired;
  return status;
}

void LockableDisk::IdentifyFill() {
  uint16_t* words = device_.identify;
  std::fill_n(words, kAtaIdentifyWords, 0);
  // The model name: two characters a word, the first in the high byte.
  for (size_t i = 0; i < kHddModelNameLength; i += 2) {
    words[ata_identify::kModelWord + i / 2] = static_cast<uint16_t>(static_cast<uint8_t>(security_.modelName[i]) << 8 |
                                                                    static_cast<uint8_t>(security_.modelName[i + 1]));
  }
  words[ata_identify::kSataCapabilitiesWord] = kSataGen1And2;
  words[ata_identify::kSataFeaturesSupportedWord] = ata_identify::kSettingsPreservation;
  words[ata_identify::kSataFeaturesEnabledWord] = preservesSettings_ ? ata_identify::kSettingsPreservation : 0;
  words[ata_identify::kCommandSetsWord] = ata_identify::kSecurityFeatureSet;
  words[ata_identify::kSecurityStatusWord] =
      SecurityStatus() | (area_.masterCanUnlock ? 0 : ata_identify::kSecurityLevelMaximum);
}

bool LockableDisk::Matches(HddPasswordControl control, const uint8_t* password) const {
  if (!password) return false;
  const Sha256Digest digest = DiskPasswordDigest(area_, password);
  if (control == HddPasswordControl::User) return area_.enabled && digest == area_.user;
  return area_.masterSet && digest == area_.master;
}

Status EFIAPI LockableDisk::Reset(BlockIoProtocol*, Boolean) { return EFI_SUCCESS; }

Result<size_t> LockableDisk::TransferCheck(uint32_t media, uint64_t lba, size_t size, const void* buffer) {
  if (media != media_.mediaId) return EFI_MEDIA_CHANGED;
  if (!buffer) return EFI_INVALID_PARAMETER;
  if (size % kBlockSize != 0) return EFI_BAD_BUFFER_SIZE;
  if (lba > kBlockCount || size / kBlockSize > kBlockCount - lba) return EFI_INVALID_PARAMETER;
  if (locked_) {
    if (!std::exchange(refusalLogged_, true)) DebugPrint("Lockable disk: a transfer was refused, the disk is locked");
    return EFI_DEVICE_ERROR;
  }
  if (!std::exchange(servedLogged_, true)) DebugPrint("Lockable disk: first transfer served");
  return static_cast<size_t>(lba) * kBlockSize;
}

Status EFIAPI LockableDisk::ReadBlocks(BlockIoProtocol* self, uint32_t media, uint64_t lba, size_t size, void* buffer) {
  LockableDisk& disk = Owner(self);
  const size_t offset = TRY(disk.TransferCheck(media, lba, size, buffer));
  std::memcpy(buffer, disk.blocks_.data() + offset, size);
  return EFI_SUCCESS;
}

Status EFIAPI LockableDisk::WriteBlocks(BlockIoProtocol* self, uint32_t media, uint64_t lba, size_t size,
                                        const void* buffer) {
  LockableDisk& disk = Owner(self);
  const size_t offset = TRY(disk.TransferCheck(media, lba, size, buffer));
  std::memcpy(disk.blocks_.data() + offset, buffer, size);
  return EFI_SUCCESS;
}

Status EFIAPI LockableDisk::FlushBlocks(BlockIoProtocol*) { return EFI_SUCCESS; }

Status EFIAPI LockableDisk::Inquiry(DiskInfoProtocol*, void*, uint32_t*) { return EFI_NOT_FOUND; }

Status EFIAPI LockableDisk::Identify(DiskInfoProtocol* self, void* data, uint32_t* size) {
  LockableDisk& disk = Owner(self);
  constexpr uint32_t kIdentifySize = kAtaIdentifyWords * sizeof(uint16_t);
  if (!size) return EFI_INVALID_PARAMETER;
  if (*size < kIdentifySize || !data) {
    *size = kIdentifySize;
    return EFI_BUFFER_TOO_SMALL;
  }
  disk.IdentifyFill();
  std::memcpy(data, disk.device_.identify, kIdentifySize);
  *size = kIdentifySize;
  return EFI_SUCCESS;
}

Status EFIAPI LockableDisk::SenseData(DiskInfoProtocol*, void*, uint32_t*, uint8_t*) { return EFI_NOT_FOUND; }

Status EFIAPI LockableDisk::WhichIde(DiskInfoProtocol*, uint32_t* channel, uint32_t* device) {
  if (!channel || !device) return EFI_INVALID_PARAMETER;
  *channel = kPort;
  *device = 0;
  return EFI_SUCCESS;
}

Status EFIAPI LockableDisk::GetStatus(HddSecurityProtocol* self, uint16_t* status) {
  if (!status) return EFI_INVALID_PARAMETER;
  *status = Owner(self).SecurityStatus();
  return EFI_SUCCESS;
}

Status EFIAPI LockableDisk::SetPassword(HddSecurityProtocol* self, HddPasswordControl control, const uint8_t* password,
                                        uint16_t) {
  LockableDisk& disk = Owner(self);
  if (!password) return EFI_INVALID_PARAMETER;
  if (disk.frozen_ || disk.locked_) return EFI_ACCESS_DENIED;
  const Sha256Digest digest = DiskPasswordDigest(disk.area_, password);
  if (control == HddPasswordControl::User) {
    disk.area_.user = digest;
    disk.area_.enabled = 1;
  } else {
    disk.area_.master = digest;
    disk.area_.masterSet = 1;
  }
  DebugPrint("Lockable disk: %a password set", control == HddPasswordControl::User ? "user" : "master");
  return disk.AreaStore();
}

Status EFIAPI LockableDisk::Unlock(HddSecurityProtocol* self, HddPasswordControl control, const uint8_t* password) {
  LockableDisk& disk = Owner(self);
  if (disk.failedAttempts_ >= kAttemptLimit) return EFI_ACCESS_DENIED;
  if (!disk.locked_) return EFI_SUCCESS;
  const bool masterRefused = control == HddPasswordControl::Master && !disk.area_.masterCanUnlock;
  if (masterRefused || !disk.Matches(control, password)) {
    ++disk.failedAttempts_;
    disk.IdentifyFill();
    DebugPrint("Lockable disk: wrong password (%u of %u)", disk.failedAttempts_, kAttemptLimit);
    return EFI_ACCESS_DENIED;
  }
  disk.locked_ = false;
  disk.IdentifyFill();
  DebugPrint("Lockable disk: unlocked with the %a password", control == HddPasswordControl::User ? "user" : "master");
  return EFI_SUCCESS;
}

Status EFIAPI LockableDisk::DisablePassword(HddSecurityProtocol* self, HddPasswordControl control,
                                            const uint8_t* password) {
  LockableDisk& disk = Owner(self);
  if (disk.frozen_ || disk.locked_) return EFI_ACCESS_DENIED;
  if (!disk.area_.enabled) return EFI_SUCCESS;
  if (!disk.Matches(control, password)) return EFI_ACCESS_DENIED;
  disk.area_.enabled = 0;
  disk.area_.user = {};
  DebugPrint("Lockable disk: user password removed");
  return disk.AreaStore();
}

Status EFIAPI LockableDisk::Finish(HddSecurityProtocol* self) {
  LockableDisk& disk = Owner(self);
  if (!std::exchange(disk.frozen_, true)) DebugPrint("Lockable disk: security frozen until the next power-on");
  disk.IdentifyFill();
  return EFI_SUCCESS;
}

Status EFIAPI LockableDisk::Unused(HddSecurityProtocol*) { return EFI_UNSUPPORTED; }

Status EFIAPI LockableDisk::PasswordFlags(HddSecurityProtocol* self, uint32_t* flags) {
  LockableDisk& disk = Owner(self);
  if (!flags) return EFI_INVALID_PARAMETER;
  *flags = 0;
  if (disk.area_.masterCanUnlock) *flags |= hdd_flags::kMasterPromptAllowed;
  if (disk.area_.enabled) *flags |= hdd_flags::kUserPasswordPresent;
  return EFI_SUCCESS;
}

Status EFIAPI LockableDisk::NonDataCommand(SataBusProtocol* self, const SataDeviceRecord* device,
                                           const AtaCommand* command) {
  LockableDisk& disk = Owner(self);
  if (device != &disk.device_ || !command) return EFI_INVALID_PARAMETER;
  if (command->command != kAtaSetFeatures || command->features != kAtaDisableSataFeature ||
      command->sectorCount != kSataSoftwareSettingsPreservation)
    return EFI_UNSUPPORTED;
  disk.preservesSettings_ = false;
  disk.IdentifyFill();
  DebugPrint("Lockable disk: settings preservation off");
  return EFI_SUCCESS;
}
