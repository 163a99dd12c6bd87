#include "lumivale/pdf/writer.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "lumivale/json/value.hpp"
#include "lumivale/json/writer.hpp"
#include "lumivale/pdf/content.hpp"
#include "lumivale/pdf/testing/pdf_file.hpp"

namespace lumivale::pdf {
namespace {

constexpr std::string_view header = "%PDF-1.7\n%\x80\x80\x80\x80\n\n";

// What follows the header.
std::string body(const Writer& pdf) { return std::string(pdf.bytes().substr(header.size())); }

using testing::expect_qpdf_clean;
using testing::object_value;
using testing::PdfFile;
using testing::qpdf_objects;

// Checks every in-use entry of the cross-reference table against the file:
// the entry's offset is where "N 0 obj" starts.
void expect_table_points_at_objects(std::string_view file) {
  const auto start = file.rfind("startxref\n");
  ASSERT_NE(start, std::string_view::npos);
  const std::size_t table = std::stoul(std::string(file.substr(start + 10)));
  ASSERT_EQ(file.substr(table, 7), "xref\n0 ");
  std::size_t at = table + 7;
  const std::size_t count = std::stoul(std::string(file.substr(at)));
  at = file.find('\n', at) + 1;
  for (std::size_t number = 0; number < count; ++number, at += 20) {
    const std::string_view entry = file.substr(at, 20);
    ASSERT_EQ(entry.substr(18), " \n") << "entries are 20 bytes";
    if (entry[17] != 'n') continue;
    const std::size_t offset = std::stoul(std::string(entry.substr(0, 10)));
    EXPECT_EQ(file.substr(offset, std::to_string(number).size() + 6), std::to_string(number) + " 0 obj")
        << "object " << number;
  }
  EXPECT_EQ(file.substr(at, 8), "trailer\n");
}

TEST(Writer, starts_with_the_header) {
  Writer pdf;
  EXPECT_EQ(pdf.bytes(), header);
}

TEST(ObjectNumbers, run_from_1_and_report_the_end_of_the_32_bit_range_as_an_error) {
  ObjectNumbers numbers;
  EXPECT_EQ(numbers.take(), Ref{1});
  EXPECT_EQ(numbers.take(), Ref{2});

  ObjectNumbers last(std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(last.take(), Ref{std::numeric_limits<std::int32_t>::max()});
  for (int i = 0; i < 2; ++i) {
    const auto spent = last.take();
    ASSERT_FALSE(spent);
    EXPECT_EQ(spent.error().display(), "indirect reference out of valid range");
    EXPECT_EQ(spent.error().debug(), "OutOfObjectNumbers(indirect reference out of valid range)");
  }
  EXPECT_FALSE(ObjectNumbers(0).take());
  EXPECT_FALSE(ObjectNumbers(-5).take());
}

TEST(Writer, dictionaries_keep_their_key_order_and_values_are_separated_by_one_blank) {
  Writer pdf;
  pdf.begin_object(Ref{1}).begin_dict();
  pdf.key("Z").begin_array().real(0).real(0).real(595.28f).real(841.89f).end_array();
  pdf.key("A").begin_dict().key("B").boolean(true).key("C").null().end_dict();
  pdf.key("N").integer(-3).key("R").reference(Ref{12}).key("M").name("A B");
  pdf.key("S").literal_string("x").key("H").hex_string("\x01").key("T").text_string("\xC3\xA9");
  pdf.key("Nested").begin_array().begin_array().end_array().begin_dict().end_dict().integer(1).end_array();
  pdf.key("NaN").real(std::numeric_limits<float>::quiet_NaN());
  pdf.end_dict().end_object();
  EXPECT_EQ(body(pdf),
            "1 0 obj\n<</Z [0 0 595.28 841.89] /A <</B true /C null>> /N -3 /R 12 0 R /M /A#20B /S (x) "
            "/H <01> /T <FEFF00E9> /Nested [[] <<>> 1] /NaN 0>>\nendobj\n");
}

TEST(Writer, streams_carry_a_direct_length_first_then_their_keys) {
  Writer pdf;
  pdf.begin_stream(Ref{1}, "sh /A", StreamFilter::None).key("Type").name("CMap").end_stream();
  pdf.begin_stream(Ref{2}, "", StreamFilter::None).end_stream();
  EXPECT_EQ(body(pdf),
            "1 0 obj\n<</Length 5 /Type /CMap>>\nstream\nsh /A\nendstream\nendobj\n"
            "2 0 obj\n<</Length 0>>\nstream\n\nendstream\nendobj\n");
}

// The objects of a one-page document, each written by its own function so
// that tests can write them in any order.
struct SmallDocument {
  Ref catalog, pages, info, page, content;
  std::string content_bytes;

  explicit SmallDocument(Writer& pdf)
      : catalog(*pdf.allocate()),
        pages(*pdf.allocate()),
        info(*pdf.allocate()),
        page(*pdf.allocate()),
        content(*pdf.allocate()) {
    Content stream;
    stream.op("cm", 1, 0, 0, -1, 0, 841.89f);
    stream.save();
    stream.op("rg", 1.0f, 0.5f, 0.0f);
    stream.op("re", 10, 10, 100.5f, 50);
    stream.op("f");
    stream.restore();
    content_bytes = std::move(stream).take();
  }

  void write_catalog(Writer& pdf) const {
    pdf.begin_object(catalog).begin_dict();
    pdf.key("Type").name("Catalog").key("Pages").reference(pages).key("Lang").text_string("fr");
    pdf.end_dict().end_object();
  }
  void write_info(Writer& pdf) const {
    pdf.begin_object(info).begin_dict();
    pdf.key("Title").text_string("D\xC3\xA9mo (draft)").key("Producer").text_string("Lumivale");
    pdf.end_dict().end_object();
  }
  void write_pages(Writer& pdf) const {
    pdf.begin_object(pages).begin_dict();
    pdf.key("Type").name("Pages").key("Kids").begin_array().reference(page).end_array().key("Count").integer(1);
    pdf.end_dict().end_object();
  }
  void write_page(Writer& pdf) const {
    pdf.begin_object(page).begin_dict();
    pdf.key("Type").name("Page").key("Parent").reference(pages);
    pdf.key("MediaBox").begin_array().real(0).real(0).real(595.28f).real(841.89f).end_array();
    pdf.key("Contents").reference(content);
    pdf.key("Resources").begin_dict().key("Font").begin_dict().end_dict().end_dict();
    pdf.end_dict().end_object();
  }
  void write_content(Writer& pdf) const {
    pdf.begin_stream(content, content_bytes, StreamFilter::Deflate).end_stream();
  }
};

TEST(Writer, a_small_document_passes_qpdf_and_reads_back_as_written) {
  Writer pdf;
  const SmallDocument document(pdf);
  // Numbers are taken ahead; the file holds 1, 3, 2, then the content before its page.
  document.write_catalog(pdf);
  document.write_info(pdf);
  document.write_pages(pdf);
  document.write_content(pdf);
  document.write_page(pdf);
  const std::string bytes = std::move(pdf).finish(document.catalog, document.info);
  EXPECT_TRUE(bytes.ends_with("trailer\n<</Size 6 /Root 1 0 R /Info 3 0 R>>\nstartxref\n" +
                              std::to_string(bytes.find("xref\n")) + "\n%%EOF\n"));
  EXPECT_LT(bytes.find("1 0 obj"), bytes.find("3 0 obj"));
  EXPECT_LT(bytes.find("3 0 obj"), bytes.find("2 0 obj"));
  expect_table_points_at_objects(bytes);

  const PdfFile file(bytes);
  expect_qpdf_clean(file);
  const json::Value objects = qpdf_objects(file);
  // A member as compact JSON text.
  const auto member = [](const json::Value& value, std::string_view key) {
    const json::Value* found = value.find(key);
    return found ? json::print(*found) : "missing " + std::string(key);
  };
  const json::Value& catalog = object_value(objects, "obj:1 0 R");
  EXPECT_EQ(member(catalog, "/Type"), "\"/Catalog\"");
  EXPECT_EQ(member(catalog, "/Pages"), "\"2 0 R\"");
  EXPECT_EQ(member(catalog, "/Lang"), "\"u:fr\"");
  const json::Value& info = object_value(objects, "obj:3 0 R");
  EXPECT_EQ(member(info, "/Title"), "\"u:D\xC3\xA9mo (draft)\"");
  EXPECT_EQ(member(info, "/Producer"), "\"u:Lumivale\"");
  EXPECT_EQ(member(object_value(objects, "obj:4 0 R"), "/MediaBox"), "[0,0,595.28,841.89]");
  const json::Value* stream = objects.find("obj:5 0 R") ? objects.find("obj:5 0 R")->find("stream") : nullptr;
  ASSERT_NE(stream, nullptr);
  const std::size_t data_start = bytes.find("stream\n", bytes.find("5 0 obj")) + 7;
  const std::size_t data_length = bytes.find("\nendstream", data_start) - data_start;
  EXPECT_EQ(member(*stream, "dict"), "{\"/Filter\":\"/FlateDecode\",\"/Length\":" + std::to_string(data_length) + "}");
  EXPECT_EQ(json::print(object_value(objects, "trailer")), "{\"/Info\":\"3 0 R\",\"/Root\":\"1 0 R\",\"/Size\":6}");

  // qpdf inflates the stream back to the content written; poppler reads the text strings.
  const auto content = file.run("qpdf --show-object=5 --filtered-stream-data");
  EXPECT_EQ(content.status, 0);
  EXPECT_EQ(content.output, "1 0 0 -1 0 841.89 cm\nq\n1 0.5 0 rg\n10 10 100.5 50 re\nf\nQ");
  const auto info_text = file.run("pdfinfo");
  EXPECT_NE(info_text.output.find("Title:           D\xC3\xA9mo (draft)\n"), std::string::npos) << info_text.output;
  EXPECT_NE(info_text.output.find("Producer:        Lumivale\n"), std::string::npos) << info_text.output;
  EXPECT_NE(info_text.output.find("Page size:       595.28 x 841.89 pts"), std::string::npos) << info_text.output;
}

TEST(Writer, the_order_objects_are_written_in_changes_nothing_a_reader_sees) {
  using Step = void (SmallDocument::*)(Writer&) const;
  const std::vector<std::vector<Step>> orders = {
      {&SmallDocument::write_catalog, &SmallDocument::write_pages, &SmallDocument::write_info,
       &SmallDocument::write_page, &SmallDocument::write_content},
      {&SmallDocument::write_content, &SmallDocument::write_page, &SmallDocument::write_info,
       &SmallDocument::write_pages, &SmallDocument::write_catalog},
      {&SmallDocument::write_page, &SmallDocument::write_catalog, &SmallDocument::write_content,
       &SmallDocument::write_info, &SmallDocument::write_pages},
  };
  std::vector<json::Value> seen;
  for (const auto& order : orders) {
    Writer pdf;
    const SmallDocument document(pdf);
    for (Step step : order) (document.*step)(pdf);
    const std::string bytes = std::move(pdf).finish(document.catalog, document.info);
    expect_table_points_at_objects(bytes);
    const PdfFile file(bytes);
    expect_qpdf_clean(file);
    seen.push_back(qpdf_objects(file));
  }
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_TRUE(seen[0].is_object());
  EXPECT_EQ(seen[0], seen[1]);
  EXPECT_EQ(seen[0], seen[2]);
}

TEST(Writer, numbers_taken_and_never_written_are_free_entries) {
  Writer pdf;
  const Ref catalog = *pdf.allocate();
  const Ref unused = *pdf.allocate();
  const Ref pages = *pdf.allocate();
  const Ref also_unused = *pdf.allocate();
  const Ref info = *pdf.allocate();
  pdf.begin_object(catalog).begin_dict().key("Type").name("Catalog").key("Pages").reference(pages);
  pdf.end_dict().end_object();
  pdf.begin_object(pages).begin_dict().key("Type").name("Pages").key("Kids").begin_array().end_array();
  pdf.key("Count").integer(0).end_dict().end_object();
  pdf.begin_object(info).begin_dict().end_dict().end_object();
  const std::string bytes = std::move(pdf).finish(catalog, info);
  // Entry 0 heads the list of free numbers, the last one ends it.
  const std::string_view table = std::string_view(bytes).substr(bytes.find("xref\n"));
  EXPECT_TRUE(table.starts_with("xref\n0 6\n0000000002 65535 f \n")) << table;
  EXPECT_NE(table.find(" n \n0000000004 00000 f \n"), std::string_view::npos) << table;
  EXPECT_NE(table.find(" n \n0000000000 00000 f \n"), std::string_view::npos) << table;
  (void)unused;
  (void)also_unused;
  expect_table_points_at_objects(bytes);
  const PdfFile file(bytes);
  expect_qpdf_clean(file);
}

}  // namespace
}  // namespace lumivale::pdf
