// The sync link's pieces that need no network: relay URLs, redirects, format
// checks, waits, queues and the owner's sending.
#include "lumivale/sync/sync_net.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace lumivale::sync {
namespace {

using namespace std::chrono_literals;

TEST(SyncNet, parse_dotted_version_cases) {
  struct Case {
    std::string_view text;
    std::optional<DottedVersion> expected;
  };
  const Case cases[] = {
      {"0.35.0", DottedVersion{0, 35, 0}},
      {"0.034.2", DottedVersion{0, 34, 2}},
      {"18446744073709551615.0.1", DottedVersion{18446744073709551615u, 0, 1}},
      {"18446744073709551616.0.1", std::nullopt},
      {"0.35", std::nullopt},
      {"0.35.0.1", std::nullopt},
      {"v0.35.0", std::nullopt},
      {"0.35.0-beta", std::nullopt},
      {"0..1", std::nullopt},
      {".1.2", std::nullopt},
      {"1.2.", std::nullopt},
      {" 1.2.3", std::nullopt},
      {"+1.2.3", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(parse_dotted_version(c.text), c.expected) << c.text;
  }
}

TEST(SyncNet, relay_format_lines) {
  struct Case {
    std::optional<std::string_view> header;
    std::optional<std::string> line;
  };
  const Case cases[] = {
      {std::nullopt, "sync: relay format unknown (app format 0.35.0)"},
      {"0.34.9", "sync: relay format 0.34.9 is older than app format 0.35.0"},
      {"0.034.2", "sync: relay format 0.34.2 is older than app format 0.35.0"},
      {"0.35", "sync: relay format invalid (app format 0.35.0)"},
      {"v0.35.0", "sync: relay format invalid (app format 0.35.0)"},
      {"0.35.0\x7f", "sync: relay format invalid (app format 0.35.0)"},
      {"0.35.0\t", "sync: relay format invalid (app format 0.35.0)"},
      {"0.35.0", std::nullopt},
      {"0.36.0", std::nullopt},
      {"1.0.0", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(check_relay_format(c.header), c.line) << c.header.value_or("(absent)");
  }
}

TEST(SyncNet, relay_url_drops_every_trailing_slash) {
  EXPECT_EQ(sync_relay_url("wss://relay.example/", "d1"), "wss://relay.example/deck/d1/ws");
  EXPECT_EQ(sync_relay_url("wss://relay.example///", "d1"), "wss://relay.example/deck/d1/ws");
  EXPECT_EQ(sync_relay_url("wss://relay.example/v1", "d1"), "wss://relay.example/v1/deck/d1/ws");
}

TEST(SyncNet, relay_url_checks) {
  struct Case {
    std::string_view base;
    std::string_view deck;
    bool with_headers;
    bool valid;
  };
  const Case cases[] = {
      {"wss://relay.example", "01HZX-deck_1.2~", true, true},
      {"wss://relay.example", "deck id", true, false},
      {"wss://relay.example", "deck?x=1", true, false},
      {"wss://relay.example", "deck#x", true, false},
      {"wss://relay.example", "a/b", true, false},
      {"wss://relay.example", "..", true, false},
      {"wss://relay.example", ".", true, false},
      {"wss://relay.example", "d\xc3\xa9", true, false},
      {"ws://127.0.0.1:9000", "d", true, true},
      {"ws://127.8.0.1:9000", "d", true, true},
      {"ws://localhost:9000", "d", true, true},
      {"ws://[::1]:9000", "d", true, true},
      {"ws://relay.example", "d", true, false},
      {"ws://10.0.0.1", "d", true, false},
      {"ws://relay.example", "d", false, true},
      {"https://relay.example", "d", true, true},
      {"relay.example", "d", false, false},
      {"ws://relay example", "d", false, false},
      {"ws://relay.example:99999", "d", false, false},
  };
  for (const auto& c : cases) {
    auto url = check_sync_relay_url(c.base, c.deck, c.with_headers);
    EXPECT_EQ(url.has_value(), c.valid) << c.base << " " << c.deck;
    if (!url) {
      EXPECT_EQ(url.error(), SyncLinkError(sync_link_error::InvalidUrl{sync_relay_url(c.base, c.deck)}));
    }
  }
}

TEST(SyncNet, invalid_url_texts) {
  SyncLinkError error = sync_link_error::InvalidUrl{"ws://x/deck/a b/ws"};
  EXPECT_EQ(error.display(), "URL de sync invalide : ws://x/deck/a b/ws");
  EXPECT_EQ(error.debug(), "InvalidUrl(\"ws://x/deck/a b/ws\")");
}

TEST(SyncNet, spawn_refuses_invalid_urls_without_starting) {
  auto link = spawn_sync_link("ws://relay.example/", "deck id", {}, 60s);
  ASSERT_FALSE(link.has_value());
  EXPECT_EQ(link.error().display(), "URL de sync invalide : ws://relay.example/deck/deck id/ws");
  auto clear_text = spawn_sync_link("ws://relay.example", "d", {{"authorization", "Bearer secret"}}, 60s);
  EXPECT_FALSE(clear_text.has_value());
}

TEST(SyncNet, redirects_stay_on_the_origin) {
  auto current = *url::parse("ws://127.0.0.1:9000/deck/d/ws");
  struct Case {
    std::string_view location;
    std::optional<std::string> followed;
  };
  const Case cases[] = {
      {"ws://127.0.0.1:9000/other/ws?hop=1", "ws://127.0.0.1:9000/other/ws?hop=1"},
      {"WS://127.0.0.1:9000/x", "ws://127.0.0.1:9000/x"},
      {"ws://127.0.0.1:9001/deck/d/ws", std::nullopt},
      {"ws://localhost:9000/deck/d/ws", std::nullopt},
      {"wss://127.0.0.1:9000/deck/d/ws", std::nullopt},
      {"http://127.0.0.1:9000/deck/d/ws", std::nullopt},
      {"/deck/d/ws", std::nullopt},
      {"ws://127.0.0.1:9000/a b", std::nullopt},
      {"ws://127.0.0.1:9000/\xc3\xa9", std::nullopt},
      {"ws://127.0.0.1:9000/\t", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    auto next = follow_sync_redirect(current, c.location);
    EXPECT_EQ(next ? std::optional(next->href()) : std::nullopt, c.followed) << c.location;
  }
  auto secure = *url::parse("wss://relay.example/deck/d/ws");
  EXPECT_TRUE(follow_sync_redirect(secure, "wss://relay.example:443/v2/deck/d/ws"));
  EXPECT_FALSE(follow_sync_redirect(secure, "ws://relay.example:443/deck/d/ws"));
}

class SleepRecorder : public SyncClock {
 public:
  void sleep_for(std::chrono::milliseconds duration) override {
    sleeps.push_back(duration);
    if (stop_after && sleeps.size() == *stop_after) stop->store(true);
  }
  std::vector<std::chrono::milliseconds> sleeps;
  std::optional<std::size_t> stop_after;
  std::atomic<bool>* stop = nullptr;
};

TEST(SyncNet, waits_are_cut_into_sleeps_that_a_stop_ends) {
  std::atomic<bool> stop{false};
  SleepRecorder clock;
  wait_unless_stopped(stop, 120ms, clock);
  EXPECT_EQ(clock.sleeps, (std::vector<std::chrono::milliseconds>{50ms, 50ms, 20ms}));

  SleepRecorder stopped;
  stopped.stop = &stop;
  stopped.stop_after = 2;
  wait_unless_stopped(stop, 60s, stopped);
  EXPECT_EQ(stopped.sleeps.size(), 2u);

  SleepRecorder none;
  wait_unless_stopped(stop, 60s, none);
  EXPECT_TRUE(none.sleeps.empty());
}

TEST(SyncNet, channel_order_and_closing) {
  auto [sender, receiver] = make_channel<int>();
  auto second = sender;
  EXPECT_TRUE(sender.send(1));
  EXPECT_TRUE(second.send(2));
  EXPECT_EQ(receiver.try_receive(), 1);
  EXPECT_EQ(receiver.try_receive(), 2);
  EXPECT_EQ(receiver.try_receive(), std::unexpected(ChannelEmpty::Empty));
  sender.reset();
  EXPECT_TRUE(second.send(3));
  second.reset();
  EXPECT_EQ(receiver.receive_for(1s), 3);  // what was queued outlives the senders
  EXPECT_EQ(receiver.receive_for(1s), std::unexpected(ChannelEmpty::Closed));

  auto [lonely, gone] = make_channel<int>();
  gone.reset();
  EXPECT_FALSE(lonely.send(1));
}

TEST(SyncNet, send_sync_update_stamps_and_drops) {
  auto [sender, receiver] = make_channel<SyncOutgoing>();
  SyncConnection connection;
  connection.outgoing = std::move(sender);
  connection.stop = std::make_shared<std::atomic<bool>>(false);
  connection.detached = std::make_shared<std::atomic<bool>>(false);
  connection.generation = 3;
  send_sync_update(connection, {1, 2});
  connection.detached->store(true);
  send_sync_update(connection, {3});
  auto item = receiver.try_receive();
  ASSERT_TRUE(item);
  EXPECT_EQ(item->bytes, (SyncBytes{1, 2}));
  EXPECT_EQ(item->generation, 3u);
  EXPECT_FALSE(receiver.try_receive());
  receiver.reset();
  connection.detached->store(false);
  send_sync_update(connection, {4});  // a closed queue is ignored
}

TEST(SyncNet, event_debug_forms) {
  EXPECT_EQ(SyncEvent(sync_event::Connected{2}).debug(), "Connected(2)");
  EXPECT_EQ(SyncEvent(sync_event::Disconnected{}).debug(), "Disconnected");
  EXPECT_EQ(SyncEvent(sync_event::FormatRejected{}).debug(), "FormatRejected");
  EXPECT_EQ(SyncEvent(sync_event::Failed{"x"}).debug(), "Failed(\"x\")");
  EXPECT_EQ(SyncEvent(sync_event::Received{{1, 2, 3}}).debug(), "Received(3 bytes)");
}

}  // namespace
}  // namespace lumivale::sync
