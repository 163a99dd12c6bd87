// An in-process relay for the sync link's tests: a Beast WebSocket server on
// 127.0.0.1, plain or TLS, one thread per connection, that answers each
// connection as a script says and records what it sees.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "test_pki.hpp"

namespace lumivale::sync::testing {

// What the relay does on an open WebSocket, in order.
struct RelayAction {
  enum class Kind {
    SendBinary,  // `payload` as one binary message
    SendText,
    SendPing,
    SendLarge,  // one binary message of `size` bytes
    Receive,    // read until `size` more binary messages arrived
    Close,      // a close frame with `code` (0: without a code)
    Drop,       // the TCP connection closed without a close frame
    Hold,       // stop reading and writing until the relay ends
    AwaitGate,  // wait for open_gate()
  };
  Kind kind = Kind::Receive;
  std::string payload;
  std::size_t size = 0;
  std::uint16_t code = 0;
};

// The answer to one connection, chosen by its number (from 0).
struct RelayReply {
  unsigned status = 101;
  std::vector<std::pair<std::string, std::string>> headers;  // added to the answer
  bool silent = false;                                       // accept the TCP connection, never read or answer
  // After a 101; then binary messages are recorded until the link closes.
  std::vector<RelayAction> actions;
};

struct RecordedRequest {
  std::string target;
  std::vector<std::pair<std::string, std::string>> headers;  // in the order sent
};

class TestRelay {
 public:
  using Script = std::function<RelayReply(std::size_t connection)>;
  // `tls`: serve wss with this certificate.
  explicit TestRelay(Script script, std::optional<TestCertificate> tls = std::nullopt);
  ~TestRelay();
  TestRelay(const TestRelay&) = delete;
  TestRelay& operator=(const TestRelay&) = delete;

  std::uint16_t port() const { return port_; }
  std::string base() const;  // "ws://127.0.0.1:<port>" or "wss://..."

  std::size_t accepted() const;
  std::vector<RecordedRequest> requests() const;
  std::vector<std::string> messages() const;  // binary messages received, in order
  // Waits up to 20 s for `ready` to hold of (accepted, requests, messages).
  bool wait_until(const std::function<bool(std::size_t, std::size_t, std::size_t)>& ready) const;
  void open_gate();

  struct Server;

 private:
  std::unique_ptr<Server> server_;
  std::uint16_t port_ = 0;
  bool tls_ = false;
};

// A local port where nothing listens.
std::uint16_t closed_port();

}  // namespace lumivale::sync::testing
