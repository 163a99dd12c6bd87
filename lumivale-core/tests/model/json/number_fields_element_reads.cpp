// The number-fields reads of the deck's records.
#include "lumivale/core/model/json/chart_json.hpp"
#include "lumivale/core/model/json/deck_json.hpp"
#include "lumivale/core/model/json/element_json.hpp"
#include "lumivale/core/model/json/model_readers.hpp"
#include "number_fields_reads.hpp"

namespace lumivale::core::testing {

template Outcome read_as<BackgroundImage>(From, std::string_view);
template Outcome read_as<ChartElement>(From, std::string_view);
template Outcome read_as<Element>(From, std::string_view);
template Outcome read_as<Gradient>(From, std::string_view);
template Outcome read_as<GradientStop>(From, std::string_view);
template Outcome read_as<Serie>(From, std::string_view);
template Outcome read_as<ShapeElement>(From, std::string_view);
template Outcome read_as<TableElement>(From, std::string_view);
template Outcome read_as<TextElement>(From, std::string_view);
template Outcome read_as<TextParagraph>(From, std::string_view);
template Outcome read_as<TextRun>(From, std::string_view);

}  // namespace lumivale::core::testing
