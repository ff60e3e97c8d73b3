// The text message box: a title, a word-wrapped message and either a row of buttons (Ok, Ok and Cancel, Yes and No,
// or up to four of the caller's) or a progress bar, and the button that the user chose. The engine's own warnings
// and the post-manager message, information and progress boxes are drawn with it.
#pragma once

#include <array>
#include <memory>

#include "forms/text/text_object.h"

// The body of a box: a message wrapped to the control's width and aligned in it.
class TextSubtitleControl : public TextControl {
 public:
  using TextControl::TextControl;

  Status Initialize(const TextControlHead& head) override;
  // EFI_OUT_OF_RESOURCES when the message is missing or empty; the box is then drawn without it.
  Status Draw() override;
  Status SetDimensions(uint16_t width, uint16_t height) override;
  // The number of lines of the message wrapped to the control's width.
  Result<uint16_t> GetControlHeight() override;
  Status SetAlign(uint8_t alignment);

 private:
  Result<String> Message();

  TextAlign alignment_ = TextAlign::Left;
  String blankLine_;
};

// The buttons of a box: the low nibble of its type. The high nibble aligns its message.
enum class MsgBoxKind : uint8_t { None = 0, Ok = 1, OkCancel = 2, YesNo = 3, Custom = 4, Progress = 5 };
inline constexpr uint8_t kMsgBoxKindMask = 0x0F;
inline constexpr uint8_t kMsgBoxAlignShift = 4;
inline constexpr size_t kMsgBoxMaxButtons = 4;
// The button that Escape reports, and what a box that could not be shown gives.
inline constexpr uint8_t kMsgBoxCancel = 1;
inline constexpr uint8_t kMsgBoxNoChoice = 0xFF;

class TextMsgBoxObject : public TextPopupWindow {
 public:
  explicit TextMsgBoxObject(TextContext& context);
  ~TextMsgBoxObject() override;

  Status Initialize(const TextControlHead& head) override;
  Status Draw() override;
  Status HandleAction(TextAction& action) override;
  Status SetFocus(bool focus) override {
    focus_ = focus;
    return EFI_SUCCESS;
  }
  Status SetType(uint8_t type);

  // Set before Initialize, which sizes the box for them.
  void SetColorKind(uint8_t kind) { colorKind_ = kind; }
  void SetLegend(std::optional<String> legend) { legend_ = std::move(legend); }
  void SetButtons(std::vector<StringId> buttons) { buttons_ = std::move(buttons); }
  // In percent; more than 100 is shown as 100.
  void SetProgress(uint64_t percent) { progress_ = percent; }

  uint8_t selection() const { return selection_; }
  uint8_t type() const { return type_; }

 private:
  MsgBoxKind kind() const { return static_cast<MsgBoxKind>(type_ & kMsgBoxKindMask); }
  void DrawButtons();
  void DrawLabel(size_t column, size_t row, StringId id, size_t cells, bool selected);
  void DrawProgress();

  std::unique_ptr<ScreenBuffer> saved_;
  std::unique_ptr<TextSubtitleControl> body_;
  uint8_t type_ = 0;
  uint8_t selection_ = 0;
  std::optional<String> legend_;
  std::vector<StringId> buttons_;
  uint8_t colorKind_ = 0;
  uint64_t progress_ = 0;
};

// The modal loop: draws the box and hands it the actions of `action` until its callback has a button, or until the
// input fails for a reason other than that no key came.
Result<uint8_t> MsgBoxRun(TextMsgBoxObject& box, TextAction& action);

// A white-on-blue box for one of the engine's texts, shown until the user chooses: Ok and Yes are 0, Cancel, No and
// Escape 1. EFI_UNSUPPORTED when the box could not be made; the input's failure when it could not be read.
Result<uint8_t> MsgBoxShow(TextContext& context, TextAction& action, const BoxText& text, uint8_t type);

// The engine's own box texts.
enum class EngineMessage : uint8_t {
  LoadPreviousValues,
  LoadFailSafeDefaults,
  LoadOptimizedDefaults,
  SaveSetupValues,
  SaveAndExit,
  ExitWithoutSaving,
  SaveAndReset,
  ResetWithoutSaving,
  GeneralHelp,
  SaveUserDefaults,
  RestoreUserDefaults,
  InvalidPassword,
  ClearOldPassword,
  ClearOld,
  SecureBootShellNotice,
  InvalidInputRange,
  ReservedBootOption,
  BootOptionNameReserved,
  SetBootOptionNameAndPath,
  SetDriverOptionNameAndPath,
};
const BoxText& EngineMessageText(EngineMessage message);
