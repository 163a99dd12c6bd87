// JSON form of commands: an object whose "op" names the command, beside the
// command's members (unknown keys ignored, optional members null or absent),
// or an array ["op", members in declaration order...] where every member is
// given. A group assignment is a two-element array [element, group or null].
// Positions ("index") are named "usize" in messages.
//
//   auto command = command_from_text(R"({"op":"set_title","title":"Q3"})");
//   std::string text = command_to_text(*command);   // {"op":"set_title","title":"Q3"}
#pragma once

#include "lumivale/core/commands/command.hpp"
#include "lumivale/core/model/json/deck_json.hpp"
#include "lumivale/core/model/json/element_json.hpp"
#include "lumivale/core/model/json/style_json.hpp"
#include "lumivale/core/model/json/template_binding_json.hpp"
#include "lumivale/core/model/json/values_json.hpp"

namespace lumivale::json {

template <>
struct Codec<core::cmd::InsertElement> {
  static constexpr std::string_view name = "InsertElement";
  static constexpr auto fields = std::make_tuple(field<&core::cmd::InsertElement::slide>("slide"),
                                                 field<&core::cmd::InsertElement::index>("index", as_usize),
                                                 field<&core::cmd::InsertElement::element>("element"));
};

template <>
struct Codec<core::cmd::DeleteElement> {
  static constexpr std::string_view name = "DeleteElement";
  static constexpr auto fields = std::make_tuple(field<&core::cmd::DeleteElement::slide>("slide"),
                                                 field<&core::cmd::DeleteElement::element>("element"));
};

template <>
struct Codec<core::cmd::MoveElement> {
  static constexpr std::string_view name = "MoveElement";
  static constexpr auto fields = std::make_tuple(
      field<&core::cmd::MoveElement::slide>("slide"), field<&core::cmd::MoveElement::element>("element"),
      field<&core::cmd::MoveElement::dx>("dx"), field<&core::cmd::MoveElement::dy>("dy"));
};

template <>
struct Codec<core::cmd::SetTransform> {
  static constexpr std::string_view name = "SetTransform";
  static constexpr auto fields = std::make_tuple(field<&core::cmd::SetTransform::slide>("slide"),
                                                 field<&core::cmd::SetTransform::element>("element"),
                                                 field<&core::cmd::SetTransform::transform>("transform"));
};

template <>
struct Codec<core::cmd::SetElementKind> {
  static constexpr std::string_view name = "SetElementKind";
  static constexpr auto fields = std::make_tuple(field<&core::cmd::SetElementKind::slide>("slide"),
                                                 field<&core::cmd::SetElementKind::element>("element"),
                                                 field<&core::cmd::SetElementKind::kind>("kind"));
};

template <>
struct Codec<core::cmd::SetZIndex> {
  static constexpr std::string_view name = "SetZIndex";
  static constexpr auto fields =
      std::make_tuple(field<&core::cmd::SetZIndex::slide>("slide"), field<&core::cmd::SetZIndex::element>("element"),
                      field<&core::cmd::SetZIndex::index>("index", as_usize));
};

template <>
struct Codec<core::cmd::SetGroup> {
  static constexpr std::string_view name = "SetGroup";
  static constexpr auto fields = std::make_tuple(field<&core::cmd::SetGroup::slide>("slide"),
                                                 field<&core::cmd::SetGroup::assignments>("assignments"));
};

template <>
struct Codec<core::cmd::SetClip> {
  static constexpr std::string_view name = "SetClip";
  static constexpr auto fields =
      std::make_tuple(field<&core::cmd::SetClip::slide>("slide"), field<&core::cmd::SetClip::element>("element"),
                      field<&core::cmd::SetClip::clip>("clip"));
};

template <>
struct Codec<core::cmd::SetBackground> {
  static constexpr std::string_view name = "SetBackground";
  static constexpr auto fields = std::make_tuple(field<&core::cmd::SetBackground::slide>("slide"),
                                                 field<&core::cmd::SetBackground::background>("background"));
};

template <>
struct Codec<core::cmd::SetBackgroundImage> {
  static constexpr std::string_view name = "SetBackgroundImage";
  static constexpr auto fields = std::make_tuple(field<&core::cmd::SetBackgroundImage::slide>("slide"),
                                                 field<&core::cmd::SetBackgroundImage::image>("image"));
};

template <>
struct Codec<core::cmd::InsertSlide> {
  static constexpr std::string_view name = "InsertSlide";
  static constexpr auto fields = std::make_tuple(field<&core::cmd::InsertSlide::slide>("slide"),
                                                 field<&core::cmd::InsertSlide::index>("index", as_usize));
};

template <>
struct Codec<core::cmd::DeleteSlide> {
  static constexpr std::string_view name = "DeleteSlide";
  static constexpr auto fields = std::make_tuple(field<&core::cmd::DeleteSlide::slide>("slide"));
};

template <>
struct Codec<core::cmd::MoveSlide> {
  static constexpr std::string_view name = "MoveSlide";
  static constexpr auto fields = std::make_tuple(field<&core::cmd::MoveSlide::slide>("slide"),
                                                 field<&core::cmd::MoveSlide::index>("index", as_usize));
};

template <>
struct Codec<core::cmd::SetNotes> {
  static constexpr std::string_view name = "SetNotes";
  static constexpr auto fields =
      std::make_tuple(field<&core::cmd::SetNotes::slide>("slide"), field<&core::cmd::SetNotes::notes>("notes"));
};

template <>
struct Codec<core::cmd::SetTitle> {
  static constexpr std::string_view name = "SetTitle";
  static constexpr auto fields = std::make_tuple(field<&core::cmd::SetTitle::title>("title"));
};

template <>
struct Codec<core::cmd::SetLanguage> {
  static constexpr std::string_view name = "SetLanguage";
  static constexpr auto fields = std::make_tuple(field<&core::cmd::SetLanguage::language>("language"));
};

template <>
struct Codec<core::cmd::RestoreLanguage> {
  static constexpr std::string_view name = "RestoreLanguage";
  static constexpr auto fields =
      std::make_tuple(field<&core::cmd::RestoreLanguage::language>("language"),
                      field<&core::cmd::RestoreLanguage::language_local_only>("language_local_only", skipped));
};

template <>
struct Codec<core::cmd::SetSlotValue> {
  static constexpr std::string_view name = "SetSlotValue";
  static constexpr auto fields =
      std::make_tuple(field<&core::cmd::SetSlotValue::slide>("slide"), field<&core::cmd::SetSlotValue::key>("key"),
                      field<&core::cmd::SetSlotValue::value>("value"));
};

template <>
struct Codec<core::cmd::SetOverride> {
  static constexpr std::string_view name = "SetOverride";
  static constexpr auto fields = std::make_tuple(field<&core::cmd::SetOverride::slide>("slide"),
                                                 field<&core::cmd::SetOverride::retouch>("retouch"));
};

template <>
struct Codec<core::cmd::SetOverrides> {
  static constexpr std::string_view name = "SetOverrides";
  static constexpr auto fields = std::make_tuple(field<&core::cmd::SetOverrides::slide>("slide"),
                                                 field<&core::cmd::SetOverrides::overrides>("overrides"));
};

template <>
struct Codec<core::cmd::ClearOverrides> {
  static constexpr std::string_view name = "ClearOverrides";
  static constexpr auto fields = std::make_tuple(field<&core::cmd::ClearOverrides::slide>("slide"),
                                                 field<&core::cmd::ClearOverrides::element>("element"));
};

template <>
struct Codec<core::cmd::DetachTemplate> {
  static constexpr std::string_view name = "DetachTemplate";
  static constexpr auto fields = std::make_tuple(field<&core::cmd::DetachTemplate::slide>("slide"));
};

template <>
struct Codec<core::cmd::ApplyTemplate> {
  static constexpr std::string_view name = "ApplyTemplate";
  static constexpr auto fields = std::make_tuple(field<&core::cmd::ApplyTemplate::slide>("slide"),
                                                 field<&core::cmd::ApplyTemplate::binding>("binding"));
};

template <>
struct Codec<core::cmd::RestoreTemplateState> {
  static constexpr std::string_view name = "RestoreTemplateState";
  static constexpr auto fields = std::make_tuple(field<&core::cmd::RestoreTemplateState::slide>("slide"),
                                                 field<&core::cmd::RestoreTemplateState::template_value>("template"),
                                                 field<&core::cmd::RestoreTemplateState::elements>("elements"));
};

template <>
struct Codec<core::cmd::SetTheme> {
  static constexpr std::string_view name = "SetTheme";
  static constexpr auto fields = std::make_tuple(field<&core::cmd::SetTheme::theme>("theme"));
};

template <>
struct Codec<core::cmd::UpsertThemeRevision> {
  static constexpr std::string_view name = "UpsertThemeRevision";
  static constexpr auto fields = std::make_tuple(field<&core::cmd::UpsertThemeRevision::snapshot>("snapshot"));
};

template <>
struct Codec<core::cmd::RemoveThemeRevision> {
  static constexpr std::string_view name = "RemoveThemeRevision";
  static constexpr auto fields = std::make_tuple(field<&core::cmd::RemoveThemeRevision::theme_id>("theme_id"),
                                                 field<&core::cmd::RemoveThemeRevision::revision_id>("revision_id"));
};

template <>
struct Codec<core::cmd::SetActiveTheme> {
  static constexpr std::string_view name = "SetActiveTheme";
  static constexpr auto fields = std::make_tuple(field<&core::cmd::SetActiveTheme::theme_id>("theme_id"),
                                                 field<&core::cmd::SetActiveTheme::revision_id>("revision_id"));
};

template <>
struct Codec<core::cmd::Batch> {
  static constexpr std::string_view name = "Batch";
  static constexpr auto fields = std::make_tuple(field<&core::cmd::Batch::commands>("commands"));
};

template <>
struct Codec<core::Command> {
  static constexpr std::string_view name = "Command";
  static constexpr auto tagging = internally_tagged("op");
  static constexpr auto variants =
      std::make_tuple(struct_variant<core::cmd::InsertElement>(core::cmd::InsertElement::op),
                      struct_variant<core::cmd::DeleteElement>(core::cmd::DeleteElement::op),
                      struct_variant<core::cmd::MoveElement>(core::cmd::MoveElement::op),
                      struct_variant<core::cmd::SetTransform>(core::cmd::SetTransform::op),
                      struct_variant<core::cmd::SetElementKind>(core::cmd::SetElementKind::op),
                      struct_variant<core::cmd::SetZIndex>(core::cmd::SetZIndex::op),
                      struct_variant<core::cmd::SetGroup>(core::cmd::SetGroup::op),
                      struct_variant<core::cmd::SetClip>(core::cmd::SetClip::op),
                      struct_variant<core::cmd::SetBackground>(core::cmd::SetBackground::op),
                      struct_variant<core::cmd::SetBackgroundImage>(core::cmd::SetBackgroundImage::op),
                      struct_variant<core::cmd::InsertSlide>(core::cmd::InsertSlide::op),
                      struct_variant<core::cmd::DeleteSlide>(core::cmd::DeleteSlide::op),
                      struct_variant<core::cmd::MoveSlide>(core::cmd::MoveSlide::op),
                      struct_variant<core::cmd::SetNotes>(core::cmd::SetNotes::op),
                      struct_variant<core::cmd::SetTitle>(core::cmd::SetTitle::op),
                      struct_variant<core::cmd::SetLanguage>(core::cmd::SetLanguage::op),
                      struct_variant<core::cmd::RestoreLanguage>(core::cmd::RestoreLanguage::op),
                      struct_variant<core::cmd::SetSlotValue>(core::cmd::SetSlotValue::op),
                      struct_variant<core::cmd::SetOverride>(core::cmd::SetOverride::op),
                      struct_variant<core::cmd::SetOverrides>(core::cmd::SetOverrides::op),
                      struct_variant<core::cmd::ClearOverrides>(core::cmd::ClearOverrides::op),
                      struct_variant<core::cmd::DetachTemplate>(core::cmd::DetachTemplate::op),
                      struct_variant<core::cmd::ApplyTemplate>(core::cmd::ApplyTemplate::op),
                      struct_variant<core::cmd::RestoreTemplateState>(core::cmd::RestoreTemplateState::op),
                      struct_variant<core::cmd::SetTheme>(core::cmd::SetTheme::op),
                      struct_variant<core::cmd::UpsertThemeRevision>(core::cmd::UpsertThemeRevision::op),
                      struct_variant<core::cmd::RemoveThemeRevision>(core::cmd::RemoveThemeRevision::op),
                      struct_variant<core::cmd::SetActiveTheme>(core::cmd::SetActiveTheme::op),
                      struct_variant<core::cmd::Batch>(core::cmd::Batch::op));
};

}  // namespace lumivale::json

// Reading and writing commands whole, compiled once in command_json.cpp.
#include "lumivale/core/commands/json/command_json_calls.hpp"

// Compiled once: the reader in command_json.cpp, the writers in
// command_writers_json.cpp.
LUMIVALE_JSON_EXTERN_CODEC(core::Command)

// Compiled once: the variants' writers in <family>_command_writers_json.cpp
// (element, template, slide, deck), their readers in the *_readers_json.cpp files.
LUMIVALE_JSON_EXTERN_RECORD(core::cmd::InsertElement)
LUMIVALE_JSON_EXTERN_RECORD(core::cmd::DeleteElement)
LUMIVALE_JSON_EXTERN_RECORD(core::cmd::MoveElement)
LUMIVALE_JSON_EXTERN_RECORD(core::cmd::SetTransform)
LUMIVALE_JSON_EXTERN_RECORD(core::cmd::SetElementKind)
LUMIVALE_JSON_EXTERN_RECORD(core::cmd::SetZIndex)
LUMIVALE_JSON_EXTERN_RECORD(core::cmd::SetGroup)
LUMIVALE_JSON_EXTERN_RECORD(core::cmd::SetClip)
LUMIVALE_JSON_EXTERN_RECORD(core::cmd::SetSlotValue)
LUMIVALE_JSON_EXTERN_RECORD(core::cmd::SetOverride)
LUMIVALE_JSON_EXTERN_RECORD(core::cmd::SetOverrides)
LUMIVALE_JSON_EXTERN_RECORD(core::cmd::ClearOverrides)
LUMIVALE_JSON_EXTERN_RECORD(core::cmd::DetachTemplate)
LUMIVALE_JSON_EXTERN_RECORD(core::cmd::ApplyTemplate)
LUMIVALE_JSON_EXTERN_RECORD(core::cmd::RestoreTemplateState)
LUMIVALE_JSON_EXTERN_RECORD(core::cmd::SetBackground)
LUMIVALE_JSON_EXTERN_RECORD(core::cmd::SetBackgroundImage)
LUMIVALE_JSON_EXTERN_RECORD(core::cmd::InsertSlide)
LUMIVALE_JSON_EXTERN_RECORD(core::cmd::DeleteSlide)
LUMIVALE_JSON_EXTERN_RECORD(core::cmd::MoveSlide)
LUMIVALE_JSON_EXTERN_RECORD(core::cmd::SetNotes)
LUMIVALE_JSON_EXTERN_RECORD(core::cmd::SetTitle)
LUMIVALE_JSON_EXTERN_RECORD(core::cmd::SetLanguage)
LUMIVALE_JSON_EXTERN_RECORD(core::cmd::RestoreLanguage)
LUMIVALE_JSON_EXTERN_RECORD(core::cmd::SetTheme)
LUMIVALE_JSON_EXTERN_RECORD(core::cmd::UpsertThemeRevision)
LUMIVALE_JSON_EXTERN_RECORD(core::cmd::RemoveThemeRevision)
LUMIVALE_JSON_EXTERN_RECORD(core::cmd::SetActiveTheme)
LUMIVALE_JSON_EXTERN_RECORD(core::cmd::Batch)
