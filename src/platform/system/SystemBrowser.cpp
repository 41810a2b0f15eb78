/*
 * Checks a URL and hands it to an external program as a child process. open() refuses whatever
 * isOpenableUrl() rejects before anything is spawned, then starts the program and returns without
 * waiting for it. A detached thread per launch collects the child's exit status, which is not
 * looked at, so true means started, not that a page was shown.
 */
#include "platform/system/SystemBrowser.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/system/DebugLog.h"

extern char** environ;

namespace platform {
namespace {

constexpr std::size_t kMaxUrl = 2048;

bool urlChar(char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  // strchr also matches the terminating NUL of its list, so '\0' has to be ruled out separately.
  return std::strchr("-._~:/?#[]@!$&'()*+,;=%", c) != nullptr && c != '\0';
}

// Only `s` is folded to lower case, so `prefix` must be given in lower case.
bool startsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char c = s[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

class SystemBrowser final : public Browser {
 public:
  explicit SystemBrowser(std::string program) : program_(std::move(program)) {}

  bool open(const std::string& url) override {
    if (!isOpenableUrl(url)) {
      // The address is whatever the caller had; it must not split or forge a line of the log.
      std::string shown = url.substr(0, 200);
      for (char& c : shown)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
      trace("browser: refused to open " + shown);
      return false;
    }
    // argv takes non-const char pointers, hence the writable, NUL-terminated copies; they need to
    // last only until the spawn call returns.
    std::vector<char> prog(program_.begin(), program_.end());
    prog.push_back('\0');
    std::vector<char> arg(url.begin(), url.end());
    arg.push_back('\0');
    char* argv[] = {prog.data(), arg.data(), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, prog.data(), nullptr, nullptr, argv, environ);
    // posix_spawnp returns the error number itself, so strerror gets rc and not errno.
    if (rc != 0) {
      trace("browser: cannot run " + program_ + ": " + std::strerror(rc));
      return false;
    }
    trace("browser: opening " + url);
    // The opener may take its time (or wait for the browser); reap it off the loop's thread.
    std::thread([pid] {
      int status = 0;
      // A signal can interrupt the wait; without the retry the child would stay a zombie.
      while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
    }).detach();
    return true;
  }

 private:
  std::string program_;
};

}  // namespace

bool isOpenableUrl(std::string_view url) {
  if (url.empty() || url.size() > kMaxUrl) return false;
  std::size_t rest = 0;
  if (startsWithNoCase(url, "https://")) rest = 8;
  else if (startsWithNoCase(url, "http://")) rest = 7;
  else return false;
  for (char c : url)
    if (!urlChar(c)) return false;
  // A host must follow: not empty, not starting with a separator.
  const std::string_view after = url.substr(rest);
  // With no separator this is npos and substr takes the whole rest.
  const std::size_t hostEnd = after.find_first_of("/?#");
  std::string_view authority = after.substr(0, hostEnd);
  if (const auto at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
  if (authority.empty() || authority[0] == ':' || authority[0] == '-') return false;
  return true;
}

std::unique_ptr<Browser> makeSystemBrowser(std::string program) {
  return std::make_unique<SystemBrowser>(std::move(program));
}

std::unique_ptr<Browser> makeSystemBrowser() { return makeSystemBrowser("xdg-open"); }

}  // namespace platform
