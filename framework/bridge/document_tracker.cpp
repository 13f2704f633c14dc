/*
 * Keeps one web view's generation and current document tag, retiring the old tag at each commit so
 * that later calls carrying it are refused.
 */
#include "framework/bridge/document_tracker.hpp"

namespace fw {

void DocumentTracker::committed() {
  if (!current_.empty()) retired_.insert(std::move(current_));
  current_.clear();
  ++generation_;
}

std::optional<std::uint64_t> DocumentTracker::accept(std::string_view doc) {
  if (doc.empty()) return std::nullopt;
  if (current_.empty()) {
    if (retired_.count(std::string(doc))) return std::nullopt;
    current_ = doc;
  }
  if (doc != current_) return std::nullopt;
  return generation_;
}

}  // namespace fw
