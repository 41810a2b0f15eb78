#include "app/Utility.h"

#include <fstream>
#include <sstream>

#include "app/Random.h"
#include "platform/system/Assets.h"
#include "platform/system/DebugLog.h"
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
  const auto full = platform::Assets::appDir() / relativePath;
  std::error_code ec;
  if (!std::filesystem::exists(full, ec)) {
    platform::trace(relativePath + " does NOT exist !!!!");
    return std::nullopt;
  }
  std::ifstream in(full, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return ss.str();
}

nlohmann::json Utility::decodeJsonFromFile(const std::string& text, const std::string& fileName) {
  try {
    return nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    if (text.empty()) throw ContentError(fileName + " is empty.");
    // Turn the byte offset into a line and column a person can find.
    std::size_t line = 1, col = 1;
    const std::size_t stop = std::min<std::size_t>(e.byte > 0 ? e.byte - 1 : 0, text.size());
    for (std::size_t i = 0; i < stop; ++i) {
      if (text[i] == '\n') {
        ++line;
        col = 1;
      } else if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
        ++col;
      }
    }
    throw ContentError(fileName + " is not valid JSON (line " + std::to_string(line) + ", column " +
                       std::to_string(col) + ").");
  }
}

nlohmann::json& Utility::shuffleObject(nlohmann::json& tree) {
  if (!tree.is_object() || !tree.contains("question") || !tree["question"].is_array()) return tree;
  auto& records = tree["question"];
  std::size_t i = records.size();
  while (i > 0) {
    const auto j = static_cast<std::size_t>(Random::uniform() * static_cast<double>(i));
    --i;
    std::swap(records[i], records[j]);
  }
  return tree;
}

}  // namespace vz
