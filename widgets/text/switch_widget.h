// `CSwitchWidget`, an on/off value such as a checkbox question: a face view whose picture follows the value and the
// look, and two labels on it ("On" and "Off", or "PWM" and "DC" for a fan's mode). A click on the half that is not
// current, or Enter, asks the event sink for the other value; the switch changes only when it is handed the new one.
#pragma once

#include <array>
#include <optional>

#include "gui/controls/text_label.h"
#include "widgets/base/widget.h"

// The switch's own attributes: its labels, and the face pictures of each look for either value, as firmware files
// (image id 0), image-set GUIDs and image ids.
enum SwitchAttrId : int32_t {
  SwitchAttrLabelMode = 398,
  SwitchAttrFileNormalOn = 501,
  SwitchAttrFileNormalOff = 502,
  SwitchAttrFileSelectedOn = 503,
  SwitchAttrFileSelectedOff = 504,
  SwitchAttrFileHoverOn = 505,
  SwitchAttrFileHoverOff = 506,
  SwitchAttrFileFocusedOn = 507,
  SwitchAttrFileFocusedOff = 508,
  SwitchAttrFileHoverFocusedOn = 509,
  SwitchAttrFileHoverFocusedOff = 510,
  SwitchAttrGuidNormalOn = 539,
  SwitchAttrGuidNormalOff = 540,
  SwitchAttrGuidSelectedOn = 541,
  SwitchAttrGuidSelectedOff = 542,
  SwitchAttrGuidHoverOn = 543,
  SwitchAttrGuidHoverOff = 544,
  SwitchAttrGuidHoverFocusedOn = 545,
  SwitchAttrGuidHoverFocusedOff = 546,
  SwitchAttrGuidFocusedOn = 547,
  SwitchAttrGuidFocusedOff = 548,
  SwitchAttrIdNormalOn = 549,
  SwitchAttrIdNormalOff = 550,
  SwitchAttrIdSelectedOn = 551,
  SwitchAttrIdSelectedOff = 552,
  SwitchAttrIdHoverFocusedOn = 553,
  SwitchAttrIdHoverFocusedOff = 554,
  SwitchAttrIdHoverOn = 555,
  SwitchAttrIdHoverOff = 556,
  SwitchAttrIdFocusedOn = 557,
  SwitchAttrIdFocusedOff = 558,
};

// What the labels say.
enum class SwitchLabels : uint32_t { None = 0, OnOff = 1, PwmDc = 2 };

class CSwitchWidget final : public CWidgetBase {
 public:
  static constexpr int32_t kDesignFontSize = 14;
  static constexpr uint32_t kLabelTextColor = 0xFFF2B700;

  explicit CSwitchWidget(CView& parent);

  void ApplyAttributes(const NodeAttr& first) override;
  void SetValueText(std::span<const uint8_t> bytes) override;
  void SetState(ItemState state) override;
  CView* GetChildView() override { return faceView_.Get(); }
  void ApplyStateLook() override;

  void OnClick(const PointerAt& event) override;
  void OnHover(const PointerAt& event) override;
  void OnLeave(const PointerAt& event) override;
  bool OnKey(KeyAction action) override;
  void OnFocus() override;
  void OnBlur() override;
  void OnLeftChanged() override;
  void OnTopChanged() override;
  void OnWidthChanged() override;
  void OnHeightChanged() override;
  void OnActivate() override;

  bool IsOn() const { return on_; }
  CView* FaceView() const { return faceView_.Get(); }
  CTextLabel& LeftLabel() const { return *leftLabel_; }
  CTextLabel& RightLabel() const { return *rightLabel_; }

 private:
  // The pictures of one look, for either value.
  struct ImageRow {
    std::optional<Guid> onFile;
    std::optional<Guid> offFile;
    WidgetImageRef on;
    WidgetImageRef off;
  };
  ImageRow& Row(LookState look) { return rows_[LookIndex(look)]; }
  bool ApplySwitchAttribute(const NodeAttr& attr);
  // The label texts that are missing, in the attributes' words ("On") or the value's ("ON").
  void FillTexts(bool capitals);
  // Shows the row's picture for the value; false when the row has none to show.
  bool ShowRow(const ImageRow& row);
  void ShowNormalRow();
  bool IgnoresPointer() const { return GetState() != ItemState::Normal; }

  SwitchLabels labelMode_ = SwitchLabels::OnOff;
  WeakRef<CView> faceView_;
  Ref<CTextLabel> leftLabel_;
  Ref<CTextLabel> rightLabel_;
  std::optional<String> leftText_;
  std::optional<String> rightText_;
  std::array<ImageRow, kLookStateCount> rows_{};
  bool on_ = false;
};
