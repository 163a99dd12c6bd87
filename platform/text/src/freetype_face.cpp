#include "lumivale/text/freetype_face.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MULTIPLE_MASTERS_H

#include <list>
#include <string>
#include <vector>

namespace lumivale::text {
namespace {

constexpr std::size_t faces_per_thread = 32;

struct Library {
  FT_Library library = nullptr;
  Library() {
    if (FT_Init_FreeType(&library) != 0) library = nullptr;
  }
  ~Library() {
    if (library) FT_Done_FreeType(library);
  }
};

}  // namespace

struct FreeTypeFace::Owner {
  std::shared_ptr<Library> library;  // outlives the face
  FontData font;                     // its bytes outlive the face
  std::vector<std::int16_t> coords;
  FT_Face face = nullptr;
  ~Owner() {
    if (face) FT_Done_Face(face);
  }
};

FT_FaceRec_* FreeTypeFace::get() const { return owner_->face; }

std::expected<FreeTypeFace, FontError> thread_freetype_face(const FontData& font,
                                                            std::span<const std::int16_t> coords) {
  thread_local std::shared_ptr<Library> library = std::make_shared<Library>();
  thread_local std::list<std::shared_ptr<FreeTypeFace::Owner>> faces;  // most recently used first
  const auto unreadable = [&] {
    return std::unexpected(
        FontError{FontError::Kind::Unreadable, "FreeType cannot open face " + std::to_string(font.index)});
  };
  for (auto it = faces.begin(); it != faces.end(); ++it) {
    const auto& owner = **it;
    if (owner.font == font && std::equal(owner.coords.begin(), owner.coords.end(), coords.begin(), coords.end())) {
      faces.splice(faces.begin(), faces, it);
      return FreeTypeFace(faces.front());
    }
  }
  if (!library->library || font.blob.empty()) return unreadable();
  auto owner = std::make_shared<FreeTypeFace::Owner>();
  owner->library = library;
  owner->font = font;
  owner->coords.assign(coords.begin(), coords.end());
  if (FT_New_Memory_Face(library->library, font.blob.data(), static_cast<FT_Long>(font.blob.size()),
                         static_cast<FT_Long>(font.index), &owner->face) != 0) {
    owner->face = nullptr;
    return unreadable();
  }
  if (!coords.empty() && FT_HAS_MULTIPLE_MASTERS(owner->face)) {
    std::vector<FT_Fixed> blend(coords.begin(), coords.end());
    for (auto& value : blend) value *= 4;  // F2Dot14 to 16.16
    FT_Set_Var_Blend_Coordinates(owner->face, static_cast<FT_UInt>(blend.size()), blend.data());
  }
  faces.push_front(owner);
  if (faces.size() > faces_per_thread) faces.pop_back();
  return FreeTypeFace(std::move(owner));
}

}  // namespace lumivale::text
