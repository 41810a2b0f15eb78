#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/system/Runtime.h"

namespace testing_support {

// A runtime for tests: virtual clock, headless renderer, silent audio, a browser that only
// records what it was asked to open, and a fresh temporary storage folder.
class TestRuntime {
 public:
  using AudioMaker = std::function<std::unique_ptr<platform::Audio>(platform::Loop&)>;
  // `makeAudio`: another audio backend (the default is the silent one).
  explicit TestRuntime(int width = 640, int height = 1136, std::string cpuArch = "x86_64", AudioMaker makeAudio = {});
  ~TestRuntime();

  platform::Runtime& rt() { return *rt_; }
  platform::Loop& loop() { return rt_->loop(); }
  platform::Stage& stage() { return rt_->stage(); }
  platform::Tweens& tweens() { return rt_->tweens(); }
  const std::filesystem::path& storageDir() const { return storage_; }
  const std::vector<std::string>& openedUrls() const { return *urls_; }
  // From now on the browser refuses (records nothing and reports failure) or opens again.
  void setBrowserRefuses(bool refuses) { *browserRefuses_ = refuses; }
  // Every trace line written since the runtime was made.
  const std::vector<std::string>& traces() const { return *traces_; }
  bool traced(const std::string& line) const;

  void advance(platform::Duration d) { rt_->loop().advance(d); }

 private:
  std::filesystem::path storage_;
  std::shared_ptr<std::vector<std::string>> urls_;
  std::shared_ptr<bool> browserRefuses_ = std::make_shared<bool>(false);
  std::shared_ptr<std::vector<std::string>> traces_;
  std::unique_ptr<platform::Runtime> rt_;
};

}  // namespace testing_support
