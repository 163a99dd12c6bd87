// Single cases of command application: where new elements land in stacking
// order, also when two peers seeded equal order keys.
#include "lumivale/crdt/adapter.hpp"

#include <gtest/gtest.h>

#include "command_support.hpp"
#include "lumivale/crdt/element_order.hpp"
#include "lumivale/crdt/reader.hpp"
#include "lumivale/crdt/tree_writer.hpp"
#include "lumivale/crdt/values.hpp"

namespace lumivale::crdt {
namespace {

using namespace testing;
namespace cmd = core::cmd;

TEST(CommandCases, inserted_elements_take_keys_around_their_neighbours) {
  const struct {
    std::optional<std::uint64_t> index;
    std::vector<std::uint32_t> key_start;
    std::vector<std::uint64_t> order;
  } cases[] = {
      {std::nullopt, {2147483648u}, {1, 2, 9}},
      {7, {2147483648u}, {1, 2, 9}},
      {0, {0, 2147483647u}, {9, 1, 2}},
      {1, {1, 2147483647u}, {1, 9, 2}},
  };
  for (const auto& c : cases) {
    SharedDocument document = seed_document(small_deck(2));
    apply(document, cmd::InsertElement{s1, c.index, text_element(core::Ulid{0, 9}, "new")});
    EXPECT_EQ(stacking(document), c.order);
    ydoc::ReadTxn txn = read(document);
    const ydoc::ArrayRef array = elements_of(txn, s1);
    ASSERT_EQ(array.len(txn), 3u);
    const ydoc::MapRef last = *array.get(txn, 2)->as_map();
    EXPECT_EQ(read_text_field(txn, last, "id"), ulid::to_text(core::Ulid{0, 9}));
    const std::optional<ElementOrderKey> key = read_order_key(txn, last, "element_order_base");
    ASSERT_TRUE(key.has_value());
    EXPECT_EQ(ElementOrderKey(key->begin(), key->begin() + static_cast<std::ptrdiff_t>(c.key_start.size())),
              c.key_start);
  }
}

TEST(CommandCases, moves_and_slide_order) {
  SharedDocument document = seed_document(command_deck());
  {
    ydoc::WriteTxn txn = write(document);
    ydoc::MapRef element = *find_element_map(txn, elements_of(txn, s1), ulid::to_text(e1.value));
    (void)element.get(txn, "transform")->as_map()->remove(txn, "x");
  }
  apply(document, cmd::MoveElement{s1, e1, 7.5, 1.0});
  {
    ydoc::ReadTxn txn = read(document);
    ydoc::MapRef element = *find_element_map(txn, elements_of(txn, s1), ulid::to_text(e1.value));
    EXPECT_EQ(number_of_value(element.get(txn, "transform")->as_map()->get(txn, "x")), 7.5);
  }
  apply(document, cmd::MoveSlide{s1, 99});
  const core::Deck deck = read_document(document);
  ASSERT_EQ(deck.slides.size(), 3u);
  EXPECT_EQ(deck.slides[2].id, s1);
}

// Equal keys [1] on two maps (each peer seeded its own element): an insert
// between them still lands at its index, and z-order moves still work.
TEST(CommandMends, equal_neighbour_keys_are_told_apart) {
  SharedDocument first = seed_document(small_deck(0));
  SharedDocument second;
  sync(first, second);
  apply(first, cmd::InsertElement{s1, 0, text_element(core::Ulid{0, 1}, "a")});
  apply(second, cmd::InsertElement{s1, 0, text_element(core::Ulid{0, 2}, "b")});
  // Both elements came with the one-digit base key a peer seeds.
  for (SharedDocument* peer : {&first, &second}) {
    ydoc::WriteTxn txn = write(*peer);
    ydoc::MapRef only = *elements_of(txn, s1).get(txn, 0)->as_map();
    write_order_base(txn, only, ElementOrderKey{1});
  }
  sync(first, second);
  sync(second, first);
  ASSERT_EQ(stacking(first), (std::vector<std::uint64_t>{1, 2}));
  apply(first, cmd::InsertElement{s1, 1, text_element(core::Ulid{0, 3}, "c")});
  EXPECT_EQ(stacking(first), (std::vector<std::uint64_t>{1, 3, 2}));
  apply(first, cmd::SetZIndex{s1, core::ElementId{core::Ulid{0, 1}}, 1});
  EXPECT_EQ(stacking(first), (std::vector<std::uint64_t>{3, 1, 2}));
}

}  // namespace
}  // namespace lumivale::crdt
