#include "lumivale/render/text/text_paragraph.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "lumivale/core/model/text_style.hpp"

namespace lumivale::render {
namespace {

constexpr float unlimited = std::numeric_limits<float>::max();

float weight_value(core::FontWeight weight) {
  switch (weight) {
    case core::FontWeight::Light:
      return 300.0f;
    case core::FontWeight::Regular:
      return 400.0f;
    case core::FontWeight::Medium:
      return 500.0f;
    case core::FontWeight::Semibold:
      return 600.0f;
    case core::FontWeight::Bold:
      return 700.0f;
  }
  return 400.0f;
}

text::Brush brush(core::Color color) { return {color.r, color.g, color.b, color.a}; }

text::LineHeight line_height_style(LineHeightChoice choice) {
  switch (choice.kind) {
    case LineHeightKind::Points:
      return {text::LineHeight::Kind::Absolute, choice.value};
    case LineHeightKind::FontSize:
      return {text::LineHeight::Kind::FontSizeRelative, choice.value};
    default:
      return {text::LineHeight::Kind::MetricsRelative, choice.value};
  }
}

LineHeightChoice element_line_height(const core::TextElement& element) {
  if (element.line_height) return {LineHeightKind::FontSize, *element.line_height};
  return {};
}

// The paragraph's own spacing when it is valid.
LineHeightChoice paragraph_spacing(const core::TextElement& element, std::size_t index) {
  if (index >= element.paragraphs.size() || !element.paragraphs[index].line_spacing) return {};
  const auto& spacing = *element.paragraphs[index].line_spacing;
  if (!(spacing.value > 0.0f) || !std::isfinite(spacing.value)) return {};
  return {spacing.kind == core::LineSpacing::Kind::Points ? LineHeightKind::Points : LineHeightKind::Proportion,
          spacing.value};
}

bool starts_character(std::string_view text, std::size_t offset) {
  return offset <= text.size() && core::utf8_floor_boundary(text, offset) == offset;
}

struct Piece {
  std::size_t start = 0;
  std::size_t end = 0;  // without the line feed
};

std::vector<Piece> split_paragraphs(std::string_view text) {
  std::vector<Piece> pieces;
  std::size_t start = 0;
  for (std::size_t at = text.find('\n'); at != std::string_view::npos; at = text.find('\n', start)) {
    pieces.push_back({start, at});
    start = at + 1;
  }
  pieces.push_back({start, text.size()});
  return pieces;
}

}  // namespace

text::Layout build_text_range_layout(const core::TextElement& element, std::string_view text, std::size_t start,
                                     std::size_t end, LineHeightChoice line_height, TextContext& context) {
  if (start > end || !starts_character(text, start) || !starts_character(text, end)) {
    std::fprintf(stderr, "lumivale: internal error: text range %zu..%zu off character boundaries\n", start, end);
    std::abort();
  }
  auto& builder = context.element_builder;
  builder.push_default(text::FontFamilies{{font_family_name(element.font_family), text::GenericFamily::SansSerif}});
  builder.push_default(text::FontSize{element.font_size});
  builder.push_default(text::FontWeight{weight_value(element.weight)});
  builder.push_default(brush(element.color));
  if (element.italic) builder.push_default(text::FontStyle::Italic);
  if (line_height.kind != LineHeightKind::None) builder.push_default(line_height_style(line_height));
  if (element.tracking) builder.push_default(text::LetterSpacing{*element.tracking});
  // Underlines are decorations for the painters, outside the metrics.
  if (element.underline) builder.push_default(text::Underline{});

  std::size_t run_start = 0;
  for (const auto& run : element.runs) {
    const std::size_t run_end = run_start + run.text.size();
    const std::size_t from = std::max(run_start, start);
    const std::size_t to = std::min(run_end, end);
    run_start = run_end;
    if (from >= to) continue;
    const std::size_t a = from - start;
    const std::size_t b = to - start;
    if (run.italic) builder.push(*run.italic ? text::FontStyle::Italic : text::FontStyle::Normal, a, b);
    if (run.weight) builder.push(text::FontWeight{weight_value(*run.weight)}, a, b);
    if (run.color) builder.push(brush(*run.color), a, b);
    if (run.size) builder.push(text::FontSize{*run.size}, a, b);
    if (run.tracking) builder.push(text::LetterSpacing{*run.tracking}, a, b);
    if (run.underline) builder.push(text::Underline{.shown = *run.underline}, a, b);
  }
  return builder.build(context.fonts, text.substr(start, end - start));
}

std::vector<ParagraphLayout> layout_paragraph_ranges(const core::TextElement& element, std::string_view text,
                                                     std::span<const ParagraphRange> ranges, TextContext& context) {
  std::vector<ParagraphLayout> paragraphs;
  for (const auto& range : ranges) {
    ParagraphLayout paragraph{
        build_text_range_layout(element, text, range.start, range.end, range.line_height, context), range.start,
        range.end, 0};
    paragraph.visible_lines = paragraph.layout.lines().size();
    paragraphs.push_back(std::move(paragraph));
  }
  return paragraphs;
}

float break_and_align_paragraphs(std::span<ParagraphLayout> paragraphs, float width, BreakMode mode, float line_width,
                                 text::Alignment align) {
  float widest = 0.0f;
  for (auto& paragraph : paragraphs) {
    auto& layout = paragraph.layout;
    if (mode == BreakMode::FixedWidth) {
      layout.break_lines(0.0f);
      for (std::size_t i = 0; i < layout.lines().size(); ++i) {
        layout.set_alignment_width(i, layout.lines()[i].start + line_width);
      }
    } else {
      layout.break_lines(width);
      if (width >= unlimited) {
        for (std::size_t i = 0; i < layout.lines().size(); ++i) {
          if (layout.lines()[i].alignment_width >= unlimited) layout.set_alignment_width(i, layout.width());
        }
      }
    }
    layout.align(align);
    widest = std::max(widest, layout.width());
  }
  return widest;
}

std::pair<std::size_t, std::size_t> paragraph_text_range(const ParagraphLayout& paragraph) {
  return {paragraph.start, paragraph.end};
}

TextLayout layout_text_element(const core::TextElement& element, double width, TextContext& context) {
  const std::string text = core::text_plain_text(element);
  const auto pieces = split_paragraphs(text);
  std::vector<LineHeightChoice> spacing;
  for (std::size_t i = 0; i < pieces.size(); ++i) spacing.push_back(paragraph_spacing(element, i));
  const bool per_paragraph = std::ranges::any_of(spacing, [](auto s) { return s.kind != LineHeightKind::None; });
  const auto align = text_alignment(element);
  const float break_width = width > 0.0 ? static_cast<float>(width) : unlimited;

  TextLayout out;
  if (!per_paragraph) {
    ParagraphLayout whole{build_text_range_layout(element, text, 0, text.size(), element_line_height(element), context),
                          0, text.size(), 0};
    whole.layout.break_lines(width > 0.0 ? static_cast<float>(width) : 0.0f);
    whole.layout.align(align);
    whole.visible_lines = whole.layout.lines().size();
    out.paragraphs.push_back(std::move(whole));
  } else {
    const LineHeightChoice fallback = element_line_height(element);
    std::vector<LineHeightChoice> effective;
    for (auto s : spacing) effective.push_back(s.kind == LineHeightKind::None ? fallback : s);
    const bool trailing_empty = pieces.size() > 1 && pieces.back().start == pieces.back().end;
    const std::size_t count = pieces.size() - (trailing_empty ? 1 : 0);
    std::vector<ParagraphRange> ranges;
    for (std::size_t i = 0; i < count; ++i) {
      ranges.push_back({pieces[i].start, i + 1 < count ? pieces[i + 1].start : text.size(), effective[i]});
    }
    out.paragraphs = layout_paragraph_ranges(element, text, ranges, context);
    const float widest = break_and_align_paragraphs(out.paragraphs, break_width, BreakMode::Normal, 0.0f, align);
    if (width <= 0.0) break_and_align_paragraphs(out.paragraphs, unlimited, BreakMode::FixedWidth, widest, align);
    for (std::size_t i = 0; i + 1 < out.paragraphs.size(); ++i) {
      auto& visible = out.paragraphs[i].visible_lines;
      visible = visible > 0 ? visible - 1 : 0;
    }
    if (trailing_empty && effective.back() != effective[effective.size() - 2]) {
      auto trailing =
          build_text_range_layout(element, text, pieces[count - 1].start, text.size(), effective.back(), context);
      trailing.break_lines(width > 0.0 ? static_cast<float>(width) : 0.0f);
      if (!trailing.lines().empty()) {
        out.trailing_override = true;
        out.trailing_height = trailing.lines().back().height;
      }
    }
  }

  constexpr double infinity = std::numeric_limits<double>::infinity();
  std::vector<double> rights(pieces.size(), -infinity);
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    out.boxes.push_back({pieces[i].start, pieces[i].end, i, 0, 0, 0.0, 0.0, infinity, 0.0});
  }
  std::vector<bool> has_lines(pieces.size(), false);
  std::size_t total_visible = 0;
  for (const auto& paragraph : out.paragraphs) total_visible += paragraph.visible_lines;
  double top = 0.0;
  std::size_t number = 0;
  std::size_t box = 0;
  for (auto& paragraph : out.paragraphs) {
    paragraph.top = top;
    const auto lines = paragraph.layout.lines();
    for (std::size_t i = 0; i < paragraph.visible_lines && i < lines.size(); ++i, ++number) {
      const auto& line = lines[i];
      const std::size_t start = paragraph.start + line.range.start;
      while (box + 1 < out.boxes.size() && out.boxes[box].end < start) ++box;
      auto& target = out.boxes[box];
      if (!has_lines[box]) {
        has_lines[box] = true;
        target.first_line = number;
        target.top = top;
      }
      target.end_line = number + 1;
      top += (number + 1 == total_visible && out.trailing_override) ? out.trailing_height : line.height;
      target.height = top - target.top;
      const double left = double(line.start) + line.alignment_offset;
      target.left = std::min(target.left, left);
      rights[box] = std::max(rights[box], left + line.advance - line.trailing_whitespace);
    }
  }
  for (std::size_t i = 0; i < out.boxes.size(); ++i) {
    auto& target = out.boxes[i];
    if (!has_lines[i]) target.top = top;
    if (!std::isfinite(target.left)) {
      target.left = 0.0;
      target.width = 0.0;
    } else {
      target.width = rights[i] - target.left;
    }
  }
  for (const auto& paragraph : out.paragraphs) out.width = std::max(out.width, paragraph.layout.width());
  out.height = static_cast<float>(top);
  return out;
}

text::Alignment text_alignment(core::TextAlign align) {
  switch (align) {
    case core::TextAlign::Center:
      return text::Alignment::Center;
    case core::TextAlign::Right:
      return text::Alignment::Right;
    case core::TextAlign::Left:
      break;
  }
  return text::Alignment::Left;
}

text::Alignment text_alignment(const core::TextElement& element) {
  return element.justify ? text::Alignment::Justify : text_alignment(element.align);
}

}  // namespace lumivale::render
