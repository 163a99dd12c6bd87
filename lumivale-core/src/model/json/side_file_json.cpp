#include "lumivale/core/model/json/side_file_json.hpp"

#include "lumivale/json/codec.hpp"

namespace lumivale::core {
namespace {

// The maps go through the one raw map codec: keys escaped and sorted, values copied.
template <class Maps>
std::string array_of_maps(const Maps& maps) {
  json::TextWriter writer;
  writer.begin_array();
  for (const json::RawJsonMap& map : maps) json::write_text(writer, map);
  writer.end_array();
  return std::move(writer).take();
}

}  // namespace

std::string ulid_json(const Ulid& id) { return '"' + ulid::to_text(id) + '"'; }

std::string id_json(const SlideId& id) { return ulid_json(id.value); }

std::string id_json(const ElementId& id) { return ulid_json(id.value); }

std::string string_json(std::string_view text) {
  std::string out;
  json::append_json_string(out, text);
  return out;
}

std::string u64_json(std::uint64_t value) { return std::to_string(value); }

std::string json_empty_array() { return "[]"; }

std::string json_array_of_raw(std::span<const json::RawJson> items) {
  json::TextWriter writer;
  writer.begin_array();
  for (const json::RawJson& item : items) writer.raw(item.text());
  writer.end_array();
  return std::move(writer).take();
}

std::string json_map_bytes(const json::RawJsonMap& map) { return json::to_text(map); }

std::string json_array_of_maps(std::span<const json::RawJsonMap> maps) { return array_of_maps(maps); }

std::string json_array_of_map_refs(std::span<const std::reference_wrapper<const json::RawJsonMap>> maps) {
  return array_of_maps(maps);
}

}  // namespace lumivale::core
