#include "sync_net_socket.hpp"

#include <algorithm>
#include <cstdio>
#include <string_view>

namespace lumivale::sync::detail {

namespace {

using TimePoint = std::chrono::steady_clock::time_point;

// Runs slices until `finished`. When `stop` or the deadline comes first, the
// socket is closed, the operation is let finish (with an error) and false is
// returned.
bool drive(RelayNetwork& network, RelaySocket& socket, const bool& finished, const std::atomic<bool>& stop,
           TimePoint deadline) {
  while (!finished) {
    if (stop.load() || network.clock.now() >= deadline) {
      socket.close();
      for (int i = 0; !finished && i < 100; ++i) run_slice(network);
      return false;
    }
    run_slice(network);
  }
  return true;
}

std::string bare_host(const url::Url& url) {
  std::string host = url.host.value_or("");
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  return host;
}

std::optional<std::chrono::seconds> parse_retry_after(const std::optional<std::string>& value) {
  if (!value || value->empty() || value->size() > 9) return std::nullopt;
  if (!std::ranges::all_of(*value, [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
  return std::chrono::seconds(std::stol(*value));
}

void print_format_line(std::optional<std::string_view> header) {
  if (auto line = check_relay_format(header)) {
    std::string text = *line + "\n";
    std::fwrite(text.data(), 1, text.size(), stderr);
  }
}

// An HTTP token, and a value without line breaks or other control bytes: a
// header that cannot be sent as given fails the attempt rather than reshape
// the request.
bool is_sendable(const SyncHeaders& headers) {
  static constexpr std::string_view separators = "()<>@,;:\\\"/[]?={} \t";
  for (const auto& [name, value] : headers) {
    if (name.empty()) return false;
    for (char c : name) {
      if (c <= 32 || c >= 127 || separators.find(c) != std::string_view::npos) return false;
    }
    for (char c : value) {
      if (c != '\t' && (c < 32 || c > 126)) return false;
    }
  }
  return true;
}

class LiveConnection final : public RelayConnection {
 public:
  LiveConnection(RelayNetwork& network, std::unique_ptr<RelaySocket> socket)
      : network_(network), socket_(std::move(socket)) {}
  ~LiveConnection() override { abort(); }

  ConnectionEnd serve(ServeHooks& hooks) override {
    hooks_ = &hooks;
    start_read();
    for (;;) {
      if (hooks.stop->load()) return close_politely();
      run_slice(network_);
      if (end_) {
        abort();
        return *end_;
      }
      if (hooks.stop->load()) return close_politely();
      pump();
      if (queue_closed_ && !writing_) return close_politely();
      if (writing_ && network_.clock.now() - write_started_ > sync_write_timeout) {
        abort();
        return ConnectionEnd::Broken;
      }
    }
  }

 private:
  void start_read() {
    reading_ = true;
    socket_->async_read([this](ReadOutcome outcome) {
      reading_ = false;
      if (end_) return;
      switch (outcome.kind) {
        case ReadOutcome::Kind::Binary:
          if (!hooks_->deliver(std::move(outcome.bytes))) {
            end_ = ConnectionEnd::Stopped;
            return;
          }
          break;
        case ReadOutcome::Kind::Other:
          break;
        case ReadOutcome::Kind::Closed:
          end_ = outcome.close_code == sync_conflict_close_code ? ConnectionEnd::Conflict : ConnectionEnd::Broken;
          return;
        case ReadOutcome::Kind::Failed:
          end_ = ConnectionEnd::Broken;
          return;
      }
      start_read();
    });
  }

  // Writes queued messages one after the other, each as one binary message.
  void pump() {
    if (writing_ || end_ || queue_closed_ || closing_) return;
    auto next = hooks_->next_outgoing();
    if (!next) {
      queue_closed_ = next.error() == ChannelEmpty::Closed;
      return;
    }
    message_ = std::move(*next);
    writing_ = true;
    write_started_ = network_.clock.now();
    socket_->async_write(message_, [this](bool written) {
      writing_ = false;
      if (!written) {
        if (!end_) end_ = ConnectionEnd::Broken;
        return;
      }
      pump();
    });
  }

  // A close frame without a code, given two slices to go out; a pending write
  // or a broken connection leaves no room for one.
  ConnectionEnd close_politely() {
    if (!writing_ && !end_ && !closing_) {
      closing_ = true;
      socket_->async_close([this] { closing_ = false; });
      for (int i = 0; i < 2 && closing_; ++i) run_slice(network_);
    }
    abort();
    return ConnectionEnd::Stopped;
  }

  // Closes the socket and lets every pending operation finish with its error.
  void abort() {
    socket_->close();
    for (int i = 0; (reading_ || writing_ || closing_) && i < 100; ++i) run_slice(network_);
  }

  RelayNetwork& network_;
  std::unique_ptr<RelaySocket> socket_;
  ServeHooks* hooks_ = nullptr;
  bool reading_ = false;
  bool writing_ = false;
  bool closing_ = false;
  bool queue_closed_ = false;
  std::optional<ConnectionEnd> end_;
  SyncBytes message_;
  TimePoint write_started_;
};

// One opening handshake at `target` on a new connection. Null on failure, with
// what the relay answered, if anything, in `answer`.
std::unique_ptr<RelayConnection> handshake_at(RelayNetwork& network, const url::Url& target, const SyncHeaders& headers,
                                              const std::atomic<bool>& stop, TimePoint deadline,
                                              HandshakeAnswer& answer) {
  auto socket = std::make_unique<RelaySocket>(network, target.scheme == "wss");
  const std::string host = bare_host(target);
  socket->start_lookup(host, target.port ? *target.port : url::default_port(target.scheme).value_or(0));
  std::optional<bool> found;
  while (!(found = socket->lookup_result(sync_read_slice))) {
    if (stop.load() || network.clock.now() >= deadline) return nullptr;
  }
  if (!*found) return nullptr;

  bool finished = false;
  bool ok = false;
  auto step_done = [&](bool result) {
    ok = result;
    finished = true;
  };
  socket->async_connect(step_done);
  if (!drive(network, *socket, finished, stop, deadline) || !ok) return nullptr;
  if (target.scheme == "wss") {
    finished = false;
    socket->async_tls_handshake(host, step_done);
    if (!drive(network, *socket, finished, stop, deadline) || !ok) return nullptr;
  }
  finished = false;
  socket->async_handshake(target.host_and_port(), target.pathname() + target.search(), headers,
                          [&](bool result, HandshakeAnswer relay_answer) {
                            ok = result;
                            answer = std::move(relay_answer);
                            finished = true;
                          });
  if (!drive(network, *socket, finished, stop, deadline) || !ok) return nullptr;
  return std::make_unique<LiveConnection>(network, std::move(socket));
}

}  // namespace

std::expected<std::unique_ptr<RelayConnection>, AttemptFailure> connect_sync_relay(RelayNetwork& network,
                                                                                   const SyncLinkConfig& config,
                                                                                   const std::atomic<bool>& stop) {
  if (!is_sendable(config.headers)) return std::unexpected(AttemptFailure{});
  const TimePoint deadline = network.clock.now() + sync_connect_timeout;
  url::Url target = config.url;
  for (int redirects = 0;; ++redirects) {
    if (target.scheme != "ws" && target.scheme != "wss") return std::unexpected(AttemptFailure{});
    HandshakeAnswer answer;
    if (auto open = handshake_at(network, target, config.headers, stop, deadline, answer)) {
      print_format_line(answer.format);
      return open;
    }
    if (answer.status >= 300 && answer.status <= 399 && redirects < sync_redirects_followed && answer.location) {
      if (auto next = follow_sync_redirect(target, *answer.location)) {
        target = std::move(*next);
        continue;
      }
    }
    if (answer.status != 0 && answer.format) print_format_line(answer.format);
    return std::unexpected(AttemptFailure{answer.status, parse_retry_after(answer.retry_after)});
  }
}

}  // namespace lumivale::sync::detail
