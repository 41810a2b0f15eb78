/*
 * Reads and writes a small key=value text holding a window rectangle. load() checks the file's
 * kind and size before reading it whole and passing the text to parse(), which gives either a
 * complete rectangle within the limits or nothing. save() writes the same format through a
 * temporary file; the limits are applied on reading only.
 */
#include "platform/system/WindowSettings.h"

#include <fcntl.h>
#include <unistd.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/system/DebugLog.h"

namespace platform {
namespace {

// More than any real file: a bigger one is not ours.
constexpr std::uintmax_t kMaxFileBytes = 1024;

// The number must fill the whole string: "12" and "-5" pass, while "", " 12", "+12", "12a" and
// values too large for a long do not.
std::optional<long> wholeNumber(const std::string& s) {
  long v = 0;
  const char* end = s.data() + s.size();
  const auto r = std::from_chars(s.data(), end, v);
  if (s.empty() || r.ec != std::errc() || r.ptr != end) return std::nullopt;
  return v;
}

}  // namespace

std::optional<Rect> WindowSettings::parse(const std::string& text, int minWidth, int minHeight) {
  std::map<std::string, long> values;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    // getline leaves the '\r' of a CRLF line ending in place, and wholeNumber would reject it.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    const auto eq = line.find('=');
    if (eq == std::string::npos) return std::nullopt;
    const std::string key = line.substr(0, eq);
    if (key != "x" && key != "y" && key != "width" && key != "height") return std::nullopt;
    const auto v = wholeNumber(line.substr(eq + 1));
    // A repeated key spoils the whole text; neither value is preferred.
    if (!v || values.count(key)) return std::nullopt;
    values[key] = *v;
  }
  // Unknown and repeated keys have already been refused, so four entries mean that each key came
  // exactly once.
  if (values.size() != 4) return std::nullopt;
  const long x = values["x"], y = values["y"], w = values["width"], h = values["height"];
  if (w < minWidth || h < minHeight || w > kMaxSide || h > kMaxSide) return std::nullopt;
  if (std::labs(x) > kMaxOffset || std::labs(y) > kMaxOffset) return std::nullopt;
  return Rect{double(x), double(y), double(w), double(h)};
}

std::optional<Rect> WindowSettings::load(const std::filesystem::path& file, int minWidth, int minHeight) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // Only a plain file is read: a pipe or a device would never end.
  if (!fs::is_regular_file(file, ec)) return std::nullopt;
  const auto size = fs::file_size(file, ec);
  if (ec || size > kMaxFileBytes) {
    trace("window: ignoring " + file.string() + " (not a window settings file)");
    return std::nullopt;
  }
  std::ifstream in(file, std::ios::binary);
  std::string text(static_cast<std::size_t>(size), '\0');
  // A file that shrank since its size was taken fails here. An empty one passes and is refused by
  // parse() for its missing keys.
  if (!in.read(text.data(), static_cast<std::streamsize>(text.size()))) return std::nullopt;
  auto placement = parse(text, minWidth, minHeight);
  if (!placement) trace("window: ignoring " + file.string() + " (broken or out of range)");
  return placement;
}

bool WindowSettings::save(const std::filesystem::path& file, const Rect& p) {
  std::ostringstream text;
  // parse() skips the '#' line. The values are rounded because wholeNumber accepts no decimals.
  text << "# Vezur Izavur: the window's place and size, written when the game closes\n"
       << "x=" << std::lround(p.x) << "\ny=" << std::lround(p.y) << "\nwidth=" << std::lround(p.width)
       << "\nheight=" << std::lround(p.height) << "\n";
  const std::string body = text.str();
  // Written beside the old file and renamed over it: a crash leaves one or the other, whole.
  const std::filesystem::path temp = file.string() + ".new";
  // O_TRUNC clears what an interrupted save left behind; O_NOFOLLOW makes the open fail if the
  // temporary name is a symbolic link.
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
  bool ok = fd >= 0;
  if (ok) {
    // A short write counts as a failure. In the next two lines ok stands last, so that fsync and
    // close run even after an earlier step failed.
    ok = ::write(fd, body.data(), body.size()) == static_cast<ssize_t>(body.size());
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
  }
  std::error_code ec;
  if (ok) std::filesystem::rename(temp, file, ec);
  // The rename is skipped when ok is false, which leaves ec clear, so both have to be tested.
  if (!ok || ec) {
    trace("window: cannot write " + file.string());
    std::filesystem::remove(temp, ec);
    return false;
  }
  return true;
}

}  // namespace platform
