#include "gui/kit/glyph_cache.h"

#include <algorithm>
#include <array>
#include <memory>
#include <unordered_map>
#include <vector>

// One typeface at one size. Fallback choices depend on which typefaces are loaded, so a cache made under another set
// of typefaces is never reused.
class GlyphCache {
 public:
  GlyphCache(Typeface& face, float size) : face_(face), size_(size), generation_(Typeface::LoadedGeneration()) {}

  bool Serves(const Typeface& face, float size) const {
    return &face_ == &face && size_ == size && generation_ == Typeface::LoadedGeneration();
  }
  bool Current() const { return generation_ == Typeface::LoadedGeneration(); }

  const CachedGlyph& Find(char32_t character) {
    if (character < kDirectCount) {
      auto& slot = direct_[character];
      if (!slot.known) slot = {true, Load(character)};
      return slot.glyph;
    }
    const auto found = others_.find(character);
    if (found != others_.end()) return found->second;
    return others_.emplace(character, Load(character)).first->second;
  }

  FontMetrics LineMetrics() const { return face_.LineMetrics(size_); }

  uint32_t leases = 0;
  uint64_t lastUse = 0;

 private:
  // Latin text stays in an array; the rest of Unicode goes to the map.
  static constexpr size_t kDirectCount = 256;

  CachedGlyph Load(char32_t character) const {
    Typeface* drawing = &face_;
    uint32_t index = face_.GlyphIndex(character);
    for (Typeface* other : Typeface::Loaded()) {
      if (index != 0) break;
      if (other == &face_) continue;
      const uint32_t found = other->GlyphIndex(character);
      if (found == 0) continue;
      drawing = other;
      index = found;
    }
    return {.face = drawing, .index = index, .metrics = drawing->Metrics(index, size_)};
  }

  struct DirectSlot {
    bool known = false;
    CachedGlyph glyph;
  };

  Typeface& face_;
  float size_;
  uint32_t generation_;
  std::array<DirectSlot, kDirectCount> direct_{};
  std::unordered_map<char32_t, CachedGlyph> others_;
};

namespace {

// Sizes and faces in use at once: a page has a handful; the oldest one that no call holds makes room.
constexpr size_t kMaximumCaches = 24;

struct Caches {
  std::vector<std::unique_ptr<GlyphCache>> list;
  uint64_t clock = 0;
};

Caches& AllCaches() {
  static Caches caches;
  return caches;
}

// Drops caches made under another set of typefaces, then, while the list is full, the least recently used.
void MakeRoom(Caches& caches) {
  auto& list = caches.list;
  std::erase_if(list, [](const auto& cache) { return cache->leases == 0 && !cache->Current(); });
  while (list.size() >= kMaximumCaches) {
    auto oldest = list.end();
    for (auto at = list.begin(); at != list.end(); ++at) {
      if ((*at)->leases == 0 && (oldest == list.end() || (*at)->lastUse < (*oldest)->lastUse)) oldest = at;
    }
    if (oldest == list.end()) return;
    list.erase(oldest);
  }
}

GlyphCache* CacheFor(const TextPaint& paint) {
  Typeface* face = paint.typeface.get();
  if (face == nullptr) {
    const auto loaded = Typeface::Loaded();
    if (loaded.empty()) return nullptr;
    face = loaded.front();
  }
  const float size = paint.size > 0 ? paint.size : TextPaint::kDefaultSize;
  Caches& caches = AllCaches();
  for (auto& cache : caches.list) {
    if (cache->Serves(*face, size)) return cache.get();
  }
  MakeRoom(caches);
  return caches.list.emplace_back(std::make_unique<GlyphCache>(*face, size)).get();
}

const CachedGlyph kNoGlyph{};

}  // namespace

GlyphCacheLease::GlyphCacheLease(const TextPaint& paint) : cache_(CacheFor(paint)) {
  if (cache_ == nullptr) return;
  ++cache_->leases;
  cache_->lastUse = ++AllCaches().clock;
}

GlyphCacheLease::~GlyphCacheLease() {
  if (cache_ != nullptr) --cache_->leases;
}

const CachedGlyph& GlyphCacheLease::Find(char32_t character) {
  return cache_ == nullptr ? kNoGlyph : cache_->Find(character);
}

FontMetrics GlyphCacheLease::LineMetrics() const { return cache_ == nullptr ? FontMetrics{} : cache_->LineMetrics(); }

void GlyphCachePurge() {
  std::erase_if(AllCaches().list, [](const auto& cache) { return cache->leases == 0; });
}

size_t GlyphCacheCount() { return AllCaches().list.size(); }
