// The text screen: everything the engine shows in text mode is drawn into a grid of character cells and reaches the
// console only when the grid is flushed. The flush compares the grid with a copy of what the console shows and sends
// only the rows, runs and colours that changed. Strings may carry ANSI colour sequences (ESC [ bright ; fg ; bg m).
#pragma once

#include <array>
#include <memory>

#include "engine/engine_strings.h"
#include "engine/startup_needs.h"
#include "uefi/graphics_output.h"
#include "uefi/simple_text_output.h"

// One text screen: a console attribute and a character for each cell, row by row with the current column count as
// the stride. A wide glyph takes its cell and the next; the second cell is never sent to the console.
struct ScreenBuffer {
  static constexpr uint32_t kLiveSignature = 0x54434153;   // "SACT"
  static constexpr uint32_t kSavedSignature = 0x56415353;  // "SSAV"
  static constexpr size_t kMaxColumns = 100;
  static constexpr size_t kMaxRows = 31;
  static constexpr size_t kCells = kMaxColumns * kMaxRows;

  uint32_t signature = 0;
  std::array<uint8_t, kCells> attributes{};
  std::array<char16_t, kCells> characters{};
};

// How a text sits between its left and right bounds.
enum class TextAlign : uint8_t { Centre = 0, Left = 1, Right = 2 };

inline constexpr uint8_t kTextAttributeNormal = 0x07;  // light grey on black

// The line-drawing characters of boxes, separators and scroll bars.
namespace box_glyph {
inline constexpr char16_t kHorizontal = u'\u2500';
inline constexpr char16_t kVertical = u'\u2502';
inline constexpr char16_t kTopLeft = u'\u250C';
inline constexpr char16_t kTopRight = u'\u2510';
inline constexpr char16_t kBottomLeft = u'\u2514';
inline constexpr char16_t kBottomRight = u'\u2518';
inline constexpr char16_t kTeeRight = u'\u251C';  // a separator's left end
inline constexpr char16_t kTeeLeft = u'\u2524';   // and its right end
inline constexpr char16_t kBlock = u'\u2588';
inline constexpr char16_t kShade = u'\u2591';
inline constexpr char16_t kArrowUp = u'\u25B2';
inline constexpr char16_t kArrowDown = u'\u25BC';
}  // namespace box_glyph

// A separator across a box `width` cells wide; without its right end where a scroll bar takes that place.
String BoxSeparator(size_t width, bool rightEnd = true);
inline constexpr char16_t kEscape = 0x1B;

class TextScreen : public StartupTextScreen {
 public:
  explicit TextScreen(EngineStrings& strings);
  TextScreen(const TextScreen&) = delete;

  // The grid starts at its largest size and shrinks to 80 x 24 only when the console cannot be asked or set.
  static constexpr size_t kFallbackColumns = 80;
  static constexpr size_t kFallbackRows = 24;
  // The console's text cell, in pixels, for placing the grid on the graphics screen.
  static constexpr size_t kCellWidthPixels = 8;
  static constexpr size_t kCellHeightPixels = 19;

  size_t rows() const { return rows_; }
  size_t columns() const { return columns_; }
  void SetGridSize(size_t columns, size_t rows);
  // The buffers exist once start-up has made them.
  bool ready() const { return draw_ && console_; }
  const ScreenBuffer& drawBuffer() const { return *draw_; }
  const ScreenBuffer& consoleCopy() const { return *console_; }
  GraphicsOutputProtocol* gop() const { return gop_; }

  // Grid and console.
  void ScreenBuffersCreate() override;
  void ScreenBufferReset(uint8_t attribute);
  void ScreenClear();
  void ScreenFlush();
  std::unique_ptr<ScreenBuffer> ScreenSave() const;
  // Puts a saved copy back on the screen and gives it up; a copy that was not saved by `ScreenSave` is ignored.
  void ScreenRestore(std::unique_ptr<ScreenBuffer>& copy);
  // Puts a saved copy into the drawing buffer only, for a redraw that starts from what lay under a box.
  void ScreenLoad(const ScreenBuffer& copy);
  void ConsoleSetModeForSize();
  void GopLocate() override;
  void GopClearScreen();

  // Rows a..b have been drawn since the last flush. Drawing does not mark rows: its callers do.
  void MarkDirty(size_t first, size_t last);
  bool FlushPending() const { return dirtyFirst_ != kNoRow; }

  // Drawing, into the drawing buffer only. An attribute of 0 keeps the colours of the cells.
  void ScreenDrawString(size_t column, size_t row, StringView text, uint8_t attribute);
  void ScreenDrawWrapped(size_t column, size_t row, size_t width, size_t maxLines, StringView text, uint8_t attribute);
  void ScreenDrawAligned(size_t left, size_t right, size_t row, TextAlign alignment, StringView text,
                         uint8_t attribute);
  void ScreenFillArea(size_t column, size_t row, size_t width, size_t height, uint8_t attribute);
  void ScreenDrawBoxBorder(size_t column, size_t row, size_t width, size_t height);
  void ScreenDrawBox(size_t column, size_t row, size_t width, size_t height, uint8_t attribute, bool border,
                     bool shadow);

  // Lines of at most `width` cells, separated by LF; a colour set before a break stays on the lines after it.
  struct WrappedText {
    String text;
    size_t lineCount = 0;
  };
  WrappedText ScreenWrapText(StringView text, size_t width);

  // The POST messages: the region of the screen they scroll in and the cursor they continue from.
  struct PostMessageRegion {
    size_t top = 0;
    size_t left = 0;
    size_t cursorRow = 0;
    size_t cursorColumn = 0;
    size_t bottomLimit = ScreenBuffer::kMaxRows;
    size_t rightLimit = ScreenBuffer::kMaxColumns;
    uint8_t attribute = 0;
    bool ready = false;  // placed by the first re-initialisation
  };
  PostMessageRegion& postMessages() { return postMessages_; }
  // Line mode starts each message on a line of its own, within the right limit; cursor mode goes on where the last
  // message stopped.
  Status ScreenPrintPostMessage(StringView text, bool lineMode);
  void PostMessageScroll();
  void PostMessageRegionPlace(size_t newTop);
  // Re-lays the message rows for a console with fewer columns; the caller sets the new grid size afterwards.
  void ScreenResizeColumns(size_t newColumns);

  // Measuring, in cells.
  size_t TextWidth(StringView text);
  size_t CharWidth(char16_t character);
  bool CharIsWide(char16_t character) { return CharWidth(character) == 2; }
  // How many leading characters fit into `width` cells.
  size_t StrCharsForWidth(StringView text, size_t width);

 private:
  static constexpr size_t kNoRow = 0xFFFF;

  class ConsoleWriter;
  size_t CellCount() const { return rows_ * columns_; }
  bool RowUnchanged(size_t row) const;
  void FlushRow(ConsoleWriter& writer, size_t row);

  EngineStrings& strings_;
  std::unique_ptr<ScreenBuffer> draw_;
  std::unique_ptr<ScreenBuffer> console_;
  size_t rows_ = ScreenBuffer::kMaxRows;
  size_t columns_ = ScreenBuffer::kMaxColumns;
  size_t dirtyFirst_ = kNoRow;
  size_t dirtyLast_ = kNoRow;
  GraphicsOutputProtocol* gop_ = nullptr;
  PostMessageRegion postMessages_;
};

// The colour that an ANSI sequence at the start of `text` sets, from the attribute its string is drawn with. The
// sequence's length up to its 'm' comes with it; 0 when `text` holds no sequence that ends within 8 characters.
struct AnsiColor {
  size_t length = 0;
  uint8_t attribute = 0;
};
AnsiColor AnsiColorParse(StringView text, uint8_t base);

// The text without its colour sequences, written either with the escape character or as the six characters "\x1b[".
String StrStripEscapes(StringView text);

// Turns 'a' to 'z' into capitals in the first `count` units of `text`, as passwords are compared.
void StrUpperCaseN(std::span<char16_t> text, size_t count);

// Lines split at CR LF, LF or a lone CR.
std::vector<StringView> TextLines(StringView text);
