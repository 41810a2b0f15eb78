#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display/Geometry.h"
#include "platform/display/TextField.h"
#include "platform/tween/Ease.h"

namespace platform {

// What a clip file says (docs/clip-format.md), checked and immutable. Clips share one definition
// per clip name; every Clip built from it makes its own children.
struct ClipDefinition {
  enum class ChildKind { Symbol, Clip, Text, Rect, Graphics };

  struct Child {
    std::string name;
    ChildKind kind = ChildKind::Rect;
    std::string symbol;  // art path, for symbols
    std::string clip;    // clip name, for nested clips
    // Text fields: the box and its style; html texts start as (empty) HTML.
    TextStyle textStyle;
    Size textBox;
    bool html = false;
    // Rectangles.
    Size rectSize;
    Color rectColor{};

    double x = 0, y = 0, scaleX = 1, scaleY = 1, rotation = 0, alpha = 1;
    bool visible = true;
    std::optional<Color> tint;
    Point pivot{};
    int firstFrame = 1, lastFrame = 1;  // filled with the whole timeline when not given

    bool onFrame(int frame) const { return frame >= firstFrame && frame <= lastFrame; }
  };

  enum class Prop { X, Y, ScaleX, ScaleY, Rotation, Alpha, Tint };

  struct Key {
    int frame = 1;
    double value = 0;  // every property but tint
    Color color{};     // tint
    Ease ease = Ease::Linear;
    bool hold = false;
  };

  struct Track {
    std::size_t child = 0;  // index into children
    Prop prop = Prop::X;
    std::vector<Key> keys;  // at least one, frames strictly increasing

    // The value on a frame: eased from the key before towards the key after (with the later
    // key's ease), the earlier value until a hold key's frame, and the first/last value outside.
    double valueAt(int frame) const;
    Color colorAt(int frame) const;
  };

  std::string name;
  std::filesystem::path file;  // where it was read from (for messages)
  double fps = 30;
  int totalFrames = 1;
  std::optional<Size> size;
  std::map<std::string, int, std::less<>> labels;
  std::map<int, std::string> labelOnFrame;
  std::set<int> stops;
  std::map<int, int> loops;  // frame reached while playing -> frame to go on from
  std::map<int, std::string> signals;
  std::vector<Child> children;
  std::vector<Track> tracks;

  bool isStop(int frame) const { return stops.count(frame) != 0; }

  // Parses and checks a clip file's text. `source` names the file in messages; `expectedName`,
  // when given, must match the "name" field. Throws std::runtime_error naming the source, the
  // line and column of bad JSON, or the field that is wrong (e.g. "children[2].frames").
  static ClipDefinition parse(std::string_view json, const std::filesystem::path& source,
                              std::string_view expectedName = {});

  // Assets::clipsDir()/<name>.json, read once and cached until clearCache(). A missing or
  // malformed file throws std::runtime_error naming the file; failures are not cached.
  static std::shared_ptr<const ClipDefinition> load(const std::string& name);
  static void clearCache();
};

}  // namespace platform
