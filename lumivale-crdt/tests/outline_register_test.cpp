// The story outline register: seeding, copying back into the bundle, the
// compare-and-set write and its limits.
#include "lumivale/crdt/outline_register.hpp"

#include <gtest/gtest.h>

#include "test_support.hpp"

namespace lumivale::crdt {
namespace {

using testing::map_root;
using testing::write;
using Kind = OutlineRegisterError::Kind;

OutlineRegisterState bytes_state(std::string bytes) { return {std::make_shared<const std::string>(std::move(bytes))}; }

core::AssetMap with_outline(std::string bytes) {
  return {{std::string(outline_asset_path), std::move(bytes)}, {"assets/logo.png", "png"}};
}

// Counts the updates the document emits.
struct UpdateCounter {
  explicit UpdateCounter(SharedDocument& document)
      : subscription(*document.doc().observe_update_v1([this](auto, const ydoc::Origin&) { ++count; })) {}
  int count = 0;
  ydoc::Subscription subscription;
};

TEST(OutlineRegisterTest, seeding_stores_the_bundle_state_once) {
  SharedDocument document;
  EXPECT_EQ(read_outline_register(document), OutlineRegisterState{});
  ASSERT_TRUE(seed_outline(document, {}).has_value());
  EXPECT_TRUE(read_outline_register(document)->empty());

  UpdateCounter updates(document);
  ASSERT_TRUE(seed_outline(document, with_outline("{}")).has_value());
  EXPECT_TRUE(read_outline_register(document)->empty());
  EXPECT_EQ(updates.count, 0);

  SharedDocument seeded;
  ASSERT_TRUE(seed_outline(seeded, with_outline("{\"a\":1}")).has_value());
  EXPECT_EQ(read_outline_register(seeded), bytes_state("{\"a\":1}"));
}

TEST(OutlineRegisterTest, copy_mirrors_the_register_into_the_assets) {
  const core::AssetMap assets = with_outline("old");
  struct Case {
    const char* name;
    std::optional<core::AssetMap> seed;  // none: never seeded
    core::AssetMap expected;
  };
  const Case cases[] = {
      {"uninitialised keeps the asset", std::nullopt, assets},
      {"empty removes it", core::AssetMap{}, {{"assets/logo.png", "png"}}},
      {"bytes replace it", with_outline("new"), with_outline("new")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SharedDocument document;
    if (c.seed) {
      ASSERT_TRUE(seed_outline(document, *c.seed).has_value());
    }
    core::AssetMap copy = assets;
    ASSERT_TRUE(copy_outline_to_bundle(document, copy).has_value());
    EXPECT_EQ(copy, c.expected);
  }
}

TEST(OutlineRegisterTest, writes_compare_and_set) {
  SharedDocument document;
  EXPECT_EQ(set_outline_register_if_changed(document, {}, "x").error().kind, Kind::NotInitialized);
  ASSERT_TRUE(seed_outline(document, with_outline("abcd")).has_value());

  UpdateCounter updates(document);
  EXPECT_EQ(set_outline_register_if_changed(document, bytes_state("abcd"), "abcd"), false);
  EXPECT_EQ(updates.count, 0);

  const auto stale = set_outline_register_if_changed(document, bytes_state("abce"), "wxyz");
  ASSERT_FALSE(stale.has_value());
  EXPECT_EQ(stale.error().display(), "outline source changed before acceptance");
  EXPECT_EQ(updates.count, 0);

  EXPECT_EQ(set_outline_register_if_changed(document, bytes_state("abcd"), "wxyz"), true);
  EXPECT_EQ(updates.count, 1);
  EXPECT_EQ(set_outline_register_if_changed(document, bytes_state("wxyz"), std::nullopt), true);
  EXPECT_TRUE(read_outline_register(document)->empty());
  EXPECT_EQ(
      set_outline_register_if_changed(document, OutlineRegisterState{OutlineRegisterState::Empty{}}, std::nullopt),
      false);
}

TEST(OutlineRegisterTest, edit_limit) {
  SharedDocument document;
  ASSERT_TRUE(seed_outline(document, {}).has_value());
  const OutlineRegisterState empty{OutlineRegisterState::Empty{}};
  const std::string at_limit(outline_edit_limit, 'a');
  EXPECT_EQ(set_outline_register_if_changed(document, empty, at_limit), true);
  const auto over = set_outline_register_if_changed(document, bytes_state(at_limit), at_limit + "a");
  ASSERT_FALSE(over.has_value());
  EXPECT_EQ(over.error().display(), "outline bytes exceed the limit of 2097152");
}

TEST(OutlineRegisterTest, foreign_values_are_unsupported) {
  SharedDocument document;
  ydoc::MapRef root = map_root(document, roots::story_outline);
  {
    auto txn = write(document);
    (void)root.insert(txn, "bytes", ydoc::Any("text"));
  }
  const auto state = read_outline_register(document);
  ASSERT_FALSE(state.has_value());
  EXPECT_EQ(state.error().display(), "unsupported outline synchronization state");
  EXPECT_FALSE(seed_outline(document, {}).has_value());
  core::AssetMap assets = with_outline("kept");
  EXPECT_FALSE(copy_outline_to_bundle(document, assets).has_value());
  EXPECT_EQ(assets, with_outline("kept"));
}

TEST(OutlineRegisterTest, oversized_seed_writes_nothing) {
  SharedDocument document;
  UpdateCounter updates(document);
  const auto seeded = seed_outline(document, with_outline(std::string(outline_stored_limit + 1, 'a')));
  ASSERT_FALSE(seeded.has_value());
  EXPECT_EQ(seeded.error(), (OutlineRegisterError{Kind::TooLarge, 67108864}));
  EXPECT_EQ(updates.count, 0);
  EXPECT_TRUE(read_outline_register(document)->uninitialized());
}

}  // namespace
}  // namespace lumivale::crdt
