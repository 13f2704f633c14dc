#include "framework/bridge/bridge.hpp"

#include "framework/bridge/call_message.hpp"
#include "framework/bridge/page_script.hpp"

#include <cstdio>
#include <utility>

namespace fw {

// What outlives the bridge for the answers still on their way: the UI thread and the documents' generations.
struct Bridge::Pages {
  backend::Backend* ui = nullptr;
  std::map<std::string, DocumentTracker, std::less<>> trackers;

  std::uint64_t generation(std::string_view webview) const {
    auto it = trackers.find(webview);
    return it == trackers.end() ? 0 : it->second.generation();
  }
};

namespace {

// Carries one answer to the page document that made the call; an answer for a replaced document is dropped.
class PageReplySink final : public ReplySink, public std::enable_shared_from_this<PageReplySink> {
 public:
  PageReplySink(std::shared_ptr<Bridge::Pages> pages, std::string webview, std::uint64_t generation,
                std::string command, std::unique_ptr<backend::MessageReply> reply)
      : pages_(std::move(pages)),
        webview_(std::move(webview)),
        generation_(generation),
        command_(std::move(command)),
        reply_(std::move(reply)) {}

  ~PageReplySink() override {
    if (!reply_ || sent_) return;
    // Nobody answered: tell the page rather than leave its promise pending, on the UI thread.
    auto pages = pages_;
    auto webview = webview_;
    auto generation = generation_;
    auto text = reply_envelope(false, json_string(unanswered_text(command_)));
    pages->ui->post([pages, webview, generation, text, reply = std::move(reply_)] {
      if (pages->generation(webview) == generation) reply->send(text);
    });
  }

  void send(bool ok, std::string json) override {
    sent_ = true;
    auto deliver = [self = shared_from_this(), text = reply_envelope(ok, json)] {
      if (self->pages_->generation(self->webview_) == self->generation_) self->reply_->send(text);
      self->reply_.reset();
    };
    // Answered on the UI thread (a plug-in that answers at once): no need to wait for the next loop turn.
    pages_->ui->run_on_ui_thread(std::move(deliver));
  }

 private:
  std::shared_ptr<Bridge::Pages> pages_;
  std::string webview_;
  std::uint64_t generation_;
  std::string command_;
  // Shared so the UI-thread task that answers (or drops) it can own it; touched on the UI thread only.
  std::shared_ptr<backend::MessageReply> reply_;
  bool sent_ = false;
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

std::uint64_t Bridge::generation(std::string_view webview) const { return pages_->generation(webview); }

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
                 json_string(message.command).c_str());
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
