// Where a codec reads from: JSON text, a value tree or buffered content.
//
// `Source` is the small pull interface that every `Codec<T>` reader uses, so one
// codec reads all three inputs. Each implementation owns the rules that differ
// by input:
//
//   rule                         TextSource          ValueSource              ContentSource
//   key order                    document order      ascending bytes          stored order
//   key given twice              duplicate field     cannot happen            duplicate field
//   record array too long        trailing characters "fewer elements in array" "K elements in sequence"
//   tag given as an integer      refused             refused                  variant index
//   unit enum, one-key value     null                null                     null or {}
//   error position               " at line L col C"  none                     none
//
// Codecs call the methods in the order of the value being read: `peek` or
// `take_scalar` for the next value, `begin_object`/`next_key`/`end_object` for
// an object (its values read between keys), `begin_array`/`next_element`/
// `end_array` for an array. An error ends the read: the source is not used
// again, except that `fail_object`/`fail_array`/`fix` finish the error (text
// adds its position, the way a streaming reader stands when the error leaves
// the enclosing value).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lumivale/json/content.hpp"
#include "lumivale/json/error.hpp"
#include "lumivale/json/number.hpp"
#include "lumivale/json/text_reader.hpp"
#include "lumivale/json/value.hpp"

namespace lumivale::json {

enum class Origin : std::uint8_t { Text, Value, Content };

/// The kind of the next value, from its first byte or its node.
enum class NodeKind : std::uint8_t { Null, Bool, Number, String, Array, Object };

/// A scalar taken from a source. Arrays and objects are reported, not taken.
struct Scalar {
  enum class Kind : std::uint8_t { Null, Bool, U64, I64, F64, String, Array, Object };
  static constexpr std::size_t kUnknownLength = static_cast<std::size_t>(-1);

  Kind kind = Kind::Null;
  bool boolean = false;
  std::uint64_t u64 = 0;
  std::int64_t i64 = 0;
  double f64 = 0;
  std::string_view string;              ///< valid until the next call on the source
  std::size_t length = kUnknownLength;  ///< entries of an array or object, when known

  /// The FOUND part of a message about this value.
  Unexpected unexpected() const noexcept;
};

/// How a reader may take whole trees out of a source: copied; moved out of a
/// tree that its owner gave up; or, while an untagged union only tries an
/// alternative, left out where they would only be kept (an alternative that
/// reads is then read again, for real).
struct Keeping {
  enum class Mode : std::uint8_t { Copy, Move, Trial };
  Mode mode = Mode::Copy;
  bool* left_out = nullptr;  ///< Trial: set when a tree was left out
};

/// The variant name of an externally tagged value: a string, or the one key of
/// an object whose value follows (`has_value`).
struct EnumTag {
  std::string_view name;
  bool has_value = false;
};

class Source {
 public:
  virtual ~Source();
  virtual Origin origin() const noexcept = 0;

  /// The kind of the next value (text: whitespace skipped; the end of the text
  /// and bytes that start no value are errors).
  [[nodiscard]] virtual Result<NodeKind> peek() = 0;
  /// Takes the next value when it is a scalar; an array or object is only
  /// reported. `Precision::Single` reads a float literal straight to 32 bits
  /// (one beyond the f32 range as its f64 value; trees and content hold f64).
  [[nodiscard]] virtual Result<Scalar> take_scalar(Precision precision = Precision::Double) = 0;
  /// Takes the next value when it is null and says so.
  [[nodiscard]] virtual Result<bool> take_null() = 0;

  /// Enters the object that `peek` reported (text: spends one nesting level).
  [[nodiscard]] virtual Result<void> begin_object() = 0;
  /// The next key, or nothing at the end of the object. `first` is true until a
  /// key has been given. The value under the key is read (or skipped) next.
  [[nodiscard]] virtual Result<std::optional<std::string_view>> next_key(bool first) = 0;
  /// Leaves the object after `next_key` gave nothing.
  [[nodiscard]] virtual Result<void> end_object() = 0;
  /// Finishes an error met inside the object.
  [[nodiscard]] virtual Error fail_object(Error error) = 0;

  [[nodiscard]] virtual Result<void> begin_array() = 0;
  /// True when another element follows; it is read next.
  [[nodiscard]] virtual Result<bool> next_element(bool first) = 0;
  /// Leaves the array after `next_element` gave false.
  [[nodiscard]] virtual Result<void> end_array() = 0;
  /// Leaves an array of which a fixed number of elements was taken (a record's
  /// array form, a tuple); elements left over are an error of the source's own.
  [[nodiscard]] virtual Result<void> end_record_array(std::size_t taken) = 0;
  [[nodiscard]] virtual Error fail_array(Error error) = 0;

  /// Starts an externally tagged value: a string, or an object with one key.
  [[nodiscard]] virtual Result<EnumTag> begin_enum() = 0;
  /// Ends the object form of an externally tagged value.
  [[nodiscard]] virtual Result<void> end_enum() = 0;

  /// Passes over the next value (text: still checked as JSON).
  [[nodiscard]] virtual Result<void> skip_value() = 0;
  /// The next value as buffered content. From a value tree or content it
  /// borrows the node, and lasts only as long as that does.
  [[nodiscard]] virtual Result<Content> buffer_value() = 0;
  /// The current content node itself, when this source reads content: untagged
  /// unions then try their alternatives on it without a copy.
  virtual const Content* borrow_content() noexcept { return nullptr; }
  /// The next value as a tree (text: repeated keys keep the last).
  [[nodiscard]] virtual Result<Value> value_tree() = 0;
  /// The next value as a tree that the reader keeps as it is and never looks
  /// into: may be moved out of the source's tree, or be null in a trial read.
  [[nodiscard]] virtual Result<Value> take_tree() { return value_tree(); }
  /// How trees are taken from this source and from content buffered from it.
  virtual Keeping keeping() const noexcept { return {}; }
  /// The next value as JSON text: the exact bytes from text, else its compact print.
  [[nodiscard]] virtual Result<std::string> raw_text() = 0;
  /// "invalid type: FOUND, expected WHAT" about the next value (taken when a scalar).
  [[nodiscard]] virtual Error invalid_type(std::string_view expected) = 0;
  /// Finishes an error raised by a codec after it took a value.
  [[nodiscard]] virtual Error fix(Error error) = 0;
  /// Elements or entries of the array or object just begun, when known (0 otherwise).
  virtual std::size_t size_hint() const noexcept { return 0; }
};

/// Reads JSON text in one forward pass.
class TextSource final : public Source {
 public:
  explicit TextSource(std::string_view text) noexcept : reader_(text) {}

  /// Only whitespace may remain after the value: else "trailing characters".
  [[nodiscard]] Result<void> finish();
  TextReader& reader() noexcept { return reader_; }

  Origin origin() const noexcept override { return Origin::Text; }
  [[nodiscard]] Result<NodeKind> peek() override;
  [[nodiscard]] Result<Scalar> take_scalar(Precision precision) override;
  [[nodiscard]] Result<bool> take_null() override;
  [[nodiscard]] Result<void> begin_object() override;
  [[nodiscard]] Result<std::optional<std::string_view>> next_key(bool first) override;
  [[nodiscard]] Result<void> end_object() override;
  [[nodiscard]] Error fail_object(Error error) override;
  [[nodiscard]] Result<void> begin_array() override;
  [[nodiscard]] Result<bool> next_element(bool first) override;
  [[nodiscard]] Result<void> end_array() override;
  [[nodiscard]] Result<void> end_record_array(std::size_t taken) override;
  [[nodiscard]] Error fail_array(Error error) override;
  [[nodiscard]] Result<EnumTag> begin_enum() override;
  [[nodiscard]] Result<void> end_enum() override;
  [[nodiscard]] Result<void> skip_value() override;
  [[nodiscard]] Result<Content> buffer_value() override;
  [[nodiscard]] Result<Value> value_tree() override;
  [[nodiscard]] Result<std::string> raw_text() override;
  [[nodiscard]] Error invalid_type(std::string_view expected) override;
  [[nodiscard]] Error fix(Error error) override;

 private:
  [[nodiscard]] Result<void> take_colon();

  TextReader reader_;
  bool pending_colon_ = false;  // a key was read; its ':' comes before the value
};

/// Reads a value tree, borrowed for the source's lifetime. Given a tree that
/// its owner gives up (an rvalue), it moves out the values that readers keep
/// whole instead of copying them, and leaves the tree unspecified.
class ValueSource final : public Source {
 public:
  explicit ValueSource(const Value& root) noexcept : current_(&root) {}
  explicit ValueSource(Value&& root) noexcept : current_(&root), taking_(true) {}

  Origin origin() const noexcept override { return Origin::Value; }
  [[nodiscard]] Result<NodeKind> peek() override;
  [[nodiscard]] Result<Scalar> take_scalar(Precision precision) override;
  [[nodiscard]] Result<bool> take_null() override;
  [[nodiscard]] Result<void> begin_object() override;
  [[nodiscard]] Result<std::optional<std::string_view>> next_key(bool first) override;
  [[nodiscard]] Result<void> end_object() override;
  [[nodiscard]] Error fail_object(Error error) override { return error; }
  [[nodiscard]] Result<void> begin_array() override;
  [[nodiscard]] Result<bool> next_element(bool first) override;
  [[nodiscard]] Result<void> end_array() override;
  [[nodiscard]] Result<void> end_record_array(std::size_t taken) override;
  [[nodiscard]] Error fail_array(Error error) override { return error; }
  [[nodiscard]] Result<EnumTag> begin_enum() override;
  [[nodiscard]] Result<void> end_enum() override { return {}; }
  [[nodiscard]] Result<void> skip_value() override { return {}; }
  [[nodiscard]] Result<Content> buffer_value() override;
  [[nodiscard]] Result<Value> value_tree() override;
  [[nodiscard]] Result<std::string> raw_text() override;
  [[nodiscard]] Error invalid_type(std::string_view expected) override;
  [[nodiscard]] Error fix(Error error) override { return error; }
  std::size_t size_hint() const noexcept override;
  Keeping keeping() const noexcept override { return {taking_ ? Keeping::Mode::Move : Keeping::Mode::Copy}; }

 private:
  struct Frame {
    const Value* items = nullptr;     // array elements
    const Member* members = nullptr;  // object members
    std::size_t size = 0;
    std::size_t next = 0;
  };
  const Value* current_;
  bool taking_ = false;  // the tree was given up
  std::vector<Frame> frames_;
};

/// Reads buffered content, borrowed for the source's lifetime; borrowed nodes
/// of a value tree are read as the content they would convert to. Content
/// buffered by a reader within another gets that reader's `keeping()`.
class ContentSource final : public Source {
 public:
  explicit ContentSource(const Content& root, Keeping keeping = {}) noexcept : keeping_(keeping) { point_at(root); }

  Origin origin() const noexcept override { return Origin::Content; }
  [[nodiscard]] Result<NodeKind> peek() override;
  [[nodiscard]] Result<Scalar> take_scalar(Precision precision) override;
  [[nodiscard]] Result<bool> take_null() override;
  [[nodiscard]] Result<void> begin_object() override;
  [[nodiscard]] Result<std::optional<std::string_view>> next_key(bool first) override;
  [[nodiscard]] Result<void> end_object() override;
  [[nodiscard]] Error fail_object(Error error) override { return error; }
  [[nodiscard]] Result<void> begin_array() override;
  [[nodiscard]] Result<bool> next_element(bool first) override;
  [[nodiscard]] Result<void> end_array() override;
  [[nodiscard]] Result<void> end_record_array(std::size_t taken) override;
  [[nodiscard]] Error fail_array(Error error) override { return error; }
  [[nodiscard]] Result<EnumTag> begin_enum() override;
  [[nodiscard]] Result<void> end_enum() override { return {}; }
  [[nodiscard]] Result<void> skip_value() override { return {}; }
  [[nodiscard]] Result<Content> buffer_value() override;
  const Content* borrow_content() noexcept override { return content_; }
  [[nodiscard]] Result<Value> value_tree() override;
  [[nodiscard]] Result<Value> take_tree() override;
  [[nodiscard]] Result<std::string> raw_text() override;
  [[nodiscard]] Error invalid_type(std::string_view expected) override;
  [[nodiscard]] Error fix(Error error) override { return error; }
  std::size_t size_hint() const noexcept override;
  Keeping keeping() const noexcept override { return keeping_; }

 private:
  // The node read next: content, or (content_ null) a node of a borrowed tree.
  void point_at(const Content& node) noexcept;
  void point_at(Value& node) noexcept {
    content_ = nullptr;
    value_ = &node;
  }

  struct Frame {
    union {
      const Content* items;
      const Content::Entry* entries;
      Value* tree_items;  // when `tree`
      Member* members;    // when `tree`
    };
    std::size_t size;
    std::size_t next;
    bool tree;
  };
  const Content* content_ = nullptr;
  Value* value_ = nullptr;
  Keeping keeping_;
  std::vector<Frame> frames_;
};

}  // namespace lumivale::json
