#include "lumivale/crdt/data_refresh.hpp"

#include <algorithm>
#include <memory>
#include <utility>

#include "lumivale/base/overloaded.hpp"
#include "lumivale/base/try.hpp"
#include "lumivale/core/model/json/values_json.hpp"
#include "lumivale/core/model/template_store.hpp"
#include "lumivale/crdt/adapter.hpp"
#include "lumivale/crdt/element_order.hpp"
#include "lumivale/crdt/element_record.hpp"
#include "lumivale/crdt/reader.hpp"
#include "lumivale/crdt/tree_writer.hpp"
#include "lumivale/crdt/values.hpp"
#include "lumivale/json/codec.hpp"
#include "lumivale/json/standard_codecs.hpp"
#include "lumivale/ulid/ulid.hpp"
#include "lumivale/ydoc/update.hpp"

namespace lumivale::crdt {

namespace {

using Kind = DataSourceSyncError::Kind;

std::unexpected<DataSourceSyncError> fail(Kind kind, std::size_t limit = 0) {
  return std::unexpected(DataSourceSyncError{kind, limit, {}});
}

template <class T>
std::expected<T, DataSourceSyncError> member_as(const MemberObject& object, std::string_view name) {
  auto found = object.find(name);
  if (found == object.end()) return fail(Kind::UnsupportedState);
  auto value = json::from_text<T>(found->second.text());
  if (!value) return fail(Kind::UnsupportedState);
  return std::move(*value);
}

std::expected<std::string, DataSourceSyncError> ulid_member(const MemberObject& object, std::string_view name) {
  core::Ulid id = LUMIVALE_TRY(member_as<core::Ulid>(object, name));
  return ulid::to_text(id);
}

std::shared_ptr<const std::string> shared(std::string text) {
  return std::make_shared<const std::string>(std::move(text));
}

ydoc::Bytes buffer_of(std::string_view bytes) { return ydoc::Bytes(bytes.begin(), bytes.end()); }

DataSourceState state_of(const std::optional<std::string>& bytes) {
  if (!bytes) return {DataSourceState::Empty{}};
  return DataSourceState::of_bytes(*bytes);
}

// A text element's "content" written as a new shared text holding its current
// text, then its kind again.
void rewrite_text_element(ydoc::WriteTxn& txn, const OrderedElementEntry& entry) {
  const core::TextElement* text = entry.element.kind.as<core::TextElement>();
  if (text == nullptr) return;
  (void)entry.map.insert_text(txn, "content", text->content);
  write_element_kind(txn, entry.map, entry.element.kind);
}

bool refers_to_slot(const core::TemplateItem& item, std::string_view reference) {
  const core::TemplateText* text = std::get_if<core::TemplateText>(&item.kind);
  if (text == nullptr) return false;
  if (text->content == reference) return true;
  return std::ranges::any_of(text->runs, [&](const core::TemplateRun& run) { return run.text == reference; });
}

void rewrite_text_slot(ydoc::WriteTxn& txn, const ydoc::MapRef& slides, const TextSlotTarget& target) {
  std::optional<ydoc::MapRef> slots = slide_slots_map(txn, slides, target.slide);
  if (!slots) return;
  std::optional<ydoc::Value> value = slots->get(txn, target.slot);
  std::optional<ydoc::TextRef> shared_text = value ? value->as_text() : std::nullopt;
  if (!shared_text) return;
  (void)slots->insert_text(txn, target.slot, shared_text->to_string(txn));

  std::optional<ydoc::MapRef> slide = slide_map(txn, slides, target.slide);
  std::optional<ydoc::MapRef> binding = slide ? slide_template_map(txn, *slide) : std::nullopt;
  if (!binding) return;
  std::optional<std::string> pack = text_of_value(binding->get(txn, "pack"));
  std::optional<std::string> id = text_of_value(binding->get(txn, "id"));
  if (!pack || !id) return;
  const core::TemplateStore store = read_document_templates(txn);
  const core::Template* tmpl = core::find_deck_template(store, *pack, *id);
  std::optional<ydoc::ArrayRef> elements = slide_elements_array(txn, slides, target.slide);
  if (tmpl == nullptr || !elements) return;
  const std::string reference = "$slots." + target.slot;
  const std::vector<OrderedElementEntry> entries = ordered_element_entries(txn, *elements);
  for (const core::TemplateElement& element : tmpl->elements) {
    const core::TemplateItem* item = element.item();
    if (item == nullptr || !refers_to_slot(*item, reference)) continue;
    for (const OrderedElementEntry& entry : entries) {
      if (entry.element.template_key == item->key) rewrite_text_element(txn, entry);
    }
  }
}

void rewrite_text_target(ydoc::WriteTxn& txn, const ydoc::MapRef& slides, const BindingTextTarget& target) {
  if (const auto* element = std::get_if<TextElementTarget>(&target)) {
    std::optional<ydoc::ArrayRef> array = slide_elements_array(txn, slides, element->slide);
    std::optional<core::Ulid> id = parse_ulid_text(element->element);
    if (!array || !id) return;
    const std::vector<OrderedElementEntry> entries = ordered_element_entries(txn, *array);
    if (const OrderedElementEntry* entry = find_element_record(entries, core::ElementId{*id})) {
      rewrite_text_element(txn, *entry);
    }
  } else if (const auto* slot = std::get_if<TextSlotTarget>(&target)) {
    rewrite_text_slot(txn, slides, *slot);
  }
}

bool is_element_target(const core::DataTarget& target) {
  return std::holds_alternative<core::DataTargetText>(target) ||
         std::holds_alternative<core::DataTargetChart>(target) || std::holds_alternative<core::DataTargetTable>(target);
}

core::SlideId target_slide(const core::DataTarget& target) {
  return std::visit([](const auto& t) { return t.slide; }, static_cast<const core::DataTarget::variant&>(target));
}

std::optional<core::ElementId> target_element(const core::DataTarget& target) {
  return std::visit(base::Overloaded{[](const core::DataTargetText& t) { return std::optional(t.element); },
                                     [](const core::DataTargetChart& t) { return std::optional(t.element); },
                                     [](const core::DataTargetTable& t) { return std::optional(t.element); },
                                     [](const auto&) { return std::optional<core::ElementId>(); }},
                    static_cast<const core::DataTarget::variant&>(target));
}

std::optional<std::string> target_slot(const core::DataTarget& target) {
  return std::visit(base::Overloaded{[](const core::DataTargetTextSlot& t) { return std::optional(t.slot); },
                                     [](const core::DataTargetSlot& t) { return std::optional(t.slot); },
                                     [](const auto&) { return std::optional<std::string>(); }},
                    static_cast<const core::DataTarget::variant&>(target));
}

// What both protocols read before anything is written.
struct StartState {
  DataSourceState state;
  std::string generation;
  ydoc::Bytes update;
  std::optional<core::Deck> deck;
};

std::expected<StartState, DataSourceSyncError> read_start(SharedDocument& document, const DataSourceState& expected,
                                                          bool with_deck) {
  auto txn = document.doc().read();
  if (!txn) return fail(Kind::UnsupportedState);
  StartState start;
  start.state = LUMIVALE_TRY(materialize_data_sources(*txn));
  LUMIVALE_TRY(compare_data_source_states(start.state, expected));
  std::optional<ydoc::MapRef> data_sources = txn->find_map(roots::data_sources);
  if (!data_sources) return fail(Kind::NotInitialized);
  std::optional<DataSourceBase> base = LUMIVALE_TRY(read_data_source_base(*txn, *data_sources));
  if (!base) return fail(Kind::NotInitialized);
  start.generation = std::move(base->generation);
  if (with_deck) start.deck = read_deck(*txn, document.fallback_deck_id());
  start.update = txn->encode_state_as_update_v1();
  return start;
}

// A document with the shared one's client id and fallback deck id, no
// observer, holding `update`.
std::expected<SharedDocument, DataSourceSyncError> rehearsal_document(const SharedDocument& document,
                                                                      const ydoc::Bytes& update, ydoc::Origin origin) {
  ydoc::DocOptions options;
  options.client_id = document.doc().client_id();
  SharedDocument scratch = document.empty_scratch(std::move(options));
  auto decoded = ydoc::decode_update_v1(update);
  if (!decoded) return fail(Kind::UnsupportedState);
  auto txn = scratch.doc().write(std::move(origin));
  if (!txn) return fail(Kind::UnsupportedState);
  if (auto applied = txn->apply_update(std::move(*decoded)); !applied) return fail(Kind::UnsupportedState);
  txn->commit();
  return scratch;
}

// Inside the real document's one "local" transaction: nothing may have moved since `start`.
std::expected<ydoc::WriteTxn, DataSourceSyncError> open_acceptance(SharedDocument& document, const StartState& start) {
  auto txn = document.doc().write(ydoc::Origin(origins::local));
  if (!txn) return fail(Kind::UnsupportedState);
  if (txn->encode_state_as_update_v1() != start.update) return fail(Kind::SourceChanged);
  return std::move(*txn);
}

std::expected<void, DataSourceSyncError> add_target_rewrites(const std::vector<BindingWrite>& writes,
                                                             const std::vector<DataBinding>& bindings,
                                                             const std::vector<core::Slide>& slides,
                                                             std::vector<core::Command>& commands) {
  for (const BindingWrite& write : writes) {
    const DataBinding* binding = find_binding_by_id(bindings, write.id);
    if (binding == nullptr) return fail(Kind::InvalidMetadata);
    const bool rewritten = std::ranges::any_of(
        commands, [&](const core::Command& command) { return command_rewrites_target(command, binding->target); });
    if (!rewritten) commands.push_back(LUMIVALE_TRY(target_rewrite_command(slides, *binding)));
  }
  return {};
}

struct HistoryWrite {
  std::vector<std::string> releases;
  std::optional<std::string> header;
  const std::optional<std::string>* entry_bytes = nullptr;
  std::string generation;
};

std::expected<void, DataSourceSyncError> write_history_data_sources(ydoc::WriteTxn& txn,
                                                                    const DocumentRootHandles& handles,
                                                                    const HistoryWrite& history,
                                                                    const std::vector<core::Command>& commands,
                                                                    const std::vector<BindingWrite>& writes) {
  for (const std::string& key : history.releases) (void)handles.data_sources.insert(txn, key, ydoc::Any(""));
  if (history.header) {
    (void)handles.data_sources.insert_bytes(txn, header_key(history.generation), buffer_of(*history.header));
  }
  core::NoElementHook hook;
  LUMIVALE_TRY(write_refresh_changes(txn, handles, commands, writes, hook));
  const std::string key = history_representation_key(history.generation);
  if (const std::optional<std::string>& bytes = *history.entry_bytes) {
    (void)handles.data_sources.insert_bytes(txn, key, buffer_of(*bytes));
  } else {
    (void)handles.data_sources.insert(txn, key, ydoc::Any(ydoc::Any::Null{}));
  }
  return {};
}

}  // namespace

std::expected<BindingTextTarget, DataSourceSyncError> binding_text_target(const MemberObject& binding) {
  MemberObject target = LUMIVALE_TRY(member_as<MemberObject>(binding, "target"));
  std::string kind = LUMIVALE_TRY(member_as<std::string>(target, "kind"));
  if (kind != "text" && kind != "text_slot") return std::monostate{};
  // One part at a time: an early return from inside a braced list would leave
  // the parts already made undestroyed.
  std::string slide = LUMIVALE_TRY(ulid_member(target, "slide"));
  if (kind == "text") {
    std::string element = LUMIVALE_TRY(ulid_member(target, "element"));
    return TextElementTarget{std::move(slide), std::move(element)};
  }
  std::string slot = LUMIVALE_TRY(member_as<std::string>(target, "slot"));
  return TextSlotTarget{std::move(slide), std::move(slot)};
}

std::expected<std::vector<BindingWrite>, DataSourceSyncError> diff_data_source_bindings(std::string_view generation,
                                                                                        const DataSourceState& current,
                                                                                        std::string_view new_bytes,
                                                                                        bool allow_removals) {
  std::vector<DataSourceBinding> current_bindings;
  if (const std::string* bytes = current.bytes())
    current_bindings = LUMIVALE_TRY(split_data_sources_file(*bytes)).bindings;
  DataSourceEntries next = LUMIVALE_TRY(split_data_sources_file(new_bytes));
  if (!allow_removals && !current_bindings.empty()) {
    for (const DataSourceBinding& binding : current_bindings) {
      const bool kept = std::ranges::any_of(next.bindings, [&](const auto& b) { return b.id == binding.id; });
      if (!kept) return fail(Kind::InvalidMetadata);
    }
  }
  const auto header = shared(member_form(next.header));
  const std::string header_entry = header_key(generation);
  std::vector<BindingWrite> writes;
  for (const DataSourceBinding& binding : next.bindings) {
    std::string bytes = member_form(binding.object);
    auto same_id = std::ranges::find_if(current_bindings, [&](const auto& b) { return b.id == binding.id; });
    const bool is_new = same_id == current_bindings.end();
    if (!is_new && member_form(same_id->object) == bytes) continue;
    BindingWrite write;
    write.text_target = LUMIVALE_TRY(binding_text_target(binding.object));
    write.id = binding.id;
    write.target_key = LUMIVALE_TRY(binding_target_key(generation, binding.object));
    write.binding_key = binding_key(generation, binding.id);
    write.binding_bytes = shared(std::move(bytes));
    write.header_key = header_entry;
    write.header_bytes = header;
    if (is_new) write.order_entry = order_entry(generation, binding.id);
    writes.push_back(std::move(write));
  }
  return writes;
}

std::expected<void, DataSourceSyncError> write_refresh_changes(ydoc::WriteTxn& txn, const DocumentRootHandles& handles,
                                                               const std::vector<core::Command>& commands,
                                                               const std::vector<BindingWrite>& writes,
                                                               core::ElementHook& hook) {
  for (const BindingWrite& write : writes) rewrite_text_target(txn, handles.roots.slides, write.text_target);
  for (const core::Command& command : commands) {
    if (!apply_command_in_transaction(txn, handles.roots, command, hook)) return fail(Kind::InvalidMetadata);
  }
  for (const BindingWrite& write : writes) {
    (void)handles.data_sources.insert_bytes(txn, write.binding_key, buffer_of(*write.binding_bytes));
    (void)handles.data_sources.insert_bytes(txn, write.header_key, buffer_of(*write.header_bytes));
    (void)handles.data_sources.insert(txn, write.target_key, ydoc::Any(write.id));
    if (write.order_entry) {
      const ydoc::Any entry(*write.order_entry);
      (void)handles.data_source_order.push_back(txn, std::span(&entry, 1));
    }
  }
  return {};
}

bool command_rewrites_target(const core::Command& command, const core::DataTarget& target) {
  if (const auto* batch = std::get_if<core::cmd::Batch>(&command)) {
    return std::ranges::any_of(batch->commands,
                               [&](const core::Command& c) { return command_rewrites_target(c, target); });
  }
  if (const auto* kind = std::get_if<core::cmd::SetElementKind>(&command)) {
    return is_element_target(target) && kind->slide == target_slide(target) && kind->element == target_element(target);
  }
  if (const auto* slot = std::get_if<core::cmd::SetSlotValue>(&command)) {
    return !is_element_target(target) && slot->slide == target_slide(target) && slot->key == target_slot(target);
  }
  return false;
}

std::expected<core::Command, DataSourceSyncError> target_rewrite_command(const std::vector<core::Slide>& slides,
                                                                         const DataBinding& binding) {
  const core::SlideId slide_id = target_slide(binding.target);
  auto slide = std::ranges::find_if(slides, [&](const core::Slide& s) { return s.id == slide_id; });
  if (slide == slides.end()) return fail(Kind::InvalidMetadata);
  if (std::optional<core::ElementId> element_id = target_element(binding.target)) {
    auto element = std::ranges::find_if(slide->elements, [&](const core::Element& e) { return e.id == *element_id; });
    if (element == slide->elements.end()) return fail(Kind::InvalidMetadata);
    return core::Command(core::cmd::SetElementKind{slide_id, *element_id, element->kind});
  }
  const std::string slot = *target_slot(binding.target);
  const core::TemplateBinding* template_binding =
      slide->template_binding ? slide->template_binding->binding() : nullptr;
  if (template_binding == nullptr) return fail(Kind::InvalidMetadata);
  auto value = template_binding->slots.find(slot);
  if (value == template_binding->slots.end()) return fail(Kind::InvalidMetadata);
  return core::Command(core::cmd::SetSlotValue{slide_id, slot, value->second});
}

const DataBinding* find_binding_by_id(const std::vector<DataBinding>& bindings, std::string_view id) {
  auto found = std::ranges::find_if(bindings, [&](const DataBinding& b) { return ulid::to_text(b.id) == id; });
  return found == bindings.end() ? nullptr : &*found;
}

std::expected<bool, DataSourceSyncError> accept_data_refresh(SharedDocument& document, const DataSourceState& expected,
                                                             const core::AssetMap& assets,
                                                             const PreparedDataRefresh& refresh,
                                                             core::ElementHook& hook, DataRefreshServices& services) {
  const StartState start = LUMIVALE_TRY(read_start(document, expected, true));
  auto asset = assets.find(data_sources_asset_path);
  const DataSourceState bundle_state =
      asset == assets.end() ? DataSourceState{DataSourceState::Empty{}} : DataSourceState::of_bytes(asset->second);
  if (!(bundle_state == start.state)) return fail(Kind::SourceChanged);

  auto computed = services.compute_refresh_commands(refresh, *start.deck, assets, hook);
  if (!computed) return std::unexpected(DataSourceSyncError{Kind::Refresh, 0, std::move(computed).error()});
  std::vector<core::Command> commands = std::move(*computed);
  if (refresh.nothing_to_write) return false;

  if (refresh.new_bytes && refresh.new_bytes->size() > data_sources_entry_limit) {
    return fail(Kind::TooLarge, data_sources_entry_limit);
  }
  const DataSourceState next = state_of(refresh.new_bytes);
  core::AssetMap next_assets = assets;
  LUMIVALE_TRY(apply_data_source_state_to_assets(next, next_assets));
  std::optional<std::vector<DataBinding>> bindings = services.read_data_sources_entry(refresh.deck, next_assets);
  if (!bindings) return fail(Kind::InvalidMetadata);

  std::vector<BindingWrite> writes;
  if (!(next == start.state)) {
    if (next.empty()) return fail(Kind::InvalidMetadata);
    writes = LUMIVALE_TRY(diff_data_source_bindings(start.generation, start.state, *refresh.new_bytes, false));
    if (writes.empty()) return fail(Kind::InvalidMetadata);
  }
  LUMIVALE_TRY(add_target_rewrites(writes, *bindings, refresh.deck.slides, commands));

  {
    SharedDocument scratch =
        LUMIVALE_TRY(rehearsal_document(document, start.update, ydoc::Origin(origins::data_refresh_preview)));
    const DocumentRootHandles handles = LUMIVALE_TRY(document_root_handles(scratch));
    {
      auto txn = scratch.doc().write(ydoc::Origin(origins::local));
      if (!txn) return fail(Kind::UnsupportedState);
      LUMIVALE_TRY(write_refresh_changes(*txn, handles, commands, writes, hook));
    }
    std::optional<std::string> rehearsed = services.canonical_deck_json(read_document(scratch));
    std::optional<std::string> previewed = services.canonical_deck_json(refresh.deck);
    if (!rehearsed || !previewed) return fail(Kind::UnsupportedState);
    if (*rehearsed != *previewed) return fail(Kind::PreviewMismatch);
    const DataSourceState rehearsed_state = LUMIVALE_TRY(read_data_source_state(scratch));
    if (!(rehearsed_state == next)) return fail(Kind::PreviewMismatch);
  }

  const DocumentRootHandles handles = LUMIVALE_TRY(document_root_handles(document));
  ydoc::WriteTxn txn = LUMIVALE_TRY(open_acceptance(document, start));
  const DataSourceState current = LUMIVALE_TRY(materialize_data_sources(txn));
  LUMIVALE_TRY(compare_data_source_states(current, expected));
  LUMIVALE_TRY(write_refresh_changes(txn, handles, commands, writes, hook));
  txn.commit();
  return true;
}

std::expected<bool, DataSourceSyncError> accept_data_refresh_unmeasured(SharedDocument& document,
                                                                        const DataSourceState& expected,
                                                                        const core::AssetMap& assets,
                                                                        const PreparedDataRefresh& refresh,
                                                                        DataRefreshServices& services) {
  core::NoElementHook hook;
  return accept_data_refresh(document, expected, assets, refresh, hook, services);
}

std::expected<void, DataSourceSyncError> apply_history_data_sources(SharedDocument& document,
                                                                    const DataSourceState& expected,
                                                                    const std::vector<core::Command>& commands,
                                                                    const std::optional<std::string>& entry_bytes,
                                                                    DataRefreshServices& services) {
  const StartState start = LUMIVALE_TRY(read_start(document, expected, false));
  std::optional<DataSourceEntries> current;
  if (const std::string* bytes = start.state.bytes()) current = LUMIVALE_TRY(split_data_sources_file(*bytes));
  std::optional<DataSourceEntries> entry;
  if (entry_bytes) entry = LUMIVALE_TRY(split_data_sources_file(*entry_bytes));

  HistoryWrite history;
  history.generation = start.generation;
  history.entry_bytes = &entry_bytes;
  if (current) {
    for (const DataSourceBinding& binding : current->bindings) {
      const bool kept =
          entry && std::ranges::any_of(entry->bindings, [&](const auto& b) { return b.id == binding.id; });
      if (!kept) history.releases.push_back(LUMIVALE_TRY(binding_target_key(start.generation, binding.object)));
    }
  }
  if (entry) {
    history.header = member_form(entry->header);
  } else if (current) {
    history.header = member_form(current->header);
  }
  std::vector<BindingWrite> writes;
  if (entry_bytes) writes = LUMIVALE_TRY(diff_data_source_bindings(start.generation, start.state, *entry_bytes, true));
  const DataSourceState next = state_of(entry_bytes);

  std::vector<core::Command> all_commands = commands;
  {
    SharedDocument scratch = LUMIVALE_TRY(rehearsal_document(document, start.update, ydoc::Origin()));
    if (!apply_command_to_document_plain(scratch, core::Command(core::cmd::Batch{commands}))) {
      return fail(Kind::InvalidMetadata);
    }
    const core::Deck deck = read_document(scratch);
    core::AssetMap next_assets;
    LUMIVALE_TRY(apply_data_source_state_to_assets(next, next_assets));
    std::optional<std::vector<DataBinding>> bindings = services.read_data_sources_entry(deck, next_assets);
    if (!bindings) return fail(Kind::InvalidMetadata);
    LUMIVALE_TRY(add_target_rewrites(writes, *bindings, deck.slides, all_commands));
  }
  {
    SharedDocument scratch = LUMIVALE_TRY(rehearsal_document(document, start.update, ydoc::Origin()));
    const DocumentRootHandles handles = LUMIVALE_TRY(document_root_handles(scratch));
    {
      auto txn = scratch.doc().write(ydoc::Origin(origins::local));
      if (!txn) return fail(Kind::UnsupportedState);
      LUMIVALE_TRY(write_history_data_sources(*txn, handles, history, all_commands, writes));
    }
    const DataSourceState rehearsed = LUMIVALE_TRY(read_data_source_state(scratch));
    if (!(rehearsed == next)) return fail(Kind::PreviewMismatch);
  }

  const DocumentRootHandles handles = LUMIVALE_TRY(document_root_handles(document));
  ydoc::WriteTxn txn = LUMIVALE_TRY(open_acceptance(document, start));
  LUMIVALE_TRY(write_history_data_sources(txn, handles, history, all_commands, writes));
  txn.commit();
  return {};
}

}  // namespace lumivale::crdt
