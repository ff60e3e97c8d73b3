#include "gui/text/text_layout.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "forms/text/text_screen.h"
#include "gui/kit/glyph_cache.h"

namespace {

constexpr char16_t kHighSurrogateFirst = 0xD800;
constexpr char16_t kHighSurrogateLast = 0xDBFF;
constexpr char16_t kLowSurrogateFirst = 0xDC00;
constexpr char16_t kLowSurrogateLast = 0xDFFF;
constexpr char32_t kSurrogateBits = 10;
constexpr char32_t kSupplementaryFirst = 0x10000;

constexpr char32_t kLastWhitespace = 32;
constexpr char16_t kLineFeed = 10;
constexpr char16_t kTab = 9;
constexpr char16_t kCarriageReturn = 13;
constexpr char16_t kBlank = u' ';

// Hinting deltas are in 1/64 pixel; adding half before the shift rounds them to whole pixels.
constexpr int32_t kDeltaShift = 6;
constexpr int32_t kDeltaHalf = 32;

struct CodePoint {
  char32_t value = 0;
  size_t units = 1;
};

// The code point at `at`, which must lie before `end`. A high surrogate combines with a low one that follows it
// before `end`; any other unit, a lone or last high surrogate included, is a code point by itself.
CodePoint CodePointAt(StringView text, size_t at, size_t end) {
  const char16_t unit = text[at];
  if (unit < kHighSurrogateFirst || unit > kHighSurrogateLast || at + 1 >= end) return {unit, 1};
  const char16_t next = text[at + 1];
  if (next < kLowSurrogateFirst || next > kLowSurrogateLast) return {unit, 1};
  return {((unit - kHighSurrogateFirst) << kSurrogateBits) + (next - kLowSurrogateFirst) + kSupplementaryFirst, 2};
}

bool IsWhitespace(char32_t codePoint) { return codePoint >= 1 && codePoint <= kLastWhitespace; }

// A sum of glyph widths in 16.16 fixed point, each glyph corrected by its hinting delta against the one before.
class WidthSum {
 public:
  explicit WidthSum(const TextPaint& paint) : cache_(paint) {}

  int64_t Add(char32_t codePoint) {
    const GlyphMetrics& metrics = cache_.Find(codePoint).metrics;
    const int32_t correction = (metrics.leftDelta - previousRight_ + kDeltaHalf) >> kDeltaShift;
    sum_ += int64_t{metrics.advance} + int64_t{correction} * kFixedPointOne;
    previousRight_ = metrics.rightDelta;
    return sum_;
  }
  int64_t Sum() const { return sum_; }
  GlyphCacheLease& Cache() { return cache_; }

 private:
  GlyphCacheLease cache_;
  int64_t sum_ = 0;
  int32_t previousRight_ = 0;
};

// A width in pixels as a fixed-point limit, kept within what the sums can reach.
int64_t FixedLimit(float width) {
  constexpr float kLargest = static_cast<float>(std::numeric_limits<int32_t>::max());
  const float fixed = std::clamp(width * kFixedPointOne, -kLargest, kLargest);
  return std::isnan(fixed) ? 0 : static_cast<int64_t>(fixed);
}

int32_t FixedToPixels(int64_t fixed) {
  const int64_t pixels = fixed / kFixedPointOne;
  return static_cast<int32_t>(
      std::clamp<int64_t>(pixels, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// The end of the range, kept within the text.
size_t RangeEnd(StringView text, size_t start, size_t end) { return std::max(start, std::min(end, text.size())); }

// Units from `start` up to and including the first line feed or terminating 0 of the whole text; the text's own end
// counts as its terminator.
size_t FirstLineLength(StringView text, size_t start) {
  for (size_t at = start; at < text.size(); ++at) {
    if (text[at] == kLineFeed || text[at] == 0) return at - start + 1;
  }
  return text.size() - start + 1;
}

// ---- Colour sequences.

constexpr std::array<uint32_t, 16> kSequenceColors = {
    0xff000000, 0xffff0037, 0xff178918, 0xfffff100, 0xff5bebe5, 0xfff421cc, 0xff08e0e0, 0xff9e9e9e,
    0xff101010, 0xff1010ff, 0xff10ff10, 0xff10ffff, 0xffff1010, 0xffff10f0, 0xffffff10, 0xffffffff,
};
constexpr uint32_t kFirstSequenceCode = 30;
constexpr StringView kWrittenEscape = u"\\x1b[";
// The characters after the '[' that may hold a sequence's numbers and its 'm'.
constexpr size_t kSequenceSpan = 8;
constexpr size_t kSequenceNumbers = 3;

// Where the body of a sequence starts (after its '['), or 0 when none starts at `at`.
size_t SequenceBody(StringView text, size_t at) {
  const StringView rest = text.substr(at);
  if (rest.size() >= 2 && rest[0] == kEscape && rest[1] == u'[') return at + 2;
  if (rest.starts_with(kWrittenEscape)) return at + kWrittenEscape.size();
  return 0;
}

struct Sequence {
  size_t end = 0;           // after its 'm'; 0 when no sequence starts here
  bool namesColor = false;  // it has three numbers, and the middle one picks the colour
  uint32_t color = 0;
};

// A sequence is skipped where the working text left it out, so that the working text and the source stay in step;
// it colours only when its 'm' comes within the span and it carries three numbers.
Sequence SequenceAt(StringView text, size_t at) {
  const size_t body = SequenceBody(text, at);
  if (body == 0) return {};
  const size_t close = text.find(u'm', body);
  if (close == StringView::npos) return {};
  Sequence sequence{.end = close + 1};
  if (close - body > kSequenceSpan) return sequence;
  uint32_t number = 0;
  bool digits = false;
  size_t numbers = 0;
  uint32_t middle = 0;
  for (size_t position = body; position < close; ++position) {
    const char16_t c = text[position];
    if (c >= u'0' && c <= u'9') {
      number = std::min<uint32_t>(number * 10 + (c - u'0'), std::numeric_limits<uint16_t>::max());
      digits = true;
    } else if (c == u';' && digits && numbers < kSequenceNumbers - 1) {
      if (numbers == 1) middle = number;
      ++numbers;
      number = 0;
      digits = false;
    } else {
      return sequence;
    }
  }
  if (digits && numbers == kSequenceNumbers - 1) sequence = {sequence.end, true, TextSequenceColor(middle)};
  return sequence;
}

// ---- Drawing.

// A line as drawn: in the word-breaking modes tabs and carriage returns are blanks, up to the first line feed, and a
// line feed that ends the line is a blank.
String CleanLine(StringView line, TextLayoutMode mode) {
  String cleaned(line);
  if (mode != TextLayoutMode::WrapOneLine && mode != TextLayoutMode::WrapLines) return cleaned;
  for (char16_t& unit : cleaned) {
    if (unit == kLineFeed) break;
    if (unit == kTab || unit == kCarriageReturn) unit = kBlank;
  }
  if (!cleaned.empty() && cleaned.back() == kLineFeed) cleaned.back() = kBlank;
  return cleaned;
}

bool OneLine(TextLayoutMode mode) { return mode == TextLayoutMode::WrapOneLine || mode == TextLayoutMode::CutOneLine; }

size_t LineLength(const TextLayout& layout, size_t start, TextLayoutMode cutting) {
  const StringView text = layout.working;
  const float width = layout.box.Width();
  return cutting == TextLayoutMode::CutLines || cutting == TextLayoutMode::CutOneLine
             ? TextIndexAtWidth(text, start, text.size(), layout.paint, width)
             : TextWrapPoint(text, start, text.size(), layout.paint, width);
}

size_t CountLines(const TextLayout& layout, TextLayoutMode cutting) {
  size_t lines = 0;
  size_t start = 0;
  do {
    start += LineLength(layout, start, cutting);
    ++lines;
  } while (start < layout.working.size());
  return lines;
}

// Walks the source text beside the working text: before each working character, the sequences that the working text
// left out are passed, and those that name a colour change the drawing paint.
class SourceWalk {
 public:
  explicit SourceWalk(StringView source) : source_(source) {}

  void PassSequences(TextPaint& paint) {
    while (at_ < source_.size()) {
      const Sequence sequence = SequenceAt(source_, at_);
      if (sequence.end == 0) return;
      if (sequence.namesColor) paint.color = sequence.color;
      at_ = sequence.end;
    }
  }
  void Advance(size_t units) { at_ = std::min(source_.size(), at_ + units); }

 private:
  StringView source_;
  size_t at_ = 0;
};

// The width of one character alone, as the pen moves after drawing it.
float CharacterAdvance(GlyphCacheLease& cache, char32_t codePoint) {
  const GlyphMetrics& metrics = cache.Find(codePoint).metrics;
  const int32_t correction = (metrics.leftDelta + kDeltaHalf) >> kDeltaShift;
  return static_cast<float>(FixedToPixels(int64_t{metrics.advance} + int64_t{correction} * kFixedPointOne));
}

}  // namespace

uint32_t TextSequenceColor(uint32_t code) {
  if (code < kFirstSequenceCode || code - kFirstSequenceCode >= kSequenceColors.size()) return kSequenceColors[0];
  return kSequenceColors[code - kFirstSequenceCode];
}

void TextLayoutSetText(TextLayout& layout, StringView text, size_t length, const TextPaint& paint) {
  layout.source = String(text.substr(0, std::min(length, text.size())));
  layout.working = StrStripEscapes(layout.source);
  layout.paint = paint;
}

int32_t TextMeasureRange(StringView text, size_t start, size_t end, const TextPaint& paint) {
  end = RangeEnd(text, start, end);
  WidthSum sum(paint);
  for (size_t at = start; at < end;) {
    const CodePoint codePoint = CodePointAt(text, at, end);
    sum.Add(codePoint.value);
    at += codePoint.units;
  }
  return FixedToPixels(sum.Sum());
}

size_t TextIndexAtWidth(StringView text, size_t start, size_t end, const TextPaint& paint, float width) {
  end = RangeEnd(text, start, end);
  const int64_t limit = FixedLimit(width);
  WidthSum sum(paint);
  for (size_t at = start; at < end;) {
    const CodePoint codePoint = CodePointAt(text, at, end);
    at += codePoint.units;
    if (sum.Add(codePoint.value) >= limit) return at - start;
  }
  return end - start;
}

size_t TextWrapPoint(StringView text, size_t start, size_t end, const TextPaint& paint, float width) {
  end = RangeEnd(text, start, end);
  const size_t firstLine = FirstLineLength(text, start);
  const int64_t limit = FixedLimit(width);
  WidthSum sum(paint);
  size_t wordStart = start;
  bool afterWhitespace = false;
  size_t lineEnd = end;
  for (size_t at = start; at < end;) {
    const CodePoint codePoint = CodePointAt(text, at, end);
    const bool whitespace = IsWhitespace(codePoint.value);
    if (!whitespace && afterWhitespace) wordStart = at;
    if (sum.Add(codePoint.value) > limit) {
      if (whitespace) {
        lineEnd = at + codePoint.units;
        while (lineEnd < end && IsWhitespace(text[lineEnd])) ++lineEnd;
      } else if (wordStart != start) {
        lineEnd = wordStart;
      } else if (at != start) {
        lineEnd = at;
      } else {
        lineEnd = at + codePoint.units;
      }
      break;
    }
    afterWhitespace = whitespace;
    at += codePoint.units;
  }
  return std::min(firstLine, lineEnd - start);
}

float TextLayoutLineMetrics(const TextLayout& layout) {
  if (!(layout.box.Width() > 0)) return 0;
  const TextLayoutMode cutting =
      layout.mode == TextLayoutMode::CutLines ? TextLayoutMode::CutLines : TextLayoutMode::WrapLines;
  return static_cast<float>(CountLines(layout, cutting)) * layout.LineHeight();
}

void TextLayoutDraw(const TextLayout& layout, GlyphPainter& painter) {
  TextPaint paint = layout.paint;
  const RectF& box = layout.box;
  const StringView text = layout.working;
  if (!(box.Width() > 0) || text.empty()) return;

  float startX = box.left;
  if (paint.align == TextPaintAlign::Centre) startX += box.Width() / 2;
  if (paint.align == TextPaintAlign::Right) startX += box.Width();

  WidthSum measure(paint);
  GlyphCacheLease& cache = measure.Cache();
  const FontMetrics font = cache.LineMetrics();
  const float lineHeight = layout.LineHeight();

  float textHeight = lineHeight;
  if (layout.mode == TextLayoutMode::WrapLines && layout.vertical != TextVerticalMode::Top) {
    textHeight = static_cast<float>(CountLines(layout, TextLayoutMode::WrapLines)) * lineHeight;
  }
  float offset = 0;
  if (layout.vertical == TextVerticalMode::Centre) offset = (box.Height() - textHeight) * 0.5f;
  if (layout.vertical == TextVerticalMode::Bottom) offset = box.Height() - textHeight;
  float baseline = box.top - font.ascent + offset;

  SourceWalk source(layout.source);
  for (size_t start = 0; start < text.size();) {
    const size_t length = LineLength(layout, start, layout.mode);
    const String line = CleanLine(text.substr(start, length), layout.mode);
    // A line wholly above the surface is walked for its colours but not drawn.
    const bool visible = baseline + font.descent + font.leading > 0;
    float x = startX;
    for (size_t at = 0; at < line.size();) {
      const CodePoint codePoint = CodePointAt(line, at, line.size());
      source.PassSequences(paint);
      source.Advance(codePoint.units);
      if (visible) {
        painter.DrawGlyph(paint, cache.Find(codePoint.value), x, baseline);
        x += CharacterAdvance(cache, codePoint.value);
      }
      at += codePoint.units;
    }
    if (OneLine(layout.mode)) return;
    start += length;
    baseline += lineHeight;
    if (box.bottom <= baseline + font.ascent) return;
  }
}
