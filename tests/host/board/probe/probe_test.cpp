#include "board/probe/probe.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "board/probe/host/probe_files.h"
#include "board/probe/input_labels.h"
#include "board/probe/probe_sections.h"
#include "board/probe/probe_strings.h"
#include "tests/support/hii/hii_string.h"
#include "tests/support/host_firmware.h"
#include "uefi/format.h"
#include "uefi/text.h"

namespace {

OwnSection Section(const Guid& subtype, std::vector<uint8_t> body) { return {subtype, *PoolBuffer::CopyOf(body)}; }

std::vector<OwnSection> FullFile() {
  std::vector<OwnSection> sections;
  sections.push_back(Section(kProbeTextFaceSection, {1}));
  sections.push_back(Section(kProbeLogoSection, {2}));
  sections.push_back(Section(kProbeTextFaceSection, {3}));
  sections.push_back(Section(kProbeTitleFaceSection, {4}));
  sections.push_back(Section(kProbeKeyIconSection, {5}));
  sections.push_back(Section(kProbePointerIconSection, {6}));
  return sections;
}

TEST(ProbeResourcesFrom, TakesEachPictureAndTheFacesInFileOrder) {
  HostFirmware firmware;
  const Result<ProbeResources> resources = ProbeResourcesFrom(FullFile());
  ASSERT_TRUE(resources);
  EXPECT_EQ(resources->textFaces, (std::vector<std::vector<uint8_t>>{{1}, {3}}));
  EXPECT_EQ(resources->titleFaces, (std::vector<std::vector<uint8_t>>{{4}}));
  EXPECT_EQ(resources->logoPng, std::vector<uint8_t>{2});
  EXPECT_EQ(resources->keyIconPng, std::vector<uint8_t>{5});
  EXPECT_EQ(resources->pointerIconPng, std::vector<uint8_t>{6});
}

TEST(ProbeResourcesFrom, RefusesAFileWithAPartMissingOrTwice) {
  HostFirmware firmware;
  for (const Guid& subtype : {kProbeTextFaceSection, kProbeTitleFaceSection, kProbeLogoSection, kProbeKeyIconSection,
                              kProbePointerIconSection}) {
    std::vector<OwnSection> sections = FullFile();
    std::erase_if(sections, [&](const OwnSection& section) { return section.subtype == subtype; });
    EXPECT_EQ(ProbeResourcesFrom(sections).status(), EFI_NOT_FOUND) << StrFormat("%g", subtype);
  }
  std::vector<OwnSection> sections = FullFile();
  sections.push_back(Section(kProbeLogoSection, {7}));
  EXPECT_EQ(ProbeResourcesFrom(sections).status(), EFI_NOT_FOUND);
}

// The probe's own package list, as the build makes it for the image's resource, read back through HII String.
class ProbeStringsTest : public testing::Test {
 protected:
  void SetUp() override {
    std::ifstream file(PROBE_PACKAGE_LIST, std::ios::binary);
    packages_.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    ASSERT_GE(packages_.size(), sizeof(HiiPackageListHeader));
    ASSERT_EQ(
        database_.protocol()->NewPackageList(
            database_.protocol(), reinterpret_cast<const HiiPackageListHeader*>(packages_.data()), nullptr, &handle_),
        EFI_SUCCESS);
  }

  HostFirmware firmware_;
  std::vector<uint8_t> packages_;
  HostHiiDatabase database_;
  HostHiiString strings_{database_};
  HiiHandle handle_ = nullptr;
};

TEST_F(ProbeStringsTest, GivesTheGreetingOfEveryLanguageAsItsFileHasIt) {
  const Result<std::vector<ProbeGreeting>> greetings = ProbeGreetingsRead(*strings_.protocol(), handle_);
  ASSERT_TRUE(greetings) << StatusName(greetings.status());
  const std::vector<ProbeGreeting> files = ProbeGreetingsFromFolder(PROBE_STRINGS_DIR);
  ASSERT_EQ(greetings->size(), std::size(kProbeLanguages));
  for (size_t i = 0; i < files.size(); ++i) {
    EXPECT_EQ((*greetings)[i].language, files[i].language) << kProbeLanguages[i];
    EXPECT_EQ((*greetings)[i].text, files[i].text) << kProbeLanguages[i];
    EXPECT_FALSE(files[i].text.empty()) << kProbeLanguages[i];
  }
}

TEST_F(ProbeStringsTest, PassesOnWhatTheDatabaseRefuses) {
  EXPECT_EQ(HiiStringRead(*strings_.protocol(), handle_, ProbeStr::Greeting, "xx-XX").status(), EFI_INVALID_LANGUAGE);
  EXPECT_EQ(HiiStringRead(*strings_.protocol(), handle_, 999, "en-US").status(), EFI_NOT_FOUND);
  ASSERT_EQ(database_.protocol()->RemovePackageList(database_.protocol(), handle_), EFI_SUCCESS);
  EXPECT_FALSE(ProbeGreetingsRead(*strings_.protocol(), handle_));
}

TEST(FrameTally, CountsTheFramesThatDifferFromTheFirst) {
  FrameTally tally;
  EXPECT_FALSE(tally.identical());
  for (uint32_t checksum : {7u, 7u, 7u}) tally.Add(checksum);
  EXPECT_TRUE(tally.identical());
  tally.Add(8);
  tally.Add(7);
  EXPECT_FALSE(tally.identical());
  EXPECT_EQ(tally.frames(), 5u);
  EXPECT_EQ(tally.differing(), 1u);
  EXPECT_EQ(tally.first(), 7u);
}

TEST(KeyLabel, NamesKeysAsTheKeyboardShowsThem) {
  constexpr uint32_t kValid = kShiftStateValid;
  const struct {
    ScanCode scan;
    char16_t character;
    uint32_t shift;
    const char16_t* label;
  } cases[] = {
      {ScanCode::F2, 0, kValid, u"F2"},
      {ScanCode::Escape, 0, 0, u"Escape"},
      {ScanCode::PageDown, 0, 0, u"Page Down"},
      {ScanCode::Null, u'a', kValid, u"a"},
      {ScanCode::Null, u'B', kValid | kLeftShiftPressed, u"B"},
      {ScanCode::Null, u'\r', 0, u"Enter"},
      {ScanCode::Null, u'\t', kValid | kRightShiftPressed, u"Shift+Tab"},
      {ScanCode::Null, u'c', kValid | kLeftControlPressed, u"Ctrl+c"},
      {ScanCode::Delete, 0, kValid | kLeftControlPressed | kRightAltPressed, u"Ctrl+Alt+Delete"},
      // Without the valid bit the shift state says nothing.
      {ScanCode::Up, 0, kLeftControlPressed, u"Up"},
      {ScanCode::Null, 0, kValid | kLeftShiftPressed, u"Shift+Shift state"},
  };
  for (const auto& c : cases) {
    KeyCodeData key{};
    key.key = {c.scan, c.character};
    key.keyState.keyShiftState = c.shift;
    EXPECT_EQ(KeyLabel(key), c.label) << ToUtf8(c.label);
  }
  EXPECT_EQ(PointerButtonLabel(PointerButtonCode::WheelDown), u"Wheel down");
  EXPECT_EQ(PointerButtonLabel(PointerButtonCode::None), u"");
}

}  // namespace
