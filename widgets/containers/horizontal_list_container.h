// `CHorizontalListContainer`: widgets side by side, such as the Advanced page's tab strip. Left and Right move the
// focus (wrapping unless told not to) and can activate the tab they reach; the focused tab is scrolled into view.
#pragma once

#include "widgets/containers/list_container.h"

class CHorizontalListContainer final : public CListContainer {
 public:
  explicit CHorizontalListContainer(CView& parent);

  bool OnKey(KeyAction action) override;
  void OnNotify(WidgetNotifyCode code) override;

  bool ActivatesOnMove() const { return activateOnMove_; }
  bool NoWrap() const { return noWrap_; }

 protected:
  void ApplyOwnAttribute(const NodeAttr& attr) override;

 private:
  bool Step(bool forward);
  bool Home();
  bool End();
  void FocusAndActivate(CView& target);

  bool activateOnMove_ = false;
  bool noWrap_ = false;
};
