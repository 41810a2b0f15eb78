#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/display/Geometry.h"

namespace platform {

class Container;
class Stage;
class Canvas;

// Anything on the display tree. Position, scale, rotation (degrees), alpha, visibility and a
// multiplying colour tint; width and height are the scaled size of what it shows, and setting
// them sets the scale, as the game's layout code expects.
class DisplayObject {
 public:
  DisplayObject();
  virtual ~DisplayObject();
  DisplayObject(const DisplayObject&) = delete;
  DisplayObject& operator=(const DisplayObject&) = delete;

  const std::string& name() const { return name_; }
  void setName(std::string n) { name_ = std::move(n); }

  // Every setter that changes what is drawn marks the object for the next frame (see
  // "Drawing" in docs/architecture.md); one that leaves the value as it was marks nothing.
  double x() const { return x_; }
  double y() const { return y_; }
  void setX(double v) { set(x_, v); }
  void setY(double v) { set(y_, v); }
  void setPosition(double x, double y) {
    set(x_, x);
    set(y_, y);
  }
  double scaleX() const { return scaleX_; }
  double scaleY() const { return scaleY_; }
  void setScaleX(double v) { set(scaleX_, v); }
  void setScaleY(double v) { set(scaleY_, v); }
  void setScale(double v) {
    set(scaleX_, v);
    set(scaleY_, v);
  }
  double rotation() const { return rotation_; }
  void setRotation(double deg) { set(rotation_, deg); }
  double alpha() const { return alpha_; }
  void setAlpha(double a) { set(alpha_, a); }
  bool visible() const { return visible_; }
  void setVisible(bool v);
  Color tint() const { return tint_; }
  void setTint(Color c) {
    if (c == tint_) return;
    tint_ = c;
    markChanged();
  }
  // The point of the object's own units that x,y place and that rotation and scale turn around.
  Point pivot() const { return pivot_; }
  void setPivot(Point p) {
    if (p.x == pivot_.x && p.y == pivot_.y) return;
    pivot_ = p;
    markChanged();
  }

  // What the object shows, in its own units before its own transform.
  virtual Rect localBounds() const { return {}; }
  double width() const;
  double height() const;
  void setWidth(double w);
  void setHeight(double h);

  Container* parent() const { return parent_; }
  Stage* stage() const;
  Transform localTransform() const;
  Transform worldTransform() const;
  Rect worldBounds() const;
  // Visible itself, every ancestor visible, and on a stage.
  bool shownOnStage() const;
  // "parent/child/name" from the stage down (for messages and tests).
  std::string path() const;

  // Taps. An object takes part in hit testing while mouseEnabled; the tap goes to the nearest
  // object (itself or an ancestor) that has a tap listener.
  bool mouseEnabled() const { return mouseEnabled_; }
  void setMouseEnabled(bool v) { mouseEnabled_ = v; }
  void setTapListener(std::function<void()> fn) { tap_ = std::move(fn); }
  void removeTapListener() { tap_ = nullptr; }
  bool hasTapListener() const { return static_cast<bool>(tap_); }
  void fireTap();
  // Whether this object draws content of its own that can be hit (containers do not).
  virtual bool hasOwnContent() const { return false; }

  // A rectangle that clips what this object draws: the mask object's world bounds. The mask is
  // held weakly: once the mask object is gone, nothing clips.
  void setMask(DisplayObject* m);
  DisplayObject* mask() const { return maskLife_.expired() ? nullptr : mask_; }

  // A clip's timeline may take a child off its current frame: then it is neither drawn nor hit.
  bool onTimeline() const { return onTimeline_; }
  void setOnTimeline(bool v);

  // Lives exactly as long as the object: tweens and listeners hold a weak reference to it.
  std::weak_ptr<void> lifeToken() const { return life_; }

  // How many display objects exist now, on a stage or not (long runs check that none pile up).
  static std::size_t liveCount();

  // Draws the object's own content (children are walked by the renderer).
  virtual void draw(Canvas&, const Transform& /*world*/, double /*alpha*/, Color /*tint*/) {}
  // The part of its own units that draw() may paint (antialiased edges included); the renderer
  // redraws this area, moved with the object, when the object changes.
  virtual Rect drawnArea() const { return {}; }
  // Called once per timeline frame for every object on the stage, hidden or not.
  virtual void enterFrame() {}
  // Whether the object needs timeline frames to come (a playing clip does).
  virtual bool wantsFrames() const { return false; }

  virtual Container* asContainer() { return nullptr; }
  const Container* asContainer() const { return const_cast<DisplayObject*>(this)->asContainer(); }

 protected:
  // What the object draws changed in a way its properties do not show (new words, other art):
  // its area is drawn again on the next frame. Marks nothing while the object is not shown.
  void markChanged();
  // Something that decides which clips take frame steps changed (visibility, the tree, a clip
  // started or stopped): the stage works out again whether it needs frames.
  static void frameDemandChanged();

 private:
  friend class Container;
  friend class Stage;
  friend class DamageTracker;
  template <typename T>
  void set(T& field, T v) {
    if (field == v) return;
    field = v;
    markChanged();
  }
  std::string name_;
  double x_ = 0, y_ = 0, scaleX_ = 1, scaleY_ = 1, rotation_ = 0, alpha_ = 1;
  bool visible_ = true;
  Color tint_{};
  Point pivot_{};
  Container* parent_ = nullptr;
  bool mouseEnabled_ = true;
  bool onTimeline_ = true;
  std::function<void()> tap_;
  DisplayObject* mask_ = nullptr;
  std::weak_ptr<void> maskLife_;
  std::shared_ptr<int> life_;
  // Change tracking: what this object and its children covered on screen when last drawn (in
  // stage pixels), whether it changed since, and whether some object uses it as a mask.
  Rect painted_{};
  bool dirty_ = false;
  bool usedAsMask_ = false;
  // Where it came in the order of drawing at the last collect (parents before children, each
  // child after the one below it), and whether a child that had been drawn left this container
  // or moved in its stack since: what is drawn before an object is then no longer what it was.
  std::uint32_t paintOrder_ = 0;
  bool restacked_ = false;
};

}  // namespace platform
