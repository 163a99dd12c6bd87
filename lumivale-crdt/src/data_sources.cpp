#include "lumivale/crdt/data_sources.hpp"

#include <map>
#include <utility>

#include "lumivale/base/hex.hpp"
#include "lumivale/base/try.hpp"
#include "lumivale/core/model/json/values_json.hpp"
#include "lumivale/crypto/sha256.hpp"
#include "lumivale/json/codec.hpp"
#include "lumivale/json/standard_codecs.hpp"
#include "lumivale/ulid/ulid.hpp"

namespace lumivale::crdt {

namespace {

using Kind = DataSourceSyncError::Kind;

constexpr std::string_view base_key = "base";
constexpr std::string_view generation_key = "generation";
constexpr std::string_view bytes_key = "bytes";
constexpr std::string_view bindings_member = "bindings";

DataSourceSyncError error(Kind kind, std::size_t limit = 0) { return {kind, limit, {}}; }
std::unexpected<DataSourceSyncError> unsupported() { return std::unexpected(error(Kind::UnsupportedState)); }
std::unexpected<DataSourceSyncError> too_large(std::size_t limit) {
  return std::unexpected(error(Kind::TooLarge, limit));
}

std::string joined_key(std::string_view first, std::string_view generation) {
  std::string key(first);
  key.push_back('\0');
  key.append(generation);
  return key;
}

// A JSON object with raw member values; any reader failure is an unreadable state.
std::expected<MemberObject, DataSourceSyncError> parse_object(std::string_view text) {
  auto parsed = json::from_text<MemberObject>(text);
  if (!parsed) return unsupported();
  return std::move(*parsed);
}

template <class T>
std::expected<T, DataSourceSyncError> member_as(const MemberObject& object, std::string_view name) {
  auto found = object.find(name);
  if (found == object.end()) return unsupported();
  auto value = json::from_text<T>(found->second.text());
  if (!value) return unsupported();
  return std::move(*value);
}

std::expected<std::string, DataSourceSyncError> ulid_member(const MemberObject& object, std::string_view name) {
  core::Ulid id = LUMIVALE_TRY(member_as<core::Ulid>(object, name));
  return ulid::to_text(id);
}

// The base file, or the state a history representation stands for.
std::expected<DataSourceState, DataSourceSyncError> apply_history_representation(const ydoc::ReadTxn& txn,
                                                                                 const ydoc::MapRef& data_sources,
                                                                                 std::string_view generation,
                                                                                 DataSourceState state) {
  std::optional<ydoc::Value> value = data_sources.get(txn, history_representation_key(generation));
  if (!value) return state;
  const ydoc::Bytes* representation = value->as_bytes();
  if (!value->is_null() && representation == nullptr) return unsupported();
  const std::string* current = state.bytes();
  if (current == nullptr) return state;
  DataSourceEntries entries = LUMIVALE_TRY(split_data_sources_file(*current));
  if (representation == nullptr) {
    if (entries.bindings.empty()) return DataSourceState{DataSourceState::Empty{}};
    return state;
  }
  std::string exact(representation->begin(), representation->end());
  std::string canonical = LUMIVALE_TRY(join_data_sources_file(entries));
  DataSourceEntries other = LUMIVALE_TRY(split_data_sources_file(exact));
  std::string other_canonical = LUMIVALE_TRY(join_data_sources_file(other));
  if (canonical == other_canonical) return DataSourceState::of_bytes(std::move(exact));
  return state;
}

}  // namespace

std::string DataSourceSyncError::display() const {
  switch (kind) {
    case Kind::NotInitialized:
      return "data sources must be initialized before editing";
    case Kind::SourceChanged:
      return "data refresh source changed before acceptance";
    case Kind::UnsupportedState:
      return "unsupported data source synchronization state";
    case Kind::TooLarge:
      return "data source bytes exceed the limit of " + std::to_string(limit);
    case Kind::InvalidMetadata:
      return "invalid data refresh metadata";
    case Kind::PreviewMismatch:
      return "synchronized refresh does not match its preview";
    case Kind::Refresh:
      return refresh.display();
  }
  return {};
}

const std::string* DataSourceState::bytes() const noexcept {
  const Bytes* held = std::get_if<Bytes>(&value);
  return held == nullptr ? nullptr : held->get();
}

bool operator==(const DataSourceState& a, const DataSourceState& b) {
  if (a.value.index() != b.value.index()) return false;
  const std::string* left = a.bytes();
  return left == nullptr || *left == *b.bytes();
}

std::string member_form(const MemberObject& object) { return json::to_text(object); }

std::expected<std::string, DataSourceSyncError> binding_id(const MemberObject& binding) {
  return ulid_member(binding, "id");
}

std::expected<DataSourceEntries, DataSourceSyncError> split_data_sources_file(std::string_view bytes) {
  if (bytes.size() > data_sources_entry_limit) return too_large(data_sources_entry_limit);
  DataSourceEntries entries;
  entries.header = LUMIVALE_TRY(parse_object(bytes));
  auto bindings = entries.header.find(bindings_member);
  if (bindings == entries.header.end()) return unsupported();
  auto objects = json::from_text<std::vector<MemberObject>>(bindings->second.text());
  if (!objects || objects->size() > data_sources_binding_limit) return unsupported();
  entries.header.erase(bindings);
  entries.bindings.reserve(objects->size());
  for (MemberObject& object : *objects) {
    std::string id = LUMIVALE_TRY(binding_id(object));
    for (const DataSourceBinding& earlier : entries.bindings) {
      if (earlier.id == id) return unsupported();
    }
    entries.bindings.push_back({std::move(id), std::move(object)});
  }
  return entries;
}

std::expected<std::string, DataSourceSyncError> join_data_sources_file(const DataSourceEntries& entries) {
  if (entries.bindings.size() > data_sources_binding_limit) return unsupported();
  std::string array = "[";
  for (const DataSourceBinding& binding : entries.bindings) {
    if (array.size() > 1) array.push_back(',');
    array += member_form(binding.object);
  }
  array.push_back(']');
  MemberObject header = entries.header;
  header.insert_or_assign(std::string(bindings_member), json::RawJson::from_checked_text(std::move(array)));
  std::string bytes = member_form(header);
  if (bytes.size() > data_sources_entry_limit) return too_large(data_sources_entry_limit);
  return bytes;
}

std::expected<std::string, DataSourceSyncError> target_identity_json(const MemberObject& binding) {
  MemberObject target = LUMIVALE_TRY(member_as<MemberObject>(binding, "target"));
  std::string kind = LUMIVALE_TRY(member_as<std::string>(target, "kind"));
  // Each part is read into its own variable: an early return from inside a
  // braced list would leave the parts already made undestroyed.
  const bool element = kind == "text" || kind == "chart" || kind == "table";
  if (!element && kind != "slot" && kind != "text_slot") return unsupported();
  std::string slide = LUMIVALE_TRY(ulid_member(target, "slide"));
  std::string last =
      element ? LUMIVALE_TRY(ulid_member(target, "element")) : LUMIVALE_TRY(member_as<std::string>(target, "slot"));
  const std::vector<std::string> identity{element ? "element" : "slot", std::move(slide), std::move(last)};
  return json::to_text(identity);
}

std::expected<std::string, DataSourceSyncError> binding_target_key(std::string_view generation,
                                                                   const MemberObject& binding) {
  std::string identity = LUMIVALE_TRY(target_identity_json(binding));
  std::string key = joined_key("target", generation);
  key.push_back('\0');
  key += identity;
  return key;
}

std::string header_key(std::string_view generation) { return joined_key("header", generation); }

std::string binding_key_prefix(std::string_view generation) {
  std::string key = joined_key("binding", generation);
  key.push_back('\0');
  return key;
}

std::string binding_key(std::string_view generation, std::string_view id) {
  return binding_key_prefix(generation) + std::string(id);
}

std::string history_representation_key(std::string_view generation) {
  return joined_key("history-representation", generation);
}

std::string order_entry(std::string_view generation, std::string_view id) {
  return json::to_text(std::vector<std::string>{std::string(generation), std::string(id)});
}

std::string seed_generation(const std::string* bytes) {
  if (bytes == nullptr) return "seed:absent";
  return "seed:present:" + base::to_hex(crypto::sha256(*bytes));
}

std::expected<std::optional<DataSourceBase>, DataSourceSyncError> read_data_source_base(
    const ydoc::ReadTxn& txn, const ydoc::MapRef& data_sources) {
  std::optional<ydoc::Value> base = data_sources.get(txn, base_key);
  if (!base) return std::nullopt;
  std::optional<ydoc::MapRef> map = base->as_map();
  if (!map) return unsupported();
  std::optional<ydoc::Value> generation = map->get(txn, generation_key);
  const std::string* text = generation ? generation->as_string() : nullptr;
  if (text == nullptr || text->empty()) return unsupported();
  std::optional<ydoc::Value> bytes = map->get(txn, bytes_key);
  if (!bytes) return unsupported();
  if (bytes->is_null()) return DataSourceBase{*text, {DataSourceState::Empty{}}};
  const ydoc::Bytes* buffer = bytes->as_bytes();
  if (buffer == nullptr) return unsupported();
  if (buffer->size() > data_sources_stored_limit) return too_large(data_sources_stored_limit);
  return DataSourceBase{*text, DataSourceState::of_bytes(std::string(buffer->begin(), buffer->end()))};
}

std::expected<DataSourceState, DataSourceSyncError> materialize_data_sources(const ydoc::ReadTxn& txn) {
  std::optional<ydoc::MapRef> data_sources = txn.find_map(roots::data_sources);
  if (!data_sources) return DataSourceState{DataSourceState::Uninitialized{}};
  std::optional<DataSourceBase> base = LUMIVALE_TRY(read_data_source_base(txn, *data_sources));
  if (!base) return DataSourceState{DataSourceState::Uninitialized{}};
  const std::string& generation = base->generation;

  std::map<std::string, MemberObject, std::less<>> entries;
  const std::string prefix = binding_key_prefix(generation);
  for (auto& [key, value] : data_sources->entries(txn)) {
    if (!key.starts_with(prefix)) continue;
    const ydoc::Bytes* buffer = value.as_bytes();
    if (buffer == nullptr) return unsupported();
    if (buffer->size() > data_sources_entry_limit) return too_large(data_sources_entry_limit);
    MemberObject object =
        LUMIVALE_TRY(parse_object(std::string_view(reinterpret_cast<const char*>(buffer->data()), buffer->size())));
    std::string id = LUMIVALE_TRY(binding_id(object));
    if (id != std::string_view(key).substr(prefix.size())) return unsupported();
    entries.emplace(std::move(id), std::move(object));
  }

  std::optional<ydoc::Value> header_value = data_sources->get(txn, header_key(generation));
  if (!header_value && entries.empty()) {
    return apply_history_representation(txn, *data_sources, generation, std::move(base->state));
  }
  const ydoc::Bytes* header_bytes = header_value ? header_value->as_bytes() : nullptr;
  if (header_bytes == nullptr) return unsupported();
  if (header_bytes->size() > data_sources_entry_limit) return too_large(data_sources_entry_limit);
  DataSourceEntries file;
  file.header = LUMIVALE_TRY(
      parse_object(std::string_view(reinterpret_cast<const char*>(header_bytes->data()), header_bytes->size())));
  if (const std::string* base_bytes = base->state.bytes()) {
    file.bindings = LUMIVALE_TRY(split_data_sources_file(*base_bytes)).bindings;
  }
  for (DataSourceBinding& binding : file.bindings) {
    if (auto entry = entries.find(binding.id); entry != entries.end()) {
      binding.object = std::move(entry->second);
      entries.erase(entry);
    }
  }
  if (std::optional<ydoc::ArrayRef> order = txn.find_array(roots::data_source_order)) {
    for (const ydoc::Value& item : order->to_vector(txn)) {
      const std::string* text = item.as_string();
      if (text == nullptr) return unsupported();
      auto pair = json::from_text<std::vector<std::string>>(*text);
      if (!pair || pair->size() != 2) return unsupported();
      if ((*pair)[0] != generation) continue;
      auto entry = entries.find((*pair)[1]);
      if (entry == entries.end()) continue;
      file.bindings.push_back({entry->first, std::move(entry->second)});
      entries.erase(entry);
    }
  }
  if (!entries.empty()) return unsupported();

  std::vector<DataSourceBinding> kept;
  kept.reserve(file.bindings.size());
  for (DataSourceBinding& binding : file.bindings) {
    std::string key = LUMIVALE_TRY(binding_target_key(generation, binding.object));
    std::optional<ydoc::Value> owner = data_sources->get(txn, key);
    if (owner) {
      const std::string* id = owner->as_string();
      if (id == nullptr) return unsupported();
      if (*id != binding.id) continue;
    }
    kept.push_back(std::move(binding));
  }
  file.bindings = std::move(kept);
  std::string bytes = LUMIVALE_TRY(join_data_sources_file(file));
  return apply_history_representation(txn, *data_sources, generation, DataSourceState::of_bytes(std::move(bytes)));
}

std::expected<DataSourceState, DataSourceSyncError> read_data_source_state(SharedDocument& document) {
  auto txn = document.doc().read();
  if (!txn) return unsupported();
  return materialize_data_sources(*txn);
}

std::expected<void, DataSourceSyncError> seed_data_sources(SharedDocument& document, const core::AssetMap& assets) {
  auto data_sources = root_map(document, roots::data_sources);
  if (!data_sources) return unsupported();
  auto txn = document.doc().write(ydoc::Origin(origins::data_sources_seed));
  if (!txn) return unsupported();
  DataSourceState state = LUMIVALE_TRY(materialize_data_sources(*txn));
  if (!state.uninitialized()) return {};
  auto asset = assets.find(data_sources_asset_path);
  const std::string* file = asset == assets.end() ? nullptr : &asset->second;
  if (file != nullptr && file->size() > data_sources_stored_limit) return too_large(data_sources_stored_limit);
  auto base = data_sources->insert_map(*txn, base_key);
  if (!base) return unsupported();
  (void)base->insert(*txn, generation_key, ydoc::Any(seed_generation(file)));
  if (file == nullptr) {
    (void)base->insert(*txn, bytes_key, ydoc::Any(ydoc::Any::Null{}));
  } else {
    (void)base->insert_bytes(*txn, bytes_key, ydoc::Bytes(file->begin(), file->end()));
  }
  return {};
}

std::expected<void, DataSourceSyncError> apply_data_source_state_to_assets(const DataSourceState& state,
                                                                           core::AssetMap& assets) {
  if (state.uninitialized()) return {};
  const std::string* bytes = state.bytes();
  if (bytes == nullptr) {
    if (auto found = assets.find(data_sources_asset_path); found != assets.end()) assets.erase(found);
    return {};
  }
  if (bytes->size() > data_sources_stored_limit) return too_large(data_sources_stored_limit);
  assets.insert_or_assign(std::string(data_sources_asset_path), *bytes);
  return {};
}

std::expected<void, DataSourceSyncError> copy_data_sources_to_bundle(SharedDocument& document, core::AssetMap& assets) {
  DataSourceState state = LUMIVALE_TRY(read_data_source_state(document));
  return apply_data_source_state_to_assets(state, assets);
}

std::expected<void, DataSourceSyncError> compare_data_source_states(const DataSourceState& document_state,
                                                                    const DataSourceState& expected) {
  if (document_state.uninitialized()) return std::unexpected(error(Kind::NotInitialized));
  if (!(document_state == expected)) return std::unexpected(error(Kind::SourceChanged));
  return {};
}

std::expected<DocumentRootHandles, DataSourceSyncError> document_root_handles(SharedDocument& document) {
  auto roots = document_roots(document);
  auto data_sources = root_map(document, roots::data_sources);
  auto order = root_array(document, roots::data_source_order);
  if (!roots || !data_sources || !order) return unsupported();
  return DocumentRootHandles{std::move(*roots), std::move(*data_sources), std::move(*order)};
}

}  // namespace lumivale::crdt
