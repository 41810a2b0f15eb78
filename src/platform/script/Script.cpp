/*
 * Turns the text of a scripted run into a list of checked steps. load reads the file whole and
 * hands it to parse, which takes it line by line: cut the comment, split into words, check the
 * argument count, then check the form of the arguments. The first bad line ends the parse with an
 * exception, so a caller gets the complete list or nothing. describe goes the other way and turns
 * a step back into text for messages.
 */
#include "platform/script/Script.h"

#include <charconv>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>

namespace platform {
namespace {

[[noreturn]] void bad(int line, const std::string& why) {
  throw std::runtime_error("script line " + std::to_string(line) + ": " + why);
}

// Both bounds are inclusive. from_chars stops at the first character it can't use, so comparing
// r.ptr with the end is what turns away "15s" after 15 was read. A number too large for long long
// comes back as an error code and gets the same message.
long long number(int line, const std::string& word, long long lo, long long hi) {
  long long v = 0;
  const auto* end = word.data() + word.size();
  const auto r = std::from_chars(word.data(), end, v);
  if (r.ec != std::errc() || r.ptr != end || v < lo || v > hi)
    bad(line, "'" + word + "' is not a whole number from " + std::to_string(lo) + " to " + std::to_string(hi));
  return v;
}

// Object paths are names separated by '/'; file stems are plain names. Neither may climb out of
// the screenshot folder or name another place.
bool plainName(const std::string& s) { return std::regex_match(s, std::regex(R"([A-Za-z0-9_.-]+)")) && s != "." && s != ".."; }
// regex_match must cover the whole string, so "menuView/play_btn" passes while "/menuView",
// "menuView/" and "a//b" do not. Dots and hyphens are refused here, unlike in plainName.
bool objectPath(const std::string& s) { return std::regex_match(s, std::regex(R"([A-Za-z0-9_]+(/[A-Za-z0-9_]+)*)")); }

}  // namespace

std::string ScriptStep::describe() const {
  switch (kind) {
    case Kind::Wait: return "wait " + std::to_string(duration.count());
    // The limit is printed even when the script left it out, so "until menuView/play_btn" is
    // described with 30000 at its end.
    case Kind::Until: return "until " + target + " " + std::to_string(duration.count());
    case Kind::Tap: return "tap " + target;
    case Kind::TapIf: return "tapif " + target;
    case Kind::TapAt: return "tap @" + std::to_string(static_cast<int>(at.x)) + "," + std::to_string(static_cast<int>(at.y));
    case Kind::Key: return "key " + target;
    case Kind::Shot: return "shot " + target;
    case Kind::Mark: return "mark " + target;
    case Kind::Quit: return "quit";
  }
  return "?";
}

Script Script::parse(const std::string& text) {
  Script script;
  std::istringstream in(text);
  std::string raw;
  int line = 0;
  while (std::getline(in, raw)) {
    // Counted before blank and comment lines are skipped, so the number in a message matches the
    // line in the file.
    ++line;
    // Done before the split into words, so a '#' inside a word starts a comment too: "tap a#b" is
    // read as "tap a".
    if (auto hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
    std::istringstream words(raw);
    std::vector<std::string> w;
    // Splitting on whitespace also swallows tabs and the '\r' that a file with Windows line ends
    // leaves behind.
    for (std::string s; words >> s;) w.push_back(s);
    if (w.empty()) continue;
    ScriptStep step;
    step.line = line;
    const std::string& verb = w[0];
    // The bounds leave out the verb, hence the + 1: want(1, 2) accepts two or three words. bad
    // does not return, so the branches may index w[1] once this has passed.
    auto want = [&](std::size_t lo, std::size_t hi) {
      if (w.size() < lo + 1 || w.size() > hi + 1)
        bad(line, "'" + verb + "' takes " + (lo == hi ? std::to_string(lo) : std::to_string(lo) + " or " + std::to_string(hi)) +
                      " argument" + (hi == 1 ? "" : "s"));
    };
    if (verb == "wait") {
      want(1, 1);
      step.kind = ScriptStep::Kind::Wait;
      step.duration = Duration(number(line, w[1], 0, 24LL * 3600 * 1000));
    } else if (verb == "until") {
      want(1, 2);
      step.kind = ScriptStep::Kind::Until;
      if (!objectPath(w[1])) bad(line, "'" + w[1] + "' is not an object path like menuView/play_btn");
      step.target = w[1];
      // Three words mean the limit was given. A limit of 0 is accepted and leaves the target a
      // single look.
      step.duration = w.size() == 3 ? Duration(number(line, w[2], 0, 24LL * 3600 * 1000)) : Duration(30000);
    } else if (verb == "tap") {
      want(1, 1);
      std::smatch m;
      // At most five digits keep the values within 99999 either way, so std::stoi can't overflow.
      // Only whole numbers match, so describe loses nothing when it casts back to int.
      static const std::regex point(R"(@(-?\d{1,5}),(-?\d{1,5}))");
      if (std::regex_match(w[1], m, point)) {
        step.kind = ScriptStep::Kind::TapAt;
        step.at = {static_cast<double>(std::stoi(m[1])), static_cast<double>(std::stoi(m[2]))};
      } else if (objectPath(w[1])) {
        step.kind = ScriptStep::Kind::Tap;
        step.target = w[1];
      } else {
        bad(line, "'" + w[1] + "' is neither an object path nor a point like @320,900");
      }
    } else if (verb == "tapif") {
      want(1, 1);
      if (!objectPath(w[1])) bad(line, "'" + w[1] + "' is not an object path like onBoardingView/close_btn");
      step.kind = ScriptStep::Kind::TapIf;
      step.target = w[1];
    } else if (verb == "key") {
      want(1, 1);
      step.kind = ScriptStep::Kind::Key;
      // The key name is taken unchecked. It has to be a single word, since a second one fails the
      // argument count.
      step.target = w[1];
    } else if (verb == "shot") {
      want(1, 1);
      if (!plainName(w[1])) bad(line, "'" + w[1] + "' is not a plain file name (letters, digits, _ . -)");
      step.kind = ScriptStep::Kind::Shot;
      step.target = w[1];
    } else if (verb == "mark") {
      want(1, 1);
      if (!plainName(w[1])) bad(line, "'" + w[1] + "' is not a plain name (letters, digits, _ . -)");
      step.kind = ScriptStep::Kind::Mark;
      step.target = w[1];
    } else if (verb == "quit") {
      want(0, 0);
      step.kind = ScriptStep::Kind::Quit;
    } else {
      bad(line, "unknown step '" + verb + "' (wait, until, tap, tapif, key, shot, mark, quit)");
    }
    script.steps.push_back(std::move(step));
  }
  return script;
}

Script Script::load(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read the script " + file.string());
  std::ostringstream all;
  all << in.rdbuf();
  return parse(all.str());
}

}  // namespace platform
