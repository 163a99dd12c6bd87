// Small template fixtures written as template file text, so a test case reads
// like the file an author would write.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "lumivale/core/model/template.hpp"

namespace lumivale::core::template_testing {

// A text item; `content` and `more` are raw JSON pieces.
inline std::string text_item(std::string_view key, std::string_view content, std::string_view more = "",
                             std::string_view transform = "[0,0,100,50]") {
  return std::string(R"({"key":")") + std::string(key) + R"(","transform":)" + std::string(transform) +
         R"(,"kind":{"type":"text","content":")" + std::string(content) +
         R"(","font_family":"Inter","font_size":40,"weight":"regular","color":"$colors.text","align":"left")" +
         std::string(more) + "}}";
}

// Any item; `kind` is the kind's JSON object.
inline std::string item(std::string_view key, std::string_view kind, std::string_view transform = "[0,0,100,50]") {
  return std::string(R"({"key":")") + std::string(key) + R"(","transform":)" + std::string(transform) + R"(,"kind":)" +
         std::string(kind) + "}";
}

inline std::string zone(std::string_view slot, std::string_view elements,
                        std::string_view geometry = R"("zone":[0,0,100,100],"direction":"row")") {
  return std::string(R"({"repeat":{"slot":")") + std::string(slot) + R"(",)" + std::string(geometry) +
         R"(,"elements":[)" + std::string(elements) + "]}}";
}

// A whole template from its slots object body and elements list body.
inline Template template_of(std::string_view slots, std::string_view elements,
                            std::string_view size = R"({"w":1920,"h":1080})", std::string_view id = "t") {
  const std::string text = std::string(R"({"format_version":"0.19.0","id":")") + std::string(id) +
                           R"(","name":"T","size":)" + std::string(size) + R"(,"slots":{)" + std::string(slots) +
                           R"(},"elements":[)" + std::string(elements) + "]}";
  auto parsed = parse_template_json(text);
  EXPECT_TRUE(parsed) << (parsed ? "" : parsed.error().display()) << "\n" << text;
  return parsed ? *parsed : Template{};
}

}  // namespace lumivale::core::template_testing
