#include "forms/text/text_popup_list.h"

#include <algorithm>

namespace {

// Columns and rows that a list leaves free around itself, and what its title and message need besides their text.
constexpr size_t kWidthMargin = 6;
constexpr size_t kTitleCut = 9;
constexpr size_t kTitleMargin = 7;
constexpr size_t kMessageMargin = 4;
constexpr size_t kEntryMargin = 4;
constexpr size_t kRowsMargin = 10;
constexpr size_t kScrollRowsMargin = 12;
constexpr size_t kFrameRows = 2;
constexpr uint8_t kSelectedAttribute = 0x0F;
constexpr uint8_t kGreyForeground = 0x07;

}  // namespace

TextPopupList::~TextPopupList() { context_.screen.ScreenRestore(saved_); }

bool TextPopupList::Selectable(const ControlPopupItem& item) {
  return item.kind != PopupItemKind::Disabled && item.kind != PopupItemKind::Hidden &&
         item.kind != PopupItemKind::ExitKey;
}

bool TextPopupList::Skipped(size_t index) const {
  return entries_[index].token == kPopupSeparatorToken || entries_[index].kind == PopupItemKind::Disabled;
}

Status TextPopupList::InitFromList(const PopupListSpec& spec) {
  if (spec.head) head_ = *spec.head;
  if (spec.hidden > spec.items.size()) return EFI_INVALID_PARAMETER;
  TextScreen& screen = context_.screen;
  EngineStrings& strings = context_.strings;
  entries_.assign(spec.items.begin(), spec.items.end());
  hidden_ = spec.hidden;
  height_ = static_cast<uint16_t>(shownCount() + kFrameRows);

  size_t width = 0;
  for (const ControlPopupItem& item : entries_) {
    if (item.kind == PopupItemKind::Hidden || item.kind == PopupItemKind::ExitKey) continue;
    if (Result<String> text = strings.HiiGetStringPlatformLang(head_.hii, item.token)) {
      width = std::max(width, screen.TextWidth(*text));
    }
  }
  width = std::min(width, screen.columns() - kWidthMargin);
  title_.reset();
  if (spec.title != 0 && spec.title != EngineStrings::kInvalidStringId) {
    if (Result<String> title = strings.HiiGetStringPlatformLang(head_.hii, spec.title)) {
      title->resize(std::min(title->size(), screen.columns() - kTitleCut));
      width = std::max(width, screen.TextWidth(*title) + kTitleMargin);
      title_ = *std::move(title);
    }
  }
  message_.reset();
  if (spec.message != 0 && spec.message != EngineStrings::kInvalidStringId) {
    if (Result<String> message = strings.HiiGetStringPlatformLang(head_.hii, spec.message)) {
      for (const StringView line : TextLines(*message))
        width = std::max(width, screen.TextWidth(line) + kMessageMargin);
      message_ = *std::move(message);
    }
  }

  width += kEntryMargin;
  current_ = 0;
  first_ = 0;
  if (height_ > screen.rows() - kRowsMargin) {
    height_ = static_cast<uint16_t>(screen.rows() - kRowsMargin);
    width += 1;
    last_ = static_cast<uint16_t>(screen.rows() - kRowsMargin - 3);
  } else {
    last_ = static_cast<uint16_t>(height_ - 3);
  }
  width_ = static_cast<uint16_t>(width);
  const TextBoxColors colors = context_.hooks.HookGetColorScheme();
  foreground_ = colors.foreground;
  background_ = colors.background;
  border_ = true;
  barLayout_ = true;
  if (!saved_) saved_ = screen.ScreenSave();
  return EFI_SUCCESS;
}

void TextPopupList::FollowHighlight() {
  const size_t shown = shownCount();
  const size_t c = current_;
  const size_t span = height_ - 3;  // entries shown after the first one
  if (c < first_) {
    first_ = static_cast<uint16_t>(c);
    last_ = static_cast<uint16_t>(c + span);
  } else if (last_ < c) {
    if (shown - 1 < c + span || last_ + 1u >= c) {
      if (c >= shown - 1) {
        last_ = static_cast<uint16_t>(shown - 1);
        first_ = static_cast<uint16_t>(shown - height_ + 2);
      } else {
        last_ = static_cast<uint16_t>(c);
        first_ = static_cast<uint16_t>(c - span);
      }
    } else {
      first_ = static_cast<uint16_t>(c);
      last_ = static_cast<uint16_t>(c + span);
    }
  }
}

void TextPopupList::DrawScrollBar() {
  TextScreen& screen = context_.screen;
  const size_t shown = shownCount();
  const size_t column = column_ + width_ - 2;
  screen.ScreenDrawString(column, row_ + 1, StringView(&box_glyph::kArrowUp, 1), attribute());
  screen.ScreenDrawString(column, row_ + height_ - 2, StringView(&box_glyph::kArrowDown, 1), attribute());
  const size_t thumbStart = row_ + (height_ - 2) * first_ / shown + 2;
  const size_t thumbEnd = row_ + (height_ - 2) * last_ / shown + 2;
  for (size_t row = row_ + 2; row + 2 < row_ + height_; ++row) {
    const char16_t cell = row >= thumbStart && row < thumbEnd ? box_glyph::kBlock : box_glyph::kShade;
    screen.ScreenDrawString(column, row, StringView(&cell, 1), attribute());
  }
}

void TextPopupList::DrawEntry(size_t index) {
  TextScreen& screen = context_.screen;
  const ControlPopupItem& entry = entries_[index];
  const size_t row = row_ + index - first_ + 1;
  if (entry.token == kPopupSeparatorToken) {
    if (!border_) return;
    screen.ScreenDrawString(column_, row, BoxSeparator(scrollBar_ ? width_ - 2 : width_, !scrollBar_), 0);
    return;
  }
  const bool disabled = entry.kind == PopupItemKind::Disabled;
  uint8_t shown = disabled ? background_ | kGreyForeground : attribute();
  if (index == current_) shown = disabled ? background_ | kGreyForeground : kSelectedAttribute;
  const String text = context_.strings.HiiGetStringPlatformLang(head_.hii, entry.token).ValueOr(String());
  const size_t cells = width_ > (scrollBar_ ? 5u : 4u) ? width_ - (scrollBar_ ? 5 : 4) : 0;
  screen.ScreenDrawString(column_ + 2, row, StringView(text).substr(0, screen.StrCharsForWidth(text, cells)), shown);
}

Status TextPopupList::Draw() {
  TextScreen& screen = context_.screen;
  TRY(TextPopupWindow::Draw());
  const size_t shown = shownCount();
  scrollBar_ = shown > screen.rows() - kScrollRowsMargin;
  if (scrollBar_) {
    FollowHighlight();
    DrawScrollBar();
  }
  for (size_t index = first_; index <= last_ && index < shown; ++index) DrawEntry(index);
  screen.MarkDirty(row_ >= 2 ? row_ - 2 : 0, row_ + height_ + 3);
  return EFI_SUCCESS;
}

void TextPopupList::MoveUp() {
  if (current_ > 0) {
    --current_;
    if (Skipped(current_)) MoveUp();
    return;
  }
  for (size_t index = shownCount(); index-- > 0;) {
    if (Selectable(entries_[index])) {
      current_ = static_cast<uint16_t>(index);
      return;
    }
  }
}

void TextPopupList::MoveDown() {
  if (current_ + 1u < shownCount()) {
    ++current_;
    if (Skipped(current_)) MoveDown();
    return;
  }
  current_ = 0;
  for (size_t index = 0; index < shownCount(); ++index) {
    if (Selectable(entries_[index])) {
      current_ = static_cast<uint16_t>(index);
      return;
    }
  }
}

Status TextPopupList::HandleAction(TextAction& action) {
  const KeyCodeData* key = KeyOf(action);
  if (!key) return EFI_UNSUPPORTED;
  switch (context_.hooks.HookMapKeyAction(*key)) {
    case KeyAction::Up: MoveUp(); return EFI_SUCCESS;
    case KeyAction::Down: MoveDown(); return EFI_SUCCESS;
    case KeyAction::Enter: {
      const TextEvent choice = ListChoice{&current_};
      Report(&choice);
      return EFI_SUCCESS;
    }
    case KeyAction::Escape: Report(nullptr); return EFI_SUCCESS;
    default: break;
  }
  // The hot keys, from the highlight on, then once round from the top.
  const size_t count = entries_.size();
  for (size_t step = 0; step < count; ++step) {
    const size_t index = (current_ + step) % count;
    const ControlPopupItem& entry = entries_[index];
    if (entry.kind == PopupItemKind::Disabled || entry.kind == PopupItemKind::ExitKey || !BoxKeySet(entry.hotKey))
      continue;
    if (!BoxKeyMatches(entry.hotKey, *key)) continue;
    if (entry.kind == PopupItemKind::Hidden) {
      uint16_t hidden = static_cast<uint16_t>(index);
      const TextEvent choice = ListChoice{&hidden};
      Report(&choice);
    } else {
      current_ = static_cast<uint16_t>(index);
      const TextEvent choice = ListChoice{&current_};
      Report(&choice);
    }
    break;
  }
  return EFI_SUCCESS;
}
