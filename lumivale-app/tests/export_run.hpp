// Running the built program in a scratch folder, for the export modes' tests.
#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "export_files.hpp"
#include "lumivale/core/bundle/bundle.hpp"
#include "lumivale/core/model/deck.hpp"

namespace lumivale::app {

namespace stdfs = std::filesystem;
using Args = std::vector<std::string>;
using exporting::read_text;
using exporting::save;
using exporting::Scratch;

inline void write_text(const stdfs::path& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

struct AppRun {
  int status = -1;
  std::string out;
  std::string err;
};

// The program run in `folder`, with its own application data folder, so that
// no user template of this machine reaches it.
inline AppRun run_app(const Args& args, const stdfs::path& folder, const stdfs::path& app_data,
                      const std::vector<std::pair<std::string, std::string>>& environment = {}) {
  const stdfs::path out = app_data / "stdout.txt";
  const stdfs::path err = app_data / "stderr.txt";
  const pid_t pid = ::fork();
  if (pid == 0) {
    std::vector<char*> argv;
    std::string program = LUMIVALE_APP_BINARY;
    argv.push_back(program.data());
    Args copy = args;
    for (std::string& arg : copy) argv.push_back(arg.data());
    argv.push_back(nullptr);
    const int out_fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err_fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out_fd < 0 || err_fd < 0 || ::dup2(out_fd, 1) < 0 || ::dup2(err_fd, 2) < 0 || ::chdir(folder.c_str()) != 0 ||
        ::setenv("APPDATA", app_data.c_str(), 1) != 0) {
      ::_exit(127);
    }
    for (const auto& [name, value] : environment) {
      if (::setenv(name.c_str(), value.c_str(), 1) != 0) ::_exit(127);
    }
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, read_text(out), read_text(err)};
}

struct App {
  Scratch work;      // the program's current folder
  Scratch app_data;  // its application data folder and captured output
  AppRun run(const Args& args, const std::vector<std::pair<std::string, std::string>>& environment = {}) const {
    return run_app(args, work.path(), app_data.path(), environment);
  }
};

// ---- Decks written for the runs ----

inline core::Element image_element(std::string asset, double x) {
  core::Element element;
  element.id = core::new_element_id();
  element.transform = {x, 100, 300, 200, 0};
  core::ImageElement image;
  image.asset = std::move(asset);
  element.kind = image;
  return element;
}

// A deck of `slides` blank slides; `images` puts image elements on slides (from 1).
inline core::DeckBundle deck_bundle(std::size_t slides,
                                    const std::vector<std::pair<std::size_t, std::string>>& images) {
  core::DeckBundle bundle;
  bundle.deck = core::new_deck("Essai");
  bundle.deck.slides.clear();
  for (std::size_t i = 0; i < slides; ++i) bundle.deck.slides.push_back(core::new_slide(1920, 1080));
  double x = 0;
  for (const auto& [slide, asset] : images)
    bundle.deck.slides[slide - 1].elements.push_back(image_element(asset, x += 10));
  return bundle;
}

}  // namespace lumivale::app
