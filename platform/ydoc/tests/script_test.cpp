// Replays the golden operation scripts (tests/node/make-scripts.mjs) with our
// documents and compares, line by line, with what yjs gave for the same
// operations: every update each transaction emitted, whole-state encodings
// with and without a state vector, state vectors, the content of types, and
// snapshots with the past states they rebuild.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cctype>
#include <deque>
#include <map>
#include <sstream>

#include "lumivale/ydoc/doc.hpp"
#include "lumivale/ydoc/encoding.hpp"
#include "lumivale/ydoc/undo.hpp"
#include "test_support.hpp"

namespace lumivale::ydoc {
namespace {

using testing::describe;
using testing::from_hex;
using testing::json_unquote;
using testing::read_fixture_lines;
using testing::to_hex;
using testing::tokenize;

std::string text_of(const std::string& token) { return json_unquote(token); }

Origin origin_of(const std::string& token) { return token == "none" ? Origin() : Origin(text_of(token)); }

std::string origin_token(const Origin& origin) {
  if (origin.object()) return "undo-manager";  // the only object that makes transactions here
  return origin.text() ? testing::json_quote(*origin.text()) : "none";
}

Any any_of(const std::string& hex) {
  const Bytes bytes = from_hex(hex);
  Decoder in(bytes);
  auto value = in.read_any();
  EXPECT_TRUE(value.has_value()) << hex;
  return value ? *value : Any();
}

using Shared = std::variant<MapRef, ArrayRef, TextRef>;

struct Peer {
  std::unique_ptr<Doc> doc;
  std::optional<WriteTxn> txn;
  std::map<std::string, Shared> vars;
  std::deque<std::pair<Bytes, Origin>> emitted;
  Subscription subscription;
  std::unique_ptr<UndoManager> undo;
};

class ScriptRunner {
 public:
  explicit ScriptRunner(std::string name) : name_(std::move(name)) {}

  void run() {
    for (const std::string& line : read_fixture_lines("scripts/" + name_ + ".txt")) {
      ++line_number_;
      line_ = line;
      const std::vector<std::string> t = tokenize(line);
      if (t[0] != "update") expect_no_unmatched_updates();
      step(t);
      if (::testing::Test::HasFatalFailure()) return;
    }
    expect_no_unmatched_updates();
  }

 private:
  std::string where() const { return fmt::format("{} step {}: {}", name_, line_number_, line_); }

  Peer& peer(const std::string& token) { return peers_.at(std::stoul(token)); }

  WriteTxn& txn(Peer& p) {
    if (!p.txn) ADD_FAILURE() << "no open transaction at " << where();
    return *p.txn;
  }

  // Runs `write` in the open transaction.
  template <class Result>
  auto checked(Result result) {
    EXPECT_TRUE(result.has_value()) << result.error().debug() << " at " << where();
    return result;
  }

  void bind(Peer& p, const std::string& var, Shared shared) { p.vars.insert_or_assign(var, shared); }

  template <class Ref>
  Ref var(Peer& p, const std::string& name) {
    return std::get<Ref>(p.vars.at(name));
  }

  void make_type(Peer& p, const std::string& kind, const std::string& var_name, auto make_map, auto make_array,
                 auto make_text) {
    if (kind == "map") {
      if (auto made = checked(make_map())) bind(p, var_name, *made);
    } else if (kind == "array") {
      if (auto made = checked(make_array())) bind(p, var_name, *made);
    } else {
      if (auto made = checked(make_text())) bind(p, var_name, *made);
    }
  }

  // Array elements as the script lists them, inserted run by run.
  void array_elements(Peer& p, const ArrayRef& array, std::size_t index, bool push,
                      const std::vector<std::string>& tokens, std::size_t first) {
    WriteTxn& w = txn(p);
    std::vector<Any> run;
    const auto flush = [&] {
      if (run.empty()) return;
      checked(push ? array.push_back(w, run) : array.insert(w, index, run));
      index += run.size();
      run.clear();
    };
    for (std::size_t i = first; i < tokens.size(); ++i) {
      const std::string& token = tokens[i];
      const std::size_t colon = token.find(':');
      const std::string kind = token.substr(0, colon);
      const std::string rest = token.substr(colon + 1);
      if (kind == "any") {
        run.push_back(any_of(rest));
        continue;
      }
      flush();
      if (kind == "bytes") {
        checked(push ? array.push_back_bytes(w, from_hex(rest)) : array.insert_bytes(w, index, from_hex(rest)));
      } else {
        make_type(
            p, kind, rest, [&] { return push ? array.push_back_map(w) : array.insert_map(w, index); },
            [&] { return push ? array.push_back_array(w) : array.insert_array(w, index); },
            [&] { return push ? array.push_back_text(w) : array.insert_text(w, index); });
      }
      ++index;
    }
    flush();
  }

  void expect_no_unmatched_updates() {
    for (std::size_t n = 0; n < peers_.size(); ++n) {
      for (const auto& [bytes, origin] : peers_[n].emitted) {
        ADD_FAILURE() << "doc " << n << " emitted an update yjs did not: " << to_hex(bytes) << " before " << where();
      }
      peers_[n].emitted.clear();
    }
  }

  void step(const std::vector<std::string>& t) {
    const std::string& command = t[0];
    if (command == "doc") {
      Peer p;
      p.doc = std::make_unique<Doc>(DocOptions{.client_id = std::stoull(t[2]), .gc = t[3] == "gc"});
      peers_.push_back(std::move(p));
      Peer& added = peers_.back();
      auto subscription =
          added.doc->observe_update_v1([&added](std::span<const std::uint8_t> update, const Origin& origin) {
            added.emitted.emplace_back(Bytes(update.begin(), update.end()), origin);
          });
      ASSERT_TRUE(subscription.has_value());
      added.subscription = std::move(*subscription);
      return;
    }
    Peer& p = peer(t[1]);
    if (command == "root") {
      const std::string name = text_of(t[4]);
      make_type(
          p, t[3], t[2], [&] { return p.doc->root_map(name); }, [&] { return p.doc->root_array(name); },
          [&] { return p.doc->root_text(name); });
    } else if (command == "begin") {
      auto opened = checked(p.doc->write(origin_of(t[2])));
      if (opened) p.txn.emplace(std::move(*opened));
    } else if (command == "end") {
      p.txn.reset();
    } else if (command == "map-set") {
      checked(var<MapRef>(p, t[2]).insert(txn(p), text_of(t[3]), any_of(t[4])));
    } else if (command == "map-set-bytes") {
      checked(var<MapRef>(p, t[2]).insert_bytes(txn(p), text_of(t[3]), from_hex(t[4])));
    } else if (command == "map-set-type") {
      const MapRef map = var<MapRef>(p, t[2]);
      const std::string key = text_of(t[3]);
      const std::string initial = t.size() > 6 ? text_of(t[6]) : std::string();
      make_type(
          p, t[4], t[5], [&] { return map.insert_map(txn(p), key); }, [&] { return map.insert_array(txn(p), key); },
          [&] { return map.insert_text(txn(p), key, initial); });
    } else if (command == "map-delete") {
      checked(var<MapRef>(p, t[2]).remove(txn(p), text_of(t[3])));
    } else if (command == "array-insert") {
      array_elements(p, var<ArrayRef>(p, t[2]), std::stoul(t[3]), false, t, 4);
    } else if (command == "array-push") {
      array_elements(p, var<ArrayRef>(p, t[2]), 0, true, t, 3);
    } else if (command == "array-delete") {
      checked(var<ArrayRef>(p, t[2]).remove_range(txn(p), std::stoul(t[3]), std::stoul(t[4])));
    } else if (command == "text-insert") {
      checked(var<TextRef>(p, t[2]).insert(txn(p), std::stoul(t[3]), text_of(t[4])));
    } else if (command == "text-delete") {
      checked(var<TextRef>(p, t[2]).remove_range(txn(p), std::stoul(t[3]), std::stoul(t[4])));
    } else if (command == "get") {
      // Inside a transaction the transaction reads.
      std::optional<ReadTxn> own;
      if (!p.txn) own.emplace(*checked(p.doc->read()));
      const ReadTxn& reader = p.txn ? *p.txn : *own;
      const Shared& from = p.vars.at(t[3]);
      std::optional<Value> value;
      if (t[4] == "key") value = std::get<MapRef>(from).get(reader, text_of(t[5]));
      if (t[4] == "index") value = std::get<ArrayRef>(from).get(reader, std::stoul(t[5]));
      ASSERT_TRUE(value.has_value()) << where();
      if (auto map = value->as_map()) bind(p, t[2], *map);
      if (auto array = value->as_array()) bind(p, t[2], *array);
      if (auto text = value->as_text()) bind(p, t[2], *text);
    } else if (command == "apply") {
      checked(p.doc->apply_update_v1(from_hex(t[2]), origin_of(t[3])));
    } else if (command == "update") {
      ASSERT_FALSE(p.emitted.empty()) << "no update emitted for " << where();
      const auto [bytes, origin] = std::move(p.emitted.front());
      p.emitted.pop_front();
      EXPECT_EQ(to_hex(bytes), t[2]) << where();
      EXPECT_EQ(origin_token(origin), t[3]) << where();
    } else if (command == "state") {
      const ReadTxn reader = *checked(p.doc->read());
      StateVector since;
      if (t[2] != "-") since = *checked(StateVector::decode_v1(from_hex(t[2])));
      EXPECT_EQ(to_hex(reader.encode_state_as_update_v1(since)), t[3]) << where();
    } else if (command == "sv") {
      const ReadTxn reader = *checked(p.doc->read());
      EXPECT_EQ(to_hex(reader.state_vector().encode_v1()), t[2]) << where();
    } else if (command == "snapshot") {
      const ReadTxn reader = *checked(p.doc->read());
      EXPECT_EQ(to_hex(reader.snapshot().encode_v1()), t[2]) << where();
    } else if (command == "snapshot-state") {
      // yjs rebuilds the past state in a fresh document with default options.
      const ReadTxn reader = *checked(p.doc->read());
      const auto snapshot = checked(Snapshot::decode_v1(from_hex(t[2])));
      ASSERT_TRUE(snapshot.has_value());
      const auto past_update = checked(reader.encode_state_from_snapshot_v1(*snapshot));
      ASSERT_TRUE(past_update.has_value());
      Doc past;
      checked(past.apply_update_v1(*past_update, Origin("snapshot")));
      EXPECT_EQ(to_hex(past.read()->encode_state_as_update_v1()), t[3]) << where();
    } else if (command == "undo-manager") {
      // yjs' clock is not scripted: with a time-out of 0 steps never join anyway.
      p.undo = std::make_unique<UndoManager>(
          *p.doc, UndoManagerOptions{.capture_timeout_ms = std::stoull(t[2]), .record_snapshots = true});
      for (const std::string& name : testing::split(t[3], ',')) {
        checked(std::visit([&](const auto& ref) { return p.undo->add_to_scope(ref); }, p.vars.at(name)));
      }
      for (std::size_t i = 4; i < t.size(); ++i) p.undo->add_tracked_origin(origin_of(t[i]));
    } else if (command == "undo" || command == "redo") {
      const auto popped = checked(command == "undo" ? p.undo->undo() : p.undo->redo());
      ASSERT_TRUE(popped.has_value());
      EXPECT_EQ(*popped ? "popped" : "none", t[2]) << where();
    } else if (command == "undo-clear") {
      checked(p.undo->clear(t[2] == "1", t[3] == "1"));
    } else if (command == "undo-stacks") {
      EXPECT_EQ(describe(*p.undo), line_.substr(line_.find(t[2]))) << where();
    } else if (command == "json") {
      const ReadTxn reader = *checked(p.doc->read());
      const std::string expected = text_of(t[3]);
      const std::string actual =
          std::visit([&](const auto& ref) { return describe(reader, Value(ref)); }, p.vars.at(t[2]));
      EXPECT_EQ(actual, expected) << where();
    } else {
      FAIL() << "unknown command at " << where();
    }
  }

  std::string name_;
  std::string line_;
  std::size_t line_number_ = 0;
  std::deque<Peer> peers_;  // stable addresses: observers point at their peer
};

class GoldenScript : public ::testing::TestWithParam<std::string> {};

TEST_P(GoldenScript, gives_the_bytes_yjs_gives) { ScriptRunner(GetParam()).run(); }

INSTANTIATE_TEST_SUITE_P(Yjs, GoldenScript, ::testing::ValuesIn(read_fixture_lines("scripts/manifest.txt")),
                         [](const auto& test) { return test.param; });

}  // namespace
}  // namespace lumivale::ydoc
