#include "lumivale/export/tool_deck.hpp"

#include <algorithm>
#include <cstdint>
#include <span>
#include <utility>

#include <fmt/format.h>

#include "export_texts.hpp"
#include "lumivale/base/try.hpp"
#include "lumivale/core/bundle/bundle.hpp"
#include "lumivale/core/commands/command.hpp"
#include "lumivale/core/model/template_store.hpp"
#include "lumivale/core/templates/template_capture.hpp"
#include "lumivale/core/templates/template_library.hpp"
#include "lumivale/fs/folders.hpp"
#include "lumivale/render/slide/scene.hpp"

namespace lumivale::exporting {

std::expected<ToolDeck, core::BundleError> load_tool_deck(const std::filesystem::path& path, const LineSink& warn) {
  auto bundle = core::open_bundle(path);
  if (!bundle) return std::unexpected(std::move(bundle.error()));
  ToolDeck loaded{std::move(bundle->deck), {}};
  core::attach_library_templates(fs::app_data_dir(), loaded.deck);
  render::load_scene_text_fonts(bundle->assets);
  for (const auto& [key, bytes] : bundle->assets) {
    if (key.starts_with("assets/fonts/")) continue;
    const std::span<const std::uint8_t> encoded(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    if (auto inserted = render::image_store_insert_encoded(loaded.images, key, encoded); !inserted && warn) {
      warn(fmt::format(fmt::runtime(texts::asset_warning), inserted.error().display()));
    }
  }
  return loaded;
}

std::string DemoDeckError::display() const {
  if (kind == Kind::MissingTemplate) return fmt::format(fmt::runtime(texts::missing_standard_template), detail);
  return detail;
}

std::string DemoDeckError::debug() const {
  return fmt::format("{}(\"{}\")", kind == Kind::MissingTemplate ? "MissingTemplate" : "Command", detail);
}

std::expected<ToolDeck, DemoDeckError> build_demo_deck() {
  ToolDeck demo{core::new_deck(std::string(demo_deck_title)), {}};
  core::Deck& deck = demo.deck;
  const std::vector<core::Template> pack = core::standard_pack_templates();
  const auto run = [&](core::Command command) -> std::expected<void, DemoDeckError> {
    if (auto applied = core::apply_command_plain(deck, command); !applied)
      return std::unexpected(DemoDeckError{DemoDeckError::Kind::Command, applied.error().display()});
    return {};
  };
  // Each slide goes after the one made before it, as inserting from the
  // editor does; the blank slide of a new deck goes last.
  const core::SlideId blank = deck.slides.front().id;
  std::uint64_t index = 1;
  for (const std::string_view id : {"titre", "cartes", "kpi"}) {
    const auto found = std::ranges::find_if(pack, [&](const core::Template& t) { return t.id == id; });
    if (found == pack.end())
      return std::unexpected(DemoDeckError{DemoDeckError::Kind::MissingTemplate, std::string(id)});
    if (!core::find_deck_template(deck.templates, "standard", id))
      core::template_store_insert(deck.templates, "standard", *found);
    core::Slide slide = core::new_slide(deck.size.w, deck.size.h);
    const core::SlideId slide_id = slide.id;
    LUMIVALE_TRY(run(core::cmd::InsertSlide{std::move(slide), index++}));
    core::TemplateBinding binding;
    binding.pack = "standard";
    binding.id = std::string(id);
    binding.slots = core::placeholder_slot_values(*found);
    LUMIVALE_TRY(run(core::cmd::ApplyTemplate{slide_id, std::move(binding)}));
  }
  LUMIVALE_TRY(run(core::cmd::DeleteSlide{blank}));
  LUMIVALE_TRY(run(core::cmd::SetNotes{deck.slides[1].id, std::string(demo_deck_notes)}));
  return demo;
}

}  // namespace lumivale::exporting
