// The disk-security interfaces between the board's storage drivers and the setup engine: the HDD-security device
// interface that a disk with the ATA security feature publishes, the protocols that announce such a disk and mark it
// as handled, and the SATA bus interface through which the engine sends a disk a command without data.
#pragma once

#include <cstddef>

#include "uefi/guid.h"
#include "uefi/status.h"

// Installed (with a null interface) on the handle of each disk that has an HDD-security device interface; the
// engine's prompt runs when it arrives.
inline constexpr Guid kHddSecurityNotifyGuid = "AD77AE29-4C20-4FDD-8504-8176619B676A"_guid;
// Installed (with a null interface) by the engine on each announced handle once its prompt has run.
inline constexpr Guid kHddSecurityHandledGuid = "1FD29BE6-70D0-42A4-A6E7-E5D10E6AC376"_guid;
// Installed, or reinstalled, on a handle of its own once every announced disk has been handled.
inline constexpr Guid kHddSecurityDoneGuid = "6DE538E4-E391-4881-806C-C8F966FBEE35"_guid;

enum class HddBusType : uint32_t { Ide = 0, Ahci = 1, Nvme = 2 };

namespace hdd_status {
inline constexpr uint16_t kSupported = 1 << 0;
inline constexpr uint16_t kEnabled = 1 << 1;
inline constexpr uint16_t kLocked = 1 << 2;
inline constexpr uint16_t kFrozen = 1 << 3;
inline constexpr uint16_t kAttemptsExpired = 1 << 4;
}  // namespace hdd_status

namespace hdd_flags {
inline constexpr uint32_t kMasterPromptAllowed = 1u << 16;
inline constexpr uint32_t kUserPasswordPresent = 1u << 17;
}  // namespace hdd_flags

enum class HddPasswordControl : uint16_t { User = 0, Master = 1 };

// A password as a disk takes it: up to 32 ASCII characters, with room for a terminator.
inline constexpr size_t kHddPasswordLength = 32;
inline constexpr size_t kHddPasswordBufferSize = kHddPasswordLength + 1;
inline constexpr uint16_t kHddPasswordRevision = 0;
// The disk's model name as IDENTIFY gives it: ASCII, padded with blanks.
inline constexpr size_t kHddModelNameLength = 40;

struct HddSecurityProtocol {
  static constexpr Guid kGuid = "F4F63529-281E-4040-A313-C1D6766384BE"_guid;

  Status(EFIAPI* GetStatus)(HddSecurityProtocol* self, uint16_t* status);
  Status(EFIAPI* SetPassword)(HddSecurityProtocol* self, HddPasswordControl control, const uint8_t* password,
                              uint16_t revision);
  Status(EFIAPI* Unlock)(HddSecurityProtocol* self, HddPasswordControl control, const uint8_t* password);
  Status(EFIAPI* DisablePassword)(HddSecurityProtocol* self, HddPasswordControl control, const uint8_t* password);
  // Ends the disk's security session for this boot: the disk refuses every security command until it is powered off.
  Status(EFIAPI* Finish)(HddSecurityProtocol* self);
  // A member that the engine never calls; its place keeps the members after it where callers expect them.
  Status(EFIAPI* Unused)(HddSecurityProtocol* self);
  Status(EFIAPI* PasswordFlags)(HddSecurityProtocol* self, uint32_t* flags);

  // The disk as its driver describes it.
  HddBusType busType;
  char modelName[kHddModelNameLength];
  // Where the engine shows the driver its list of disks: the number and the first record.
  const size_t* engineDeviceCount;
  const void* engineDevices;
};
static_assert(offsetof(HddSecurityProtocol, PasswordFlags) == 6 * sizeof(void*));

// The taskfile of an ATA command without data.
struct AtaCommand {
  uint8_t command;
  uint8_t features;
  uint8_t sectorCount;
  uint8_t lbaLow;
  uint8_t lbaMid;
  uint8_t lbaHigh;
  uint8_t device;
};

// The IDENTIFY data's words that concern the disk's security and its SATA features.
inline constexpr size_t kAtaIdentifyWords = 256;
namespace ata_identify {
inline constexpr size_t kModelWord = 27;  // 20 words, two characters each, the first in the high byte
inline constexpr size_t kSataCapabilitiesWord = 76;
inline constexpr uint16_t kWordAbsent = 0xFFFF;
inline constexpr size_t kSataFeaturesSupportedWord = 78;
inline constexpr size_t kSataFeaturesEnabledWord = 79;
inline constexpr uint16_t kSettingsPreservation = 1 << 6;
inline constexpr size_t kCommandSetsWord = 82;
inline constexpr uint16_t kSecurityFeatureSet = 1 << 1;
inline constexpr size_t kSecurityStatusWord = 128;
inline constexpr uint16_t kSecurityEnabled = 1 << 1;
inline constexpr uint16_t kSecurityLocked = 1 << 2;
inline constexpr uint16_t kSecurityLevelMaximum = 1 << 8;
}  // namespace ata_identify

// SET FEATURES with the subcommand that turns a SATA feature off, and the feature that keeps a disk's settings
// over a reset.
inline constexpr uint8_t kAtaSetFeatures = 0xEF;
inline constexpr uint8_t kAtaDisableSataFeature = 0x90;
inline constexpr uint8_t kSataSoftwareSettingsPreservation = 6;

// One disk behind the SATA bus interface, with its IDENTIFY data.
struct SataDeviceRecord {
  const SataDeviceRecord* next;
  uint16_t port;
  uint16_t multiplierPort;
  uint16_t identify[kAtaIdentifyWords];
};

struct SataBusProtocol {
  static constexpr Guid kGuid = "B2FA4764-3B6E-43D3-91DF-87D15A3E5668"_guid;

  Status(EFIAPI* NonDataCommand)(SataBusProtocol* self, const SataDeviceRecord* device, const AtaCommand* command);
  // The first disk on the bus; null for none.
  const SataDeviceRecord* devices;
};
