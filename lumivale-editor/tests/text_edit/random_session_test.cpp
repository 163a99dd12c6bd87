// Random operation sequences on a styled multi-paragraph element: the
// fuzz target's script and invariants, driven by a seeded generator.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "../../fuzz/text_session_script.hpp"
#include "text_edit_support.hpp"

namespace lumivale::editor {
namespace {

TEST(TextEditRandomSessions, invariants_hold_after_every_step) {
  std::mt19937 random(20261217);
  std::uniform_int_distribution<int> byte(0, 255);
  for (int round = 0; round < 30; ++round) {
    std::vector<std::uint8_t> bytes(240);
    for (auto& b : bytes) b = std::uint8_t(byte(random));
    auto session = script::script_session(testing::text_context());
    script::ScriptReader in{bytes};
    for (int step = 0; !in.done(); ++step) {
      script::run_script_step(session, testing::text_context(), in);
      const auto broken = script::broken_session_invariant(session);
      ASSERT_FALSE(broken) << *broken << " after step " << step << " of round " << round;
    }
  }
}

}  // namespace
}  // namespace lumivale::editor
