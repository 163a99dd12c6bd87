#include "lumivale/json/raw.hpp"

#include <algorithm>
#include <vector>

#include "lumivale/base/try.hpp"
#include "lumivale/json/text_reader.hpp"
#include "lumivale/json/writer.hpp"

namespace lumivale::json {
namespace {

// The parsed form of opaque text, flattened into one string for comparison:
// objects sorted by key with the last repeat kept, strings decoded and re-quoted,
// other scalars as spelt. Fails past the depth limit.
class OpaqueCanon {
 public:
  explicit OpaqueCanon(std::string_view text) : reader_(text, OpaqueJson::kDepthLimit + 2) {}

  Result<std::string> run() {
    std::string out;
    LUMIVALE_TRY(walk(0, out));
    return out;
  }

 private:
  Result<void> walk(int level, std::string& out) {
    if (level >= OpaqueJson::kDepthLimit) return std::unexpected(msg::custom(std::string(kOpaqueDepthMessage)));
    int c = reader_.peek_nonspace();
    if (c == '"') {
      reader_.advance();
      auto s = LUMIVALE_TRY(reader_.string());
      out.push_back('s');
      append_json_string(out, s);
      return {};
    }
    if (c == '[') {
      reader_.advance();
      out.push_back('[');
      bool first = true;
      while (reader_.peek_nonspace() != ']') {
        if (!first) {
          reader_.advance();  // ','
          out.push_back(',');
        }
        first = false;
        if (auto r = walk(level + 1, out); !r) return r;
      }
      reader_.advance();
      out.push_back(']');
      return {};
    }
    if (c == '{') {
      reader_.advance();
      std::vector<std::pair<std::string, std::string>> members;
      bool first = true;
      while (reader_.peek_nonspace() != '}') {
        if (!first) reader_.advance();  // ','
        first = false;
        reader_.peek_nonspace();
        reader_.advance();  // '"'
        auto key = LUMIVALE_TRY(reader_.string());
        std::string k(key);
        reader_.peek_nonspace();
        reader_.advance();  // ':'
        std::string v;
        if (auto r = walk(level + 1, v); !r) return r;
        members.emplace_back(std::move(k), std::move(v));
      }
      reader_.advance();
      std::stable_sort(members.begin(), members.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
      out.push_back('{');
      bool first_out = true;
      for (std::size_t i = 0; i < members.size(); ++i) {
        if (i + 1 < members.size() && members[i + 1].first == members[i].first) continue;
        if (!first_out) out.push_back(',');
        first_out = false;
        append_json_string(out, members[i].first);
        out.push_back(':');
        out.append(members[i].second);
      }
      out.push_back('}');
      return {};
    }
    // A number or a literal, kept as spelt.
    auto span = LUMIVALE_TRY(reader_.raw());
    out.push_back('v');
    out.append(span);
    return {};
  }

  TextReader reader_;
};

bool within_depth(const Value& value, int level) {
  if (level >= OpaqueJson::kDepthLimit) return false;
  if (value.is_array()) {
    for (const Value& item : value.as_array()) {
      if (!within_depth(item, level + 1)) return false;
    }
  } else if (value.is_object()) {
    for (const Member& m : value.as_object()) {
      if (!within_depth(m.value, level + 1)) return false;
    }
  }
  return true;
}

}  // namespace

Result<RawJson> RawJson::from_text(std::string_view text) {
  TextReader reader(text);
  auto span = LUMIVALE_TRY(reader.raw());
  LUMIVALE_TRY(reader.finish());
  return RawJson(std::string(span));
}

Result<Value> RawJson::parse() const { return json::parse(text_); }

Result<OpaqueJson> OpaqueJson::from_text(std::string_view text) {
  TextReader reader(text);
  auto span = LUMIVALE_TRY(reader.raw());
  LUMIVALE_TRY(reader.finish());
  // Depth first: the tree parse below must not fail on depth with another text.
  LUMIVALE_TRY(OpaqueCanon(span).run());
  TextReader tree_reader(span, kDepthLimit + 2);
  auto value = LUMIVALE_TRY(tree_reader.value());
  OpaqueJson out;
  out.text_ = std::string(span);
  out.value_ = std::move(value);
  return out;
}

Result<OpaqueJson> OpaqueJson::from_value(const Value& value) {
  if (!within_depth(value, 0)) return std::unexpected(msg::custom(std::string(kOpaqueDepthMessage)));
  OpaqueJson out;
  out.text_ = print(value);
  out.value_ = value;
  return out;
}

bool operator==(const OpaqueJson& a, const OpaqueJson& b) {
  if (a.text_ == b.text_) return true;
  auto ca = OpaqueCanon(a.text_).run();
  auto cb = OpaqueCanon(b.text_).run();
  return ca && cb && *ca == *cb;
}

}  // namespace lumivale::json
