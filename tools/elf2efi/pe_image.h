// Turns a statically linked position-independent ELF64 executable into a PE32+ UEFI image: one section for each run
// of loadable segments with the same rights, 4 KiB-aligned in the file and in memory, the ELF's relative relocations
// as base relocations, and an optional HII package list as the image's resource.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace elf2efi {

inline constexpr uint16_t kSubsystemApplication = 10;
inline constexpr uint16_t kSubsystemBootServiceDriver = 11;

// The address that the image is linked for; the loader moves it wherever it likes.
inline constexpr uint64_t kPreferredImageBase = 0x10000000;
inline constexpr uint32_t kAlignment = 0x1000;

struct Options {
  uint16_t subsystem = kSubsystemBootServiceDriver;
  std::optional<std::vector<uint8_t>> hiiPackageList;
};

struct Conversion {
  std::vector<uint8_t> image;
  std::string error;  // Empty on success.
};

Conversion ConvertElfToPe(std::span<const uint8_t> elf, const Options& options);

}  // namespace elf2efi
