// check-samples: what render-samples wrote into a folder: one PNG per built-in
// template, "<pack>-<id>.png", the template's size in pixels at scale 1,
// accepted by pngcheck, opaque everywhere (the default theme's background is).
// Prints each problem; exits 1 when there is one.
//
//   check-samples DIR
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "lumivale/core/templates/template_library.hpp"
#include "lumivale/image/decode.hpp"

namespace {

using namespace lumivale;

constexpr std::size_t built_in_templates = 36;

std::uint32_t pixels(double points) { return static_cast<std::uint32_t>(std::floor(points + 0.5)); }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: check-samples DIR\n", stderr);
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::vector<std::string> problems;
  std::map<std::string, image::ImageInfo> expected;
  for (const core::EmbeddedPack& pack : core::embedded_packs()) {
    for (const core::Template& tmpl : core::pack_templates(pack)) {
      expected[std::string(pack.name) + "-" + tmpl.id + ".png"] = {image::Format::Png, pixels(tmpl.size.w),
                                                                   pixels(tmpl.size.h)};
    }
  }
  if (expected.size() != built_in_templates) {
    problems.push_back(std::to_string(expected.size()) + " built-in templates, expected " +
                       std::to_string(built_in_templates));
  }
  std::set<std::string> found;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    if (entry.path().extension() == ".png") found.insert(entry.path().filename().string());
  }
  if (error) problems.push_back(folder.string() + ": " + error.message());
  for (const auto& [name, info] : expected) {
    if (!found.contains(name)) problems.push_back(name + ": missing");
  }
  for (const std::string& name : found) {
    const auto wanted = expected.find(name);
    if (wanted == expected.end()) {
      problems.push_back(name + ": not a built-in template");
      continue;
    }
    const std::filesystem::path path = folder / name;
    const std::string command = "pngcheck -q '" + path.string() + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) problems.push_back(name + ": refused by pngcheck");
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    auto decoded = image::decode_image(bytes);
    if (!decoded) {
      problems.push_back(name + ": " + decoded.error().display());
      continue;
    }
    if (decoded->width != wanted->second.width || decoded->height != wanted->second.height) {
      problems.push_back(name + ": " + std::to_string(decoded->width) + "x" + std::to_string(decoded->height) +
                         " px, expected " + std::to_string(wanted->second.width) + "x" +
                         std::to_string(wanted->second.height));
    }
    std::uint8_t lowest = 255;
    for (std::size_t i = 3; i < decoded->pixels.size(); i += 4) lowest = std::min(lowest, decoded->pixels[i]);
    if (lowest != 255) problems.push_back(name + ": not opaque (alpha down to " + std::to_string(lowest) + ")");
  }
  for (const std::string& problem : problems) std::printf("%s\n", problem.c_str());
  std::printf("%zu samples checked, %zu problems\n", found.size(), problems.size());
  return problems.empty() ? 0 : 1;
}
