// JSON forms of the model's value types: colours, sizes, rectangles,
// transforms and identifiers (ULID text). Include where these travel as JSON;
// the model headers themselves stay free of the codec machinery.
#pragma once

#include "lumivale/core/model/values.hpp"
#include "lumivale/json/codec.hpp"

namespace lumivale::core::json_forms {

// Reads a ULID string: "invalid length" / "invalid character" for bad text.
[[nodiscard]] json::Result<void> read_ulid(json::Source& source, Ulid& out);
void write_ulid(json::TextWriter& writer, const Ulid& id);
json::Value ulid_value(const Ulid& id);

}  // namespace lumivale::core::json_forms

namespace lumivale::json {

template <>
struct Codec<core::Color> {
  static constexpr std::string_view name = "Color";
  static constexpr auto fields = std::make_tuple(field<&core::Color::r>("r"), field<&core::Color::g>("g"),
                                                 field<&core::Color::b>("b"), field<&core::Color::a>("a"));
};

template <>
struct Codec<core::Size> {
  static constexpr std::string_view name = "Size";
  static constexpr auto fields = std::make_tuple(field<&core::Size::w>("w"), field<&core::Size::h>("h"));
};

template <>
struct Codec<core::Rect> {
  static constexpr std::string_view name = "Rect";
  static constexpr auto fields = std::make_tuple(field<&core::Rect::x>("x"), field<&core::Rect::y>("y"),
                                                 field<&core::Rect::w>("w"), field<&core::Rect::h>("h"));
};

template <>
struct Codec<core::Transform> {
  static constexpr std::string_view name = "Transform";
  static constexpr auto fields =
      std::make_tuple(field<&core::Transform::x>("x"), field<&core::Transform::y>("y"), field<&core::Transform::w>("w"),
                      field<&core::Transform::h>("h"), field<&core::Transform::rotation>("rotation", dflt(0.0)));
};

template <>
struct Codec<core::Ulid> {
  [[nodiscard]] static Result<void> read(Source& source, core::Ulid& out) {
    return core::json_forms::read_ulid(source, out);
  }
  static void write_text(TextWriter& writer, const core::Ulid& id) { core::json_forms::write_ulid(writer, id); }
  static Value to_value(const core::Ulid& id) { return core::json_forms::ulid_value(id); }
};

template <>
struct Codec<core::SlideId> {
  [[nodiscard]] static Result<void> read(Source& source, core::SlideId& out) {
    return core::json_forms::read_ulid(source, out.value);
  }
  static void write_text(TextWriter& writer, const core::SlideId& id) {
    core::json_forms::write_ulid(writer, id.value);
  }
  static Value to_value(const core::SlideId& id) { return core::json_forms::ulid_value(id.value); }
};

template <>
struct Codec<core::ElementId> {
  [[nodiscard]] static Result<void> read(Source& source, core::ElementId& out) {
    return core::json_forms::read_ulid(source, out.value);
  }
  static void write_text(TextWriter& writer, const core::ElementId& id) {
    core::json_forms::write_ulid(writer, id.value);
  }
  static Value to_value(const core::ElementId& id) { return core::json_forms::ulid_value(id.value); }
};

}  // namespace lumivale::json

// Compiled once, in values_json.cpp.
LUMIVALE_JSON_EXTERN_RECORD(core::Color)
LUMIVALE_JSON_EXTERN_RECORD(core::Size)
LUMIVALE_JSON_EXTERN_RECORD(core::Rect)
LUMIVALE_JSON_EXTERN_RECORD(core::Transform)
