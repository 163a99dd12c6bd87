#include "lumivale/ydoc/content.hpp"

#include <type_traits>

#include "json_text.hpp"
#include "lumivale/base/try.hpp"
#include "utf8.hpp"

namespace lumivale::ydoc {
namespace {

template <class Kind, std::uint8_t ref>
constexpr bool has_ref = std::is_same_v<std::variant_alternative_t<ref - 1, Content>, Kind>;
static_assert(has_ref<DeletedContent, 1> && has_ref<JsonContent, 2> && has_ref<BinaryContent, 3> &&
              has_ref<StringContent, 4> && has_ref<EmbedContent, 5> && has_ref<FormatContent, 6> &&
              has_ref<TypeContent, 7> && has_ref<AnyContent, 8> && has_ref<DocContent, 9>);

constexpr std::string_view undefined_json = "undefined";

std::expected<std::string, Error> read_json_text(Decoder& in) {
  const std::size_t start = in.position();
  std::string text = LUMIVALE_TRY(in.read_var_string());
  if (!is_json_text(text)) return std::unexpected(Error{ErrorKind::InvalidJson, start});
  return text;
}

template <class T>
std::vector<T> tail(std::vector<T>& values, Clock offset) {
  std::vector<T> right(std::make_move_iterator(values.begin() + static_cast<std::ptrdiff_t>(offset)),
                       std::make_move_iterator(values.end()));
  values.resize(offset);
  return right;
}

}  // namespace

StringContent StringContent::from_utf8(std::string_view text) {
  if (const auto length = utf8::utf16_length(text)) return {std::string(text), *length};
  std::string well_formed = utf8::make_well_formed(text);
  const Clock length = *utf8::utf16_length(well_formed);
  return {std::move(well_formed), length};
}

Clock content_length(const Content& content) noexcept {
  if (const auto* deleted = std::get_if<DeletedContent>(&content)) return deleted->length;
  if (const auto* json = std::get_if<JsonContent>(&content)) return json->values.size();
  if (const auto* string = std::get_if<StringContent>(&content)) return string->utf16_length;
  if (const auto* any = std::get_if<AnyContent>(&content)) return any->values.size();
  return 1;
}

bool content_countable(const Content& content) noexcept {
  return !std::holds_alternative<DeletedContent>(content) && !std::holds_alternative<FormatContent>(content);
}

std::optional<Content> split_content(Content& content, Clock offset) {
  if (auto* deleted = std::get_if<DeletedContent>(&content)) {
    const Clock right = deleted->length - offset;
    deleted->length = offset;
    return DeletedContent{right};
  }
  if (auto* json = std::get_if<JsonContent>(&content)) return JsonContent{tail(json->values, offset)};
  if (auto* any = std::get_if<AnyContent>(&content)) return AnyContent{tail(any->values, offset)};
  if (auto* string = std::get_if<StringContent>(&content)) {
    const utf8::Cut cut = utf8::cut_at_utf16_offset(string->text, offset, string->utf16_length);
    StringContent right;
    right.utf16_length = string->utf16_length - offset;
    if (cut.inside_pair()) right.text = utf8::replacement_character;
    right.text.append(string->text, cut.right_begin);
    string->text.resize(cut.left_end);
    if (cut.inside_pair()) string->text.append(utf8::replacement_character);
    string->utf16_length = offset;
    return right;
  }
  return std::nullopt;
}

bool merge_content(Content& left, Content&& right) {
  if (left.index() != right.index()) return false;
  if (auto* deleted = std::get_if<DeletedContent>(&left)) {
    deleted->length += std::get<DeletedContent>(right).length;
    return true;
  }
  const auto append = [](auto& to, auto& from) {
    to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
  };
  if (auto* json = std::get_if<JsonContent>(&left)) {
    append(json->values, std::get<JsonContent>(right).values);
    return true;
  }
  if (auto* any = std::get_if<AnyContent>(&left)) {
    append(any->values, std::get<AnyContent>(right).values);
    return true;
  }
  if (auto* string = std::get_if<StringContent>(&left)) {
    const auto& more = std::get<StringContent>(right);
    string->text += more.text;
    string->utf16_length += more.utf16_length;
    return true;
  }
  return false;
}

void write_content(Encoder& out, const Content& content, Clock offset) {
  struct Writer {
    Encoder& out;
    Clock offset;
    void operator()(const DeletedContent& c) { out.write_var_uint(c.length - offset); }
    void operator()(const JsonContent& c) {
      out.write_var_uint(c.values.size() - offset);
      for (std::size_t i = offset; i < c.values.size(); ++i) out.write_var_string(c.values[i]);
    }
    void operator()(const BinaryContent& c) { out.write_var_bytes(c.bytes); }
    void operator()(const StringContent& c) {
      if (offset == 0) return out.write_var_string(c.text);
      const utf8::Cut cut = utf8::cut_at_utf16_offset(c.text, offset, c.utf16_length);
      // From inside a surrogate pair, the lone low half becomes U+FFFD.
      const std::string_view rest = std::string_view(c.text).substr(cut.right_begin);
      if (!cut.inside_pair()) return out.write_var_string(rest);
      out.write_var_uint(utf8::replacement_character.size() + rest.size());
      const auto bytes = [](std::string_view s) {
        return std::span(reinterpret_cast<const std::uint8_t*>(s.data()), s.size());
      };
      out.write_bytes(bytes(utf8::replacement_character));
      out.write_bytes(bytes(rest));
    }
    void operator()(const EmbedContent& c) { out.write_var_string(c.json); }
    void operator()(const FormatContent& c) {
      out.write_var_string(c.key);
      out.write_var_string(c.json);
    }
    void operator()(const TypeContent& c) {
      out.write_var_uint(static_cast<std::uint8_t>(c.type));
      if (c.type == TypeRef::XmlElement || c.type == TypeRef::XmlHook) out.write_var_string(c.name);
    }
    void operator()(const AnyContent& c) {
      out.write_var_uint(c.values.size() - offset);
      for (std::size_t i = offset; i < c.values.size(); ++i) out.write_any(c.values[i]);
    }
    void operator()(const DocContent& c) {
      out.write_var_string(c.guid);
      out.write_any(c.options);
    }
  };
  std::visit(Writer{out, offset}, content);
}

std::expected<Content, Error> read_content(Decoder& in, std::uint8_t ref) {
  const std::size_t start = in.position();
  const auto empty = [&] { return std::unexpected(Error{ErrorKind::EmptyStruct, start}); };
  switch (ref) {
    case 1: {
      const Clock length = LUMIVALE_TRY(in.read_var_uint());
      if (length == 0) return empty();
      return DeletedContent{length};
    }
    case 2: {
      const std::uint64_t count = LUMIVALE_TRY(in.read_count(1));
      if (count == 0) return empty();
      JsonContent json;
      for (std::uint64_t i = 0; i < count; ++i) {
        const std::size_t at = in.position();
        std::string text = LUMIVALE_TRY(in.read_var_string());
        if (text != undefined_json && !is_json_text(text)) {
          return std::unexpected(Error{ErrorKind::InvalidJson, at});
        }
        json.values.push_back(std::move(text));
      }
      return json;
    }
    case 3: {
      const auto bytes = LUMIVALE_TRY(in.read_var_bytes());
      return BinaryContent{Bytes(bytes.begin(), bytes.end())};
    }
    case 4: {
      const auto bytes = LUMIVALE_TRY(in.read_var_bytes());
      const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
      std::size_t bad = 0;
      const auto length = utf8::utf16_length(text, &bad);
      if (!length) return std::unexpected(Error{ErrorKind::InvalidUtf8, in.position() - bytes.size() + bad});
      if (*length == 0) return empty();
      return StringContent{std::string(text), *length};
    }
    case 5:
      return EmbedContent{LUMIVALE_TRY(read_json_text(in))};
    case 6: {
      std::string key = LUMIVALE_TRY(in.read_var_string());
      std::string json = LUMIVALE_TRY(read_json_text(in));
      return FormatContent{std::move(key), std::move(json)};
    }
    case 7: {
      const std::uint64_t type = LUMIVALE_TRY(in.read_var_uint());
      if (type > static_cast<std::uint8_t>(TypeRef::XmlText)) {
        return std::unexpected(Error{ErrorKind::UnknownTypeRef, start, type});
      }
      TypeContent content{static_cast<TypeRef>(type), {}};
      if (content.type == TypeRef::XmlElement || content.type == TypeRef::XmlHook) {
        content.name = LUMIVALE_TRY(in.read_var_string());
      }
      return content;
    }
    case 8: {
      const std::uint64_t count = LUMIVALE_TRY(in.read_count(1));
      if (count == 0) return empty();
      AnyContent any;
      for (std::uint64_t i = 0; i < count; ++i) any.values.push_back(LUMIVALE_TRY(in.read_any()));
      return any;
    }
    case 9: {
      std::string guid = LUMIVALE_TRY(in.read_var_string());
      Any options = LUMIVALE_TRY(in.read_any());
      return DocContent{std::move(guid), std::move(options)};
    }
    default:
      return std::unexpected(Error{ErrorKind::UnknownContentRef, start, ref});
  }
}

}  // namespace lumivale::ydoc
