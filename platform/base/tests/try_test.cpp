#include "lumivale/base/try.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace lumivale::base {
namespace {

struct Failure {
  std::string why;
};

std::expected<std::unique_ptr<int>, Failure> make(bool ok) {
  if (!ok) return std::unexpected(Failure{"no value"});
  return std::make_unique<int>(7);
}

std::expected<void, Failure> check(bool ok) {
  if (!ok) return std::unexpected(Failure{"check failed"});
  return {};
}

// Counts how far it got, to show the early return.
std::expected<int, Failure> both(bool make_ok, bool check_ok, int& steps) {
  std::unique_ptr<int> value = LUMIVALE_TRY(make(make_ok));  // move-only value
  ++steps;
  LUMIVALE_TRY(check(check_ok));
  ++steps;
  return *value + 1;
}

TEST(Try, yields_the_value_or_returns_the_error) {
  int steps = 0;
  EXPECT_EQ(both(true, true, steps), 8);
  EXPECT_EQ(steps, 2);
  steps = 0;
  EXPECT_EQ(both(false, true, steps).error().why, "no value");
  EXPECT_EQ(steps, 0);
  steps = 0;
  EXPECT_EQ(both(true, false, steps).error().why, "check failed");
  EXPECT_EQ(steps, 1);
}

TEST(Try, copies_out_of_a_named_result) {
  const std::expected<std::string, Failure> named = std::string("kept");
  auto read = [&]() -> std::expected<std::size_t, Failure> {
    const std::string copy = LUMIVALE_TRY(named);
    return copy.size();
  };
  EXPECT_EQ(read(), 4u);
  EXPECT_EQ(*named, "kept");

  std::expected<std::string, Failure> failed = std::unexpected(Failure{"kept too"});
  auto pass_on = [&]() -> std::expected<void, Failure> {
    LUMIVALE_TRY(failed);
    return {};
  };
  EXPECT_EQ(pass_on().error().why, "kept too");
  EXPECT_EQ(failed.error().why, "kept too");
}

}  // namespace
}  // namespace lumivale::base
