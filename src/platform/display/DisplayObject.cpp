#include "platform/display/DisplayObject.h"

#include <cmath>
#include <vector>

#include "platform/display/Container.h"
#include "platform/display/Stage.h"

namespace platform {
namespace {

// Everything here runs on the loop's thread. Two counters that let a stage see, without walking
// its tree, that something it cannot otherwise hear of changed:
// - a mask moved, changed or went (a mask need not be shown, nor even be on the stage, to clip);
std::uint64_t g_maskChanges = 0;
// - visibility, the tree or a clip's playing changed, so which clips want frames may differ.
std::uint64_t g_frameDemandChanges = 1;
// Display objects alive now.
std::size_t g_live = 0;

}  // namespace

DisplayObject::DisplayObject() : life_(std::make_shared<int>(0)) { ++g_live; }

DisplayObject::~DisplayObject() {
  --g_live;
  if (usedAsMask_) ++g_maskChanges;
}

std::size_t DisplayObject::liveCount() { return g_live; }

void DisplayObject::setMask(DisplayObject* m) {
  if (m == mask_ && (m == nullptr || !maskLife_.expired())) return;
  mask_ = m;
  maskLife_ = m ? m->lifeToken() : std::weak_ptr<void>();
  if (m) m->usedAsMask_ = true;
  markChanged();
}

void DisplayObject::setVisible(bool v) {
  if (v == visible_) return;
  // Marked while shown: hiding marks before, showing after.
  if (!v) markChanged();
  visible_ = v;
  if (v) markChanged();
  frameDemandChanged();
}

void DisplayObject::setOnTimeline(bool v) {
  if (v == onTimeline_) return;
  if (!v) markChanged();
  onTimeline_ = v;
  if (v) markChanged();
  frameDemandChanged();
}

void DisplayObject::markChanged() {
  if (usedAsMask_) ++g_maskChanges;
  // Nothing hidden is drawn, so a change under a hidden object marks nothing: showing the
  // object again marks it, and its children with it.
  const DisplayObject* root = this;
  for (const DisplayObject* o = this; o; o = o->parent_) {
    if (!o->visible_ || !o->onTimeline_) return;
    root = o;
  }
  // Off the stage nothing is marked: placing the object on the stage marks it.
  if (auto* s = dynamic_cast<Stage*>(const_cast<DisplayObject*>(root))) {
    dirty_ = true;
    s->changed_ = true;
  }
}

void DisplayObject::frameDemandChanged() { ++g_frameDemandChanges; }

double DisplayObject::width() const { return localBounds().width * std::abs(scaleX_); }
double DisplayObject::height() const { return localBounds().height * std::abs(scaleY_); }

void DisplayObject::setWidth(double w) {
  const double base = localBounds().width;
  if (base > 0) setScaleX(w / base);
}

void DisplayObject::setHeight(double h) {
  const double base = localBounds().height;
  if (base > 0) setScaleY(h / base);
}

Stage* DisplayObject::stage() const {
  const DisplayObject* o = this;
  while (o->parent_) o = o->parent_;
  return dynamic_cast<Stage*>(const_cast<DisplayObject*>(o));
}

Transform DisplayObject::localTransform() const {
  const double rad = rotation_ * 3.14159265358979323846 / 180.0;
  const double cs = std::cos(rad), sn = std::sin(rad);
  Transform t;
  t.a = cs * scaleX_;
  t.b = sn * scaleX_;
  t.c = -sn * scaleY_;
  t.d = cs * scaleY_;
  t.tx = x_ - (t.a * pivot_.x + t.c * pivot_.y);
  t.ty = y_ - (t.b * pivot_.x + t.d * pivot_.y);
  return t;
}

Transform DisplayObject::worldTransform() const {
  Transform t = localTransform();
  for (const DisplayObject* p = parent_; p; p = p->parent_) t = p->localTransform() * t;
  return t;
}

Rect DisplayObject::worldBounds() const { return worldTransform().mapRect(localBounds()); }

bool DisplayObject::shownOnStage() const {
  const DisplayObject* o = this;
  for (; o; o = o->parent_) {
    if (!o->visible_ || !o->onTimeline_) return false;
    if (!o->parent_) return dynamic_cast<const Stage*>(o) != nullptr;
  }
  return false;
}

std::string DisplayObject::path() const {
  std::vector<const DisplayObject*> chain;
  for (const DisplayObject* o = this; o && o->parent_; o = o->parent_) chain.push_back(o);
  std::string out;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if (!out.empty()) out += '/';
    out += (*it)->name_.empty() ? std::string("?") : (*it)->name_;
  }
  return out;
}

void DisplayObject::fireTap() {
  if (!tap_) return;
  auto fn = tap_;  // a handler often removes its own listener
  fn();
}

Container::~Container() {
  // Children go first, top down, so their tweens die before the parent's.
  while (!children_.empty()) {
    children_.back()->parent_ = nullptr;
    children_.pop_back();
  }
}

DisplayObject* Container::addChildAt(std::unique_ptr<DisplayObject> child, int index) {
  if (!child) return nullptr;
  if (child->parent_) child = child->parent_->removeChild(child.get());
  index = std::clamp(index, 0, numChildren());
  child->parent_ = this;
  DisplayObject* raw = child.get();
  children_.insert(children_.begin() + index, std::move(child));
  raw->markChanged();
  frameDemandChanged();
  return raw;
}

std::unique_ptr<DisplayObject> Container::removeChild(DisplayObject* child) {
  for (auto it = children_.begin(); it != children_.end(); ++it) {
    if (it->get() == child) {
      // What it covered is drawn again without it.
      if (Stage* s = stage()) {
        if (!child->painted_.empty()) restacked_ = true;
        s->forget(*child);
      }
      auto out = std::move(*it);
      children_.erase(it);
      out->parent_ = nullptr;
      frameDemandChanged();
      return out;
    }
  }
  return nullptr;
}

DisplayObject* Container::childAt(int index) const {
  if (index < 0 || index >= numChildren()) return nullptr;
  return children_[static_cast<std::size_t>(index)].get();
}

int Container::childIndex(const DisplayObject* child) const {
  for (int i = 0; i < numChildren(); ++i)
    if (children_[static_cast<std::size_t>(i)].get() == child) return i;
  return -1;
}

void Container::setChildIndex(DisplayObject* child, int index) {
  const int from = childIndex(child);
  if (from < 0) return;
  index = std::clamp(index, 0, numChildren() - 1);
  if (index == from) return;
  auto owned = std::move(children_[static_cast<std::size_t>(from)]);
  children_.erase(children_.begin() + from);
  children_.insert(children_.begin() + index, std::move(owned));
  if (!child->painted_.empty()) restacked_ = true;
  child->markChanged();  // it now covers, or is covered by, what it overlaps
}

void Container::bringToFront(DisplayObject* child) { setChildIndex(child, numChildren() - 1); }
void Container::sendToBack(DisplayObject* child) { setChildIndex(child, 0); }

DisplayObject* Container::childByName(std::string_view name) const {
  for (auto& c : children_)
    if (c->name() == name) return c.get();
  return nullptr;
}

DisplayObject* Container::find(std::string_view path) const {
  const Container* here = this;
  DisplayObject* found = nullptr;
  while (!path.empty()) {
    if (!here) return nullptr;
    const auto slash = path.find('/');
    const auto part = path.substr(0, slash);
    found = here->childByName(part);
    if (!found) {
      // Unnamed containers (a screen's artwork clip, say) are transparent to paths.
      for (auto& c : here->children_)
        if (c->name().empty() && c->asContainer())
          if (DisplayObject* deep = c->asContainer()->find(path)) return deep;
      return nullptr;
    }
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
    here = found->asContainer();
  }
  return found;
}

Rect Container::localBounds() const {
  Rect r;
  for (auto& c : children_) {
    if (!c->onTimeline()) continue;
    Rect cb = c->localBounds();
    if (cb.empty()) continue;
    r = r.united(c->localTransform().mapRect(cb));
  }
  return r;
}

void Container::enterFrame() {
  // Children may be added or removed by frame scripts; walk a snapshot of raw pointers that
  // are checked against the live list.
  std::vector<DisplayObject*> snapshot;
  snapshot.reserve(children_.size());
  for (auto& c : children_) snapshot.push_back(c.get());
  // Hidden objects play on (only nothing of them is drawn): the game starts effects hidden.
  for (auto* c : snapshot)
    if (childIndex(c) >= 0) c->enterFrame();
}

Stage::Stage(Loop& loop, double width, double height) : loop_(loop), width_(width), height_(height) {
  setName("");
  frameSub_ = loop_.onFrame([this] { onLoopFrame(); }, [this] { return wantsFrames(); });
}

Stage::~Stage() = default;

void Stage::resize(double width, double height) {
  if (width == width_ && height == height_) return;
  width_ = width;
  height_ = height;
  redrawAll();
  resized.emit();
}

bool Stage::needsRedraw() const { return changed_ || fullRedraw_ || seenMaskChanges_ != g_maskChanges; }

void Stage::redrawAll() {
  fullRedraw_ = true;
  changed_ = true;
}

void Stage::changesTaken() {
  changed_ = false;
  fullRedraw_ = false;
  removed_.clear();
  seenMaskChanges_ = g_maskChanges;
}

void Stage::forget(DisplayObject& o) {
  if (!o.painted_.empty()) {
    removed_.push_back(o.painted_);
    changed_ = true;
  }
  forgetPainted(o);
}

void Stage::forgetPainted(DisplayObject& o) {
  o.painted_ = {};
  o.dirty_ = false;
  if (Container* c = o.asContainer())
    for (auto& ch : c->children()) forgetPainted(*ch);
}

namespace {
// Hidden clips play on, so they count; those off their clip's frame hold theirs.
bool anyWantsFrames(const DisplayObject& o) {
  if (!o.onTimeline()) return false;
  if (o.wantsFrames()) return true;
  if (const Container* c = o.asContainer())
    for (auto& ch : c->children())
      if (anyWantsFrames(*ch)) return true;
  return false;
}
}  // namespace

bool Stage::wantsFrames() const {
  if (!frame.empty()) return true;
  if (demandSeen_ != g_frameDemandChanges) {
    demandSeen_ = g_frameDemandChanges;
    playing_ = false;
    for (auto& ch : children()) playing_ = playing_ || anyWantsFrames(*ch);
  }
  return playing_;
}

void Stage::onLoopFrame() {
  enterFrame();
  frame.emit();
}

namespace {

bool insideMask(const DisplayObject* o, Point p) {
  for (; o; o = o->parent()) {
    if (const DisplayObject* m = o->mask(); m && !m->worldBounds().contains(p)) return false;
  }
  return true;
}

DisplayObject* hitIn(DisplayObject* o, Point p) {
  if (!o->visible() || !o->onTimeline() || !o->mouseEnabled()) return nullptr;
  if (Container* c = o->asContainer()) {
    const auto& kids = c->children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it)
      if (DisplayObject* h = hitIn(it->get(), p)) return c->mouseChildren() ? h : o;
  }
  if (o->hasOwnContent()) {
    Point local = o->worldTransform().inverted().apply(p);
    if (o->localBounds().contains(local) && insideMask(o, p)) return o;
  }
  return nullptr;
}

}  // namespace

DisplayObject* Stage::hitTest(Point p) const {
  const auto& kids = children();
  for (auto it = kids.rbegin(); it != kids.rend(); ++it)
    if (DisplayObject* h = hitIn(it->get(), p)) return h;
  return nullptr;
}

DisplayObject* Stage::tapTargetOf(DisplayObject* hit) {
  for (DisplayObject* o = hit; o; o = o->parent())
    if (o->hasTapListener()) return o;
  return nullptr;
}

DisplayObject* Stage::tapAt(Point p) {
  DisplayObject* target = tapTargetOf(hitTest(p));
  if (target) target->fireTap();
  return target;
}

}  // namespace platform
