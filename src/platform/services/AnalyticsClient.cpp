/*
 * Builds form-encoded reports and posts them to a collector from one background thread. screenView
 * and event finish the body on the calling thread and queue it; run takes bodies out in order and
 * send posts each with its retries. mutex_ guards the queue, the stop flag and the counts, while
 * lastScreen_ stays with the caller's side and failing_ with the sender, so those two go without a
 * lock.
 */
#include "platform/services/AnalyticsClient.h"

#include <random>

#include "platform/loop/Loop.h"
#include "platform/services/StateFile.h"
#include "platform/system/DebugLog.h"

namespace platform {
namespace {

// Only lower-case hex passes, and a trailing newline would fail the length test, so visitorIdIn
// strips line ends first.
bool isVisitorId(const std::string& s) {
  if (s.size() != 16) return false;
  for (char c : s)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

void field(std::string& body, const char* key, const std::string& value) {
  if (!body.empty()) body += '&';
  body += key;
  body += '=';
  body += http::percentEncode(value);
}

}  // namespace

bool AnalyticsClient::usableCollector(const std::string& address) { return http::parseHttpUrl(address).has_value(); }

std::string AnalyticsClient::newVisitorId() {
  // Sixty-four random bits from the system's source: not derived from the machine or the player.
  std::random_device rd;
  const std::uint64_t v = (static_cast<std::uint64_t>(rd()) << 32) ^ rd();
  static const char* hex = "0123456789abcdef";
  std::string id(16, '0');
  // Takes the highest four bits first: the shift is 60 for i = 0 and 0 for i = 15. Leading zeros
  // are kept, so the id has 16 digits whatever the value.
  for (int i = 0; i < 16; ++i) id[static_cast<std::size_t>(i)] = hex[(v >> (60 - 4 * i)) & 15];
  return id;
}

std::string AnalyticsClient::visitorIdIn(const std::filesystem::path& file) {
  if (auto text = readSmallFile(file, 256)) {
    std::string id = *text;
    while (!id.empty() && (id.back() == '\n' || id.back() == '\r' || id.back() == ' ')) id.pop_back();
    if (isVisitorId(id)) return id;
  }
  std::string id = newVisitorId();
  // A failed write is not fatal: the new id is still returned, but the next run won't find it.
  if (!writeFileAtomically(file, id + "\n")) trace("[Analytics] the visitor id could not be kept; this run uses a new one");
  return id;
}

AnalyticsClient::AnalyticsClient(Loop& loop, AnalyticsSettings settings) : loop_(loop), settings_(std::move(settings)) {
  // Started in the body, when every member has been constructed, because run uses them at once.
  sender_ = std::thread([this] { run(); });
}

AnalyticsClient::~AnalyticsClient() {
  {
    std::lock_guard lock(mutex_);
    // Set under the lock before the wake-up and the abort, so the sender sees it whether it is
    // waiting for a report, pausing between tries or about to start a transfer. The join comes
    // last because the thread uses the members until it returns.
    stopping_ = true;
    queue_.clear();
  }
  wake_.notify_all();
  session_.abort();
  if (sender_.joinable()) sender_.join();
}

std::string AnalyticsClient::common() const {
  std::string body;
  field(body, "idsite", settings_.siteId);
  field(body, "rec", "1");
  field(body, "apiv", "1");
  field(body, "_id", settings_.visitorId);
  field(body, "send_image", "0");
  return body;
}

std::string AnalyticsClient::screenViewBody(const std::string& name) const {
  std::string body = common();
  field(body, "action_name", name);
  // The name is encoded twice on purpose: once as part of the address, then with the whole address
  // as a form value. A space becomes %20 and then %2520.
  field(body, "url", settings_.appUrl + http::percentEncode(name));
  return body;
}

std::string AnalyticsClient::eventBody(const std::string& category, const std::string& action,
                                       const std::string& name) const {
  std::string body = common();
  field(body, "ca", "1");
  field(body, "e_c", category);
  field(body, "e_a", action);
  if (!name.empty()) field(body, "e_n", name);
  // Before the first screenView lastScreen_ is empty, and the event is reported under appUrl
  // alone.
  field(body, "url", settings_.appUrl + http::percentEncode(lastScreen_));
  return body;
}

void AnalyticsClient::screenView(const std::string& name) {
  lastScreen_ = name;
  enqueue(screenViewBody(name));
}

void AnalyticsClient::event(const std::string& category, const std::string& action, const std::string& name) {
  enqueue(eventBody(category, action, name));
}

void AnalyticsClient::enqueue(std::string body) {
  bool firstDrop = false;
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    if (queue_.size() >= settings_.maxQueued) {
      // A full queue drops the new report and keeps the older ones. The post-increment compares
      // the old count, so only the first drop in the client's life is traced.
      firstDrop = counts_.dropped++ == 0;
    } else {
      queue_.push_back(std::move(body));
    }
  }
  if (firstDrop) trace("[Analytics] the collector is behind: reports beyond " + std::to_string(settings_.maxQueued) + " waiting are dropped");
  wake_.notify_one();
}

AnalyticsClient::Counts AnalyticsClient::counts() const {
  std::lock_guard lock(mutex_);
  return counts_;
}

bool AnalyticsClient::waitUntilSettled(int reports, std::chrono::milliseconds limit) const {
  std::unique_lock lock(mutex_);
  // Dropped reports are not counted, so waiting for one of them lasts until the limit and returns
  // false.
  return settled_.wait_for(lock, limit, [&] { return counts_.delivered + counts_.failed >= reports; });
}

void AnalyticsClient::postTrace(std::string line) {
  // The lambda owns its line and does not capture this, so it may run after the client is gone.
  loop_.post([line = std::move(line)] { trace(line); });
}

void AnalyticsClient::run() {
  std::mt19937 rng(std::random_device{}());
  for (;;) {
    std::string body;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
      if (stopping_) return;
      body = std::move(queue_.front());
      queue_.pop_front();
    }
    // Added once per report, before the tries, so a retry carries the same number.
    body += "&rand=" + std::to_string(rng() % 1000000);
    send(body);
  }
}

bool AnalyticsClient::send(const std::string& body) {
  http::Result r;
  // At least one try is made, even with maxAttempts at 0 or below.
  for (int attempt = 1; attempt <= std::max(1, settings_.maxAttempts); ++attempt) {
    {
      std::lock_guard lock(mutex_);
      if (stopping_) return false;
      ++counts_.attempts;
    }
    r = session_.postForm(settings_.collector, body, settings_.userAgent, settings_.limits);
    // A report cut off by shutdown counts as neither delivered nor failed.
    if (r.aborted) return false;
    if (r.ok()) {
      {
        std::lock_guard lock(mutex_);
        ++counts_.delivered;
      }
      settled_.notify_all();
      if (failing_) postTrace("[Analytics] the collector at " + http::describe(settings_.collector) + " takes reports again");
      failing_ = false;
      return true;
    }
    // A refusal (4xx) would be refused again; anything else may pass on a second try.
    if (r.answered && r.status >= 400 && r.status < 500) break;
    if (attempt < settings_.maxAttempts) {
      std::unique_lock lock(mutex_);
      // enqueue notifies wake_ too, but the predicate looks only at stopping_, so a new report
      // doesn't shorten the pause.
      if (wake_.wait_for(lock, settings_.retryPause, [&] { return stopping_; })) return false;
    }
  }
  {
    std::lock_guard lock(mutex_);
    ++counts_.failed;
  }
  settled_.notify_all();
  // Only the first failure in a row is traced; the next delivery clears the flag and says that
  // reports arrive again.
  if (!failing_) {
    const std::string why = r.answered ? "it answered " + std::to_string(r.status) : r.error;
    postTrace("[Analytics] a report did not reach the collector at " + http::describe(settings_.collector) + " (" +
              why + "); reports that do not arrive are dropped");
  }
  failing_ = true;
  return false;
}

}  // namespace platform
