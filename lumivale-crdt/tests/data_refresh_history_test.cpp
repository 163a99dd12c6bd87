// Stepping history to another data-sources file.
#include "lumivale/crdt/data_refresh.hpp"

#include <gtest/gtest.h>

#include "data_refresh_support.hpp"
#include "lumivale/json/codec.hpp"

namespace lumivale::crdt {
namespace {

using namespace testing;

TEST(DataRefreshTest, history_step_drops_a_binding) {
  Fixture f(file_of({binding_1, binding_2}));
  ASSERT_TRUE(apply_history_data_sources(f.document, f.expected, {}, file_of({binding_1}), f.services).has_value());
  EXPECT_EQ(materialized(f.document), file_of({binding_1}));
  const std::string generation = seed_generation(&f.assets.begin()->second);
  auto txn = read(f.document);
  const auto owner = txn.find_map(roots::data_sources)
                         ->get(txn, *binding_target_key(generation, *json::from_text<MemberObject>(binding_2)));
  ASSERT_TRUE(owner.has_value());
  EXPECT_EQ(*owner->as_string(), "");
}

TEST(DataRefreshTest, history_step_to_no_file) {
  Fixture f(file_of({binding_1}));
  ASSERT_TRUE(apply_history_data_sources(f.document, f.expected, {}, std::nullopt, f.services).has_value());
  EXPECT_EQ(materialized(f.document), "<empty>");
  core::AssetMap assets = f.assets;
  ASSERT_TRUE(copy_data_sources_to_bundle(f.document, assets).has_value());
  EXPECT_TRUE(assets.empty());
}

TEST(DataRefreshTest, history_step_keeps_exact_bytes) {
  Fixture f(file_of({binding_1}));
  const std::string spaced =
      "{ \"bindings\": [" + text_binding(101, slide_a, element_1, "w") + "], \"schema_version\": 1 }";
  ASSERT_TRUE(apply_history_data_sources(f.document, f.expected, {}, spaced, f.services).has_value());
  EXPECT_EQ(materialized(f.document), spaced);
}

}  // namespace
}  // namespace lumivale::crdt
