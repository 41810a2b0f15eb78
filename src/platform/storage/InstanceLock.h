#pragma once
#include <filesystem>
#include <string>

namespace platform {

// One running game per storage folder: an exclusive flock on a lock file in the folder, held for
// as long as this object lives (and let go by the kernel however the process ends, a kill
// included). A second game on the same folder finds the lock taken and must not start.
class InstanceLock {
 public:
  static constexpr const char* kFileName = "vezur-izavur.lock";

  enum class State {
    Held,       // this process holds the folder
    Taken,      // another process holds it
    Unlockable  // the lock file can be neither made nor opened (a read-only folder): nothing
                // here can be written by either game, so the lock is not needed
  };

  explicit InstanceLock(const std::filesystem::path& folder);
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  State state() const { return state_; }
  const std::filesystem::path& file() const { return file_; }
  // What went wrong with the lock file, for the debug log (Unlockable).
  const std::string& problem() const { return problem_; }

 private:
  std::filesystem::path file_;
  int fd_ = -1;
  State state_ = State::Unlockable;
  std::string problem_;
};

}  // namespace platform
