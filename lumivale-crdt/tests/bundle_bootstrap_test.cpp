// Bootstrapping a shared document from bundle bytes: the same bytes give the
// same identity and history everywhere; the cloud identity text.
#include "lumivale/crdt/bundle_bootstrap.hpp"
#include "lumivale/core/bundle/bundle.hpp"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "data_source_support.hpp"
#include "lumivale/core/bundle/archive.hpp"
#include "lumivale/crdt/outline_register.hpp"
#include "lumivale/crdt/reader.hpp"
#include "lumivale/ulid/ulid.hpp"

namespace lumivale::crdt {
namespace {

using namespace testing;

std::string bundle_bytes() {
  core::DeckBundle bundle;
  bundle.deck = core::new_deck("Bootstrapped");
  core::TextElement text;
  text.content = "Hello";
  core::Element element;
  element.id = core::ElementId{*ulid::from_text(id_text(11))};
  element.kind = text;
  bundle.deck.slides[0].elements.push_back(element);
  bundle.assets = assets_with(file_of({text_binding(1, ulid::to_text(bundle.deck.slides[0].id.value), id_text(11))}));
  bundle.assets.emplace(std::string(outline_asset_path), "{\"outline\":[]}");
  return *core::write_bundle(bundle, 0);
}

// The same entries, every one stored instead of deflated.
std::string stored_copy(const std::string& bytes) {
  auto archive = core::open_archive_bytes(bytes, core::bundle_archive_limits());
  auto writer = core::ArchiveWriter::create();
  const std::vector<std::string> names = core::archive_entry_names(*archive).value();
  for (const std::string& name : names) {
    EXPECT_TRUE(writer->add(name, *core::read_archive_entry(*archive, name), true).has_value());
  }
  return *writer->finish();
}

ydoc::Bytes history(SharedDocument& document) { return read(document).encode_state_as_update_v1(); }

TEST(BundleBootstrapTest, same_bytes_give_the_same_history) {
  const std::string bytes = bundle_bytes();
  auto first = bootstrap_from_bundle(bytes);
  auto second = bootstrap_from_bundle(bytes);
  ASSERT_TRUE(first.has_value());
  ASSERT_TRUE(second.has_value());
  EXPECT_EQ(first->identity.size(), 64u);
  EXPECT_EQ(first->identity, second->identity);
  EXPECT_EQ(first->state_vector.clocks(), second->state_vector.clocks());
  ASSERT_EQ(first->state_vector.size(), 1u);
  const ydoc::ClientId bootstrap_client = first->state_vector.clocks().begin()->first;
  EXPECT_LT(bootstrap_client, std::uint64_t{1} << 53);
  EXPECT_EQ(history(first->document), history(second->document));
  EXPECT_NE(first->document.doc().client_id(), second->document.doc().client_id());
  EXPECT_NE(first->document.doc().client_id(), bootstrap_client);

  EXPECT_EQ(read_document(first->document), first->deck);
  EXPECT_EQ(materialized(first->document), first->assets.at(std::string(data_sources_asset_path)));
  EXPECT_EQ(*read_outline_register(first->document)->bytes(), "{\"outline\":[]}");
  auto txn = read(first->document);
  EXPECT_EQ(*txn.find_map(roots::bundle_bootstrap)->get(txn, "identity")->as_string(), first->identity);
}

TEST(BundleBootstrapTest, other_bytes_of_the_same_deck_give_another_identity) {
  const std::string bytes = bundle_bytes();
  const std::string stored = stored_copy(bytes);
  ASSERT_NE(stored, bytes);
  auto deflated = bootstrap_from_bundle(bytes);
  auto plain = bootstrap_from_bundle(stored);
  ASSERT_TRUE(deflated.has_value());
  ASSERT_TRUE(plain.has_value());
  EXPECT_EQ(deflated->deck, plain->deck);
  EXPECT_NE(deflated->identity, plain->identity);
}

TEST(BundleBootstrapTest, failures) {
  EXPECT_EQ(bootstrap_from_bundle("not a zip").error().kind, core::BundleError::Kind::NotABundle);
  core::AssetMap assets{{std::string(outline_asset_path), std::string(outline_stored_limit + 1, ' ')}};
  const auto built = build_bootstrap_document(core::new_deck("Big"), assets, 7);
  ASSERT_FALSE(built.has_value());
  EXPECT_EQ(built.error().display(), "malformed bundle: outline bootstrap: outline bytes exceed the limit of 67108864");
  const auto data = build_bootstrap_document(core::new_deck("Data"), assets_with("[]"), 7);
  ASSERT_TRUE(data.has_value());  // an unreadable file is seeded as it is
}

TEST(BundleBootstrapTest, cloud_identity) {
  const std::string upper = "0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0";
  struct Case {
    std::string id;
    std::int64_t generation;
    std::optional<std::string> expected;
  };
  const Case cases[] = {
      {upper, 1, "cloud:0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0:1"},
      {upper, 2147483647, "cloud:0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0:2147483647"},
      {upper, 0, std::nullopt},
      {upper, 2147483648, std::nullopt},
      {"0f1e2d3c4b5a69788796a5b4c3d2e1f0", 1, std::nullopt},
      {"{0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f}", 1, std::nullopt},
      {"0f1e2d3c4-b5a-6978-8796-a5b4c3d2e1f0", 1, std::nullopt},
      {"0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1fg", 1, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cloud_bootstrap_identity(c.id, c.generation), c.expected) << c.id << " " << c.generation;
  }
}

TEST(BundleBootstrapTest, yjs_sees_the_identity_and_only_the_bootstrap_client) {
  if (!std::filesystem::exists(std::string(LUMIVALE_YJS_PACKAGES) + "/node_modules/yjs/package.json")) {
    if (std::getenv("CI") != nullptr) ADD_FAILURE() << "yjs is not installed: run scripts/install-deps.sh";
    GTEST_SKIP() << "no yjs";
  }
  auto boot = bootstrap_from_bundle(bundle_bytes());
  ASSERT_TRUE(boot.has_value());
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("crdt-bootstrap-" + ulid::to_text(ulid::generate()));
  const ydoc::Bytes update = history(boot->document);
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(update.data()), static_cast<std::streamsize>(update.size()));
  const std::string command =
      "node '" + std::string(LUMIVALE_CRDT_NODE) + "/bootstrap_interop.mjs' '" + file.string() + "' 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
  const int status = pclose(pipe);
  std::filesystem::remove(file);
  if (status != 0 && std::getenv("CI") == nullptr) GTEST_SKIP() << "node failed: " << output;
  EXPECT_EQ(output, "identity string " + boot->identity + "\nclients " +
                        std::to_string(boot->state_vector.clocks().begin()->first) + "\n");
}

}  // namespace
}  // namespace lumivale::crdt
