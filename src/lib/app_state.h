// The application's one piece of shared state: the connection slot.
#pragma once

#include <memory>

#include "connexion.h"

namespace zelvo {

struct AppState {
    // Created empty and unlocked at start; lives as long as the process, only its content changes.
    std::shared_ptr<EmplacementConnexion> connexion = std::make_shared<EmplacementConnexion>();
};

}  // namespace zelvo
