// One message read from a sync WebSocket (see sync_net_socket.hpp).
#include "sync_net_websocket.hpp"

namespace lumivale::sync::detail {

void RelaySocket::async_read(std::function<void(ReadOutcome)> done) {
  WebSocket& websocket = *websocket_;
  websocket.stream.async_read(websocket.buffer, [&websocket, done = std::move(done)](error_code error, std::size_t) {
    ReadOutcome outcome;
    if (error == boost::beast::websocket::error::closed) {
      outcome.kind = ReadOutcome::Kind::Closed;
      outcome.close_code = websocket.stream.reason().code;
    } else if (error) {
      outcome.kind = ReadOutcome::Kind::Failed;
    } else if (websocket.stream.got_binary()) {
      outcome.kind = ReadOutcome::Kind::Binary;
      outcome.bytes.resize(websocket.buffer.size());
      asio::buffer_copy(asio::buffer(outcome.bytes), websocket.buffer.data());
    } else {
      outcome.kind = ReadOutcome::Kind::Other;
    }
    websocket.buffer.consume(websocket.buffer.size());
    done(std::move(outcome));
  });
}

}  // namespace lumivale::sync::detail
