// The network side of a sync link: one connection attempt (TCP, TLS for wss,
// the opening handshake and its redirects) and the serving of an open
// WebSocket, driven in 50 ms slices on the link thread.
//
// Beast's WebSocket templates are costly to compile, so they are instantiated
// once, over one type-erased byte stream (sync_net_stream.hpp), and each
// operation in a file of its own: sync_net_ws_handshake.cpp, sync_net_ws_read.cpp,
// sync_net_ws_write.cpp. This header and the driver (sync_net_socket.cpp) see
// neither Asio nor Beast.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "lumivale/sync/sync_net.hpp"

namespace lumivale::sync::detail {

// Why an attempt failed: the status of the relay's HTTP answer (0 when there
// was none) and the Retry-After it carried.
struct AttemptFailure {
  unsigned status = 0;
  std::optional<std::chrono::seconds> retry_after;
};

enum class ConnectionEnd {
  Stopped,   // stop set, the outgoing queue closed, or the event queue gone
  Conflict,  // the relay closed with 4409
  Broken,    // any other close, a read or write error, a write past its bound
};

// What the serving loop asks of the link.
struct ServeHooks {
  const std::atomic<bool>* stop = nullptr;
  // Hands over one binary message; false when the owner's event queue is gone.
  std::function<bool(SyncBytes)> deliver;
  // The next message to write, skipping the ones to drop; Closed once every
  // sender of the outgoing queue is gone.
  std::function<std::expected<SyncBytes, ChannelEmpty>()> next_outgoing;
};

class RelayConnection {
 public:
  virtual ~RelayConnection() = default;
  // Serves the open WebSocket until it ends; the socket is closed on return.
  virtual ConnectionEnd serve(ServeHooks& hooks) = 0;
};

// The I/O context and TLS settings of one link thread, kept across attempts.
class RelayNetwork {
 public:
  explicit RelayNetwork(const SyncLinkConfig& config);
  ~RelayNetwork();
  RelayNetwork(const RelayNetwork&) = delete;
  RelayNetwork& operator=(const RelayNetwork&) = delete;

  SyncClock& clock;
  struct State;
  std::unique_ptr<State> state;
};

// Runs what is ready for at most one slice (sync_read_slice).
void run_slice(RelayNetwork& network);

// One connection attempt at config.url, following same-origin redirects, all
// within sync_connect_timeout; `stop` cancels it. Writes the relay format line
// on standard error.
[[nodiscard]] std::expected<std::unique_ptr<RelayConnection>, AttemptFailure> connect_sync_relay(
    RelayNetwork& network, const SyncLinkConfig& config, const std::atomic<bool>& stop);

// ---- The socket under the driver ---------------------------------------------------

// What the relay answered to an opening handshake.
struct HandshakeAnswer {
  unsigned status = 0;  // 0: no HTTP answer
  std::optional<std::string> format;
  std::optional<std::string> location;
  std::optional<std::string> retry_after;
};

struct ReadOutcome {
  enum class Kind { Binary, Other, Closed, Failed };
  Kind kind = Kind::Failed;
  SyncBytes bytes;               // Binary
  std::uint16_t close_code = 0;  // Closed: the relay's code, 0 without one
};

class Transport;
struct Lookup;

// One WebSocket over TCP or TLS. Every operation completes through its
// callback while run_slice runs; close() makes pending ones complete at once.
class RelaySocket {
 public:
  RelaySocket(RelayNetwork& network, bool tls);
  ~RelaySocket();
  RelaySocket(const RelaySocket&) = delete;
  RelaySocket& operator=(const RelaySocket&) = delete;

  // Host names are looked up on a thread of their own (getaddrinfo cannot be
  // cancelled and stopping must not wait on DNS); literals at once.
  void start_lookup(const std::string& host, std::uint16_t port);
  // Waits up to `wait`: nothing while pending, else whether addresses were found.
  std::optional<bool> lookup_result(std::chrono::milliseconds wait);
  void async_connect(std::function<void(bool)> done);
  // Verifies the peer for `host` (a name or an IP literal) and sends SNI for names.
  void async_tls_handshake(const std::string& host, std::function<void(bool)> done);
  void async_handshake(const std::string& host_field, const std::string& target, const SyncHeaders& headers,
                       std::function<void(bool, HandshakeAnswer)> done);
  void async_read(std::function<void(ReadOutcome)> done);
  // `bytes` must stay alive until `done` runs.
  void async_write(std::span<const std::uint8_t> bytes, std::function<void(bool)> done);
  // A close frame without a status code.
  void async_close(std::function<void()> done);
  void close();

  struct WebSocket;

 private:
  std::shared_ptr<Transport> transport_;
  std::unique_ptr<WebSocket> websocket_;
  std::shared_ptr<Lookup> lookup_;
};

}  // namespace lumivale::sync::detail
