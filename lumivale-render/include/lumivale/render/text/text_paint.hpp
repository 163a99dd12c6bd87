// Laid-out text turned into painter calls: one draw_glyph_run per glyph run,
// and one filled rectangle per underlined run. Each is written once over
// `Painter`; a recording is the same call with a RecordingPainter.
//
//   render::paint_text_element(laid.paragraphs, plain, transform, element.opacity, painter);
//   render::draw_text_layout(label, text, transform, {x, y}, colour, painter);   // chart labels, table cells
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "lumivale/core/model/values.hpp"
#include "lumivale/render/paint/painter.hpp"
#include "lumivale/render/text/text_paragraph.hpp"
#include "lumivale/text/layout.hpp"

namespace lumivale::render {

// Labels: every run in `color`, upright, undecorated, the glyphs moved by
// origin minus the transform's corner.
void draw_text_layout(const text::Layout& layout, std::string_view text, const core::Transform& transform,
                      core::Point origin, core::Color color, Painter& painter);
inline constexpr auto& paint_label_layout = draw_text_layout;

// Interface texts: one colour, synthesised slant and underlines; without the
// text the glyphs carry no source texts.
void paint_text_layout(const text::Layout& layout, std::optional<std::string_view> text,
                       const core::Transform& transform, core::Color color, Painter& painter);

// A text element's paragraphs, each run in its own colour faded by the opacity.
void paint_text_element(std::span<const ParagraphLayout> paragraphs, std::string_view plain,
                        const core::Transform& transform, float opacity, Painter& painter);

// The rectangle under an underlined run; offsets follow the font convention
// (negative below the baseline).
core::Rect underline_rect(const text::GlyphRun& run, const text::Underline& underline,
                          const core::Transform& transform);

// The source text of each glyph of the run from `first` on, at most `count`:
// a cluster's text on its first glyph, empty texts on the others.
std::vector<std::string_view> glyph_cluster_texts(const text::GlyphRun& run, std::size_t first, std::size_t count,
                                                  std::string_view paragraph_text);

// The shear painters apply to a synthesised oblique face: −tan of its angle.
std::optional<double> synthetic_skew(std::optional<float> angle_degrees);

// Whether the text leaves a mark: a visible colour and a character that is
// neither white space nor a control character.
bool text_has_visible_ink(float opacity, std::string_view text, core::Color color);

}  // namespace lumivale::render
