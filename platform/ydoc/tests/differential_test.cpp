// Random histories run at once in our documents and in the real yjs (the
// oracle, tests/node/oracle.mjs, a Node process fed through a pipe): 2 to 4
// peers edit maps, arrays, texts and nested types, and exchange their updates
// late, out of order, twice, or through syncs (state vector and diff, or the
// y-protocols step 1 / step 2 messages). Peers without garbage collection take
// snapshots and later rebuild those past states. Every update each side emits,
// every state vector, whole-state encoding, sync message, snapshot and rebuilt
// past state, and the final content of every root must be byte for byte the
// same; at the end all peers must hold the same content. Most peers also have
// an undo manager (random scope, tracked origins and capture time-out, on a
// clock the test advances) that undoes, redoes, stops capturing and clears;
// its stacks (each item's ranges and snapshots) must match yjs' after every
// step of that peer.
//
// A failing seed is shrunk to the shortest prefix of its steps that still
// fails, and that prefix is printed in the line language of
// tests/node/make-scripts.mjs, ready to be replayed.
//
// YDOC_DIFF_SEEDS=n and YDOC_DIFF_STEPS=n change the amount of work;
// YDOC_DIFF_FIRST_SEED=s starts elsewhere (to rerun one seed: FIRST_SEED=s SEEDS=1).
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "lumivale/base/try.hpp"
#include "lumivale/ydoc/doc.hpp"
#include "lumivale/ydoc/encoding.hpp"
#include "lumivale/ydoc/sync_message.hpp"
#include "lumivale/ydoc/undo.hpp"
#include "test_support.hpp"

extern char** environ;

namespace lumivale::ydoc {
namespace {

using testing::describe;
using testing::fixture_path;
using testing::from_hex;
using testing::json_quote;
using testing::json_unquote;
using testing::to_hex;
using testing::tokenize;

// ---------------------------------------------------------------------------
// The oracle process.

class Oracle {
 public:
  // Empty when it could not start; `why` says what is missing.
  static std::unique_ptr<Oracle> start(std::string* why) {
    const std::string folder = fixture_path("../node");
    if (!std::filesystem::exists(folder + "/node_modules/yjs/package.json")) {
      *why = "yjs is not installed: run `npm ci --prefix platform/ydoc/tests/node`";
      return nullptr;
    }
    // A stopped oracle must fail the test, not kill it on the next write.
    std::signal(SIGPIPE, SIG_IGN);
    int to_child[2];
    int from_child[2];
    if (pipe(to_child) != 0 || pipe(from_child) != 0) {
      *why = "pipe() failed";
      return nullptr;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, to_child[0], 0);
    posix_spawn_file_actions_adddup2(&actions, from_child[1], 1);
    posix_spawn_file_actions_addclose(&actions, to_child[1]);
    posix_spawn_file_actions_addclose(&actions, from_child[0]);
    const std::string script = folder + "/oracle.mjs";
    char* argv[] = {const_cast<char*>("node"), const_cast<char*>(script.c_str()), nullptr};
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, "node", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(to_child[0]);
    close(from_child[1]);
    if (spawned != 0) {
      close(to_child[1]);
      close(from_child[0]);
      *why = "`node` was not found on PATH";
      return nullptr;
    }
    auto oracle = std::unique_ptr<Oracle>(new Oracle());
    oracle->pid_ = pid;
    oracle->in_ = fdopen(to_child[1], "w");
    oracle->out_ = fdopen(from_child[0], "r");
    std::vector<std::string> answer = oracle->ask({"reset"});
    if (answer.size() != 1 || answer[0] != "-") {
      *why = "the oracle did not answer (is node >= 16 installed?)";
      return nullptr;
    }
    return oracle;
  }

  ~Oracle() {
    if (in_) fclose(in_);
    if (out_) fclose(out_);
    if (pid_ > 0) {
      int status = 0;
      waitpid(pid_, &status, 0);
    }
  }

  // Sends the lines and reads one answer per line.
  std::vector<std::string> ask(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
      std::fputs(line.c_str(), in_);
      std::fputc('\n', in_);
    }
    std::fflush(in_);
    std::vector<std::string> answers;
    std::string answer;
    for (std::size_t n = 0; n < lines.size(); ++n) {
      answer.clear();
      int c;
      while ((c = std::fgetc(out_)) != EOF && c != '\n') answer += static_cast<char>(c);
      if (c == EOF) {
        answers.push_back("error the oracle stopped");
        break;
      }
      answers.push_back(answer);
    }
    return answers;
  }

 private:
  Oracle() = default;
  pid_t pid_ = -1;
  FILE* in_ = nullptr;
  FILE* out_ = nullptr;
};

// ---------------------------------------------------------------------------
// Our side: the same line language, answered the way the oracle answers.

Any any_of(const std::string& hex) {
  const Bytes bytes = from_hex(hex);
  Decoder in(bytes);
  auto value = in.read_any();
  return value ? *value : Any();
}

std::string any_hex(const Any& value) {
  Encoder out;
  out.write_any(value);
  return to_hex(out.bytes());
}

using Shared = std::variant<MapRef, ArrayRef, TextRef>;

struct Peer {
  std::unique_ptr<Doc> doc;
  std::optional<WriteTxn> txn;
  std::map<std::string, Shared> vars;
  std::vector<std::string> emitted;
  Subscription subscription;
  std::unique_ptr<UndoManager> undo;
  int next_var = 0;
};

class Local {
 public:
  std::string run(const std::string& line) {
    const std::vector<std::string> t = tokenize(line);
    auto answer = step(t);
    return answer ? *answer : "error " + answer.error();
  }

  Peer& peer(std::size_t n) { return peers_.at(n); }
  std::size_t size() const { return peers_.size(); }

 private:
  std::string emitted(Peer& p) {
    if (p.emitted.empty()) return "-";
    std::string out;
    for (const std::string& hex : p.emitted) out += (out.empty() ? "" : " ") + hex;
    p.emitted.clear();
    return out;
  }

  template <class Result>
  static std::expected<void, std::string> ok(const Result& result) {
    if (!result) return std::unexpected(result.error().debug());
    return {};
  }

  std::expected<std::string, std::string> step(const std::vector<std::string>& t) {
    const std::string& command = t.at(0);
    if (command == "doc") {
      Peer& p = peers_.emplace_back();
      p.doc = std::make_unique<Doc>(DocOptions{.client_id = std::stoull(t[2]), .gc = t[3] == "gc"});
      auto subscription = p.doc->observe_update_v1(
          [&p](std::span<const std::uint8_t> update, const Origin&) { p.emitted.push_back(to_hex(update)); });
      if (!subscription) return std::unexpected(subscription.error().debug());
      p.subscription = std::move(*subscription);
      return "-";
    }
    if (command == "clock") {
      now_ = std::stoull(t.at(1));
      return "-";
    }
    Peer& p = peers_.at(std::stoul(t.at(1)));
    // An operation outside begin ... end runs in a transaction of its own.
    const auto op = [&](auto&& write) -> std::expected<std::string, std::string> {
      if (p.txn) {
        LUMIVALE_TRY(write(*p.txn));
        return "-";
      }
      {
        auto opened = p.doc->write();
        if (!opened) return std::unexpected(opened.error().debug());
        LUMIVALE_TRY(write(*opened));
      }
      return emitted(p);
    };
    const auto var = [&](const std::string& name) -> Shared& { return p.vars.at(name); };
    const auto bind = [&](const std::string& name, auto made) -> std::expected<void, std::string> {
      if (!made) return std::unexpected(made.error().debug());
      p.vars.insert_or_assign(name, *made);
      return {};
    };
    const auto make = [&](const std::string& kind, const std::string& name, auto make_map, auto make_array,
                          auto make_text) -> std::expected<void, std::string> {
      if (kind == "map") return bind(name, make_map());
      if (kind == "array") return bind(name, make_array());
      return bind(name, make_text());
    };
    const auto origin = [](const std::string& token) {
      return token == "none" ? Origin() : Origin(json_unquote(token));
    };
    if (command == "root") {
      const std::string name = json_unquote(t[4]);
      LUMIVALE_TRY(make(
          t[3], t[2], [&] { return p.doc->root_map(name); }, [&] { return p.doc->root_array(name); },
          [&] { return p.doc->root_text(name); }));
      return "-";
    }
    if (command == "begin") {
      auto opened = p.doc->write(origin(t[2]));
      if (!opened) return std::unexpected(opened.error().debug());
      p.txn.emplace(std::move(*opened));
      return "-";
    }
    if (command == "end") {
      p.txn.reset();
      return emitted(p);
    }
    if (command == "map-set") {
      return op(
          [&](WriteTxn& w) { return ok(std::get<MapRef>(var(t[2])).insert(w, json_unquote(t[3]), any_of(t[4]))); });
    }
    if (command == "map-set-bytes") {
      return op([&](WriteTxn& w) {
        return ok(std::get<MapRef>(var(t[2])).insert_bytes(w, json_unquote(t[3]), from_hex(t[4])));
      });
    }
    if (command == "map-set-type") {
      const MapRef map = std::get<MapRef>(var(t[2]));
      const std::string key = json_unquote(t[3]);
      const std::string initial = t.size() > 6 ? json_unquote(t[6]) : std::string();
      return op([&](WriteTxn& w) {
        return make(
            t[4], t[5], [&] { return map.insert_map(w, key); }, [&] { return map.insert_array(w, key); },
            [&] { return map.insert_text(w, key, initial); });
      });
    }
    if (command == "map-delete") {
      return op([&](WriteTxn& w) { return ok(std::get<MapRef>(var(t[2])).remove(w, json_unquote(t[3]))); });
    }
    if (command == "array-insert" || command == "array-push") {
      const bool push = command == "array-push";
      const ArrayRef array = std::get<ArrayRef>(var(t[2]));
      return op([&](WriteTxn& w) -> std::expected<void, std::string> {
        std::size_t index = push ? 0 : std::stoul(t[3]);
        std::vector<Any> run;
        const auto flush = [&]() -> std::expected<void, std::string> {
          if (run.empty()) return {};
          auto done = push ? array.push_back(w, run) : array.insert(w, index, run);
          index += run.size();
          run.clear();
          return ok(done);
        };
        for (std::size_t i = push ? 3 : 4; i < t.size(); ++i) {
          const std::size_t colon = t[i].find(':');
          const std::string kind = t[i].substr(0, colon);
          const std::string rest = t[i].substr(colon + 1);
          if (kind == "any") {
            run.push_back(any_of(rest));
            continue;
          }
          if (auto done = flush(); !done) return done;
          std::expected<void, std::string> done;
          if (kind == "bytes") {
            done = ok(push ? array.push_back_bytes(w, from_hex(rest)) : array.insert_bytes(w, index, from_hex(rest)));
          } else {
            done = make(
                kind, rest, [&] { return push ? array.push_back_map(w) : array.insert_map(w, index); },
                [&] { return push ? array.push_back_array(w) : array.insert_array(w, index); },
                [&] { return push ? array.push_back_text(w) : array.insert_text(w, index); });
          }
          if (!done) return done;
          ++index;
        }
        return flush();
      });
    }
    if (command == "array-delete") {
      return op([&](WriteTxn& w) {
        return ok(std::get<ArrayRef>(var(t[2])).remove_range(w, std::stoul(t[3]), std::stoul(t[4])));
      });
    }
    if (command == "text-insert") {
      return op([&](WriteTxn& w) {
        return ok(std::get<TextRef>(var(t[2])).insert(w, std::stoul(t[3]), json_unquote(t[4])));
      });
    }
    if (command == "text-delete") {
      return op([&](WriteTxn& w) {
        return ok(std::get<TextRef>(var(t[2])).remove_range(w, std::stoul(t[3]), std::stoul(t[4])));
      });
    }
    if (command == "get") {
      std::optional<ReadTxn> own;
      if (!p.txn) own.emplace(*p.doc->read());
      const ReadTxn& reader = p.txn ? *p.txn : *own;
      const Shared& from = var(t[3]);
      std::optional<Value> value;
      if (t[4] == "key") value = std::get<MapRef>(from).get(reader, json_unquote(t[5]));
      if (t[4] == "index") value = std::get<ArrayRef>(from).get(reader, std::stoul(t[5]));
      if (!value) return std::unexpected("nothing to get");
      if (auto map = value->as_map()) p.vars.insert_or_assign(t[2], *map);
      if (auto array = value->as_array()) p.vars.insert_or_assign(t[2], *array);
      if (auto text = value->as_text()) p.vars.insert_or_assign(t[2], *text);
      return "-";
    }
    if (command == "apply") {
      if (auto done = p.doc->apply_update_v1(from_hex(t[2]), origin(t[3])); !done) {
        return std::unexpected(done.error().debug());
      }
      return emitted(p);
    }
    if (command == "sync-reply") {
      // A step 1 is answered with a step 2; a step 2 or an update is applied.
      auto message = decode_message(from_hex(t[2]));
      if (!message) return std::unexpected(message.error().debug());
      if (const auto* step1 = std::get_if<SyncStep1>(&*message)) {
        auto remote = StateVector::decode_v1(step1->state_vector);
        if (!remote) return std::unexpected(remote.error().debug());
        const Bytes answer = p.doc->read()->encode_state_as_update_v1(*remote);
        return to_hex(encode_message(SyncStep2{answer})) + " -";
      }
      const Bytes* update = nullptr;
      if (const auto* step2 = std::get_if<SyncStep2>(&*message)) update = &step2->update;
      if (const auto* sent = std::get_if<SyncUpdate>(&*message)) update = &sent->update;
      if (!update) return std::unexpected("not a sync message");
      if (auto done = p.doc->apply_update_v1(*update, Origin("sync")); !done) {
        return std::unexpected(done.error().debug());
      }
      return "- " + emitted(p);
    }
    if (command == "undo-manager") {
      p.undo = std::make_unique<UndoManager>(*p.doc, UndoManagerOptions{.capture_timeout_ms = std::stoull(t[2]),
                                                                        .clock = [this] { return now_; },
                                                                        .record_snapshots = true});
      for (const std::string& name : testing::split(t[3], ',')) {
        if (auto added = std::visit([&](const auto& ref) { return p.undo->add_to_scope(ref); }, var(name)); !added) {
          return std::unexpected(added.error().debug());
        }
      }
      for (std::size_t i = 4; i < t.size(); ++i) p.undo->add_tracked_origin(origin(t[i]));
      return "-";
    }
    if (command == "undo" || command == "redo") {
      auto popped = command == "undo" ? p.undo->undo() : p.undo->redo();
      if (!popped) return std::unexpected(popped.error().debug());
      return std::string(*popped ? "popped " : "none ") + emitted(p);
    }
    if (command == "stop-capturing") {
      p.undo->stop_capturing();
      return "-";
    }
    if (command == "undo-clear") {
      if (auto cleared = p.undo->clear(t[2] == "1", t[3] == "1"); !cleared) {
        return std::unexpected(cleared.error().debug());
      }
      return emitted(p);
    }
    if (command == "undo-stacks") return describe(*p.undo);
    const ReadTxn reader = *p.doc->read();
    if (command == "state") {
      StateVector since;
      if (t[2] != "-") {
        auto decoded = StateVector::decode_v1(from_hex(t[2]));
        if (!decoded) return std::unexpected(decoded.error().debug());
        since = *decoded;
      }
      return to_hex(reader.encode_state_as_update_v1(since));
    }
    if (command == "sv") return to_hex(reader.state_vector().encode_v1());
    if (command == "json") {
      return json_quote(std::visit([&](const auto& ref) { return describe(reader, Value(ref)); }, var(t[2])));
    }
    if (command == "sync-step1") {
      return to_hex(encode_message(SyncStep1{reader.state_vector().encode_v1()}));
    }
    if (command == "snapshot") return to_hex(reader.snapshot().encode_v1());
    if (command == "snapshot-state" || command == "snapshot-json") {
      // The past state rebuilt in a fresh document (default options), as
      // yjs' createDocFromSnapshot does.
      auto snapshot = Snapshot::decode_v1(from_hex(t[2]));
      if (!snapshot) return std::unexpected(snapshot.error().debug());
      auto past_update = reader.encode_state_from_snapshot_v1(*snapshot);
      if (!past_update) return std::unexpected(past_update.error().debug());
      Doc past;
      if (auto applied = past.apply_update_v1(*past_update, Origin("snapshot")); !applied) {
        return std::unexpected(applied.error().debug());
      }
      if (command == "snapshot-state") return to_hex(past.read()->encode_state_as_update_v1());
      const std::string name = json_unquote(t[3]);
      std::optional<Value> root;
      if (t[4] == "map") root = Value(*past.root_map(name));
      if (t[4] == "array") root = Value(*past.root_array(name));
      if (t[4] == "text") root = Value(*past.root_text(name));
      if (!root) return std::unexpected("unknown root kind");
      return json_quote(describe(*past.read(), *root));
    }
    return std::unexpected("unknown command " + command);
  }

  std::deque<Peer> peers_;  // stable addresses: observers point at their peer
  std::uint64_t now_ = 0;   // the clock of every undo manager
};

// ---------------------------------------------------------------------------
// The random history.

struct Random {
  std::uint64_t state;
  std::uint64_t next() {  // splitmix64: the same numbers everywhere
    std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
  }
  std::size_t below(std::size_t n) { return n == 0 ? 0 : next() % n; }
  bool chance(double p) { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0) < p; }
  template <class T>
  const T& pick(const std::vector<T>& list) {
    return list[below(list.size())];
  }
};

const std::vector<std::string>& texts() {
  static const std::vector<std::string> list = {"a",
                                                "xyz",
                                                "\xF0\x9F\x98\x80",
                                                "\xC3\xA9",
                                                "ab\xF0\x9F\x98\x80"
                                                "c",
                                                "line\n",
                                                "\xF0\x9D\x84\x9E\xF0\x9D\x84\x9E",
                                                std::string("nul\0in", 6),
                                                "\xE4\xB8\xAD"};
  return list;
}

const std::vector<std::string>& keys() {
  static const std::vector<std::string> list = {
      "a", "b", "c", "d", "\xF0\x9F\x98\x80", std::string("data_cache_generation\0x", 23)};
  return list;
}

// One plain value. yjs refuses a BigInt or undefined as an array element
// (`map_value` false), but takes them in maps and nested in values.
Any random_any(Random& r, bool map_value, int depth = 0) {
  const bool bigint = map_value || depth > 0;
  switch (r.below(depth > 1 ? 12 : 14)) {
    case 0:
      return Any(static_cast<double>(r.below(1000)));
    case 1:
      return Any(-static_cast<double>(r.below(1u << 20)));
    case 2:
      return Any(static_cast<double>(r.below(1000)) / 8.0 + 0.1);
    case 3:
      return Any(r.pick(std::vector<double>{-0.0, 2147483647.0, -2147483648.0, 2147483648.0, 1e300,
                                            std::numeric_limits<double>::infinity(),
                                            -std::numeric_limits<double>::infinity(), 0.5, 4294967296.0}));
    case 4:
      return bigint ? Any(static_cast<std::int64_t>(r.next() >> r.below(64))) : Any(static_cast<double>(r.below(7)));
    case 5:
    case 6:
      return Any(r.pick(texts()));
    case 7:
      return Any(Any::Null{});
    case 8:
      return bigint ? Any(Any::Undefined{}) : Any(Any::Null{});
    case 9:
      return Any(r.chance(0.5));
    // A top-level byte array is binary content in yjs (map-set-bytes, bytes:).
    case 10:
      return depth == 0 ? Any(r.pick(texts())) : Any(Bytes{static_cast<std::uint8_t>(r.below(256)), 0, 255});
    case 11:
      return Any(std::string());
    case 12: {
      Any::Array array;
      for (std::size_t n = r.below(3); n > 0; --n) array.push_back(random_any(r, bigint, depth + 1));
      return Any(std::move(array));
    }
    default: {
      Any::Object object;
      // Distinct keys: a JavaScript object holds each key once.
      for (std::size_t n = r.below(3); n > 0; --n) {
        std::string key = r.pick(keys());
        Any value = random_any(r, bigint, depth + 1);
        if (std::none_of(object.begin(), object.end(), [&](const auto& entry) { return entry.first == key; })) {
          object.emplace_back(std::move(key), std::move(value));
        }
      }
      return Any(std::move(object));
    }
  }
}

// A type's content with map keys sorted: peers agree on content, not on the
// order in which each saw keys first.
std::string canonical(const ReadTxn& txn, const Value& value) {
  if (const auto map = value.as_map()) {
    auto entries = map->entries(txn);
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string out = "{";
    for (const auto& [key, element] : entries) out += json_quote(key) + ":" + canonical(txn, element) + ",";
    return out + "}";
  }
  if (const auto array = value.as_array()) {
    std::string out = "[";
    for (const Value& element : array->to_vector(txn)) out += canonical(txn, element) + ",";
    return out + "]";
  }
  if (const auto text = value.as_text()) return "text:" + json_quote(text->to_string(txn));
  return describe(txn, value);
}

struct History {
  std::vector<std::vector<std::string>> steps;  // lines, step by step
};

// How many lines of each command both sides ran, for the summary.
std::map<std::string, std::size_t> command_counts;

void count(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) ++command_counts[line.substr(0, line.find(' '))];
}

// Runs steps on both sides. The first difference, or nothing.
class Runner {
 public:
  explicit Runner(Oracle& oracle) : oracle_(oracle) {}

  // Runs `lines` here, then in yjs; compares answer by answer.
  std::optional<std::string> run(const std::vector<std::string>& lines) {
    std::vector<std::string>& ours = answers_;
    ours.clear();
    for (const std::string& line : lines) ours.push_back(local_.run(line));
    theirs_ = oracle_.ask(lines);
    const std::vector<std::string>& theirs = theirs_;
    count(lines);
    for (std::size_t n = 0; n < lines.size(); ++n) {
      // Undos and redos that changed something, to see that the mix exercises them.
      if (ours[n].starts_with("popped ")) ++command_counts["(popped)"];
      const std::string& yjs = n < theirs.size() ? theirs[n] : std::string("(no answer)");
      if (ours[n] != yjs || ours[n].starts_with("error")) {
        return fmt::format("at `{}`\n  ours: {}\n  yjs:  {}", abbreviate(lines[n]), ours[n], yjs);
      }
    }
    return std::nullopt;
  }

  Local& local() { return local_; }
  Oracle& oracle() { return oracle_; }
  /// Our answers and yjs' to the lines of the last run.
  const std::vector<std::string>& answers() const { return answers_; }
  const std::vector<std::string>& their_answers() const { return theirs_; }

 private:
  static std::string abbreviate(const std::string& line) {
    return line.size() > 300 ? line.substr(0, 300) + "..." : line;
  }
  Oracle& oracle_;
  Local local_;
  std::vector<std::string> answers_;
  std::vector<std::string> theirs_;
};

class Generator {
 public:
  Generator(std::uint64_t seed, Runner& runner, History& history)
      : random_{seed * 0x2545F4914F6CDD1DULL + 1}, runner_(runner), history_(history) {}

  std::optional<std::string> run(std::size_t steps) {
    const std::size_t peers = 2 + random_.below(3);
    {
      std::vector<std::string> lines;
      const std::vector<std::uint64_t> ids = {1, 2, 3, 7, 4294967296ULL, 4294967295ULL, (1ULL << 40) + 5, 1ULL << 52};
      std::vector<std::uint64_t> taken;
      for (std::size_t d = 0; d < peers; ++d) {
        std::uint64_t id;
        do id = random_.pick(ids);
        while (std::find(taken.begin(), taken.end(), id) != taken.end());
        taken.push_back(id);
        lines.push_back(fmt::format("doc {} {} {}", d, id, random_.chance(0.5) ? "gc" : "nogc"));
        lines.push_back(fmt::format("root {} r{}m map \"m\"", d, d));
        lines.push_back(fmt::format("root {} r{}a array \"a\"", d, d));
        lines.push_back(fmt::format("root {} r{}t text \"t\"", d, d));
        if (random_.chance(0.75)) lines.push_back(undo_manager(d));
      }
      // The clock of every undo manager: 0 (steps never join) or moving on.
      clock_ = random_.chance(0.25) ? 0 : 1000;
      lines.push_back(fmt::format("clock {}", clock_));
      if (auto failed = commit(std::move(lines))) return failed;
      inbox_.resize(peers);
    }
    for (std::size_t s = 0; s < steps; ++s) {
      if (auto failed = step()) return failed;
      if (parted_) return std::nullopt;
    }
    // Everyone gets everything, then everything must agree.
    for (std::size_t a = 0; a < peers; ++a) {
      for (std::size_t b = 0; b < peers; ++b) {
        if (a != b) {
          if (auto failed = sync(a, b)) return failed;
        }
      }
    }
    std::vector<std::string> lines;
    for (std::size_t d = 0; d < peers; ++d) {
      lines.push_back(fmt::format("sv {}", d));
      lines.push_back(fmt::format("state {} -", d));
      lines.push_back(fmt::format("snapshot {}", d));
      for (const char kind : {'m', 'a', 't'}) lines.push_back(fmt::format("json {} r{}{}", d, d, kind));
    }
    if (auto failed = commit(std::move(lines))) return failed;
    // Converged: all peers' full states describe the same content.
    Local& local = runner_.local();
    std::string first;
    for (std::size_t d = 0; d < peers; ++d) {
      const ReadTxn reader = *local.peer(d).doc->read();
      std::string view;
      for (const char kind : {'m', 'a', 't'}) {
        view += std::visit([&](const auto& ref) { return canonical(reader, Value(ref)); },
                           local.peer(d).vars.at(fmt::format("r{}{}", d, kind)));
        view += '\n';
      }
      if (d == 0) first = view;
      if (view != first) return fmt::format("peers 0 and {} did not converge:\n{}\n{}", d, first, view);
    }
    return std::nullopt;
  }

 private:
  std::optional<std::string> commit(std::vector<std::string> lines) {
    history_.steps.push_back(lines);
    return runner_.run(lines);
  }

  std::string new_var(std::size_t d) { return fmt::format("d{}v{}", d, runner_.local().peer(d).next_var++); }

  // A type of peer d to edit: a root, or a type nested in it.
  std::string pick_type(std::size_t d, std::vector<std::string>& lines) {
    Peer& p = runner_.local().peer(d);
    const ReadTxn reader = *p.doc->read();
    std::string var = fmt::format("r{}{}", d, "mat"[random_.below(3)]);
    for (int depth = 0; depth < 3 && random_.chance(0.6); ++depth) {
      std::vector<std::string> choices;  // "key <k>" or "index <n>"
      const Shared& shared = p.vars.at(var);
      if (const auto* map = std::get_if<MapRef>(&shared)) {
        for (const auto& [key, value] : map->entries(reader)) {
          if (value.as_map() || value.as_array() || value.as_text()) {
            choices.push_back("key " + json_quote(key));
          }
        }
      } else if (const auto* array = std::get_if<ArrayRef>(&shared)) {
        const std::vector<Value> elements = array->to_vector(reader);
        for (std::size_t i = 0; i < elements.size(); ++i) {
          if (elements[i].as_map() || elements[i].as_array() || elements[i].as_text()) {
            choices.push_back(fmt::format("index {}", i));
          }
        }
      }
      if (choices.empty()) break;
      const std::string child = new_var(d);
      const std::string get = fmt::format("get {} {} {} {}", d, child, var, random_.pick(choices));
      lines.push_back(get);
      (void)runner_.local().run(get);
      var = child;
    }
    return var;
  }

  std::string element(std::size_t d) {
    switch (random_.below(8)) {
      case 0:
        return "bytes:" + to_hex(Bytes{static_cast<std::uint8_t>(random_.below(256))});
      case 1:
        return "map:" + new_var(d);
      case 2:
        return "array:" + new_var(d);
      case 3:
        return "text:" + new_var(d);
      default:
        return "any:" + any_hex(random_any(random_, false));
    }
  }

  // One operation on `var` inside peer d's open transaction; empty when none fits.
  std::string operation(std::size_t d, const std::string& var) {
    Peer& p = runner_.local().peer(d);
    const Shared& shared = p.vars.at(var);
    const WriteTxn& w = *p.txn;
    if (std::visit([&](const auto& ref) { return ref.is_deleted(w); }, shared)) return {};
    if (const auto* text = std::get_if<TextRef>(&shared)) {
      const std::size_t length = text->len(w);
      if (length > 0 && random_.chance(0.4)) {
        const std::size_t index = random_.below(length);
        return fmt::format("text-delete {} {} {} {}", d, var, index,
                           1 + random_.below(std::min<std::size_t>(4, length - index)));
      }
      return fmt::format("text-insert {} {} {} {}", d, var, random_.below(length + 1),
                         json_quote(random_.pick(texts())));
    }
    if (const auto* array = std::get_if<ArrayRef>(&shared)) {
      const std::size_t length = array->len(w);
      const double r = static_cast<double>(random_.below(1000)) / 1000.0;
      if (length > 0 && r < 0.3) {
        const std::size_t index = random_.below(length);
        return fmt::format("array-delete {} {} {} {}", d, var, index,
                           1 + random_.below(std::min<std::size_t>(3, length - index)));
      }
      std::string elements;
      for (std::size_t n = 1 + random_.below(3); n > 0; --n) elements += " " + element(d);
      if (r < 0.5) return fmt::format("array-push {} {}{}", d, var, elements);
      return fmt::format("array-insert {} {} {}{}", d, var, random_.below(length + 1), elements);
    }
    const std::string key = json_quote(random_.pick(keys()));
    const double r = static_cast<double>(random_.below(1000)) / 1000.0;
    if (r < 0.2) return fmt::format("map-delete {} {} {}", d, var, key);
    if (r < 0.35) {
      const std::string kind = random_.pick(std::vector<std::string>{"map", "array", "text"});
      std::string initial;
      if (kind == "text" && random_.chance(0.5)) initial = " " + json_quote(random_.pick(texts()));
      return fmt::format("map-set-type {} {} {} {} {}{}", d, var, key, kind, new_var(d), initial);
    }
    if (r < 0.4) {
      return fmt::format("map-set-bytes {} {} {} {}", d, var, key,
                         to_hex(Bytes{1, static_cast<std::uint8_t>(random_.below(256))}));
    }
    return fmt::format("map-set {} {} {} {}", d, var, key, any_hex(random_any(random_, true)));
  }

  std::optional<std::string> sync(std::size_t from, std::size_t to) {
    Local& local = runner_.local();
    if (random_.chance(0.5)) {
      // Through y-protocols messages: `to` sends step 1, `from` answers with
      // step 2, `to` applies it. The first two only read, so they may run
      // here ahead to learn the bytes.
      const std::string step1 = local.run(fmt::format("sync-step1 {}", to));
      const std::string reply = local.run(fmt::format("sync-reply {} {}", from, step1));
      const std::string step2 = reply.substr(0, reply.find(' '));
      return commit({fmt::format("sync-step1 {}", to), fmt::format("sync-reply {} {}", from, step1),
                     fmt::format("sync-reply {} {}", to, step2)});
    }
    const std::string sv = to_hex(local.peer(to).doc->read()->state_vector().encode_v1());
    const std::string diff =
        to_hex(local.peer(from).doc->read()->encode_state_as_update_v1(*StateVector::decode_v1(from_hex(sv))));
    return commit({fmt::format("sv {}", to), fmt::format("state {} {}", from, sv),
                   fmt::format("apply {} {} \"sync\"", to, diff)});
  }

  // Takes a snapshot of peer d (when it keeps deleted content), or rebuilds
  // the state of one taken before and compares it with yjs'.
  std::optional<std::string> snapshot_step(std::size_t d) {
    Local& local = runner_.local();
    if (local.peer(d).doc->gc_enabled()) return std::nullopt;
    auto& taken = snapshots_[d];
    if (!taken.empty() && random_.chance(0.6)) {
      const std::string snapshot = random_.pick(taken);
      std::vector<std::string> lines = {fmt::format("snapshot-state {} {}", d, snapshot)};
      for (const auto& [name, kind] :
           std::vector<std::pair<std::string, std::string>>{{"m", "map"}, {"a", "array"}, {"t", "text"}}) {
        lines.push_back(fmt::format("snapshot-json {} {} \"{}\" {}", d, snapshot, name, kind));
      }
      return commit(std::move(lines));
    }
    taken.push_back(to_hex(local.peer(d).doc->read()->snapshot().encode_v1()));
    return commit({fmt::format("snapshot {}", d)});
  }

  // An undo manager over 1 to 3 of peer d's roots, in random order.
  std::string undo_manager(std::size_t d) {
    std::string roots = "mat";
    std::string scope;
    for (std::size_t n = 1 + random_.below(3); n > 0; --n) {
      const std::size_t i = random_.below(roots.size());
      scope += fmt::format("{}r{}{}", scope.empty() ? "" : ",", d, roots[i]);
      roots.erase(i, 1);
    }
    const std::string origins =
        random_.pick(std::vector<std::string>{" \"local\"", " \"local\"", " none \"local\"", " none", ""});
    return fmt::format("undo-manager {} {} {}{}", d, random_.chance(0.5) ? 0 : 500, scope, origins);
  }

  // Undo, redo, stop capturing, a later time, or clearing, on peer d.
  std::optional<std::string> undo_step(std::size_t d) {
    const double r = static_cast<double>(random_.below(1000)) / 1000.0;
    std::vector<std::string> lines;
    if (r < 0.7) {
      lines.push_back(fmt::format("{} {}", r < 0.4 ? "undo" : "redo", d));
    } else if (r < 0.8) {
      lines.push_back(fmt::format("stop-capturing {}", d));
    } else if (r < 0.93) {
      if (clock_ == 0) return std::nullopt;
      clock_ += random_.pick(std::vector<std::uint64_t>{1, 100, 499, 500, 2000});
      lines.push_back(fmt::format("clock {}", clock_));
    } else {
      lines.push_back(fmt::format("undo-clear {} {} {}", d, random_.below(2), random_.below(2)));
    }
    lines.push_back(fmt::format("state {} -", d));
    if (auto failed = commit(std::move(lines))) {
      // yjs' redoItem throws half way through an undo when it reaches a struct
      // that garbage collection replaced (a re-created copy whose kept content
      // a clear released, collected with its parent); we take such a struct as
      // gone. From here the two histories differ, so this one ends.
      const std::string& ours = runner_.answers().front();
      const std::string& theirs = runner_.their_answers().front();
      if (theirs.starts_with("error Cannot read properties of undefined") && !ours.starts_with("error")) {
        ++command_counts["(yjs threw)"];
        parted_ = true;
        return std::nullopt;
      }
      return failed;
    }
    // What an undo or redo changed reaches the other peers like any edit.
    const std::vector<std::string> answer = tokenize(runner_.answers().front());
    for (std::size_t i = 1; i < answer.size() && answer[0] != "-"; ++i) {
      if (answer[i] == "-") continue;
      for (std::size_t other = 0; other < inbox_.size(); ++other) {
        if (other != d) inbox_[other].push_back(answer[i]);
      }
    }
    return std::nullopt;
  }

  // One step on a random peer; then that peer's undo stacks must match.
  std::optional<std::string> step() {
    Local& local = runner_.local();
    const std::size_t d = random_.below(local.size());
    const bool undoes = local.peer(d).undo != nullptr;
    std::optional<std::string> failed = undoes && random_.chance(0.25) ? undo_step(d) : edit_step(d);
    if (failed || !undoes || parted_) return failed;
    return commit({fmt::format("undo-stacks {}", d)});
  }

  std::optional<std::string> edit_step(std::size_t d) {
    Local& local = runner_.local();
    const std::size_t peers = local.size();
    const double r = static_cast<double>(random_.below(1000)) / 1000.0;
    if (r < 0.55) {
      // A transaction of 1 to 5 operations on up to 3 types picked beforehand.
      std::vector<std::string> lines;
      std::vector<std::string> targets;
      for (std::size_t n = 1 + random_.below(3); n > 0; --n) targets.push_back(pick_type(d, lines));
      const std::string origin = random_.pick(std::vector<std::string>{"none", "\"local\"", "\"remote\""});
      const std::string begin = fmt::format("begin {} {}", d, origin);
      lines.push_back(begin);
      (void)local.run(begin);
      for (std::size_t n = 1 + random_.below(5); n > 0; --n) {
        const std::string op = operation(d, random_.pick(targets));
        if (op.empty()) continue;
        lines.push_back(op);
        (void)local.run(op);
      }
      lines.push_back(fmt::format("end {}", d));
      // Our side ran everything but `end`: rebuild on a clean replay instead
      // of half-running; the runner runs the whole list on both sides.
      local.peer(d).txn.reset();
      return replay_last_transaction(d, std::move(lines));
    }
    if (r < 0.85) {
      auto& box = inbox_[d];
      if (box.empty()) return std::nullopt;
      const std::size_t i = random_.below(box.size());
      const std::string update = box[i];
      if (random_.chance(0.8)) box.erase(box.begin() + static_cast<std::ptrdiff_t>(i));
      // Now and then under a tracked origin: an undo step of other clients' structs.
      const char* origin = random_.chance(0.15) ? "\"local\"" : "\"remote\"";
      return commit({fmt::format("apply {} {} {}", d, update, origin)});
    }
    if (r < 0.95) {
      std::size_t from = random_.below(peers - 1);
      if (from >= d) ++from;
      return sync(from, d);
    }
    if (r < 0.985) return snapshot_step(d);
    // A whole-state encoding relative to another peer's vector.
    std::size_t other = random_.below(peers);
    const std::string sv = to_hex(local.peer(other).doc->read()->state_vector().encode_v1());
    return commit({fmt::format("sv {}", d), fmt::format("state {} {}", d, sv), fmt::format("state {} -", d)});
  }

  // The transaction's lines were run here while being chosen; the answers
  // must come from a run of the whole list, so our peer's emitted update is
  // taken from this one run, and the oracle runs the same list.
  std::optional<std::string> replay_last_transaction(std::size_t d, std::vector<std::string> lines) {
    Local& local = runner_.local();
    // Committing (txn.reset above) emitted the update: that is our answer to `end`.
    std::vector<std::string> ours(lines.size(), "-");
    Peer& p = local.peer(d);
    std::string update = "-";
    if (!p.emitted.empty()) {
      update.clear();
      for (const std::string& hex : p.emitted) update += (update.empty() ? "" : " ") + hex;
      p.emitted.clear();
    }
    ours.back() = update;
    history_.steps.push_back(lines);
    const std::vector<std::string> theirs = runner_.oracle().ask(lines);
    count(lines);
    for (std::size_t n = 0; n < lines.size(); ++n) {
      const std::string& yjs = n < theirs.size() ? theirs[n] : std::string("(no answer)");
      if (ours[n] != yjs) {
        return fmt::format("at `{}`\n  ours: {}\n  yjs:  {}", lines[n], ours[n], yjs);
      }
    }
    if (update != "-") {
      for (const std::string& one : tokenize(update)) {
        for (std::size_t other = 0; other < inbox_.size(); ++other) {
          if (other != d) inbox_[other].push_back(one);
        }
      }
    }
    return std::nullopt;
  }

  Random random_;
  Runner& runner_;
  History& history_;
  std::vector<std::vector<std::string>> inbox_;
  std::map<std::size_t, std::vector<std::string>> snapshots_;
  std::uint64_t clock_ = 0;
  bool parted_ = false;  // yjs threw: the rest of the history cannot be compared
};

std::size_t env_number(const char* name, std::size_t fallback) {
  const char* text = std::getenv(name);
  return text ? std::strtoull(text, nullptr, 10) : fallback;
}

// Replays the first `count` steps of a history on fresh documents.
std::optional<std::string> replay(Oracle& oracle, const History& history, std::size_t count) {
  (void)oracle.ask({"reset"});
  Runner runner(oracle);
  for (std::size_t s = 0; s < count && s < history.steps.size(); ++s) {
    if (auto failed = runner.run(history.steps[s])) return failed;
  }
  return std::nullopt;
}

TEST(YdocDifferential, random_histories_match_yjs) {
  std::string why;
  std::unique_ptr<Oracle> oracle = Oracle::start(&why);
  // Under CI the oracle is installed by the project's own scripts: its absence
  // is a fault there, not a reason to skip.
  if (!oracle && std::getenv("CI") != nullptr) FAIL() << "no yjs oracle: " << why;
  if (!oracle) GTEST_SKIP() << "no yjs oracle: " << why;
  const std::size_t first = env_number("YDOC_DIFF_FIRST_SEED", 1);
  const std::size_t seeds = env_number("YDOC_DIFF_SEEDS", 300);
  const std::size_t steps = env_number("YDOC_DIFF_STEPS", 150);
  for (std::size_t seed = first; seed < first + seeds; ++seed) {
    (void)oracle->ask({"reset"});
    History history;
    Runner runner(*oracle);
    Generator generator(seed, runner, history);
    std::optional<std::string> failed = generator.run(steps);
    if (!failed) continue;
    // The shortest prefix of steps that still fails, replayed line by line.
    std::size_t low = 1;
    std::size_t high = history.steps.size();
    while (low < high) {
      const std::size_t middle = (low + high) / 2;
      if (replay(*oracle, history, middle))
        high = middle;
      else
        low = middle + 1;
    }
    // A failure the answers do not show (peers that did not converge) does
    // not shrink: then the whole history is printed.
    std::optional<std::string> shrunk = replay(*oracle, history, high);
    if (!shrunk) high = history.steps.size();
    std::string script;
    for (std::size_t s = 0; s < high; ++s) {
      for (const std::string& line : history.steps[s]) script += "  " + line + "\n";
    }
    ADD_FAILURE() << "seed " << seed << " (YDOC_DIFF_FIRST_SEED=" << seed << " YDOC_DIFF_SEEDS=1): " << *failed << "\n"
                  << fmt::format("{}, {} steps:\n{}{}\n", shrunk ? "shortest failing prefix" : "the whole history",
                                 high, script, shrunk ? *shrunk : std::string());
    break;
  }
  std::string summary;
  for (const auto& [command, n] : command_counts) summary += fmt::format(" {}={}", command, n);
  std::printf("%zu seeds x %zu steps; lines run on both sides:%s\n", seeds, steps, summary.c_str());
}

}  // namespace
}  // namespace lumivale::ydoc
