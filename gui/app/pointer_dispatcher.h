// The pointer dispatcher: the pointer listener that turns the main loop's pointer events into view events. It finds
// the view under the pointer in the current hit-test root, tells views that the pointer entered or left them, gives a
// pressed view the moves until the release (the capture) and makes a click of a release near the press. It owns the
// focus manager, the one key listener, which it registers with the application object.
//
// The hover, the capture and the roots are weak: a page that is rebuilt while the pointer is over it takes its views
// out of the dispatcher's hands as they die.
#pragma once

#include <memory>
#include <vector>

#include "gui/app/application.h"
#include "gui/kit/ref.h"
#include "gui/view/view.h"

class CPointerDispatcher final : public PointerListener {
 public:
  // A release within this many pixels of the press, on both axes and with no move between, is a click.
  static constexpr int32_t kClickSlop = 20;
  static constexpr int32_t kNoPress = -1;

  // The driver's dispatcher, registered with the driver's application object on first use.
  static CPointerDispatcher& Get();

  // Takes the first free pointer-listener slot of `app` (its index is -1 when none was free), and makes the focus
  // manager.
  explicit CPointerDispatcher(GuiApplication& app);
  ~CPointerDispatcher();

  // Becomes the key listener that the dispatcher owns and registers in the first free key-listener slot, in place of
  // the one it had: for a focus manager that must know when the setup is leaving.
  void AdoptFocusManager(std::unique_ptr<KeyListener> focus);
  KeyListener* FocusManager() const { return focus_.get(); }
  int32_t FocusIndex() const { return focusIndex_; }

  // The view in which pointer events look for their target. A dialog pushes its own and pops it when it goes.
  void PushHitTestRoot(CView* root);
  void PopHitTestRoot();
  CView* HitTestRoot() const { return root_.Get(); }

  void SetDisabled(bool on) { disabled_ = on; }
  bool Disabled() const { return disabled_; }
  int32_t Index() const { return index_; }
  CView* Hover() const { return hover_.Get(); }
  // The view becomes the one under the pointer, as if the pointer had entered it, for a page that moves the focus
  // to where the pointer last was.
  void SetHover(CView* view) { hover_ = view; }
  CView* Captured() const { return captured_.Get(); }
  int32_t PressX() const { return pressX_; }
  int32_t PressY() const { return pressY_; }
  void SetPress(int32_t x, int32_t y) {
    pressX_ = x;
    pressY_ = y;
  }

  void OnMove(const PointerPoint& point) override;
  void OnLeftDown(const PointerPoint& point) override;
  void OnLeftUp(const PointerPoint& point) override;
  void OnRightDown(const PointerPoint& point) override;
  void OnRightUp(const PointerPoint& point) override;
  void OnMiddle(const PointerPoint& point) override;
  void OnReset() override { hover_ = nullptr; }

 private:
  // The deepest interactive view under the point, held for the event: a handler may take it out of the tree.
  Ref<CView> HitTest(const PointerPoint& point) const;
  bool Active() const { return !disabled_ && root_.Get() != nullptr; }
  void ClearPress() { SetPress(kNoPress, kNoPress); }

  GuiApplication& app_;
  std::vector<WeakRef<CView>> roots_;
  WeakRef<CView> root_;
  WeakRef<CView> captured_;
  // The capture came from a right press, which its release ends.
  bool capturedByRight_ = false;
  bool disabled_ = false;
  int32_t index_ = -1;
  WeakRef<CView> hover_;
  int32_t pressX_ = kNoPress;
  int32_t pressY_ = kNoPress;
  std::unique_ptr<KeyListener> focus_;
  int32_t focusIndex_ = -1;
};

inline CPointerDispatcher& CPointerDispatcherGet() { return CPointerDispatcher::Get(); }
