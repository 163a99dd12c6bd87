#include "lumivale/crdt/element_order.hpp"

#include <gtest/gtest.h>

#include "lumivale/crdt/element_record.hpp"
#include "lumivale/crdt/tree_writer.hpp"
#include "lumivale/crdt/values.hpp"
#include "lumivale/ulid/ulid.hpp"
#include "test_support.hpp"

namespace lumivale::crdt {
namespace {

using testing::read;
using testing::write;

constexpr std::uint32_t half = 2147483647;
constexpr std::uint32_t top = 4294967295;

// Words 1, 2, 3, 4.
constexpr core::Ulid id_1234{0x0000000100000002, 0x0000000300000004};

core::Element icon(std::uint64_t n) {
  core::Element element;
  element.id = core::ElementId{core::Ulid{0, n}};
  element.transform = {10.0, 20.0, 30.0, 40.0, 0.0};
  element.kind = core::IconElement{.name = "star", .color = {}, .stroke_width = 2.0};
  return element;
}

std::vector<std::uint64_t> ids_of(const std::vector<OrderedElementEntry>& entries) {
  std::vector<std::uint64_t> ids;
  for (const auto& entry : entries) ids.push_back(entry.element.id.value.low);
  return ids;
}

TEST(OrderKeyBetween, exact_digits) {
  const ElementOrderKey k1{1}, k2{2}, k3{3}, mid{half, 9, 1};
  struct Case {
    const char* name;
    const ElementOrderKey* lower;
    const ElementOrderKey* upper;
    std::optional<ElementOrderKey> expected;
  };
  const Case cases[] = {
      {"no bounds", nullptr, nullptr, ElementOrderKey{half, 1, 2, 3, 4, 1}},
      {"between [1] and [2]", &k1, &k2, ElementOrderKey{1, half, 1, 2, 3, 4, 1}},
      {"before [1]", nullptr, &k1, ElementOrderKey{0, half, 1, 2, 3, 4, 1}},
      {"after [3]", &k3, nullptr, ElementOrderKey{2147483649, 1, 2, 3, 4, 1}},
      {"below the middle", nullptr, &mid, ElementOrderKey{1073741823, 1, 2, 3, 4, 1}},
      {"above the middle", &mid, nullptr, ElementOrderKey{3221225471, 1, 2, 3, 4, 1}},
      {"bounds equal", &k1, &k1, std::nullopt},
      {"bounds reversed", &k2, &k1, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(order_key_between(c.lower, c.upper, id_1234), c.expected) << c.name;
}

class ElementOrderTest : public ::testing::Test {
 protected:
  ElementOrderTest() : elements_(testing::array_root(document_, "elements")) {}

  // Element maps in array order, with the stored base keys given (empty: none).
  void add(std::uint64_t n, std::optional<std::string> base = std::nullopt) {
    ydoc::WriteTxn txn = write(document_);
    const auto index = static_cast<std::uint32_t>(elements_.len(txn));
    write_element_map(txn, elements_, index, icon(n));
    if (base) (void)map_at(txn, index).insert(txn, element_keys::order_base, ydoc::Any(*base));
  }
  ydoc::MapRef map_at(const ydoc::ReadTxn& txn, std::size_t index) { return *elements_.get(txn, index)->as_map(); }
  std::vector<std::uint64_t> order() { return ids_of(ordered_element_entries(read(document_), elements_)); }

  // Counts the updates `change` commits.
  template <class F>
  int updates_of(F&& change) {
    int count = 0;
    auto subscription = document_.doc().observe_update_v1([&](auto, const ydoc::Origin&) { ++count; });
    change();
    return count;
  }

  SharedDocument document_;
  ydoc::ArrayRef elements_;
};

TEST_F(ElementOrderTest, stored_key_forms) {
  add(1);
  struct Case {
    ydoc::Any stored;
    std::optional<ElementOrderKey> key;
  };
  const Case cases[] = {
      {ydoc::Any("[3,4294967295,1]"), ElementOrderKey{3, top, 1}},
      {ydoc::Any("[ 1 , 2 ]"), ElementOrderKey{1, 2}},
      {ydoc::Any("[5,0]"), std::nullopt},
      {ydoc::Any("[]"), std::nullopt},
      {ydoc::Any("[1,2] x"), std::nullopt},
      {ydoc::Any("[4294967296]"), std::nullopt},
      {ydoc::Any("[-1]"), std::nullopt},
      {ydoc::Any(5.0), std::nullopt},
  };
  for (const Case& c : cases) {
    {
      ydoc::WriteTxn txn = write(document_);
      (void)map_at(txn, 0).insert(txn, element_keys::order_base, c.stored);
    }
    ydoc::ReadTxn txn = read(document_);
    EXPECT_EQ(read_order_key(txn, map_at(txn, 0), element_keys::order_base), c.key);
  }
  {
    ydoc::WriteTxn txn = write(document_);
    write_order_base(txn, map_at(txn, 0), ElementOrderKey{3, top, 1});
  }
  ydoc::ReadTxn txn = read(document_);
  EXPECT_EQ(text_of_value(map_at(txn, 0).get(txn, element_keys::order_base)), "[3,4294967295,1]");
}

TEST_F(ElementOrderTest, unkeyed_maps_read_in_array_order_and_seeding_keeps_it) {
  add(3);
  add(1);
  add(2);
  EXPECT_EQ(order(), (std::vector<std::uint64_t>{3, 1, 2}));
  // Seed through a slide map that holds the same kind of array.
  SharedDocument seeded;
  {
    ydoc::WriteTxn txn = write(seeded);
    auto slide = *testing::map_root(seeded, "slides").insert_map(txn, "01HV0000000000000000000001");
    auto array = *slide.insert_array(txn, "elements");
    for (std::uint64_t n : {3u, 1u, 2u}) {
      write_element_map(txn, array, static_cast<std::uint32_t>(array.len(txn)), icon(n));
    }
  }
  seed_element_order(seeded);
  ydoc::ReadTxn txn = read(seeded);
  auto slide = *testing::map_root(seeded, "slides").get(txn, "01HV0000000000000000000001")->as_map();
  auto array = *slide.get(txn, "elements")->as_array();
  const auto entries = ordered_element_entries(txn, array);
  EXPECT_EQ(ids_of(entries), (std::vector<std::uint64_t>{3, 1, 2}));
  for (std::size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(read_order_key(txn, entries[i].map, element_keys::order_base),
              ElementOrderKey{static_cast<std::uint32_t>(i + 1)});
  }
}

TEST_F(ElementOrderTest, equal_keys_stack_by_id_whatever_the_array_order) {
  add(9, "[5]");
  add(4, "[5]");
  add(7, "[2]");
  EXPECT_EQ(order(), (std::vector<std::uint64_t>{7, 4, 9}));
}

TEST_F(ElementOrderTest, insert_keys_at_the_ends) {
  add(1, "[1]");
  add(2, "[2]");
  add(3, "[3]");
  ydoc::ReadTxn txn = read(document_);
  const auto first = order_key_for_insert(txn, elements_, 0, id_1234);
  ASSERT_TRUE(first);
  EXPECT_EQ((ElementOrderKey{(*first)[0], (*first)[1]}), (ElementOrderKey{0, half}));
  const auto last = order_key_for_insert(txn, elements_, 99, id_1234);
  ASSERT_TRUE(last);
  EXPECT_EQ((*last)[0], 2147483649u);
}

TEST_F(ElementOrderTest, moving_to_the_same_index_writes_nothing) {
  add(1, "[1]");
  add(2, "[2]");
  EXPECT_EQ(updates_of([&] {
              ydoc::WriteTxn txn = write(document_);
              move_element_order(txn, elements_, core::Ulid{0, 2}, 1);
              move_element_order(txn, elements_, core::Ulid{0, 5}, 0);  // unknown
            }),
            0);
  {
    ydoc::WriteTxn txn = write(document_);
    move_element_order(txn, elements_, core::Ulid{0, 2}, 0);
  }
  EXPECT_EQ(order(), (std::vector<std::uint64_t>{2, 1}));
  ydoc::ReadTxn txn = read(document_);
  EXPECT_EQ(read_order_key(txn, map_at(txn, 1), element_keys::order_base), ElementOrderKey{2});
}

TEST_F(ElementOrderTest, rekey_moves_only_what_left_the_run) {
  for (std::uint64_t n = 1; n <= 4; ++n) add(n, "[" + std::to_string(n) + "]");
  std::vector<core::Element> same{icon(1), icon(2), icon(3), icon(4)};
  EXPECT_EQ(updates_of([&] {
              ydoc::WriteTxn txn = write(document_);
              rekey_elements_for_order(txn, elements_, same);
            }),
            0);

  {
    ydoc::WriteTxn txn = write(document_);
    rekey_elements_for_order(txn, elements_, {icon(2), icon(3), icon(4), icon(1)});
  }
  EXPECT_EQ(order(), (std::vector<std::uint64_t>{2, 3, 4, 1}));
  ydoc::ReadTxn txn = read(document_);
  EXPECT_EQ(read_order_key(txn, map_at(txn, 0), element_keys::order_base), ElementOrderKey{1});
  const auto moved = read_order_key(txn, map_at(txn, 0), element_keys::order_position);
  ASSERT_TRUE(moved);
  EXPECT_EQ(moved->front(), 2147483649u);
  for (std::size_t i = 1; i < 4; ++i) {
    EXPECT_FALSE(map_at(txn, i).contains(txn, element_keys::order_position)) << i;
  }
}

TEST_F(ElementOrderTest, rekey_gives_equal_keys_and_new_maps_their_own) {
  add(1, "[1]");
  add(2, "[1]");
  add(3);  // no base: a key between its neighbours
  add(4, "[3]");
  {
    ydoc::WriteTxn txn = write(document_);
    rekey_elements_for_order(txn, elements_, {icon(1), icon(2), icon(3), icon(4)});
  }
  EXPECT_EQ(order(), (std::vector<std::uint64_t>{1, 2, 3, 4}));
  ydoc::ReadTxn txn = read(document_);
  EXPECT_FALSE(map_at(txn, 0).contains(txn, element_keys::order_position));
  EXPECT_TRUE(map_at(txn, 1).contains(txn, element_keys::order_position));
  EXPECT_FALSE(map_at(txn, 2).contains(txn, element_keys::order_position));
  EXPECT_TRUE(read_order_key(txn, map_at(txn, 2), element_keys::order_base).has_value());
}

TEST_F(ElementOrderTest, rekey_with_an_unknown_element_writes_nothing) {
  add(1, "[1]");
  EXPECT_EQ(updates_of([&] {
              ydoc::WriteTxn txn = write(document_);
              rekey_elements_for_order(txn, elements_, {icon(2)});
            }),
            0);
}

TEST_F(ElementOrderTest, find_element_index_takes_the_smaller_key) {
  add(1, "[4]");
  add(2, "[1]");
  add(1, "[2]");
  ydoc::ReadTxn txn = read(document_);
  const std::string id = ulid::to_text(core::Ulid{0, 1});
  EXPECT_EQ(find_element_index(txn, elements_, id), 2u);
  EXPECT_EQ(find_element_index(txn, elements_, "01HV0000000000000000000009"), std::nullopt);
  const auto entries = ordered_element_entries(txn, elements_);
  ASSERT_NE(find_element_record(entries, core::ElementId{core::Ulid{0, 2}}), nullptr);
  EXPECT_EQ(find_element_record(entries, core::ElementId{core::Ulid{0, 3}}), nullptr);
}

}  // namespace
}  // namespace lumivale::crdt
