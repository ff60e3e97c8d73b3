#include "board/keypad/keypad_painter.h"

#include <cairo-ft.h>
#include <cairo.h>

#include <numbers>

#include "board/look/board_colours.h"
#include "board/probe/font_library.h"
#include "runtime/library_guard.h"

namespace {

using board_look::Colour;
using board_look::Rgb;

constexpr Colour kPanel = board_look::kBackground;
constexpr Colour kCap = board_look::kEdge;
constexpr Colour kCapEdge = Rgb(0x2A3D51);
constexpr Colour kFunctionCap = Rgb(0x142130);
constexpr Colour kLabel = board_look::kText;
constexpr Colour kAccent = board_look::kAccent;
constexpr Colour kOnAccent = Rgb(0x06121A);

constexpr double kCapRadius = 7;
constexpr double kEdgeWidth = 1;
constexpr double kLabelSize = 20;
constexpr double kIconLine = 2;
// The icons' half-size, from the middle of the cap.
constexpr double kIconHalf = 8;

void SetColour(cairo_t* cairo, Colour colour) { cairo_set_source_rgb(cairo, colour.red, colour.green, colour.blue); }

void CapPath(cairo_t* cairo, const KeypadRect& cap) {
  constexpr double kQuarter = std::numbers::pi / 2;
  const double left = cap.x + kEdgeWidth / 2;
  const double top = cap.y + kEdgeWidth / 2;
  const double right = cap.x + cap.width - kEdgeWidth / 2;
  const double bottom = cap.y + cap.height - kEdgeWidth / 2;
  cairo_new_sub_path(cairo);
  cairo_arc(cairo, right - kCapRadius, top + kCapRadius, kCapRadius, -kQuarter, 0);
  cairo_arc(cairo, right - kCapRadius, bottom - kCapRadius, kCapRadius, 0, kQuarter);
  cairo_arc(cairo, left + kCapRadius, bottom - kCapRadius, kCapRadius, kQuarter, 2 * kQuarter);
  cairo_arc(cairo, left + kCapRadius, top + kCapRadius, kCapRadius, 2 * kQuarter, 3 * kQuarter);
  cairo_close_path(cairo);
}

// A left-pointing tag with a cross in it.
void BackspaceIcon(cairo_t* cairo, double x, double y) {
  cairo_move_to(cairo, x - kIconHalf * 1.25, y);
  cairo_line_to(cairo, x - kIconHalf * 0.5, y - kIconHalf * 0.75);
  cairo_line_to(cairo, x + kIconHalf * 1.1, y - kIconHalf * 0.75);
  cairo_line_to(cairo, x + kIconHalf * 1.1, y + kIconHalf * 0.75);
  cairo_line_to(cairo, x - kIconHalf * 0.5, y + kIconHalf * 0.75);
  cairo_close_path(cairo);
  const double cross = kIconHalf * 0.3;
  const double middle = x + kIconHalf * 0.3;
  cairo_move_to(cairo, middle - cross, y - cross);
  cairo_line_to(cairo, middle + cross, y + cross);
  cairo_move_to(cairo, middle + cross, y - cross);
  cairo_line_to(cairo, middle - cross, y + cross);
}

// A line down and back to the left, ending in an arrow head.
void EnterIcon(cairo_t* cairo, double x, double y) {
  const double head = kIconHalf * 0.45;
  cairo_move_to(cairo, x + kIconHalf, y - kIconHalf * 0.8);
  cairo_line_to(cairo, x + kIconHalf, y + kIconHalf * 0.3);
  cairo_line_to(cairo, x - kIconHalf, y + kIconHalf * 0.3);
  cairo_move_to(cairo, x - kIconHalf + head, y + kIconHalf * 0.3 - head);
  cairo_line_to(cairo, x - kIconHalf, y + kIconHalf * 0.3);
  cairo_line_to(cairo, x - kIconHalf + head, y + kIconHalf * 0.3 + head);
}

// An upward arrow with a stem, outlined.
void ShiftIcon(cairo_t* cairo, double x, double y) {
  const double stem = kIconHalf * 0.4;
  cairo_move_to(cairo, x, y - kIconHalf);
  cairo_line_to(cairo, x + kIconHalf, y);
  cairo_line_to(cairo, x + stem, y);
  cairo_line_to(cairo, x + stem, y + kIconHalf);
  cairo_line_to(cairo, x - stem, y + kIconHalf);
  cairo_line_to(cairo, x - stem, y);
  cairo_line_to(cairo, x - kIconHalf, y);
  cairo_close_path(cairo);
}

}  // namespace

struct KeypadPainter::State {
  std::vector<uint8_t> bytes;
  FT_Face face = nullptr;
  cairo_font_face_t* cairoFace = nullptr;
  cairo_font_options_t* options = nullptr;

  ~State() {
    cairo_font_options_destroy(options);
    cairo_font_face_destroy(cairoFace);
    if (face) FT_Done_Face(face);
  }
};

KeypadPainter::KeypadPainter(std::unique_ptr<State> state) : state_(std::move(state)) {}

KeypadPainter::~KeypadPainter() {
  LibraryGuard guard;
  state_.reset();
}

Result<std::unique_ptr<KeypadPainter>> KeypadPainter::Create(std::vector<uint8_t> face) {
  LibraryGuard guard;
  // Kept for the life of the driver, as the faces that Cairo caches refer to it.
  static FT_Library library = NewFontLibrary();
  if (!library) return EFI_DEVICE_ERROR;
  auto state = std::make_unique<State>();
  state->bytes = std::move(face);
  if (FT_New_Memory_Face(library, state->bytes.data(), static_cast<FT_Long>(state->bytes.size()), 0, &state->face) !=
      0) {
    state->face = nullptr;
    return EFI_VOLUME_CORRUPTED;
  }
  state->cairoFace = cairo_ft_font_face_create_for_ft_face(state->face, FT_LOAD_NO_HINTING);
  state->options = cairo_font_options_create();
  cairo_font_options_set_antialias(state->options, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(state->options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(state->options, CAIRO_HINT_METRICS_OFF);
  if (cairo_font_face_status(state->cairoFace) != CAIRO_STATUS_SUCCESS) return EFI_OUT_OF_RESOURCES;
  return std::make_unique<KeypadPainter>(std::move(state));
}

void KeypadPainter::Paint(const KeypadLayout& layout, std::optional<size_t> pressed, bool shifted,
                          std::span<BltPixel> picture) {
  const uint32_t width = KeypadWidth(layout);
  const uint32_t height = KeypadHeight(layout);
  if (picture.size() != size_t{width} * height) return;
  LibraryGuard guard;
  cairo_surface_t* surface = cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(picture.data()), CAIRO_FORMAT_RGB24, static_cast<int>(width),
      static_cast<int>(height), static_cast<int>(width * sizeof(BltPixel)));
  cairo_t* cairo = cairo_create(surface);
  SetColour(cairo, kPanel);
  cairo_paint(cairo);
  cairo_set_font_face(cairo, state_->cairoFace);
  cairo_set_font_options(cairo, state_->options);
  cairo_set_font_size(cairo, kLabelSize);
  cairo_set_line_width(cairo, kIconLine);
  cairo_set_line_cap(cairo, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cairo, CAIRO_LINE_JOIN_ROUND);

  for (size_t index = 0; index < layout.keys.size(); ++index) {
    const KeypadKey& key = layout.keys[index];
    const KeypadRect cap = KeypadKeyRect(key);
    const bool down = pressed == index;
    const bool lit = key.kind == KeypadKeyKind::Shift && shifted;
    CapPath(cairo, cap);
    SetColour(cairo, down ? kAccent : key.kind == KeypadKeyKind::Character ? kCap : kFunctionCap);
    cairo_fill_preserve(cairo);
    SetColour(cairo, lit ? kAccent : kCapEdge);
    cairo_set_line_width(cairo, lit ? kIconLine : kEdgeWidth);
    cairo_stroke(cairo);
    cairo_set_line_width(cairo, kIconLine);

    const double middleX = cap.x + cap.width / 2.0;
    const double middleY = cap.y + cap.height / 2.0;
    SetColour(cairo, down ? kOnAccent : key.kind == KeypadKeyKind::Character ? kLabel : kAccent);
    switch (key.kind) {
      case KeypadKeyKind::Backspace:
        BackspaceIcon(cairo, middleX, middleY);
        cairo_stroke(cairo);
        continue;
      case KeypadKeyKind::Enter:
        EnterIcon(cairo, middleX, middleY);
        cairo_stroke(cairo);
        continue;
      case KeypadKeyKind::Shift:
        ShiftIcon(cairo, middleX, middleY);
        cairo_stroke(cairo);
        continue;
      case KeypadKeyKind::Character: break;
    }
    if (key.character == u' ') {
      // The space bar shows a bracket of a line, as printed on keys.
      cairo_move_to(cairo, middleX - kIconHalf * 1.5, middleY - kIconHalf * 0.3);
      cairo_line_to(cairo, middleX - kIconHalf * 1.5, middleY + kIconHalf * 0.3);
      cairo_line_to(cairo, middleX + kIconHalf * 1.5, middleY + kIconHalf * 0.3);
      cairo_line_to(cairo, middleX + kIconHalf * 1.5, middleY - kIconHalf * 0.3);
      cairo_stroke(cairo);
      continue;
    }
    const char16_t label = KeypadCharacter(key, shifted);
    cairo_glyph_t glyph{FT_Get_Char_Index(state_->face, label), 0, 0};
    cairo_text_extents_t extents;
    cairo_glyph_extents(cairo, &glyph, 1, &extents);
    // Centred on its ink, so that a digit and a letter sit alike.
    glyph.x = middleX - extents.x_bearing - extents.width / 2;
    glyph.y = middleY - extents.y_bearing - extents.height / 2;
    cairo_show_glyphs(cairo, &glyph, 1);
  }
  cairo_destroy(cairo);
  cairo_surface_flush(surface);
  cairo_surface_destroy(surface);
}
