#include "harfbuzz_face.hpp"

#include <list>
#include <mutex>
#include <utility>

namespace lumivale::text {
namespace {

// Enough for every face of a slide deck; a face in use stays alive through its
// shared pointer when it leaves the cache.
constexpr std::size_t cache_capacity = 64;

struct Cache {
  std::mutex mutex;
  std::list<std::shared_ptr<const HarfBuzzFace>> entries;  // most recently used first
};

Cache& cache() {
  static Cache* instance = new Cache();
  return *instance;
}

void release_blob(void* user_data) { delete static_cast<blob::Blob*>(user_data); }

std::shared_ptr<const HarfBuzzFace> create_face(const FontData& font) {
  auto directory = sfnt::read_face(font.blob.bytes(), font.index);
  if (!directory) return nullptr;
  auto head = directory->table(sfnt::tag("head"));
  if (!head) return nullptr;
  auto units_per_em = head->u16(18);
  if (head->u32(12) != 0x5F0F3CF5u || !units_per_em || *units_per_em < 16 || *units_per_em > 16384) return nullptr;
  auto face = std::make_shared<HarfBuzzFace>();
  face->data = font;
  face->directory = std::move(*directory);
  hb_blob_t* bytes =
      hb_blob_create(reinterpret_cast<const char*>(font.blob.data()), static_cast<unsigned>(font.blob.size()),
                     HB_MEMORY_MODE_READONLY, new blob::Blob(font.blob), release_blob);
  face->face = hb_face_create(bytes, font.index);
  hb_blob_destroy(bytes);
  hb_face_make_immutable(face->face);
  face->units_per_em = *units_per_em;
  face->glyph_count = hb_face_get_glyph_count(face->face);
  face->font = create_harfbuzz_font(*face, {});
  hb_font_make_immutable(face->font);
  return face;
}

}  // namespace

HarfBuzzFace::~HarfBuzzFace() {
  if (font) hb_font_destroy(font);
  if (face) hb_face_destroy(face);
}

hb_font_t* create_harfbuzz_font(const HarfBuzzFace& face, std::span<const std::int16_t> coords) {
  hb_font_t* font = hb_font_create(face.face);
  const int scale = static_cast<int>(face.units_per_em) * harfbuzz_units_scale;
  hb_font_set_scale(font, scale, scale);
  if (!coords.empty()) {
    std::vector<int> values(coords.begin(), coords.end());
    hb_font_set_var_coords_normalized(font, values.data(), static_cast<unsigned>(values.size()));
  }
  return font;
}

std::shared_ptr<const HarfBuzzFace> harfbuzz_face(const FontData& font) {
  if (font.blob.empty()) return nullptr;
  Cache& shared = cache();
  {
    std::lock_guard lock(shared.mutex);
    for (auto it = shared.entries.begin(); it != shared.entries.end(); ++it) {
      if ((*it)->data == font) {
        shared.entries.splice(shared.entries.begin(), shared.entries, it);
        return shared.entries.front();
      }
    }
  }
  // Built outside the lock; when two threads build the same face, the first kept wins.
  auto face = create_face(font);
  if (!face) return nullptr;
  std::lock_guard lock(shared.mutex);
  for (const auto& entry : shared.entries) {
    if (entry->data == font) return entry;
  }
  shared.entries.push_front(face);
  if (shared.entries.size() > cache_capacity) shared.entries.pop_back();
  return face;
}

}  // namespace lumivale::text
