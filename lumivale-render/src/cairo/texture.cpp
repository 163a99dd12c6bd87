#include "lumivale/render/cairo/texture.hpp"

#include <cairo.h>

#include <algorithm>
#include <bit>
#include <cstring>

#include "texture_surface.hpp"

namespace lumivale::render {
namespace {

std::uint8_t premultiply(std::uint8_t c, std::uint8_t a) { return static_cast<std::uint8_t>((c * a + 127) / 255); }

std::uint32_t* row(const TextureSurface& s, std::uint32_t y) {
  unsigned char* data = cairo_image_surface_get_data(s.surface);
  const auto stride = static_cast<std::size_t>(cairo_image_surface_get_stride(s.surface));
  return reinterpret_cast<std::uint32_t*>(data + stride * y);
}

core::Color straight(std::uint32_t word) {
  const std::uint32_t a = word >> 24;
  return {unpremultiply_byte((word >> 16) & 0xFF, a), unpremultiply_byte((word >> 8) & 0xFF, a),
          unpremultiply_byte(word & 0xFF, a), static_cast<std::uint8_t>(a)};
}

}  // namespace

TextureSurface::~TextureSurface() { cairo_surface_destroy(surface); }

TextureSurface& surface_of(const Texture& texture) { return *texture.surface_; }

std::optional<Texture> Texture::create(std::uint32_t width, std::uint32_t height) {
  if (width == 0 || height == 0 || width > max_texture_side || height > max_texture_side) return std::nullopt;
  cairo_surface_t* surface =
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(width), static_cast<int>(height));
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return std::nullopt;
  }
  return Texture(std::make_shared<TextureSurface>(surface, width, height));
}

std::uint32_t Texture::width() const { return surface_->width; }
std::uint32_t Texture::height() const { return surface_->height; }

std::span<const std::uint8_t> Texture::bytes() const {
  cairo_surface_flush(surface_->surface);
  return {cairo_image_surface_get_data(surface_->surface), stride() * surface_->height};
}

std::size_t Texture::stride() const {
  return static_cast<std::size_t>(cairo_image_surface_get_stride(surface_->surface));
}

core::Color Texture::pixel(std::uint32_t x, std::uint32_t y) const {
  if (x >= width() || y >= height()) return {0, 0, 0, 0};
  cairo_surface_flush(surface_->surface);
  return straight(row(*surface_, y)[x]);
}

void straight_rgba_words(const std::uint32_t* in, std::uint32_t* out, std::size_t count) {
  // Opaque pixels, most of a slide, only trade their red and blue bytes,
  // four at a time. Alpha of all pixels ANDed tells whether any needs dividing.
  using Words = std::uint32_t __attribute__((vector_size(16)));
  Words all_words = {~0u, ~0u, ~0u, ~0u};
  std::size_t x = 0;
  for (; x + 4 <= count; x += 4) {
    Words v;
    std::memcpy(&v, in + x, sizeof v);
    all_words &= v;
    const Words swapped = (v & 0xFF00FF00u) | ((v >> 16) & 0xFFu) | ((v & 0xFFu) << 16);
    std::memcpy(out + x, &swapped, sizeof swapped);
  }
  std::uint32_t all = all_words[0] & all_words[1] & all_words[2] & all_words[3];
  for (; x < count; ++x) {
    const std::uint32_t word = in[x];
    all &= word;
    out[x] = (word & 0xFF00FF00u) | ((word >> 16) & 0xFFu) | ((word & 0xFFu) << 16);
  }
  if (all >> 24 == 0xFF) return;
  // Read back from `out`, which may be `in`: red is now the low byte.
  for (x = 0; x < count; ++x) {
    const std::uint32_t word = out[x];
    const std::uint32_t a = word >> 24;
    if (a == 0xFF) continue;
    out[x] = a << 24 | std::uint32_t{unpremultiply_byte((word >> 16) & 0xFF, a)} << 16 |
             std::uint32_t{unpremultiply_byte((word >> 8) & 0xFF, a)} << 8 | unpremultiply_byte(word & 0xFF, a);
  }
}

std::vector<std::uint8_t> Texture::read_rgba() const {
  cairo_surface_flush(surface_->surface);
  std::vector<std::uint8_t> out;
  out.reserve(std::size_t{width()} * height() * 4);
  // Each row is converted in a small buffer and appended, so the result is
  // written once and never cleared first.
  const std::uint32_t w = width();
  std::vector<std::uint32_t> converted(w);
  std::uint32_t* to = converted.data();
  for (std::uint32_t y = 0; y < height(); ++y) {
    straight_rgba_words(row(*surface_, y), to, w);
    static_assert(std::endian::native == std::endian::little, "the words are stored red first");
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(to);
    out.insert(out.end(), bytes, bytes + std::size_t{w} * 4);
  }
  return out;
}

bool upload_pixels(Texture& texture, std::span<const std::uint8_t> pixels, AlphaMode alpha) {
  const TextureSurface& s = surface_of(texture);
  if (pixels.size() / 4 / s.width < s.height) return false;
  cairo_surface_flush(s.surface);
  const std::uint8_t* in = pixels.data();
  for (std::uint32_t y = 0; y < s.height; ++y) {
    std::uint32_t* out = row(s, y);
    for (std::uint32_t x = 0; x < s.width; ++x, in += 4) {
      const std::uint8_t a = in[3];
      std::uint8_t r = in[0], g = in[1], b = in[2];
      if (alpha == AlphaMode::Straight) {
        r = premultiply(r, a);
        g = premultiply(g, a);
        b = premultiply(b, a);
      } else {
        // Pixman reads a colour above its alpha as overflow.
        r = std::min(r, a);
        g = std::min(g, a);
        b = std::min(b, a);
      }
      out[x] = std::uint32_t{a} << 24 | std::uint32_t{r} << 16 | std::uint32_t{g} << 8 | b;
    }
  }
  cairo_surface_mark_dirty(s.surface);
  return true;
}

void copy_texture_region(const Texture& source, std::uint32_t x, std::uint32_t y, Texture& target) {
  const TextureSurface& from = surface_of(source);
  const TextureSurface& to = surface_of(target);
  cairo_surface_flush(from.surface);
  cairo_surface_flush(to.surface);
  const std::uint32_t columns = x < from.width ? std::min(to.width, from.width - x) : 0;
  for (std::uint32_t j = 0; j < to.height; ++j) {
    std::uint32_t* out = row(to, j);
    std::uint32_t copied = 0;
    if (y + std::uint64_t{j} < from.height && columns > 0) {
      std::memcpy(out, row(from, y + j) + x, columns * sizeof(std::uint32_t));
      copied = columns;
    }
    std::fill(out + copied, out + to.width, 0u);
  }
  cairo_surface_mark_dirty(to.surface);
}

bool write_png(const Texture& texture, const std::string& path) {
  return cairo_surface_write_to_png(surface_of(texture).surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

std::optional<Texture> read_png(const std::string& path) {
  cairo_surface_t* png = cairo_image_surface_create_from_png(path.c_str());
  std::optional<Texture> out;
  if (cairo_surface_status(png) == CAIRO_STATUS_SUCCESS) {
    out = Texture::create(static_cast<std::uint32_t>(cairo_image_surface_get_width(png)),
                          static_cast<std::uint32_t>(cairo_image_surface_get_height(png)));
  }
  if (out) {
    // The file may hold RGB or grey pixels: paint it into ARGB32.
    cairo_t* cr = cairo_create(surface_of(*out).surface);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, png, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
  }
  cairo_surface_destroy(png);
  return out;
}

}  // namespace lumivale::render
