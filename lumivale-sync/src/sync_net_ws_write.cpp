// The WebSocket's life and its writes of one binary message (see sync_net_socket.hpp).
#include "sync_net_websocket.hpp"

namespace lumivale::sync::detail {

RelaySocket::RelaySocket(RelayNetwork& network, bool tls)
    : transport_(make_transport(network, tls)), websocket_(std::make_unique<WebSocket>(transport_)) {}

RelaySocket::~RelaySocket() = default;

void RelaySocket::async_write(std::span<const std::uint8_t> bytes, std::function<void(bool)> done) {
  websocket_->stream.async_write(asio::buffer(bytes.data(), bytes.size()),
                                 [done = std::move(done)](error_code error, std::size_t) { done(!error); });
}

}  // namespace lumivale::sync::detail
