#include "test_relay.hpp"

#include <sys/socket.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/ssl/stream.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/http/write.hpp>
#include <boost/beast/websocket/stream.hpp>
#include <map>
#include <thread>

namespace lumivale::app::testing {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using error_code = boost::system::error_code;
using Socket = asio::basic_stream_socket<tcp, asio::io_context::executor_type>;

namespace {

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

void teardown(beast::role_type, ServerStream& stream, error_code& error) {
  stream.socket().shutdown(asio::socket_base::shutdown_both, error);
  stream.socket().close(error);
  error = {};
}

class PlainIo final : public ServerStream::Io {
 public:
  explicit PlainIo(Socket socket) : socket_(std::move(socket)) {}
  std::size_t read(asio::mutable_buffer buffer, error_code& error) override {
    return socket_.read_some(buffer, error);
  }
  std::size_t write(asio::const_buffer buffer, error_code& error) override {
    return socket_.write_some(buffer, error);
  }
  Socket& socket() override { return socket_; }

 private:
  Socket socket_;
};

class TlsIo final : public ServerStream::Io {
 public:
  TlsIo(Socket socket, asio::ssl::context& context) : stream_(std::move(socket), context) {}
  bool handshake() {
    error_code error;
    stream_.handshake(asio::ssl::stream_base::server, error);
    return !error;
  }
  std::size_t read(asio::mutable_buffer buffer, error_code& error) override {
    return stream_.read_some(buffer, error);
  }
  std::size_t write(asio::const_buffer buffer, error_code& error) override {
    return stream_.write_some(buffer, error);
  }
  Socket& socket() override { return stream_.next_layer(); }

 private:
  asio::ssl::stream<Socket> stream_;
};

}  // namespace

struct TestRelay::Server {
  Script script;
  asio::io_context io;
  std::optional<asio::ssl::context> tls;
  tcp::acceptor acceptor{io};
  std::thread accept_thread;

  mutable std::mutex mutex;
  mutable std::condition_variable changed;
  bool stopping = false;
  bool gate_open = false;
  std::size_t accepted = 0;
  std::vector<RecordedRequest> requests;
  std::vector<std::string> messages;
  std::map<std::size_t, int> open_fds;  // by connection number
  std::vector<std::thread> connections;

  void notify() { changed.notify_all(); }

  void accept_loop() {
    for (;;) {
      error_code error;
      Socket socket(io);
      acceptor.accept(socket, error);
      std::lock_guard lock(mutex);
      if (stopping) return;
      if (error) continue;
      std::size_t number = accepted++;
      open_fds.emplace(number, socket.native_handle());
      notify();
      connections.emplace_back([this, number, s = std::move(socket)]() mutable { serve(number, std::move(s)); });
    }
  }

  void hold() {
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] { return stopping; });
  }

  void serve(std::size_t number, Socket socket) {
    RelayReply reply = script(number);
    std::unique_ptr<ServerStream::Io> stream_io;
    if (tls) {
      auto tls_io = std::make_unique<TlsIo>(std::move(socket), *tls);
      if (reply.silent || !tls_io->handshake()) reply.silent = true;
      stream_io = std::move(tls_io);
    } else {
      stream_io = std::make_unique<PlainIo>(std::move(socket));
    }
    ServerStream stream(std::move(stream_io));
    std::optional<websocket::stream<ServerStream>> ws;
    if (!reply.silent) answer(stream, reply, ws);
    else hold();
    // Forgotten before the socket closes, so that its number is never shut down once reused.
    std::lock_guard lock(mutex);
    open_fds.erase(number);
  }

  void answer(ServerStream& stream, const RelayReply& reply, std::optional<websocket::stream<ServerStream>>& ws) {
    beast::flat_buffer buffer;
    http::request<http::string_body> request;
    error_code error;
    http::read(stream, buffer, request, error);
    if (error) return;
    {
      RecordedRequest recorded{std::string(request.target()), {}};
      for (const auto& field : request) {
        recorded.headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
      }
      std::lock_guard lock(mutex);
      requests.push_back(std::move(recorded));
      notify();
    }
    if (reply.status != 101) {
      http::response<http::empty_body> response(static_cast<http::status>(reply.status), 11);
      for (const auto& [name, value] : reply.headers) response.insert(name, value);
      response.set(http::field::connection, "close");
      response.prepare_payload();
      http::write(stream, response, error);
      return;
    }
    ws.emplace(std::move(stream));
    ws->set_option(websocket::stream_base::decorator([&](websocket::response_type& response) {
      for (const auto& [name, value] : reply.headers) response.insert(name, value);
    }));
    ws->read_message_max(0);
    ws->accept(request, error);
    if (error) return;
    run_actions(*ws, reply.actions);
  }

  bool receive_one(websocket::stream<ServerStream>& ws, beast::flat_buffer& buffer) {
    error_code error;
    ws.read(buffer, error);
    if (error) return false;
    if (ws.got_binary()) {
      std::lock_guard lock(mutex);
      messages.push_back(beast::buffers_to_string(buffer.data()));
      notify();
    }
    buffer.consume(buffer.size());
    return true;
  }

  void run_actions(websocket::stream<ServerStream>& ws, const std::vector<RelayAction>& actions) {
    beast::flat_buffer buffer;
    error_code error;
    for (const RelayAction& action : actions) {
      switch (action.kind) {
        case RelayAction::Kind::SendBinary:
        case RelayAction::Kind::SendText:
          ws.binary(action.kind == RelayAction::Kind::SendBinary);
          ws.write(asio::buffer(action.payload), error);
          break;
        case RelayAction::Kind::SendPing:
          ws.ping({}, error);
          break;
        case RelayAction::Kind::SendLarge: {
          std::string large(action.size, 'x');
          ws.binary(true);
          ws.write(asio::buffer(large), error);
          break;
        }
        case RelayAction::Kind::Receive:
          for (std::size_t i = 0; i < action.size && !error;) {
            std::size_t before = messages_seen();
            if (!receive_one(ws, buffer)) return;
            if (messages_seen() > before) ++i;
          }
          break;
        case RelayAction::Kind::Close:
          ws.close(action.code == 0 ? websocket::close_reason(websocket::close_code::none)
                                    : websocket::close_reason(action.code),
                   error);
          return;
        case RelayAction::Kind::Drop:
          beast::get_lowest_layer(ws).socket().close(error);
          return;
        case RelayAction::Kind::Hold:
          hold();
          return;
        case RelayAction::Kind::AwaitGate: {
          std::unique_lock lock(mutex);
          changed.wait(lock, [&] { return stopping || gate_open; });
          break;
        }
      }
      if (error) return;
    }
    while (receive_one(ws, buffer)) {
    }
  }

  std::size_t messages_seen() {
    std::lock_guard lock(mutex);
    return messages.size();
  }
};

TestRelay::TestRelay(Script script, std::optional<TestCertificate> tls) : server_(std::make_unique<Server>()) {
  server_->script = std::move(script);
  if (tls) {
    tls_ = true;
    server_->tls.emplace(asio::ssl::context::tls_server);
    server_->tls->use_certificate_chain(asio::buffer(tls->cert_pem));
    server_->tls->use_private_key(asio::buffer(tls->key_pem), asio::ssl::context::pem);
  }
  tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), 0);
  server_->acceptor.open(endpoint.protocol());
  server_->acceptor.set_option(asio::socket_base::reuse_address(true));
  server_->acceptor.bind(endpoint);
  server_->acceptor.listen();
  port_ = server_->acceptor.local_endpoint().port();
  server_->accept_thread = std::thread([server = server_.get()] { server->accept_loop(); });
}

TestRelay::~TestRelay() {
  {
    std::lock_guard lock(server_->mutex);
    server_->stopping = true;
    // Shutting the sockets down wakes the threads blocked on them.
    for (const auto& [number, fd] : server_->open_fds) ::shutdown(fd, SHUT_RDWR);
    ::shutdown(server_->acceptor.native_handle(), SHUT_RDWR);
    server_->notify();
  }
  server_->accept_thread.join();
  for (auto& connection : server_->connections) connection.join();
}

std::string TestRelay::base() const {
  return std::string(tls_ ? "wss" : "ws") + "://127.0.0.1:" + std::to_string(port_);
}

std::size_t TestRelay::accepted() const {
  std::lock_guard lock(server_->mutex);
  return server_->accepted;
}

std::vector<RecordedRequest> TestRelay::requests() const {
  std::lock_guard lock(server_->mutex);
  return server_->requests;
}

std::vector<std::string> TestRelay::messages() const {
  std::lock_guard lock(server_->mutex);
  return server_->messages;
}

bool TestRelay::wait_until(const std::function<bool(std::size_t, std::size_t, std::size_t)>& ready) const {
  std::unique_lock lock(server_->mutex);
  return server_->changed.wait_for(lock, std::chrono::seconds(20), [&] {
    return ready(server_->accepted, server_->requests.size(), server_->messages.size());
  });
}

void TestRelay::open_gate() {
  std::lock_guard lock(server_->mutex);
  server_->gate_open = true;
  server_->notify();
}

std::uint16_t closed_port() {
  asio::io_context io;
  tcp::acceptor acceptor(io, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
  return acceptor.local_endpoint().port();
}

}  // namespace lumivale::app::testing
