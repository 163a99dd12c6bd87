// Commands written into the shared document: the same deck as lumivale-core's
// in-memory application for every variant, and the same updates replayed in
// yjs (adapter_transaction_test.cpp: one update per command and the cases that
// write nothing).
#include "lumivale/crdt/adapter.hpp"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

#include <gtest/gtest.h>

#include "command_support.hpp"
#include "lumivale/core/model/json/deck_json_calls.hpp"
#include "lumivale/crdt/element_order.hpp"
#include "lumivale/crdt/reader.hpp"
#include "lumivale/crdt/tree_writer.hpp"

namespace lumivale::crdt {
namespace {

using namespace testing;
namespace cmd = core::cmd;

void write_file(const std::filesystem::path& path, const ydoc::Bytes& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The yjs replay of the differential run; none when node or yjs is missing
// (a failure under CI).
std::optional<std::string> replay_in_yjs(const std::filesystem::path& folder, std::size_t count) {
  if (!std::filesystem::exists(std::string(LUMIVALE_YJS_PACKAGES) + "/node_modules/yjs/package.json")) {
    if (std::getenv("CI") != nullptr) ADD_FAILURE() << "yjs is not installed";
    return std::nullopt;
  }
  std::string command =
      "node '" + std::string(LUMIVALE_CRDT_NODE) + "/command_interop.mjs' '" + (folder / "state").string() + "'";
  for (std::size_t i = 0; i < count; ++i) command += " '" + (folder / std::to_string(i)).string() + "'";
  command += " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return std::nullopt;
  std::string output;
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
  if (pclose(pipe) != 0) {
    ADD_FAILURE() << output;
    return std::nullopt;
  }
  return output;
}

TEST(CommandDifferential, every_variant_reads_back_as_the_model_applies_it) {
  const core::Deck start = command_deck();
  SharedDocument seeded = seed_document(start);
  const ydoc::Bytes state = read(seeded).encode_state_as_update_v1();
  ASSERT_EQ(core::deck_to_text(read_document(seeded)), core::deck_to_text(start));

  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("crdt-commands-" + ulid::to_text(ulid::generate()));
  std::filesystem::create_directories(folder);
  write_file(folder / "state", state);
  std::string ours;
  const std::vector<core::Command> commands = every_variant();
  ASSERT_EQ(commands.size(), 29u);
  std::set<std::size_t> variants;
  for (std::size_t i = 0; i < commands.size(); ++i) {
    const core::Command& command = commands[i];
    SCOPED_TRACE(std::string(core::command_op(command)));
    variants.insert(command.index());
    core::Deck expected = start;
    auto inverse = core::apply_command_plain(expected, command);
    ASSERT_TRUE(inverse) << inverse.error().display();

    SharedDocument document;
    ASSERT_TRUE(document.doc().apply_update_v1(state).has_value());
    UpdateLog log(document);
    ASSERT_TRUE(apply_command_to_document_plain(document, command).has_value());
    EXPECT_EQ(core::deck_to_text(read_document(document)), core::deck_to_text(expected));
    ASSERT_EQ(log.updates.size(), 1u);
    EXPECT_EQ(log.origins[0], "local");
    write_file(folder / std::to_string(i), log.updates[0]);
    ours += dump_document(document) + "--\n";
  }
  EXPECT_EQ(variants.size(), 29u);
  if (std::optional<std::string> theirs = replay_in_yjs(folder, commands.size())) {
    EXPECT_EQ(*theirs, ours);
  }
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace lumivale::crdt
