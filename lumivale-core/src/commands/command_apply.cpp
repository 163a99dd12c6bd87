// Carrying commands out on a deck. Every command looks up and checks all it
// needs before its first change, so a refused command has changed nothing; a
// batch restores its copy of the deck when one of its commands fails.
#include "lumivale/core/commands/command.hpp"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <type_traits>
#include <utility>

#include "command_template.hpp"
#include "lumivale/base/try.hpp"

namespace lumivale::core {
namespace {

std::expected<Slide*, CommandError> find_slide(Deck& deck, const SlideId& id) {
  for (Slide& slide : deck.slides) {
    if (slide.id == id) return &slide;
  }
  return std::unexpected(command_error::SlideNotFound{id});
}

std::expected<std::size_t, CommandError> find_slide_position(const Deck& deck, const SlideId& id) {
  for (std::size_t i = 0; i < deck.slides.size(); ++i) {
    if (deck.slides[i].id == id) return i;
  }
  return std::unexpected(command_error::SlideNotFound{id});
}

std::expected<std::size_t, CommandError> find_element_position(const Slide& slide, const ElementId& id) {
  for (std::size_t i = 0; i < slide.elements.size(); ++i) {
    if (slide.elements[i].id == id) return i;
  }
  return std::unexpected(command_error::ElementNotFound{id});
}

// `wanted` when it is a position of a list of `size` items, else the end.
std::size_t position_or_end(std::uint64_t wanted, std::size_t size) {
  return wanted <= size ? static_cast<std::size_t>(wanted) : size;
}

template <typename T>
void move_within(std::vector<T>& list, std::size_t from, std::uint64_t to) {
  T item = std::move(list[from]);
  list.erase(list.begin() + static_cast<std::ptrdiff_t>(from));
  const std::size_t at = position_or_end(to, list.size());
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), std::move(item));
}

class Applier {
 public:
  // Inside a batch no nested batch needs a copy of its own: its failure fails
  // the enclosing batch, which restores the deck from its copy.
  Applier(Deck& deck, ElementHook& hook, bool inside_batch) : deck_(deck), hook_(hook), inside_batch_(inside_batch) {}

  CommandResult apply(const Command& command) {
    return std::visit([this](const auto& held) { return (*this)(held); },
                      static_cast<const Command::variant&>(command));
  }

  CommandResult operator()(const cmd::InsertElement& c) {
    auto slide = LUMIVALE_TRY(find_slide(deck_, c.slide));
    auto& elements = slide->elements;
    const bool taken = std::ranges::any_of(elements, [&](const Element& e) { return e.id == c.element.id; });
    if (taken) return std::unexpected(command_error::DuplicateElement{c.element.id});
    const std::size_t at = c.index ? position_or_end(*c.index, elements.size()) : elements.size();
    elements.insert(elements.begin() + static_cast<std::ptrdiff_t>(at), c.element);
    return cmd::DeleteElement{c.slide, c.element.id};
  }

  CommandResult operator()(const cmd::DeleteElement& c) {
    auto slide = LUMIVALE_TRY(find_slide(deck_, c.slide));
    auto k = LUMIVALE_TRY(find_element_position(*slide, c.element));
    auto& elements = slide->elements;
    Element removed = std::move(elements[k]);
    elements.erase(elements.begin() + static_cast<std::ptrdiff_t>(k));
    return cmd::InsertElement{c.slide, k, std::move(removed)};
  }

  CommandResult operator()(const cmd::MoveElement& c) {
    return with_element(c.slide, c.element, [&](Element& element) -> Command {
      element.transform.x += c.dx;
      element.transform.y += c.dy;
      return cmd::MoveElement{c.slide, c.element, -c.dx, -c.dy};
    });
  }

  CommandResult operator()(const cmd::SetTransform& c) {
    return with_element(c.slide, c.element, [&](Element& element) -> Command {
      return cmd::SetTransform{c.slide, c.element, std::exchange(element.transform, c.transform)};
    });
  }

  CommandResult operator()(const cmd::SetElementKind& c) {
    return with_element(c.slide, c.element, [&](Element& element) -> Command {
      return cmd::SetElementKind{c.slide, c.element, std::exchange(element.kind, c.kind)};
    });
  }

  CommandResult operator()(const cmd::SetZIndex& c) {
    auto slide = LUMIVALE_TRY(find_slide(deck_, c.slide));
    auto k = LUMIVALE_TRY(find_element_position(*slide, c.element));
    move_within(slide->elements, k, c.index);
    return cmd::SetZIndex{c.slide, c.element, k};
  }

  CommandResult operator()(const cmd::SetGroup& c) {
    auto slide = LUMIVALE_TRY(find_slide(deck_, c.slide));
    std::vector<std::size_t> positions;
    positions.reserve(c.assignments.size());
    for (const auto& [element, group] : c.assignments) {
      auto k = LUMIVALE_TRY(find_element_position(*slide, element));
      positions.push_back(k);
    }
    cmd::SetGroup inverse{c.slide, {}};
    inverse.assignments.reserve(c.assignments.size());
    for (std::size_t i = 0; i < c.assignments.size(); ++i) {
      Element& element = slide->elements[positions[i]];
      inverse.assignments.emplace_back(element.id, std::exchange(element.group, c.assignments[i].second));
    }
    // Undone last assignment first, so that an element named twice ends with
    // the group it had before the command.
    std::ranges::reverse(inverse.assignments);
    return inverse;
  }

  CommandResult operator()(const cmd::SetClip& c) {
    return with_element(c.slide, c.element, [&](Element& element) -> Command {
      return cmd::SetClip{c.slide, c.element, std::exchange(element.clip, c.clip)};
    });
  }

  CommandResult operator()(const cmd::SetBackground& c) {
    auto slide = LUMIVALE_TRY(find_slide(deck_, c.slide));
    return cmd::SetBackground{c.slide, std::exchange(slide->background, c.background)};
  }

  CommandResult operator()(const cmd::SetBackgroundImage& c) {
    // The image is checked first: an unknown slide with a bad image reports the image.
    if (c.image) {
      if (auto refused = validate_background_image(*c.image)) return std::unexpected(std::move(*refused));
    }
    auto slide = LUMIVALE_TRY(find_slide(deck_, c.slide));
    return cmd::SetBackgroundImage{c.slide, std::exchange(slide->background_image, c.image)};
  }

  CommandResult operator()(const cmd::InsertSlide& c) {
    if (find_slide_position(deck_, c.slide.id)) return std::unexpected(command_error::DuplicateSlide{c.slide.id});
    const std::size_t at = position_or_end(c.index, deck_.slides.size());
    deck_.slides.insert(deck_.slides.begin() + static_cast<std::ptrdiff_t>(at), c.slide);
    return cmd::DeleteSlide{c.slide.id};
  }

  CommandResult operator()(const cmd::DeleteSlide& c) {
    auto k = LUMIVALE_TRY(find_slide_position(deck_, c.slide));
    Slide removed = std::move(deck_.slides[k]);
    deck_.slides.erase(deck_.slides.begin() + static_cast<std::ptrdiff_t>(k));
    return cmd::InsertSlide{std::move(removed), k};
  }

  CommandResult operator()(const cmd::MoveSlide& c) {
    auto k = LUMIVALE_TRY(find_slide_position(deck_, c.slide));
    move_within(deck_.slides, k, c.index);
    return cmd::MoveSlide{c.slide, k};
  }

  CommandResult operator()(const cmd::SetNotes& c) {
    auto slide = LUMIVALE_TRY(find_slide(deck_, c.slide));
    return cmd::SetNotes{c.slide, std::exchange(slide->notes, c.notes)};
  }

  CommandResult operator()(const cmd::SetTitle& c) { return cmd::SetTitle{std::exchange(deck_.title, c.title)}; }

  CommandResult operator()(const cmd::Batch& c) {
    std::optional<Deck> saved;
    if (!inside_batch_) saved = deck_;
    Applier inner(deck_, hook_, true);
    cmd::Batch inverse;
    inverse.commands.reserve(c.commands.size());
    for (const Command& command : c.commands) {
      auto undo = inner.apply(command);
      if (!undo) {
        if (saved) deck_ = std::move(*saved);
        return undo;
      }
      inverse.commands.push_back(std::move(*undo));
    }
    std::ranges::reverse(inverse.commands);
    return inverse;
  }

  // The template, language and theme commands, which rebuild slides from
  // their templates, live with the instantiation they depend on.
  template <typename C>
  requires(std::is_same_v<C, cmd::SetLanguage> || std::is_same_v<C, cmd::RestoreLanguage> ||
           std::is_same_v<C, cmd::SetSlotValue> || std::is_same_v<C, cmd::SetOverride> ||
           std::is_same_v<C, cmd::SetOverrides> || std::is_same_v<C, cmd::ClearOverrides> ||
           std::is_same_v<C, cmd::DetachTemplate> || std::is_same_v<C, cmd::ApplyTemplate> ||
           std::is_same_v<C, cmd::RestoreTemplateState> || std::is_same_v<C, cmd::SetTheme> ||
           std::is_same_v<C, cmd::UpsertThemeRevision> || std::is_same_v<C, cmd::RemoveThemeRevision> ||
           std::is_same_v<C, cmd::SetActiveTheme>) CommandResult
  operator()(const C& c) {
    return template_commands::apply(deck_, c, hook_);
  }

 private:
  template <typename Change>
  CommandResult with_element(const SlideId& slide_id, const ElementId& element_id, Change&& change) {
    auto slide = LUMIVALE_TRY(find_slide(deck_, slide_id));
    auto k = LUMIVALE_TRY(find_element_position(*slide, element_id));
    return change(slide->elements[k]);
  }

  Deck& deck_;
  ElementHook& hook_;
  bool inside_batch_;
};

}  // namespace

CommandResult apply_command(Deck& deck, const Command& command, ElementHook& hook) {
  return Applier(deck, hook, false).apply(command);
}

CommandResult apply_command_plain(Deck& deck, const Command& command) {
  NoElementHook hook;
  return apply_command(deck, command, hook);
}

}  // namespace lumivale::core
