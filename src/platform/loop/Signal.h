/*
 * Calls a set of callbacks in the order they were connected. The signal owns the shared state and
 * each subscription holds only a weak reference to it plus a slot id, so either may be destroyed
 * first. There is no locking, so connecting, disconnecting and emitting must not overlap across
 * threads.
 */
#pragma once
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace platform {

// A list of listeners. connect() hands back a Subscription that disconnects when destroyed,
// so a listener never outlives its owner. Listeners may connect or disconnect while emitting.
template <typename... Args>
class Signal {
  struct Slot {
    std::uint64_t id;
    std::function<void(Args...)> fn;
    bool live = true;
  };
  struct State {
    std::vector<std::shared_ptr<Slot>> slots;
    // Starts at 1 because id 0 marks a subscription that holds nothing.
    std::uint64_t nextId = 1;
  };

 public:
  class Subscription {
   public:
    Subscription() = default;
    Subscription(std::weak_ptr<State> s, std::uint64_t id) : state_(std::move(s)), id_(id) {}
    // The members start out empty, so the disconnect inside the assignment does nothing here.
    Subscription(Subscription&& o) noexcept { *this = std::move(o); }
    Subscription& operator=(Subscription&& o) noexcept {
      if (this != &o) {
        disconnect();
        state_ = std::move(o.state_);
        id_ = std::exchange(o.id_, 0);
      }
      return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { disconnect(); }

    void disconnect() {
      if (auto s = state_.lock()) {
        auto& v = s->slots;
        // An emit in progress walks its own copy of the list, so erasing alone would not stop it:
        // if listener 1 disconnects listener 2, the cleared flag makes the loop skip 2.
        for (auto& slot : v)
          if (slot->id == id_) slot->live = false;
        v.erase(std::remove_if(v.begin(), v.end(), [&](auto& sl) { return sl->id == id_; }), v.end());
      }
      state_.reset();
      id_ = 0;
    }
    bool connected() const { return !state_.expired() && id_ != 0; }

   private:
    std::weak_ptr<State> state_;
    std::uint64_t id_ = 0;
  };

  Signal() : state_(std::make_shared<State>()) {}

  [[nodiscard]] Subscription connect(std::function<void(Args...)> fn) {
    auto id = state_->nextId++;
    state_->slots.push_back(std::make_shared<Slot>(Slot{id, std::move(fn)}));
    return Subscription(state_, id);
  }

  void emit(Args... args) {
    // The copy also keeps a slot's function alive while it disconnects itself; listeners added now
    // first run at the next emit.
    auto snapshot = state_->slots;  // listeners may change the list while we run
    auto keep = state_;
    for (auto& slot : snapshot)
      if (slot->live && slot->fn) slot->fn(args...);
  }

  bool empty() const { return state_->slots.empty(); }
  std::size_t size() const { return state_->slots.size(); }

 private:
  std::shared_ptr<State> state_;
};

}  // namespace platform
