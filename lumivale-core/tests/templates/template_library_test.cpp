// The template library: the built-in packs, the user templates folder and its
// precedence, filling a deck's store.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>

#include "lumivale/core/geometry/geometry.hpp"
#include "lumivale/core/model/deck.hpp"
#include "lumivale/core/templates/template_capture.hpp"
#include "lumivale/core/templates/template_instantiate.hpp"
#include "lumivale/core/templates/template_library.hpp"
#include "lumivale/core/templates/template_validation.hpp"
#include "lumivale/json/text_reader.hpp"

namespace lumivale::core {
namespace {

namespace fs = std::filesystem;

// ---- The built-in packs ------------------------------------------------------------------

struct BuiltIn {
  std::string_view pack;
  std::string_view id;
  std::string_view name;
  std::string_view version;
  // "key:type" pairs in the order of the file.
  std::string_view slots;
};

constexpr Size landscape{1920, 1080};
constexpr Size a4_portrait{595.28, 841.89};

const BuiltIn built_ins[] = {
    {"standard", "titre", "Titre", "0.2.0", "eyebrow:text titre:text sous-titre:text"},
    {"standard", "statement", "Statement", "0.2.0", "eyebrow:text phrase:text"},
    {"standard", "contenu", "Contenu", "0.2.0", "eyebrow:text titre:text corps:text points:list"},
    {"standard", "cartes", "Cartes", "0.2.0", "eyebrow:text titre:text cartes:list"},
    {"standard", "process", "Process", "0.2.0", "eyebrow:text titre:text etapes:list"},
    {"standard", "kpi", "KPI", "0.2.0", "eyebrow:text titre:text chiffres:list"},
    {"standard", "graphique", "Graphique", "0.15.0", "eyebrow:text titre:text donnees:data"},
    {"standard", "tableau", "Tableau", "0.14.0", "eyebrow:text titre:text entetes:text_list lignes:list"},
    {"standard", "citation", "Citation", "0.2.0", "citation:text auteur:text role:text"},
    {"standard", "cloture", "Clôture", "0.2.0", "eyebrow:text message:text etapes:list contact:text"},
    {"premium", "title-image", "Title Image", "0.16.0",
     "eyemark:text title:text subtitle:text footer:text logo:text image:text"},
    {"premium", "statement", "Statement", "0.16.0", "mark:text text:text caption:text logo:text"},
    {"premium", "takeaway-list", "Takeaway List", "0.16.0",
     "eyemark:text insight:text subtitle:text supporting_points:list logo:text image:text"},
    {"premium", "approach-arch", "Approach Arch", "0.16.0",
     "eyemark:text term:text definition:text example:text example_label:text source:text logo:text image:text"},
    {"premium", "three-pillars", "Three Pillars", "0.16.0", "eyemark:text title:text cols:list logo:text"},
    {"premium", "image-full", "Image Full", "0.16.0",
     "eyemark:text title:text subtitle:text footer:text logo:text image:text"},
    {"premium", "loop", "Loop", "0.16.0",
     "eyemark:text title:text subtitle:text n1_label:text n1_desc:text n2_label:text n2_desc:text n3_label:text "
     "n3_desc:text logo:text loop_caption:text"},
    {"premium", "statement-light", "Statement Light", "0.16.0", "quote:text attribution:text logo:text"},
    {"premium", "method-image", "Method Image", "0.16.0", "eyemark:text title:text items:list logo:text image:text"},
    {"premium", "cta-image", "Cta Image", "0.16.0",
     "eyemark:text title:text subtitle:text cta_text:text contact_info:text logo:text image:text"},
    {"premium", "section-divider", "Section Divider", "0.16.0",
     "eyemark:text index:text subtitle:text title:text logo:text"},
    {"premium", "content-text", "Content Text", "0.16.0",
     "eyemark:text points:list subtitle:text title:text logo:text"},
    {"premium", "content-two-cols", "Content Two Cols", "0.16.0",
     "eyemark:text title:text left_title:text left_content:text right_title:text right_content:text logo:text"},
    {"premium", "card-grid", "Card Grid", "0.16.0", "cards:list eyemark:text title:text logo:text"},
    {"premium", "comparison", "Comparison", "0.16.0",
     "eyemark:text title:text left_title:text right_title:text left_points:list right_points:list logo:text"},
    {"premium", "before-after", "Before After", "0.16.0",
     "eyemark:text title:text before_label:text after_label:text before_title:text before_description:text "
     "after_title:text after_description:text logo:text"},
    {"premium", "big-number", "Big Number", "0.16.0", "eyemark:text number:text label:text context:text logo:text"},
    {"premium", "stats", "Stats", "0.16.0", "eyemark:text title:text stats:list logo:text"},
    {"premium", "quote", "Quote", "0.16.0", "quote:text author:text role:text logo:text"},
    {"premium", "case-study", "Case Study", "0.16.0",
     "eyemark:text client:text context_label:text challenge_label:text result_caption:text title:text "
     "context:text challenge:text result_value:text result_label:text logo:text image:text"},
    {"premium", "timeline", "Timeline", "0.16.0", "eyemark:text title:text events:list logo:text"},
    {"premium", "roadmap", "Roadmap", "0.16.0", "eyemark:text title:text phases:list logo:text"},
    {"premium", "checklist", "Checklist", "0.16.0", "eyemark:text title:text items:list logo:text"},
    {"premium", "matrix-2x2", "Matrix 2X2", "0.16.0",
     "eyemark:text title:text x_axis:text y_axis:text q1_title:text q1_desc:text q2_title:text q2_desc:text "
     "q3_title:text q3_desc:text q4_title:text q4_desc:text logo:text"},
    {"premium", "process", "Process", "0.16.0", "eyemark:text steps:list title:text logo:text"},
    {"a4", "one-pager", "One-pager", "0.19.0",
     "eyebrow:text title:text subtitle:text stats:list blocks:list cta:text cta_detail:text footer:text "
     "contact:text"},
};

std::string slot_type(const SlotDef& slot) {
  constexpr const char* names[] = {"text", "text_list", "list", "data"};
  return names[slot.index()];
}

// The slot keys of a template text in the order written, each with its "type".
std::string file_slot_order(std::string_view text) {
  json::TextReader reader(text);
  auto content = reader.content();
  if (!content) return "unreadable";
  const json::Content* slots = nullptr;
  for (const auto& entry : content->as_map()) {
    if (entry.key == "slots") slots = &entry.value;
  }
  if (slots == nullptr) return "no slots";
  std::string out;
  for (const auto& entry : slots->as_map()) {
    std::string type = "?";
    for (const auto& member : entry.value.as_map()) {
      if (member.key == "type") type = member.value.as_string();
    }
    out += (out.empty() ? "" : " ") + entry.key + ":" + type;
  }
  return out;
}

TEST(BuiltinTemplates, packs_hold_exactly_the_listed_templates_in_order) {
  auto packs = embedded_packs();
  ASSERT_EQ(packs.size(), 3u);
  std::size_t row = 0;
  for (const EmbeddedPack& pack : packs) {
    for (std::string_view text : pack.texts) {
      ASSERT_LT(row, std::size(built_ins));
      const BuiltIn& expected = built_ins[row++];
      SCOPED_TRACE(std::string(expected.pack) + "/" + std::string(expected.id));
      EXPECT_EQ(pack.name, expected.pack);
      auto parsed = parse_template_json(text);
      ASSERT_TRUE(parsed) << parsed.error().display();
      EXPECT_EQ(parsed->id, expected.id);
      EXPECT_EQ(parsed->name, expected.name);
      EXPECT_EQ(parsed->format_version, expected.version);
      EXPECT_EQ(parsed->size, expected.pack == "a4" ? a4_portrait : landscape);
      EXPECT_TRUE(parsed->description.has_value());
      EXPECT_EQ(file_slot_order(text), expected.slots);
      std::string read_back;
      for (const auto& [key, slot] : parsed->slots) {
        read_back += (read_back.empty() ? "" : " ") + key + ":" + slot_type(slot);
      }
      std::istringstream words{std::string(expected.slots)};
      std::map<std::string, std::string> by_key;
      for (std::string word; words >> word;) by_key[word.substr(0, word.find(':'))] = word;
      std::string sorted;
      for (const auto& [key, word] : by_key) sorted += (sorted.empty() ? "" : " ") + word;
      EXPECT_EQ(read_back, sorted);
    }
  }
  EXPECT_EQ(row, std::size(built_ins));
}

TEST(BuiltinTemplates, pack_templates_parse_in_pack_order) {
  auto standard = standard_pack_templates();
  ASSERT_EQ(standard.size(), 10u);
  EXPECT_EQ(standard.front().id, "titre");
  EXPECT_EQ(standard.back().id, "cloture");
  EXPECT_EQ(pack_templates(*find_embedded_pack("premium")).size(), 25u);
  EXPECT_EQ(pack_templates(*find_embedded_pack("a4")).size(), 1u);
  EXPECT_EQ(find_embedded_pack("Standard"), nullptr);
  EXPECT_EQ(find_embedded_pack(""), nullptr);
}

// The program carries the committed files byte for byte.
TEST(BuiltinTemplates, embedded_texts_are_the_template_files) {
  const fs::path folder = fs::path(LUMIVALE_FIXTURES).parent_path().parent_path() / "builtin-templates";
  for (const EmbeddedPack& pack : embedded_packs()) {
    for (std::string_view text : pack.texts) {
      auto parsed = parse_template_json(text);
      ASSERT_TRUE(parsed);
      std::ifstream in(folder / std::string(pack.name) / (parsed->id + ".json"), std::ios::binary);
      std::string file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
      EXPECT_EQ(text, file) << pack.name << "/" << parsed->id;
    }
  }
}

TEST(BuiltinTemplatesDeath, a_text_that_does_not_parse_stops_the_program) {
  const std::string_view texts[] = {R"({"format_version":"0.2.0","id":"x"})"};
  const EmbeddedPack broken{"broken", texts};
  EXPECT_DEATH(pack_templates(broken), "embedded template must parse: MalformedTemplate");
}

// The built-in templates follow any theme: every colour and family is a reference.
TEST(BuiltinTemplates, state_no_literal_colour_or_font) {
  for (const LibraryTemplate& entry : list_library_templates(std::nullopt)) {
    std::vector<LiteralStyle> literals;
    for (const TemplateElement& element : entry.tmpl.elements) collect_literal_styles(element, literals);
    EXPECT_TRUE(literals.empty()) << entry.pack << "/" << entry.tmpl.id << ": " << literals.front().first << " states "
                                  << literals.front().second;
  }
}

// Top-level text boxes stay on the slide, keep the breathing margin of 3 % of
// each side and are no smaller than 12 points at 1920 units wide.
TEST(BuiltinTemplates, top_level_texts_keep_margins_and_readable_sizes) {
  for (const LibraryTemplate& entry : list_library_templates(std::nullopt)) {
    const Size size = entry.tmpl.size;
    const double minimum_size = std::max(size.w, size.h) / 1920.0 * 12.0;
    for (const TemplateElement& element : entry.tmpl.elements) {
      const TemplateItem* item = element.item();
      if (item == nullptr) continue;
      SCOPED_TRACE(entry.pack + "/" + entry.tmpl.id + " " + item->key);
      ASSERT_TRUE(item->transform.w.number() && item->transform.h.number());
      Rect box = rotated_bounds({item->transform.x, item->transform.y, *item->transform.w.number(),
                                 *item->transform.h.number(), item->transform.rotation});
      EXPECT_GE(box.x, -0.5);
      EXPECT_GE(box.y, -0.5);
      EXPECT_LE(box.x + box.w, size.w + 0.5);
      EXPECT_LE(box.y + box.h, size.h + 0.5);
      const auto* text = std::get_if<TemplateText>(&item->kind);
      if (text == nullptr) continue;
      EXPECT_GE(text->font_size, minimum_size);
      EXPECT_GE(std::min(box.x, size.w - box.x - box.w), 0.03 * size.w);
      EXPECT_GE(std::min(box.y, size.h - box.y - box.h), 0.03 * size.h);
    }
  }
}

// ---- The user templates folder -------------------------------------------------------------

// A fresh application data folder, removed afterwards.
class TempAppData {
 public:
  TempAppData() {
    std::string pattern = (fs::temp_directory_path() / "lumivale-library-XXXXXX").string();
    root_ = fs::path(mkdtemp(pattern.data()));
  }
  ~TempAppData() {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  const fs::path& root() const { return root_; }
  std::optional<fs::path> dir() const { return root_; }

  // Writes <root>/templates/<pack>/<file>.
  void write(std::string_view pack, std::string_view file, std::string_view bytes) const {
    fs::path folder = root_ / "templates" / std::string(pack);
    fs::create_directories(folder);
    std::ofstream(folder / std::string(file), std::ios::binary) << bytes;
  }

 private:
  fs::path root_;
};

std::string user_template(std::string_view id, std::string_view name, std::string_view version = "0.19.0") {
  return R"({"format_version":")" + std::string(version) + R"(","id":")" + std::string(id) + R"(","name":")" +
         std::string(name) + R"(","elements":[]})";
}

std::vector<std::string> listing_names(const std::vector<LibraryTemplate>& listing) {
  std::vector<std::string> out;
  for (const auto& entry : listing) {
    out.push_back(entry.pack + "/" + entry.tmpl.id + "=" + entry.tmpl.name + (entry.built_in ? "" : " (user)"));
  }
  return out;
}

// Every built-in template is valid and fills a landscape slide and, when it
// is portrait, an A4 page, with sample values in every slot.
TEST(BuiltinTemplates, validate_and_instantiate_where_their_orientation_allows) {
  const Theme theme = default_theme();
  struct Page {
    const char* name;
    double w;
    double h;
  };
  const Page pages[] = {{"1920x1080", 1920, 1080}, {"A4 portrait", 595.28, 841.89}};
  std::size_t laid_out = 0;
  for (const LibraryTemplate& entry : list_library_templates(std::nullopt)) {
    SCOPED_TRACE(entry.pack + "/" + entry.tmpl.id);
    EXPECT_TRUE(validate_template(entry.tmpl).empty())
        << TemplateError(template_error::Invalid{entry.tmpl.id, validate_template(entry.tmpl)}).display();
    const auto samples = placeholder_slot_values(entry.tmpl);
    for (const Page& page : pages) {
      if (template_orientation_mismatch(entry.tmpl, page.w, page.h)) continue;
      SCOPED_TRACE(page.name);
      Slide slide = new_slide(page.w, page.h);
      slide.template_binding =
          SlideTemplate(TemplateBinding{entry.pack, entry.tmpl.id, std::nullopt, std::nullopt, samples});
      auto made = instantiate_template_without_hook(slide, entry.tmpl, theme);
      ASSERT_TRUE(made) << made.error().display();
      EXPECT_FALSE(made->elements.empty());
      for (const Element& e : made->elements) {
        EXPECT_TRUE(e.template_key.has_value());
        EXPECT_EQ(e.id, template_element_id(slide.id, *e.template_key));
      }
      ++laid_out;
    }
  }
  EXPECT_GE(laid_out, 36u);
}

TEST(Library, without_application_data_holds_exactly_the_built_in_templates) {
  auto listing = list_library_templates(std::nullopt);
  ASSERT_EQ(listing.size(), std::size(built_ins));
  for (std::size_t i = 0; i < listing.size(); ++i) {
    EXPECT_EQ(listing[i].pack, built_ins[i].pack);
    EXPECT_EQ(listing[i].tmpl.id, built_ins[i].id);
    EXPECT_TRUE(listing[i].built_in);
  }
  // An application data folder without a templates folder changes nothing.
  TempAppData empty;
  EXPECT_EQ(list_library_templates(empty.dir()), listing);
}

TEST(Library, finds_templates_by_exact_pack_and_id) {
  struct Case {
    std::string_view pack, id;
    std::optional<std::string_view> name;
  };
  const Case cases[] = {
      {"premium", "process", "Process"},
      {"standard", "process", "Process"},
      {"standard", "cloture", "Clôture"},
      {"a4", "one-pager", "One-pager"},
      {"Standard", "process", {}},
      {"standard", "Process", {}},
      {"premium", "titre", {}},
      {"other", "titre", {}},
      {"", "", {}},
  };
  TempAppData app;
  for (const auto& c : cases) {
    for (const auto& folder : {std::optional<fs::path>{}, app.dir()}) {
      auto found = find_library_template(folder, c.pack, c.id);
      ASSERT_EQ(found.has_value(), c.name.has_value()) << c.pack << "/" << c.id;
      if (found) {
        EXPECT_EQ(found->name, *c.name);
      }
    }
  }
  // The two "process" templates are different templates.
  auto premium = find_library_template(std::nullopt, "premium", "process");
  auto standard = find_library_template(std::nullopt, "standard", "process");
  EXPECT_TRUE(premium->slots.contains("steps"));
  EXPECT_TRUE(standard->slots.contains("etapes"));
}

TEST(Library, user_templates_replace_in_place_and_add_after_the_built_ins) {
  TempAppData app;
  app.write("premium", "quote.json", user_template("quote", "My quote"));
  app.write("standard", "extra.json", user_template("extra", "Extra"));
  app.write("zeta", "b.json", user_template("b", "Zeta B"));
  app.write("zeta", "a.json", user_template("a", "Zeta A"));
  app.write("alpha", "z.json", user_template("z", "Alpha Z"));

  auto names = listing_names(list_library_templates(app.dir()));
  ASSERT_EQ(names.size(), std::size(built_ins) + 4);
  EXPECT_EQ(names[28], "premium/quote=My quote (user)");  // the built-in "Quote" position
  const std::vector<std::string> added(names.end() - 4, names.end());
  EXPECT_EQ(added, (std::vector<std::string>{"alpha/z=Alpha Z (user)", "standard/extra=Extra (user)",
                                             "zeta/a=Zeta A (user)", "zeta/b=Zeta B (user)"}));
  for (std::size_t i = 0; i < std::size(built_ins); ++i) {
    if (i != 28) {
      EXPECT_EQ(names[i].find("(user)"), std::string::npos) << names[i];
    }
  }

  EXPECT_EQ(find_library_template(app.dir(), "premium", "quote")->name, "My quote");
  EXPECT_EQ(find_library_template(app.dir(), "standard", "extra")->name, "Extra");
  EXPECT_EQ(find_library_template(std::nullopt, "premium", "quote")->name, "Quote");
}

// Files that cannot be used are skipped silently; the built-in template of the
// same pack and id, if any, stays in force.
TEST(Library, unusable_user_files_are_skipped) {
  TempAppData app;
  app.write("standard", "titre.json", user_template("autre", "Wrong id"));
  app.write("standard", "kpi.json", "{not json");
  app.write("standard", "cartes.json", user_template("cartes", "Version one", "1.0.0"));
  app.write("standard", "citation.json", "\xEF\xBB\xBF" + user_template("citation", "With BOM"));
  app.write("standard", "statement.json", user_template("statement", "Bad \xC3(", "0.2.0"));
  app.write("standard", "contenu.JSON", user_template("contenu", "Upper-case suffix"));
  app.write("standard", "graphique.json.bak", user_template("graphique", "Backup"));
  app.write("mine", "notes.txt", "not a template");
  fs::create_directories(app.root() / "templates" / "mine" / "folder.json");
  std::ofstream(app.root() / "templates" / "stray.json") << user_template("stray", "File at pack level");

  auto listing = list_library_templates(app.dir());
  EXPECT_EQ(listing, list_library_templates(std::nullopt));
  for (std::string_view id : {"titre", "kpi", "cartes", "citation", "statement", "contenu", "graphique"}) {
    EXPECT_EQ(load_user_template(app.dir(), "standard", id), std::nullopt) << id;
    EXPECT_EQ(find_library_template(app.dir(), "standard", id), find_library_template(std::nullopt, "standard", id))
        << id;
  }
  EXPECT_EQ(load_user_template(app.dir(), "mine", "folder"), std::nullopt);
}

// Pack and template names become parts of a path: unsafe ones never reach the
// file system, and folders or files with such names are skipped.
TEST(Library, unsafe_names_are_refused_and_skipped) {
  const std::string_view unsafe[] = {"", ".", "..", "a/b", "../standard", "a\\b", "a:b", std::string_view("a\0b", 3)};
  for (std::string_view name : unsafe) {
    EXPECT_FALSE(is_safe_library_name(name)) << name;
  }
  for (std::string_view name : {"standard", "my pack", "été", "...", ".hidden", "a.b"}) {
    EXPECT_TRUE(is_safe_library_name(name)) << name;
  }

  TempAppData app;
  // A template one level up from the pack folders, reachable through "..".
  std::ofstream(app.root() / "escape.json") << user_template("escape", "Outside");
  fs::create_directories(app.root() / "templates" / "standard");
  EXPECT_EQ(load_user_template(app.dir(), "..", "escape"), std::nullopt);
  EXPECT_EQ(load_user_template(app.dir(), "standard", "../../escape"), std::nullopt);
  EXPECT_EQ(find_library_template(app.dir(), "..", "escape"), std::nullopt);
  EXPECT_EQ(find_library_template(app.dir(), "../standard", "titre"), std::nullopt);
  EXPECT_EQ(find_library_template(app.dir(), "standard", "../titre"), std::nullopt);

  app.write("a:b", "x.json", user_template("x", "Colon pack"));
  app.write("ok", ".json", user_template("", "Empty id"));
  app.write("ok", "..json", user_template(".", "Dot id"));
  app.write("ok", "c:d.json", user_template("c:d", "Colon id"));
  app.write("ok", "a\\b.json", user_template("a\\\\b", "Backslash id"));
  app.write("\xFF\xFE", "x.json", user_template("x", "Not UTF-8 pack"));
  app.write("ok", "\xC3(.json", user_template("x", "Not UTF-8 id"));
  app.write("ok", "fine.json", user_template("fine", "Fine"));
  ASSERT_EQ(mkfifo((app.root() / "templates" / "ok" / "fifo.json").c_str(), 0600), 0);

  auto names = listing_names(list_library_templates(app.dir()));
  ASSERT_EQ(names.size(), std::size(built_ins) + 1);
  EXPECT_EQ(names.back(), "ok/fine=Fine (user)");
  EXPECT_EQ(load_user_template(app.dir(), "ok", "fifo"), std::nullopt);
}

// ---- Filling a deck's store ------------------------------------------------------------------

Slide bound_slide(std::string pack, std::string id) {
  Slide slide = new_slide(1920, 1080);
  TemplateBinding binding;
  binding.pack = std::move(pack);
  binding.id = std::move(id);
  slide.template_binding = SlideTemplate(std::move(binding));
  return slide;
}

TEST(Library, attach_stores_the_templates_the_slides_use_and_lack) {
  TempAppData app;
  app.write("premium", "stats.json", user_template("stats", "My stats"));

  Deck deck = new_deck("Deck");
  deck.slides.push_back(bound_slide("standard", "titre"));
  deck.slides.push_back(bound_slide("standard", "titre"));
  deck.slides.push_back(bound_slide("premium", "stats"));
  deck.slides.push_back(bound_slide("premium", "quote"));
  deck.slides.push_back(bound_slide("premium", "absent"));
  deck.slides.push_back(bound_slide("..", "titre"));
  Slide raw = new_slide(1920, 1080);
  raw.template_binding = SlideTemplate(json::Value("cover"));
  deck.slides.push_back(raw);
  // Already stored: kept as it is, not looked up.
  auto own = std::make_shared<const Template>(Template{.format_version = "0.1.0", .id = "quote", .name = "Own"});
  template_store_insert(deck.templates, "premium", "quote", own);

  attach_library_templates(app.dir(), deck);

  const auto& packs = deck.templates.packs();
  ASSERT_EQ(packs.size(), 2u);
  EXPECT_EQ(packs.at("standard").size(), 1u);
  EXPECT_EQ(packs.at("premium").size(), 2u);
  EXPECT_EQ(find_deck_template(deck.templates, "standard", "titre")->name, "Titre");
  EXPECT_EQ(find_deck_template(deck.templates, "premium", "stats")->name, "My stats");
  EXPECT_EQ(packs.at("premium").at("quote"), own);
  EXPECT_EQ(find_deck_template(deck.templates, "premium", "absent"), nullptr);
  EXPECT_EQ(deck.slides[5].template_binding->binding()->pack, "premium");

  // Without application data only the built-in packs serve.
  Deck plain = new_deck("Plain");
  plain.slides.push_back(bound_slide("premium", "stats"));
  attach_library_templates(std::nullopt, plain);
  EXPECT_EQ(find_deck_template(plain.templates, "premium", "stats")->name, "Stats");
}

// ---- Per-user folders and keys -----------------------------------------------------------------

TEST(Library, user_templates_live_in_the_application_data_folder) {
  EXPECT_EQ(user_templates_dir("/data/Lumivale"), fs::path("/data/Lumivale/templates"));
}

TEST(Library, plain_keys) {
  for (std::string_view key : {"a", "titre", "sous-titre", "n1_label", "Q4", "-_-"}) {
    EXPECT_TRUE(is_plain_key(key)) << key;
  }
  for (std::string_view key : {"", "sous titre", "été", "a.b", "a/b", "$slots.x", "x[0]"}) {
    EXPECT_FALSE(is_plain_key(key)) << key;
  }
}

TEST(Library, asset_map_insert_replaces_and_remove_takes_out) {
  AssetBytes assets;
  asset_map_insert(assets, "assets/b.png", "one");
  asset_map_insert(assets, "assets/a.png", "two");
  asset_map_insert(assets, "assets/b.png", "three");
  EXPECT_EQ(assets, (AssetBytes{{"assets/a.png", "two"}, {"assets/b.png", "three"}}));
  EXPECT_EQ(asset_map_remove(assets, "assets/b.png"), "three");
  EXPECT_EQ(asset_map_remove(assets, "assets/b.png"), std::nullopt);
  EXPECT_EQ(asset_map_remove(assets, "assets/absent.png"), std::nullopt);
  EXPECT_EQ(assets, (AssetBytes{{"assets/a.png", "two"}}));
}

}  // namespace
}  // namespace lumivale::core
