// Putting a station in the connection slot as a successful connection would, and reading it.
#pragma once

#include <qcoro/qcorotask.h>

#include <memory>

#include "app_state.h"

namespace zelvo::test {

inline QCoro::Task<void> poser(std::shared_ptr<EmplacementConnexion> slot,
                               std::shared_ptr<Peripherique> p) {
    auto garde = co_await slot->prendre();
    *garde = ConnexionBorne{std::move(p)};
}

inline QCoro::Task<std::shared_ptr<Peripherique>> lire(std::shared_ptr<EmplacementConnexion> slot) {
    auto garde = co_await slot->prendre();
    co_return garde->has_value() ? (*garde)->peripherique : nullptr;
}

}  // namespace zelvo::test
