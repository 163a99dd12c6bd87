#include "lumivale/editor/editor/document_history.hpp"

#include <algorithm>
#include <utility>

#include "lumivale/core/commands/patch.hpp"
#include "lumivale/core/model/json/element_json_calls.hpp"
#include "lumivale/core/model/json/template_binding_json_calls.hpp"
#include "lumivale/crdt/adapter.hpp"
#include "lumivale/crdt/data_sources.hpp"
#include "lumivale/crdt/map.hpp"
#include "lumivale/crdt/outline_register.hpp"
#include "lumivale/crdt/reader.hpp"
#include "lumivale/editor/editor/state.hpp"
#include "lumivale/editor/initial_sync/deck_merge.hpp"
#include "lumivale/json/codec.hpp"

namespace lumivale::editor {

namespace {

enum class Pick { Keep, TakeIncoming, Conflict };

// The three-way rule on one value of each side (null: absent).
template <typename T>
Pick pick_three_way(const T* base, const T* incoming, const T* current) {
  if (incoming) {
    if (base && *incoming == *base) return Pick::Keep;
    if (current && *incoming == *current) return Pick::Keep;
    if (!current) return base ? Pick::Conflict : Pick::TakeIncoming;
  } else if (!base || !current) {
    return Pick::Keep;
  }
  if (base && current && *current == *base) return Pick::TakeIncoming;
  return Pick::Conflict;
}

template <typename Map>
const typename Map::mapped_type* find_value(const Map& map, std::string_view key) {
  auto it = map.find(key);
  return it == map.end() ? nullptr : &it->second;
}

// Present on one side only, or with other bytes.
bool entry_differs(const core::AssetMap& a, const core::AssetMap& b, std::string_view path) {
  const std::string* x = find_value(a, path);
  const std::string* y = find_value(b, path);
  if (!x || !y) return x != y;
  return *x != *y;
}

std::optional<std::string> entry_of(const core::AssetMap& assets, std::string_view path) {
  const std::string* bytes = find_value(assets, path);
  if (!bytes) return std::nullopt;
  return *bytes;
}

const core::Slide* find_slide(const core::Deck& deck, const core::SlideId& id) {
  auto it = std::ranges::find(deck.slides, id, &core::Slide::id);
  return it == deck.slides.end() ? nullptr : &*it;
}

std::optional<std::size_t> element_position(const core::Slide& slide, const core::ElementId& id) {
  auto it = std::ranges::find(slide.elements, id, &core::Element::id);
  if (it == slide.elements.end()) return std::nullopt;
  return static_cast<std::size_t>(it - slide.elements.begin());
}

json::Value template_value(const std::optional<core::SlideTemplate>& value) {
  return value ? core::slide_template_to_value(*value) : json::Value();
}

// Two bindings count as the same template when what the fitting depends on is equal.
bool same_template(const core::Slide& w, const core::Slide& b) {
  const auto* wb = w.template_binding ? w.template_binding->binding() : nullptr;
  const auto* bb = b.template_binding ? b.template_binding->binding() : nullptr;
  if (!wb || !bb) return template_value(w.template_binding) == template_value(b.template_binding);
  if (wb->pack != bb->pack || wb->id != bb->id || wb->theme_id != bb->theme_id ||
      wb->theme_revision_id != bb->theme_revision_id || !(wb->chart_labels == bb->chart_labels)) {
    return false;
  }
  for (const core::Element& element : b.elements) {
    const auto* chart = element.kind.as<core::ChartElement>();
    if (!chart) continue;
    auto at = element_position(w, element.id);
    if (!at) continue;
    const auto* other = w.elements[*at].kind.as<core::ChartElement>();
    if (other && other->decimal_separator != chart->decimal_separator) return false;
  }
  return true;
}

std::string kind_text(const core::ElementKind& kind) { return json::to_text(core::element_kind_to_value(kind)); }

class CommandList {
 public:
  explicit CommandList(core::Deck from) : working(std::move(from)) {}
  // Applies to the working deck first; false when it does not apply.
  bool emit(core::Command command) {
    if (!core::apply_command_plain(working, command)) return false;
    commands.push_back(std::move(command));
    return true;
  }
  core::Deck working;
  std::vector<core::Command> commands;
};

bool restore_templates_where_changed(CommandList& list, const core::Deck& to) {
  for (const core::Slide& slide : to.slides) {
    const core::Slide* w = find_slide(list.working, slide.id);
    if (!w || same_template(*w, slide)) continue;
    if (!list.emit(core::cmd::RestoreTemplateState{slide.id, slide.template_binding, slide.elements})) return false;
  }
  return true;
}

// Template-made elements whose kind differs are only put right by rebuilding the slide.
bool restore_changed_template_elements(CommandList& list, const core::Deck& to) {
  for (const core::Slide& slide : to.slides) {
    const core::Slide* w = find_slide(list.working, slide.id);
    if (!w) return false;
    for (const core::Element& element : slide.elements) {
      if (!element.template_key) continue;
      auto at = element_position(*w, element.id);
      if (at && kind_text(w->elements[*at].kind) == kind_text(element.kind)) continue;
      if (!list.emit(core::cmd::RestoreTemplateState{slide.id, slide.template_binding, slide.elements})) return false;
      break;
    }
  }
  return true;
}

bool place_elements(CommandList& list, const core::Deck& to) {
  for (const core::Slide& slide : to.slides) {
    for (std::size_t k = 0; k < slide.elements.size(); ++k) {
      const core::Element& element = slide.elements[k];
      const core::Slide* w = find_slide(list.working, slide.id);
      if (!w) return false;
      auto at = element_position(*w, element.id);
      if (!at) return false;
      if (*at != k && !list.emit(core::cmd::SetZIndex{slide.id, element.id, k})) return false;
      w = find_slide(list.working, slide.id);
      const core::Element& current = w->elements[*element_position(*w, element.id)];
      if (current.group != element.group &&
          !list.emit(core::cmd::SetGroup{slide.id, {{element.id, element.group}}})) {
        return false;
      }
      w = find_slide(list.working, slide.id);
      const core::Element& grouped = w->elements[*element_position(*w, element.id)];
      if (crdt::json_text(grouped.clip) != crdt::json_text(element.clip) &&
          !list.emit(core::cmd::SetClip{slide.id, element.id, element.clip})) {
        return false;
      }
    }
  }
  return true;
}

bool active_theme(CommandList& list, const core::Deck& to) {
  const auto& tw = list.working.active_theme_id;
  const auto& rw = list.working.active_theme_revision_id;
  const auto& tb = to.active_theme_id;
  const auto& rb = to.active_theme_revision_id;
  if (tw && !tb) return false;
  if (tw == tb && rw == rb) return true;
  if (!tw && !tb) return false;
  if (!rb) return false;
  return list.emit(core::cmd::SetActiveTheme{*tb, *rb});
}

// A verified fork: its deck equals the target's and its registers copied
// over `assets` give the target's assets.
bool fork_reads_as(crdt::SharedDocument& fork, const core::AssetMap& assets, const HistoryState& target,
                   bool copies_must_succeed) {
  core::AssetMap read = assets;
  const bool outline = crdt::copy_outline_to_bundle(fork, read).has_value();
  const bool sources = crdt::copy_data_sources_to_bundle(fork, read).has_value();
  if (copies_must_succeed && !(outline && sources)) return false;
  return decks_equal(crdt::read_document(fork), target.deck) == DeckComparison::Equal && read == target.assets;
}

bool carry_outline(crdt::SharedDocument& fork, const core::AssetMap& assets, const HistoryState& target) {
  if (!entry_differs(assets, target.assets, crdt::outline_asset_path)) return true;
  auto state = crdt::read_outline_register(fork);
  if (!state) return false;
  const std::string* bytes = find_value(target.assets, crdt::outline_asset_path);
  return crdt::set_outline_register_if_changed(fork, *state,
                                               bytes ? std::optional<std::string_view>(*bytes) : std::nullopt)
      .has_value();
}

bool data_sources_register_ready(crdt::SharedDocument& fork) {
  auto state = crdt::read_data_source_state(fork);
  return state && !state->uninitialized();
}

std::optional<ydoc::Bytes> encode_fork(crdt::SharedDocument& fork, crdt::SharedDocument& document) {
  ydoc::StateVector known;
  {
    auto live = document.doc().read();
    if (!live) return std::nullopt;
    known = live->state_vector();
  }
  auto txn = fork.doc().read();
  if (!txn) return std::nullopt;
  return txn->encode_state_as_update_v1(known);
}

}  // namespace

bool merge_asset_three_way(const core::AssetMap& base, const core::AssetMap& incoming, core::AssetMap& current,
                           std::string_view path) {
  const std::string* i = find_value(incoming, path);
  switch (pick_three_way(find_value(base, path), i, find_value(current, path))) {
    case Pick::Keep:
      return true;
    case Pick::TakeIncoming:
      if (i) {
        current.insert_or_assign(std::string(path), *i);
      } else if (auto it = current.find(path); it != current.end()) {
        current.erase(it);
      }
      return true;
    case Pick::Conflict:
      break;
  }
  return false;
}

std::optional<MemberTexts> merge_members_three_way(const MemberTexts& base, const MemberTexts& incoming,
                                                   const MemberTexts& current) {
  MemberTexts keys;
  for (const MemberTexts* side : {&base, &incoming, &current}) {
    for (const auto& [key, value] : *side) keys.emplace(key, std::string());
  }
  MemberTexts merged;
  for (const auto& [key, unused] : keys) {
    const std::string* i = find_value(incoming, key);
    const std::string* c = find_value(current, key);
    switch (pick_three_way(find_value(base, key), i, c)) {
      case Pick::Keep:
        if (c) merged.emplace(key, *c);
        break;
      case Pick::TakeIncoming:
        if (i) merged.emplace(key, *i);
        break;
      case Pick::Conflict:
        return std::nullopt;
    }
  }
  return merged;
}

std::optional<DataSourcesMergeView> data_sources_merge_view(const core::Deck& deck, const core::AssetMap& assets,
                                                            DataSourceSeam& seam) {
  auto value = seam.data_sources_value(deck, assets);
  if (!value || !value->is_object()) return std::nullopt;
  json::Object& object = value->as_object();
  json::Value* bindings = object.find("bindings");
  if (!bindings || !bindings->is_array()) return std::nullopt;
  DataSourcesMergeView view;
  for (const json::Value& binding : bindings->as_array()) {
    if (!binding.is_object()) return std::nullopt;
    const json::Value* id = binding.as_object().find("id");
    if (!id || !id->is_string()) return std::nullopt;
    std::string key(id->as_string());
    view.bindings.insert_or_assign(key, json::to_text(binding));
    view.ids.push_back(std::move(key));
  }
  for (const json::Member& member : object.members()) {
    if (member.key == "bindings") continue;
    view.fields.emplace(member.key.str(), json::to_text(member.value));
  }
  return view;
}

bool merge_data_sources_three_way(const HistoryState& base, const HistoryState& incoming, const core::Deck& merged,
                                  core::AssetMap& current, DataSourceSeam& seam) {
  const std::string_view path = crdt::data_sources_asset_path;
  const std::string* b = find_value(base.assets, path);
  const std::string* i = find_value(incoming.assets, path);
  const std::string* c = find_value(current, path);
  const bool plain = (i && ((b && *i == *b) || (c && *i == *c) || !c)) || (!i && (!b || !c)) ||
                     (b && c && *c == *b);
  if (plain) return merge_asset_three_way(base.assets, incoming.assets, current, path);
  if (!i) return false;

  auto base_view = data_sources_merge_view(base.deck, base.assets, seam);
  auto incoming_view = data_sources_merge_view(incoming.deck, incoming.assets, seam);
  auto current_view = data_sources_merge_view(merged, current, seam);
  if (!base_view || !incoming_view || !current_view) return false;
  auto fields = merge_members_three_way(base_view->fields, incoming_view->fields, current_view->fields);
  if (!fields) return false;
  auto bindings = merge_members_three_way(base_view->bindings, incoming_view->bindings, current_view->bindings);
  if (!bindings) return false;

  std::vector<std::string> ordered;
  for (const std::vector<std::string>* ids : {&current_view->ids, &incoming_view->ids}) {
    for (const std::string& id : *ids) {
      auto it = bindings->find(id);
      if (it == bindings->end()) continue;
      ordered.push_back(std::move(it->second));
      bindings->erase(it);
    }
  }
  if (!bindings->empty()) return false;
  std::string list = "[";
  for (std::size_t n = 0; n < ordered.size(); ++n) list += (n ? "," : "") + ordered[n];
  list += "]";
  fields->insert_or_assign("bindings", std::move(list));
  std::string entry = "{";
  bool first = true;
  for (const auto& [key, text] : *fields) {
    entry += (first ? "" : ",") + json::to_text(key) + ":" + text;
    first = false;
  }
  entry += "}";
  current.insert_or_assign(std::string(path), std::move(entry));
  return seam.data_sources_value(merged, current).has_value();
}

std::optional<crdt::SharedDocument> fork_document(crdt::SharedDocument& document) {
  auto fork = document.scratch_copy(
      {.client_id = document.doc().client_id(), .guid = document.doc().guid(), .gc = false});
  if (!fork) return std::nullopt;
  return std::move(*fork);
}

DeckComparison decks_equal(const core::Deck& x, const core::Deck& y) {
  auto a = deck_merge_value(x);
  auto b = deck_merge_value(y);
  if (!a || !b) return DeckComparison::NotComparable;
  if (!(*a == *b) || x.language_local_only != y.language_local_only) return DeckComparison::Different;
  return crdt::json_text(x.templates) == crdt::json_text(y.templates) ? DeckComparison::Equal
                                                                        : DeckComparison::Different;
}

std::optional<std::vector<core::Command>> deck_commands_between(const core::Deck& from, const core::Deck& to) {
  CommandList list(from);
  for (const core::ThemeSnapshot& revision : to.theme_revisions) {
    if (core::find_theme_revision(list.working, revision.theme_id, revision.revision_id)) continue;
    if (!list.emit(core::cmd::UpsertThemeRevision{revision})) return std::nullopt;
  }
  if (!active_theme(list, to)) return std::nullopt;
  if ((list.working.language != to.language || list.working.language_local_only != to.language_local_only) &&
      !list.emit(core::cmd::RestoreLanguage{to.language, to.language_local_only})) {
    return std::nullopt;
  }
  if (!restore_templates_where_changed(list, to)) return std::nullopt;

  core::Patch diff = core::diff_decks(list.working, to);
  auto patched = core::apply_patch_to_deck(diff, list.working);
  if (!patched) return std::nullopt;
  list.working = std::move(patched->deck);
  for (core::CommandEntry& entry : diff.commands) {
    if (const core::Command* command = entry.command()) list.commands.push_back(*command);
  }

  if (!restore_changed_template_elements(list, to) || !place_elements(list, to)) return std::nullopt;
  for (const core::ThemeSnapshot& revision : to.theme_revisions) {
    const core::ThemeSnapshot* held = core::find_theme_revision(list.working, revision.theme_id, revision.revision_id);
    if (held && *held == revision) continue;
    if (!list.emit(core::cmd::UpsertThemeRevision{revision})) return std::nullopt;
  }
  const std::vector<core::ThemeSnapshot> held = list.working.theme_revisions;
  for (const core::ThemeSnapshot& revision : held) {
    if (core::find_theme_revision(to, revision.theme_id, revision.revision_id)) continue;
    if (!list.emit(core::cmd::RemoveThemeRevision{revision.theme_id, revision.revision_id})) return std::nullopt;
  }
  if (decks_equal(list.working, to) != DeckComparison::Equal) return std::nullopt;
  return std::move(list.commands);
}

std::optional<ydoc::Bytes> sync_update_towards(crdt::SharedDocument& document, const core::AssetMap& assets,
                                               const core::Deck& deck, const HistoryState& target,
                                               DataSourceSeam& seam) {
  auto fork = fork_document(document);
  if (!fork) return std::nullopt;
  if (entry_differs(assets, target.assets, crdt::data_sources_asset_path)) {
    if (!data_sources_register_ready(*fork) || !seam.apply_refresh(*fork, deck, assets, target)) {
      return std::nullopt;
    }
  } else {
    auto commands = deck_commands_between(deck, target.deck);
    if (!commands) return std::nullopt;
    if (!commands->empty() &&
        !crdt::apply_command_to_document_plain(*fork, core::cmd::Batch{std::move(*commands)})) {
      return std::nullopt;
    }
  }
  if (!carry_outline(*fork, assets, target)) return std::nullopt;
  if (!fork_reads_as(*fork, assets, target, /*copies_must_succeed=*/false)) return std::nullopt;
  return encode_fork(*fork, document);
}

std::optional<ydoc::Bytes> history_update_towards(crdt::SharedDocument& document, const core::AssetMap& assets,
                                                  const core::Deck& deck, const HistoryState& target,
                                                  DataSourceSeam& seam) {
  if (!entry_differs(assets, target.assets, crdt::data_sources_asset_path)) {
    return sync_update_towards(document, assets, deck, target, seam);
  }
  auto fork = fork_document(document);
  if (!fork || !data_sources_register_ready(*fork)) return std::nullopt;
  auto commands = deck_commands_between(deck, target.deck);
  if (!commands ||
      !seam.apply_commands_with_data_sources(*fork, *commands,
                                             entry_of(target.assets, crdt::data_sources_asset_path))) {
    return std::nullopt;
  }
  if (!carry_outline(*fork, assets, target)) return std::nullopt;
  if (!fork_reads_as(*fork, assets, target, /*copies_must_succeed=*/true)) return std::nullopt;
  return encode_fork(*fork, document);
}

std::optional<HistoryState> restore_snapshot(const ydoc::ReadTxn& fork, crdt::SharedDocument& origin,
                                             const core::TemplateStore& templates, core::AssetMap base_assets,
                                             const ydoc::Snapshot& snapshot, bool strict) {
  auto update = fork.encode_state_from_snapshot_v1(snapshot);
  if (!update) return std::nullopt;
  crdt::SharedDocument past = origin.empty_scratch();
  if (!past.doc().apply_update_v1(*update, ydoc::Origin(crdt::origins::remote))) return std::nullopt;
  const bool outline = crdt::copy_outline_to_bundle(past, base_assets).has_value();
  const bool sources = crdt::copy_data_sources_to_bundle(past, base_assets).has_value();
  if (strict && !(outline && sources)) return std::nullopt;
  HistoryState state{crdt::read_document(past), std::move(base_assets)};
  state.deck.templates = templates;
  return state;
}

std::optional<HistoryState> history_state_at_snapshot(const ydoc::ReadTxn& fork, const EditorState& state,
                                                      const core::TemplateStore& templates,
                                                      const ydoc::Snapshot& snapshot) {
  core::AssetMap assets;
  for (std::string_view path : {crdt::outline_asset_path, crdt::data_sources_asset_path}) {
    if (auto bytes = entry_of(state.assets, path)) assets.emplace(std::string(path), std::move(*bytes));
  }
  return restore_snapshot(fork, *state.document, templates, std::move(assets), snapshot);
}

std::optional<core::Deck> DocumentHistoryServices::merge_decks_three_way(const core::Deck& base,
                                                                         const core::Deck& other,
                                                                         const core::Deck& current) {
  return editor::merge_decks_three_way(base, other, current);
}

bool DocumentHistoryServices::merge_asset_three_way(const core::AssetMap& base, const core::AssetMap& target,
                                                    core::AssetMap& current, std::string_view path) {
  return editor::merge_asset_three_way(base, target, current, path);
}

bool DocumentHistoryServices::merge_data_sources_three_way(const DeckSnapshot& base, const DeckSnapshot& target,
                                                           const core::Deck& merged, core::AssetMap& current) {
  return editor::merge_data_sources_three_way(base, target, merged, current, *seam_);
}

std::optional<ydoc::Bytes> DocumentHistoryServices::document_update_for(crdt::SharedDocument& document,
                                                                        const core::AssetMap& assets,
                                                                        const core::Deck& current,
                                                                        const DeckSnapshot& target) {
  return history_update_towards(document, assets, current, target, *seam_);
}

std::optional<crdt::SharedDocument> DocumentHistoryServices::fork_document(crdt::SharedDocument& document, bool) {
  return editor::fork_document(document);
}

std::optional<DeckSnapshot> DocumentHistoryServices::state_at_snapshot(const ydoc::ReadTxn& fork,
                                                                       const EditorState& state,
                                                                       const core::TemplateStore& templates,
                                                                       const ydoc::Snapshot& snapshot) {
  return history_state_at_snapshot(fork, state, templates, snapshot);
}

}  // namespace lumivale::editor
