// FreeType faces for painters that rasterise through FreeType (cairo-ft). Each
// thread has its own FT_Library and its own faces, cached by font file, face
// index and normalised coordinates: a face is never used by two threads.
//
//   auto face = text::thread_freetype_face(run.font, run.coords);
//   if (face) draw_with(face->get());   // an FT_Face, on this thread only
#pragma once

#include <cstdint>
#include <expected>
#include <memory>
#include <span>

#include "lumivale/text/font_data.hpp"
#include "lumivale/text/font_file.hpp"

struct FT_FaceRec_;

namespace lumivale::text {

class FreeTypeFace {
 public:
  // The FT_Face; valid while a handle to it lives, on the thread that made it.
  FT_FaceRec_* get() const;

  struct Owner;

 private:
  friend std::expected<FreeTypeFace, FontError> thread_freetype_face(const FontData&, std::span<const std::int16_t>);
  explicit FreeTypeFace(std::shared_ptr<Owner> owner) : owner_(std::move(owner)) {}
  std::shared_ptr<Owner> owner_;
};

// The calling thread's face for the font at these coordinates (F2Dot14, set
// unchanged as FreeType blend coordinates; none: the default instance).
// Unreadable when FreeType cannot open the face.
[[nodiscard]] std::expected<FreeTypeFace, FontError> thread_freetype_face(const FontData& font,
                                                                          std::span<const std::int16_t> coords = {});

}  // namespace lumivale::text
