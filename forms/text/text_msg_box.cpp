#include "forms/text/text_msg_box.h"

#include <algorithm>

#include "forms/text/text_string_ids.h"

namespace {

namespace ids = text_string;

constexpr size_t kSubtitlePromptOffset = kTextPromptOffset;

constexpr uint16_t kMaxBoxWidth = 45;
constexpr uint16_t kTextMargin = 4;
constexpr uint16_t kLegendMargin = 8;
// The frame and title row above the body and the frame and spacing below it.
constexpr uint16_t kBodyFrameRows = 4;
// The separator and the button row.
constexpr uint16_t kButtonRows = 2;
constexpr size_t kButtonLabelCells = 10;
constexpr uint8_t kSelectedAttribute = 0x0F;
constexpr uint8_t kProgressForeground = 0x03;  // cyan
constexpr uint64_t kFullPercent = 100;

uint8_t BoxAttribute(uint8_t colorKind) {
  switch (colorKind) {
    case 1: return 0x71;  // blue on light grey
    case 3: return 0x2F;  // white on green
    case 4:
    case 5: return 0x4F;  // white on red
    case 6:
    case 7: return 0x7F;   // white on light grey
    default: return 0x1F;  // white on blue
  }
}

// 100, 99 or 98 divided into equal steps, one block each, in at most `cells` blocks.
size_t ProgressBarCells(size_t cells) {
  size_t width = cells;
  while (width > 1 && width < kFullPercent && kFullPercent % width != 0 && (kFullPercent - 1) % width != 0 &&
         (kFullPercent - 2) % width != 0) {
    --width;
  }
  return std::max<size_t>(width, 1);
}

const std::array<BoxText, 20> kEngineMessages = {{
    {ids::kLoadPreviousValuesTitle, kEngineStrings, ids::kLoadPreviousValues},
    {ids::kLoadFailSafeDefaultsTitle, kEngineStrings, ids::kLoadFailSafeDefaults},
    {ids::kLoadOptimizedDefaultsTitle, kEngineStrings, ids::kLoadOptimizedDefaults},
    {ids::kSaveSetupValuesTitle, kEngineStrings, ids::kSaveConfiguration},
    {ids::kSaveAndExitTitle, kEngineStrings, ids::kSaveAndExit},
    {ids::kExitWithoutSavingTitle, kEngineStrings, ids::kExitWithoutSaving},
    {ids::kSaveAndResetTitle, kEngineStrings, ids::kSaveAndReset},
    {ids::kResetWithoutSavingTitle, kEngineStrings, ids::kResetWithoutSaving},
    {ids::kGeneralHelp, kEngineStrings, ids::kKeyHelp},
    {ids::kSaveUserDefaultsTitle, kEngineStrings, ids::kSaveConfiguration},
    {ids::kRestoreUserDefaultsTitle, kEngineStrings, ids::kRestoreUserDefaults},
    {ids::kErrorTitle, kEngineStrings, ids::kInvalidPassword},
    {ids::kWarningTitle, kEngineStrings, ids::kClearOldPassword},
    {ids::kWarningTitle, kEngineStrings, ids::kClearOld},
    {ids::kWarningTitle, kEngineStrings, ids::kSecureBootShellNotice},
    {ids::kErrorTitle, kEngineStrings, ids::kInvalidInputRange},
    {ids::kWarningTitle, kEngineStrings, ids::kReservedBootOption},
    {ids::kWarningTitle, kEngineStrings, ids::kBootOptionNameReserved},
    {ids::kWarningTitle, kEngineStrings, ids::kSetBootOptionNameAndPath},
    {ids::kWarningTitle, kEngineStrings, ids::kSetDriverOptionNameAndPath},
}};

}  // namespace

const BoxText& EngineMessageText(EngineMessage message) { return kEngineMessages[static_cast<size_t>(message)]; }

Status TextSubtitleControl::Initialize(const TextControlHead& head) {
  TRY(TextControl::Initialize(head));
  alignment_ = TextAlign::Left;
  return EFI_SUCCESS;
}

Result<String> TextSubtitleControl::Message() {
  if (head_.op.size() < kSubtitlePromptOffset + 2) return EFI_OUT_OF_RESOURCES;
  const StringId prompt =
      static_cast<StringId>(head_.op[kSubtitlePromptOffset] | head_.op[kSubtitlePromptOffset + 1] << 8);
  Result<String> message = context_.strings.HiiGetStringPlatformLang(head_.hii, prompt);
  if (!message || message->empty()) return EFI_OUT_OF_RESOURCES;
  return message;
}

Status TextSubtitleControl::SetDimensions(uint16_t width, uint16_t height) {
  TRY(TextControl::SetDimensions(width, height));
  blankLine_.assign(width, u' ');
  return EFI_SUCCESS;
}

Result<uint16_t> TextSubtitleControl::GetControlHeight() {
  const String message = TRY(Message());
  return static_cast<uint16_t>(context_.screen.ScreenWrapText(message, width_).lineCount);
}

Status TextSubtitleControl::SetAlign(uint8_t alignment) {
  if (alignment > static_cast<uint8_t>(TextAlign::Right)) return EFI_INVALID_PARAMETER;
  alignment_ = static_cast<TextAlign>(alignment);
  return EFI_SUCCESS;
}

Status TextSubtitleControl::Draw() {
  TextScreen& screen = context_.screen;
  for (size_t line = 0; line < height_; ++line) screen.ScreenDrawString(column_, row_ + line, blankLine_, attribute());
  const String message = TRY(Message());
  const TextScreen::WrappedText wrapped = screen.ScreenWrapText(message, width_);
  const std::vector<StringView> lines = TextLines(wrapped.text);
  for (size_t line = 0; line < lines.size() && line < height_; ++line) {
    screen.ScreenDrawAligned(column_, column_ + width_, row_ + line, alignment_, lines[line], attribute());
  }
  return EFI_SUCCESS;
}

TextMsgBoxObject::TextMsgBoxObject(TextContext& context)
    : TextPopupWindow(context), body_(std::make_unique<TextSubtitleControl>(context)) {}

TextMsgBoxObject::~TextMsgBoxObject() {
  if (context_.postState == PostState::InSetup) context_.screen.ScreenRestore(saved_);
}

Status TextMsgBoxObject::Initialize(const TextControlHead& head) {
  TRY(TextPopupWindow::Initialize(head));
  if (!head.text) return EFI_UNSUPPORTED;
  const uint8_t colors = BoxAttribute(colorKind_);
  foreground_ = colors & 0x0F;
  background_ = colors & 0xF0;
  border_ = true;

  EngineStrings& strings = context_.strings;
  TextScreen& screen = context_.screen;
  const BoxText& text = *head.text;
  if (text.title != 0) {
    Result<String> title = text.title == EngineStrings::kInvalidStringId
                               ? Result<String>(EFI_NOT_FOUND)
                               : strings.HiiGetStringPlatformLang(head.hii, text.title);
    title_ = title ? *std::move(title) : String(u" ");
  }

  size_t width = title_ ? screen.TextWidth(*title_) : 0;
  if (Result<String> message = strings.HiiGetStringPlatformLang(text.strings, text.message)) {
    for (const StringView line : TextLines(*message)) width = std::max(width, screen.TextWidth(line));
  }
  width += kTextMargin;
  if (legend_ && screen.TextWidth(*legend_) > width) width = screen.TextWidth(*legend_) + kLegendMargin;
  width_ = static_cast<uint16_t>(std::min<size_t>(width, kMaxBoxWidth));

  if (context_.postState == PostState::InSetup) saved_ = screen.ScreenSave();
  if (context_.postState == PostState::Booting) {
    screen.GopClearScreen();
    screen.ScreenClear();
  }

  TextControlHead bodyHead{.hii = text.strings,
                           .type = ControlType::Subtitle,
                           .shown = true,
                           .op = TextPromptOp(kSubtitleOpcode, kSubtitleOpLength, text.message)};
  TRY(body_->Initialize(bodyHead));
  body_->SetDimensions(width_ - 2, 0);
  height_ = body_->GetControlHeight().ValueOr(0);
  body_->SetAttributes(foreground_, background_);
  height_ += kBodyFrameRows;
  body_->SetDimensions(width_ - 2, height_ - 3);
  body_->SetAlign(static_cast<uint8_t>(TextAlign::Centre));
  return EFI_SUCCESS;
}

Status TextMsgBoxObject::SetType(uint8_t type) {
  type_ = type;
  if ((type & kMsgBoxKindMask) != 0) height_ += kButtonRows;
  return EFI_SUCCESS;
}

void TextMsgBoxObject::DrawLabel(size_t column, size_t row, StringId id, size_t cells, bool selected) {
  TextScreen& screen = context_.screen;
  const String label = context_.strings.HiiGetStringPlatformLang(kEngineStrings, id).ValueOr(String());
  const StringView cut = StringView(label).substr(0, screen.StrCharsForWidth(label, cells));
  screen.ScreenDrawString(column, row, cut, selected ? kSelectedAttribute : attribute());
}

void TextMsgBoxObject::DrawProgress() {
  TextScreen& screen = context_.screen;
  const uint64_t value = std::min(progress_, kFullPercent);
  const size_t inner = width_ > 2 ? width_ - 2 : 0;
  const size_t step = kFullPercent / ProgressBarCells(inner);
  const uint8_t block = background_ | kProgressForeground;
  const size_t last = column_ + inner;  // the rightmost cell inside the frame
  size_t cell = column_ + 1;
  const String blockText(1, box_glyph::kBlock);
  for (uint64_t percent = 0; percent < value; ++percent) {
    if (percent % step != 0 || cell > last) continue;
    screen.ScreenDrawString(cell++, row_ + height_ - 2, blockText, block);
  }
  if (value == kFullPercent) {
    while (cell <= last) screen.ScreenDrawString(cell++, row_ + height_ - 2, blockText, block);
  }
  // The percentage lies on the separator and the legend on the bottom frame, each as it stands: callers and the
  // platform read these lines off the screen.
  String percentText;
  for (char c : std::to_string(value)) percentText += static_cast<char16_t>(c);
  percentText += u'%';
  screen.ScreenDrawAligned(column_, column_ + width_, row_ + height_ - 3, TextAlign::Centre, percentText, attribute());
  if (legend_) {
    screen.ScreenDrawAligned(column_, column_ + width_, row_ + height_ - 1, TextAlign::Centre, *legend_, attribute());
  }
}

void TextMsgBoxObject::DrawButtons() {
  TextScreen& screen = context_.screen;
  const size_t buttonRow = row_ + height_ - 2;
  screen.ScreenDrawString(column_, row_ + height_ - 3, BoxSeparator(width_), 0);
  switch (kind()) {
    case MsgBoxKind::OkCancel:
    case MsgBoxKind::YesNo: {
      const bool okCancel = kind() == MsgBoxKind::OkCancel;
      DrawLabel(column_ + width_ / 3 - 2, buttonRow, okCancel ? ids::kOk : ids::kYes, kButtonLabelCells,
                selection_ == 0);
      DrawLabel(column_ + width_ / 3 * 2 - 2, buttonRow, okCancel ? ids::kCancel : ids::kNo, kButtonLabelCells,
                selection_ == 1);
      break;
    }
    case MsgBoxKind::Custom: {
      if (buttons_.empty()) break;
      const size_t share = width_ / buttons_.size();
      for (size_t button = 0; button < buttons_.size(); ++button) {
        const String label =
            context_.strings.HiiGetStringPlatformLang(kEngineStrings, buttons_[button]).ValueOr(String());
        const size_t cells = std::min(screen.TextWidth(label), share);
        DrawLabel(column_ + share * button + (share - cells) / 2, buttonRow, buttons_[button], share,
                  selection_ == button);
      }
      break;
    }
    case MsgBoxKind::Progress: DrawProgress(); break;
    default: DrawLabel(column_ + width_ / 2, buttonRow, ids::kOk, kButtonLabelCells, true); break;
  }
  screen.MarkDirty(row_ + height_ - 3, row_ + height_);
}

Status TextMsgBoxObject::Draw() {
  TextScreen& screen = context_.screen;
  TRY(TextPopupWindow::Draw());
  if (kind() != MsgBoxKind::None) DrawButtons();
  body_->SetPosition(column_ + 1, row_ + 2);
  body_->SetAlign(type_ >> kMsgBoxAlignShift);
  const Status drawn = body_->Draw();
  if (type_ == 0 && legend_) {
    const String legend = Ellipsized(*legend_, width_ > 2 ? width_ - 2 : 0, width_ > 5 ? width_ - 5 : 0);
    screen.ScreenDrawAligned(column_, column_ + width_, row_ + height_ - 1, TextAlign::Centre, u" " + legend + u" ",
                             attribute());
  }
  screen.MarkDirty(row_, row_ + height_);
  screen.ScreenFlush();
  return drawn;
}

Status TextMsgBoxObject::HandleAction(TextAction& action) {
  const KeyCodeData* key = KeyOf(action);
  if (!key) return EFI_UNSUPPORTED;
  const uint8_t last = buttons_.empty() ? 0 : static_cast<uint8_t>(buttons_.size() - 1);
  switch (context_.hooks.HookMapKeyAction(*key)) {
    case KeyAction::Left:
      if (kind() == MsgBoxKind::Custom) {
        if (selection_ > 0) --selection_;
      } else if (kind() != MsgBoxKind::Ok && selection_ == 1) {
        selection_ = 0;
      }
      Draw();
      break;
    case KeyAction::Right:
      if (kind() == MsgBoxKind::Custom) {
        if (selection_ < last) ++selection_;
      } else if (kind() != MsgBoxKind::Ok && selection_ == 0) {
        selection_ = 1;
      }
      Draw();
      break;
    case KeyAction::Enter:
      if (type_ != 0) {
        const TextEvent choice = MsgBoxChoice{selection_};
        Report(&choice);
      }
      break;
    case KeyAction::Escape: {
      selection_ = kMsgBoxCancel;
      const TextEvent choice = MsgBoxChoice{kMsgBoxCancel};
      Report(&choice);
      action.ClearAction();
      break;
    }
    default: break;
  }
  return EFI_SUCCESS;
}

Result<uint8_t> MsgBoxRun(TextMsgBoxObject& box, TextAction& action) {
  uint8_t result = kMsgBoxNoChoice;
  box.SetCallback([&result](TextObject&, const TextEvent* event) {
    if (const auto* choice = event ? std::get_if<MsgBoxChoice>(event) : nullptr) result = choice->button;
  });
  while (result == kMsgBoxNoChoice) {
    if (action.pending()) action.ClearAction();
    box.Draw();
    const Status got = action.GetAction();
    if (got == EFI_NOT_READY) continue;
    if (Failed(got)) return got;
    box.HandleAction(action);
    box.context().screen.ScreenFlush();
  }
  return result;
}

Result<uint8_t> MsgBoxShow(TextContext& context, TextAction& action, const BoxText& text, uint8_t type) {
  TextMsgBoxObject box(context);
  const TextControlHead head{.hii = kEngineStrings, .shown = true, .text = &text};
  // A box that cannot be made decides nothing.
  if (Failed(box.Initialize(head))) return EFI_UNSUPPORTED;
  box.SetType(type);
  return MsgBoxRun(box, action);
}
