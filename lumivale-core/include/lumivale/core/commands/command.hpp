// Commands: every change of a deck's content as one value. The editor commits
// one command per user action, `diff_decks` computes them and patches carry
// lists of them. `apply_command` carries a command out on a deck and returns
// its inverse, the command that undoes it on the changed deck; on failure it
// returns a `CommandError` and the deck is as it was.
//
//   Deck deck = ...;
//   auto undo = apply_command_plain(deck, cmd::SetTitle{"Q3 review"});
//   if (!undo) show(undo.error().display());
//   else apply_command_plain(deck, *undo);            // the old title again
//
// Their JSON form ("op" tag, object or array) is in json/command_json.hpp.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "lumivale/core/model/deck.hpp"
#include "lumivale/core/model/element.hpp"
#include "lumivale/core/model/element_hook.hpp"
#include "lumivale/core/model/template_binding.hpp"
#include "lumivale/core/model/values.hpp"
#include "lumivale/core/templates/template_instantiate.hpp"

namespace lumivale::core {

struct Command;

namespace cmd {

// Inserts at `index` (the end when absent or past the end).
struct InsertElement {
  static constexpr std::string_view op = "insert_element";
  SlideId slide;
  std::optional<std::uint64_t> index;
  Element element;
  friend bool operator==(const InsertElement&, const InsertElement&) = default;
};

struct DeleteElement {
  static constexpr std::string_view op = "delete_element";
  SlideId slide;
  ElementId element;
  friend bool operator==(const DeleteElement&, const DeleteElement&) = default;
};

// Adds dx, dy to the element's position; locked elements move too.
struct MoveElement {
  static constexpr std::string_view op = "move_element";
  SlideId slide;
  ElementId element;
  double dx = 0.0;
  double dy = 0.0;
  friend bool operator==(const MoveElement&, const MoveElement&) = default;
};

struct SetTransform {
  static constexpr std::string_view op = "set_transform";
  SlideId slide;
  ElementId element;
  Transform transform;
  friend bool operator==(const SetTransform&, const SetTransform&) = default;
};

struct SetElementKind {
  static constexpr std::string_view op = "set_element_kind";
  SlideId slide;
  ElementId element;
  ElementKind kind;
  friend bool operator==(const SetElementKind&, const SetElementKind&) = default;
};

// Moves the element to position `index` of the slide's list (the end when past it).
struct SetZIndex {
  static constexpr std::string_view op = "set_z_index";
  SlideId slide;
  ElementId element;
  std::uint64_t index = 0;
  friend bool operator==(const SetZIndex&, const SetZIndex&) = default;
};

// An element and the group it joins; none leaves every group.
using GroupAssignment = std::pair<ElementId, std::optional<Ulid>>;

struct SetGroup {
  static constexpr std::string_view op = "set_group";
  SlideId slide;
  std::vector<GroupAssignment> assignments;  // applied in order
  friend bool operator==(const SetGroup&, const SetGroup&) = default;
};

struct SetClip {
  static constexpr std::string_view op = "set_clip";
  SlideId slide;
  ElementId element;
  std::optional<PathData> clip;  // none removes the clip path
  friend bool operator==(const SetClip&, const SetClip&) = default;
};

struct SetBackground {
  static constexpr std::string_view op = "set_background";
  SlideId slide;
  Background background;
  friend bool operator==(const SetBackground&, const SetBackground&) = default;
};

struct SetBackgroundImage {
  static constexpr std::string_view op = "set_background_image";
  SlideId slide;
  std::optional<BackgroundImage> image;  // none removes the image
  friend bool operator==(const SetBackgroundImage&, const SetBackgroundImage&) = default;
};

struct InsertSlide {
  static constexpr std::string_view op = "insert_slide";
  Slide slide;
  std::uint64_t index = 0;  // past the end: at the end
  friend bool operator==(const InsertSlide&, const InsertSlide&) = default;
};

struct DeleteSlide {
  static constexpr std::string_view op = "delete_slide";
  SlideId slide;
  friend bool operator==(const DeleteSlide&, const DeleteSlide&) = default;
};

struct MoveSlide {
  static constexpr std::string_view op = "move_slide";
  SlideId slide;
  std::uint64_t index = 0;
  friend bool operator==(const MoveSlide&, const MoveSlide&) = default;
};

struct SetNotes {
  static constexpr std::string_view op = "set_notes";
  SlideId slide;
  std::optional<std::string> notes;  // none removes the notes
  friend bool operator==(const SetNotes&, const SetNotes&) = default;
};

struct SetTitle {
  static constexpr std::string_view op = "set_title";
  std::string title;
  friend bool operator==(const SetTitle&, const SetTitle&) = default;
};

// Changes the language tag; charts may follow its decimal separator.
struct SetLanguage {
  static constexpr std::string_view op = "set_language";
  std::string language;
  friend bool operator==(const SetLanguage&, const SetLanguage&) = default;
};

// Puts a language and its flag back, touching nothing else. The flag has no
// JSON member: read from JSON it is false.
struct RestoreLanguage {
  static constexpr std::string_view op = "restore_language";
  std::string language;
  bool language_local_only = false;
  friend bool operator==(const RestoreLanguage&, const RestoreLanguage&) = default;
};

// Sets (none: removes) one slot value of the slide's binding, then rebuilds the slide.
struct SetSlotValue {
  static constexpr std::string_view op = "set_slot_value";
  SlideId slide;
  std::string key;
  std::optional<SlotValue> value;
  friend bool operator==(const SetSlotValue&, const SetSlotValue&) = default;
};

struct SetOverride {
  static constexpr std::string_view op = "set_override";
  SlideId slide;
  Override retouch;
  friend bool operator==(const SetOverride&, const SetOverride&) = default;
};

struct SetOverrides {
  static constexpr std::string_view op = "set_overrides";
  SlideId slide;
  std::vector<Override> overrides;
  friend bool operator==(const SetOverrides&, const SetOverrides&) = default;
};

// Removes the overrides aimed at one template element.
struct ClearOverrides {
  static constexpr std::string_view op = "clear_overrides";
  SlideId slide;
  ElementId element;
  friend bool operator==(const ClearOverrides&, const ClearOverrides&) = default;
};

struct DetachTemplate {
  static constexpr std::string_view op = "detach_template";
  SlideId slide;
  friend bool operator==(const DetachTemplate&, const DetachTemplate&) = default;
};

struct ApplyTemplate {
  static constexpr std::string_view op = "apply_template";
  SlideId slide;
  TemplateBinding binding;
  friend bool operator==(const ApplyTemplate&, const ApplyTemplate&) = default;
};

// Puts back a slide's template field (none: no template) and its elements as
// they were, without rebuilding.
struct RestoreTemplateState {
  static constexpr std::string_view op = "restore_template_state";
  SlideId slide;
  std::optional<SlideTemplate> template_value;  // the "template" member
  std::vector<Element> elements;
  friend bool operator==(const RestoreTemplateState&, const RestoreTemplateState&) = default;
};

struct SetTheme {
  static constexpr std::string_view op = "set_theme";
  Theme theme;
  friend bool operator==(const SetTheme&, const SetTheme&) = default;
};

struct UpsertThemeRevision {
  static constexpr std::string_view op = "upsert_theme_revision";
  ThemeSnapshot snapshot;
  friend bool operator==(const UpsertThemeRevision&, const UpsertThemeRevision&) = default;
};

struct RemoveThemeRevision {
  static constexpr std::string_view op = "remove_theme_revision";
  std::string theme_id;
  std::string revision_id;
  friend bool operator==(const RemoveThemeRevision&, const RemoveThemeRevision&) = default;
};

struct SetActiveTheme {
  static constexpr std::string_view op = "set_active_theme";
  std::string theme_id;
  std::string revision_id;
  friend bool operator==(const SetActiveTheme&, const SetActiveTheme&) = default;
};

// Applies its commands in order, all or nothing.
struct Batch {
  static constexpr std::string_view op = "batch";
  std::vector<Command> commands;
  friend bool operator==(const Batch& a, const Batch& b);
};

}  // namespace cmd

// One edit of a deck. The alternatives stand in the order of their JSON tags'
// listing in reading errors.
struct Command
    : std::variant<cmd::InsertElement, cmd::DeleteElement, cmd::MoveElement, cmd::SetTransform, cmd::SetElementKind,
                   cmd::SetZIndex, cmd::SetGroup, cmd::SetClip, cmd::SetBackground, cmd::SetBackgroundImage,
                   cmd::InsertSlide, cmd::DeleteSlide, cmd::MoveSlide, cmd::SetNotes, cmd::SetTitle, cmd::SetLanguage,
                   cmd::RestoreLanguage, cmd::SetSlotValue, cmd::SetOverride, cmd::SetOverrides, cmd::ClearOverrides,
                   cmd::DetachTemplate, cmd::ApplyTemplate, cmd::RestoreTemplateState, cmd::SetTheme,
                   cmd::UpsertThemeRevision, cmd::RemoveThemeRevision, cmd::SetActiveTheme, cmd::Batch> {
  using variant::variant;
  // Out of line: copying and destroying every alternative is a lot of code,
  // compiled once in command.cpp rather than in every file that holds a command.
  Command();
  Command(const Command& other);
  Command(Command&& other) noexcept;
  Command& operator=(const Command& other);
  Command& operator=(Command&& other) noexcept;
  ~Command();
  friend bool operator==(const Command&, const Command&);
};

namespace cmd {
inline bool operator==(const Batch& a, const Batch& b) { return a.commands == b.commands; }
}  // namespace cmd

// The command's "op" tag: "insert_element", "batch", ...
std::string_view command_op(const Command& command);

// ---- Errors --------------------------------------------------------------------

namespace command_error {
struct SlideNotFound {
  SlideId slide;
  friend bool operator==(const SlideNotFound&, const SlideNotFound&) = default;
};
struct ElementNotFound {
  ElementId element;
  friend bool operator==(const ElementNotFound&, const ElementNotFound&) = default;
};
// The slide has no template, or one kept raw.
struct TemplateNotBound {
  SlideId slide;
  friend bool operator==(const TemplateNotBound&, const TemplateNotBound&) = default;
};
struct TemplateNotFound {
  std::string pack;
  std::string id;
  friend bool operator==(const TemplateNotFound&, const TemplateNotFound&) = default;
};
// The element has no template key.
struct ElementNotBound {
  ElementId element;
  friend bool operator==(const ElementNotBound&, const ElementNotBound&) = default;
};
struct Regenerate {
  InstantiationError error;
  friend bool operator==(const Regenerate&, const Regenerate&) = default;
};
// An id that was absent where one was needed is "<missing>".
struct ThemeRevisionNotFound {
  std::string theme_id;
  std::string revision_id;
  friend bool operator==(const ThemeRevisionNotFound&, const ThemeRevisionNotFound&) = default;
};
struct ThemeRevisionInUse {
  std::string theme_id;
  std::string revision_id;
  friend bool operator==(const ThemeRevisionInUse&, const ThemeRevisionInUse&) = default;
};
struct InvalidLanguage {
  std::string tag;
  friend bool operator==(const InvalidLanguage&, const InvalidLanguage&) = default;
};
struct InvalidBackgroundImage {
  BackgroundImageError error;
  friend bool operator==(const InvalidBackgroundImage&, const InvalidBackgroundImage&) = default;
};
// An insertion whose id the deck already holds: its inverse would remove the
// first holder of the id, which may be the item that was there before.
struct DuplicateSlide {
  SlideId slide;
  friend bool operator==(const DuplicateSlide&, const DuplicateSlide&) = default;
};
struct DuplicateElement {
  ElementId element;
  friend bool operator==(const DuplicateElement&, const DuplicateElement&) = default;
};
// A theme that `set_theme` would install but that fails the theme check.
struct InvalidTheme {
  ThemeError error;
  friend bool operator==(const InvalidTheme&, const InvalidTheme&) = default;
};
}  // namespace command_error

struct CommandError
    : std::variant<command_error::SlideNotFound, command_error::ElementNotFound, command_error::TemplateNotBound,
                   command_error::TemplateNotFound, command_error::ElementNotBound, command_error::Regenerate,
                   command_error::ThemeRevisionNotFound, command_error::ThemeRevisionInUse,
                   command_error::InvalidLanguage, command_error::InvalidBackgroundImage, command_error::DuplicateSlide,
                   command_error::DuplicateElement, command_error::InvalidTheme> {
  using variant::variant;
  // The user's text: "slide not found: SlideId(Ulid(42))", ...
  std::string display() const;
  // The variant and its details: "SlideNotFound(SlideId(Ulid(42)))".
  std::string debug() const;
  friend bool operator==(const CommandError&, const CommandError&);
};

// ---- Applying --------------------------------------------------------------------

using CommandResult = std::expected<Command, CommandError>;

// Applies `command` to `deck` and returns its inverse. On failure the deck is
// unchanged. `hook` is handed to every template instantiation the command causes.
[[nodiscard]] CommandResult apply_command(Deck& deck, const Command& command, ElementHook& hook);
// apply_command with the hook that changes nothing.
[[nodiscard]] CommandResult apply_command_plain(Deck& deck, const Command& command);

// The check of a background image: its asset lies under "assets/" and is a
// safe path, and its opacity is within 0..1.
[[nodiscard]] std::optional<CommandError> validate_background_image(const BackgroundImage& image);

}  // namespace lumivale::core
