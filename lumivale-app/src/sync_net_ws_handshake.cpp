// The opening handshake of a sync WebSocket (see sync_net_socket.hpp).
#include "sync_net_websocket.hpp"

#include "lumivale/base/ascii.hpp"
#include "lumivale/core/model/deck.hpp"

namespace lumivale::app::sync_detail {

namespace websocket = boost::beast::websocket;

namespace {

std::optional<std::string> header_of(const websocket::response_type& response, std::string_view name) {
  auto found = response.find(boost::beast::string_view(name.data(), name.size()));
  if (found == response.end()) return std::nullopt;
  return std::string(found->value());
}

}  // namespace

void RelaySocket::async_handshake(const std::string& host_field, const std::string& target,
                                  const SyncHeaders& headers, std::function<void(bool, HandshakeAnswer)> done) {
  WebSocket& socket = *websocket_;
  socket.stream.read_message_max(sync_read_message_max);
  socket.stream.binary(true);
  // Also bounds the closing handshake when the relay closes.
  socket.stream.set_option(websocket::stream_base::timeout{std::chrono::seconds(sync_connect_timeout),
                                                           websocket::stream_base::none(), false});
  // Beast's own headers first, then the caller's, then our format, always last.
  socket.stream.set_option(websocket::stream_base::decorator([&headers](websocket::request_type& request) {
    for (const auto& [name, value] : headers) {
      if (base::equals_ignoring_ascii_case(name, sync_format_header)) continue;
      request.insert(name, value);
    }
    request.insert(sync_format_header, core::document_format_version);
  }));
  socket.response = {};
  socket.response.result(0);
  socket.stream.async_handshake(socket.response, host_field, target,
                                [&socket, done = std::move(done)](error_code error) {
                                  HandshakeAnswer answer;
                                  answer.status = socket.response.result_int();
                                  answer.format = header_of(socket.response, sync_format_header);
                                  answer.location = header_of(socket.response, "location");
                                  answer.retry_after = header_of(socket.response, "retry-after");
                                  done(!error, std::move(answer));
                                });
}

}  // namespace lumivale::app::sync_detail
