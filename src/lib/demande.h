// One request to the connected station and its checked answer, the one way every command talks to
// it: the exchange, the frame's check, the answer's code, and the text of each failure.
#pragma once

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "commandes.h"
#include "trame.h"

namespace zelvo {

// A wrong answer code, followed by that code in two hexadecimal digits. The version and history
// commands say it in one word order, the clock command in the other.
inline constexpr std::string_view MAUVAISE_REPONSE_CMD = "Mauvaise réponse CMD: 0x";
inline constexpr std::string_view MAUVAISE_CMD_REPONSE = "Mauvaise CMD réponse: 0x";
// The answer's code is not looked at (ReponseBorne::attendue still tells).
inline constexpr std::string_view CODE_NON_EXAMINE;

// What a command asks and how it takes the answer. Keep it trivially destructible, or pass it
// named: g++ 12 destroys a braced temporary of a co_await's call twice.
struct Demande {
    std::uint8_t code;
    // The failure when verifier_trame refuses the answer.
    std::string_view trame_invalide;
    // The failure when the answer's code is not the request's + 1, or CODE_NON_EXAMINE.
    std::string_view mauvais_code;
    // What a failed exchange gives instead of its own text, unchanged when null.
    std::string (*echange_echoue)(const std::string& texte) = nullptr;
};

// An answer that verifier_trame accepted.
struct ReponseBorne {
    Octets trame;
    bool attendue = false;  // its code is the request's + 1

    std::span<const std::uint8_t> donnees() const { return donnees_trame(trame); }
};

QCoro::Task<Resultat<ReponseBorne>> demander(Contexte ctx, Demande demande,
                                             std::span<const std::uint8_t> donnees = {});

}  // namespace zelvo
