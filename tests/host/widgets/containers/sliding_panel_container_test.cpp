// The sliding panel: only its top-right corner opens it; it slides in over 700 ms and ignores the pointer meanwhile;
// leaving it to the right or downwards keeps it open, leaving it to the left folds it away, and its buttons then stay
// registered with the focus manager but disabled.
#include "widgets/containers/sliding_panel_container.h"

#include <gtest/gtest.h>

#include "gui/app/pointer_dispatcher.h"
#include "tests/host/widgets/attr_list.h"
#include "tests/host/widgets/pointer_page_fixture.h"
#include "widgets/base/widget_attributes.h"
#include "widgets/images/state_image_widget.h"

namespace {

using attr_list::List;
using attr_list::Word;

constexpr int32_t kLeft = 600;
constexpr int32_t kTop = 100;
constexpr int32_t kWidth = 200;
constexpr int32_t kHeight = 300;
constexpr uint64_t kFrameMs = 20;

class SlidingPanelTest : public pointer_page::PointerPageTest {
 protected:
  SlidingPanelTest() {
    Focus()->Clear();
    Ref<CSlidingPanelContainer> panel = MakeRef<CSlidingPanelContainer>(*root_);
    panel_ = panel.Get();
    attributes_ = List({{WidgetAttrLeft, Word(kLeft)},
                        {WidgetAttrTop, Word(kTop)},
                        {WidgetAttrWidth, Word(kWidth)},
                        {WidgetAttrHeight, Word(kHeight)},
                        {WidgetAttrContainerParam, Word(0)}});
    panel_->ApplyAttributes(*attributes_);
    for (int i = 0; i < 2; ++i) {
      Ref<CStateImageWidget> button = MakeRef<CStateImageWidget>(*panel_->GetChildView());
      button->GetView()->SetWidth(kWidth);
      button->GetView()->SetHeight(40);
      buttons_.push_back(button->GetView());
    }
  }
  ~SlidingPanelTest() override { Focus()->Clear(); }

  static CFocusManager* Focus() { return CPointerDispatcher::Get().FocusManager()->Focus(); }
  void Open() {
    panel_->OnHover({.x = kWidth - 20, .y = 20});
    Animate(CSlidingPanelContainer::kSlideMs, kFrameMs);
  }

  CSlidingPanelContainer* panel_ = nullptr;
  std::unique_ptr<NodeAttr> attributes_;
  std::vector<CView*> buttons_;
};

TEST_F(SlidingPanelTest, OnlyTheTopRightCornerOpensIt) {
  panel_->OnHover({.x = kWidth - 20, .y = 21});
  panel_->OnHover({.x = kWidth - 21, .y = 20});
  EXPECT_FALSE(panel_->Open());
  EXPECT_FALSE(panel_->GetChildView()->GetVisible());
  panel_->OnHover({.x = kWidth - 20, .y = 20});
  EXPECT_TRUE(panel_->Open());
  EXPECT_TRUE(panel_->Sliding());
  Animate(CSlidingPanelContainer::kSlideMs / 2, kFrameMs);
  // Half way in, from the right.
  EXPECT_GT(panel_->GetView()->GetLeft(), kLeft);
  EXPECT_TRUE(panel_->GetChildView()->GetVisible());
  // Meanwhile a leave to the left changes nothing.
  panel_->OnLeave({.x = -500, .y = 10});
  Animate(CSlidingPanelContainer::kSlideMs / 2 + kFrameMs, kFrameMs);
  EXPECT_FALSE(panel_->Sliding());
  EXPECT_TRUE(panel_->Open());
  EXPECT_EQ(panel_->GetView()->GetLeft(), kLeft);
  EXPECT_EQ(Focus()->Find(FocusFind::FirstEnabled), buttons_[0]);
}

TEST_F(SlidingPanelTest, LeavingToTheLeftFoldsItAndItsButtonsStayRegisteredButDisabled) {
  Open();
  panel_->OnLeave({.x = kWidth + 5, .y = 50});
  panel_->OnLeave({.x = 50, .y = kHeight + 5});
  EXPECT_FALSE(panel_->Sliding());
  EXPECT_TRUE(panel_->Open());
  panel_->OnLeave({.x = -1, .y = 50});
  EXPECT_TRUE(panel_->Sliding());
  Animate(CSlidingPanelContainer::kSlideMs + kFrameMs, kFrameMs);
  EXPECT_FALSE(panel_->Open());
  EXPECT_EQ(panel_->GetView()->GetLeft(), kLeft);
  EXPECT_FALSE(panel_->GetView()->GetVisible());
  EXPECT_FALSE(panel_->GetChildView()->GetVisible());
  EXPECT_EQ(Focus()->Count(), 2u);
  EXPECT_EQ(Focus()->Find(FocusFind::FirstEnabled), nullptr);
}

TEST_F(SlidingPanelTest, APanelThatGoesMidSlideLeavesNoAnimationBehind) {
  panel_->OnHover({.x = kWidth - 20, .y = 20});
  const int32_t slot = panel_->SlideAnimation().record().slot;
  ASSERT_NE(slot, Animation::kNoSlot);
  panel_ = nullptr;
  root_->RemoveChild(*root_->GetLastChild());
  EXPECT_EQ(AnimationManagerGet().SlotAt(static_cast<size_t>(slot)), nullptr);
  Animate(CSlidingPanelContainer::kSlideMs + kFrameMs, kFrameMs);
}

}  // namespace
