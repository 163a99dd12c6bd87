#include "lumivale/core/bundle/deck_document.hpp"

#include <charconv>
#include <cmath>

#include <fmt/format.h>

#include "lumivale/base/try.hpp"
#include "lumivale/base/utf8.hpp"
#include "lumivale/core/model/json/deck_json_calls.hpp"
#include "lumivale/core/model/json/values_json.hpp"

namespace lumivale::core {
namespace {

constexpr std::size_t version_quote_limit = 64;

// The first characters (not bytes) of a version text quoted in errors.
std::string first_characters(std::string_view text, std::size_t count) {
  std::size_t end = 0;
  for (std::size_t seen = 0; end < text.size() && seen < count; ++seen) {
    ++end;
    while (end < text.size() && base::is_utf8_continuation(text[end])) ++end;
  }
  return std::string(text.substr(0, end));
}

std::optional<std::uint64_t> parse_part(std::string_view part) {
  if (!part.empty() && part.front() == '+') part.remove_prefix(1);
  if (part.empty()) return std::nullopt;
  for (char c : part) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  std::uint64_t value = 0;
  auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
  if (error != std::errc() || end != part.data() + part.size()) return std::nullopt;
  return value;
}

BundleError malformed(std::string detail) { return BundleError{BundleError::Kind::Malformed, std::move(detail)}; }

bool is_line_shape(const json::Value& element) {
  const json::Value* kind = element.find("kind");
  if (kind == nullptr) return false;
  const json::Value* type = kind->find("type");
  const json::Value* shape = kind->find("shape");
  return type && type->is_string() && type->as_string() == "shape" && shape && shape->is_string() &&
         shape->as_string() == "line";
}

// Calls `visit` for every line shape element, in document order.
template <typename Visit>
void for_each_line_shape(json::Value& deck_value, Visit&& visit) {
  json::Value* slides = deck_value.is_object() ? deck_value.as_object().find("slides") : nullptr;
  if (slides == nullptr || !slides->is_array()) return;
  for (auto& slide : slides->as_array()) {
    json::Value* elements = slide.is_object() ? slide.as_object().find("elements") : nullptr;
    if (elements == nullptr || !elements->is_array()) continue;
    for (auto& element : elements->as_array()) {
      if (element.is_object() && is_line_shape(element)) visit(element.as_object());
    }
  }
}

json::Value point_value(double x, double y) {
  json::Object point;
  point.insert("x", json::Value(x));
  point.insert("y", json::Value(y));
  return json::Value(std::move(point));
}

std::optional<std::pair<double, double>> read_point(const json::Value* point) {
  if (point == nullptr) return std::nullopt;
  const json::Value* x = point->find("x");
  const json::Value* y = point->find("y");
  if (x == nullptr || y == nullptr || !x->is_number() || !y->is_number()) return std::nullopt;
  return std::pair{x->as_number(), y->as_number()};
}

}  // namespace

std::string BundleError::display() const {
  switch (kind) {
    case Kind::NotABundle:
      return "not a .deck bundle: " + detail;
    case Kind::Malformed:
      return "malformed bundle: " + detail;
    case Kind::UnsupportedVersion:
      return "unsupported format version: " + detail;
    case Kind::NewerFormat:
      return fmt::format("deck format {} is newer than supported format {}", detail, document_format_version);
    case Kind::MissingDeckJson:
      return "bundle has no deck.json entry";
    case Kind::Io:
      return "i/o error: " + detail;
  }
  return detail;
}

std::string BundleError::debug() const {
  constexpr std::string_view names[] = {"NotABundle",  "Malformed",       "UnsupportedVersion",
                                        "NewerFormat", "MissingDeckJson", "Io"};
  return fmt::format("{}({:?})", names[static_cast<int>(kind)], detail);
}

namespace {

std::optional<ParsedVersion> parse_format_version(std::string_view text) {
  std::uint64_t parts[3];
  std::size_t count = 0;
  std::size_t start = 0;
  while (true) {
    std::size_t dot = text.find('.', start);
    std::string_view part = text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    if (count == 3) return std::nullopt;
    auto value = parse_part(part);
    if (!value) return std::nullopt;
    parts[count++] = *value;
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  if (count != 3) return std::nullopt;
  return ParsedVersion{parts[0], parts[1], parts[2]};
}

// Accepts any version up to the supported one; later ones are refused.
std::expected<void, BundleError> check_format_version(std::string_view found) {
  auto version = parse_format_version(found);
  if (!version) {
    return std::unexpected(
        BundleError{BundleError::Kind::UnsupportedVersion, first_characters(found, version_quote_limit)});
  }
  if (*version > *parse_format_version(document_format_version)) {
    return std::unexpected(BundleError{BundleError::Kind::NewerFormat, first_characters(found, version_quote_limit)});
  }
  return {};
}

}  // namespace

void prune_theme_revisions(Deck& deck) {
  auto kept = [&](const ThemeSnapshot& snapshot) {
    if (deck.active_theme_id && deck.active_theme_revision_id && *deck.active_theme_id == snapshot.theme_id &&
        *deck.active_theme_revision_id == snapshot.revision_id) {
      return true;
    }
    for (const auto& slide : deck.slides) {
      const TemplateBinding* binding = slide.template_binding ? slide.template_binding->binding() : nullptr;
      if (binding == nullptr) continue;
      const auto& theme_id = binding->theme_id;
      const auto& revision_id = binding->theme_revision_id;
      if (theme_id && revision_id) {
        if (*theme_id == snapshot.theme_id && *revision_id == snapshot.revision_id) return true;
      } else if (theme_id) {
        if (*theme_id == snapshot.theme_id) return true;
      } else if (revision_id) {
        if (*revision_id == snapshot.revision_id) return true;
      }
    }
    return false;
  };
  std::erase_if(deck.theme_revisions, [&](const ThemeSnapshot& snapshot) { return !kept(snapshot); });
}

LinePoints line_end_points(const Transform& t) {
  const double cy = t.h * 0.5 + t.y;
  if (t.rotation == 0.0) return {t.x, cy, t.x + t.w, cy};
  const double cx = t.w * 0.5 + t.x;
  const double a = t.rotation * 0.017453292519943295;
  const double s = std::sin(a);
  const double c = std::cos(a);
  const double dl = t.x - cx;
  const double dr = (t.x + t.w) - cx;
  const double z = cy - cy;
  return {(dl * c - z * s) + cx, (z * c + dl * s) + cy, (dr * c - z * s) + cx, (cy + dr * s) + z * c};
}

void lines_to_points(json::Value& deck_value) {
  for_each_line_shape(deck_value, [](json::Object& element) {
    const json::Value* transform = element.find("transform");
    if (transform == nullptr) return;
    auto read = json::from_value<Transform>(*transform);
    if (!read) return;
    LinePoints points = line_end_points(*read);
    json::Object& kind = element.find("kind")->as_object();
    kind.insert("from", point_value(points.from_x, points.from_y));
    kind.insert("to", point_value(points.to_x, points.to_y));
  });
}

void lines_from_points(json::Value& deck_value) {
  for_each_line_shape(deck_value, [](json::Object& element) {
    json::Value* transform = element.find("transform");
    const json::Value* height = transform ? transform->find("h") : nullptr;
    if (height == nullptr || !height->is_number()) return;
    const double h = height->as_number();
    json::Object& kind = element.find("kind")->as_object();
    auto from = read_point(kind.find("from"));
    auto to = read_point(kind.find("to"));
    kind.erase("from");
    kind.erase("to");
    if (!from || !to) return;

    const double dx = to->first - from->first;
    const double dy = to->second - from->second;
    const double length = std::hypot(dx, dy);
    const double angle = length != 0.0 ? std::atan2(dy, dx) * 57.29577951308232 : 0.0;
    const double thickness = h > 8.0 ? h : 8.0;
    const Transform rebuilt{(to->first + from->first) * 0.5 - length * 0.5,
                            (to->second + from->second) * 0.5 - thickness * 0.5, length, thickness, angle};
    if (auto stored = json::from_value<Transform>(*transform)) {
      LinePoints points = line_end_points(*stored);
      bool same_points = points.from_x == from->first && points.from_y == from->second && points.to_x == to->first &&
                         points.to_y == to->second;
      auto close = [](double a, double b) { return std::abs(a - b) <= 1e-9; };
      if (same_points && close(stored->x, rebuilt.x) && close(stored->y, rebuilt.y) && close(stored->w, rebuilt.w) &&
          close(stored->h, rebuilt.h) && close(stored->rotation, rebuilt.rotation)) {
        return;
      }
    }
    *transform = json::to_value(rebuilt);
  });
}

std::vector<BundleWarning> deck_json_warnings(const json::Value& deck_value) {
  std::vector<BundleWarning> warnings;
  const json::Value* slides = deck_value.find("slides");
  if (slides == nullptr || !slides->is_array()) return warnings;
  const auto& slide_list = slides->as_array();
  for (std::size_t i = 0; i < slide_list.size(); ++i) {
    const json::Value* elements = slide_list[i].find("elements");
    if (elements == nullptr || !elements->is_array()) continue;
    std::vector<std::pair<ElementId, std::string>> seen;
    const auto& element_list = elements->as_array();
    for (std::size_t j = 0; j < element_list.size(); ++j) {
      const json::Value& element = element_list[j];
      const std::string prefix = fmt::format("/slides/{}/elements/{}", i, j);
      if (const json::Value* transform = element.find("transform")) {
        for (auto [member, dimension] : {std::pair{"w", "width"}, std::pair{"h", "height"}}) {
          const json::Value* number = transform->find(member);
          if (number == nullptr) continue;
          bool below_zero = number->kind() == json::Value::Kind::I64 ||
                            (number->kind() == json::Value::Kind::F64 && number->as_f64() < 0.0);
          if (below_zero) {
            warnings.emplace_back(NegativeDimension{number->as_number(), dimension, prefix + "/transform/" + member});
          }
        }
      }
      const json::Value* id_value = element.find("id");
      if (id_value == nullptr || !id_value->is_string()) continue;
      auto id = ulid::from_text(id_value->as_string());
      if (!id) continue;
      const ElementId element_id{*id};
      std::string pointer = prefix + "/id";
      auto earlier =
          std::find_if(seen.begin(), seen.end(), [&](const auto& entry) { return entry.first == element_id; });
      if (earlier != seen.end()) {
        warnings.emplace_back(DuplicateElementId{std::move(pointer), earlier->second, element_id});
      } else {
        seen.emplace_back(element_id, std::move(pointer));
      }
    }
  }
  return warnings;
}

std::string deck_json_text(const Deck& deck) {
  Deck copy = deck;
  copy.format_version = std::string(document_format_version);
  reconcile_active_theme(copy);
  prune_theme_revisions(copy);
  json::Value value = deck_to_value(copy);
  lines_to_points(value);
  return json::print(value, json::Layout::Pretty);
}

std::expected<DeckDocument, BundleError> read_deck_json(std::string_view text) {
  auto parsed = json::parse(text);
  if (!parsed) return std::unexpected(malformed("deck.json: " + parsed.error().display()));
  json::Value& value = *parsed;
  const json::Value* version = value.find("format_version");
  if (version == nullptr || !version->is_string())
    return std::unexpected(malformed("deck.json: missing format_version"));
  LUMIVALE_TRY(check_format_version(version->as_string()));
  DeckDocument document;
  document.warnings = deck_json_warnings(value);
  lines_from_points(value);
  const bool has_language = value.find("language") != nullptr;
  // The tree is not needed again: what the deck keeps whole moves out of it.
  auto deck = deck_from_value(std::move(value));
  if (!deck) return std::unexpected(malformed("deck.json: " + deck.error().display()));
  if (deck->slides.empty()) return std::unexpected(malformed("deck.json: slides must not be empty"));
  deck->language_local_only = !has_language;
  reconcile_active_theme(*deck);
  document.deck = std::move(*deck);
  return document;
}

}  // namespace lumivale::core
