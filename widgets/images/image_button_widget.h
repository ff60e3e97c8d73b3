// `CImageButtonWidget`: a clickable pair of image layers whose images change with focus, hover and selection, all
// taken from the normal image set by the look's id; it reports activation. In two-layer mode (set by pages) the
// focused look stacks the focused image on the hover one.
#pragma once

#include "widgets/base/widget.h"

class CImageButtonWidget final : public CWidgetBase {
 public:
  explicit CImageButtonWidget(CView& parent);

  void ApplyAttributes(const NodeAttr& first) override;
  void SetState(ItemState state) override;
  void ApplyStateLook() override;
  void OnClick(const PointerAt& event) override;
  void OnHover(const PointerAt& event) override;
  void OnLeave(const PointerAt& event) override;
  bool OnKey(KeyAction action) override;
  void OnFocus() override;
  void OnBlur() override;
  void OnWidthChanged() override;
  void OnHeightChanged() override;
  // Reports the activation (with an item, to an enabled view) and shows the look again.
  void OnActivate() override;
  CView* GetChildView() override { return first_.Get(); }

  void SetTwoLayerMode(bool on) { twoLayer_ = on; }
  CView* FirstLayer() const { return first_.Get(); }
  CView* SecondLayer() const { return second_.Get(); }

 private:
  bool Inert() const { return GetState() != ItemState::Normal; }
  // The first layer shows the look's image; the second shows `second` or, with id 0, nothing.
  void ShowLayers(uint16_t first, uint16_t second);

  WeakRef<CView> first_;
  WeakRef<CView> second_;
  bool twoLayer_ = false;
};
