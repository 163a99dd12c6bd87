#include "lumivale/ulid/ulid.hpp"

#include <gtest/gtest.h>

#include <set>

namespace lumivale::ulid {
namespace {

TEST(UlidText, decodes_and_refuses) {
  struct Case {
    std::string_view text;
    std::optional<DecodeError> error;
  };
  const Case cases[] = {
      {"00000000000000000000000000", std::nullopt},
      {"7ZZZZZZZZZZZZZZZZZZZZZZZZZ", std::nullopt},
      {"01arz3ndektsv4rrffq69g5fav", std::nullopt},  // lower case reads like upper
      {"0000000000000000000000000", DecodeError::InvalidLength},
      {"000000000000000000000000000", DecodeError::InvalidLength},
      {"", DecodeError::InvalidLength},
      {"0000000000000000000000000U", DecodeError::InvalidCharacter},
      {"000000000000000000000000-0", DecodeError::InvalidCharacter},
      {"0000000000000000000000000I", DecodeError::InvalidCharacter},
      {"0000000000000000000000000L", DecodeError::InvalidCharacter},
      {"0000000000000000000000000O", DecodeError::InvalidCharacter},
      {"80000000000000000000000000", DecodeError::InvalidCharacter},  // would overflow 128 bits
      {"0000000000000000000000000\xC3", DecodeError::InvalidCharacter},
  };
  for (const auto& c : cases) {
    auto id = from_text(c.text);
    if (c.error) {
      ASSERT_FALSE(id) << c.text;
      EXPECT_EQ(id.error(), *c.error) << c.text;
    } else {
      ASSERT_TRUE(id) << c.text;
    }
  }
  EXPECT_EQ(display(DecodeError::InvalidLength), "invalid length");
  EXPECT_EQ(display(DecodeError::InvalidCharacter), "invalid character");
  EXPECT_EQ(debug(DecodeError::InvalidLength), "InvalidLength");
  EXPECT_EQ(debug(DecodeError::InvalidCharacter), "InvalidCharacter");
}

TEST(UlidText, round_trips_and_orders_by_value) {
  const Ulid max{~0ull, ~0ull};
  EXPECT_EQ(to_text(max), "7ZZZZZZZZZZZZZZZZZZZZZZZZZ");
  EXPECT_EQ(to_text(Ulid{0, 42}), "0000000000000000000000001A");
  EXPECT_EQ(*from_text("01ARZ3NDEKTSV4RRFFQ69G5FAV"), *from_text("01arz3ndektsv4rrffq69g5fav"));
  for (const Ulid id : {Ulid{}, Ulid{1, 0}, Ulid{0, 1}, max, Ulid{0x0123456789ABCDEFull, 0xFEDCBA9876543210ull}}) {
    EXPECT_EQ(*from_text(to_text(id)), id);
  }
  EXPECT_LT((Ulid{0, ~0ull}), (Ulid{1, 0}));
  // Text order and value order agree.
  EXPECT_LT(to_text(Ulid{0, ~0ull}), to_text(Ulid{1, 0}));
}

TEST(UlidText, decimal_form) {
  EXPECT_EQ(to_decimal(Ulid{0, 42}), "42");
  EXPECT_EQ(to_decimal(Ulid{}), "0");
  EXPECT_EQ(to_decimal(Ulid{1, 0}), "18446744073709551616");
  EXPECT_EQ(to_decimal(Ulid{~0ull, ~0ull}), "340282366920938463463374607431768211455");
}

TEST(UlidGenerate, puts_the_time_on_top_and_differs) {
  auto id = from_time_and_random(0x0123'4567'89ABull, 0xFFFF'BEEF, 0x1122334455667788ull);
  EXPECT_EQ(id.high, 0x0123'4567'89AB'BEEFull);
  EXPECT_EQ(id.low, 0x1122334455667788ull);

  std::set<std::string> seen;
  for (int i = 0; i < 1000; ++i) seen.insert(to_text(generate()));
  EXPECT_EQ(seen.size(), 1000u);
  auto millis = generate().high >> 16;
  EXPECT_GT(millis, 1'600'000'000'000ull);  // after 2020
}

}  // namespace
}  // namespace lumivale::ulid
