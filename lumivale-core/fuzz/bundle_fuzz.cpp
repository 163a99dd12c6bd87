// Feeds arbitrary bytes to the bundle reader and checks what must hold
// whatever the input: no crash, no leak, no hang, every entry of an archive
// that opens reads or fails with a value, and a bundle that reads writes
// bytes that read back to the same assets and templates.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "lumivale/core/bundle/archive.hpp"
#include "lumivale/core/bundle/bundle.hpp"
#include "lumivale/core/model/template.hpp"

using namespace lumivale::core;

namespace {

// The store compares shared pointers; a reread holds new objects, so compare the templates.
bool same_templates(const TemplateStore& a, const TemplateStore& b) {
  if (a.packs().size() != b.packs().size()) return false;
  for (const auto& [pack, templates] : a.packs()) {
    auto other = b.packs().find(pack);
    if (other == b.packs().end() || other->second.size() != templates.size()) return false;
    for (const auto& [id, stored] : templates) {
      const Template* found = b.find(pack, id);
      if (found == nullptr || stored == nullptr || !(*found == *stored)) return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (auto archive = open_archive_bytes(bytes, bundle_archive_limits())) {
    if (auto names = archive_entry_names(*archive))
      for (const auto& name : *names) (void)read_archive_entry(*archive, name);
  }
  auto read = read_bundle(bytes);
  if (!read) return 0;
  auto written = write_bundle(*read, 0);
  if (!written) return 0;  // e.g. a template whose id makes no safe entry name
  auto again = read_bundle(*written);
  if (!again) {
    std::fprintf(stderr, "rewritten bundle does not read: %s\n", again.error().display().c_str());
    std::abort();
  }
  if (again->assets != read->assets || !same_templates(again->deck.templates, read->deck.templates) ||
      again->unread_templates != read->unread_templates) {
    std::fprintf(stderr, "rewritten bundle differs\n");
    std::abort();
  }
  return 0;
}
