#pragma once
#include <memory>
#include <stdexcept>

namespace vz {

// The single-instance convention of the game's services: getInstance() makes the instance on
// first use; constructing a second one throws the class's own message. Tests start from fresh
// instances with resetInstance().
template <typename T>
class SingleInstance {
 public:
  static T& getInstance() {
    if (!raw()) owned().reset(new T());
    return *static_cast<T*>(raw());
  }
  static bool hasInstance() { return raw() != nullptr; }
  // Hands the instance made by getInstance() to a new owner (the stage, for screens).
  static std::unique_ptr<T> releaseInstance() { return std::move(owned()); }
  // Forgets the instance, destroying it if getInstance() still owns it.
  static void resetInstance() {
    owned().reset();
    raw() = nullptr;
  }

 protected:
  explicit SingleInstance(const char* secondConstructionMessage) {
    if (raw()) throw std::logic_error(secondConstructionMessage);
    raw() = this;
  }
  ~SingleInstance() {
    if (raw() == this) raw() = nullptr;
  }
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

 private:
  // The base is recorded, not the T: while the bases are being built there is no T yet to
  // point at. It is cast to T only once built, in getInstance().
  static SingleInstance*& raw() {
    static SingleInstance* p = nullptr;
    return p;
  }
  static std::unique_ptr<T>& owned() {
    static std::unique_ptr<T> p;
    return p;
  }
};

}  // namespace vz
