// The boot mode of the hand-off record, as the board's start-up knob sets it: the earlier boot phase of a real board
// would report a flash update or a recovery there, and on this machine the loader writes what the machine was started
// with (`./run --boot-mode`), before any driver reads it.
#pragma once

#include <optional>
#include <string_view>

#include "board/loader/firmware_config.h"
#include "uefi/bytes.h"

namespace loader {

// The configuration file that carries the knob: the mode as a number, decimal or with 0x in hexadecimal.
inline constexpr std::string_view kBootModeFile = "opt/kestrelon/boot-mode";

// The knob's number; none for text that is not one number of 32 bits (surrounding white space is allowed).
std::optional<uint32_t> BootModeParse(std::string_view text);

// Writes the mode into the hand-off record, the first of the list. EFI_NOT_FOUND when the list does not start with
// one that holds a boot mode.
Status HandoffBootModeSet(void* hobList, uint32_t mode);

// Applies the knob when the machine was given one; logs what it did.
void BootModeApply(FirmwareConfigPorts& ports);

// The capsule that a flash-update boot finds in memory: on a real board the operating system hands it over before
// the reset; on this machine it is a configuration file (`./run --boot-mode 0x12` gives the drive's newer capsule).
inline constexpr std::string_view kCapsuleFile = "opt/kestrelon/capsule";
inline constexpr size_t kCapsuleFileLimit = 32 * kMiB;

// A copy of the list with a capsule record for `capsule` before its end; EFI_NOT_FOUND when the list has no end.
Result<std::vector<uint8_t>> HobListWithCapsule(const void* hobList, Bytes capsule);

// Publishes the list with the capsule when the machine was given one; the capsule and the list stay in memory.
void CapsuleHobApply(FirmwareConfigPorts& ports);

}  // namespace loader
