// What the value editors need of the setup around them and cannot reach through their event sink: the message box
// that refuses an entry out of range, and the graphics overlay that offers on-screen input while a field is edited.
// The graphical entry's glue installs them once; until then the editors do without (an entry out of range is still
// refused and restored, only no box is shown).
#pragma once

class GopOverlay;
struct GuiItem;

class EditorNeeds {
 public:
  // The "ERROR" / "Invalid Input Range" box with its Ok button, run modally; afterwards the page that was shown
  // last comes back with `item` focused.
  virtual void ShowRangeError(GuiItem* item) = 0;
  // The graphics overlay, enabled (its window made under the page view); null when there is none.
  virtual GopOverlay* EnableOverlay() = 0;
  // The overlay as it is, without enabling it; null before it was ever enabled.
  virtual GopOverlay* Overlay() = 0;

 protected:
  ~EditorNeeds() = default;
};

// The needs of every editor; null until installed.
EditorNeeds* EditorNeedsGet();
void EditorNeedsInstall(EditorNeeds* needs);
