#include "lumivale/pdf/testing/pdf_file.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

namespace lumivale::pdf::testing {

PdfFile::PdfFile(std::string_view bytes) {
  std::string pattern = (std::filesystem::temp_directory_path() / "lumivale-pdf-XXXXXX").string();
  folder_ = mkdtemp(pattern.data());
  path_ = folder_ / "test.pdf";
  std::ofstream(path_, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

PdfFile::~PdfFile() { std::filesystem::remove_all(folder_); }

PdfFile::Run PdfFile::run(std::string_view tool_and_arguments) const {
  const std::string command = std::string(tool_and_arguments) + " '" + path_.string() + "' 2>&1";
  Run run;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[4096];
  for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.output.append(buffer, n);
  run.status = pclose(pipe);
  return run;
}

void expect_qpdf_clean(const PdfFile& file) {
  const auto check = file.run("qpdf --check");
  EXPECT_EQ(check.status, 0) << check.output;
  EXPECT_NE(check.output.find("No syntax or stream encoding errors found"), std::string::npos) << check.output;
}

json::Value qpdf_objects(const PdfFile& file) {
  const auto run = file.run("qpdf --json=2 --json-key=qpdf");
  EXPECT_EQ(run.status, 0) << run.output;
  auto tree = json::parse(run.output);
  if (!tree) {
    ADD_FAILURE() << tree.error().display() << "\n" << run.output;
    return {};
  }
  const json::Value* qpdf = tree->find("qpdf");
  if (qpdf == nullptr || !qpdf->is_array() || qpdf->as_array().size() != 2) {
    ADD_FAILURE() << run.output;
    return {};
  }
  return qpdf->as_array()[1];
}

const json::Value& object_value(const json::Value& objects, std::string_view key) {
  static const json::Value none;
  const json::Value* object = objects.find(key);
  if (object == nullptr || object->find("value") == nullptr) {
    ADD_FAILURE() << "no " << key;
    return none;
  }
  return *object->find("value");
}

}  // namespace lumivale::pdf::testing
