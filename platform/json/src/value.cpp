#include "lumivale/json/value.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <new>
#include <stdexcept>

#include <sys/mman.h>

#include "tree_storage.hpp"

namespace lumivale::json {
namespace detail {

void* block_allocate(std::size_t capacity, std::size_t element_size) {
  void* block = std::malloc(sizeof(BlockHead) + capacity * element_size);
  if (!block) throw std::bad_alloc();
  auto* head = static_cast<BlockHead*>(block);
  head->capacity = capacity;
  head->arena = nullptr;
  return head + 1;
}

void* block_resize(void* data, std::size_t capacity, std::size_t element_size) {
  void* block = std::realloc(head_of(data), sizeof(BlockHead) + capacity * element_size);
  if (!block) throw std::bad_alloc();
  auto* head = static_cast<BlockHead*>(block);
  head->capacity = capacity;
  return head + 1;
}

void block_free(void* data) noexcept {
  BlockHead* head = head_of(data);
  Arena* arena = head->arena;
  std::free(head);
  delete arena;
}

void too_long() { throw std::length_error("JSON value too long"); }

namespace {

// Past this, chunks are whole huge pages: a big tree then takes one page fault
// per 2 MiB instead of one per 4 KiB, which was a tenth of its parse time.
constexpr std::size_t kHugeChunk = std::size_t{2} << 20;

#if defined(__SANITIZE_ADDRESS__)
#define LUMIVALE_JSON_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LUMIVALE_JSON_ASAN 1
#endif
#endif

#if !defined(LUMIVALE_JSON_ASAN)
// Huge chunks of released trees kept for the next big tree: fresh pages come
// zeroed by the kernel, which took a fifth of a big parse. At most 32 MiB.
// (Not under AddressSanitizer: freed memory must stay poisoned.)
constexpr std::size_t kSpareHugeChunks = 16;

struct SpareChunks {
  std::mutex mutex;
  std::size_t count = 0;
  void* chunks[kSpareHugeChunks];
};

// Never destroyed: trees may be released while the program exits.
SpareChunks& spare_chunks() {
  static auto* spare = new SpareChunks;
  return *spare;
}
#endif

void* chunk_allocate(std::size_t size) {
  if (size == kHugeChunk) {
#if !defined(LUMIVALE_JSON_ASAN)
    SpareChunks& spare = spare_chunks();
    {
      std::lock_guard lock(spare.mutex);
      if (spare.count > 0) return spare.chunks[--spare.count];
    }
#endif
    void* p = std::aligned_alloc(kHugeChunk, kHugeChunk);
    if (p) {
#if defined(MADV_HUGEPAGE)
      ::madvise(p, kHugeChunk, MADV_HUGEPAGE);
#endif
      return p;
    }
  }
  return std::malloc(size);
}

void chunk_free(void* chunk, std::size_t size) noexcept {
#if !defined(LUMIVALE_JSON_ASAN)
  if (size == kHugeChunk) {
    SpareChunks& spare = spare_chunks();
    std::lock_guard lock(spare.mutex);
    if (spare.count < kSpareHugeChunks) {
      spare.chunks[spare.count++] = chunk;
      return;
    }
  }
#else
  (void)size;
#endif
  std::free(chunk);
}

}  // namespace

Arena::~Arena() {
  for (void* data : kept) std::free(head_of(data));
  while (chunks) {
    Chunk* next = chunks->next;
    chunk_free(chunks, chunks->size);
    chunks = next;
  }
}

void Arena::keep(void* data) { kept.push_back(data); }

void* Arena::refill(std::size_t bytes) {
  constexpr std::size_t kMaxSmallChunk = std::size_t{256} << 10;
  std::size_t size = std::max(next_size, bytes + sizeof(Chunk));
  if (next_size < kMaxSmallChunk) {
    next_size *= 2;
  } else {
    next_size = kHugeChunk;
  }
  auto* chunk = static_cast<Chunk*>(chunk_allocate(size));
  if (!chunk) throw std::bad_alloc();
  chunk->next = chunks;
  chunk->size = size;
  chunks = chunk;
  char* start = reinterpret_cast<char*>(chunk) + sizeof(Chunk);
  cur = start + bytes;
  end = reinterpret_cast<char*>(chunk) + size;
  return start;
}

}  // namespace detail

namespace {

using detail::Slot;

// Order of keys: byte order, prefix first.
inline bool key_less(std::string_view a, std::string_view b) noexcept { return a < b; }

bool is_strictly_sorted(const Member* first, const Member* last) noexcept {
  for (const Member* m = first + (first != last); m < last; ++m) {
    if (!key_less(m[-1].key, m->key)) return false;
  }
  return true;
}

// The first 8 bytes of a key, big-endian and zero-padded: differing prefixes order keys.
inline std::uint64_t key_prefix(std::string_view key) noexcept {
  unsigned char bytes[8] = {};
  std::memcpy(bytes, key.data(), std::min<std::size_t>(key.size(), 8));
  std::uint64_t prefix = 0;
  for (unsigned char b : bytes) prefix = (prefix << 8) | b;
  return prefix;
}

}  // namespace

// ---- Arrays and objects -------------------------------------------------------

namespace detail {

// `from` holds its own nodes (a copy was made of a borrowed one): its bytes move.
template <class Node>
void Slot::take(Node& to, Node& from) noexcept {
  relocate(&to, &from);
  from.data_ = nullptr;
  from.size_ = 0;
  from.flags_ = 0;
}

template <class Node>
void Slot::assign(Node& to, Node&& from) noexcept {
  if (&to == &from) return;
  Node moved(std::move(from));
  if (to.data_) to.release();
  take(to, moved);
}

template <class Node>
std::size_t Slot::capacity(const Node& node) noexcept {
  if (!node.data_) return 0;
  return node.flags_ & kInArena ? node.size_ : head_of(node.data_)->capacity;
}

// Storage for `n` elements; the arena's is left behind, never resized.
template <class Node>
void Slot::grow(Node& node, std::size_t n) {
  using Item = std::remove_pointer_t<decltype(node.data_)>;
  if (n > std::numeric_limits<std::uint32_t>::max()) too_long();
  if (n == 0) return;
  if (node.data_ && !(node.flags_ & kInArena)) {
    node.data_ = static_cast<Item*>(block_resize(node.data_, n, sizeof(Item)));
    return;
  }
  auto* fresh = static_cast<Item*>(block_allocate(n, sizeof(Item)));
  relocate(fresh, node.data_, node.size_);
  node.data_ = fresh;
  node.flags_ = static_cast<std::uint8_t>(node.flags_ & ~kInArena);
}

}  // namespace detail

// ---- String -----------------------------------------------------------------

void String::assign_new(const char* p, std::size_t n) {
  kind_ = detail::kString;
  if (n <= detail::kInlineBytes) {
    flags_ = static_cast<std::uint8_t>(n);
    std::memset(bytes_, 0, sizeof bytes_);
    if (n) std::memcpy(bytes_, p, n);
    return;
  }
  if (n > std::numeric_limits<std::uint32_t>::max()) detail::too_long();
  char* copy = static_cast<char*>(std::malloc(n));
  if (!copy) throw std::bad_alloc();
  std::memcpy(copy, p, n);
  set_long(copy, static_cast<std::uint32_t>(n), 0);
}

void String::release() noexcept { std::free(const_cast<char*>(long_data())); }

String& String::operator=(const String& other) {
  if (this != &other) {
    String copy(other);
    this->~String();
    Slot::relocate(this, &copy);
    Slot::forget(copy);
  }
  return *this;
}

// ---- Array ------------------------------------------------------------------

Array::Array(std::initializer_list<Value> items) : Array() {
  reserve(items.size());
  for (const Value& item : items) push_back(item);
}

Array::Array(std::size_t n, const Value& value) : Array() {
  reserve(n);
  for (std::size_t i = 0; i < n; ++i) push_back(value);
}

Array::Array(const Array& other) : Array() {
  Array copy;
  copy.reserve(other.size_);
  for (const Value& item : other) copy.push_back(item);
  Slot::take(*this, copy);
}

Array::Array(Array&& other) noexcept : Array() {
  if (other.flags_ & detail::kBorrowed) {
    Array copy(other);
    Slot::take(*this, copy);
  } else {
    Slot::take(*this, other);
  }
}

Array& Array::operator=(const Array& other) {
  if (this != &other) *this = Array(other);
  return *this;
}

Array& Array::operator=(Array&& other) noexcept {
  Slot::assign(*this, std::move(other));
  return *this;
}

std::size_t Array::capacity() const noexcept { return Slot::capacity(*this); }

void Array::grow(std::size_t n) { Slot::grow(*this, n); }

void Array::reserve(std::size_t n) {
  if (n > capacity()) grow(n);
}

Value* Array::append_slot() {
  if (size_ == capacity()) grow(std::max<std::size_t>(4, 2 * std::size_t{size_}));
  return data_ + size_++;
}

void Array::clear() noexcept {
  for (std::uint32_t i = 0; i < size_; ++i) data_[i].destroy();
  size_ = 0;
}

void Array::pop_back() noexcept {
  data_[size_ - 1].destroy();
  --size_;
}

void Array::resize(std::size_t n) {
  while (size_ > n) pop_back();
  reserve(n);
  while (size_ < n) new (data_ + size_++) Value();
}

Array::iterator Array::insert(const_iterator at, Value value) {
  const auto index = static_cast<std::size_t>(at - data_);
  Value moved(std::move(value));
  if (size_ == capacity()) grow(std::max<std::size_t>(4, 2 * std::size_t{size_}));
  std::memmove(static_cast<void*>(data_ + index + 1), static_cast<const void*>(data_ + index),
               (size_ - index) * sizeof(Value));
  Slot::relocate(data_ + index, &moved);
  Slot::forget(moved);
  ++size_;
  return data_ + index;
}

Array::iterator Array::erase(const_iterator at) noexcept {
  const auto index = static_cast<std::size_t>(at - data_);
  data_[index].destroy();
  std::memmove(static_cast<void*>(data_ + index), static_cast<const void*>(data_ + index + 1),
               (size_ - index - 1) * sizeof(Value));
  --size_;
  return data_ + index;
}

namespace {

// Nodes of an untouched parsed tree all live in its arena: it goes at once.
inline bool holds_own_nodes(std::uint8_t flags) noexcept {
  return (flags & (detail::kOwner | detail::kTouched)) != detail::kOwner;
}

}  // namespace

void Array::release() noexcept {
  if (holds_own_nodes(flags_)) {
    for (std::uint32_t i = 0; i < size_; ++i) data_[i].destroy();
  }
  if (!(flags_ & detail::kInArena)) detail::block_free(data_);
  data_ = nullptr;
  size_ = 0;
}

bool operator==(const Array& a, const Array& b) noexcept {
  if (a.size_ != b.size_) return false;
  for (std::uint32_t i = 0; i < a.size_; ++i) {
    if (!(a.data_[i] == b.data_[i])) return false;
  }
  return true;
}

// ---- Object -----------------------------------------------------------------

Object::Object(const Object& other) : Object() {
  Object copy;
  copy.grow(other.size_);
  for (const Member& m : other) {
    new (copy.data_ + copy.size_) Member(m);
    ++copy.size_;
  }
  Slot::take(*this, copy);
}

Object::Object(Object&& other) noexcept : Object() {
  if (other.flags_ & detail::kBorrowed) {
    Object copy(other);
    Slot::take(*this, copy);
  } else {
    Slot::take(*this, other);
  }
}

Object& Object::operator=(const Object& other) {
  if (this != &other) *this = Object(other);
  return *this;
}

Object& Object::operator=(Object&& other) noexcept {
  Slot::assign(*this, std::move(other));
  return *this;
}

std::size_t Object::capacity() const noexcept { return Slot::capacity(*this); }

void Object::grow(std::size_t n) { Slot::grow(*this, n); }

void Object::reserve(std::size_t n) {
  if (n > capacity()) grow(n);
}

Object Object::from_members(std::vector<Member>&& members) {
  return from_members(members.data(), members.data() + members.size());
}

Object Object::from_members(Member* first, Member* last) {
  Object object;
  const auto n = static_cast<std::size_t>(last - first);
  if (n == 0) return object;
  if (is_strictly_sorted(first, last)) {
    object.grow(n);
    for (Member* m = first; m != last; ++m) {
      new (object.data_ + object.size_) Member(std::move(*m));
      ++object.size_;
    }
    return object;
  }
  // Sort small (key, position) pairs rather than the members, then move each member once.
  struct Order {
    std::uint64_t prefix;
    std::string_view key;
    std::size_t index;
  };
  std::vector<Order> order(n);
  for (std::size_t i = 0; i < n; ++i) order[i] = {key_prefix(first[i].key), first[i].key, i};
  // Equal keys keep their text order, so that the last of a run is the later one.
  std::stable_sort(order.begin(), order.end(), [](const Order& a, const Order& b) noexcept {
    if (a.prefix != b.prefix) return a.prefix < b.prefix;
    return a.key < b.key;
  });
  std::size_t unique = 0;
  for (std::size_t i = 0; i < n; ++i) unique += i + 1 == n || order[i + 1].key != order[i].key;
  object.grow(unique);
  for (std::size_t i = 0; i < n; ++i) {
    if (i + 1 < n && order[i + 1].key == order[i].key) continue;
    new (object.data_ + object.size_) Member(std::move(first[order[i].index]));
    ++object.size_;
  }
  return object;
}

std::size_t Object::lower_bound(std::string_view key) const noexcept {
  std::size_t low = 0;
  std::size_t high = size_;
  while (low < high) {
    const std::size_t mid = low + (high - low) / 2;
    if (key_less(data_[mid].key, key)) {
      low = mid + 1;
    } else {
      high = mid;
    }
  }
  return low;
}

const Value* Object::find(std::string_view key) const noexcept {
  const std::size_t at = lower_bound(key);
  if (at < size_ && data_[at].key == key) return &data_[at].value;
  return nullptr;
}

Value* Object::find(std::string_view key) noexcept {
  const std::size_t at = lower_bound(key);
  if (at < size_ && data_[at].key == key) return &data_[at].value;
  return nullptr;
}

Member& Object::insert_at(std::size_t at, String&& key, Value&& value) {
  Member member{std::move(key), std::move(value)};
  if (size_ == capacity()) grow(std::max<std::size_t>(4, 2 * std::size_t{size_}));
  std::memmove(static_cast<void*>(data_ + at + 1), static_cast<const void*>(data_ + at), (size_ - at) * sizeof(Member));
  Slot::relocate(data_ + at, &member);
  Slot::forget(member.key);
  Slot::forget(member.value);
  ++size_;
  return data_[at];
}

Value& Object::insert(String key, Value value) {
  const std::size_t at = lower_bound(key);
  if (at < size_ && data_[at].key == key.view()) {
    data_[at].value = std::move(value);
    return data_[at].value;
  }
  return insert_at(at, std::move(key), std::move(value)).value;
}

Value& Object::operator[](std::string_view key) {
  const std::size_t at = lower_bound(key);
  if (at < size_ && data_[at].key == key) return data_[at].value;
  return insert_at(at, String(key), Value()).value;
}

bool Object::erase(std::string_view key) {
  const std::size_t at = lower_bound(key);
  if (at == size_ || data_[at].key != key) return false;
  data_[at].~Member();
  std::memmove(static_cast<void*>(data_ + at), static_cast<const void*>(data_ + at + 1),
               (size_ - at - 1) * sizeof(Member));
  --size_;
  return true;
}

void Object::release() noexcept {
  if (holds_own_nodes(flags_)) {
    for (std::uint32_t i = 0; i < size_; ++i) data_[i].~Member();
  }
  if (!(flags_ & detail::kInArena)) detail::block_free(data_);
  data_ = nullptr;
  size_ = 0;
}

bool operator==(const Object& a, const Object& b) noexcept {
  if (a.size_ != b.size_) return false;
  for (std::uint32_t i = 0; i < a.size_; ++i) {
    if (!(a.data_[i] == b.data_[i])) return false;
  }
  return true;
}

// ---- Value ----------------------------------------------------------------

Value::Value(double d) noexcept {
  if (std::isfinite(d)) {
    scalar_.kind = detail::kF64;
    scalar_.flags = 0;
    scalar_.f64 = d;
  } else {
    set_scalar(detail::kNull, 0);
  }
}

void Value::copy_from(const Value& other) {
  switch (other.head_.kind) {
    case detail::kString:
      new (&string_) json::String(other.string_);
      break;
    case detail::kArray:
      new (&array_) Array(other.array_);
      break;
    case detail::kObject:
      new (&object_) json::Object(other.object_);
      break;
    default:
      std::memcpy(static_cast<void*>(this), static_cast<const void*>(&other), sizeof(Value));
      break;
  }
}

Value::Value(const Value& other) { copy_from(other); }

Value& Value::operator=(const Value& other) {
  if (this != &other) {
    Value copy(other);
    destroy();
    Slot::relocate(this, &copy);
    Slot::forget(copy);
  }
  return *this;
}

void Value::release() noexcept {
  switch (head_.kind) {
    case detail::kString:
      string_.release();
      break;
    case detail::kArray:
      if (array_.data_) array_.release();
      break;
    case detail::kObject:
      if (object_.data_) object_.release();
      break;
    default:
      break;
  }
}

double Value::as_number() const noexcept {
  switch (head_.kind) {
    case detail::kU64:
      return static_cast<double>(scalar_.u64);
    case detail::kI64:
      return static_cast<double>(scalar_.i64);
    case detail::kF64:
      return scalar_.f64;
    default:
      return 0;
  }
}

const Value* Value::find(std::string_view key) const noexcept { return is_object() ? object_.find(key) : nullptr; }

bool operator==(const Value& a, const Value& b) noexcept {
  if (a.head_.kind != b.head_.kind) return false;
  switch (a.head_.kind) {
    case detail::kNull:
      return true;
    case detail::kBool:
    case detail::kU64:
    case detail::kI64:
      return a.scalar_.u64 == b.scalar_.u64;
    case detail::kF64:
      return a.scalar_.f64 == b.scalar_.f64;
    case detail::kString:
      return a.string_ == b.string_;
    case detail::kArray:
      return a.array_ == b.array_;
    case detail::kObject:
      return a.object_ == b.object_;
  }
  return false;
}

std::string_view kind_name(Value::Kind kind) noexcept {
  switch (kind) {
    case Value::Kind::Null:
      return "null";
    case Value::Kind::Bool:
      return "boolean";
    case Value::Kind::U64:
    case Value::Kind::I64:
      return "integer";
    case Value::Kind::F64:
      return "float";
    case Value::Kind::String:
      return "string";
    case Value::Kind::Array:
      return "array";
    case Value::Kind::Object:
      return "object";
  }
  return "null";
}

}  // namespace lumivale::json
