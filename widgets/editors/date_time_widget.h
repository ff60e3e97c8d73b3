// `CDateTimeWidget`, what the date and the time widgets share: closed, a label with the value ("03/07/2024",
// "09:05:00"); opened by Enter, a picker inside the widget with three number fields (day, month, year, or hour,
// minute, second), an up and a down button for each, and "Set" and "Cancel". The arrows step the focused field or
// move between the fields; "Set" or Enter write the three numbers into the value and report it; "Cancel", Escape
// or a release elsewhere close the picker without a change. The widget reports when the picker opens and closes,
// so that the page's timed refresh waits meanwhile. `CDateWidget` and `CTimeWidget` choose the fields.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "gui/controls/text_label.h"
#include "uefi/runtime_services.h"
#include "widgets/containers/flow_layout.h"
#include "widgets/editors/picked_time.h"
#include "widgets/editors/value_editor.h"
#include "widgets/text/button_widget.h"

class CDateTimeWidget : public CValueEditor {
 public:
  static constexpr int32_t kDesignFontSize = 20;
  static constexpr int32_t kLabelWidth = 300;
  static constexpr uint32_t kValueTextColor = 0xFFFFFFFF;
  static constexpr uint32_t kFieldTextColor = 0xFF404040;
  // Where the labels of "Set" and "Cancel" start inside their buttons.
  static constexpr int32_t kSetLabelLeft = 30;
  static constexpr int32_t kCancelLabelLeft = 15;
  // The picker's buttons against its number fields: a step button's height, and "Set" and "Cancel" 3/2 of a field's
  // width.
  static constexpr int32_t kStepButtonHeight = 16;
  static constexpr int32_t kChoiceButtonWidthRatio = 3;
  static constexpr int32_t kChoiceButtonWidthPer = 2;

  // The picker's buttons, by what they do.
  enum class ButtonRole : uint8_t { Up, Down, Set, Cancel };

  ~CDateTimeWidget() override;

  // ---- What the tree tells the widget.
  void ApplyAttributes(const NodeAttr& first) override;
  void SetValueText(std::span<const uint8_t> bytes) override;
  void SetState(ItemState state) override;
  CView* GetChildView() override { return valueLabel_->GetView(); }
  void ApplyStateLook() override;

  // ---- Input.
  void OnReleasedOver(const PointerAt& event) override;
  bool OnKey(KeyAction action) override;
  // "Set" and "Cancel" hand their arrow keys up as notifications: they move the focus between the two.
  void OnNotify(WidgetNotifyCode code) override;
  void OnWidthChanged() override;
  void OnHeightChanged() override;

  // A picker button was pressed; `field` is the step buttons' field.
  void OnPickerButton(ButtonRole role, size_t field);

  // ---- For tests and pages.
  bool PickerOpen() const { return open_; }
  const String& ValueTextShown() const { return valueText_; }
  StringView FieldText(size_t field) const { return fieldLabels_[field]->Text(); }
  CView* FieldView(size_t field) const { return fieldLabels_[field]->GetView(); }
  CButtonWidget& StepButton(ButtonRole role, size_t field) const;
  CButtonWidget& SetButton() const;
  CButtonWidget& CancelButton() const;
  CView* Panel() const { return panel_.Get(); }

 protected:
  CDateTimeWidget(CView& parent, PickerKind kind);

 private:
  class ButtonSink;
  class PanelHeightWatch;
  // The picker's buttons in the order of their items: up 1-3, down 1-3, "Set", "Cancel".
  static constexpr size_t kButtonCount = 2 * PickedTime::kFieldCount + 2;
  static constexpr size_t kSetItem = 2 * PickedTime::kFieldCount;
  static constexpr size_t kCancelItem = kSetItem + 1;

  Ref<CButtonWidget> MakeButton(CView& panel, size_t item);
  // The press of the button whose item is `item`.
  void OnButtonItem(const GuiItem& item);

  // How far the content lies inside the view, where the inset attributes put it: the value's text has that much room
  // above and below it, and beside it.
  int32_t ContentTop() const { return InnerView().GetTop(); }
  int32_t ContentLeft() const { return InnerView().GetLeft(); }
  void Open();
  void ShowPicker();
  void HidePicker();
  void Close();
  void Set();
  void Cancel();
  void Step(size_t field, bool up);
  void ShowField(size_t field);
  void MoveFieldFocus(size_t from, size_t to);
  // The field whose label has the keyboard focus; none when another view has it.
  std::optional<size_t> FocusedField(const CView& focused) const;
  // From "Set" to "Cancel" or back; false when neither has the focus.
  bool SwapButtonFocus(const CView* focused);
  void ReportPicker(uint64_t tick);
  // The fields and the two buttons, as the focus order takes them while the picker is open.
  std::array<CView*, PickedTime::kFieldCount + 2> FocusGroup() const;
  void ApplyButtonAttributes(const NodeAttr& first);
  void ApplyImage(size_t slot);
  void SizePickerButtons();
  int32_t PanelFrameHeight(const CView& panel) const;

  PickerKind kind_;
  Ref<CTextLabel> valueLabel_;
  String valueText_;
  bool open_ = false;
  WeakRef<CView> panel_;
  Ref<FlowLayout> panelLayout_;
  Ref<PanelHeightWatch> heightWatch_;
  int32_t appliedPanelHeight_ = -1;
  // The buttons report their presses to the widget alone: each carries an item of the widget's as its name.
  std::unique_ptr<ButtonSink> buttonSink_;
  std::array<GuiItem, kButtonCount> buttonItems_{};
  std::array<Ref<CButtonWidget>, PickedTime::kFieldCount> upButtons_;
  std::array<Ref<CButtonWidget>, PickedTime::kFieldCount> downButtons_;
  std::array<Ref<CTextLabel>, PickedTime::kFieldCount> fieldLabels_;
  Ref<CButtonWidget> setButton_;
  Ref<CButtonWidget> cancelButton_;
  std::optional<PickedTime> picked_;
  // The image-set images of the picker's buttons, by attribute: twelve GUIDs and ids.
  static constexpr size_t kImageSlots = 12;
  std::array<WidgetImageRef, kImageSlots> buttonImages_{};
  // The attributes that "Set" and "Cancel" take from the widget's list, kept as long as the buttons name them.
  std::unique_ptr<NodeAttr> buttonAttributes_;
};
