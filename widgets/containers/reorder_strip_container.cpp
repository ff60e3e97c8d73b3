#include "widgets/containers/reorder_strip_container.h"

#include <algorithm>
#include <cstring>

#include "gui/app/application.h"
#include "gui/controls/root_control.h"
#include "widgets/containers/container_focus.h"

namespace {

// The container parameters (340-347) that a strip reads.
constexpr size_t kOrientation = 0;
constexpr size_t kExtraCross = 1;
constexpr size_t kStartOffset = 6;
constexpr size_t kSpacing = 7;
constexpr int32_t kVerticalStrip = 0;
constexpr int32_t kHorizontalStrip = 1;

constexpr size_t kListTagSize = sizeof(uint32_t);
constexpr size_t kListCountSize = sizeof(uint8_t);

int32_t Near(const CView& view, bool vertical) { return vertical ? view.GetAbsoluteY() : view.GetAbsoluteX(); }
int32_t Far(const CView& view, bool vertical) {
  return Near(view, vertical) + (vertical ? view.GetHeight() : view.GetWidth());
}

}  // namespace

// Hears the strip's layout finishing, after which the strip's length follows the items.
class CHorizontalScrollContainer::ExtentListener final : public ViewListener {
 public:
  explicit ExtentListener(CHorizontalScrollContainer& owner) : owner_(&owner) {}
  void OnViewEvent() override {
    if (CHorizontalScrollContainer* owner = owner_.Get()) owner->ApplyExtent();
  }

 private:
  WeakRef<CHorizontalScrollContainer> owner_;
};

CHorizontalScrollContainer::CHorizontalScrollContainer(CView& parent)
    : CReorderContainer(parent),
      scroller_(WidgetScroller::Create(InnerView(), ScrollerOrientation::Both)),
      layout_(MakeRef<StripLayout>()) {
  CView& strip = CView::Create(*scroller_->GetView());
  InstallHost(strip, layout_);
  scroller_->WidgetScrollerSetContent(strip);
}

double CHorizontalScrollContainer::AxisFactor() const { return Vertical() ? GuiScaleY() : GuiScaleX(); }

void CHorizontalScrollContainer::ApplyAttributes(const NodeAttr& first) {
  WidgetApplyAttributes(&first);
  const int32_t orientation = containerParams_[kOrientation];
  layout_->SetAxis(orientation == kVerticalStrip     ? StripAxis::Vertical
                   : orientation == kHorizontalStrip ? StripAxis::Horizontal
                                                     : StripAxis::Neither);
  const double factor = AxisFactor();
  layout_->SetStartOffset(static_cast<int32_t>(containerParams_[kStartOffset] * factor));
  layout_->SetSpacing(static_cast<int32_t>(containerParams_[kSpacing] * factor));
  CView* view = GetView();
  CView* strip = Strip();
  if (view && strip && layout_->Axis() != StripAxis::Neither) {
    const int32_t extra = containerParams_[kExtraCross];
    const int32_t width = Vertical() ? view->GetWidth() + extra : view->GetWidth();
    const int32_t height = Vertical() ? view->GetHeight() : view->GetHeight() + extra;
    for (CView* each : {&InnerView(), scroller_->GetView(), strip}) {
      each->SetWidth(width);
      each->SetHeight(height);
    }
    // Once only: the attributes may be applied again.
    if (!listening_) {
      strip->AddListener(MakeRef<ExtentListener>(*this), static_cast<ViewEventMask>(ViewEvent::Relaidout));
      listening_ = true;
    }
  }
  if (strip) strip->Relayout();
}

void CHorizontalScrollContainer::ApplyExtent() {
  CView* strip = Strip();
  if (!strip || layout_->Axis() == StripAxis::Neither) return;
  const int32_t extent = Vertical() ? layout_->ContentHeight() : layout_->ContentWidth();
  if (extent == appliedExtent_) return;
  appliedExtent_ = extent;
  const int32_t length = std::max(extent, 0);
  if (Vertical()) {
    strip->SetHeight(length);
  } else {
    strip->SetWidth(length);
  }
}

void CHorizontalScrollContainer::OnWidthChanged() {
  CWidgetBase::OnWidthChanged();
  if (Horizontal()) ApplyExtent();
  if (CView* scroller = scroller_->GetView()) scroller->SetWidth(InnerView().GetWidth());
}

void CHorizontalScrollContainer::OnHeightChanged() {
  CWidgetBase::OnHeightChanged();
  if (Vertical()) ApplyExtent();
  if (CView* scroller = scroller_->GetView()) scroller->SetHeight(InnerView().GetHeight());
}

void CHorizontalScrollContainer::SetValueText(std::span<const uint8_t> bytes) {
  CWidgetBase::SetValueText(bytes);
  if (bytes.size() < kListTagSize + kListCountSize) return;
  uint32_t tag = 0;
  std::memcpy(&tag, bytes.data(), sizeof tag);
  if (tag != kListRecordTag) return;
  const size_t count = bytes[kListTagSize];
  const std::span<const uint8_t> entries = bytes.subspan(kListTagSize + kListCountSize);
  std::vector<uint16_t> ids(std::min(count, entries.size() / sizeof(uint16_t)));
  std::memcpy(ids.data(), entries.data(), ids.size() * sizeof(uint16_t));
  SetItemIds(ids);
}

void CHorizontalScrollContainer::SetItemIds(std::span<const uint16_t> ids) {
  CView* strip = Strip();
  if (!strip) return;
  const size_t count = std::min(ids.size(), strip->Children().size());
  for (size_t i = 0; i < count; ++i) strip->Children()[i]->SetId(ids[i]);
}

std::vector<uint16_t> CHorizontalScrollContainer::ItemIds() const {
  std::vector<uint16_t> ids;
  if (const CView* strip = Strip()) {
    for (const Ref<CView>& item : strip->Children()) ids.push_back(static_cast<uint16_t>(item->GetId()));
  }
  return ids;
}

void CHorizontalScrollContainer::Reset() {
  CView* strip = Strip();
  if (!strip) return;
  strip->Relayout();
  strip->SetPosition(0, 0);
}

void CHorizontalScrollContainer::OnReordered() {
  CView* strip = Strip();
  if (!strip) return;
  const std::vector<CView*> order = layout_->Order(*strip);
  if (order.empty()) return;
  FollowFocusOrder(order);
  if (CanReport(false)) Report(WidgetEventCode::ValueChanged, ItemOrder{ItemIds()});
}

void CHorizontalScrollContainer::ScrollTo(const CView& item, AlignEdge edge) {
  CView* strip = Strip();
  if (!strip || layout_->Axis() == StripAxis::Neither || item.GetParent() != strip) return;
  const int32_t offset = static_cast<int32_t>(containerParams_[kSpacing] * AxisFactor());
  WidgetAnimateAlign(*strip, item, InnerView(), offset, Vertical() ? AlignAxis::Vertical : AlignAxis::Horizontal, edge);
}

bool CHorizontalScrollContainer::Previous() {
  CView* view = GetView();
  CView* focus = view ? view->GetRememberedFocus() : nullptr;
  CView* previous = focus ? CView::PreviousFocusable(focus->GetPreviousSibling()) : nullptr;
  if (!previous) {
    NotifyContainer(WidgetNotifyCode::KeyUp);
    return true;
  }
  if (Near(*previous, Vertical()) < Near(InnerView(), Vertical())) ScrollTo(*previous, AlignEdge::Start);
  GuiAppGet().SetFocus(*previous);
  return true;
}

bool CHorizontalScrollContainer::Next() {
  CView* view = GetView();
  CView* focus = view ? view->GetRememberedFocus() : nullptr;
  CView* next = focus ? CView::NextFocusable(focus->GetNextSibling()) : nullptr;
  if (!next) {
    NotifyContainer(WidgetNotifyCode::KeyDown);
    return true;
  }
  if (Far(*next, Vertical()) > Far(InnerView(), Vertical())) ScrollTo(*next, AlignEdge::End);
  GuiAppGet().SetFocus(*next);
  return true;
}

bool CHorizontalScrollContainer::First() {
  CView* first = FindFocusable(FocusFind::FirstEnabled);
  if (!first) return false;
  GuiAppGet().SetFocus(*first);
  const CView* strip = Strip();
  CView* leading = strip ? strip->GetFirstChild() : nullptr;
  if (leading && Near(*leading, Vertical()) < Near(InnerView(), Vertical())) ScrollTo(*leading, AlignEdge::Start);
  return true;
}

bool CHorizontalScrollContainer::Last() {
  CView* last = FindFocusable(FocusFind::LastEnabled);
  if (!last) return false;
  GuiAppGet().SetFocus(*last);
  if (Far(*last, Vertical()) > Far(InnerView(), Vertical())) ScrollTo(*last, AlignEdge::End);
  return true;
}

bool CHorizontalScrollContainer::OnKey(KeyAction action) {
  switch (action) {
    case KeyAction::Left:
    case KeyAction::Up: return Previous();
    case KeyAction::Right:
    case KeyAction::Down: return Next();
    case KeyAction::Home: return First();
    case KeyAction::End: return Last();
    default: return false;
  }
}

void CHorizontalScrollContainer::OnNotify(WidgetNotifyCode code) {
  CView* view = GetView();
  if (!view) return;
  if (code == WidgetNotifyCode::FocusIn) {
    ContainerRememberFocus(*view, true);
    return;
  }
  if (code == WidgetNotifyCode::FocusOut) return;
  // The strip's own axis is its keys; the other axis goes to the container above.
  struct Mapping {
    WidgetNotifyCode code;
    KeyAction key;
  };
  static constexpr Mapping kVerticalKeys[] = {
      {WidgetNotifyCode::KeyUp, KeyAction::Up},         {WidgetNotifyCode::KeyDown, KeyAction::Down},
      {WidgetNotifyCode::KeyPageUp, KeyAction::PageUp}, {WidgetNotifyCode::KeyPageDown, KeyAction::PageDown},
      {WidgetNotifyCode::KeyHome, KeyAction::Home},     {WidgetNotifyCode::KeyEnd, KeyAction::End},
  };
  static constexpr Mapping kHorizontalKeys[] = {
      {WidgetNotifyCode::KeyLeft, KeyAction::Left},
      {WidgetNotifyCode::KeyRight, KeyAction::Right},
  };
  for (const Mapping& mapping : Vertical() ? std::span<const Mapping>(kVerticalKeys) : kHorizontalKeys) {
    if (mapping.code == code) {
      OnKey(mapping.key);
      return;
    }
  }
  NotifyContainer(code);
}
