#include "test_relay.hpp"

#include <sys/socket.h>

#include <boost/asio/ssl/context.hpp>
#include <boost/asio/ssl/stream.hpp>
#include <map>
#include <thread>

#include "relay_exchange.hpp"

namespace lumivale::sync::testing {

namespace {

class PlainIo final : public ServerStream::Io {
 public:
  explicit PlainIo(Socket socket) : socket_(std::move(socket)) {}
  std::size_t read(asio::mutable_buffer buffer, error_code& error) override { return socket_.read_some(buffer, error); }
  std::size_t write(asio::const_buffer buffer, error_code& error) override { return socket_.write_some(buffer, error); }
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
  std::size_t read(asio::mutable_buffer buffer, error_code& error) override { return stream_.read_some(buffer, error); }
  std::size_t write(asio::const_buffer buffer, error_code& error) override { return stream_.write_some(buffer, error); }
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
    Connection connection(*this, number);
    serve_connection(ServerStream(std::move(stream_io)), reply, connection);
  }

  class Connection final : public RelayConnection {
   public:
    Connection(Server& server, std::size_t number) : server_(server), number_(number) {}
    void record_request(RecordedRequest request) override {
      std::lock_guard lock(server_.mutex);
      server_.requests.push_back(std::move(request));
      server_.notify();
    }
    void record_message(std::string message) override {
      std::lock_guard lock(server_.mutex);
      server_.messages.push_back(std::move(message));
      server_.notify();
    }
    std::size_t messages_seen() override { return server_.messages_seen(); }
    void hold() override { server_.hold(); }
    void await_gate() override {
      std::unique_lock lock(server_.mutex);
      server_.changed.wait(lock, [&] { return server_.stopping || server_.gate_open; });
    }
    void forget() override {
      std::lock_guard lock(server_.mutex);
      server_.open_fds.erase(number_);
    }

   private:
    Server& server_;
    std::size_t number_;
  };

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

}  // namespace lumivale::sync::testing
