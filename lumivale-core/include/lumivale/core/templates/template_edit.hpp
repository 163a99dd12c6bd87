// Editing a user template in place, as the template panel does: retyping a
// template text so that its content and its styled runs stay in step, turning
// a fixed text into a text slot and back, and renaming slots together with
// every reference to them.
//
// Offsets are byte offsets into the UTF-8 plain text. Slot keys are made of
// ASCII letters, digits, "-" and "_"; the reference to a slot is "$slots."
// followed by its key.
#pragma once

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>

#include "lumivale/core/model/template.hpp"

namespace lumivale::core {

// The text begins with "$colors.", "$fonts.", "$slots." or "$item.".
bool is_template_reference(std::string_view text);

// The run's text is a reference.
bool template_run_holds_reference(const TemplateRun& run);

// The text the panel shows: the content when the text has no runs or a run
// holds a reference, else the run texts joined.
std::string template_text_plain(const TemplateText& text);

// Replaces bytes start..end of the plain text with `inserted`. Offsets inside
// a character move back to its first byte and stop at the text's end; a start
// beyond the end inserts at the end. Runs take the same change, keeping their
// styles, unless one of them holds a reference (runs are then left alone);
// paragraph records follow the lines; the content becomes the new text.
void edit_template_text_range(TemplateText& text, std::size_t start, std::size_t end, std::string_view inserted);

// Turns the plain text into `new_plain` through the single edit between them.
void edit_template_text_plain(TemplateText& text, std::string_view new_plain);

// Points references to slot `old_key` at `new_key`: a repeat zone's slot, and
// text contents, run texts, image assets, icon names, chart and table data
// and table labels equal to `old_reference`, at any depth. Texts that only
// contain the reference are left alone.
void rename_template_references(TemplateElement& element, std::string_view old_key, std::string_view new_key,
                                std::string_view old_reference, std::string_view new_reference);

// Not empty, and only ASCII letters, digits, "-" and "_".
bool is_valid_slot_key(std::string_view key);

struct SlotEditError {
  enum class Kind {
    NoSuchElement,   // `text` is the element key: no top-level item has it
    NotTextElement,  // `text` is the element key: the item is not a text
    AlreadyBound,    // `text` is the element key: its content is already a reference
    InvalidSlotKey,  // `text` is the slot key (possibly empty)
    SlotExists,      // `text` is the slot key
    SlotMissing,     // `text` is the slot key
    NotTextSlot,     // `text` is the slot key: the slot is not a text slot
  };
  Kind kind = Kind::NoSuchElement;
  std::string text;

  std::string display() const;
  std::string debug() const;
  friend bool operator==(const SlotEditError&, const SlotEditError&) = default;
};

// Makes the top-level text item `element_key` show a new text slot: its runs
// go, its content becomes the slot's reference, and the slot is declared with
// `required`. Returns the content the item held. On an error the template is
// unchanged.
[[nodiscard]] std::expected<std::string, SlotEditError> bind_text_to_slot(Template& tmpl, std::string_view element_key,
                                                                          std::string_view slot_key, bool required);

// Removes text slot `slot_key` and writes `replacement` into every text
// content and run text (repeat zones included) that is exactly its reference.
[[nodiscard]] std::expected<void, SlotEditError> unbind_text_slot(Template& tmpl, std::string_view slot_key,
                                                                  std::string_view replacement);

// Moves a slot's definition to a new key and rewrites the references to it.
// Renaming a slot to its own key succeeds and changes nothing.
[[nodiscard]] std::expected<void, SlotEditError> rename_slot(Template& tmpl, std::string_view old_key,
                                                             std::string_view new_key);

}  // namespace lumivale::core
