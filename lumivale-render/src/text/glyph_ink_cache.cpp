#include "lumivale/render/text/glyph_ink_cache.hpp"

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "lumivale/text/font_assets.hpp"
#include "lumivale/text/font_file.hpp"

namespace lumivale::render {

struct GlyphInkFace::Entry {
  struct Glyph {
    GlyphInkKind kind = GlyphInkKind::Unreadable;
    text::GlyphOutline outline;
    std::optional<text::OutlineBounds> bounds;
  };
  text::Font font;
  std::optional<text::FontInstance> em;  // the face at 1 unit per em and the run's coordinates
  std::optional<double> cap_height_em;
  bool outlines = false;
  bool strikes = false;              // any bitmap location table: only then is a size asked about
  std::vector<std::uint32_t> slots;  // per glyph id: 0 unread, else 1 + index into glyphs
  std::deque<Glyph> glyphs;          // stable addresses
};

namespace {

// Deck fonts come and go with documents; a thread forgets them all past this many faces.
constexpr std::size_t max_faces = 64;

using FaceKey = std::tuple<std::uint64_t, std::uint32_t, std::vector<std::int16_t>>;

struct ThreadCache {
  std::map<FaceKey, std::unique_ptr<GlyphInkFace::Entry>> faces;
  std::map<FaceKey, bool> unreadable;
  // The face of the previous run: runs of one text mostly share it.
  const FaceKey* last_key = nullptr;
  GlyphInkFace::Entry* last = nullptr;
};

ThreadCache& thread_cache() {
  thread_local ThreadCache cache;
  return cache;
}

bool has_strikes(const text::FontData& font) {
  for (const char* table : {"CBLC", "EBLC", "sbix"}) {
    if (!text::face_table(font, text::tag(table)).empty()) return true;
  }
  return false;
}

}  // namespace

std::optional<double> GlyphInkFace::cap_height_em() const { return entry_->cap_height_em; }

GlyphInkShape GlyphInkFace::glyph(std::uint32_t id, double size) const {
  if (id >= entry_->slots.size()) return {GlyphInkKind::Unreadable, nullptr, std::nullopt};
  auto& slot = entry_->slots[id];
  const bool added = slot == 0;
  if (added) {
    entry_->glyphs.emplace_back();
    slot = static_cast<std::uint32_t>(entry_->glyphs.size());
  }
  auto& glyph = entry_->glyphs[slot - 1];
  if (added) {
    if (entry_->font.is_color_glyph(id)) {
      glyph.kind = GlyphInkKind::Painted;
    } else if (!entry_->outlines) {
      glyph.kind = GlyphInkKind::NoOutline;
    } else if (auto outline = entry_->em->outline(id); !outline) {
      glyph.kind = GlyphInkKind::Unreadable;
    } else {
      glyph.kind = GlyphInkKind::Outline;
      glyph.outline = std::move(*outline);
      glyph.bounds = glyph.outline.bounds();
    }
  }
  if (entry_->strikes && glyph.kind != GlyphInkKind::Painted) {
    const double ppem = std::round(size);
    if (std::isfinite(ppem) && entry_->font.has_bitmap(id, std::uint32_t(std::clamp(ppem, 1.0, 65535.0)))) {
      return {GlyphInkKind::Painted, nullptr, std::nullopt};
    }
  }
  return {glyph.kind, glyph.kind == GlyphInkKind::Outline ? &glyph.outline : nullptr, glyph.bounds};
}

std::optional<GlyphInkFace> glyph_ink_face(const text::FontData& font, std::span<const std::int16_t> coords) {
  auto& cache = thread_cache();
  if (cache.last_key && std::get<0>(*cache.last_key) == font.blob.id() && std::get<1>(*cache.last_key) == font.index &&
      std::ranges::equal(std::get<2>(*cache.last_key), coords)) {
    return GlyphInkFace(cache.last);
  }
  FaceKey key{font.blob.id(), font.index, std::vector<std::int16_t>(coords.begin(), coords.end())};
  if (auto found = cache.faces.find(key); found != cache.faces.end()) {
    cache.last_key = &found->first;
    cache.last = found->second.get();
    return GlyphInkFace(cache.last);
  }
  if (cache.unreadable.contains(key)) return std::nullopt;
  if (cache.faces.size() + cache.unreadable.size() >= max_faces) {
    cache.faces.clear();
    cache.unreadable.clear();
    cache.last_key = nullptr;
    cache.last = nullptr;
  }
  const text::FontData drawn = text::font_outline_facts(font);
  auto opened = text::Font::open(drawn);
  if (!opened) {
    cache.unreadable.emplace(std::move(key), true);
    return std::nullopt;
  }
  auto entry =
      std::make_unique<GlyphInkFace::Entry>(GlyphInkFace::Entry{*opened, std::nullopt, std::nullopt, false, false, {}});
  entry->em.emplace(opened->instance(1.0, coords));
  entry->slots.assign(opened->glyph_count(), 0);
  entry->outlines = opened->has_outlines();
  entry->strikes = has_strikes(drawn);
  const auto metrics = entry->em->metrics();
  if (metrics.cap_height && std::isfinite(*metrics.cap_height) && *metrics.cap_height > 0) {
    entry->cap_height_em = *metrics.cap_height;
  }
  const auto added = cache.faces.emplace(std::move(key), std::move(entry)).first;
  cache.last_key = &added->first;
  cache.last = added->second.get();
  return GlyphInkFace(cache.last);
}

}  // namespace lumivale::render
