// `COrbaSetupPageContainer`: the Advanced page that holds the tab strip and the form pages. It takes no key itself;
// Left and Right from anywhere below switch the tab, and whenever the focus moves inside a form page it tells its
// event sink which item now holds it.
#pragma once

#include "widgets/containers/page_container.h"

class COrbaSetupPageContainer final : public CPageContainer {
 public:
  explicit COrbaSetupPageContainer(CView& parent);

  bool OnKey(KeyAction) override { return false; }
  void OnNotify(WidgetNotifyCode code) override;

 private:
  // The first direct child that is a horizontal list.
  CView* TabStrip() const;
  // The view at the end of the remembered-focus chain inside the form page that holds the focus.
  CView* FocusedInPage() const;
};
