#include "test_support.hpp"

#include <fmt/format.h>

#include <bit>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "lumivale/base/hex.hpp"

namespace lumivale::ydoc::testing {
namespace {

// JSON.stringify of a string.
std::string quote(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          out += fmt::format("\\u{:04x}", static_cast<unsigned>(c));
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

std::string describe_id(Id id) { return fmt::format("{}:{}", id.client, id.clock); }

std::string bytes_hex(const Bytes& bytes) { return to_hex(bytes); }

template <class Range, class Describe>
std::string join(const Range& range, Describe describe_one) {
  std::string out;
  for (const auto& element : range) {
    if (!out.empty()) out += ',';
    out += describe_one(element);
  }
  return out;
}

}  // namespace

std::string fixture_path(std::string_view relative) { return fmt::format("{}/{}", LUMIVALE_FIXTURES, relative); }

Bytes read_fixture(std::string_view relative) {
  std::ifstream file(fixture_path(relative), std::ios::binary);
  if (!file) throw std::runtime_error("missing fixture " + std::string(relative));
  return Bytes(std::istreambuf_iterator<char>(file), {});
}

std::vector<std::string> read_fixture_lines(std::string_view relative) {
  std::ifstream file(fixture_path(relative));
  if (!file) throw std::runtime_error("missing fixture " + std::string(relative));
  std::vector<std::string> lines;
  for (std::string line; std::getline(file, line);) {
    if (!line.empty() && line[0] != '#') lines.push_back(line);
  }
  return lines;
}

Bytes from_hex(std::string_view hex) {
  std::string digits(hex);
  std::erase(digits, ' ');
  auto bytes = base::from_hex(digits);
  if (!bytes) throw std::runtime_error("bad hex " + std::string(hex));
  return std::move(*bytes);
}

std::string to_hex(std::span<const std::uint8_t> bytes) { return base::to_hex(bytes); }

std::string describe(const Any& value) {
  struct Describe {
    std::string operator()(Any::Undefined) const { return "undefined"; }
    std::string operator()(Any::Null) const { return "null"; }
    std::string operator()(bool b) const { return b ? "true" : "false"; }
    std::string operator()(double x) const { return fmt::format("num:{:016x}", std::bit_cast<std::uint64_t>(x)); }
    std::string operator()(std::int64_t n) const { return fmt::format("bigint:{}", n); }
    std::string operator()(const std::string& s) const { return "str:" + quote(s); }
    std::string operator()(const Bytes& b) const { return "bytes:" + bytes_hex(b); }
    std::string operator()(const Any::Array& a) const {
      return "[" + join(a, [](const Any& v) { return describe(v); }) + "]";
    }
    std::string operator()(const Any::Object& o) const {
      return "{" + join(o, [](const auto& entry) { return quote(entry.first) + ":" + describe(entry.second); }) + "}";
    }
  };
  return std::visit(Describe{}, value.value());
}

std::string describe(const Content& content) {
  struct Describe {
    std::string operator()(const DeletedContent& c) const { return fmt::format("deleted({})", c.length); }
    std::string operator()(const JsonContent& c) const {
      return "json[" + join(c.values, [](const std::string& v) { return v; }) + "]";
    }
    std::string operator()(const BinaryContent& c) const { return "binary(" + bytes_hex(c.bytes) + ")"; }
    std::string operator()(const StringContent& c) const { return "string(" + quote(c.text) + ")"; }
    std::string operator()(const EmbedContent& c) const { return "embed(" + c.json + ")"; }
    std::string operator()(const FormatContent& c) const { return "format(" + quote(c.key) + "," + c.json + ")"; }
    std::string operator()(const TypeContent& c) const {
      const auto ref = static_cast<unsigned>(c.type);
      if (c.type == TypeRef::XmlElement || c.type == TypeRef::XmlHook) {
        return fmt::format("type({},{})", ref, quote(c.name));
      }
      return fmt::format("type({})", ref);
    }
    std::string operator()(const AnyContent& c) const {
      return "any[" + join(c.values, [](const Any& v) { return describe(v); }) + "]";
    }
    std::string operator()(const DocContent& c) const {
      return "doc(" + quote(c.guid) + "," + describe(c.options) + ")";
    }
  };
  return std::visit(Describe{}, content);
}

std::string describe(const Struct& s) {
  if (const auto* gc = std::get_if<Gc>(&s)) return fmt::format("gc {} len={}", describe_id(gc->id), gc->length);
  if (const auto* skip = std::get_if<Skip>(&s)) {
    return fmt::format("skip {} len={}", describe_id(skip->id), skip->length);
  }
  const Item& item = std::get<Item>(s);
  std::string out = fmt::format("item {} len={}", describe_id(item.id), item.length());
  if (item.origin) out += " origin=" + describe_id(*item.origin);
  if (item.right_origin) out += " right=" + describe_id(*item.right_origin);
  if (const auto* root = std::get_if<std::string>(&item.parent)) out += " parent=" + quote(*root);
  if (const auto* parent = std::get_if<Id>(&item.parent)) out += " parent=" + describe_id(*parent);
  if (item.parent_sub) out += " sub=" + quote(*item.parent_sub);
  return out + " " + describe(item.content);
}

std::vector<std::string> describe(const DeleteSet& delete_set) {
  std::vector<std::string> lines;
  for (const auto& [client, ranges] : delete_set.clients()) {
    std::string line = fmt::format("delete {}", client);
    for (const DeleteRange& range : ranges) line += fmt::format(" {}+{}", range.clock, range.length);
    lines.push_back(std::move(line));
  }
  return lines;
}

std::vector<std::string> describe(const StateVector& state_vector) {
  std::vector<std::string> lines;
  for (const auto& [client, clock] : state_vector.clocks()) lines.push_back(fmt::format("clock {}:{}", client, clock));
  return lines;
}

std::vector<std::string> describe(const Update& update) {
  std::vector<std::string> lines;
  for (const ClientStructs& section : update.clients) {
    for (const Struct& s : section.structs) lines.push_back(describe(s));
  }
  for (std::string& line : describe(update.delete_set)) lines.push_back(std::move(line));
  return lines;
}

std::string describe(const Message& message) {
  struct Describe {
    std::string operator()(const SyncStep1& m) const { return "sync-step1 " + bytes_hex(m.state_vector); }
    std::string operator()(const SyncStep2& m) const { return "sync-step2 " + bytes_hex(m.update); }
    std::string operator()(const SyncUpdate& m) const { return "sync-update " + bytes_hex(m.update); }
    std::string operator()(const AwarenessMessage& m) const { return "awareness " + bytes_hex(m.update); }
    std::string operator()(const AuthMessage& m) const {
      return m.denied_reason ? "auth-denied " + quote(*m.denied_reason) : "auth-granted";
    }
    std::string operator()(const QueryAwarenessMessage&) const { return "query-awareness"; }
    std::string operator()(const OtherMessage& m) const {
      return fmt::format("other {} {}", m.tag, bytes_hex(m.payload));
    }
  };
  return std::visit(Describe{}, message);
}

std::string json_quote(std::string_view text) { return quote(text); }

std::string json_unquote(std::string_view text, std::size_t* consumed) {
  std::string out;
  std::size_t i = 1;  // past the opening quote
  const auto append_code_point = [&](std::uint32_t cp) {
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  };
  const auto hex4 = [&](std::size_t at) {
    return static_cast<std::uint32_t>(std::stoul(std::string(text.substr(at, 4)), nullptr, 16));
  };
  while (i < text.size() && text[i] != '"') {
    if (text[i] != '\\') {
      out += text[i++];
      continue;
    }
    const char escape = text[i + 1];
    i += 2;
    switch (escape) {
      case 'b':
        out += '\b';
        break;
      case 'f':
        out += '\f';
        break;
      case 'n':
        out += '\n';
        break;
      case 'r':
        out += '\r';
        break;
      case 't':
        out += '\t';
        break;
      case 'u': {
        std::uint32_t cp = hex4(i);
        i += 4;
        if (cp >= 0xD800 && cp < 0xDC00 && text.substr(i, 2) == "\\u" && hex4(i + 2) >= 0xDC00 &&
            hex4(i + 2) < 0xE000) {
          cp = 0x10000 + ((cp - 0xD800) << 10) + (hex4(i + 2) - 0xDC00);
          i += 6;
        } else if (cp >= 0xD800 && cp < 0xE000) {
          cp = 0xFFFD;
        }
        append_code_point(cp);
        break;
      }
      default:
        out += escape;
    }
  }
  if (consumed) *consumed = i + 1;
  return out;
}

std::string describe(const UndoManager& undo) {
  const auto ranges = [](const DeleteSet& ds) { return to_hex(Snapshot{ds, {}}.encode_v1()); };
  const auto snapshot = [](const std::optional<Snapshot>& s) { return s ? to_hex(s->encode_v1()) : std::string("-"); };
  const auto items = [&](std::span<const StackItem> stack) {
    std::string out;
    for (const StackItem& item : stack) {
      out += fmt::format("{}{}/{}/{}/{}", out.empty() ? "" : ",", ranges(item.insertions()), ranges(item.deletions()),
                         snapshot(item.before()), snapshot(item.after()));
    }
    return out;
  };
  return "undo:" + items(undo.undo_stack()) + " redo:" + items(undo.redo_stack());
}

std::string describe(const ReadTxn& txn, const Value& value) {
  struct Describe {
    const ReadTxn& txn;
    std::string operator()(const Any& any) const { return describe(any); }
    std::string operator()(const Bytes& bytes) const { return "binary:" + bytes_hex(bytes); }
    std::string operator()(const MapRef& map) const {
      std::string out = fmt::format("map({}){{", map.size(txn));
      bool first = true;
      for (const auto& [key, element] : map.entries(txn)) {
        if (!first) out += ',';
        first = false;
        out += quote(key) + ":" + describe(txn, element);
      }
      return out + "}";
    }
    std::string operator()(const ArrayRef& array) const {
      return fmt::format("array({})[", array.len(txn)) +
             join(array.to_vector(txn), [&](const Value& v) { return describe(txn, v); }) + "]";
    }
    std::string operator()(const TextRef& text) const {
      return fmt::format("text({}):", text.len(txn)) + quote(text.to_string(txn));
    }
    std::string operator()(const OtherTypeRef&) const { return "other"; }
    std::string operator()(const Value::SubDocument& doc) const { return "doc:" + quote(doc.guid); }
    std::string operator()(const Value::LegacyJson& json) const { return "json:" + json.json; }
    std::string operator()(const Value::Embed& embed) const { return "embed:" + embed.json; }
  };
  return std::visit(Describe{txn}, value.variant());
}

std::vector<std::string> describe(const AwarenessUpdate& update) {
  std::vector<std::string> lines;
  for (const AwarenessEntry& entry : update.entries) {
    lines.push_back(fmt::format("entry {} {} {}", entry.client, entry.clock, entry.state_json));
  }
  return lines;
}

std::vector<std::string> tokenize(const std::string& line) {
  std::vector<std::string> tokens;
  std::size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ') {
      ++i;
      continue;
    }
    std::size_t end = i;
    if (line[i] == '"') {
      for (++end; end < line.size() && line[end] != '"'; ++end) {
        if (line[end] == '\\') ++end;
      }
      ++end;
    } else {
      while (end < line.size() && line[end] != ' ') ++end;
    }
    tokens.push_back(line.substr(i, end - i));
    i = end;
  }
  return tokens;
}

std::vector<std::string> split(std::string_view text, char separator) {
  std::vector<std::string> parts;
  for (std::size_t from = 0; from <= text.size();) {
    std::size_t to = text.find(separator, from);
    if (to == std::string_view::npos) to = text.size();
    parts.emplace_back(text.substr(from, to - from));
    from = to + 1;
  }
  return parts;
}

}  // namespace lumivale::ydoc::testing
