// A stream of notifications from one peripheral, fed by the central and read by one exchange.
// It carries only what arrives while it is open; dropping it closes it.
#pragma once

#include <QObject>
#include <QTimer>
#include <chrono>
#include <coroutine>
#include <deque>
#include <memory>
#include <string>
#include <variant>

#include "octets.h"

namespace zelvo {

struct Notification {
    std::string uuid;  // characteristic, 128-bit, lower case
    Octets valeur;
};

struct FinDeFlux {};
struct DelaiEcoule {};
using Lecture = std::variant<Notification, FinDeFlux, DelaiEcoule>;

class FluxNotifications : public std::enable_shared_from_this<FluxNotifications> {
  public:
    // Producer side (the central, on the same thread).
    void pousser(Notification n);
    void terminer();
    bool termine() const { return termine_; }

    // Consumer side: the next notification, the end of the stream, or the time limit passing.
    class Attente;
    Attente lire(std::chrono::milliseconds limite);

  private:
    void reveiller();

    std::deque<Notification> file_;
    bool termine_ = false;
    std::coroutine_handle<> lecteur_;
};

class FluxNotifications::Attente {
  public:
    Attente(std::shared_ptr<FluxNotifications> flux, std::chrono::milliseconds limite)
        : flux_(std::move(flux)), limite_(limite) {}
    bool await_ready() const {
        return !flux_->file_.empty() || flux_->termine_ || limite_.count() <= 0;
    }
    void await_suspend(std::coroutine_handle<> h);
    Lecture await_resume();

  private:
    std::shared_ptr<FluxNotifications> flux_;
    std::chrono::milliseconds limite_;
    // The timer may be the one whose signal resumed us: delete it later, never inside its signal.
    struct SuppressionDifferee {
        void operator()(QTimer* t) const {
            t->stop();
            t->deleteLater();
        }
    };
    std::unique_ptr<QTimer, SuppressionDifferee> minuteur_;
};

}  // namespace zelvo
