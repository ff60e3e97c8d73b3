#include "hii/package.h"

#include <algorithm>

namespace hii {

namespace {

constexpr size_t kSkip1Max = UINT8_MAX;
constexpr size_t kSkip2Max = UINT16_MAX;
constexpr char kFirstPrintableAscii = 0x21;
constexpr char kLastPrintableAscii = 0x7E;

void WriteSkip(ByteWriter& out, size_t count) {
  while (count > 0) {
    if (count <= kSkip1Max) {
      out.U8(Raw(StringBlock::Skip1)).U8(static_cast<uint8_t>(count));
      return;
    }
    const size_t step = std::min(count, kSkip2Max);
    out.U8(Raw(StringBlock::Skip2)).U16(static_cast<uint16_t>(step));
    count -= step;
  }
}

bool IsLanguageCode(std::string_view language) {
  return !language.empty() && std::all_of(language.begin(), language.end(), [](char c) {
    return c >= kFirstPrintableAscii && c <= kLastPrintableAscii && c != ';';
  });
}

}  // namespace

Result<std::vector<uint8_t>> Package(PackageType type, Bytes body) {
  const size_t length = kPackageHeaderSize + body.size();
  if (length > kPackageMaxSize) return EFI_BAD_BUFFER_SIZE;
  ByteWriter out;
  out.U32(static_cast<uint32_t>(length) | uint32_t{Raw(type)} << kPackageTypeShift).Bytes(body);
  return out.Take();
}

Result<std::vector<uint8_t>> PackageList(const Guid& guid, std::span<const Bytes> packages) {
  size_t length = kPackageListHeaderSize + kPackageHeaderSize;
  for (const Bytes package : packages) length += package.size();
  if (length > UINT32_MAX) return EFI_BAD_BUFFER_SIZE;

  ByteWriter out;
  out.Write(guid).U32(static_cast<uint32_t>(length));
  for (const Bytes package : packages) out.Bytes(package);
  out.Bytes(TRY(Package(PackageType::End, {})));
  return out.Take();
}

Result<std::vector<uint8_t>> StringPackage(std::string_view language, StringId languageName,
                                           std::span<const StringEntry> strings) {
  if (!IsLanguageCode(language)) return EFI_INVALID_PARAMETER;
  std::vector<StringEntry> sorted(strings.begin(), strings.end());
  std::sort(sorted.begin(), sorted.end(), [](const StringEntry& a, const StringEntry& b) { return a.id < b.id; });

  ByteWriter body;
  const size_t headerSize = kPackageHeaderSize + 2 * sizeof(uint32_t) + kLanguageWindowUnits * sizeof(char16_t) +
                            sizeof(StringId) + language.size() + 1;
  body.U32(static_cast<uint32_t>(headerSize)).U32(static_cast<uint32_t>(headerSize));
  body.Fill(kLanguageWindowUnits * sizeof(char16_t));
  body.U16(languageName).AsciiString(language);

  size_t next = 1;
  for (const StringEntry& entry : sorted) {
    if (entry.id < next || entry.text.find(u'\0') != StringView::npos) return EFI_INVALID_PARAMETER;
    WriteSkip(body, entry.id - next);
    body.U8(Raw(StringBlock::StringUcs2)).Utf16String(entry.text);
    next = size_t{entry.id} + 1;
  }
  body.U8(Raw(StringBlock::End));
  return Package(PackageType::Strings, body.View());
}

}  // namespace hii
