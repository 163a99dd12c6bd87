// The deck the fuzz target's seeded document holds, with fixed ids so that
// the committed corpus refers to the same items on every run.
#pragma once

#include "lumivale/core/model/deck.hpp"
#include "lumivale/crdt/document.hpp"
#include "lumivale/crdt/tree_writer.hpp"
#include "lumivale/ulid/ulid.hpp"

namespace lumivale::crdt::fuzzing {

inline core::Deck fuzz_deck() {
  core::Deck deck = core::new_deck("Fuzz");
  deck.id = *ulid::from_text("01HV0000000000000000000DEC");
  core::Slide& slide = deck.slides[0];
  slide.id = core::SlideId{*ulid::from_text("01HV00000000000000000000S1")};
  slide.notes = "notes";
  slide.template_binding = core::SlideTemplate(core::TemplateBinding{.pack = "p", .id = "t"});
  core::TextElement text;
  text.content = "text";
  core::ChartElement chart;
  chart.decimal_separator = ",";
  const core::ElementKind kinds[] = {text, chart, core::IconElement{.name = "star", .color = {}, .stroke_width = 2}};
  for (std::uint64_t n = 0; n < 3; ++n) {
    core::Element element;
    element.id = core::ElementId{core::Ulid{1, n + 1}};
    element.transform = {10.0 * static_cast<double>(n), 20.0, 30.0, 40.0, 0.0};
    element.kind = kinds[n];
    if (n == 1) element.template_key = "chart";
    slide.elements.push_back(element);
  }
  return deck;
}

// Client 1 writes the seeded document.
inline SharedDocument seeded_document() {
  SharedDocument document(ydoc::DocOptions{.client_id = 1, .guid = "fuzz", .gc = true});
  write_document_tree(fuzz_deck(), document);
  return document;
}

}  // namespace lumivale::crdt::fuzzing
