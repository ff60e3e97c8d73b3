// The widget base through the real view tree: what a new widget is, the attribute pass, states and the focus, the
// reports to the container, the look colours, the frame it draws, the alignment animation and its lifetime.
#include <gtest/gtest.h>

#include "gui/kit/canvas.h"
#include "tests/host/widgets/base/widget_fixture.h"
#include "widgets/base/focus_reporter.h"
#include "widgets/base/widget.h"
#include "widgets/base/widget_attributes.h"

namespace {

using widget_fixture::WidgetTest;

// A widget of no family of its own, which lets the test read what the base keeps.
class PlainWidget final : public CWidgetBase {
 public:
  using CWidgetBase::CanReport;
  using CWidgetBase::CWidgetBase;
  using CWidgetBase::Report;

  const LookColors& colors() const { return colors_; }
  const LookImages& images() const { return images_; }
  const std::vector<uint8_t>& note() const { return note_; }
  const std::optional<Guid>& font() const { return font_; }
  uint32_t fontSize() const { return fontSize_; }
  uint8_t horizontalAlign() const { return horizontalAlign_; }
  const std::array<int32_t, kContainerParamCount>& containerParams() const { return containerParams_; }
  const NodeAttr* attributes() const { return attributes_; }
};

// Attribute lists written as they read: id and value.
class Attrs {
 public:
  Attrs& U32(int32_t id, uint32_t value) {
    const uint8_t bytes[] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                             static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
    NodeAttrAppend(list_, id, bytes);
    return *this;
  }
  Attrs& U16(int32_t id, uint16_t value) {
    const uint8_t bytes[] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
    NodeAttrAppend(list_, id, bytes);
    return *this;
  }
  Attrs& Byte(int32_t id, uint8_t value) {
    NodeAttrAppend(list_, id, std::span(&value, 1));
    return *this;
  }
  Attrs& Bytes(int32_t id, std::vector<uint8_t> bytes) {
    NodeAttrAppend(list_, id, bytes);
    return *this;
  }
  Attrs& GuidOf(int32_t id, const Guid& guid) {
    std::vector<uint8_t> bytes(sizeof(Guid));
    for (size_t i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(guid.data1 >> (8 * i));
    for (size_t i = 0; i < 2; ++i) {
      bytes[4 + i] = static_cast<uint8_t>(guid.data2 >> (8 * i));
      bytes[6 + i] = static_cast<uint8_t>(guid.data3 >> (8 * i));
    }
    for (size_t i = 0; i < 8; ++i) bytes[8 + i] = guid.data4[i];
    return Bytes(id, bytes);
  }
  const NodeAttr& List() const { return *list_; }

 private:
  std::unique_ptr<NodeAttr> list_;
};

constexpr Guid kFileA = "0F4D2C1A-5B6E-4F70-8A91-B2C3D4E5F607"_guid;
constexpr Guid kFileB = "1A2B3C4D-5E6F-4071-8293-A4B5C6D7E8F9"_guid;
constexpr Guid kOtherSet = "9E8D7C6B-5A49-4837-A261-5F4E3D2C1B0A"_guid;

class WidgetBaseTest : public WidgetTest {
 protected:
  PlainWidget& Make(CView& parent) {
    Ref<PlainWidget> widget = MakeRef<PlainWidget>(parent);
    return *widget;
  }
  PlainWidget& Make() { return Make(*container_); }

  // A widget at (100, 100), 200 x 40, that reports to the log for its item and can take the focus.
  PlainWidget& Placed() {
    PlainWidget& widget = Make();
    widget.ApplyAttributes(Attrs()
                               .U32(WidgetAttrLeft, 100)
                               .U32(WidgetAttrTop, 100)
                               .U32(WidgetAttrWidth, 200)
                               .U32(WidgetAttrHeight, 40)
                               .List());
    widget.SetItemId(&item_);
    widget.SetEventSink(&events_);
    widget.SetEditable(true, &item_);
    widget.SetState(ItemState::Normal);
    widget.Refresh();
    return widget;
  }

  GuiItem item_;
};

TEST_F(WidgetBaseTest, ANewWidgetHasItsViewUnderTheParentAndAContentViewThatFollowsItsSize) {
  PlainWidget& widget = Make();
  CView& view = *widget.GetView();
  EXPECT_EQ(view.GetParent(), container_);
  EXPECT_EQ(view.GetControl(), static_cast<ViewController*>(&widget));
  EXPECT_EQ(&widget.Controller(), static_cast<ViewController*>(&widget));
  EXPECT_EQ(widget.InnerView().GetParent(), &view);
  EXPECT_TRUE(widget.InnerView().GetClipChildren());
  EXPECT_EQ(widget.ContentView(), nullptr);  // a plain widget has no children of its own
  // The base's effective defaults: no insets, no frame colours, a frame inset of 3, nothing drawn.
  EXPECT_EQ(widget.ContentInsetX(), 0);
  EXPECT_EQ(widget.FrameInset(), 3);
  EXPECT_EQ(widget.FillColor(), 0u);
  EXPECT_EQ(widget.ShadowColor(), 0xFF000000u);
  EXPECT_FALSE(view.GetFrameFill() || view.GetFrameStroke() || view.GetFrameShadow());
  EXPECT_TRUE(view.GetPointerEnabled());
  EXPECT_EQ(widget.colors().text[LookIndex(LookState::Normal)], 0xFF404040u);
  EXPECT_EQ(widget.containerParams()[0], -1);
  EXPECT_EQ(widget.images().sources[0].source, kGuiImageSetGuid);

  view.SetWidth(120);
  view.SetHeight(30);
  EXPECT_EQ(widget.InnerView().GetWidth(), 120);
  EXPECT_EQ(widget.InnerView().GetHeight(), 30);
  EXPECT_EQ(widget.InnerView().GetLeft(), 0);
}

TEST_F(WidgetBaseTest, TheWidgetLivesAsLongAsItsViewOrAHolderOfItsOwn) {
  WeakRef<ViewController> alive;
  {
    Ref<PlainWidget> held = MakeRef<PlainWidget>(*container_);
    alive = held.Get();
    EXPECT_EQ(held->ReferenceCount(), 2);  // the view's and this one
    container_->RemoveChild(*held->GetView());
    EXPECT_TRUE(alive.Get());
    EXPECT_EQ(held->GetView(), nullptr);
  }
  EXPECT_FALSE(alive.Get());

  PlainWidget& widget = Make();
  alive = &widget;
  container_->RemoveChild(*widget.GetView());
  EXPECT_FALSE(alive.Get());
}

TEST_F(WidgetBaseTest, TheBaseAttributesStyleTheViewAndFillTheLookTables) {
  PlainWidget& widget = Make();
  widget.ApplyAttributes(Attrs()
                             .U32(WidgetAttrLeft, static_cast<uint32_t>(-5))
                             .U32(WidgetAttrTop, 7)
                             .U32(WidgetAttrWidth, 300)
                             .U32(WidgetAttrHeight, 50)
                             .U32(WidgetAttrTextColor, 0xFFEEEEEE)
                             .U32(WidgetAttrBackColor, 0xFF101820)
                             .Bytes(WidgetAttrNote, {'h', 'i'})
                             .GuidOf(WidgetAttrFont, kFileA)
                             .U32(WidgetAttrFontSize, 16)
                             .Byte(WidgetAttrHAlign, 2)
                             .U32(WidgetAttrTextColorFocused, 0xFF1CECFE)
                             .U32(WidgetAttrTextColorHoverFocused, 0xFF000001)
                             .U32(WidgetAttrInsetLeft, 6)
                             .U32(WidgetAttrInsetTop, 4)
                             .Byte(WidgetAttrAlpha, 0x80)
                             .Byte(WidgetAttrAutoWidth, 1)
                             .Byte(WidgetAttrEnabled, 1)
                             .U32(WidgetAttrBackColorSelected, 0xFF222222)
                             .U32(WidgetAttrContainerParam + 2, 12)
                             .U32(WidgetAttrContainerParam + 7, static_cast<uint32_t>(-3))
                             .Byte(WidgetAttrTracksFocusMark, 1)
                             .Byte(WidgetAttrDrawFill, 1)
                             .Byte(WidgetAttrDrawShadow, 7)
                             .Byte(WidgetAttrKeyRedirect, 1)
                             .U32(WidgetAttrStateColors + 1, 0xFF00FF00)
                             .U32(WidgetAttrStateFillColors + 4, 0xFF0000FF)
                             .U32(WidgetAttrFocusMarkTextColor, 0xFF123456)
                             .U32(WidgetAttrTextColorFocused, 0xFF654321)  // a later record wins
                             .List());
  const CView& view = *widget.GetView();
  EXPECT_EQ(view.GetLeft(), -5);
  EXPECT_EQ(view.GetTop(), 7);
  EXPECT_EQ(view.GetWidth(), 300);
  EXPECT_EQ(view.GetHeight(), 50);
  EXPECT_EQ(view.GetTextColor(), 0xFFEEEEEEu);
  EXPECT_EQ(view.GetBackColor(), 0xFF101820u);
  EXPECT_EQ(widget.note(), (std::vector<uint8_t>{'h', 'i'}));
  EXPECT_EQ(widget.font(), kFileA);
  EXPECT_EQ(widget.fontSize(), 16u);
  EXPECT_EQ(widget.horizontalAlign(), 2);
  EXPECT_EQ(widget.colors().text, (std::array<uint32_t, kLookStateCount>{0xFFEEEEEE, 0xFF654321, 0, 0, 0xFF000001}));
  EXPECT_EQ(view.GetHorizontalMargin(), 6);
  EXPECT_EQ(widget.InnerView().GetHorizontalMargin(), 6);
  EXPECT_EQ(widget.InnerView().GetLeft(), 6);
  EXPECT_EQ(widget.InnerView().GetTop(), 4);
  EXPECT_EQ(view.GetAlpha(), 0x80);
  EXPECT_TRUE(view.GetAutoWidth());
  EXPECT_FALSE(view.GetAutoHeight());
  EXPECT_TRUE(view.GetEnabled());
  EXPECT_EQ(widget.colors().back[LookIndex(LookState::Selected)], 0xFF222222u);
  EXPECT_EQ(widget.containerParams(), (std::array<int32_t, 8>{-1, 0, 12, 0, 0, 0, 0, -3}));
  EXPECT_TRUE(view.GetTracksFocus());
  EXPECT_TRUE(view.GetFrameFill());
  EXPECT_FALSE(view.GetFrameStroke());
  EXPECT_TRUE(view.GetFrameShadow());
  EXPECT_TRUE(view.GetKeyRedirect());
  EXPECT_EQ(widget.colors().frame[LookIndex(LookState::Focused)], 0xFF00FF00u);
  EXPECT_EQ(widget.colors().fill[LookIndex(LookState::HoverFocused)], 0xFF0000FFu);
  EXPECT_EQ(widget.colors().focusMarkText, 0xFF123456u);
}

TEST_F(WidgetBaseTest, ARecordTooShortForItsKindIsSkippedRatherThanReadPast) {
  PlainWidget& widget = Make();
  widget.ApplyAttributes(Attrs()
                             .U32(WidgetAttrWidth, 80)
                             .U32(WidgetAttrTextColor, 0xFF111111)
                             .Byte(WidgetAttrWidth, 9)             // a number needs four bytes
                             .Bytes(WidgetAttrTextColor, {1, 2})   // so does a colour
                             .Bytes(WidgetAttrFont, {1, 2, 3, 4})  // a GUID sixteen
                             .Bytes(WidgetAttrImageFile, {1})
                             .Bytes(WidgetAttrAlpha, {})
                             .List());
  EXPECT_EQ(widget.GetView()->GetWidth(), 80);
  EXPECT_EQ(widget.colors().text[0], 0xFF111111u);
  EXPECT_FALSE(widget.font());
  EXPECT_FALSE(widget.images().files[0]);
  EXPECT_EQ(widget.GetView()->GetAlpha(), 255);
  // The alignment is one byte, as the style tables store it; the bytes after it belong to nothing.
  widget.ApplyAttributes(Attrs().Bytes(WidgetAttrHAlign, {1, 0xAA, 0xBB, 0xCC}).List());
  EXPECT_EQ(widget.horizontalAlign(), 1);
}

TEST_F(WidgetBaseTest, AnotherRunForgetsTheCopiedBytesAndKeepsEverythingElse) {
  PlainWidget& widget = Make();
  widget.ApplyAttributes(Attrs()
                             .U32(WidgetAttrStateColors, 0xFFABCDEF)
                             .U32(WidgetAttrWidth, 90)
                             .Bytes(WidgetAttrNote, {1})
                             .GuidOf(WidgetAttrFont, kFileA)
                             .GuidOf(WidgetAttrImageFileHover, kFileB)
                             .U16(WidgetAttrImageId, 40)
                             .List());
  Attrs second;
  second.U32(WidgetAttrHeight, 20);
  widget.ApplyAttributes(second.List());
  EXPECT_EQ(widget.attributes(), &second.List());
  EXPECT_TRUE(widget.note().empty());
  EXPECT_FALSE(widget.font());
  EXPECT_FALSE(widget.images().files[LookIndex(LookState::Hover)]);
  EXPECT_EQ(widget.colors().frame[0], 0xFFABCDEFu);
  EXPECT_EQ(widget.GetView()->GetWidth(), 90);
  EXPECT_EQ(widget.images().sources[0].id, 40);  // the image set's buffers are reused, not cleared
}

TEST_F(WidgetBaseTest, AnImageRecordShowsItsPictureAsSoonAsItsSourceAndIdAreThere) {
  using Request = widget_fixture::ImageRequests::Request;
  PlainWidget& widget = Make();
  widget.ApplyAttributes(Attrs()
                             .GuidOf(WidgetAttrImageGuid, kOtherSet)       // no id yet: only the GUID
                             .GuidOf(WidgetAttrImageFile, kFileA)          // a firmware file, at once
                             .U16(WidgetAttrImageId, 12)                   // now with the GUID given before
                             .U16(WidgetAttrImageIdHover, 13)              // the default set
                             .GuidOf(WidgetAttrImageGuidHover, kOtherSet)  // shown again with the new set
                             .List());
  EXPECT_EQ(images_.requests,
            (std::vector<Request>{{kFileA, 0}, {kOtherSet, 12}, {kGuiImageSetGuid, 13}, {kOtherSet, 13}}));
}

TEST_F(WidgetBaseTest, TheCursorMarksAWidgetThatReportsItsItem) {
  using Request = widget_fixture::ImageRequests::Request;
  CView& cursor = CView::Create(*root_);
  RenderManager::Get().SetCursorView(&cursor);
  PlainWidget& reporting = Placed();
  PlainWidget& silent = Make();  // no item, no sink
  silent.GetView()->SetPosition(400, 100);
  silent.GetView()->SetWidth(100);
  silent.GetView()->SetHeight(40);
  MoveTo(150, 120);
  MoveTo(450, 120);
  MoveTo(10, 10);
  EXPECT_EQ(images_.requests, (std::vector<Request>{{kGuiImageSetGuid, 2561}, {kGuiImageSetGuid, 2560}}));
  // A disabled view shows no pointing hand either.
  images_.requests.clear();
  reporting.SetEditable(false, &item_);
  MoveTo(150, 120);
  MoveTo(10, 10);
  EXPECT_TRUE(images_.requests.empty());
  RenderManager::Get().SetCursorView(nullptr);
}

TEST_F(WidgetBaseTest, ImageSetRecordsFillTheirLookAndIconsKeepTheirOwnOrder) {
  PlainWidget& widget = Make();
  widget.ApplyAttributes(Attrs()
                             .GuidOf(WidgetAttrImageGuidFocused, kOtherSet)  // no id yet: only the GUID
                             .U16(WidgetAttrImageIdHover, 7)
                             .GuidOf(WidgetAttrImageGuidSelected, kOtherSet)  // accepted, ignored
                             .U16(WidgetAttrImageIdSelected, 9)
                             .GuidOf(WidgetAttrIconGuid + 4, kOtherSet)  // the last icon is the selected look's
                             .U16(WidgetAttrIconId + 2, 11)              // the third the hover look's
                             .List());
  const auto& images = widget.images();
  EXPECT_EQ(images.sources[LookIndex(LookState::Focused)].source, kOtherSet);
  EXPECT_EQ(images.sources[LookIndex(LookState::Focused)].id, 0);
  EXPECT_EQ(images.sources[LookIndex(LookState::Hover)].id, 7);
  EXPECT_EQ(images.sources[LookIndex(LookState::Hover)].source, kGuiImageSetGuid);
  EXPECT_EQ(images.sources[LookIndex(LookState::Selected)].id, 0);
  EXPECT_EQ(images.sources[LookIndex(LookState::Selected)].source, kGuiImageSetGuid);
  EXPECT_EQ(images.icons[LookIndex(LookState::Selected)].source, kOtherSet);
  EXPECT_EQ(images.icons[LookIndex(LookState::Hover)].id, 11);

  // Images set by code: a nonzero id names the set, id 0 a file; the hover and focus images set their flags.
  const std::vector<uint8_t> guid(16, 0x5A);
  widget.WidgetSetHoverImage(guid, 0);
  widget.WidgetSetFocusImage(guid, 3);
  widget.WidgetSetNormalImage(std::vector<uint8_t>(4), 5);  // too short: nothing
  EXPECT_TRUE(widget.images().hasHover);
  EXPECT_TRUE(widget.images().hasFocused);
  EXPECT_TRUE(widget.images().files[LookIndex(LookState::Hover)]);
  EXPECT_EQ(widget.images().sources[LookIndex(LookState::Focused)].id, 3);
  EXPECT_EQ(widget.images().sources[LookIndex(LookState::Normal)].id, 0);
}

TEST_F(WidgetBaseTest, OnlyANormalWidgetTakesTheFocusAndAHiddenOneIsNotShown) {
  PlainWidget& widget = Placed();
  CView& view = *widget.GetView();
  struct Case {
    ItemState state;
    bool visible;
    bool focusable;
  };
  for (const Case& c : {Case{ItemState::Disabled, true, false}, Case{ItemState::Hidden, false, false},
                        Case{ItemState::Normal, true, true}}) {
    SCOPED_TRACE(static_cast<int>(c.state));
    Focus().Clear();
    widget.SetState(c.state);
    widget.Refresh();
    EXPECT_EQ(widget.GetState(), c.state);
    EXPECT_EQ(view.GetVisible(), c.visible);
    EXPECT_EQ(view.GetFocusable(), c.focusable);
    // A selected widget stays registered but cannot take the focus.
    EXPECT_EQ(Focus().Count(), 1u);
    Focus().FocusFirst();
    EXPECT_EQ(Focus().FocusedView() == &view, c.focusable);
  }

  // A view that cannot be edited is not registered at all.
  Focus().Clear();
  widget.SetEditable(false, &item_);
  widget.Refresh();
  EXPECT_EQ(Focus().Count(), 0u);
}

TEST_F(WidgetBaseTest, NavigationKeysBecomeCodesForTheContainerAndOtherKeysTravelOn) {
  PlainWidget& widget = Placed();
  Focus().FocusFirst();
  ASSERT_EQ(Focus().FocusedView(), widget.GetView());
  log_->codes.clear();
  struct Case {
    KeyAction key;
    WidgetNotifyCode code;
  };
  for (const Case& c : {Case{KeyAction::Left, WidgetNotifyCode::KeyLeft},
                        {KeyAction::Right, WidgetNotifyCode::KeyRight},
                        {KeyAction::Up, WidgetNotifyCode::KeyUp},
                        {KeyAction::Down, WidgetNotifyCode::KeyDown},
                        {KeyAction::PageUp, WidgetNotifyCode::KeyPageUp},
                        {KeyAction::PageDown, WidgetNotifyCode::KeyPageDown},
                        {KeyAction::Tab, WidgetNotifyCode::KeyTab},
                        {KeyAction::Home, WidgetNotifyCode::KeyHome},
                        {KeyAction::End, WidgetNotifyCode::KeyEnd}}) {
    SCOPED_TRACE(static_cast<int>(c.key));
    log_->codes.clear();
    EXPECT_TRUE(widget.OnKey(c.key));
    EXPECT_EQ(log_->codes, std::vector<uint32_t>{static_cast<uint32_t>(c.code)});
  }
  for (KeyAction key : {KeyAction::ShiftTab, KeyAction::Enter, KeyAction::Plus, KeyAction::Minus, KeyAction::Backspace,
                        KeyAction::Escape, KeyAction::Letter, KeyAction::Digit, KeyAction::LetterK, KeyAction::LetterM,
                        KeyAction::Space}) {
    SCOPED_TRACE(static_cast<int>(key));
    log_->codes.clear();
    EXPECT_FALSE(widget.OnKey(key));
    EXPECT_TRUE(log_->codes.empty());
  }
}

TEST_F(WidgetBaseTest, FocusIsReportedUpAndNamesTheReporter) {
  PlainWidget& first = Placed();
  PlainWidget& second = Placed();
  second.GetView()->SetTop(200);
  second.Refresh();
  Focus().FocusFirst();
  EXPECT_TRUE(first.Focused());
  EXPECT_EQ(FocusReporterView(), first.GetView());
  log_->codes.clear();
  Focus().SetFocus(*second.GetView());
  EXPECT_FALSE(first.Focused());
  EXPECT_TRUE(second.Focused());
  EXPECT_EQ(FocusReporterView(), second.GetView());
  EXPECT_EQ(log_->codes, (std::vector<uint32_t>{65538, 65537}));

  // What a child widget reports: the focus codes and "show focused" go further up, the rest stops here.
  PlainWidget& inner = Make(second.InnerView());
  log_->codes.clear();
  for (uint32_t code : {65537u, 36876u, 65539u, 36873u, 65538u, 12345u}) inner.GetView()->NotifyAncestor(code);
  EXPECT_EQ(log_->codes, (std::vector<uint32_t>{65537, 36876, 65538}));
}

TEST_F(WidgetBaseTest, TheFocusMarkIsCopiedFromTheViewWhenItMoves) {
  PlainWidget& first = Placed();
  PlainWidget& second = Placed();
  container_->SetTracksFocus(true);
  container_->SetRememberedFocus(first.GetView());
  container_->UpdateFocusMark();
  EXPECT_TRUE(first.FocusMark());
  container_->SetRememberedFocus(second.GetView());
  container_->UpdateFocusMark();
  EXPECT_FALSE(first.FocusMark());
  EXPECT_TRUE(second.FocusMark());
  EXPECT_EQ(second.CurrentLookMarked(), LookState::Focused);
}

TEST_F(WidgetBaseTest, FocusGroupsJoinAndLeaveTheOrderThroughAnyWidget) {
  PlainWidget& editor = Placed();
  PlainWidget& after = Placed();
  CView& fieldA = CView::Create(editor.InnerView());
  CView& fieldB = CView::Create(editor.InnerView());
  CView* const fields[] = {&fieldA, &fieldB};
  Focus().FocusFirst();
  editor.LinkFocusViewsAfter(*editor.GetView(), fields);
  EXPECT_EQ(Focus().Count(), 4u);
  EXPECT_EQ(editor.FindFocusable(FocusFind::Focused), editor.GetView());
  EXPECT_EQ(editor.FindFocusable(FocusFind::NextEnabled), &fieldA);
  CView* const reversed[] = {&fieldB, &fieldA};
  editor.ReorderFocusViews(reversed);
  EXPECT_EQ(editor.FindFocusable(FocusFind::NextEnabled), &fieldB);
  editor.RelinkFocusViews(*editor.GetView(), fields);
  EXPECT_EQ(Focus().Count(), 2u);
  EXPECT_EQ(editor.FindFocusable(FocusFind::NextEnabled), after.GetView());
}

TEST_F(WidgetBaseTest, ThePointerIsReportedOnceOnEntryAndOnLeavingWithOrWithoutAnItem) {
  PlainWidget& widget = Placed();
  PlainWidget& anonymous = Make();
  anonymous.GetView()->SetPosition(400, 100);
  anonymous.GetView()->SetWidth(100);
  anonymous.GetView()->SetHeight(40);
  log_->codes.clear();
  MoveTo(150, 120);
  MoveTo(160, 125);  // still over it: nothing again
  EXPECT_TRUE(widget.Hovered());
  MoveTo(450, 120);
  EXPECT_FALSE(widget.Hovered());
  EXPECT_TRUE(anonymous.Hovered());
  MoveTo(10, 10);
  EXPECT_EQ(log_->codes, (std::vector<uint32_t>{65539, 65540, 65539, 65540}));
  EXPECT_TRUE(events_.events.empty());  // the base reports no events of its own
}

TEST_F(WidgetBaseTest, EventsGoToTheSinkOnlyWithAnItemAndWhereAskedAnEnabledView) {
  PlainWidget& widget = Placed();
  EXPECT_TRUE(widget.CanReport(true));
  widget.Report(widget_event::kActivated, TickValue{5});
  ASSERT_EQ(events_.events.size(), 1u);
  EXPECT_EQ(events_.items[0], &item_);
  EXPECT_EQ(events_.events[0].code, widget_event::kActivated);

  widget.SetEditable(false, &item_);
  EXPECT_FALSE(widget.CanReport(true));
  EXPECT_TRUE(widget.CanReport(false));
  widget.SetItemId(nullptr);
  EXPECT_FALSE(widget.CanReport(false));
  widget.Report(widget_event::kActivated);
  widget.SetItemId(&item_);
  widget.SetEventSink(nullptr);
  EXPECT_FALSE(widget.CanReport(false));
  widget.Report(widget_event::kActivated);
  EXPECT_EQ(events_.events.size(), 1u);
}

TEST_F(WidgetBaseTest, TheLookColoursFollowTheLookStateAndZeroKeepsTheCurrentOne) {
  PlainWidget& widget = Placed();
  widget.ApplyAttributes(Attrs()
                             .U32(WidgetAttrStateColors + 0, 0xFF000010)
                             .U32(WidgetAttrStateColors + 1, 0xFF000011)
                             .U32(WidgetAttrStateColors + 2, 0xFF000012)
                             .U32(WidgetAttrStateColors + 3, 0xFF000013)
                             .U32(WidgetAttrStateColors + 4, 0)
                             .U32(WidgetAttrStateFillColors + 0, 0x10000020)
                             .U32(WidgetAttrStateFillColors + 1, 0)
                             .U32(WidgetAttrStateFillColors + 2, 0x10000022)
                             .U32(WidgetAttrStateFillColors + 3, 0x10000023)
                             .U32(WidgetAttrStateFillColors + 4, 0x10000024)
                             .List());
  widget.ApplyStateLook();
  EXPECT_EQ(widget.CurrentLook(), LookState::Normal);
  EXPECT_EQ(widget.FrameColor(), 0xFF000010u);
  EXPECT_EQ(widget.FillColor(), 0x10000020u);

  Focus().FocusFirst();
  widget.ApplyStateLook();
  EXPECT_EQ(widget.CurrentLook(), LookState::Focused);
  EXPECT_EQ(widget.FrameColor(), 0xFF000011u);
  EXPECT_EQ(widget.FillColor(), 0x10000020u);  // no focused fill: the current one stays

  MoveTo(150, 120);
  widget.ApplyStateLook();
  EXPECT_EQ(widget.CurrentLook(), LookState::HoverFocused);
  EXPECT_EQ(widget.FrameColor(), 0xFF000011u);
  EXPECT_EQ(widget.FillColor(), 0x10000024u);

  Focus().Clear();
  widget.ApplyStateLook();
  EXPECT_EQ(widget.CurrentLook(), LookState::Hover);
  EXPECT_EQ(widget.FrameColor(), 0xFF000013u);

  widget.SetState(ItemState::Disabled);
  widget.ApplyStateLook();
  EXPECT_EQ(widget.CurrentLook(), LookState::Selected);
  EXPECT_EQ(widget.FrameColor(), 0xFF000012u);
  EXPECT_EQ(widget.FillColor(), 0x10000022u);

  // The marked flag and the focus mark count only for the looks that subclasses choose.
  widget.SetState(ItemState::Normal);
  MoveTo(10, 10);
  widget.SetMarked(true);
  EXPECT_EQ(widget.CurrentLook(), LookState::Normal);
  EXPECT_EQ(widget.CurrentLookMarked(), LookState::Selected);
}

// The frame's pixels, drawn straight into a bitmap of the view's size.
class FrameDrawTest : public WidgetBaseTest {
 protected:
  Bitmap Draw(PlainWidget& widget) {
    Bitmap bitmap = *Bitmap::Allocate(static_cast<uint32_t>(widget.GetView()->GetWidth()),
                                      static_cast<uint32_t>(widget.GetView()->GetHeight()));
    Canvas canvas = *Canvas::Over(bitmap);
    widget.Draw(canvas);
    return bitmap;
  }
};

TEST_F(FrameDrawTest, EachLayerIsDrawnOnlyWhereItsFlagIsSet) {
  PlainWidget& widget = Placed();
  widget.SetFillColor(0xFF204060);
  widget.SetFrameColor(0xFFFFFFFF);
  Bitmap nothing = Draw(widget);
  for (Pixel pixel : nothing.Pixels()) ASSERT_EQ(PixelAlpha(pixel), 0);

  widget.ApplyAttributes(Attrs().Byte(WidgetAttrDrawFill, 1).List());
  Bitmap filled = Draw(widget);
  EXPECT_EQ(filled.At(100, 20) & 0xFFFFFF, 0x204060u);
  EXPECT_EQ(PixelAlpha(filled.At(1, 1)), 0);         // outside the frame inset of 3
  EXPECT_EQ(filled.At(3, 3) & 0xFFFFFF, 0x204060u);  // square corners without a radius

  widget.SetCornerRadius(10);
  Bitmap rounded = Draw(widget);
  EXPECT_EQ(PixelAlpha(rounded.At(3, 3)), 0);
  EXPECT_EQ(rounded.At(100, 20) & 0xFFFFFF, 0x204060u);

  // The outline alone leaves the inside empty; the shadow lies outside the frame only.
  widget.ApplyAttributes(Attrs().Byte(WidgetAttrDrawFill, 0).Byte(WidgetAttrDrawFrame, 1).List());
  Bitmap outline = Draw(widget);
  EXPECT_EQ(PixelAlpha(outline.At(100, 20)), 0);
  EXPECT_GT(PixelAlpha(outline.At(100, 3)), 0);
  widget.SetFrameInset(8);
  widget.ApplyAttributes(Attrs().Byte(WidgetAttrDrawFrame, 0).Byte(WidgetAttrDrawShadow, 1).List());
  Bitmap shadow = Draw(widget);
  EXPECT_GT(PixelAlpha(shadow.At(100, 6)), 0);
  EXPECT_EQ(PixelAlpha(shadow.At(100, 20)), 0);
}

TEST_F(WidgetBaseTest, TheAlignmentAnimationMovesTheContentSoThatTheChildLinesUp) {
  // A viewport of 100 pixels at y 100 over a content view whose child at 250 lies below it.
  PlainWidget& list = Placed();
  CView& viewport = *list.GetView();
  viewport.SetHeight(100);
  CView& content = CView::Create(list.InnerView());
  content.SetHeight(600);
  CView& child = CView::Create(content);
  child.SetTop(250);
  child.SetHeight(30);

  // Its bottom on the viewport's bottom, 10 pixels in: the content moves up by 250 + 30 + 10 - 100.
  list.WidgetAnimateAlign(content, child, viewport, 10, AlignAxis::Vertical, AlignEdge::End);
  EXPECT_EQ(content.GetTop(), 0);
  Frame(50);
  EXPECT_EQ(content.GetTop(), static_cast<int32_t>(-190 * 0.125));  // cubic easing, half way
  Frame(50);
  EXPECT_EQ(content.GetTop(), -190);
  EXPECT_EQ(child.GetAbsoluteY() + child.GetHeight(), viewport.GetAbsoluteY() + 100 - 10);

  // Already in line: the animation runs and nothing moves.
  list.WidgetAnimateAlign(content, child, viewport, 10, AlignAxis::Vertical, AlignEdge::End);
  Frame(100);
  EXPECT_EQ(content.GetTop(), -190);

  // Its top on the viewport's top, at once.
  list.WidgetAlignVertically(content, child, viewport, 0, AlignEdge::Start);
  EXPECT_EQ(child.GetAbsoluteY(), viewport.GetAbsoluteY());

  // Across: the left edge.
  child.SetLeft(400);
  list.WidgetAnimateAlign(content, child, viewport, 0, AlignAxis::Horizontal, AlignEdge::Start);
  Frame(100);
  EXPECT_EQ(child.GetAbsoluteX(), viewport.GetAbsoluteX());
}

TEST_F(WidgetBaseTest, AWidgetThatGoesInMidAnimationLeavesNothingBehind) {
  PlainWidget& list = Placed();
  CView& content = CView::Create(list.InnerView());
  CView& child = CView::Create(content);
  child.SetTop(300);
  list.WidgetAnimateAlign(content, child, *list.GetView(), 0, AlignAxis::Vertical, AlignEdge::Start);
  const Animation* record = &list.AlignAnimation().record();
  const int32_t slot = record->slot;
  ASSERT_GE(slot, 0);
  container_->RemoveChild(*list.GetView());
  EXPECT_EQ(AnimationManagerGet().SlotAt(static_cast<size_t>(slot)), nullptr);
  Frame(100);  // no frame reaches the record that went

  // And a moved view that goes first is simply let go.
  PlainWidget& other = Placed();
  Ref<CView> moved(&CView::Create(other.InnerView()));
  CView& target = CView::Create(*moved);
  target.SetTop(50);
  other.WidgetAnimateAlign(*moved, target, *other.GetView(), 0, AlignAxis::Vertical, AlignEdge::Start);
  other.InnerView().RemoveChild(*moved);
  moved.Reset();
  Frame(100);
}

TEST_F(WidgetBaseTest, ALeftPressDrivesTheFirstTrackerEnabledOrGoesToTheParent) {
  PlainWidget& widget = Placed();
  PlainWidget& sibling = Placed();
  sibling.GetView()->SetTop(300);
  Click(150, 120);
  EXPECT_EQ(log_->leftDowns, 1);
  EXPECT_EQ(log_->leftUps, 1);

  widget.EnableDragMove(true);
  ASSERT_NE(widget.MoveTracker(), nullptr);
  EXPECT_EQ(widget.MoveTracker()->Target(), widget.GetView());
  Press(150, 120);
  EXPECT_EQ(container_->GetLastChild(), widget.GetView());  // raised above its sibling
  EXPECT_TRUE(widget.GetDragState().pressed);
  EXPECT_EQ(log_->leftDowns, 1);
  MoveTo(170, 130);
  EXPECT_EQ(widget.GetView()->GetLeft(), 120);
  EXPECT_EQ(widget.GetView()->GetTop(), 110);
  Release(170, 130);
  EXPECT_FALSE(widget.GetDragState().pressed);
  EXPECT_EQ(log_->leftUps, 2);  // a drag's release also goes up

  widget.EnableDragMove(false);
  widget.EnableDragResize(true);
  Press(170, 130);
  MoveTo(180, 140);
  Release(180, 140);
  EXPECT_EQ(widget.GetView()->GetWidth(), 210);
  EXPECT_EQ(widget.GetView()->GetHeight(), 50);
  EXPECT_EQ(log_->leftDowns, 1);
  EXPECT_EQ(log_->leftUps, 2);
}

TEST_F(WidgetBaseTest, ValueTextAndDataRecordAreTheWidgetsOwn) {
  PlainWidget& widget = Make();
  std::vector<uint8_t> bytes{1, 2, 3};
  widget.SetValueText(bytes);
  bytes[0] = 9;
  EXPECT_EQ(std::vector<uint8_t>(widget.ValueText().begin(), widget.ValueText().end()),
            (std::vector<uint8_t>{1, 2, 3}));

  auto first = std::make_unique<NodeData>();
  NodeData* kept = first.get();
  widget.SetData(std::move(first));
  EXPECT_EQ(widget.Data(), kept);
  widget.SetData(std::unique_ptr<NodeData>(kept));  // the same record again: kept, not freed
  EXPECT_EQ(widget.Data(), kept);
  widget.SetData(std::make_unique<NodeData>());
  EXPECT_NE(widget.Data(), nullptr);
}

}  // namespace
