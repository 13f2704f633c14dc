#include "framework/plugins/store/atomic_file.hpp"

#include "framework/testing/temp_dir.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

namespace fw::plugins {
namespace {

namespace fs = std::filesystem;

unsigned mode_of(const fs::path& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0);
  return st.st_mode & 0777;
}

std::size_t files_in(const fs::path& dir) {
  return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

TEST(AtomicFile, CreatesFoldersAndWritesUserOnlyFile) {
  testing::TempDir tmp;
  const fs::path path = tmp.path() / "a" / "b" / ".account.dat";
  ASSERT_TRUE(replace_file(path, "{}").ok());
  EXPECT_EQ(read_whole_file(path), "{}");
  EXPECT_EQ(mode_of(path), 0600u);
  EXPECT_EQ(files_in(path.parent_path()), 1u);  // no temporary file left behind
}

TEST(AtomicFile, ReplacesAnOlderFileAndItsLooserMode) {
  testing::TempDir tmp;
  const fs::path path = tmp.path() / ".settings.dat";
  std::ofstream(path) << "old contents that are longer than the new ones";
  ::chmod(path.c_str(), 0644);
  ASSERT_TRUE(replace_file(path, "new").ok());
  EXPECT_EQ(read_whole_file(path), "new");
  EXPECT_EQ(mode_of(path), 0600u);
  EXPECT_EQ(files_in(tmp.path()), 1u);
}

TEST(AtomicFile, FailureLeavesNoTemporaryFile) {
  testing::TempDir tmp;
  const fs::path path = tmp.path() / "taken";
  fs::create_directories(path / "inside");  // a non-empty folder cannot be replaced by a file
  auto result = replace_file(path, "{}");
  ASSERT_FALSE(result.ok());
  EXPECT_NE(result.error().find(path.string()), std::string::npos);
  EXPECT_EQ(files_in(tmp.path()), 1u);
}

TEST(AtomicFile, ReadingMissingOrFolderGivesNothing) {
  testing::TempDir tmp;
  EXPECT_FALSE(read_whole_file(tmp.path() / "missing").has_value());
  EXPECT_FALSE(read_whole_file(tmp.path()).has_value());
}

}  // namespace
}  // namespace fw::plugins
