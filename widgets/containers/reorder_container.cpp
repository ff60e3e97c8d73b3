#include "widgets/containers/reorder_container.h"

#include "gui/app/application.h"

// The host view's control: a press on a child (which the child's widget passes to its parent) starts the drag here,
// before it could reach a scroller above; a press beside the children goes on up.
class CReorderContainer::HostControl final : public CControl {
 public:
  explicit HostControl(CReorderContainer& owner) : owner_(&owner) {}
  void Forget() { owner_ = nullptr; }

  void OnLeftDown(const PointerAt& event) override {
    if (!owner_ || !owner_->OnHostPress()) CControl::OnLeftDown(event);
  }
  void OnLeftUp(const PointerAt& event) override {
    if (!owner_ || !owner_->OnHostRelease()) CControl::OnLeftUp(event);
  }

 private:
  CReorderContainer* owner_;
};

void CReorderContainer::InstallHost(CView& host, Ref<ReorderLayout> layout) {
  host_ = &host;
  layout_ = std::move(layout);
  auto control = MakeRef<HostControl>(*this);
  hostControl_ = control.Get();
  host.SetControl(std::move(control));
  host.SetPointerEnabled(true);
  host.SetLayoutObject(layout_);
}

CReorderContainer::~CReorderContainer() {
  // The host view may outlive the widget for a moment while the tree goes.
  if (HostControl* control = hostControl_.Get()) control->Forget();
}

bool CReorderContainer::OnHostPress() {
  CView* host = host_.Get();
  if (!host) return false;
  const GuiApplication& app = GuiAppGet();
  const std::vector<CView*> children = VisibleChildren(*host);
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    CView& child = **it;
    if (!child.ContainsPoint(app.PointerX(), app.PointerY())) continue;
    // Coming to the front makes the child the layout's dragged one, its slot its home.
    child.BringToFront();
    drag_.SetTarget(&child);
    drag_.Press();
    return true;
  }
  return false;
}

bool CReorderContainer::OnHostRelease() {
  if (!drag_.Captured() || !layout_) return false;
  drag_.Release();
  const bool traded = layout_->Drop();
  // The press brought the dragged child to the end of the child list; the list follows the slots again.
  if (CView* host = host_.Get()) {
    for (CView* child : layout_->SlotOrder(*host)) host->RaiseChild(*child);
  }
  if (traded) OnReordered();
  return true;
}

void CReorderContainer::OnLeftUp(const PointerAt& event) {
  if (!OnHostRelease()) CWidgetBase::OnLeftUp(event);
}

void CReorderContainer::FollowFocusOrder(const std::vector<CView*>& order) const { ReorderFocusViews(order); }
