// `CButtonWidget`, the clickable button of the setup: dialog buttons, clickable list entries, tabs and top-bar items,
// and the value buttons of the date, time, clock and drop-down widgets. A face view shows the look's image (or lets
// the widget's background through) and holds the text label; an icon view beside or above it shows the look's icon.
// The button reports activation, focus and, when asked, the pointer's coming and going to its event sink.
#pragma once

#include "gui/controls/text_label.h"
#include "widgets/base/widget.h"

// Where a button's icon goes against its text.
enum class IconLayout : uint8_t { TextOnly = 0, IconLeft = 1, IconRight = 2, IconAbove = 3 };

class CButtonWidget : public CWidgetBase {
 public:
  static constexpr int32_t kDesignFontSize = 20;
  static constexpr int32_t kDefaultLabelWidth = 200;
  static constexpr uint32_t kLabelTextColor = 0xFF404040;
  // The focused background's alpha on a button that only carries the focus mark.
  static constexpr uint32_t kFocusMarkAlpha = 0x14;

  explicit CButtonWidget(CView& parent);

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
  void OnWidthChanged() override;
  void OnHeightChanged() override;
  void OnFocusMarkChanged() override;
  void OnActivate() override;

  const String& DisplayText() const { return displayText_; }
  CTextLabel& Label() const { return *label_; }
  CView* FaceView() const { return faceView_.Get(); }
  CView* IconView() const { return iconView_.Get(); }

 private:
  friend void ButtonWidgetSetText(CButtonWidget& button, StringView text);

  enum class FaceLook { Selected, HoverFocused, Hover, Focused, FocusMarkOnly, Normal };
  FaceLook CurrentFaceLook() const;
  void ApplyButtonAttributes(const NodeAttr& first);
  bool HasIcon() const;
  // The layouts of a new text: beside the icon, above it, or text alone.
  void LayOutBeside(StringView text);
  void PlaceBesideIcon();
  void LayOutAbove(StringView text);
  void LayOutTextOnly(StringView text);
  // The events of an activation: the pointer counts as gone, then the activation itself.
  void ReportActivation();
  bool IgnoresPointer() const { return GetState() != ItemState::Normal; }

  String displayText_;
  Ref<CTextLabel> label_;
  WeakRef<CView> faceView_;
  WeakRef<CView> iconView_;
  IconLayout iconLayout_ = IconLayout::TextOnly;
  int32_t labelWidth_ = kDefaultLabelWidth;
  bool activateOnFocus_ = false;
  uint32_t focusedLabelBack_ = 0;
  uint32_t normalLabelBack_ = 0;
  uint8_t savedFaceAlpha_ = 0;
  bool reportWhenDisabled_ = false;
  bool reportHover_ = false;
};

// Sets the button's label text directly, without a value and without changing its display text, as the date and time
// pickers label their buttons.
void ButtonWidgetSetText(CButtonWidget& button, StringView text);
