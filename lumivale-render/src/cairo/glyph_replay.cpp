#include "glyph_replay.hpp"

#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MULTIPLE_MASTERS_H
#include <hb-ot.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <tuple>
#include <vector>

namespace lumivale::render::detail {
namespace {

// Cairo may release a face later, from its own font caches and on another
// thread; faces of one library are created and destroyed under its lock, and
// the library lives until its last face is gone.
struct Library {
  FT_Library library = nullptr;
  std::mutex mutex;

  Library() {
    if (FT_Init_FreeType(&library) != 0) library = nullptr;
  }
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;
  ~Library() {
    if (library) FT_Done_FreeType(library);
  }
};

struct FaceOwner {
  FT_Face face = nullptr;
  std::shared_ptr<Library> library;
  blob::Blob bytes;  // FreeType reads the file in place
};

void release_face(void* data) {
  auto* owner = static_cast<FaceOwner*>(data);
  {
    std::lock_guard lock(owner->library->mutex);
    FT_Done_Face(owner->face);
  }
  delete owner;
}

const cairo_user_data_key_t face_owner_key{};

struct FaceKey {
  std::uint64_t blob = 0;
  std::uint32_t index = 0;
  std::vector<std::int16_t> coords;
  friend auto operator<=>(const FaceKey&, const FaceKey&) = default;
};

// The HarfBuzz view of a font, for its colour layers.
struct ColorFace {
  hb_face_t* face = nullptr;
  blob::Blob bytes;
  std::vector<hb_color_t> palette;  // palette 0

  ColorFace() = default;
  ColorFace(const ColorFace&) = delete;
  ColorFace& operator=(const ColorFace&) = delete;
  ~ColorFace() { hb_face_destroy(face); }
};

constexpr std::size_t max_cached_faces = 64;
constexpr unsigned foreground_palette_index = 0xFFFF;

}  // namespace

struct GlyphFaces::Impl {
  std::shared_ptr<Library> library = std::make_shared<Library>();
  std::map<FaceKey, cairo_font_face_t*> faces;  // one reference each; null when the font did not load
  std::map<std::pair<std::uint64_t, std::uint32_t>, std::unique_ptr<ColorFace>> color_faces;  // null: no layers
  cairo_font_options_t* options = cairo_font_options_create();

  Impl() {
    // Outlines as designed: hinting would move stems and advances with the size.
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  }
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;
  ~Impl() {
    clear_faces();
    cairo_font_options_destroy(options);
  }

  void clear_faces() {
    for (auto& [key, face] : faces) {
      if (face) cairo_font_face_destroy(face);
    }
    faces.clear();
  }

  cairo_font_face_t* make_face(const GlyphRunCommand& run) {
    const blob::Blob& bytes = run.font.blob;
    if (!library->library || bytes.empty()) return nullptr;
    FT_Face face = nullptr;
    {
      std::lock_guard lock(library->mutex);
      if (FT_New_Memory_Face(library->library, bytes.data(), static_cast<FT_Long>(bytes.size()),
                             static_cast<FT_Long>(run.font.index), &face) != 0) {
        return nullptr;
      }
    }
    if (!run.coords.empty() && FT_HAS_MULTIPLE_MASTERS(face)) {
      FT_MM_Var* axes = nullptr;
      if (FT_Get_MM_Var(face, &axes) == 0) {
        // 2.14 to 16.16, exactly the layout's numbers.
        std::vector<FT_Fixed> blend;
        for (std::size_t i = 0; i < std::min<std::size_t>(run.coords.size(), axes->num_axis); ++i) {
          blend.push_back(static_cast<FT_Fixed>(run.coords[i]) * 4);
        }
        FT_Set_Var_Blend_Coordinates(face, static_cast<FT_UInt>(blend.size()), blend.data());
        FT_Done_MM_Var(library->library, axes);
      }
    }
    auto* owner = new FaceOwner{face, library, bytes};
    // Cairo 1.16 reads the face's coordinates here and keeps them.
    cairo_font_face_t* font_face = cairo_ft_font_face_create_for_ft_face(face, 0);
    if (cairo_font_face_set_user_data(font_face, &face_owner_key, owner, release_face) != CAIRO_STATUS_SUCCESS) {
      cairo_font_face_destroy(font_face);
      release_face(owner);
      return nullptr;
    }
    return font_face;
  }

  cairo_font_face_t* face_for(const GlyphRunCommand& run) {
    FaceKey key{run.font.blob.id(), run.font.index, run.coords};
    if (auto found = faces.find(key); found != faces.end()) return found->second;
    if (faces.size() >= max_cached_faces) clear_faces();
    cairo_font_face_t* face = make_face(run);
    faces.emplace(std::move(key), face);
    return face;
  }

  const ColorFace* color_face_for(const text::FontData& font) {
    const auto key = std::pair{font.blob.id(), font.index};
    if (auto found = color_faces.find(key); found != color_faces.end()) return found->second.get();
    if (color_faces.size() >= max_cached_faces) color_faces.clear();
    std::unique_ptr<ColorFace> entry;
    if (!font.blob.empty()) {
      hb_blob_t* data =
          hb_blob_create(reinterpret_cast<const char*>(font.blob.data()), static_cast<unsigned>(font.blob.size()),
                         HB_MEMORY_MODE_READONLY, nullptr, nullptr);
      hb_face_t* face = hb_face_create(data, font.index);
      hb_blob_destroy(data);
      if (hb_ot_color_has_layers(face)) {
        entry = std::make_unique<ColorFace>();
        entry->face = face;
        entry->bytes = font.blob;
        unsigned count = hb_ot_color_palette_get_colors(face, 0, 0, nullptr, nullptr);
        entry->palette.resize(count);
        hb_ot_color_palette_get_colors(face, 0, 0, &count, entry->palette.data());
        entry->palette.resize(count);
      } else {
        hb_face_destroy(face);
      }
    }
    return color_faces.emplace(key, std::move(entry)).first->second.get();
  }
};

GlyphFaces::GlyphFaces() : impl_(std::make_unique<Impl>()) {}
GlyphFaces::~GlyphFaces() = default;

void GlyphFaces::draw(cairo_t* cr, const GlyphRunCommand& run, const std::function<bool()>& set_run_source,
                      double run_alpha) {
  const double size = run.font_size;
  if (!(size > 0.0) || !std::isfinite(size)) return;
  const Affine g = run.glyph_transform.value_or(Affine::identity());
  // The glyph transform applies to outlines with y up, as fonts draw them;
  // Cairo's glyph space has y down.
  cairo_matrix_t font_matrix;
  cairo_matrix_init(&font_matrix, size * g.a, -size * g.b, -size * g.c, size * g.d, 0.0, 0.0);
  const double det = font_matrix.xx * font_matrix.yy - font_matrix.yx * font_matrix.xy;
  if (!g.is_finite() || !std::isfinite(det) || det == 0.0) return;
  const double dx = size * g.e;
  const double dy = -size * g.f;

  cairo_font_face_t* face = impl_->face_for(run);
  if (!face) return;
  // A font Cairo cannot use is found out here, away from the context: the
  // context would stay in error for the rest of the frame.
  cairo_matrix_t ctm;
  cairo_get_matrix(cr, &ctm);
  cairo_scaled_font_t* scaled = cairo_scaled_font_create(face, &font_matrix, &ctm, impl_->options);
  const bool usable = cairo_scaled_font_status(scaled) == CAIRO_STATUS_SUCCESS;
  if (usable) cairo_set_scaled_font(cr, scaled);
  cairo_scaled_font_destroy(scaled);
  if (!usable) return;
  const ColorFace* color = impl_->color_face_for(run.font);

  std::vector<cairo_glyph_t> pending;
  auto flush = [&] {
    if (!pending.empty() && set_run_source()) cairo_show_glyphs(cr, pending.data(), static_cast<int>(pending.size()));
    pending.clear();
  };
  std::vector<hb_ot_color_layer_t> layers;
  for (const Glyph& glyph : run.glyphs) {
    const double x = glyph.x + dx;
    const double y = glyph.y + dy;
    if (!std::isfinite(x) || !std::isfinite(y)) continue;
    unsigned count = color ? hb_ot_color_glyph_get_layers(color->face, glyph.id, 0, nullptr, nullptr) : 0;
    if (count == 0) {
      pending.push_back({glyph.id, x, y});
      continue;
    }
    flush();
    layers.resize(count);
    hb_ot_color_glyph_get_layers(color->face, glyph.id, 0, &count, layers.data());
    for (unsigned i = 0; i < count; ++i) {
      const unsigned index = layers[i].color_index;
      if (index == foreground_palette_index || index >= color->palette.size()) {
        if (!set_run_source()) continue;
      } else {
        const hb_color_t c = color->palette[index];
        cairo_set_source_rgba(cr, hb_color_get_red(c) / 255.0, hb_color_get_green(c) / 255.0,
                              hb_color_get_blue(c) / 255.0, hb_color_get_alpha(c) / 255.0 * run_alpha);
      }
      const cairo_glyph_t layer{layers[i].glyph, x, y};
      cairo_show_glyphs(cr, &layer, 1);
    }
  }
  flush();
}

}  // namespace lumivale::render::detail
