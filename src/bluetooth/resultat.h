// Failures are values: a French text, never an exception.
#pragma once

#include <expected>
#include <string>

namespace zelvo {

template <class T>
using Resultat = std::expected<T, std::string>;

inline std::unexpected<std::string> echec(std::string texte) {
    return std::unexpected(std::move(texte));
}

}  // namespace zelvo
