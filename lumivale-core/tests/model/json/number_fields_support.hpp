// Reading one record of a number-fields case from each source, printed back
// both ways. Instantiated for the element and the template records in two
// units, so that the test itself compiles none of their codecs.
#pragma once

#include <string>
#include <string_view>

namespace lumivale::core::testing {

enum class From { Text, Value, Content };

// A read, printed both ways: or the error as displayed.
struct Outcome {
  std::string error;
  std::string text;   // declaration order
  std::string value;  // the value form, as deck.json prints it
};

// The read of a `T` from `input`, or the error as displayed.
template <class T>
Outcome read_as(From from, std::string_view input);

}  // namespace lumivale::core::testing
