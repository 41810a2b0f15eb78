/*
 * Compares two answer texts byte for byte once whitespace is dropped, so "John 3:16" matches
 * "John3:16" but not "john 3:16". isCorrect() turns away missing texts before it strips both
 * sides.
 */
#include "content/Answer.h"

#include "platform/system/DebugLog.h"

namespace vz {
namespace {

// Length of a UTF-8 whitespace sequence at s[i], or 0.
std::size_t spaceAt(const std::string& s, std::size_t i) {
  const auto c = static_cast<unsigned char>(s[i]);
  if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') return 1;
  // Reads 0 past the end, which equals no continuation byte, so a sequence cut short counts as
  // ordinary text.
  auto at = [&](std::size_t k) { return i + k < s.size() ? static_cast<unsigned char>(s[i + k]) : 0u; };
  if (c == 0xC2 && at(1) == 0xA0) return 2;  // U+00A0
  if (c == 0xE2 && at(1) == 0x80) {
    const auto d = at(2);
    if (d >= 0x80 && d <= 0x8A) return 3;    // U+2000..U+200A
    if (d == 0xAF) return 3;                 // U+202F
  }
  if (c == 0xE2 && at(1) == 0x81 && at(2) == 0x9F) return 3;  // U+205F
  if (c == 0xE3 && at(1) == 0x80 && at(2) == 0x80) return 3;  // U+3000
  if (c == 0xEF && at(1) == 0xBB && at(2) == 0xBF) return 3;  // U+FEFF
  return 0;
}

}  // namespace

std::string Answer::stripWhitespace(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    if (std::size_t n = spaceAt(s, i)) {
      i += n;
      continue;
    }
    // Copying byte by byte keeps multi-byte characters whole: the lead bytes spaceAt() tests for
    // can't occur inside another character.
    out.push_back(s[i++]);
  }
  return out;
}

bool Answer::isCorrect(const std::optional<std::string>& correct, const std::optional<std::string>& chosen) const {
  // Two empty texts would compare equal, so they are rejected first.
  const bool bothEmpty = (!correct || correct->empty()) && (!chosen || chosen->empty());
  if (bothEmpty || !correct || !chosen) {
    platform::trace("ERRROR IN THE ANSWSER");
    return false;
  }
  return stripWhitespace(*correct) == stripWhitespace(*chosen);
}

}  // namespace vz
