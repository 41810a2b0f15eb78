#pragma once
#include <memory>

namespace platform {

// What a deferred call is owned by. Whoever schedules work that runs later on behalf of an object
// hands over the object's token; the work is dropped, unrun, once the token has expired.
using LifeToken = std::weak_ptr<void>;

// A life for objects that are not on the display tree (display objects have their own). Copying
// an owner gives the copy a life of its own. `renew()` ends everything owned so far while the
// owner lives on: a game that ends or restarts drops every step still pending for it.
class Lifetime {
 public:
  Lifetime() : life_(std::make_shared<char>()) {}
  Lifetime(const Lifetime&) : Lifetime() {}
  Lifetime& operator=(const Lifetime&) { return *this; }
  ~Lifetime() = default;

  LifeToken token() const { return life_; }
  void renew() { life_ = std::make_shared<char>(); }

 private:
  std::shared_ptr<char> life_;
};

}  // namespace platform
