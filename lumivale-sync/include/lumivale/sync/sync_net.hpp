// The live link of an open cloud deck to the collaboration relay. Each link runs
// on a thread of its own that holds one WebSocket to "<base>/deck/<deck id>/ws",
// reconnects with a bounded back-off, waits out format refusals and hands what
// it receives to its owner as `SyncEvent`s:
//
//   auto link = spawn_sync_link(base, deck_id, std::move(headers), std::chrono::seconds(60),
//                               {.wake = [proxy] { proxy.post_sync_update(); }});
//   if (!link) print("sync cloud: " + link.error().display());
//   while (auto event = link->events.try_receive()) handle(*event);
//   send_sync_update(*link, std::move(message));   // goes out on the current connection
//   link->detached->store(true);                    // leaving the deck: the link falls silent
//   link.reset();                                   // destruction stops the thread and joins it
//
// The link carries the document sync protocol's messages without reading them.
// Token texts handed to it (the extra headers) are overwritten with zeros when
// the link ends.
#pragma once

#include <atomic>
#include <chrono>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

#include "lumivale/sync/channel.hpp"
#include "lumivale/url/url.hpp"

namespace lumivale::sync {

// The header that carries document format versions both ways; ours is the
// core's document_format_version.
inline constexpr std::string_view sync_format_header = "x-lumivale-format-version";

inline constexpr std::chrono::milliseconds sync_first_backoff{300};
inline constexpr std::chrono::milliseconds sync_backoff_limit{8000};
// The link's I/O runs in slices of this length; stop requests are seen between them.
inline constexpr std::chrono::milliseconds sync_read_slice{50};
// Waits are cut into sleeps no longer than this, so that a stop request ends them.
inline constexpr std::chrono::milliseconds sync_longest_sleep{50};
inline constexpr int sync_redirects_followed = 3;
inline constexpr unsigned sync_conflict_status = 409;
inline constexpr std::uint16_t sync_conflict_close_code = 4409;
// A larger incoming message breaks the connection.
inline constexpr std::size_t sync_read_message_max = std::size_t{64} << 20;
// Bound of the TCP connection, TLS set-up and opening handshake together.
inline constexpr std::chrono::seconds sync_connect_timeout{10};
// Bound of each message written.
inline constexpr std::chrono::seconds sync_write_timeout{10};
// The longest Retry-After of a 408 or 429 answer that is waited out.
inline constexpr std::chrono::seconds sync_retry_after_limit{60};

using SyncBytes = std::vector<std::uint8_t>;
// Handshake headers in the order they are sent: (name, value).
using SyncHeaders = std::vector<std::pair<std::string, std::string>>;

// One message queued by the owner, stamped with the owner's `generation`.
struct SyncOutgoing {
  SyncBytes bytes;
  std::uint64_t generation = 0;
};

namespace sync_event {
// A WebSocket connection is open. The first of a link has generation 1, each
// later one the next number.
struct Connected {
  std::uint64_t generation = 0;
  friend bool operator==(const Connected&, const Connected&) = default;
};
// An attempt failed or an open connection ended; the link tries again.
struct Disconnected {
  friend bool operator==(const Disconnected&, const Disconnected&) = default;
};
// The relay refused our document format (409 on the handshake, or close code
// 4409); the link tries again after the conflict wait.
struct FormatRejected {
  friend bool operator==(const FormatRejected&, const FormatRejected&) = default;
};
// The handshake got another 4xx answer; the link thread has ended.
struct Failed {
  std::string message;
  friend bool operator==(const Failed&, const Failed&) = default;
};
// One binary message from the relay.
struct Received {
  SyncBytes bytes;
  friend bool operator==(const Received&, const Received&) = default;
};
}  // namespace sync_event

struct SyncEvent : std::variant<sync_event::Connected, sync_event::Disconnected, sync_event::FormatRejected,
                                sync_event::Failed, sync_event::Received> {
  using variant::variant;
  // "Connected(2)", "Failed(\"handshake WebSocket refusé (403)\")", "Received(3 bytes)".
  std::string debug() const;
  friend bool operator==(const SyncEvent&, const SyncEvent&) = default;
};

namespace sync_link_error {
// The relay URL is not a usable address, the deck id holds a character other
// than A-Z a-z 0-9 - . _ ~ (or is "." or ".."), or an unencrypted `ws` URL to a
// host other than loopback would carry the extra headers.
struct InvalidUrl {
  std::string url;
  friend bool operator==(const InvalidUrl&, const InvalidUrl&) = default;
};
}  // namespace sync_link_error

struct SyncLinkError : std::variant<sync_link_error::InvalidUrl> {
  using variant::variant;
  std::string display() const;  // "URL de sync invalide : ws://..."
  std::string debug() const;    // "InvalidUrl(\"ws://...\")"
  friend bool operator==(const SyncLinkError&, const SyncLinkError&) = default;
};

// Time as the link sees it. The base class is the real clock; tests derive from
// it to see the waits without waiting.
class SyncClock {
 public:
  virtual ~SyncClock() = default;
  // Bounds the connection attempt and each write.
  virtual std::chrono::steady_clock::time_point now();
  virtual void sleep_for(std::chrono::milliseconds duration);
  // A back-off or conflict wait that `stop` cuts short: wait_unless_stopped
  // over sleep_for.
  virtual void wait(const std::atomic<bool>& stop, std::chrono::milliseconds duration);
};

struct SyncLinkOptions {
  // Called after each event is queued, from the link thread: the event-loop
  // proxy's post of the sync update event. Empty: the owner polls `events`.
  std::function<void()> wake;
  // Certificates (PEM) trusted for `wss` beside the system's trust store.
  std::string trusted_ca_pem;
  // Null: the real clock.
  std::shared_ptr<SyncClock> clock;
};

// What the link thread owns. The header values are overwritten with zeros when
// it is destroyed.
struct SyncLinkConfig {
  SyncHeaders headers;
  std::chrono::milliseconds conflict_wait{0};
  url::Url url;
  std::string trusted_ca_pem;
  std::shared_ptr<SyncClock> clock;

  SyncLinkConfig() = default;
  SyncLinkConfig(SyncLinkConfig&&) noexcept = default;
  SyncLinkConfig& operator=(SyncLinkConfig&&) noexcept = default;
  SyncLinkConfig(const SyncLinkConfig&) = delete;
  SyncLinkConfig& operator=(const SyncLinkConfig&) = delete;
  ~SyncLinkConfig();
};

// The owner's handle of one running link. Destruction sets `stop`, then waits
// for the link thread to end, which takes about one 50 ms slice whatever the
// link is doing.
struct SyncConnection {
  ChannelSender<SyncOutgoing> outgoing;
  // Set by destruction: the thread closes its connection and ends.
  std::shared_ptr<std::atomic<bool>> stop;
  // Set by the owner when it leaves the deck: the link posts and sends nothing
  // more and ends with its current attempt or connection.
  std::shared_ptr<std::atomic<bool>> detached;
  // The number of the last `Connected` the owner handled; stamps what it sends.
  std::uint64_t generation = 0;
  std::thread thread;
  ChannelReceiver<SyncEvent> events;

  SyncConnection() = default;
  SyncConnection(SyncConnection&&) noexcept = default;
  SyncConnection& operator=(SyncConnection&& other) noexcept;
  ~SyncConnection();

 private:
  void end() noexcept;
};

// The relay URL of a deck: `base` without its trailing "/" characters, then
// "/deck/", the deck id, "/ws".
std::string sync_relay_url(std::string_view base, std::string_view deck_id);

// sync_relay_url, checked: visible ASCII that parses as a URL, a deck id of
// unreserved characters, and `ws` only to a loopback host when `with_headers`.
// Other schemes (https) pass: every attempt at them fails.
[[nodiscard]] std::expected<url::Url, SyncLinkError> check_sync_relay_url(std::string_view base,
                                                                          std::string_view deck_id, bool with_headers);

// Where a redirect of the handshake at `current` goes: its Location value must be
// visible ASCII, parse as an absolute URL and keep the scheme, host and port of
// `current`, so that the tokens never reach another origin. Nothing otherwise.
std::optional<url::Url> follow_sync_redirect(const url::Url& current, std::string_view location);

struct DottedVersion {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  friend auto operator<=>(const DottedVersion&, const DottedVersion&) = default;
};

// Exactly three non-empty parts of ASCII digits separated by ".", each fitting
// 64 bits; no signs, spaces or suffixes.
std::optional<DottedVersion> parse_dotted_version(std::string_view text);

// The line to write on standard error about the relay's format header (absent:
// nullopt), or nothing when the relay's format is at least ours.
std::optional<std::string> check_relay_format(std::optional<std::string_view> header);

// Returns after `duration`, or as soon as `stop` is seen set; sleeps at most
// 50 ms at a time and counts the sleeps as requested, not as measured.
void wait_unless_stopped(const std::atomic<bool>& stop, std::chrono::milliseconds duration, SyncClock& clock);

// Checks the relay URL and starts the link thread "lumivale-sync-w". Fails with
// InvalidUrl, starting nothing.
[[nodiscard]] std::expected<SyncConnection, SyncLinkError> spawn_sync_link(std::string_view base,
                                                                           std::string_view deck_id,
                                                                           SyncHeaders headers,
                                                                           std::chrono::milliseconds conflict_wait,
                                                                           SyncLinkOptions options = {});

// The link thread's loop, until stopped, detached, refused for good or left
// without a receiver of its events.
void run_sync_link(SyncLinkConfig config, ChannelSender<SyncEvent> events, ChannelReceiver<SyncOutgoing> outgoing,
                   std::shared_ptr<std::atomic<bool>> stop, std::shared_ptr<std::atomic<bool>> detached,
                   std::function<void()> wake);

// Queues one message stamped with the connection's generation; dropped when the
// link is detached or its queue is gone.
void send_sync_update(SyncConnection& connection, SyncBytes bytes);

}  // namespace lumivale::sync
