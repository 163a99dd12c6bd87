#include "lumivale/core/checks/design_check.hpp"

#include <algorithm>
#include <string_view>

#include <fmt/format.h>

#include "lumivale/core/geometry/geometry.hpp"
#include "lumivale/core/model/deck.hpp"
#include "lumivale/core/model/element.hpp"
#include "lumivale/core/model/template_binding.hpp"
#include "lumivale/core/text/text_util.hpp"

namespace lumivale::core {
namespace {

using Kind = DesignIssueKind::Kind;

constexpr std::string_view en_dash = "\xE2\x80\x93";
constexpr std::string_view em_dash = "\xE2\x80\x94";
constexpr double off_canvas_fraction = 0.15;

bool has_dash(std::string_view text) {
  return text.find(en_dash) != std::string_view::npos || text.find(em_dash) != std::string_view::npos;
}

bool element_has_dash(const Element& element) {
  if (const auto* text = element.kind.as<TextElement>()) {
    if (has_dash(text->content)) return true;
    return std::any_of(text->runs.begin(), text->runs.end(), [](const TextRun& r) { return has_dash(r.text); });
  }
  if (const auto* chart = element.kind.as<ChartElement>()) {
    if (std::any_of(chart->categories.begin(), chart->categories.end(), has_dash)) return true;
    return std::any_of(chart->series.begin(), chart->series.end(), [](const Serie& s) { return has_dash(s.label); });
  }
  if (const auto* table = element.kind.as<TableElement>()) {
    for (const auto& row : table->rows) {
      for (const auto& cell : row) {
        if (has_dash(cell.text)) return true;
      }
    }
  }
  return false;
}

bool is_blank(const TextElement& text) {
  if (!trim_unicode_whitespace(text.content).empty()) return false;
  return std::all_of(text.runs.begin(), text.runs.end(),
                     [](const TextRun& r) { return trim_unicode_whitespace(r.text).empty(); });
}

bool wholly_outside(const Rect& b, double W, double H) {
  return b.x > W || b.x + b.w < 0.0 || b.y > H || b.y + b.h < 0.0;
}

double outside_fraction(const Rect& b, double W, double H) {
  const double ow = std::max(std::min(b.x + b.w, W) - std::max(b.x, 0.0), 0.0);
  const double oh = std::max(std::min(b.y + b.h, H) - std::max(b.y, 0.0), 0.0);
  return 1.0 - (ow * oh) / (b.w * b.h);
}

// Off the canvas: wholly outside for a box without area, else mostly outside.
bool off_canvas(const Rect& b, double W, double H) {
  if (!(b.w * b.h > 0.0)) return wholly_outside(b, W, H);
  return outside_fraction(b, W, H) > off_canvas_fraction;
}

struct Margin {
  double margin;
  double required;
};

std::optional<Margin> worse_margin(const Slide& slide, const Element& element) {
  const double W = slide.size.w;
  const double H = slide.size.h;
  const Rect b = rotated_bounds(element.transform);
  if (off_canvas(b, W, H)) return std::nullopt;
  const double mx = std::min(b.x, W - (b.x + b.w));
  const double my = std::min(b.y, H - (b.y + b.h));
  const double rx = 0.03 * W;
  const double ry = 0.03 * H;
  if (rx - mx >= ry - my) return Margin{mx, rx};
  return Margin{my, ry};
}

std::string element_path(std::size_t slide, std::size_t element) {
  return fmt::format("/slides/{}/elements/{}", slide, element);
}

bool active_revision_matches(const Deck& deck) {
  if (!deck.active_theme_id || !deck.active_theme_revision_id) return false;
  for (const auto& snapshot : deck.theme_revisions) {
    if (snapshot.theme_id == *deck.active_theme_id && snapshot.revision_id == *deck.active_theme_revision_id) {
      return snapshot.style.id == snapshot.theme_id && snapshot.style == deck.theme;
    }
  }
  return false;
}

bool template_theme_resolves(const Deck& deck, const TemplateBinding& binding) {
  if (!binding.theme_id && !binding.theme_revision_id) return true;
  if (!binding.theme_id || !binding.theme_revision_id) return false;
  for (const auto& snapshot : deck.theme_revisions) {
    if (snapshot.theme_id == *binding.theme_id && snapshot.revision_id == *binding.theme_revision_id) {
      return snapshot.style.id == snapshot.theme_id;
    }
  }
  return false;
}

void check_slide(const Deck& deck, const Slide& slide, std::size_t s, ImageProbe& probe,
                 std::vector<DesignIssue>& issues) {
  auto raise = [&](std::size_t e, DesignIssueKind kind) { issues.push_back({element_path(s, e), s, kind}); };
  const auto& elements = slide.elements;
  const double W = slide.size.w;
  const double H = slide.size.h;

  if (slide.template_binding) {
    const TemplateBinding* binding = slide.template_binding->binding();
    if (binding && !template_theme_resolves(deck, *binding)) {
      issues.push_back({fmt::format("/slides/{}/template", s), s, {Kind::TemplateThemeRevision}});
    }
  }
  for (std::size_t e = 0; e < elements.size(); ++e) {
    if (element_has_dash(elements[e])) raise(e, {Kind::Dash});
  }
  for (std::size_t e = 0; e < elements.size(); ++e) {
    const auto& element = elements[e];
    if (element.bleed || element.kind.as<DecorElement>()) continue;
    if (off_canvas(rotated_bounds(element.transform), W, H)) raise(e, {Kind::OffCanvas});
  }
  for (std::size_t e = 0; e < elements.size(); ++e) {
    const auto* text = elements[e].kind.as<TextElement>();
    if (text && is_blank(*text)) raise(e, {Kind::EmptyText});
  }
  const auto minimum = static_cast<float>(std::max(W, H) / 1920.0 * 12.0);
  for (std::size_t e = 0; e < elements.size(); ++e) {
    const auto* text = elements[e].kind.as<TextElement>();
    if (!text || is_blank(*text)) continue;
    float size = text->font_size;
    for (const auto& run : text->runs) {
      if (run.size) size = std::min(size, *run.size);
    }
    if (minimum > size) raise(e, {Kind::TextTooSmall, size, minimum, 0.0});
  }
  for (std::size_t e = 0; e < elements.size(); ++e) {
    if (!elements[e].kind.as<TextElement>()) continue;
    const auto margin = worse_margin(slide, elements[e]);
    if (margin && margin->required > margin->margin) raise(e, {Kind::BreathingMargin});
  }
  const auto large_text = static_cast<float>(std::max(W, H) / 1920.0 * 24.0);
  for (std::size_t e = 0; e < elements.size(); ++e) {
    const auto* text = elements[e].kind.as<TextElement>();
    if (!text || is_blank(*text)) continue;
    const auto ratio = text_background_contrast(slide, e, text->color, probe);
    if (!ratio) continue;
    const double threshold = text->font_size < large_text ? 3.0 : 2.0;
    if (*ratio < threshold) raise(e, {Kind::LowContrast, 0.0f, 0.0f, *ratio});
  }
}

}  // namespace

std::vector<DesignIssue> check_deck_design(const Deck& deck, ImageProbe& probe) {
  std::vector<DesignIssue> issues;
  if (!active_revision_matches(deck)) {
    issues.push_back({"/active_theme_revision_id", 0, {Kind::ActiveThemeRevision}});
  }
  for (std::size_t s = 0; s < deck.slides.size(); ++s) check_slide(deck, deck.slides[s], s, probe, issues);
  return issues;
}

std::optional<std::pair<double, double>> text_breathing_margin(const Slide& slide, std::size_t index) {
  if (index >= slide.elements.size() || !slide.elements[index].kind.as<TextElement>()) return std::nullopt;
  const auto margin = worse_margin(slide, slide.elements[index]);
  if (!margin) return std::nullopt;
  return std::pair{std::max(margin->margin, 0.0), margin->required};
}

}  // namespace lumivale::core
