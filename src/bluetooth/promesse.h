// A value that arrives once, from whichever Qt signal comes first; a coroutine awaits it.
// Shared, because the signal connections outlive the co_await expression.
#pragma once

#include <coroutine>
#include <memory>
#include <optional>
#include <utility>

namespace zelvo {

template <class T>
class Promesse {
  public:
    static std::shared_ptr<Promesse> creer() { return std::make_shared<Promesse>(); }

    // Only the first value counts.
    void tenir(T valeur) {
        if (valeur_) return;
        valeur_ = std::move(valeur);
        if (auto h = std::exchange(attente_, nullptr)) h.resume();
    }
    bool tenue() const { return valeur_.has_value(); }

    struct Attente {
        Promesse* p;
        bool await_ready() const { return p->valeur_.has_value(); }
        void await_suspend(std::coroutine_handle<> h) { p->attente_ = h; }
        // NOLINTNEXTLINE(bugprone-unchecked-optional-access): resumed once tenir() set it
        T await_resume() { return std::move(*p->valeur_); }
    };
    Attente operator co_await() { return {this}; }

  private:
    std::optional<T> valeur_;
    std::coroutine_handle<> attente_;
};

}  // namespace zelvo
