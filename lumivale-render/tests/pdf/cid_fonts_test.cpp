// Embedded fonts as PDF readers see them: the five objects of each font as
// qpdf reads them, and the subset program qpdf extracts, whose glyph i must
// draw the glyph the page showed with CID i.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "lumivale/json/value.hpp"
#include "lumivale/json/writer.hpp"
#include "lumivale/pdf/testing/pdf_file.hpp"
#include "lumivale/render/pdf/document.hpp"
#include "lumivale/render/pdf/fonts.hpp"
#include "lumivale/render/pdf/page_painter.hpp"
#include "lumivale/text/font.hpp"
#include "pdf_text_fixtures.hpp"

namespace lumivale::render::pdf {
namespace {

using lumivale::pdf::testing::object_value;
using lumivale::pdf::testing::PdfFile;

const std::string inter_static = "/usr/share/fonts/opentype/inter/Inter-Regular.otf";
const std::string jetbrains_italic = "/usr/share/fonts/truetype/jetbrains-mono/JetBrainsMono-Italic.ttf";

TEST(PdfSubsetTag, hashes_the_name_coordinates_and_glyphs) {
  const std::uint32_t glyphs[] = {0, 36};
  const std::int16_t bold[] = {9831};
  EXPECT_EQ(subset_tag(subset_hash("Inter-Regular", {}, glyphs)), "QGUSWH");
  EXPECT_EQ(subset_tag(subset_hash("Inter-Regular", {}, glyphs)), subset_tag(subset_hash("Inter-Regular", {}, glyphs)));
  EXPECT_NE(subset_tag(subset_hash("Inter-Regular", bold, glyphs)), "QGUSWH");
  EXPECT_EQ(subset_tag(0), "AAAAAA");
  EXPECT_EQ(subset_tag(25 + 26 * 1), "ZBAAAA");  // lowest digit first
}

// The glyph ids a run shows, in order of first use after .notdef: the CIDs' glyphs.
std::vector<std::uint32_t> cid_glyphs(const testing::TestRun& run) {
  std::vector<std::uint32_t> glyphs{0};
  for (const Glyph& glyph : run.glyphs) {
    if (std::find(glyphs.begin(), glyphs.end(), glyph.id) == glyphs.end()) glyphs.push_back(glyph.id);
  }
  return glyphs;
}

PdfExport export_runs(const std::vector<testing::TestRun>& runs, const FontSubsetter& subsetter = subset_font) {
  core::Deck deck;
  deck.slides.push_back(core::new_slide(400, 200));
  const auto paint = [&](const core::Slide&, PdfPagePainter& page) {
    page.document().fonts.subset = subsetter;
    for (const auto& run : runs) page.draw_glyph_run(run.draw());
    return std::vector<LinkArea>{};
  };
  ImageStore images;
  auto result = write_pdf_document(deck, images, "Polices", {}, paint);
  EXPECT_TRUE(result) << (result ? "" : result.error().display());
  return result ? std::move(*result) : PdfExport{};
}

const json::Value* at(const json::Value& value, std::initializer_list<std::string_view> keys) {
  const json::Value* found = &value;
  for (auto key : keys) {
    if (found == nullptr) return nullptr;
    found = found->find(key);
  }
  return found;
}

std::string printed(const json::Value* value) { return value ? json::print(*value) : "missing"; }

// "\"7 0 R\"" as the object's key and number.
std::string object_key(const json::Value* reference) {
  const std::string text = printed(reference);
  return "obj:" + text.substr(1, text.size() - 2);
}
std::string object_number(const json::Value* reference) {
  const std::string text = printed(reference);
  return text.substr(1, text.find(' ') - 1);
}

std::vector<double> numbers(const json::Value* array) {
  std::vector<double> out;
  if (!array || !array->is_array()) return out;
  for (const auto& item : array->as_array()) out.push_back(std::stod(json::print(item)));
  return out;
}

// The widths of "W" as [0 [w0 w1 ...]].
std::vector<double> widths_of(const json::Value& cid_font) {
  const json::Value* w = at(cid_font, {"/W"});
  if (!w || !w->is_array() || w->as_array().size() != 2 || json::print(w->as_array()[0]) != "0") {
    ADD_FAILURE() << printed(w);
    return {};
  }
  return numbers(&w->as_array()[1]);
}

// The objects of the font at resource `name` of page 1.
struct EmbeddedFont {
  json::Value objects;
  const json::Value* type0 = nullptr;
  const json::Value* cid_font = nullptr;
  const json::Value* descriptor = nullptr;
  const json::Value* program = nullptr;  // the stream's dictionary
  std::string program_number;
};

EmbeddedFont embedded_font(const PdfFile& file, std::string_view name) {
  EmbeddedFont font;
  font.objects = lumivale::pdf::testing::qpdf_objects(file);
  const json::Value& page = object_value(font.objects, "obj:4 0 R");
  font.type0 = &object_value(font.objects, object_key(at(page, {"/Resources", "/Font", name})));
  const json::Value* descendants = at(*font.type0, {"/DescendantFonts"});
  if (!descendants || !descendants->is_array() || descendants->as_array().empty()) return font;
  font.cid_font = &object_value(font.objects, object_key(&descendants->as_array()[0]));
  font.descriptor = &object_value(font.objects, object_key(at(*font.cid_font, {"/FontDescriptor"})));
  const json::Value* file_reference = at(*font.descriptor, {"/FontFile2"});
  if (!file_reference) file_reference = at(*font.descriptor, {"/FontFile3"});
  font.program = at(font.objects, {object_key(file_reference), "stream", "dict"});
  font.program_number = object_number(file_reference);
  return font;
}

// Glyph i of the extracted program draws the source glyph of CID i at the
// same coordinates, and "W" holds the source advances.
void expect_glyphs_in_cid_order(const PdfFile& file, const EmbeddedFont& font, const text::FontData& source,
                                std::span<const std::int16_t> coords, std::span<const std::uint32_t> glyphs,
                                double tolerance) {
  const auto program = file.run("qpdf --show-object=" + font.program_number + " --filtered-stream-data");
  ASSERT_EQ(program.status, 0) << program.output;
  const text::FontData subset_data{blob::Blob::from_bytes({program.output.begin(), program.output.end()}), 0};
  const auto subset = text::Font::open(subset_data);
  const auto full = text::Font::open(source);
  ASSERT_TRUE(subset && full);
  const auto at_subset = subset->instance(subset->units_per_em());
  const auto at_source = full->instance(full->units_per_em(), coords);
  const auto cid_widths = widths_of(*font.cid_font);
  ASSERT_EQ(cid_widths.size(), glyphs.size());
  for (std::size_t cid = 0; cid < glyphs.size(); ++cid) {
    const auto expected = at_source.outline(glyphs[cid]);
    const auto actual = at_subset.outline(static_cast<std::uint32_t>(cid));
    ASSERT_TRUE(expected && actual) << cid;
    ASSERT_EQ(actual->verbs, expected->verbs) << "CID " << cid;
    for (std::size_t p = 0; p < actual->points.size(); ++p) {
      EXPECT_NEAR(actual->points[p].x, expected->points[p].x, tolerance) << "CID " << cid << " point " << p;
      EXPECT_NEAR(actual->points[p].y, expected->points[p].y, tolerance) << "CID " << cid << " point " << p;
    }
    const double scale = 1000.0 / full->units_per_em();
    EXPECT_NEAR(cid_widths[cid], at_source.advance(glyphs[cid]) * scale, 1e-3) << "CID " << cid;
  }
}

TEST(PdfCidFonts, write_truetype_cff_and_instanced_subsets) {
  const text::AxisValue bold[] = {{text::tag("wght"), 700.0f}};
  const std::vector<std::int16_t> at_700 = text::normalize_variation_location(testing::inter(), bold);
  struct Case {
    std::string name;
    text::FontData font;
    std::vector<std::int16_t> coords;
    std::string text;
    std::string postscript;
    std::string subtype;
    std::string program_key;  // the key the descriptor gives the program
    int flags;
    double stem_v;
    double tolerance;  // an instance rounds its points to whole units
  };
  const std::vector<Case> cases = {
      {"TrueType with composites",
       testing::dejavu(),
       {},
       "z\xC7\x84 Ava",
       "DejaVuSans",
       "/CIDFontType2",
       "/FontFile2",
       4,
       95.4,
       0},
      {"CFF",
       testing::font_file(inter_static),
       {},
       "zyx Ava",
       "Inter-Regular",
       "/CIDFontType0",
       "/FontFile3",
       4,
       95.4,
       0},
      {"variable at wght 700", testing::inter(), at_700, "zyx Ava", "Inter", "/CIDFontType2", "/FontFile2", 4,
       10 + 0.244 * 650, 1},
      {"monospaced italic",
       testing::font_file(jetbrains_italic),
       {},
       "Mono",
       "JetBrainsMono-Italic",
       "/CIDFontType2",
       "/FontFile2",
       69,
       95.4,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TestRun run = testing::line_run(c.font, c.text);
    run.base.coords = c.coords;
    const PdfExport exported = export_runs({run});
    EXPECT_TRUE(exported.warnings.empty());
    const PdfFile file(exported.bytes);
    lumivale::pdf::testing::expect_qpdf_clean(file);
    const EmbeddedFont font = embedded_font(file, "/F0");
    ASSERT_TRUE(font.cid_font && font.descriptor && font.program) << printed(font.type0);

    const std::string base_font = printed(at(*font.type0, {"/BaseFont"}));
    EXPECT_EQ(base_font.size(), 2 + 1 + 6 + 1 + c.postscript.size()) << base_font;
    EXPECT_TRUE(base_font.ends_with("+" + c.postscript + "\"")) << base_font;
    EXPECT_EQ(printed(at(*font.type0, {"/Encoding"})), "\"/Identity-H\"");
    EXPECT_EQ(printed(at(*font.cid_font, {"/Subtype"})), "\"" + c.subtype + "\"");
    EXPECT_EQ(printed(at(*font.cid_font, {"/BaseFont"})), base_font);
    EXPECT_EQ(printed(at(*font.cid_font, {"/DW"})), "0");
    EXPECT_EQ(printed(at(*font.descriptor, {"/FontName"})), base_font);
    EXPECT_EQ(printed(at(*font.descriptor, {"/Flags"})), std::to_string(c.flags));
    EXPECT_NEAR(std::stod(printed(at(*font.descriptor, {"/StemV"}))), c.stem_v, 0.05);
    EXPECT_TRUE(at(*font.descriptor, {c.program_key}));
    const bool cff = c.subtype == "/CIDFontType0";
    EXPECT_EQ(printed(at(*font.cid_font, {"/CIDToGIDMap"})), cff ? "missing" : "\"/Identity\"");
    EXPECT_EQ(printed(at(*font.program, {"/Subtype"})), cff ? "\"/OpenType\"" : "missing");
    EXPECT_EQ(at(*font.program, {"/Length1"}) == nullptr, cff);
    expect_glyphs_in_cid_order(file, font, c.font, c.coords, cid_glyphs(run), c.tolerance);
  }
}

// DejaVu Sans with head's box emptied. Its OS/2 table (version 1) has no cap height.
text::FontData dejavu_without_box() {
  std::vector<std::uint8_t> bytes(testing::dejavu().blob.bytes().begin(), testing::dejavu().blob.bytes().end());
  const auto head = text::face_table(testing::dejavu(), text::tag("head"));
  const auto at_box = static_cast<std::size_t>(head.data() - testing::dejavu().blob.data()) + 36;
  std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(at_box), 8, 0);
  return {blob::Blob::from_bytes(std::move(bytes)), 0};
}

TEST(PdfCidFonts, descriptor_falls_back_on_ascent_and_descent) {
  const auto metrics_of = [](const text::FontData& data) {
    const PdfExport exported = export_runs({testing::line_run(data, "Hi")});
    const PdfFile file(exported.bytes);
    const EmbeddedFont font = embedded_font(file, "/F0");
    EXPECT_TRUE(font.descriptor);
    if (!font.descriptor) return std::vector<double>{};
    std::vector<double> values = numbers(at(*font.descriptor, {"/FontBBox"}));
    for (const char* key : {"/Ascent", "/Descent", "/CapHeight", "/ItalicAngle"}) {
      values.push_back(std::stod(printed(at(*font.descriptor, {key}))));
    }
    return values;
  };
  // DejaVu Sans: 2048 units per em, hhea ascender 1901 and descender -483.
  const double s = 1000.0 / 2048.0;
  const auto boxed = metrics_of(testing::dejavu());
  const auto unboxed = metrics_of(dejavu_without_box());
  ASSERT_EQ(boxed.size(), 8u);
  ASSERT_EQ(unboxed.size(), 8u);
  const std::vector<double> box = {-2090 * s, -948 * s, 3673 * s, 2524 * s};
  const std::vector<double> fallback = {0, -483 * s, 1000, 1901 * s};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_NEAR(boxed[i], box[i], 1e-3) << i;
    EXPECT_NEAR(unboxed[i], fallback[i], 1e-3) << i;
  }
  for (const auto* values : {&boxed, &unboxed}) {
    EXPECT_NEAR((*values)[4], 1901 * s, 1e-3);
    EXPECT_NEAR((*values)[5], -483 * s, 1e-3);
    EXPECT_EQ((*values)[6], (*values)[4]);  // no cap height: the ascent
    EXPECT_EQ((*values)[7], 0);
  }
}

// Succeeds for the registration trial (.notdef alone) and fails at the end.
std::optional<std::string> subset_failing_late(const text::FontData& data, const text::Font& face,
                                               std::span<const std::int16_t> coords, const GlyphRemapper& remapper) {
  if (remapper.glyphs().size() > 1) return std::nullopt;
  return subset_font(data, face, coords, remapper);
}

TEST(PdfCidFonts, a_subset_failing_at_the_end_still_writes_its_objects_and_warns) {
  const PdfExport exported =
      export_runs({testing::line_run(testing::dejavu(), "Hi"), testing::line_run(testing::dejavu(), "ho", 20, 10, 60)},
                  subset_failing_late);
  EXPECT_EQ(exported.warnings, std::vector<PdfWarning>{pdf_warning::FontNotEmbeddable{"DejaVu Sans"}});
  const PdfFile file(exported.bytes);
  lumivale::pdf::testing::expect_qpdf_clean(file);
  const EmbeddedFont font = embedded_font(file, "/F0");
  ASSERT_TRUE(font.cid_font && font.descriptor && font.program);
  EXPECT_EQ(printed(at(*font.cid_font, {"/Subtype"})), "\"/CIDFontType2\"");
  EXPECT_EQ(printed(at(*font.program, {"/Length1"})), "0");
  EXPECT_TRUE(at(*font.type0, {"/ToUnicode"}));
  // .notdef, H, i, o: the h of the second run is new too.
  EXPECT_EQ(widths_of(*font.cid_font).size(), 5u);
}

}  // namespace
}  // namespace lumivale::render::pdf
