#include "forms/text/text_edit_box.h"

#include <algorithm>

#include "forms/parser/ifr_accessors.h"

namespace {

constexpr uint16_t kTextMargin = 4;
constexpr uint16_t kScreenMargin = 10;
constexpr uint16_t kFrameRows = 3;
constexpr char16_t kMask = u'*';
constexpr char16_t kFirstPrintable = u' ';
constexpr char16_t kLastPrintable = u'~';

// Keys that say nothing by themselves: a lock key, or a record without scan code and character.
bool SilentKey(const KeyCodeData& key) {
  return key.position == KeyPosition::CapsLock || key.position == KeyPosition::NumLock ||
         key.position == KeyPosition::ScrollLock || (key.key.scanCode == ScanCode::Null && key.key.unicodeChar == 0);
}

// Overwrites a secret before its memory goes back to the pool.
void Wipe(String& text) {
  std::fill(text.begin(), text.end(), u'\0');
  volatile char16_t* cells = text.data();
  for (size_t at = 0; at < text.size(); ++at) cells[at] = 0;
  text.clear();
}

}  // namespace

TextEditBox::~TextEditBox() {
  context_.screen.ScreenRestore(saved_);
  if (masked_) {
    Wipe(text_);
    Wipe(backup_);
  }
}

Status TextEditBox::SetMask(bool masked) {
  masked_ = masked;
  if (masked) maskCharacter_ = kMask;
  return EFI_SUCCESS;
}

Status TextEditBox::SetText(const char16_t* text) {
  // Assigned in place, so that a secret set before is overwritten rather than left in a freed buffer.
  text_.assign(text ? text : u"");
  return EFI_SUCCESS;
}

Status TextEditBox::Initialize(const TextControlHead& head) {
  TRY(TextPopupWindow::Initialize(head));
  const TextBoxColors colors = context_.hooks.HookGetColorScheme();
  foreground_ = colors.foreground;
  background_ = colors.background;
  border_ = true;

  TextScreen& screen = context_.screen;
  const StringId prompt = IfrGetPrompt(head.op);
  title_.reset();
  if (prompt != EngineStrings::kInvalidStringId) {
    if (Result<String> title = context_.strings.HiiGetStringPlatformLang(head.hii, prompt)) title_ = *std::move(title);
  }

  maximum_ = static_cast<uint16_t>(IfrGetMaximum(head.op));
  size_t width = std::max<size_t>(title_ ? screen.TextWidth(*title_) : 0, maximum_) + kTextMargin;
  const size_t widest = screen.columns() - kScreenMargin;
  if (width > widest) {
    height_ += static_cast<uint16_t>((width + widest - 1) / widest - 1);
    width = widest;
  }
  if (text_.size() > maximum_) text_.resize(maximum_);
  // Both buffers have room for the longest text from the start: typing never moves a secret into a new buffer and
  // leaves a copy of it behind in the old one, where the wipe at the end would not reach it.
  text_.reserve(size_t{maximum_} + 1);
  backup_.reserve(size_t{maximum_} + 1);
  saved_ = screen.ScreenSave();
  backup_ = text_;
  height_ = static_cast<uint16_t>(height_ + maximum_ / width + kFrameRows);
  return SetDimensions(static_cast<uint16_t>(width), height_);
}

void TextEditBox::TakeBackup() {
  if (edited_) return;
  backup_ = text_;
  edited_ = true;
}

void TextEditBox::Append(char16_t character) {
  if (text_.size() >= maximum_) {
    context_.hooks.HookRejectedKey();
    return;
  }
  TakeBackup();
  text_ += character;
  Draw();
}

EditBoxEntry TextEditBox::Entry() const {
  const uint32_t offset = context_.setupData ? IfrGetVarOffset(head_.op, *context_.setupData, head_.hii) : 0;
  return {head_.variable, offset, IfrGetValueWidth(head_.op), text_};
}

Status TextEditBox::HandleAction(TextAction& action) {
  const KeyCodeData* key = KeyOf(action);
  if (!key) return EFI_UNSUPPORTED;
  switch (context_.hooks.HookMapKeyAction(*key)) {
    case KeyAction::Left:
    case KeyAction::Right:
    case KeyAction::Up:
    case KeyAction::Down:
    case KeyAction::Tab: Draw(); return EFI_SUCCESS;
    case KeyAction::Enter: {
      const TextEvent entry = Entry();
      Report(&entry);
      edited_ = false;
      Draw();
      return EFI_SUCCESS;
    }
    case KeyAction::Escape:
      if (edited_) text_ = backup_;
      Report(nullptr);
      edited_ = false;
      Draw();
      return EFI_SUCCESS;
    case KeyAction::Backspace:
      if (!text_.empty()) {
        TakeBackup();
        text_.pop_back();
        Draw();
      }
      return EFI_SUCCESS;
    default: break;
  }
  const char16_t character = key->key.unicodeChar;
  if (character == 0 || character == u'\r') {
    if (!SilentKey(*key)) context_.hooks.HookRejectedKey();
  } else if (character >= kFirstPrintable && character <= kLastPrintable) {
    Append(character);
  } else if (masked_) {
    context_.hooks.HookRejectedKey();
  } else {
    Append(character);
  }
  return EFI_SUCCESS;
}
