// Small helpers of the store's tests: documents written key by key the way a
// peer (or a broken peer) might have written them.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "lumivale/crdt/document.hpp"
#include "lumivale/ydoc/doc.hpp"

namespace lumivale::crdt::testing {

inline ydoc::WriteTxn write(SharedDocument& document, ydoc::Origin origin = ydoc::Origin("local")) {
  auto txn = document.doc().write(std::move(origin));
  EXPECT_TRUE(txn.has_value());
  return std::move(*txn);
}

inline ydoc::ReadTxn read(SharedDocument& document) {
  auto txn = document.doc().read();
  EXPECT_TRUE(txn.has_value());
  return std::move(*txn);
}

inline ydoc::MapRef map_root(SharedDocument& document, std::string_view name) { return *document.doc().root_map(name); }

inline ydoc::ArrayRef array_root(SharedDocument& document, std::string_view name) {
  return *document.doc().root_array(name);
}

// Copies every change of `from` that `to` lacks.
inline void sync(SharedDocument& from, SharedDocument& to) {
  const ydoc::StateVector known = read(to).state_vector();
  const ydoc::Bytes update = read(from).encode_state_as_update_v1(known);
  ASSERT_TRUE(to.doc().apply_update_v1(update, ydoc::Origin("remote")).has_value());
}

inline std::string read_core_fixture(const std::string& name) {
  std::ifstream file(std::string(LUMIVALE_CORE_FIXTURES) + "/" + name, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

}  // namespace lumivale::crdt::testing
