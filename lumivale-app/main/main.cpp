// lumivale-app: the command-line modes; the editor window comes later.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "lumivale/app/cli/export_pdf_mode.hpp"
#include "lumivale/app/cli/export_video_mode.hpp"
#include "lumivale/app/cli/texts.hpp"

namespace {

void print_line(std::string_view line) {
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fputc('\n', stderr);
}

}  // namespace

int main(int argc, char** argv) {
  namespace cli = lumivale::app::cli;
  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  // The PDF grammar is read first: it has no video option.
  if (const auto status = cli::run_export_pdf_mode(arguments, print_line)) return *status;
  if (const auto status = cli::run_export_video_mode(arguments, print_line)) return *status;
  print_line(cli::texts::usage);
  return cli::status_grammar;
}
