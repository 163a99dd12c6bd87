#include "lumivale/text/font_subset.hpp"

#include <hb-ot.h>
#include <hb-subset.h>

#include <algorithm>
#include <memory>
#include <unordered_set>

#include "font_reorder.hpp"

namespace lumivale::text {
namespace {

template <auto destroy>
struct Deleter {
  template <typename T>
  void operator()(T* value) const {
    destroy(value);
  }
};
using BlobPointer = std::unique_ptr<hb_blob_t, Deleter<hb_blob_destroy>>;
using FacePointer = std::unique_ptr<hb_face_t, Deleter<hb_face_destroy>>;
using InputPointer = std::unique_ptr<hb_subset_input_t, Deleter<hb_subset_input_destroy>>;

std::string tag_text(hb_tag_t tag) {
  char text[5] = {};
  hb_tag_to_string(tag, text);
  return text;
}

std::unexpected<FontSubsetError> fail(FontSubsetError::Kind kind, std::string detail) {
  return std::unexpected(FontSubsetError{kind, std::move(detail)});
}

// Tables a PDF viewer never reads, dropped before HarfBuzz looks at them so
// that they add no glyphs to the closure: layout, colour, bitmaps (also the
// renamed EBLc and EBDt of outline fonts), vertical metrics, the character
// map (CIDs address the glyphs) and signatures.
constexpr const char* dropped_tables[] = {
    "GSUB", "GPOS", "GDEF", "BASE", "JSTF", "MATH", "kern", "morx", "mort", "kerx", "feat", "trak",
    "COLR", "CPAL", "SVG ", "CBDT", "CBLC", "sbix", "EBDT", "EBLC", "EBSC", "EBLc", "EBDt", "vhea",
    "vmtx", "VORG", "hdmx", "LTSH", "VDMX", "PCLT", "STAT", "meta", "cmap", "DSIG",
};

}  // namespace

std::string FontSubsetError::display() const {
  switch (kind) {
    case Kind::Unreadable:
      return "unreadable font: " + detail;
    case Kind::BadGlyphList:
      return "bad glyph list: " + detail;
    case Kind::BadAxis:
      return "no such variation axis: " + detail;
    case Kind::SubsetFailed:
      return "font subset failed: " + detail;
    case Kind::Unsupported:
      return "font cannot be subset: " + detail;
    case Kind::TooManyGlyphs:
      return "too many glyphs in the subset: " + detail;
  }
  return detail;
}

std::string FontSubsetError::debug() const {
  constexpr std::string_view names[] = {"Unreadable",   "BadGlyphList", "BadAxis",
                                        "SubsetFailed", "Unsupported",  "TooManyGlyphs"};
  return std::string(names[static_cast<int>(kind)]) + "(" + detail + ")";
}

std::expected<std::vector<std::uint8_t>, FontSubsetError> subset_font_file(const FontData& font,
                                                                           std::span<const AxisValue> axes,
                                                                           std::span<const std::uint32_t> glyphs) {
  const auto bytes = font.blob.bytes();
  if (face_count(bytes) <= font.index)
    return fail(FontSubsetError::Kind::Unreadable, "no face " + std::to_string(font.index));
  BlobPointer blob(hb_blob_create_or_fail(reinterpret_cast<const char*>(bytes.data()),
                                          static_cast<unsigned>(bytes.size()), HB_MEMORY_MODE_READONLY, nullptr,
                                          nullptr));
  if (!blob || bytes.size() > UINT32_MAX) return fail(FontSubsetError::Kind::Unreadable, "font data");
  FacePointer face(hb_face_create(blob.get(), font.index));
  const unsigned glyph_count = hb_face_get_glyph_count(face.get());
  if (glyph_count == 0) return fail(FontSubsetError::Kind::Unreadable, "no glyphs");
  if (!glyf_header_is_sound(bytes, font.index))
    return fail(FontSubsetError::Kind::Unsupported, "damaged glyph outlines");

  if (glyphs.empty() || glyphs[0] != 0) return fail(FontSubsetError::Kind::BadGlyphList, "glyph 0 must come first");
  std::unordered_set<std::uint32_t> seen;
  for (std::uint32_t glyph : glyphs) {
    if (glyph >= glyph_count) return fail(FontSubsetError::Kind::BadGlyphList, "glyph " + std::to_string(glyph));
    if (!seen.insert(glyph).second) {
      return fail(FontSubsetError::Kind::BadGlyphList, "glyph " + std::to_string(glyph) + " twice");
    }
  }

  InputPointer input(hb_subset_input_create_or_fail());
  if (!input) return fail(FontSubsetError::Kind::SubsetFailed, "out of memory");
  hb_set_t* glyph_set = hb_subset_input_glyph_set(input.get());
  for (std::uint32_t glyph : glyphs) hb_set_add(glyph_set, glyph);
  // Old ids stay, so that the reordering below can find each glyph; .notdef
  // keeps its outline, since CID 0 is drawn for missing glyphs.
  hb_subset_input_set_flags(
      input.get(), HB_SUBSET_FLAGS_RETAIN_GIDS | HB_SUBSET_FLAGS_DESUBROUTINIZE | HB_SUBSET_FLAGS_NOTDEF_OUTLINE);
  hb_set_t* drop = hb_subset_input_set(input.get(), HB_SUBSET_SETS_DROP_TABLE_TAG);
  for (const char* table : dropped_tables) hb_set_add(drop, hb_tag_from_string(table, 4));

  // Every axis is pinned: the named ones at their values, the rest at their default.
  unsigned axis_count = hb_ot_var_get_axis_count(face.get());
  std::vector<hb_ot_var_axis_info_t> infos(axis_count);
  hb_ot_var_get_axis_infos(face.get(), 0, &axis_count, infos.data());
  infos.resize(axis_count);
  if (!infos.empty() && !glyph_outlines_are_whole(bytes, font.index)) {
    return fail(FontSubsetError::Kind::Unsupported, "damaged glyph outlines");
  }
  for (const AxisValue& axis : axes) {
    const bool known = std::any_of(infos.begin(), infos.end(), [&](const auto& info) { return info.tag == axis.tag; });
    if (!known || !hb_subset_input_pin_axis_location(input.get(), face.get(), axis.tag, axis.value)) {
      return fail(FontSubsetError::Kind::BadAxis, tag_text(axis.tag));
    }
  }
  for (const auto& info : infos) {
    const bool named =
        std::any_of(axes.begin(), axes.end(), [&](const AxisValue& axis) { return axis.tag == info.tag; });
    if (!named && !hb_subset_input_pin_axis_to_default(input.get(), face.get(), info.tag)) {
      return fail(FontSubsetError::Kind::SubsetFailed, "axis " + tag_text(info.tag));
    }
  }

  FacePointer subset(hb_subset_or_fail(face.get(), input.get()));
  if (!subset) return fail(FontSubsetError::Kind::SubsetFailed, "HarfBuzz refused the font");
  BlobPointer file(hb_face_reference_blob(subset.get()));
  unsigned length = 0;
  const char* data = hb_blob_get_data(file.get(), &length);
  if (!data || length == 0) return fail(FontSubsetError::Kind::SubsetFailed, "empty subset");
  return reorder_glyphs({reinterpret_cast<const std::uint8_t*>(data), length}, glyphs);
}

}  // namespace lumivale::text
