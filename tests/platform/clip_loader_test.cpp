// Reading clip files: what a broken file says, caching, and the game's own clips.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "clip_fixture.h"
#include "platform/display/Clip.h"
#include "platform/display/ClipDefinition.h"

using namespace platform;
using clip_testing::ClipTest;
using ::testing::HasSubstr;

namespace {

// Turns the outcome of building a clip into a string, so that one table can check failures and the
// other tests can expect an empty message. The app folder, the cache clearing and writeClip come
// from ClipTest.
class ClipLoader : public ClipTest {
 protected:
  // The message Clip::create throws with, or "" if it built.
  std::string failureOf(const std::string& name) {
    // Only std::runtime_error becomes a message. An exception of another type leaves this function
    // and fails the test that called it.
    try {
      // The clip returned here is dropped at once, since only whether it builds matters.
      Clip::create(name);
    } catch (const std::runtime_error& e) {
      // The text is copied into the returned string before the exception object goes away.
      return e.what();
    }
    return "";
  }
};

TEST_F(ClipLoader, MalformedFilesSayWhichFileAndWhatIsWrong) {
  // The text before the repeated brackets is 23 characters long and already opens two levels, the
  // object and the array at column 23. Level 65 therefore opens at column 23 + 63 = 86, the column
  // the table expects for a limit of 64. The string is a named local because the table keeps only
  // a pointer into it.
  const std::string deep = "{\"frames\": 3, \"size\": [" + std::string(100000, '[') + "]}";
  // Each row is one broken Bad.json and the pieces its error message must contain. Lines and
  // columns count from 1: in the bad JSON row the second comma is the 15th character of the third
  // line. Rows about nested clips expect the message to name the outer file as well as the inner
  // cause.
  const struct {
    const char* what;
    const char* json;  // null: no file at all
    // Each piece is looked for separately, so their order and the wording between them are left
    // open.
    std::vector<std::string> says;
  } cases[] = {
      {"missing file", nullptr, {"Bad.json", "no such clip file"}},
      {"bad JSON", "{\n  \"frames\": 3,\n  \"stops\": [1,, 2]\n}", {"Bad.json", "bad JSON at line 3, column 15"}},
      {"JSON cut short", "{\"frames\": 3,", {"Bad.json", "bad JSON at line 1"}},
      {"a value nested beyond reason", deep.c_str(),
       {"Bad.json", "bad JSON at line 1, column 86: nested deeper than 64 levels"}},
      {"a number beyond any double", R"({"frames": 3, "size": [1e400, 10]})", {"Bad.json", "a number too large to read"}},
      {"not an object", "[1, 2]", {"Bad.json", "expected an object"}},
      {"no frame count", R"({"stops": [1]})", {"Bad.json", "missing \"frames\""}},
      {"frame count not a whole number", R"({"frames": 2.5})", {"Bad.json", "frames: expected a whole number"}},
      {"unknown top-level field", R"({"frames": 3, "stop": [1]})", {"unknown field \"stop\""}},
      {"name of another clip", R"({"name": "Good", "frames": 3})",
       {"name: \"Good\" does not match the file name \"Bad\""}},
      {"unknown child kind", R"({"frames": 3, "children": [{"name": "x", "sprite": "a.svg"}]})",
       {"Bad.json", "children[0] (\"x\")", "unknown child kind \"sprite\""}},
      {"child of two kinds", R"({"frames": 3, "children": [{"name": "x", "symbol": "a.svg", "rect": {}}]})",
       {"children[0] (\"x\")", "has both \"symbol\" and \"rect\""}},
      {"child without a name", R"({"frames": 3, "children": [{"graphics": {}}]})",
       {"children[0]", "missing \"name\""}},
      {"two children of one name",
       R"({"frames": 3, "children": [{"name": "x", "graphics": {}}, {"name": "x", "graphics": {}}]})",
       {"children[1].name", "already the name of children[0]"}},
      {"misspelt child field", R"({"frames": 3, "children": [{"name": "x", "graphics": {}, "frame": [1, 2]}]})",
       {"children[0] (\"x\")", "unknown field \"frame\""}},
      {"child field of the wrong type", R"({"frames": 3, "children": [{"name": "x", "graphics": {}, "x": "10"}]})",
       {"children[0] (\"x\").x", "expected a number, got \"10\""}},
      {"bad colour", R"({"frames": 3, "children": [{"name": "x", "graphics": {}, "tint": "#12345"}]})",
       {"children[0] (\"x\").tint", "expected a colour"}},
      {"text box without a size", R"({"frames": 3, "children": [{"name": "t", "text": {"size": 20}}]})",
       {"children[0] (\"t\").text", "missing \"width\""}},
      {"text alignment misspelt",
       R"({"frames": 3, "children": [{"name": "t", "text": {"width": 9, "height": 9, "align": "centre"}}]})",
       {"children[0] (\"t\").text.align", "\"centre\" is not one of left, center, right"}},
      {"label on frame 0", R"({"frames": 5, "labels": {"idle": 0}})",
       {"Bad.json", "labels[\"idle\"]", "frame 0 is outside 1..5"}},
      {"two labels on one frame", R"({"frames": 5, "labels": {"a": 2, "b": 2}})", {"already has label"}},
      {"stop past the end", R"({"frames": 5, "stops": [2, 9]})", {"stops[1]", "frame 9 is outside 1..5"}},
      {"stop not a number", R"({"frames": 5, "stops": ["2"]})", {"stops[0]", "expected a frame number"}},
      {"loop from a frame that is not a number", R"({"frames": 5, "loops": {"four": 2}})",
       {"loops", "\"four\" is not a frame number"}},
      {"loop to a frame past the end", R"({"frames": 5, "loops": {"4": 6}})",
       {"loops[\"4\"]", "frame 6 is outside 1..5"}},
      {"signal past the end", R"({"frames": 5, "signals": {"6": "go"}})", {"signals", "frame 6 is outside 1..5"}},
      {"child frames backwards", R"({"frames": 5, "children": [{"name": "x", "graphics": {}, "frames": [4, 2]}]})",
       {"children[0] (\"x\").frames", "last frame 2 comes before first frame 4"}},
      {"child frames past the end",
       R"({"frames": 5, "children": [{"name": "x", "graphics": {}, "frames": [2, 8]}]})",
       {"children[0] (\"x\").frames[1]", "frame 8 is outside 1..5"}},
      {"track on a child that is not there",
       R"({"frames": 5, "children": [{"name": "face", "graphics": {}}],
           "tracks": [{"target": "fase", "prop": "x", "keys": [{"frame": 1, "value": 0}]}]})",
       {"tracks[0].target", "no child named \"fase\""}},
      {"track of a property tracks cannot drive",
       R"({"frames": 5, "children": [{"name": "f", "graphics": {}}],
           "tracks": [{"target": "f", "prop": "width", "keys": [{"frame": 1, "value": 0}]}]})",
       {"tracks[0].prop", "\"width\" is not one of"}},
      {"keys out of order",
       R"({"frames": 30, "children": [{"name": "f", "graphics": {}}],
           "tracks": [{"target": "f", "prop": "x", "keys": [{"frame": 20, "value": 0}, {"frame": 12, "value": 1}]}]})",
       {"tracks[0].keys[1].frame", "frame 12 does not come after frame 20"}},
      {"unknown ease",
       R"({"frames": 30, "children": [{"name": "f", "graphics": {}}],
           "tracks": [{"target": "f", "prop": "x", "keys": [{"frame": 1, "value": 0, "ease": "bounce"}]}]})",
       {"tracks[0].keys[0].ease", "unknown ease \"bounce\""}},
      {"tint key that is not a colour",
       R"({"frames": 30, "children": [{"name": "f", "graphics": {}}],
           "tracks": [{"target": "f", "prop": "tint", "keys": [{"frame": 1, "value": 1}]}]})",
       {"tracks[0].keys[0].value", "expected a colour"}},
      {"two tracks on one property",
       R"({"frames": 30, "children": [{"name": "f", "graphics": {}}],
           "tracks": [{"target": "f", "prop": "x", "keys": [{"frame": 1, "value": 0}]},
                      {"target": "f", "prop": "x", "keys": [{"frame": 2, "value": 0}]}]})",
       {"tracks[1]", "already driven by tracks[0]"}},
      {"nested clip that is missing", R"({"frames": 3, "children": [{"name": "inner_mov", "clip": "Nowhere"}]})",
       {"Bad.json", "child \"inner_mov\"", "Nowhere.json", "no such clip file"}},
      {"clip that nests itself", R"({"frames": 3, "children": [{"name": "again", "clip": "Bad"}]})",
       {"Bad.json", "contains itself (Bad > Bad)"}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    // Each row reuses the name Bad, so nothing loaded for an earlier row may answer for this one.
    Clip::clearCache();
    // Other is never built; it is written because writeClip also creates the folder and points
    // Assets at it. The row without a file needs that, as it makes no writeClip call of its own
    // and would otherwise search the fixture clips.
    writeClip("Other", "{}");  // a fresh app folder
    // The storage folder is shared by all rows, so a Bad.json from the row before would still be
    // there. Removing a file that does not exist is no error, which covers the first pass.
    std::filesystem::remove(t.storageDir() / "app/assets/clips/Bad.json");
    if (k.json) writeClip("Bad", k.json);
    const std::string message = failureOf("Bad");
    // A clip that builds ends the whole test here, leaving later rows unrun, whereas a missing
    // piece below is reported and the loop goes on.
    ASSERT_FALSE(message.empty()) << "the clip was built";
    for (const auto& part : k.says) EXPECT_THAT(message, HasSubstr(part));
  }
}

// Rewrites a clip file under an unchanged name and uses the frame count to tell which text a clip
// was built from: 3 for the first, 7 for the second.
TEST_F(ClipLoader, DefinitionIsReadOnceUntilTheCacheIsCleared) {
  writeClip("Cached", R"({"frames": 3})");
  EXPECT_EQ(Clip::create("Cached")->totalFrames(), 3);
  writeClip("Cached", R"({"frames": 7})");
  // The file now says 7, so a count of 3 can only come from the definition kept by the first
  // create.
  EXPECT_EQ(Clip::create("Cached")->totalFrames(), 3);
  EXPECT_EQ(ClipDefinition::load("Cached"), ClipDefinition::load("Cached"));
  // Nothing else here drops the kept definition; rewriting the file did not.
  Clip::clearCache();
  EXPECT_EQ(Clip::create("Cached")->totalFrames(), 7);

  // A file that failed is read again once it is mended.
  writeClip("Mended", R"({"frames": 0})");
  // A count of 0 is refused, and the message has to mention the field.
  EXPECT_THAT(failureOf("Mended"), HasSubstr("frames"));
  writeClip("Mended", R"({"frames": 2})");
  // The cache is deliberately not cleared between the two attempts, so this passes only if the
  // failed load left nothing behind that blocks a new read.
  EXPECT_EQ(failureOf("Mended"), "");
}

// Builds each clip file found in the real clips folder, so a newly added one is covered without
// touching this test.
TEST_F(ClipLoader, EveryClipOfTheGameBuildsWithItsArt) {
  // ClipTest's constructor chose the fixture folder, so this has to come before clipsDir is asked
  // for. The destructor sets the same root again afterwards.
  Assets::setAppDir(VI_SOURCE_ROOT);
  int built = 0;
  for (const auto& entry : std::filesystem::directory_iterator(Assets::clipsDir())) {
    if (entry.path().extension() != ".json") continue;
    // Clips are created by file name without the extension, so Foo.json is built as "Foo".
    const std::string name = entry.path().stem().string();
    SCOPED_TRACE(name);
    // An expectation rather than an assertion, so one broken clip does not hide the others; the
    // scoped trace says which clip failed.
    EXPECT_EQ(failureOf(name), "");
    ++built;
  }
  // With no clip files the loop would check nothing and the test would pass.
  EXPECT_GT(built, 0);
  // Trouble with artwork is looked for in the traces, because a clip can build without throwing
  // and still have logged a line with "svg:". The traces cover all the clips together and the name
  // is out of scope by now, so the line itself is printed on failure.
  for (const auto& line : t.traces()) EXPECT_THAT(line, ::testing::Not(HasSubstr("svg:"))) << line;
}

}  // namespace
