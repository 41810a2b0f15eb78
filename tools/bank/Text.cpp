/*
 * Byte-level text handling in which malformed UTF-8 is passed through rather than rejected.
 * nextCodePoint is the one decoder; removeSpaces and clip walk a text with it and copy the
 * original bytes, not the decoded value, so bad bytes survive unchanged. answersMatch and
 * foldForDuplicates both build on removeSpaces, so a change to isMatchSpace alters answer matching
 * and duplicate detection together.
 */
#include "bank/Text.h"

#include <array>

namespace vi::bank {

// Needs pos < text.size(), since the lead byte is read unchecked. Each path moves pos on by at
// least one, which is what ends the callers' loops.
char32_t nextCodePoint(std::string_view text, std::size_t& pos) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(pos);
  if (lead < 0x80) {
    ++pos;
    return lead;
  }
  int extra = 0;
  char32_t cp = 0;
  if ((lead & 0xE0) == 0xC0) {
    extra = 1;
    cp = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2;
    cp = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3;
    cp = lead & 0x07;
  } else {
    ++pos;
    return 0xFFFD;
  }
  // pos + extra is the index of the last byte needed. With only E2 80 left at the end, 0 + 2 >= 2
  // holds and just one byte is skipped.
  if (pos + extra >= text.size()) {
    ++pos;
    return 0xFFFD;
  }
  for (int i = 1; i <= extra; ++i) {
    const unsigned char next = byte(pos + i);
    if ((next & 0xC0) != 0x80) {
      ++pos;
      return 0xFFFD;
    }
    // Each continuation byte adds six bits: C2 A0 starts as 0x02 and becomes (0x02 << 6) | 0x20 =
    // 0xA0.
    cp = (cp << 6) | (next & 0x3F);
  }
  pos += extra + 1;
  return cp;
}

bool isMatchSpace(char32_t c) {
  switch (c) {
    case U' ':
    case U'\t':
    case U'\n':
    case U'\r':
    case U'\f':
    case U'\v':
    case 0x00A0:
    case 0x202F:
    case 0x205F:
    case 0x3000:
    case 0xFEFF:
      return true;
    default:
      return c >= 0x2000 && c <= 0x200A;
  }
}

std::string removeSpaces(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t start = pos;
    const char32_t c = nextCodePoint(text, pos);
    if (!isMatchSpace(c)) out.append(text.substr(start, pos - start));
  }
  return out;
}

bool answersMatch(std::string_view a, std::string_view b) {
  if (a.empty() && b.empty()) return false;
  return removeSpaces(a) == removeSpaces(b);
}

std::string foldForDuplicates(std::string_view text) {
  std::string out = removeSpaces(text);
  for (char& ch : out) {
    // Bytes of multi-byte characters are 0x80 or above, so this bytewise test cannot touch them.
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  }
  return out;
}

std::string escapeHtml(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  for (const char ch : text) {
    switch (ch) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += ch;
    }
  }
  return out;
}

std::string unescapeHtml(std::string_view text) {
  static constexpr std::array<std::pair<std::string_view, char>, 4> kRefs{{
      {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}}};
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    bool replaced = false;
    if (text[i] == '&') {
      for (const auto& [ref, ch] : kRefs) {
        // A replaced reference is stepped over and not read again, so "&amp;lt;" gives "&lt;" and
        // not "<".
        if (text.substr(i, ref.size()) == ref) {
          out += ch;
          i += ref.size();
          replaced = true;
          break;
        }
      }
    }
    if (!replaced) out += text[i++];
  }
  return out;
}

std::string clip(std::string_view text, std::size_t limit) {
  std::size_t pos = 0;
  std::size_t count = 0;
  while (pos < text.size() && count < limit) {
    nextCodePoint(text, pos);
    ++count;
  }
  // A text of exactly `limit` code points has also reached its end here and is returned without
  // the ellipsis.
  if (pos >= text.size()) return std::string(text);
  return std::string(text.substr(0, pos)) + "\xE2\x80\xA6";
}

}  // namespace vi::bank
