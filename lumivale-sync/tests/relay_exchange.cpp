#include "relay_exchange.hpp"

#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/http/write.hpp>
#include <optional>
#include <utility>

#include "relay_messages.hpp"

namespace lumivale::sync::testing {

namespace http = beast::http;

void teardown(beast::role_type, ServerStream& stream, error_code& error) {
  stream.socket().shutdown(asio::socket_base::shutdown_both, error);
  stream.socket().close(error);
  error = {};
}

namespace {

void answer(ServerStream& stream, const RelayReply& reply, std::optional<RelayWebSocket>& ws, RelayConnection& relay) {
  beast::flat_buffer buffer;
  http::request<http::string_body> request;
  error_code error;
  http::read(stream, buffer, request, error);
  if (error) return;
  RecordedRequest recorded{std::string(request.target()), {}};
  for (const auto& field : request) {
    recorded.headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
  }
  relay.record_request(std::move(recorded));
  if (reply.status != 101) {
    http::response<http::empty_body> response(static_cast<http::status>(reply.status), 11);
    for (const auto& [name, value] : reply.headers) response.insert(name, value);
    response.set(http::field::connection, "close");
    response.prepare_payload();
    http::write(stream, response, error);
    return;
  }
  ws.emplace(std::move(stream));
  ws->set_option(websocket::stream_base::decorator([&](websocket::response_type& response) {
    for (const auto& [name, value] : reply.headers) response.insert(name, value);
  }));
  ws->read_message_max(0);
  ws->accept(request, error);
  if (error) return;
  run_actions(*ws, reply.actions, relay);
}

}  // namespace

void serve_connection(ServerStream stream, const RelayReply& reply, RelayConnection& relay) {
  std::optional<RelayWebSocket> ws;
  if (!reply.silent)
    answer(stream, reply, ws, relay);
  else
    relay.hold();
  relay.forget();
}

}  // namespace lumivale::sync::testing
