// Builds a layout's content: styles over byte ranges, bidi levels (ICU),
// script runs, a face per character from the collection's matching and
// fallback, shaping by HarfBuzz at em scale (cached), and clusters with their
// line breaking facts.
#include "lumivale/text/layout.hpp"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>
#include <unordered_map>

#include <hb.h>
#include <unicode/ubidi.h>
#include <unicode/ubrk.h>
#include <unicode/uchar.h>
#include <unicode/uscript.h>

#include "harfbuzz_face.hpp"
#include "layout_content.hpp"
#include "lumivale/base/utf8.hpp"

namespace lumivale::text {
namespace {

// Caches are emptied when they grow past these at the start of a build.
constexpr std::size_t shaped_capacity = 4096;
constexpr std::size_t face_capacity = 256;
constexpr std::size_t fallback_capacity = 4096;
// Texts whose analysis is kept for layouts at other sizes.
constexpr std::size_t analysis_capacity = 8;

template <typename T>
void append_bytes(std::string& key, const T& value) {
  key.append(reinterpret_cast<const char*>(&value), sizeof(T));
}

std::string face_key(const FontData& font, std::span<const std::int16_t> coords) {
  std::string key;
  append_bytes(key, font.blob.id());
  append_bytes(key, font.index);
  for (std::int16_t coord : coords) append_bytes(key, coord);
  return key;
}

// A face of the collection's choosing, opened.
struct Candidate {
  FontMatch match;
  Font font;
};

// What a family list at one weight and style resolves to in a collection.
struct FamilyListFonts {
  std::vector<FamilyChoice> choices;
  std::vector<const Candidate*> candidates;  // the list's families that have a face, in order
  std::optional<FontMatch> primary;          // the first of them, else sans-serif's
  std::unordered_map<char32_t, std::optional<FontMatch>> fallback;
};

// A face at its coordinates, ready for shaping.
struct FaceEntry {
  std::shared_ptr<const HarfBuzzFace> face;
  hb_font_t* font = nullptr;
  FontMetrics em;
  FaceEntry() = default;
  FaceEntry(const FaceEntry&) = delete;
  FaceEntry& operator=(const FaceEntry&) = delete;
  ~FaceEntry() {
    if (font) hb_font_destroy(font);
  }
};

// Printable ASCII needs none of the property lookups below.
bool printable_ascii(char32_t c) { return c >= 0x20 && c < 0x7F; }

// Characters that take the face of the character before them.
bool joins_previous_face(char32_t c) {
  const auto code = UChar32(c);
  return u_charType(code) == U_CONTROL_CHAR || u_hasBinaryProperty(code, UCHAR_DEFAULT_IGNORABLE_CODE_POINT);
}

// Characters that stay with the face before them when it has them.
bool continues_cluster(char32_t c) {
  const auto code = UChar32(c);
  return (U_GET_GC_MASK(code) & U_GC_M_MASK) != 0 || u_hasBinaryProperty(code, UCHAR_EMOJI_MODIFIER) || c == 0x20E3;
}

bool neutral_script(UScriptCode script) {
  return script == USCRIPT_COMMON || script == USCRIPT_INHERITED || script == USCRIPT_UNKNOWN;
}

struct Char {
  std::size_t byte = 0;
  std::size_t length = 1;
  char32_t c = 0;
  std::uint8_t level = 0;
  std::uint8_t paragraph_level = 0;
  std::uint8_t flags = 0;  // LayoutCluster's BreakBefore and GraphemeStart
  UScriptCode script = USCRIPT_COMMON;
  std::uint32_t style = 0;
  std::uint32_t face = no_face;
};

// Bidi levels, paragraph by paragraph, each taking its direction from its
// first strong character (left to right without one).
void mark_levels(UBiDi* bidi, std::u16string_view utf16, std::span<const std::size_t> char_of_unit,
                 std::span<Char> chars) {
  if (utf16.empty() || !bidi) return;
  UErrorCode status = U_ZERO_ERROR;
  const auto units = int32_t(utf16.size());
  ubidi_setPara(bidi, reinterpret_cast<const UChar*>(utf16.data()), units, UBIDI_DEFAULT_LTR, nullptr, &status);
  const UBiDiLevel* levels = U_SUCCESS(status) ? ubidi_getLevels(bidi, &status) : nullptr;
  if (U_FAILURE(status) || !levels) return;
  for (std::size_t u = 0; u < utf16.size(); ++u) chars[char_of_unit[u]].level = levels[u];
  const int32_t paragraphs = ubidi_countParagraphs(bidi);
  for (int32_t p = 0; p < paragraphs; ++p) {
    int32_t start = 0, limit = 0;
    UBiDiLevel level = 0;
    ubidi_getParagraphByIndex(bidi, p, &start, &limit, &level, &status);
    if (U_FAILURE(status)) break;
    for (int32_t u = start; u < limit && u < units; ++u) chars[char_of_unit[std::size_t(u)]].paragraph_level = level;
  }
}

// Sets `flag` on every character that starts a boundary of the iterator.
void mark_boundaries(UBreakIterator* iterator, std::uint8_t flag, std::u16string_view utf16,
                     std::span<const std::size_t> char_of_unit, std::span<Char> chars) {
  if (utf16.empty() || !iterator) return;
  UErrorCode status = U_ZERO_ERROR;
  const auto units = int32_t(utf16.size());
  ubrk_setText(iterator, reinterpret_cast<const UChar*>(utf16.data()), units, &status);
  if (U_FAILURE(status)) return;
  for (int32_t at = ubrk_first(iterator); at != UBRK_DONE; at = ubrk_next(iterator)) {
    if (at < units) chars[char_of_unit[std::size_t(at)]].flags |= flag;
  }
}

// Neutral characters join the script before them within their level run, or
// the one after them at its start.
void resolve_scripts(std::span<Char> chars) {
  for (std::size_t i = 0; i < chars.size();) {
    std::size_t end = i;
    while (end < chars.size() && chars[end].level == chars[i].level) ++end;
    std::optional<UScriptCode> last;
    std::size_t pending = i;  // neutral characters before the first script of the run
    for (std::size_t k = i; k < end; ++k) {
      UErrorCode status = U_ZERO_ERROR;
      const char32_t c = chars[k].c;
      const UScriptCode script = c < 0x80
                                     ? (((c | 0x20) >= U'a' && (c | 0x20) <= U'z') ? USCRIPT_LATIN : USCRIPT_COMMON)
                                     : uscript_getScript(UChar32(c), &status);
      if (U_SUCCESS(status) && !neutral_script(script)) {
        if (!last) {
          for (; pending < k; ++pending) chars[pending].script = script;
        }
        last = script;
      }
      chars[k].script = last.value_or(USCRIPT_COMMON);
    }
    i = end;
  }
}

EmptyLineMetrics line_metrics(const FontMetrics& em, const TextStyle& style) {
  const double size = style.size;
  const double natural = (em.ascent + em.descent + em.line_gap) * size;
  double height = natural;
  switch (style.line_height.kind) {
    case LineHeight::Kind::Absolute:
      height = style.line_height.value;
      break;
    case LineHeight::Kind::FontSizeRelative:
      height = double(style.line_height.value) * size;
      break;
    case LineHeight::Kind::MetricsRelative:
      height = double(style.line_height.value) * natural;
      break;
  }
  return {float(em.ascent * size), float(em.descent * size), float(height)};
}

// Everything that depends on sizes, letter spacing and line heights, so that
// a text laid out before is laid out again at other sizes without analysis.
void scale(LayoutContent& content) {
  auto metrics_of = [&](std::uint32_t face, std::uint32_t style) {
    return line_metrics(face == no_face ? FontMetrics{} : content.faces[face].em, content.styles[style]);
  };
  for (LayoutCluster& cluster : content.clusters) {
    const TextStyle& style = content.styles[cluster.style];
    const LayoutItem& item = content.items[cluster.item];
    cluster.advance = item.shaped ? float(double(cluster.em_advance) * style.size + style.letter_spacing) : 0.0f;
    const EmptyLineMetrics metrics = metrics_of(item.face, cluster.style);
    cluster.ascent = metrics.ascent;
    cluster.descent = metrics.descent;
    cluster.line_height = metrics.line_height;
  }
  content.advance_before.resize(content.clusters.size() + 1);
  double sum = 0;
  for (std::size_t k = 0; k < content.clusters.size(); ++k) {
    content.advance_before[k] = sum;
    sum += content.clusters[k].advance;
  }
  content.advance_before.back() = sum;
  if (!content.clusters.empty()) {
    const LayoutCluster& last = content.clusters.back();
    content.empty_line = {last.ascent, last.descent, last.line_height};
  } else {
    content.empty_line = metrics_of(content.empty_text_face, content.empty_text_style);
  }
}

// Style fields that choose faces, written into a cache key.
void append_face_choice(std::string& key, const TextStyle& style) {
  for (const auto& name : style.families.names) {
    if (const auto* generic = std::get_if<GenericFamily>(&name)) {
      key.push_back('g');
      append_bytes(key, *generic);
    } else {
      const auto& named = std::get<std::string>(name);
      key.push_back('n');
      append_bytes(key, named.size());
      key.append(named);
    }
  }
  key.push_back('.');
  append_bytes(key, style.weight);
  append_bytes(key, style.style);
}

}  // namespace

struct LayoutBuilder::Pushed {
  StyleProperty property;
  std::optional<TextRange> range;
};

struct LayoutBuilder::Caches {
  UBiDi* bidi = nullptr;
  UBreakIterator* line_breaks = nullptr;
  UBreakIterator* graphemes = nullptr;
  hb_buffer_t* buffer = nullptr;
  std::uint64_t shaping_count = 0;

  std::unordered_map<std::string, std::shared_ptr<const ShapedText>> shaped;
  // The last texts analysed, most recent last.
  std::vector<std::pair<std::string, std::shared_ptr<const LayoutContent>>> analyses;
  std::unordered_map<std::string, std::unique_ptr<FaceEntry>> faces;  // by face_key

  // Answers of one collection at one revision.
  std::uint64_t revision = 0;
  std::unordered_map<std::string, std::optional<FamilyId>> family_names;
  std::unordered_map<std::string, std::optional<Candidate>> candidates;
  std::unordered_map<std::string, FamilyListFonts> family_lists;

  Caches() {
    UErrorCode status = U_ZERO_ERROR;
    bidi = ubidi_open();
    line_breaks = ubrk_open(UBRK_LINE, "", nullptr, 0, &status);
    status = U_ZERO_ERROR;
    graphemes = ubrk_open(UBRK_CHARACTER, "", nullptr, 0, &status);
    buffer = hb_buffer_create();
  }
  Caches(const Caches&) = delete;
  Caches& operator=(const Caches&) = delete;
  ~Caches() {
    if (bidi) ubidi_close(bidi);
    if (line_breaks) ubrk_close(line_breaks);
    if (graphemes) ubrk_close(graphemes);
    hb_buffer_destroy(buffer);
  }

  void start_build(const FontCollection& fonts) {
    if (fonts.revision() != revision) {
      revision = fonts.revision();
      family_names.clear();
      candidates.clear();
      family_lists.clear();
      analyses.clear();
    }
    std::size_t fallbacks = 0;
    for (const auto& [key, list] : family_lists) fallbacks += list.fallback.size();
    if (fallbacks > fallback_capacity) family_lists.clear();
    if (shaped.size() > shaped_capacity) shaped.clear();
    if (faces.size() > face_capacity) faces.clear();
  }

  const LayoutContent* analysed(const std::string& key) {
    for (auto it = analyses.begin(); it != analyses.end(); ++it) {
      if (it->first == key) {
        std::rotate(it, it + 1, analyses.end());
        return analyses.back().second.get();
      }
    }
    return nullptr;
  }

  void remember(std::string key, std::shared_ptr<const LayoutContent> content) {
    if (analyses.size() == analysis_capacity) analyses.erase(analyses.begin());
    analyses.emplace_back(std::move(key), std::move(content));
  }

  std::optional<FamilyId> family_named(const FontCollection& fonts, const std::string& name) {
    auto found = family_names.find(name);
    if (found == family_names.end()) found = family_names.emplace(name, fonts.family_id(name)).first;
    return found->second;
  }

  const Candidate* candidate(const FontCollection& fonts, FamilyId family, const FontQuery& query) {
    std::string key;
    append_bytes(key, family);
    append_bytes(key, query.weight);
    append_bytes(key, query.style);
    auto found = candidates.find(key);
    if (found == candidates.end()) {
      std::optional<Candidate> made;
      if (auto match = fonts.match(family, query)) {
        if (auto font = Font::open(match->font)) made.emplace(Candidate{std::move(*match), std::move(*font)});
      }
      found = candidates.emplace(std::move(key), std::move(made)).first;
    }
    return found->second ? &*found->second : nullptr;
  }

  FamilyListFonts& family_list(const FontCollection& fonts, const TextStyle& style) {
    const FontQuery query{.weight = style.weight, .style = style.style, .width = 1.0f};
    std::vector<FamilyChoice> choices;
    for (const auto& name : style.families.names) {
      if (const auto* generic = std::get_if<GenericFamily>(&name)) {
        choices.emplace_back(*generic);
      } else if (auto id = family_named(fonts, std::get<std::string>(name))) {
        choices.emplace_back(*id);
      }
    }
    std::string key;
    append_bytes(key, query.weight);
    append_bytes(key, query.style);
    for (const auto& choice : choices) {
      append_bytes(key, choice.index());
      if (const auto* id = std::get_if<FamilyId>(&choice))
        append_bytes(key, *id);
      else
        append_bytes(key, std::get<GenericFamily>(choice));
    }
    auto found = family_lists.find(key);
    if (found != family_lists.end()) return found->second;
    FamilyListFonts list;
    for (const auto& choice : choices) {
      const auto* generic = std::get_if<GenericFamily>(&choice);
      const auto id = generic ? fonts.generic_family(*generic) : std::optional(std::get<FamilyId>(choice));
      if (!id) continue;
      if (const Candidate* found_candidate = candidate(fonts, *id, query)) list.candidates.push_back(found_candidate);
    }
    if (!list.candidates.empty()) {
      list.primary = list.candidates.front()->match;
    } else if (auto sans = fonts.generic_family(GenericFamily::SansSerif)) {
      if (const Candidate* found_candidate = candidate(fonts, *sans, query)) list.primary = found_candidate->match;
    }
    list.choices = std::move(choices);
    return family_lists.emplace(std::move(key), std::move(list)).first->second;
  }

  // Nothing when the face cannot be read.
  const FaceEntry* face(const FontData& font, std::span<const std::int16_t> coords) {
    std::string key = face_key(font, coords);
    auto found = faces.find(key);
    if (found != faces.end()) return found->second.get();
    auto entry = std::make_unique<FaceEntry>();
    entry->face = harfbuzz_face(font);
    auto opened = Font::open(font);
    if (!entry->face || !opened) {
      faces.emplace(std::move(key), nullptr);
      return nullptr;
    }
    entry->font = create_harfbuzz_font(*entry->face, coords);
    entry->em = opened->instance(1.0, coords).metrics();
    return faces.emplace(std::move(key), std::move(entry)).first->second.get();
  }

  std::shared_ptr<const ShapedText> shape(const FaceEntry& face, std::string_view key_face, std::span<const Char> chars,
                                          std::string_view text, bool rtl, hb_script_t script) {
    std::string key(key_face);
    append_bytes(key, rtl);
    append_bytes(key, script);
    key.append(text);
    auto found = shaped.find(key);
    if (found != shaped.end()) return found->second;
    ++shaping_count;
    hb_buffer_reset(buffer);
    hb_buffer_set_content_type(buffer, HB_BUFFER_CONTENT_TYPE_UNICODE);
    const std::size_t start = chars.front().byte;
    for (const Char& c : chars) hb_buffer_add(buffer, c.c, static_cast<unsigned>(c.byte - start));
    hb_buffer_set_direction(buffer, rtl ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    hb_buffer_set_script(buffer, script);
    hb_buffer_set_cluster_level(buffer, HB_BUFFER_CLUSTER_LEVEL_MONOTONE_GRAPHEMES);
    hb_shape(face.font, buffer, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
    const double scale = 1.0 / (double(face.face->units_per_em) * harfbuzz_units_scale);
    auto result = std::make_shared<ShapedText>();
    result->glyphs.reserve(count);
    for (unsigned i = 0; i < count; ++i) {
      result->glyphs.push_back({infos[i].codepoint, infos[i].cluster, float(positions[i].x_advance * scale),
                                float(positions[i].x_offset * scale), float(positions[i].y_offset * scale)});
    }
    return shaped.emplace(std::move(key), std::move(result)).first->second;
  }
};

LayoutBuilder::LayoutBuilder() : caches_(std::make_unique<Caches>()) {}
LayoutBuilder::LayoutBuilder(LayoutBuilder&&) noexcept = default;
LayoutBuilder& LayoutBuilder::operator=(LayoutBuilder&&) noexcept = default;
LayoutBuilder::~LayoutBuilder() = default;

void LayoutBuilder::push_default(StyleProperty property) { pushed_.push_back({std::move(property), std::nullopt}); }

void LayoutBuilder::push(StyleProperty property, std::size_t start, std::size_t end) {
  pushed_.push_back({std::move(property), TextRange{start, end}});
}

std::uint64_t LayoutBuilder::shaping_count() const { return caches_->shaping_count; }

Layout LayoutBuilder::build(const FontCollection& fonts, std::string_view text) {
  Caches& caches = *caches_;
  caches.start_build(fonts);
  auto content = std::make_shared<LayoutContent>();
  content->text = std::string(text);
  const std::size_t length = text.size();

  // Styles: the defaults, then every range over each piece between range ends.
  TextStyle defaults;
  std::vector<std::size_t> bounds{0, length};
  for (const Pushed& pushed : pushed_) {
    if (!pushed.range) {
      defaults.apply(pushed.property);
    } else if (pushed.range->start < pushed.range->end && pushed.range->start < length) {
      bounds.push_back(pushed.range->start);
      bounds.push_back(std::min(pushed.range->end, length));
    }
  }
  std::sort(bounds.begin(), bounds.end());
  bounds.erase(std::unique(bounds.begin(), bounds.end()), bounds.end());
  auto intern_style = [&](const TextStyle& style) {
    for (std::size_t i = 0; i < content->styles.size(); ++i) {
      if (content->styles[i] == style) return std::uint32_t(i);
    }
    content->styles.push_back(style);
    return std::uint32_t(content->styles.size() - 1);
  };
  const std::uint32_t default_style = intern_style(defaults);
  std::vector<std::uint32_t> piece_styles;  // of [bounds[i], bounds[i + 1])
  for (std::size_t i = 0; i + 1 < bounds.size(); ++i) {
    TextStyle style = defaults;
    for (const Pushed& pushed : pushed_) {
      if (pushed.range && pushed.range->start <= bounds[i] && bounds[i + 1] <= pushed.range->end) {
        style.apply(pushed.property);
      }
    }
    piece_styles.push_back(intern_style(style));
  }
  pushed_.clear();

  // The same text with faces chosen alike was analysed before: only sizes differ.
  std::string analysis_key;
  append_bytes(analysis_key, length);
  analysis_key.append(text);
  append_bytes(analysis_key, default_style);
  for (std::size_t i = 0; i + 1 < bounds.size(); ++i) {
    append_bytes(analysis_key, bounds[i]);
    append_bytes(analysis_key, piece_styles[i]);
  }
  for (const TextStyle& style : content->styles) append_face_choice(analysis_key, style);
  if (const LayoutContent* known = caches.analysed(analysis_key)) {
    auto again = std::make_shared<LayoutContent>(*known);
    again->styles = std::move(content->styles);
    scale(*again);
    return Layout(std::move(again));
  }

  // Characters, and the UTF-16 text ICU reads.
  std::vector<Char> chars;
  std::u16string utf16;
  std::vector<std::size_t> char_of_unit;  // UTF-16 index → character index
  chars.reserve(length);
  utf16.reserve(length);
  char_of_unit.reserve(length);
  for (std::size_t at = 0, piece = 0; at < length;) {
    const base::Utf8Char decoded = base::decode_utf8(text, at);
    while (piece + 1 < piece_styles.size() && bounds[piece + 1] <= at) ++piece;
    Char c;
    c.byte = at;
    c.length = decoded.length;
    c.c = decoded.code_point;
    c.style = piece_styles.empty() ? default_style : piece_styles[piece];
    const std::size_t index = chars.size();
    if (c.c < 0x10000) {
      utf16.push_back(char16_t(c.c));
      char_of_unit.push_back(index);
    } else {
      utf16.push_back(char16_t(0xD7C0 + (c.c >> 10)));
      utf16.push_back(char16_t(0xDC00 + (c.c & 0x3FF)));
      char_of_unit.insert(char_of_unit.end(), 2, index);
    }
    chars.push_back(c);
    at += decoded.length;
  }

  if (utf16.size() <= std::size_t(INT32_MAX)) {
    mark_levels(caches.bidi, utf16, char_of_unit, chars);
    mark_boundaries(caches.line_breaks, LayoutCluster::BreakBefore, utf16, char_of_unit, chars);
    mark_boundaries(caches.graphemes, LayoutCluster::GraphemeStart, utf16, char_of_unit, chars);
  }
  resolve_scripts(chars);

  // Faces.
  std::unordered_map<std::string, std::uint32_t> face_indices;
  std::vector<const FaceEntry*> face_entries;
  std::vector<std::string> face_keys;
  auto intern_match = [&](const FontMatch& match) -> std::uint32_t {
    std::string key = face_key(match.font, match.coords);
    const std::string shaping_key = key;
    append_bytes(key, match.synthetic_oblique.has_value());
    append_bytes(key, match.synthetic_oblique.value_or(0.0f));
    if (auto found = face_indices.find(key); found != face_indices.end()) return found->second;
    const FaceEntry* entry = caches.face(match.font, match.coords);
    if (!entry) return face_indices.emplace(std::move(key), no_face).first->second;
    content->faces.push_back({match.font, match.coords, match.synthetic_oblique, entry->em});
    face_entries.push_back(entry);
    face_keys.push_back(shaping_key);
    return face_indices.emplace(std::move(key), std::uint32_t(content->faces.size() - 1)).first->second;
  };
  // Matches already interned, by address: the caches' matches stay put during a build.
  std::vector<std::pair<const FontMatch*, std::uint32_t>> interned;
  auto intern_face = [&](const FontMatch& match) -> std::uint32_t {
    for (const auto& [known, index] : interned) {
      if (known == &match) return index;
    }
    const std::uint32_t index = intern_match(match);
    interned.emplace_back(&match, index);
    return index;
  };
  auto face_has = [&](std::uint32_t face, char32_t c) {
    hb_codepoint_t glyph = 0;
    return face != no_face && hb_font_get_nominal_glyph(face_entries[face]->face->font, c, &glyph);
  };
  std::vector<FamilyListFonts*> style_fonts(content->styles.size(), nullptr);
  auto fonts_of = [&](std::uint32_t style) -> FamilyListFonts& {
    if (!style_fonts[style]) style_fonts[style] = &caches.family_list(fonts, content->styles[style]);
    return *style_fonts[style];
  };
  auto primary_face = [&](FamilyListFonts& list) { return list.primary ? intern_face(*list.primary) : no_face; };
  for (std::size_t i = 0; i < chars.size(); ++i) {
    Char& c = chars[i];
    FamilyListFonts& list = fonts_of(c.style);
    const std::uint32_t previous = i > 0 ? chars[i - 1].face : no_face;
    const bool ascii = printable_ascii(c.c);
    if (!ascii && joins_previous_face(c.c)) {
      c.face = previous != no_face ? previous : primary_face(list);
      continue;
    }
    if (!ascii && continues_cluster(c.c) && face_has(previous, c.c)) {
      c.face = previous;
      continue;
    }
    const Candidate* chosen = nullptr;
    if (ascii || !u_hasBinaryProperty(UChar32(c.c), UCHAR_EMOJI_PRESENTATION)) {
      for (const Candidate* candidate : list.candidates) {
        if (candidate->font.glyph_for(c.c)) {
          chosen = candidate;
          break;
        }
      }
    }
    if (chosen) {
      c.face = intern_face(chosen->match);
      continue;
    }
    auto fallback = list.fallback.find(c.c);
    if (fallback == list.fallback.end()) {
      const FontQuery query{
          .weight = content->styles[c.style].weight, .style = content->styles[c.style].style, .width = 1.0f};
      fallback = list.fallback.emplace(c.c, fonts.match_character(list.choices, c.c, query)).first;
    }
    // A character no font has is drawn as the first family's missing glyph.
    c.face = fallback->second ? intern_face(*fallback->second) : primary_face(list);
  }

  // Items and their clusters.
  content->clusters.reserve(chars.size());
  auto cluster_flags = [](const Char& c) {
    std::uint8_t flags = c.flags;
    if (printable_ascii(c.c))
      return c.c == U' ' ? std::uint8_t(flags | LayoutCluster::Whitespace | LayoutCluster::Separator) : flags;
    if (u_isUWhiteSpace(UChar32(c.c))) flags |= LayoutCluster::Whitespace;
    if (u_charType(UChar32(c.c)) == U_SPACE_SEPARATOR) flags |= LayoutCluster::Separator;
    return flags;
  };
  for (std::size_t i = 0; i < chars.size();) {
    const Char& first = chars[i];
    std::size_t end = i + 1;
    if (first.c != U'\n') {
      while (end < chars.size() && chars[end].c != U'\n' && chars[end].level == first.level &&
             chars[end].script == first.script && chars[end].face == first.face) {
        ++end;
      }
    }
    const std::span<const Char> item_chars(chars.data() + i, end - i);
    LayoutItem item;
    item.range = {first.byte, chars[end - 1].byte + chars[end - 1].length};
    item.level = first.level;
    item.paragraph_level = first.paragraph_level;
    item.face = first.face;
    item.first_cluster = content->clusters.size();
    const auto item_index = std::uint32_t(content->items.size());
    if (first.c != U'\n' && first.face != no_face) {
      const bool rtl = first.level % 2 == 1;
      const char* script_name = uscript_getShortName(first.script);
      const hb_script_t script = script_name ? hb_script_from_string(script_name, -1) : HB_SCRIPT_COMMON;
      item.shaped = caches.shape(*face_entries[first.face], face_keys[first.face], item_chars,
                                 text.substr(item.range.start, item.range.end - item.range.start), rtl, script);
    }
    if (!item.shaped) {
      // A line feed, or characters without a face: clusters without glyphs.
      for (const Char& c : item_chars) {
        LayoutCluster cluster;
        cluster.range = {c.byte, c.byte + c.length};
        cluster.item = item_index;
        cluster.style = c.style;
        cluster.flags = cluster_flags(c);
        if (c.c == U'\n') cluster.flags |= LayoutCluster::LineFeed;
        content->clusters.push_back(cluster);
      }
    } else {
      // Runs of glyphs with one cluster value, in logical order.
      const auto& glyphs = item.shaped->glyphs;
      struct Group {
        std::uint32_t value, start, count;
      };
      std::vector<Group> groups;
      for (std::uint32_t g = 0; g < glyphs.size(); ++g) {
        if (!groups.empty() && groups.back().value == glyphs[g].cluster) {
          ++groups.back().count;
        } else {
          groups.push_back({glyphs[g].cluster, g, 1});
        }
      }
      if (item.level % 2 == 1) std::reverse(groups.begin(), groups.end());
      // Clusters out of order (HarfBuzz keeps them monotonic) would lose text: take the item as one.
      const bool ascending = std::adjacent_find(groups.begin(), groups.end(), [](const Group& a, const Group& b) {
                               return a.value >= b.value;
                             }) == groups.end();
      if (!ascending || groups.empty()) groups = {{0, 0, std::uint32_t(glyphs.size())}};
      std::size_t at = 0;  // character of the item
      for (std::size_t n = 0; n < groups.size(); ++n) {
        const std::size_t start = n == 0 ? item.range.start : item.range.start + groups[n].value;
        const std::size_t group_end = n + 1 < groups.size() ? item.range.start + groups[n + 1].value : item.range.end;
        if (group_end <= start) continue;
        while (at + 1 < item_chars.size() && item_chars[at].byte < start) ++at;
        const Char& c = item_chars[at];
        LayoutCluster cluster;
        cluster.range = {start, group_end};
        cluster.item = item_index;
        cluster.style = c.style;
        cluster.glyph_start = groups[n].start;
        cluster.glyph_count = groups[n].count;
        double advance = 0;
        for (std::uint32_t g = groups[n].start; g < groups[n].start + groups[n].count; ++g) {
          advance += double(glyphs[g].advance);
        }
        cluster.em_advance = float(advance);
        cluster.flags = cluster_flags(c);
        content->clusters.push_back(cluster);
      }
    }
    item.end_cluster = content->clusters.size();
    content->items.push_back(std::move(item));
    i = end;
  }

  for (std::size_t k = content->clusters.size(); k-- > 0;) {
    auto& clusters = content->clusters;
    const bool joined = k + 1 < clusters.size() && clusters[k + 1].item == clusters[k].item &&
                        clusters[k + 1].style == clusters[k].style;
    clusters[k].segment_end = joined ? clusters[k + 1].segment_end : std::uint32_t(k + 1);
  }
  if (content->clusters.empty()) {
    content->empty_text_face = primary_face(fonts_of(default_style));
    content->empty_text_style = default_style;
  }
  scale(*content);
  caches.remember(std::move(analysis_key), content);
  return Layout(std::move(content));
}

}  // namespace lumivale::text
