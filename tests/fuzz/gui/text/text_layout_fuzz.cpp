// The text layout on outside text: strings of other drivers reach the labels with their colour sequences, line feeds
// and surrogates as they come. Every line takes at least one unit and ends within the text, the line count is
// positive, and drawing reads only the text (which ASan checks).
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "gui/kit/glyph_cache.h"
#include "gui/text/text_layout.h"
#include "tests/support/host_firmware.h"

namespace {

void Check(bool holds) {
  if (!holds) std::abort();
}

const std::vector<uint8_t>& FontFile() {
  static const std::vector<uint8_t> bytes = [] {
    std::ifstream file(SETUP_FONT_TEXT, std::ios::binary);
    return std::vector<uint8_t>{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  }();
  return bytes;
}

class CountingPainter final : public GlyphPainter {
 public:
  void DrawGlyph(const TextPaint&, const CachedGlyph&, float x, float baseline) override {
    Check(x == x && baseline == baseline);
    ++glyphs;
  }
  size_t glyphs = 0;
};

constexpr size_t kHeaderSize = 4;
constexpr uint8_t kModes = 4;
constexpr uint8_t kVerticalModes = 3;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kHeaderSize) return 0;
  HostFirmware firmware;
  {
    auto face = Typeface::FromFile(*PoolBuffer::CopyOf(FontFile()));
    Check(bool(face));
    // The header: layout and vertical mode, box width and height, text size; then the text's UTF-16 units.
    const auto mode = static_cast<TextLayoutMode>(data[0] % kModes);
    const auto vertical = static_cast<TextVerticalMode>(data[0] / kModes % kVerticalModes);
    const float width = static_cast<float>(data[1]) - 8;
    const float height = data[2];
    const TextPaint paint{.typeface = *face, .size = static_cast<float>(data[3] % 48)};
    std::vector<char16_t> units((size - kHeaderSize) / 2);
    for (size_t at = 0; at < units.size(); ++at) {
      units[at] = static_cast<char16_t>(data[kHeaderSize + 2 * at] | data[kHeaderSize + 2 * at + 1] << 8);
    }
    const StringView text(units.data(), units.size());

    for (size_t start = 0; start < text.size(); ++start) {
      const size_t wrapped = TextWrapPoint(text, start, text.size(), paint, width);
      const size_t cut = TextIndexAtWidth(text, start, text.size(), paint, width);
      Check(wrapped >= 1 && wrapped <= text.size() - start);
      Check(cut >= 1 && cut <= text.size() - start);
    }

    TextLayout layout{.box = {0, 0, width, height}, .mode = mode, .vertical = vertical};
    TextLayoutSetText(layout, text, text.size(), paint);
    Check(layout.working.size() <= text.size());
    const float lines = TextLayoutLineMetrics(layout);
    Check(width > 0 ? lines >= layout.LineHeight() : lines == 0);
    CountingPainter painter;
    TextLayoutDraw(layout, painter);
    Check(painter.glyphs <= layout.working.size());
  }
  GlyphCachePurge();
  return 0;
}
