// The Cairo image surface behind a Texture, for the renderer's own sources.
#pragma once

#include <cstddef>
#include <cstdint>

#include "lumivale/render/cairo/texture.hpp"

struct _cairo_surface;  // cairo_surface_t

namespace lumivale::render {

// Owns one reference to an ARGB32 image surface.
struct TextureSurface {
  _cairo_surface* surface = nullptr;
  std::uint32_t width = 0;
  std::uint32_t height = 0;

  TextureSurface(_cairo_surface* s, std::uint32_t w, std::uint32_t h) : surface(s), width(w), height(h) {}
  TextureSurface(const TextureSurface&) = delete;
  TextureSurface& operator=(const TextureSurface&) = delete;
  ~TextureSurface();
};

TextureSurface& surface_of(const Texture& texture);

// Premultiplied ARGB32 words (native order) as straight RGBA8, red in the low
// byte; a pixel of alpha 0 becomes 0. `out` may be `in`.
void straight_rgba_words(const std::uint32_t* in, std::uint32_t* out, std::size_t count);

}  // namespace lumivale::render
