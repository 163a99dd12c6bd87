// Feeds arbitrary bytes to the sync link's readers of what a relay sends: the
// format header, dotted versions and redirect locations. Checks what must hold
// whatever the input: no crash, a parsed version prints back to itself, the
// format check stays silent only on a version at least ours, and a followed
// redirect never leaves the origin.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "lumivale/sync/sync_net.hpp"

namespace {

using namespace lumivale;

void check_redirect(std::string_view current_text, std::string_view location) {
  static const auto plain = url::parse("ws://127.0.0.1:9000/deck/d/ws");
  static const auto secure = url::parse("wss://relay.example/deck/d/ws");
  const url::Url& current = current_text.starts_with("wss") ? *secure : *plain;
  auto next = sync::follow_sync_redirect(current, location);
  if (!next) return;
  if (next->scheme != current.scheme || next->host != current.host) std::abort();
  auto port = [](const url::Url& u) { return u.port ? *u.port : url::default_port(u.scheme).value_or(0); };
  if (port(*next) != port(current)) std::abort();
  for (char c : location) {
    if (c < 33 || c > 126) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);

  auto version = sync::parse_dotted_version(input);
  if (version) {
    auto printed = fmt::format("{}.{}.{}", version->major, version->minor, version->patch);
    if (sync::parse_dotted_version(printed) != version) std::abort();
  }

  auto line = sync::check_relay_format(input);
  if (line && !line->starts_with("sync: relay format ")) std::abort();
  if (!line && (!version || *version < sync::DottedVersion{0, 35, 0})) std::abort();

  check_redirect("ws", input);
  check_redirect("wss", input);
  return 0;
}
