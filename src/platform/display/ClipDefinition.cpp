/*
 * Turns the JSON text of a clip into a checked ClipDefinition, shares it through a cache, and
 * works out track values between keys. load looks in the cache, then reads the file and hands its
 * text to parse. parse takes the fields in an order where later ones lean on earlier ones: the
 * frame count bounds the frame numbers, and children come before the tracks that name them. The
 * first problem throws, so no half-read definition is returned or cached. valueAt and colorAt rely
 * on those checks, as they need at least one key and rising key frames.
 */
#include "platform/display/ClipDefinition.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <initializer_list>
#include <mutex>
#include <optional>
#include <nlohmann/json.hpp>
#include <iterator>
#include <stdexcept>

#include "platform/system/Assets.h"
#include "platform/system/JsonDepth.h"
#include "platform/system/PerfLog.h"

namespace platform {
namespace {

using nlohmann::json;

// Everything that can go wrong in a clip file ends up as "<file>: <where>: <what>".
class Reader {
 public:
  explicit Reader(std::string source) : source_(std::move(source)) {}

  // An empty `where` is for problems of the file as a whole and leaves out the middle part of the
  // message. Since this never returns, callers can use a value straight after the check that
  // guards it.
  [[noreturn]] void fail(const std::string& where, const std::string& what) const {
    throw std::runtime_error(source_ + ": " + (where.empty() ? what : where + ": " + what));
  }

  // Keeps a quoted value to 40 characters: text of 41 or more is cut to 37 plus the three dots.
  static std::string shown(const json& v) {
    std::string s = v.dump();
    if (s.size() > 40) s = s.substr(0, 37) + "...";
    return s;
  }

  // Refuses the first key that is not in `allowed`, so a misspelt optional field is reported and
  // does not silently leave its default in place. `obj` must already be known to be an object,
  // because other JSON values have no keys to ask for.
  void checkFields(const json& obj, const std::string& where, std::initializer_list<std::string_view> allowed) const {
    for (auto it = obj.begin(); it != obj.end(); ++it) {
      if (std::find(allowed.begin(), allowed.end(), it.key()) != allowed.end()) continue;
      std::string list;
      for (auto a : allowed) {
        if (!list.empty()) list += ", ";
        list += a;
      }
      fail(where, "unknown field \"" + it.key() + "\" (expected " + list + ")");
    }
  }

  const json& object(const json& v, const std::string& where) const {
    if (!v.is_object()) fail(where, "expected an object, got " + shown(v));
    return v;
  }

  const json& array(const json& v, const std::string& where) const {
    if (!v.is_array()) fail(where, "expected an array, got " + shown(v));
    return v;
  }

  double number(const json& v, const std::string& where) const {
    if (!v.is_number()) fail(where, "expected a number, got " + shown(v));
    const double d = v.get<double>();
    if (!std::isfinite(d)) fail(where, "expected a finite number");
    return d;
  }

  double positive(const json& v, const std::string& where) const {
    const double d = number(v, where);
    if (d <= 0) fail(where, "expected a number above 0, got " + shown(v));
    return d;
  }

  bool boolean(const json& v, const std::string& where) const {
    if (!v.is_boolean()) fail(where, "expected true or false, got " + shown(v));
    return v.get<bool>();
  }

  std::string string(const json& v, const std::string& where) const {
    if (!v.is_string()) fail(where, "expected a string, got " + shown(v));
    return v.get<std::string>();
  }

  std::string nonEmptyString(const json& v, const std::string& where) const {
    std::string s = string(v, where);
    if (s.empty()) fail(where, "must not be empty");
    return s;
  }

  Color color(const json& v, const std::string& where) const {
    const std::string s = v.is_string() ? v.get<std::string>() : std::string();
    // Exactly seven characters, '#' and six hex digits, so the conversion below can neither fail
    // nor overflow. "#FF8000" gives 0xFF8000; the short form "#F80" is refused. A value that is
    // not a string became empty above and fails here too.
    const bool ok = s.size() == 7 && s[0] == '#' &&
                    std::all_of(s.begin() + 1, s.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
    if (!ok) fail(where, "expected a colour \"#RRGGBB\", got " + shown(v));
    return Color::fromHex(static_cast<std::uint32_t>(std::stoul(s.substr(1), nullptr, 16)));
  }

  // Only JSON integers count, so 3.0 is refused although it is whole. The range is checked in the
  // wide type before narrowing to int. Both ends are allowed: with 40 frames, 1 and 40 pass, 0 and
  // 41 do not.
  int frame(const json& v, const std::string& where, int total) const {
    if (!v.is_number_integer()) fail(where, "expected a frame number, got " + shown(v));
    const auto n = v.get<long long>();
    if (n < 1 || n > total) fail(where, "frame " + std::to_string(n) + " is outside 1.." + std::to_string(total));
    return static_cast<int>(n);
  }

  // Object keys that are frame numbers ("40": ...).
  int frameKey(const std::string& key, const std::string& where, int total) const {
    // At most nine digits, so stoll cannot overflow. A sign, a space or a decimal point fails
    // here; the range is left to frame().
    const bool digits = !key.empty() && key.size() < 10 &&
                        std::all_of(key.begin(), key.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!digits) fail(where, "\"" + key + "\" is not a frame number");
    return frame(json(std::stoll(key)), where + "[\"" + key + "\"]", total);
  }

  // Maps a word to its enum value. The list of names grows during the search and is used only when
  // nothing matched, so by then it holds all the options.
  template <typename E>
  E choice(const json& v, const std::string& where, std::initializer_list<std::pair<std::string_view, E>> options) const {
    const std::string s = string(v, where);
    std::string list;
    for (auto& [name, value] : options) {
      if (name == s) return value;
      if (!list.empty()) list += ", ";
      list += name;
    }
    fail(where, "\"" + s + "\" is not one of " + list);
  }

 private:
  std::string source_;
};

std::string lineAndColumn(std::string_view text, std::size_t byte) {
  // nlohmann reports how many bytes it had read; the offending character is the last of them.
  const std::size_t at = std::min(byte > 0 ? byte - 1 : 0, text.size());
  std::size_t line = 1, column = 1;
  for (std::size_t i = 0; i < at; ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

std::string parseErrorDetail(const std::string& what) {
  // "[json.exception.parse_error.101] parse error at line 3, column 5: syntax error ..." -> the
  // part after the position, which says what the parser expected.
  const auto col = what.find("column ");
  // If the library words its message differently and either mark is missing, the whole message is
  // passed on.
  if (col != std::string::npos) {
    const auto colon = what.find(": ", col);
    if (colon != std::string::npos) return what.substr(colon + 2);
  }
  return what;
}

// Fills the text box and style of a child. Only width and height are required; a field left out
// keeps the value the style already has.
void readText(const Reader& r, const json& t, const std::string& where, ClipDefinition::Child& c) {
  r.object(t, where);
  r.checkFields(t, where,
                {"font", "size", "color", "align", "valign", "width", "height", "wrap", "shrink", "minSize", "html",
                 "lineSpacing"});
  // Presence has to be tested before the read: `t` is const, and indexing a const JSON object with
  // a key it lacks is undefined in nlohmann.
  if (!t.contains("width")) r.fail(where, "missing \"width\"");
  if (!t.contains("height")) r.fail(where, "missing \"height\"");
  c.textBox = {r.positive(t["width"], where + ".width"), r.positive(t["height"], where + ".height")};
  TextStyle& s = c.textStyle;
  if (t.contains("font")) s.font = r.nonEmptyString(t["font"], where + ".font");
  if (t.contains("size")) s.size = r.positive(t["size"], where + ".size");
  if (t.contains("color")) s.color = r.color(t["color"], where + ".color");
  if (t.contains("align"))
    s.align = r.choice<TextAlign>(t["align"], where + ".align",
                                  {{"left", TextAlign::Left}, {"center", TextAlign::Center}, {"right", TextAlign::Right}});
  if (t.contains("valign"))
    s.valign = r.choice<TextVAlign>(
        t["valign"], where + ".valign",
        {{"top", TextVAlign::Top}, {"middle", TextVAlign::Middle}, {"bottom", TextVAlign::Bottom}});
  if (t.contains("wrap")) s.wrap = r.boolean(t["wrap"], where + ".wrap");
  if (t.contains("shrink")) s.shrink = r.boolean(t["shrink"], where + ".shrink");
  if (t.contains("minSize")) s.minSize = r.positive(t["minSize"], where + ".minSize");
  if (t.contains("lineSpacing")) s.lineSpacing = r.positive(t["lineSpacing"], where + ".lineSpacing");
  if (t.contains("html")) c.html = r.boolean(t["html"], where + ".html");
}

ClipDefinition::Child readChild(const Reader& r, const json& j, std::size_t index, int total) {
  // Once the name is known it is added to the place, so later messages read like: children[2]
  // ("door").frames[0].
  std::string where = "children[" + std::to_string(index) + "]";
  r.object(j, where);
  ClipDefinition::Child c;
  if (!j.contains("name")) r.fail(where, "missing \"name\"");
  c.name = r.nonEmptyString(j["name"], where + ".name");
  where += " (\"" + c.name + "\")";

  static constexpr std::pair<std::string_view, ClipDefinition::ChildKind> kinds[] = {
      {"symbol", ClipDefinition::ChildKind::Symbol}, {"clip", ClipDefinition::ChildKind::Clip},
      {"text", ClipDefinition::ChildKind::Text},     {"rect", ClipDefinition::ChildKind::Rect},
      {"graphics", ClipDefinition::ChildKind::Graphics}};
  static constexpr std::string_view placement[] = {"name",  "x",       "y",     "scaleX", "scaleY", "rotation",
                                                   "alpha", "visible", "tint",  "pivot",  "frames"};
  std::string kindKey;
  // Looks through all the kinds even after a match, because a second one is an error. For a child
  // with both "symbol" and "rect" the message names the two.
  for (auto& [key, kind] : kinds) {
    if (!j.contains(key)) continue;
    if (!kindKey.empty()) r.fail(where, "has both \"" + kindKey + "\" and \"" + std::string(key) + "\"; a child is one kind");
    kindKey = key;
    c.kind = kind;
  }
  if (kindKey.empty()) {
    // Picks the first key that is not a placement field as the likely misspelt kind: name, x and
    // "sprite" give: unknown child kind "sprite". With placement fields alone the message says
    // there is no child kind.
    std::string stray;
    for (auto it = j.begin(); it != j.end() && stray.empty(); ++it)
      if (std::find(std::begin(placement), std::end(placement), it.key()) == std::end(placement)) stray = it.key();
    r.fail(where, (stray.empty() ? std::string("no child kind") : "unknown child kind \"" + stray + "\"") +
                      " (expected symbol, clip, text, rect or graphics)");
  }
  // Runs after the kind is found, so that of the five kind names only the chosen one is allowed
  // beside the placement fields.
  r.checkFields(j, where,
                {"name", "x", "y", "scaleX", "scaleY", "rotation", "alpha", "visible", "tint", "pivot", "frames",
                 kindKey});

  const json& kindValue = j[kindKey];
  const std::string kindWhere = where + "." + kindKey;
  switch (c.kind) {
    case ClipDefinition::ChildKind::Symbol: c.symbol = r.nonEmptyString(kindValue, kindWhere); break;
    case ClipDefinition::ChildKind::Clip: c.clip = r.nonEmptyString(kindValue, kindWhere); break;
    case ClipDefinition::ChildKind::Text: readText(r, kindValue, kindWhere, c); break;
    case ClipDefinition::ChildKind::Rect:
      r.object(kindValue, kindWhere);
      r.checkFields(kindValue, kindWhere, {"width", "height", "color"});
      if (!kindValue.contains("width")) r.fail(kindWhere, "missing \"width\"");
      if (!kindValue.contains("height")) r.fail(kindWhere, "missing \"height\"");
      c.rectSize = {r.positive(kindValue["width"], kindWhere + ".width"), r.positive(kindValue["height"], kindWhere + ".height")};
      if (kindValue.contains("color")) c.rectColor = r.color(kindValue["color"], kindWhere + ".color");
      break;
    case ClipDefinition::ChildKind::Graphics:
      r.object(kindValue, kindWhere);
      // The allowed list is empty, so only an empty object is accepted.
      r.checkFields(kindValue, kindWhere, {});
      break;
  }

  // Leaves the child's default in place when the field is absent.
  auto num = [&](const char* key, double& out) {
    if (j.contains(key)) out = r.number(j[key], where + "." + key);
  };
  num("x", c.x);
  num("y", c.y);
  num("scaleX", c.scaleX);
  num("scaleY", c.scaleY);
  num("rotation", c.rotation);
  num("alpha", c.alpha);
  if (j.contains("visible")) c.visible = r.boolean(j["visible"], where + ".visible");
  if (j.contains("tint")) c.tint = r.color(j["tint"], where + ".tint");
  if (j.contains("pivot")) {
    const json& p = r.array(j["pivot"], where + ".pivot");
    if (p.size() != 2) r.fail(where + ".pivot", "expected [px, py]");
    c.pivot = {r.number(p[0], where + ".pivot[0]"), r.number(p[1], where + ".pivot[1]")};
  }
  // Without "frames" the child is there for the whole timeline. Otherwise both ends count, and
  // equal numbers such as [5, 5] mean a single frame.
  c.firstFrame = 1;
  c.lastFrame = total;
  if (j.contains("frames")) {
    const json& f = r.array(j["frames"], where + ".frames");
    if (f.size() != 2) r.fail(where + ".frames", "expected [first, last]");
    c.firstFrame = r.frame(f[0], where + ".frames[0]", total);
    c.lastFrame = r.frame(f[1], where + ".frames[1]", total);
    if (c.lastFrame < c.firstFrame)
      r.fail(where + ".frames",
             "last frame " + std::to_string(c.lastFrame) + " comes before first frame " + std::to_string(c.firstFrame));
  }
  return c;
}

// Reads one track and ties it to its child. It needs the children and totalFrames of `def` filled
// in already, since the target is found by name and the key frames are checked against the total.
ClipDefinition::Track readTrack(const Reader& r, const json& j, std::size_t index, const ClipDefinition& def) {
  const std::string where = "tracks[" + std::to_string(index) + "]";
  r.object(j, where);
  r.checkFields(j, where, {"target", "prop", "keys"});
  ClipDefinition::Track t;
  if (!j.contains("target")) r.fail(where, "missing \"target\"");
  if (!j.contains("prop")) r.fail(where, "missing \"prop\"");
  if (!j.contains("keys")) r.fail(where, "missing \"keys\"");
  const std::string target = r.nonEmptyString(j["target"], where + ".target");
  auto child = std::find_if(def.children.begin(), def.children.end(), [&](auto& c) { return c.name == target; });
  if (child == def.children.end()) r.fail(where + ".target", "no child named \"" + target + "\"");
  // The track keeps the child's position, not its name. Clip builds its list of timeline children
  // in the same order and looks the child up with this index, so the order of the children must
  // not change afterwards.
  t.child = static_cast<std::size_t>(child - def.children.begin());
  using P = ClipDefinition::Prop;
  t.prop = r.choice<P>(j["prop"], where + ".prop",
                       {{"x", P::X},
                        {"y", P::Y},
                        {"scaleX", P::ScaleX},
                        {"scaleY", P::ScaleY},
                        {"rotation", P::Rotation},
                        {"alpha", P::Alpha},
                        {"tint", P::Tint}});
  const json& keys = r.array(j["keys"], where + ".keys");
  // segmentAt takes the first and last key without asking whether there are any, so an empty list
  // has to be stopped here.
  if (keys.empty()) r.fail(where + ".keys", "a track needs at least one key");
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const std::string kw = where + ".keys[" + std::to_string(i) + "]";
    const json& k = r.object(keys[i], kw);
    r.checkFields(k, kw, {"frame", "value", "ease", "hold"});
    if (!k.contains("frame")) r.fail(kw, "missing \"frame\"");
    if (!k.contains("value")) r.fail(kw, "missing \"value\"");
    ClipDefinition::Key key;
    key.frame = r.frame(k["frame"], kw + ".frame", def.totalFrames);
    // Frames must rise strictly. The binary search in segmentAt needs the order, and two keys on
    // one frame would make the distance it divides by zero.
    if (!t.keys.empty() && key.frame <= t.keys.back().frame)
      r.fail(kw + ".frame", "frame " + std::to_string(key.frame) + " does not come after frame " +
                                std::to_string(t.keys.back().frame) + " of the key before");
    // Only a tint track fills `color`, the others fill `value`. Callers must therefore pick
    // colorAt or valueAt by the track's property, as Clip::applyFrame does.
    if (t.prop == P::Tint)
      key.color = r.color(k["value"], kw + ".value");
    else
      key.value = r.number(k["value"], kw + ".value");
    if (k.contains("ease")) {
      const std::string e = r.string(k["ease"], kw + ".ease");
      auto ease = easeByName(e);
      if (!ease)
        r.fail(kw + ".ease",
               "unknown ease \"" + e + "\" (expected linear, sineIn, sineOut, sineInOut, quadIn, quadOut, quadInOut or backOut)");
      key.ease = *ease;
    }
    if (k.contains("hold")) key.hold = r.boolean(k["hold"], kw + ".hold");
    t.keys.push_back(key);
  }
  return t;
}

// The two keys around a frame and the eased way between them. The pointers lead into the track's
// key vector and last only as long as it stays unchanged.
struct Segment {
  const ClipDefinition::Key* from;
  const ClipDefinition::Key* to;  // null when `from` holds
  double t;
};

// Finds the keys around `frame`. Before the first key and after the last one the nearest key's
// value holds, so a track never runs past its ends.
Segment segmentAt(const std::vector<ClipDefinition::Key>& keys, int frame) {
  if (frame <= keys.front().frame) return {&keys.front(), nullptr, 0};
  if (frame >= keys.back().frame) return {&keys.back(), nullptr, 0};
  // The frame now lies strictly between the first and last key, so the search for the first later
  // key can give neither begin nor end, and the step back is valid. A frame exactly on a middle
  // key makes that key `prev`, with a t of 0.
  auto next = std::upper_bound(keys.begin(), keys.end(), frame, [](int f, const auto& k) { return f < k.frame; });
  auto prev = next - 1;
  // Both `hold` and `ease` belong to the key being approached, not the one being left. With keys
  // at 10 and 20 and hold on the second, frames 10 to 19 show the first value and frame 20 jumps
  // to the second.
  if (next->hold) return {&*prev, nullptr, 0};
  const double t = static_cast<double>(frame - prev->frame) / static_cast<double>(next->frame - prev->frame);
  return {&*prev, &*next, applyEase(next->ease, t)};
}

// Rounds to the nearest step and clamps, since a t above 1 would leave the byte range: from 200 to
// 250 at t = 1.2 gives 260, stored as 255.
std::uint8_t mixChannel(std::uint8_t a, std::uint8_t b, double t) {
  const double v = a + (static_cast<double>(b) - a) * t;
  return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

}  // namespace

// With linear keys of 0 at frame 10 and 100 at frame 20, frame 15 has t = 0.5 and gives 50. The
// result is not clamped, so an ease that leaves 0..1 takes the value past its keys.
double ClipDefinition::Track::valueAt(int frame) const {
  const Segment s = segmentAt(keys, frame);
  if (!s.to) return s.from->value;
  return s.from->value + (s.to->value - s.from->value) * s.t;
}

// Blends red, green and blue each on its own with the same t.
Color ClipDefinition::Track::colorAt(int frame) const {
  const Segment s = segmentAt(keys, frame);
  if (!s.to) return s.from->color;
  return {mixChannel(s.from->color.r, s.to->color.r, s.t), mixChannel(s.from->color.g, s.to->color.g, s.t),
          mixChannel(s.from->color.b, s.to->color.b, s.t)};
}

namespace {

// The reader itself takes any depth, but a message that shows a value prints it recursively.
constexpr int kMaxDepth = 64;

}  // namespace

// Builds a definition from text alone: `source` is used for messages and stored as the file, and
// nothing is read from disk here. An empty `expectedName` turns off the comparison with the name
// in the text.
ClipDefinition ClipDefinition::parse(std::string_view text, const std::filesystem::path& source,
                                     std::string_view expectedName) {
  const Reader r(source.string());
  // Must come before the parse and any use of shown(). The offset is raised by one because
  // lineAndColumn takes a count of bytes read and steps back to the last of them.
  if (auto deep = jsonTooDeep(text, kMaxDepth))
    r.fail("", "bad JSON at " + lineAndColumn(text, *deep + 1) + ": nested deeper than " + std::to_string(kMaxDepth) +
                   " levels");
  json j;
  try {
    j = json::parse(text.begin(), text.end());
  } catch (const json::parse_error& e) {
    r.fail("", "bad JSON at " + lineAndColumn(text, e.byte) + ": " + parseErrorDetail(e.what()));
  } catch (const json::exception&) {
    // The reader's other refusal, told without a place: a number beyond what a double holds.
    r.fail("", "bad JSON: a number too large to read");
  }
  r.object(j, "the file");
  r.checkFields(j, "", {"name", "fps", "frames", "size", "labels", "stops", "loops", "signals", "children", "tracks"});

  ClipDefinition def;
  def.file = source;
  // The name inside the file is optional; without it the expected name stands. When both are given
  // they must agree, so a cached definition carries the name it is filed under.
  def.name = std::string(expectedName);
  if (j.contains("name")) {
    def.name = r.nonEmptyString(j["name"], "name");
    if (!expectedName.empty() && def.name != expectedName)
      r.fail("name", "\"" + def.name + "\" does not match the file name \"" + std::string(expectedName) + "\"");
  }
  if (j.contains("fps")) def.fps = r.positive(j["fps"], "fps");
  if (!j.contains("frames")) r.fail("", "missing \"frames\" (the number of frames)");
  // The upper limit of 100000 also keeps the value within an int for the read below.
  if (!j["frames"].is_number_integer() || j["frames"].get<long long>() < 1 || j["frames"].get<long long>() > 100000)
    r.fail("frames", "expected a whole number of frames from 1, got " + Reader::shown(j["frames"]));
  def.totalFrames = j["frames"].get<int>();
  const int total = def.totalFrames;

  if (j.contains("size")) {
    const json& s = r.array(j["size"], "size");
    if (s.size() != 2) r.fail("size", "expected [width, height]");
    def.size = Size{r.positive(s[0], "size[0]"), r.positive(s[1], "size[1]")};
  }
  if (j.contains("labels")) {
    const json& labels = r.object(j["labels"], "labels");
    for (auto it = labels.begin(); it != labels.end(); ++it) {
      const std::string where = "labels[\"" + it.key() + "\"]";
      if (it.key().empty()) r.fail("labels", "a label needs a name");
      const int f = r.frame(it.value(), where, total);
      // One frame carries at most one label, which lets labelOnFrame give a single answer for a
      // frame. The two maps hold the same pairs, one by label and one by frame, and must be filled
      // together.
      if (auto other = def.labelOnFrame.find(f); other != def.labelOnFrame.end())
        r.fail(where, "frame " + std::to_string(f) + " already has label \"" + other->second + "\"");
      def.labels.emplace(it.key(), f);
      def.labelOnFrame.emplace(f, it.key());
    }
  }
  if (j.contains("stops")) {
    const json& stops = r.array(j["stops"], "stops");
    for (std::size_t i = 0; i < stops.size(); ++i)
      def.stops.insert(r.frame(stops[i], "stops[" + std::to_string(i) + "]", total));
  }
  if (j.contains("loops")) {
    const json& loops = r.object(j["loops"], "loops");
    for (auto it = loops.begin(); it != loops.end(); ++it) {
      // The key is the frame being left and the value the one entered next: {"40": 10} takes a
      // playing clip from 40 to 10 instead of 41. If 40 is also a stop, Clip halts there first and
      // follows the loop only after it is set playing again.
      const int from = r.frameKey(it.key(), "loops", total);
      def.loops[from] = r.frame(it.value(), "loops[\"" + it.key() + "\"]", total);
    }
  }
  if (j.contains("signals")) {
    const json& signals = r.object(j["signals"], "signals");
    for (auto it = signals.begin(); it != signals.end(); ++it) {
      const int f = r.frameKey(it.key(), "signals", total);
      // The frame is the key and the signal's name the value, so one name may be raised on several
      // frames.
      def.signals[f] = r.nonEmptyString(it.value(), "signals[\"" + it.key() + "\"]");
    }
  }
  if (j.contains("children")) {
    const json& children = r.array(j["children"], "children");
    for (std::size_t i = 0; i < children.size(); ++i) {
      auto child = readChild(r, children[i], i, total);
      // Names must be unique because tracks find their child by name; with two alike, the second
      // could never be a target.
      for (std::size_t k = 0; k < def.children.size(); ++k)
        if (def.children[k].name == child.name)
          r.fail("children[" + std::to_string(i) + "].name",
                 "\"" + child.name + "\" is already the name of children[" + std::to_string(k) + "]");
      def.children.push_back(std::move(child));
    }
  }
  if (j.contains("tracks")) {
    const json& tracks = r.array(j["tracks"], "tracks");
    for (std::size_t i = 0; i < tracks.size(); ++i) {
      auto track = readTrack(r, tracks[i], i, def);
      // Two tracks on the same property of one child would overwrite each other on each frame, the
      // later one winning, so the pair is refused. The same child may have tracks for different
      // properties.
      for (std::size_t k = 0; k < def.tracks.size(); ++k)
        if (def.tracks[k].child == track.child && def.tracks[k].prop == track.prop)
          r.fail("tracks[" + std::to_string(i) + "]", "\"" + tracks[i]["target"].get<std::string>() + "\" " +
                                                          tracks[i]["prop"].get<std::string>() +
                                                          " is already driven by tracks[" + std::to_string(k) + "]");
      def.tracks.push_back(std::move(track));
    }
  }
  return def;
}

namespace {
// The mutex and the map live inside functions so that they are made on first use, whatever order
// static objects are set up in. Hold the mutex for each access to the map.
std::mutex& cacheMutex() {
  static std::mutex m;
  return m;
}
std::map<std::string, std::shared_ptr<const ClipDefinition>, std::less<>>& cache() {
  static std::map<std::string, std::shared_ptr<const ClipDefinition>, std::less<>> c;
  return c;
}
}  // namespace

// Returns the shared definition of a clip, reading its file on the first request. Failures throw
// and leave nothing in the cache, so a later call tries the file again.
std::shared_ptr<const ClipDefinition> ClipDefinition::load(const std::string& name) {
  {
    std::lock_guard lock(cacheMutex());
    if (auto it = cache().find(name); it != cache().end()) return it->second;
  }
  // Starts after the cache lookup, so only real loads are timed.
  PerfLog::Section timed("clips");
  const std::filesystem::path file = Assets::clipsDir() / (name + ".json");
  if (name.empty()) throw std::runtime_error("a clip needs a name (looked in " + Assets::clipsDir().string() + ")");
  // With an error code the check reports trouble as false instead of throwing its own exception,
  // so the message below is the one the caller sees.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec))
    throw std::runtime_error(file.string() + ": no such clip file (clip \"" + name + "\")");
  // Binary mode keeps the bytes as they are on disk, which is what the positions in parse errors
  // count.
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error(file.string() + ": the clip file cannot be read");
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  auto def = std::make_shared<const ClipDefinition>(parse(text, file, name));
  std::lock_guard lock(cacheMutex());
  // The lock is not held while reading and parsing, so two threads may both load the same clip.
  // emplace keeps the entry that came first, and both callers get that one.
  return cache().emplace(name, std::move(def)).first->second;
}

// Only the cache lets go of its definitions. Clips already built hold their own shared pointer and
// keep the old data, while the next load reads the file afresh.
void ClipDefinition::clearCache() {
  std::lock_guard lock(cacheMutex());
  cache().clear();
}

}  // namespace platform
