// The content an item carries, one alternative per kind of the Yjs wire format.
//
// `Content` holds exactly one of the nine kinds, in wire order, so that
// `content_ref(c)` (1..9) is the number written in an item's info byte. The
// length of a content is the number of clocks it spans: UTF-16 code units for a
// string, one per element for Any and legacy JSON, one for every other kind.
// Format and Deleted content is not countable: it takes no index position in a
// text or array.
//
// JSON texts (legacy JSON, embeds, formats) are kept as the text received and
// written back unchanged. Shared types are kept as their kind and name only;
// the document gives them their contents.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "lumivale/ydoc/any.hpp"
#include "lumivale/ydoc/encoding.hpp"
#include "lumivale/ydoc/id.hpp"

namespace lumivale::ydoc {

/// The kinds of shared type, by the number that names them on the wire.
enum class TypeRef : std::uint8_t {
  Array = 0,
  Map = 1,
  Text = 2,
  XmlElement = 3,  ///< named by its node name
  XmlFragment = 4,
  XmlHook = 5,  ///< named by its hook name
  XmlText = 6,
};

/// Content that was deleted and garbage collected: only its length is left.
struct DeletedContent {
  Clock length = 0;
  friend bool operator==(const DeletedContent&, const DeletedContent&) = default;
};

/// Values of the legacy JSON kind, each a JSON text or the word `undefined`.
struct JsonContent {
  std::vector<std::string> values;
  friend bool operator==(const JsonContent&, const JsonContent&) = default;
};

struct BinaryContent {
  Bytes bytes;
  friend bool operator==(const BinaryContent&, const BinaryContent&) = default;
};

/// Text: well-formed UTF-8 and its length in UTF-16 code units.
struct StringContent {
  std::string text;
  Clock utf16_length = 0;

  /// Measures `text`, replacing ill-formed UTF-8 with U+FFFD as a JavaScript peer would.
  static StringContent from_utf8(std::string_view text);
  friend bool operator==(const StringContent&, const StringContent&) = default;
};

/// An embedded object of a text, as a JSON text.
struct EmbedContent {
  std::string json;
  friend bool operator==(const EmbedContent&, const EmbedContent&) = default;
};

/// A formatting mark of a text: attribute key and JSON value (`null` ends the attribute).
struct FormatContent {
  std::string key;
  std::string json;
  friend bool operator==(const FormatContent&, const FormatContent&) = default;
};

/// A nested shared type.
struct TypeContent {
  TypeRef type = TypeRef::Array;
  std::string name;  ///< node name of an XmlElement, hook name of an XmlHook, else empty
  friend bool operator==(const TypeContent&, const TypeContent&) = default;
};

struct AnyContent {
  std::vector<Any> values;
  friend bool operator==(const AnyContent&, const AnyContent&) = default;
};

/// A sub-document: its guid and its options object.
struct DocContent {
  std::string guid;
  Any options;
  friend bool operator==(const DocContent&, const DocContent&) = default;
};

using Content = std::variant<DeletedContent, JsonContent, BinaryContent, StringContent, EmbedContent, FormatContent,
                             TypeContent, AnyContent, DocContent>;

/// The wire number of the content's kind, 1..9.
inline std::uint8_t content_ref(const Content& content) noexcept {
  return static_cast<std::uint8_t>(content.index() + 1);
}
Clock content_length(const Content& content) noexcept;
bool content_countable(const Content& content) noexcept;

/// Cuts `content` at `offset` (0 < offset < length) and returns the right part.
/// Only Deleted, JSON, String and Any content splits; a string cut inside a
/// surrogate pair gets U+FFFD on both sides, as yjs does. Other kinds return none.
std::optional<Content> split_content(Content& content, Clock offset);
/// Appends `right` to `left` when both are of the same kind and it merges
/// (Deleted, JSON, String, Any); otherwise returns false and leaves both untouched.
bool merge_content(Content& left, Content&& right);

/// The content's payload from `offset` on (0 for the whole; non-zero only for
/// splittable kinds). A string written from inside a surrogate pair starts with U+FFFD.
void write_content(Encoder& out, const Content& content, Clock offset = 0);
/// Reads the payload of content kind `ref` (1..9), validating every text.
[[nodiscard]] std::expected<Content, Error> read_content(Decoder& in, std::uint8_t ref);

}  // namespace lumivale::ydoc
