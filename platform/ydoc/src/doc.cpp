#include "lumivale/ydoc/doc.hpp"

#include "access.hpp"
#include "doc_state.hpp"
#include "lumivale/base/hex.hpp"
#include "lumivale/base/random.hpp"
#include "lumivale/base/try.hpp"
#include "utf8.hpp"

namespace lumivale::ydoc {
namespace detail {
namespace {

std::string random_uuid() {
  std::uint8_t bytes[16];
  base::random_bytes(bytes);
  bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0f) | 0x40);
  bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3f) | 0x80);
  std::string out;
  for (int i = 0; i < 16; ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
    base::append_hex(out, bytes[i]);
  }
  return out;
}

void detach(Branch& branch) {
  branch.doc = nullptr;
  branch.item = nullptr;
  branch.start = nullptr;
  branch.end = nullptr;
  branch.clear_map();
  branch.length = 0;
}

}  // namespace

DocState::DocState(ClientId client, std::string guid_, bool gc_) : client_id(client), guid(std::move(guid_)), gc(gc_) {}

DocState::~DocState() {
  // Handles may outlive the document: leave their types empty and orphaned.
  for (auto& [client, structs] : store.clients) {
    for (Node* node : structs) {
      if (node->type) detach(*node->type);
      pool.release(node);
    }
  }
  for (auto& [name, branch] : roots) detach(*branch);
}

Branch* DocState::root(std::string_view name) { return root_shared(name).get(); }

std::shared_ptr<Branch> DocState::root_shared(std::string_view name) {
  auto found = roots.find(name);
  if (found == roots.end()) {
    auto branch = std::make_shared<Branch>();
    branch->doc = this;
    found = roots.emplace(std::string(name), std::move(branch)).first;
    found->second->root_name = &found->first;
  }
  return found->second;
}

}  // namespace detail

// ---------------------------------------------------------------------------
// Subscription

Subscription::Subscription(Subscription&& other) noexcept
    : list_(std::move(other.list_)), id_(std::exchange(other.id_, 0)) {}

Subscription& Subscription::operator=(Subscription&& other) noexcept {
  if (this != &other) {
    reset();
    list_ = std::move(other.list_);
    id_ = std::exchange(other.id_, 0);
  }
  return *this;
}

Subscription::~Subscription() { reset(); }

void Subscription::reset() noexcept {
  if (auto list = list_.lock()) {
    for (auto& entry : list->entries) {
      if (entry.id == id_) entry.removed = true;
    }
    if (list->iterating == 0) {
      std::erase_if(list->entries, [](const auto& entry) { return entry.removed; });
    }
  }
  list_.reset();
  id_ = 0;
}

bool Subscription::active() const noexcept { return !list_.expired(); }

// ---------------------------------------------------------------------------
// Doc

Doc::Doc(DocOptions options) {
  ClientId client = 0;
  if (options.client_id) {
    client = *options.client_id & max_safe_integer;
  } else {
    client = base::random_u32();
  }
  std::string guid = options.guid.empty() ? detail::random_uuid() : std::move(options.guid);
  state_ = std::make_unique<detail::DocState>(client, std::move(guid), options.gc);
}

Doc::Doc(Doc&&) noexcept = default;
Doc& Doc::operator=(Doc&&) noexcept = default;
Doc::~Doc() = default;

ClientId Doc::client_id() const noexcept { return state_->client_id; }
const std::string& Doc::guid() const noexcept { return state_->guid; }
bool Doc::gc_enabled() const noexcept { return state_->gc; }

namespace {

template <class Ref>
std::expected<Ref, Error> root_of_kind(detail::DocState& state, std::string_view name, TypeRef kind) {
  std::string well_formed;
  if (!utf8::utf16_length(name)) {
    well_formed = utf8::make_well_formed(name);
    name = well_formed;
  }
  std::shared_ptr<detail::Branch> branch = state.root_shared(name);
  if (branch->kind && *branch->kind != kind) {
    return std::unexpected(Error{ErrorKind::RootKindMismatch});
  }
  branch->kind = kind;
  return detail::Access::make<Ref>(std::move(branch));
}

}  // namespace

std::expected<MapRef, Error> Doc::root_map(std::string_view name) {
  return root_of_kind<MapRef>(*state_, name, TypeRef::Map);
}

std::expected<ArrayRef, Error> Doc::root_array(std::string_view name) {
  return root_of_kind<ArrayRef>(*state_, name, TypeRef::Array);
}

std::expected<TextRef, Error> Doc::root_text(std::string_view name) {
  return root_of_kind<TextRef>(*state_, name, TypeRef::Text);
}

std::expected<ReadTxn, Error> Doc::read() {
  if (state_->transaction) return std::unexpected(Error{ErrorKind::TransactionBusy});
  ++state_->readers;
  return ReadTxn(state_.get(), false);
}

std::expected<WriteTxn, Error> Doc::write(Origin origin) {
  if (state_->transaction || state_->readers > 0 || state_->committing) {
    return std::unexpected(Error{ErrorKind::TransactionBusy});
  }
  state_->begin(std::move(origin));
  return WriteTxn(state_.get(), true);
}

std::expected<void, Error> Doc::apply_update_v1(std::span<const std::uint8_t> bytes, Origin origin) {
  auto update = LUMIVALE_TRY(detail::decode_update_v1_in_blocks(bytes));
  auto txn = LUMIVALE_TRY(write(std::move(origin)));
  return state_->apply(std::move(update), /*in_blocks=*/true);
}

std::expected<Subscription, Error> Doc::observe_update_v1(UpdateObserver observer) {
  if (state_->transaction || state_->readers > 0 || state_->committing) {
    return std::unexpected(Error{ErrorKind::TransactionBusy});
  }
  auto& list = *state_->update_observers;
  const std::uint64_t id = list.next_id++;
  list.entries.push_back({id, std::move(observer), false});
  return Subscription(state_->update_observers, id);
}

// ---------------------------------------------------------------------------
// Transactions

ReadTxn::ReadTxn(ReadTxn&& other) noexcept : doc_(std::exchange(other.doc_, nullptr)), writes_(other.writes_) {}

ReadTxn& ReadTxn::operator=(ReadTxn&& other) noexcept {
  if (this != &other) {
    release();
    doc_ = std::exchange(other.doc_, nullptr);
    writes_ = other.writes_;
  }
  return *this;
}

ReadTxn::~ReadTxn() { release(); }

void ReadTxn::release() noexcept {
  detail::DocState* doc = std::exchange(doc_, nullptr);
  if (!doc) return;
  if (writes_) {
    doc->commit();
  } else {
    --doc->readers;
  }
}

StateVector ReadTxn::state_vector() const { return doc_ ? doc_->store.state_vector() : StateVector{}; }

DeleteSet ReadTxn::delete_set() const { return doc_ ? doc_->store.delete_set() : DeleteSet{}; }

Snapshot ReadTxn::snapshot() const { return Snapshot{delete_set(), state_vector()}; }

std::expected<Bytes, Error> ReadTxn::encode_state_from_snapshot_v1(const Snapshot& snapshot) const {
  if (!doc_) return std::unexpected(Error{.kind = ErrorKind::TransactionClosed});
  if (doc_->gc) return std::unexpected(Error{.kind = ErrorKind::GcEnabled});
  return doc_->encode_state_from_snapshot(snapshot);
}

Bytes ReadTxn::encode_state_as_update_v1(const StateVector& remote) const {
  if (!doc_) return {};
  return doc_->encode_state_as_update(remote);
}

bool ReadTxn::has_pending() const noexcept { return doc_ && (doc_->pending_structs || doc_->pending_delete_set); }

namespace {

const detail::Branch* find_root(const detail::DocState* doc, std::string_view name) {
  if (!doc) return nullptr;
  const auto found = doc->roots.find(name);
  return found == doc->roots.end() ? nullptr : found->second.get();
}

template <class Ref>
std::optional<Ref> find_root_of_kind(const detail::DocState* doc, std::string_view name, TypeRef kind) {
  const detail::Branch* branch = find_root(doc, name);
  if (!branch || (branch->kind && *branch->kind != kind)) return std::nullopt;
  return detail::Access::make<Ref>(doc->roots.find(name)->second);
}

}  // namespace

std::optional<MapRef> ReadTxn::find_map(std::string_view name) const {
  return find_root_of_kind<MapRef>(doc_, name, TypeRef::Map);
}

std::optional<ArrayRef> ReadTxn::find_array(std::string_view name) const {
  return find_root_of_kind<ArrayRef>(doc_, name, TypeRef::Array);
}

std::optional<TextRef> ReadTxn::find_text(std::string_view name) const {
  return find_root_of_kind<TextRef>(doc_, name, TypeRef::Text);
}

bool ReadTxn::has_root(std::string_view name) const { return find_root(doc_, name) != nullptr; }

const Origin& WriteTxn::origin() const {
  static const Origin none;
  return doc_ ? doc_->txn().origin : none;
}

std::expected<void, Error> WriteTxn::apply_update(Update update) {
  if (!doc_) return std::unexpected(Error{ErrorKind::TransactionClosed});
  return doc_->apply(std::move(update));
}

}  // namespace lumivale::ydoc
