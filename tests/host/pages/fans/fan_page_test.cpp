// The fan page over the real setup tree with the widget library's widgets and the fans' default records: Undo and
// Apply are there only while the Manual curve on the chart differs from the stored one, and Apply and Undo end that.
#include "pages/fans/fan_page.h"

#include <gtest/gtest.h>

#include "tests/host/widgets/dialogs/dialog_fixture.h"
#include "widgets/base/widget.h"
#include "widgets/base/widget_table.h"
#include "widgets/charts/fan_curve_chart.h"

namespace {

// The page's Undo and Apply buttons, by their object ids.
constexpr uint32_t kUndo = 40985;
constexpr uint32_t kApply = 40986;
// The middle one of the three points that the user can drag.
constexpr size_t kMiddlePoint = 2;
constexpr int32_t kRise = 30;

class FanPageTest : public dialog_fixture::DialogTest, public FanPageNeeds {
 protected:
  FanPageTest() { page_.FanPageOpen(); }
  ~FanPageTest() override { page_.PageFree(tree_); }

  // ---- FanPageNeeds; the tree and the scale are the dialog fixture's.
  SetupTree& Tree() override { return DialogTest::Tree(); }
  StyleScale Scale() override { return DialogTest::Scale(); }
  FanControl& Fans() override { return fans_; }
  void FocusNode(SetupTreeNode& node) override { focused_ = &node; }
  void FanPageLeave() override {}
  // The page's widgets are the library's own.
  TreeWidget* CreateWidget(WidgetTypeId type, CView& parent) override { return widgets_.CreateWidget(type, parent); }

  ItemState StateOf(uint32_t object) {
    SetupTreeNode* found = nullptr;
    TreeForEach(*page_.Root(), [&](SetupTreeNode& node) {
      if (!found && node.objectId == object) found = &node;
    });
    EXPECT_NE(found, nullptr) << "object " << object;
    TreeWidget* widget = found ? found->Widget() : nullptr;
    return widget ? static_cast<CWidgetBase*>(widget)->GetState() : ItemState::Hidden;
  }
  bool UndoApplyLive() {
    const ItemState undo = StateOf(kUndo);
    EXPECT_EQ(undo, StateOf(kApply)) << "Undo and Apply go together";
    return undo == ItemState::Normal;
  }
  CView& MiddlePoint() { return *page_.CurrentChart()->PointLayout().Points().at(kMiddlePoint); }

  WidgetFactory widgets_;
  FanControl fans_;
  SetupTreeNode* focused_ = nullptr;
  FanPage page_{*this};
};

TEST_F(FanPageTest, UndoAndApplyAreThereOnlyForAManualCurveThatDiffersFromTheStoredOne) {
  ASSERT_NE(page_.CurrentChart(), nullptr);
  EXPECT_FALSE(UndoApplyLive()) << "nothing to take back on opening";
  page_.FanPageModeButton(FanMode::Manual);
  EXPECT_FALSE(UndoApplyLive()) << "a mode change without edits";

  // A drag's end that leaves the point where it was changes nothing.
  page_.FanPageChartEdited();
  EXPECT_FALSE(UndoApplyLive());

  CView& point = MiddlePoint();
  const int32_t stored = point.GetTop();
  point.SetTop(stored - kRise);
  page_.FanPageChartEdited();
  EXPECT_TRUE(UndoApplyLive()) << "the dragged curve differs";

  page_.FanPageUndo();
  EXPECT_EQ(MiddlePoint().GetTop(), stored) << "Undo takes the point back";
  EXPECT_FALSE(UndoApplyLive());

  MiddlePoint().SetTop(stored - kRise);
  page_.FanPageChartEdited();
  page_.FanPageApply();
  EXPECT_FALSE(UndoApplyLive()) << "Apply stores what it shows";
  // The page lays the stored curve's points out again by its order rules: still above where they were stored.
  const int32_t applied = MiddlePoint().GetTop();
  EXPECT_LT(applied, stored);
  page_.FanPageUndo();
  EXPECT_EQ(MiddlePoint().GetTop(), applied) << "Undo goes back to the last Apply, not to the curve before it";
  EXPECT_FALSE(UndoApplyLive());
}

}  // namespace
