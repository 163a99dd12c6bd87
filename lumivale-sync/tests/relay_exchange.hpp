// The test relay's byte stream and its exchange with one client, apart from
// the server so that Beast's HTTP and WebSocket templates and Asio's TLS
// stream are compiled in different files.
#pragma once

#include <boost/asio/ip/tcp.hpp>
#include <cstddef>
#include <memory>
#include <string>

#include "test_relay.hpp"

namespace lumivale::sync::testing {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using error_code = boost::system::error_code;
using Socket = asio::basic_stream_socket<tcp, asio::io_context::executor_type>;

// The server's byte stream, TCP or TLS behind one type so that Beast's
// templates are compiled once.
class ServerStream {
 public:
  using executor_type = asio::io_context::executor_type;

  struct Io {
    virtual ~Io() = default;
    virtual std::size_t read(asio::mutable_buffer buffer, error_code& error) = 0;
    virtual std::size_t write(asio::const_buffer buffer, error_code& error) = 0;
    virtual Socket& socket() = 0;
  };

  explicit ServerStream(std::unique_ptr<Io> io) : io_(std::move(io)) {}
  executor_type get_executor() noexcept { return io_->socket().get_executor(); }
  Socket& socket() { return io_->socket(); }

  template <class Buffers>
  std::size_t read_some(const Buffers& buffers, error_code& error) {
    return io_->read(*asio::buffer_sequence_begin(buffers), error);
  }
  template <class Buffers>
  std::size_t read_some(const Buffers& buffers) {
    error_code error;
    std::size_t n = read_some(buffers, error);
    if (error) throw boost::system::system_error(error);
    return n;
  }
  template <class Buffers>
  std::size_t write_some(const Buffers& buffers, error_code& error) {
    for (auto it = asio::buffer_sequence_begin(buffers); it != asio::buffer_sequence_end(buffers); ++it) {
      asio::const_buffer buffer = *it;
      if (buffer.size() > 0) return io_->write(buffer, error);
    }
    error = {};
    return 0;
  }
  template <class Buffers>
  std::size_t write_some(const Buffers& buffers) {
    error_code error;
    std::size_t n = write_some(buffers, error);
    if (error) throw boost::system::system_error(error);
    return n;
  }

 private:
  std::unique_ptr<Io> io_;
};

// What the exchange tells the relay and waits on.
class RelayConnection {
 public:
  virtual void record_request(RecordedRequest request) = 0;
  virtual void record_message(std::string message) = 0;
  virtual std::size_t messages_seen() = 0;
  virtual void hold() = 0;        // until the relay ends
  virtual void await_gate() = 0;  // until the gate opens or the relay ends
  // Called before the stream closes, so that its socket's number is never
  // shut down once reused.
  virtual void forget() = 0;

 protected:
  ~RelayConnection() = default;
};

// Answers one connection as `reply` says, then forgets it and closes it.
void serve_connection(ServerStream stream, const RelayReply& reply, RelayConnection& relay);

}  // namespace lumivale::sync::testing
