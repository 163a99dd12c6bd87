// The built-in icon catalogue: about eighteen hundred line icons (the Lucide
// set, ISC licence) drawn in the unit box, found by name or by an older alias.
//
//   if (const Icon* icon = icon_by_name("alert-circle")) paint(icon->commands);
//
// The catalogue is parsed from a text table compiled into the program, once,
// on the first lookup from any thread; lookups then return references into it
// that stay valid until the program ends. `parse_icon_table` reads any table
// of the same format, for tests and tools.
#pragma once

#include <cstddef>
#include <expected>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "lumivale/core/model/style.hpp"

namespace lumivale::core {

struct Icon {
  std::vector<PathCommand> commands;   // unit box: the 24-unit grid divided by 24
  std::vector<std::string_view> tags;  // search words, borrowed from the table text
};

// A parsed table. Names, tags and header words borrow the text it was parsed
// from, which must outlive it. Maps order their keys by bytes.
struct IconTable {
  std::string_view source;
  std::string_view version;
  std::string_view license;
  std::map<std::string_view, Icon, std::less<>> icons;
  std::map<std::string_view, std::string_view, std::less<>> aliases;  // old name -> current name

  // The icon named exactly `name`, else the icon its alias names (one step).
  const Icon* find(std::string_view name) const;
  // `name` when it is an icon, the alias's target when it is an alias (not
  // checked to exist), else nothing.
  std::optional<std::string_view> canonical_name(std::string_view name) const;
  // The icon's search words, the alias resolved as by `find`; empty when unknown.
  std::span<const std::string_view> tags(std::string_view name) const;
};

// Why a table text was refused; `line` is 1-based.
struct IconTableError {
  enum class Kind {
    MissingHeaderKey,    // the source header lacks "version=" or "license=" (detail: the key)
    MissingField,        // a record line without a tab (detail: the name)
    MalformedLine,       // an alias with a third field, or an icon without a drawing (detail: the name)
    UnknownOp,           // a drawing word that is no command (detail: the word)
    ExpectedCoordinate,  // a number missing or unreadable after a command
    MissingHeader,       // no source header in the whole text
  };
  Kind kind = Kind::MissingHeader;
  std::string detail;
  std::size_t line = 0;

  std::string display() const;
  std::string debug() const;
  friend bool operator==(const IconTableError&, const IconTableError&) = default;
};

[[nodiscard]] std::expected<IconTable, IconTableError> parse_icon_table(std::string_view text);
// The table would point into a string about to be destroyed.
[[nodiscard]] std::expected<IconTable, IconTableError> parse_icon_table(std::string&& text) = delete;

// The table compiled into the program.
std::string_view builtin_icon_table_text();
// The built-in catalogue, parsed on first use.
const IconTable& icon_catalogue();

// Lookups in the built-in catalogue; see IconTable.
const Icon* icon_by_name(std::string_view name);
std::optional<std::string_view> canonical_icon_name(std::string_view name);
std::span<const std::string_view> icon_tags(std::string_view name);
// The names of all icons, aliases left out, in byte order.
std::span<const std::string_view> icon_names();

}  // namespace lumivale::core
