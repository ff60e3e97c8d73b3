// `CTextItemWidget`, a text widget sized as one row of a list. The option list makes its rows from it and hears of
// their activation through the `ActivationListener` it gives each row, with the row's index as argument. A row shows
// its focus without telling the containing list, which moves the focus itself.
#pragma once

#include "widgets/text/activation_listener.h"
#include "widgets/text/text_widget.h"

class CTextItemWidget : public CTextWidget {
 public:
  static constexpr int32_t kTextMargin = 10;
  static constexpr uint32_t kRowTextColor = 0xFFFFFFFF;

  // A row at (0, 0) under `parent`, `width` wide, as high as its text makes it.
  CTextItemWidget(CView& parent, int32_t width);

  // Who hears of the row's activation, and with what argument.
  void SetActivationListener(Ref<ActivationListener> listener, uint32_t argument);

  void ApplyAttributes(const NodeAttr& first) override;
  CView* GetChildView() override { return nullptr; }
  void OnClick(const PointerAt& event) override;
  void OnFocus() override;
  void OnActivate() override;

 private:
  Ref<ActivationListener> listener_;
  uint32_t argument_ = 0;
};
