#pragma once
// Answers on their way to the page, handed over in batches. Any thread adds answers; the one that finds the
// queue empty is told to have the batch delivered, and every answer added until the UI thread takes the batch
// goes with it, in the order added. A burst of answers then costs the UI thread one wake-up, and the web view
// sends the replies out together. Thread-safe.

#include "framework/backend/backend.hpp"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace fw {

class AnswerQueue {
 public:
  struct Answer {
    std::unique_ptr<backend::MessageReply> reply;  // used and let go on the UI thread only
    bool ok = true;
    std::string json;     // the reply value, or the error value
    std::string webview;  // the document the call came from: its web view and its generation there
    std::uint64_t generation = 0;
  };

  // Adds an answer. True when it starts a batch: the caller then has take() run on the UI thread.
  bool add(Answer answer);

  // Takes the waiting batch, oldest first, in exchange for `spent` (emptied; its storage is used again). The next
  // answer added starts a new batch.
  std::vector<Answer> take(std::vector<Answer> spent = {});

 private:
  std::mutex mutex_;
  std::vector<Answer> waiting_;
};

}  // namespace fw
