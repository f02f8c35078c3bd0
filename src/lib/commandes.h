// The ten commands the page can call by name. Each returns its record or a French text.
#pragma once

#include <qcoro/qcorotask.h>

#include <functional>
#include <string>
#include <vector>

#include "app_state.h"
#include "cp56time2a.h"
#include "enregistrements.h"
#include "transport.h"

namespace zelvo {

// What a command runs with: the shared state, the link, and the clock it sends to the station.
struct Contexte {
    AppState& etat;
    Liaison liaison;
    std::function<HeureLocale()> horloge = heure_locale_actuelle;
};

QCoro::Task<Resultat<std::vector<BorneTrouvee>>> cmd_scanner(Contexte ctx);
QCoro::Task<Resultat<void>> cmd_connecter(Contexte ctx, std::string borne_id);
QCoro::Task<Resultat<void>> cmd_deconnecter(Contexte ctx);
QCoro::Task<Resultat<bool>> cmd_test_bluetooth(Contexte ctx);
QCoro::Task<Resultat<StatutBorne>> cmd_statut(Contexte ctx);
QCoro::Task<Resultat<VersionBorne>> cmd_version(Contexte ctx);
QCoro::Task<Resultat<HistoriqueBorne>> cmd_historique(Contexte ctx);
QCoro::Task<Resultat<bool>> cmd_sync_heure(Contexte ctx);
QCoro::Task<Resultat<bool>> cmd_demarrer_charge(Contexte ctx);
QCoro::Task<Resultat<bool>> cmd_charge_forcee(Contexte ctx);

}  // namespace zelvo
