#include "lumivale/editor/clipboard/paste_slides.hpp"

#include <algorithm>
#include <utility>

#include "binding_template.hpp"
#include "lumivale/core/commands/command.hpp"
#include "lumivale/core/templates/template_library.hpp"
#include "lumivale/core/templates/template_queries.hpp"
#include "lumivale/editor/commit/commit.hpp"
#include "lumivale/editor/insert/image_assets.hpp"
#include "lumivale/editor/session/state.hpp"
#include "lumivale/editor/slides/slide_commands.hpp"

namespace lumivale::editor {

namespace {

// One library look-up per template for the whole paste: the pictures are
// chosen and the slides adapted from the same answer.
class RememberedTemplates final : public TemplateSource {
 public:
  explicit RememberedTemplates(const TemplateSource& source) : source_(source) {}
  std::optional<core::Template> find_template(std::string_view pack, std::string_view id) const override {
    auto [at, fresh] = found_.try_emplace({std::string(pack), std::string(id)});
    if (fresh) at->second = source_.find_template(pack, id);
    return at->second;
  }

 private:
  const TemplateSource& source_;
  mutable std::map<std::pair<std::string, std::string>, std::optional<core::Template>> found_;
};

// Only the pictures the pasted slides or their templates can show join the
// bundle: a payload cannot plant other files in it.
core::AssetMap named_assets(const EditorState& state, const Fragment& fragment, const std::vector<core::Slide>& slides,
                            const TemplateSource& templates) {
  std::set<std::string> named;
  for (const auto& slide : slides) {
    for (const auto& element : slide.elements) {
      if (const auto* image = element.kind.as<core::ImageElement>()) named.insert(image->asset);
    }
    if (slide.background_image) named.insert(slide.background_image->asset);
    const core::TemplateBinding* binding = slide.template_binding ? slide.template_binding->binding() : nullptr;
    if (binding == nullptr) continue;
    for (std::string_view text : binding_texts(*binding)) named.emplace(text);
    std::optional<core::Template> looked_up;
    if (const auto* tmpl = binding_template(state.deck, *binding, templates, looked_up)) {
      core::collect_template_image_assets(tmpl->elements, named);
    }
  }
  core::AssetMap used;
  for (const auto& [path, bytes] : fragment.assets) {
    if (named.contains(path)) used.emplace(path, bytes);
  }
  return used;
}

}  // namespace

std::optional<core::Template> LibraryTemplates::find_template(std::string_view pack, std::string_view id) const {
  return core::find_library_template(app_data_, pack, id);
}

std::vector<std::string> paste_slides(EditorState& state, const Fragment& fragment,
                                      const std::vector<core::Slide>& slides, const TemplateSource& templates) {
  // A deck without slides has no current slide to paste after.
  if (!can_edit(state) || slides.empty() || state.deck.slides.empty()) return {};
  const RememberedTemplates remembered(templates);
  AssetImport import = import_fragment_assets(state, named_assets(state, fragment, slides, remembered));
  const std::size_t first = state.current_slide + 1;
  std::vector<core::Command> inserts;
  for (std::size_t i = 0; i < slides.size(); ++i) {
    std::optional<core::Color> recorded;
    if (auto found = fragment.theme_backgrounds.find(slides[i].id); found != fragment.theme_backgrounds.end()) {
      recorded = found->second;
    }
    inserts.push_back(
        core::cmd::InsertSlide{adapt_pasted_slide(state, slides[i], recorded, import.renames, remembered), first + i});
  }
  commit_command(
      state, inserts.size() == 1 ? std::move(inserts.front()) : core::Command(core::cmd::Batch{std::move(inserts)}));
  // A refused commit must not leave the current index past the last slide.
  state.current_slide = std::min(first, state.deck.slides.size() - 1);
  reset_after_slide_change(state);
  return std::move(import.added);
}

}  // namespace lumivale::editor
