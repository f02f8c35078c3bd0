// An outcome that several coroutines may wait for: the first value settles it for all of them.
#pragma once

#include <coroutine>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "resultat.h"

namespace zelvo::qt {

class Issue {
  public:
    void tenir(Resultat<void> valeur) {
        if (valeur_) return;
        valeur_ = std::move(valeur);
        // A waiter resumed here may drop the last reference to this outcome: walk a copy.
        auto attentes = std::exchange(attentes_, {});
        for (auto h : attentes) h.resume();
    }
    bool tenue() const { return valeur_.has_value(); }
    bool reussie() const { return valeur_ && valeur_->has_value(); }

    struct Attente {
        std::shared_ptr<Issue> issue;
        bool await_ready() const { return issue->tenue(); }
        void await_suspend(std::coroutine_handle<> h) { issue->attentes_.push_back(h); }
        // NOLINTNEXTLINE(bugprone-unchecked-optional-access): resumed once the outcome is held
        Resultat<void> await_resume() const { return *issue->valeur_; }
    };
    static Attente attendre(std::shared_ptr<Issue> issue) { return {std::move(issue)}; }

  private:
    std::optional<Resultat<void>> valeur_;
    std::vector<std::coroutine_handle<>> attentes_;
};

}  // namespace zelvo::qt
