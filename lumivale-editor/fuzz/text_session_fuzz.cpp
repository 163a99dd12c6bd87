// Bytes read as a script of text edit operations on a small styled element:
// nothing may crash and the session's invariants hold after every step.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "text_session_script.hpp"

using namespace lumivale;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static render::TextContext context = render::new_text_context();
  // Longer scripts only repeat what shorter ones reach, more slowly.
  if (size > 1024) return 0;
  auto session = editor::script::script_session(context);
  editor::script::ScriptReader in{{data, size}};
  while (!in.done()) {
    editor::script::run_script_step(session, context, in);
    if (const auto broken = editor::script::broken_session_invariant(session)) {
      std::fprintf(stderr, "%s\n", broken->c_str());
      std::abort();
    }
  }
  return 0;
}
