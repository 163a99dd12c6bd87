// The data-sources layout: seeding, materialising the file from its base and
// entries, the canonical form, dropped bindings and unreadable states.
#include "lumivale/crdt/data_sources.hpp"

#include <fstream>
#include <functional>
#include <sstream>

#include <gtest/gtest.h>

#include "data_source_support.hpp"
#include "lumivale/json/codec.hpp"

namespace lumivale::crdt {
namespace {

using namespace testing;
using Kind = DataSourceSyncError::Kind;

const std::string slide = id_text(1);
const std::string unsupported_text = "error: unsupported data source synchronization state";

// A document seeded with `file`, then given the entries `write` adds.
template <class Write>
SharedDocument seeded_with(const std::string& file, Write&& write_entries) {
  SharedDocument document;
  EXPECT_TRUE(seed_data_sources(document, assets_with(file)).has_value());
  const std::string generation = seed_generation(&file);
  ydoc::MapRef data_sources = map_root(document, roots::data_sources);
  ydoc::ArrayRef order = array_root(document, roots::data_source_order);
  auto txn = write(document);
  write_entries(txn, data_sources, order, generation);
  return document;
}

void put_bytes(ydoc::WriteTxn& txn, const ydoc::MapRef& map, const std::string& key, std::string_view bytes) {
  ASSERT_TRUE(map.insert_bytes(txn, key, buffer(bytes)).has_value());
}

void push_order(ydoc::WriteTxn& txn, const ydoc::ArrayRef& order, const std::string& entry) {
  const ydoc::Any value(entry);
  ASSERT_TRUE(order.push_back(txn, std::span(&value, 1)).has_value());
}

std::string target_key_of(const std::string& generation, const std::string& binding) {
  return *binding_target_key(generation, *json::from_text<MemberObject>(binding));
}

TEST(DataSourcesTest, uninitialised_layouts_leave_the_assets) {
  SharedDocument without_root;
  SharedDocument without_base;
  {
    ydoc::MapRef data_sources = map_root(without_base, roots::data_sources);
    auto txn = write(without_base);
    (void)data_sources.insert(txn, "header", ydoc::Any("x"));
  }
  for (SharedDocument* document : {&without_root, &without_base}) {
    EXPECT_EQ(materialized(*document), "<uninitialized>");
    core::AssetMap assets = assets_with("{}");
    ASSERT_TRUE(copy_data_sources_to_bundle(*document, assets).has_value());
    EXPECT_EQ(assets, assets_with("{}"));
  }
}

TEST(DataSourcesTest, seeding_without_a_file) {
  SharedDocument document;
  ASSERT_TRUE(seed_data_sources(document, {}).has_value());
  {
    auto txn = read(document);
    auto base = *read_data_source_base(txn, *txn.find_map(roots::data_sources));
    ASSERT_TRUE(base.has_value());
    EXPECT_EQ(base->generation, "seed:absent");
    EXPECT_TRUE(base->state.empty());
  }
  EXPECT_EQ(materialized(document), "<empty>");
  core::AssetMap assets = assets_with("{}");
  assets.emplace("assets/other.png", "png");
  ASSERT_TRUE(copy_data_sources_to_bundle(document, assets).has_value());
  EXPECT_EQ(assets, (core::AssetMap{{"assets/other.png", "png"}}));

  // A second seeding writes nothing, whatever the bundle holds now.
  ASSERT_TRUE(seed_data_sources(document, assets_with("{}")).has_value());
  EXPECT_EQ(materialized(document), "<empty>");
}

TEST(DataSourcesTest, generation_is_the_digest_of_the_seeded_file) {
  std::ifstream in(std::string(LUMIVALE_FIXTURES) + "/data-sources.json", std::ios::binary);
  std::stringstream read_back;
  read_back << in.rdbuf();
  const std::string file = read_back.str();
  // sha256sum of the fixture.
  EXPECT_EQ(seed_generation(&file), "seed:present:2264e9a66fecc7a46a06b83cb54bc5fa72f9d0d1fd3f982d4cc4542cc2d6711b");
  SharedDocument document;
  ASSERT_TRUE(seed_data_sources(document, assets_with(file)).has_value());
  EXPECT_EQ(materialized(document), file);
}

TEST(DataSourcesTest, seed_limit) {
  SharedDocument at_limit;
  EXPECT_TRUE(seed_data_sources(at_limit, assets_with(std::string(data_sources_stored_limit, ' '))).has_value());
  SharedDocument over;
  const auto seeded = seed_data_sources(over, assets_with(std::string(data_sources_stored_limit + 1, ' ')));
  ASSERT_FALSE(seeded.has_value());
  EXPECT_EQ(seeded.error().display(), "data source bytes exceed the limit of 67108864");
  EXPECT_EQ(materialized(over), "<uninitialized>");
}

TEST(DataSourcesTest, seeded_bytes_stay_until_an_entry_exists) {
  const std::string binding =
      R"({ "target": {"slide": ")" + slide + R"(", "kind":"slot", "slot": "rows"}, "id": ")" + id_text(7) + R"(" })";
  const std::string file = "{ \"z\": [1, 2],\n \"bindings\": [" + binding + "], \"a\": {\"y\": 1, \"x\": 2} }";
  SharedDocument untouched = seeded_with(file, [](auto&...) {});
  EXPECT_EQ(materialized(untouched), file);

  SharedDocument with_header = seeded_with(file, [&](ydoc::WriteTxn& txn, auto& map, auto&, auto& generation) {
    put_bytes(txn, map, header_key(generation), R"({"a":{"y": 1, "x": 2},"z":[1, 2]})");
  });
  EXPECT_EQ(materialized(with_header), R"({"a":{"y": 1, "x": 2},"bindings":[{"id":")" + id_text(7) +
                                           R"(","target":{"slide": ")" + slide +
                                           R"(", "kind":"slot", "slot": "rows"}}],"z":[1, 2]})");
}

TEST(DataSourcesTest, target_keys_decide_which_bindings_stay) {
  const std::string first = text_binding(1, slide, id_text(11));
  const std::string second = text_binding(2, slide, id_text(12));
  const std::string third = text_binding(3, slide, id_text(13));
  const std::string file = file_of({first, second, third});
  SharedDocument document = seeded_with(file, [&](ydoc::WriteTxn& txn, auto& map, auto&, auto& generation) {
    put_bytes(txn, map, header_key(generation), R"({"schema_version":1})");
    (void)map.insert(txn, target_key_of(generation, first), ydoc::Any(id_text(9)));
    (void)map.insert(txn, target_key_of(generation, second), ydoc::Any(""));
    (void)map.insert(txn, target_key_of(generation, third), ydoc::Any(id_text(3)));
  });
  EXPECT_EQ(materialized(document), file_of({third}));
}

TEST(DataSourcesTest, new_bindings_follow_the_order_array) {
  const std::string base = text_binding(1, slide, id_text(11));
  const std::string added = text_binding(2, slide, id_text(12));
  const std::string later = text_binding(3, slide, id_text(13));
  SharedDocument document =
      seeded_with(file_of({base}), [&](ydoc::WriteTxn& txn, auto& map, auto& order, auto& generation) {
        put_bytes(txn, map, header_key(generation), R"({"schema_version":1})");
        put_bytes(txn, map, binding_key(generation, id_text(2)), added);
        put_bytes(txn, map, binding_key(generation, id_text(3)), later);
        push_order(txn, order, order_entry("seed:absent", id_text(3)));
        push_order(txn, order, order_entry(generation, id_text(2)));
        push_order(txn, order, order_entry(generation, id_text(3)));
        push_order(txn, order, order_entry(generation, id_text(2)));
      });
  EXPECT_EQ(materialized(document), file_of({base, added, later}));
}

TEST(DataSourcesTest, unreadable_entries_are_unsupported) {
  const std::string file = file_of({text_binding(1, slide, id_text(11))});
  struct Case {
    const char* name;
    std::function<void(ydoc::WriteTxn&, const ydoc::MapRef&, const ydoc::ArrayRef&, const std::string&)> write;
  };
  const Case cases[] = {
      {"id differs from the key",
       [](auto& txn, auto& map, auto& order, auto& g) {
         put_bytes(txn, map, binding_key(g, id_text(2)), text_binding(3, slide, id_text(12)));
         push_order(txn, order, order_entry(g, id_text(2)));
       }},
      {"string entry",
       [](auto& txn, auto& map, auto&, auto& g) {
         (void)map.insert(txn, binding_key(g, id_text(1)), ydoc::Any(text_binding(1, slide, id_text(11))));
       }},
      {"entry nothing places",
       [](auto& txn, auto& map, auto&, auto& g) {
         put_bytes(txn, map, header_key(g), R"({"schema_version":1})");
         put_bytes(txn, map, binding_key(g, id_text(2)), text_binding(2, slide, id_text(12)));
       }},
      {"order element no pair",
       [](auto& txn, auto& map, auto& order, auto& g) {
         put_bytes(txn, map, header_key(g), R"({"schema_version":1})");
         push_order(txn, order, "[\"" + g + "\"]");
       }},
      {"header of another kind",
       [](auto& txn, auto& map, auto&, auto& g) { (void)map.insert(txn, header_key(g), ydoc::Any("{}")); }},
      {"target key holding a number",
       [&](auto& txn, auto& map, auto&, auto& g) {
         put_bytes(txn, map, header_key(g), R"({"schema_version":1})");
         (void)map.insert(txn, target_key_of(g, text_binding(1, slide, id_text(11))), ydoc::Any(1.0));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SharedDocument document = seeded_with(file, c.write);
    EXPECT_EQ(materialized(document), unsupported_text);
    core::AssetMap assets = assets_with("kept");
    EXPECT_FALSE(copy_data_sources_to_bundle(document, assets).has_value());
    EXPECT_EQ(assets, assets_with("kept"));
  }
}

TEST(DataSourcesTest, split_limits) {
  std::vector<std::string> bindings;
  for (int i = 1; i <= 129; ++i) bindings.push_back(text_binding(i, slide, id_text(1000 + i)));
  const std::string at_limit = file_of({bindings.begin(), bindings.end() - 1});
  auto split = split_data_sources_file(at_limit);
  ASSERT_TRUE(split.has_value());
  EXPECT_EQ(split->bindings.size(), 128u);
  EXPECT_TRUE(join_data_sources_file(*split) == at_limit);

  const std::string duplicate = text_binding(1, slide, id_text(2));
  for (const std::string& file : {file_of(bindings), file_of({bindings[0], duplicate}), std::string("[]"),
                                  std::string("{\"bindings\":{}}"), std::string("{\"x\":1}")}) {
    const auto failed = split_data_sources_file(file);
    ASSERT_FALSE(failed.has_value()) << file.substr(0, 80);
    EXPECT_EQ(failed.error().display(), "unsupported data source synchronization state");
  }
  EXPECT_EQ(split_data_sources_file(std::string(data_sources_entry_limit + 1, ' ')).error(),
            (DataSourceSyncError{Kind::TooLarge, 16777216, {}}));
}

TEST(DataSourcesTest, history_representation) {
  const std::string binding = text_binding(1, slide, id_text(11));
  const std::string canonical = file_of({binding});
  const std::string reordered =
      "{ \"bindings\" : [ " + binding + " ] ,\n \"schema_version\" : 1 }";  // white space and order of members
  const std::string inner_space = file_of({text_binding(1, slide, id_text(11), "v ")});
  struct Case {
    const char* name;
    std::string file;
    std::optional<std::string> representation;  // none: null
    std::string expected;
  };
  const Case cases[] = {
      {"null with no binding", file_of({}), std::nullopt, "<empty>"},
      {"null with a binding", canonical, std::nullopt, canonical},
      {"canonically equal bytes", canonical, reordered, reordered},
      {"different nested value", canonical, inner_space, canonical},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SharedDocument document = seeded_with(c.file, [&](ydoc::WriteTxn& txn, auto& map, auto&, auto& g) {
      if (c.representation) {
        put_bytes(txn, map, history_representation_key(g), *c.representation);
      } else {
        (void)map.insert(txn, history_representation_key(g), ydoc::Any(ydoc::Any::Null{}));
      }
    });
    EXPECT_EQ(materialized(document), c.expected);
  }
}

TEST(DataSourcesTest, unknown_target_kind_fails_once_entries_exist) {
  const std::string odd = R"({"id":")" + id_text(5) + R"(","target":{"kind":"map","slide":")" + slide + R"("}})";
  const std::string file = file_of({odd});
  SharedDocument untouched = seeded_with(file, [](auto&...) {});
  EXPECT_EQ(materialized(untouched), file);
  SharedDocument with_header = seeded_with(file, [](ydoc::WriteTxn& txn, auto& map, auto&, auto& g) {
    put_bytes(txn, map, header_key(g), R"({"schema_version":1})");
  });
  EXPECT_EQ(materialized(with_header), unsupported_text);
}

}  // namespace
}  // namespace lumivale::crdt
