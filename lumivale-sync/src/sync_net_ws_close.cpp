// The closing handshake of a sync WebSocket (see sync_net_socket.hpp).
#include "sync_net_websocket.hpp"

namespace lumivale::sync::detail {

namespace websocket = boost::beast::websocket;

void RelaySocket::async_close(std::function<void()> done) {
  websocket_->stream.async_close(websocket::close_reason(websocket::close_code::none),
                                 [done = std::move(done)](error_code) { done(); });
}

}  // namespace lumivale::sync::detail
