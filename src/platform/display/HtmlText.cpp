// The small HTML subset that question and help texts use, turned into Pango markup.
//
// Everything that is not one of the few tags we know is dropped, and every piece of text is
// escaped on the way out, so nothing a question file says can reach Pango as markup.
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display/TextField.h"
#include "platform/display/TextLayout.h"

namespace platform {
namespace {

struct NamedRef {
  const char* name;
  char32_t code;
};

// Latin-1 supplement, in code point order from U+00A0.
constexpr std::array<const char*, 96> kLatin1 = {
    "nbsp",   "iexcl",  "cent",   "pound", "curren", "yen",    "brvbar", "sect",   "uml",    "copy",   "ordf",
    "laquo",  "not",    "shy",    "reg",   "macr",   "deg",    "plusmn", "sup2",   "sup3",   "acute",  "micro",
    "para",   "middot", "cedil",  "sup1",  "ordm",   "raquo",  "frac14", "frac12", "frac34", "iquest", "Agrave",
    "Aacute", "Acirc",  "Atilde", "Auml",  "Aring",  "AElig",  "Ccedil", "Egrave", "Eacute", "Ecirc",  "Euml",
    "Igrave", "Iacute", "Icirc",  "Iuml",  "ETH",    "Ntilde", "Ograve", "Oacute", "Ocirc",  "Otilde", "Ouml",
    "times",  "Oslash", "Ugrave", "Uacute", "Ucirc", "Uuml",   "Yacute", "THORN",  "szlig",  "agrave", "aacute",
    "acirc",  "atilde", "auml",   "aring", "aelig",  "ccedil", "egrave", "eacute", "ecirc",  "euml",   "igrave",
    "iacute", "icirc",  "iuml",   "eth",   "ntilde", "ograve", "oacute", "ocirc",  "otilde", "ouml",   "divide",
    "oslash", "ugrave", "uacute", "ucirc", "uuml",   "yacute", "thorn",  "yuml"};

constexpr NamedRef kNamed[] = {
    {"amp", U'&'},         {"lt", U'<'},          {"gt", U'>'},         {"quot", U'"'},       {"apos", U'\''},
    {"ndash", 0x2013},     {"mdash", 0x2014},     {"horbar", 0x2015},   {"lsquo", 0x2018},    {"rsquo", 0x2019},
    {"sbquo", 0x201A},     {"ldquo", 0x201C},     {"rdquo", 0x201D},    {"bdquo", 0x201E},    {"dagger", 0x2020},
    {"Dagger", 0x2021},    {"bull", 0x2022},      {"hellip", 0x2026},   {"permil", 0x2030},   {"prime", 0x2032},
    {"Prime", 0x2033},     {"lsaquo", 0x2039},    {"rsaquo", 0x203A},   {"oline", 0x203E},    {"frasl", 0x2044},
    {"euro", 0x20AC},      {"trade", 0x2122},     {"larr", 0x2190},     {"uarr", 0x2191},     {"rarr", 0x2192},
    {"darr", 0x2193},      {"harr", 0x2194},      {"minus", 0x2212},    {"thinsp", 0x2009},   {"ensp", 0x2002},
    {"emsp", 0x2003},      {"zwnj", 0x200C},      {"zwj", 0x200D},      {"lrm", 0x200E},      {"rlm", 0x200F},
    {"OElig", 0x0152},     {"oelig", 0x0153},     {"Scaron", 0x0160},   {"scaron", 0x0161},   {"Yuml", 0x0178},
    {"fnof", 0x0192},      {"circ", 0x02C6},      {"tilde", 0x02DC},    {"hearts", 0x2665},   {"spades", 0x2660},
    {"clubs", 0x2663},     {"diams", 0x2666},     {"loz", 0x25CA},      {"star", 0x2606},     {"check", 0x2713},
    {"infin", 0x221E},     {"ne", 0x2260},        {"le", 0x2264},       {"ge", 0x2265},       {"asymp", 0x2248},
    {"Alpha", 0x0391},     {"Beta", 0x0392},      {"Gamma", 0x0393},    {"Delta", 0x0394},    {"Omega", 0x03A9},
    {"alpha", 0x03B1},     {"beta", 0x03B2},      {"gamma", 0x03B3},    {"delta", 0x03B4},    {"pi", 0x03C0},
    {"omega", 0x03C9},     {"sigma", 0x03C3},     {"mu", 0x03BC},
};

void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

constexpr char32_t kReplacement = 0xFFFD;

// What a numeric reference may stand for: no NUL, no surrogates, nothing past Unicode, and none
// of the C0/C1 controls that XML (and so Pango) refuses, except tab and newline.
char32_t sanitiseCodePoint(std::uint32_t c) {
  if (c == '\t' || c == '\n') return c;
  if (c < 0x20 || (c >= 0x7F && c < 0xA0)) return kReplacement;
  if (c >= 0xD800 && c <= 0xDFFF) return kReplacement;
  if (c > 0x10FFFF || c == 0xFFFE || c == 0xFFFF) return kReplacement;
  return c;
}

bool isAlnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }
bool isHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Tries to read a reference starting at s[i] == '&'. On success appends it and returns the
// length consumed; 0 when it is not a reference we know.
std::size_t decodeOne(std::string_view s, std::size_t i, std::string& out) {
  const std::size_t semi = s.find(';', i + 1);
  if (semi == std::string_view::npos || semi - i > 34 || semi == i + 1) return 0;
  const std::string_view body = s.substr(i + 1, semi - i - 1);
  if (body[0] == '#') {
    std::string_view digits = body.substr(1);
    int base = 10;
    if (!digits.empty() && (digits[0] == 'x' || digits[0] == 'X')) {
      base = 16;
      digits.remove_prefix(1);
    }
    if (digits.empty() || digits.size() > 8) return 0;
    std::uint32_t v = 0;
    for (char c : digits) {
      if (base == 16 ? !isHex(c) : !(c >= '0' && c <= '9')) return 0;
      const std::uint32_t d = (c >= '0' && c <= '9') ? std::uint32_t(c - '0') : std::uint32_t((c | 0x20) - 'a' + 10);
      v = v * std::uint32_t(base) + d;
      if (v > 0x10FFFF) v = 0x110000;  // saturate: it is out of range either way
    }
    appendUtf8(out, sanitiseCodePoint(v));
    return semi - i + 1;
  }
  for (char c : body)
    if (!isAlnum(c)) return 0;
  for (const auto& r : kNamed) {
    if (body == r.name) {
      appendUtf8(out, r.code);
      return semi - i + 1;
    }
  }
  for (std::size_t k = 0; k < kLatin1.size(); ++k) {
    if (body == kLatin1[k]) {
      appendUtf8(out, static_cast<char32_t>(0xA0 + k));
      return semi - i + 1;
    }
  }
  return 0;
}

std::string lower(std::string_view s) {
  std::string out(s);
  for (auto& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// A tag as read from the source: name (lower case), whether it closes, and its attributes.
struct Tag {
  std::string name;
  bool closing = false;
  bool selfClosing = false;
  std::vector<std::pair<std::string, std::string>> attrs;
  const std::string* attr(std::string_view n) const {
    for (auto& [k, v] : attrs)
      if (k == n) return &v;
    return nullptr;
  }
};

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
bool isNameChar(char c) { return isAlnum(c) || c == '-' || c == '_' || c == ':'; }

// Reads a tag at s[i] == '<'. Returns the position after it, or npos when this '<' does not
// start a tag (then it is text, as in "1 < 2").
std::size_t readTag(std::string_view s, std::size_t i, Tag& tag) {
  std::size_t p = i + 1;
  if (p >= s.size()) return std::string_view::npos;
  if (s.compare(p, 3, "!--") == 0) {  // a comment: dropped with its content
    const std::size_t end = s.find("-->", p + 3);
    tag.name = "!--";
    return end == std::string_view::npos ? s.size() : end + 3;
  }
  if (s[p] == '!' || s[p] == '?') {  // doctype, processing instruction
    const std::size_t end = s.find('>', p);
    if (end == std::string_view::npos) return std::string_view::npos;
    tag.name = "!";
    return end + 1;
  }
  if (s[p] == '/') {
    tag.closing = true;
    ++p;
  }
  if (p >= s.size() || !((s[p] >= 'a' && s[p] <= 'z') || (s[p] >= 'A' && s[p] <= 'Z'))) return std::string_view::npos;
  const std::size_t nameStart = p;
  while (p < s.size() && isNameChar(s[p])) ++p;
  tag.name = lower(s.substr(nameStart, p - nameStart));
  // Attributes, up to the closing '>' (which may not sit inside a quoted value).
  while (p < s.size()) {
    while (p < s.size() && isSpace(s[p])) ++p;
    if (p >= s.size()) return std::string_view::npos;
    if (s[p] == '>') return p + 1;
    if (s[p] == '/') {
      tag.selfClosing = true;
      ++p;
      continue;
    }
    const std::size_t an = p;
    while (p < s.size() && !isSpace(s[p]) && s[p] != '=' && s[p] != '>' && s[p] != '/') ++p;
    std::string name = lower(s.substr(an, p - an));
    if (p == an) {  // stray character such as a lone quote: skip it
      ++p;
      continue;
    }
    while (p < s.size() && isSpace(s[p])) ++p;
    std::string value;
    if (p < s.size() && s[p] == '=') {
      ++p;
      while (p < s.size() && isSpace(s[p])) ++p;
      if (p < s.size() && (s[p] == '"' || s[p] == '\'')) {
        const char q = s[p++];
        const std::size_t end = s.find(q, p);
        if (end == std::string_view::npos) return std::string_view::npos;
        value = decodeCharacterReferences(std::string(s.substr(p, end - p)));
        p = end + 1;
      } else {
        const std::size_t vs = p;
        while (p < s.size() && !isSpace(s[p]) && s[p] != '>') ++p;
        value = decodeCharacterReferences(std::string(s.substr(vs, p - vs)));
      }
    }
    tag.attrs.emplace_back(std::move(name), std::move(value));
  }
  return std::string_view::npos;
}

// "#rrggbb" or "#rgb" (case-insensitive) as "#rrggbb"; empty if it is anything else.
std::string normaliseColor(const std::string& v) {
  std::string_view s = v;
  while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
  if (s.empty() || s[0] != '#') return {};
  s.remove_prefix(1);
  for (char c : s)
    if (!isHex(c)) return {};
  std::string out = "#";
  if (s.size() == 6) {
    out += s;
  } else if (s.size() == 3) {
    for (char c : s) {
      out += c;
      out += c;
    }
  } else {
    return {};
  }
  return lower(out);
}

enum class Element { Bold, Italic, Font };

struct OpenElement {
  Element kind;
  std::string color;  // Font only; empty when the colour was not usable
};

void openMarkup(std::string& out, const OpenElement& e) {
  switch (e.kind) {
    case Element::Bold: out += "<b>"; break;
    case Element::Italic: out += "<i>"; break;
    case Element::Font:
      if (e.color.empty()) out += "<span>";
      else out += "<span foreground=\"" + e.color + "\">";
      break;
  }
}

void closeMarkup(std::string& out, const OpenElement& e) {
  switch (e.kind) {
    case Element::Bold: out += "</b>"; break;
    case Element::Italic: out += "</i>"; break;
    case Element::Font: out += "</span>"; break;
  }
}

}  // namespace

std::string decodeCharacterReferences(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    if (s[i] == '&') {
      if (std::size_t n = decodeOne(s, i, out)) {
        i += n;
        continue;
      }
    }
    out += s[i++];
  }
  return out;
}

namespace text {

std::string escapeMarkup(std::string_view s) {
  std::string out;
  out.reserve(s.size() + 8);
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const std::size_t n = s.size();
  for (std::size_t i = 0; i < n;) {
    const unsigned char c = p[i];
    if (c < 0x80) {
      switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        case '\r': break;  // CR LF reads as one line break
        default:
          if (c < 0x20 && c != '\n' && c != '\t') appendUtf8(out, kReplacement);
          else if (c == 0x7F) appendUtf8(out, kReplacement);
          else out += static_cast<char>(c);
      }
      ++i;
      continue;
    }
    // Pass well-formed UTF-8 through; anything else becomes U+FFFD, byte by byte.
    std::size_t len = 0;
    char32_t cp = 0;
    if ((c & 0xE0) == 0xC0) len = 2, cp = c & 0x1F;
    else if ((c & 0xF0) == 0xE0) len = 3, cp = c & 0x0F;
    else if ((c & 0xF8) == 0xF0) len = 4, cp = c & 0x07;
    bool ok = len > 0 && i + len <= n;
    for (std::size_t k = 1; ok && k < len; ++k) {
      if ((p[i + k] & 0xC0) != 0x80) ok = false;
      else cp = (cp << 6) | (p[i + k] & 0x3F);
    }
    if (ok) {
      const char32_t minimum = len == 2 ? 0x80 : len == 3 ? 0x800 : 0x10000;
      if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) ok = false;
      else if (cp >= 0x80 && cp < 0xA0) ok = false;  // C1 controls
    }
    if (ok) {
      out.append(s.substr(i, len));
      i += len;
    } else {
      appendUtf8(out, kReplacement);
      ++i;
    }
  }
  return out;
}

std::string sanitiseUtf8(std::string_view s) {
  // The escaped form minus the escapes: one validator for both.
  return decodeCharacterReferences(escapeMarkup(s));
}

}  // namespace text

std::string htmlToPangoMarkup(const std::string& html, std::string* plain) {
  std::string out, shown;
  out.reserve(html.size() + 16);
  std::vector<OpenElement> open;
  bool pendingBreak = false;  // a paragraph ended or began: a line break before the next text

  auto emitText = [&](std::string_view raw) {
    if (raw.empty()) return;
    std::string decoded = decodeCharacterReferences(std::string(raw));
    std::string escaped = text::escapeMarkup(decoded);
    if (escaped.empty()) return;
    if (pendingBreak && !shown.empty() && shown.back() != '\n') {
      out += '\n';
      shown += '\n';
    }
    pendingBreak = false;
    out += escaped;
    shown += text::sanitiseUtf8(decoded);
  };
  auto lineBreak = [&] {
    out += '\n';
    shown += '\n';
    pendingBreak = false;
  };
  auto closeTo = [&](Element kind) {
    // Closes the innermost open element of this kind; elements opened inside it are closed
    // and opened again after, so the markup stays properly nested.
    int at = -1;
    for (int k = static_cast<int>(open.size()) - 1; k >= 0; --k)
      if (open[static_cast<std::size_t>(k)].kind == kind) {
        at = k;
        break;
      }
    if (at < 0) return;  // a stray closing tag
    for (int k = static_cast<int>(open.size()) - 1; k >= at; --k) closeMarkup(out, open[static_cast<std::size_t>(k)]);
    open.erase(open.begin() + at);
    for (std::size_t k = static_cast<std::size_t>(at); k < open.size(); ++k) openMarkup(out, open[k]);
  };

  std::size_t textStart = 0;
  std::size_t i = 0;
  while (i < html.size()) {
    if (html[i] != '<') {
      ++i;
      continue;
    }
    Tag tag;
    const std::size_t end = readTag(html, i, tag);
    if (end == std::string_view::npos) {
      ++i;  // not a tag: the '<' is text
      continue;
    }
    emitText(std::string_view(html).substr(textStart, i - textStart));
    i = textStart = end;

    const std::string& n = tag.name;
    if (n == "br") {
      if (!tag.closing) lineBreak();
    } else if (n == "p") {
      pendingBreak = true;
    } else if (n == "b" || n == "i") {
      const Element kind = n == "b" ? Element::Bold : Element::Italic;
      if (tag.closing) {
        closeTo(kind);
      } else if (!tag.selfClosing) {
        open.push_back({kind, {}});
        openMarkup(out, open.back());
      }
    } else if (n == "font") {
      if (tag.closing) {
        closeTo(Element::Font);
      } else if (!tag.selfClosing) {
        const std::string* c = tag.attr("color");
        open.push_back({Element::Font, c ? normaliseColor(*c) : std::string()});
        openMarkup(out, open.back());
      }
    }
    // Any other tag is dropped; its text (if any) stays as text.
  }
  emitText(std::string_view(html).substr(textStart));
  for (auto it = open.rbegin(); it != open.rend(); ++it) closeMarkup(out, *it);
  if (plain) *plain = std::move(shown);
  return out;
}

}  // namespace platform
