// The document the data-sources fuzz target starts from: a fixed client id,
// a seeded data-sources base with two bindings, and a seeded outline.
#pragma once

#include <string>

#include "lumivale/crdt/data_sources.hpp"
#include "lumivale/crdt/outline_register.hpp"

namespace lumivale::crdt::fuzzing {

inline const std::string& seeded_data_sources_file() {
  static const std::string file =
      R"({"bindings":[{"id":"01HV0000000000000000000B01","target":{"kind":"text","slide":"01HV00000000000000000000S1",)"
      R"("element":"01HV00000000000000000000E1"}},{"id":"01HV0000000000000000000B02","target":{"kind":"slot",)"
      R"("slide":"01HV00000000000000000000S1","slot":"rows"}}],"schema_version":1})";
  return file;
}

inline SharedDocument seeded_data_sources_document() {
  SharedDocument document(ydoc::DocOptions{.client_id = 1, .guid = "fuzz", .gc = true});
  const core::AssetMap assets{{std::string(data_sources_asset_path), seeded_data_sources_file()},
                              {std::string(outline_asset_path), "{}"}};
  (void)seed_data_sources(document, assets);
  (void)seed_outline(document, assets);
  return document;
}

}  // namespace lumivale::crdt::fuzzing
