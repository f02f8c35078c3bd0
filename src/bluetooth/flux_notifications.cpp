/*
 * Queues notifications for a single waiting coroutine, which a push, the end of the stream or a
 * timer resumes directly, inside the call that woke it.
 */
#include "flux_notifications.h"

namespace zelvo {

void FluxNotifications::pousser(Notification n) {
    if (termine_) return;
    file_.push_back(std::move(n));
    reveiller();
}

void FluxNotifications::terminer() {
    termine_ = true;
    reveiller();
}

void FluxNotifications::reveiller() {
    // Cleared before resuming, because the reader may await again during `resume` and store a new
    // handle.
    if (auto h = std::exchange(lecteur_, nullptr)) h.resume();
}

FluxNotifications::Attente FluxNotifications::lire(std::chrono::milliseconds limite) {
    return Attente(shared_from_this(), limite);
}

void FluxNotifications::Attente::await_suspend(std::coroutine_handle<> h) {
    flux_->lecteur_ = h;
    minuteur_.reset(new QTimer());
    minuteur_->setSingleShot(true);
    minuteur_->setTimerType(Qt::PreciseTimer);
    auto* flux = flux_.get();
    QObject::connect(minuteur_.get(), &QTimer::timeout, [flux] { flux->reveiller(); });
    minuteur_->start(limite_);
}

Lecture FluxNotifications::Attente::await_resume() {
    if (minuteur_) minuteur_->stop();
    flux_->lecteur_ = nullptr;
    // The queue is checked first, so notifications pushed before `terminer` are still delivered,
    // one per read, ahead of FinDeFlux.
    if (!flux_->file_.empty()) {
        Notification n = std::move(flux_->file_.front());
        flux_->file_.pop_front();
        return n;
    }
    if (flux_->termine_) return FinDeFlux{};
    return DelaiEcoule{};
}

}  // namespace zelvo
