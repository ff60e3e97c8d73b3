// `CListenerTextItemWidget`, a text row of a page's own list that reports its activation (Enter or a click) to its
// event sink. It leaves Tab to the containers, and tells its container when it gains the focus.
#pragma once

#include "widgets/text/text_item_widget.h"

class CListenerTextItemWidget final : public CTextItemWidget {
 public:
  // A row as wide as `parent`.
  explicit CListenerTextItemWidget(CView& parent);

  bool OnKey(KeyAction action) override;
  void OnFocus() override;
  void OnActivate() override;
};
