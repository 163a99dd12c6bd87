// Does a text fit? Where each glyph's ink lands in its element's box and on the
// slide, whether that overflows, the largest whole-point size that fits, and a
// fingerprinted report of the texts of a deck that do not fit.
//
//   auto m = render::measure_text_element(element, context);     // nothing for a non-text element
//   if (m && !render::text_fits(*m, slide.size.w, slide.size.h)) ...
//   auto fit = render::fit_font_size(element, context, w, h, false, 0);   // a size or a message
//   auto report = render::check_visual_quality(deck, assets, context, {});
//
// Everything runs on the caller's thread against the caller's context, whose
// fonts must already be loaded for the deck. Problems are values: a
// measurement carries a status, a search returns a message.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "lumivale/core/bundle/asset_map.hpp"
#include "lumivale/core/model/deck.hpp"
#include "lumivale/core/model/element.hpp"
#include "lumivale/core/model/element_hook.hpp"
#include "lumivale/render/text/text_context.hpp"

namespace lumivale::render {

// Only `Measured` means the measurement can be trusted.
enum class MeasurementStatus : std::uint8_t { Geometry, Formatting, FontOrGlyphs, Measured };

enum class BreakKind : std::uint8_t {
  Hyphenated,  // after a hyphen inside a word
  InsideWord,  // where neither side is white space
};

struct BreakFinding {
  std::size_t line = 0;    // visible lines, from 0
  std::size_t offset = 0;  // byte of the plain text where the next line starts
  BreakKind kind = BreakKind::InsideWord;
  friend bool operator==(const BreakFinding&, const BreakFinding&) = default;
};

// One inked glyph. Lines are in box coordinates; leadings may be negative.
struct GlyphInk {
  bool cap_height_known = false;  // OS/2 version 2 or later, positive and finite
  double cap_height = 0.0;
  double font_size = 0.0;
  double line_top = 0.0;
  double line_bottom = 0.0;
  double line_left = 0.0;   // the line's smallest inked glyph origin
  double line_right = 0.0;  // the line's largest inked glyph origin plus advance
  double leading_above = 0.0;
  double leading_below = 0.0;
  core::Rect slide_box;
};

// Box coordinates start at the element's top-left corner, unrotated, with the
// vertical alignment offset; slide coordinates add the rotation.
struct TextMeasurement {
  std::optional<core::Rect> ink_bounds;
  std::optional<core::Rect> slide_ink_bounds;
  std::vector<std::size_t> line_ends;  // bytes; the ends of lines not broken inside a word
  std::vector<BreakFinding> break_findings;
  std::vector<core::Rect> glyph_boxes;  // one per inked glyph, in drawing order
  std::vector<GlyphInk> glyphs;         // the same glyphs
  double box_width = 0.0;
  double box_height = 0.0;
  double layout_width = 0.0;
  double layout_height = 0.0;
  std::size_t lines = 0;  // visible lines
  std::size_t inked_lines = 0;
  bool masked = false;  // clipped: never judged for overflow
  MeasurementStatus status = MeasurementStatus::Measured;
};

enum class FitAxis : std::uint8_t { Horizontal, Vertical };

struct AxisFit {
  double extent = 0.0;  // box width or height
  double ink_overflow = 0.0;
  FitAxis axis = FitAxis::Horizontal;
  double glyph_overflow = 0.0;
  friend bool operator==(const AxisFit&, const AxisFit&) = default;
};

// The constants of the fit, hashed into report fingerprints: slack, margin
// ratio, leading ratio, single-line ratio.
inline constexpr std::array<double, 4> fit_parameters{1.0, 0.02, 0.2, 0.03};

std::optional<TextMeasurement> measure_text_element(const core::Element& element, TextContext& context);
// Horizontal, then vertical.
std::pair<AxisFit, AxisFit> evaluate_line_fit(const TextMeasurement& m, double slide_width, double slide_height);
// Unmasked, with finite numbers and a glyph overflow above the slack.
bool axis_overflows(const TextMeasurement& m, const AxisFit& fit);
bool text_fits(const TextMeasurement& m, double slide_width, double slide_height);
// False for a non-text element.
bool check_text_fits(const core::Element& element, TextContext& context, double slide_width, double slide_height);

// Font-size fitting: the largest whole-point `font_size` at which the text
// fits, nothing else of the element changed. Template mode checks the current
// size first, limits the visible lines and treats an untrusted measurement as
// an error; report mode does neither.
inline constexpr std::string_view fit_not_text = "Target is not text";
inline constexpr std::string_view fit_out_of_bounds =
    "Font size is outside the bounded 1..4096 point search; shorten or split the text";
inline constexpr std::string_view fit_over_budget =
    "Font size search exceeds the 262144 character-candidate work budget; shorten or split the text";
inline constexpr std::string_view fit_uncertain = "Text measurement is uncertain";
inline constexpr std::string_view fit_no_size =
    "No block font size fits without changing explicit run sizes, geometry or content; shorten or split the text";

// A fitted size in points, or one of the messages above.
using FontSizeFit = std::expected<float, std::string_view>;

FontSizeFit fit_font_size(const core::Element& element, TextContext& context, double slide_width, double slide_height,
                          bool template_mode, std::uint32_t line_limit);

// Shrinks the text elements that a "premium" template produces until they fit
// in at most `line_limit` lines; a limit of 0 disables it. Failures leave the
// element as the template made it.
class TemplateFitHook final : public core::ElementHook {
 public:
  TemplateFitHook(TextContext& context, std::uint32_t line_limit) : context_(context), line_limit_(line_limit) {}
  void on_template_element(std::string_view pack, double slide_width, double slide_height,
                           core::Element& element) override;

 private:
  TextContext& context_;
  std::uint32_t line_limit_;
};

// The visual quality report.
inline constexpr std::string_view visual_quality_check = "visual_quality";
inline constexpr std::string_view text_overflow_check = "text_overflow";
inline constexpr std::string_view measurement_unavailable_check = "text_measurement_unavailable";
inline constexpr std::string_view typographic_fit_tag = "lumivale.visual_quality.typographic_fit.v3";

// All slides, or the one with this id.
struct QualityScope {
  std::optional<core::SlideId> slide;
  friend bool operator==(const QualityScope&, const QualityScope&) = default;
};

struct TextOverflowIssue {
  core::SlideId slide;
  core::ElementId element;
  std::string check{text_overflow_check};
  FitAxis axis = FitAxis::Horizontal;
  double available = 0.0;                                    // the box width or height
  double required = 0.0;                                     // available plus overflow
  double overflow = 0.0;                                     // the axis's ink overflow
  std::variant<std::uint32_t, std::string_view> suggestion;  // whole points, or why none
  std::string fingerprint;
  friend bool operator==(const TextOverflowIssue&, const TextOverflowIssue&) = default;
};

struct MeasurementUnavailableIssue {
  core::SlideId slide;
  core::ElementId element;
  std::string check{measurement_unavailable_check};
  MeasurementStatus status = MeasurementStatus::Geometry;
  std::string fingerprint;
  friend bool operator==(const MeasurementUnavailableIssue&, const MeasurementUnavailableIssue&) = default;
};

struct VisualQualityReport {
  QualityScope scope;
  std::string check{visual_quality_check};
  std::string fingerprint;  // 64 lower-case hexadecimal digits
  std::vector<TextOverflowIssue> overflow_issues;
  std::vector<MeasurementUnavailableIssue> unavailable_issues;
  std::array<double, 4> parameters = fit_parameters;
  std::uint32_t measured = 0;
  std::uint32_t masked = 0;
  std::uint32_t version = 1;
  bool complete = true;  // no measurement in scope was unavailable
  friend bool operator==(const VisualQualityReport&, const VisualQualityReport&) = default;
};

// SHA-256 over the tag, the parameters, the deck's compact JSON and the deck's
// font files, as lower-case hexadecimal.
std::string typographic_fit_fingerprint(const core::Deck& deck, const core::AssetMap& assets);

VisualQualityReport visual_quality_report(std::span<const core::Slide> slides, TextContext& context,
                                          const QualityScope& scope, std::string fingerprint);
VisualQualityReport check_visual_quality(const core::Deck& deck, const core::AssetMap& assets, TextContext& context,
                                         const QualityScope& scope);
// Returns the cached report while the fingerprint and the scope are unchanged;
// otherwise measures anew and keeps the new report.
using VisualQualityCache = std::optional<VisualQualityReport>;
const VisualQualityReport& cached_visual_quality(VisualQualityCache& cache, const core::Deck& deck,
                                                 const core::AssetMap& assets, TextContext& context,
                                                 const QualityScope& scope);

}  // namespace lumivale::render
