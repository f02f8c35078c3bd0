// An asynchronous lock over a value: one holder at a time, waiters served in arrival order.
// A waiting coroutine is suspended; it holds no thread. All users run on one thread (the
// station thread), so the lock needs no atomic state.
#pragma once

#include <coroutine>
#include <deque>
#include <utility>

namespace zelvo {

template <class T>
class VerrouFifo {
  public:
    class Garde {
      public:
        Garde() = default;
        explicit Garde(VerrouFifo* v) : verrou_(v) {}
        Garde(Garde&& autre) noexcept : verrou_(std::exchange(autre.verrou_, nullptr)) {}
        Garde& operator=(Garde&& autre) noexcept {
            if (this != &autre) {
                liberer();
                verrou_ = std::exchange(autre.verrou_, nullptr);
            }
            return *this;
        }
        Garde(const Garde&) = delete;
        Garde& operator=(const Garde&) = delete;
        ~Garde() { liberer(); }

        T& operator*() const { return verrou_->valeur_; }
        T* operator->() const { return &verrou_->valeur_; }

        void liberer() {
            if (auto* v = std::exchange(verrou_, nullptr)) v->rendre();
        }

      private:
        VerrouFifo* verrou_ = nullptr;
    };

    class Prise {
      public:
        explicit Prise(VerrouFifo* v) : verrou_(v) {}
        bool await_ready() const noexcept {
            if (verrou_->pris_) return false;
            verrou_->pris_ = true;
            return true;
        }
        void await_suspend(std::coroutine_handle<> h) { verrou_->attente_.push_back(h); }
        Garde await_resume() const noexcept { return Garde(verrou_); }

      private:
        VerrouFifo* verrou_;
    };

    VerrouFifo() = default;
    explicit VerrouFifo(T valeur) : valeur_(std::move(valeur)) {}
    VerrouFifo(const VerrouFifo&) = delete;
    VerrouFifo& operator=(const VerrouFifo&) = delete;

    // co_await verrou.prendre() gives a Garde; the lock is released when the Garde goes.
    Prise prendre() { return Prise(this); }

    bool pris() const { return pris_; }
    std::size_t en_attente() const { return attente_.size(); }

  private:
    // The lock passes straight to the first waiter, so nobody can slip in between.
    void rendre() {
        if (attente_.empty()) {
            pris_ = false;
            return;
        }
        auto suivant = attente_.front();
        attente_.pop_front();
        suivant.resume();
    }

    T valeur_{};
    bool pris_ = false;
    std::deque<std::coroutine_handle<>> attente_;
};

}  // namespace zelvo
