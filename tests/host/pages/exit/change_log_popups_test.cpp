#include "pages/exit/change_log_popups.h"

#include <gtest/gtest.h>

#include "tests/host/engine/platform/bare_engine.h"
#include "tests/host/widgets/dialogs/dialog_fixture.h"

namespace {

constexpr uint32_t kOk = 40968;
constexpr uint32_t kCancel = 40969;
constexpr uint32_t kList = 40967;
constexpr uint32_t kTitle = 40964;

class ChangeLogPopupsTest : public dialog_fixture::DialogTest, public ChangeLogPopupNeeds {
 protected:
  // ---- ChangeLogPopupNeeds; the tree and the scale are the dialog fixture's.
  SetupTree& Tree() override { return DialogTest::Tree(); }
  StyleScale Scale() override { return DialogTest::Scale(); }
  SetupEngine& Engine() override { return bare_.engine; }
  std::span<const std::vector<uint8_t>> SetupPrevValues() override { return {}; }
  void PopupBackToMainPage() override { steps_.push_back("back"); }
  bool FromBriskPage() override { return false; }
  void BriskChoicesApply() override {}
  std::optional<Bytes> PinboardRecords() override { return std::nullopt; }
  void FrontPageOrderSave() override {}
  Status SaveChangesGraphical() override {
    steps_.push_back("save");
    return EFI_SUCCESS;
  }
  void SaveFailedNotice(Status) override { steps_.push_back("notice"); }
  void QuitAndReset() override { steps_.push_back("reset"); }

  // The rows that the shown list gets when it asks for them.
  std::vector<String> ListRows() {
    SetupTreeNode* list = FindShown(kList);
    EXPECT_NE(list, nullptr);
    if (!list) return {};
    auto* rows = std::get_if<OwnListData*>(&list->item->data);
    EXPECT_TRUE(rows && *rows);
    if (!rows || !*rows) return {};
    (*rows)->onValue(*list->item, OwnListData::kListRefresh);
    return {(*rows)->options.begin(), (*rows)->options.end()};
  }

  // Presses a button of the shown popup; no modal loop runs around these popups.
  void Click(uint32_t id) {
    Press(id);
    std::function<void()> press = std::move(script_.front());
    script_.pop_front();
    press();
  }

  BareEngine bare_{firmware_};
  ChangeLogPopups popups_{*this};
  std::vector<std::string> steps_;
};

TEST_F(ChangeLogPopupsTest, SaveAndResetListsNoChangesAndItsOkSavesAndResets) {
  popups_.SaveResetPopupOpen();
  ASSERT_TRUE(popups_.SaveResetPopup());
  EXPECT_EQ(Tree().LastShown(), popups_.SaveResetPopup().Root());
  EXPECT_EQ(ShownString(kTitle), 43);
  EXPECT_EQ(ListRows(), (std::vector<String>{String(kNoChangesText)}));

  // Opening it again frees the first tree and lists the same.
  popups_.SaveResetPopupOpen();
  EXPECT_EQ(ListRows(), (std::vector<String>{String(kNoChangesText)}));

  Click(kCancel);
  Click(kOk);
  EXPECT_EQ(steps_, (std::vector<std::string>{"back", "save", "reset"}));
  EXPECT_FALSE(kBiosEventLog.Exists()) << "no changes store no log";
}

TEST_F(ChangeLogPopupsTest, LastModifiedListsTheStoredLinesWithTheTimeStampFirst) {
  const StringView stored(u"[2026/01/02 03:04:05]\0A [1]->[2]\0B [x]->[y]\0C [0]->[1]\0", 55);
  ASSERT_EQ(
      kBiosEventLog.Write(kVariableNvBootRuntime, {reinterpret_cast<const uint8_t*>(stored.data()), stored.size() * 2}),
      EFI_SUCCESS);
  popups_.LastModifiedPopupOpen();
  ASSERT_TRUE(popups_.LastModifiedPopup());
  EXPECT_EQ(ShownString(kTitle), 505);
  EXPECT_EQ(ListRows(), (std::vector<String>{u"[2026/01/02 03:04:05]", u"A [1]->[2]", u"B [x]->[y]", u"C [0]->[1]"}));
  EXPECT_EQ(FindShown(kCancel), nullptr) << "its one button takes the first button's place";
  Click(kOk);
  EXPECT_EQ(steps_, (std::vector<std::string>{"back"}));
}

}  // namespace
