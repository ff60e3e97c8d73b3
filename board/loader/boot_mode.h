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

}  // namespace loader
