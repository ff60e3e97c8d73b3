// The Pinboard page over a small main form set: a stored `PinList` that is no list, the favourites that the page
// shows, pinning from the tree, Delete on a favourite, "Delete All" and the `CheckFavDelAll` flag.

#include "pages/pinboard/pinboard.h"

#include <gtest/gtest.h>

#include "pages/exit/exit_commit.h"
#include "tests/host/pages/pinboard/pin_data.h"
#include "tests/host/widgets/dialogs/dialog_fixture.h"

namespace {

class PinboardTest : public dialog_fixture::DialogTest, public PinboardNeeds {
 protected:
  PinboardTest() {
    main_ = data_.AddPage(10004);
    const PageIndex sub = data_.AddPage(10100, main_);
    first_ = &data_.AddControl(main_, ControlType::PopupSel, u"First");
    second_ = &data_.AddControl(main_, ControlType::Checkbox, u"Second");
    data_.AddControl(main_, ControlType::Submenu, u"More", sub);
    third_ = &data_.AddControl(sub, ControlType::Numeric, u"Third");
  }

  // ---- PinboardNeeds.
  SetupTree& Tree() override { return DialogTest::Tree(); }
  StyleScale Scale() override { return DialogTest::Scale(); }
  const SetupData& PinData() override { return data_.setup; }
  std::vector<FormId> PinTabForms() override { return {10004}; }
  uint16_t CompareValue(const Control&) override { return 0xFFFE; }
  void PinDefaultsBuild() override { board_.Table().Records().push_back(data_.RecordOf(*third_)); }
  void PinGoTo(const Page&, const Control& control) override { wentTo_ = &control; }
  void PinLeave() override { ++left_; }
  void PinNotice(StringId, StringId text) override { notices_.push_back(text); }

  std::vector<const Control*> FavRows() {
    std::vector<const Control*> rows;
    SetupTreeNode* list = board_.Root() ? TreeFindByStyle(board_.Root(), NodeStyleId{36875 + 0x800}) : nullptr;
    for (SetupTreeNode* row = list ? list->firstChild.get() : nullptr; row; row = row->nextSibling.get())
      rows.push_back(row->item->OwnData()->control);
    return rows;
  }
  std::optional<uint8_t> DeletedAll() { return kCheckFavDelAll.ReadAs<uint8_t>().ValueOr(0xEE); }

  pin_data::Data data_;
  PageIndex main_ = 0;
  const Control* first_ = nullptr;
  const Control* second_ = nullptr;
  const Control* third_ = nullptr;
  const Control* wentTo_ = nullptr;
  int left_ = 0;
  std::vector<StringId> notices_;
  // Declared last: it goes first, before the tree that its rows lie in.
  Pinboard board_{*this};
};

TEST_F(PinboardTest, AStoredListThatIsNoWholeNumberOfRecordsCountsAsNoList) {
  // A ragged list: no whole number of records.
  const uint8_t garbage[] = {1, 2, 3, 4, 5, 6, 7};
  ASSERT_EQ(kPinList.Write(kVariableNvBootRuntime, garbage), EFI_SUCCESS);
  board_.Load();
  EXPECT_FALSE(board_.Table().Stored());
  EXPECT_TRUE(board_.Table().Records().empty());

  PinboardTest::TearDown();
}

TEST_F(PinboardTest, TheFavouritesShowTheRecordsThatNameASettingAndTheTreePinsMore) {
  const PinRecord orphan{0x7777, 0x7777, 10004};
  const std::vector<uint8_t> stored = PinListBytes({data_.RecordOf(*second_), orphan});
  ASSERT_EQ(kPinList.Write(kVariableNvBootRuntime, stored), EFI_SUCCESS);
  board_.FavInit();
  ASSERT_TRUE(board_.Table().Stored());
  EXPECT_EQ(FavRows(), (std::vector<const Control*>{second_}));

  // The tree of the main tab: its settings, the submenu's page below its row; a press pins one, once.
  board_.PinShowPageTree(10004);
  EXPECT_TRUE(board_.PinAddControl(*third_));
  EXPECT_FALSE(board_.PinAddControl(*third_));
  EXPECT_EQ(DeletedAll(), 0);
  EXPECT_EQ(FavRows(), (std::vector<const Control*>{second_, third_}));
  // The orphan keeps its place, and the save stores it.
  EXPECT_EQ(board_.Table().Records(),
            (std::vector<PinRecord>{data_.RecordOf(*second_), orphan, data_.RecordOf(*third_)}));

  // Delete on a favourite unpins it; F4 goes to it.
  board_.FavRowKey(*second_, uint64_t{static_cast<uint16_t>(ScanCode::Delete)} << 16);
  EXPECT_EQ(FavRows(), (std::vector<const Control*>{third_}));
  board_.FavRowKey(*third_, uint64_t{static_cast<uint16_t>(ScanCode::F4)} << 16);
  EXPECT_EQ(wentTo_, third_);

  board_.PinDeleteAll();
  EXPECT_TRUE(FavRows().empty());
  EXPECT_TRUE(board_.Table().Records().empty());
  EXPECT_EQ(DeletedAll(), 1);
  board_.PinRecoverDefault();
  EXPECT_EQ(FavRows(), (std::vector<const Control*>{third_}));
  EXPECT_EQ(DeletedAll(), 0);
}

}  // namespace
