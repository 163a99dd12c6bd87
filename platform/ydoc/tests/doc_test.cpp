// The document's contract beyond byte equality with yjs (the golden scripts
// prove that): options, transaction rules, observers, handles, values, errors,
// and the two deliberate differences from yjs.
#include <gtest/gtest.h>

#include <regex>

#include "lumivale/ydoc/doc.hpp"
#include "test_support.hpp"

namespace lumivale::ydoc {
namespace {

using testing::from_hex;
using testing::read_fixture;
using testing::to_hex;

Doc doc_with_id(ClientId id, bool gc = true) { return Doc(DocOptions{.client_id = id, .gc = gc}); }

Bytes state_of(Doc& doc) { return doc.read()->encode_state_as_update_v1(); }

TEST(DocOptions, client_id_is_random_or53_bits_of_the_given_one) {
  const Doc a, b;
  EXPECT_LT(a.client_id(), std::uint64_t{1} << 32);
  EXPECT_NE(a.client_id(), b.client_id());  // 2^-32 chance of a false failure
  EXPECT_EQ(Doc(DocOptions{.client_id = (std::uint64_t{1} << 60) | 42}).client_id(), 42u);
  EXPECT_EQ(Doc(DocOptions{.client_id = max_safe_integer}).client_id(), max_safe_integer);
  EXPECT_TRUE(
      std::regex_match(a.guid(), std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")));
  EXPECT_EQ(Doc(DocOptions{.guid = "deck-1", .gc = false}).guid(), "deck-1");
  EXPECT_FALSE(Doc(DocOptions{.gc = false}).gc_enabled());
  EXPECT_TRUE(a.gc_enabled());
}

TEST(Transactions, one_writer_or_many_readers) {
  Doc doc = doc_with_id(1);
  {
    auto writer = doc.write();
    ASSERT_TRUE(writer.has_value());
    EXPECT_EQ(doc.write().error().kind, ErrorKind::TransactionBusy);
    EXPECT_EQ(doc.read().error().kind, ErrorKind::TransactionBusy);
    EXPECT_EQ(doc.observe_update_v1([](auto, const Origin&) {}).error().kind, ErrorKind::TransactionBusy);
    writer->commit();
    EXPECT_FALSE(writer->is_open());
    EXPECT_TRUE(doc.read().has_value());
  }
  {
    auto first = doc.read();
    auto second = doc.read();
    ASSERT_TRUE(first && second);
    EXPECT_EQ(doc.write().error().kind, ErrorKind::TransactionBusy);
    EXPECT_EQ(doc.observe_update_v1([](auto, const Origin&) {}).error().kind, ErrorKind::TransactionBusy);
  }
  EXPECT_TRUE(doc.write().has_value());
}

TEST(Transactions, a_committed_transaction_refuses_writes) {
  Doc doc = doc_with_id(1);
  MapRef map = *doc.root_map("m");
  WriteTxn txn = *doc.write();
  txn.commit();
  EXPECT_EQ(map.insert(txn, "k", Any(1.0)).error().kind, ErrorKind::TransactionClosed);
  EXPECT_EQ(txn.apply_update(Update{}).error().kind, ErrorKind::TransactionClosed);
  EXPECT_FALSE(map.get(txn, "k").has_value());
}

TEST(Transactions, a_write_transaction_reads_its_own_writes) {
  Doc doc = doc_with_id(1);
  MapRef map = *doc.root_map("m");
  WriteTxn txn = *doc.write();
  ASSERT_TRUE(map.insert(txn, "k", Any("v")));
  EXPECT_EQ(*map.get(txn, "k")->as_string(), "v");
  EXPECT_EQ(txn.state_vector().get(1), 1u);
}

TEST(UpdateObserver, one_update_per_changing_transaction_with_its_origin) {
  Doc doc = doc_with_id(1);
  MapRef map = *doc.root_map("m");
  std::vector<std::pair<std::string, Origin>> seen;
  auto subscription =
      doc.observe_update_v1([&](auto update, const Origin& origin) { seen.emplace_back(to_hex(update), origin); });
  ASSERT_TRUE(subscription.has_value());
  { WriteTxn txn = *doc.write(Origin("local")); }  // empty: nothing
  {
    WriteTxn txn = *doc.write(Origin("local"));
    ASSERT_TRUE(map.remove(txn, "absent"));  // deletes nothing
  }
  {
    WriteTxn txn = *doc.write(Origin("local"));
    ASSERT_TRUE(map.insert(txn, "k", Any("v")));
  }
  const int marker = 0;
  {
    WriteTxn txn = *doc.write(Origin::of_object(&marker));
    ASSERT_TRUE(map.remove(txn, "k"));
  }
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].first, "010101002801016d016b0177017600");
  EXPECT_EQ(*seen[0].second.text(), "local");
  EXPECT_EQ(seen[1].first, "000101010001");
  EXPECT_EQ(seen[1].second.object(), &marker);

  subscription->reset();
  {
    WriteTxn txn = *doc.write();
    ASSERT_TRUE(map.insert(txn, "k", Any("again")));
  }
  EXPECT_EQ(seen.size(), 2u);
}

TEST(UpdateObserver, may_read_but_not_write_nor_subscribe) {
  Doc doc = doc_with_id(1);
  MapRef map = *doc.root_map("m");
  std::optional<Error> write_error, subscribe_error;
  std::string read_value;
  auto subscription = doc.observe_update_v1([&](auto, const Origin&) {
    auto reader = doc.read();
    ASSERT_TRUE(reader.has_value());
    read_value = *map.get(*reader, "k")->as_string();
    write_error = doc.write().error();
    subscribe_error = doc.observe_update_v1([](auto, const Origin&) {}).error();
  });
  {
    WriteTxn txn = *doc.write();
    ASSERT_TRUE(map.insert(txn, "k", Any("v")));
  }
  EXPECT_EQ(read_value, "v");
  EXPECT_EQ(write_error->kind, ErrorKind::TransactionBusy);
  EXPECT_EQ(subscribe_error->kind, ErrorKind::TransactionBusy);
  EXPECT_TRUE(doc.write().has_value());
}

TEST(UpdateObserver, a_subscription_may_unsubscribe_itself_and_outlive_the_document) {
  Subscription kept;
  int calls = 0;
  {
    Doc doc = doc_with_id(1);
    TextRef text = *doc.root_text("t");
    kept = *doc.observe_update_v1([&](auto, const Origin&) {
      ++calls;
      kept.reset();
    });
    for (int i = 0; i < 2; ++i) {
      WriteTxn txn = *doc.write();
      ASSERT_TRUE(text.insert(txn, 0, "x"));
    }
    EXPECT_EQ(calls, 1);
    kept = *doc.observe_update_v1([](auto, const Origin&) {});
    EXPECT_TRUE(kept.active());
  }
  EXPECT_FALSE(kept.active());
  kept.reset();
}

TEST(Roots, kinds_and_lookups_without_creating) {
  Doc doc = doc_with_id(1);
  ASSERT_TRUE(doc.root_map("deck"));
  EXPECT_EQ(doc.root_text("deck").error().kind, ErrorKind::RootKindMismatch);
  ReadTxn txn = *doc.read();
  EXPECT_TRUE(txn.find_map("deck").has_value());
  EXPECT_FALSE(txn.find_array("deck").has_value());
  EXPECT_FALSE(txn.find_map("absent").has_value());
  EXPECT_FALSE(txn.has_root("absent"));
}

TEST(Roots, a_root_named_by_an_update_exists_with_the_kind_first_asked_for) {
  Doc source = doc_with_id(2);
  {
    WriteTxn txn = *source.write();
    ASSERT_TRUE(source.root_array("slides")->insert(txn, 0, std::vector<Any>{Any("s1")}));
  }
  Doc doc = doc_with_id(1);
  ASSERT_TRUE(doc.apply_update_v1(state_of(source)));
  {
    ReadTxn txn = *doc.read();
    EXPECT_TRUE(txn.has_root("slides"));
    ASSERT_TRUE(txn.find_array("slides").has_value());
    EXPECT_EQ(txn.find_array("slides")->len(txn), 1u);
    EXPECT_TRUE(txn.find_map("slides").has_value());  // untyped until asked for
  }
  ASSERT_TRUE(doc.root_array("slides"));
  EXPECT_FALSE(doc.read()->find_map("slides").has_value());
}

TEST(Values, the_float_and_the_separate64_bit_integer_stay_apart) {
  Doc doc = doc_with_id(1);
  MapRef map = *doc.root_map("m");
  ArrayRef array = *doc.root_array("a");
  {
    WriteTxn txn = *doc.write();
    ASSERT_TRUE(map.insert(txn, "float", Any(3.0)));
    ASSERT_TRUE(map.insert(txn, "bigint", Any(std::int64_t{3})));
    ASSERT_TRUE(map.insert(txn, "null", Any(Any::Null{})));
    ASSERT_TRUE(map.insert(txn, "anybytes", Any(Bytes{1})));
    ASSERT_TRUE(map.insert_bytes(txn, "binary", Bytes{2}));
    ASSERT_TRUE(map.insert_map(txn, "nested"));
    ASSERT_TRUE(array.insert(txn, 0, std::vector<Any>{Any(true), Any("s")}));
    ASSERT_TRUE(array.insert_text(txn, 1, "hi"));
  }
  ReadTxn txn = *doc.read();
  EXPECT_EQ(map.get(txn, "float")->as_number(), 3.0);
  EXPECT_FALSE(map.get(txn, "float")->as_bigint().has_value());
  EXPECT_EQ(map.get(txn, "bigint")->as_bigint(), 3);
  EXPECT_FALSE(map.get(txn, "bigint")->as_number().has_value());
  EXPECT_TRUE(map.get(txn, "null")->is_null());
  EXPECT_EQ(*map.get(txn, "anybytes")->as_bytes(), Bytes{1});
  EXPECT_EQ(*map.get(txn, "binary")->as_bytes(), Bytes{2});
  EXPECT_TRUE(map.get(txn, "nested")->as_map().has_value());
  EXPECT_EQ(map.size(txn), 6u);
  EXPECT_EQ(map.keys(txn).front(), "float");
  EXPECT_EQ(array.len(txn), 3u);
  EXPECT_EQ(array.get(txn, 0)->as_bool(), true);
  EXPECT_EQ(array.get(txn, 1)->as_text()->to_string(txn), "hi");
  EXPECT_EQ(*array.get(txn, 2)->as_string(), "s");
  EXPECT_FALSE(array.get(txn, 3).has_value());
}

TEST(Handles, refuse_what_they_cannot_do) {
  Doc doc = doc_with_id(1);
  Doc other = doc_with_id(2);
  ArrayRef array = *doc.root_array("a");
  TextRef text = *doc.root_text("t");
  MapRef foreign = *other.root_map("m");
  WriteTxn txn = *doc.write();
  ASSERT_TRUE(array.insert(txn, 0, std::vector<Any>{Any(1.0), Any(2.0)}));
  ASSERT_TRUE(text.insert(txn, 0, "a😀"));  // 3 UTF-16 units
  const struct {
    const char* what;
    std::expected<void, Error> result;
    ErrorKind kind;
  } cases[] = {
      {"array insert past the end", array.insert(txn, 3, std::vector<Any>{Any(3.0)}), ErrorKind::IndexOutOfRange},
      {"array removal past the end", array.remove_range(txn, 1, 2), ErrorKind::IndexOutOfRange},
      {"text insert past the end", text.insert(txn, 4, "x"), ErrorKind::IndexOutOfRange},
      {"text removal past the end", text.remove_range(txn, 2, 2), ErrorKind::IndexOutOfRange},
      {"another document's handle", foreign.insert(txn, "k", Any()), ErrorKind::ForeignHandle},
  };
  for (const auto& c : cases) {
    ASSERT_FALSE(c.result.has_value()) << c.what;
    EXPECT_EQ(c.result.error().kind, c.kind) << c.what;
  }
  EXPECT_EQ(array.len(txn), 2u);
  EXPECT_EQ(text.len(txn), 3u);
  EXPECT_FALSE(foreign.get(txn, "k").has_value());
}

TEST(Handles, a_deleted_type_takes_writes_until_it_is_garbage_collected) {
  for (const bool gc : {true, false}) {
    Doc doc = doc_with_id(1, gc);
    MapRef root = *doc.root_map("m");
    std::optional<MapRef> inner;
    {
      WriteTxn txn = *doc.write();
      inner = *root.insert_map(txn, "inner");
      ASSERT_TRUE(inner->insert(txn, "a", Any(1.0)));
      ASSERT_TRUE(root.remove(txn, "inner"));
      EXPECT_TRUE(inner->is_deleted(txn));
      // Within the transaction that deleted it, a write lands and is deleted at once.
      ASSERT_TRUE(inner->insert(txn, "b", Any(2.0)));
      EXPECT_FALSE(inner->contains(txn, "b"));
    }
    WriteTxn txn = *doc.write();
    const auto late = inner->insert(txn, "c", Any(3.0));
    if (gc) {
      ASSERT_FALSE(late.has_value());
      EXPECT_EQ(late.error().kind, ErrorKind::TypeDeleted);
      EXPECT_EQ(inner->size(txn), 0u);
    } else {
      EXPECT_TRUE(late.has_value());
      EXPECT_EQ(inner->size(txn), 0u);  // nothing of a deleted type is live
    }
  }
}

TEST(Strings, ill_formed_utf8_becomes_replacement_characters) {
  Doc doc = doc_with_id(1);
  MapRef map = *doc.root_map("m\xff");
  TextRef text = *doc.root_text("t");
  {
    WriteTxn txn = *doc.write();
    ASSERT_TRUE(map.insert(txn, "k\xc0", Any(Any::Object{{"x\xff", Any("v\xed\xa0\x80")}})));
    ASSERT_TRUE(text.insert(txn, 0, "a\xffz"));
  }
  ReadTxn txn = *doc.read();
  EXPECT_TRUE(txn.find_map("m\xEF\xBF\xBD").has_value());
  const auto value = map.get(txn, "k\xEF\xBF\xBD");
  ASSERT_TRUE(value.has_value());
  EXPECT_EQ(*value->as_any(), Any(Any::Object{{"x\xEF\xBF\xBD", Any("v\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD")}}));
  EXPECT_EQ(text.to_string(txn), "a\xEF\xBF\xBDz");
  EXPECT_EQ(text.len(txn), 3u);
  EXPECT_TRUE(decode_update_v1(txn.encode_state_as_update_v1()).has_value());
}

TEST(Text, offsets_count_utf16_units_and_a_cut_pair_becomes_two_replacement_characters) {
  Doc doc = doc_with_id(1);
  TextRef text = *doc.root_text("t");
  WriteTxn txn = *doc.write();
  ASSERT_TRUE(text.insert(txn, 0, "a😀b"));
  EXPECT_EQ(text.len(txn), 4u);
  ASSERT_TRUE(text.insert(txn, 2, "X"));
  EXPECT_EQ(text.to_string(txn),
            "a\xEF\xBF\xBDX\xEF\xBF\xBD"
            "b");
  EXPECT_EQ(text.len(txn), 5u);
}

// yjs picks a new client id when a remote update carries structs of its own
// client; ours stays, and our clocks continue after those structs.
TEST(Deviations, the_client_id_never_changes) {
  Doc twin = doc_with_id(7);
  {
    WriteTxn txn = *twin.write();
    ASSERT_TRUE(twin.root_text("t")->insert(txn, 0, "ab"));
  }
  Doc doc = doc_with_id(7);
  TextRef text = *doc.root_text("t");
  ASSERT_TRUE(doc.apply_update_v1(state_of(twin), Origin("remote")));
  EXPECT_EQ(doc.client_id(), 7u);
  {
    WriteTxn txn = *doc.write();
    ASSERT_TRUE(text.insert(txn, 2, "c"));
  }
  ReadTxn txn = *doc.read();
  EXPECT_EQ(text.to_string(txn), "abc");
  EXPECT_EQ(txn.state_vector().get(7), 3u);
}

// yjs integrates an update as it reads it and may stop half way; we check it
// whole first. An item naming a later clock of its own client is refused.
TEST(Deviations, an_update_is_checked_whole_before_it_applies) {
  Doc doc = doc_with_id(1);
  int updates = 0;
  auto subscription = doc.observe_update_v1([&](auto, const Origin&) { ++updates; });
  // Client 5: a valid item "a" at clock 0, then "b" at clock 1 whose origin is 5:7.
  const Bytes update = from_hex("01 02 05 00 04 01 01 74 01 61 84 05 07 01 62 00");
  ASSERT_TRUE(decode_update_v1(update).has_value());
  const auto applied = doc.apply_update_v1(update);
  ASSERT_FALSE(applied.has_value());
  EXPECT_EQ(applied.error().kind, ErrorKind::InvalidReference);
  EXPECT_EQ(applied.error().value, 5u);
  EXPECT_EQ(updates, 0);
  ReadTxn txn = *doc.read();
  EXPECT_TRUE(txn.state_vector().empty());
  EXPECT_FALSE(txn.has_root("t"));
  EXPECT_EQ(to_hex(txn.encode_state_as_update_v1()), "0000");
}

// An update may give a known id other content. yjs then links the unknown rest
// after the known part but under the parent and key of its own origin, so that
// two keys share one chain; here the rest stays with the part before it.
TEST(Deviations, the_unknown_rest_of_a_known_struct_stays_with_its_left) {
  Doc source = doc_with_id(1);
  {
    WriteTxn txn = *source.write();
    MapRef nested = *source.root_map("m")->insert_map(txn, "n");  // 1:0
    ASSERT_TRUE(nested.insert(txn, "a", Any(1.0)));               // 1:1
    ASSERT_TRUE(nested.insert(txn, "b", Any(2.0)));               // 1:2
  }
  Doc doc = doc_with_id(2);
  MapRef root = *doc.root_map("m");
  ASSERT_TRUE(doc.apply_update_v1(state_of(source)));
  // Clocks 2 and 3 of client 1 as one Any item after 1:1, the entry "a".
  ASSERT_TRUE(doc.apply_update_v1(from_hex("01 01 01 02 88 01 01 02 7d 05 7d 06 00")));
  {
    ReadTxn txn = *doc.read();
    MapRef nested = *root.get(txn, "n")->as_map();
    EXPECT_EQ(nested.get(txn, "a")->as_number(), 1.0);
    EXPECT_EQ(nested.get(txn, "b")->as_number(), 6.0);
  }
  WriteTxn txn = *doc.write();
  ASSERT_TRUE(root.remove(txn, "n"));  // collecting the map walks each key's chain once
}

TEST(Pending, structs_wait_for_their_dependencies_and_are_encoded_meanwhile) {
  Doc source = doc_with_id(6);
  std::vector<Bytes> updates;
  auto subscription =
      source.observe_update_v1([&](auto u, const Origin&) { updates.emplace_back(u.begin(), u.end()); });
  TextRef text = *source.root_text("t");
  for (const char* c : {"a", "b", "c"}) {
    WriteTxn txn = *source.write();
    ASSERT_TRUE(text.insert(txn, text.len(txn), c));
  }
  Doc doc = doc_with_id(20);
  ASSERT_TRUE(doc.apply_update_v1(updates[2]));
  EXPECT_TRUE(doc.read()->has_pending());
  // Only the pending item, with an empty state vector part: yjs writes the same.
  EXPECT_EQ(to_hex(state_of(doc)), "01010602840601016300");
  ASSERT_TRUE(doc.apply_update_v1(updates[0]));
  ASSERT_TRUE(doc.apply_update_v1(updates[1]));
  ReadTxn txn = *doc.read();
  EXPECT_FALSE(txn.has_pending());
  EXPECT_EQ(txn.find_text("t")->to_string(txn), "abc");
}

// The updates of fixture update/merged_* (tests/node/make-fixtures.mjs), made again.
TEST(MergeUpdates, merges_and_diffs_as_yjs) {
  Doc doc = doc_with_id(6);
  std::vector<Update> updates;
  auto subscription = doc.observe_update_v1([&](auto u, const Origin&) { updates.push_back(*decode_update_v1(u)); });
  TextRef text = *doc.root_text("t");
  for (const char* c : {"a", "b", "c"}) {
    WriteTxn txn = *doc.write();
    ASSERT_TRUE(text.insert(txn, text.len(txn), c));
  }
  {
    WriteTxn txn = *doc.write();
    ASSERT_TRUE(doc.root_map("m")->insert(txn, "k", Any(1.0)));
  }
  ASSERT_EQ(updates.size(), 4u);
  const std::vector<Update> with_gap{updates[0], updates[2], updates[3]};
  EXPECT_EQ(encode_update_v1(merge_updates(with_gap)), read_fixture("update/merged_with_gap.bin"));
  const Update all = merge_updates(updates);
  EXPECT_EQ(encode_update_v1(all), read_fixture("update/merged_in_order.bin"));
  StateVector partial;
  partial.set(6, 1);
  EXPECT_EQ(encode_update_v1(diff_update(all, partial)), read_fixture("update/diff_update.bin"));
}

}  // namespace
}  // namespace lumivale::ydoc

namespace lumivale::ydoc {
namespace {

TEST(Snapshots, a_past_state_is_rebuilt_only_without_garbage_collection) {
  for (const bool gc : {true, false}) {
    Doc doc(DocOptions{.client_id = 1, .gc = gc});
    TextRef text = *doc.root_text("t");
    {
      WriteTxn txn = *doc.write();
      ASSERT_TRUE(text.insert(txn, 0, "hello world"));
    }
    const Snapshot then = doc.read()->snapshot();
    {
      WriteTxn txn = *doc.write();
      ASSERT_TRUE(text.remove_range(txn, 0, 6));  // deletes content the snapshot saw
      ASSERT_TRUE(text.insert(txn, 5, "!"));      // and adds content it did not
    }
    const auto past = doc.read()->encode_state_from_snapshot_v1(then);
    if (gc) {
      ASSERT_FALSE(past.has_value());
      EXPECT_EQ(past.error().kind, ErrorKind::GcEnabled);
      continue;
    }
    ASSERT_TRUE(past.has_value()) << past.error().debug();
    Doc rebuilt(DocOptions{.client_id = 2, .gc = false});
    ASSERT_TRUE(rebuilt.apply_update_v1(*past));
    EXPECT_EQ(rebuilt.root_text("t")->to_string(*rebuilt.read()), "hello world");
    EXPECT_EQ(doc.root_text("t")->to_string(*doc.read()), "world!");
    // Only the snapshot's clocks: the "!" is not there.
    EXPECT_EQ(rebuilt.read()->state_vector(), then.state_vector);
  }
}

TEST(Snapshots, clients_at_clock_zero_are_left_out) {
  Doc doc(DocOptions{.client_id = 1, .gc = false});
  Snapshot empty;
  empty.state_vector.set(1, 0);
  const auto past = doc.read()->encode_state_from_snapshot_v1(empty);
  ASSERT_TRUE(past.has_value());
  EXPECT_EQ(to_hex(*past), "0000");  // no clients, no deletions
}

// Applying bytes reads a long run of one client in blocks of structs. The
// outcome must be that of the update decoded whole, also when the run waits
// midway for another client, overlaps what the document has or starts past it.
TEST(Updates, a_long_run_applies_as_the_update_decoded_whole) {
  Doc first = doc_with_id(1, false);
  TextRef text = *first.root_text("t");
  for (int i = 0; i < 40; ++i) {
    WriteTxn txn = *first.write();
    ASSERT_TRUE(text.insert(txn, static_cast<std::size_t>(i * 7) % (text.len(txn) + 1), "ab"));
  }
  Doc second = doc_with_id(2, false);
  MapRef map = *second.root_map("m");
  const auto set_entries = [&](int from, int to) {
    WriteTxn txn = *second.write();
    for (int i = from; i < to; ++i) {
      const std::string key = "k" + std::to_string(i % 700);
      if (i % 5 == 0) {
        MapRef nested = *map.insert_map(txn, key);
        ASSERT_TRUE(nested.insert(txn, "v", Any(static_cast<double>(i))));
      } else {
        ASSERT_TRUE(map.insert(txn, key, Any(static_cast<double>(i))));
      }
    }
  };
  set_entries(0, 1000);
  const Bytes early = state_of(second);
  ASSERT_TRUE(second.apply_update_v1(state_of(first)));
  {
    WriteTxn txn = *second.write();
    TextRef shared = *second.root_text("t");
    for (std::size_t i = 0; i < 30; ++i) ASSERT_TRUE(shared.insert(txn, i * 3, "x"));
  }
  set_entries(1000, 1600);
  const Bytes whole = state_of(second);
  const Bytes own_run = second.read()->encode_state_as_update_v1(first.read()->state_vector());
  StateVector past_start;
  past_start.set(2, 300);
  const Bytes late_run = second.read()->encode_state_as_update_v1(past_start);

  const struct {
    const char* name;
    std::vector<const Bytes*> updates;
  } cases[] = {
      {"whole state", {&whole}},
      {"waits for another client midway", {&own_run, &whole}},
      {"overlaps a known prefix", {&early, &whole}},
      {"starts past the known clocks", {&late_run, &early}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Doc by_bytes = doc_with_id(3, false);
    Doc decoded = doc_with_id(3, false);
    for (const Bytes* update : c.updates) {
      ASSERT_TRUE(by_bytes.apply_update_v1(*update));
      {
        WriteTxn txn = *decoded.write();
        ASSERT_TRUE(txn.apply_update(*decode_update_v1(*update)));
      }
      EXPECT_EQ(state_of(by_bytes), state_of(decoded));
      EXPECT_EQ(by_bytes.read()->has_pending(), decoded.read()->has_pending());
    }
    ReadTxn txn = *by_bytes.read();
    EXPECT_EQ(txn.state_vector(), second.read()->state_vector());
    EXPECT_FALSE(txn.has_pending());
    EXPECT_EQ(txn.find_text("t")->to_string(txn), second.read()->find_text("t")->to_string(*second.read()));
  }
}

}  // namespace
}  // namespace lumivale::ydoc
