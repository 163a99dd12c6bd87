// The opening handshake of a sync WebSocket (see sync_net_socket.hpp).
#include "sync_net_websocket.hpp"

#include <openssl/crypto.h>

#include "lumivale/base/ascii.hpp"
#include "lumivale/core/model/format_version.hpp"

namespace lumivale::sync::detail {

namespace websocket = boost::beast::websocket;

namespace {

std::optional<std::string> header_of(const websocket::response_type& response, std::string_view name) {
  auto found = response.find(boost::beast::string_view(name.data(), name.size()));
  if (found == response.end()) return std::nullopt;
  return std::string(found->value());
}

}  // namespace

void RelaySocket::async_handshake(const std::string& host_field, const std::string& target, const SyncHeaders& headers,
                                  std::function<void(bool, HandshakeAnswer)> done) {
  WebSocket& socket = *websocket_;
  socket.stream.read_message_max(sync_read_message_max);
  socket.stream.binary(true);
  // Also bounds the closing handshake when the relay closes.
  socket.stream.set_option(websocket::stream_base::timeout{std::chrono::seconds(sync_connect_timeout),
                                                           websocket::stream_base::none(), false});
  // Beast's own headers first, then the caller's, then our format, always last.
  socket.secrets.clear();
  socket.stream.set_option(websocket::stream_base::decorator([&headers, &socket](websocket::request_type& request) {
    const std::size_t standard = static_cast<std::size_t>(std::distance(request.begin(), request.end()));
    for (const auto& [name, value] : headers) {
      if (base::equals_ignoring_ascii_case(name, sync_format_header)) continue;
      request.insert(name, value);
    }
    // The request keeps its fields in place when Beast moves it into the operation.
    auto field = request.begin();
    std::advance(field, standard);
    for (; field != request.end(); ++field) {
      socket.secrets.emplace_back(const_cast<char*>(field->value().data()), field->value().size());
    }
    request.insert(sync_format_header, core::document_format_version);
  }));
  // The response is read once the request is written, while the operation still
  // holds the request: the token texts in it are overwritten then.
  socket.stream.next_layer().before_next_read([&socket] {
    for (std::span<char> secret : socket.secrets) OPENSSL_cleanse(secret.data(), secret.size());
    socket.secrets.clear();
  });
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

}  // namespace lumivale::sync::detail
