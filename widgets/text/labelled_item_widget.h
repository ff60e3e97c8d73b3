// `CLabelledItemWidget`, a list row built like a button (a face with a text label and an optional icon) with a small
// badge at its right end that shows while the pointer is over the row. It reports two activations, told apart by the
// number they carry: the row itself (Enter on the list, F4, a middle click) and the action zone at its right end (a
// click there, or Delete).
#pragma once

#include "widgets/text/face_widget.h"

class CLabelledItemWidget final : public CFaceWidget {
 public:
  static constexpr int32_t kBadgeSide = 10;
  static constexpr uint8_t kFocusMarkFaceAlpha = 100;
  // What an activation carries: the row, or its action zone.
  static constexpr uint32_t kRowActivated = 3;
  static constexpr uint32_t kActionActivated = 0;

  explicit CLabelledItemWidget(CView& parent);

  void ApplyAttributes(const NodeAttr& first) override;
  void SetValueText(std::span<const uint8_t> bytes) override;
  void ApplyStateLook() override;

  void OnClick(const PointerAt& event) override;
  void OnMiddleButton(const PointerAt& event) override;
  void OnHover(const PointerAt& event) override;
  void OnLeave(const PointerAt& event) override;
  bool OnKey(KeyAction action) override;
  void OnFocus() override;
  void OnBlur() override;
  void OnActivate() override;

  CView* BadgeView() const { return badgeView_.Get(); }
  bool OverBadge() const { return overBadge_; }

 private:
  void ApplyItemAttribute(const NodeAttr& attr);
  bool InBadgeZone(const PointerAt& event) const;
  bool InActionZone(const PointerAt& event) const;
  void ReportActivation(uint32_t what);
  void ShowBadge(bool shown);

  WeakRef<CView> badgeView_;
  uint16_t badgeImageId_ = 0;
  uint16_t badgeHoverImageId_ = 0;
  bool badgeEnabled_ = false;
  bool overBadge_ = false;
};
