#include "engine/boot/order/order_rows.h"

#include <gtest/gtest.h>

#include "engine/boot/order/boot_menu.h"
#include "engine/variables/legacy_dev_order.h"
#include "resources/setup_strings.h"
#include "tests/host/engine/boot/order/order_fixture.h"
#include "tests/support/host_firmware.h"

namespace {

using namespace order_test;

constexpr uint16_t M = 0xFFFF;  // the markers of options that leave 0xFFFF unused
constexpr uint32_t kActive = load_option::kActive;

std::vector<uint16_t> Entries(Bytes bytes) { return ElementsOf<uint16_t>(bytes); }

class OrderRowsTest : public testing::Test {
 protected:
  void AddOption(uint16_t number, uint32_t attributes, bool legacy = false, uint64_t legacyOffset = 0,
                 uint16_t deviceCount = 0) {
    BootOption option{.number = number, .attributes = attributes, .name = u"Option " + String(1, u'0' + number)};
    if (legacy) option.devicePath = LegacyPath();
    option.legacyOffset = legacyOffset;
    option.deviceCount = deviceCount;
    options.bootOptions().push_back(std::move(option));
  }
  void CacheBootOrder(std::vector<uint16_t> order) {
    needs.cache[engine_variable::kBootOrder] =
        std::vector<uint8_t>(BytesOfElements(order).begin(), BytesOfElements(order).end());
  }
  std::vector<uint16_t> Apply(std::vector<uint16_t> cached, uint32_t row, uint16_t value) {
    PoolBuffer image = *rows.BootOrderApplyValue(BytesOfElements(cached), row * 2, BytesOf(value));
    return Entries(image);
  }

  HostFirmware firmware;
  NoOptionNeeds optionNeeds;
  BootOptions options{optionNeeds};
  FakeOrderNeeds needs;
  OrderRows rows{options, needs};
};

TEST_F(OrderRowsTest, ARowsValueGivesTheWholeNewOrder) {
  for (uint16_t n : {1, 2, 3}) AddOption(n, kActive);
  struct Case {
    std::vector<uint16_t> cached;
    uint32_t row;
    uint16_t value;
    std::vector<uint16_t> image;
  };
  const Case cases[] = {
      {{1, 2, 3}, 1, M, {1, 3, M}},  // switched off: the rest closes up
      {{1, 3, M}, 2, 2, {1, 3, 2}},  // a switched-off row takes an option the order no longer names
      {{1, 3, M}, 2, 1, {3, 1, M}},  // ... or one it names, which moves to the end of the rows that are on
      {{1, 2, 3}, 0, 3, {3, 2, 1}},  // a swap
      {{1, 2, 3}, 1, 2, {1, 2, 3}},  // the same value changes nothing
      {{1, 2, M}, 0, 3, {3, 2, M}},  // an option named nowhere replaces the old one, which leaves
      {{M, 1, 2}, 0, 2, {2, 1, M}},  // an option behind every marker takes the first one
  };
  for (const Case& c : cases)
    EXPECT_EQ(Apply(c.cached, c.row, c.value), c.image) << "row " << c.row << " value " << c.value;
}

TEST_F(OrderRowsTest, AShortOrAnOddRowNeverReachesOutsideTheOrder) {
  for (uint16_t n : {1, 2, 3}) AddOption(n, kActive);
  // A cached order shorter than the options is filled with markers; a row beyond the options changes nothing.
  EXPECT_EQ(Apply({1}, 2, 3), (std::vector<uint16_t>{1, 3, M}));
  EXPECT_EQ(Apply({1, 2, 3}, 7, M), (std::vector<uint16_t>{1, 2, 3}));
}

TEST_F(OrderRowsTest, UefiEntriesAreSwitchedOffByTheirStateOrByTheEditedRows) {
  AddOption(1, kActive);
  AddOption(2, 0);
  AddOption(3, kActive);
  CacheBootOrder({3, 1, M});  // option 2's row switched off
  EXPECT_FALSE(rows.BootEntryDisabled(0, false));
  EXPECT_TRUE(rows.BootEntryDisabled(1, false));
  EXPECT_TRUE(rows.BootEntryDisabled(1, true));
  CacheBootOrder({3, M, M});
  EXPECT_TRUE(rows.BootEntryDisabled(0, true));
  EXPECT_FALSE(rows.BootEntryDisabled(3, false));  // beyond the last entry
  EXPECT_EQ(*rows.BootOptionName(2), u"Option 3");
  EXPECT_EQ(rows.BootOptionName(3), nullptr);
}

class LegacyRowsTest : public OrderRowsTest {
 protected:
  // Two groups: type 2 with devices {1, M, 3} at offset 0, type 3 with device {4} behind it.
  void SetUp() override {
    ByteWriter order;
    order.U32(legacy_order::kHardDiskType).U16(8).U16(1).U16(M).U16(3);
    order.U32(3).U16(4).U16(4);
    needs.cache[engine_variable::kLegacyDevOrder] = order.Take();
    AddOption(1, kActive);
    AddOption(2, kActive, true, 0, 3);
    AddOption(3, kActive, true, 12, 1);
    // The rebuild gave option 2 the BBS devices 1, 2 and 3; device 2 has been switched off since.
    needs.devices = {{2, {1, 2, 3}}, {3, {4}}};
  }
  Bytes Order() { return needs.cache[engine_variable::kLegacyDevOrder]; }
};

TEST_F(LegacyRowsTest, EachDeviceIsAnEntryOfTheFlatList) {
  CacheBootOrder({1, 2, 3});
  EXPECT_EQ(*rows.BootOptionName(1), u"BBS device 1");
  EXPECT_EQ(*rows.BootOptionName(2), u"BBS device 2");  // switched off, but still named as itself
  EXPECT_EQ(*rows.BootOptionName(4), u"BBS device 4");
  EXPECT_FALSE(rows.BootEntryDisabled(1, false));
  EXPECT_TRUE(rows.BootEntryDisabled(2, false));  // its row holds the marker
  EXPECT_TRUE(rows.BootEntryDisabled(2, true));   // and no row names BBS device 2
  EXPECT_FALSE(rows.BootEntryDisabled(3, true));
  EXPECT_EQ(*rows.BootOptionLegacyName(options.bootOptions()[1]), u"BBS device 1");
  // A row being edited that now names device 3 first still leaves device 1 on, wherever it stands.
  ByteWriter edited;
  edited.U32(legacy_order::kHardDiskType).U16(8).U16(3).U16(1).U16(M);
  edited.U32(3).U16(4).U16(4);
  needs.cache[engine_variable::kLegacyDevOrder] = edited.Take();
  EXPECT_FALSE(rows.BootEntryDisabled(1, true));
  EXPECT_TRUE(rows.BootEntryDisabled(2, true));
  EXPECT_EQ(*rows.BootOptionLegacyName(options.bootOptions()[1]), u"BBS device 3");
  EXPECT_EQ(rows.BootOptionName(5), nullptr);
}

TEST_F(LegacyRowsTest, AGroupThatDoesNotLieInsideTheOrderIsSwitchedOffAndNamesNothing) {
  CacheBootOrder({1, 2, 3});
  // An operating system wrote a length that runs past the variable, and another option claims an offset beyond it.
  needs.cache[engine_variable::kLegacyDevOrder][legacy_order::kTypeSize] = 0x40;
  options.bootOptions()[2].legacyOffset = 0x1000;
  for (size_t entry : {1, 2, 3, 4}) EXPECT_TRUE(rows.BootEntryDisabled(entry, false)) << entry;
  EXPECT_EQ(rows.BootOptionLegacyName(options.bootOptions()[1]), nullptr);
  EXPECT_EQ(rows.BootOptionLegacyName(options.bootOptions()[2]), nullptr);
}

TEST_F(LegacyRowsTest, ADeviceRowIsAppliedWithinTheSelectedGroupOnly) {
  needs.selected = &options.bootOptions()[1];
  const uint32_t row0 = legacy_order::kHeaderSize;
  PoolBuffer image = *rows.LegacyDevOrderApplyValue(Order(), row0, BytesOf(uint16_t{3}));
  EXPECT_EQ(Entries(image), (std::vector<uint16_t>{2, 0, 8, 3, M, 1, 3, 0, 4, 4}));
  // A row in the other group's place, or no group selected, leaves the order as it was.
  image = *rows.LegacyDevOrderApplyValue(Order(), 18, BytesOf(uint16_t{1}));
  EXPECT_TRUE(std::ranges::equal(image, Order()));
  needs.selected = nullptr;
  image = *rows.LegacyDevOrderApplyValue(Order(), row0, BytesOf(uint16_t{3}));
  EXPECT_TRUE(std::ranges::equal(image, Order()));
}

TEST_F(LegacyRowsTest, ADeviceCountBeyondTheGroupIsBoundedByItsLength) {
  options.bootOptions()[2].deviceCount = 40;  // the group at 12 has room for one device only
  needs.selected = &options.bootOptions()[2];
  PoolBuffer image = *rows.LegacyDevOrderApplyValue(Order(), 12 + legacy_order::kHeaderSize, BytesOf(M));
  EXPECT_EQ(image.size(), Order().size());
  EXPECT_EQ(Entries(image).back(), M);
}

class BootMenuTest : public OrderRowsTest, public BootMenuNeeds {
 protected:
  Status GuiSetupEnterNotify() override {
    calls.push_back("enter notify");
    return entry;
  }
  Status VarCacheRebuild() override { return rebuild; }
  void TextScreenSizeSet(size_t rows, size_t columns) override { size = {rows, columns}; }
  bool EnterSetupFlag() const override { return enterSetup; }
  void SetEnterSetupFlag(bool set) override { enterSetup = set; }
  Status BootLaunchEntry(size_t n) override {
    launched.push_back(n);
    return EFI_NOT_FOUND;
  }
  StringId EntryNameString(StringView name) override {
    names.emplace_back(name);
    return static_cast<StringId>(kFirstNameToken + names.size() - 1);
  }
  Status PopupSelect(StringId title, StringId help, std::span<ControlPopupItem> items, uint16_t& chosen) override {
    calls.push_back("popup");
    EXPECT_EQ(title, Str::BootMenuTitle);
    EXPECT_EQ(help, Str::BootMenuHelp);
    offered.clear();
    for (const ControlPopupItem& item : items) offered.push_back(item.token);
    chosen = choice;
    return popupResult;
  }
  void BootMenuHotKey() override {
    calls.push_back("hot key");
    menu.BootMenuBootSelection();
  }

  static constexpr StringId kFirstNameToken = 0x400;
  std::vector<std::string> calls;
  std::vector<String> names;
  std::vector<StringId> offered;
  uint16_t choice = 0;
  Status popupResult = EFI_SUCCESS;
  std::vector<size_t> launched;
  std::pair<size_t, size_t> size;
  Status rebuild = EFI_SUCCESS;
  Status entry = EFI_SUCCESS;
  bool enterSetup = false;
  BootMenu menu{options, rows, *this};
};

TEST_F(BootMenuTest, TheChosenEntryRunsFirstThenTheOthersThatAreOn) {
  AddOption(1, kActive);
  AddOption(2, 0);
  AddOption(3, kActive);
  ASSERT_EQ(menu.BbsPopupListBuild(), EFI_SUCCESS);
  EXPECT_EQ(calls, std::vector<std::string>{"enter notify"});
  EXPECT_EQ(size, (std::pair<size_t, size_t>{kBootMenuRows, kBootMenuColumns}));
  ASSERT_EQ(menu.entries().size(), 3u);
  EXPECT_EQ(*menu.entries()[2].name, u"Option 3");

  menu.Select(0);
  menu.BootMenuBootSelection();
  EXPECT_EQ(launched, (std::vector<size_t>{0, 2}));
  launched.clear();
  menu.Select(1);  // chosen, so it runs although it is switched off
  menu.BootMenuBootSelection();
  EXPECT_EQ(launched, (std::vector<size_t>{1, 0, 2}));
}

TEST_F(BootMenuTest, ACancelledMenuBootsOnlyEntriesThatAreOn) {
  AddOption(1, 0);
  AddOption(2, kActive);
  ASSERT_EQ(menu.BbsPopupListBuild(), EFI_SUCCESS);
  menu.SelectionCancel();
  menu.BootMenuBootSelection();
  EXPECT_EQ(launched, std::vector<size_t>{1});
}

TEST_F(BootMenuTest, AMenuRefusedAtEntryListsNothing) {
  AddOption(1, kActive);
  entry = EFI_ACCESS_DENIED;
  EXPECT_EQ(menu.BbsPopupListBuild(), EFI_ACCESS_DENIED);
  EXPECT_TRUE(menu.entries().empty());
  EXPECT_FALSE(kBootNowCountVariable.Exists());
}

TEST_F(BootMenuTest, EnterSetupBootsNothing) {
  AddOption(1, kActive);
  ASSERT_EQ(menu.BbsPopupListBuild(), EFI_SUCCESS);
  enterSetup = true;
  menu.Select(0);
  menu.BootMenuBootSelection();
  EXPECT_TRUE(launched.empty());
}

TEST_F(BootMenuTest, AnUnreadableCountListsTheEntriesThatExist) {
  for (uint16_t n : {1, 2, 3, 4}) AddOption(n, kActive);
  firmware.faults().FailAll("GetVariable", EFI_DEVICE_ERROR, u"BootNowCount");
  ASSERT_EQ(menu.BbsPopupListBuild(), EFI_SUCCESS);
  ASSERT_FALSE(kBootNowCountVariable.ReadAs<uint16_t>());
  EXPECT_EQ(menu.entries().size(), 4u);
}

TEST_F(BootMenuTest, AFailedCacheRebuildEndsTheBuild) {
  rebuild = EFI_OUT_OF_RESOURCES;
  EXPECT_EQ(menu.BbsPopupListBuild(), EFI_OUT_OF_RESOURCES);
}

class BootMenuRunTest : public BootMenuTest {
 protected:
  // Option 2 is switched off in the rows being edited, so the popup hides it.
  void SetUp() override {
    for (uint16_t n : {1, 2, 3}) AddOption(n, kActive);
    CacheBootOrder({1, 3, M});
  }
};

TEST_F(BootMenuRunTest, OffersTheEntriesThatAreOnThenEnterSetup) {
  choice = 2;
  ASSERT_EQ(menu.BootMenuRun(), EFI_SUCCESS);
  EXPECT_EQ(calls, (std::vector<std::string>{"enter notify", "popup", "hot key"}));
  EXPECT_EQ(names, (std::vector<String>{u"Option 1", u"Option 3"}));
  EXPECT_EQ(offered,
            (std::vector<StringId>{kFirstNameToken, kPopupHiddenToken, kFirstNameToken + 1, Str::BootMenuEnterSetup}));
  EXPECT_EQ(launched, (std::vector<size_t>{2, 0, 1}));
}

TEST_F(BootMenuRunTest, EachWayOutOfThePopup) {
  struct Case {
    const char* what;
    uint16_t choice;
    Status result;
    std::vector<size_t> launched;
    bool enterSetup;
  };
  const Case cases[] = {
      {"Enter Setup boots nothing", 3, EFI_SUCCESS, {}, true},
      {"a cancelled menu boots the entries that are on", 1, EFI_ABORTED, {0, 1, 2}, false},
      {"a choice beyond the list is no choice", 9, EFI_SUCCESS, {0, 1, 2}, false},
  };
  for (const Case& c : cases) {
    launched.clear();
    enterSetup = false;
    choice = c.choice;
    popupResult = c.result;
    ASSERT_EQ(menu.BootMenuRun(), EFI_SUCCESS) << c.what;
    EXPECT_EQ(launched, c.launched) << c.what;
    EXPECT_EQ(enterSetup, c.enterSetup) << c.what;
  }
}

TEST_F(BootMenuRunTest, TheUserLevelGetsNoMenu) {
  entry = EFI_ACCESS_DENIED;
  EXPECT_EQ(menu.BootMenuRun(), EFI_ACCESS_DENIED);
  EXPECT_EQ(calls, std::vector<std::string>{"enter notify"});
  EXPECT_TRUE(launched.empty());
}

}  // namespace
