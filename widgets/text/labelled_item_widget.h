// `CLabelledItemWidget`, a list row built like a button (a face with a text label and an optional icon) with a small
// badge at its right end that shows while the pointer is over the row. It reports two activations, told apart by the
// number they carry: the row itself (Enter on the list, F4, a middle click) and the action zone at its right end (a
// click there, or Delete).
#pragma once

#include "gui/controls/text_label.h"
#include "widgets/base/widget.h"
#include "widgets/text/button_widget.h"
#include "widgets/text/text_look.h"

class CLabelledItemWidget final : public CWidgetBase {
 public:
  static constexpr int32_t kDesignFontSize = 20;
  static constexpr int32_t kDefaultLabelWidth = 200;
  static constexpr uint32_t kLabelTextColor = 0xFF404040;
  static constexpr int32_t kBadgeSide = 10;
  static constexpr uint8_t kFocusMarkFaceAlpha = 100;
  // What an activation carries: the row, or its action zone.
  static constexpr uint32_t kRowActivated = 3;
  static constexpr uint32_t kActionActivated = 0;

  explicit CLabelledItemWidget(CView& parent);

  void ApplyAttributes(const NodeAttr& first) override;
  void SetValueText(std::span<const uint8_t> bytes) override;
  void SetState(ItemState state) override;
  CView* GetChildView() override { return faceView_.Get(); }
  void ApplyStateLook() override;

  void OnClick(const PointerAt& event) override;
  void OnMiddleButton(const PointerAt& event) override;
  void OnHover(const PointerAt& event) override;
  void OnLeave(const PointerAt& event) override;
  bool OnKey(KeyAction action) override;
  void OnFocus() override;
  void OnBlur() override;
  void OnWidthChanged() override;
  void OnHeightChanged() override;
  void OnFocusMarkChanged() override;
  void OnActivate() override;

  const String& DisplayText() const { return displayText_; }
  CTextLabel& Label() const { return *label_; }
  CView* FaceView() const { return faceView_.Get(); }
  CView* BadgeView() const { return badgeView_.Get(); }
  bool OverBadge() const { return overBadge_; }

 private:
  FaceLook CurrentFaceLook() const;
  void ApplyItemAttribute(const NodeAttr& attr);
  bool InBadgeZone(const PointerAt& event) const;
  bool InActionZone(const PointerAt& event) const;
  void ReportActivation(uint32_t what);
  void ShowBadge(bool shown);
  bool IgnoresPointer() const { return GetState() != ItemState::Normal; }

  String displayText_;
  Ref<CTextLabel> label_;
  WeakRef<CView> iconView_;
  WeakRef<CView> faceView_;
  WeakRef<CView> badgeView_;
  IconLayout iconLayout_ = IconLayout::TextOnly;
  int32_t labelWidth_ = kDefaultLabelWidth;
  bool activateOnFocus_ = false;  // kept from the style; the row does not act on it
  uint32_t focusedLabelBack_ = 0;
  uint32_t normalLabelBack_ = 0;
  uint8_t savedFaceAlpha_ = 0;
  uint16_t badgeImageId_ = 0;
  uint16_t badgeHoverImageId_ = 0;
  bool badgeEnabled_ = false;
  bool overBadge_ = false;
};
