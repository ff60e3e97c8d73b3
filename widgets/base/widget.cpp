#include "widgets/base/widget.h"

#include "gui/app/focus_listener.h"
#include "gui/app/pointer_dispatcher.h"
#include "gui/kit/blur.h"
#include "gui/kit/canvas.h"
#include "gui/view/render_manager.h"
#include "widgets/base/focus_reporter.h"
#include "widgets/base/widget_attributes.h"

namespace {

// The shadow's blur stays this far inside the frame inset, so that it fits in the view.
constexpr int32_t kShadowBlurMargin = 2;
constexpr float kFrameStrokeWidth = 1.0f;

bool IsValidItem(const GuiItem* item) { return item != nullptr; }

CFocusManager* FocusManagerOfSetup() {
  KeyListener* listener = CPointerDispatcherGet().FocusManager();
  return listener ? listener->Focus() : nullptr;
}

}  // namespace

CWidgetBase::CWidgetBase(CView& parent) : CWidgetControl(parent) {
  SetContentInsets(0, 0);
  SetFillColor(0);
  SetFrameColor(0);
  SetCornerRadius(0);
  SetFrameInset(kBaseFrameInset);
  CView& view = *GetView();
  InnerView().SetHorizontalMargin(0);
  InnerView().SetVerticalMargin(0);
  view.SetPointerEnabled(true);
  align_.record().durationMs = kAlignDurationMs;
  view.SetFrameFill(false);
  view.SetFrameStroke(false);
  view.SetFrameShadow(false);
}

CWidgetBase::~CWidgetBase() = default;

// ---- What the tree hands over.

void CWidgetBase::SetValueText(std::span<const uint8_t> bytes) { valueText_.assign(bytes.begin(), bytes.end()); }

void CWidgetBase::SetData(std::unique_ptr<NodeData> record) {
  if (record.get() == data_.get()) {
    (void)record.release();  // the same record: the widget holds it already
    return;
  }
  data_ = std::move(record);
}

void CWidgetBase::SetEditable(bool editable, GuiItem*) {
  if (CView* view = GetView()) view->SetEnabled(editable);
}

void CWidgetBase::SetState(ItemState state) {
  state_ = state;
  CView* view = GetView();
  if (!view) return;
  view->SetVisible(state != ItemState::Hidden);
  view->SetFocusable(state == ItemState::Normal);
}

void CWidgetBase::Refresh() {
  CView* view = GetView();
  if (!view || !view->GetEnabled()) return;
  GuiAppGet().RegisterFocusView(*view, state_ == ItemState::Normal);
}

// ---- Drawing and look.

void CWidgetBase::Draw(Canvas& canvas) {
  CView* view = GetView();
  if (!view) return;
  const int32_t inset = FrameInset();
  const RectF frame{static_cast<float>(inset), static_cast<float>(inset),
                    static_cast<float>(inset + (view->GetWidth() - 2 * inset)),
                    static_cast<float>(inset + (view->GetHeight() - 2 * inset))};
  const auto radius = static_cast<float>(CornerRadius());
  if (view->GetFrameShadow()) {
    // An outer shadow: the shape blurred, with its inside taken out again so that a translucent fill stays clear.
    if (auto layer = Bitmap::Allocate(static_cast<uint32_t>(std::max(1, view->GetWidth())),
                                      static_cast<uint32_t>(std::max(1, view->GetHeight())))) {
      if (auto shadow = Canvas::Over(*layer)) {
        shadow->FillRoundRect(frame, radius, ShadowColor());
        SoftBlur(*layer, inset - kShadowBlurMargin);
        shadow->ClearRoundRect(frame, radius);
        canvas.DrawBitmap(*layer, 0, 0);
      }
    }
  }
  if (view->GetFrameStroke()) canvas.StrokeRoundRect(frame, radius, kFrameStrokeWidth, FrameColor());
  if (view->GetFrameFill()) canvas.FillRoundRect(frame, radius, FillColor());
}

LookState CWidgetBase::CurrentLook() const {
  if (state_ == ItemState::Disabled) return LookState::Selected;
  if (hover_) return focused_ ? LookState::HoverFocused : LookState::Hover;
  if (focused_) return LookState::Focused;
  return LookState::Normal;
}

LookState CWidgetBase::CurrentLookMarked() const {
  if (marked_) return LookState::Selected;
  const LookState look = CurrentLook();
  if (look == LookState::Normal && focusMark_) return LookState::Focused;
  return look;
}

void CWidgetBase::WidgetApplyStateLook() {
  CView* view = GetView();
  if (!view) return;
  const size_t look = LookIndex(CurrentLook());
  const uint32_t frame = colors_.frame[look];
  if (frame != 0 && frame != FrameColor()) {
    SetFrameColor(frame);
    view->Invalidate();
  }
  const uint32_t fill = colors_.fill[look];
  if (fill != 0 && fill != FillColor()) {
    SetFillColor(fill);
    view->Invalidate();
  }
}

// ---- Pointer, focus and keys.

void CWidgetBase::OnLeftDown(const PointerAt& event) {
  if (DragMoveEnabled()) {
    if (CView* view = GetView()) view->BringToFront();
    MoveTracker()->Press();
    return;
  }
  if (DragResizeEnabled()) return SizeTracker()->Press();
  if (FlingEnabled()) return FlingTracker()->OnPress();
  CControl::OnLeftDown(event);
}

void CWidgetBase::OnLeftUp(const PointerAt& event) {
  if (DragMoveEnabled()) {
    MoveTracker()->Release();
    CControl::OnLeftUp(event);
    return;
  }
  if (DragResizeEnabled()) return SizeTracker()->Release();
  if (FlingEnabled()) return FlingTracker()->OnRelease();
  CControl::OnLeftUp(event);
}

void CWidgetBase::OnHover(const PointerAt&) {
  if (hover_) return;
  hover_ = true;
  NotifyContainer(WidgetNotifyCode::PointerIn);
  if (CanReport(true)) ShowCursor(kCursorOverItemImageId);
}

void CWidgetBase::OnLeave(const PointerAt&) {
  hover_ = false;
  NotifyContainer(WidgetNotifyCode::PointerOut);
  if (CanReport(true)) ShowCursor(kCursorPlainImageId);
}

void CWidgetBase::ShowCursor(uint32_t imageId) const {
  if (CView* cursor = RenderManager::Get().CursorView()) cursor->SetImageById(kGuiImageSetGuid, imageId);
}

void CWidgetBase::OnFocus() {
  focused_ = true;
  SetFocusReporterView(GetView());
  NotifyContainer(WidgetNotifyCode::FocusIn);
}

void CWidgetBase::OnBlur() {
  focused_ = false;
  NotifyContainer(WidgetNotifyCode::FocusOut);
}

bool CWidgetBase::OnKey(KeyAction action) {
  WidgetNotifyCode code = WidgetNotifyCode::None;
  switch (action) {
    case KeyAction::Left: code = WidgetNotifyCode::KeyLeft; break;
    case KeyAction::Right: code = WidgetNotifyCode::KeyRight; break;
    case KeyAction::Up: code = WidgetNotifyCode::KeyUp; break;
    case KeyAction::Down: code = WidgetNotifyCode::KeyDown; break;
    case KeyAction::PageUp: code = WidgetNotifyCode::KeyPageUp; break;
    case KeyAction::PageDown: code = WidgetNotifyCode::KeyPageDown; break;
    case KeyAction::Tab: code = WidgetNotifyCode::KeyTab; break;
    case KeyAction::Home: code = WidgetNotifyCode::KeyHome; break;
    case KeyAction::End: code = WidgetNotifyCode::KeyEnd; break;
    default: return false;
  }
  NotifyContainer(code);
  return true;
}

void CWidgetBase::OnNotify(WidgetNotifyCode code) {
  switch (code) {
    case WidgetNotifyCode::ShowFocused:
    case WidgetNotifyCode::FocusIn:
    case WidgetNotifyCode::FocusOut: NotifyContainer(code); return;
    default: return;
  }
}

void CWidgetBase::OnFocusMarkChanged() {
  if (CView* view = GetView()) focusMark_ = view->GetFocusMark();
}

void CWidgetBase::NotifyContainer(WidgetNotifyCode code) const {
  if (CView* view = GetView()) view->NotifyAncestor(static_cast<uint32_t>(code));
}

DragState CWidgetBase::GetDragState() const {
  const DragTracker* tracker = MoveTracker();
  return {.pressed = tracker != nullptr && tracker->Captured()};
}

// ---- Events.

bool CWidgetBase::CanReport(bool needsEnabled) const {
  if (sink_ == nullptr || !IsValidItem(item_)) return false;
  if (!needsEnabled) return true;
  const CView* view = GetView();
  return view != nullptr && view->GetEnabled();
}

void CWidgetBase::Report(WidgetEventCode code, WidgetEventValue value) {
  if (sink_ == nullptr || !IsValidItem(item_)) return;
  sink_->OnWidgetEvent(*item_, WidgetEvent{code, std::move(value)});
}

// ---- The last key.

char16_t CWidgetBase::GetLastKeyChar() const { return GuiAppGet().KeyRecord().key.unicodeChar; }
ScanCode CWidgetBase::GetLastKeyScan() const { return GuiAppGet().KeyRecord().key.scanCode; }
const KeyCodeData& CWidgetBase::GetKeyRecord() const { return GuiAppGet().KeyRecord(); }

// ---- The focus manager.

CView* CWidgetBase::FindFocusable(FocusFind kind) const {
  CFocusManager* focus = FocusManagerOfSetup();
  return focus ? focus->Find(kind) : nullptr;
}

void CWidgetBase::ReorderFocusViews(std::span<CView* const> views) const {
  if (CFocusManager* focus = FocusManagerOfSetup()) focus->Reorder(views);
}

void CWidgetBase::LinkFocusViewsAfter(CView& view, std::span<CView* const> views) const {
  if (CFocusManager* focus = FocusManagerOfSetup()) focus->InsertAfter(view, views);
}

void CWidgetBase::RelinkFocusViews(CView& view, std::span<CView* const> views) const {
  if (CFocusManager* focus = FocusManagerOfSetup()) focus->RemoveAfter(view, views);
}

// ---- Alignment.

namespace {

// Where the moved view's position on one axis must go for the child to line up with the viewport.
int32_t AlignedPosition(int32_t start, int32_t offset, int32_t viewportAt, int32_t viewportSize, int32_t childAt,
                        int32_t childSize, AlignEdge edge) {
  if (edge == AlignEdge::Start) return start + offset + viewportAt - childAt;
  return start + viewportSize + viewportAt - offset - childAt - childSize;
}

}  // namespace

void CWidgetBase::WidgetAnimateAlign(CView& moved, const CView& child, const CView& viewport, int32_t offset,
                                     AlignAxis axis, AlignEdge edge) {
  moved_ = &moved;
  alignStartX_ = moved.GetLeft();
  alignStartY_ = moved.GetTop();
  alignEndX_ = alignStartX_;
  alignEndY_ = alignStartY_;
  if (axis == AlignAxis::Vertical)
    alignEndY_ = AlignedPosition(alignStartY_, offset, viewport.GetAbsoluteY(), viewport.GetHeight(),
                                 child.GetAbsoluteY(), child.GetHeight(), edge);
  else
    alignEndX_ = AlignedPosition(alignStartX_, offset, viewport.GetAbsoluteX(), viewport.GetWidth(),
                                 child.GetAbsoluteX(), child.GetWidth(), edge);
  align_.Start();
}

void CWidgetBase::WidgetAlignVertically(CView& moved, const CView& child, const CView& viewport, int32_t offset,
                                        AlignEdge edge) {
  moved.SetTop(AlignedPosition(moved.GetTop(), offset, viewport.GetAbsoluteY(), viewport.GetHeight(),
                               child.GetAbsoluteY(), child.GetHeight(), edge));
}

void CWidgetBase::OnTargetProgress(int32_t argument, double value) {
  if (argument == kAlignAnimation) MoveByFraction(value);
}

void CWidgetBase::MoveByFraction(double fraction) {
  CView* moved = moved_.Get();
  if (!moved) return;
  moved->SetLeft(alignStartX_ + static_cast<int32_t>((alignEndX_ - alignStartX_) * fraction));
  moved->SetTop(alignStartY_ + static_cast<int32_t>((alignEndY_ - alignStartY_) * fraction));
}

// ---- Images and font set by code.

void CWidgetBase::SetLookImage(LookState look, std::span<const uint8_t> data, uint16_t id) {
  const std::optional<Guid> guid = GuidFromBytes(data);
  if (!guid) return;
  const size_t at = LookIndex(look);
  if (id != 0) {
    images_.sources[at] = {.id = id, .source = *guid};
  } else {
    images_.files[at] = *guid;
  }
}

void CWidgetBase::WidgetSetNormalImage(std::span<const uint8_t> data, uint16_t id) {
  SetLookImage(LookState::Normal, data, id);
}

void CWidgetBase::WidgetSetHoverImage(std::span<const uint8_t> data, uint16_t id) {
  SetLookImage(LookState::Hover, data, id);
  const size_t at = LookIndex(LookState::Hover);
  if (images_.files[at] || images_.sources[at].id != 0) images_.hasHover = true;
}

void CWidgetBase::WidgetSetFocusImage(std::span<const uint8_t> data, uint16_t id) {
  SetLookImage(LookState::Focused, data, id);
  const size_t at = LookIndex(LookState::Focused);
  if (images_.files[at] || images_.sources[at].id != 0) images_.hasFocused = true;
}

void CWidgetBase::WidgetSetFontReference(std::span<const uint8_t> data) {
  if (const std::optional<Guid> guid = GuidFromBytes(data)) font_ = *guid;
}
