/*
 * Checks that one new HII string gets a single id under which each registered language holds the
 * same text. A test first registers packages, which sets the handle, then adds a string and reads
 * it back language by language. The last test takes the same path through EngineFormStrings, as
 * computed form texts do.
 */
#include "forms/text/all_languages_string.h"

#include <gtest/gtest.h>

#include "engine/engine_strings.h"
#include "engine/unit_links.h"
#include "tests/host/support/hii/registered_strings.h"
#include "tests/support/hii/host_hii.h"

namespace {

class AllLanguagesStringTest : public testing::Test {
 protected:
  // handle_ stays null until this runs, so each test calls it before using the handle.
  void Register(const std::vector<std::vector<uint8_t>>& packages) {
    strings_.Register(packages);
    handle_ = strings_.handle();
  }
  String Text(const char* language, StringId id) { return strings_.Text(language, id); }

  HostFirmware firmware_;
  RegisteredStrings strings_;
  // Refers into strings_, so it has to be declared after it.
  HiiServices& hii_ = strings_.hii();
  HiiHandle handle_ = nullptr;
};

TEST_F(AllLanguagesStringTest, SetsTheNewStringInEveryLanguage) {
  Register({hii_fixture::StringsPackage("en-US", hii_fixture::StringBlocks({u"One"})),
            hii_fixture::StringsPackage("fr-FR", hii_fixture::StringBlocks({u"Un"})),
            hii_fixture::StringsPackage("de-DE", hii_fixture::StringBlocks({u"Eins"}))});
  EXPECT_EQ(HiiPackageLanguages(hii_, handle_), (std::vector<std::string>{"en-US", "fr-FR", "de-DE"}));
  const StringId id = HiiNewStringAllLanguages(hii_, handle_, u"Computed");
  ASSERT_NE(id, EngineStrings::kInvalidStringId);
  EXPECT_EQ(Text("en-US", id), u"Computed");
  EXPECT_EQ(Text("fr-FR", id), u"Computed");
  EXPECT_EQ(Text("de-DE", id), u"Computed");
}

TEST_F(AllLanguagesStringTest, FailsWithoutALanguage) {
  // An empty package list still gives a handle but no language to hold the text, so the invalid id
  // is the expected answer.
  Register({});
  EXPECT_EQ(HiiNewStringAllLanguages(hii_, handle_, u"Lost"), EngineStrings::kInvalidStringId);
}

TEST_F(AllLanguagesStringTest, TheEvaluatorsComputedTextsAreInEveryLanguageAndStayThere) {
  Register({hii_fixture::StringsPackage("en-US", hii_fixture::StringBlocks({u"One"})),
            hii_fixture::StringsPackage("fr-FR", hii_fixture::StringBlocks({u"Un"}))});
  const HiiHandle engineHandle = nullptr;
  EngineStrings strings(hii_, engineHandle);
  EngineFormStrings forms(strings);
  const Result<StringId> id = forms.Add(handle_, u"First");
  ASSERT_TRUE(id);
  EXPECT_EQ(Text("fr-FR", *id), u"First");
  // Update keeps the id, so the reads below go through the same *id and must see the new text in
  // both languages.
  ASSERT_EQ(forms.Update(handle_, *id, u"Second"), EFI_SUCCESS);
  EXPECT_EQ(Text("en-US", *id), u"Second");
  EXPECT_EQ(Text("fr-FR", *id), u"Second");
}

}  // namespace
