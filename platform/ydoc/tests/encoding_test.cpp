// lib0 primitives: integers, UTF-8 and JSON texts as a JavaScript peer reads
// them, Any nesting. The number forms of Any are proved by any_values.txt.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <string>

#include "lumivale/ydoc/awareness_update.hpp"
#include "lumivale/ydoc/encoding.hpp"
#include "test_support.hpp"

namespace lumivale::ydoc {
namespace {

using testing::from_hex;
using testing::to_hex;

TEST(VarUint, encodes_and_decodes_little_endian_base128) {
  const struct {
    std::uint64_t value;
    const char* hex;
  } cases[] = {
      {0, "00"},
      {127, "7f"},
      {128, "8001"},
      {300, "ac02"},
      {(std::uint64_t{1} << 40) + 5, "858080808020"},
      {max_safe_integer, "ffffffffffffff0f"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hex);
    Encoder out;
    out.write_var_uint(c.value);
    EXPECT_EQ(to_hex(out.bytes()), c.hex);
    const Bytes bytes = from_hex(c.hex);
    Decoder in(bytes);
    EXPECT_EQ(in.read_var_uint(), c.value);
    EXPECT_TRUE(in.at_end());
  }
}

TEST(VarUint, reads_what_lib0_reads_and_refuses_the_rest) {
  const struct {
    const char* hex;
    std::expected<std::uint64_t, ErrorKind> expected;
  } cases[] = {
      {"8000", 0},                                                            // over-long zero, as lib0 accepts
      {"ff80808080808000", 127},                                              // zero padding up to eight bytes
      {"80808080808080808000", 0},                                            // and beyond
      {"8080808080808010", std::unexpected(ErrorKind::IntegerOutOfRange)},    // 2^53
      {"808080808080808010", std::unexpected(ErrorKind::IntegerOutOfRange)},  // 2^60
      {"ffffffffffffffffff01", std::unexpected(ErrorKind::IntegerOutOfRange)},
      {"", std::unexpected(ErrorKind::UnexpectedEnd)},
      {"80", std::unexpected(ErrorKind::UnexpectedEnd)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hex);
    const Bytes bytes = from_hex(c.hex);
    Decoder in(bytes);
    const auto read = in.read_var_uint();
    if (c.expected) {
      EXPECT_EQ(read, *c.expected);
    } else {
      ASSERT_FALSE(read.has_value());
      EXPECT_EQ(read.error().kind, c.expected.error());
      EXPECT_EQ(read.error().offset, 0u);
    }
  }
}

TEST(VarString, accepts_only_well_formed_utf8) {
  const struct {
    const char* hex;
    bool well_formed;
  } cases[] = {
      {"", true},          {"efbbbf41", true},  // a leading BOM is kept
      {"ed9fbf", true},                         // U+D7FF, below the surrogates
      {"ee8080", true},                         // U+E000, above them
      {"efbfbf", true},                         // U+FFFF
      {"f0908080", true},                       // U+10000
      {"f48fbfbf", true},                       // U+10FFFF
      {"c080", false},                          // over-long
      {"c1bf", false},     {"e08080", false},  {"e09fbf", false},
      {"f08fbfbf", false}, {"eda080", false},                  // a high surrogate
      {"edbfbf", false},                                       // a low surrogate
      {"f4908080", false},                                     // above U+10FFFF
      {"f5808080", false}, {"ff", false},      {"80", false},  // a lone continuation byte
      {"e282", false},                                         // cut short
      {"f09f98", false},   {"e228a1", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hex);
    const Bytes text = from_hex(c.hex);
    Encoder out;
    out.write_var_bytes(text);
    Decoder in(out.bytes());
    const auto read = in.read_var_string();
    EXPECT_EQ(read.has_value(), c.well_formed);
    if (!read) {
      EXPECT_EQ(read.error().kind, ErrorKind::InvalidUtf8);
    }
  }
}

// JSON texts are checked as JavaScript's JSON.parse checks them; awareness
// states are one place they come from.
TEST(JsonText, accepts_what_json_parse_accepts) {
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  const struct {
    std::string text;
    bool accepted;
  } cases[] = {
      {"null", true},
      {" {\"a\" : [1, -0.5e+3, 0, -0, 1E5, true, false, null, \"x\\u00e9\\n\\/\"]}\r\n\t", true},
      {"\"\\ud800\"", true},  // a lone surrogate escape parses
      {"[]", true},
      {"{}", true},
      {"[[],{},[{}]]", true},
      {deep, true},  // nesting costs no stack
      {"", false},
      {"undefined", false},
      {"{", false},
      {"[1,]", false},
      {"{\"a\":1,}", false},
      {"{\"a\" 1}", false},
      {"{a:1}", false},
      {"01", false},
      {"1.", false},
      {".5", false},
      {"+1", false},
      {"1e", false},
      {"-", false},
      {"NaN", false},
      {"tru", false},
      {"'a'", false},
      {"\"abc", false},
      {"\"\x01\"", false},  // a raw control character
      {"\"\\x\"", false},
      {"\"\\u12\"", false},
      {"[1] 2", false},
      {"[1]]", false},
      {"\xEF\xBB\xBF"
       "1",
       false},  // a BOM is not white space
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 40));
    const AwarenessUpdate update{{{.client = 1, .clock = 1, .state_json = c.text}}};
    const auto decoded = AwarenessUpdate::decode(update.encode());
    EXPECT_EQ(decoded.has_value(), c.accepted);
    if (!decoded) {
      EXPECT_EQ(decoded.error().kind, ErrorKind::InvalidJson);
    }
  }
}

TEST(Any, nests_up_to_the_limit) {
  for (const bool object : {false, true}) {
    const auto nested = [&](std::size_t depth) {
      Bytes bytes;
      for (std::size_t i = 0; i < depth; ++i) {
        if (object) {
          bytes.insert(bytes.end(), {0x76, 0x01, 0x00});  // {"": ...}
        } else {
          bytes.insert(bytes.end(), {0x75, 0x01});  // [...]
        }
      }
      bytes.push_back(0x7e);
      return bytes;
    };
    const Bytes deepest = nested(max_nesting_depth);
    Decoder fits(deepest);
    EXPECT_TRUE(fits.read_any().has_value());
    const Bytes too_deep = nested(max_nesting_depth + 1);
    Decoder refused(too_deep);
    const auto read = refused.read_any();
    ASSERT_FALSE(read.has_value());
    EXPECT_EQ(read.error().kind, ErrorKind::NestingTooDeep);
  }
}

TEST(Any, refuses_malformed_values) {
  const struct {
    const char* hex;
    ErrorKind kind;
  } cases[] = {
      {"73", ErrorKind::UnknownAnyTag},
      {"00", ErrorKind::UnknownAnyTag},
      {"80", ErrorKind::UnknownAnyTag},
      {"7d808080808080808010", ErrorKind::IntegerOutOfRange},  // var int of 2^59
      {"7d80", ErrorKind::UnexpectedEnd},
      {"7c000000", ErrorKind::UnexpectedEnd},
      {"7b00000000000000", ErrorKind::UnexpectedEnd},
      {"7a00", ErrorKind::UnexpectedEnd},
      {"77ffffffff0f", ErrorKind::UnexpectedEnd},  // a string longer than the input
      {"74ffffffffffffff0f", ErrorKind::UnexpectedEnd},
      {"75ffffffffffffff0f", ErrorKind::UnexpectedEnd},  // 2^53 - 1 elements claimed
      {"7601ff7e", ErrorKind::UnexpectedEnd},
      {"760101ff7e", ErrorKind::InvalidUtf8},  // an object key
      {"7701c0", ErrorKind::InvalidUtf8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hex);
    const Bytes bytes = from_hex(c.hex);
    Decoder in(bytes);
    const auto read = in.read_any();
    ASSERT_FALSE(read.has_value());
    EXPECT_EQ(read.error().kind, c.kind) << read.error().debug();
  }
}

// Numbers made in C++ take lib0's forms, including doubles a float cannot hold.
TEST(Any, writes_numbers_in_lib0_forms) {
  const struct {
    double value;
    const char* hex;
  } cases[] = {
      {-0.0, "7d40"},
      {2147483647.0, "7dbfffffff0f"},
      {FLT_MAX, "7c7f7fffff"},
      {1e39, "7b48078287f49c4a1d"},  // beyond float range: never converted to float
      {std::numeric_limits<double>::infinity(), "7c7f800000"},
      {std::numeric_limits<double>::quiet_NaN(), "7b7ff8000000000000"},
      {std::numeric_limits<double>::denorm_min(), "7b0000000000000001"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hex);
    Encoder out;
    out.write_any(Any(c.value));
    EXPECT_EQ(to_hex(out.bytes()), c.hex);
  }
}

TEST(Error, display_names_the_fault_and_where) {
  const Error error{ErrorKind::UnknownTypeRef, 14, 9};
  EXPECT_EQ(error.display(), "unknown shared type kind 9 at byte 14");
  EXPECT_EQ(error.debug(), "UnknownTypeRef: unknown shared type kind 9 at byte 14");
}

}  // namespace
}  // namespace lumivale::ydoc
