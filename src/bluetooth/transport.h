// The station link: scan, connect, disconnect, and one request for one answer.
// It moves bytes only: frames are built and checked by the caller.
#pragma once

#include <qcoro/qcorotask.h>

#include <memory>
#include <string>
#include <vector>

#include "connexion.h"

namespace zelvo {

inline constexpr std::array<const char*, 3> FRAGMENTS_NOM = {"DALVEK", "BLE", "ZARO"};

bool nom_de_borne(const std::string& nom);

QCoro::Task<Resultat<std::vector<BorneTrouvee>>> scanner_bornes(Liaison liaison);

QCoro::Task<Resultat<void>> connecter_borne(Liaison liaison, std::string id,
                                            std::shared_ptr<EmplacementConnexion> connexion);

QCoro::Task<Resultat<void>> deconnecter_borne(std::shared_ptr<EmplacementConnexion> connexion);

// Holds the slot's lock from before the characteristics are looked up until the answer, the
// time limit or a failure; the time limit counts from the end of the write. A well-formed answer
// to another request of the code table is skipped (one trace line) under the same time limit.
QCoro::Task<Resultat<Octets>> echanger_trame(Liaison liaison,
                                             std::shared_ptr<EmplacementConnexion> connexion,
                                             Octets requete);

}  // namespace zelvo
