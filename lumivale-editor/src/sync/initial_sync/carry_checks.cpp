// The lookups of the first exchange and what it checks before carrying
// templates, an open text edit and an open batch over.
#include <algorithm>

#include "history_replay.hpp"
#include "lumivale/core/model/json/element_json_calls.hpp"
#include "lumivale/core/model/json/template_binding_json_calls.hpp"
#include "lumivale/core/model/json/template_json_calls.hpp"
#include "lumivale/core/model/template_store.hpp"
#include "lumivale/crdt/document.hpp"
#include "lumivale/crdt/tree_writer.hpp"
#include "lumivale/editor/fitting/fitted.hpp"
#include "lumivale/editor/session/deck_merge.hpp"
#include "lumivale/editor/session/document_history.hpp"
#include "lumivale/editor/text_edit/session.hpp"

namespace lumivale::editor {

const core::Slide* find_slide(const std::vector<core::Slide>& slides, const core::SlideId& id) {
  auto it = std::ranges::find(slides, id, &core::Slide::id);
  return it == slides.end() ? nullptr : &*it;
}

bool carry_templates(crdt::SharedDocument& remote, core::Deck& remote_deck, const core::TemplateStore& oldest) {
  bool inserted = false;
  for (const auto& [pack, templates] : oldest.packs()) {
    for (const auto& [id, stored] : templates) {
      const core::Template* held = remote_deck.templates.find(pack, id);
      if (!held) {
        core::template_store_insert(remote_deck.templates, pack, id, stored);
        inserted = true;
      } else if (held != stored.get() && !(core::template_to_value(*held) == core::template_to_value(*stored))) {
        return false;
      }
    }
  }
  if (inserted) crdt::write_templates(remote, remote_deck);
  return true;
}

bool text_edit_carries(const EditorState& state, const core::Deck& reached, const core::Deck& remote) {
  if (!state.text_edit) return true;
  const auto slide_id = current_slide_id(state);
  if (!slide_id) return false;
  const core::Slide* local = find_slide(reached.slides, *slide_id);
  const core::Slide* other = find_slide(remote.slides, *slide_id);
  if (!local || !other) return false;
  const core::Element* a = find_element(*local, state.text_edit->target_id);
  const core::Element* b = find_element(*other, state.text_edit->target_id);
  if (!a || !b || core::element_to_text(*a) != core::element_to_text(*b)) return false;
  const auto binding = [](const core::Slide& slide) {
    return slide.template_binding ? core::slide_template_to_value(*slide.template_binding) : json::Value();
  };
  return binding(*local) == binding(*other);
}

std::optional<core::Deck> batch_carried(EditorState& state, const core::Deck& reached, const core::AssetMap& assets,
                                        const core::Deck& remote) {
  auto expected = merge_decks_three_way(reached, state.deck, remote);
  if (!expected) return std::nullopt;
  core::Deck batched = remote;
  if (!fitted_apply_command(state.text_measurer, assets, core::cmd::Batch{*state.pending_batch}, batched)) {
    return std::nullopt;
  }
  if (decks_equal(batched, *expected) != DeckComparison::Equal) return std::nullopt;
  return batched;
}

}  // namespace lumivale::editor
