// `CControl`, the base of every control: what a view means, draws and does with input is decided by the control
// attached to it. The base gives every control its defaults: it draws nothing, handles no key, and passes the pointer
// events that it does not handle up to the control of its view's parent, so that an event no control takes travels
// up the view tree. Controls are counted; the view that a control drives holds it.
#pragma once

#include <string_view>

#include "gui/kit/ref.h"
#include "gui/view/view.h"

// The kind of a control, for `IsKindOf`: two controls are of one kind when they name the same tag object, not when
// the tags' names are equal.
struct ControlClass {
  std::string_view name;
};

class CControl : public ViewController {
 public:
  // The view that this control drives; null before it is attached and once the view has gone.
  CView* GetView() const { return view_.Get(); }
  // With a view: the control drives it from now on. With null: the view is going, and the control forgets it.
  void Attach(CView* view) override { view_ = view; }

  // Passed to the parent view when not handled.
  void OnLeftDown(const PointerAt& event) override;
  void OnLeftUp(const PointerAt& event) override;
  void OnReleasedOver(const PointerAt& event) override;
  void OnClick(const PointerAt& event) override;
  void OnMiddleButton(const PointerAt& event) override;
  void OnHover(const PointerAt& event) override;
  void OnLeave(const PointerAt& event) override;

  // True when the control has a tag and it is `tag`; a null tag is of no kind.
  bool IsKindOf(const ControlClass* tag) const { return tag_ != nullptr && tag_ == tag; }
  const ControlClass* GetClassTag() const override { return tag_; }
  void SetClassTag(const ControlClass* tag) { tag_ = tag; }

 protected:
  CControl() = default;
  explicit CControl(const ControlClass* tag) : tag_(tag) {}

 private:
  // Hands the event to the parent view's handler; nowhere when there is no parent.
  void Bubble(void (CView::*handler)(const PointerAt&), const PointerAt& event) const;

  WeakRef<CView> view_;
  const ControlClass* tag_ = nullptr;
};

// A control that does only what the base does: the cursor's, and any view that only needs events to pass upwards.
class CPlainControl final : public CControl {};
