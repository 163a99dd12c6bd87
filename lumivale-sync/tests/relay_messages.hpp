// The relay's WebSocket, shared by the exchange that opens it and the actions
// that run on it: Beast's accept and its message operations compile apart.
#pragma once

#include <boost/beast/websocket/stream.hpp>
#include <vector>

#include "relay_exchange.hpp"

namespace lumivale::sync::testing {

namespace beast = boost::beast;
namespace websocket = beast::websocket;

// Beast closes the stream through this on its own close and on failures.
void teardown(beast::role_type, ServerStream& stream, error_code& error);

using RelayWebSocket = websocket::stream<ServerStream>;

// Runs `actions` on the open socket, then records what arrives until it closes.
void run_actions(RelayWebSocket& ws, const std::vector<RelayAction>& actions, RelayConnection& relay);

}  // namespace lumivale::sync::testing
