// Handles of a document's shared types (maps, arrays, texts) and the values
// they hold.
//
//   MapRef slide = *deck.insert_map(txn, "slide-1");
//   (void)slide.insert(txn, "x", Any(12.5));
//   TextRef title = *slide.insert_text(txn, "title", "Hello");
//   (void)title.insert(txn, 5, " world");          // offsets in UTF-16 code units
//   std::optional<Value> x = slide.get(read, "x");
//   x->as_number();                                 // 12.5
//
// A handle names one shared type of one document; copy it freely, but do not
// use it once its document is gone. Reads take any transaction of the same
// document, writes a write transaction (`ForeignHandle` otherwise). A deleted
// type keeps its handle; once its content is garbage collected it reads as
// empty and refuses writes (`TypeDeleted`). Strings given in UTF-8 have
// ill-formed sequences replaced by U+FFFD, as a JavaScript peer would need.
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "lumivale/ydoc/any.hpp"
#include "lumivale/ydoc/content.hpp"
#include "lumivale/ydoc/error.hpp"

namespace lumivale::ydoc {

namespace detail {
struct Branch;
class Access;
}  // namespace detail

class ReadTxn;
class WriteTxn;
class Value;
class MapRef;
class ArrayRef;
class TextRef;

/// What every handle has: the shared type it names.
class SharedRef {
 public:
  /// Whether the type's own item is deleted (a root never is).
  bool is_deleted(const ReadTxn& txn) const;
  friend bool operator==(const SharedRef& a, const SharedRef& b) noexcept { return a.branch_ == b.branch_; }

 protected:
  friend class detail::Access;
  explicit SharedRef(std::shared_ptr<detail::Branch> branch) : branch_(std::move(branch)) {}
  std::shared_ptr<detail::Branch> branch_;
};

class MapRef : public SharedRef {
 public:
  /// The live value under `key`.
  std::optional<Value> get(const ReadTxn& txn, std::string_view key) const;
  bool contains(const ReadTxn& txn, std::string_view key) const;
  std::size_t size(const ReadTxn& txn) const;
  /// Live entries in the order their keys were first set (do not rely on it).
  std::vector<std::pair<std::string, Value>> entries(const ReadTxn& txn) const;
  std::vector<std::string> keys(const ReadTxn& txn) const;

  /// Sets `key`, replacing what it held; always writes, even an equal value.
  [[nodiscard]] std::expected<void, Error> insert(WriteTxn& txn, std::string_view key, Any value) const;
  [[nodiscard]] std::expected<void, Error> insert_bytes(WriteTxn& txn, std::string_view key, Bytes bytes) const;
  [[nodiscard]] std::expected<MapRef, Error> insert_map(WriteTxn& txn, std::string_view key) const;
  [[nodiscard]] std::expected<ArrayRef, Error> insert_array(WriteTxn& txn, std::string_view key) const;
  /// A new text holding `initial`.
  [[nodiscard]] std::expected<TextRef, Error> insert_text(WriteTxn& txn, std::string_view key,
                                                          std::string_view initial = {}) const;
  /// Deletes the key's value; false when it held none.
  [[nodiscard]] std::expected<bool, Error> remove(WriteTxn& txn, std::string_view key) const;

 private:
  friend class detail::Access;
  using SharedRef::SharedRef;
};

class ArrayRef : public SharedRef {
 public:
  std::size_t len(const ReadTxn& txn) const;
  std::optional<Value> get(const ReadTxn& txn, std::size_t index) const;
  std::vector<Value> to_vector(const ReadTxn& txn) const;

  /// Inserts before the live element at `index` (`len` appends after the last
  /// live element). Plain values go into one item, as yjs packs them.
  /// `IndexOutOfRange` past the end.
  [[nodiscard]] std::expected<void, Error> insert(WriteTxn& txn, std::size_t index, std::span<const Any> values) const;
  [[nodiscard]] std::expected<void, Error> insert_bytes(WriteTxn& txn, std::size_t index, Bytes bytes) const;
  [[nodiscard]] std::expected<MapRef, Error> insert_map(WriteTxn& txn, std::size_t index) const;
  [[nodiscard]] std::expected<ArrayRef, Error> insert_array(WriteTxn& txn, std::size_t index) const;
  [[nodiscard]] std::expected<TextRef, Error> insert_text(WriteTxn& txn, std::size_t index,
                                                          std::string_view initial = {}) const;

  /// Appends after the very last item, deleted or not (yjs `push`), which
  /// differs from `insert(len)` when the tail is deleted.
  [[nodiscard]] std::expected<void, Error> push_back(WriteTxn& txn, std::span<const Any> values) const;
  [[nodiscard]] std::expected<void, Error> push_back_bytes(WriteTxn& txn, Bytes bytes) const;
  [[nodiscard]] std::expected<MapRef, Error> push_back_map(WriteTxn& txn) const;
  [[nodiscard]] std::expected<ArrayRef, Error> push_back_array(WriteTxn& txn) const;
  [[nodiscard]] std::expected<TextRef, Error> push_back_text(WriteTxn& txn, std::string_view initial = {}) const;

  /// `IndexOutOfRange` unless the range lies within the live elements.
  [[nodiscard]] std::expected<void, Error> remove_range(WriteTxn& txn, std::size_t index, std::size_t length) const;

 private:
  friend class detail::Access;
  using SharedRef::SharedRef;
};

class TextRef : public SharedRef {
 public:
  /// Length in UTF-16 code units; an embedded object counts one.
  std::size_t len(const ReadTxn& txn) const;
  /// The live text, without formatting marks and embedded objects.
  std::string to_string(const ReadTxn& txn) const;

  /// Inserts at a UTF-16 offset, after any deleted text there, as yjs does.
  /// An offset inside a surrogate pair turns both halves into U+FFFD.
  [[nodiscard]] std::expected<void, Error> insert(WriteTxn& txn, std::size_t index, std::string_view text) const;
  [[nodiscard]] std::expected<void, Error> remove_range(WriteTxn& txn, std::size_t index, std::size_t length) const;

 private:
  friend class detail::Access;
  using SharedRef::SharedRef;
};

/// A shared type this library keeps but does not edit (the Xml kinds).
class OtherTypeRef : public SharedRef {
 public:
  TypeRef kind() const;
  /// The node name of an Xml element, the hook name of an Xml hook.
  const std::string& name() const;

 private:
  friend class detail::Access;
  using SharedRef::SharedRef;
};

/// A value held by a map key or an array element.
class Value {
 public:
  struct SubDocument {
    std::string guid;
    Any options;
    friend bool operator==(const SubDocument&, const SubDocument&) = default;
  };
  /// A value of the legacy JSON kind: its JSON text, or `undefined`.
  struct LegacyJson {
    std::string json;
    friend bool operator==(const LegacyJson&, const LegacyJson&) = default;
  };
  /// An object embedded in a text, as its JSON text.
  struct Embed {
    std::string json;
    friend bool operator==(const Embed&, const Embed&) = default;
  };
  using Variant = std::variant<Any, Bytes, MapRef, ArrayRef, TextRef, OtherTypeRef, SubDocument, LegacyJson, Embed>;

  Value(Variant value) : value_(std::move(value)) {}

  const Variant& variant() const noexcept { return value_; }
  const Any* as_any() const noexcept { return std::get_if<Any>(&value_); }
  const std::string* as_string() const noexcept;
  /// The 64-bit float only; the separate 64-bit integer (BigInt) is not a number here.
  std::optional<double> as_number() const noexcept;
  std::optional<std::int64_t> as_bigint() const noexcept;
  std::optional<bool> as_bool() const noexcept;
  bool is_null() const noexcept;
  bool is_undefined() const noexcept;
  /// Binary content, or a plain byte array value.
  const Bytes* as_bytes() const noexcept;
  std::optional<MapRef> as_map() const;
  std::optional<ArrayRef> as_array() const;
  std::optional<TextRef> as_text() const;

 private:
  Variant value_;
};

}  // namespace lumivale::ydoc
