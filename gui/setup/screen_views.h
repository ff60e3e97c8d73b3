// The screen's view tree for a graphical session: the root view at the screen's size with the page holder under it
// (driven by the root control), the tooltip and the cursor, the render manager started on the root and fed by the
// application's paint and compose events, and the pointer's hit-testing rooted in the page holder. The graphical
// setup builds it at each entry; a test driver that shows widgets builds the same.
#pragma once

#include "gui/app/application.h"
#include "gui/setup/screen_mode.h"
#include "gui/view/view.h"

// Builds the tree afresh (an earlier one goes first) and returns the page holder, under which pages go.
Result<CView*> GuiScreenViewsBuild(GuiApplication& app, const GuiScreenGeometry& geometry);
// Lets go of the tree: the render manager stops and the root control lets the views go. `built` says whether
// `GuiScreenViewsBuild` succeeded, whose hit-testing roots are then taken back.
void GuiScreenViewsTearDown(GuiApplication& app, bool built);
