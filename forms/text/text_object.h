// The text kinds from which the text-mode boxes are built. `TextObject` holds the callback through which a kind
// reports its result; `TextControl` adds the control it shows, its place and its colours; `TextPopupWindow` is the
// centred window, with an optional title bar and message bar, that every box derives from.
//
// The operations are those of every kind, in this order: Initialize, Draw, HandleAction, SetCallback, SetFocus,
// SetPosition, SetDimensions, SetAttributes, GetControlHeight. Making a kind calls its base's constructor first;
// destroying it releases its own resources, then its base's. HandleAction answers EFI_UNSUPPORTED for an action
// that the kind does not take, so that a caller may offer it to the next object.
#pragma once

#include <functional>
#include <optional>
#include <variant>
#include <vector>

#include "forms/setup_data.h"
#include "forms/text/text_action.h"
#include "forms/text/text_context.h"

// The title and message of a box, as string ids of one package.
struct BoxText {
  StringId title = 0;
  HiiHandle strings = kEngineStrings;
  StringId message = 0;
};

// A made-up statement of `length` bytes whose prompt is `prompt`, for a control that shows a string of its own.
inline constexpr uint8_t kSubtitleOpcode = 0x02;
inline constexpr uint8_t kSubtitleOpLength = 7;
inline constexpr size_t kTextPromptOffset = 2;
std::vector<uint8_t> TextPromptOp(uint8_t opcode, uint8_t length, StringId prompt);

// What a control shows: the control's package, its type, its variable, and either the statement that it shows or
// the text of a box.
struct TextControlHead {
  HiiHandle hii = nullptr;
  ControlType type = ControlType::None;
  bool shown = false;  // a head that does not say so is refused
  VariableIndex variable = 0;
  std::vector<uint8_t> op;
  const BoxText* text = nullptr;
};

// What a kind reports to its callback. A null event means that the user cancelled, except for the message box,
// which reports Escape as button 1.
struct MsgBoxChoice {
  uint8_t button;
};
struct EditBoxEntry {
  VariableIndex variable;
  uint32_t offset;
  uint32_t width;
  StringView text;
};
// The entry chosen in a list; the callee may move the list's highlight through it.
struct ListChoice {
  uint16_t* index;
};
using TextEvent = std::variant<MsgBoxChoice, EditBoxEntry, ListChoice>;

class TextObject;
using TextCallback = std::function<void(TextObject& sender, const TextEvent* event)>;

class TextObject {
 public:
  explicit TextObject(TextContext& context) : context_(context) {}
  TextObject(const TextObject&) = delete;
  virtual ~TextObject() = default;

  virtual Status Initialize(const TextControlHead&) { return EFI_SUCCESS; }
  virtual Status Draw() { return EFI_SUCCESS; }
  virtual Status HandleAction(TextAction&) { return EFI_UNSUPPORTED; }
  virtual Status SetCallback(TextCallback callback);

  TextContext& context() const { return context_; }

 protected:
  void Report(const TextEvent* event);
  bool HasCallback() const { return static_cast<bool>(callback_); }

  TextContext& context_;

 private:
  TextCallback callback_;
};

class TextControl : public TextObject {
 public:
  using TextObject::TextObject;

  // Refuses a head that is not marked as shown or that has neither a statement nor a box text.
  Status Initialize(const TextControlHead& head) override;
  virtual Status SetFocus(bool) { return EFI_UNSUPPORTED; }
  virtual Status SetPosition(uint16_t column, uint16_t row);
  virtual Status SetDimensions(uint16_t width, uint16_t height);
  // A colour of 0 keeps the current one.
  virtual Status SetAttributes(uint8_t foreground, uint8_t background);
  virtual Result<uint16_t> GetControlHeight() { return EFI_UNSUPPORTED; }

  uint16_t column() const { return column_; }
  uint16_t row() const { return row_; }
  uint16_t width() const { return width_; }
  uint16_t height() const { return height_; }
  uint8_t foreground() const { return foreground_; }
  uint8_t background() const { return background_; }
  uint8_t attribute() const { return foreground_ | background_; }
  bool focused() const { return focus_; }
  const TextControlHead& head() const { return head_; }

 protected:
  // The key of a key action, or null for ticks.
  static const KeyCodeData* KeyOf(const TextAction& action) { return action.key(); }

  TextControlHead head_;
  uint16_t column_ = 0;
  uint16_t row_ = 0;
  uint16_t width_ = 0;
  uint16_t height_ = 0;
  uint8_t foreground_ = 0;
  uint8_t background_ = 0;
  bool focus_ = false;
};

class TextPopupWindow : public TextControl {
 public:
  using TextControl::TextControl;

  // Centred on the screen, with a shadow; or, with the bar layout, with a title bar above the body and a message
  // bar below it.
  Status Draw() override;
  Status SetFocus(bool) override { return EFI_SUCCESS; }

  void SetTitle(std::optional<String> title) { title_ = std::move(title); }
  void SetMessage(std::optional<String> message) { message_ = std::move(message); }
  void SetBorder(bool border) { border_ = border; }
  void SetBarLayout(bool barLayout) { barLayout_ = barLayout; }
  const std::optional<String>& title() const { return title_; }
  const std::optional<String>& message() const { return message_; }

 protected:
  // A line centred across the screen as " text ", shortened to end in "..." when wider than the window.
  void DrawTitleLine(size_t row, StringView text);
  // The text cut to `cells` cells with "..." after it, when it is wider than `limit` cells.
  String Ellipsized(StringView text, size_t limit, size_t cells);

  std::optional<String> title_;
  std::optional<String> message_;
  bool border_ = false;
  bool barLayout_ = false;
};
