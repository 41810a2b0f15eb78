/*
 * Builds a platform runtime on a virtual clock and a headless renderer, and tears it down again.
 * The constructor points the static asset and log hooks at this instance, then hands the parts to
 * the runtime. Browser and log listener write into vectors shared with TestRuntime, which is how
 * tests read them back. Since those hooks are static and the destructor clears the listener, keep
 * one instance alive at a time.
 */
#include "support/TestRuntime.h"

#include <algorithm>
#include <random>

#include "platform/display/SvgDocument.h"
#include "platform/system/Assets.h"
#include "platform/system/DebugLog.h"

namespace testing_support {
namespace {

// The test programs draw art as the game does, with the SVG library's filter threads set as the
// game's main() sets them; before main, while no other thread exists.
const bool kFilterThreadsSet = (platform::SvgDocument::limitFilterThreads(), true);

class RecordingBrowser final : public platform::Browser {
 public:
  RecordingBrowser(std::shared_ptr<std::vector<std::string>> urls, std::shared_ptr<bool> refuses)
      : urls_(std::move(urls)), refuses_(std::move(refuses)) {}
  bool open(const std::string& url) override {
    // Read through the shared pointer on each call, so a test can flip it after the runtime has
    // taken the browser.
    if (*refuses_) return false;
    urls_->push_back(url);
    return true;
  }

 private:
  std::shared_ptr<std::vector<std::string>> urls_;
  std::shared_ptr<bool> refuses_;
};

std::filesystem::path freshDir() {
  std::random_device rd;
  auto base = std::filesystem::temp_directory_path() / ("vezur-test-" + std::to_string(rd()) + std::to_string(rd()));
  std::filesystem::create_directories(base);
  return base;
}

}  // namespace

TestRuntime::TestRuntime(int width, int height, std::string cpuArch, AudioMaker makeAudio)
    : storage_(freshDir()),
      urls_(std::make_shared<std::vector<std::string>>()),
      traces_(std::make_shared<std::vector<std::string>>()) {
  platform::Assets::setAppDir(VI_SOURCE_ROOT);
  platform::Assets::setStorageDir(storage_);
  auto traces = traces_;
  // Captures the shared pointer, not `this`, so the vector lives as long as the listener does.
  platform::DebugLog::setListener([traces](const std::string& l) { traces->push_back(l); });
  platform::Runtime::Parts parts;
  parts.clock = std::make_unique<platform::VirtualClock>();
  parts.renderer = platform::makeHeadlessRenderer(width, height);
  parts.makeAudio = makeAudio ? std::move(makeAudio) : [](platform::Loop& l) { return platform::makeSilentAudio(l); };
  parts.browser = std::make_unique<RecordingBrowser>(urls_, browserRefuses_);
  parts.cpuArchitecture = std::move(cpuArch);
  rt_ = std::make_unique<platform::Runtime>(std::move(parts));
}

TestRuntime::~TestRuntime() {
  // The runtime goes first, while the listener and the storage folder still exist for its
  // teardown.
  rt_.reset();
  platform::DebugLog::setListener(nullptr);
  std::error_code ec;
  // With `ec`, a failed removal is ignored instead of throwing out of the destructor.
  std::filesystem::remove_all(storage_, ec);
}

bool TestRuntime::traced(const std::string& line) const {
  // Matches whole lines: "ab" is not found by "a".
  return std::find(traces_->begin(), traces_->end(), line) != traces_->end();
}

}  // namespace testing_support
