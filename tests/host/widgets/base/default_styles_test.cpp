// The default style table as the widgets read it: a value's field follows the look states with its frame and fill,
// and what cannot be changed reads greyed.
#include "gui/nodes/default_styles.h"

#include <gtest/gtest.h>

#include "tests/host/widgets/base/widget_fixture.h"
#include "widgets/base/widget.h"
#include "widgets/base/widget_attributes.h"

namespace {

using widget_fixture::WidgetTest;

class StyledWidget final : public CWidgetBase {
 public:
  using CWidgetBase::CWidgetBase;
  const LookColors& colors() const { return colors_; }
};

class DefaultStylesTest : public WidgetTest {
 protected:
  StyledWidget& Styled(NodeStyleId style) {
    attributes_ = NodeAttrsFromStyle(StyleFindRun(DefaultStyleTable(), style), StyleScale{});
    Ref<StyledWidget> widget = MakeRef<StyledWidget>(*container_);
    widget->ApplyAttributes(*attributes_);
    widget->SetItemId(&item_);
    widget->SetEditable(true, &item_);
    widget->Refresh();
    return *widget;
  }

  std::unique_ptr<NodeAttr> attributes_;
  GuiItem item_;
};

TEST_F(DefaultStylesTest, AnEditFieldIsFramedAndTakesTheAccentWithTheFocus) {
  for (NodeStyleId style : {row_style::kEditValue, row_style::kOneOfValue, row_style::kPasswordValue,
                            row_style::kDateValue, row_style::kTimeValue}) {
    SCOPED_TRACE(static_cast<uint32_t>(style));
    Focus().Clear();
    StyledWidget& field = Styled(style);
    const CView& view = *field.GetView();
    EXPECT_TRUE(view.GetFrameStroke());
    EXPECT_TRUE(view.GetFrameFill());
    EXPECT_EQ(view.GetWidth(), 250);
    field.ApplyStateLook();
    const uint32_t outline = field.FrameColor();
    const uint32_t wash = field.FillColor();
    EXPECT_NE(outline, 0u);
    EXPECT_NE(wash, 0u);

    Focus().FocusFirst();
    ASSERT_TRUE(field.Focused());
    field.ApplyStateLook();
    EXPECT_EQ(field.FrameColor(), 0xFF1CECFEu);
    EXPECT_EQ(field.colors().text[LookIndex(LookState::Focused)], 0xFF1CECFEu);

    Focus().Clear();
    field.SetState(ItemState::Disabled);
    field.ApplyStateLook();
    EXPECT_EQ(field.FrameColor(), outline);
    EXPECT_LT(field.FillColor() >> 24, wash >> 24);  // a fainter wash
    container_->RemoveChild(*field.GetView());
  }
}

TEST_F(DefaultStylesTest, AControlRowHighlightsTheFocusMoreThanThePointer) {
  attributes_ = NodeAttrsFromStyle(StyleFindRun(DefaultStyleTable(), row_style::kControlRow), StyleScale{});
  const NodeAttr* focused = NodeAttrFind(attributes_.get(), WidgetAttrBackColorFocused);
  const NodeAttr* hover = NodeAttrFind(attributes_.get(), WidgetAttrBackColorHover);
  ASSERT_TRUE(focused && hover);
  EXPECT_GT(focused->U32() >> 24, hover->U32() >> 24);
  // Prompt and value fit side by side within the row, after its indent and the gap between them.
  const auto width = [](NodeStyleId style) {
    auto list = NodeAttrsFromStyle(StyleFindRun(DefaultStyleTable(), style), StyleScale{});
    return NodeAttrFind(list.get(), WidgetAttrWidth)->U32();
  };
  const uint32_t indent = NodeAttrFind(attributes_.get(), WidgetAttrContainerParam + 2)->U32();
  const uint32_t gap = NodeAttrFind(attributes_.get(), WidgetAttrContainerParam + 4)->U32();
  EXPECT_LE(indent + width(row_style::kPrompt) + gap + width(row_style::kEditValue), width(row_style::kControlRow));
}

}  // namespace
