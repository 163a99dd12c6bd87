// The undo manager's contract: which transactions make a step, when steps
// join, what undo and redo bring back, and what they must leave alone. Byte
// equality with yjs' UndoManager on random histories is the differential
// test's business.
#include <gtest/gtest.h>

#include "lumivale/ydoc/doc.hpp"
#include "lumivale/ydoc/undo.hpp"
#include "test_support.hpp"

namespace lumivale::ydoc {
namespace {

Doc doc_with_id(ClientId id, bool gc = true) { return Doc(DocOptions{.client_id = id, .gc = gc}); }

// A manager over the roots "m" and "t" that tracks "local", on a clock the test sets.
struct Fixture {
  explicit Fixture(std::uint64_t timeout = 500, bool gc = true, bool snapshots = false)
      : doc(doc_with_id(1, gc)),
        map(*doc.root_map("m")),
        text(*doc.root_text("t")),
        undo(doc, {.capture_timeout_ms = timeout, .clock = [this] { return now; }, .record_snapshots = snapshots}) {
    EXPECT_TRUE(undo.add_to_scope(map));
    EXPECT_TRUE(undo.add_to_scope(text));
    undo.add_tracked_origin(Origin("local"));
  }

  void set(std::string_view key, double value, Origin origin = Origin("local")) {
    WriteTxn txn = *doc.write(std::move(origin));
    ASSERT_TRUE(map.insert(txn, key, Any(value)));
  }
  void type(std::size_t at, std::string_view s, Origin origin = Origin("local")) {
    WriteTxn txn = *doc.write(std::move(origin));
    ASSERT_TRUE(text.insert(txn, at, s));
  }
  std::string content() {
    ReadTxn txn = *doc.read();
    return testing::describe(txn, Value(map)) + " " + text.to_string(txn);
  }

  std::uint64_t now = 1000;
  Doc doc;
  MapRef map;
  TextRef text;
  UndoManager undo;
};

TEST(UndoCapture, steps_join_within_the_timeout_by_the_managers_clock) {
  struct Case {
    const char* name;
    std::uint64_t timeout;
    std::uint64_t start;
    std::vector<std::uint64_t> gaps;  // clock advance before each of the later edits
    bool stop_between;                // stop_capturing before each later edit
    std::size_t steps;
  };
  const std::vector<Case> cases = {
      {"within the timeout", 500, 1000, {100, 399}, false, 1},
      {"exactly the timeout apart", 500, 1000, {500, 500}, false, 3},
      {"one gap too long", 500, 1000, {10, 600}, false, 2},
      {"stop capturing", 500, 1000, {0, 0}, true, 3},
      {"a clock reading 0 never joins", 500, 0, {0, 0}, false, 3},
      {"time-out 0", 0, 1000, {0, 0}, false, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f(c.timeout);
    f.now = c.start;
    f.type(0, "a");
    for (const std::uint64_t gap : c.gaps) {
      f.now += gap;
      if (c.stop_between) f.undo.stop_capturing();
      f.type(0, "b");
    }
    EXPECT_EQ(f.undo.undo_stack().size(), c.steps);
  }
}

TEST(UndoCapture, a_joined_step_is_undone_whole) {
  Fixture f;
  f.type(0, "ab");
  f.set("k", 1);
  f.now += 10;
  f.type(2, "c");
  f.undo.stop_capturing();
  f.type(3, "d");
  ASSERT_EQ(f.undo.undo_stack().size(), 2u);
  EXPECT_EQ(*f.undo.undo(), true);
  EXPECT_EQ(f.content(), "map(1){\"k\":num:3ff0000000000000} abc");
  EXPECT_EQ(*f.undo.undo(), true);
  EXPECT_EQ(f.content(), "map(0){} ");
  EXPECT_EQ(*f.undo.undo(), false);
  // Undo steps never join, even in quick succession.
  EXPECT_EQ(f.undo.redo_stack().size(), 2u);
  EXPECT_EQ(*f.undo.redo(), true);
  EXPECT_EQ(*f.undo.redo(), true);
  EXPECT_EQ(f.content(), "map(1){\"k\":num:3ff0000000000000} abcd");
}

TEST(UndoOrigins, only_tracked_origins_and_the_scope_make_steps) {
  struct Case {
    const char* name;
    std::vector<Origin> tracked;
    Origin origin;
    bool in_scope;
    bool recorded;
  };
  const std::vector<Case> cases = {
      {"empty set: nothing", {}, Origin("local"), true, false},
      {"empty set ignores no origin", {}, Origin(), true, false},
      {"tracked text", {Origin("local")}, Origin("local"), true, true},
      {"other text", {Origin("local"), Origin("initial-history")}, Origin("remote"), true, false},
      {"second tracked text", {Origin("local"), Origin("initial-history")}, Origin("initial-history"), true, true},
      {"no origin tracked", {Origin()}, Origin(), true, true},
      {"outside the scope", {Origin("local")}, Origin("local"), false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Doc doc = doc_with_id(1);
    MapRef scoped = *doc.root_map("meta");
    MapRef outside = *doc.root_map("templates");
    UndoManager undo(doc, {.capture_timeout_ms = 0});
    ASSERT_TRUE(undo.add_to_scope(scoped));
    for (const Origin& o : c.tracked) undo.add_tracked_origin(o);
    {
      WriteTxn txn = *doc.write(c.origin);
      ASSERT_TRUE((c.in_scope ? scoped : outside).insert(txn, "k", Any(1.0)));
    }
    EXPECT_EQ(undo.can_undo(), c.recorded);
  }
}

TEST(UndoOrigins, removed_origins_and_empty_transactions_record_nothing_nested_types_do) {
  Fixture f(0);
  f.set("a", 1);
  f.undo.remove_tracked_origin(Origin("local"));
  f.set("b", 2);
  { WriteTxn nothing = *f.doc.write(Origin("local")); }
  EXPECT_EQ(f.undo.undo_stack().size(), 1u);
  // A nested type counts as part of the scope.
  f.undo.add_tracked_origin(Origin("local"));
  {
    WriteTxn txn = *f.doc.write(Origin("local"));
    TextRef inner = *f.map.insert_text(txn, "inner", "x");
  }
  {
    WriteTxn txn = *f.doc.write(Origin("local"));
    TextRef inner = *f.map.get(txn, "inner")->as_text();
    ASSERT_TRUE(inner.insert(txn, 1, "y"));
  }
  EXPECT_EQ(f.undo.undo_stack().size(), 3u);
}

TEST(UndoRemote, undo_leaves_changes_of_untracked_origins_alone) {
  Fixture f(0);
  Doc peer = doc_with_id(2);
  auto sync = [&](Doc& from, Doc& to) {
    const StateVector known = to.read()->state_vector();
    const Bytes missing = from.read()->encode_state_as_update_v1(known);
    ASSERT_TRUE(to.apply_update_v1(missing, Origin("remote")));
  };
  f.type(0, "abc");
  f.set("k", 1);
  f.set("j", 1);
  sync(f.doc, peer);
  {
    WriteTxn txn = *peer.write(Origin("local"));
    ASSERT_TRUE(peer.root_text("t")->insert(txn, 1, "X"));
    ASSERT_TRUE(peer.root_map("m")->insert(txn, "k", Any(2.0)));
  }
  sync(peer, f.doc);
  ASSERT_EQ(f.undo.undo_stack().size(), 3u);
  EXPECT_EQ(f.content(), "map(2){\"k\":num:4000000000000000,\"j\":num:3ff0000000000000} aXbc");
  // Undoing "j" works; "k" was overwritten by the peer, so its undo changes
  // nothing and the next step is taken; the peer's "X" stays.
  EXPECT_EQ(*f.undo.undo(), true);
  EXPECT_EQ(f.content(), "map(1){\"k\":num:4000000000000000} aXbc");
  EXPECT_EQ(*f.undo.undo(), true);
  EXPECT_EQ(f.content(), "map(1){\"k\":num:4000000000000000} X");
  EXPECT_FALSE(f.undo.can_undo());
  EXPECT_EQ(*f.undo.redo(), true);
  EXPECT_EQ(f.content(), "map(1){\"k\":num:4000000000000000} aXbc");
}

TEST(UndoRemote, a_key_another_client_wrote_is_not_restored) {
  Fixture f(0);
  Doc peer = doc_with_id(2);
  f.set("k", 1);
  f.undo.stop_capturing();
  {
    WriteTxn txn = *f.doc.write(Origin("local"));
    ASSERT_TRUE(*f.map.remove(txn, "k"));
  }
  ASSERT_TRUE(peer.apply_update_v1(f.doc.read()->encode_state_as_update_v1(), Origin("remote")));
  {
    WriteTxn txn = *peer.write();
    ASSERT_TRUE(peer.root_map("m")->insert(txn, "k", Any(5.0)));
  }
  ASSERT_TRUE(f.doc.apply_update_v1(peer.read()->encode_state_as_update_v1(), Origin("remote")));
  // Undoing the removal would overwrite the peer's value: refused, then the
  // set of "k" is undone, which is already overwritten too.
  EXPECT_EQ(*f.undo.undo(), false);
  EXPECT_EQ(f.content(), "map(1){\"k\":num:4014000000000000} ");
}

TEST(UndoRedo, a_new_change_empties_the_redo_stack_but_an_undo_does_not) {
  Fixture f(0);
  f.type(0, "a");
  f.type(1, "b");
  EXPECT_EQ(*f.undo.undo(), true);
  EXPECT_TRUE(f.undo.can_redo());
  f.type(0, "z", Origin("remote"));  // untracked: the redo stays
  EXPECT_TRUE(f.undo.can_redo());
  f.type(0, "c");
  EXPECT_FALSE(f.undo.can_redo());
  EXPECT_EQ(*f.undo.redo(), false);
  EXPECT_EQ(f.content(), "map(0){} cza");
}

TEST(UndoRedo, deleted_nested_content_comes_back_despite_garbage_collection) {
  for (const bool gc : {true, false}) {
    SCOPED_TRACE(gc ? "gc" : "no gc");
    Fixture f(0, gc);
    {
      WriteTxn txn = *f.doc.write(Origin("local"));
      MapRef slide = *f.map.insert_map(txn, "slide");
      ASSERT_TRUE(slide.insert(txn, "x", Any(1.0)));
      ASSERT_TRUE(slide.insert_text(txn, "title", "Hello"));
    }
    const std::string before = f.content();
    {
      WriteTxn txn = *f.doc.write(Origin("local"));
      ASSERT_TRUE(*f.map.remove(txn, "slide"));
    }
    EXPECT_EQ(f.content(), "map(0){} ");
    EXPECT_EQ(*f.undo.undo(), true);
    EXPECT_EQ(f.content(), before);
    EXPECT_EQ(*f.undo.redo(), true);
    EXPECT_EQ(f.content(), "map(0){} ");
    EXPECT_EQ(*f.undo.undo(), true);
    EXPECT_EQ(*f.undo.undo(), true);
    EXPECT_EQ(f.content(), "map(0){} ");
    EXPECT_EQ(*f.undo.redo(), true);
    EXPECT_EQ(*f.undo.redo(), true);
    EXPECT_EQ(f.content(), "map(0){} ");
  }
}

TEST(UndoRedo, undo_and_clear_refuse_while_a_transaction_is_open) {
  Fixture f(0);
  f.type(0, "a");
  {
    ReadTxn reading = *f.doc.read();
    EXPECT_EQ(f.undo.undo().error().kind, ErrorKind::TransactionBusy);
    EXPECT_EQ(f.undo.clear().error().kind, ErrorKind::TransactionBusy);
  }
  EXPECT_EQ(f.undo.undo_stack().size(), 1u);
  EXPECT_TRUE(f.undo.clear());
  EXPECT_FALSE(f.undo.can_undo());
  EXPECT_EQ(*f.undo.undo(), false);
  EXPECT_EQ(f.content(), "map(0){} a");
}

TEST(UndoRedo, the_managers_transactions_carry_its_origin) {
  Fixture f(0);
  std::vector<Origin> origins;
  auto subscription =
      *f.doc.observe_update_v1([&](std::span<const std::uint8_t>, const Origin& o) { origins.push_back(o); });
  f.type(0, "a");
  (void)f.undo.undo();
  ASSERT_EQ(origins.size(), 2u);
  EXPECT_EQ(origins[1], f.undo.origin());
  EXPECT_NE(origins[1], Origin());
}

TEST(UndoScope, a_foreign_type_is_refused_and_a_gone_manager_records_nothing) {
  Doc doc = doc_with_id(1);
  Doc other = doc_with_id(2);
  MapRef map = *doc.root_map("m");
  {
    UndoManager undo(doc);
    EXPECT_EQ(undo.add_to_scope(*other.root_map("m")).error().kind, ErrorKind::ForeignHandle);
  }
  UndoManager moved_from(doc);
  ASSERT_TRUE(moved_from.add_to_scope(map));
  moved_from.add_tracked_origin(Origin());
  UndoManager undo = std::move(moved_from);
  {
    WriteTxn txn = *doc.write();
    ASSERT_TRUE(map.insert(txn, "k", Any(1.0)));
  }
  EXPECT_EQ(undo.undo_stack().size(), 1u);
  undo = UndoManager(doc);
  {
    WriteTxn txn = *doc.write();
    ASSERT_TRUE(map.insert(txn, "k", Any(2.0)));
  }
  EXPECT_FALSE(undo.can_undo());
}

TEST(UndoSnapshots, each_step_rebuilds_the_state_before_and_after_it) {
  Fixture f(500, false, true);
  const auto past = [&](const Snapshot& snapshot) {
    Doc rebuilt;
    const Bytes update = *f.doc.read()->encode_state_from_snapshot_v1(snapshot);
    EXPECT_TRUE(rebuilt.apply_update_v1(update));
    ReadTxn txn = *rebuilt.read();
    return testing::describe(txn, Value(*rebuilt.root_map("m"))) + " " + rebuilt.root_text("t")->to_string(txn);
  };
  f.type(0, "ab");
  f.now += 10;
  f.set("k", 1);  // joins the first step: its "after" moves on
  f.undo.stop_capturing();
  {
    WriteTxn txn = *f.doc.write(Origin("local"));
    ASSERT_TRUE(f.text.remove_range(txn, 0, 1));
  }
  const auto steps = f.undo.undo_stack();
  ASSERT_EQ(steps.size(), 2u);
  ASSERT_TRUE(steps[0].before() && steps[0].after() && steps[1].before());
  EXPECT_EQ(past(*steps[0].before()), "map(0){} ");
  EXPECT_EQ(past(*steps[0].after()), "map(1){\"k\":num:3ff0000000000000} ab");
  EXPECT_EQ(*steps[1].before(), *steps[0].after());
  EXPECT_EQ(past(*steps[1].after()), "map(1){\"k\":num:3ff0000000000000} b");
  // The redo item made by an undo: "before" is where its redo leads.
  ASSERT_EQ(*f.undo.undo(), true);
  const StackItem& redo = f.undo.redo_stack()[0];
  EXPECT_EQ(past(*redo.before()), "map(1){\"k\":num:3ff0000000000000} b");
  EXPECT_EQ(past(*redo.after()), "map(1){\"k\":num:3ff0000000000000} ab");
  EXPECT_TRUE(redo.deletions().empty());
  EXPECT_FALSE(redo.insertions().empty());
  // Without the option, no snapshots.
  Fixture plain;
  plain.type(0, "a");
  EXPECT_FALSE(plain.undo.undo_stack()[0].before().has_value());
}

}  // namespace
}  // namespace lumivale::ydoc
