// The byte stream under a sync WebSocket: TCP or TLS behind one type, so that
// Beast's WebSocket stream is instantiated once for both schemes. Reads and
// writes take the first buffer(s) of a sequence, as read_some and write_some
// may; completions are type-erased on the way down.
#pragma once

#include <array>
#include <boost/asio/buffer.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/core/bind_handler.hpp>
#include <boost/beast/core/role.hpp>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "sync_net_socket.hpp"

namespace lumivale::sync::detail {

namespace asio = boost::asio;
using error_code = boost::system::error_code;

// A completion handler of a read or write, behind a virtual call.
class IoCompletion {
 public:
  virtual ~IoCompletion() = default;
  virtual void complete(error_code error, std::size_t bytes) = 0;
};

template <class Handler>
class IoCompletionOf final : public IoCompletion {
 public:
  explicit IoCompletionOf(Handler&& handler) : handler_(std::move(handler)) {}
  void complete(error_code error, std::size_t bytes) override { std::move(handler_)(error, bytes); }

 private:
  Handler handler_;
};

// Up to eight buffers of a write, as one sequence type.
struct WriteBuffers {
  std::array<asio::const_buffer, 8> items;
  std::size_t count = 0;
  const asio::const_buffer* begin() const { return items.data(); }
  const asio::const_buffer* end() const { return items.data() + count; }
};

class Transport {
 public:
  virtual ~Transport() = default;
  virtual asio::io_context::executor_type executor() = 0;
  virtual void read_some(asio::mutable_buffer buffer, std::unique_ptr<IoCompletion> done) = 0;
  virtual void write_some(const WriteBuffers& buffers, std::unique_ptr<IoCompletion> done) = 0;
  virtual void connect(const Lookup& lookup, std::function<void(bool)> done) = 0;
  virtual void tls_handshake(const std::string& host, std::function<void(bool)> done) = 0;
  virtual void close() = 0;
};

std::shared_ptr<Transport> make_transport(RelayNetwork& network, bool tls);

// The AsyncStream Beast's WebSocket stream runs over.
class RelayStream {
 public:
  using executor_type = asio::io_context::executor_type;

  explicit RelayStream(std::shared_ptr<Transport> transport) : transport_(std::move(transport)) {}
  executor_type get_executor() noexcept { return transport_->executor(); }
  Transport& transport() { return *transport_; }
  // Runs `action` once, before the next read.
  void before_next_read(std::function<void()> action) { before_read_ = std::move(action); }

  template <class MutableBuffers, class Handler>
  void async_read_some(const MutableBuffers& buffers, Handler&& handler) {
    if (before_read_) std::exchange(before_read_, nullptr)();
    asio::mutable_buffer first;
    for (auto it = asio::buffer_sequence_begin(buffers); it != asio::buffer_sequence_end(buffers); ++it) {
      first = *it;
      if (first.size() > 0) break;
    }
    transport_->read_some(first,
                          std::make_unique<IoCompletionOf<std::decay_t<Handler>>>(std::forward<Handler>(handler)));
  }

  template <class ConstBuffers, class Handler>
  void async_write_some(const ConstBuffers& buffers, Handler&& handler) {
    WriteBuffers list;
    for (auto it = asio::buffer_sequence_begin(buffers);
         it != asio::buffer_sequence_end(buffers) && list.count < list.items.size(); ++it) {
      list.items[list.count++] = *it;
    }
    transport_->write_some(list,
                           std::make_unique<IoCompletionOf<std::decay_t<Handler>>>(std::forward<Handler>(handler)));
  }

 private:
  std::shared_ptr<Transport> transport_;
  std::function<void()> before_read_;
};

// What Beast's WebSocket stream calls to close its next layer. The socket is
// closed at once: the relay's close frame has been answered by then, and the
// link never waits on a peer to end a connection.
inline void beast_close_socket(RelayStream& stream) { stream.transport().close(); }

inline void teardown(boost::beast::role_type, RelayStream& stream, error_code& error) {
  stream.transport().close();
  error = {};
}

template <class Handler>
void async_teardown(boost::beast::role_type, RelayStream& stream, Handler&& handler) {
  stream.transport().close();
  asio::post(stream.get_executor(), boost::beast::bind_front_handler(std::forward<Handler>(handler), error_code{}));
}

}  // namespace lumivale::sync::detail
