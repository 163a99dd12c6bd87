// Replacing files whole: the temporary sibling, leftovers of other writers,
// and failures that leave the target as it was.
#include "lumivale/fs/write.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>

namespace lumivale::fs {
namespace {

namespace stdfs = std::filesystem;

class WriteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (stdfs::temp_directory_path() / "lumivale-fs-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    stdfs::remove_all(root_, ignored);
  }

  const stdfs::path& root() const { return root_; }

  // The names in the folder, in byte order.
  std::set<std::string> names() const {
    std::set<std::string> found;
    for (const auto& entry : stdfs::directory_iterator(root_)) found.insert(entry.path().filename().string());
    return found;
  }

 private:
  stdfs::path root_;
};

void put(const stdfs::path& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string contents(const stdfs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST_F(WriteTest, new_and_replaced_files_leave_no_temporary) {
  struct Case {
    std::string label;
    std::optional<std::string> old;
    std::string bytes;
  };
  const Case cases[] = {
      {"new file", std::nullopt, "fresh"},
      {"replaced file", "old and longer", "new"},
      {"emptied file", "old", ""},
      {"binary bytes", std::nullopt, std::string("\0\x89PNG\r\n", 7)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const stdfs::path target = root() / "talk.deck";
    stdfs::remove(target);
    if (c.old) put(target, *c.old);
    ASSERT_TRUE(write_file_atomically(target, c.bytes));
    EXPECT_EQ(contents(target), c.bytes);
    EXPECT_EQ(names(), std::set<std::string>{"talk.deck"});
    EXPECT_EQ(stdfs::status(target).permissions() & stdfs::perms::owner_read, stdfs::perms::owner_read);
  }
}

TEST_F(WriteTest, relative_path_writes_in_the_current_folder) {
  const stdfs::path before = stdfs::current_path();
  stdfs::current_path(root());
  auto written = write_file_atomically("notes.txt", "here");
  stdfs::current_path(before);
  ASSERT_TRUE(written) << written.error().debug();
  EXPECT_EQ(contents(root() / "notes.txt"), "here");
  EXPECT_EQ(names(), std::set<std::string>{"notes.txt"});
}

// A leftover temporary of someone else's is neither followed nor truncated:
// the write goes through a fresh name instead.
TEST_F(WriteTest, leftover_temporary_is_left_alone) {
  const stdfs::path target = root() / "talk.deck";
  put(target, "old");
  put(root() / "talk.deck.tmp", "someone else's");
  ASSERT_TRUE(write_file_atomically(target, "new"));
  EXPECT_EQ(contents(target), "new");
  EXPECT_EQ(contents(root() / "talk.deck.tmp"), "someone else's");
  EXPECT_EQ(names(), (std::set<std::string>{"talk.deck", "talk.deck.tmp"}));

  // A link in its place is not written through.
  stdfs::remove(root() / "talk.deck.tmp");
  put(root() / "elsewhere", "keep");
  stdfs::create_symlink(root() / "elsewhere", root() / "talk.deck.tmp");
  ASSERT_TRUE(write_file_atomically(target, "newer"));
  EXPECT_EQ(contents(target), "newer");
  EXPECT_EQ(contents(root() / "elsewhere"), "keep");
  EXPECT_TRUE(stdfs::is_symlink(root() / "talk.deck.tmp"));
  EXPECT_EQ(names(), (std::set<std::string>{"elsewhere", "talk.deck", "talk.deck.tmp"}));
}

TEST_F(WriteTest, failures_leave_the_folder_as_it_was) {
  // A parent that is a regular file, and a target that is a folder, fail even for root.
  put(root() / "plain", "x");
  stdfs::create_directory(root() / "folder");
  struct Case {
    std::string label;
    stdfs::path target;
    Error::Kind kind;
    int code;
  };
  const Case cases[] = {
      {"parent is a file", root() / "plain" / "talk.deck", Error::Kind::CreateTemporary, ENOTDIR},
      {"parent is missing", root() / "absent" / "talk.deck", Error::Kind::CreateTemporary, ENOENT},
      {"target is a folder", root() / "folder", Error::Kind::Rename, EISDIR},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    auto written = write_file_atomically(c.target, "bytes");
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().kind, c.kind);
    EXPECT_EQ(written.error().path, c.target);
    EXPECT_EQ(written.error().code, std::error_code(c.code, std::generic_category()));
    EXPECT_EQ(names(), (std::set<std::string>{"folder", "plain"}));
    EXPECT_EQ(contents(root() / "plain"), "x");
    EXPECT_TRUE(stdfs::is_empty(root() / "folder"));
  }
}

TEST(WriteError, texts) {
  const Error error{Error::Kind::Rename, "/a/talk.deck", std::error_code(ENOENT, std::generic_category())};
  EXPECT_EQ(error.reason(), "No such file or directory");
  EXPECT_EQ(error.display(), "cannot write /a/talk.deck: No such file or directory");
  EXPECT_EQ(error.debug(), "Rename(cannot write /a/talk.deck: No such file or directory)");
  EXPECT_EQ((Error{Error::Kind::CreateTemporary, "x", std::error_code(ENOTDIR, std::generic_category())}).debug(),
            "CreateTemporary(cannot write x: Not a directory)");
  EXPECT_EQ((Error{Error::Kind::Write, "x", std::error_code(ENOSPC, std::generic_category())}).debug(),
            "Write(cannot write x: No space left on device)");
}

}  // namespace
}  // namespace lumivale::fs
