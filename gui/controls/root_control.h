// The root control, which holds the screen's view tree while the graphical setup runs, and the pointer cursor.
//
// The graphical entry fills the root control: the root view (screen-sized, without parent), the page view under it
// (the root control's own view), the tooltip box and the cursor under the root view, and the screen's size. The tree
// lives until `TearDown`, which a new entry and the end of setup call.
#pragma once

#include "gui/controls/control.h"
#include "gui/controls/text_box.h"
#include "uefi/guid.h"

// The image set of the graphical setup's own pictures, and the cursor's picture in it.
inline constexpr Guid kGuiImageSetGuid = "CC5840D2-D8EA-459E-BAF4-349AC710EBBE"_guid;
inline constexpr uint32_t kCursorImageId = 2560;
inline constexpr int32_t kCursorSide = 32;

class RootControl final : public CControl {
 public:
  // Use `RootControlGet`.
  RootControl() = default;

  // The page view lets go of the root control, and the view tree goes with the root view.
  void TearDown();

  CView* RootView() const { return rootView_.Get(); }
  void SetRootView(Ref<CView> view) { rootView_ = std::move(view); }
  CControl* Cursor() const { return cursor_.Get(); }
  void SetCursor(CControl* cursor) { cursor_ = cursor; }
  CTextBox* Tooltip() const { return tooltip_.Get(); }
  void SetTooltip(CTextBox* tooltip) { tooltip_ = tooltip; }

  uint32_t screenWidth = 0;
  uint32_t screenHeight = 0;
  // The factors against the 1024 x 768 design, for what the widgets size themselves.
  double scaleX = 1.0;
  double scaleY = 1.0;

 private:
  Ref<CView> rootView_;
  WeakRef<CControl> cursor_;
  WeakRef<CTextBox> tooltip_;
};

// The one root control, made on first use and kept.
RootControl& RootControlGet();

// The screen's factors against the 1024 x 768 design across and down: 1 until the graphical entry has chosen its
// mode. Attribute positions and sizes arrive scaled already; widgets scale only their own design values with these.
inline double GuiScaleX() { return RootControlGet().scaleX; }
inline double GuiScaleY() { return RootControlGet().scaleY; }

// The cursor: a plain control in a new 32 x 32 view under `parent` that shows the cursor picture; its view becomes
// the render manager's cursor view, which the pointer code moves.
CControl& CursorControlInit(CView& parent);
