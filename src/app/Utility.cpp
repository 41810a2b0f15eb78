#include "app/Utility.h"

#include <fstream>
#include <limits>

#include "app/Random.h"
#include "platform/system/Assets.h"
#include "platform/system/DebugLog.h"
#include "platform/system/JsonDepth.h"
#include "platform/system/Runtime.h"
#include "platform/system/SystemBrowser.h"

namespace vz {

void Utility::openExternalURL(const std::string& address) {
  // Web pages only: any other kind of address (javascript:, file:, a bare word) could make the
  // opener run or show something that is no page of ours.
  if (!platform::isOpenableUrl(address)) {
    std::string shown = address.substr(0, 200);
    for (char& c : shown)
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    platform::trace("openExternalURL: refused to open \"" + shown + "\"");
    return;
  }
  try {
    if (platform::Runtime::exists()) platform::Runtime::current().browser().open(address);
  } catch (...) {
    // No browser, or it refused: nothing to tell the player.
  }
}

double Utility::convertTallyToYPos(double tally, double target) const {
  if (target == 0) return 0;  // no gauge can show a share of nothing
  const double r = tally / target * 100.0;
  if (r == 0) return 0;       // never a negative zero
  return -r;
}

std::optional<std::string> Utility::readFile(const std::string& relativePath) {
  try {
    return readDataFile(relativePath, std::numeric_limits<std::uintmax_t>::max());
  } catch (const ContentError&) {
    return std::nullopt;
  }
}

std::string Utility::readDataFile(const std::string& relativePath, std::uintmax_t maxBytes) {
  const auto full = platform::Assets::appDir() / relativePath;
  std::error_code ec;
  if (!std::filesystem::exists(full, ec)) {
    platform::trace(relativePath + " does NOT exist !!!!");
    throw ContentError(relativePath + " is missing.");
  }
  if (!std::filesystem::is_regular_file(full, ec)) throw ContentError(relativePath + " cannot be read.");
  const auto size = std::filesystem::file_size(full, ec);
  if (ec) throw ContentError(relativePath + " cannot be read.");
  if (size > maxBytes) {
    auto mb = [](std::uintmax_t b) { return std::to_string((b + (1u << 20) - 1) >> 20) + " MB"; };
    throw ContentError(relativePath + " is too large (" + mb(size) + "; the game reads at most " + mb(maxBytes) +
                       ").");
  }
  std::ifstream in(full, std::ios::binary);
  if (!in) throw ContentError(relativePath + " cannot be read.");
  std::string text(static_cast<std::size_t>(size), '\0');
  in.read(text.data(), static_cast<std::streamsize>(size));
  if (in.bad()) throw ContentError(relativePath + " cannot be read.");
  text.resize(static_cast<std::size_t>(in.gcount()));  // a file that shrank meanwhile
  return text;
}

namespace {

// " (line L, column C)" of a byte offset; columns count characters.
std::string lineAndColumn(const std::string& text, std::size_t offset) {
  std::size_t line = 1, col = 1;
  const std::size_t stop = std::min(offset, text.size());
  for (std::size_t i = 0; i < stop; ++i) {
    if (text[i] == '\n') {
      ++line;
      col = 1;
    } else if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      ++col;
    }
  }
  return " (line " + std::to_string(line) + ", column " + std::to_string(col) + ")";
}


}  // namespace

std::optional<std::size_t> Utility::firstBadUtf8(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  auto cont = [&](std::size_t i) { return i < n && (p[i] & 0xC0) == 0x80; };
  auto in = [&](std::size_t i, unsigned lo, unsigned hi) { return i < n && p[i] >= lo && p[i] <= hi; };
  for (std::size_t i = 0; i < n;) {
    const unsigned c = p[i];
    std::size_t len = 0;
    if (c < 0x80) len = 1;
    else if (c >= 0xC2 && c <= 0xDF) len = cont(i + 1) ? 2 : 0;
    else if (c == 0xE0) len = in(i + 1, 0xA0, 0xBF) && cont(i + 2) ? 3 : 0;
    else if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF) len = cont(i + 1) && cont(i + 2) ? 3 : 0;
    else if (c == 0xED) len = in(i + 1, 0x80, 0x9F) && cont(i + 2) ? 3 : 0;
    else if (c == 0xF0) len = in(i + 1, 0x90, 0xBF) && cont(i + 2) && cont(i + 3) ? 4 : 0;
    else if (c >= 0xF1 && c <= 0xF3) len = cont(i + 1) && cont(i + 2) && cont(i + 3) ? 4 : 0;
    else if (c == 0xF4) len = in(i + 1, 0x80, 0x8F) && cont(i + 2) && cont(i + 3) ? 4 : 0;
    if (len == 0) return i;
    i += len;
  }
  return std::nullopt;
}

nlohmann::json Utility::decodeJsonFromFile(const std::string& text, const std::string& fileName, int maxDepth) {
  if (text.empty()) throw ContentError(fileName + " is empty.");
  if (auto bad = firstBadUtf8(text)) throw ContentError(fileName + " is not UTF-8 text" + lineAndColumn(text, *bad) + ".");
  // The reader itself takes any depth, but what is done with the tree afterwards (printing a
  // value, say) recurses: a file that nests deeper than any setting needs is refused here.
  if (auto deep = platform::jsonTooDeep(text, maxDepth))
    throw ContentError(fileName + " is nested too deeply" + lineAndColumn(text, *deep) + ".");
  try {
    return nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    throw ContentError(fileName + " is not valid JSON" + lineAndColumn(text, e.byte > 0 ? e.byte - 1 : 0) + ".");
  } catch (const nlohmann::json::exception&) {
    // The reader's other refusal: a number beyond what a double holds (1e400), which it tells
    // without a place.
    throw ContentError(fileName + " holds a number too large to read.");
  }
}

std::vector<BankRecord>& Utility::shuffleObject(std::vector<BankRecord>& records) {
  std::size_t i = records.size();
  while (i > 0) {
    const auto j = static_cast<std::size_t>(Random::uniform() * static_cast<double>(i));
    --i;
    std::swap(records[i], records[j]);
  }
  return records;
}

}  // namespace vz
