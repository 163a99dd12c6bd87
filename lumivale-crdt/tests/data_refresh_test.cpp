// Accepting a data refresh: what is written, and that acceptance repeats the
// rehearsal byte for byte.
#include "lumivale/crdt/data_refresh.hpp"

#include <gtest/gtest.h>

#include "data_refresh_support.hpp"
#include "lumivale/crdt/reader.hpp"

namespace lumivale::crdt {
namespace {

using namespace testing;

TEST(DataRefreshTest, equal_file_writes_only_commands) {
  Fixture f(file_of({binding_1}));
  Updates updates(f.document);
  EXPECT_EQ(f.accept(f.prepare({set_text(slide_a, element_1, "11")}, file_of({binding_1}))), true);
  EXPECT_EQ(element_content(read_document(f.document), element_1), "11");
  ASSERT_EQ(updates.seen.size(), 1u);
  EXPECT_EQ(updates.seen[0].second, "local");
  auto txn = read(f.document);
  EXPECT_EQ(txn.find_map(roots::data_sources)->size(txn), 1u);  // the base alone
}

TEST(DataRefreshTest, changed_binding_is_stored_and_its_target_rewritten) {
  Fixture f(file_of({binding_1}));
  const std::string changed = text_binding(101, slide_a, element_1, "w");
  const std::string added = text_binding(102, slide_a, element_2);
  EXPECT_EQ(f.accept(f.prepare({}, file_of({changed, added}))), true);
  EXPECT_EQ(materialized(f.document), file_of({changed, added}));
  core::AssetMap assets;
  ASSERT_TRUE(copy_data_sources_to_bundle(f.document, assets).has_value());
  EXPECT_EQ(assets, assets_with(file_of({changed, added})));
  auto txn = read(f.document);
  EXPECT_EQ(array_root(f.document, roots::data_source_order).len(txn), 1u);
}

TEST(DataRefreshTest, acceptance_repeats_the_rehearsal_byte_for_byte) {
  Fixture f(file_of({binding_1}));
  const std::string next = file_of({text_binding(101, slide_a, element_1, "w")});
  const PreparedDataRefresh refresh = f.prepare({set_text(slide_a, element_1, "11")}, next);

  // The rehearsal, redone by hand on a copy with the same client id.
  ydoc::DocOptions options;
  options.client_id = f.document.doc().client_id();
  SharedDocument scratch(options);
  ASSERT_TRUE(scratch.doc().apply_update_v1(read(f.document).encode_state_as_update_v1()).has_value());
  const auto writes = diff_data_source_bindings(seed_generation(&f.assets.begin()->second), f.expected, next, false);
  ASSERT_TRUE(writes.has_value());
  ASSERT_EQ(writes->size(), 1u);
  const DocumentRootHandles handles = *document_root_handles(scratch);
  Updates rehearsed(scratch);
  {
    auto txn = write(scratch);
    core::NoElementHook hook;
    ASSERT_TRUE(write_refresh_changes(txn, handles, f.services.commands, *writes, hook).has_value());
  }

  Updates accepted(f.document);
  ASSERT_EQ(f.accept(refresh), true);
  ASSERT_EQ(rehearsed.seen.size(), 1u);
  ASSERT_EQ(accepted.seen.size(), 1u);
  EXPECT_EQ(accepted.seen[0].second, "local");
  EXPECT_EQ(accepted.seen[0].first, rehearsed.seen[0].first);
}

}  // namespace
}  // namespace lumivale::crdt
