#pragma once
#include <memory>
#include <string_view>
#include <vector>

#include "platform/display/DisplayObject.h"

namespace platform {

// A display object that owns children. Index 0 is the bottom of the stacking order.
class Container : public DisplayObject {
 public:
  Container() = default;
  ~Container() override;

  template <typename T>
  T* addChild(std::unique_ptr<T> child) {
    T* raw = child.get();
    addChildAt(std::move(child), static_cast<int>(children_.size()));
    return raw;
  }
  DisplayObject* addChildAt(std::unique_ptr<DisplayObject> child, int index);
  // Gives the child back to the caller (nullptr if it is not ours).
  std::unique_ptr<DisplayObject> removeChild(DisplayObject* child);
  int numChildren() const { return static_cast<int>(children_.size()); }
  DisplayObject* childAt(int index) const;
  int childIndex(const DisplayObject* child) const;
  void setChildIndex(DisplayObject* child, int index);
  void bringToFront(DisplayObject* child);
  void sendToBack(DisplayObject* child);
  DisplayObject* childByName(std::string_view name) const;
  // Walks names separated by '/', e.g. "gameView/answer_2_mov/answer_txt".
  DisplayObject* find(std::string_view path) const;
  template <typename T>
  T* findAs(std::string_view path) const {
    return dynamic_cast<T*>(find(path));
  }
  const std::vector<std::unique_ptr<DisplayObject>>& children() const { return children_; }

  // Union of the children on the current frame, in this object's units.
  Rect localBounds() const override;
  void enterFrame() override;
  Container* asContainer() override { return this; }

  bool mouseChildren() const { return mouseChildren_; }
  void setMouseChildren(bool v) { mouseChildren_ = v; }

 private:
  std::vector<std::unique_ptr<DisplayObject>> children_;
  bool mouseChildren_ = true;
};

}  // namespace platform
