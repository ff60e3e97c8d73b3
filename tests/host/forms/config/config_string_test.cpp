// The configuration-string forms: header, offsets, the two hex writings and readings, and response blocks.
#include "forms/config/config_string.h"

#include <gtest/gtest.h>

#include "uefi/bytes.h"
#include "uefi/text.h"

namespace {

using namespace config;

constexpr Guid kGuid = "D1E2F3A4-B5C6-4D7E-8F90-A1B2C3D4E5F6"_guid;

TEST(ConfigString, HeaderSpellsGuidNameAndPathInLowerCase) {
  const uint8_t path[] = {0x7F, 0xFF, 0x04, 0x00};
  EXPECT_EQ(HeaderText(kGuid, u"Setup", path),
            u"GUID=a4f3e2d1c6b57e4d8f90a1b2c3d4e5f6&NAME=00530065007400750070&PATH=7fff0400");
  String request = u"X";
  ConfigOffsetWidthAppend(request, 0x1A, 2);
  EXPECT_EQ(request, u"X&OFFSET=1a&WIDTH=2");
  ConfigOffsetWidthAppend(request, 0, 0x100);
  EXPECT_EQ(request, u"X&OFFSET=1a&WIDTH=2&OFFSET=0&WIDTH=100");
}

TEST(ConfigString, HexReadsAsANumberOrInPairs) {
  struct Case {
    StringView digits;
    size_t minimum;
    std::vector<uint8_t> number;
    std::vector<uint8_t> pairs;
  } cases[] = {
      {u"0102", 0, {0x02, 0x01}, {0x01, 0x02}},
      {u"1A2", 0, {0xA2, 0x01}, {0x1A, 0x02}},
      {u"ab", 4, {0xAB, 0, 0, 0}, {0xAB, 0, 0, 0}},
      {u"", 2, {0, 0}, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(c.digits));
    EXPECT_EQ(ConfigHexToBuffer(c.digits, c.minimum), c.number);
    std::vector<uint8_t> pairs(c.pairs.size(), 0xCC);
    HexToPairsInto(c.digits, pairs);
    EXPECT_EQ(pairs, c.pairs);
  }
  // A value has its width: short digits are zero-extended, extra ones dropped.
  std::vector<uint8_t> value(4, 0xCC);
  ConfigHexToValue(u"5", value);
  EXPECT_EQ(value, (std::vector<uint8_t>{5, 0, 0, 0}));
  ConfigHexToValue(u"1122334455", value);
  EXPECT_EQ(value, (std::vector<uint8_t>{0x55, 0x44, 0x33, 0x22}));
  std::vector<uint8_t> text(10, 0xCC);
  ConfigHexToValue(u"00410042", text);
  EXPECT_EQ(text, (std::vector<uint8_t>{0x00, 0x41, 0x00, 0x42, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(LeadingHexDigits(u"0aF&x"), u"0aF");
}

TEST(ConfigString, ResponsesNeedTheirKeysInOrder) {
  const StringView header = u"GUID=00&NAME=00&PATH=00";
  EXPECT_EQ(ConfigRespParse(String(header) + u"&OFFSET=0&WIDTH=1&VALUE=00", false), EFI_SUCCESS);
  EXPECT_EQ(ConfigRespParse(String(header) + u"&Name=01", true), EFI_SUCCESS);
  EXPECT_EQ(ConfigRespParse(String(header) + u"&VALUE=00&OFFSET=0&WIDTH=1", false), EFI_NOT_FOUND);
  EXPECT_EQ(ConfigRespParse(u"&PATH=00&NAME=00", true), EFI_NOT_FOUND);
  EXPECT_EQ(ConfigRespParse(u"", true), EFI_NOT_FOUND);
}

TEST(ConfigString, ValueBlocksKeepTheirOffsetsAndStayInsideTheStore) {
  const auto blocks = ValueBlocksParse(u"OFFSET=2&WIDTH=2&VALUE=0201&OFFSET=0&WIDTH=1&VALUE=7", 4);
  ASSERT_TRUE(blocks);
  ASSERT_EQ(blocks->size(), 2u);
  EXPECT_EQ((*blocks)[0].offset, 2u);
  EXPECT_EQ((*blocks)[0].value, (std::vector<uint8_t>{0x01, 0x02}));
  EXPECT_EQ((*blocks)[1].value, (std::vector<uint8_t>{0x07}));

  for (StringView bad :
       {u"OFFSET=3&WIDTH=2&VALUE=0000", u"OFFSET=0&WIDTH=1&VALUE=123", u"OFFSET=0&WIDTH=0&VALUE=", u"OFFSET=0&VALUE=00",
        u"OFFSET=0&WIDTH=1&VALUE=00&GUID=00", u"OFFSET=ffffffffffffffffff&WIDTH=1&VALUE=0"}) {
    SCOPED_TRACE(ToUtf8(bad));
    EXPECT_EQ(ValueBlocksParse(bad, 4).status(), EFI_INVALID_PARAMETER);
  }
  EXPECT_TRUE(ValueBlocksParse(u"", 4) && ValueBlocksParse(u"", 4)->empty());
}

}  // namespace
