// The language and lighting popups: their rows, the row that a stored value selects (a value that names no row
// selects the first), what a pick writes, and the way back to the work page; F4 opens under the lighting button.
#include "pages/popups/setting_popups.h"

#include <gtest/gtest.h>

#include "protocols/board_stores.h"
#include "resources/setup_strings.h"
#include "tests/host/widgets/dialogs/dialog_fixture.h"

namespace {

constexpr uint32_t kLanguageList = 0x4E01;
constexpr uint32_t kLightingList = 0x4E11;

// The fixture answers the popups' needs itself: it supplies the names and the stored values, and
// records the chosen languages and the returns to the work page.
class SettingPopupsTest : public dialog_fixture::DialogTest, public SettingPopupNeeds {
 protected:
  SettingPopupsTest() {
    holder_.SetWidth(1024);
    holder_.SetHeight(768);
    // The work page is shown first, so LastShown() stays work_ until a popup really opens.
    DialogTest::Tree().ShowPage(work_.get(), nullptr);
  }

  // ---- SettingPopupNeeds.
  SetupTree& Tree() override { return DialogTest::Tree(); }
  StyleScale Scale() override { return DialogTest::Scale(); }
  std::vector<String> LanguageNames() override { return {u"English", u"Deutsch", u"日本語"}; }
  std::optional<uint16_t> LanguagePosition() override { return position_; }
  void LanguageChoose(uint16_t position) override { chosen_.push_back(position); }
  MutableBytes LightingStore() override { return led_; }
  // Any other string id reads "?", so a row built from the wrong id fails the comparison of the
  // list.
  String OwnString(StringId id) override { return id == Str::LumioOn ? u"ON" : id == Str::LumioOff ? u"OFF" : u"?"; }
  void PopupBackToWorkPage() override {
    ++backs_;
    DialogTest::Tree().ShowPage(work_.get(), nullptr);
  }
  std::optional<ScreenBox> LightingButton() override { return button_; }

  // Returns the list data that the open popup itself uses, reached through the shown node's item.
  // The popup holding `list` must be open.
  OwnListData& Rows(uint32_t list) {
    SetupTreeNode* node = FindShown(list);
    EXPECT_NE(node, nullptr);
    return **std::get_if<OwnListData*>(&node->item->data);
  }
  // Sends a refresh before reading, so the rows and `current` follow the stored value as it is
  // now. Tests that want only `current` call this too and drop the result.
  std::vector<String> Shown(uint32_t list) {
    OwnListData& rows = Rows(list);
    rows.onValue(*FindShown(list)->item, OwnListData::kListRefresh);
    return {rows.options.begin(), rows.options.end()};
  }
  // A pick goes to the same handler as a refresh; the value is then the row's index, counted from
  // 0.
  void Pick(uint32_t list, uint64_t row) { Rows(list).onValue(*FindShown(list)->item, row); }

  std::optional<uint16_t> position_ = 1;
  std::vector<uint16_t> chosen_;
  std::array<uint8_t, setup_led::kSize> ledBytes_{1, 7, 9, 1, 0xFE, 0xEC, 0x1C, 0};
  // A view of ledBytes_, so a pick writes straight into the array. Tests put an empty or shortened
  // view here to take the store away.
  MutableBytes led_ = ledBytes_;
  std::optional<ScreenBox> button_;
  int backs_ = 0;
  // Declared after the values above, so it is built once they are ready and destroyed before them.
  SettingPopups popups_{*this};
};

TEST_F(SettingPopupsTest, TheLanguagePopupListsTheLanguagesAndAPickChoosesOne) {
  popups_.LangPopupOpen({300, 40, 0, 0});
  ASSERT_EQ(DialogTest::Tree().LastShown(), popups_.Popup(SettingPopups::Kind::Language).Root());
  const CView* view = popups_.Popup(SettingPopups::Kind::Language).Root()->View();
  EXPECT_EQ(view->GetLeft(), 300);
  EXPECT_EQ(view->GetTop(), 40);
  EXPECT_EQ(Shown(kLanguageList), (std::vector<String>{u"English", u"Deutsch", u"日本語"}));
  EXPECT_EQ(Rows(kLanguageList).current, 1);

  // The three languages are rows 0 to 2, so 3 is the first index out of range. It neither chooses
  // anything nor leaves the popup.
  Pick(kLanguageList, 3);  // no such language
  EXPECT_TRUE(chosen_.empty());
  EXPECT_EQ(backs_, 0);
  Pick(kLanguageList, 2);
  EXPECT_EQ(chosen_, std::vector<uint16_t>{2});
  EXPECT_EQ(backs_, 1);
  EXPECT_EQ(DialogTest::Tree().LastShown(), work_.get());

  // A cached value that names no language, or none at all, selects the first row.
  for (const std::optional<uint16_t> position : {std::optional<uint16_t>(9), std::optional<uint16_t>()}) {
    // Position 9 lies beyond the three names, and the second round has no position at all.
    position_ = position;
    popups_.LangPopupOpen({});
    Shown(kLanguageList);
    EXPECT_EQ(Rows(kLanguageList).current, 0);
  }
}

TEST_F(SettingPopupsTest, TheLightingPopupWritesTheSwitchAndItsCopyAndLeavesTheRest) {
  popups_.LumioPopupOpen({});
  EXPECT_EQ(Shown(kLightingList), (std::vector<String>{u"OFF", u"ON"}));
  EXPECT_EQ(Rows(kLightingList).current, 1);
  Pick(kLightingList, 0);
  // Bytes 0 and 3 go from 1 to 0 together; the bytes around them must keep their values.
  EXPECT_EQ(ledBytes_, (std::array<uint8_t, setup_led::kSize>{0, 7, 9, 0, 0xFE, 0xEC, 0x1C, 0}));
  EXPECT_EQ(backs_, 1);
  popups_.LumioPopupOpen({});
  Pick(kLightingList, 1);
  EXPECT_EQ(ledBytes_, (std::array<uint8_t, setup_led::kSize>{1, 7, 9, 1, 0xFE, 0xEC, 0x1C, 0}));
  popups_.LumioPopupOpen({});
  Pick(kLightingList, 2);  // no such mode
  EXPECT_EQ(ledBytes_[setup_led::kLightingOn], 1);
  // Two valid picks made two returns; the rejected third one adds none.
  EXPECT_EQ(backs_, 2);

  // A stored mode that is no row selects OFF.
  ledBytes_[setup_led::kLightingOn] = 0x80;
  popups_.LumioPopupOpen({});
  Shown(kLightingList);
  EXPECT_EQ(Rows(kLightingList).current, 0);
}

TEST_F(SettingPopupsTest, WithoutTheStoreTheLightingPopupIsEmptyAndAPickDoesNothing) {
  const std::array<uint8_t, setup_led::kSize> before = ledBytes_;
  // A store of three bytes is shorter than setup_led::kSize and is treated just like a missing
  // one, so a pick must not write even the part that is there.
  for (const MutableBytes store : {MutableBytes(), MutableBytes(ledBytes_).first(3)}) {
    led_ = store;
    popups_.LumioPopupOpen({});
    EXPECT_TRUE(Shown(kLightingList).empty());
    Pick(kLightingList, 0);
    EXPECT_EQ(ledBytes_, before);
    EXPECT_EQ(backs_, 0);
  }
}

TEST_F(SettingPopupsTest, F4OpensUnderTheLightingButtonAndNowhereElse) {
  // button_ is still empty here, so the key has no place to open at and the popup is not even
  // created.
  popups_.LumioHotKey();
  EXPECT_EQ(DialogTest::Tree().LastShown(), work_.get());
  EXPECT_FALSE(popups_.Popup(SettingPopups::Kind::Lighting));

  button_ = ScreenBox{700, 20, 120, 30};
  popups_.LumioHotKey();
  ASSERT_EQ(DialogTest::Tree().LastShown(), popups_.Popup(SettingPopups::Kind::Lighting).Root());
  const CView* view = popups_.Popup(SettingPopups::Kind::Lighting).Root()->View();
  EXPECT_EQ(view->GetLeft(), 700);
  // The button's top of 20, its height of 30 and a gap of 3 make 53; the left edge is the button's
  // own.
  EXPECT_EQ(view->GetTop(), 53);
}

}  // namespace
