// `CImageButtonWidget`: a clickable pair of image layers whose images change with focus, hover and selection, all
// taken from the normal image set by the look's id; it reports activation. In two-layer mode (set by pages) the
// focused look stacks the focused image on the hover one. Its layers, their sizing and the pointer's hover are those
// of the state image widget.
#pragma once

#include "widgets/images/state_image_widget.h"

class CImageButtonWidget final : public CStateImageWidget {
 public:
  explicit CImageButtonWidget(CView& parent) : CStateImageWidget(parent) {}

  void ApplyStateLook() override;
  void OnClick(const PointerAt& event) override;
  bool OnKey(KeyAction action) override;
  void OnFocus() override;
  void OnBlur() override;
  // Reports the activation (with an item, to an enabled view) and shows the look again.
  void OnActivate() override;

  void SetTwoLayerMode(bool on) { twoLayer_ = on; }
  CView* FirstLayer() const { return NormalLayer(); }
  CView* SecondLayer() const { return HoverLayer(); }

 private:
  // The first layer shows the look's image; the second shows `second` or, with id 0, nothing.
  void ShowLayers(uint16_t first, uint16_t second);

  bool twoLayer_ = false;
};
