#include "sync_net_stream.hpp"

#include <netdb.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <pthread.h>
#include <sys/socket.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/ssl/stream.hpp>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace lumivale::sync::detail {

using tcp = asio::ip::tcp;
// Sockets bound to the io_context's own executor: no type-erased executor in
// every operation.
using Socket = asio::basic_stream_socket<tcp, asio::io_context::executor_type>;

struct RelayNetwork::State {
  asio::io_context io{1};
  asio::ssl::context tls{asio::ssl::context::tls_client};
};

RelayNetwork::RelayNetwork(const SyncLinkConfig& config) : clock(*config.clock), state(std::make_unique<State>()) {
  error_code ignored;
  state->tls.set_default_verify_paths(ignored);
  if (!config.trusted_ca_pem.empty()) {
    state->tls.add_certificate_authority(asio::buffer(config.trusted_ca_pem), ignored);
  }
  state->tls.set_verify_mode(asio::ssl::verify_peer);
}

RelayNetwork::~RelayNetwork() = default;

void run_slice(RelayNetwork& network) {
  network.state->io.restart();
  network.state->io.run_for(sync_read_slice);
}

struct Lookup {
  std::mutex mutex;
  std::condition_variable done_changed;
  bool done = false;
  std::vector<tcp::endpoint> endpoints;
};

namespace {

template <class Stream>
void read_some_on(Stream& stream, asio::mutable_buffer buffer, std::unique_ptr<IoCompletion> done) {
  stream.async_read_some(
      buffer, [done = std::move(done)](error_code error, std::size_t bytes) { done->complete(error, bytes); });
}

template <class Stream>
void write_some_on(Stream& stream, const WriteBuffers& buffers, std::unique_ptr<IoCompletion> done) {
  stream.async_write_some(
      buffers, [done = std::move(done)](error_code error, std::size_t bytes) { done->complete(error, bytes); });
}

void connect_socket(Socket& socket, const Lookup& lookup, std::function<void(bool)> done) {
  asio::async_connect(socket, lookup.endpoints,
                      [done = std::move(done)](error_code error, const tcp::endpoint&) { done(!error); });
}

class TcpTransport final : public Transport {
 public:
  explicit TcpTransport(asio::io_context& io) : socket_(io) {}
  asio::io_context::executor_type executor() override { return socket_.get_executor(); }
  void read_some(asio::mutable_buffer buffer, std::unique_ptr<IoCompletion> done) override {
    read_some_on(socket_, buffer, std::move(done));
  }
  void write_some(const WriteBuffers& buffers, std::unique_ptr<IoCompletion> done) override {
    write_some_on(socket_, buffers, std::move(done));
  }
  void connect(const Lookup& lookup, std::function<void(bool)> done) override {
    connect_socket(socket_, lookup, std::move(done));
  }
  void tls_handshake(const std::string&, std::function<void(bool)> done) override { done(false); }
  void close() override {
    error_code ignored;
    socket_.close(ignored);
  }

 private:
  Socket socket_;
};

class TlsTransport final : public Transport {
 public:
  TlsTransport(asio::io_context& io, asio::ssl::context& tls) : stream_(io, tls) {}
  asio::io_context::executor_type executor() override { return stream_.get_executor(); }
  void read_some(asio::mutable_buffer buffer, std::unique_ptr<IoCompletion> done) override {
    read_some_on(stream_, buffer, std::move(done));
  }
  void write_some(const WriteBuffers& buffers, std::unique_ptr<IoCompletion> done) override {
    write_some_on(stream_, buffers, std::move(done));
  }
  void connect(const Lookup& lookup, std::function<void(bool)> done) override {
    connect_socket(stream_.next_layer(), lookup, std::move(done));
  }
  // A peer that fails verification (trust, name) fails the handshake.
  void tls_handshake(const std::string& host, std::function<void(bool)> done) override {
    SSL* ssl = stream_.native_handle();
    error_code not_literal;
    asio::ip::make_address(host, not_literal);
    if (!not_literal) {
      X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl), host.c_str());
    } else {
      SSL_set_tlsext_host_name(ssl, host.c_str());
      SSL_set1_host(ssl, host.c_str());
    }
    stream_.async_handshake(asio::ssl::stream_base::client,
                            [done = std::move(done)](error_code error) { done(!error); });
  }
  void close() override {
    error_code ignored;
    stream_.next_layer().close(ignored);
  }

 private:
  asio::ssl::stream<Socket> stream_;
};

}  // namespace

std::shared_ptr<Transport> make_transport(RelayNetwork& network, bool tls) {
  if (tls) return std::make_shared<TlsTransport>(network.state->io, network.state->tls);
  return std::make_shared<TcpTransport>(network.state->io);
}

void RelaySocket::start_lookup(const std::string& host, std::uint16_t port) {
  lookup_ = std::make_shared<Lookup>();
  error_code not_literal;
  auto address = asio::ip::make_address(host, not_literal);
  if (!not_literal) {
    lookup_->endpoints.emplace_back(address, port);
    lookup_->done = true;
    return;
  }
  try {
    std::thread([lookup = lookup_, host, port] {
      pthread_setname_np(pthread_self(), "lumivale-sync-d");
      addrinfo hints{};
      hints.ai_family = AF_UNSPEC;
      hints.ai_socktype = SOCK_STREAM;
      addrinfo* found = nullptr;
      std::vector<tcp::endpoint> endpoints;
      if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) == 0) {
        for (addrinfo* entry = found; entry; entry = entry->ai_next) {
          if (entry->ai_family != AF_INET && entry->ai_family != AF_INET6) continue;
          tcp::endpoint endpoint;
          std::memcpy(endpoint.data(), entry->ai_addr, entry->ai_addrlen);
          endpoint.resize(entry->ai_addrlen);
          endpoints.push_back(endpoint);
        }
        freeaddrinfo(found);
      }
      std::lock_guard lock(lookup->mutex);
      lookup->endpoints = std::move(endpoints);
      lookup->done = true;
      lookup->done_changed.notify_all();
    }).detach();
  } catch (const std::system_error&) {
    lookup_->done = true;
  }
}

std::optional<bool> RelaySocket::lookup_result(std::chrono::milliseconds wait) {
  std::unique_lock lock(lookup_->mutex);
  if (!lookup_->done_changed.wait_for(lock, wait, [&] { return lookup_->done; })) return std::nullopt;
  return !lookup_->endpoints.empty();
}

void RelaySocket::async_connect(std::function<void(bool)> done) { transport_->connect(*lookup_, std::move(done)); }

void RelaySocket::async_tls_handshake(const std::string& host, std::function<void(bool)> done) {
  transport_->tls_handshake(host, std::move(done));
}

void RelaySocket::close() { transport_->close(); }

}  // namespace lumivale::sync::detail
