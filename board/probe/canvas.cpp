#include "board/probe/canvas.h"

#include <cairo-ft.h>
#include <cairo.h>

#include <algorithm>
#include <vector>

#include "board/look/board_colours.h"
#include "board/probe/font_library.h"
#include "runtime/library_guard.h"
#include "uefi/bytes.h"
#include "uefi/format.h"
#include "uefi/text.h"

namespace {

// The layout, in pixels of a 1024 x 768 screen, on one grid: the same margin on every side of the screen, and the
// same gap between the header, the rule, the card and the status line.
constexpr double kDesignWidth = 1024;
constexpr double kDesignHeight = 768;
constexpr double kMargin = 64;
constexpr double kGap = 24;
constexpr double kLogoTop = kMargin;
constexpr double kLogoSize = 112;
constexpr double kTitleGap = kGap;
constexpr double kTitleSize = 44;
constexpr double kTitleBaseline = kLogoTop + 60;
constexpr double kSubtitleSize = 18;
constexpr double kSubtitleBaseline = kLogoTop + 92;
constexpr double kRuleTop = kLogoTop + kLogoSize + kGap;
constexpr double kCardTop = kRuleTop + kGap;
constexpr double kCardRadius = 14;
constexpr double kCardPadding = 12;
constexpr double kRowHeight = 40;
constexpr double kRowTextInset = 24;
constexpr double kLanguageColumn = 184;
constexpr double kLanguageSize = 17;
constexpr double kGreetingSize = 22;
constexpr double kBaselineInRow = 27;
constexpr double kStatusHeight = 56;
constexpr double kStatusTop = kDesignHeight - kMargin - kStatusHeight;
constexpr double kStatusGap = 24;
constexpr double kIconSize = 24;
constexpr double kStatusLabelSize = 15;
constexpr double kStatusValueSize = 20;
constexpr double kPointerRing = 9;
constexpr double kPointerDot = 2.5;
constexpr double kLineWidth = 1;
constexpr double kRingWidth = 2;

using board_look::Colour;

constexpr Colour kBackgroundTop = board_look::kBackground;
constexpr Colour kBackgroundBottom = board_look::kDeepest;
constexpr Colour kAccent = board_look::kAccent;
constexpr Colour kCard = board_look::kCard;
constexpr Colour kCardEdge = board_look::kEdge;
constexpr Colour kText = board_look::kText;
constexpr Colour kMuted = board_look::kMuted;
constexpr double kGlowAlpha = 0.16;
constexpr double kGlowRadius = 220;
constexpr double kRuleAlpha = 0.8;

void SetColour(cairo_t* cairo, Colour colour, double alpha = 1) {
  cairo_set_source_rgba(cairo, colour.red, colour.green, colour.blue, alpha);
}

// Kept for the life of the driver: faces that cairo still caches point into it.
FT_Library SharedFontLibrary() {
  static FT_Library library = NewFontLibrary();
  return library;
}

// A face and the file bytes under it, released together when cairo lets go of the face.
struct FaceHolder {
  FT_Face face = nullptr;
  std::vector<uint8_t> bytes;
};

const cairo_user_data_key_t kFaceHolderKey{};

void ReleaseFaceHolder(void* data) {
  std::unique_ptr<FaceHolder> holder(static_cast<FaceHolder*>(data));
  FT_Done_Face(holder->face);
}

struct FontChain {
  std::vector<FT_Face> faces;  // Owned by the cairo faces.
  std::vector<cairo_font_face_t*> cairoFaces;
};

struct Picture {
  cairo_surface_t* surface = nullptr;
  double width = 0;
  double height = 0;
};

cairo_status_t ReadPng(void* closure, unsigned char* data, unsigned int length) {
  auto& reader = *static_cast<ByteReader*>(closure);
  auto bytes = reader.Bytes(length);
  if (!bytes) return CAIRO_STATUS_READ_ERROR;
  BytesCopy({data, length}, *bytes);
  return CAIRO_STATUS_SUCCESS;
}

Result<Picture> DecodePng(const std::vector<uint8_t>& png) {
  ByteReader reader(png);
  cairo_surface_t* surface = cairo_image_surface_create_from_png_stream(ReadPng, &reader);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return EFI_VOLUME_CORRUPTED;
  }
  return Picture{surface, static_cast<double>(cairo_image_surface_get_width(surface)),
                 static_cast<double>(cairo_image_surface_get_height(surface))};
}

Status AddFace(FontChain& chain, std::vector<uint8_t> bytes) {
  FT_Library library = SharedFontLibrary();
  if (library == nullptr) return EFI_DEVICE_ERROR;
  auto holder = std::make_unique<FaceHolder>();
  holder->bytes = std::move(bytes);
  if (FT_New_Memory_Face(library, holder->bytes.data(), static_cast<FT_Long>(holder->bytes.size()), 0, &holder->face) !=
      0) {
    return EFI_VOLUME_CORRUPTED;
  }
  // The outlines as drawn, without hinting: the same shapes at every size and scale.
  cairo_font_face_t* face = cairo_ft_font_face_create_for_ft_face(holder->face, FT_LOAD_NO_HINTING);
  FT_Face ftFace = holder->face;
  if (cairo_font_face_set_user_data(face, &kFaceHolderKey, holder.get(), ReleaseFaceHolder) != CAIRO_STATUS_SUCCESS) {
    cairo_font_face_destroy(face);
    FT_Done_Face(ftFace);
    return EFI_OUT_OF_RESOURCES;
  }
  holder.release();
  chain.faces.push_back(ftFace);
  chain.cairoFaces.push_back(face);
  return EFI_SUCCESS;
}

Result<FontChain> LoadChain(FontChainFiles files) {
  if (files.empty()) return EFI_NOT_FOUND;
  FontChain chain;
  for (auto& file : files) {
    const Status status = AddFace(chain, std::move(file));
    if (Failed(status)) {
      for (cairo_font_face_t* face : chain.cairoFaces) cairo_font_face_destroy(face);
      return status;
    }
  }
  return chain;
}

void ReleaseChain(FontChain& chain) {
  for (cairo_font_face_t* face : chain.cairoFaces) cairo_font_face_destroy(face);
  chain.cairoFaces.clear();
  chain.faces.clear();
}

size_t FaceFor(const FontChain& chain, char32_t character) {
  for (size_t i = 0; i < chain.faces.size(); ++i) {
    if (FT_Get_Char_Index(chain.faces[i], character) != 0) return i;
  }
  return 0;
}

}  // namespace

struct ProbeAssets::State {
  FontChain text;
  FontChain title;
  Picture logo;
  Picture keyIcon;
  Picture pointerIcon;

  ~State() {
    ReleaseChain(text);
    ReleaseChain(title);
    for (Picture* picture : {&logo, &keyIcon, &pointerIcon}) cairo_surface_destroy(picture->surface);
  }
};

ProbeAssets::ProbeAssets(std::unique_ptr<State> state) : state_(std::move(state)) {}

ProbeAssets::~ProbeAssets() {
  LibraryGuard guard;
  state_.reset();
}

Result<std::unique_ptr<ProbeAssets>> ProbeAssets::Load(ProbeResources resources) {
  LibraryGuard guard;
  auto state = std::make_unique<State>();
  state->text = TRY(LoadChain(std::move(resources.textFaces)));
  state->title = TRY(LoadChain(std::move(resources.titleFaces)));
  state->logo = TRY(DecodePng(resources.logoPng));
  state->keyIcon = TRY(DecodePng(resources.keyIconPng));
  state->pointerIcon = TRY(DecodePng(resources.pointerIconPng));
  return std::make_unique<ProbeAssets>(std::move(state));
}

struct ProbeCanvas::State {
  const ProbeAssets::State* assets = nullptr;
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint32_t> pixels;
  cairo_surface_t* surface = nullptr;
  cairo_font_options_t* fontOptions = nullptr;

  ~State() {
    cairo_font_options_destroy(fontOptions);
    cairo_surface_destroy(surface);
  }
};

ProbeCanvas::ProbeCanvas(std::unique_ptr<State> state) : state_(std::move(state)) {}

ProbeCanvas::~ProbeCanvas() {
  LibraryGuard guard;
  state_.reset();
}

Result<std::unique_ptr<ProbeCanvas>> ProbeCanvas::Create(const ProbeAssets& assets, uint32_t width, uint32_t height) {
  LibraryGuard guard;
  const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, static_cast<int>(width));
  if (width == 0 || height == 0 || stride != static_cast<int>(width * sizeof(uint32_t))) return EFI_UNSUPPORTED;
  auto state = std::make_unique<State>();
  state->assets = &assets.state();
  state->width = width;
  state->height = height;
  state->pixels.resize(size_t{width} * height);
  state->surface =
      cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(state->pixels.data()), CAIRO_FORMAT_RGB24,
                                          static_cast<int>(width), static_cast<int>(height), stride);
  if (cairo_surface_status(state->surface) != CAIRO_STATUS_SUCCESS) return EFI_OUT_OF_RESOURCES;
  state->fontOptions = cairo_font_options_create();
  cairo_font_options_set_antialias(state->fontOptions, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(state->fontOptions, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(state->fontOptions, CAIRO_HINT_METRICS_OFF);
  return std::make_unique<ProbeCanvas>(std::move(state));
}

uint32_t ProbeCanvas::Width() const { return state_->width; }
uint32_t ProbeCanvas::Height() const { return state_->height; }
std::span<const uint32_t> ProbeCanvas::Pixels() const { return state_->pixels; }

namespace {

// Draws text at a baseline, each character in the first face of the chain that has it, and returns its advance.
// With `draw` false it only measures. Characters become glyphs here, through FreeType's character map: Cairo's own
// conversion would ask the font-matching library, which the firmware does not have.
double ShowText(cairo_t* cairo, const FontChain& chain, double size, double x, double y, StringView text,
                bool draw = true) {
  const double start = x;
  cairo_set_font_size(cairo, size);
  std::vector<cairo_glyph_t> glyphs;
  size_t runFace = 0;
  auto flush = [&] {
    if (draw && !glyphs.empty()) cairo_show_glyphs(cairo, glyphs.data(), static_cast<int>(glyphs.size()));
    glyphs.clear();
  };
  while (!text.empty()) {
    const char32_t character = TakeCodePoint(text);
    const size_t face = FaceFor(chain, character);
    if (face != runFace || glyphs.empty()) {
      flush();
      runFace = face;
      cairo_set_font_face(cairo, chain.cairoFaces[face]);
    }
    const cairo_glyph_t glyph{FT_Get_Char_Index(chain.faces[face], character), x, y};
    cairo_text_extents_t extents;
    cairo_glyph_extents(cairo, &glyph, 1, &extents);
    glyphs.push_back(glyph);
    x += extents.x_advance;
  }
  flush();
  return x - start;
}

void DrawPicture(cairo_t* cairo, const Picture& picture, double x, double y) {
  cairo_set_source_surface(cairo, picture.surface, x, y);
  cairo_rectangle(cairo, x, y, picture.width, picture.height);
  cairo_fill(cairo);
}

void RoundedRectangle(cairo_t* cairo, double x, double y, double width, double height, double radius) {
  constexpr double kQuarter = 1.5707963267948966;
  cairo_new_sub_path(cairo);
  cairo_arc(cairo, x + width - radius, y + radius, radius, -kQuarter, 0);
  cairo_arc(cairo, x + width - radius, y + height - radius, radius, 0, kQuarter);
  cairo_arc(cairo, x + radius, y + height - radius, radius, kQuarter, 2 * kQuarter);
  cairo_arc(cairo, x + radius, y + radius, radius, 2 * kQuarter, 3 * kQuarter);
  cairo_close_path(cairo);
}

void DrawBackground(cairo_t* cairo) {
  cairo_pattern_t* fall = cairo_pattern_create_linear(0, 0, 0, kDesignHeight);
  cairo_pattern_add_color_stop_rgb(fall, 0, kBackgroundTop.red, kBackgroundTop.green, kBackgroundTop.blue);
  cairo_pattern_add_color_stop_rgb(fall, 1, kBackgroundBottom.red, kBackgroundBottom.green, kBackgroundBottom.blue);
  cairo_set_source(cairo, fall);
  cairo_paint(cairo);
  cairo_pattern_destroy(fall);

  // A faint light behind the logo.
  const double centreX = kMargin + kLogoSize / 2;
  const double centreY = kLogoTop + kLogoSize / 2;
  cairo_pattern_t* glow = cairo_pattern_create_radial(centreX, centreY, 0, centreX, centreY, kGlowRadius);
  cairo_pattern_add_color_stop_rgba(glow, 0, kAccent.red, kAccent.green, kAccent.blue, kGlowAlpha);
  cairo_pattern_add_color_stop_rgba(glow, 1, kAccent.red, kAccent.green, kAccent.blue, 0);
  cairo_set_source(cairo, glow);
  // Only the glow's own square: a radial gradient costs its every pixel, and beyond its radius it is clear.
  cairo_rectangle(cairo, centreX - kGlowRadius, centreY - kGlowRadius, 2 * kGlowRadius, 2 * kGlowRadius);
  cairo_fill(cairo);
  cairo_pattern_destroy(glow);
}

void DrawHeader(cairo_t* cairo, const ProbeAssets::State& assets) {
  DrawPicture(cairo, assets.logo, kMargin, kLogoTop);
  const double textLeft = kMargin + kLogoSize + kTitleGap;
  SetColour(cairo, kText);
  ShowText(cairo, assets.title, kTitleSize, textLeft, kTitleBaseline, u"Kestrelon");
  SetColour(cairo, kMuted);
  ShowText(cairo, assets.text, kSubtitleSize, textLeft, kSubtitleBaseline,
           u"Board probe: graphics, text, keys and pointer");

  cairo_pattern_t* rule = cairo_pattern_create_linear(kMargin, 0, kDesignWidth - kMargin, 0);
  cairo_pattern_add_color_stop_rgba(rule, 0, kAccent.red, kAccent.green, kAccent.blue, kRuleAlpha);
  cairo_pattern_add_color_stop_rgba(rule, 1, kAccent.red, kAccent.green, kAccent.blue, 0);
  cairo_set_source(cairo, rule);
  cairo_rectangle(cairo, kMargin, kRuleTop, kDesignWidth - 2 * kMargin, kLineWidth);
  cairo_fill(cairo);
  cairo_pattern_destroy(rule);
}

void DrawGreetings(cairo_t* cairo, const ProbeAssets::State& assets, const std::vector<ProbeGreeting>& greetings) {
  const double width = kDesignWidth - 2 * kMargin;
  const double height = 2 * kCardPadding + kRowHeight * static_cast<double>(greetings.size());
  RoundedRectangle(cairo, kMargin + kLineWidth / 2, kCardTop + kLineWidth / 2, width - kLineWidth, height - kLineWidth,
                   kCardRadius);
  SetColour(cairo, kCard);
  cairo_fill_preserve(cairo);
  SetColour(cairo, kCardEdge);
  cairo_set_line_width(cairo, kLineWidth);
  cairo_stroke(cairo);

  double rowTop = kCardTop + kCardPadding;
  for (size_t i = 0; i < greetings.size(); ++i, rowTop += kRowHeight) {
    if (i > 0) {
      SetColour(cairo, kCardEdge);
      cairo_rectangle(cairo, kMargin + kRowTextInset, rowTop, width - 2 * kRowTextInset, kLineWidth);
      cairo_fill(cairo);
    }
    const double baseline = rowTop + kBaselineInRow;
    SetColour(cairo, kAccent);
    ShowText(cairo, assets.text, kLanguageSize, kMargin + kRowTextInset, baseline, greetings[i].language);
    SetColour(cairo, kText);
    ShowText(cairo, assets.text, kGreetingSize, kMargin + kRowTextInset + kLanguageColumn, baseline, greetings[i].text);
  }
}

// One box of the status line: an icon, a label and a value. Returns where the next box may start.
double DrawStatusBox(cairo_t* cairo, const ProbeAssets::State& assets, double left, const Picture& icon,
                     StringView label, StringView value) {
  constexpr double kInset = 16;
  constexpr double kIconGap = 12;
  constexpr double kValueGap = 10;
  const double labelWidth = ShowText(cairo, assets.text, kStatusLabelSize, 0, 0, label, false);
  const double valueWidth = ShowText(cairo, assets.text, kStatusValueSize, 0, 0, value, false);
  const double width = kInset + kIconSize + kIconGap + labelWidth + kValueGap + valueWidth + kInset;

  RoundedRectangle(cairo, left + kLineWidth / 2, kStatusTop + kLineWidth / 2, width - kLineWidth,
                   kStatusHeight - kLineWidth, kStatusHeight / 2);
  SetColour(cairo, kCard);
  cairo_fill_preserve(cairo);
  SetColour(cairo, kCardEdge);
  cairo_set_line_width(cairo, kLineWidth);
  cairo_stroke(cairo);

  double x = left + kInset;
  DrawPicture(cairo, icon, x, kStatusTop + (kStatusHeight - icon.height) / 2);
  x += kIconSize + kIconGap;
  const double baseline = kStatusTop + kStatusHeight / 2 + kStatusValueSize / 3;
  SetColour(cairo, kMuted);
  x += ShowText(cairo, assets.text, kStatusLabelSize, x, baseline, label) + kValueGap;
  SetColour(cairo, kText);
  ShowText(cairo, assets.text, kStatusValueSize, x, baseline, value);
  return left + width + kStatusGap;
}

void DrawStatus(cairo_t* cairo, const ProbeAssets::State& assets, const ProbeScene& scene) {
  const String key = scene.lastKey.empty() ? String(u"none yet") : scene.lastKey;
  const double next = DrawStatusBox(cairo, assets, kMargin, assets.keyIcon, u"Last key", key);
  String pointer = scene.pointerSeen ? StrFormat(u"%d, %d", scene.pointerX, scene.pointerY) : String(u"not moved yet");
  if (!scene.pointerButton.empty()) pointer += u"  " + scene.pointerButton;
  DrawStatusBox(cairo, assets, next, assets.pointerIcon, u"Pointer", pointer);
}

void DrawPointer(cairo_t* cairo, const ProbeScene& scene) {
  if (!scene.pointerSeen) return;
  constexpr double kFullTurn = 6.283185307179586;
  SetColour(cairo, kAccent);
  cairo_set_line_width(cairo, kRingWidth);
  cairo_new_sub_path(cairo);
  cairo_arc(cairo, scene.pointerX, scene.pointerY, kPointerRing, 0, kFullTurn);
  cairo_stroke(cairo);
  cairo_arc(cairo, scene.pointerX, scene.pointerY, kPointerDot, 0, kFullTurn);
  cairo_fill(cairo);
}

}  // namespace

void ProbeCanvas::Draw(const ProbeScene& scene) {
  LibraryGuard guard;
  cairo_t* cairo = cairo_create(state_->surface);
  cairo_set_font_options(cairo, state_->fontOptions);
  const double scale = std::min(state_->width / kDesignWidth, state_->height / kDesignHeight);
  cairo_save(cairo);
  cairo_scale(cairo, scale, scale);
  DrawBackground(cairo);
  DrawHeader(cairo, *state_->assets);
  DrawGreetings(cairo, *state_->assets, scene.greetings);
  DrawStatus(cairo, *state_->assets, scene);
  cairo_restore(cairo);
  // The pointer is in the screen's own pixels.
  DrawPointer(cairo, scene);
  cairo_destroy(cairo);
  cairo_surface_flush(state_->surface);
}

void ProbeCanvas::DrawCounter(uint32_t count) {
  constexpr double kCounterTextSize = 18;
  constexpr double kCounterInset = 8;
  LibraryGuard guard;
  cairo_t* cairo = cairo_create(state_->surface);
  cairo_set_font_options(cairo, state_->fontOptions);
  SetColour(cairo, kCard);
  cairo_paint(cairo);
  SetColour(cairo, kAccent);
  ShowText(cairo, state_->assets->text, kCounterTextSize, kCounterInset, state_->height - kCounterInset,
           StrFormat(u"%u", count));
  cairo_destroy(cairo);
  cairo_surface_flush(state_->surface);
}

uint32_t PixelChecksum(std::span<const uint32_t> pixels) {
  constexpr uint32_t kOffsetBasis = 2166136261u;
  constexpr uint32_t kPrime = 16777619u;
  uint32_t checksum = kOffsetBasis;
  for (uint8_t byte : BytesOfElements(pixels)) checksum = (checksum ^ byte) * kPrime;
  return checksum;
}
