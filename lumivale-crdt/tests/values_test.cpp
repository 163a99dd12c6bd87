#include "lumivale/crdt/values.hpp"

#include <gtest/gtest.h>

#include "lumivale/core/model/deck.hpp"
#include "lumivale/crdt/records.hpp"
#include "test_support.hpp"

namespace lumivale::crdt {
namespace {

using testing::map_root;
using testing::read;
using testing::write;

class ValuesTest : public ::testing::Test {
 protected:
  ValuesTest() : map_(map_root(document_, "m")) {
    ydoc::WriteTxn txn = write(document_);
    (void)map_.insert(txn, "plain", ydoc::Any("hello"));
    (void)map_.insert_text(txn, "shared", "{\"w\":1.0,\"h\":2.0}");
    (void)map_.insert(txn, "number", ydoc::Any(2.5));
    (void)map_.insert(txn, "bigint", ydoc::Any(std::int64_t{7}));
    (void)map_.insert(txn, "flag", ydoc::Any(true));
    (void)map_.insert(txn, "null", ydoc::Any(ydoc::Any::Null{}));
  }

  OptionalValue at(std::string_view key) { return map_.get(read(document_), key); }

  SharedDocument document_;
  ydoc::MapRef map_;
};

TEST_F(ValuesTest, each_form_reads_only_as_itself) {
  EXPECT_EQ(text_of_value(at("plain")), "hello");
  EXPECT_EQ(text_of_value(at("shared")), std::nullopt);
  EXPECT_EQ(text_of_value(at("missing")), std::nullopt);
  EXPECT_EQ(text_content_of_value(read(document_), at("shared")), "{\"w\":1.0,\"h\":2.0}");
  EXPECT_EQ(text_content_of_value(read(document_), at("plain")), std::nullopt);
  EXPECT_EQ(number_of_value(at("number")), 2.5);
  EXPECT_EQ(number_of_value(at("bigint")), std::nullopt);  // a BigInt is no number
  EXPECT_EQ(number_of_value(at("flag")), std::nullopt);
  EXPECT_EQ(bool_of_value(at("flag")), true);
  EXPECT_EQ(bool_of_value(at("null")), std::nullopt);
  EXPECT_EQ(read_text_field(read(document_), map_, "plain"), "hello");
}

TEST_F(ValuesTest, json_field_takes_only_white_space_after_the_value) {
  struct Case {
    const char* text;
    bool reads;
  };
  const Case cases[] = {
      {R"({"w":1.0,"h":2.0})", true},   {"{\"w\":1.0,\"h\":2.0} \r\n\t", true},
      {R"({"w":1.0,"h":2.0},)", false}, {R"({"w":1.0,"h":2.0} {"w":1.0,"h":2.0})", false},
      {R"({"w":1.0})", false},          {"", false},
  };
  for (const Case& c : cases) {
    {
      ydoc::WriteTxn txn = write(document_);
      (void)map_.insert(txn, "size", ydoc::Any(c.text));
    }
    std::optional<core::Size> size = read_json_field<core::Size>(at("size"));
    EXPECT_EQ(size.has_value(), c.reads) << c.text;
    if (size) {
      EXPECT_EQ(*size, (core::Size{1.0, 2.0}));
    }
  }
  // The same JSON held by a shared text is another form.
  EXPECT_EQ(read_json_field<core::Size>(at("shared")), std::nullopt);
  EXPECT_EQ(read_json_field<core::Size>(at("missing")), std::nullopt);
}

TEST(UlidText, only_twenty_six_characters_parse) {
  EXPECT_TRUE(parse_ulid_text("01HV0000000000000000000001").has_value());
  EXPECT_FALSE(parse_ulid_text("01HV000000000000000000001").has_value());
  EXPECT_FALSE(parse_ulid_text("01HV00000000000000000000001").has_value());
  EXPECT_FALSE(parse_ulid_text("").has_value());
}

}  // namespace
}  // namespace lumivale::crdt
