// Long work of a command on a worker thread while a progress dialog with
// Cancel keeps the window responsive.
#pragma once

#include <QEventLoop>
#include <QProgressDialog>
#include <QTimer>

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <thread>

namespace commandprogress {

// What the work reports: how much of how much is done; false once cancelled.
using Progress = std::function<bool(std::uint64_t done, std::uint64_t total)>;

inline constexpr int kSteps = 1000;
inline constexpr int kPollMs = 50;

// Runs `work` on a worker thread while a progress dialog shows how far it
// reports to be; Cancel is handed to the work at its next report. What the
// work raises is raised again here, on the caller's thread.
template <typename Work> auto WithProgress(QWidget* parent, const QString& label, Work work) {
    std::atomic<std::uint64_t> done{0};
    std::atomic<std::uint64_t> total{0};
    std::atomic<bool> cancelled{false};
    std::atomic<bool> finished{false};
    const Progress progress = [&](std::uint64_t part, std::uint64_t all) {
        done = part;
        total = all;
        return !cancelled;
    };
    QProgressDialog dialog(label, QStringLiteral("キャンセル"), 0, kSteps, parent);
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
    dialog.setMinimumDuration(0);
    QObject::connect(&dialog, &QProgressDialog::canceled, [&] {
        cancelled = true;
        dialog.setLabelText(QStringLiteral("取り消しています..."));
    });
    decltype(work(progress)) result;
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (dialog.wasCanceled()) // Escape, or the dialog closed
            cancelled = true;
        const std::uint64_t all = total;
        if (all)
            dialog.setValue(int(done * kSteps / all));
        if (finished)
            loop.quit();
    });
    std::exception_ptr raised;
    std::thread worker([&] {
        try {
            result = work(progress);
        } catch (...) {
            raised = std::current_exception();
        }
        finished = true;
    });
    poll.start(kPollMs);
    dialog.show();
    loop.exec();
    worker.join();
    if (raised)
        std::rethrow_exception(raised);
    return result;
}

} // namespace commandprogress
