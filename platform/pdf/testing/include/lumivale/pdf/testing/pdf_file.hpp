// For tests: a PDF file on disk for the command-line tools that check and
// render PDF (qpdf, poppler, MuPDF), and the objects qpdf reads from it.
//
//   const PdfFile file(bytes);
//   expect_qpdf_clean(file);
//   const json::Value objects = qpdf_objects(file);
//   const json::Value& catalog = object_value(objects, "obj:1 0 R");
//   auto page = file.run("qpdf --show-object=6 --filtered-stream-data");
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "lumivale/json/value.hpp"

namespace lumivale::pdf::testing {

// A PDF file in a folder of its own, removed with it.
class PdfFile {
 public:
  explicit PdfFile(std::string_view bytes);
  ~PdfFile();
  PdfFile(const PdfFile&) = delete;
  PdfFile& operator=(const PdfFile&) = delete;

  const std::filesystem::path& folder() const { return folder_; }
  const std::filesystem::path& path() const { return path_; }

  struct Run {
    int status = -1;
    std::string output;  // standard output and standard error
  };
  // Runs `tool arguments path` and collects what it prints.
  Run run(std::string_view tool_and_arguments) const;

 private:
  std::filesystem::path folder_;
  std::filesystem::path path_;
};

// qpdf --check finds nothing wrong (a test failure otherwise).
void expect_qpdf_clean(const PdfFile& file);

// The objects qpdf reads from the file, by "obj:N 0 R", and "trailer".
json::Value qpdf_objects(const PdfFile& file);

// The "value" of one of those objects (a test failure when it is missing).
const json::Value& object_value(const json::Value& objects, std::string_view key);

}  // namespace lumivale::pdf::testing
