// Looks at a clip of assets/clips frame by frame: in a window (space plays and pauses, the
// arrow keys step, Home goes to frame 1, Return plays again from the start frame), or as a
// contact sheet of chosen frames written to a PNG.
//
//   clipview ShockLL                                  a window, playing from "play"
//   clipview ShockLL --frames 2,30,66,100,150 --out sheet.png
//   clipview BibleLL --from start --every 20 --under GameView --hide ice,lockdown --out bible.png
//
// Each frame of a sheet is reached by playing the clip from its start frame, as the game does,
// so nested clips are where they would be. Frames carrying a label or a signal say so.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/display/Clip.h"
#include "platform/display/ClipDefinition.h"
#include "platform/display/Shape.h"
#include "platform/display/TextField.h"
#include "platform/loop/Clock.h"
#include "platform/system/Assets.h"
#include "platform/system/Runtime.h"
#include "platform/system/WindowDriver.h"

namespace {

using platform::Clip;
using platform::ClipDefinition;

// Turns a list such as "2,60-64" into frame numbers, keeping the given order and any repeats.
// Numbers outside 1..total are dropped: with a total of 62, "60-64" gives 60, 61 and 62. Text that
// is not a number makes std::stoi throw, which main reports.
std::vector<int> parseFrames(const std::string& list, int total) {
  std::vector<int> frames;
  std::stringstream in(list);
  std::string item;
  while (std::getline(in, item, ',')) {
    if (item.empty()) continue;
    const auto dash = item.find('-');
    int a = std::stoi(item.substr(0, dash));
    int b = dash == std::string::npos ? a : std::stoi(item.substr(dash + 1));
    // min and max let a range be written backwards; "64-60" still counts upwards from 60.
    for (int f = std::min(a, b); f <= std::max(a, b); ++f)
      if (f >= 1 && f <= total) frames.push_back(f);
  }
  return frames;
}

// What a frame carries, for the caption: its label and its signal.
std::string caption(const ClipDefinition& def, int frame) {
  std::string s = "frame " + std::to_string(frame);
  if (auto l = def.labelOnFrame.find(frame); l != def.labelOnFrame.end()) s += "  \"" + l->second + "\"";
  if (auto g = def.signals.find(frame); g != def.signals.end()) s += "  ! " + g->second;
  return s;
}

// With no --from, the label "play" wins over "start", and frame 1 is used when the clip has
// neither. A given value is tried as a label first and only then as a number, which is clamped:
// 500 in a clip of 150 frames becomes 150. A value that is neither throws from std::stoi.
int startFrame(const ClipDefinition& def, const std::string& from) {
  if (from.empty()) {
    for (const char* l : {"play", "start"})
      if (auto it = def.labels.find(l); it != def.labels.end()) return it->second;
    return 1;
  }
  if (auto it = def.labels.find(from); it != def.labels.end()) return it->second;
  return std::clamp(std::stoi(from), 1, def.totalFrames);
}

// Takes only '#' followed by six characters; a string of another shape falls back to the built-in
// colour without an error.
platform::Color colour(const std::string& hex) {
  const std::string h = hex.size() == 7 && hex[0] == '#' ? hex.substr(1) : "1B2A6B";
  return platform::Color::fromHex(static_cast<std::uint32_t>(std::stoul(h, nullptr, 16)));
}

// Filled by the option parser in main and only read afterwards. An empty `out` selects the window,
// where frames, every, cols and cellWidth have no effect; `hide` matters only together with
// `under`.
struct Options {
  std::string clip;
  std::string frames;
  int every = 0;
  std::string from;
  std::string out;
  std::string under;
  std::string hide;
  std::string background = "#3A5BC7";
  int cols = 5;
  double cellWidth = 240;
  std::string appDir;
};

// The clip underneath as the game shows it at rest: what code hides at first stays hidden.
std::unique_ptr<Clip> underneath(const Options& o) {
  auto clip = Clip::create(o.under);
  std::stringstream in(o.hide);
  std::string name;
  // Names must match exactly, as a space after a comma becomes part of the name. A name without a
  // matching child is skipped.
  while (std::getline(in, name, ','))
    if (auto* child = clip->find(name)) child->setVisible(false);
  return clip;
}

// Lays out one cell per frame, each with its own copy of the clip, then plays all the copies
// together in one runtime until each rests on its frame, and renders once. Returns the exit status
// for main.
int sheet(const Options& o, const ClipDefinition& def) {
  std::vector<int> frames = parseFrames(o.frames, def.totalFrames);
  const int from = startFrame(def, o.from);
  // Adds to the listed frames instead of replacing them: from 1 with every 20 in a clip of 50
  // frames appends 1, 21 and 41. When both sources give nothing, the start frame alone is shown.
  if (o.every > 0)
    for (int f = from; f <= def.totalFrames; f += o.every) frames.push_back(f);
  if (frames.empty()) frames.push_back(from);
  const platform::Size design = def.size.value_or(platform::Size{640, 1136});
  // One factor serves both directions, so the proportions hold: a 240 pixel cell for a 640 x 1136
  // design gives 0.375 and a cell height of 426.
  const double scale = o.cellWidth / design.width;
  const double cellH = design.height * scale, caption_h = 30, gap = 8;
  // Never more columns than frames, and at least one, because cols is a divisor below.
  const int cols = std::max(1, std::min(o.cols, static_cast<int>(frames.size())));
  // Division rounded up: 7 frames in 5 columns give (7 + 5 - 1) / 5 = 2 rows.
  const int rows = static_cast<int>((frames.size() + static_cast<std::size_t>(cols) - 1) / static_cast<std::size_t>(cols));
  // A gap follows each column and one more precedes the first: 5 columns of 240 with gaps of 8
  // need 5 * 248 + 8 = 1248 pixels.
  const int width = static_cast<int>(std::ceil(cols * (o.cellWidth + gap) + gap));
  const int height = static_cast<int>(std::ceil(rows * (cellH + caption_h + gap) + gap));

  platform::Runtime::Parts parts;
  parts.clock = std::make_unique<platform::VirtualClock>();
  parts.renderer = platform::makeHeadlessRenderer(width, height);
  parts.makeAudio = [](platform::Loop& l) { return platform::makeSilentAudio(l); };
  platform::Runtime rt(std::move(parts));
  auto& stage = rt.stage();
  stage.addChild(std::make_unique<platform::Shape>(width, height, colour("#10173F")));

  // The pointer does not own the clip; the stage does, so a Cell is valid only as long as the
  // runtime above.
  struct Cell {
    Clip* clip;
    int frame;
  };
  std::vector<Cell> cells;
  for (std::size_t i = 0; i < frames.size(); ++i) {
    // Cells fill row by row. With 5 columns, index 7 falls in column 2 of row 1, so x is 8 + 2 *
    // 248 = 504.
    const double x = gap + static_cast<double>(i % static_cast<std::size_t>(cols)) * (o.cellWidth + gap);
    const double y = gap + static_cast<double>(i / static_cast<std::size_t>(cols)) * (cellH + caption_h + gap);
    // The order of addChild calls matters: background, then the clip underneath, then the clip
    // itself, so that each lies over the one before.
    auto* bg = stage.addChild(std::make_unique<platform::Shape>(o.cellWidth, cellH, colour(o.background)));
    bg->setPosition(x, y);
    if (!o.under.empty()) {
      auto* under = stage.addChild(underneath(o));
      under->setPosition(x, y);
      under->setScale(scale);
    }
    auto* clip = stage.addChild(Clip::create(o.clip));
    clip->setPosition(x, y);
    clip->setScale(scale);
    platform::TextStyle style;
    style.size = 15;
    style.color = platform::Color{255, 255, 255};
    style.wrap = false;
    style.shrink = true;
    style.minSize = 9;
    auto* label = stage.addChild(std::make_unique<platform::TextField>(o.cellWidth, caption_h - 6, style));
    label->setText(caption(def, frames[i]));
    label->setPosition(x + 4, y + cellH + 4);
    // The mask keeps whatever a frame puts outside the design frame inside its own cell.
    auto* window = stage.addChild(std::make_unique<platform::Shape>(o.cellWidth, cellH));
    // Same place and size as the cell's background; alpha 0 keeps the shape from showing as a
    // picture of its own.
    window->setPosition(x, y);
    window->setAlpha(0);
    clip->setMask(window);
    cells.push_back({clip, frames[i]});
  }
  // Play every copy from the start frame, as the game does, and hold each on its own frame.
  for (auto& c : cells) {
    // Playing forward from the start frame does not lead to a frame at or before it, so such a
    // frame is jumped to directly. From 30, frame 10 is jumped to while frame 66 is played to.
    if (c.frame <= from) c.clip->gotoAndStop(c.frame);
    else c.clip->gotoAndPlay(from);
  }
  // The max guards the division when the rate is below 1. The result is in whole milliseconds: 24
  // frames a second give 41.
  const auto frame = std::chrono::milliseconds(1000) / std::max(1, static_cast<int>(def.fps));
  // The bound ends the loop even if a copy loops without meeting its frame. Each pass tests before
  // it advances, so a copy already on its frame is stopped before time moves on.
  for (int step = 0; step <= def.totalFrames + 1; ++step) {
    bool pending = false;
    for (auto& c : cells) {
      if (!c.clip->isPlaying()) continue;
      if (c.clip->currentFrame() == c.frame) c.clip->stop();
      else pending = true;
    }
    if (!pending) break;
    rt.loop().advance(std::chrono::duration_cast<platform::Duration>(frame) + platform::Duration(1));
  }
  // A copy that stopped on the way (a stop frame) is shown where it was sent.
  for (auto& c : cells)
    if (c.clip->currentFrame() != c.frame) c.clip->gotoAndStop(c.frame);
  // Rendered only now, when all the copies rest on their frames; the steps above are not drawn to
  // the file.
  rt.renderFrame();
  if (!rt.renderer().savePng(o.out)) {
    std::cerr << "could not write " << o.out << "\n";
    return 1;
  }
  std::cout << o.out << ": " << frames.size() << " frames of " << o.clip << "\n";
  return 0;
}

// Opens an interactive view of one copy of the clip, with a caption strip above it, and returns
// when the window loop ends.
int window(const Options& o, const ClipDefinition& def) {
  const platform::Size design = def.size.value_or(platform::Size{640, 1136});
  platform::WindowOptions wo;
  // Shrinks tall designs to about 1000 pixels and never enlarges: a height of 1136 gives a factor
  // of 0.88, and one of 800 stays at 1.
  const double scale = std::min(1.0, 1000.0 / design.height);
  wo.width = static_cast<int>(design.width * scale);
  // The extra 40 pixels hold the caption, which is why both clips are placed at y = 40. Change
  // these numbers together.
  wo.height = static_cast<int>(design.height * scale) + 40;
  wo.title = "clipview: " + o.clip;
  platform::Runtime::Parts parts;
  parts.clock = std::make_unique<platform::RealClock>();
  parts.renderer = platform::makeWindowRenderer(wo);
  parts.makeAudio = [](platform::Loop& l) { return platform::makeSilentAudio(l); };
  platform::Runtime rt(std::move(parts));
  auto& stage = rt.stage();
  stage.addChild(std::make_unique<platform::Shape>(4000, 4000, colour(o.background)));
  if (!o.under.empty()) {
    auto* under = stage.addChild(underneath(o));
    under->setPosition(0, 40);
    under->setScale(scale);
  }
  auto* clip = stage.addChild(Clip::create(o.clip));
  clip->setPosition(0, 40);
  clip->setScale(scale);
  platform::TextStyle style;
  style.size = 20;
  style.color = platform::Color{255, 255, 255};
  style.wrap = false;
  auto* label = stage.addChild(std::make_unique<platform::TextField>(design.width * scale - 16, 34, style));
  label->setPosition(8, 4);
  const int from = startFrame(def, o.from);
  clip->gotoAndPlay(from);
  // Run on each stage frame and after each key press, so the caption also follows a step or a
  // pause.
  auto show = [&] { label->setText(caption(def, clip->currentFrame()) + (clip->isPlaying() ? "" : "  (paused)")); };
  show();
  auto frameSub = stage.frame.connect(show);
  // The handlers capture locals of this function by reference, so they must not be called after it
  // returns; runWindowed below keeps it active while keys arrive.
  auto keySub = rt.keyPressed.connect([&](const std::string& key) {
    if (key == "Space") clip->isPlaying() ? clip->stop() : clip->play();
    else if (key == "Right") clip->nextFrame();
    else if (key == "Left") clip->prevFrame();
    else if (key == "Home") clip->gotoAndStop(1);
    else if (key == "Return") clip->gotoAndPlay(from);
    else if (key == "Escape" || key == "Q") rt.loop().quit();
    // Needed after the key is handled, so that the "(paused)" note reflects the new state at once.
    show();
  });
  platform::runWindowed(rt);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  CLI::App cli{"Shows a clip of assets/clips in a window, or writes a contact sheet of its frames"};
  cli.add_option("clip", o.clip, "Clip name, e.g. ShockLL")->required();
  cli.add_option("--frames", o.frames, "Frames for the sheet: 1,10,60-64");
  cli.add_option("--every", o.every, "Also every Nth frame from the start frame");
  cli.add_option("--from", o.from, "Label or frame to play from (default \"play\", \"start\" or 1)");
  cli.add_option("--out", o.out, "Write a contact sheet to this PNG instead of opening a window");
  cli.add_option("--under", o.under, "A clip to show underneath, e.g. GameView");
  cli.add_option("--hide", o.hide, "Children of the clip underneath to hide: ice,ten_points");
  cli.add_option("--background", o.background, "Colour behind the clip, #RRGGBB");
  cli.add_option("--cols", o.cols, "Frames per row of the sheet");
  cli.add_option("--cell-width", o.cellWidth, "Width of one frame on the sheet, in pixels");
  cli.add_option("--app-dir", o.appDir, "The game's folder (data and assets); default: this source tree");
  CLI11_PARSE(cli, argc, argv);

  // Must come before the definition is loaded and before clips are created, since it sets the
  // folder their assets are found in.
  platform::Assets::setAppDir(o.appDir.empty() ? std::filesystem::path(VI_SOURCE_ROOT) : std::filesystem::path(o.appDir));
  try {
    const auto def = ClipDefinition::load(o.clip);
    // `def` stays in scope for the whole call, so both modes may hold a plain reference to it.
    return o.out.empty() ? window(o, *def) : sheet(o, *def);
  } catch (const std::exception& e) {
    // Also reached by bad numbers in --frames, --from or --background, because they are parsed
    // inside the try and not by the option parser.
    std::cerr << "clipview: " << e.what() << "\n";
    return 1;
  }
}
