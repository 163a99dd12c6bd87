// One slide's replacements under way, shared by the replace units: the text
// path (slide_text_replacement.cpp) and the rest (slide_replacement.cpp).
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "lumivale/core/commands/command.hpp"
#include "lumivale/core/model/deck.hpp"
#include "lumivale/core/model/template.hpp"
#include "lumivale/editor/find/find.hpp"
#include "lumivale/editor/linked/merge.hpp"
#include "lumivale/editor/session/state.hpp"
#include "lumivale/json/value.hpp"

namespace lumivale::editor {

class SlideReplacement {
 public:
  SlideReplacement(EditorState& state, std::size_t slide_index, std::string_view replacement);
  void notes(std::span<const FindMatch* const> matches);
  void element(const core::ElementId& id, std::span<const FindMatch* const> matches);
  ReplacementResult finish();

 private:
  // Matches of the other kind of location name an element that changed kind.
  template <class Location>
  std::vector<const FindMatch*> of_kind(std::span<const FindMatch* const> matches) {
    std::vector<const FindMatch*> kept;
    for (const FindMatch* match : matches) {
      if (std::holds_alternative<Location>(match->location)) {
        kept.push_back(match);
      } else {
        ++outcome_.skipped;
      }
    }
    return kept;
  }

  void set_kind(const core::Element& element, core::ElementKind kind, std::size_t count);
  void upsert(const std::string& key, const char* prop, json::Value value, std::size_t count);
  void text(const core::Element& element, const core::TextElement& stored, std::span<const FindMatch* const> all);
  // False when the template gives the key no text: the caller decides.
  bool runs_decided(const core::Element& element, const core::TextElement& stored, const core::TextElement& edited,
                    const std::string& key, const std::vector<const FindMatch*>& matches);
  void content_decision(const core::Element& element, core::TextElement edited, const std::string& key,
                        std::size_t count);
  void table(const core::Element& element, const core::TableElement& stored, std::span<const FindMatch* const> all);

  EditorState& state_;
  std::size_t index_;
  const core::Slide& slide_;
  std::string_view replacement_;
  const core::Template* tmpl_ = nullptr;
  const core::TemplateBinding* binding_ = nullptr;
  std::vector<core::Override> overrides_;
  std::vector<LinkedEdit> pending_;
  std::optional<std::string> notes_;
  std::vector<core::Command> commands_;
  ReplaceOutcome outcome_;
};

}  // namespace lumivale::editor
