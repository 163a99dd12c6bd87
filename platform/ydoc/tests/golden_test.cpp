// Fixtures made by the real yjs, lib0 and y-protocols (tests/node/make-fixtures.mjs):
// each decodes to what yjs decodes it to, and encodes back to the same bytes.
#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <sstream>

#include "lumivale/ydoc/awareness_update.hpp"
#include "lumivale/ydoc/delete_set.hpp"
#include "lumivale/ydoc/encoding.hpp"
#include "lumivale/ydoc/snapshot.hpp"
#include "lumivale/ydoc/state_vector.hpp"
#include "lumivale/ydoc/sync_message.hpp"
#include "lumivale/ydoc/update.hpp"
#include "test_support.hpp"

namespace lumivale::ydoc {
namespace {

using testing::describe;
using testing::from_hex;
using testing::read_fixture;
using testing::read_fixture_lines;
using testing::to_hex;

struct Fixture {
  std::string kind;
  std::string name;

  std::string bin() const { return kind + "/" + name + ".bin"; }
  std::string txt() const { return kind + "/" + name + ".txt"; }
  friend void PrintTo(const Fixture& f, std::ostream* os) { *os << f.kind << "/" << f.name; }
};

std::vector<Fixture> manifest() {
  std::vector<Fixture> fixtures;
  for (const std::string& line : read_fixture_lines("manifest.txt")) {
    std::istringstream fields(line);
    Fixture fixture;
    fields >> fixture.kind >> fixture.name;
    fixtures.push_back(fixture);
  }
  return fixtures;
}

std::string fixture_test_name(const ::testing::TestParamInfo<Fixture>& info) {
  return info.param.kind + "_" + info.param.name;
}

std::vector<std::string> concat(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

template <class T>
T expect_value(std::expected<T, Error> result) {
  EXPECT_TRUE(result.has_value()) << result.error().debug();
  return result ? std::move(*result) : T{};
}

// Decodes a fixture, returns its description and its bytes encoded again.
std::pair<std::vector<std::string>, Bytes> decode_and_encode(const Fixture& fixture, const Bytes& bytes) {
  if (fixture.kind == "update") {
    const Update update = expect_value(decode_update_v1(bytes));
    return {describe(update), encode_update_v1(update)};
  }
  if (fixture.kind == "state_vector") {
    const StateVector sv = expect_value(StateVector::decode_v1(bytes));
    return {describe(sv), sv.encode_v1()};
  }
  if (fixture.kind == "delete_set") {
    const DeleteSet ds = expect_value(DeleteSet::decode_v1(bytes));
    return {describe(ds), ds.encode_v1()};
  }
  if (fixture.kind == "snapshot") {
    const Snapshot snapshot = expect_value(Snapshot::decode_v1(bytes));
    return {concat(describe(snapshot.delete_set), describe(snapshot.state_vector)), snapshot.encode_v1()};
  }
  if (fixture.kind == "message") {
    const Message message = expect_value(decode_message(bytes));
    return {{describe(message)}, encode_message(message)};
  }
  if (fixture.kind == "awareness") {
    const AwarenessUpdate update = expect_value(AwarenessUpdate::decode(bytes));
    return {describe(update), update.encode()};
  }
  ADD_FAILURE() << "unknown fixture kind " << fixture.kind;
  return {};
}

class GoldenFixture : public ::testing::TestWithParam<Fixture> {};

TEST_P(GoldenFixture, decodes_as_yjs_does_and_encodes_to_the_same_bytes) {
  const Fixture& fixture = GetParam();
  const Bytes bytes = read_fixture(fixture.bin());
  const auto [description, encoded] = decode_and_encode(fixture, bytes);
  EXPECT_EQ(description, read_fixture_lines(fixture.txt()));
  EXPECT_EQ(to_hex(encoded), to_hex(bytes));
}

TEST_P(GoldenFixture, refuses_every_truncation) {
  const Fixture& fixture = GetParam();
  const Bytes bytes = read_fixture(fixture.bin());
  for (std::size_t length = 0; length < bytes.size(); ++length) {
    const std::span<const std::uint8_t> prefix(bytes.data(), length);
    bool accepted = false;
    if (fixture.kind == "update") accepted = decode_update_v1(prefix).has_value();
    if (fixture.kind == "state_vector") accepted = StateVector::decode_v1(prefix).has_value();
    if (fixture.kind == "delete_set") accepted = DeleteSet::decode_v1(prefix).has_value();
    if (fixture.kind == "snapshot") accepted = Snapshot::decode_v1(prefix).has_value();
    if (fixture.kind == "message") accepted = decode_message(prefix).has_value();
    if (fixture.kind == "awareness") accepted = AwarenessUpdate::decode(prefix).has_value();
    EXPECT_FALSE(accepted) << "prefix of " << length << " bytes";
  }
}

INSTANTIATE_TEST_SUITE_P(Yjs, GoldenFixture, ::testing::ValuesIn(manifest()), fixture_test_name);

std::vector<Fixture> message_fixtures() {
  std::vector<Fixture> messages;
  for (const Fixture& fixture : manifest()) {
    if (fixture.kind == "message") messages.push_back(fixture);
  }
  return messages;
}

class GoldenMessage : public ::testing::TestWithParam<Fixture> {};

// The payload a message carries decodes in its turn.
TEST_P(GoldenMessage, payload_decodes) {
  const Message message = expect_value(decode_message(read_fixture(GetParam().bin())));
  if (const auto* step1 = std::get_if<SyncStep1>(&message)) {
    EXPECT_TRUE(StateVector::decode_v1(step1->state_vector).has_value());
  } else if (const auto* step2 = std::get_if<SyncStep2>(&message)) {
    EXPECT_TRUE(decode_update_v1(step2->update).has_value());
  } else if (const auto* update = std::get_if<SyncUpdate>(&message)) {
    EXPECT_TRUE(decode_update_v1(update->update).has_value());
  } else if (const auto* awareness = std::get_if<AwarenessMessage>(&message)) {
    EXPECT_TRUE(AwarenessUpdate::decode(awareness->update).has_value());
  }
}

INSTANTIATE_TEST_SUITE_P(Yjs, GoldenMessage, ::testing::ValuesIn(message_fixtures()), fixture_test_name);

TEST(GoldenFixture, manifest_lists_every_kind) {
  std::set<std::string> kinds;
  for (const Fixture& fixture : manifest()) kinds.insert(fixture.kind);
  EXPECT_EQ(kinds, (std::set<std::string>{"awareness", "delete_set", "message", "snapshot", "state_vector", "update"}));
}

// Single lib0 Any encodings: every number form, strings, bytes, containers.
TEST(GoldenAny, decodes_as_lib0_does_and_encodes_to_the_same_bytes) {
  const auto lines = read_fixture_lines("any_values.txt");
  ASSERT_GT(lines.size(), 50u);
  for (const std::string& line : lines) {
    const std::size_t space = line.find(' ');
    const std::string hex = line.substr(0, space);
    const std::string expected = line.substr(space + 1);
    SCOPED_TRACE(line);
    const Bytes bytes = from_hex(hex);
    Decoder in(bytes);
    const auto value = in.read_any();
    ASSERT_TRUE(value.has_value()) << value.error().debug();
    EXPECT_TRUE(in.at_end());
    EXPECT_EQ(describe(*value), expected);
    Encoder out;
    out.write_any(*value);
    EXPECT_EQ(to_hex(out.bytes()), hex);
  }
}

// yjs writing a state from a peer's state vector starts a client's section
// inside a struct; writing the decoded struct from that offset gives its bytes.
TEST(GoldenOffsets, writing_from_an_offset_matches_yjs) {
  const auto lines = read_fixture_lines("offsets.txt");
  ASSERT_FALSE(lines.empty());
  for (const std::string& line : lines) {
    SCOPED_TRACE(line);
    std::istringstream fields(line);
    std::string full_name, expected_name;
    ClientId client = 0;
    Clock clock = 0;
    fields >> full_name >> client >> clock >> expected_name;
    const Update full = expect_value(decode_update_v1(read_fixture("update/" + full_name + ".bin")));
    ASSERT_EQ(full.clients.size(), 1u);
    const auto& structs = full.clients[0].structs;
    std::size_t first = 0;
    while (struct_id(structs[first]).clock + struct_length(structs[first]) <= clock) ++first;
    Encoder out;
    out.write_var_uint(1);
    write_client_structs(out, client, std::span(structs).subspan(first), clock - struct_id(structs[first]).clock);
    full.delete_set.write_v1(out);
    EXPECT_EQ(to_hex(out.bytes()), to_hex(read_fixture("update/" + expected_name + ".bin")));
  }
}

}  // namespace
}  // namespace lumivale::ydoc
