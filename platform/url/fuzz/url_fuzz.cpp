// Feeds arbitrary bytes to the URL parser and checks what must hold whatever
// the input: no crash or hang, and a parsed address writes an href that parses
// back to the same address (the written form is stable).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "lumivale/url/url.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  auto url = lumivale::url::parse(input);
  if (!url) return 0;
  auto href = url->href();
  auto again = lumivale::url::parse(href);
  if (!again || again->href() != href) std::abort();
  if (url->port && url->port == lumivale::url::default_port(url->scheme)) std::abort();
  return 0;
}
