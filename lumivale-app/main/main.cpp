// lumivale-app: the command-line modes; the editor window comes later.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "lumivale/app/export_pdf.hpp"
#include "lumivale/app/export_video.hpp"

namespace {

void print_line(std::string_view line) {
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fputc('\n', stderr);
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  // The PDF grammar is read first: it has no video option.
  if (const auto status = lumivale::app::run_export_pdf_mode(arguments, print_line)) return *status;
  if (const auto status = lumivale::app::run_export_video_mode(arguments, print_line)) return *status;
  print_line("usage : lumivale-app --export-pdf <sortie.pdf> [--open <fichier.deck>]");
  return 2;
}
