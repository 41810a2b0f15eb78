#include "platform/display/Clip.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "platform/display/ClipDefinition.h"
#include "platform/display/Graphics.h"
#include "platform/display/Shape.h"
#include "platform/display/Symbol.h"
#include "platform/display/TextField.h"
#include "platform/system/DebugLog.h"

namespace platform {
namespace {

// Everything here runs on the loop's thread, so the bookkeeping of what is under way is global.

// Clips whose frame events are being raised, innermost last. A jump on a clip marks its entries
// superseded: the rest of the old frame's events must not run once the playhead has moved on.
struct Raising {
  const Clip* clip;
  bool superseded;
};
std::vector<Raising>& raisingStack() {
  static std::vector<Raising> s;
  return s;
}

class RaiseGuard {
 public:
  explicit RaiseGuard(const Clip* c) : index_(raisingStack().size()) { raisingStack().push_back({c, false}); }
  ~RaiseGuard() { raisingStack().resize(index_); }
  RaiseGuard(const RaiseGuard&) = delete;
  RaiseGuard& operator=(const RaiseGuard&) = delete;
  bool superseded() const { return raisingStack()[index_].superseded; }

 private:
  std::size_t index_;
};

void markSuperseded(const Clip* c) {
  for (auto& r : raisingStack())
    if (r.clip == c) r.superseded = true;
}

// The clip whose frame step (enterFrame) is running, if any.
const DisplayObject*& currentTurn() {
  static const DisplayObject* t = nullptr;
  return t;
}

class TurnGuard {
 public:
  explicit TurnGuard(const DisplayObject* o) : previous_(std::exchange(currentTurn(), o)) {}
  ~TurnGuard() { currentTurn() = previous_; }
  TurnGuard(const TurnGuard&) = delete;
  TurnGuard& operator=(const TurnGuard&) = delete;

 private:
  const DisplayObject* previous_;
};

// Whether `x` is still to take its frame step in the frame walk under way: the walk goes down
// the tree, each object before its children and children in stacking order.
bool turnStillToCome(const DisplayObject* x) {
  const DisplayObject* w = currentTurn();
  if (!w || w == x) return false;
  std::vector<const DisplayObject*> cx, cw;
  for (const DisplayObject* p = x; p; p = p->parent()) cx.push_back(p);
  for (const DisplayObject* p = w; p; p = p->parent()) cw.push_back(p);
  if (cx.back() != cw.back()) return false;  // another tree: not part of this walk
  std::reverse(cx.begin(), cx.end());
  std::reverse(cw.begin(), cw.end());
  std::size_t i = 0;
  while (i < cx.size() && i < cw.size() && cx[i] == cw[i]) ++i;
  if (i == cx.size()) return false;  // x is an ancestor of the running clip: its own step is done
  if (i == cw.size()) return true;   // x is inside the running clip, which walks its children next
  const Container* common = cx[i - 1]->asContainer();
  return common->childIndex(cx[i]) > common->childIndex(cw[i]);
}

// Clip names being built, outermost first, to catch a clip that contains itself.
std::vector<std::string>& buildingStack() {
  static std::vector<std::string> s;
  return s;
}

class BuildGuard {
 public:
  explicit BuildGuard(const std::string& name) { buildingStack().push_back(name); }
  ~BuildGuard() { buildingStack().pop_back(); }
  BuildGuard(const BuildGuard&) = delete;
  BuildGuard& operator=(const BuildGuard&) = delete;
};

std::unique_ptr<DisplayObject> makeChild(const ClipDefinition& def, const ClipDefinition::Child& c) {
  using K = ClipDefinition::ChildKind;
  switch (c.kind) {
    case K::Symbol: return std::make_unique<Symbol>(c.symbol);
    case K::Text: {
      auto t = std::make_unique<TextField>(c.textBox.width, c.textBox.height, c.textStyle);
      if (c.html) t->setHtmlText("");
      return t;
    }
    case K::Rect: return std::make_unique<Shape>(c.rectSize.width, c.rectSize.height, c.rectColor);
    case K::Graphics: return std::make_unique<Graphics>();
    case K::Clip: {
      auto& building = buildingStack();
      if (std::find(building.begin(), building.end(), c.clip) != building.end()) {
        std::string chain;
        for (auto& n : building) chain += n + " > ";
        throw std::runtime_error(def.file.string() + ": child \"" + c.name + "\" nests clip \"" + c.clip +
                                 "\", which contains itself (" + chain + c.clip + ")");
      }
      try {
        return Clip::create(c.clip);
      } catch (const std::exception& e) {
        throw std::runtime_error(def.file.string() + ": child \"" + c.name + "\" (clip \"" + c.clip +
                                 "\") cannot be built: " + e.what());
      }
    }
  }
  return nullptr;
}

}  // namespace

Clip::Clip(std::shared_ptr<const ClipDefinition> def) : def_(std::move(def)) {
  if (!def_) throw std::invalid_argument("Clip needs a definition");
  BuildGuard building(def_->name);
  buildChildren();
  frame_ = 1;
  applyFrame();
  // Frame 1's signal and script are not raised: nothing could listen yet.
  setPlaying(!def_->isStop(1));
}

Clip::~Clip() {
  // A frame script may drop the clip that runs it: the events still queued for it must not run.
  markSuperseded(this);
}

std::unique_ptr<Clip> Clip::create(const std::string& clipName) {
  return std::make_unique<Clip>(ClipDefinition::load(clipName));
}

void Clip::clearCache() { ClipDefinition::clearCache(); }

const std::string& Clip::clipName() const { return def_->name; }
int Clip::totalFrames() const { return def_->totalFrames; }

void Clip::buildChildren() {
  timelineChildren_.clear();
  for (const auto& c : def_->children) {
    auto child = makeChild(*def_, c);
    child->setName(c.name);
    child->setPosition(c.x, c.y);
    child->setScaleX(c.scaleX);
    child->setScaleY(c.scaleY);
    child->setRotation(c.rotation);
    child->setAlpha(c.alpha);
    child->setVisible(c.visible);
    if (c.tint) child->setTint(*c.tint);
    child->setPivot(c.pivot);
    timelineChildren_.push_back(addChildAt(std::move(child), numChildren()));
  }
}

void Clip::applyFrame() {
  // A timeline child that code has taken out of the clip is no longer ours to drive.
  auto live = [this](std::size_t i) -> DisplayObject* {
    DisplayObject* c = i < timelineChildren_.size() ? timelineChildren_[i] : nullptr;
    return c && childIndex(c) >= 0 ? c : nullptr;
  };
  for (std::size_t i = 0; i < def_->children.size(); ++i)
    if (DisplayObject* c = live(i)) c->setOnTimeline(def_->children[i].onFrame(frame_));
  using P = ClipDefinition::Prop;
  for (const auto& t : def_->tracks) {
    DisplayObject* c = live(t.child);
    if (!c) continue;
    switch (t.prop) {
      case P::X: c->setX(t.valueAt(frame_)); break;
      case P::Y: c->setY(t.valueAt(frame_)); break;
      case P::ScaleX: c->setScaleX(t.valueAt(frame_)); break;
      case P::ScaleY: c->setScaleY(t.valueAt(frame_)); break;
      case P::Rotation: c->setRotation(t.valueAt(frame_)); break;
      case P::Alpha: c->setAlpha(t.valueAt(frame_)); break;
      case P::Tint: c->setTint(t.colorAt(frame_)); break;
    }
  }
}

void Clip::enter(int frame) {
  markSuperseded(this);
  frame_ = std::clamp(frame, 1, def_->totalFrames);
  applyFrame();
  // Stops act before the frame's own events, so a script or signal handler there can play on.
  if (playing_ && def_->isStop(frame_)) setPlaying(false);
  raiseFrameEvents();
}

void Clip::raiseFrameEvents() {
  const auto life = lifeToken();
  RaiseGuard guard(this);
  const int frame = frame_;
  if (auto s = def_->signals.find(frame); s != def_->signals.end()) {
    if (auto h = signalHandlers_.find(s->second); h != signalHandlers_.end() && h->second) {
      auto fn = h->second;  // the handler may replace or clear itself
      fn();
      if (life.expired() || guard.superseded()) return;
    }
  }
  if (auto s = scripts_.find(frame); s != scripts_.end() && s->second) {
    auto fn = s->second;
    fn();
  }
}

void Clip::enterFrame() {
  const auto life = lifeToken();
  TurnGuard turn(this);
  // A jump made earlier in this frame's walk already moved the playhead for this frame.
  const bool jumpedThisFrame = std::exchange(justJumped_, false);
  if (playing_ && !jumpedThisFrame) {
    int next;
    if (auto loop = def_->loops.find(frame_); loop != def_->loops.end())
      next = loop->second;
    else
      next = frame_ >= def_->totalFrames ? 1 : frame_ + 1;
    // A clip of one frame has nowhere to go; it does not re-enter its frame thirty times a second.
    if (next != frame_ || def_->totalFrames > 1) enter(next);
    if (life.expired()) return;
  }
  // Children off the current frame keep their state, nested timelines included, until they
  // come back.
  std::vector<DisplayObject*> snapshot;
  snapshot.reserve(children().size());
  for (auto& c : children()) snapshot.push_back(c.get());
  for (auto* c : snapshot) {
    if (childIndex(c) < 0 || !c->onTimeline()) continue;
    c->enterFrame();
    if (life.expired()) return;
  }
}

void Clip::setPlaying(bool playing) {
  if (playing == playing_) return;
  playing_ = playing;
  frameDemandChanged();
}

// A clip of one frame has nowhere to go, playing or not.
bool Clip::wantsFrames() const { return playing_ && def_->totalFrames > 1; }

void Clip::play() { setPlaying(true); }
void Clip::stop() { setPlaying(false); }

void Clip::gotoAndPlay(int frame) {
  setPlaying(true);
  justJumped_ = turnStillToCome(this);
  enter(frame);
}

void Clip::gotoAndStop(int frame) {
  setPlaying(false);
  justJumped_ = false;
  enter(frame);
}

void Clip::gotoAndPlay(std::string_view label) {
  if (const int f = frameOfLabel(label)) {
    gotoAndPlay(f);
    return;
  }
  trace("clip " + def_->name + (path().empty() ? "" : " at " + path()) + ": gotoAndPlay to unknown label \"" +
        std::string(label) + "\"");
}

void Clip::gotoAndStop(std::string_view label) {
  if (const int f = frameOfLabel(label)) {
    gotoAndStop(f);
    return;
  }
  trace("clip " + def_->name + (path().empty() ? "" : " at " + path()) + ": gotoAndStop to unknown label \"" +
        std::string(label) + "\"");
}

// Like gotoAndStop: the frame is entered even when the playhead is already at the end.
void Clip::nextFrame() { gotoAndStop(frame_ + 1); }
void Clip::prevFrame() { gotoAndStop(frame_ - 1); }

std::string Clip::currentLabel() const {
  auto it = def_->labelOnFrame.upper_bound(frame_);
  if (it == def_->labelOnFrame.begin()) return {};
  return std::prev(it)->second;
}

std::string Clip::currentFrameLabel() const {
  auto it = def_->labelOnFrame.find(frame_);
  return it == def_->labelOnFrame.end() ? std::string() : it->second;
}

bool Clip::hasLabel(std::string_view label) const { return def_->labels.find(label) != def_->labels.end(); }

int Clip::frameOfLabel(std::string_view label) const {
  auto it = def_->labels.find(label);
  return it == def_->labels.end() ? 0 : it->second;
}

void Clip::addFrameScript(int frame, std::function<void()> fn) {
  if (frame < 1 || frame > def_->totalFrames) {
    trace("clip " + def_->name + ": frame script for frame " + std::to_string(frame) + " ignored (the clip has " +
          std::to_string(def_->totalFrames) + " frames)");
    return;
  }
  scripts_[frame] = std::move(fn);
}

namespace {
std::function<void()> whileAlive(std::function<void()> fn, LifeToken owner) {
  return [fn = std::move(fn), owner = std::move(owner)] {
    if (!owner.expired()) fn();
  };
}
}  // namespace

void Clip::addFrameScript(int frame, std::function<void()> fn, LifeToken owner) {
  addFrameScript(frame, whileAlive(std::move(fn), std::move(owner)));
}

void Clip::clearFrameScript(int frame) { scripts_.erase(frame); }

void Clip::onSignal(const std::string& name, std::function<void()> fn) { signalHandlers_[name] = std::move(fn); }

void Clip::onSignal(const std::string& name, std::function<void()> fn, LifeToken owner) {
  onSignal(name, whileAlive(std::move(fn), std::move(owner)));
}

void Clip::clearSignal(const std::string& name) {
  if (auto it = signalHandlers_.find(name); it != signalHandlers_.end()) signalHandlers_.erase(it);
}

Rect Clip::localBounds() const {
  if (def_->size) return {0, 0, def_->size->width, def_->size->height};
  return Container::localBounds();
}

}  // namespace platform
