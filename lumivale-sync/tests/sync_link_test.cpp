// The sync link against in-process relays on 127.0.0.1, plain and TLS. Waits
// for events are generous (20 s) and waits of the link go through a recording
// clock, so that nothing here depends on how fast the machine is.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "lumivale/base/ascii.hpp"
#include "lumivale/sync/sync_net.hpp"
#include "sync_test_clock.hpp"
#include "test_pki.hpp"
#include "test_relay.hpp"

namespace lumivale::sync {
namespace {

using namespace std::chrono_literals;
using testing::RecordingClock;
using testing::RelayAction;
using testing::RelayReply;
using testing::TestRelay;
using Kind = RelayAction::Kind;
using Events = std::vector<SyncEvent>;
using Waits = std::vector<std::chrono::milliseconds>;

constexpr auto event_timeout = 20s;

SyncEvent next_event(SyncConnection& link) {
  auto event = link.events.receive_for(event_timeout);
  if (!event) {
    ADD_FAILURE() << "no event";
    return sync_event::Failed{"(no event)"};
  }
  return *event;
}

Events next_events(SyncConnection& link, std::size_t count) {
  Events events;
  for (std::size_t i = 0; i < count; ++i) events.push_back(next_event(link));
  return events;
}

// The link thread has ended: its event queue closes once drained.
void expect_ended(SyncConnection& link) {
  auto event = link.events.receive_for(event_timeout);
  EXPECT_EQ(event, std::unexpected(ChannelEmpty::Closed)) << (event ? event->debug() : "");
}

SyncBytes bytes_of(std::string_view text) { return SyncBytes(text.begin(), text.end()); }

RelayReply accept_with(std::vector<RelayAction> actions = {}) {
  return RelayReply{101, {{"x-lumivale-format-version", "0.35.0"}}, false, std::move(actions)};
}

RelayReply status(unsigned code, std::vector<std::pair<std::string, std::string>> headers = {}) {
  return RelayReply{code, std::move(headers), false, {}};
}

struct Spawned {
  std::shared_ptr<RecordingClock> clock;
  SyncConnection link;
};

Spawned spawn(const std::string& base, SyncHeaders headers = {}, std::shared_ptr<RecordingClock> clock = nullptr,
              SyncLinkOptions options = {}) {
  if (!clock) clock = std::make_shared<RecordingClock>();
  options.clock = clock;
  auto link = spawn_sync_link(base, "deck-1", std::move(headers), 60s, std::move(options));
  EXPECT_TRUE(link.has_value());
  return {clock, std::move(*link)};
}

TEST(SyncLink, handshake_headers_in_order_with_our_format_last) {
  TestRelay relay([](std::size_t) { return accept_with(); });
  auto [clock, link] = spawn(relay.base() + "/", {{"authorization", "Bearer session"},
                                                  {"X-Lumivale-Format-Version", "9.9.9"},
                                                  {"x-lumivale-installation-token", "install"}});
  EXPECT_EQ(next_event(link), SyncEvent(sync_event::Connected{1}));
  ASSERT_TRUE(relay.wait_until([](auto, std::size_t requests, auto) { return requests >= 1; }));
  auto request = relay.requests().at(0);
  EXPECT_EQ(request.target, "/deck/deck-1/ws");
  std::vector<std::string> names;
  for (const auto& [name, value] : request.headers) names.push_back(base::ascii_lowercase(name));
  EXPECT_EQ(names,
            (std::vector<std::string>{"host", "upgrade", "connection", "sec-websocket-key", "sec-websocket-version",
                                      "authorization", "x-lumivale-installation-token", "x-lumivale-format-version"}));
  EXPECT_EQ(request.headers.back().second, "0.35.0");
  EXPECT_EQ(request.headers.at(5).second, "Bearer session");
}

TEST(SyncLink, binary_messages_both_ways) {
  TestRelay relay([](std::size_t) {
    return accept_with({{Kind::SendText, "text"},
                        {Kind::SendPing},
                        {Kind::SendBinary, "b1"},
                        {Kind::Receive, {}, 3},
                        {Kind::SendBinary, "b2"}});
  });
  std::atomic<int> wakes{0};
  const std::string large(70000, 'z');
  {
    auto [clock, link] = spawn(relay.base(), {}, nullptr, {.wake = [&] { ++wakes; }});
    EXPECT_EQ(next_event(link), SyncEvent(sync_event::Connected{1}));
    link.generation = 1;
    EXPECT_EQ(next_event(link), SyncEvent(sync_event::Received{bytes_of("b1")}));
    send_sync_update(link, {});
    send_sync_update(link, bytes_of("abc"));
    send_sync_update(link, bytes_of(large));
    EXPECT_EQ(next_event(link), SyncEvent(sync_event::Received{bytes_of("b2")}));
    EXPECT_EQ(relay.messages(), (std::vector<std::string>{"", "abc", large}));
  }
  EXPECT_EQ(wakes.load(), 3);  // one per event
}

TEST(SyncLink, reconnect_counts_generations_and_drops_stale_items) {
  TestRelay relay([](std::size_t connection) {
    if (connection == 0) return accept_with({{Kind::Receive, {}, 1}, {Kind::Drop}});
    return accept_with();
  });
  auto [clock, link] = spawn(relay.base());
  EXPECT_EQ(next_event(link), SyncEvent(sync_event::Connected{1}));
  link.generation = 1;
  clock->hold(true);
  send_sync_update(link, bytes_of("one"));
  EXPECT_EQ(next_event(link), SyncEvent(sync_event::Disconnected{}));
  ASSERT_TRUE(clock->wait_for_waits(1));
  send_sync_update(link, bytes_of("stale"));  // still stamped 1
  clock->hold(false);
  EXPECT_EQ(next_event(link), SyncEvent(sync_event::Connected{2}));
  link.generation = 2;
  send_sync_update(link, bytes_of("fresh"));
  ASSERT_TRUE(relay.wait_until([](auto, auto, std::size_t messages) { return messages >= 2; }));
  EXPECT_EQ(relay.messages(), (std::vector<std::string>{"one", "fresh"}));
  EXPECT_EQ(clock->waits(), (Waits{300ms}));
}

TEST(SyncLink, detached_link_posts_and_sends_nothing) {
  TestRelay relay([](std::size_t) {
    return accept_with({{Kind::AwaitGate}, {Kind::SendBinary, "late"}, {Kind::Close, {}, 0, 1000}});
  });
  std::atomic<int> wakes{0};
  auto [clock, link] = spawn(relay.base(), {}, nullptr, {.wake = [&] { ++wakes; }});
  EXPECT_EQ(next_event(link), SyncEvent(sync_event::Connected{1}));
  link.generation = 1;
  link.detached->store(true);
  send_sync_update(link, bytes_of("dropped by the owner"));
  link.outgoing.send({bytes_of("dropped by the link"), 1});
  relay.open_gate();
  expect_ended(link);
  EXPECT_TRUE(relay.messages().empty());
  EXPECT_EQ(wakes.load(), 1);
  EXPECT_EQ(relay.accepted(), 1u);
}

struct StatusCase {
  const char* name;
  std::function<RelayReply(std::size_t connection, const std::string& base)> script;
  Events events;
  Waits waits;
  std::size_t requests;  // seen by the relay once the events arrived
};

TEST(SyncLink, status_and_close_table) {
  const auto redirect = [](const std::string& target) { return status(302, {{"Location", target}}); };
  const StatusCase cases[] = {
      {"409", [](std::size_t, auto&) { return status(409); },
       Events{sync_event::FormatRejected{}, sync_event::FormatRejected{}, sync_event::FormatRejected{}},
       Waits{60s, 60s}, 3},
      {"403", [](std::size_t, auto&) { return status(403); },
       Events{sync_event::Failed{"handshake WebSocket refusé (403)"}}, Waits{}, 1},
      {"408", [](std::size_t c, auto&) { return c == 0 ? status(408) : accept_with(); },
       Events{sync_event::Disconnected{}, sync_event::Connected{1}}, Waits{300ms}, 2},
      {"429", [](std::size_t c, auto&) { return c == 0 ? status(429) : accept_with(); },
       Events{sync_event::Disconnected{}, sync_event::Connected{1}}, Waits{300ms}, 2},
      {"429 Retry-After 5",
       [](std::size_t c, auto&) {
         return c == 0 ? status(429, {{"Retry-After", "5"}}) : accept_with();
       },
       Events{sync_event::Disconnected{}, sync_event::Connected{1}}, Waits{5s}, 2},
      {"408 Retry-After 600",
       [](std::size_t c, auto&) {
         return c == 0 ? status(408, {{"Retry-After", "600"}}) : accept_with();
       },
       Events{sync_event::Disconnected{}, sync_event::Connected{1}}, Waits{60s}, 2},
      {"close 4409 resets the back-off",
       [](std::size_t c, auto&) {
         return c == 2 ? accept_with({{Kind::Close, {}, 0, 4409}}) : status(500);
       },
       Events{sync_event::Disconnected{}, sync_event::Disconnected{}, sync_event::Connected{1},
              sync_event::FormatRejected{}, sync_event::Disconnected{}},
       Waits{300ms, 600ms, 60s, 300ms}, 4},
      {"close without a code",
       [](std::size_t c, auto&) {
         return c == 0 ? accept_with({{Kind::Close, {}, 0, 0}}) : accept_with();
       },
       Events{sync_event::Connected{1}, sync_event::Disconnected{}, sync_event::Connected{2}}, Waits{300ms}, 2},
      {"three same-origin redirects",
       [&](std::size_t c, const std::string& base) {
         return c < 3 ? redirect(base + "/deck/deck-1/ws?hop=" + std::to_string(c)) : accept_with();
       },
       Events{sync_event::Connected{1}}, Waits{}, 4},
      {"a fourth redirect",
       [&](std::size_t c, const std::string& base) {
         return c < 4 ? redirect(base + "/deck/deck-1/ws?hop=" + std::to_string(c)) : accept_with();
       },
       Events{sync_event::Disconnected{}, sync_event::Connected{1}}, Waits{300ms}, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string base;
    TestRelay relay([&](std::size_t connection) { return c.script(connection, base); });
    base = relay.base();
    // Waits past the expected ones are real, so that the link does not spin.
    auto [clock, link] =
        spawn(base, {{"authorization", "Bearer session"}}, std::make_shared<RecordingClock>(c.waits.size()));
    EXPECT_EQ(next_events(link, c.events.size()), c.events);
    if (std::holds_alternative<sync_event::Failed>(c.events.back())) expect_ended(link);
    EXPECT_TRUE(clock->wait_for_waits(c.waits.size()));
    auto waits = clock->waits();
    waits.resize(std::min(waits.size(), c.waits.size()));
    EXPECT_EQ(waits, c.waits);
    auto requests = relay.requests();
    EXPECT_GE(requests.size(), c.requests);
    for (const auto& request : requests) {
      EXPECT_EQ(request.headers.at(5), (std::pair<std::string, std::string>{"authorization", "Bearer session"}));
    }
  }
}

TEST(SyncLink, redirect_to_another_port_is_not_followed) {
  TestRelay elsewhere([](std::size_t) { return accept_with(); });
  TestRelay relay([&](std::size_t) { return status(302, {{"Location", elsewhere.base() + "/deck/deck-1/ws"}}); });
  auto [clock, link] = spawn(relay.base(), {{"authorization", "Bearer session"}}, std::make_shared<RecordingClock>(0));
  EXPECT_EQ(next_event(link), SyncEvent(sync_event::Disconnected{}));
  EXPECT_EQ(elsewhere.accepted(), 0u);
}

TEST(SyncLink, backoff_grows_to_eight_seconds) {
  auto clock = std::make_shared<RecordingClock>(7);
  auto [unused, link] = spawn("ws://127.0.0.1:" + std::to_string(testing::closed_port()), {}, clock);
  EXPECT_EQ(next_events(link, 7), Events(7, sync_event::Disconnected{}));
  ASSERT_TRUE(clock->wait_for_waits(7));
  auto waits = clock->waits();
  waits.resize(7);
  EXPECT_EQ(waits, (Waits{300ms, 600ms, 1200ms, 2400ms, 4800ms, 8s, 8s}));
}

std::vector<std::string> thread_names() {
  std::vector<std::string> names;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream comm(task.path() / "comm");
    std::string name;
    std::getline(comm, name);
    names.push_back(name);
  }
  return names;
}

TEST(SyncLink, thread_name_fits_linux) {
  auto [clock, link] =
      spawn("ws://127.0.0.1:" + std::to_string(testing::closed_port()), {}, std::make_shared<RecordingClock>(0));
  EXPECT_EQ(next_event(link), SyncEvent(sync_event::Disconnected{}));
  EXPECT_THAT(thread_names(), ::testing::Contains("lumivale-sync-w"));
}

TEST(SyncLink, https_base_fails_every_attempt) {
  auto clock = std::make_shared<RecordingClock>(3);
  auto [unused, link] = spawn("https://127.0.0.1:1/", {{"authorization", "Bearer session"}}, clock);
  EXPECT_EQ(next_events(link, 3), Events(3, sync_event::Disconnected{}));
  ASSERT_TRUE(clock->wait_for_waits(3));
  auto waits = clock->waits();
  waits.resize(3);
  EXPECT_EQ(waits, (Waits{300ms, 600ms, 1200ms}));
}

TEST(SyncLink, relay_format_lines_once_on_stderr) {
  struct Case {
    std::optional<std::string> header;
    std::string line;  // empty: no line
  };
  const Case cases[] = {
      {std::nullopt, "sync: relay format unknown (app format 0.35.0)"},
      {"0.34.9", "sync: relay format 0.34.9 is older than app format 0.35.0"},
      {"0.35", "sync: relay format invalid (app format 0.35.0)"},
      {"v0.35.0", "sync: relay format invalid (app format 0.35.0)"},
      {"0.034.2", "sync: relay format 0.34.2 is older than app format 0.35.0"},
      {"0.36.0", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.header.value_or("(absent)"));
    TestRelay relay([&](std::size_t) {
      RelayReply reply = accept_with();
      reply.headers.clear();
      if (c.header) reply.headers.emplace_back("x-lumivale-format-version", *c.header);
      return reply;
    });
    ::testing::internal::CaptureStderr();
    {
      auto [clock, link] = spawn(relay.base());
      EXPECT_EQ(next_event(link), SyncEvent(sync_event::Connected{1}));
    }
    std::string printed = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(printed, c.line.empty() ? "" : c.line + "\n");
  }
}

TEST(SyncLink, tls_peer_is_verified) {
  testing::TestAuthority trusted("Lumivale Test CA");
  testing::TestAuthority untrusted("Someone Else CA");
  struct Case {
    const char* name;
    testing::TestCertificate certificate;
    SyncEvent expected;
  };
  const Case cases[] = {
      {"trusted", trusted.issue({"IP:127.0.0.1", "DNS:localhost"}), sync_event::Connected{1}},
      {"untrusted CA", untrusted.issue({"IP:127.0.0.1"}), sync_event::Disconnected{}},
      {"wrong host name", trusted.issue({"DNS:relay.elsewhere.test"}), sync_event::Disconnected{}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestRelay relay([](std::size_t) { return accept_with(); }, c.certificate);
    auto [clock, link] = spawn(relay.base(), {{"authorization", "Bearer session"}}, std::make_shared<RecordingClock>(0),
                               {.trusted_ca_pem = trusted.ca_pem()});
    EXPECT_EQ(next_event(link), c.expected);
  }
}

TEST(SyncLink, oversized_message_breaks_the_connection) {
  TestRelay relay([](std::size_t connection) {
    return connection == 0 ? accept_with({{Kind::SendLarge, {}, std::size_t{100} << 20}}) : accept_with();
  });
  auto [clock, link] = spawn(relay.base());
  EXPECT_EQ(next_events(link, 3),
            (Events{sync_event::Connected{1}, sync_event::Disconnected{}, sync_event::Connected{2}}));
}

TEST(SyncLink, handshake_past_its_bound_fails_the_attempt) {
  TestRelay relay([](std::size_t) { return RelayReply{101, {}, true, {}}; });
  auto [clock, link] = spawn(relay.base());
  ASSERT_TRUE(relay.wait_until([](std::size_t accepted, auto, auto) { return accepted >= 1; }));
  clock->advance(sync_connect_timeout + 1s);
  EXPECT_EQ(next_event(link), SyncEvent(sync_event::Disconnected{}));
}

void queue_megabytes(SyncConnection& link, int count) {
  for (int i = 0; i < count; ++i) send_sync_update(link, SyncBytes(std::size_t{4} << 20, 7));
}

TEST(SyncLink, write_past_its_bound_breaks_the_connection) {
  TestRelay relay([](std::size_t connection) { return connection == 0 ? accept_with({{Kind::Hold}}) : accept_with(); });
  auto [clock, link] = spawn(relay.base());
  EXPECT_EQ(next_event(link), SyncEvent(sync_event::Connected{1}));
  link.generation = 1;
  queue_megabytes(link, 12);
  // Time moves on until a write that the relay no longer reads is seen past its bound.
  std::optional<SyncEvent> event;
  for (int i = 0; i < 200 && !event; ++i) {
    clock->advance(sync_write_timeout + 1s);
    auto next = link.events.receive_for(100ms);
    if (next) event = *next;
  }
  EXPECT_EQ(event, SyncEvent(sync_event::Disconnected{}));
}

// Destruction ends the link whatever it is doing; 1 s is a loose bound.
TEST(SyncLink, destruction_returns_quickly) {
  struct Case {
    const char* name;
    std::function<RelayReply(std::size_t)> script;
    std::function<void(Spawned&, TestRelay&)> reach;
    bool closed_port = false;
  };
  const Case cases[] = {
      {"during a 60 s conflict wait", [](std::size_t) { return status(409); },
       [](Spawned& s, TestRelay&) { EXPECT_EQ(next_event(s.link), SyncEvent(sync_event::FormatRejected{})); }},
      {"during an 8 s back-off", nullptr, [](Spawned& s, TestRelay&) { ASSERT_TRUE(s.clock->wait_for_waits(6)); },
       true},
      {"while connected", [](std::size_t) { return accept_with(); },
       [](Spawned& s, TestRelay&) { EXPECT_EQ(next_event(s.link), SyncEvent(sync_event::Connected{1})); }},
      {"against a relay that never answers",
       [](std::size_t) {
         return RelayReply{101, {}, true, {}};
       },
       [](Spawned&, TestRelay& relay) {
         ASSERT_TRUE(relay.wait_until([](std::size_t accepted, auto, auto) { return accepted >= 1; }));
       }},
      {"while a write is blocked", [](std::size_t) { return accept_with({{Kind::Hold}}); },
       [](Spawned& s, TestRelay&) {
         EXPECT_EQ(next_event(s.link), SyncEvent(sync_event::Connected{1}));
         s.link.generation = 1;
         queue_megabytes(s.link, 12);
         std::this_thread::sleep_for(300ms);  // lets the writes fill the socket
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestRelay relay(c.script ? c.script : [](std::size_t) { return accept_with(); });
    std::string base = c.closed_port ? "ws://127.0.0.1:" + std::to_string(testing::closed_port()) : relay.base();
    // Real waits: the conflict wait, and the back-off from its sixth wait (8 s) on.
    auto clock = c.closed_port ? std::make_shared<RecordingClock>(5) : std::make_shared<RecordingClock>(0);
    std::optional<Spawned> spawned(spawn(base, {}, clock));
    c.reach(*spawned, relay);
    auto start = std::chrono::steady_clock::now();
    spawned.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
  }
}

}  // namespace
}  // namespace lumivale::sync
