#include "uefi/format.h"

#include <gtest/gtest.h>

#include "uefi/text.h"

namespace {

TEST(Format, RendersEachKindOfArgument) {
  const std::pair<std::string, std::string> cases[] = {
      {StrFormat("%d %d %+d", int8_t{-12}, INT64_MIN, 3), "-12 -9223372036854775808 +3"},
      {StrFormat("%ld", UINT64_MAX), "18446744073709551615"},
      {StrFormat("%02X %x", int8_t{-12}, 0xABC), "F4 abc"},
      {StrFormat("[%5d|%-5d|%05d]", 42, 42, -42), "[   42|42   |-0042]"},
      {StrFormat("%s %a %.2s %c 100%%", u"wide", "narrow", u"cut", u'é'), "wide narrow cu é 100%"},
      {StrFormat("%r, %r", EFI_NOT_FOUND, Status{0x99}), "Not Found, 99"},
      {StrFormat("%g", "8BE4DF61-93CA-11D2-AA0D-00E098032B8C"_guid), "8BE4DF61-93CA-11D2-AA0D-00E098032B8C"},
  };
  for (const auto& [actual, expected] : cases) EXPECT_EQ(actual, expected);
}

TEST(Format, AForeignFormatCannotMisreadItsArguments) {
  EXPECT_EQ(StrFormat("%s #%d %d %n %", 7), "%s #7 %d %n %");
  EXPECT_LE(StrFormat("%99999999999999999999d", 7).size(), 1024u);
}

TEST(Text, ConvertsBothWaysAndReplacesWhatIsMalformed) {
  EXPECT_EQ(ToUtf16("aя日\U00020000"), u"aя日\U00020000");
  EXPECT_EQ(ToUtf8(u"aя日\U00020000"), "aя日\U00020000");
  EXPECT_EQ(ToUtf16("\xC0\x80|\xE6\x97"), u"\uFFFD|\uFFFD");
  EXPECT_EQ(ToUtf8(String{u'a', 0xD800}), "a\uFFFD");
}

}  // namespace
