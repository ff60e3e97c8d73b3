// `CVerticalListContainer`: the rows of a form page, a popup list or the favourites, stacked top to bottom and
// scrolled by wheel, drag, the arrows and Page Up and Down; the focused row is kept in view.
#pragma once

#include "widgets/containers/list_container.h"

class CVerticalListContainer final : public CListContainer {
 public:
  explicit CVerticalListContainer(CView& parent);

  bool OnKey(KeyAction action) override;
  void OnNotify(WidgetNotifyCode code) override;

 private:
  bool Down();
  bool Up();
  bool Home();
  // The last row takes the focus, or with `rememberOnly` becomes the remembered one on every container above.
  bool End(bool rememberOnly);
  void PageDown();
  void PageUp();
  // After a page move: the first row found below the list's top edge takes the focus.
  void FocusFirstOnPage();
  void ShowFocused();
  void OnChildOrderChanged();
  bool ContentTallerThanViewport() const;
};
