// `CStateImageWidget`: two image layers in the content view, a normal one and a hover one, that show the widget's
// images by look state; the frames and backgrounds of dialogs and pages. Without a hover image the hover layer stays
// transparent.
#pragma once

#include "widgets/base/widget.h"

class CStateImageWidget : public CWidgetBase {
 public:
  static constexpr uint32_t kHoverWithoutImageColor = 0xFFFFFFFF;

  explicit CStateImageWidget(CView& parent);

  void ApplyAttributes(const NodeAttr& first) override;
  void SetState(ItemState state) override;
  void ApplyStateLook() override;
  void OnHover(const PointerAt& event) override;
  void OnLeave(const PointerAt& event) override;
  void OnWidthChanged() override;
  void OnHeightChanged() override;
  CView* GetChildView() override { return normal_.Get(); }

  CView* NormalLayer() const { return normal_.Get(); }
  CView* HoverLayer() const { return hover_.Get(); }

 protected:
  // The image attributes' part of the pass: which looks have images, and the normal background.
  void ApplyImageAttributes();
  // Pointer events pass only in the normal state.
  bool Inert() const { return GetState() != ItemState::Normal; }

 private:
  WeakRef<CView> normal_;
  WeakRef<CView> hover_;
};

// Shows on `layer` the look's firmware file, else its image of the set when that has an id; false when it has
// neither, and the layer keeps what it showed.
bool ShowLookImage(CView& layer, const std::optional<Guid>& file, const WidgetImageRef& source);
// Shows an image of the set by id on `layer`.
void ShowSetImage(CView& layer, const Guid& set, uint16_t id);
