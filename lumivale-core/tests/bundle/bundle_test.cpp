#include "lumivale/core/bundle/bundle.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "lumivale/core/bundle/archive.hpp"
#include "lumivale/core/model/template.hpp"

namespace lumivale::core {
namespace {

// ---- a hand-made ZIP writer, so that the central directory can lie ----

std::uint32_t crc32(std::string_view data) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (char byte : data) {
    auto c = static_cast<unsigned char>(byte);
    crc ^= c;
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

struct RawEntry {
  std::string name;
  std::string data;  // stored as is
  std::uint16_t method = 0;
  std::optional<std::uint32_t> size;    // declared expanded size; default: data's length
  std::optional<std::uint32_t> packed;  // declared compressed size; default: data's length
  std::uint32_t unix_mode = 0100644;
};

void put16(std::string& out, std::uint32_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
}
void put32(std::string& out, std::uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

std::string raw_zip(const std::vector<RawEntry>& entries, std::optional<std::uint16_t> declared_count = {}) {
  std::string out, central;
  for (const auto& e : entries) {
    const std::uint32_t offset = static_cast<std::uint32_t>(out.size());
    const std::uint32_t size = e.size.value_or(static_cast<std::uint32_t>(e.data.size()));
    const std::uint32_t packed = e.packed.value_or(static_cast<std::uint32_t>(e.data.size()));
    const std::uint32_t crc = crc32(e.data);
    put32(out, 0x04034b50);
    put16(out, 20), put16(out, 0x0800), put16(out, e.method), put16(out, 0), put16(out, 0x21);
    put32(out, crc), put32(out, packed), put32(out, size);
    put16(out, static_cast<std::uint32_t>(e.name.size())), put16(out, 0);
    out += e.name;
    out += e.data;
    put32(central, 0x02014b50);
    put16(central, 0x0314), put16(central, 20), put16(central, 0x0800), put16(central, e.method);
    put16(central, 0), put16(central, 0x21);
    put32(central, crc), put32(central, packed), put32(central, size);
    put16(central, static_cast<std::uint32_t>(e.name.size())), put16(central, 0), put16(central, 0);
    put16(central, 0), put16(central, 0), put32(central, e.unix_mode << 16), put32(central, offset);
    central += e.name;
  }
  const std::uint32_t cd_offset = static_cast<std::uint32_t>(out.size());
  out += central;
  const std::uint16_t count = declared_count.value_or(static_cast<std::uint16_t>(entries.size()));
  put32(out, 0x06054b50);
  put16(out, 0), put16(out, 0), put16(out, count), put16(out, count);
  put32(out, static_cast<std::uint32_t>(central.size())), put32(out, cd_offset), put16(out, 0);
  return out;
}

// A malformed bundle's own text, without the "malformed bundle: " every
// display puts before it; other errors as displayed.
std::string shown(const BundleError& error) {
  return error.kind == BundleError::Kind::Malformed ? error.detail : error.display();
}

std::string malformed_text(const std::expected<Archive, BundleError>& opened) {
  if (opened) return "opened";
  return shown(opened.error());
}

ArchiveLimits bundle_limits() { return bundle_archive_limits(); }

TEST(ArchiveLimits, bundle_values) {
  const ArchiveLimits l = bundle_archive_limits();
  EXPECT_EQ(l.sized_entry_name, "deck.json");
  EXPECT_EQ(l.sized_entry_limit, 8388608u);
  EXPECT_EQ(l.max_archive_bytes, 104857600u);
  EXPECT_EQ(l.max_entries, 4096u);
  EXPECT_EQ(l.max_entry_bytes, 67108864u);
  EXPECT_EQ(l.max_total_bytes, 268435456u);
  EXPECT_EQ(l.max_ratio, 1000u);
  EXPECT_FALSE(l.strict_names);
}

struct OpenCase {
  std::string label;
  std::string bytes;
  ArchiveLimits limits;
  std::string expected;  // display text, or "opened"
};

std::vector<OpenCase> open_cases() {
  const ArchiveLimits bundle = bundle_limits();
  ArchiveLimits strict = bundle;
  strict.strict_names = true;
  const std::string small = raw_zip({{.name = "deck.json", .data = "{}"}});
  ArchiveLimits exact = bundle;
  exact.max_archive_bytes = small.size();
  ArchiveLimits one_short = bundle;
  one_short.max_archive_bytes = small.size() - 1;
  ArchiveLimits total = bundle;
  total.max_total_bytes = 5;
  const std::string fill(9000, 'x');
  auto sized = [&](std::string name, std::uint32_t size) {
    return RawEntry{.name = std::move(name), .data = fill, .method = 8, .size = size};
  };
  return {
      {"archive of exactly the limit", small, exact, "opened"},
      {"archive one byte over", small, one_short,
       "compressed size exceeds " + std::to_string(small.size() - 1) + " bytes"},
      {"bundle archive over 100 MiB", std::string(104857601, '\0'), bundle, "compressed size exceeds 104857600 bytes"},
      {"declared 4097 entries", raw_zip({}, 4097), bundle, "entry count exceeds 4096"},
      {"not an archive", "hello, world", bundle, "not a .deck bundle: Not a zip archive"},
      {"deck.json twice", raw_zip({{.name = "deck.json", .data = "a"}, {.name = "deck.json", .data = "b"}}), bundle,
       "duplicate entry at index 1"},
      {"absolute name", raw_zip({{.name = "a", .data = ""}, {.name = "/deck.json", .data = ""}}), bundle,
       "unsafe entry name at index 1"},
      {"backslash", raw_zip({{.name = "a\\b", .data = ""}}), bundle, "unsafe entry name at index 0"},
      {"dot-dot", raw_zip({{.name = "a", .data = ""}, {.name = "assets/../deck.json", .data = ""}}), bundle,
       "unsafe entry name at index 1"},
      {"directory entry", raw_zip({{.name = "a", .data = ""}, {.name = "assets/img/", .data = ""}}), bundle,
       "unsafe entry name at index 1"},
      {"drive letter passes loosely", raw_zip({{.name = "C:a", .data = ""}}), bundle, "opened"},
      {"drive letter refused strictly", raw_zip({{.name = "C:a", .data = ""}}), strict, "unsafe entry name at index 0"},
      {"symlink refused strictly", raw_zip({{.name = "link", .data = "x", .unix_mode = 0120777}}), strict,
       "archive entries must be regular files"},
      {"symlink passes loosely", raw_zip({{.name = "link", .data = "x", .unix_mode = 0120777}}), bundle, "opened"},
      {"deck.json at its limit", raw_zip({sized("deck.json", 8388608)}), bundle, "opened"},
      {"deck.json over its limit", raw_zip({sized("deck.json", 8388609)}), bundle,
       "deck.json size exceeds 8388608 bytes"},
      {"other entry of that size", raw_zip({sized("assets/a", 8388609)}), bundle, "opened"},
      {"entry over 64 MiB",
       raw_zip({{.name = "assets/a", .data = "x", .method = 8, .size = 67108865, .packed = 67109}}), bundle,
       "entry size exceeds 67108864 bytes"},
      {"total over the limit", raw_zip({{.name = "a", .data = "abc"}, {.name = "b", .data = "abc"}}), total,
       "expanded size exceeds 5 bytes"},
      {"ratio 100000:99", raw_zip({{.name = "a", .data = std::string(99, 'x'), .method = 8, .size = 100000}}), bundle,
       "compression ratio exceeds 1000:1"},
      {"ratio 1000:1 passes", raw_zip({{.name = "a", .data = "x", .method = 8, .size = 1000}}), bundle, "opened"},
      {"empty entry with nothing packed", raw_zip({{.name = "a", .data = ""}}), bundle, "opened"},
      {"bytes from nothing", raw_zip({{.name = "a", .data = "", .method = 8, .size = 10}}), bundle,
       "compression ratio exceeds 1000:1"},
      {"bad name reported before ratio",
       raw_zip({{.name = "a", .data = "x", .method = 8, .size = 100000}, {.name = "b//c", .data = ""}}), bundle,
       "unsafe entry name at index 1"},
  };
}

TEST(ArchiveOpen, crafted_archives_from_bytes) {
  for (const auto& c : open_cases()) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(malformed_text(open_archive_bytes(c.bytes, c.limits)), c.expected);
    EXPECT_EQ(malformed_text(open_archive_buffer(c.bytes, c.limits)), c.expected);
  }
}

std::filesystem::path scratch_folder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "lumivale-bundle-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "no scratch folder";
  return pattern;
}

void write_file(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(ArchiveOpen, crafted_archives_from_files) {
  const auto folder = scratch_folder();
  for (const auto& c : open_cases()) {
    if (c.bytes.size() > 1000000) continue;  // the size check is the same code path
    SCOPED_TRACE(c.label);
    const auto path = folder / "case.zip";
    write_file(path, c.bytes);
    EXPECT_EQ(malformed_text(open_archive_file(path, c.limits)), c.expected);
  }
  EXPECT_EQ(open_archive_file(folder / "absent.zip", bundle_limits()).error().kind, BundleError::Kind::Io);
  std::filesystem::remove_all(folder);
}

TEST(ArchiveOpen, entry_count_boundary) {
  std::vector<RawEntry> entries;
  for (int i = 0; i < 4096; ++i) entries.push_back({.name = "assets/" + std::to_string(i), .data = ""});
  EXPECT_EQ(malformed_text(open_archive_buffer(raw_zip(entries), bundle_limits())), "opened");
  entries.push_back({.name = "x", .data = ""});
  EXPECT_EQ(malformed_text(open_archive_buffer(raw_zip(entries), bundle_limits())), "entry count exceeds 4096");
  // Counted before any name is looked at.
  entries.front().name = "/bad";
  EXPECT_EQ(malformed_text(open_archive_buffer(raw_zip(entries), bundle_limits())), "entry count exceeds 4096");
}

TEST(ArchiveRead, entries) {
  const std::string bytes = raw_zip({
      {.name = "good", .data = "hello"},
      {.name = "long", .data = "abcdef", .size = 3},
      {.name = "short", .data = "ab", .size = 4, .packed = 2},
  });
  auto archive = open_archive_bytes(bytes, bundle_limits());
  ASSERT_TRUE(archive) << archive.error().display();
  struct Case {
    std::string name;
    std::string expected;
  };
  for (const Case& c : std::vector<Case>{
           {"good", "hello"},
           {"absent", "entry not found"},
           {"long", "long: expanded bytes do not match declared size"},
           // libzip itself notices a stored entry whose sizes disagree.
           {"short", "short: Zip archive inconsistent"},
       }) {
    SCOPED_TRACE(c.name);
    auto read = read_archive_entry(*archive, c.name);
    EXPECT_EQ(read ? *read : shown(read.error()), c.expected);
  }
}

TEST(ArchiveRead, entry_selection) {
  const std::string bytes = raw_zip({
      {.name = "templates/b/t.json", .data = ""},
      {.name = "templates/.json", .data = ""},
      {.name = "templates/x.txt", .data = ""},
      {.name = "assets/a.png", .data = ""},
      {.name = "assetsX", .data = ""},
      {.name = "deck.json", .data = ""},
      {.name = "templates/a/t.json", .data = ""},
  });
  auto archive = open_archive_bytes(bytes, bundle_limits());
  ASSERT_TRUE(archive);
  EXPECT_EQ(*template_entry_names(*archive),
            (std::vector<std::string>{"templates/b/t.json", "templates/.json", "templates/a/t.json"}));
  EXPECT_EQ(*asset_entry_names(*archive), (std::vector<std::string>{"assets/a.png"}));
}

TEST(ArchiveWriter, reproducible_and_readable) {
  auto write = [] {
    auto writer = ArchiveWriter::create();
    EXPECT_TRUE(writer);
    EXPECT_TRUE(writer->add("a.txt", std::string(5000, 'a')));
    EXPECT_TRUE(writer->add("b.bin", "raw", true));
    return *writer->finish();
  };
  const std::string first = write();
  EXPECT_EQ(first, write());
  auto archive = open_archive_bytes(first, bundle_limits());
  ASSERT_TRUE(archive) << archive.error().display();
  EXPECT_EQ(*read_archive_entry(*archive, "a.txt"), std::string(5000, 'a'));
  EXPECT_EQ(*read_archive_entry(*archive, "b.bin"), "raw");
  // Fixed timestamp: DOS time 0, date 0x0021 in the first local header.
  EXPECT_EQ(first.substr(10, 4), std::string("\0\0\x21\0", 4));
}

// ---- bundles ----

Template small_template(std::string id) {
  auto parsed = parse_template_json(R"({"format_version":"0.16.0","id":")" + id + R"(","name":"T","elements":[]})");
  EXPECT_TRUE(parsed);
  return *parsed;
}

DeckBundle sample_bundle() {
  DeckBundle bundle{.deck = new_deck("Café"), .assets = {}, .unread_templates = {}};
  template_store_insert(bundle.deck.templates, "base", "cover",
                        std::make_shared<const Template>(small_template("cover")));
  bundle.assets["assets/img/a.png"] = std::string("\x89PNG\0data", 9);
  bundle.assets["assets/.lumivale/data-sources.json"] = "[]";
  return bundle;
}

std::vector<std::string> entry_names(std::string_view bytes) {
  auto archive = open_archive_bytes(bytes, bundle_archive_limits());
  EXPECT_TRUE(archive);
  return archive ? *archive_entry_names(*archive) : std::vector<std::string>{};
}

TEST(BundleWrite, reproducible_ordered_and_readable) {
  const DeckBundle bundle = sample_bundle();
  const Deck before = bundle.deck;
  auto first = write_bundle(bundle, 1700000000);
  ASSERT_TRUE(first) << first.error().display();
  EXPECT_EQ(*first, *write_bundle(bundle, 1700000000));
  EXPECT_NE(*first, *write_bundle(bundle, 1700000001));
  EXPECT_EQ(bundle.deck, before);
  EXPECT_EQ(entry_names(*first), (std::vector<std::string>{"deck.json", "meta.json", "templates/base/cover.json",
                                                           "assets/.lumivale/data-sources.json", "assets/img/a.png"}));
  auto archive = open_archive_bytes(*first, bundle_archive_limits());
  ASSERT_TRUE(archive);
  EXPECT_EQ(
      *read_archive_entry(*archive, "meta.json"),
      "{\n  \"format_version\": \"0.35.0\",\n  \"generator\": \"lumivale 1.6.0\",\n  \"saved_at\": 1700000000\n}");
  EXPECT_EQ(*read_archive_entry(*archive, "deck.json"), deck_json_text(bundle.deck));

  auto read = read_bundle(*first);
  ASSERT_TRUE(read) << read.error().display();
  EXPECT_EQ(read->assets, bundle.assets);
  ASSERT_NE(read->deck.templates.find("base", "cover"), nullptr);
  EXPECT_EQ(*read->deck.templates.find("base", "cover"), small_template("cover"));
  EXPECT_EQ(read->deck.title, "Café");
}

TEST(BundleWrite, dense_asset_is_stored_so_it_reopens) {
  DeckBundle bundle = sample_bundle();
  bundle.assets["assets/zeros.bin"] = std::string(4 << 20, '\0');
  auto bytes = write_bundle(bundle, 0);
  ASSERT_TRUE(bytes);
  auto archive = open_archive_bytes(*bytes, bundle_archive_limits());
  ASSERT_TRUE(archive) << archive.error().display();
  const auto entries = archive_entries(*archive);
  ASSERT_TRUE(entries);
  for (const auto& entry : *entries)
    if (entry.name == "assets/zeros.bin")
      EXPECT_EQ(entry.packed, entry.size);  // stored, not deflated
    else
      EXPECT_LT(entry.packed, entry.size + 64) << entry.name;
  auto read = read_bundle(*bytes);
  ASSERT_TRUE(read) << read.error().display();
  EXPECT_EQ(read->assets.at("assets/zeros.bin").size(), 4u << 20);
}

TEST(BundleWrite, refuses_names_the_reader_would_refuse) {
  for (const std::string name : {"assets/../x", "assets/a//b", "assets/", "other/x", "assets/dir/"}) {
    SCOPED_TRACE(name);
    DeckBundle bundle = sample_bundle();
    bundle.assets[name] = "x";
    auto bytes = write_bundle(bundle, 0);
    ASSERT_FALSE(bytes);
    EXPECT_EQ(bytes.error().kind, BundleError::Kind::Malformed);
  }
  DeckBundle bundle = sample_bundle();
  template_store_insert(bundle.deck.templates, "a/b", "t", std::make_shared<const Template>(small_template("t")));
  EXPECT_FALSE(write_bundle(bundle, 0));
}

TEST(BundleRead, unusable_templates_are_kept_and_written_back) {
  constexpr std::string_view vast_template =
      R"({"format_version":"0.16.0","id":"vast","name":"T","elements":[{"key":"k","opacity":1e39,)"
      R"("transform":{"x":0,"y":0,"w":1,"h":1},"kind":{"type":"icon","name":"i","color":"$colors.text"}}]})";
  const std::string deck = deck_json_text(new_deck("x"));
  const std::string bytes = raw_zip({
      {.name = "deck.json", .data = deck},
      {.name = "templates/base/newer.json", .data = R"({"format_version":"9.0.0","id":"newer"})"},
      {.name = "templates/base/other.json", .data = R"({"format_version":"0.16.0","id":"x","name":"T","elements":[]})"},
      {.name = "templates/base/ok.json", .data = R"({"format_version":"0.16.0","id":"ok","name":"T","elements":[]})"},
      // A number no 32-bit field holds: the template is kept as it was, never read as infinite.
      {.name = "templates/base/vast.json", .data = std::string(vast_template)},
  });
  auto archive = open_archive_bytes(bytes, bundle_archive_limits());
  ASSERT_TRUE(archive);
  auto read = read_deck_archive(*archive);
  ASSERT_TRUE(read) << read.error().display();
  EXPECT_EQ(read->skipped_templates,
            (std::vector<SkippedTemplate>{
                {"templates/base/newer.json"}, {"templates/base/other.json"}, {"templates/base/vast.json"}}));
  EXPECT_NE(read->bundle.deck.templates.find("base", "ok"), nullptr);
  auto again = write_bundle(read->bundle, 0);
  ASSERT_TRUE(again);
  auto reopened = open_archive_bytes(*again, bundle_archive_limits());
  ASSERT_TRUE(reopened);
  EXPECT_EQ(*read_archive_entry(*reopened, "templates/base/newer.json"), R"({"format_version":"9.0.0","id":"newer"})");
  EXPECT_EQ(*read_archive_entry(*reopened, "templates/base/vast.json"), vast_template);
}

TEST(BundleRead, document_failures) {
  auto with_deck = [](std::string deck_json) { return raw_zip({{.name = "deck.json", .data = std::move(deck_json)}}); };
  std::string version_100(100, '9');
  struct Case {
    std::string label;
    std::string bytes;
    std::string expected;
  };
  for (const Case& c : std::vector<Case>{
           {"no deck.json", raw_zip({{.name = "meta.json", .data = "{}"}}), "bundle has no deck.json entry"},
           {"two-part version", with_deck(R"({"format_version":"0.35"})"), "unsupported format version: 0.35"},
           {"letter first", with_deck(R"({"format_version":"v0.35.0"})"), "unsupported format version: v0.35.0"},
           {"number version", with_deck(R"({"format_version":35})"), "deck.json: missing format_version"},
           {"newer patch", with_deck(R"({"format_version":"0.35.1"})"),
            "deck format 0.35.1 is newer than supported format 0.35.0"},
           {"newer major", with_deck(R"({"format_version":"1.0.0"})"),
            "deck format 1.0.0 is newer than supported format 0.35.0"},
           {"long version", with_deck(R"({"format_version":")" + version_100 + R"("})"),
            "unsupported format version: " + version_100.substr(0, 64)},
           {"not an archive", "PK", "not a .deck bundle: Not a zip archive"},
       }) {
    SCOPED_TRACE(c.label);
    auto read = read_bundle(c.bytes);
    ASSERT_FALSE(read);
    EXPECT_EQ(shown(read.error()), c.expected);
  }
  auto not_json = read_bundle(with_deck("{"));
  ASSERT_FALSE(not_json);
  EXPECT_TRUE(not_json.error().display().starts_with("malformed bundle: deck.json: ")) << not_json.error().display();
}

TEST(BundleRead, meta_is_never_read) {
  const std::string deck = deck_json_text(new_deck("x"));
  EXPECT_TRUE(read_bundle(raw_zip({{.name = "deck.json", .data = deck}})));
  EXPECT_TRUE(read_bundle(raw_zip({{.name = "deck.json", .data = deck}, {.name = "meta.json", .data = "{"}})));
}

TEST(BundleSave, replaces_and_leaves_no_temporary) {
  const auto folder = scratch_folder();
  const auto target = folder / "talk.deck";
  write_file(target, "old");
  ASSERT_TRUE(save_bundle(target, sample_bundle()));
  EXPECT_FALSE(std::filesystem::exists(folder / "talk.deck.tmp"));
  auto opened = open_bundle_file(target);
  ASSERT_TRUE(opened) << opened.error().display();
  EXPECT_EQ(opened->bundle.assets, sample_bundle().assets);
  EXPECT_TRUE(open_bundle(target));
  // A leftover temporary of someone else's is neither followed nor truncated.
  write_file(folder / "talk.deck.tmp", "someone else's");
  ASSERT_TRUE(save_bundle(target, sample_bundle()));
  EXPECT_EQ(read_file(folder / "talk.deck.tmp"), "someone else's");
  std::filesystem::remove_all(folder);
}

TEST(BundleSave, failures_leave_the_old_file) {
  const auto folder = scratch_folder();
  // A parent that is a regular file fails even for root.
  write_file(folder / "plain", "x");
  auto into_file = save_bundle(folder / "plain" / "talk.deck", sample_bundle());
  ASSERT_FALSE(into_file);
  EXPECT_EQ(into_file.error().kind, BundleError::Kind::Io);
  EXPECT_EQ(into_file.error().display(), "i/o error: Not a directory");

  // A deck the reader would refuse is never renamed over the old file.
  const auto target = folder / "talk.deck";
  write_file(target, "old");
  DeckBundle empty = sample_bundle();
  empty.deck.slides.clear();
  auto refused = save_bundle(target, empty);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().display(), "malformed bundle: deck.json: slides must not be empty");
  EXPECT_EQ(read_file(target), "old");
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    EXPECT_FALSE(entry.path().string().ends_with(".tmp")) << entry.path();
  std::filesystem::remove_all(folder);
}

TEST(BundleNames, template_entry_names) {
  using Split = std::optional<std::pair<std::string, std::string>>;
  EXPECT_EQ(parse_template_entry_name("templates/base/cover.json"), (Split{{"base", "cover"}}));
  for (const char* name : {"templates/cover.json", "templates//cover.json", "templates/base/.json",
                           "templates/base/a/b.json", "templates/base/a.txt"})
    EXPECT_EQ(parse_template_entry_name(name), std::nullopt) << name;
}

}  // namespace
}  // namespace lumivale::core
