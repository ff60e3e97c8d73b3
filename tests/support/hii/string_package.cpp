#include "tests/support/hii/string_package.h"

#include "uefi/text.h"

namespace {

// The kinds of string block.
enum class Block : uint8_t {
  End = 0x00,
  StringScsu = 0x10,
  StringScsuFont = 0x11,
  StringsScsu = 0x12,
  StringsScsuFont = 0x13,
  StringUcs2 = 0x14,
  StringUcs2Font = 0x15,
  StringsUcs2 = 0x16,
  StringsUcs2Font = 0x17,
  Duplicate = 0x20,
  Skip2 = 0x21,
  Skip1 = 0x22,
  Ext1 = 0x30,
  Ext2 = 0x31,
  Ext4 = 0x32,
};

// Package header, header size, string-info offset, the language window and the language-name id; the language follows.
constexpr size_t kLanguageWindowOffset = 12;
constexpr size_t kLanguageWindowSize = 16 * sizeof(char16_t);
constexpr size_t kFixedHeaderSize = kLanguageWindowOffset + kLanguageWindowSize + sizeof(StringId);
constexpr uint16_t kMaxSkip1 = UINT8_MAX;
constexpr uint32_t kLastId = UINT16_MAX;

// Text of the compressed encoding, as far as it is plain single bytes in the default window, which maps them onto
// the first 256 code points. Its tag bytes switch windows; a package that uses them is not supported.
Result<String> ReadScsu(ByteReader& in) {
  constexpr uint8_t kFirstPlain = 0x20;
  const auto isPlain = [](uint8_t byte) { return byte >= kFirstPlain || byte == '\t' || byte == '\n' || byte == '\r'; };
  String text;
  while (const uint8_t byte = TRY(in.U8())) {
    if (!isPlain(byte)) return EFI_UNSUPPORTED;
    text += static_cast<char16_t>(byte);
  }
  return text;
}

class BlockParser {
 public:
  explicit BlockParser(std::map<StringId, String>& strings) : strings_(strings) {}

  // Walks the blocks up to the end block and returns the id after the last one.
  Result<uint32_t> Run(ByteReader& in) {
    while (true) {
      const auto type = Block{TRY(in.U8())};
      switch (type) {
        case Block::End: return next_;
        case Block::StringScsuFont: TRY(in.U8()); [[fallthrough]];
        case Block::StringScsu: TRY(Add(TRY(ReadScsu(in)))); break;
        case Block::StringsScsuFont: TRY(in.U8()); [[fallthrough]];
        case Block::StringsScsu:
          for (uint16_t count = TRY(in.U16()); count > 0; --count) TRY(Add(TRY(ReadScsu(in))));
          break;
        case Block::StringUcs2Font: TRY(in.U8()); [[fallthrough]];
        case Block::StringUcs2: TRY(Add(TRY(in.Utf16String()))); break;
        case Block::StringsUcs2Font: TRY(in.U8()); [[fallthrough]];
        case Block::StringsUcs2:
          for (uint16_t count = TRY(in.U16()); count > 0; --count) TRY(Add(TRY(in.Utf16String())));
          break;
        case Block::Duplicate: {
          const auto original = strings_.find(TRY(in.U16()));
          TRY(Add(original == strings_.end() ? String() : original->second));
          break;
        }
        case Block::Skip2: TRY(Advance(TRY(in.U16()))); break;
        case Block::Skip1: TRY(Advance(TRY(in.U8()))); break;
        // Extended blocks carry font records and the like, which no string id depends on.
        case Block::Ext1: TRY(SkipExtended(in, TRY(in.U8()), sizeof(uint8_t), TRY(in.U8()))); break;
        case Block::Ext2: TRY(SkipExtended(in, TRY(in.U8()), sizeof(uint16_t), TRY(in.U16()))); break;
        case Block::Ext4: TRY(SkipExtended(in, TRY(in.U8()), sizeof(uint32_t), TRY(in.U32()))); break;
        default: return EFI_UNSUPPORTED;
      }
    }
  }

 private:
  Status Add(String text) {
    if (next_ > kLastId) return EFI_VOLUME_CORRUPTED;
    strings_[static_cast<StringId>(next_)] = std::move(text);
    return Advance(1);
  }

  Status Advance(uint32_t count) {
    if (next_ + count > kLastId + 1) return EFI_VOLUME_CORRUPTED;
    next_ += count;
    return EFI_SUCCESS;
  }

  // The length counts the block's type bytes and its length field as well.
  static Status SkipExtended(ByteReader& in, uint8_t /*type2*/, size_t lengthSize, uint64_t length) {
    const size_t header = 2 + lengthSize;
    if (length < header) return EFI_VOLUME_CORRUPTED;
    return in.Skip(length - header);
  }

  std::map<StringId, String>& strings_;
  uint32_t next_ = 1;
};

}  // namespace

Result<StringPackage> StringPackage::Parse(Bytes package) {
  StringPackage parsed;
  ByteReader in(package);
  const auto header = TRY(in.Read<HiiPackageHeader>());
  if (header.type() != HiiPackageType::Strings || header.length() != package.size()) return EFI_INVALID_PARAMETER;
  const uint32_t headerSize = TRY(in.U32());
  const uint32_t stringInfoOffset = TRY(in.U32());
  const Bytes window = TRY(in.Bytes(kLanguageWindowSize));
  parsed.languageWindow_.assign(window.begin(), window.end());
  parsed.languageName_ = TRY(in.U16());
  const Bytes headerBytes = TRY(Slice(package, 0, headerSize));
  ByteReader languageIn(headerBytes);
  TRY(languageIn.Seek(kFixedHeaderSize));
  parsed.language_ = std::string(TRY(languageIn.AsciiString()));

  ByteReader blocks(package);
  TRY(blocks.Seek(stringInfoOffset));
  parsed.nextId_ = TRY(BlockParser(parsed.strings_).Run(blocks));
  parsed.bytes_.assign(package.begin(), package.end());
  return parsed;
}

StringPackage StringPackage::Empty(std::string_view language) {
  StringPackage package;
  package.language_ = language;
  package.languageWindow_.assign(kLanguageWindowSize, 0);
  package.Encode();
  return package;
}

std::string_view StringPackage::PrimaryLanguage() const {
  return std::string_view(language_).substr(0, language_.find(';'));
}

std::string_view StringPackage::SecondaryLanguages() const {
  const size_t separator = language_.find(';');
  return separator == std::string::npos ? std::string_view() : std::string_view(language_).substr(separator + 1);
}

const String* StringPackage::Find(StringId id) const {
  const auto found = strings_.find(id);
  return found == strings_.end() ? nullptr : &found->second;
}

void StringPackage::Set(StringId id, StringView text) {
  strings_[id] = String(text);
  nextId_ = std::max<uint32_t>(nextId_, id + 1u);
  Encode();
}

void StringPackage::Encode() {
  ByteWriter out;
  out.U32(0).U32(0).U32(0).Bytes(languageWindow_).U16(languageName_).AsciiString(language_);
  const size_t headerSize = out.Position();
  const auto skip = [&out](uint32_t gap) {
    if (gap == 0) return;
    if (gap <= kMaxSkip1) {
      out.U8(Raw(Block::Skip1)).U8(static_cast<uint8_t>(gap));
    } else {
      out.U8(Raw(Block::Skip2)).U16(static_cast<uint16_t>(gap));
    }
  };
  uint32_t next = 1;
  for (const auto& [id, text] : strings_) {
    skip(id - next);
    out.U8(Raw(Block::StringUcs2)).Utf16String(text);
    next = id + 1u;
  }
  skip(nextId_ - next);
  out.U8(Raw(Block::End));
  out.Patch(0, HiiPackageHeader::Make(static_cast<uint32_t>(out.Position()), HiiPackageType::Strings));
  out.Patch(sizeof(HiiPackageHeader), static_cast<uint32_t>(headerSize));
  out.Patch(sizeof(HiiPackageHeader) + sizeof(uint32_t), static_cast<uint32_t>(headerSize));
  bytes_ = out.Take();
}
