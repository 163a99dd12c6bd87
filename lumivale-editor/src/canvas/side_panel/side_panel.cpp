#include "lumivale/editor/side_panel/side_panel.hpp"

#include <algorithm>
#include <array>
#include <map>

#include "lumivale/base/utf8.hpp"
#include "lumivale/core/model/template.hpp"
#include "lumivale/core/model/template_binding.hpp"
#include "lumivale/core/model/template_store.hpp"
#include "lumivale/core/templates/template_overrides.hpp"
#include "lumivale/editor/resolution/resolve.hpp"
#include "lumivale/editor/selection/selection.hpp"
#include "lumivale/editor/side_panel/unicode_text.hpp"
#include "lumivale/ulid/ulid.hpp"

namespace lumivale::editor {

namespace {

constexpr std::size_t max_marker_key_bytes = 128;

std::string_view kind_name(const core::ElementKind& kind) {
  static constexpr std::array<std::string_view, 7> names = {"text",  "shape", "image", "chart",
                                                            "decor", "icon",  "table"};
  const core::KnownElementKind* known = kind.known();
  return known ? names[known->index()] : "unknown";
}

const core::TemplateBinding* binding_of(const core::Slide& slide) {
  return slide.template_binding ? slide.template_binding->binding() : nullptr;
}

const core::Template* slide_template(const EditorState& state, const core::Slide& slide) {
  const core::TemplateBinding* binding = binding_of(slide);
  return binding ? core::find_deck_template(state.deck.templates, binding->pack, binding->id) : nullptr;
}

bool key_names_slot(const core::Template& tmpl, std::string_view key) {
  const std::size_t dot = key.find('.');
  const std::string_view head = key.substr(0, std::min(dot, key.find('[')));
  auto slot = tmpl.slots.find(std::string(head));
  if (slot == tmpl.slots.end()) return false;
  if (dot == std::string_view::npos) {
    return std::holds_alternative<core::TextSlot>(slot->second) || std::holds_alternative<core::DataSlot>(slot->second);
  }
  const std::string_view field = key.substr(dot + 1);
  if (field.find('.') != std::string_view::npos) return false;
  const auto* list = std::get_if<core::ListSlot>(&slot->second);
  return list && list->item.contains(std::string(field));
}

// A name of letters, digits, "_" or "-", with an optional "[digits]" at its end.
bool well_formed_part(std::string_view part) {
  std::string_view name = part;
  if (const std::size_t open = part.find('['); open != std::string_view::npos) {
    const std::string_view index = part.substr(open + 1);
    if (index.size() < 2 || index.back() != ']') return false;
    if (!std::ranges::all_of(index.substr(0, index.size() - 1), [](char c) { return c >= '0' && c <= '9'; })) {
      return false;
    }
    name = part.substr(0, open);
  }
  if (name.empty()) return false;
  for (std::size_t at = 0; at < name.size();) {
    const base::Utf8Char c = base::decode_utf8(name, at);
    if (!c.valid) return false;
    if (c.code_point != U'_' && c.code_point != U'-' && !is_unicode_letter_or_digit(c.code_point)) return false;
    at += c.length;
  }
  return true;
}

bool well_formed_key(std::string_view key) {
  if (key.empty() || key.size() > max_marker_key_bytes) return false;
  for (std::size_t start = 0;;) {
    const std::size_t dot = key.find('.', start);
    if (!well_formed_part(key.substr(start, dot == std::string_view::npos ? dot : dot - start))) return false;
    if (dot == std::string_view::npos) return true;
    start = dot + 1;
  }
}

const std::map<std::string_view, SlotRole>& role_words() {
  static const auto words = [] {
    using enum SlotRole;
    const std::pair<SlotRole, std::vector<std::string_view>> rows[] = {
        {Title, {"title", "titre", "heading", "headline"}},
        {Subtitle, {"subtitle", "soustitre", "sous-titre"}},
        {Eyebrow, {"kicker", "eyebrow", "eyemark", "surtitre"}},
        {Body, {"body",    "text",    "desc",     "info",      "date",       "corps",      "texte",
                "point",   "detail",  "phrase",   "content",   "message",    "insight",    "context",
                "example", "contact", "feedback", "challenge", "definition", "description"}},
        {Label, {"nom", "tag", "term", "name", "label", "libelle"}},
        {Quote, {"quote", "citation"}},
        {Attribution, {"author", "auteur", "attribution"}},
        {Caption, {"source", "caption", "legende"}},
        {Value, {"num", "kpi", "stat", "value", "index", "valeur", "number", "numero", "figure", "chiffre"}},
        {Divider, {"hr", "sep", "rule", "filet", "tiret", "barre", "divider", "separator"}},
        {Background, {"bg", "fond", "veil", "panel", "surface", "background"}},
        {Image, {"logo", "image", "photo", "picture"}},
        {Icon, {"icon", "icone", "glyph"}},
        {Chart, {"chart", "graph", "graphe", "graphique"}},
        {Table, {"table", "tableau"}},
        {Footer, {"pied", "footer"}},
        {Button, {"cta", "button", "bouton"}},
    };
    std::map<std::string_view, SlotRole> out;
    for (const auto& [role, list] : rows) {
      for (std::string_view word : list) out.emplace(word, role);
    }
    return out;
  }();
  return words;
}

SlotRole role_of_word(std::string_view word) {
  const auto& words = role_words();
  auto it = words.find(word);
  return it == words.end() ? SlotRole::None : it->second;
}

bool ascii_digits(std::string_view text) {
  return std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
}

template <class F>
void for_each_selected(const EditorState& state, F&& f) {
  const core::Slide* slide = current_slide(state);
  if (!slide) return;
  for (const core::Element& element : slide->elements) {
    if (is_selected(state, element.id)) f(element);
  }
}

// The page whose own kind a role merely repeats.
bool role_repeats_page(SlotRole role, InspectorPage page) {
  switch (role) {
    case SlotRole::Body:
      return page == InspectorPage::Text;
    case SlotRole::Image:
      return page == InspectorPage::Image;
    case SlotRole::Table:
      return page == InspectorPage::Table;
    case SlotRole::Icon:
      return page == InspectorPage::Icon;
    case SlotRole::Chart:
      return page == InspectorPage::Chart;
    default:
      return false;
  }
}

}  // namespace

SelectionContext selection_template_slot(EditorState& state) {
  SelectionContext context;
  context.slide_index = state.current_slide;
  context.selection_count = state.selected_ids.size();
  const core::Slide* slide = current_slide(state);
  if (!slide) return context;
  context.slide_id = slide->id;
  const core::Element* element = selected_element(state);
  if (!element) return context;
  SelectedElementContext selected{element->id, kind_name(element->kind), element->template_key, false};
  if (selected.template_key) {
    const core::Template* tmpl = slide_template(state, *slide);
    selected.key_is_slot = tmpl && resolve_element(state, state.current_slide, element->id) &&
                           key_names_slot(*tmpl, *selected.template_key);
  }
  context.element = std::move(selected);
  return context;
}

std::string assistant_target_marker(const SelectionContext& context) {
  std::string marker = "[lumivale-target slide=" + std::to_string(context.slide_index + 1) +
                       " slide_id=" + ulid::to_text(context.slide_id.value);
  if (!context.element) {
    if (context.selection_count > 1) marker += " selected=" + std::to_string(context.selection_count);
  } else {
    marker += " element_id=" + ulid::to_text(context.element->element_id.value);
    marker += " kind=";
    marker += context.element->kind_name;
    // The key goes into a line the assistant parses: only plain, bounded keys.
    if (const auto& key = context.element->template_key; key && well_formed_key(*key)) marker += " slot=" + *key;
  }
  marker += "]";
  return marker;
}

std::string assistant_message_with_target(const SelectionContext& context, std::string_view message) {
  std::string text = assistant_target_marker(context);
  text += "\n\n";
  text += message;
  return text;
}

InspectorPage inspector_selection_page(const EditorState& state) {
  if (selected_count_on_slide(state) > 1) {
    if (selected_text_elements(state)) return InspectorPage::Texts;
    if (common_fill_color(state).state != ColorAgreement::NotApplicable) return InspectorPage::Shapes;
    return InspectorPage::Mixed;
  }
  const core::Element* element = selected_element(state);
  if (!element) return InspectorPage::Slide;
  static constexpr std::array<InspectorPage, 7> pages = {
      InspectorPage::Text,  InspectorPage::Shape, InspectorPage::Image, InspectorPage::Chart,
      InspectorPage::Other, InspectorPage::Icon,  InspectorPage::Table};
  const core::KnownElementKind* known = element->kind.known();
  return known ? pages[known->index()] : InspectorPage::Other;
}

SlotRole template_key_role(std::string_view key) {
  const std::size_t dot = key.rfind('.');
  std::string_view last = dot == std::string_view::npos ? key : key.substr(dot + 1);
  last = last.substr(0, last.find('['));
  const std::string word = unicode_lower(last);
  if (const SlotRole role = role_of_word(word); role != SlotRole::None) return role;
  // "hero_title", "kpi2", "TITLE_2": the last piece that is more than a number decides.
  std::string_view rest = word;
  while (!rest.empty()) {
    const std::size_t cut = rest.find_last_of("_-");
    const std::string_view piece = cut == std::string_view::npos ? rest : rest.substr(cut + 1);
    rest = cut == std::string_view::npos ? std::string_view{} : rest.substr(0, cut);
    if (piece.empty() || ascii_digits(piece)) continue;
    std::string_view stem = piece;
    while (!stem.empty() && stem.back() >= '0' && stem.back() <= '9') stem.remove_suffix(1);
    return role_of_word(stem);
  }
  return SlotRole::None;
}

SlotRole slot_role_hint(EditorState& state, InspectorPage page) {
  const core::Element* element = selected_element(state);
  if (!element || !element->template_key) return SlotRole::None;
  const std::string key = *element->template_key;
  if (!resolve_element(state, state.current_slide, element->id)) return SlotRole::None;
  const SlotRole role = template_key_role(key);
  return role_repeats_page(role, page) ? SlotRole::None : role;
}

bool selection_colors_mixed(const EditorState& state, ColorChannel which) {
  std::optional<std::optional<core::Color>> reference;
  bool mixed = false;
  for_each_selected(state, [&](const core::Element& element) {
    std::optional<core::Color> color;
    if (which == ColorChannel::Text) {
      const auto* text = element.kind.as<core::TextElement>();
      if (!text) return;
      color = text->color;
    } else {
      const auto* shape = element.kind.as<core::ShapeElement>();
      if (!shape) return;
      if (which == ColorChannel::Stroke) {
        if (!shape->stroke) return;
        color = shape->stroke->color;
      } else {
        color = shape->fill;
      }
    }
    if (!reference) {
      reference = color;
    } else if (*reference != color) {
      mixed = true;
    }
  });
  return mixed;
}

std::size_t selected_count_on_slide(const EditorState& state) {
  std::size_t count = 0;
  for_each_selected(state, [&](const core::Element&) { ++count; });
  return count;
}

std::vector<core::Color> theme_swatch_colors(const core::ThemeColors& colors, std::size_t limit) {
  std::vector<core::Color> swatches;
  const auto add = [&](const core::Color& color) {
    if (swatches.size() < limit && std::ranges::find(swatches, color) == swatches.end()) swatches.push_back(color);
  };
  for (const core::Color& color : {colors.text, colors.accent, colors.background, colors.surface}) add(color);
  for (const auto& extra : colors.extra) add(extra.color);
  return swatches;
}

bool opacity_editable(EditorState& state, const core::Element& element) {
  if (!resolve_element(state, state.current_slide, element.id)) return true;
  const core::KnownElementKind* known = element.kind.known();
  return known && core::is_overridable_property("opacity", *known);
}

bool template_controls_available(EditorState& state, InspectorPage page) {
  if (page == InspectorPage::Slide) return current_slide_template_found(state);
  const core::Element* element = selected_element(state);
  return element && resolve_element(state, state.current_slide, element->id).has_value();
}

bool current_slide_template_found(const EditorState& state) {
  const core::Slide* slide = current_slide(state);
  return slide && slide_template(state, *slide);
}

std::pair<core::SlideId, std::vector<core::ElementId>> selected_elements_in_order(const EditorState& state) {
  std::vector<core::ElementId> ids;
  for_each_selected(state, [&](const core::Element& element) { ids.push_back(element.id); });
  std::ranges::stable_sort(ids);
  const auto [first, last] = std::ranges::unique(ids);
  ids.erase(first, last);
  const auto slide = current_slide_id(state);
  return {slide.value_or(core::SlideId{}), std::move(ids)};
}

}  // namespace lumivale::editor
