// `CPopupPageContainer`: the root of a dialog or popup. Arrows and Tab move the focus among the dialog's widgets and
// wrap at the ends, so that navigation never reaches the page behind the dialog. It is of the page container's kind.
#pragma once

#include "widgets/containers/page_container.h"

class CPopupPageContainer final : public CPageContainer {
 public:
  explicit CPopupPageContainer(CView& parent) : CPageContainer(parent) {}

  void OnNotify(WidgetNotifyCode code) override;
};
