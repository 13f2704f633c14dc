/*
 * Tests replace_file and the two readers against a real temporary folder: folders made on the way
 * and mode 0600, a looser older file replaced, a failed replace, saves through symbolic links of
 * several kinds, and a missing path told from one that cannot be read. After each save the tests
 * look at the folder's entries, so a temporary file left over shows up as an extra entry or as a
 * name that starts with ".".
 */
#include "framework/plugins/store/atomic_file.hpp"

#include "base/testing/temp_dir.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <optional>
#include <vector>

namespace fw::plugins {
namespace {

namespace fs = std::filesystem;

// Only the permission bits: the 0777 mask drops the file type, so the result compares with 0600
// directly; a failed stat is reported and the zeroed struct gives 0.
unsigned mode_of(const fs::path& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0);
  return st.st_mode & 0777;
}

// Counts only the entries directly in `dir`, not those below it; a count of 1 after a save means
// the temporary file is gone.
std::size_t files_in(const fs::path& dir) {
  return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

TEST(AtomicFile, CreatesFoldersAndWritesUserOnlyFile) {
  base::testing::TempDir tmp;
  const fs::path path = tmp.path() / "a" / "b" / ".account.dat";
  ASSERT_TRUE(replace_file(path, "{}").ok());
  EXPECT_EQ(read_whole_file(path), "{}");
  EXPECT_EQ(mode_of(path), 0600u);
  EXPECT_EQ(files_in(path.parent_path()), 1u);  // no temporary file left behind
}

// The old contents are longer than the new, so a stale tail would show if the file were rewritten
// in place rather than replaced, and the 0644 mode must give way to 0600.
TEST(AtomicFile, ReplacesAnOlderFileAndItsLooserMode) {
  base::testing::TempDir tmp;
  const fs::path path = tmp.path() / ".settings.dat";
  std::ofstream(path) << "old contents that are longer than the new ones";
  ::chmod(path.c_str(), 0644);
  ASSERT_TRUE(replace_file(path, "new").ok());
  EXPECT_EQ(read_whole_file(path), "new");
  EXPECT_EQ(mode_of(path), 0600u);
  EXPECT_EQ(files_in(tmp.path()), 1u);
}

// A non-empty folder holds the path, so the rename over it fails; the error must name the path,
// and the folder must be the only entry left.
TEST(AtomicFile, FailureLeavesNoTemporaryFile) {
  base::testing::TempDir tmp;
  const fs::path path = tmp.path() / "taken";
  fs::create_directories(path / "inside");  // a non-empty folder cannot be replaced by a file
  auto result = replace_file(path, "{}");
  ASSERT_FALSE(result.ok());
  EXPECT_NE(result.error().find(path.string()), std::string::npos);
  EXPECT_EQ(files_in(tmp.path()), 1u);
}

TEST(AtomicFile, SavingThroughALinkReplacesItsTargetAndKeepsTheLink) {
  struct Case {
    std::string name;
    std::vector<std::pair<std::string, std::string>> links;  // link -> what it points to, in the order made
    std::string target;                                      // the file that must hold the new text
  };
  // "<tmp>" is swapped for the test folder to make an absolute link; "chain" goes through two
  // links; the link to a file not made yet must create its target; the last case resolves
  // "../real" from the link's folder "sub", not from the working folder.
  const Case cases[] = {
      {"relative", {{"s.dat", "real/s.dat"}}, "real/s.dat"},
      {"absolute", {{"s.dat", "<tmp>/real/s.dat"}}, "real/s.dat"},
      {"chain", {{"s.dat", "hop.dat"}, {"hop.dat", "real/s.dat"}}, "real/s.dat"},
      {"link to a file not made yet", {{"s.dat", "real/new.dat"}}, "real/new.dat"},
      {"relative to the link's folder", {{"sub/s.dat", "../real/s.dat"}}, "real/s.dat"},
  };
  for (const auto& c : cases) {
    base::testing::TempDir tmp;
    fs::create_directories(tmp.path() / "real");
    fs::create_directories(tmp.path() / "sub");
    std::ofstream(tmp.path() / "real" / "s.dat") << "old";
    for (const auto& [link, to] : c.links) {
      std::string where = to;
      // substr(5) drops the five characters of "<tmp>".
      if (where.starts_with("<tmp>")) where = tmp.path().string() + where.substr(5);
      fs::create_symlink(where, tmp.path() / link);
    }
    const fs::path saved = tmp.path() / c.links.front().first;
    ASSERT_TRUE(replace_file(saved, "new").ok()) << c.name;
    // Every link must still be a link: the new file lands on the final target, not over the link
    // itself.
    for (const auto& [link, to] : c.links) EXPECT_TRUE(fs::is_symlink(tmp.path() / link)) << c.name << ": " << link;
    EXPECT_EQ(read_whole_file(tmp.path() / c.target), "new") << c.name;
    EXPECT_EQ(read_whole_file(saved), "new") << c.name;
    EXPECT_EQ(mode_of(tmp.path() / c.target), 0600u) << c.name;
    // A name starting with "." in any folder below tmp would be a temporary file left behind.
    for (const auto& entry : fs::recursive_directory_iterator(tmp.path()))
      EXPECT_FALSE(entry.path().filename().string().starts_with(".")) << c.name << ": left " << entry.path();
  }
}

TEST(AtomicFile, ReadingTellsAMissingFileFromOneThatCannotBeRead) {
  base::testing::TempDir tmp;
  std::ofstream(tmp.path() / "file") << "bytes";
  fs::create_symlink("nowhere", tmp.path() / "dangling");
  ::mkfifo((tmp.path() / "pipe").c_str(), 0600);
  struct Case {
    std::string name;
    std::optional<std::string> bytes;
    bool missing;
    std::string reason;
  };
  // A dangling link counts as missing, like a path with nothing at it; a folder gives the system's
  // own words, and the FIFO is refused as not a regular file.
  const Case cases[] = {
      {"file", "bytes", false, ""},
      {"missing", std::nullopt, true, "No such file or directory"},
      {"dangling", std::nullopt, true, "No such file or directory"},
      {".", std::nullopt, false, "Is a directory"},
      {"pipe", std::nullopt, false, "not a regular file"},
  };
  for (const auto& c : cases) {
    auto read = read_file_bytes(tmp.path() / c.name);
    // ok() must match whether bytes are expected; on success only the bytes are compared and the
    // error fields are skipped.
    ASSERT_EQ(read.ok(), c.bytes.has_value()) << c.name;
    if (read) {
      EXPECT_EQ(*read, *c.bytes);
      continue;
    }
    EXPECT_EQ(read.error().missing, c.missing) << c.name;
    EXPECT_EQ(read.error().reason, c.reason) << c.name;
  }
}

// read_whole_file folds both kinds of failure into nothing.
TEST(AtomicFile, ReadingMissingOrFolderGivesNothing) {
  base::testing::TempDir tmp;
  EXPECT_FALSE(read_whole_file(tmp.path() / "missing").has_value());
  EXPECT_FALSE(read_whole_file(tmp.path()).has_value());
}

}  // namespace
}  // namespace fw::plugins
