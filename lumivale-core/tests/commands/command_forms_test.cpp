// JSON forms of commands: every variant in its object and array forms and in
// both printings, the optional members, and the reading errors.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "lumivale/core/commands/json/command_json_calls.hpp"
#include "lumivale/json/source.hpp"

#include "command_printers.hpp"

namespace lumivale::core {
namespace {

// Short names for the long pieces of the JSON below.
std::string expand(std::string_view text) {
  static const std::pair<std::string_view, std::string_view> pieces[] = {
      {"$SLIDE",
       R"({"id":"01J000000000000000000000S1","size":{"w":1920.0,"h":1080.0},"background":{"color":{"r":1,"g":2,"b":3,"a":255}},"elements":[],"notes":null})"},
      {"$THEME",
       R"({"id":"t","name":"T","colors":{"background":$C,"surface":$C,"text":$C,"accent":$C},"fonts":{"display":"Sora","body":"Inter","mono":"JetBrains Mono"}})"},
      {"$EL",
       R"({"id":"01J000000000000000000000E1","transform":{"x":1.0,"y":2.0,"w":3.0,"h":4.0,"rotation":0.0},"opacity":1.0,"locked":false,"kind":$KIND})"},
      {"$KIND", R"({"type":"icon","name":"star","color":$C,"stroke_width":2.0})"},
      {"$C", R"({"r":1,"g":2,"b":3,"a":255})"},
      {"$S", R"("01J000000000000000000000S1")"},
      {"$E", R"("01J000000000000000000000E1")"},
      {"$G", R"("01J000000000000000000000G1")"},
  };
  std::string out(text);
  for (bool again = true; again;) {
    again = false;
    for (const auto& [name, piece] : pieces) {
      for (std::size_t at; (at = out.find(name)) != std::string::npos;) {
        out.replace(at, name.size(), piece);
        again = true;
      }
    }
  }
  return out;
}

std::string read_print(std::string_view input) {
  auto command = command_from_text(expand(input));
  if (!command) return "error: " + command.error().display();
  return command_to_text(*command);
}

// The array form of a command written as an object: the tag, then the
// members in the order written.
std::string array_form(std::string_view object_text, std::ptrdiff_t extra_elements) {
  json::TextSource source(object_text);
  auto content = source.buffer_value();
  EXPECT_TRUE(content);
  json::Value::Array items;
  for (const auto& entry : content->as_map()) items.push_back(json::to_value(entry.value));
  if (extra_elements < 0) items.resize(items.size() - 1);
  if (extra_elements > 0) items.push_back(json::Value(true));
  return json::print(json::Value(std::move(items)));
}

TEST(CommandForms, every_variant_in_both_forms_and_both_printings) {
  struct Case {
    std::string_view variant;  // its name in messages
    std::string_view text;     // object form, as written back
  };
  // In the order of the variants.
  const Case cases[] = {
      {"InsertElement", R"({"op":"insert_element","slide":$S,"index":2,"element":$EL})"},
      {"DeleteElement", R"({"op":"delete_element","slide":$S,"element":$E})"},
      {"MoveElement", R"({"op":"move_element","slide":$S,"element":$E,"dx":10.0,"dy":-5.5})"},
      {"SetTransform",
       R"({"op":"set_transform","slide":$S,"element":$E,"transform":{"x":1.0,"y":2.0,"w":3.0,"h":4.0,"rotation":90.0}})"},
      {"SetElementKind", R"({"op":"set_element_kind","slide":$S,"element":$E,"kind":$KIND})"},
      {"SetZIndex", R"({"op":"set_z_index","slide":$S,"element":$E,"index":0})"},
      {"SetGroup", R"({"op":"set_group","slide":$S,"assignments":[[$E,$G],[$E,null]]})"},
      {"SetClip",
       R"({"op":"set_clip","slide":$S,"element":$E,"clip":{"commands":[{"op":"move_to","x":0.0,"y":0.5},{"op":"close"}]}})"},
      {"SetBackground", R"({"op":"set_background","slide":$S,"background":{"color":$C}})"},
      {"SetBackgroundImage",
       R"({"op":"set_background_image","slide":$S,"image":{"asset":"assets/a.png","fit":"contain","opacity":0.5}})"},
      {"InsertSlide", R"({"op":"insert_slide","slide":$SLIDE,"index":1})"},
      {"DeleteSlide", R"({"op":"delete_slide","slide":$S})"},
      {"MoveSlide", R"({"op":"move_slide","slide":$S,"index":3})"},
      {"SetNotes", R"({"op":"set_notes","slide":$S,"notes":"Say hello"})"},
      {"SetTitle", R"({"op":"set_title","title":"Q3 \"final\""})"},
      {"SetLanguage", R"({"op":"set_language","language":"fr-CA"})"},
      {"RestoreLanguage", R"({"op":"restore_language","language":"en"})"},
      {"SetSlotValue", R"({"op":"set_slot_value","slide":$S,"key":"items","value":[{"name":"Ada"}]})"},
      {"SetOverride", R"({"op":"set_override","slide":$S,"retouch":{"key":"title","prop":"opacity","value":0.5}})"},
      {"SetOverrides", R"({"op":"set_overrides","slide":$S,"overrides":[{"key":"logo","deleted":true}]})"},
      {"ClearOverrides", R"({"op":"clear_overrides","slide":$S,"element":$E})"},
      {"DetachTemplate", R"({"op":"detach_template","slide":$S})"},
      {"ApplyTemplate", R"({"op":"apply_template","slide":$S,"binding":{"pack":"standard","id":"cover"}})"},
      {"RestoreTemplateState",
       R"({"op":"restore_template_state","slide":$S,"template":{"pack":"standard","id":"cover","slots":{"title":"Hi"}},"elements":[$EL]})"},
      {"SetTheme", R"({"op":"set_theme","theme":$THEME})"},
      {"UpsertThemeRevision",
       R"({"op":"upsert_theme_revision","snapshot":{"theme_id":"t","revision_id":"r","style":$THEME}})"},
      {"RemoveThemeRevision", R"({"op":"remove_theme_revision","theme_id":"t","revision_id":"r"})"},
      {"SetActiveTheme", R"({"op":"set_active_theme","theme_id":"t","revision_id":"r"})"},
      {"Batch", R"({"op":"batch","commands":[{"op":"set_title","title":"A"},{"op":"batch","commands":[]}]})"},
  };
  static_assert(std::size(cases) == std::variant_size_v<Command::variant>);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.variant);
    const std::string text = expand(c.text);
    auto command = command_from_text(text);
    ASSERT_TRUE(command) << command.error().display();
    EXPECT_EQ(command->index(), i);
    EXPECT_EQ(command_to_text(*command), text);
    EXPECT_TRUE(text.starts_with(R"({"op":")" + std::string(command_op(*command)) + "\""));

    // The value printing: the same members, sorted; it reads back the same.
    json::Value value = command_to_value(*command);
    EXPECT_EQ(value, *json::parse(text));
    EXPECT_EQ(command_from_value(value), *command);
    EXPECT_EQ(command_from_text(json::print(value, json::Layout::Pretty)), *command);

    // The array form, complete, short by one and long by one.
    EXPECT_EQ(command_from_text(array_form(text, 0)), *command);
    const std::size_t fields = command_to_value(*command).as_object().size() - 1;
    auto shorter = command_from_text(array_form(text, -1));
    ASSERT_FALSE(shorter);
    EXPECT_EQ(shorter.error().message,
              fmt::format("invalid length {}, expected struct variant Command::{} with {} {}", fields - 1, c.variant,
                          fields, fields == 1 ? "element" : "elements"));
    auto longer = command_from_text(array_form(text, 1));
    ASSERT_FALSE(longer);
    EXPECT_EQ(longer.error().message, fmt::format("invalid length {}, expected {} {} in sequence", fields + 1, fields,
                                                  fields == 1 ? "element" : "elements"));
  }
  EXPECT_EQ(json::print(command_to_value(*command_from_text(expand(cases[2].text)))),
            expand(R"({"dx":10.0,"dy":-5.5,"element":$E,"op":"move_element","slide":$S})"));
}

TEST(CommandForms, optional_members_and_accepted_variations) {
  struct Case {
    std::string_view input;
    std::string_view expected;
  };
  const Case cases[] = {
      // An absent or null optional member is none.
      {R"({"op":"insert_element","slide":$S,"element":$EL})",
       R"({"op":"insert_element","slide":$S,"index":null,"element":$EL})"},
      {R"({"element":$EL,"index":null,"slide":$S,"op":"insert_element"})",
       R"({"op":"insert_element","slide":$S,"index":null,"element":$EL})"},
      {R"({"op":"set_clip","slide":$S,"element":$E})", R"({"op":"set_clip","slide":$S,"element":$E,"clip":null})"},
      {R"({"op":"set_background_image","slide":$S})", R"({"op":"set_background_image","slide":$S,"image":null})"},
      {R"({"op":"set_notes","slide":$S,"notes":null})", R"({"op":"set_notes","slide":$S,"notes":null})"},
      {R"({"op":"set_slot_value","slide":$S,"key":"k"})",
       R"({"op":"set_slot_value","slide":$S,"key":"k","value":null})"},
      {R"({"op":"restore_template_state","slide":$S,"elements":[]})",
       R"({"op":"restore_template_state","slide":$S,"template":null,"elements":[]})"},
      // A template that is no binding is kept as it was.
      {R"({"op":"restore_template_state","slide":$S,"template":{"id":"old","n":1},"elements":[]})",
       R"({"op":"restore_template_state","slide":$S,"template":{"id":"old","n":1},"elements":[]})"},
      // Keys of no member are ignored, wherever they stand.
      {R"({"comment":"why","op":"set_title","title":"A","extra":[1,{"x":null}]})", R"({"op":"set_title","title":"A"})"},
      {R"({"op":"set_group","slide":$S,"assignments":[]})", R"({"op":"set_group","slide":$S,"assignments":[]})"},
      {R"(["insert_element",$S,null,$EL])", R"({"op":"insert_element","slide":$S,"index":null,"element":$EL})"},
      {R"(["set_group",$S,[[$E,null]]])", R"({"op":"set_group","slide":$S,"assignments":[[$E,null]]})"},
      {R"({"op":"move_element","slide":$S,"element":$E,"dx":1,"dy":-2})",
       R"({"op":"move_element","slide":$S,"element":$E,"dx":1.0,"dy":-2.0})"},
      {R"({"op":"batch","commands":[["set_title","x"],{"op":"batch","commands":[["delete_slide",$S]]}]})",
       R"({"op":"batch","commands":[{"op":"set_title","title":"x"},{"op":"batch","commands":[{"op":"delete_slide","slide":$S}]}]})"},
  };
  for (const Case& c : cases) EXPECT_EQ(read_print(c.input), expand(c.expected)) << c.input;

  auto group = command_from_text(expand(R"({"op":"set_group","slide":$S,"assignments":[[$E,null],[$E,$G]]})"));
  ASSERT_TRUE(group);
  const auto& assignments = std::get<cmd::SetGroup>(*group).assignments;
  ASSERT_EQ(assignments.size(), 2u);
  EXPECT_EQ(assignments[0].second, std::nullopt);
  EXPECT_TRUE(assignments[1].second);

  // The language flag has no member: read, it is false; written, it is left out.
  auto restore = command_from_text(R"({"op":"restore_language","language":"de","language_local_only":true})");
  ASSERT_TRUE(restore);
  EXPECT_EQ(*restore, Command(cmd::RestoreLanguage{"de", false}));
  EXPECT_EQ(command_to_text(Command(cmd::RestoreLanguage{"de", true})), R"({"op":"restore_language","language":"de"})");

  // From a value tree a repeated key has already collapsed to its last value.
  auto tree = json::parse(R"({"op":"set_title","title":"a","title":"b"})");
  ASSERT_TRUE(tree);
  EXPECT_EQ(command_from_value(*tree), Command(cmd::SetTitle{"b"}));
}

TEST(CommandForms, reading_errors) {
  const std::string all_ops =
      "`insert_element`, `delete_element`, `move_element`, `set_transform`, `set_element_kind`, `set_z_index`, "
      "`set_group`, `set_clip`, `set_background`, `set_background_image`, `insert_slide`, `delete_slide`, "
      "`move_slide`, `set_notes`, `set_title`, `set_language`, `restore_language`, `set_slot_value`, "
      "`set_override`, `set_overrides`, `clear_overrides`, `detach_template`, `apply_template`, "
      "`restore_template_state`, `set_theme`, `upsert_theme_revision`, `remove_theme_revision`, "
      "`set_active_theme`, `batch`";
  struct Case {
    std::string_view input;
    std::string expected;
  };
  // A command is read from its buffered members: errors inside them carry no
  // position of their own (a patch or document around it adds its own).
  const Case cases[] = {
      {R"({"title":"x"})", "missing field `op` at line 1 column 13"},
      {R"({"op":"Move_element","slide":$S})",
       "unknown variant `Move_element`, expected one of " + all_ops + " at line 1 column 20"},
      {R"(["moveElement"])", "unknown variant `moveElement`, expected one of " + all_ops + " at line 1 column 14"},
      {R"(12)", "invalid type: integer `12`, expected internally tagged enum Command at line 1 column 2"},
      {R"("set_title")",
       "invalid type: string \"set_title\", expected internally tagged enum Command at line 1 column 11"},
      {R"(null)", "invalid type: null, expected internally tagged enum Command at line 1 column 4"},
      {R"({"op":7})", "invalid type: integer `7`, expected variant identifier at line 1 column 7"},
      {R"({"op":"set_title","title":"a","title":"b"})", "duplicate field `title`"},
      {R"({"op":"set_title","op":"set_title","title":"a"})", "duplicate field `op` at line 1 column 22"},
      {R"({"op":"insert_slide","slide":$SLIDE})", "missing field `index`"},
      {R"({"op":"set_title"})", "missing field `title`"},
      // Positions are named "usize", as list positions are.
      {R"({"op":"set_z_index","slide":$S,"element":$E,"index":-1})", "invalid value: integer `-1`, expected usize"},
      {R"({"op":"set_z_index","slide":$S,"element":$E,"index":1.0})",
       "invalid type: floating point `1.0`, expected usize"},
      {R"({"op":"insert_element","slide":$S,"index":"2","element":$EL})", "invalid type: string \"2\", expected usize"},
      {R"({"op":"insert_slide","slide":$SLIDE,"index":-3})", "invalid value: integer `-3`, expected usize"},
      {R"({"op":"move_slide","slide":$S,"index":null})", "invalid type: null, expected usize"},
      {R"({"op":"move_element","slide":$S,"element":$E,"dx":"1","dy":0})", "invalid type: string \"1\", expected f64"},
      {R"({"op":"insert_element","slide":$S,"element":{"id":$E,"transform":{"x":0,"y":0,"w":1,"h":1},"opacity":1e39,"kind":$KIND}})",
       "invalid value: floating point `1e39`, expected f32"},
      {R"({"op":"set_group","slide":$S,"assignments":[{"element":$E,"group":null}]})",
       "invalid type: map, expected a tuple of size 2"},
      {R"({"op":"set_group","slide":$S,"assignments":[[$E]]})", "invalid length 1, expected a tuple of size 2"},
      {R"({"op":"set_group","slide":$S,"assignments":[[$E,null,null]]})",
       "invalid length 3, expected 2 elements in sequence"},
      {R"({"op":"delete_slide","slide":"01J0"})", "invalid length"},
      {R"({"op":"batch","commands":[{"op":"set_title"}]})", "missing field `title`"},
      {R"({"op":"batch","commands":{}})", "invalid type: map, expected a sequence"},
      {R"(["set_title"])", "invalid length 0, expected struct variant Command::SetTitle with 1 element"},
      {R"(["insert_element",$S,$EL])", "invalid type: map, expected usize"},
      {R"([])", "missing field `op` at line 1 column 2"},
  };
  for (const Case& c : cases) EXPECT_EQ(read_print(c.input), "error: " + c.expected) << c.input;
}

}  // namespace
}  // namespace lumivale::core
