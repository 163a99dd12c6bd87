#include "lumivale/ydoc/awareness.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "lumivale/ydoc/awareness_update.hpp"
#include "test_support.hpp"

namespace lumivale::ydoc {
namespace {

using testing::from_hex;
using testing::to_hex;
using Ids = std::vector<ClientId>;

constexpr ClientId kSelf = 1;

Bytes update_of(std::vector<AwarenessEntry> entries) { return AwarenessUpdate{std::move(entries)}.encode(); }

AwarenessSummary summary(Ids change_added, Ids change_updated, Ids change_removed, Ids update_added, Ids update_updated,
                         Ids update_removed) {
  return {{change_added, change_updated, change_removed}, {update_added, update_updated, update_removed}};
}

std::string show(const AwarenessChanges& c) {
  auto list = [](const Ids& ids) {
    std::string s;
    for (ClientId id : ids) s += std::to_string(id) + ",";
    return s;
  };
  return "+[" + list(c.added) + "] ~[" + list(c.updated) + "] -[" + list(c.removed) + "]";
}

// One received entry, after some history, with y-protocols' acceptance rules.
struct ApplyCase {
  const char* name;
  std::optional<std::string> local;    // our own state set before, clock 1
  std::vector<AwarenessEntry> before;  // updates applied first, one per message
  AwarenessEntry incoming;
  std::optional<std::string> state_after;    // of incoming.client
  std::optional<std::uint64_t> clock_after;  // of incoming.client, none: never met
  AwarenessSummary expected;
};

TEST(Awareness, apply_follows_clock_rules) {
  const std::string s = R"({"a":1})";
  const std::string t = R"({"a":2})";
  const AwarenessSummary none{};
  const std::vector<ApplyCase> cases = {
      {"unknown client at clock 0 is ignored", {}, {}, {5, 0, s}, {}, {}, none},
      {"unknown client at clock 1 is added", {}, {}, {5, 1, s}, s, 1, summary({5}, {}, {}, {5}, {}, {})},
      {"unknown client at a high clock is added", {}, {}, {5, 900, s}, s, 900, summary({5}, {}, {}, {5}, {}, {})},
      {"unknown client leaving records its clock silently", {}, {}, {5, 4, "null"}, {}, 4, none},
      {"older clock is ignored", {}, {{5, 2, s}}, {5, 1, t}, s, 2, none},
      {"equal clock with a state is ignored", {}, {{5, 2, s}}, {5, 2, t}, s, 2, none},
      {"newer clock replaces the state", {}, {{5, 2, s}}, {5, 3, t}, t, 3, summary({}, {5}, {}, {}, {5}, {})},
      {"newer clock with the same text is a renewal only",
       {},
       {{5, 2, s}},
       {5, 3, s},
       s,
       3,
       summary({}, {}, {}, {}, {5}, {})},
      {"equal clock with null removes", {}, {{5, 2, s}}, {5, 2, "null"}, {}, 2, summary({}, {}, {5}, {}, {}, {5})},
      {"newer clock with null removes", {}, {{5, 2, s}}, {5, 7, "null"}, {}, 7, summary({}, {}, {5}, {}, {}, {5})},
      {"null padded with JSON whitespace removes",
       {},
       {{5, 2, s}},
       {5, 3, " \n null\t"},
       {},
       3,
       summary({}, {}, {5}, {}, {}, {5})},
      {"equal clock null for a removed client is ignored",
       {},
       {{5, 2, s}, {5, 3, "null"}},
       {5, 3, "null"},
       {},
       3,
       none},
      {"return of a removed client is an update",
       {},
       {{5, 2, s}, {5, 3, "null"}},
       {5, 4, s},
       s,
       4,
       summary({}, {5}, {}, {}, {5}, {})},
      {"newer null for a removed client is reported removed",
       {},
       {{5, 2, s}, {5, 3, "null"}},
       {5, 4, "null"},
       {},
       4,
       summary({}, {}, {5}, {}, {}, {5})},
      {"a peer cannot remove our live state",
       s,
       {},
       {kSelf, 1, "null"},
       s,
       2,
       summary({}, {}, {kSelf}, {}, {}, {kSelf})},
      {"a later null for us bumps past its clock",
       s,
       {},
       {kSelf, 9, "null"},
       s,
       10,
       summary({}, {}, {kSelf}, {}, {}, {kSelf})},
      {"a peer may overwrite our state with a newer clock",
       s,
       {},
       {kSelf, 4, t},
       t,
       4,
       summary({}, {kSelf}, {}, {}, {kSelf}, {})},
      {"our stale clock from a peer is ignored", s, {}, {kSelf, 1, t}, s, 1, none},
      {"null for us before we published anything", {}, {}, {kSelf, 3, "null"}, {}, 3, none},
  };
  for (const ApplyCase& c : cases) {
    SCOPED_TRACE(c.name);
    Awareness aw{kSelf};
    if (c.local) {
      ASSERT_TRUE(aw.set_local_state(*c.local).has_value());
    }
    for (const AwarenessEntry& e : c.before) {
      ASSERT_TRUE(aw.apply_update(update_of({e})).has_value());
    }
    const auto got = aw.apply_update(update_of({c.incoming}));
    ASSERT_TRUE(got.has_value()) << got.error().debug();
    EXPECT_EQ(show(got->change), show(c.expected.change));
    EXPECT_EQ(show(got->update), show(c.expected.update));
    EXPECT_EQ(aw.state(c.incoming.client), c.state_after);
    const auto meta = aw.meta(c.incoming.client);
    EXPECT_EQ(meta.has_value(), c.clock_after.has_value());
    if (meta && c.clock_after) {
      EXPECT_EQ(meta->clock, *c.clock_after);
    }
  }
}

TEST(Awareness, apply_reports_every_entry_of_one_update) {
  Awareness aw{kSelf};
  ASSERT_TRUE(aw.apply_update(update_of({{2, 1, "1"}, {3, 1, "2"}})).has_value());
  const auto got =
      aw.apply_update(update_of({{4, 1, "true"}, {2, 2, "1"}, {3, 2, "null"}, {2, 3, "[5]"}, {6, 0, "0"}}));
  ASSERT_TRUE(got.has_value());
  // Client 2 appears twice: both entries are accepted in order.
  EXPECT_EQ(show(got->change), "+[4,] ~[2,] -[3,]");
  EXPECT_EQ(show(got->update), "+[4,] ~[2,2,] -[3,]");
  EXPECT_EQ(aw.state(2), "[5]");
}

TEST(Awareness, malformed_update_changes_nothing) {
  Awareness aw{kSelf};
  ASSERT_TRUE(aw.apply_update(update_of({{2, 1, "1"}})).has_value());
  const std::vector<std::pair<const char*, Bytes>> cases = {
      {"truncated after the count", from_hex("02 03 01 01 31")},
      {"state not JSON", update_of({{3, 1, "{"}})},
      {"good entry then a bad one", update_of({{2, 5, "7"}, {3, 1, "nul"}})},
      {"empty input", Bytes{}},
  };
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(aw.apply_update(bytes).has_value());
    EXPECT_EQ(aw.state(2), "1");
    EXPECT_EQ(aw.meta(2)->clock, 1u);
    EXPECT_FALSE(aw.meta(3).has_value());
  }
}

struct LocalStep {
  std::optional<std::string> state;
  std::uint64_t clock;
  const char* change;
  const char* update;
};

TEST(Awareness, local_state_clock_and_changes) {
  std::int64_t now = 100;
  Awareness aw{kSelf, [&] { return now; }};
  EXPECT_FALSE(aw.local_state().has_value());
  EXPECT_FALSE(aw.meta(kSelf).has_value());
  EXPECT_TRUE(aw.states().empty());
  const std::vector<LocalStep> steps = {
      {R"({"n":"a"})", 1, "+[1,] ~[] -[]", "+[1,] ~[] -[]"}, {R"({"n":"a"})", 2, "+[] ~[] -[]", "+[] ~[1,] -[]"},
      {R"({"n":"b"})", 3, "+[] ~[1,] -[]", "+[] ~[1,] -[]"}, {std::nullopt, 4, "+[] ~[] -[1,]", "+[] ~[] -[1,]"},
      {"null", 5, "+[] ~[] -[1,]", "+[] ~[] -[1,]"},         {"0", 6, "+[1,] ~[] -[]", "+[1,] ~[] -[]"},
  };
  for (const LocalStep& step : steps) {
    SCOPED_TRACE(step.state.value_or("(none)"));
    now += 10;
    const auto got = aw.set_local_state(step.state);
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(show(got->change), step.change);
    EXPECT_EQ(show(got->update), step.update);
    EXPECT_EQ(aw.meta(kSelf), (AwarenessMeta{step.clock, now}));
    const bool present = step.state && *step.state != "null";
    EXPECT_EQ(aw.local_state(), present ? step.state : std::nullopt);
  }
}

TEST(Awareness, local_state_refuses_invalid_text) {
  const std::vector<std::pair<std::string, ErrorKind>> cases = {
      {"{", ErrorKind::InvalidJson},       {"", ErrorKind::InvalidJson},         {"undefined", ErrorKind::InvalidJson},
      {"{'a':1}", ErrorKind::InvalidJson}, {"\"\xff\"", ErrorKind::InvalidUtf8},
  };
  for (const auto& [text, kind] : cases) {
    SCOPED_TRACE(text);
    Awareness aw{kSelf};
    ASSERT_TRUE(aw.set_local_state("1").has_value());
    const auto got = aw.set_local_state(text);
    ASSERT_FALSE(got.has_value());
    EXPECT_EQ(got.error().kind, kind);
    EXPECT_EQ(aw.local_state(), "1");
    EXPECT_EQ(aw.meta(kSelf)->clock, 1u);
  }
}

TEST(Awareness, encodes_chosen_clients) {
  Awareness aw{7};
  ASSERT_TRUE(aw.set_local_state(R"({"n":"a"})").has_value());
  ASSERT_TRUE(aw.apply_update(update_of({{300, 4, "[1]"}, {9, 2, "2"}})).has_value());
  ASSERT_TRUE(aw.apply_update(update_of({{9, 3, "null"}})).has_value());
  struct Case {
    const char* name;
    Ids clients;
    const char* hex;
  };
  const std::vector<Case> cases = {
      // y-protocols' own first message after setLocalState({n:"a"}): 01 07 01 09 {"n":"a"}
      {"own state only", {7}, R"(01 07 01 09 7b 22 6e 22 3a 22 61 22 7d)"},
      {"a removed client is written as null", {9}, "01 09 03 04 6e 75 6c 6c"},
      {"caller's order is kept", {300, 7}, "02 ac 02 04 03 5b 31 5d 07 01 09 7b 22 6e 22 3a 22 61 22 7d"},
      {"unknown clients are skipped", {42, 300}, "01 ac 02 04 03 5b 31 5d"},
      {"nothing", {}, "00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(to_hex(aw.encode_update(c.clients)), to_hex(from_hex(c.hex)));
  }
  EXPECT_EQ(to_hex(aw.encode_update_all()),
            to_hex(from_hex("02 07 01 09 7b 22 6e 22 3a 22 61 22 7d ac 02 04 03 5b 31 5d")));
}

TEST(Awareness, states_keep_first_seen_order) {
  Awareness aw{kSelf};
  ASSERT_TRUE(aw.apply_update(update_of({{3, 1, "3"}, {2, 1, "2"}, {5, 1, "5"}})).has_value());
  ASSERT_TRUE(aw.set_local_state("1").has_value());
  ASSERT_TRUE(aw.apply_update(update_of({{2, 2, "22"}})).has_value());    // stays in place
  ASSERT_TRUE(aw.apply_update(update_of({{3, 2, "null"}})).has_value());  // leaves
  ASSERT_TRUE(aw.apply_update(update_of({{5, 2, "null"}})).has_value());  // leaves
  ASSERT_TRUE(aw.apply_update(update_of({{3, 3, "33"}})).has_value());    // back, at the end
  ASSERT_TRUE(aw.apply_update(update_of({{5, 3, "55"}})).has_value());    // back, at the end
  const std::vector<AwarenessState> expected = {{2, "22"}, {kSelf, "1"}, {3, "33"}, {5, "55"}};
  EXPECT_EQ(aw.states(), expected);
}

TEST(Awareness, remove_states) {
  Awareness aw{kSelf};
  ASSERT_TRUE(aw.set_local_state("1").has_value());
  ASSERT_TRUE(aw.apply_update(update_of({{2, 5, "2"}, {3, 1, "null"}})).has_value());
  const Ids clients = {2, 3, 4, kSelf};
  const AwarenessSummary got = aw.remove_states(clients);
  EXPECT_EQ(show(got.change), "+[] ~[] -[2,1,]");
  EXPECT_EQ(got.change, got.update);
  EXPECT_FALSE(aw.state(2).has_value());
  EXPECT_EQ(aw.meta(2)->clock, 5u);      // a remote clock is kept
  EXPECT_EQ(aw.meta(kSelf)->clock, 2u);  // ours is bumped so peers accept the removal
  EXPECT_TRUE(aw.states().empty());
  EXPECT_TRUE(aw.remove_states(clients).change.empty());
}

struct OutdatedStep {
  std::int64_t at;
  bool renewed;
  const char* removed;
  std::uint64_t own_clock;
};

TEST(Awareness, outdated_rule) {
  std::int64_t now = 0;
  Awareness aw{kSelf, [&] { return now; }};
  ASSERT_TRUE(aw.set_local_state("1").has_value());                    // t 0, clock 1
  ASSERT_TRUE(aw.apply_update(update_of({{2, 1, "2"}})).has_value());  // t 0
  now = 10000;
  ASSERT_TRUE(aw.apply_update(update_of({{3, 1, "3"}})).has_value());     // t 10000
  ASSERT_TRUE(aw.apply_update(update_of({{4, 1, "null"}})).has_value());  // met, never present
  const std::vector<OutdatedStep> steps = {
      {14999, false, "-[]", 1}, {15000, true, "-[]", 2},    {29999, false, "-[]", 2}, {30000, true, "-[2,]", 3},
      {39999, false, "-[]", 3}, {40000, false, "-[3,]", 3}, {90000, true, "-[]", 4},
  };
  for (const OutdatedStep& step : steps) {
    SCOPED_TRACE(step.at);
    const auto got = aw.check_outdated(step.at);
    EXPECT_EQ(got.renewed, step.renewed);
    EXPECT_EQ(show(got.summary.change), std::string("+[] ~[] ") + step.removed);
    EXPECT_EQ(aw.meta(kSelf)->clock, step.own_clock);
  }
  EXPECT_EQ(aw.meta(2)->clock, 1u);  // removal by time keeps the clock: a newer state returns
  EXPECT_EQ(aw.meta(kSelf)->last_updated_ms, 90000);
  now = 95000;
  EXPECT_FALSE(aw.apply_update(update_of({{2, 2, "back"}})).has_value());  // not JSON
  const auto back = aw.apply_update(update_of({{2, 2, "\"back\""}}));
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(show(back->change), "+[] ~[2,] -[]");
  EXPECT_EQ(aw.states(), (std::vector<AwarenessState>{{kSelf, "1"}, {2, "\"back\""}}));
  now = 124999;
  EXPECT_TRUE(aw.check_outdated().summary.change.empty());
  now = 125000;
  EXPECT_EQ(show(aw.check_outdated().summary.change), "+[] ~[] -[2,]");
}

TEST(Awareness, outdated_never_renews_an_absent_local_state) {
  Awareness aw{kSelf};
  EXPECT_FALSE(aw.check_outdated(100000).renewed);
  EXPECT_FALSE(aw.meta(kSelf).has_value());
  ASSERT_TRUE(aw.set_local_state("1").has_value());
  ASSERT_TRUE(aw.set_local_state(std::nullopt).has_value());
  EXPECT_FALSE(aw.check_outdated(100000).renewed);
  EXPECT_EQ(aw.meta(kSelf)->clock, 2u);
}

TEST(Awareness, two_peers_converge) {
  std::int64_t now = 0;
  Awareness a{10, [&] { return now; }};
  Awareness b{20, [&] { return now; }};
  ASSERT_TRUE(a.set_local_state(R"({"cursor":3})").has_value());
  ASSERT_TRUE(b.set_local_state(R"({"cursor":8})").has_value());
  ASSERT_TRUE(b.apply_update(a.encode_update({10})).has_value());
  ASSERT_TRUE(a.apply_update(b.encode_update_all()).has_value());
  EXPECT_EQ(a.state(20), R"({"cursor":8})");
  EXPECT_EQ(b.state(10), R"({"cursor":3})");
  // b tries to drop a; a keeps its state and answers with a higher clock, which b accepts.
  b.remove_states(Ids{10});
  const auto reply = a.apply_update(b.encode_update({10}));
  ASSERT_TRUE(reply.has_value());
  EXPECT_EQ(a.local_state(), R"({"cursor":3})");
  EXPECT_EQ(a.meta(10)->clock, 2u);
  const auto back = b.apply_update(a.encode_update({10}));
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(show(back->change), "+[] ~[10,] -[]");
  EXPECT_EQ(b.state(10), R"({"cursor":3})");
  // a leaves: b sees the removal.
  ASSERT_TRUE(a.set_local_state(std::nullopt).has_value());
  const auto left = b.apply_update(a.encode_update({10}));
  ASSERT_TRUE(left.has_value());
  EXPECT_EQ(show(left->change), "+[] ~[] -[10,]");
  EXPECT_EQ(b.states(), (std::vector<AwarenessState>{{20, R"({"cursor":8})"}}));
}

std::vector<std::string> split(const std::string& text, char sep) {
  std::vector<std::string> parts;
  std::stringstream in(text);
  for (std::string part; std::getline(in, part, sep);) parts.push_back(part);
  return parts;
}

// Steps replayed against y-protocols' recorded events and encodings, byte for byte.
TEST(Awareness, matches_y_protocols_recording) {
  Awareness aw{7};
  const auto lines = testing::read_fixture_lines("awareness_machine.txt");
  ASSERT_GE(lines.size(), 10u);
  for (const std::string& line : lines) {
    SCOPED_TRACE(line);
    const auto f = split(line, '\t');
    ASSERT_EQ(f.size(), 6u);
    const std::string &op = f[0], &arg = f[1];
    AwarenessSummary got;
    if (op == "set") {
      std::optional<std::string> state;
      if (arg != "-") {
        const Bytes text = from_hex(arg);
        state = std::string(text.begin(), text.end());
      }
      auto r = aw.set_local_state(state);
      ASSERT_TRUE(r.has_value());
      got = *r;
    } else if (op == "apply") {
      auto r = aw.apply_update(from_hex(arg));
      ASSERT_TRUE(r.has_value()) << r.error().debug();
      got = *r;
    } else {
      ASSERT_EQ(op, "remove");
      Ids clients;
      for (const std::string& id : split(arg, ',')) clients.push_back(std::stoull(id));
      got = aw.remove_states(clients);
    }
    EXPECT_EQ(show(got.change), f[2]);
    EXPECT_EQ(show(got.update), f[3]);
    Ids clients;
    for (const std::string& id : split(f[4], ',')) {
      clients.push_back(std::stoull(id));
      EXPECT_TRUE(aw.meta(clients.back()).has_value()) << id;
    }
    EXPECT_EQ(to_hex(aw.encode_update(clients)), to_hex(from_hex(f[5])));
  }
}

}  // namespace
}  // namespace lumivale::ydoc
