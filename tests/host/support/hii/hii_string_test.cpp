/*
 * Checks string lookup, creation and replacement on top of a host HII database. The fixture loads
 * one list with an English and a French string package, and the string protocol then works on that
 * list through its handle. Strings written through the protocol must show up in what the database
 * exports, so one test edits, exports, reloads and reads again. The expected ids all follow from
 * the order of the blocks built in the setup.
 */
#include "tests/support/hii/hii_string.h"

#include <gtest/gtest.h>

#include "tests/host/support/hii/hii_fixtures.h"

namespace {

using namespace hii_fixture;

class HiiStringTest : public testing::Test {
 protected:
  // English has ids 1 to 3, a gap at 4 and 5, a duplicate at 6, a gap from 7 to 262 and "Far" at
  // 263; French has only 1 and 2. The tests depend on these numbers, so a block added or moved
  // here shifts their expectations.
  void SetUp() override {
    ByteWriter english;
    english.U8(kStringUcs2).Utf16String(u"English");
    english.U8(kStringsUcs2).U16(2).Utf16String(u"Hello").Utf16String(u"World");
    english.U8(kSkip1).U8(2).U8(kDuplicate).U16(2);
    english.U8(kExt2).U8(kFontBlock).U16(4 + 1 + 2 + 4 + 4).U8(1).U16(19).U32(0).Utf16String(u"F");
    english.U8(kSkip2).U16(0x100).U8(kStringUcs2).Utf16String(u"Far");
    ByteWriter french;
    french.U8(kStringsUcs2).U16(2).Utf16String(u"Français").Utf16String(u"Bonjour");
    list = PackageList(kListGuid, {FormPackage(1), StringsPackage("en-US", english.View()),
                                   StringsPackage("fr-FR;fr-CA;fr-BE", french.View())});
    ASSERT_EQ(db->NewPackageList(db, AsList(list), nullptr, &handle), EFI_SUCCESS);
  }

  // The text and the status, with the size probed first as callers do.
  std::pair<Status, String> Get(const char* language, StringId id) {
    size_t size = 0;
    const Status probe = hs->GetString(hs, language, handle, id, nullptr, &size, nullptr);
    if (probe != EFI_BUFFER_TOO_SMALL) return {probe, {}};
    // The size is in bytes and counts the terminator: "English" needs 16, so the text starts as 8
    // characters. Filling it with question marks makes the check of the last character prove that
    // the call wrote the terminator, which is then dropped for comparison.
    String text(size / sizeof(char16_t), u'?');
    const Status status = hs->GetString(hs, language, handle, id, text.data(), &size, nullptr);
    EXPECT_EQ(text.back(), u'\0');
    text.pop_back();
    return {status, text};
  }

  std::string Languages() {
    char buffer[64] = {};
    size_t size = sizeof(buffer);
    EXPECT_EQ(hs->GetLanguages(hs, handle, buffer, &size), EFI_SUCCESS);
    EXPECT_EQ(size, std::strlen(buffer) + 1);
    return buffer;
  }

  // The order matters: the string service is built on the database, so the database must be
  // constructed before it and destroyed after it.
  HostHiiDatabase database;
  HiiDatabaseProtocol* db = database.protocol();
  HostHiiString strings{database};
  HiiStringProtocol* hs = strings.protocol();
  std::vector<uint8_t> list;
  HiiHandle handle = nullptr;
};

TEST_F(HiiStringTest, FindsStringsByIdInExactlyTheLanguage) {
  // The failure status depends on the other languages. Id 3 is missing in French but present in
  // English, so the language is at fault; 4 and 264 exist in neither, so the id is not found. "en"
  // does not match "en-US", as no prefix matching is done.
  struct Case {
    const char* language;
    StringId id;
    Status status;
    StringView text;
  } cases[] = {
      {"en-US", 1, EFI_SUCCESS, u"English"},  {"en-US", 3, EFI_SUCCESS, u"World"},
      {"en-US", 6, EFI_SUCCESS, u"Hello"},                                      // a duplicate of 2
      {"en-US", 263, EFI_SUCCESS, u"Far"},                                      // after a font block and a long skip
      {"fr-FR", 2, EFI_SUCCESS, u"Bonjour"},  {"en-US", 4, EFI_NOT_FOUND, {}},  // skipped
      {"fr-FR", 3, EFI_INVALID_LANGUAGE, {}}, {"en", 1, EFI_INVALID_LANGUAGE, {}},
      {"de-DE", 1, EFI_INVALID_LANGUAGE, {}}, {"en-US", 264, EFI_NOT_FOUND, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.language << " " << c.id);
    const auto [status, text] = Get(c.language, c.id);
    EXPECT_EQ(status, c.status);
    if (Succeeded(c.status)) EXPECT_EQ(text, c.text);
  }

  char16_t small[3];
  size_t size = sizeof(small);
  EXPECT_EQ(hs->GetString(hs, "en-US", handle, 1, small, &size, nullptr), EFI_BUFFER_TOO_SMALL);
  EXPECT_EQ(size, sizeof(u"English"));
  // The size is now 16 from the call above, so a null buffer is an error here; with a size of 0 it
  // would be a plain size probe.
  EXPECT_EQ(hs->GetString(hs, "en-US", handle, 1, nullptr, &size, nullptr), EFI_INVALID_PARAMETER);
  EXPECT_EQ(hs->GetString(hs, nullptr, handle, 1, small, &size, nullptr), EFI_INVALID_PARAMETER);
  EXPECT_EQ(hs->GetString(hs, "en-US", reinterpret_cast<HiiHandle>(uintptr_t{0xBAD}), 1, small, &size, nullptr),
            EFI_NOT_FOUND);
}

TEST_F(HiiStringTest, NewStringTakesTheNextIdInEveryLanguageAndSurvivesExport) {
  StringId id = 0;
  ASSERT_EQ(hs->NewString(hs, handle, &id, "fr-FR", nullptr, u"Nouveau", nullptr), EFI_SUCCESS);
  // The id follows the highest one in any language, 263 in English, although French itself ended
  // at 2.
  EXPECT_EQ(id, 264);
  EXPECT_EQ(Get("fr-FR", id), std::make_pair(EFI_SUCCESS, String(u"Nouveau")));
  EXPECT_EQ(Get("en-US", id).first, EFI_SUCCESS);

  ASSERT_EQ(hs->SetString(hs, handle, 1, "en-US", u"Anglais", nullptr), EFI_SUCCESS);
  EXPECT_EQ(hs->SetString(hs, handle, 4, "en-US", u"x", nullptr), EFI_NOT_FOUND);
  // An absent language is reported as not found here, unlike in GetString, which calls it an
  // invalid language.
  EXPECT_EQ(hs->SetString(hs, handle, 1, "de-DE", u"x", nullptr), EFI_NOT_FOUND);

  // What the database exports now is a valid list that another database reads back the same.
  size_t size = 0;
  ASSERT_EQ(db->ExportPackageLists(db, handle, &size, nullptr), EFI_BUFFER_TOO_SMALL);
  std::vector<uint8_t> exported(size);
  ASSERT_EQ(db->ExportPackageLists(db, handle, &size, reinterpret_cast<HiiPackageListHeader*>(exported.data())),
            EFI_SUCCESS);
  EXPECT_NE(exported, list);
  // The old list has to go first, because the database refuses a second list with the same GUID
  // and driver. The reload then replaces the handle that Get uses.
  ASSERT_EQ(db->RemovePackageList(db, handle), EFI_SUCCESS);
  ASSERT_EQ(db->NewPackageList(db, AsList(exported), nullptr, &handle), EFI_SUCCESS);
  EXPECT_EQ(Get("en-US", 1).second, u"Anglais");
  EXPECT_EQ(Get("en-US", 6).second, u"Hello");
  EXPECT_EQ(Get("en-US", 4).first, EFI_NOT_FOUND);
  EXPECT_EQ(Get("fr-FR", 264).second, u"Nouveau");
  // The next id is worked out from the reloaded blocks, so 265 shows that the added string kept
  // its place.
  ASSERT_EQ(hs->NewString(hs, handle, &id, "en-US", nullptr, u"Next", nullptr), EFI_SUCCESS);
  EXPECT_EQ(id, 265);
}

TEST_F(HiiStringTest, NewStringInAnotherLanguageAddsThatLanguage) {
  StringId id = 0;
  ASSERT_EQ(hs->NewString(hs, handle, &id, "de-DE", nullptr, u"Neu", nullptr), EFI_SUCCESS);
  EXPECT_EQ(Get("de-DE", id), std::make_pair(EFI_SUCCESS, String(u"Neu")));
  // As on the firmware: the new language has every earlier id as an empty string, the others the new id so.
  EXPECT_EQ(Get("de-DE", 1), std::make_pair(EFI_SUCCESS, String()));
  EXPECT_EQ(Get("en-US", id), std::make_pair(EFI_SUCCESS, String()));
  EXPECT_EQ(Languages(), "en-US;fr-FR;de-DE");
}

TEST_F(HiiStringTest, ListsPrimaryAndSecondaryLanguages) {
  EXPECT_EQ(Languages(), "en-US;fr-FR");
  size_t size = 3;
  char small[3];
  EXPECT_EQ(hs->GetLanguages(hs, handle, small, &size), EFI_BUFFER_TOO_SMALL);
  EXPECT_EQ(size, sizeof("en-US;fr-FR"));

  char secondary[32] = {};
  size = sizeof(secondary);
  // The primary language is left out of the answer, which holds just the codes after the first in
  // the package's language list.
  EXPECT_EQ(hs->GetSecondaryLanguages(hs, handle, "fr-FR", secondary, &size), EFI_SUCCESS);
  EXPECT_STREQ(secondary, "fr-CA;fr-BE");
  EXPECT_EQ(hs->GetSecondaryLanguages(hs, handle, "de-DE", secondary, &size), EFI_INVALID_LANGUAGE);
}

}  // namespace
