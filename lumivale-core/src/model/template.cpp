#include "lumivale/core/model/template.hpp"

#include <algorithm>

#include "lumivale/base/utf8.hpp"
#include "lumivale/core/model/json/template_json_calls.hpp"
#include "lumivale/core/model/json/values_json.hpp"

namespace lumivale::core {
namespace {

TemplateParseError malformed(std::string text) {
  return {TemplateParseError::Kind::MalformedTemplate, std::move(text)};
}

bool is_char_boundary(std::string_view text, std::size_t offset) {
  if (offset == 0 || offset == text.size()) return true;
  return offset < text.size() && !base::is_utf8_continuation(text[offset]);
}

bool sets_style(const TemplateRun& run) {
  return run.italic || run.weight || run.color || run.size || run.tracking || run.underline ||
         run.highlight.state != TemplateRunHighlight::State::Inherit;
}

// Drops empty runs, joins neighbours of the same style, and gives up the list
// when no run styles anything: the text's own style then covers all of it.
void normalize_template_runs(std::vector<TemplateRun>& runs) {
  std::vector<TemplateRun> kept;
  kept.reserve(runs.size());
  for (auto& run : runs) {
    if (run.text.empty()) continue;
    if (!kept.empty() && same_template_run_style(kept.back(), run)) {
      kept.back().text += run.text;
    } else {
      kept.push_back(std::move(run));
    }
  }
  if (std::none_of(kept.begin(), kept.end(), sets_style)) kept.clear();
  runs = std::move(kept);
}

void add_literal_color(const std::string& key, const ColorRef& color, std::vector<LiteralStyle>& out) {
  if (const Color* literal = color.literal()) out.emplace_back(key, json::to_text(*literal));
}

void add_literal_color(const std::string& key, const std::optional<ColorRef>& color, std::vector<LiteralStyle>& out) {
  if (color) add_literal_color(key, *color, out);
}

void add_literal_font(const std::string& key, const std::string& family, std::vector<LiteralStyle>& out) {
  if (!family.starts_with(font_reference_prefix)) out.emplace_back(key, family);
}

void collect_item_literal_styles(const TemplateItem& item, std::vector<LiteralStyle>& out) {
  const std::string& key = item.key;
  std::visit(
      [&](const auto& kind) {
        using Kind = std::decay_t<decltype(kind)>;
        if constexpr (std::is_same_v<Kind, TemplateText>) {
          add_literal_color(key, kind.color, out);
          add_literal_color(key, kind.highlight, out);
          add_literal_font(key, kind.font_family, out);
        } else if constexpr (std::is_same_v<Kind, TemplateShape>) {
          add_literal_color(key, kind.fill, out);
          if (kind.fill_gradient) {
            for (const auto& stop : kind.fill_gradient->stops) add_literal_color(key, stop.color, out);
          }
          if (kind.stroke) add_literal_color(key, kind.stroke->color, out);
          if (kind.shadow) add_literal_color(key, kind.shadow->color, out);
        } else if constexpr (std::is_same_v<Kind, TemplateImage>) {
          if (kind.filter) {
            if (const auto* duotone = std::get_if<TemplateDuotone>(&*kind.filter)) {
              add_literal_color(key, duotone->shadow, out);
              add_literal_color(key, duotone->highlight, out);
            }
          }
        } else if constexpr (std::is_same_v<Kind, TemplateChart>) {
          add_literal_color(key, kind.label_color, out);
          if (!kind.font_family.empty()) add_literal_font(key, kind.font_family, out);
        } else if constexpr (std::is_same_v<Kind, TemplateDecor> || std::is_same_v<Kind, TemplateIcon>) {
          add_literal_color(key, kind.color, out);
        } else {
          static_assert(std::is_same_v<Kind, TemplateTable>);
          if (kind.border) add_literal_color(key, kind.border->color, out);
          add_literal_color(key, kind.header_fill, out);
          add_literal_color(key, kind.body_fill, out);
          add_literal_color(key, kind.text_color, out);
          add_literal_color(key, kind.header_text_color, out);
          add_literal_font(key, kind.font_family, out);
        }
      },
      item.kind);
}

}  // namespace

std::string TemplateParseError::display() const {
  if (kind == Kind::UnsupportedTemplateVersion) return "unsupported template version: " + text;
  return "malformed template: " + text;
}

std::string TemplateParseError::debug() const {
  const char* name = kind == Kind::UnsupportedTemplateVersion ? "UnsupportedTemplateVersion" : "MalformedTemplate";
  return std::string(name) + "(" + json::quote_for_message(text) + ")";
}

std::expected<Template, TemplateParseError> parse_template_json(std::string_view bytes) {
  auto tree = json::parse(bytes);
  if (!tree) return std::unexpected(malformed(tree.error().display()));
  const json::Value* version = tree->find("format_version");
  if (version == nullptr || !version->is_string()) return std::unexpected(malformed("missing format_version"));
  if (!version->as_string().starts_with("0.")) {
    return std::unexpected(
        TemplateParseError{TemplateParseError::Kind::UnsupportedTemplateVersion, std::string(version->as_string())});
  }
  auto read = template_from_value(*tree);
  if (!read) return std::unexpected(malformed(read.error().display()));
  return std::move(*read);
}

bool same_template_run_style(const TemplateRun& a, const TemplateRun& b) {
  return a.italic == b.italic && a.weight == b.weight && a.color == b.color && a.size == b.size &&
         a.tracking == b.tracking && a.underline == b.underline && a.highlight == b.highlight;
}

void runs_replace_range(std::vector<TemplateRun>& runs, std::string_view old_text, std::size_t start, std::size_t end,
                        std::string_view inserted) {
  if (runs.empty()) return;
  std::size_t joined_length = 0;
  for (const auto& run : runs) joined_length += run.text.size();
  if (joined_length != old_text.size() || start > end || end > old_text.size() || !is_char_boundary(old_text, start) ||
      !is_char_boundary(old_text, end)) {
    return;
  }
  for (std::size_t i = 0, at = 0; i < runs.size(); at += runs[i].text.size(), ++i) {
    if (old_text.substr(at, runs[i].text.size()) != runs[i].text) return;
  }

  // The run that receives the new text: the one holding the first replaced
  // byte, or for an insertion the one ending at or containing the caret.
  std::size_t receiver = runs.size();
  for (std::size_t i = 0, a = 0; i < runs.size(); ++i) {
    const std::size_t b = a + runs[i].text.size();
    if (start < end ? (a <= start && start < b) : (a < start && start <= b)) {
      receiver = i;
      break;
    }
    a = b;
  }
  if (receiver == runs.size()) {
    auto first_filled = std::find_if(runs.begin(), runs.end(), [](const TemplateRun& r) { return !r.text.empty(); });
    receiver = first_filled == runs.end() ? 0 : static_cast<std::size_t>(first_filled - runs.begin());
  }

  for (std::size_t i = 0, a = 0; i < runs.size(); ++i) {
    const std::size_t b = a + runs[i].text.size();
    std::string text;
    if (a < start) text += old_text.substr(a, std::min(start, b) - a);
    if (i == receiver) text += inserted;
    if (end < b) {
      const std::size_t from = std::max(a, end);
      text += old_text.substr(from, b - from);
    }
    runs[i].text = std::move(text);
    a = b;
  }
  normalize_template_runs(runs);
}

void replace_template_reference(std::vector<TemplateElement>& elements, std::string_view reference,
                                std::string_view replacement) {
  for (auto& element : elements) {
    if (auto* zone = element.zone()) {
      replace_template_reference(zone->elements, reference, replacement);
      continue;
    }
    auto* text = std::get_if<TemplateText>(&element.item()->kind);
    if (text == nullptr) continue;
    if (text->content == reference) text->content = replacement;
    for (auto& run : text->runs) {
      if (run.text == reference) run.text = replacement;
    }
  }
}

void collect_literal_styles(const TemplateElement& element, std::vector<LiteralStyle>& out) {
  if (const auto* zone = element.zone()) {
    for (const auto& inner : zone->elements) collect_literal_styles(inner, out);
    return;
  }
  collect_item_literal_styles(*element.item(), out);
}

void collect_template_font_families(std::span<const TemplateElement> elements, std::set<std::string>& families) {
  for (const auto& element : elements) {
    if (const auto* zone = element.zone()) {
      collect_template_font_families(zone->elements, families);
      continue;
    }
    const std::string* family = nullptr;
    if (const auto* text = std::get_if<TemplateText>(&element.item()->kind)) family = &text->font_family;
    if (const auto* table = std::get_if<TemplateTable>(&element.item()->kind)) family = &table->font_family;
    if (family != nullptr && !family->empty() && !family->starts_with(font_reference_prefix)) {
      families.insert(*family);
    }
  }
}

// Out of line: comparing every alternative is a lot of code, compiled once here.
bool operator==(const TemplateElement&, const TemplateElement&) = default;
bool operator==(const TemplateKind&, const TemplateKind&) = default;
bool operator==(const Template&, const Template&) = default;
bool operator==(const TemplateItem&, const TemplateItem&) = default;
bool operator==(const RepeatZone&, const RepeatZone&) = default;

}  // namespace lumivale::core
