// Data-sources files and layout entries for the tests of the data-sources
// layout and of data refreshes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "lumivale/crdt/data_sources.hpp"
#include "test_support.hpp"

namespace lumivale::crdt::testing {

// A canonical identifier text numbered n.
inline std::string id_text(int n) {
  const std::string digits = std::to_string(n);
  return "01HV" + std::string(22 - digits.size(), '0') + digits;
}

// Bindings and files in canonical form: members sorted, no white space.
inline std::string text_binding(int id, const std::string& slide, const std::string& element,
                                std::string_view column = "v") {
  return R"({"id":")" + id_text(id) + R"(","source":"s","target":{"kind":"text","slide":")" + slide +
         R"(","element":")" + element + R"(","aggregate":{"column":")" + std::string(column) +
         R"(","operation":"sum","format":{"decimals":0,"decimal":"point"}}}})";
}

inline std::string file_of(const std::vector<std::string>& bindings,
                           std::string_view header = R"("schema_version":1)") {
  std::string file = "{\"bindings\":[";
  for (std::size_t i = 0; i < bindings.size(); ++i) file += (i == 0 ? "" : ",") + bindings[i];
  return file + "]," + std::string(header) + "}";
}

inline core::AssetMap assets_with(std::string file) {
  return {{std::string(data_sources_asset_path), std::move(file)}};
}

inline ydoc::Bytes buffer(std::string_view text) { return ydoc::Bytes(text.begin(), text.end()); }

inline std::string state_text(const DataSourceState& state) {
  if (state.uninitialized()) return "<uninitialized>";
  if (state.empty()) return "<empty>";
  return *state.bytes();
}

inline std::string materialized(SharedDocument& document) {
  auto state = read_data_source_state(document);
  return state ? state_text(*state) : "error: " + state.error().display();
}

}  // namespace lumivale::crdt::testing
