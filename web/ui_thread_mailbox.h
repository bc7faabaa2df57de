// Hands work from any thread to the user-interface thread's event loop.
#pragma once

#include <functional>
#include <memory>

namespace qinglan::web {

class UiThreadMailbox {
  struct State;

 public:
  // Thread-safe; may outlive the mailbox, whose later posts are dropped.
  class Sender {
   public:
    void post(std::function<void()> work) const;

   private:
    friend class UiThreadMailbox;
    explicit Sender(std::shared_ptr<State> state) : state_(std::move(state)) {}
    std::shared_ptr<State> state_;
  };

  // Made on the user-interface thread. Work still waiting when the mailbox
  // is destroyed never runs.
  UiThreadMailbox();
  ~UiThreadMailbox();
  UiThreadMailbox(const UiThreadMailbox&) = delete;
  UiThreadMailbox& operator=(const UiThreadMailbox&) = delete;

  Sender sender() const { return Sender(state_); }

 private:
  std::shared_ptr<State> state_;
};

}  // namespace qinglan::web
