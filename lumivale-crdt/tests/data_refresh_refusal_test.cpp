// Every way the rehearsal or the final check of a data refresh refuses.
#include "lumivale/crdt/data_refresh.hpp"

#include <gtest/gtest.h>

#include "data_refresh_support.hpp"
#include "lumivale/crdt/adapter.hpp"
#include "lumivale/crdt/reader.hpp"

namespace lumivale::crdt {
namespace {

using namespace testing;

TEST(DataRefreshTest, refused_refreshes) {
  struct Case {
    const char* name;
    std::string file;  // seeded; empty: no file
    std::optional<std::string> new_bytes;
    std::string expected;
  };
  const Case cases[] = {
      {"dropped binding", file_of({binding_1, binding_2}), file_of({binding_1}), "invalid data refresh metadata"},
      {"header only", file_of({binding_1}), file_of({binding_1}, R"("schema_version":2)"),
       "invalid data refresh metadata"},
      {"file deleted", file_of({binding_1}), std::nullopt, "invalid data refresh metadata"},
      {"binding for a missing slide", file_of({binding_1}),
       file_of({binding_1, text_binding(103, id_text(9), element_1)}), "invalid data refresh metadata"},
      {"too large", file_of({binding_1}), std::string(data_sources_entry_limit + 1, ' '),
       "data source bytes exceed the limit of 16777216"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f(c.file);
    const std::string before = f.encoded();
    const auto accepted = f.accept(f.prepare({set_text(slide_a, element_1, "11")}, c.new_bytes));
    ASSERT_FALSE(accepted.has_value());
    EXPECT_EQ(accepted.error().display(), c.expected);
    EXPECT_EQ(f.services.canonical_calls, 0);  // refused before any rehearsal
    EXPECT_EQ(f.encoded(), before);
  }
}

TEST(DataRefreshTest, refresh_prepared_without_a_file_after_one_appeared) {
  Fixture f(file_of({binding_1}));
  f.expected = DataSourceState{DataSourceState::Empty{}};
  f.assets.clear();
  const auto accepted = f.accept(f.prepare({}, file_of({binding_1})));
  ASSERT_FALSE(accepted.has_value());
  EXPECT_EQ(accepted.error().display(), "data refresh source changed before acceptance");
}

TEST(DataRefreshTest, any_update_before_acceptance_refuses) {
  Fixture f(file_of({binding_1}));
  std::string moved;
  f.services.while_computing = [&] {
    ASSERT_TRUE(apply_command_to_document_plain(f.document, set_text(slide_b, id_text(13), "changed")));
    moved = f.encoded();
  };
  const auto accepted = f.accept(f.prepare({set_text(slide_a, element_1, "11")}, file_of({binding_1})));
  ASSERT_FALSE(accepted.has_value());
  EXPECT_EQ(accepted.error().display(), "data refresh source changed before acceptance");
  EXPECT_EQ(f.encoded(), moved);
}

TEST(DataRefreshTest, peer_change_missing_from_the_preview) {
  Fixture f(file_of({binding_1}));
  const PreparedDataRefresh refresh = f.prepare({set_text(slide_a, element_1, "11")}, file_of({binding_1}));
  auto peer = f.document.scratch_copy();
  ASSERT_TRUE(peer.has_value());
  ASSERT_TRUE(apply_command_to_document_plain(*peer, set_text(slide_b, id_text(13), "peer")));
  sync(*peer, f.document);
  const auto accepted = f.accept(refresh);
  ASSERT_FALSE(accepted.has_value());
  EXPECT_EQ(accepted.error().display(), "synchronized refresh does not match its preview");
}

TEST(DataRefreshTest, peer_binding_change_refuses) {
  Fixture f(file_of({binding_1}));
  const PreparedDataRefresh refresh =
      f.prepare({set_text(slide_a, element_1, "11")}, file_of({text_binding(101, slide_a, element_1, "w")}));
  auto peer = f.document.scratch_copy();
  ASSERT_TRUE(peer.has_value());
  Services peer_services;
  peer_services.commands = {set_text(slide_a, element_1, "12")};
  PreparedDataRefresh peer_refresh{read_document(*peer), file_of({text_binding(101, slide_a, element_1, "x")}), false};
  peer_refresh.deck.slides[0].elements[0] = text_element(element_1, "12");
  ASSERT_TRUE(accept_data_refresh_unmeasured(*peer, f.expected, f.assets, peer_refresh, peer_services).has_value());
  sync(*peer, f.document);
  const auto accepted = f.accept(refresh);
  ASSERT_FALSE(accepted.has_value());
  EXPECT_EQ(accepted.error().display(), "data refresh source changed before acceptance");
}

}  // namespace
}  // namespace lumivale::crdt
