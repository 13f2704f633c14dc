#include "framework/plugins/store/store.hpp"

#include "framework/plugins/store/atomic_file.hpp"
#include "framework/testing/temp_dir.hpp"

#include <gtest/gtest.h>

#include <fstream>

namespace fw::plugins {
namespace {

namespace fs = std::filesystem;

rapidjson::Document json(std::string_view text) {
  rapidjson::Document d;
  d.Parse(text.data(), text.size());
  return d;
}

TEST(Store, UnusableFileGivesEmptyStore) {
  testing::TempDir tmp;
  std::ofstream(tmp.path() / "text.dat") << "not json";
  std::ofstream(tmp.path() / "array.dat") << "[1,2]";
  std::ofstream(tmp.path() / "empty.dat");
  fs::create_directory(tmp.path() / "folder.dat");
  for (const char* name : {"missing.dat", "text.dat", "array.dat", "empty.dat", "folder.dat"})
    EXPECT_EQ(Store::open(tmp.path() / name)->length(), 0u) << name;
}

TEST(Store, LoadsEveryMemberOfTheFile) {
  testing::TempDir tmp;
  std::ofstream(tmp.path() / "s.dat") << R"({"haptic_feedback": false, "n": {"a": [1]}})";
  auto store = Store::open(tmp.path() / "s.dat");
  EXPECT_EQ(store->get_json("haptic_feedback"), "false");
  EXPECT_EQ(store->get_json("n"), R"({"a":[1]})");
  auto value = store->get("haptic_feedback");
  ASSERT_TRUE(value.has_value());
  EXPECT_TRUE(value->IsFalse());
  EXPECT_FALSE(store->get("absent").has_value());
}

TEST(Store, ReportsEveryChangeWithItsResource) {
  testing::TempDir tmp;
  std::vector<std::string> seen;
  auto store = Store::open(tmp.path() / "s.dat", [&](Store&, const Store::Change& c) {
    seen.push_back(std::string(c.key) + "=" + (c.value ? std::string(*c.value) : "-") +
                   (c.resource_id ? "@" + std::to_string(*c.resource_id) : ""));
  });
  store->set("a", json(R"({"x":1})"));
  store->set("b", json("2"), 7);
  EXPECT_TRUE(store->remove("a"));
  EXPECT_FALSE(store->remove("a"));  // nothing removed, nothing reported
  store->set("c", json("null"));
  store->clear(3);
  EXPECT_EQ(seen, (std::vector<std::string>{"a={\"x\":1}", "b=2@7", "a=-", "c=null", "b=-@3", "c=-@3"}));
  EXPECT_EQ(store->length(), 0u);
}

TEST(Store, SaveWritesTheFileFormatAndCounts) {
  testing::TempDir tmp;
  auto store = Store::open(tmp.path() / "dir" / "s.dat");
  ASSERT_TRUE(store->save().ok());
  EXPECT_EQ(read_whole_file(store->path()), "{}");
  store->set("k", json(R"(["v"])"));
  ASSERT_TRUE(store->save().ok());
  EXPECT_EQ(read_whole_file(store->path()), "{\n  \"k\": [\n    \"v\"\n  ]\n}");
  EXPECT_EQ(store->save_count(), 2u);
}

TEST(Store, ReloadReadsTheFileAgainButKeepsTheMapOnABadFile) {
  testing::TempDir tmp;
  const fs::path path = tmp.path() / "s.dat";
  auto store = Store::open(path);
  store->set("mine", json("1"));
  std::ofstream(path) << R"({"theirs": 2})";
  ASSERT_TRUE(store->reload().ok());
  EXPECT_EQ(store->entries(), (StoreEntries{{"theirs", "2"}}));
  std::ofstream(path) << "[]";
  EXPECT_FALSE(store->reload().ok());
  fs::remove(path);
  EXPECT_FALSE(store->reload().ok());
  EXPECT_EQ(store->entries(), (StoreEntries{{"theirs", "2"}}));
}

}  // namespace
}  // namespace fw::plugins
