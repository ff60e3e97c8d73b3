// The boot menu inside setup: it lists the enabled entries of the boot list and boots the one picked, with the
// screen kept and put back around the boot; F8 acts only where the board allows it.
#include "pages/bootmenu/graphical_boot_menu.h"

#include <gtest/gtest.h>

#include "resources/setup_strings.h"
#include "tests/host/widgets/dialogs/dialog_fixture.h"
#include "uefi/text.h"

namespace {

constexpr uint32_t kEntryList = 40967;
constexpr uint32_t kCancel = 40969;

class SetupBootMenuTest : public dialog_fixture::DialogTest, public BootMenuPopupNeeds {
 protected:
  SetupBootMenuTest() { DialogTest::Tree().ShowPage(work_.get(), nullptr); }

  // ---- BootMenuPopupNeeds.
  SetupTree& Tree() override { return DialogTest::Tree(); }
  StyleScale Scale() override { return DialogTest::Scale(); }
  size_t BootEntryCount() override { return disabled_.size(); }
  bool BootEntryIsDisabled(size_t entry) override { return disabled_.at(entry); }
  String BootEntryName(size_t entry) override { return ToUtf16("Entry " + std::to_string(entry)); }
  Status BootLaunchEntry(size_t entry) override {
    steps_.push_back("boot " + std::to_string(entry));
    return EFI_NOT_FOUND;
  }
  bool BootMenuKeyAllowed() override { return keyAllowed_; }
  void ScreenKeep() override { steps_.push_back("keep"); }
  void ScreenRestore() override { steps_.push_back("restore"); }
  void MessageOk(StringId title, StringId message) override {
    steps_.push_back("message " + std::to_string(title) + " " + std::to_string(message));
  }
  void ShowWorkPage(bool withItem) override {
    steps_.push_back(withItem ? "work page" : "work page, no focus");
    DialogTest::Tree().ShowPage(work_.get(), nullptr);
  }

  OwnListData& Rows() { return **std::get_if<OwnListData*>(&FindShown(kEntryList)->item->data); }
  std::vector<String> Shown() {
    Rows().onValue(*FindShown(kEntryList)->item, OwnListData::kListRefresh);
    return {Rows().options.begin(), Rows().options.end()};
  }
  void Pick(uint64_t row) { Rows().onValue(*FindShown(kEntryList)->item, row); }

  std::vector<bool> disabled_{false, true, false};
  bool keyAllowed_ = true;
  std::vector<std::string> steps_;
  GraphicalBootMenu menu_{*this};
};

TEST_F(SetupBootMenuTest, TheRowsSkipDisabledEntriesAndAPickBootsItsEntry) {
  const struct {
    std::vector<bool> disabled;
    uint64_t row;
    std::vector<String> rows;
    std::string booted;
  } kCases[] = {
      {{false, true, false}, 1, {u"Entry 0", u"Entry 2"}, "boot 2"},
      {{true, false, false}, 0, {u"Entry 1", u"Entry 2"}, "boot 1"},
      {{false, false, true, true, false}, 2, {u"Entry 0", u"Entry 1", u"Entry 4"}, "boot 4"},
  };
  for (const auto& c : kCases) {
    disabled_ = c.disabled;
    steps_.clear();
    menu_.BootMenuOpen();
    ASSERT_EQ(DialogTest::Tree().LastShown(), menu_.Popup().Root());
    EXPECT_EQ(Shown(), c.rows);
    Pick(c.row);
    EXPECT_EQ(steps_, (std::vector<std::string>{"keep", c.booted, "restore", "work page"}));
    EXPECT_EQ(DialogTest::Tree().LastShown(), work_.get());
  }
}

TEST_F(SetupBootMenuTest, ALongListWithManyDisabledEntriesMapsEveryRow) {
  constexpr size_t kEntries = 600;
  disabled_.assign(kEntries, false);
  for (size_t entry = 0; entry < kEntries; entry += 3) disabled_[entry] = true;
  menu_.BootMenuOpen();
  EXPECT_EQ(Shown().size(), kEntries - kEntries / 3);
  EXPECT_EQ(menu_.EntryOfRow(0), 1u);
  EXPECT_EQ(menu_.EntryOfRow(399), 599u);
  EXPECT_EQ(menu_.EntryOfRow(400), std::nullopt);
  Pick(400);  // past the last row: nothing boots
  EXPECT_TRUE(steps_.empty());
  EXPECT_EQ(DialogTest::Tree().LastShown(), menu_.Popup().Root());
}

TEST_F(SetupBootMenuTest, NoEntriesGiveTheMessageAndNoPopup) {
  disabled_.clear();
  menu_.BootMenuOpen();
  EXPECT_EQ(steps_, (std::vector<std::string>{"message " + std::to_string(Str::BootMenuPopupTitle) + " " +
                                              std::to_string(Str::BootMenuNoDevice)}));
  EXPECT_FALSE(menu_.Popup());
}

TEST_F(SetupBootMenuTest, F8NeedsTheBoardsSwitchAndCancelGoesBack) {
  keyAllowed_ = false;
  menu_.BootMenuHotKey();
  EXPECT_FALSE(menu_.Popup());
  keyAllowed_ = true;
  menu_.BootMenuHotKey();
  ASSERT_EQ(DialogTest::Tree().LastShown(), menu_.Popup().Root());
  Press(kCancel);
  script_.front()();
  EXPECT_EQ(steps_, std::vector<std::string>{"work page, no focus"});
  EXPECT_EQ(DialogTest::Tree().LastShown(), work_.get());
}

}  // namespace
