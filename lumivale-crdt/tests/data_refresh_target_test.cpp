// Which commands rewrite a data binding's target.
#include "lumivale/crdt/data_refresh.hpp"

#include <gtest/gtest.h>

#include "data_refresh_support.hpp"

namespace lumivale::crdt {
namespace {

using namespace testing;
using Kind = DataSourceSyncError::Kind;

TEST(DataRefreshTest, target_rewrites) {
  const core::Deck deck = base_deck();
  const DataBinding element_binding{
      id_of(id_text(101)), core::DataTargetText{core::SlideId{id_of(slide_a)}, core::ElementId{id_of(element_1)}, {}}};
  const auto rewrite = target_rewrite_command(deck.slides, element_binding);
  ASSERT_TRUE(rewrite.has_value());
  EXPECT_EQ(*rewrite, set_text(slide_a, element_1, "10"));
  EXPECT_TRUE(command_rewrites_target(core::cmd::Batch{{core::cmd::Batch{{*rewrite}}}}, element_binding.target));
  EXPECT_FALSE(command_rewrites_target(set_text(slide_a, element_2, "1"), element_binding.target));

  const core::DataTarget slot = core::DataTargetSlot{core::SlideId{id_of(slide_a)}, "rows", {}};
  EXPECT_EQ(target_rewrite_command(deck.slides, {id_of(id_text(102)), slot}).error().kind, Kind::InvalidMetadata);
  core::Deck bound = deck;
  core::TemplateBinding binding;
  binding.slots["rows"] = core::SlotValue{std::string("a")};
  bound.slides[0].template_binding = core::SlideTemplate{binding};
  const auto slot_rewrite = target_rewrite_command(bound.slides, {id_of(id_text(102)), slot});
  ASSERT_TRUE(slot_rewrite.has_value());
  EXPECT_TRUE(command_rewrites_target(*slot_rewrite, slot));
  EXPECT_FALSE(command_rewrites_target(*slot_rewrite, element_binding.target));
}

}  // namespace
}  // namespace lumivale::crdt
