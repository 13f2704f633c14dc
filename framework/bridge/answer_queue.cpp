/*
 * A mutex guards the waiting list: add reports whether an answer is the first of a batch, and take
 * swaps the whole batch out at once.
 */
#include "framework/bridge/answer_queue.hpp"

#include <utility>

namespace fw {

bool AnswerQueue::add(Answer answer) {
  std::lock_guard lock(mutex_);
  waiting_.push_back(std::move(answer));
  return waiting_.size() == 1;
}

std::vector<AnswerQueue::Answer> AnswerQueue::take(std::vector<Answer> spent) {
  spent.clear();
  std::lock_guard lock(mutex_);
  waiting_.swap(spent);
  return spent;
}

}  // namespace fw
