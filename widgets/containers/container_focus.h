// The focus moves that every container makes among its children, and the focus memory by which each container on the
// way from the focused widget up to the page remembers which of its direct children leads to the focus.
#pragma once

#include "gui/view/view.h"

// What a walk among a container's children found.
enum class FocusWalk {
  Focused,    // a view took the focus
  OffTheEnd,  // the walk ran past the last (or first) child
};

// Moves the focus to the first focus candidate after (or, backwards, before) the focus child that `view` remembers,
// among the children of `children` (the view that holds the container's child widgets); with `wrap` the walk goes
// on from the first (last) child and ends after one full pass. Without a remembered child the walk starts at the end.
FocusWalk ContainerFocusNext(const CView& view, CView& children, bool wrap);
FocusWalk ContainerFocusPrevious(const CView& view, CView& children, bool wrap);

// Focus gained below `view`: `view` remembers the child that reported it, reports itself to the containers above,
// passes the notification on and, with `mark`, moves the focus mark to the end of its remembered chain.
void ContainerRememberFocus(CView& view, bool mark);

// The nearest ancestor view with a control is the root control's: `view` is a top-level page.
bool IsTopLevelPage(const CView& view);

// A container below `view` reordered its children: when the view's parent has a layout, the parent relinks its
// children in that layout's order and the nearest control from the parent up hears of it.
void ContainerFollowChildOrder(CView& view);
