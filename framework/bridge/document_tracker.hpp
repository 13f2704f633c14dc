#pragma once
// Tells the current document of a web view from the ones it replaced. Each document tags its calls with a
// random tag of its own; a new document (load, reload, navigation) starts a new page generation. The first new
// tag seen after a commit is the current document's; calls with a retired tag or a foreign one are stale.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

namespace fw {

class DocumentTracker {
 public:
  // A new document was committed: the generation advances and the current tag is forgotten.
  void committed();

  // The generation that a call with `doc` belongs to, or nothing when it comes from a replaced document.
  std::optional<std::uint64_t> accept(std::string_view doc);

  std::uint64_t generation() const { return generation_; }

 private:
  std::uint64_t generation_ = 0;
  std::string current_;
  std::unordered_set<std::string> retired_;
};

}  // namespace fw
