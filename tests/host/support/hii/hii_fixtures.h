// Small HII package lists for the tests of the host's HII services, built by hand from the documented layouts.
#pragma once

#include <initializer_list>
#include <vector>

#include "uefi/bytes.h"
#include "uefi/hii_package.h"

namespace hii_fixture {

inline constexpr Guid kListGuid = "2B5D1A8E-7C3F-4E60-9A21-5F0C8D3E7B14"_guid;
inline constexpr Guid kOtherListGuid = "6E0F4C2A-1B9D-4A73-8C55-D2E1F0A9B386"_guid;
inline constexpr Guid kGuidPackageGuid = "9C4B7E21-3D5A-4F08-B6E2-17A0C9D84F55"_guid;

// Kinds of string block, as the package format numbers them.
inline constexpr uint8_t kEnd = 0x00;
inline constexpr uint8_t kStringUcs2 = 0x14;
inline constexpr uint8_t kStringsUcs2 = 0x16;
inline constexpr uint8_t kDuplicate = 0x20;
inline constexpr uint8_t kSkip2 = 0x21;
inline constexpr uint8_t kSkip1 = 0x22;
inline constexpr uint8_t kExt2 = 0x31;
inline constexpr uint8_t kFontBlock = 0x40;

inline std::vector<uint8_t> Package(HiiPackageType type, Bytes body) {
  ByteWriter out;
  out.Write(HiiPackageHeader::Make(static_cast<uint32_t>(sizeof(HiiPackageHeader) + body.size()), type)).Bytes(body);
  return out.Take();
}

// A string package whose blocks the caller writes; the end block is added.
// String blocks of one UCS-2 string a text, numbered from 1 in order.
inline std::vector<uint8_t> StringBlocks(std::initializer_list<StringView> texts) {
  ByteWriter blocks;
  for (const StringView text : texts) blocks.U8(kStringUcs2).Utf16String(text);
  return blocks.Take();
}

inline std::vector<uint8_t> StringsPackage(std::string_view language, Bytes blocks) {
  ByteWriter body;
  const size_t headerSize = 4 + 4 + 4 + 32 + 2 + language.size() + 1;
  body.U32(static_cast<uint32_t>(headerSize)).U32(static_cast<uint32_t>(headerSize));
  body.Fill(32).U16(1).AsciiString(language).Bytes(blocks).U8(kEnd);
  return Package(HiiPackageType::Strings, body.View());
}

inline std::vector<uint8_t> PackageList(const Guid& guid, const std::vector<std::vector<uint8_t>>& packages) {
  ByteWriter out;
  out.Write(HiiPackageListHeader{guid, 0});
  for (const auto& package : packages) out.Bytes(package);
  out.Write(HiiPackageHeader::Make(sizeof(HiiPackageHeader), HiiPackageType::End));
  out.Patch(offsetof(HiiPackageListHeader, packageLength), static_cast<uint32_t>(out.Position()));
  return out.Take();
}

inline const HiiPackageListHeader* AsList(const std::vector<uint8_t>& bytes) {
  return reinterpret_cast<const HiiPackageListHeader*>(bytes.data());
}

// Some bytes of IFR: a form set's opening op and its end op, which the database keeps without reading.
inline std::vector<uint8_t> FormPackage(uint8_t marker) {
  const uint8_t ops[] = {0x0E, 0x82, marker, 0x11, 0x22, 0x33, 0x29, 0x02};
  return Package(HiiPackageType::Forms, ops);
}

// A vendor device path of one node and its end node.
inline std::vector<uint8_t> DevicePathBytes(uint8_t tag) {
  ByteWriter out;
  out.U8(1).U8(4).U16(4 + 16 + 1).Write(kListGuid).U8(tag).U8(0x7F).U8(0xFF).U16(4);
  return out.Take();
}

}  // namespace hii_fixture
