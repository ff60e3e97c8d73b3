// The board's POST-screen platform: the monitor's EDID on every display that has a device path and the firmware
// version record, which the firmware under the board lacks, the board's item switches, and no boot logo table but
// the setup driver's.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "protocols/post_platform.h"
#include "uefi/event.h"
#include "uefi/handles.h"

// The first EDID block of the board's monitor, whose preferred timing is `width` x `height`.
std::array<uint8_t, kEdidBlockSize> BoardEdidBlock(uint16_t width, uint16_t height);

// The firmware version as the record's text: major digit, minor, build and year.
inline constexpr char kBoardFirmwareVersion[] = "1.04.0312.2026";
static_assert(sizeof(kBoardFirmwareVersion) == kFirmwareVersionTextSize + 1);

// Writes the item switches when they do not exist yet, with the key hint and the Internet update on.
Status BoardItemControlSeed();

// The firmware under the board publishes a boot logo table of its own logo before the board starts; this takes it
// away, so that the setup driver's, which describes the logo really on the screen, is the only one. The number of
// tables removed.
size_t FirmwareLogoTablesRemove();

class PostPlatform {
 public:
  // Installs the version record and watches for displays; each one that arrives gets the EDID.
  static Result<std::unique_ptr<PostPlatform>> Start();
  PostPlatform() = default;
  PostPlatform(const PostPlatform&) = delete;
  ~PostPlatform() = default;

 private:
  void DisplayArrived(Handle handle);

  struct Edid {
    std::array<uint8_t, kEdidBlockSize> block;
    EdidActiveProtocol protocol;
    InstalledProtocol installed;
  };

  FirmwareVersionProtocol version_{};
  InstalledProtocol versionInstalled_;
  std::vector<std::unique_ptr<Edid>> edids_;
  Event displays_;
};
