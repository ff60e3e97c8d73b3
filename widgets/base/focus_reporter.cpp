#include "widgets/base/focus_reporter.h"

#include "gui/kit/ref.h"
#include "gui/view/view.h"

namespace {

WeakRef<CView>& Reporter() {
  static WeakRef<CView> reporter;
  return reporter;
}

}  // namespace

CView* FocusReporterView() { return Reporter().Get(); }
void SetFocusReporterView(CView* view) { Reporter() = view; }
