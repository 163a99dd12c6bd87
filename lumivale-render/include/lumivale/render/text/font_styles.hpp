// Style repair of font families: faces a font collection reports upright
// although their own tables say italic (two upright faces of one family with
// the same width and weight, one italic by its tables) are registered again as
// italic. Deck families are repaired at every font load, the system's once per
// process.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "lumivale/text/font_collection.hpp"
#include "lumivale/text/font_data.hpp"

namespace lumivale::render {

struct RepairedFace {
  text::FontData data;  // a single-face file, or a file whose face index is the face's own
  text::FontStyle style = text::FontStyle::Normal;
  float width = 1.0f;
  float weight = 400.0f;

  std::uint64_t source_id() const { return data.blob.id(); }
};

struct RepairedFamily {
  std::vector<std::string> names;  // at least one, in the collection's order
  std::vector<RepairedFace> faces;
};

// Source bytes already read during one repair, by system file path.
using FaceDataCache = std::map<std::string, blob::Blob, std::less<>>;

// The bytes of a face's source; a system file is read once per cache.
std::optional<text::FontData> load_face_data(const text::FontCollection& fonts, const text::FaceInfo& face,
                                             FaceDataCache& cache);

// Italic by the face's own tables: post's italic angle, head's macStyle bit 1,
// or "italic"/"oblique" in its (typographic) subfamily name.
bool is_italic_face(const text::FontData& font);

// The face as a font of its own: a face of a collection file is copied out
// into a single-face file (new blob id); a single file is used as it is.
// Italic when marked, else the face's own style.
std::optional<RepairedFace> standalone_face(const text::FontData& font, const text::FaceInfo& face, bool marked);

// Every face of the family with the upright faces that are italic by their
// tables marked italic; nothing when the family stays as it is.
std::optional<std::vector<RepairedFace>> repair_font_styles(const text::FontCollection& fonts,
                                                            const text::FamilyInfo& family);

// Registers the faces under each name whose lower-cased form is not excluded.
void register_repaired_family(text::FontCollection& fonts, const RepairedFamily& family,
                              const std::set<std::string, std::less<>>& excluded);

// Repairs each of these registered families in place.
void repair_deck_font_styles(text::FontCollection& fonts, std::span<const text::FamilyId> ids);

// The repaired system families, computed from the first collection passed in
// and kept for the process.
const std::vector<RepairedFamily>& system_font_style_repairs(const text::FontCollection& fonts);

}  // namespace lumivale::render
