// The editors' needs over the real dialogs and setup tree: the range error is the Ok-only message box, and the page
// behind it comes back.
#include "widgets/editors/setup_editor_needs.h"

#include <gtest/gtest.h>

#include "tests/host/widgets/dialogs/dialog_fixture.h"

namespace {

using dialog_fixture::DialogTest;

// The confirm dialog's objects that the box shows.
enum : uint32_t { kTitle = 65, kMessage = 66, kOk = 67, kCancel = 68 };

class SetupEditorNeedsTest : public DialogTest {
 protected:
  SetupEditorNeedsTest() {
    dialogs_.DlgConfirmBuild();
    other_ = &Child();
    field_ = &Child();
    tree_.ShowPage(work_.get(), nullptr);
  }
  SetupTreeNode& Child() {
    auto node = std::make_unique<SetupTreeNode>();
    node->item = std::make_unique<GuiItem>();
    node->widgetType = WidgetTypeId::EditBox;
    return TreeAppendChild(*work_, std::move(node));
  }
  SetupTreeNode* other_ = nullptr;
  SetupTreeNode* field_ = nullptr;
  SetupEditorNeeds needs_{dialogs_.Confirm(), tree_, nullptr};
};

TEST_F(SetupEditorNeedsTest, TheRangeErrorIsAnOkBoxAfterWhichThePageComesBackOnTheField) {
  bool shown = false;
  Then([&] {
    shown = true;
    EXPECT_EQ(ShownString(kTitle), editor_strings::kError);
    EXPECT_EQ(ShownString(kMessage), editor_strings::kInvalidInputRange);
    EXPECT_EQ(FindShown(kCancel) ? FindShown(kCancel)->View() : nullptr, nullptr) << "Ok only";
  });
  Press(kOk);
  needs_.ShowRangeError(field_->item.get());
  EXPECT_TRUE(shown);
  // The page is on the screen again (this fixture's widgets register no focus, so the focus itself is not seen).
  EXPECT_EQ(tree_.LastShown(), work_.get());
  EXPECT_TRUE(work_->View()->GetVisible());
}

TEST_F(SetupEditorNeedsTest, WithoutTheSetupThereIsNoOverlay) {
  EXPECT_EQ(needs_.EnableOverlay(), nullptr);
  EXPECT_EQ(needs_.Overlay(), nullptr);
}

}  // namespace
