#include "lumivale/sync/sync_net.hpp"

#include <fmt/format.h>
#include <openssl/crypto.h>
#include <pthread.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <system_error>

#include "lumivale/base/overloaded.hpp"
#include "lumivale/core/model/format_version.hpp"
#include "sync_net_socket.hpp"

namespace lumivale::sync {

namespace {

using std::chrono::milliseconds;

void zeroize(std::string& text) {
  OPENSSL_cleanse(text.data(), text.size());
  text.clear();
}

constexpr bool is_visible_ascii(char c) { return c >= 33 && c <= 126; }

// RFC 3986's unreserved characters: nothing in a deck id can reshape the path.
constexpr bool is_unreserved(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

bool is_deck_id(std::string_view id) { return id != "." && id != ".." && std::ranges::all_of(id, is_unreserved); }

bool is_loopback_host(const url::Url& url) {
  if (!url.host) return false;
  const std::string& host = *url.host;
  return host == "localhost" || host == "[::1]" || host.starts_with("127.");
}

std::uint16_t effective_port(const url::Url& url) {
  if (url.port) return *url.port;
  return url::default_port(url.scheme).value_or(0);
}

}  // namespace

// ---- Values --------------------------------------------------------------------

std::string SyncEvent::debug() const {
  return std::visit(base::Overloaded{
                        [](const sync_event::Connected& e) { return fmt::format("Connected({})", e.generation); },
                        [](const sync_event::Disconnected&) { return std::string("Disconnected"); },
                        [](const sync_event::FormatRejected&) { return std::string("FormatRejected"); },
                        [](const sync_event::Failed& e) { return fmt::format("Failed(\"{}\")", e.message); },
                        [](const sync_event::Received& e) { return fmt::format("Received({} bytes)", e.bytes.size()); },
                    },
                    static_cast<const variant&>(*this));
}

std::string SyncLinkError::display() const {
  return fmt::format("URL de sync invalide : {}", std::get<sync_link_error::InvalidUrl>(*this).url);
}

std::string SyncLinkError::debug() const {
  return fmt::format("InvalidUrl(\"{}\")", std::get<sync_link_error::InvalidUrl>(*this).url);
}

std::chrono::steady_clock::time_point SyncClock::now() { return std::chrono::steady_clock::now(); }

void SyncClock::sleep_for(milliseconds duration) { std::this_thread::sleep_for(duration); }

void SyncClock::wait(const std::atomic<bool>& stop, milliseconds duration) {
  wait_unless_stopped(stop, duration, *this);
}

SyncLinkConfig::~SyncLinkConfig() {
  for (auto& [name, value] : headers) {
    zeroize(name);
    zeroize(value);
  }
}

SyncConnection& SyncConnection::operator=(SyncConnection&& other) noexcept {
  if (this != &other) {
    end();
    outgoing = std::move(other.outgoing);
    stop = std::move(other.stop);
    detached = std::move(other.detached);
    generation = other.generation;
    thread = std::move(other.thread);
    events = std::move(other.events);
  }
  return *this;
}

SyncConnection::~SyncConnection() { end(); }

void SyncConnection::end() noexcept {
  if (stop) stop->store(true);
  if (thread.joinable()) thread.join();
}

// ---- Addresses -----------------------------------------------------------------

std::string sync_relay_url(std::string_view base, std::string_view deck_id) {
  while (base.ends_with('/')) base.remove_suffix(1);
  return fmt::format("{}/deck/{}/ws", base, deck_id);
}

std::expected<url::Url, SyncLinkError> check_sync_relay_url(std::string_view base, std::string_view deck_id,
                                                            bool with_headers) {
  std::string text = sync_relay_url(base, deck_id);
  auto invalid = [&] { return std::unexpected(SyncLinkError(sync_link_error::InvalidUrl{text})); };
  if (!is_deck_id(deck_id) || !std::ranges::all_of(text, is_visible_ascii)) return invalid();
  auto parsed = url::parse(text);
  if (!parsed || !parsed->host || parsed->host->empty()) return invalid();
  // Tokens travel in clear text only to this machine.
  if (with_headers && parsed->scheme == "ws" && !is_loopback_host(*parsed)) return invalid();
  return std::move(*parsed);
}

std::optional<url::Url> follow_sync_redirect(const url::Url& current, std::string_view location) {
  if (location.empty() || !std::ranges::all_of(location, is_visible_ascii)) return std::nullopt;
  auto next = url::parse(location);
  if (!next || next->scheme != current.scheme || next->host != current.host ||
      effective_port(*next) != effective_port(current)) {
    return std::nullopt;
  }
  return std::move(*next);
}

// ---- Format versions --------------------------------------------------------------

std::optional<DottedVersion> parse_dotted_version(std::string_view text) {
  std::uint64_t parts[3] = {};
  for (int i = 0; i < 3; ++i) {
    std::size_t dot = i < 2 ? text.find('.') : text.size();
    if (dot == std::string_view::npos) return std::nullopt;
    std::string_view part = text.substr(0, dot);
    if (part.empty() || !std::ranges::all_of(part, [](char c) { return c >= '0' && c <= '9'; })) {
      return std::nullopt;
    }
    auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), parts[i]);
    if (error != std::errc() || end != part.data() + part.size()) return std::nullopt;
    text.remove_prefix(i < 2 ? dot + 1 : dot);
  }
  return DottedVersion{parts[0], parts[1], parts[2]};
}

std::optional<std::string> check_relay_format(std::optional<std::string_view> header) {
  const std::string_view ours = core::document_format_version;
  if (!header) return fmt::format("sync: relay format unknown (app format {})", ours);
  auto invalid = [&] { return fmt::format("sync: relay format invalid (app format {})", ours); };
  if (!std::ranges::all_of(*header, [](char c) { return c == '\t' || (c >= 32 && c <= 126); })) return invalid();
  auto relay = parse_dotted_version(*header);
  if (!relay) return invalid();
  if (*relay < *parse_dotted_version(ours)) {
    return fmt::format("sync: relay format {}.{}.{} is older than app format {}", relay->major, relay->minor,
                       relay->patch, ours);
  }
  return std::nullopt;
}

// ---- Waiting -----------------------------------------------------------------------

void wait_unless_stopped(const std::atomic<bool>& stop, milliseconds duration, SyncClock& clock) {
  milliseconds elapsed{0};
  while (elapsed < duration) {
    if (stop.load()) return;
    milliseconds step = std::min(duration - elapsed, sync_longest_sleep);
    clock.sleep_for(step);
    elapsed += step;
  }
}

// ---- The link ------------------------------------------------------------------------

std::expected<SyncConnection, SyncLinkError> spawn_sync_link(std::string_view base, std::string_view deck_id,
                                                             SyncHeaders headers, milliseconds conflict_wait,
                                                             SyncLinkOptions options) {
  SyncLinkConfig config;
  config.headers = std::move(headers);  // zeroed with the config, whatever happens next
  config.conflict_wait = conflict_wait;
  config.trusted_ca_pem = std::move(options.trusted_ca_pem);
  config.clock = options.clock ? std::move(options.clock) : std::make_shared<SyncClock>();
  auto url = check_sync_relay_url(base, deck_id, !config.headers.empty());
  if (!url) return std::unexpected(url.error());
  config.url = std::move(*url);

  auto [event_sender, event_receiver] = make_channel<SyncEvent>();
  auto [outgoing_sender, outgoing_receiver] = make_channel<SyncOutgoing>();
  SyncConnection connection;
  connection.outgoing = std::move(outgoing_sender);
  connection.stop = std::make_shared<std::atomic<bool>>(false);
  connection.detached = std::make_shared<std::atomic<bool>>(false);
  connection.events = std::move(event_receiver);
  try {
    connection.thread = std::thread(
        [](SyncLinkConfig link_config, ChannelSender<SyncEvent> events, ChannelReceiver<SyncOutgoing> outgoing,
           std::shared_ptr<std::atomic<bool>> stop, std::shared_ptr<std::atomic<bool>> detached,
           std::function<void()> wake) {
          // Linux keeps 15 bytes of a thread name.
          pthread_setname_np(pthread_self(), "lumivale-sync-w");
          run_sync_link(std::move(link_config), std::move(events), std::move(outgoing), std::move(stop),
                        std::move(detached), std::move(wake));
        },
        std::move(config), std::move(event_sender), std::move(outgoing_receiver), connection.stop, connection.detached,
        std::move(options.wake));
  } catch (const std::system_error&) {
    std::fputs("spawn the sync WebSocket thread\n", stderr);
    std::abort();
  }
  return connection;
}

void run_sync_link(SyncLinkConfig config, ChannelSender<SyncEvent> events, ChannelReceiver<SyncOutgoing> outgoing,
                   std::shared_ptr<std::atomic<bool>> stop, std::shared_ptr<std::atomic<bool>> detached,
                   std::function<void()> wake) {
  SyncClock& clock = *config.clock;
  auto post = [&](SyncEvent event) {
    events.send(std::move(event));
    if (wake) wake();
  };

  std::uint64_t counter = 0;
  detail::ServeHooks hooks;
  hooks.stop = stop.get();
  hooks.deliver = [&](SyncBytes bytes) {
    if (detached->load()) return true;
    if (!events.send(sync_event::Received{std::move(bytes)})) return false;
    if (wake) wake();
    return true;
  };
  hooks.next_outgoing = [&]() -> std::expected<SyncBytes, ChannelEmpty> {
    for (;;) {
      auto item = outgoing.try_receive();
      if (!item) return std::unexpected(item.error());
      // Items of an earlier connection would reach a relay that has not synchronised them.
      if (detached->load() || item->generation != counter) continue;
      return std::move(item->bytes);
    }
  };

  detail::RelayNetwork network(config);
  milliseconds backoff = sync_first_backoff;
  while (!stop->load() && !detached->load()) {
    auto attempt = detail::connect_sync_relay(network, config, *stop);
    if (!attempt) {
      if (detached->load()) return;
      const detail::AttemptFailure& failure = attempt.error();
      if (failure.status == sync_conflict_status) {
        post(sync_event::FormatRejected{});
        clock.wait(*stop, config.conflict_wait);
        continue;
      }
      const bool retried = failure.status == 408 || failure.status == 429;
      if (failure.status >= 400 && failure.status <= 499 && !retried) {
        post(sync_event::Failed{fmt::format("handshake WebSocket refusé ({})", failure.status)});
        return;
      }
      post(sync_event::Disconnected{});
      if (stop->load()) return;
      milliseconds wait = backoff;
      if (retried && failure.retry_after) {
        wait = std::max<milliseconds>(wait, std::min<milliseconds>(*failure.retry_after, sync_retry_after_limit));
      }
      clock.wait(*stop, wait);
      backoff = std::min(backoff * 2, sync_backoff_limit);
      continue;
    }

    ++counter;
    if (!detached->load()) post(sync_event::Connected{counter});
    switch ((*attempt)->serve(hooks)) {
      case detail::ConnectionEnd::Stopped:
        return;
      case detail::ConnectionEnd::Conflict:
        if (detached->load()) return;
        post(sync_event::FormatRejected{});
        if (stop->load()) return;
        clock.wait(*stop, config.conflict_wait);
        backoff = sync_first_backoff;
        break;
      case detail::ConnectionEnd::Broken:
        if (detached->load()) return;
        post(sync_event::Disconnected{});
        if (stop->load()) return;
        clock.wait(*stop, sync_first_backoff);
        backoff = sync_first_backoff * 2;
        break;
    }
  }
}

void send_sync_update(SyncConnection& connection, SyncBytes bytes) {
  if (connection.detached && connection.detached->load()) return;
  connection.outgoing.send(SyncOutgoing{std::move(bytes), connection.generation});
}

}  // namespace lumivale::sync
