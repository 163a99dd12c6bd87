// Helpers of the ydoc tests: fixture files, hex, and the text notation in which
// tests/node/make-fixtures.mjs prints yjs' own decoding of each fixture, so that
// a test can compare what we decoded with what yjs decoded, line by line.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "lumivale/ydoc/any.hpp"
#include "lumivale/ydoc/awareness_update.hpp"
#include "lumivale/ydoc/content.hpp"
#include "lumivale/ydoc/delete_set.hpp"
#include "lumivale/ydoc/doc.hpp"
#include "lumivale/ydoc/state_vector.hpp"
#include "lumivale/ydoc/sync_message.hpp"
#include "lumivale/ydoc/undo.hpp"
#include "lumivale/ydoc/update.hpp"

namespace lumivale::ydoc {

/// GoogleTest prints errors by their debug text.
inline void PrintTo(const Error& error, std::ostream* os) { *os << error.debug(); }

}  // namespace lumivale::ydoc

namespace lumivale::ydoc::testing {

std::string fixture_path(std::string_view relative);
Bytes read_fixture(std::string_view relative);
/// The lines of a text fixture, without blank lines and `#` comments.
std::vector<std::string> read_fixture_lines(std::string_view relative);

Bytes from_hex(std::string_view hex);  ///< spaces are ignored
std::string to_hex(std::span<const std::uint8_t> bytes);

std::string describe(const Any& value);
std::string describe(const Content& content);
std::string describe(const Struct& s);
std::vector<std::string> describe(const DeleteSet& delete_set);
std::vector<std::string> describe(const StateVector& state_vector);
std::vector<std::string> describe(const Update& update);
std::string describe(const Message& message);
std::vector<std::string> describe(const AwarenessUpdate& update);

/// JSON.stringify of a string.
std::string json_quote(std::string_view text);
/// Reads a JSON string literal at the start of `text` (a lone surrogate escape
/// becomes U+FFFD, as UTF-8 cannot hold it); `consumed` gets its length.
std::string json_unquote(std::string_view text, std::size_t* consumed = nullptr);

/// A shared type's content in the notation of tests/node/make-scripts.mjs:
/// map(size){"key":value,...}, array(length)[value,...], text(length):"...".
std::string describe(const ReadTxn& txn, const Value& value);

/// An undo manager's stacks as tests/node/describe.mjs' describeStacks writes
/// yjs' ones: "undo:<item>,... redo:<item>,...", each item its insertions and
/// deletions (as snapshots with an empty state vector), before and after, in hex.
std::string describe(const UndoManager& undo);

// Splits an operation script line into words and JSON string literals
// (quotes kept).
std::vector<std::string> tokenize(const std::string& line);
/// "a,b,c" into its parts.
std::vector<std::string> split(std::string_view text, char separator);

}  // namespace lumivale::ydoc::testing
