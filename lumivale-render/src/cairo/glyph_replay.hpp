// Glyph runs drawn through cairo-ft: FreeType faces made from the run's font
// bytes, one per (font, face index, variation coordinates), and COLRv0 glyphs
// painted layer by layer.
#pragma once

#include <functional>
#include <memory>

#include "lumivale/render/paint/vector_scene.hpp"

struct _cairo;  // cairo_t

namespace lumivale::render::detail {

class GlyphFaces {
 public:
  GlyphFaces();
  GlyphFaces(const GlyphFaces&) = delete;
  GlyphFaces& operator=(const GlyphFaces&) = delete;
  ~GlyphFaces();

  // Draws the run under the context's current matrix. `set_run_source` makes
  // the run's brush the source and says whether there is anything to draw
  // with; palette colours of colour layers are faded by `run_alpha`.
  void draw(_cairo* cr, const GlyphRunCommand& run, const std::function<bool()>& set_run_source, double run_alpha);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace lumivale::render::detail
