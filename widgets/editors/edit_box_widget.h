// `CEditBoxWidget`, the field in which a number, a string or a password is typed. Entry only appends: typing adds at
// the end, Backspace takes the last character away, and Enter checks the entry and hands the new value to the event
// sink. A number must lie in its question's range (a minus sign begins a negative entry where the range reaches below
// 0), snaps down to its step, and steps with '+' and '-' without wrapping; a string must keep to its lengths; a
// password shows one mask character for each typed one and has each character vetted. A click brings up the graphics
// overlay's on-screen input for the field.
#pragma once

#include <cstdint>
#include <optional>

#include "gui/controls/text_label.h"
#include "gui/overlay/gop_overlay.h"
#include "widgets/editors/number_field.h"
#include "widgets/editors/value_editor.h"

// Vets each character typed into a password field: the dialog that owns the field decides what may be typed.
class PasswordKeyFilter {
 public:
  // The character to add for `typed` (the same one, or another); 0 or `kRefused` refuses it.
  virtual char16_t OnPasswordKey(KeyAction action, char16_t typed) = 0;
  // The last character was taken away.
  virtual void OnPasswordErased(char16_t key) = 0;

  static constexpr char16_t kRefused = 0x2000;

 protected:
  ~PasswordKeyFilter() = default;
};

namespace editor_event {
// An edit begins or goes on: before every typed character, the first Backspace of an edit and every step.
inline constexpr WidgetEventCode kEditing = WidgetEventCode::FieldNotice;
inline constexpr WidgetEventCode kCommitted = WidgetEventCode::ValueChanged;
// A password's last character was taken away.
inline constexpr WidgetEventCode kPasswordErased = WidgetEventCode{12};
}  // namespace editor_event

// The edit box's input flags, which the setup services hand a driver: bit 0 while a string field passes on '+',
// bit 1 while it passes on '-'.
inline constexpr uint32_t kEditInputPlus = 1u << 0;
inline constexpr uint32_t kEditInputMinus = 1u << 1;
uint32_t EditBoxInputFlags();

class CEditBoxWidget : public CValueEditor {
 public:
  static constexpr int32_t kDesignFontSize = 20;
  static constexpr uint32_t kFieldFillColor = 0x33FFFFFF;
  static constexpr char16_t kMaskCharacter = u'*';
  // The firmware update's PPPoE password, which commits on Enter like a string.
  static constexpr ItemSubKind kPppoePasswordItem = ItemSubKind{0x1003A};

  explicit CEditBoxWidget(CView& parent);

  // ---- What the tree tells the widget.
  void ApplyAttributes(const NodeAttr& first) override;
  void SetValueFormat(ValueFormatKind kind) override;
  void SetData(std::unique_ptr<NodeData> record) override;
  void SetValueText(std::span<const uint8_t> bytes) override;
  void SetState(ItemState state) override;
  CView* GetChildView() override { return label_->GetView(); }
  void ApplyStateLook() override;

  // The password dialog that owns the field vets its characters; without one, a character of one of the program's
  // own fields is kept when printable, and one typed into an engine question goes to its sink only (the password
  // dialog takes it from there).
  void SetPasswordKeyFilter(PasswordKeyFilter* filter) { passwordFilter_ = filter; }

  // ---- Input.
  void OnReleasedOver(const PointerAt& event) override;
  void OnClick(const PointerAt& event) override;
  bool OnKey(KeyAction action) override;
  void OnBlur() override;
  void OnWidthChanged() override;
  void OnHeightChanged() override;

  // ---- What the field holds, for the dialogs that read it and for tests.
  const String& ValueTextShown() const { return valueText_; }
  const String& EditText() const { return editText_; }
  // The label's text: the entry, or a password's mask.
  StringView LabelText() const { return label_->Text(); }
  uint16_t MinimumLength() const { return minimumLength_; }
  uint16_t MaximumLength() const { return maximumLength_; }
  bool Editing() const { return editing_; }
  bool ReportsEachChange() const { return reportEachChange_; }

 private:
  enum class FieldKind { None, Number, String, Password };

  FieldKind Field() const;
  // The lengths and the number's limits, from the format and the data record.
  void DeriveLimits();
  bool Full() const { return editText_.size() >= maximumLength_; }
  // The label shows the entry, or a password's mask of it.
  void ShowEntry();
  void ShowText(StringView text);
  void Revert();
  void FitToLabel();

  // Enter and its equivalents.
  bool Commit();
  bool CommitPassword();
  void CommitString();
  void CommitNumber();
  bool StepNumber(KeyAction action);
  void PassOnStringStep(KeyAction action);
  bool TypeCharacter(KeyAction action);
  bool TypePasswordSign(KeyAction action);
  bool Erase();
  // A password character after the filter: none when refused.
  std::optional<char16_t> VetPasswordKey(KeyAction action, char16_t typed);
  void CommitOnLeaving();

  // The graphics overlay's input for this field; none for a number of an unknown display.
  std::optional<OverlayMode> OverlayInput() const;
  void BringUpOverlay();
  static void OverlayOff();

  Ref<CTextLabel> label_;
  String valueText_;
  String editText_;
  // Whether there is an entry at all: a value was given and the field may hold characters.
  bool hasEntry_ = false;
  uint16_t minimumLength_ = 0;
  uint16_t maximumLength_ = 0;
  std::optional<NumberField> number_;
  bool reportEachChange_ = false;
  bool editing_ = false;
  PasswordKeyFilter* passwordFilter_ = nullptr;
};
