#include "framework/bridge/bridge.hpp"

#include "framework/bridge/answer_queue.hpp"
#include "framework/bridge/call_message.hpp"
#include "framework/bridge/page_script.hpp"

#include <cstdio>
#include <utility>

namespace fw {

// What outlives the bridge for the answers still on their way: the UI thread, the documents' generations and
// the answers waiting for the UI thread.
struct Bridge::Pages {
  backend::Backend* ui = nullptr;
  std::map<std::string, DocumentTracker, std::less<>> trackers;
  AnswerQueue answers;
  std::vector<AnswerQueue::Answer> delivered;  // UI thread: storage of the last batch, used again by the next

  std::uint64_t generation(std::string_view webview) const {
    auto it = trackers.find(webview);
    return it == trackers.end() ? 0 : it->second.generation();
  }

  // Sends the waiting answers to their documents, oldest first; an answer for a replaced document is dropped.
  // UI thread.
  void deliver() {
    delivered = answers.take(std::move(delivered));
    std::string text;  // one buffer for the batch's reply texts
    for (auto& answer : delivered) {
      if (generation(answer.webview) == answer.generation) {
        reply_envelope(answer.ok, answer.json, text);
        answer.reply->send(text);
      }
      answer.reply.reset();
    }
    delivered.clear();
  }
};

namespace {

// Queues an answer; the first of a batch has the UI thread deliver them all. Any thread.
void hand_over(const std::shared_ptr<Bridge::Pages>& pages, AnswerQueue::Answer answer) {
  if (pages->answers.add(std::move(answer))) pages->ui->post([pages] { pages->deliver(); });
}

// Carries one answer to the page document that made the call; an answer for a replaced document is dropped.
class PageReplySink final : public ReplySink {
 public:
  PageReplySink(std::shared_ptr<Bridge::Pages> pages, std::string webview, std::uint64_t generation,
                std::string command, std::unique_ptr<backend::MessageReply> reply)
      : pages_(std::move(pages)),
        webview_(std::move(webview)),
        generation_(generation),
        command_(std::move(command)),
        reply_(std::move(reply)) {}

  ~PageReplySink() override {
    // Nobody answered: tell the page rather than leave its promise pending.
    if (reply_) hand(false, base::json_string(unanswered_text(command_)));
  }

  void send(bool ok, std::string json) override { hand(ok, std::move(json)); }

 private:
  void hand(bool ok, std::string json) {
    hand_over(pages_, {std::move(reply_), ok, std::move(json), std::move(webview_), generation_});
  }

  std::shared_ptr<Bridge::Pages> pages_;
  std::string webview_;
  std::uint64_t generation_;
  std::string command_;
  std::unique_ptr<backend::MessageReply> reply_;  // moved on with the answer, unused here
};

}  // namespace

Bridge::Bridge(std::string invocation_key, backend::Backend& ui, std::function<void(Invoke&&)> route)
    : key_(std::move(invocation_key)), pages_(std::make_shared<Pages>()), route_(std::move(route)) {
  pages_->ui = &ui;
}

namespace {
constexpr std::size_t kMaxUnanswered = 1024;
}

void Bridge::hold_unanswered(std::unique_ptr<backend::MessageReply> reply) {
  // Releasing a reply settles the page's promise; a refused call must stay unanswered. The number kept is
  // bounded so that a page posting garbage in a loop cannot grow it without end.
  if (unanswered_.size() < kMaxUnanswered) unanswered_.push_back(std::move(reply));
}

void Bridge::document_committed(std::string_view webview) {
  unanswered_.clear();
  auto it = pages_->trackers.find(webview);
  if (it == pages_->trackers.end()) it = pages_->trackers.emplace(std::string(webview), DocumentTracker{}).first;
  it->second.committed();
}

void Bridge::message(std::string_view webview, std::string_view window, std::string text, bool local,
                     std::unique_ptr<backend::MessageReply> reply) {
  auto parsed = parse_call_message(text);
  if (!parsed) {
    std::fprintf(stderr, "bridge: dropped a page message that is not a call (%s)\n", parsed.error().c_str());
    hold_unanswered(std::move(reply));
    return;
  }
  CallMessage& message = *parsed;
  if (message.key != key_) {
    std::fprintf(stderr, "bridge: dropped a call of %s without this run's invocation key\n",
                 base::json_string(message.command).c_str());
    hold_unanswered(std::move(reply));
    return;
  }
  auto tracker = pages_->trackers.find(webview);
  if (tracker == pages_->trackers.end())
    tracker = pages_->trackers.emplace(std::string(webview), DocumentTracker{}).first;
  const auto generation = tracker->second.accept(message.doc);
  if (!generation) return;  // a replaced document: it gets no answer

  Invoke call;
  call.command = std::move(message.command);
  call.args = std::move(message.args);
  call.bytes_payload = message.bytes_payload;
  call.window_label = window;
  call.webview_label = webview;
  call.local = local;
  call.responder = Responder(
      std::make_shared<PageReplySink>(pages_, std::string(webview), *generation, call.command, std::move(reply)));
  if (!ready_) {
    waiting_.push_back(std::move(call));
    return;
  }
  route_(std::move(call));
}

void Bridge::set_ready() {
  ready_ = true;
  while (!waiting_.empty()) {
    Invoke call = std::move(waiting_.front());
    waiting_.pop_front();
    route_(std::move(call));
  }
}

}  // namespace fw
