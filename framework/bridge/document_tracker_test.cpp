#include "framework/bridge/document_tracker.hpp"

#include <gtest/gtest.h>

namespace fw {
namespace {

TEST(DocumentTracker, FirstDocumentIsAdopted) {
  DocumentTracker tracker;
  tracker.committed();
  EXPECT_EQ(tracker.accept("a"), 1u);
  EXPECT_EQ(tracker.accept("a"), 1u);
  EXPECT_EQ(tracker.accept("b"), std::nullopt);  // a second document at the same time is not ours
}

TEST(DocumentTracker, ReplacedDocumentIsDroppedAfterReload) {
  DocumentTracker tracker;
  tracker.committed();
  ASSERT_TRUE(tracker.accept("old"));
  tracker.committed();
  EXPECT_EQ(tracker.generation(), 2u);
  EXPECT_EQ(tracker.accept("old"), std::nullopt);  // the detached document, before the new one speaks
  EXPECT_EQ(tracker.accept("new"), 2u);
  EXPECT_EQ(tracker.accept("old"), std::nullopt);
  tracker.committed();
  EXPECT_EQ(tracker.accept("new"), std::nullopt);
  EXPECT_EQ(tracker.accept("newer"), 3u);
}

TEST(DocumentTracker, EmptyTagIsRefused) {
  DocumentTracker tracker;
  tracker.committed();
  EXPECT_EQ(tracker.accept(""), std::nullopt);
}

}  // namespace
}  // namespace fw
