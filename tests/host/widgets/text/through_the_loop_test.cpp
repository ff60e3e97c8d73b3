// The text family as the main loop drives it: the pointer through the dispatcher, keys through the focus manager,
// pictures asked of the image source.
#include "gui/nodes/control_nodes.h"
#include "tests/host/widgets/base/widget_fixture.h"
#include "tests/host/widgets/text/text_fixture.h"
#include "widgets/text/button_widget.h"
#include "widgets/text/switch_widget.h"

namespace {

using text_fixture::Attrs;
using widget_fixture::ImageRequests;
using widget_fixture::WidgetTest;

constexpr uint16_t kNormalOn = 0x0C01;
constexpr uint16_t kNormalOff = 0x0C02;
constexpr uint16_t kFocusedOn = 0x0C03;
constexpr uint16_t kFocusedOff = 0x0C04;

class LoopTest : public WidgetTest {
 protected:
  // The focused widget reports its blur while the sink and item still live.
  ~LoopTest() override { Focus().Clear(); }

  template <typename Widget>
  Widget& Make(const Attrs& attrs) {
    Ref<Widget> widget = MakeRef<Widget>(*container_);
    widget->SetItemId(&item_);
    widget->SetEventSink(&sink_);
    widget->ApplyAttributes(attrs.List());
    widget->SetEditable(true, &item_);
    widget->SetState(ItemState::Normal);
    widget->Refresh();
    return *widget;
  }
  std::vector<uint32_t> Codes() const {
    std::vector<uint32_t> codes;
    for (const text_fixture::Heard& heard : sink_.events) codes.push_back(heard.code);
    return codes;
  }
  // The sink copies what the events carry as they come: their values name the reporter's bytes.
  text_fixture::RecordingSink sink_;
  GuiItem item_;
};

TEST_F(LoopTest, AButtonIsPressedByThePointerAndByEnterWhenFocused) {
  CButtonWidget& button = Make<CButtonWidget>(
      Attrs().U32(WidgetAttrLeft, 100).U32(WidgetAttrTop, 100).U32(WidgetAttrWidth, 120).U32(WidgetAttrHeight, 40));
  Click(150, 120);
  Focus().SetFocus(*button.GetView());
  Key(KeyAction::Enter);
  // A press that is released elsewhere is no click.
  Press(150, 120);
  Release(600, 500);
  EXPECT_EQ(Codes(), (std::vector<uint32_t>{Raw(widget_event::kActivated), Raw(widget_event::kFocusGained),
                                            Raw(widget_event::kActivated)}));
}

TEST_F(LoopTest, ASwitchShowsThePictureOfItsValueAndLookAndAsksForTheOtherValue) {
  CSwitchWidget& widget = Make<CSwitchWidget>(Attrs()
                                                  .U32(WidgetAttrLeft, 100)
                                                  .U32(WidgetAttrTop, 200)
                                                  .U32(WidgetAttrWidth, 100)
                                                  .U32(WidgetAttrHeight, 30)
                                                  .U16(SwitchAttrIdNormalOn, kNormalOn)
                                                  .U16(SwitchAttrIdNormalOff, kNormalOff)
                                                  .U16(SwitchAttrIdFocusedOn, kFocusedOn)
                                                  .U16(SwitchAttrIdFocusedOff, kFocusedOff));
  widget.SetValueFormat(value_format::kCheckbox);
  widget.SetValueText(std::vector<uint8_t>{0});
  widget.SetState(ItemState::Normal);
  EXPECT_EQ(images_.requests.back(), (ImageRequests::Request{kGuiImageSetGuid, kNormalOff}));
  EXPECT_EQ(widget.LeftLabel().Text(), u"On");

  // The left half of an off switch asks for on; the switch waits for the tree's new value.
  Click(120, 215);
  Click(180, 215);
  EXPECT_EQ(sink_.events, (std::vector<text_fixture::Heard>{{Raw(widget_event::kPointerEntered), 0},
                                                            {Raw(widget_event::kActivated), 1}}));
  EXPECT_FALSE(widget.IsOn());

  // The new value shows at once, with the pointer still on the switch.
  widget.SetValueText(std::vector<uint8_t>{1});
  widget.SetState(ItemState::Normal);
  EXPECT_TRUE(widget.Hovered());
  EXPECT_EQ(images_.requests.back(), (ImageRequests::Request{kGuiImageSetGuid, kNormalOn}));
  Focus().SetFocus(*widget.GetView());
  EXPECT_EQ(images_.requests.back(), (ImageRequests::Request{kGuiImageSetGuid, kFocusedOn}));
  Key(KeyAction::Enter);
  EXPECT_EQ(sink_.events.back(), (text_fixture::Heard{Raw(widget_event::kActivated), 0}));
}

}  // namespace
