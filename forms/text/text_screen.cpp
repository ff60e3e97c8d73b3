#include "forms/text/text_screen.h"

#include <algorithm>

#include "uefi/device_path.h"
#include "uefi/handles.h"
#include "uefi/text.h"

namespace {

constexpr char16_t kBlank = u' ';
constexpr char16_t kNarrowMarker = 0xFFF0;
constexpr char16_t kWideMarker = 0xFFF1;
constexpr uint8_t kShadowAttribute = 0x00;

// A run of this many cells or fewer is always sent whole: cutting it would cost more than it saves.
constexpr size_t kShortRun = 10;

// ANSI colour numbers, by console colour: black, blue, green, cyan, red, magenta, brown, light grey.
constexpr std::array<uint8_t, 8> kAnsiForegroundTable = {30, 34, 32, 36, 31, 35, 33, 37};
constexpr std::array<uint8_t, 8> kAnsiBackgroundTable = {40, 44, 42, 46, 41, 45, 43, 47};
constexpr uint8_t kAbsent = 0xFF;
// The characters after ESC '[' that may hold a sequence's numbers and its 'm'.
constexpr size_t kAnsiSpan = 8;
constexpr uint8_t kBrightBit = 0x08;
// ESC [ m, up to its 'm'.
constexpr size_t kEmptySequenceLength = 2;

// The longest colour sequence that a wrapped text carries over to its next line.
constexpr size_t kCarriedSequence = 12;

uint8_t ColorIndex(const std::array<uint8_t, 8>& table, uint8_t number) {
  const auto found = std::find(table.begin(), table.end(), number);
  return found == table.end() ? 0 : static_cast<uint8_t>(found - table.begin());
}

bool StartsWithSequence(StringView text) { return text.size() >= 2 && text[0] == kEscape && text[1] == u'['; }

// The last complete colour sequence of a line, when it is short enough to carry.
String EscSequenceRemember(StringView line) {
  String remembered;
  for (size_t at = 0; at + 1 < line.size(); ++at) {
    if (!StartsWithSequence(line.substr(at))) continue;
    const size_t end = line.find(u'm', at);
    if (end == StringView::npos) break;
    if (end - at + 1 <= kCarriedSequence) remembered = String(line.substr(at, end - at + 1));
    at = end;
  }
  return remembered;
}

}  // namespace

AnsiColor AnsiColorParse(StringView text, uint8_t base) {
  if (!StartsWithSequence(text)) return {};
  std::array<uint8_t, 3> parts = {kAbsent, kAbsent, kAbsent};
  size_t separators = 0;
  uint8_t number = kAbsent;
  const size_t end = std::min(text.size(), 2 + kAnsiSpan);
  for (size_t at = 2; at < end; ++at) {
    const char16_t c = text[at];
    if (IsDigit(c)) {
      number = static_cast<uint8_t>((number == kAbsent ? 0 : number) * 10 + (c - u'0'));
    } else if (c == u';') {
      if (separators < 2) parts[separators] = number;
      ++separators;
      number = kAbsent;
    } else if (c == u'm') {
      // The numbers are positional: bright ; foreground ; background, the last one always the background.
      const uint8_t bright = separators >= 1 ? parts[0] : kAbsent;
      const uint8_t foreground = separators >= 2 ? parts[1] : kAbsent;
      uint8_t attribute = base;
      if (number != kAbsent) attribute = (attribute & 0x0F) | ColorIndex(kAnsiBackgroundTable, number) << 4;
      if (foreground != kAbsent) attribute = (attribute & 0xF0) | ColorIndex(kAnsiForegroundTable, foreground);
      if (bright != kAbsent) attribute = (attribute & ~kBrightBit) | ((bright << 3) & kBrightBit);
      return {at, static_cast<uint8_t>(attribute)};
    } else {
      return {};
    }
  }
  return {};
}

String StrStripEscapes(StringView text) {
  static constexpr StringView kWrittenEscape = u"\\x1b[";
  String stripped;
  for (size_t at = 0; at < text.size();) {
    size_t body = StringView::npos;
    if (StartsWithSequence(text.substr(at))) body = at + 2;
    if (text.substr(at).starts_with(kWrittenEscape)) body = at + kWrittenEscape.size();
    if (body != StringView::npos) {
      const size_t end = text.find(u'm', body);
      if (end != StringView::npos) {
        at = end + 1;
        continue;
      }
    }
    stripped += text[at++];
  }
  return stripped;
}

void StrUpperCaseN(std::span<char16_t> text, size_t count) {
  for (char16_t& unit : text.first(std::min(count, text.size()))) {
    if (unit >= u'a' && unit <= u'z') unit = static_cast<char16_t>(unit - u'a' + u'A');
  }
}

String BoxSeparator(size_t width, bool rightEnd) {
  String line(1, box_glyph::kTeeRight);
  line.append(width > 2 ? width - 2 : 0, box_glyph::kHorizontal);
  if (rightEnd) line += box_glyph::kTeeLeft;
  return line;
}

std::vector<StringView> TextLines(StringView text) {
  std::vector<StringView> lines;
  size_t start = 0;
  for (size_t at = 0; at < text.size(); ++at) {
    if (text[at] != u'\n' && text[at] != u'\r') continue;
    lines.push_back(text.substr(start, at - start));
    if (text[at] == u'\r' && at + 1 < text.size() && text[at + 1] == u'\n') ++at;
    start = at + 1;
  }
  lines.push_back(text.substr(start));
  return lines;
}

TextScreen::TextScreen(EngineStrings& strings) : strings_(strings) { ScreenBuffersCreate(); }

void TextScreen::SetGridSize(size_t columns, size_t rows) {
  if (columns * rows > ScreenBuffer::kCells) Panic("a text grid larger than the screen buffer");
  columns_ = columns;
  rows_ = rows;
}

void TextScreen::ScreenBuffersCreate() {
  console_ = std::make_unique<ScreenBuffer>();
  draw_ = std::make_unique<ScreenBuffer>();
  ScreenBufferReset(kTextAttributeNormal);
}

void TextScreen::ScreenBufferReset(uint8_t attribute) {
  draw_->signature = ScreenBuffer::kLiveSignature;
  draw_->attributes.fill(attribute);
  draw_->characters.fill(kBlank);
}

void TextScreen::ScreenClear() {
  ScreenBufferReset(kTextAttributeNormal);
  if (SimpleTextOutputProtocol* out = gSystem->conOut) {
    out->EnableCursor(out, false);
    out->SetAttribute(out, kTextAttributeNormal);
    out->ClearScreen(out);
    // The console now shows blanks. Its copy must say so, or a box drawn again as it was before the clear would
    // compare equal to the copy and never reach the console.
    console_->attributes.fill(kTextAttributeNormal);
    console_->characters.fill(kBlank);
  }
  MarkDirty(0, rows_ - 1);
}

void TextScreen::MarkDirty(size_t first, size_t last) {
  dirtyFirst_ = dirtyFirst_ == kNoRow ? first : std::min(dirtyFirst_, first);
  dirtyLast_ = dirtyLast_ == kNoRow ? last : std::max(dirtyLast_, last);
}

std::unique_ptr<ScreenBuffer> TextScreen::ScreenSave() const {
  auto copy = std::make_unique<ScreenBuffer>(*draw_);
  copy->signature = ScreenBuffer::kSavedSignature;
  return copy;
}

void TextScreen::ScreenRestore(std::unique_ptr<ScreenBuffer>& copy) {
  if (!copy || copy->signature != ScreenBuffer::kSavedSignature) return;
  *console_ = ScreenBuffer{};
  *draw_ = *copy;
  draw_->signature = ScreenBuffer::kLiveSignature;
  MarkDirty(0, rows_ - 1);
  ScreenFlush();
  copy.reset();
}

void TextScreen::ScreenLoad(const ScreenBuffer& copy) {
  *draw_ = copy;
  draw_->signature = ScreenBuffer::kLiveSignature;
}

void TextScreen::ConsoleSetModeForSize() {
  SimpleTextOutputProtocol* out = gSystem->conOut;
  if (!out) return;
  out->Reset(out, false);
  const size_t maxMode = static_cast<size_t>(std::max(out->mode->maxMode, 0));
  size_t chosen = maxMode;
  for (size_t mode = 0; mode < maxMode; ++mode) {
    size_t columns = 0;
    size_t rows = 0;
    if (Succeeded(out->QueryMode(out, mode, &columns, &rows)) && columns == columns_ && rows == rows_) {
      chosen = mode;
      break;
    }
  }
  if (Failed(out->SetMode(out, chosen))) {
    SetGridSize(kFallbackColumns, kFallbackRows);
    out->SetMode(out, 0);
  }
}

void TextScreen::GopLocate() {
  gop_ = nullptr;
  for (const Handle handle : HandlesWith(GraphicsOutputProtocol::kGuid)) {
    if (HandleHas(handle, DevicePath::kGuid)) gop_ = LocateProtocol<GraphicsOutputProtocol>();
  }
}

void TextScreen::GopClearScreen() {
  if (!gop_ || !gop_->mode || !gop_->mode->info) return;
  BltPixel black{};
  gop_->Blt(gop_, &black, BltOperation::VideoFill, 0, 0, 0, 0, gop_->mode->info->horizontalResolution,
            gop_->mode->info->verticalResolution, 0);
}

size_t TextScreen::TextWidth(StringView text) { return strings_.StrDisplayWidth(text) / EngineStrings::kGlyphHeight; }

size_t TextScreen::CharWidth(char16_t character) { return TextWidth(StringView(&character, 1)); }

size_t TextScreen::StrCharsForWidth(StringView text, size_t width) {
  size_t used = 0;
  size_t count = 0;
  for (const char16_t c : text) {
    const size_t cells = CharWidth(c);
    if (used + cells > width) break;
    used += cells;
    ++count;
  }
  return count;
}

void TextScreen::ScreenDrawString(size_t column, size_t row, StringView text, uint8_t attribute) {
  if (row >= rows_ || text.empty()) return;
  const size_t width = TextWidth(text);
  if (width == 0) return;
  const size_t limit = CellCount();
  size_t index = row * columns_ + column;
  if (attribute != 0) {
    for (size_t cell = index; cell < std::min(index + width, limit); ++cell) draw_->attributes[cell] = attribute;
  }
  uint8_t current = attribute;
  for (size_t at = 0; at < text.size();) {
    const char16_t c = text[at];
    if (c == kNarrowMarker || c == kWideMarker) {
      ++at;
      continue;
    }
    if (c == kEscape) {
      const AnsiColor color = AnsiColorParse(text.substr(at), attribute);
      if (color.length != 0) {
        // An empty sequence names no colour and leaves the one in force.
        if (color.length != kEmptySequenceLength) current = color.attribute;
        at += color.length + 1;
        continue;
      }
    }
    if (index >= limit) break;
    draw_->characters[index] = c;
    if (current != 0) draw_->attributes[index] = current;
    index += CharIsWide(c) ? 2 : 1;
    ++at;
  }
}

TextScreen::WrappedText TextScreen::ScreenWrapText(StringView text, size_t width) {
  WrappedText wrapped;
  String carried;
  const auto emit = [&](StringView line) {
    String out;
    if (!carried.empty() && !StartsWithSequence(line)) out = carried;
    out += line;
    if (String last = EscSequenceRemember(out); !last.empty()) carried = std::move(last);
    if (wrapped.lineCount != 0) wrapped.text += u'\n';
    wrapped.text += out;
    ++wrapped.lineCount;
  };
  for (StringView rest : TextLines(text)) {
    bool broken = false;
    while (TextWidth(rest) > width) {
      broken = true;
      // At least one character goes on each line, so that a glyph wider than the line still moves the wrap on.
      const size_t fits = std::max<size_t>(StrCharsForWidth(rest, width), 1);
      size_t blank = 0;
      for (size_t at = fits - 1; at >= 1; --at) {
        if (rest[at] == kBlank) {
          blank = at;
          break;
        }
      }
      if (blank != 0) {
        emit(rest.substr(0, blank));
        rest.remove_prefix(blank + 1);
      } else {
        emit(rest.substr(0, fits));
        rest.remove_prefix(fits);
      }
    }
    // A line that ended at a break has nothing left; an empty line of the source is still a line.
    if (!broken || !rest.empty()) emit(rest);
  }
  return wrapped;
}

void TextScreen::ScreenDrawWrapped(size_t column, size_t row, size_t width, size_t maxLines, StringView text,
                                   uint8_t attribute) {
  const WrappedText wrapped = ScreenWrapText(text, width);
  const std::vector<StringView> lines = TextLines(wrapped.text);
  for (size_t line = 0; line < std::min(lines.size(), maxLines); ++line) {
    ScreenDrawString(column, row + line, lines[line], attribute);
  }
}

void TextScreen::ScreenDrawAligned(size_t left, size_t right, size_t row, TextAlign alignment, StringView text,
                                   uint8_t attribute) {
  const size_t width = TextWidth(text);
  if (width == 0) return;
  switch (alignment) {
    case TextAlign::Right:
      ScreenDrawString(width < right && right - width >= left ? right - width : left, row, text, attribute);
      return;
    case TextAlign::Left: ScreenDrawString(left, row, text, attribute); return;
    case TextAlign::Centre:
      if (right > left && width < right - left) {
        ScreenDrawString(left + (right - width - left) / 2, row, text, attribute);
      } else {
        const size_t span = right > left ? right - left : 0;
        ScreenDrawString(left, row, text.substr(0, StrCharsForWidth(text, span)), attribute);
      }
      return;
  }
}

void TextScreen::ScreenFillArea(size_t column, size_t row, size_t width, size_t height, uint8_t attribute) {
  // The area stops before the last row and the last column, which scroll the console when written.
  if (column + 1 >= columns_ || row + 1 >= rows_) return;
  const size_t endRow = row + height >= rows_ ? rows_ - 1 : row + height;
  if (column + width >= columns_) width = columns_ - column - 1;
  for (size_t y = row; y < endRow; ++y) {
    const size_t start = y * columns_ + column;
    std::fill_n(draw_->characters.begin() + start, width, kBlank);
    std::fill_n(draw_->attributes.begin() + start, width, attribute);
    // A wide glyph just left of the area would lose its second half.
    if (column > 0 && CharIsWide(console_->characters[start - 1])) draw_->characters[start - 1] = kBlank;
  }
}

void TextScreen::ScreenDrawBoxBorder(size_t column, size_t row, size_t width, size_t height) {
  if (height == 0 || width < 2) return;
  const String middle(width - 2, box_glyph::kHorizontal);
  ScreenDrawString(column, row, box_glyph::kTopLeft + middle + box_glyph::kTopRight, 0);
  ScreenDrawString(column, row + height - 1, box_glyph::kBottomLeft + middle + box_glyph::kBottomRight, 0);
  for (size_t y = row + 1; y + 1 < row + height; ++y) {
    ScreenDrawString(column, y, StringView(&box_glyph::kVertical, 1), 0);
    ScreenDrawString(column + width - 1, y, StringView(&box_glyph::kVertical, 1), 0);
  }
}

void TextScreen::ScreenDrawBox(size_t column, size_t row, size_t width, size_t height, uint8_t attribute, bool border,
                               bool shadow) {
  if (shadow) ScreenFillArea(column + 2, row + 1, width, height, kShadowAttribute);
  ScreenFillArea(column, row, width, height, attribute);
  if (border && width != 0) ScreenDrawBoxBorder(column, row, width, height);
}

// Sends runs of cells to the console, setting the attribute and the cursor only when they change.
class TextScreen::ConsoleWriter {
 public:
  ConsoleWriter(TextScreen& screen, SimpleTextOutputProtocol& out) : screen_(screen), out_(out) {}

  void StartRow(size_t row) {
    out_.EnableCursor(&out_, false);
    out_.SetCursorPosition(&out_, 0, row);
    cursorColumn_ = 0;
    cursorRow_ = row;
  }

  // Cells [first, end) of one row, all with the attribute of the first.
  void Send(size_t row, size_t first, size_t end) {
    const ScreenBuffer& draw = *screen_.draw_;
    const size_t base = row * screen_.columns_;
    line_.clear();
    size_t cell = first;
    while (cell < end) {
      const char16_t c = draw.characters[base + cell];
      line_ += c;
      cell += screen_.CharIsWide(c) ? 2 : 1;
    }
    const uint8_t attribute = draw.attributes[base + first];
    if (attribute != attribute_) {
      out_.SetAttribute(&out_, attribute);
      attribute_ = attribute;
    }
    if (cursorColumn_ != first || cursorRow_ != row) out_.SetCursorPosition(&out_, first, row);
    out_.OutputString(&out_, line_.c_str());
    cursorColumn_ = std::min(cell, screen_.columns_);
    cursorRow_ = row;
    if (cursorColumn_ >= screen_.columns_) {
      cursorColumn_ = 0;
      cursorRow_ = row + 1;
    }
  }

 private:
  static constexpr int kNone = -1;
  TextScreen& screen_;
  SimpleTextOutputProtocol& out_;
  String line_;
  int attribute_ = kNone;
  size_t cursorColumn_ = 0;
  size_t cursorRow_ = kNoRow;
};

bool TextScreen::RowUnchanged(size_t row) const {
  const size_t base = row * columns_;
  return std::equal(draw_->attributes.begin() + base, draw_->attributes.begin() + base + columns_,
                    console_->attributes.begin() + base) &&
         std::equal(draw_->characters.begin() + base, draw_->characters.begin() + base + columns_,
                    console_->characters.begin() + base);
}

void TextScreen::FlushRow(ConsoleWriter& writer, size_t row) {
  if (RowUnchanged(row)) return;
  writer.StartRow(row);
  const size_t base = row * columns_;
  // Writing the grid's last cell would scroll the console.
  const size_t end = row + 1 == rows_ ? columns_ - 1 : columns_;
  const auto& attributes = draw_->attributes;
  const auto& characters = draw_->characters;
  const auto charDiffers = [&](size_t cell) { return characters[base + cell] != console_->characters[base + cell]; };

  size_t start = 0;
  while (start < end) {
    size_t runEnd = start + 1;
    while (runEnd < end && attributes[base + runEnd] == attributes[base + start]) ++runEnd;
    // A run may be cut into a skipped head, a sent middle and a tail that is looked at again as a run of its own.
    while (start < runEnd) {
      if (runEnd - start <= kShortRun ||
          !std::equal(attributes.begin() + base + start, attributes.begin() + base + runEnd,
                      console_->attributes.begin() + base + start)) {
        writer.Send(row, start, runEnd);
        start = runEnd;
        break;
      }
      size_t firstDiff = start;
      while (firstDiff < runEnd && !charDiffers(firstDiff)) ++firstDiff;
      if (firstDiff == runEnd) {
        start = runEnd;
        break;
      }
      size_t lastDiff = runEnd - 1;
      while (!charDiffers(lastDiff)) --lastDiff;
      // Erase what is left of a wide glyph that the console shows under the change.
      const char16_t drawn = characters[base + lastDiff];
      if (!CharIsWide(drawn) && CharIsWide(console_->characters[base + lastDiff]) && lastDiff + 1 < runEnd) {
        lastDiff += 1;
      } else if (CharIsWide(drawn) && lastDiff + 1 < columns_ &&
                 CharIsWide(console_->characters[base + lastDiff + 1]) && lastDiff + 2 < runEnd) {
        lastDiff += 2;
      }
      if (firstDiff - start > kShortRun) {
        start = firstDiff;
        continue;
      }
      if (runEnd - lastDiff - 1 > kShortRun) {
        writer.Send(row, start, lastDiff + 1);
        start = lastDiff + 1;
        continue;
      }
      writer.Send(row, start, runEnd);
      start = runEnd;
    }
  }
}

void TextScreen::ScreenFlush() {
  if (dirtyFirst_ == kNoRow || dirtyLast_ == kNoRow) return;
  SimpleTextOutputProtocol* out = gSystem->conOut;
  if (!out || dirtyFirst_ >= rows_) return;
  if (dirtyFirst_ > dirtyLast_) std::swap(dirtyFirst_, dirtyLast_);
  dirtyLast_ = std::min(dirtyLast_, rows_ - 1);

  ConsoleWriter writer(*this, *out);
  for (size_t row = dirtyFirst_; row <= dirtyLast_; ++row) FlushRow(writer, row);

  const size_t first = dirtyFirst_ * columns_;
  const size_t count = (dirtyLast_ - dirtyFirst_ + 1) * columns_;
  std::copy_n(draw_->attributes.begin() + first, count, console_->attributes.begin() + first);
  std::copy_n(draw_->characters.begin() + first, count, console_->characters.begin() + first);
  dirtyFirst_ = kNoRow;
  dirtyLast_ = kNoRow;
}

void TextScreen::PostMessageScroll() {
  PostMessageRegion& region = postMessages_;
  if (region.top >= region.bottomLimit) return;
  const size_t right = std::min(region.rightLimit, columns_);
  if (region.left >= right) return;
  const size_t width = right - region.left;
  // The bottom row may lie below the grid; its storage still has to be inside the buffer.
  const auto inside = [&](size_t row) { return row * columns_ + right <= ScreenBuffer::kCells; };
  for (size_t row = region.top + 1; row <= region.bottomLimit && inside(row); ++row) {
    const size_t from = row * columns_ + region.left;
    const size_t to = from - columns_;
    std::copy_n(draw_->attributes.begin() + from, width, draw_->attributes.begin() + to);
    std::copy_n(draw_->characters.begin() + from, width, draw_->characters.begin() + to);
  }
  if (inside(region.bottomLimit)) {
    std::fill_n(draw_->characters.begin() + region.bottomLimit * columns_ + region.left, width, kBlank);
  }
}

Status TextScreen::ScreenPrintPostMessage(StringView text, bool lineMode) {
  PostMessageRegion& region = postMessages_;
  if (lineMode && region.cursorRow > region.bottomLimit) {
    PostMessageScroll();
    region.cursorRow = region.bottomLimit;
    region.cursorColumn = region.left;
  }
  const size_t available = lineMode ? region.rightLimit : columns_;
  size_t line = 0;  // lines advanced so far
  size_t column = region.cursorColumn;
  StringView rest = text;
  while (true) {
    const size_t end = std::min(rest.find_first_of(u"\r\n"), rest.size());
    StringView segment = rest.substr(0, end);
    size_t fits = StrCharsForWidth(segment, available > column ? available - column : 0);
    // A line with no room left moves on rather than drawing nothing for ever.
    if (fits == 0 && !segment.empty() && column == 0) fits = 1;
    if (lineMode && region.cursorRow + line >= rows_) {
      PostMessageScroll();
      region.cursorRow = rows_ - line - 1;
    }
    const bool cut = segment.size() > fits;
    if (cut) segment = segment.substr(0, fits);
    ScreenDrawString(column, region.cursorRow + line, segment, region.attribute);
    column += segment.size();
    if (cut) {
      rest.remove_prefix(fits);
      column = 0;
      ++line;
      continue;
    }
    if (end == rest.size()) break;
    const bool lineFeed = rest[end] == u'\n' || (end + 1 < rest.size() && rest[end + 1] == u'\n');
    rest.remove_prefix(end + (rest[end] == u'\r' && lineFeed ? 2 : 1));
    column = 0;
    if (lineFeed) ++line;
  }
  if (region.ready) {
    MarkDirty(region.top, region.cursorRow + line);
    ScreenFlush();
  }
  if (lineMode) {
    region.cursorColumn = region.left;
    region.cursorRow = std::min(region.cursorRow + line + 1, rows_);
  } else {
    region.cursorColumn = column >= columns_ ? column % columns_ : column;
    region.cursorRow += line;
    if (region.cursorRow > region.bottomLimit) {
      PostMessageScroll();
      region.cursorRow = region.bottomLimit;
    }
  }
  return EFI_SUCCESS;
}

void TextScreen::PostMessageRegionPlace(size_t newTop) {
  PostMessageRegion& region = postMessages_;
  if (!region.ready) {
    const size_t cursor = region.cursorRow;
    // Messages that would fall off the bottom below the image are given up from the top.
    if (cursor + newTop >= rows_) region.top = newTop + cursor - rows_;
    if (region.top != newTop && cursor > region.top) {
      // The message rows move to start at the new top; what they leave becomes blank.
      const size_t rows = std::min(cursor - region.top, rows_ - std::min(rows_, std::max(region.top, newTop)));
      std::vector<uint8_t> attributes(draw_->attributes.begin() + region.top * columns_,
                                      draw_->attributes.begin() + (region.top + rows) * columns_);
      std::vector<char16_t> characters(draw_->characters.begin() + region.top * columns_,
                                       draw_->characters.begin() + (region.top + rows) * columns_);
      std::fill_n(draw_->attributes.begin() + region.top * columns_, rows * columns_, kTextAttributeNormal);
      std::fill_n(draw_->characters.begin() + region.top * columns_, rows * columns_, kBlank);
      std::copy(attributes.begin(), attributes.end(), draw_->attributes.begin() + newTop * columns_);
      std::copy(characters.begin(), characters.end(), draw_->characters.begin() + newTop * columns_);
      region.cursorRow = region.cursorRow + newTop - region.top;
      region.top = newTop;
    }
    region.bottomLimit = std::min(region.bottomLimit, rows_);
    region.rightLimit = std::min(region.rightLimit, columns_);
  }
  region.ready = true;
  if (region.cursorRow > region.top) {
    MarkDirty(region.top, region.cursorRow - 1);
    ScreenFlush();
  }
}

void TextScreen::ScreenResizeColumns(size_t newColumns) {
  if (newColumns >= columns_) return;
  const size_t rows = postMessages_.cursorRow;
  for (size_t row = 1; row < rows; ++row) {
    std::copy_n(draw_->attributes.begin() + row * columns_, newColumns, draw_->attributes.begin() + row * newColumns);
    std::copy_n(draw_->characters.begin() + row * columns_, newColumns, draw_->characters.begin() + row * newColumns);
  }
  const size_t end = std::min(columns_ * rows, ScreenBuffer::kCells);
  for (size_t cell = newColumns * rows; cell < end; ++cell) draw_->characters[cell] = kBlank;
}
