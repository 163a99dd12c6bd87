#include "lumivale/editor/clipboard/fragment.hpp"

#include <algorithm>
#include <utility>

#include "lumivale/core/model/template_store.hpp"
#include "lumivale/core/model/text_style.hpp"
#include "lumivale/core/templates/template_queries.hpp"
#include "lumivale/core/text/text_util.hpp"
#include "lumivale/editor/clipboard/paste_slides.hpp"
#include "lumivale/editor/commit/commit.hpp"
#include "lumivale/editor/insert/image_assets.hpp"
#include "lumivale/editor/session/state.hpp"
#include "lumivale/editor/slides/slide_commands.hpp"
#include "lumivale/ulid/ulid.hpp"

namespace lumivale::editor {

namespace {

// A text element's runs or content; a table's rows; nothing for other kinds.
std::string element_plain_text(const core::Element& element) {
  if (const auto* text = element.kind.as<core::TextElement>()) return core::text_plain_text(*text);
  std::string out;
  if (const auto* table = element.kind.as<core::TableElement>()) {
    for (std::size_t row = 0; row < table->rows.size(); ++row) {
      if (row > 0) out += '\n';
      for (std::size_t column = 0; column < table->rows[row].size(); ++column) {
        if (column > 0) out += '\t';
        const core::Cell& cell = table->rows[row][column];
        if (!cell.covered) out += cell.text;
      }
    }
  }
  return out;
}

template <class F>
void for_each_element(const FragmentContent& content, F&& f) {
  if (const auto* elements = std::get_if<std::vector<core::Element>>(&content)) {
    for (const auto& element : *elements) f(element);
    return;
  }
  for (const auto& slide : std::get<std::vector<core::Slide>>(content)) {
    for (const auto& element : slide.elements) f(element);
  }
}

void add_image_assets(const std::vector<core::Element>& elements, std::set<std::string>& paths) {
  for (const auto& element : elements) {
    if (const auto* image = element.kind.as<core::ImageElement>()) paths.insert(image->asset);
  }
}

// The bundle's bytes of those paths; paths the bundle lacks are left out.
core::AssetMap bundled_assets(const EditorState& state, const std::set<std::string>& paths) {
  core::AssetMap assets;
  for (const std::string& path : paths) {
    if (auto found = state.assets.find(path); found != state.assets.end()) assets.emplace(*found);
  }
  return assets;
}

}  // namespace

std::vector<std::string_view> binding_texts(const core::TemplateBinding& binding) {
  std::vector<std::string_view> texts;
  for (const auto& [name, value] : binding.slots) {
    if (const auto* text = value.text()) texts.emplace_back(*text);
    if (const auto* items = value.text_list()) texts.insert(texts.end(), items->begin(), items->end());
    if (const auto* records = value.records()) {
      for (const auto& record : *records) {
        for (const auto& [field, text] : record) texts.emplace_back(text);
      }
    }
  }
  for (const auto& entry : binding.overrides) {
    const auto* prop = std::get_if<core::PropOverride>(&entry);
    if (prop && prop->value.is_string()) texts.push_back(prop->value.as_string());
  }
  return texts;
}

Fragment fragment_header(const EditorState& state, FragmentContent content, core::AssetMap assets,
                         std::map<core::SlideId, core::Color> theme_backgrounds) {
  return {std::move(content), ulid::to_text(state.deck.id), current_slide_id(state).value_or(core::SlideId{}),
          std::move(assets), std::move(theme_backgrounds)};
}

std::optional<Fragment> copy_selected_elements_fragment(const EditorState& state) {
  const core::Slide* slide = current_slide(state);
  if (!can_edit(state) || slide == nullptr) return std::nullopt;
  std::vector<core::Element> copied;
  for (const auto& element : slide->elements) {
    if (std::ranges::find(state.selected_ids, element.id) == state.selected_ids.end()) continue;
    core::Element copy = element;
    copy.template_key.reset();
    if (copy.group && !whole_group_selected(*slide, state.selected_ids, *copy.group)) copy.group.reset();
    copied.push_back(std::move(copy));
  }
  if (copied.empty()) return std::nullopt;
  std::set<std::string> paths;
  add_image_assets(copied, paths);
  return fragment_header(state, std::move(copied), bundled_assets(state, paths), {});
}

std::optional<Fragment> copy_slide_fragment(const EditorState& state) {
  const core::Slide* slide = current_slide(state);
  if (!can_edit(state) || slide == nullptr) return std::nullopt;
  std::set<std::string> paths;
  add_image_assets(slide->elements, paths);
  if (slide->background_image) paths.insert(slide->background_image->asset);
  std::map<core::SlideId, core::Color> backgrounds;
  if (const auto* binding = slide->template_binding ? slide->template_binding->binding() : nullptr) {
    if (auto theme = core::resolve_binding_theme(state.deck, *binding)) {
      backgrounds.emplace(slide->id, (*theme)->colors.background);
    }
    for (std::string_view text : binding_texts(*binding)) paths.emplace(text);
    if (const auto* tmpl = core::find_deck_template(state.deck.templates, binding->pack, binding->id)) {
      paths.merge(core::template_image_assets(*tmpl));
    }
  }
  return fragment_header(state, std::vector<core::Slide>{*slide}, bundled_assets(state, paths), std::move(backgrounds));
}

std::string fragment_plain_text(const Fragment& fragment) {
  std::string out;
  for_each_element(fragment.content, [&](const core::Element& element) {
    std::string text = element_plain_text(element);
    if (core::trim_unicode_whitespace(text).empty()) return;
    if (!out.empty()) out += "\n\n";
    out += text;
  });
  return out;
}

ClipboardForms fragment_clipboard_forms(const Fragment& fragment) {
  return {encode_fragment_payload(fragment), fragment_plain_text(fragment)};
}

std::vector<std::string> paste_fragment(EditorState& state, const Fragment& fragment, const TemplateSource& templates) {
  if (const auto* slides = std::get_if<std::vector<core::Slide>>(&fragment.content)) {
    return paste_slides(state, fragment, *slides, templates);
  }
  const auto* elements = std::get_if<std::vector<core::Element>>(&fragment.content);
  const core::Slide* slide = current_slide(state);
  if (!can_edit(state) || slide == nullptr || elements == nullptr || elements->empty()) return {};
  // Only the pictures the pasted images show: a payload cannot plant other files in the bundle.
  std::set<std::string> named;
  add_image_assets(*elements, named);
  core::AssetMap used;
  for (const auto& [path, bytes] : fragment.assets) {
    if (named.contains(path)) used.emplace(path, bytes);
  }
  AssetImport import = import_fragment_assets(state, used);
  slide = current_slide(state);

  const bool originals_here =
      fragment.source_deck == ulid::to_text(state.deck.id) && fragment.source_slide == slide->id &&
      std::ranges::any_of(*elements, [&](const core::Element& e) {
        return std::ranges::find(slide->elements, e.id, &core::Element::id) != slide->elements.end();
      });
  const double offset = originals_here ? 10.0 : 0.0;
  GroupRemap groups;
  std::vector<core::Command> inserts;
  std::vector<core::ElementId> ids;
  for (core::Element element : *elements) {
    element.id = core::new_element_id();
    element.template_key.reset();
    if (element.group) element.group = groups(*element.group);
    element.transform.x += offset;
    element.transform.y += offset;
    if (auto* image = element.kind.as<core::ImageElement>()) {
      if (auto renamed = import.renames.find(image->asset); renamed != import.renames.end()) {
        image->asset = renamed->second;
      }
    }
    ids.push_back(element.id);
    inserts.push_back(core::cmd::InsertElement{slide->id, std::nullopt, std::move(element)});
  }
  commit_command(state, core::cmd::Batch{std::move(inserts)});
  state.selected_ids = std::move(ids);
  state.table_cell_selection.reset();
  state.guides.clear();
  state.slide_focus = false;
  return std::move(import.added);
}

}  // namespace lumivale::editor
