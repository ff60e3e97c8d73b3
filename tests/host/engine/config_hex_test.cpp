#include "engine/config_hex.h"

#include <gtest/gtest.h>

namespace {

struct Parsed {
  Status status;
  std::vector<uint8_t> bytes;
  size_t size;
  size_t digits;
};

Parsed Parse(Status (*parse)(MutableBytes, size_t&, StringView, size_t&), StringView text, size_t room) {
  std::vector<uint8_t> buffer(room, 0xCC);
  size_t size = room, digits = 0;
  const Status status = parse(buffer, size, text, digits);
  buffer.resize(std::min(size, room));
  return {status, buffer, size, digits};
}

TEST(ConfigHex, ReadsTheDigitsAsOneNumberStoredLittleEndian) {
  const Parsed odd = Parse(HexStrToBuffer, u"1A2&rest", 4);
  EXPECT_EQ(odd.status, EFI_SUCCESS);
  EXPECT_EQ(odd.bytes, (std::vector<uint8_t>{0xA2, 0x01}));
  EXPECT_EQ(odd.digits, 3u);

  const Parsed none = Parse(HexStrToBuffer, u"&", 4);
  EXPECT_EQ(none.status, EFI_SUCCESS);
  EXPECT_EQ(none.size, 0u);

  const Parsed small = Parse(HexStrToBuffer, u"0102030405", 2);
  EXPECT_EQ(small.status, EFI_BUFFER_TOO_SMALL);
  EXPECT_EQ(small.size, 5u);
}

TEST(ConfigHex, ReadsUnitsOfFourDigits) {
  const Parsed letter = Parse(HexStrToBufferPairs, u"0041", 2);
  EXPECT_EQ(letter.status, EFI_SUCCESS);
  EXPECT_EQ(letter.bytes, (std::vector<uint8_t>{0x41, 0x00}));
  EXPECT_EQ(Parse(HexStrToBufferPairs, u"00a1fF2B", 4).bytes, (std::vector<uint8_t>{0xA1, 0x00, 0x2B, 0xFF}));
  EXPECT_EQ(Parse(HexStrToBufferPairs, u"004", 4).status, EFI_INVALID_PARAMETER);
}

TEST(ConfigHex, WritesEachFormInItsOwnOrderAndCase) {
  const uint8_t bytes[] = {0x12, 0xAB};
  EXPECT_EQ(BufferToConfigHex(bytes), u"12ab");
  EXPECT_EQ(BufferToHexStr(bytes, 16), u"AB12");
  EXPECT_EQ(BufferToHexStr(bytes, 3), u"AB1");
  EXPECT_EQ(StrToConfigHex(u"A"), u"0041");
  EXPECT_EQ(ConfigValueToHexStr(bytes), u"AB12");
  const char16_t text[] = u"Kestrel";  // 16 bytes with the terminator: a string, not a number
  EXPECT_EQ(ConfigValueToHexStr({reinterpret_cast<const uint8_t*>(text), sizeof(text)}),
            u"004B00650073007400720065006C");
}

}  // namespace
