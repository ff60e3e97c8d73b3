#include "forms/text/text_object.h"

#include <algorithm>

namespace {

// A window wider than the screen keeps this many columns free.
constexpr uint16_t kNarrowedMargin = 10;
// What a title that is too wide gives up for its "...".
constexpr size_t kTitleEllipsisCells = 7;
constexpr StringView kEllipsis = u"...";
// A title bar is the title's row and the line below it.
constexpr size_t kTitleBarRows = 2;

}  // namespace

std::vector<uint8_t> TextPromptOp(uint8_t opcode, uint8_t length, StringId prompt) {
  std::vector<uint8_t> op(length, 0);
  op[0] = opcode;
  op[1] = length;
  op[kTextPromptOffset] = static_cast<uint8_t>(prompt);
  op[kTextPromptOffset + 1] = static_cast<uint8_t>(prompt >> 8);
  return op;
}

Status TextObject::SetCallback(TextCallback callback) {
  callback_ = std::move(callback);
  return EFI_SUCCESS;
}

void TextObject::Report(const TextEvent* event) {
  // The callback may replace itself; it runs from a copy.
  if (TextCallback callback = callback_) callback(*this, event);
}

Status TextControl::Initialize(const TextControlHead& head) {
  TRY(TextObject::Initialize(head));
  if (!head.shown || (head.op.empty() && !head.text)) return EFI_UNSUPPORTED;
  head_ = head;
  return EFI_SUCCESS;
}

Status TextControl::SetPosition(uint16_t column, uint16_t row) {
  column_ = column;
  row_ = row;
  return EFI_SUCCESS;
}

Status TextControl::SetDimensions(uint16_t width, uint16_t height) {
  width_ = width;
  height_ = height;
  return EFI_SUCCESS;
}

Status TextControl::SetAttributes(uint8_t foreground, uint8_t background) {
  if (foreground != 0) foreground_ = foreground;
  if (background != 0) background_ = background;
  return EFI_SUCCESS;
}

String TextPopupWindow::Ellipsized(StringView text, size_t limit, size_t cells) {
  TextScreen& screen = context_.screen;
  if (screen.TextWidth(text) <= limit) return String(text);
  return String(text.substr(0, screen.StrCharsForWidth(text, cells))) + String(kEllipsis);
}

void TextPopupWindow::DrawTitleLine(size_t row, StringView text) {
  TextScreen& screen = context_.screen;
  String shown(text);
  if (screen.TextWidth(text) > width_) {
    const size_t fits = screen.StrCharsForWidth(text, width_);
    shown = String(text.substr(0, fits > kTitleEllipsisCells ? fits - kTitleEllipsisCells : 0)) + String(kEllipsis);
  }
  screen.ScreenDrawAligned(0, screen.columns(), row, TextAlign::Centre, u" " + shown + u" ", 0);
}

Status TextPopupWindow::Draw() {
  TextScreen& screen = context_.screen;
  if (width_ > screen.columns()) width_ = static_cast<uint16_t>(screen.columns() - kNarrowedMargin);
  row_ = static_cast<uint16_t>(height_ < screen.rows() ? (screen.rows() - height_) / 2 : 0);
  column_ = static_cast<uint16_t>((screen.columns() - width_) / 2);

  if (!barLayout_) {
    screen.ScreenDrawBox(column_, row_, width_, height_, attribute(), border_, true);
    if (title_) DrawTitleLine(row_, *title_);
    return TextControl::Draw();
  }

  const size_t titleRows = title_ ? kTitleBarRows : 0;
  const std::vector<StringView> lines = message_ ? TextLines(*message_) : std::vector<StringView>{};
  const size_t messageRows = message_ ? lines.size() + 1 : 0;
  // The title bar must stay on the screen.
  if (row_ < titleRows) row_ = static_cast<uint16_t>(titleRows);
  const size_t top = row_ - titleRows;
  screen.ScreenFillArea(column_, top, width_, titleRows + height_ + messageRows, attribute());
  if (width_ != 0) {
    if (title_) screen.ScreenDrawBoxBorder(column_, top, width_, titleRows + 1);
    if (messageRows != 0) screen.ScreenDrawBoxBorder(column_, row_ + height_ - 1, width_, messageRows + 1);
    screen.ScreenDrawBoxBorder(column_, top, width_, titleRows + height_ + messageRows);
  }
  if (title_) DrawTitleLine(row_ - 1, *title_);
  for (size_t line = 0; line < lines.size(); ++line) {
    const size_t limit = width_ > 2 ? width_ - 2 : 0;
    const size_t cells = width_ > 5 ? width_ - 5 : 0;
    DrawTitleLine(row_ + height_ + line, Ellipsized(lines[line], limit, cells));
  }
  return TextControl::Draw();
}
