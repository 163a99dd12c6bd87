// Beast's WebSocket stream over the relay byte stream, shared by the files that
// instantiate its operations (one operation per file keeps each compilation
// small).
#pragma once

#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket/stream.hpp>
#include <span>
#include <vector>

#include "sync_net_stream.hpp"

namespace lumivale::sync::detail {

struct RelaySocket::WebSocket {
  explicit WebSocket(std::shared_ptr<Transport> transport) : stream(RelayStream(std::move(transport))) {}

  boost::beast::websocket::stream<RelayStream> stream;
  boost::beast::flat_buffer buffer;
  boost::beast::websocket::response_type response;
  // The caller's header values inside the request Beast is sending.
  std::vector<std::span<char>> secrets;
};

}  // namespace lumivale::sync::detail
