// Runs a piece of work on the user-interface thread and waits for it.
#pragma once

#include <QMetaObject>
#include <QObject>
#include <QThread>
#include <type_traits>

namespace qinglan::ui::qt {

// On the thread of `context` the work runs directly; from another thread it is
// queued to that thread and the caller waits until it is done.
template <typename Work>
auto runOnThreadOf(QObject& context, Work&& work) -> decltype(work()) {
  using Result = decltype(work());
  if (QThread::currentThread() == context.thread()) return work();
  if constexpr (std::is_void_v<Result>) {
    QMetaObject::invokeMethod(
        &context, [&work] { work(); }, Qt::BlockingQueuedConnection);
  } else {
    Result result{};
    QMetaObject::invokeMethod(
        &context, [&work, &result] { result = work(); }, Qt::BlockingQueuedConnection);
    return result;
  }
}

}  // namespace qinglan::ui::qt
