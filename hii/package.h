// HII packages and package lists: the framing that carries form and string packages into the HII database, and the
// string package with its blocks of UCS-2 text.
#pragma once

#include <string_view>
#include <vector>

#include "uefi/bytes.h"
#include "uefi/guid.h"
#include "uefi/hii_package.h"

namespace hii {

// The package types are the firmware's own.
using PackageType = HiiPackageType;

inline constexpr size_t kPackageHeaderSize = 4;
inline constexpr size_t kPackageListHeaderSize = sizeof(Guid) + sizeof(uint32_t);
// A package's length shares a 32-bit word with its type.
inline constexpr size_t kPackageMaxSize = 0xFFFFFF;
inline constexpr int kPackageTypeShift = 24;

// The header and the body. EFI_BAD_BUFFER_SIZE when the package is too large for its length field.
Result<std::vector<uint8_t>> Package(PackageType type, Bytes body);

// The package list header, the packages as they stand and the end package.
Result<std::vector<uint8_t>> PackageList(const Guid& guid, std::span<const Bytes> packages);

enum class StringBlock : uint8_t {
  End = 0x00,
  StringUcs2 = 0x14,
  Skip2 = 0x21,
  Skip1 = 0x22,
};

inline constexpr size_t kLanguageWindowUnits = 16;

struct StringEntry {
  StringId id;
  StringView text;
};

// One language's string package. Ids start at 1 and need not be contiguous: gaps become skip blocks.
// EFI_INVALID_PARAMETER for id 0, a repeated id, a text with a NUL unit, or a language that is not plain ASCII.
Result<std::vector<uint8_t>> StringPackage(std::string_view language, StringId languageName,
                                           std::span<const StringEntry> strings);

}  // namespace hii
