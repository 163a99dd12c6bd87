// Deck differences as commands, apart from patch.cpp: comparing through the
// JSON values of the model is a lot of code of its own.
#include "lumivale/core/commands/patch.hpp"

#include <algorithm>
#include <set>

#include "lumivale/core/model/json/deck_json_calls.hpp"
#include "lumivale/core/model/json/element_json_calls.hpp"
#include "lumivale/core/model/json/template_binding_json_calls.hpp"
#include "lumivale/core/model/json/values_json.hpp"

namespace lumivale::core {
namespace {

// Compared as JSON values: what the document would hold, not the C++ bits
// (so two NaN positions, both written null, are the same).
template <typename T, typename ToValue>
bool same_json(const T& a, const T& b, ToValue to_value) {
  return to_value(a) == to_value(b);
}

json::Value slot_value_or_null(const std::optional<SlotValue>& value) {
  return value ? slot_value_to_value(*value) : json::Value();
}

const TemplateBinding* binding_of(const Slide& slide) {
  return slide.template_binding ? slide.template_binding->binding() : nullptr;
}

const Slide* find_slide(const Deck& deck, const SlideId& id) {
  auto it = std::ranges::find(deck.slides, id, &Slide::id);
  return it == deck.slides.end() ? nullptr : &*it;
}

const Element* find_element(const Slide& slide, const ElementId& id) {
  auto it = std::ranges::find(slide.elements, id, &Element::id);
  return it == slide.elements.end() ? nullptr : &*it;
}

void diff_bound_slide(const SlideId& id, const TemplateBinding& from, const TemplateBinding& to,
                      std::vector<Command>& out) {
  std::set<std::string> keys;
  for (const auto& [key, value] : from.slots) keys.insert(key);
  for (const auto& [key, value] : to.slots) keys.insert(key);
  for (const std::string& key : keys) {
    std::optional<SlotValue> before, after;
    if (auto it = from.slots.find(key); it != from.slots.end()) before = it->second;
    if (auto it = to.slots.find(key); it != to.slots.end()) after = it->second;
    if (!same_json(before, after, slot_value_or_null)) {
      out.push_back(cmd::SetSlotValue{id, key, std::move(after)});
    }
  }
  if (!same_json(from.overrides, to.overrides, overrides_to_value)) {
    out.push_back(cmd::SetOverrides{id, to.overrides});
  }
}

// Elements made from a template are left to the template; an element of
// `from` is still matched by its id whatever its key.
void diff_unbound_slide(const Slide& from, const Slide& to, std::vector<Command>& out) {
  for (const Element& element : from.elements) {
    if (element.template_key) continue;
    if (!find_element(to, element.id)) out.push_back(cmd::DeleteElement{to.id, element.id});
  }
  for (std::size_t k = 0; k < to.elements.size(); ++k) {
    const Element& element = to.elements[k];
    if (element.template_key) continue;
    const Element* before = find_element(from, element.id);
    if (!before) {
      out.push_back(cmd::InsertElement{to.id, k, element});
      continue;
    }
    if (!same_json(before->transform, element.transform, json::to_value<Transform>)) {
      out.push_back(cmd::SetTransform{to.id, element.id, element.transform});
    }
    if (!same_json(before->kind, element.kind, element_kind_to_value)) {
      out.push_back(cmd::SetElementKind{to.id, element.id, element.kind});
    }
  }
}

}  // namespace

Patch diff_decks(const Deck& from, const Deck& to) {
  std::vector<Command> out;
  if (from.title != to.title) out.push_back(cmd::SetTitle{to.title});
  if (!same_json(from.theme, to.theme, theme_to_value)) out.push_back(cmd::SetTheme{to.theme});

  for (const Slide& slide : from.slides) {
    if (!find_slide(to, slide.id)) out.push_back(cmd::DeleteSlide{slide.id});
  }
  // The slide order as the commands emitted so far leave it.
  std::vector<SlideId> order;
  for (const Slide& slide : from.slides) {
    if (find_slide(to, slide.id)) order.push_back(slide.id);
  }

  for (std::size_t c = 0; c < to.slides.size(); ++c) {
    const Slide& after = to.slides[c];
    const Slide* before = find_slide(from, after.id);
    const auto at = order.begin() + static_cast<std::ptrdiff_t>(std::min(c, order.size()));
    if (!before) {
      out.push_back(cmd::InsertSlide{after, c});
      order.insert(at, after.id);
      continue;
    }
    const auto found = std::ranges::find(order, after.id);
    const auto i = static_cast<std::size_t>(found - order.begin());
    if (i != c) {
      out.push_back(cmd::MoveSlide{after.id, c});
      if (found != order.end()) order.erase(found);
      order.insert(order.begin() + static_cast<std::ptrdiff_t>(std::min(c, order.size())), after.id);
    }
    if (!same_json(before->background, after.background, background_to_value)) {
      out.push_back(cmd::SetBackground{after.id, after.background});
    }
    if (before->background_image != after.background_image) {
      out.push_back(cmd::SetBackgroundImage{after.id, after.background_image});
    }
    if (before->notes != after.notes) out.push_back(cmd::SetNotes{after.id, after.notes});

    const TemplateBinding* from_binding = binding_of(*before);
    const TemplateBinding* to_binding = binding_of(after);
    if (from_binding && to_binding) {
      if (from_binding->pack == to_binding->pack && from_binding->id == to_binding->id) {
        diff_bound_slide(after.id, *from_binding, *to_binding, out);
      }
    } else if (!from_binding && !to_binding) {
      diff_unbound_slide(*before, after, out);
    }
  }
  return patch_from_commands(std::move(out));
}

}  // namespace lumivale::core
