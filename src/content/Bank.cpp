#include "content/Bank.h"

#include <algorithm>
#include <bit>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "app/Utility.h"

// The bank is read in one pass over the file's bytes, without building a JSON tree: a text
// without escapes is kept as a view of the file itself, one with escapes is decoded once into a
// side buffer. Every byte is checked on the way (JSON grammar, UTF-8), and nothing recurses, so
// no file can exhaust the stack.

namespace vz {

std::string_view BankRecord::key(Field f) {
  static constexpr std::string_view keys[kFieldCount] = {
      "id",       "question_title", "question_type",        "option_1",  "option_2", "option_3",
      "option_4", "correct_answer_value", "bible_ref", "verse", "points"};
  return f < kFieldCount ? keys[f] : std::string_view();
}

namespace {

enum class Fault { Syntax, Utf8, Depth };

// The first byte from `p` on that a text's fast path has to stop at: a quote, a backslash, a
// control character or a byte that is not ASCII. Looks at whole blocks only: returns at the
// last block that does not fit before `end`, for the byte-by-byte path to finish.
#if defined(__SSE2__)
inline const char* skipPlain(const char* p, const char* end) {
  const __m128i quote = _mm_set1_epi8('"');
  const __m128i slash = _mm_set1_epi8('\\');
  const __m128i space = _mm_set1_epi8(0x20);
  while (end - p >= 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    // Signed: bytes from 0x80 up count as below 0x20 too.
    const __m128i stop =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, slash)), _mm_cmplt_epi8(v, space));
    if (const int mask = _mm_movemask_epi8(stop)) return p + __builtin_ctz(static_cast<unsigned>(mask));
    p += 16;
  }
  return p;
}
#else
inline const char* skipPlain(const char* p, const char* end) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  constexpr std::uint64_t kHighs = 0x8080808080808080ULL;
  while (end - p >= 8) {
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    const std::uint64_t quote = w ^ (kOnes * '"');
    const std::uint64_t slash = w ^ (kOnes * '\\');
    // Each test flags its first matching byte exactly (later ones may be flagged falsely).
    const std::uint64_t stop = (((quote - kOnes) & ~quote) | ((slash - kOnes) & ~slash) | ((w - kOnes * 0x20) & ~w) | w) & kHighs;
    if (stop) {
      if constexpr (std::endian::native == std::endian::little) return p + (__builtin_ctzll(stop) >> 3);
      return p;  // the byte-by-byte path finds it
    }
    p += 8;
  }
  return p;
}
#endif

inline bool isCont(unsigned char c) { return (c & 0xC0) == 0x80; }

// The length of the well-formed UTF-8 sequence at `p` (its first byte 0x80 or above), or 0. The
// byte after the end of the text is a NUL, which is no continuation byte, so this never reads past it.
inline int utf8Length(const unsigned char* p) {
  const unsigned char c = p[0];
  if (c >= 0xC2 && c <= 0xDF) return isCont(p[1]) ? 2 : 0;
  if (c == 0xE0) return (p[1] >= 0xA0 && p[1] <= 0xBF && isCont(p[2])) ? 3 : 0;
  if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF) return (isCont(p[1]) && isCont(p[2])) ? 3 : 0;
  if (c == 0xED) return (p[1] >= 0x80 && p[1] <= 0x9F && isCont(p[2])) ? 3 : 0;
  if (c == 0xF0) return (p[1] >= 0x90 && p[1] <= 0xBF && isCont(p[2]) && isCont(p[3])) ? 4 : 0;
  if (c >= 0xF1 && c <= 0xF3) return (isCont(p[1]) && isCont(p[2]) && isCont(p[3])) ? 4 : 0;
  if (c == 0xF4) return (p[1] >= 0x80 && p[1] <= 0x8F && isCont(p[2]) && isCont(p[3])) ? 4 : 0;
  return 0;
}

inline int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

char* putUtf8(char* out, std::uint32_t cp) {
  if (cp < 0x80) {
    *out++ = static_cast<char>(cp);
  } else if (cp < 0x800) {
    *out++ = static_cast<char>(0xC0 | (cp >> 6));
    *out++ = static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    *out++ = static_cast<char>(0xE0 | (cp >> 12));
    *out++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    *out++ = static_cast<char>(0xF0 | (cp >> 18));
    *out++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    *out++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (cp & 0x3F));
  }
  return out;
}

// A text of the file as a message shows it: at most 40 bytes, cut on a character boundary,
// control characters as '?'.
std::string shown(std::string_view s) {
  std::size_t n = std::min<std::size_t>(s.size(), 40);
  while (n > 0 && n < s.size() && isCont(static_cast<unsigned char>(s[n]))) --n;
  std::string out(s.substr(0, n));
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  if (n < s.size()) out += "...";
  return out;
}

class Parser {
 public:
  Parser(const std::string& text, const std::string& file)
      : begin_(text.data()), p_(text.data()), end_(text.data() + text.size()), file_(file) {}

  void parse(std::vector<BankRecord>& records, Bank::Side& side) {
    side_ = &side;
    if (end_ - p_ >= 3 && std::memcmp(p_, "\xEF\xBB\xBF", 3) == 0) p_ += 3;  // a byte-order mark
    ws();
    if (p_ == end_) throw ContentError(file_ + " is empty.");
    bool haveList = false;
    if (*p_ != '{') {
      skipValue();
    } else {
      ++p_;
      ws();
      if (*p_ == '}') {
        ++p_;
      } else {
        for (;;) {
          const std::string_view key = keyText();
          if (key == "question" && *p_ == '[') {
            records.clear();
            list(records);
            haveList = true;
          } else {
            if (key == "question") haveList = false;
            skipValue();
          }
          ws();
          if (*p_ == ',') {
            ++p_;
            ws();
            continue;
          }
          if (*p_ == '}') {
            ++p_;
            break;
          }
          fail(Fault::Syntax, p_);
        }
      }
    }
    ws();
    if (p_ != end_) fail(Fault::Syntax, p_);
    if (!haveList) throw ContentError(file_ + " has no \"question\" list.");
    if (records.empty()) throw ContentError(file_ + " holds no questions.");
  }

 private:
  [[noreturn]] void fail(Fault fault, const char* at) const {
    // A stray byte that is not UTF-8 is told as such, wherever it stands.
    if (fault == Fault::Syntax && at < end_ && static_cast<unsigned char>(*at) >= 0x80 &&
        utf8Length(reinterpret_cast<const unsigned char*>(at)) == 0)
      fault = Fault::Utf8;
    const char* what = fault == Fault::Utf8    ? " is not UTF-8 text"
                       : fault == Fault::Depth ? " is nested too deeply"
                                               : " is not valid JSON";
    throw ContentError(file_ + what + where(at) + ".");
  }

  [[noreturn]] void failField(std::size_t number, std::string_view id, bool haveId, std::string_view key,
                              const char* at) const {
    std::string who = "question " + std::to_string(number);
    if (haveId) who += " (id \"" + shown(id) + "\")";
    throw ContentError(file_ + ": " + who + ", \"" + shown(key) + "\" is not a text" + where(at) + ".");
  }

  // " (line L, column C)" of a place in the file; columns count characters.
  std::string where(const char* at) const {
    std::size_t line = 1, col = 1;
    for (const char* q = begin_; q < at && q < end_; ++q) {
      if (*q == '\n') {
        ++line;
        col = 1;
      } else if (!isCont(static_cast<unsigned char>(*q))) {
        ++col;
      }
    }
    return " (line " + std::to_string(line) + ", column " + std::to_string(col) + ")";
  }

  void ws() {
    while (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t') ++p_;
  }

  void expect(char c) {
    if (*p_ != c) fail(Fault::Syntax, p_);
    ++p_;
  }

  // A key, its colon and the blanks after it; the cursor is left on the value.
  std::string_view keyText() {
    if (*p_ != '"') fail(Fault::Syntax, p_);
    const std::string_view key = text();
    ws();
    expect(':');
    ws();
    return key;
  }

  // A text, the cursor on its opening quote. Returns it decoded: a view of the file when it
  // holds no escape, else of the side buffer.
  std::string_view text() {
    const char* start = ++p_;
    const char* run = start;  // the stretch of plain bytes not yet copied (once decoding)
    char* out = nullptr;      // where decoded bytes go, once an escape was seen
    char* outStart = nullptr;
    for (;;) {
      p_ = skipPlain(p_, end_);
      const unsigned char c = static_cast<unsigned char>(*p_);
      if (c == '"') {
        if (!out) {
          const std::string_view s(start, static_cast<std::size_t>(p_ - start));
          ++p_;
          return s;
        }
        std::memcpy(out, run, static_cast<std::size_t>(p_ - run));
        out += p_ - run;
        ++p_;
        return {outStart, static_cast<std::size_t>(out - outStart)};
      }
      if (c == '\\') {
        if (!out) out = outStart = side(start);
        std::memcpy(out, run, static_cast<std::size_t>(p_ - run));
        out += p_ - run;
        out = escape(out);
        run = p_;
        continue;
      }
      if (c < 0x20) fail(Fault::Syntax, p_);  // a raw control character, or the end of the file
      if (c >= 0x80) {
        const int n = utf8Length(reinterpret_cast<const unsigned char*>(p_));
        if (n == 0) fail(Fault::Utf8, p_);
        p_ += n;
        continue;
      }
      ++p_;
    }
  }

  // Room for the decoded form of the text that starts at `start`: as many bytes as it takes in
  // the file up to its closing quote (decoding never lengthens a text), or up to the byte where
  // it stops being a text, where decoding will fail.
  char* side(const char* start) {
    const char* q = p_;
    for (;;) {
      q = skipPlain(q, end_);
      while (q < end_ && *q != '"' && *q != '\\' && static_cast<unsigned char>(*q) >= 0x20) ++q;
      if (q < end_ && *q == '\\' && q + 1 < end_) {
        q += 2;
        continue;
      }
      break;
    }
    return side_->take(static_cast<std::size_t>(q - start));
  }

  // One escape, the cursor on its backslash; writes what it stands for and returns past it.
  char* escape(char* out) {
    const char* at = p_;
    ++p_;
    switch (*p_) {
      case '"': *out++ = '"'; break;
      case '\\': *out++ = '\\'; break;
      case '/': *out++ = '/'; break;
      case 'b': *out++ = '\b'; break;
      case 'f': *out++ = '\f'; break;
      case 'n': *out++ = '\n'; break;
      case 'r': *out++ = '\r'; break;
      case 't': *out++ = '\t'; break;
      case 'u': {
        std::uint32_t cp = hex4(at);
        if (cp >= 0xDC00 && cp <= 0xDFFF) fail(Fault::Syntax, at);  // a low half alone
        if (cp >= 0xD800 && cp <= 0xDBFF) {
          if (p_[1] != '\\' || p_[2] != 'u') fail(Fault::Syntax, at);
          p_ += 2;
          const std::uint32_t low = hex4(at);
          if (low < 0xDC00 || low > 0xDFFF) fail(Fault::Syntax, at);
          cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        }
        out = putUtf8(out, cp);
        break;
      }
      default: fail(Fault::Syntax, at);
    }
    ++p_;
    return out;
  }

  // The four hex digits after "\u", the cursor on the 'u'; leaves it on the last digit.
  std::uint32_t hex4(const char* at) {
    std::uint32_t v = 0;
    for (int i = 1; i <= 4; ++i) {
      const int d = hexValue(p_[i]);  // the NUL after the end is no digit: never reads past it
      if (d < 0) fail(Fault::Syntax, at);
      v = v * 16 + static_cast<std::uint32_t>(d);
    }
    p_ += 4;
    return v;
  }

  void number() {
    const char* at = p_;
    if (*p_ == '-') ++p_;
    if (*p_ == '0') {
      ++p_;
    } else if (*p_ >= '1' && *p_ <= '9') {
      while (*p_ >= '0' && *p_ <= '9') ++p_;
    } else {
      fail(Fault::Syntax, at);
    }
    if (*p_ == '.') {
      ++p_;
      if (!(*p_ >= '0' && *p_ <= '9')) fail(Fault::Syntax, p_);
      while (*p_ >= '0' && *p_ <= '9') ++p_;
    }
    if (*p_ == 'e' || *p_ == 'E') {
      ++p_;
      if (*p_ == '+' || *p_ == '-') ++p_;
      if (!(*p_ >= '0' && *p_ <= '9')) fail(Fault::Syntax, p_);
      while (*p_ >= '0' && *p_ <= '9') ++p_;
    }
  }

  bool literal(std::string_view word) {
    if (static_cast<std::size_t>(end_ - p_) < word.size() || std::memcmp(p_, word.data(), word.size()) != 0)
      return false;
    p_ += word.size();
    return true;
  }

  // A value that is not a record: checked, then left out. Containers are walked with a stack of
  // their own, so a deep one costs no stack.
  void skipValue() {
    char open[Bank::kMaxDepth];
    int depth = 0;
    for (;;) {
      ws();
      const char c = *p_;
      if (c == '{' || c == '[') {
        if (depth == Bank::kMaxDepth) fail(Fault::Depth, p_);
        open[depth++] = c;
        ++p_;
        ws();
        if (*p_ == (c == '{' ? '}' : ']')) {
          ++p_;
          --depth;
        } else if (c == '{') {
          keyText();
          continue;
        } else {
          continue;
        }
      } else if (c == '"') {
        text();
      } else if (c == '-' || (c >= '0' && c <= '9')) {
        number();
      } else if (!literal("true") && !literal("false") && !literal("null")) {
        fail(Fault::Syntax, p_);
      }
      // After a value: close what ends here, or go on after a comma.
      for (;;) {
        if (depth == 0) return;
        ws();
        const char kind = open[depth - 1];
        if (*p_ == ',') {
          ++p_;
          ws();
          if (kind == '{') keyText();
          break;
        }
        if (*p_ == (kind == '{' ? '}' : ']')) {
          ++p_;
          --depth;
          continue;
        }
        fail(Fault::Syntax, p_);
      }
    }
  }

  static int fieldOf(std::string_view key) {
    switch (key.size()) {
      case 2: return key == "id" ? BankRecord::Id : -1;
      case 14: return key == "question_title" ? BankRecord::Title : -1;
      case 13: return key == "question_type" ? BankRecord::Type : -1;
      case 8:
        if (key.substr(0, 7) == "option_" && key[7] >= '1' && key[7] <= '4') return BankRecord::Option1 + (key[7] - '1');
        return -1;
      case 20: return key == "correct_answer_value" ? BankRecord::Correct : -1;
      case 9: return key == "bible_ref" ? BankRecord::Ref : -1;
      case 5: return key == "verse" ? BankRecord::Verse : -1;
      case 6: return key == "points" ? BankRecord::Points : -1;
      default: return -1;
    }
  }

  void list(std::vector<BankRecord>& records) {
    ++p_;  // '['
    records.reserve(static_cast<std::size_t>(end_ - p_) / 512 + 1);
    ws();
    if (*p_ == ']') {
      ++p_;
      return;
    }
    for (;;) {
      ws();
      if (*p_ != '{') {
        // Told only for a list that is JSON all the same; bad JSON is told as such.
        const char* at = p_;
        const std::size_t number = records.size() + 1;
        skipValue();
        throw ContentError(file_ + ": question " + std::to_string(number) + " is not a record" + where(at) + ".");
      }
      const std::size_t number = records.size() + 1;
      record(records.emplace_back(), number);
      ws();
      if (*p_ == ',') {
        ++p_;
        continue;
      }
      if (*p_ == ']') {
        ++p_;
        return;
      }
      fail(Fault::Syntax, p_);
    }
  }

  void record(BankRecord& rec, std::size_t number) {
    ++p_;  // '{'
    ws();
    if (*p_ == '}') {
      ++p_;
      return;
    }
    for (;;) {
      const std::string_view key = keyText();
      const int field = fieldOf(key);
      if (field < 0) {
        skipValue();
      } else if (*p_ == '"') {
        rec.text[static_cast<std::size_t>(field)] = text();
        rec.present = static_cast<std::uint16_t>(rec.present | (1u << field));
      } else if (literal("null")) {
        rec.text[static_cast<std::size_t>(field)] = {};
        rec.present = static_cast<std::uint16_t>(rec.present & ~(1u << field));
      } else {
        failField(number, rec.text[BankRecord::Id], rec.has(BankRecord::Id), key, p_);
      }
      ws();
      if (*p_ == ',') {
        ++p_;
        ws();
        continue;
      }
      if (*p_ == '}') {
        ++p_;
        return;
      }
      fail(Fault::Syntax, p_);
    }
  }

  const char* const begin_;
  const char* p_;
  const char* const end_;
  const std::string& file_;
  Bank::Side* side_ = nullptr;
};

}  // namespace

Bank Bank::parse(std::string text, const std::string& fileName) {
  Bank bank;
  bank.text_ = std::make_unique<std::string>(std::move(text));
  Parser(*bank.text_, fileName).parse(bank.records_, bank.side_);
  return bank;
}

char* Bank::Side::take(std::size_t n) {
  if (n > left || !free) {  // a text of no bytes still gets a place (never a null one)
    constexpr std::size_t kBlock = 64 * 1024;
    const std::size_t size = std::max(n, kBlock);
    blocks.emplace_back(new char[size]);
    bytes += size;
    free = blocks.back().get();
    left = size;
  }
  char* at = free;
  free += n;
  left -= n;
  return at;
}

std::size_t Bank::bytesKept() const {
  return (text_ ? text_->capacity() : 0) + side_.bytes + records_.capacity() * sizeof(BankRecord);
}

}  // namespace vz
