// Updates that must be refused, and the content operations a document needs.
// The golden fixtures prove the accepted side.
#include <gtest/gtest.h>

#include "lumivale/ydoc/content.hpp"
#include "lumivale/ydoc/update.hpp"
#include "test_support.hpp"

namespace lumivale::ydoc {
namespace {

using testing::from_hex;
using testing::to_hex;

// Hex of an update with one section (client 1 from clock 0) holding `structs`
// structs spelled by `body`, and an empty delete set.
std::string one_section(const std::string& body, int structs = 1) {
  return "01 0" + std::to_string(structs) + " 01 00 " + body + " 00";
}

TEST(DecodeUpdate, refuses_malformed_updates_with_an_error_value) {
  const struct {
    const char* what;
    std::string hex;
    ErrorKind kind;
    std::size_t offset;
    std::uint64_t value = 0;
  } cases[] = {
      {"empty input", "", ErrorKind::UnexpectedEnd, 0},
      {"no delete set", "00", ErrorKind::UnexpectedEnd, 1},
      {"trailing bytes", "00 00 ff", ErrorKind::TrailingBytes, 2},
      {"2^53 - 1 sections claimed", "ff ff ff ff ff ff ff 0f 00", ErrorKind::UnexpectedEnd, 0},
      {"2^53 - 1 structs claimed", "01 ff ff ff ff ff ff ff 0f 01 00 00 00", ErrorKind::UnexpectedEnd, 1},
      {"client id 2^53", "01 01 80 80 80 80 80 80 80 10 00 00 01 00", ErrorKind::IntegerOutOfRange, 2},
      {"struct kind 11", one_section("0b 01"), ErrorKind::UnknownContentRef, 4, 11},
      {"struct kind 31", one_section("1f 01"), ErrorKind::UnknownContentRef, 4, 31},
      {"shared type kind 7", one_section("07 01 01 6d 07"), ErrorKind::UnknownTypeRef, 8, 7},
      {"shared type kind 200", one_section("07 01 01 6d c8 01"), ErrorKind::UnknownTypeRef, 8, 200},
      {"parent marker 2", one_section("04 02 01 61"), ErrorKind::InvalidParentInfo, 5, 2},
      {"string of 2^50 bytes", one_section("04 01 01 74 80 80 80 80 80 80 80 02 61"), ErrorKind::UnexpectedEnd, 8},
      {"string of 2^60 bytes", one_section("04 01 01 74 80 80 80 80 80 80 80 80 10 61"), ErrorKind::IntegerOutOfRange,
       8},
      {"binary of 2^50 bytes", one_section("03 01 01 74 80 80 80 80 80 80 80 02 61"), ErrorKind::UnexpectedEnd, 8},
      {"2^50 Any values", one_section("08 01 01 74 80 80 80 80 80 80 80 02 7e"), ErrorKind::UnexpectedEnd, 8},
      {"over-long UTF-8 string", one_section("04 01 01 74 02 c0 80"), ErrorKind::InvalidUtf8, 9},
      {"surrogate in a string", one_section("04 01 01 74 04 61 ed a0 80"), ErrorKind::InvalidUtf8, 10},
      {"code point above U+10FFFF", one_section("04 01 01 74 04 f4 90 80 80"), ErrorKind::InvalidUtf8, 9},
      {"string cut inside a character", one_section("04 01 01 74 02 61 e2"), ErrorKind::InvalidUtf8, 10},
      {"root name", one_section("04 01 01 ff 01 61"), ErrorKind::InvalidUtf8, 7},
      {"map key", one_section("28 01 01 6d 01 ff 01 77 01 76"), ErrorKind::InvalidUtf8, 9},
      {"Any string", one_section("28 01 01 6d 01 6b 01 77 01 ff"), ErrorKind::InvalidUtf8, 13},
      {"format key", one_section("06 01 01 74 01 ff 04 6e 75 6c 6c"), ErrorKind::InvalidUtf8, 9},
      {"sub-document guid", one_section("09 01 01 6d 01 ff 76 00"), ErrorKind::InvalidUtf8, 9},
      {"embed that is not JSON", one_section("05 01 01 74 01 7b"), ErrorKind::InvalidJson, 8},
      {"format value undefined", one_section("06 01 01 74 01 62 09 75 6e 64 65 66 69 6e 65 64"), ErrorKind::InvalidJson,
       10},
      {"legacy JSON with quotes", one_section("02 01 01 6c 01 07 7b 27 61 27 3a 31 7d"), ErrorKind::InvalidJson, 9},
      {"unknown Any tag", one_section("08 01 01 61 01 73"), ErrorKind::UnknownAnyTag, 9, 0x73},
      {"empty section", "02 00 01 00 01 02 00 04 01 01 74 01 61 00", ErrorKind::EmptyClientSection, 1, 1},
      {"second section of a client", "02 01 01 00 04 01 01 74 01 61 01 01 01 04 01 01 74 01 62 00",
       ErrorKind::DuplicateClient, 10, 1},
      {"GC of length 0", one_section("00 00"), ErrorKind::EmptyStruct, 4},
      {"skip of length 0", one_section("0a 00"), ErrorKind::EmptyStruct, 4},
      {"empty string", one_section("04 01 01 74 00"), ErrorKind::EmptyStruct, 8},
      {"no Any values", one_section("08 01 01 61 00"), ErrorKind::EmptyStruct, 8},
      {"deleted content of length 0", one_section("01 01 01 61 00"), ErrorKind::EmptyStruct, 8},
      {"struct past clock 2^53 - 1", "01 01 01 ff ff ff ff ff ff ff 0f 00 01 00", ErrorKind::ClockOverflow, 11, 1},
      {"delete range past 2^53 - 1", "00 01 07 01 ff ff ff ff ff ff ff 0f 01", ErrorKind::ClockOverflow, 4, 7},
      {"delete set cut short", "00 01 01 01 00", ErrorKind::UnexpectedEnd, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto decoded = decode_update_v1(from_hex(c.hex));
    ASSERT_FALSE(decoded.has_value());
    EXPECT_EQ(decoded.error(), (Error{c.kind, c.offset, c.value})) << decoded.error().debug();
  }
}

TEST(DecodeUpdate, keeps_the_map_entry_bit_of_items_with_origins) {
  // A map overwrite: origin set, key not repeated, info bit 0x20 kept.
  const Bytes bytes = from_hex("01 01 01 01 a8 01 00 01 7d 02 00");
  const auto update = decode_update_v1(bytes);
  ASSERT_TRUE(update.has_value()) << update.error().debug();
  const Item& item = std::get<Item>(update->clients[0].structs[0]);
  EXPECT_TRUE(item.has_parent_sub);
  EXPECT_FALSE(item.parent_sub.has_value());
  EXPECT_EQ(to_hex(encode_update_v1(*update)), to_hex(bytes));
}

StringContent text(std::string_view utf8) { return StringContent::from_utf8(utf8); }

TEST(StringContent, measures_utf16_and_mends_ill_formed_text) {
  const struct {
    std::string input;
    std::string text;
    Clock length;
  } cases[] = {
      {"abc", "abc", 3},
      {"a\xF0\x9F\x98\x80"
       "b",
       "a\xF0\x9F\x98\x80"
       "b",
       4},  // a pair counts two
      {"\xC3\xA9", "\xC3\xA9", 1},
      {"a\xFF"
       "b",
       "a\xEF\xBF\xBD"
       "b",
       3},
      {"\xE2\x82", "\xEF\xBF\xBD", 1},  // one replacement for a cut-short sequence
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    const StringContent content = text(c.input);
    EXPECT_EQ(content.text, c.text);
    EXPECT_EQ(content.utf16_length, c.length);
  }
}

TEST(SplitContent, cuts_at_utf16_offsets_and_mends_split_pairs) {
  const std::string pair = "\xF0\x9F\x98\x80";
  const std::string replacement = "\xEF\xBF\xBD";
  // Offsets past the middle are found from the end: pairs on both sides.
  const struct {
    std::string source;
    Clock offset;
    std::string left;
    std::string right;
  } cases[] = {
      {"a" + pair + "bc", 1, "a", pair + "bc"},
      {"a" + pair + "bc", 2, "a" + replacement, replacement + "bc"},  // as yjs splits it
      {"a" + pair + "bc", 3, "a" + pair, "bc"},
      {"a" + pair + "bc", 4, "a" + pair + "b", "c"},
      {"ab" + pair + "c", 3, "ab" + replacement, replacement + "c"},
      {"ab" + pair + "c", 4, "ab" + pair, "c"},
      {"ab" + pair + pair, 4, "ab" + pair, pair},
      {"ab" + pair + pair, 5, "ab" + pair + replacement, replacement},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source + " at " + std::to_string(c.offset));
    Content left = text(c.source);
    const Clock length = content_length(left);
    Encoder tail;
    write_content(tail, left, c.offset);
    const auto right = split_content(left, c.offset);
    ASSERT_TRUE(right.has_value());
    EXPECT_EQ(std::get<StringContent>(left), (StringContent{c.left, c.offset}));
    EXPECT_EQ(std::get<StringContent>(*right), (StringContent{c.right, length - c.offset}));
    Encoder expected;
    expected.write_var_string(c.right);
    EXPECT_EQ(tail.bytes(), expected.bytes());
  }
}

TEST(SplitContent, splits_runs_and_merges_them_back) {
  const Content runs[] = {
      DeletedContent{5},
      AnyContent{{Any(1.0), Any("two"), Any(true)}},
      JsonContent{{"1", "undefined", "{}"}},
      text("abc"),
  };
  for (const Content& whole : runs) {
    SCOPED_TRACE(whole.index());
    Content left = whole;
    auto right = split_content(left, 1);
    ASSERT_TRUE(right.has_value());
    EXPECT_EQ(content_length(left), 1u);
    EXPECT_EQ(content_length(left) + content_length(*right), content_length(whole));
    EXPECT_TRUE(merge_content(left, std::move(*right)));
    EXPECT_EQ(left, whole);
  }
}

TEST(SplitContent, leaves_single_unit_kinds_whole) {
  Content kinds[] = {BinaryContent{{1}}, EmbedContent{"{}"}, FormatContent{"b", "true"}, TypeContent{TypeRef::Map, ""},
                     DocContent{"g", Any(Any::Object{})}};
  for (Content& content : kinds) {
    SCOPED_TRACE(content.index());
    EXPECT_FALSE(split_content(content, 1).has_value());
    Content other = content;
    EXPECT_FALSE(merge_content(content, std::move(other)));
  }
}

TEST(MergeContent, refuses_different_kinds) {
  Content left = text("a");
  Content right = AnyContent{{Any("b")}};
  EXPECT_FALSE(merge_content(left, std::move(right)));
  EXPECT_EQ(left, Content(text("a")));
  EXPECT_EQ(right, Content(AnyContent{{Any("b")}}));
}

TEST(Content, counts_positions_of_countable_kinds_only) {
  EXPECT_FALSE(content_countable(DeletedContent{2}));
  EXPECT_FALSE(content_countable(FormatContent{"b", "true"}));
  EXPECT_TRUE(content_countable(EmbedContent{"{}"}));
  EXPECT_TRUE(content_countable(TypeContent{}));
}

TEST(DeleteSet, sorts_merges_and_finds_ranges) {
  DeleteSet ds;
  ds.add(2, 10, 2);
  ds.add(2, 0, 3);
  ds.add(2, 3, 1);   // touches [0, 3)
  ds.add(2, 11, 4);  // overlaps [10, 12)
  ds.add(2, 20, 0);  // nothing
  ds.add(1, 5, 1);
  ds.sort_and_merge();
  EXPECT_EQ(ds.clients().at(2), (std::vector<DeleteRange>{{0, 4}, {10, 5}}));
  EXPECT_EQ(ds.clients().at(1), (std::vector<DeleteRange>{{5, 1}}));
  EXPECT_EQ(to_hex(ds.encode_v1()),
            "02"
            "02"
            "02"
            "0004"
            "0a05"
            "01"
            "01"
            "0501");
  const struct {
    Id id;
    bool deleted;
  } probes[] = {{{2, 0}, true},   {{2, 3}, true},  {{2, 4}, false}, {{2, 9}, false}, {{2, 14}, true},
                {{2, 15}, false}, {{1, 4}, false}, {{1, 5}, true},  {{3, 0}, false}};
  for (const auto& probe : probes) {
    EXPECT_EQ(ds.contains(probe.id), probe.deleted) << probe.id.client << ":" << probe.id.clock;
  }
}

// Adding into a merged set gives what sorting and merging the same ranges gives.
TEST(DeleteSet, add_merged_keeps_the_set_merged) {
  const std::vector<DeleteRange> start{{4, 2}, {10, 3}, {20, 1}};
  struct Case {
    const char* name;
    DeleteRange added;
    std::vector<DeleteRange> ranges;
  };
  const Case cases[] = {
      {"before everything", {0, 2}, {{0, 2}, {4, 2}, {10, 3}, {20, 1}}},
      {"touching the first", {2, 2}, {{2, 4}, {10, 3}, {20, 1}}},
      {"between two", {7, 1}, {{4, 2}, {7, 1}, {10, 3}, {20, 1}}},
      {"joining two", {6, 4}, {{4, 9}, {20, 1}}},
      {"inside one", {11, 1}, {{4, 2}, {10, 3}, {20, 1}}},
      {"over three", {3, 30}, {{3, 30}}},
      {"after everything", {21, 5}, {{4, 2}, {10, 3}, {20, 6}}},
      {"empty", {8, 0}, {{4, 2}, {10, 3}, {20, 1}}},
  };
  for (const Case& c : cases) {
    DeleteSet merged, sorted;
    for (const DeleteRange& r : start) {
      merged.add_merged(7, r.clock, r.length);
      sorted.add(7, r.clock, r.length);
    }
    merged.add_merged(7, c.added.clock, c.added.length);
    sorted.add(7, c.added.clock, c.added.length);
    sorted.sort_and_merge();
    EXPECT_EQ(merged.clients().at(7), c.ranges) << c.name;
    EXPECT_EQ(merged, sorted) << c.name;
  }
}

}  // namespace
}  // namespace lumivale::ydoc
