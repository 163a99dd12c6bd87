#include "lumivale/core/geometry/icons.hpp"

#include <array>
#include <charconv>
#include <cstdio>
#include <cstdlib>

#include <fmt/format.h>

#include "lumivale/base/ascii.hpp"
#include "lumivale/base/try.hpp"

namespace lumivale::core {
namespace {

// An array, not a string_view: its length is known without scanning 680 KiB
// at compile time.
constexpr char builtin_table_bytes[] =
#include "icons/lucide_icons.inc"
    ;
constexpr std::string_view builtin_table{builtin_table_bytes, sizeof builtin_table_bytes - 1};

constexpr std::string_view header_prefix = "# source=";
constexpr double grid = 24.0;

// Splits at runs of ASCII white space.
std::vector<std::string_view> words_of(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && base::is_ascii_space(text[i])) ++i;
    std::size_t start = i;
    while (i < text.size() && !base::is_ascii_space(text[i])) ++i;
    if (i > start) words.push_back(text.substr(start, i - start));
  }
  return words;
}

std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (;;) {
    std::size_t at = text.find(separator);
    parts.push_back(text.substr(0, at));
    if (at == std::string_view::npos) return parts;
    text.remove_prefix(at + 1);
  }
}

std::optional<double> parse_coordinate(std::string_view word) {
  // from_chars takes no plus sign; a decimal reader does.
  const bool plus = word.starts_with('+');
  if (plus) word.remove_prefix(1);
  if (word.empty() || (plus && word.front() == '-')) return std::nullopt;
  double value = 0.0;
  auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (error != std::errc() || end != word.data() + word.size()) return std::nullopt;
  return value;
}

IconTableError error_at(IconTableError::Kind kind, std::size_t line, std::string_view detail = {}) {
  return IconTableError{kind, std::string(detail), line};
}

std::expected<std::vector<PathCommand>, IconTableError> parse_drawing(std::string_view drawing, std::size_t line) {
  const auto words = words_of(drawing);
  std::vector<PathCommand> commands;
  std::size_t next = 0;
  auto numbers = [&](std::size_t count) -> std::expected<std::array<double, 6>, IconTableError> {
    std::array<double, 6> values{};
    for (std::size_t k = 0; k < count; ++k) {
      std::optional<double> value = next < words.size() ? parse_coordinate(words[next]) : std::nullopt;
      if (!value) return std::unexpected(error_at(IconTableError::Kind::ExpectedCoordinate, line));
      values[k] = *value / grid;
      ++next;
    }
    return values;
  };
  while (next < words.size()) {
    const std::string_view op = words[next++];
    if (op == "M" || op == "L") {
      auto v = LUMIVALE_TRY(numbers(2));
      if (op == "M") {
        commands.push_back(MoveTo{v[0], v[1]});
      } else {
        commands.push_back(LineTo{v[0], v[1]});
      }
    } else if (op == "C") {
      auto v = LUMIVALE_TRY(numbers(6));
      commands.push_back(CubicTo{v[0], v[1], v[2], v[3], v[4], v[5]});
    } else if (op == "Z") {
      commands.push_back(Close{});
    } else {
      return std::unexpected(error_at(IconTableError::Kind::UnknownOp, line, op));
    }
  }
  return commands;
}

struct Catalogue {
  IconTable table;
  std::vector<std::string_view> names;
};

const Catalogue& catalogue() {
  static const Catalogue instance = [] {
    auto table = parse_icon_table(builtin_table);
    if (!table) {
      // The table is generated and compiled in; a refusal is a build fault.
      std::fputs(fmt::format("built-in icon table refused: {}\n", table.error().debug()).c_str(), stderr);
      std::abort();
    }
    Catalogue built{std::move(*table), {}};
    built.names.reserve(built.table.icons.size());
    for (const auto& entry : built.table.icons) built.names.push_back(entry.first);
    return built;
  }();
  return instance;
}

}  // namespace

std::string IconTableError::display() const {
  switch (kind) {
    case Kind::MissingHeaderKey:
      return fmt::format("icon table header: missing {}", detail);
    case Kind::MissingField:
      return fmt::format("icon table: {}: missing field", detail);
    case Kind::MalformedLine:
      return fmt::format("icon table: {}: malformed line", detail);
    case Kind::UnknownOp:
      return fmt::format("icon spec: unknown op {}", detail);
    case Kind::ExpectedCoordinate:
      return "icon spec: expected a coordinate";
    case Kind::MissingHeader:
      return "icon table: missing the source header";
  }
  return "icon table: unreadable";
}

std::string IconTableError::debug() const {
  static constexpr std::string_view names[] = {"MissingHeaderKey", "MissingField",       "MalformedLine",
                                               "UnknownOp",        "ExpectedCoordinate", "MissingHeader"};
  return fmt::format("IconTableError::{} at line {}: {}", names[static_cast<int>(kind)], line, display());
}

std::expected<IconTable, IconTableError> parse_icon_table(std::string_view text) {
  IconTable table;
  bool has_header = false;
  std::size_t line_number = 0;
  while (!text.empty()) {
    ++line_number;
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (end != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
    if (line.empty()) continue;

    if (line.starts_with(header_prefix)) {
      const auto words = words_of(line.substr(header_prefix.size()));
      std::optional<std::string_view> version, license;
      for (auto word : words) {
        if (!version && word.starts_with("version=")) version = word.substr(8);
        if (!license && word.starts_with("license=")) license = word.substr(8);
      }
      if (!version) return std::unexpected(error_at(IconTableError::Kind::MissingHeaderKey, line_number, "version"));
      if (!license) return std::unexpected(error_at(IconTableError::Kind::MissingHeaderKey, line_number, "license"));
      table.source = words.empty() ? std::string_view{} : words.front();
      table.version = *version;
      table.license = *license;
      has_header = true;
      continue;
    }
    if (line.starts_with('#')) continue;

    const auto fields = split(line, '\t');
    const std::string_view name = fields[0];
    if (fields.size() == 1) return std::unexpected(error_at(IconTableError::Kind::MissingField, line_number, name));
    if (fields[1].starts_with('=')) {
      if (fields.size() > 2) {
        return std::unexpected(error_at(IconTableError::Kind::MalformedLine, line_number, name));
      }
      table.aliases.insert_or_assign(name, fields[1].substr(1));
      continue;
    }
    if (fields.size() < 3) return std::unexpected(error_at(IconTableError::Kind::MalformedLine, line_number, name));
    auto commands = LUMIVALE_TRY(parse_drawing(fields[2], line_number));
    table.icons.insert_or_assign(name, Icon{std::move(commands), split(fields[1], ',')});
  }
  if (!has_header) return std::unexpected(error_at(IconTableError::Kind::MissingHeader, line_number));
  return table;
}

const Icon* IconTable::find(std::string_view name) const {
  if (auto icon = icons.find(name); icon != icons.end()) return &icon->second;
  if (auto alias = aliases.find(name); alias != aliases.end()) {
    if (auto icon = icons.find(alias->second); icon != icons.end()) return &icon->second;
  }
  return nullptr;
}

std::optional<std::string_view> IconTable::canonical_name(std::string_view name) const {
  if (auto icon = icons.find(name); icon != icons.end()) return icon->first;
  if (auto alias = aliases.find(name); alias != aliases.end()) return alias->second;
  return std::nullopt;
}

std::span<const std::string_view> IconTable::tags(std::string_view name) const {
  const Icon* icon = find(name);
  if (icon == nullptr) return {};
  return icon->tags;
}

std::string_view builtin_icon_table_text() { return builtin_table; }

const IconTable& icon_catalogue() { return catalogue().table; }

const Icon* icon_by_name(std::string_view name) { return catalogue().table.find(name); }

std::optional<std::string_view> canonical_icon_name(std::string_view name) {
  return catalogue().table.canonical_name(name);
}

std::span<const std::string_view> icon_tags(std::string_view name) { return catalogue().table.tags(name); }

std::span<const std::string_view> icon_names() { return catalogue().names; }

}  // namespace lumivale::core
