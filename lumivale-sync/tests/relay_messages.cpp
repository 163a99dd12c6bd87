#include "relay_messages.hpp"

#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <string>

namespace lumivale::sync::testing {

namespace {

bool receive_one(RelayWebSocket& ws, beast::flat_buffer& buffer, RelayConnection& relay) {
  error_code error;
  ws.read(buffer, error);
  if (error) return false;
  if (ws.got_binary()) relay.record_message(beast::buffers_to_string(buffer.data()));
  buffer.consume(buffer.size());
  return true;
}

}  // namespace

void run_actions(RelayWebSocket& ws, const std::vector<RelayAction>& actions, RelayConnection& relay) {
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
          std::size_t before = relay.messages_seen();
          if (!receive_one(ws, buffer, relay)) return;
          if (relay.messages_seen() > before) ++i;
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
        relay.hold();
        return;
      case RelayAction::Kind::AwaitGate:
        relay.await_gate();
        break;
    }
    if (error) return;
  }
  while (receive_one(ws, buffer, relay)) {
  }
}

}  // namespace lumivale::sync::testing
