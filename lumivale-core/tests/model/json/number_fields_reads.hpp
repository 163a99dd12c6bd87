// The definition of read_as, for the units that instantiate it.
#pragma once

#include "lumivale/json/codec.hpp"
#include "lumivale/json/text_reader.hpp"
#include "number_fields_support.hpp"

namespace lumivale::core::testing {

template <class T>
Outcome read_as(From from, std::string_view input) {
  json::Result<T> read;
  switch (from) {
    case From::Text:
      read = json::from_text<T>(input);
      break;
    case From::Value: {
      auto tree = json::parse(input);
      if (!tree) return {"parse error: " + tree.error().display()};
      read = json::from_value<T>(*tree);
      break;
    }
    case From::Content: {
      json::TextReader reader(input);
      auto content = reader.content();
      if (!content) return {"parse error: " + content.error().display()};
      read = json::from_content<T>(*content);
      break;
    }
  }
  if (!read) return {read.error().display()};
  return {"", json::to_text(*read), json::print(json::to_value(*read))};
}

}  // namespace lumivale::core::testing
