// The relay of relay.mjs, run by Node on the pinned yjs/y-protocols, over a pipe.
#pragma once

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "lumivale/base/hex.hpp"
#include "relay.hpp"

extern char** environ;

namespace lumivale::editor::testing {

class NodeRelay : public RelayEnd {
 public:
  static std::unique_ptr<NodeRelay> start(std::string& why) {
    const std::string modules = std::string(LUMIVALE_YJS_PACKAGES) + "/node_modules";
    if (!std::filesystem::exists(modules + "/yjs/package.json")) {
      why = "yjs is not installed: run scripts/install-deps.sh";
      return nullptr;
    }
    std::signal(SIGPIPE, SIG_IGN);
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) {
      why = "pipe() failed";
      return nullptr;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, in[1]);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const std::string script = std::string(LUMIVALE_EDITOR_NODE) + "/relay.mjs";
    char* argv[] = {const_cast<char*>("node"), const_cast<char*>(script.c_str()), const_cast<char*>(modules.c_str()),
                    nullptr};
    auto relay = std::unique_ptr<NodeRelay>(new NodeRelay());
    const int spawned = posix_spawnp(&relay->pid_, "node", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    close(out[1]);
    relay->to_ = fdopen(in[1], "w");
    relay->from_ = fdopen(out[0], "r");
    if (spawned != 0 || relay->ask("sv").empty()) {
      why = "node did not start";
      return nullptr;
    }
    return relay;
  }

  ~NodeRelay() override {
    if (to_) fclose(to_);
    if (from_) fclose(from_);
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
  }

  std::string ask(const std::string& line) {
    std::fprintf(to_, "%s\n", line.c_str());
    std::fflush(to_);
    std::string answer;
    for (int c; (c = std::fgetc(from_)) != EOF && c != '\n';) answer += static_cast<char>(c);
    EXPECT_FALSE(answer.starts_with("error")) << line.substr(0, 80) << ": " << answer;
    return answer;
  }

  std::size_t connect() override { return std::stoul(ask("connect")); }
  void receive(std::size_t from, const ydoc::Bytes& message) override {
    ask("recv " + std::to_string(from) + " " + base::to_hex(message));
  }
  std::vector<ydoc::Bytes> take(std::size_t connection) override {
    std::vector<ydoc::Bytes> messages;
    std::istringstream words(ask("take " + std::to_string(connection)));
    for (std::string word; words >> word;) {
      if (word != "-") messages.push_back(*base::from_hex(word));
    }
    return messages;
  }
  ydoc::StateVector state_vector() override { return *ydoc::StateVector::decode_v1(*base::from_hex(ask("sv"))); }

 private:
  NodeRelay() = default;
  pid_t pid_ = -1;
  FILE* to_ = nullptr;
  FILE* from_ = nullptr;
};

}  // namespace lumivale::editor::testing
