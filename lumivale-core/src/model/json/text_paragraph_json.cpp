#include "lumivale/core/model/json/text_paragraph_json.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "lumivale/base/try.hpp"

LUMIVALE_JSON_INSTANTIATE_RECORD(core::TextParagraph)

namespace lumivale::core::json_forms {
namespace {

constexpr std::uint8_t deepest_list_level = 8;

json::Error not_readable(std::string_view what) { return json::msg::custom(std::string(what)); }

// Integers of either sign, clamped to the list start range; anything else fails.
json::Result<std::uint32_t> list_start(const json::Value& value) {
  switch (value.kind()) {
    case json::Value::Kind::U64:
      return clamp_list_start_unsigned(value.as_u64());
    case json::Value::Kind::I64:
      return clamp_list_start(value.as_i64());
    default:
      return std::unexpected(not_readable("list start is not an integer"));
  }
}

json::Result<TextList> text_list_from_value(const json::Value& value) {
  const json::Object* object = value.if_object();
  if (object == nullptr) return std::unexpected(not_readable("list is not an object"));
  TextList list;
  if (const json::Value* level = object->find("level")) {
    if (level->kind() != json::Value::Kind::U64 || level->as_u64() > 255) {
      return std::unexpected(not_readable("list level is not a u8"));
    }
    // Renderers nest at most this deep.
    list.level = static_cast<std::uint8_t>(std::min<std::uint64_t>(level->as_u64(), deepest_list_level));
  }
  const json::Value* kind = object->find("kind");
  if (kind == nullptr || !kind->is_string()) return std::unexpected(not_readable("list kind is missing"));
  if (kind->as_string() == "bullet") {
    Bullet bullet;
    if (const json::Value* glyph = object->find("glyph")) {
      if (!glyph->is_string()) return std::unexpected(not_readable("bullet glyph is not a string"));
      if (!glyph->as_string().empty()) bullet.glyph = glyph->as_string();
    }
    if (const json::Value* family = object->find("family"); family != nullptr && !family->is_null()) {
      if (!family->is_string()) return std::unexpected(not_readable("bullet family is not a string"));
      bullet.family = family->as_string();
    }
    list.marker = std::move(bullet);
  } else if (kind->as_string() == "number") {
    Number number;
    if (const json::Value* scheme = object->find("scheme")) {
      auto read = LUMIVALE_TRY(json::from_value<NumberScheme>(*scheme));
      number.scheme = read;
    }
    if (const json::Value* start = object->find("start")) {
      auto read = LUMIVALE_TRY(list_start(*start));
      number.start = read;
    }
    list.marker = number;
  } else {
    return std::unexpected(not_readable("unknown list kind"));
  }
  return list;
}

// The members of a list in writing order, for both printings.
template <typename Emit>
void list_members(const TextList& list, Emit&& emit) {
  if (const auto* bullet = std::get_if<Bullet>(&list.marker)) {
    emit("kind", json::Value("bullet"));
    if (bullet->glyph != default_bullet_glyph) emit("glyph", json::Value(bullet->glyph));
    if (bullet->family) emit("family", json::Value(*bullet->family));
  } else {
    const auto& number = std::get<Number>(list.marker);
    emit("kind", json::Value("number"));
    if (number.scheme != NumberScheme::ArabicPeriod) emit("scheme", json::to_value(number.scheme));
    if (number.start != 1) emit("start", json::Value(number.start));
  }
  if (list.level != 0) emit("level", json::Value(list.level));
}

}  // namespace

void write_text_list(json::TextWriter& writer, const TextList& list) {
  writer.begin_object();
  list_members(list, [&](std::string_view key, const json::Value& value) {
    writer.key(key);
    writer.value(value);
  });
  writer.end_object();
}

json::Value text_list_value(const TextList& list) {
  json::Object object;
  list_members(list,
               [&](std::string_view key, json::Value value) { object.insert(std::string(key), std::move(value)); });
  return json::Value(std::move(object));
}

namespace {

// An object of exactly one key, "points" or "proportion", holding a number;
// clamped, and none when not finite.
json::Result<std::optional<LineSpacing>> line_spacing_from_value(const json::Value& value) {
  const json::Object* object = value.if_object();
  if (object == nullptr || object->size() != 1)
    return std::unexpected(not_readable("line spacing is no one-key object"));
  const auto& member = object->members().front();
  LineSpacing spacing;
  if (member.key == "points") {
    spacing.kind = LineSpacing::Kind::Points;
  } else if (member.key == "proportion") {
    spacing.kind = LineSpacing::Kind::Proportion;
  } else {
    return std::unexpected(not_readable("unknown line spacing"));
  }
  if (!member.value.is_number()) return std::unexpected(not_readable("line spacing is not a number"));
  spacing.value = static_cast<float>(member.value.as_number());
  return clamp_line_spacing(spacing);
}

}  // namespace

void write_line_spacing(json::TextWriter& writer, const LineSpacing& spacing) {
  writer.begin_object();
  writer.key(spacing.kind == LineSpacing::Kind::Points ? "points" : "proportion");
  writer.f32(spacing.value);
  writer.end_object();
}

json::Value line_spacing_value(const LineSpacing& spacing) {
  json::Object object;
  object.insert(spacing.kind == LineSpacing::Kind::Points ? "points" : "proportion", json::Value(spacing.value));
  return json::Value(std::move(object));
}

}  // namespace lumivale::core::json_forms

namespace lumivale::json {

Result<void> Codec<core::TextList>::read(Source& source, core::TextList& out) {
  auto tree = LUMIVALE_TRY(source.value_tree());
  auto list = core::json_forms::text_list_from_value(tree);
  if (!list) return std::unexpected(source.fix(std::move(list).error()));
  out = std::move(*list);
  return {};
}

Result<void> LenientTextList::read(Source& source, std::optional<core::TextList>& out) {
  out.reset();
  auto kind = LUMIVALE_TRY(source.peek());
  if (kind != NodeKind::Object) {
    // No list, but the value is read (and checked) all the same.
    LUMIVALE_TRY(source.value_tree());
    return {};
  }
  // Entry by entry, counting the keys a list reads: a tree of the whole object
  // would keep only the later of two. Other keys are read and dropped.
  constexpr std::array<std::string_view, 6> read_keys = {"kind", "level", "glyph", "family", "scheme", "start"};
  std::array<int, read_keys.size()> given{};
  Object entries;
  if (auto r = source.begin_object(); !r) return r;
  for (bool first = true;; first = false) {
    auto key = source.next_key(first);
    if (!key) return std::unexpected(source.fail_object(std::move(key).error()));
    if (!*key) break;
    const auto at = std::find(read_keys.begin(), read_keys.end(), **key);
    std::string name(**key);
    auto value = source.value_tree();
    if (!value) return std::unexpected(source.fail_object(std::move(value).error()));
    if (at == read_keys.end()) continue;
    ++given[static_cast<std::size_t>(at - read_keys.begin())];
    entries.insert(std::move(name), std::move(*value));
  }
  if (auto r = source.end_object(); !r) return r;
  auto list = core::json_forms::text_list_from_value(Value(std::move(entries)));
  if (!list) return {};
  // "kind", "level", then the marker's own two keys.
  const std::size_t marker = std::holds_alternative<core::Bullet>(list->marker) ? 2 : 4;
  if (given[0] > 1 || given[1] > 1 || given[marker] > 1 || given[marker + 1] > 1) return {};
  out = std::move(*list);
  return {};
}

Result<void> LenientLineSpacing::read(Source& source, std::optional<core::LineSpacing>& out) {
  auto tree = LUMIVALE_TRY(source.value_tree());
  auto spacing = core::json_forms::line_spacing_from_value(tree);
  out = spacing ? *spacing : std::nullopt;
  return {};
}

}  // namespace lumivale::json
