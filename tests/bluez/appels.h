// What the suites against the simulated stations share: one application state and the Qt central,
// the page's commands called on them, and the simulator's log read back.
#pragma once

#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>
#include <qcoro/qcorotimer.h>

#include <memory>
#include <string>
#include <vector>

#include "qt_central.h"
#include "registre.h"
#include "simulateur.h"

namespace zelvo::test {

class Appels : public testing::Test {
  protected:
    // A suite's SetUpTestSuite opens with its own limits, its TearDownTestSuite closes.
    static void ouvrir(const Delais& delais) {
        delais_ = delais;
        etat_ = new AppState;
        central_ = std::make_shared<QtCentral>(delais);
    }
    static void fermer() {
        delete etat_;
        etat_ = nullptr;
        central_.reset();
    }

    static Contexte contexte() { return Contexte{*etat_, Liaison{central_, delais_}}; }

    static QCoro::Task<Reponse> lancer(const std::string& nom, Json args = Json::object()) {
        return executer_appel(contexte(), Appel{nom, std::move(args)});
    }
    static QCoro::Task<Reponse> lancer_connexion(const char* adresse) {
        return lancer("cmd_connecter", {{"borneId", adresse}});
    }
    static Reponse appeler(const std::string& nom, Json args = Json::object()) {
        return QCoro::waitFor(lancer(nom, std::move(args)));
    }
    static Reponse connecter(const char* adresse) {
        return QCoro::waitFor(lancer_connexion(adresse));
    }

    // The soft version names the station that answers.
    static std::string station_qui_repond() {
        const Reponse r = appeler("cmd_version");
        if (!r.ok) return r.texte;
        return Json::parse(r.texte)["version_soft"].get<std::string>();
    }

    static bool station_dans_emplacement() {
        auto tache = [](std::shared_ptr<EmplacementConnexion> c) -> QCoro::Task<bool> {
            auto garde = co_await c->prendre();
            co_return garde->has_value();
        };
        return QCoro::waitFor(tache(etat_->connexion));
    }

    static std::size_t marque() { return journal().size(); }

    static std::vector<Json> evenements(const std::string& adresse, std::size_t depuis,
                                        const std::string& evenement) {
        auto tout = journal();
        std::vector<Json> retenus;
        for (std::size_t i = depuis; i < tout.size(); ++i) {
            if (tout[i].value("address", "") == adresse && tout[i]["event"] == evenement) {
                retenus.push_back(tout[i]);
            }
        }
        return retenus;
    }

    // Runs the event loop until the simulator logs `evenement` for `adresse` (20 s at most).
    static bool attendre_evenement(const std::string& adresse, std::size_t depuis,
                                   const std::string& evenement) {
        auto tache = [](std::string adresse, std::size_t depuis,
                        std::string evenement) -> QCoro::Task<bool> {
            for (int i = 0; i < 1000; ++i) {
                if (!evenements(adresse, depuis, evenement).empty()) co_return true;
                co_await QCoro::sleepFor(std::chrono::milliseconds(20));
            }
            co_return false;
        };
        return QCoro::waitFor(tache(adresse, depuis, evenement));
    }

    static inline AppState* etat_ = nullptr;
    static inline std::shared_ptr<Central> central_;
    static inline Delais delais_;
};

}  // namespace zelvo::test
