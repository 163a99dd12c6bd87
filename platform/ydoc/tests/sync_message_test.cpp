// Protocol messages and awareness updates that must be refused. The golden
// fixtures prove the accepted side.
#include <gtest/gtest.h>

#include "lumivale/ydoc/awareness_update.hpp"
#include "lumivale/ydoc/sync_message.hpp"
#include "test_support.hpp"

namespace lumivale::ydoc {
namespace {

using testing::from_hex;
using testing::to_hex;

TEST(DecodeMessage, refuses_malformed_messages) {
  const struct {
    const char* what;
    const char* hex;
    ErrorKind kind;
    std::uint64_t value = 0;
  } cases[] = {
      {"empty", "", ErrorKind::UnexpectedEnd},
      {"sync type 3", "00 03 00", ErrorKind::UnknownSyncStep, 3},
      {"sync without a buffer", "00 02", ErrorKind::UnexpectedEnd},
      {"buffer cut short", "00 00 05 01", ErrorKind::UnexpectedEnd},
      {"buffer of 2^53 - 1 bytes", "01 ff ff ff ff ff ff ff 0f", ErrorKind::UnexpectedEnd},
      {"permission 2", "02 02", ErrorKind::UnknownPermission, 2},
      {"reason not UTF-8", "02 00 01 ff", ErrorKind::InvalidUtf8},
      {"data after a query", "03 00", ErrorKind::TrailingBytes},
      {"unknown tag without a buffer", "07", ErrorKind::UnexpectedEnd},
      {"tag above 2^53 - 1", "80 80 80 80 80 80 80 10 00", ErrorKind::IntegerOutOfRange},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto decoded = decode_message(from_hex(c.hex));
    ASSERT_FALSE(decoded.has_value());
    EXPECT_EQ(decoded.error().kind, c.kind) << decoded.error().debug();
    EXPECT_EQ(decoded.error().value, c.value);
  }
}

// The framing of a sync update: 0, 2, the update's length, the update.
TEST(EncodeMessage, wraps_an_update_as_a_sync_update) {
  const Bytes update = from_hex("0000");
  EXPECT_EQ(to_hex(encode_message(SyncUpdate{update})),
            "00020200"
            "00");
}

TEST(AwarenessUpdate, refuses_malformed_updates) {
  const struct {
    const char* what;
    const char* hex;
    ErrorKind kind;
  } cases[] = {
      {"empty", "", ErrorKind::UnexpectedEnd},
      {"2^53 - 1 entries claimed", "ff ff ff ff ff ff ff 0f", ErrorKind::UnexpectedEnd},
      {"state cut short", "01 01 01 04 6e 75", ErrorKind::UnexpectedEnd},
      {"state not JSON", "01 01 01 03 6e 75 6c", ErrorKind::InvalidJson},
      {"state not UTF-8", "01 01 01 01 ff", ErrorKind::InvalidUtf8},
      {"trailing bytes", "00 00", ErrorKind::TrailingBytes},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto decoded = AwarenessUpdate::decode(from_hex(c.hex));
    ASSERT_FALSE(decoded.has_value());
    EXPECT_EQ(decoded.error().kind, c.kind) << decoded.error().debug();
  }
}

}  // namespace
}  // namespace lumivale::ydoc
