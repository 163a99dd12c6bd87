// The commands of every variant that the differential test applies, apart
// from the test so that their construction compiles once on its own.
#include "command_support.hpp"

#include "lumivale/core/commands/command.hpp"

namespace lumivale::crdt::testing {

namespace cmd = core::cmd;

std::vector<core::Command> every_variant() {
  const core::ElementId added{core::Ulid{0, 500}};
  const core::Ulid group{0, 600};
  core::Theme renamed = command_deck().theme;
  renamed.name = "Renamed";
  core::PathData clip;
  clip.commands = {core::MoveTo{0, 0}, core::LineTo{10, 0}, core::LineTo{0, 10}, core::Close{}};
  return {
      cmd::InsertElement{s1, 1, text_element(added, "inserted")},
      cmd::DeleteElement{s1, e2},
      cmd::MoveElement{s1, e1, 5.5, -3.0},
      cmd::SetTransform{s1, e2, {1, 2, 3, 4, 45}},
      cmd::SetElementKind{s1, e2, core::IconElement{.name = "star", .color = {}, .stroke_width = 2.0}},
      cmd::SetZIndex{s1, e1, 2},
      cmd::SetGroup{s1, {{e1, group}, {e2, group}}},
      cmd::SetClip{s1, e1, clip},
      cmd::SetBackground{s3, core::Background(core::Color{9, 8, 7, 255})},
      cmd::SetBackgroundImage{s1, core::BackgroundImage{"assets/back.png", core::ImageFit::Cover, 0.5f, {}}},
      cmd::InsertSlide{new_slide(core::SlideId{core::Ulid{0, 700}}), 1},
      cmd::DeleteSlide{s3},
      cmd::MoveSlide{s1, 2},
      cmd::SetNotes{s1, "Speaker notes"},
      cmd::SetTitle{"A new title"},
      cmd::SetLanguage{"fr"},
      cmd::RestoreLanguage{"en-GB", false},
      cmd::SetSlotValue{s2, "title", core::SlotValue("Bonjour")},
      cmd::SetOverride{s2, core::new_prop_override("title", "opacity", json::Value(0.5))},
      cmd::SetOverrides{s2,
                        {core::DeleteOverride{"band"}, core::new_prop_override("title", "locked", json::Value(true))}},
      cmd::ClearOverrides{s2, core::ElementId{command_deck().slides[1].elements[0].id}},
      cmd::DetachTemplate{s2},
      cmd::ApplyTemplate{
          s3,
          core::TemplateBinding{"standard", "cover", std::nullopt, std::nullopt, {{"title", core::SlotValue("T")}}}},
      cmd::RestoreTemplateState{s1, std::nullopt, {text_element(e1, "restored")}},
      cmd::SetTheme{renamed},
      cmd::UpsertThemeRevision{core::ThemeSnapshot{"fresh", "r1", renamed}},
      cmd::RemoveThemeRevision{"default", "r2"},
      cmd::SetActiveTheme{"default", "r2"},
      cmd::Batch{{cmd::InsertElement{s1, std::nullopt, text_element(added, "x")},
                  cmd::Batch{{cmd::MoveElement{s1, added, 1, 1}}}}},
  };
}

}  // namespace lumivale::crdt::testing
