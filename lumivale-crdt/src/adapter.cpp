#include "lumivale/crdt/adapter.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>

#include "lumivale/base/overloaded.hpp"
#include "lumivale/core/commands/decimal_separator.hpp"
#include "lumivale/core/model/chart.hpp"
#include "lumivale/core/model/json/round_trip.hpp"
#include "lumivale/core/model/template.hpp"
#include "lumivale/core/templates/template_instantiate.hpp"
#include "lumivale/core/text/language.hpp"
#include "lumivale/crdt/data_cache.hpp"
#include "lumivale/crdt/data_group.hpp"
#include "lumivale/crdt/element_order.hpp"
#include "lumivale/crdt/element_record.hpp"
#include "lumivale/crdt/map.hpp"
#include "lumivale/crdt/reader.hpp"
#include "lumivale/crdt/regenerate.hpp"
#include "lumivale/crdt/tree_writer.hpp"
#include "lumivale/crdt/values.hpp"
#include "lumivale/ulid/ulid.hpp"

namespace lumivale::crdt {

namespace keys = element_keys;

namespace {

// ---- Numbers that JSON cannot carry ----------------------------------------------------

// A value whose JSON text reads back as itself holds no NaN (never equal to
// itself) and no infinity (written as null, which reads as none or not at all).
using core::survives_json;

bool finite(const core::Transform& t) {
  return std::isfinite(t.x) && std::isfinite(t.y) && std::isfinite(t.w) && std::isfinite(t.h) &&
         std::isfinite(t.rotation);
}

bool finite(const core::Element& element) {
  return finite(element.transform) && std::isfinite(element.opacity) && survives_json(element);
}

bool finite(const std::vector<core::Element>& elements) {
  return std::ranges::all_of(elements, [](const core::Element& e) { return finite(e); });
}

std::optional<NonFiniteNumber> refuse(std::string_view op, std::string_view field) {
  return NonFiniteNumber{std::string(op) + " " + std::string(field)};
}

std::optional<NonFiniteNumber> check(const core::Command& command) {
  const std::string_view op = core::command_op(command);
  auto unless = [&](bool ok, std::string_view field) { return ok ? std::nullopt : refuse(op, field); };
  return std::visit(
      base::Overloaded{
          [&](const core::cmd::InsertElement& c) { return unless(finite(c.element), "element"); },
          [&](const core::cmd::MoveElement& c) -> std::optional<NonFiniteNumber> {
            if (!std::isfinite(c.dx)) return refuse(op, "dx");
            return unless(std::isfinite(c.dy), "dy");
          },
          [&](const core::cmd::SetTransform& c) { return unless(finite(c.transform), "transform"); },
          [&](const core::cmd::SetElementKind& c) { return unless(survives_json(c.kind), "kind"); },
          [&](const core::cmd::SetClip& c) { return unless(!c.clip || survives_json(*c.clip), "clip"); },
          [&](const core::cmd::SetBackground& c) { return unless(survives_json(c.background), "background"); },
          [&](const core::cmd::SetBackgroundImage& c) { return unless(!c.image || survives_json(*c.image), "image"); },
          [&](const core::cmd::InsertSlide& c) {
            return unless(finite(c.slide.elements) && survives_json(c.slide), "slide");
          },
          [&](const core::cmd::RestoreTemplateState& c) { return unless(finite(c.elements), "elements"); },
          [&](const core::cmd::SetTheme& c) { return unless(survives_json(c.theme), "theme"); },
          [&](const core::cmd::UpsertThemeRevision& c) { return unless(survives_json(c.snapshot), "snapshot"); },
          [&](const core::cmd::Batch& c) -> std::optional<NonFiniteNumber> {
            for (const core::Command& inner : c.commands) {
              if (auto found = check(inner)) return found;
            }
            return std::nullopt;
          },
          // Texts, ids, indexes and override values (JSON values, always finite).
          [](const auto&) -> std::optional<NonFiniteNumber> { return std::nullopt; },
      },
      static_cast<const core::Command::variant&>(command));
}

// ---- Small readers --------------------------------------------------------------------

std::optional<ydoc::MapRef> map_at(const ydoc::ReadTxn& txn, const ydoc::MapRef& map, std::string_view key) {
  std::optional<ydoc::Value> value = map.get(txn, key);
  return value ? value->as_map() : std::nullopt;
}

std::optional<ydoc::TextRef> text_at(const ydoc::ReadTxn& txn, const ydoc::MapRef& map, std::string_view key) {
  std::optional<ydoc::Value> value = map.get(txn, key);
  return value ? value->as_text() : std::nullopt;
}

std::string id_text(const core::Ulid& id) { return ulid::to_text(id); }

void put_text(ydoc::WriteTxn& txn, const ydoc::MapRef& map, std::string_view key, std::string text) {
  (void)map.insert(txn, key, ydoc::Any(std::move(text)));
}

void remove_key(ydoc::WriteTxn& txn, const ydoc::MapRef& map, std::string_view key) {
  if (map.contains(txn, key)) (void)map.remove(txn, key);
}

struct ActiveIds {
  std::string theme_id;
  std::string revision_id;
};

std::optional<ActiveIds> active_ids(const ydoc::ReadTxn& txn, const ydoc::MapRef& meta) {
  std::optional<std::string> theme = read_text_field(txn, meta, "active_theme_id");
  std::optional<std::string> revision = read_text_field(txn, meta, "active_theme_revision_id");
  if (!theme || !revision) return std::nullopt;
  return ActiveIds{std::move(*theme), std::move(*revision)};
}

std::optional<core::ThemeSnapshot*> listed(std::vector<core::ThemeSnapshot>& revisions, std::string_view theme_id,
                                           std::string_view revision_id) {
  for (core::ThemeSnapshot& snapshot : revisions) {
    if (snapshot.theme_id == theme_id && snapshot.revision_id == revision_id) return &snapshot;
  }
  return std::nullopt;
}

const core::TemplateBinding* binding_of(const core::Slide& slide) {
  return slide.template_binding ? slide.template_binding->binding() : nullptr;
}

// The ids a slide's "template" map pins; both none for a slide without one.
struct PinnedIds {
  bool bound = false;
  std::optional<std::string> theme_id;
  std::optional<std::string> revision_id;
};

PinnedIds pinned_ids(const ydoc::ReadTxn& txn, const ydoc::MapRef& slide) {
  std::optional<ydoc::MapRef> binding = slide_template_map(txn, slide);
  if (!binding) return {};
  return {true, read_text_field(txn, *binding, "theme_id"), read_text_field(txn, *binding, "theme_revision_id")};
}

bool follows_active(const PinnedIds& pinned, const ActiveIds& active) {
  return pinned.bound && ((!pinned.theme_id && !pinned.revision_id) ||
                          (pinned.theme_id == active.theme_id && pinned.revision_id == active.revision_id));
}

// ---- The applier -----------------------------------------------------------------------

class Applier {
 public:
  Applier(ydoc::WriteTxn& txn, const DocumentRoots& roots, core::ElementHook& hook)
      : txn_(txn), roots_(roots), hook_(hook) {}

  void apply(const core::Command& command) {
    if (const auto* batch = std::get_if<core::cmd::Batch>(&command)) {
      for (const core::Command& inner : batch->commands) apply(inner);
      return;
    }
    for (const std::string& id : touched_slides(command)) {
      if (std::optional<ydoc::MapRef> slide = slide_map(txn_, roots_.slides, id))
        seed_slide_element_order(txn_, *slide);
    }
    std::visit([this](const auto& held) { (*this)(held); }, static_cast<const core::Command::variant&>(command));
  }

  void operator()(const core::cmd::InsertElement& c) {
    std::optional<ydoc::ArrayRef> array = slide_elements_array(txn_, roots_.slides, id_text(c.slide.value));
    if (!array) return;
    const std::size_t index =
        c.index ? static_cast<std::size_t>(std::min<std::uint64_t>(*c.index, std::numeric_limits<std::size_t>::max()))
                : std::numeric_limits<std::size_t>::max();
    std::optional<ElementOrderKey> key = order_key_for_insert(txn_, *array, index, c.element.id.value);
    if (!key) {
      // Two neighbours with equal keys leave no room between them: give the
      // second a key of its own first.
      rekey_in_current_order(txn_, *array);
      key = order_key_for_insert(txn_, *array, index, c.element.id.value);
      if (!key) return;
    }
    const auto at = static_cast<std::uint32_t>(array->len(txn_));
    write_element_map(txn_, *array, at, c.element);
    if (std::optional<ydoc::MapRef> map = element_map_at(txn_, *array, at)) write_order_base(txn_, *map, *key);
  }

  void operator()(const core::cmd::DeleteElement& c) {
    std::optional<ydoc::ArrayRef> array = slide_elements_array(txn_, roots_.slides, id_text(c.slide.value));
    if (!array) return;
    if (std::optional<std::uint32_t> index = find_element_index(txn_, *array, id_text(c.element.value))) {
      (void)array->remove_range(txn_, *index, 1);
    }
  }

  void operator()(const core::cmd::MoveElement& c) {
    std::optional<ydoc::MapRef> transform = transform_map(c.slide, c.element);
    if (!transform) return;
    const double x = number_of_value(transform->get(txn_, "x")).value_or(0.0);
    const double y = number_of_value(transform->get(txn_, "y")).value_or(0.0);
    (void)transform->insert(txn_, "x", ydoc::Any(x + c.dx));
    (void)transform->insert(txn_, "y", ydoc::Any(y + c.dy));
  }

  void operator()(const core::cmd::SetTransform& c) {
    std::optional<ydoc::MapRef> transform = transform_map(c.slide, c.element);
    if (!transform) return;
    (void)transform->insert(txn_, "x", ydoc::Any(c.transform.x));
    (void)transform->insert(txn_, "y", ydoc::Any(c.transform.y));
    (void)transform->insert(txn_, "w", ydoc::Any(c.transform.w));
    (void)transform->insert(txn_, "h", ydoc::Any(c.transform.h));
    (void)transform->insert(txn_, "rotation", ydoc::Any(c.transform.rotation));
  }

  void operator()(const core::cmd::SetElementKind& c) {
    std::optional<ydoc::MapRef> element = element_map(c.slide, c.element);
    if (!element) return;
    write_element_kind(txn_, *element, c.kind);
    clear_follows_chart_labels(txn_, *element);
  }

  void operator()(const core::cmd::SetZIndex& c) {
    std::optional<ydoc::ArrayRef> array = slide_elements_array(txn_, roots_.slides, id_text(c.slide.value));
    if (!array) return;
    const auto index =
        static_cast<std::size_t>(std::min<std::uint64_t>(c.index, std::numeric_limits<std::size_t>::max()));
    move_element_order(txn_, *array, c.element.value, index);
  }

  void operator()(const core::cmd::SetGroup& c) {
    std::optional<ydoc::ArrayRef> array = slide_elements_array(txn_, roots_.slides, id_text(c.slide.value));
    if (!array) return;
    std::vector<ydoc::MapRef> maps;
    for (const auto& [element, group] : c.assignments) {
      std::optional<ydoc::MapRef> map = find_element_map(txn_, *array, id_text(element.value));
      if (!map) return;
      maps.push_back(std::move(*map));
    }
    for (std::size_t i = 0; i < maps.size(); ++i) {
      if (const std::optional<core::Ulid>& group = c.assignments[i].second) {
        put_text(txn_, maps[i], keys::group, json_text(*group));
      } else {
        remove_key(txn_, maps[i], keys::group);
      }
    }
  }

  void operator()(const core::cmd::SetClip& c) {
    std::optional<ydoc::MapRef> element = element_map(c.slide, c.element);
    if (!element) return;
    if (c.clip) {
      put_text(txn_, *element, keys::clip, json_text(*c.clip));
    } else {
      remove_key(txn_, *element, keys::clip);
    }
  }

  void operator()(const core::cmd::SetBackground& c) {
    if (std::optional<ydoc::MapRef> slide = slide_map(txn_, roots_.slides, id_text(c.slide.value))) {
      put_text(txn_, *slide, "background", json_text(c.background));
    }
  }

  void operator()(const core::cmd::SetBackgroundImage& c) {
    std::optional<ydoc::MapRef> slide = slide_map(txn_, roots_.slides, id_text(c.slide.value));
    if (!slide) return;
    if (c.image) {
      put_text(txn_, *slide, "background_image", json_text(*c.image));
    } else {
      remove_key(txn_, *slide, "background_image");
    }
  }

  void operator()(const core::cmd::InsertSlide& c) {
    const std::string id = id_text(c.slide.id.value);
    const std::size_t length = roots_.order.len(txn_);
    const auto at = static_cast<std::size_t>(std::min<std::uint64_t>(c.index, length));
    const ydoc::Any item(id);
    (void)roots_.order.insert(txn_, at, std::span<const ydoc::Any>(&item, 1));
    write_slide_map(txn_, roots_.slides, c.slide);
    if (std::optional<ydoc::MapRef> slide = slide_map(txn_, roots_.slides, id)) seed_slide_element_order(txn_, *slide);
  }

  void operator()(const core::cmd::DeleteSlide& c) {
    const std::string id = id_text(c.slide.value);
    std::optional<std::size_t> at = find_slide_in_order(txn_, roots_.order, id);
    if (!at) return;
    (void)roots_.order.remove_range(txn_, *at, 1);
    remove_key(txn_, roots_.slides, id);
  }

  void operator()(const core::cmd::MoveSlide& c) {
    const std::string id = id_text(c.slide.value);
    std::optional<std::size_t> from = find_slide_in_order(txn_, roots_.order, id);
    if (!from) return;
    (void)roots_.order.remove_range(txn_, *from, 1);
    const auto to = static_cast<std::size_t>(std::min<std::uint64_t>(c.index, roots_.order.len(txn_)));
    const ydoc::Any item(id);
    (void)roots_.order.insert(txn_, to, std::span<const ydoc::Any>(&item, 1));
  }

  void operator()(const core::cmd::SetNotes& c) {
    std::optional<ydoc::MapRef> slide = slide_map(txn_, roots_.slides, id_text(c.slide.value));
    std::optional<ydoc::TextRef> notes = slide ? text_at(txn_, *slide, "notes") : std::nullopt;
    if (notes) replace_text_content(txn_, *notes, c.notes ? std::string_view(*c.notes) : std::string_view());
  }

  void operator()(const core::cmd::SetTitle& c) {
    if (std::optional<ydoc::TextRef> title = text_at(txn_, roots_.meta, "title")) {
      replace_text_content(txn_, *title, c.title);
    }
  }

  void operator()(const core::cmd::SetLanguage& c);

  void operator()(const core::cmd::RestoreLanguage& c) {
    if (c.language_local_only) {
      remove_key(txn_, roots_.meta, "language");
    } else {
      put_text(txn_, roots_.meta, "language", c.language);
    }
  }

  void operator()(const core::cmd::SetSlotValue& c) {
    const std::string id = id_text(c.slide.value);
    std::optional<ydoc::MapRef> slots = slide_slots_map(txn_, roots_.slides, id);
    if (!slots) return;
    if (c.value) {
      write_slot_value(txn_, *slots, c.key, *c.value);
    } else {
      (void)slots->insert(txn_, c.key, ydoc::Any(ydoc::Any::Null{}));
    }
    regenerate_slide_from_template(txn_, roots_.slides, id, std::string_view(c.key), hook_);
  }

  void operator()(const core::cmd::SetOverride& c) {
    const std::string id = id_text(c.slide.value);
    std::optional<ydoc::MapRef> overrides = slide_overrides_map(txn_, roots_.slides, id);
    if (!overrides) return;
    write_override(txn_, *overrides, c.retouch);
    regenerate_slide_from_template(txn_, roots_.slides, id, std::nullopt, hook_);
  }

  void operator()(const core::cmd::SetOverrides& c) {
    const std::string id = id_text(c.slide.value);
    std::optional<ydoc::MapRef> overrides = slide_overrides_map(txn_, roots_.slides, id);
    if (!overrides) return;
    std::map<std::string, core::Override> stored;
    for (core::Override& entry : read_overrides(txn_, *overrides)) {
      std::string key = override_entry_key(entry);
      stored.insert_or_assign(std::move(key), std::move(entry));
    }
    std::set<std::string> wanted;
    for (const core::Override& entry : c.overrides) wanted.insert(override_entry_key(entry));
    for (const std::string& key : overrides->keys(txn_)) {
      if (!is_data_group_key(key) && !wanted.contains(key)) (void)overrides->remove(txn_, key);
    }
    for (const core::Override& entry : c.overrides) {
      std::string key = override_entry_key(entry);
      auto same = stored.find(key);
      if (same != stored.end() && same->second == entry) continue;
      write_override(txn_, *overrides, entry);
      stored.insert_or_assign(std::move(key), entry);
    }
    regenerate_slide_from_template(txn_, roots_.slides, id, std::nullopt, hook_);
  }

  void operator()(const core::cmd::ClearOverrides& c) {
    const std::string id = id_text(c.slide.value);
    std::optional<std::string> key = element_template_key(txn_, roots_.slides, id, id_text(c.element.value));
    if (!key) return;
    std::optional<ydoc::MapRef> overrides = slide_overrides_map(txn_, roots_.slides, id);
    if (!overrides) return;
    for (const std::string& entry : overrides->keys(txn_)) {
      if (!is_data_group_key(entry) && override_element_key(entry) == *key) (void)overrides->remove(txn_, entry);
    }
    regenerate_slide_from_template(txn_, roots_.slides, id, std::nullopt, hook_);
  }

  void operator()(const core::cmd::DetachTemplate& c) {
    std::optional<ydoc::MapRef> slide = slide_map(txn_, roots_.slides, id_text(c.slide.value));
    if (!slide || !slide_template_map(txn_, *slide)) return;
    (void)slide->remove(txn_, "template");
    std::optional<ydoc::Value> elements = slide->get(txn_, "elements");
    if (std::optional<ydoc::ArrayRef> array = elements ? elements->as_array() : std::nullopt) {
      unbind_slide_elements(txn_, *array);
    }
  }

  void operator()(const core::cmd::ApplyTemplate& c) {
    const std::string id = id_text(c.slide.value);
    std::optional<ydoc::MapRef> slide = slide_map(txn_, roots_.slides, id);
    if (!slide) return;
    core::TemplateBinding binding = c.binding;
    if (!binding.theme_id && !binding.theme_revision_id) {
      std::optional<ActiveIds> active = active_ids(txn_, roots_.meta);
      if (!active) return;
      binding.theme_id = std::move(active->theme_id);
      binding.theme_revision_id = std::move(active->revision_id);
    }
    if (!resolve_document_binding_theme(txn_, binding)) return;
    remove_key(txn_, *slide, "template_opaque");
    core::Slide holder;
    holder.template_binding = core::SlideTemplate(std::move(binding));
    write_template_binding(txn_, *slide, holder);
    regenerate_slide_from_template(txn_, roots_.slides, id, std::nullopt, hook_);
  }

  void operator()(const core::cmd::RestoreTemplateState& c) {
    const std::string id = id_text(c.slide.value);
    std::optional<ydoc::MapRef> slide = slide_map(txn_, roots_.slides, id);
    if (!slide) return;
    remove_key(txn_, *slide, "template");
    remove_key(txn_, *slide, "template_opaque");
    if (c.template_value) {
      if (const json::Value* raw = c.template_value->raw()) {
        put_text(txn_, *slide, "template_opaque", json_text(*raw));
      } else {
        core::Slide holder;
        holder.template_binding = c.template_value;
        write_template_binding(txn_, *slide, holder);
      }
    }
    core::NoElementHook plain;
    replace_slide_elements(txn_, roots_.slides, id, c.elements, plain);
  }

  void operator()(const core::cmd::SetTheme& c);

  void operator()(const core::cmd::UpsertThemeRevision& c) {
    std::vector<core::ThemeSnapshot> revisions = read_theme_revisions(txn_);
    if (auto found = listed(revisions, c.snapshot.theme_id, c.snapshot.revision_id)) {
      **found = c.snapshot;
    } else {
      revisions.push_back(c.snapshot);
    }
    write_theme_revisions(txn_, roots_.theme_revisions, revisions);
    std::optional<ActiveIds> active = active_ids(txn_, roots_.meta);
    if (active && active->theme_id == c.snapshot.theme_id && active->revision_id == c.snapshot.revision_id) {
      put_text(txn_, roots_.theme, "value", json_text(c.snapshot.style));
    }
  }

  void operator()(const core::cmd::RemoveThemeRevision& c) {
    std::vector<core::ThemeSnapshot> revisions = read_theme_revisions(txn_);
    auto found = std::ranges::find_if(revisions, [&](const core::ThemeSnapshot& s) {
      return s.theme_id == c.theme_id && s.revision_id == c.revision_id;
    });
    if (found == revisions.end()) return;
    std::optional<ActiveIds> active = active_ids(txn_, roots_.meta);
    if (active && active->theme_id == c.theme_id && active->revision_id == c.revision_id) return;
    if (theme_revision_referenced(txn_, roots_, c.theme_id, c.revision_id)) return;
    revisions.erase(found);
    write_theme_revisions(txn_, roots_.theme_revisions, revisions);
  }

  void operator()(const core::cmd::SetActiveTheme& c) {
    std::vector<core::ThemeSnapshot> revisions = read_theme_revisions(txn_);
    auto target = listed(revisions, c.theme_id, c.revision_id);
    std::optional<ActiveIds> active = active_ids(txn_, roots_.meta);
    if (!target || !active || !listed(revisions, active->theme_id, active->revision_id)) return;
    put_text(txn_, roots_.meta, "active_theme_id", c.theme_id);
    put_text(txn_, roots_.meta, "active_theme_revision_id", c.revision_id);
    put_text(txn_, roots_.theme, "value", json_text((*target)->style));
  }

  void operator()(const core::cmd::Batch&) {}  // handled by `apply`

 private:
  std::vector<std::string> touched_slides(const core::Command& command) const;

  std::optional<ydoc::MapRef> element_map(const core::SlideId& slide, const core::ElementId& element) const {
    std::optional<ydoc::ArrayRef> array = slide_elements_array(txn_, roots_.slides, id_text(slide.value));
    return array ? find_element_map(txn_, *array, id_text(element.value)) : std::nullopt;
  }

  std::optional<ydoc::MapRef> transform_map(const core::SlideId& slide, const core::ElementId& element) const {
    std::optional<ydoc::MapRef> map = element_map(slide, element);
    return map ? map_at(txn_, *map, keys::transform) : std::nullopt;
  }

  ydoc::WriteTxn& txn_;
  const DocumentRoots& roots_;
  core::ElementHook& hook_;
};

std::vector<std::string> Applier::touched_slides(const core::Command& command) const {
  return std::visit(
      base::Overloaded{
          [&](const core::cmd::SetLanguage& c) {
            if (!core::is_valid_language_tag(c.language)) return std::vector<std::string>{};
            return roots_.slides.keys(txn_);
          },
          [&](const core::cmd::SetTheme&) {
            std::vector<std::string> out;
            std::optional<ActiveIds> active = active_ids(txn_, roots_.meta);
            if (!active) return out;
            for (auto& [id, value] : roots_.slides.entries(txn_)) {
              std::optional<ydoc::MapRef> slide = value.as_map();
              if (slide && follows_active(pinned_ids(txn_, *slide), *active)) out.push_back(id);
            }
            return out;
          },
          [&](const auto& c) {
            using C = std::decay_t<decltype(c)>;
            if constexpr (std::is_same_v<C, core::cmd::InsertElement> || std::is_same_v<C, core::cmd::DeleteElement> ||
                          std::is_same_v<C, core::cmd::SetZIndex> || std::is_same_v<C, core::cmd::SetSlotValue> ||
                          std::is_same_v<C, core::cmd::SetOverride> || std::is_same_v<C, core::cmd::SetOverrides> ||
                          std::is_same_v<C, core::cmd::ClearOverrides> ||
                          std::is_same_v<C, core::cmd::DetachTemplate> || std::is_same_v<C, core::cmd::ApplyTemplate> ||
                          std::is_same_v<C, core::cmd::RestoreTemplateState>) {
              return std::vector<std::string>{id_text(c.slide.value)};
            } else {
              return std::vector<std::string>{};
            }
          },
      },
      static_cast<const core::Command::variant&>(command));
}

// Every slide is planned before the first write, so a failed instantiation
// leaves the old language and every slide as they were.
void Applier::operator()(const core::cmd::SetLanguage& c) {
  if (!core::is_valid_language_tag(c.language)) return;
  const std::string old_separator = core::language_decimal_comma(read_document_language(txn_)).value_or("");
  const std::string new_separator = core::language_decimal_comma(c.language).value_or("");
  const bool changes = old_separator != new_separator;

  struct Plan {
    std::string id;
    std::vector<core::Element> elements;
    std::vector<std::string> free_charts;
    std::optional<core::ChartLabels> labels;  // when they follow the language
  };
  std::vector<Plan> plans;
  if (changes) {
    const core::TemplateStore store = read_document_templates(txn_);
    for (const std::string& id : order_slide_ids(txn_, roots_.order)) {
      std::optional<core::Slide> slide = read_slide(txn_, roots_.slides, id);
      if (!slide) continue;
      const core::Template* tmpl = nullptr;
      std::optional<core::Theme> theme;
      if (const core::TemplateBinding* binding = binding_of(*slide)) {
        tmpl = core::find_deck_template(store, binding->pack, binding->id);
        theme = resolve_document_binding_theme(txn_, *binding);
      }
      const bool resolved = tmpl != nullptr && theme.has_value();
      Plan plan{id, {}, {}, std::nullopt};
      for (const core::Element& element : slide->elements) {
        const auto* chart = element.kind.as<core::ChartElement>();
        if (chart != nullptr && !element.template_key && chart->decimal_separator == old_separator) {
          plan.free_charts.push_back(id_text(element.id.value));
        }
      }
      const core::TemplateBinding* binding = binding_of(*slide);
      const bool labels_follow = resolved && !binding->chart_labels.empty() &&
                                 (binding->chart_labels.decimal_separator == old_separator ||
                                  (old_separator.empty() && binding->chart_labels.decimal_separator == "."));
      if (plan.free_charts.empty() && !labels_follow) continue;
      const core::SeparatorReplacement replaced =
          core::replace_chart_decimal_separator(*slide, old_separator, new_separator, resolved);
      if (resolved && replaced.chart_labels) {
        auto made = core::instantiate_template(*slide, *tmpl, *theme, hook_);
        if (!made) return;
        slide = std::move(*made);
      }
      if (labels_follow) plan.labels = binding_of(*slide)->chart_labels;
      plan.elements = std::move(slide->elements);
      plans.push_back(std::move(plan));
    }
  }

  put_text(txn_, roots_.meta, "language", c.language);
  for (const Plan& plan : plans) {
    std::optional<ydoc::MapRef> slide = slide_map(txn_, roots_.slides, plan.id);
    if (!slide) continue;
    if (plan.labels) {
      if (std::optional<ydoc::MapRef> binding = slide_template_map(txn_, *slide)) {
        if (plan.labels->empty()) {
          remove_key(txn_, *binding, "chart_labels");
        } else {
          put_text(txn_, *binding, "chart_labels", json_text(*plan.labels));
        }
      }
    }
    if (std::optional<ydoc::ArrayRef> array = slide_elements_array(txn_, roots_.slides, plan.id)) {
      for (const std::string& chart : plan.free_charts) {
        if (std::optional<ydoc::MapRef> map = find_element_map(txn_, *array, chart)) {
          write_language_separator(txn_, *map, new_separator);
        }
      }
    }
    replace_slide_elements(txn_, roots_.slides, plan.id, plan.elements, hook_);
  }
}

// As with the language, every slide is instantiated before the first write.
void Applier::operator()(const core::cmd::SetTheme& c) {
  std::optional<ActiveIds> active = active_ids(txn_, roots_.meta);
  if (!active) return;
  std::vector<core::ThemeSnapshot> revisions = read_theme_revisions(txn_);
  std::optional<core::ThemeSnapshot*> entry = listed(revisions, active->theme_id, active->revision_id);
  if (!entry) return;

  const core::TemplateStore store = read_document_templates(txn_);
  std::vector<std::pair<std::string, std::vector<core::Element>>> rebuilt;
  for (const std::string& id : order_slide_ids(txn_, roots_.order)) {
    std::optional<ydoc::MapRef> map = slide_map(txn_, roots_.slides, id);
    if (!map || !follows_active(pinned_ids(txn_, *map), *active)) continue;
    std::optional<core::Slide> slide = read_slide(txn_, roots_.slides, id);
    const core::TemplateBinding* binding = slide ? binding_of(*slide) : nullptr;
    const core::Template* tmpl = binding ? core::find_deck_template(store, binding->pack, binding->id) : nullptr;
    if (tmpl == nullptr) continue;
    auto made = core::instantiate_template(*slide, *tmpl, c.theme, hook_);
    if (!made) return;
    rebuilt.emplace_back(id, std::move(made->elements));
  }

  (*entry)->style = c.theme;
  put_text(txn_, roots_.theme, "value", json_text(c.theme));
  write_theme_revisions(txn_, roots_.theme_revisions, revisions);
  for (const auto& [id, elements] : rebuilt) replace_slide_elements(txn_, roots_.slides, id, elements, hook_);
}

}  // namespace

std::string NonFiniteNumber::display() const { return "command holds a number that is not finite: " + place; }

std::optional<NonFiniteNumber> find_non_finite_number(const core::Command& command) { return check(command); }

std::expected<void, NonFiniteNumber> apply_command_to_document(SharedDocument& document, const core::Command& command,
                                                               core::ElementHook& hook) {
  if (std::optional<NonFiniteNumber> refused = check(command)) return std::unexpected(std::move(*refused));
  auto roots = document_roots(document);
  ydoc::WriteTxn txn = open_local_write(document);
  // A root a peer made of the other kind leaves nothing to write into.
  if (roots) Applier(txn, *roots, hook).apply(command);
  txn.commit();
  return {};
}

std::expected<void, NonFiniteNumber> apply_command_to_document_plain(SharedDocument& document,
                                                                     const core::Command& command) {
  core::NoElementHook hook;
  return apply_command_to_document(document, command, hook);
}

std::expected<void, NonFiniteNumber> apply_command_in_transaction(ydoc::WriteTxn& txn, const DocumentRoots& roots,
                                                                  const core::Command& command,
                                                                  core::ElementHook& hook) {
  if (std::optional<NonFiniteNumber> refused = check(command)) return std::unexpected(std::move(*refused));
  Applier(txn, roots, hook).apply(command);
  return {};
}

std::optional<ydoc::MapRef> slide_map(const ydoc::ReadTxn& txn, const ydoc::MapRef& slides, std::string_view id) {
  return map_at(txn, slides, id);
}

std::optional<ydoc::ArrayRef> slide_elements_array(const ydoc::ReadTxn& txn, const ydoc::MapRef& slides,
                                                   std::string_view id) {
  std::optional<ydoc::MapRef> slide = slide_map(txn, slides, id);
  std::optional<ydoc::Value> value = slide ? slide->get(txn, "elements") : std::nullopt;
  return value ? value->as_array() : std::nullopt;
}

std::optional<ydoc::MapRef> slide_template_map(const ydoc::ReadTxn& txn, const ydoc::MapRef& slide) {
  return map_at(txn, slide, "template");
}

std::optional<ydoc::MapRef> slide_slots_map(const ydoc::ReadTxn& txn, const ydoc::MapRef& slides, std::string_view id) {
  std::optional<ydoc::MapRef> slide = slide_map(txn, slides, id);
  std::optional<ydoc::MapRef> binding = slide ? slide_template_map(txn, *slide) : std::nullopt;
  return binding ? map_at(txn, *binding, "slots") : std::nullopt;
}

std::optional<ydoc::MapRef> slide_overrides_map(const ydoc::ReadTxn& txn, const ydoc::MapRef& slides,
                                                std::string_view id) {
  std::optional<ydoc::MapRef> slide = slide_map(txn, slides, id);
  std::optional<ydoc::MapRef> binding = slide ? slide_template_map(txn, *slide) : std::nullopt;
  return binding ? map_at(txn, *binding, "overrides") : std::nullopt;
}

std::optional<ydoc::MapRef> element_map_at(const ydoc::ReadTxn& txn, const ydoc::ArrayRef& array, std::size_t index) {
  std::optional<ydoc::Value> value = array.get(txn, index);
  return value ? value->as_map() : std::nullopt;
}

std::optional<ydoc::MapRef> find_element_map(const ydoc::ReadTxn& txn, const ydoc::ArrayRef& elements,
                                             std::string_view element_id) {
  std::optional<std::uint32_t> index = find_element_index(txn, elements, element_id);
  return index ? element_map_at(txn, elements, *index) : std::nullopt;
}

std::optional<std::string> element_template_key(const ydoc::ReadTxn& txn, const ydoc::MapRef& slides,
                                                std::string_view slide_id, std::string_view element_id) {
  std::optional<ydoc::ArrayRef> array = slide_elements_array(txn, slides, slide_id);
  std::optional<ydoc::MapRef> element = array ? find_element_map(txn, *array, element_id) : std::nullopt;
  return element ? read_text_field(txn, *element, keys::template_key) : std::nullopt;
}

std::optional<std::size_t> find_slide_in_order(const ydoc::ReadTxn& txn, const ydoc::ArrayRef& order,
                                               std::string_view slide_id) {
  const std::vector<ydoc::Value> items = order.to_vector(txn);
  for (std::size_t i = 0; i < items.size(); ++i) {
    const std::string* text = items[i].as_string();
    if (text != nullptr && *text == slide_id) return i;
  }
  return std::nullopt;
}

std::vector<std::string> order_slide_ids(const ydoc::ReadTxn& txn, const ydoc::ArrayRef& order) {
  std::vector<std::string> ids;
  for (const ydoc::Value& item : order.to_vector(txn)) {
    if (const std::string* text = item.as_string()) ids.push_back(*text);
  }
  return ids;
}

void write_theme_revisions(ydoc::WriteTxn& txn, const ydoc::MapRef& theme_revisions,
                           const std::vector<core::ThemeSnapshot>& revisions) {
  put_text(txn, theme_revisions, "value", json_text(revisions));
}

bool theme_revision_referenced(const ydoc::ReadTxn& txn, const DocumentRoots& roots, std::string_view theme_id,
                               std::string_view revision_id) {
  for (const std::string& id : order_slide_ids(txn, roots.order)) {
    std::optional<ydoc::MapRef> slide = slide_map(txn, roots.slides, id);
    if (!slide) continue;
    const PinnedIds pinned = pinned_ids(txn, *slide);
    if (pinned.theme_id == theme_id && pinned.revision_id == revision_id) return true;
  }
  return false;
}

}  // namespace lumivale::crdt
