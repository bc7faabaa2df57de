#include "web/ui_thread_mailbox.h"

#include <QMetaObject>
#include <QObject>
#include <mutex>

namespace qinglan::web {

struct UiThreadMailbox::State {
  std::mutex mutex;
  QObject* receiver = nullptr;  // lives on the user-interface thread
};

void UiThreadMailbox::Sender::post(std::function<void()> work) const {
  std::lock_guard lock(state_->mutex);
  if (state_->receiver)
    QMetaObject::invokeMethod(state_->receiver, std::move(work), Qt::QueuedConnection);
}

UiThreadMailbox::UiThreadMailbox() : state_(std::make_shared<State>()) {
  state_->receiver = new QObject;
}

UiThreadMailbox::~UiThreadMailbox() {
  std::lock_guard lock(state_->mutex);
  // Deleting the receiver also discards the work posted to it.
  delete state_->receiver;
  state_->receiver = nullptr;
}

}  // namespace qinglan::web
