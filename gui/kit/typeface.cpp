#include "gui/kit/typeface.h"

#include <cairo-ft.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "gui/kit/font_engine.h"
#include "runtime/library_guard.h"

namespace {

// FreeType's 26.6 fixed point.
constexpr float kSubpixels = 64;
// Outlines as designed, at every size and scale: the same shapes that Cairo draws from the same face.
constexpr FT_Int32 kLoadFlags = FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP;

std::vector<Typeface*>& LoadedList() {
  static std::vector<Typeface*> loaded;
  return loaded;
}

uint32_t gGeneration = 0;

// The file's bytes, shared by the face that measures and the face that Cairo draws with; Cairo may keep its face in
// its caches after the typeface is gone.
using SharedFile = std::shared_ptr<const PoolBuffer>;

Result<FT_Face> OpenFace(const SharedFile& file) {
  FT_Library library = FontEngine();
  if (library == nullptr) return EFI_DEVICE_ERROR;
  FT_Face face = nullptr;
  if (FT_New_Memory_Face(library, file->data(), static_cast<FT_Long>(file->size()), 0, &face) != 0) {
    return EFI_VOLUME_CORRUPTED;
  }
  if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0) {
    FT_Done_Face(face);
    return EFI_VOLUME_CORRUPTED;
  }
  return face;
}

struct DrawingHolder {
  SharedFile file;
  FT_Face face = nullptr;
};

const cairo_user_data_key_t kDrawingHolderKey{};

void ReleaseDrawingHolder(void* data) {
  std::unique_ptr<DrawingHolder> holder(static_cast<DrawingHolder*>(data));
  FT_Done_Face(holder->face);
}

Result<cairo_font_face_t*> OpenDrawingFace(const SharedFile& file) {
  auto holder = std::make_unique<DrawingHolder>();
  holder->file = file;
  holder->face = TRY(OpenFace(file));
  cairo_font_face_t* face = cairo_ft_font_face_create_for_ft_face(holder->face, kLoadFlags);
  if (cairo_font_face_set_user_data(face, &kDrawingHolderKey, holder.get(), ReleaseDrawingHolder) !=
      CAIRO_STATUS_SUCCESS) {
    cairo_font_face_destroy(face);
    FT_Done_Face(holder->face);
    return EFI_OUT_OF_RESOURCES;
  }
  holder.release();
  return face;
}

int8_t ClampDelta(FT_Pos delta) {
  return static_cast<int8_t>(
      std::clamp<FT_Pos>(delta, std::numeric_limits<int8_t>::min(), std::numeric_limits<int8_t>::max()));
}

}  // namespace

struct Typeface::Faces {
  SharedFile file;
  FT_Face measuring = nullptr;
  float sizeSet = 0;  // the size that `measuring` is scaled to; 0 before the first

  ~Faces() {
    if (measuring != nullptr) WithLibraries([&] { FT_Done_Face(measuring); });
  }

  bool SetSize(float size) {
    if (size == sizeSet) return true;
    if (!(size > 0)) return false;
    if (FT_Set_Char_Size(measuring, 0, static_cast<FT_F26Dot6>(size * kSubpixels), 0, 0) != 0) return false;
    sizeSet = size;
    return true;
  }
};

Result<std::shared_ptr<Typeface>> Typeface::FromFile(PoolBuffer bytes) {
  if (bytes.empty()) return EFI_VOLUME_CORRUPTED;
  auto faces = std::make_unique<Faces>();
  faces->file = std::make_shared<const PoolBuffer>(std::move(bytes));
  const auto opened = WithLibraries([&]() -> Result<cairo_font_face_t*> {
    faces->measuring = TRY(OpenFace(faces->file));
    return OpenDrawingFace(faces->file);
  });
  if (!opened) return opened.status();
  return std::make_shared<Typeface>(Key{}, std::move(faces), *opened);
}

Typeface::Typeface(Key, std::unique_ptr<Faces> faces, cairo_font_face_t* drawingFace)
    : faces_(std::move(faces)), drawingFace_(drawingFace) {
  LoadedList().push_back(this);
  ++gGeneration;
}

Typeface::~Typeface() {
  auto& loaded = LoadedList();
  loaded.erase(std::remove(loaded.begin(), loaded.end(), this), loaded.end());
  ++gGeneration;
  WithLibraries([&] { cairo_font_face_destroy(drawingFace_); });
}

std::span<Typeface* const> Typeface::Loaded() { return LoadedList(); }
uint32_t Typeface::LoadedGeneration() { return gGeneration; }

uint32_t Typeface::GlyphIndex(char32_t character) const {
  return WithLibraries([&] { return FT_Get_Char_Index(faces_->measuring, character); });
}

GlyphMetrics Typeface::Metrics(uint32_t glyph, float size) const {
  return WithLibraries([&]() -> GlyphMetrics {
    if (!faces_->SetSize(size)) return {};
    if (FT_Load_Glyph(faces_->measuring, glyph, kLoadFlags) != 0) return {};
    const FT_GlyphSlot slot = faces_->measuring->glyph;
    return {.advance = static_cast<int32_t>(slot->linearHoriAdvance),
            .leftDelta = ClampDelta(slot->lsb_delta),
            .rightDelta = ClampDelta(slot->rsb_delta)};
  });
}

FontMetrics Typeface::LineMetrics(float size) const {
  // From the font's own units rather than FreeType's rounded size metrics: the same at every size.
  const FT_Face face = faces_->measuring;
  const float scale = size / face->units_per_EM;
  const float ascender = face->ascender * scale;
  const float descender = face->descender * scale;
  const float height = face->height * scale;
  return {.ascent = -ascender, .descent = -descender, .leading = std::max(0.0f, height - (ascender - descender))};
}
