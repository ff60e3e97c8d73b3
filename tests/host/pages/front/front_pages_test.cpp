/*
 * Checks the front page, the boot order page and the BBS menu page by the node trees they build
 * and the calls they make. The fixture is itself the needs object that the pages call back into,
 * so a test sets the inputs (option records, cached order, entry names, stored layout), builds or
 * shows a page, then reads its tree. Presses go through the items' own handlers, and their effects
 * show in counters, in the tree's shown root or in the pending boot order. The functions that
 * reorder and classify boot options are also tested on plain data, without a page.
 */
#include "pages/front/front_pages.h"

#include <gtest/gtest.h>

#include "engine/boot/boot_options.h"
#include "pages/actions/exit_actions.h"
#include "resources/setup_strings.h"
#include "tests/host/widgets/dialogs/dialog_fixture.h"

namespace {

// The layout table's records of the five icons, in table order.
constexpr uint16_t kEnterSetupRecord = 5;
constexpr uint16_t kShellRecord = 7;
const std::vector<uint16_t> kTableOrder = {5, 6, 7, 8, 9};
constexpr uint32_t kStrip = 42;
constexpr uint32_t kBootOrderStrip = 56;
constexpr uint32_t kBbsList = 61;
constexpr uint32_t kEntryItem = 0x10054;

// Device paths whose first node decides the entry's look.
std::vector<uint8_t> Path(uint8_t type, uint8_t subType, std::vector<uint8_t> payload) {
  // The node's length counts its four header bytes and is stored low byte first. The high byte is
  // fixed at 0, so a payload may have at most 251 bytes.
  std::vector<uint8_t> path = {type, subType, static_cast<uint8_t>(4 + payload.size()), 0};
  path.insert(path.end(), payload.begin(), payload.end());
  // The end node that closes a device path: type 0x7F, subtype 0xFF, length 4.
  path.insert(path.end(), {0x7F, 0xFF, 4, 0});
  return path;
}
// The device type goes in low byte first, followed by a zero status word. BbsPath(5) gives 05 01
// 08 00 05 00 00 00 and then the end node.
std::vector<uint8_t> BbsPath(uint16_t deviceType) {
  return Path(5, 1, {static_cast<uint8_t>(deviceType), static_cast<uint8_t>(deviceType >> 8), 0, 0});
}

// Finds no stored variable and rebuilds nothing, so the option records are just those that a test
// adds with AddOption.
class NoOptionNeeds final : public BootOptionsNeeds {
 public:
  Result<PoolBuffer> VarReadCachedOrStored(VariableIndex) override { return EFI_NOT_FOUND; }
  void VarCacheReloadOne(VariableIndex) override {}
  void LegacyDevOrderRebuild() override {}
};

class FrontPagesTest : public dialog_fixture::DialogTest, public FrontPagesNeeds {
 protected:
  // ---- FrontPagesNeeds; the tree, the scale and the own values are the dialog fixture's.
  SetupTree& Tree() override { return DialogTest::Tree(); }
  // The calls name DialogTest because an unqualified Scale() here would be this override calling
  // itself without end.
  StyleScale Scale() override { return DialogTest::Scale(); }
  PageOwnValues& OwnValues() override { return DialogTest::OwnValues(); }
  BootOptions& BootOptionRecords() override { return options_; }
  std::vector<uint8_t> CachedBootOrder() override { return BootOrderBytes(cached_); }
  PendingBootOrder& PendingOrder() override { return pending_; }
  size_t BootEntryCount() override { return names_.size(); }
  const String* BootOptionName(size_t entry) override { return entry < names_.size() ? &names_[entry] : nullptr; }
  StringId NewString(StringView text) override { return UpdateString(0, text); }
  void EnterSetup() override { ++entered_; }
  void LeaveSetup() override { ++left_; }
  void LaunchShell() override { ++shells_; }
  void AskBootOrderBack() override { ++bootOrderBacks_; }
  void AskBbsMenuBack() override { ++bbsBacks_; }

  void AddOption(uint16_t number, uint32_t attributes, std::vector<uint8_t> path = Path(4, 1, {})) {
    options_.bootOptions().push_back({.number = number, .attributes = attributes, .devicePath = std::move(path)});
  }
  // Returns the low 16 bits of each child's value, in list order. For the boot order strip that is
  // the option number; for the BBS list it is the name's string id, since the entry index sits
  // above bit 15. A list that is not found gives an empty result, just as an empty list does.
  std::vector<uint16_t> EntriesOf(uint32_t listId) {
    std::vector<uint16_t> numbers;
    SetupTreeNode* list = nullptr;
    for (SetupTreeNode* root : {pages_.FrontRoot(), pages_.BootOrderRoot(), pages_.BbsMenuRoot()})
      if (root)
        TreeForEach(*root, [&](SetupTreeNode& node) {
          // The walk goes on after a match and over the other roots, so the check on list keeps
          // the first node found.
          if (!list && node.objectId == listId) list = &node;
        });
    if (!list) return numbers;
    for (SetupTreeNode* child = list->firstChild.get(); child; child = child->nextSibling.get())
      numbers.push_back(static_cast<uint16_t>(child->item->OwnData()->value));
    return numbers;
  }
  // The icons of the strip, by the record each slot took (its label tells it).
  std::vector<StringId> IconKinds() {
    // Needs a front page that is already built, as both the root and the strip are used without a
    // null check.
    std::vector<StringId> kinds;
    SetupTreeNode* strip = nullptr;
    TreeForEach(*pages_.FrontRoot(), [&](SetupTreeNode& node) {
      if (node.objectId == kStrip) strip = &node;
    });
    for (SetupTreeNode* child = strip->firstChild.get(); child; child = child->nextSibling.get())
      kinds.push_back(child->item->OwnData()->FirstWord());
    return kinds;
  }
  void StoreLayout(std::vector<uint16_t> order) {
    const std::vector<uint8_t> bytes = BootOrderBytes(order);
    firmware_.variables().Seed(u"FPLayoutOrder", kFrontPageLayoutOrder.vendor, kVariableNvBootRuntime, bytes);
  }
  std::vector<uint16_t> StoredLayout() {
    const HostVariable* stored = firmware_.variables().Find(u"FPLayoutOrder", kFrontPageLayoutOrder.vendor);
    // Empty stands for a variable that was never written.
    if (!stored) return {};
    return BootOrderWords(stored->data);
  }

  // Declaration order matters: options_ is built on optionNeeds_, and pages_ comes last so that it
  // is destroyed before the records, names and orders it reaches through the fixture.
  NoOptionNeeds optionNeeds_;
  BootOptions options_{optionNeeds_};
  std::vector<uint16_t> cached_;
  PendingBootOrder pending_;
  std::vector<String> names_;
  int entered_ = 0;
  int left_ = 0;
  int shells_ = 0;
  int bootOrderBacks_ = 0;
  int bbsBacks_ = 0;
  FrontPages pages_{*this};
};

TEST(BootListTest, ADragPermutesOnlyTheShownSlotsAndKeepsEveryOptionOnce) {
  const struct {
    std::vector<uint16_t> order;
    std::vector<uint16_t> dragged;
    // No value means that the drag was refused, which differs from an empty drag: that one
    // succeeds and returns the order as it was.
    std::optional<std::vector<uint16_t>> result;
  } cases[] = {
      // Options 1 to 4 with 2 hidden: the last shown to the top.
      {{1, 2, 3, 4}, {4, 1, 3}, std::vector<uint16_t>{4, 2, 1, 3}},
      // A disabled-entry marker and an option that no longer exists keep their places.
      {{0xFFFF, 7, 9, 0x42}, {9, 7}, std::vector<uint16_t>{0xFFFF, 9, 7, 0x42}},
      // A list that did not come from this order changes nothing.
      {{1, 2, 3}, {3, 3}, std::nullopt},
      {{1, 2, 3}, {3, 5}, std::nullopt},
      {{1, 2}, {}, std::vector<uint16_t>{1, 2}},
  };
  for (const auto& each : cases) EXPECT_EQ(BootOrderShownReordered(each.order, each.dragged), each.result);

  // Twelve options, every third hidden: the shown eight reversed leave the hidden four where they were.
  std::vector<uint16_t> order;
  std::vector<uint16_t> shown;
  for (uint16_t number = 0; number < 12; ++number) {
    order.push_back(number);
    // Hides 1, 4, 7 and 10. The shown ones reversed are 11, 9, 8, 6, 5, 3, 2, 0, and they fill
    // slots 0, 2, 3, 5, 6, 8, 9 and 11 in that order.
    if (number % 3 != 1) shown.push_back(number);
  }
  std::ranges::reverse(shown);
  EXPECT_EQ(BootOrderShownReordered(order, shown), (std::vector<uint16_t>{11, 1, 9, 8, 4, 6, 5, 7, 3, 2, 10, 0}));
}

TEST(BootListTest, TheDeviceClassComesFromThePathsFirstNode) {
  EXPECT_EQ(BootOptionDeviceClass(BbsPath(1)), BootDeviceClass::Floppy);
  EXPECT_EQ(BootOptionDeviceClass(BbsPath(3)), BootDeviceClass::Cdrom);
  EXPECT_EQ(BootOptionDeviceClass(BbsPath(5)), BootDeviceClass::Usb);
  EXPECT_EQ(BootOptionDeviceClass(BbsPath(2)), BootDeviceClass::Other);
  // Media nodes are told apart by subtype: 2 is a CD-ROM node, here 24 bytes long, and 1 is a hard
  // drive node, which has no class of its own.
  EXPECT_EQ(BootOptionDeviceClass(Path(4, 2, std::vector<uint8_t>(20))), BootDeviceClass::Cdrom);
  EXPECT_EQ(BootOptionDeviceClass(Path(4, 1, std::vector<uint8_t>(38))), BootDeviceClass::Other);
  // A short BBS node, and bytes that are no path.
  EXPECT_EQ(BootOptionDeviceClass(Path(5, 1, {})), BootDeviceClass::Other);
  // Two bytes are less than a node header, so there is no length to read, although the type and
  // subtype are those of a BBS node.
  EXPECT_EQ(BootOptionDeviceClass(std::vector<uint8_t>{5, 1}), BootDeviceClass::Other);
}

TEST_F(FrontPagesTest, TheIconsFollowAStoredOrderThatNamesEachOnce) {
  pages_.FrontPageBuild();
  ASSERT_NE(pages_.FrontRoot(), nullptr);
  EXPECT_EQ(OwnValues().tokens, kTableOrder) << "no FPLayoutOrder: the table's order";
  EXPECT_EQ(IconKinds().front(), Str::FrontEnterSetup);

  StoreLayout({kShellRecord, 5, 6, 8, 9});
  pages_.FrontPageBuild();
  EXPECT_EQ(OwnValues().tokens, (std::vector<uint16_t>{7, 5, 6, 8, 9}));
  EXPECT_EQ(IconKinds(), (std::vector<StringId>{Str::FrontShell, Str::FrontEnterSetup, Str::FrontLeaveSetup,
                                                Str::FrontBootOrder, Str::FrontBbsMenu}));
  // Built again, the page still has its five icons, each once.
  pages_.FrontPageBuild();
  EXPECT_EQ(IconKinds().size(), 5u);

  // Orders that are no arrangement of the five icons leave the table's order, and saving writes that back.
  for (const std::vector<uint16_t>& bad : std::vector<std::vector<uint16_t>>{
           {7, 7, 5, 6, 8}, {5, 6, 7, 8}, {5, 6, 7, 8, 9, 9}, {1, 5, 6, 7, 8}, {kEnterSetupRecord, 6, 7, 8, 40}}) {
    // The bad orders cover a repeated record, one too few, one too many, and five distinct records
    // of which one is no icon (1 or 40). The first of them also shows that a rebuild replaces the
    // tokens left from the good order above.
    StoreLayout(bad);
    pages_.FrontPageBuild();
    EXPECT_EQ(OwnValues().tokens, kTableOrder);
    EXPECT_EQ(IconKinds().size(), 5u);
  }
  // The variable still holds the last bad order at this point, so the check proves that saving
  // overwrites it.
  pages_.FrontPageOrderSave();
  EXPECT_EQ(StoredLayout(), kTableOrder);

  // A drag of the strip leaves its new order in the tokens, which saving writes.
  OwnValues().tokens = {9, 8, 7, 6, 5};
  pages_.FrontPageOrderSave();
  EXPECT_EQ(StoredLayout(), (std::vector<uint16_t>{9, 8, 7, 6, 5}));
}

TEST_F(FrontPagesTest, TheIconsAndBackButtonsReachTheirActions) {
  pages_.FrontPageBuild();
  pages_.BootOrderPageBuild();
  pages_.BbsMenuPageBuild();
  const auto press = [&](SetupTreeNode* root, uint32_t id) {
    TreeForEach(*root, [&](SetupTreeNode& node) {
      // Calls the handler directly, as the item's own data holds it. An id that the page lacks
      // presses nothing, and the checks after the presses then fail.
      if (node.objectId == id) node.item->OwnData()->handler(*node.item, 0);
    });
  };
  press(pages_.FrontRoot(), 45);
  press(pages_.FrontRoot(), 46);
  press(pages_.FrontRoot(), 47);
  // Compared together, the counters also show that no icon set off another one's action.
  EXPECT_EQ(std::tuple(entered_, left_, shells_), std::tuple(1, 1, 1));
  press(pages_.FrontRoot(), 48);
  EXPECT_EQ(Tree().LastShown(), pages_.BootOrderRoot());
  press(pages_.BootOrderRoot(), 52);
  EXPECT_EQ(bootOrderBacks_, 1);
  press(pages_.FrontRoot(), 49);
  EXPECT_EQ(Tree().LastShown(), pages_.BbsMenuRoot());
  press(pages_.BbsMenuRoot(), 59);
  EXPECT_EQ(bbsBacks_, 1);
  pages_.FrontPageShow();
  EXPECT_EQ(Tree().CurrentRoot(), pages_.FrontRoot());
  EXPECT_EQ(Tree().CurrentFocusItem(), pages_.FrontRoot()->item.get());
}

TEST_F(FrontPagesTest, TheBootOrderListShowsTheOptionsThatAreNotHiddenAndADragBecomesAPendingOrder) {
  AddOption(1, load_option::kActive);
  AddOption(2, load_option::kActive | load_option::kHidden);
  AddOption(3, load_option::kActive, BbsPath(5));
  // No active flag: only the hidden flag keeps an option off the list, so 4 is expected there.
  AddOption(4, 0, Path(4, 2, std::vector<uint8_t>(20)));
  // 0xFFFF matches no option record. It gets no entry, but must keep its place when the order is
  // rewritten.
  cached_ = {1, 2, 3, 4, 0xFFFF};
  pages_.BootOrderPageBuild();
  EXPECT_EQ(EntriesOf(kBootOrderStrip), (std::vector<uint16_t>{1, 3, 4}));
  std::vector<NodeStyleId> looks;
  TreeForEach(*pages_.BootOrderRoot(), [&](SetupTreeNode& node) {
    if (node.item && node.item->subKind == ItemSubKind{kEntryItem}) looks.push_back(node.style);
  });
  // In list order: option 1 with a plain path, option 3 on USB and option 4 on a CD-ROM, each with
  // the style of its device class.
  EXPECT_EQ(looks, (std::vector<NodeStyleId>{NodeStyleId{0x10007}, NodeStyleId{0x10008}, NodeStyleId{0x1000A}}));

  // The strip reports its shown options in their new order; the whole BootOrder becomes pending.
  OwnValues().order = BootOrderBytes(std::vector<uint16_t>{4, 1, 3});
  SetupTreeNode* strip = nullptr;
  TreeForEach(*pages_.BootOrderRoot(), [&](SetupTreeNode& node) {
    if (node.objectId == kBootOrderStrip) strip = &node;
  });
  ASSERT_NE(strip, nullptr);
  // The handler takes the new order from OwnValues().order, so that has to be set before the call.
  strip->item->OwnData()->handler(*strip->item, 0);
  const std::optional<std::vector<uint8_t>> taken = pending_.Take(BootOrderBytes(cached_));
  ASSERT_TRUE(taken);
  // Shown options held slots 0, 2 and 3 of 1, 2, 3, 4, 0xFFFF. They take 4, 1 and 3, while hidden
  // option 2 stays in slot 1.
  EXPECT_EQ(BootOrderWords(*taken), (std::vector<uint16_t>{4, 2, 1, 3, 0xFFFF}));

  // A report that names an option twice leaves nothing pending.
  OwnValues().order = BootOrderBytes(std::vector<uint16_t>{4, 4, 3});
  strip->item->OwnData()->handler(*strip->item, 0);
  EXPECT_FALSE(pending_.Pending());

  // Shown again, the list is made anew from the cache, each entry once, the old ones gone.
  cached_ = {3, 1};
  pages_.BootOrderPageShow();
  EXPECT_EQ(EntriesOf(kBootOrderStrip), (std::vector<uint16_t>{3, 1}));
}

TEST_F(FrontPagesTest, TheBbsMenuListsEveryEntryOnEachShowing) {
  names_ = {u"UEFI: Disk", u"UEFI: Network"};
  pages_.BbsMenuPageBuild();
  pages_.BbsMenuPageShow();
  std::vector<uint16_t> words = EntriesOf(kBbsList);
  ASSERT_EQ(words.size(), 2u);
  std::vector<uint64_t> values;
  TreeForEach(*pages_.BbsMenuRoot(), [&](SetupTreeNode& node) {
    // Each value packs two things: the string id of the name in the low 16 bits and the entry's
    // index above them. The second entry is therefore 0x10000 plus its string id.
    if (node.item && node.item->subKind == ItemSubKind{0x10073}) values.push_back(node.item->OwnData()->value);
  });
  ASSERT_EQ(values.size(), 2u);
  EXPECT_EQ(Text(static_cast<StringId>(values[0])), u"UEFI: Disk");
  EXPECT_EQ(values[1] >> 16, 1u) << "the entry's index in the flat boot list";
  names_.pop_back();
  // Going from two names to one shows that a new showing drops the old entries instead of adding
  // to them.
  pages_.BbsMenuPageShow();
  EXPECT_EQ(EntriesOf(kBbsList).size(), 1u);
  names_.clear();
  pages_.BbsMenuPageShow();
  EXPECT_TRUE(EntriesOf(kBbsList).empty()) << "no device: the title and the back button alone";
}

}  // namespace
