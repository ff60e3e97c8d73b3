// The view that last reported a gained focus upwards. A widget that takes the focus names its own view here before it
// tells its container; each container that passes the report on remembers this view as the child that leads to the
// focus and then names its own view. Named weakly: a page that is rebuilt takes the view with it.
#pragma once

class CView;

CView* FocusReporterView();
void SetFocusReporterView(CView* view);
