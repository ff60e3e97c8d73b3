// The class tags of the containers that are looked up by kind: a page among a page's children, the tab strip of the
// Advanced page. A tag is matched exactly; a subclass is of its parent's kind only when it keeps the parent's tag.
#pragma once

#include "gui/controls/control.h"
#include "gui/view/view.h"

extern const ControlClass kPageContainerClass;
extern const ControlClass kOrbaSetupPageContainerClass;
extern const ControlClass kVerticalListContainerClass;
extern const ControlClass kHorizontalListContainerClass;

// The view's control is of the tag's kind.
inline bool ViewIsOfKind(const CView& view, const ControlClass& tag) {
  return view.GetControl() && view.GetControl()->GetClassTag() == &tag;
}
