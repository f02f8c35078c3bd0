// Whatever bytes the station sends, every command gives its result or one of its own French
// texts; the sanitizer build shows that nothing reads out of bounds on the way.
#include <gtest/gtest.h>

#include <random>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "banc.h"

namespace zelvo::test {
namespace {

class EntreesQuelconques : public Banc {};

// Random answers of three kinds: any bytes, well-formed frames with any code and data, and the
// documented status answer with a few bytes changed.
class Generateur {
  public:
    explicit Generateur(std::uint32_t graine) : alea_(graine) {}

    Octets trame() {
        switch (tirer(0, 2)) {
            case 0:
                return octets(tirer(0, 600));
            case 1: {
                const auto code = static_cast<std::uint8_t>(tirer(0, 255));
                return trame_borne(code, octets(tirer(0, 255)));
            }
            default: {
                Octets t = trame_borne(0x10, donnees_statut_exemple());
                for (int i = tirer(1, 3); i > 0; --i)
                    t[tirer(0, static_cast<int>(t.size()) - 1)] ^= 1 << tirer(0, 7);
                return t;
            }
        }
    }
    // A history page: well formed, with any total, count and entries.
    Octets page() {
        Octets d{static_cast<std::uint8_t>(tirer(0, 255)),
                 static_cast<std::uint8_t>(tirer(0, 255))};
        const Octets reste = octets(tirer(0, 253));
        d.insert(d.end(), reste.begin(), reste.end());
        return tirer(0, 9) == 0 ? trame() : trame_borne(0x18, d);
    }

  private:
    int tirer(int min, int max) { return std::uniform_int_distribution<int>(min, max)(alea_); }
    Octets octets(int n) {
        Octets o(static_cast<std::size_t>(n));
        for (auto& b : o) b = static_cast<std::uint8_t>(tirer(0, 255));
        return o;
    }
    std::mt19937 alea_;
};

struct Commande {
    const char* nom;
    const char* textes;  // the command's own failure texts
    bool paginee = false;
};

TEST_F(EntreesQuelconques, ResultatOuTexteFrancais) {
    const std::vector<Commande> commandes = {
        {"cmd_statut", "Trame invalide|Données trop courtes : \\d+ octets"},
        {"cmd_version",
         "Trame invalide|Mauvaise réponse CMD: 0x[0-9A-F]{2}|Données version trop courtes : \\d+ "
         "octets"},
        {"cmd_historique",
         "Trame historique invalide \\(index_depart=\\d+\\)|Mauvaise réponse CMD: 0x[0-9A-F]{2}|"
         "Réponse historique trop courte",
         true},
        {"cmd_sync_heure", "Réponse sync heure invalide|Mauvaise CMD réponse: 0x[0-9A-F]{2}"},
        {"cmd_test_bluetooth", "Trame de réponse invalide"},
        {"cmd_demarrer_charge", "Réponse invalide"},
        {"cmd_charge_forcee", "Réponse invalide"},
    };
    // Answer codes of the requests the application sends: one of them answering another request
    // is skipped, and with nothing else coming the exchange runs out of time.
    const std::set<std::uint8_t> codes_reponses = {0x02, 0x10, 0x12, 0x16, 0x18, 0x1A, 0xF1};
    auto generateur = std::make_shared<Generateur>(20260604);
    auto derniere = std::make_shared<Octets>();
    for (const auto& c : commandes) {
        const std::regex textes(std::string("^(") + c.textes + ")$");
        auto borne = brancher([generateur, derniere, paginee = c.paginee](const Octets&) {
            *derniere = paginee ? generateur->page() : generateur->trame();
            return std::vector<Envoi>{reponse(*derniere)};
        });
        for (int i = 0; i < 300; ++i) {
            SCOPED_TRACE(std::string(c.nom) + " #" + std::to_string(i));
            trace.vider();
            const Reponse r = appeler(c.nom);
            if (r.ok) {
                EXPECT_TRUE(Json::accept(r.texte)) << r.texte;
            } else if (r.texte == "Timeout : pas de réponse de la borne") {
                const std::uint8_t requete = central->ecritures().back().at(2);
                const std::uint8_t recu = derniere->at(2);
                EXPECT_TRUE(codes_reponses.contains(recu) && recu != requete + 1)
                    << liste_octets(*derniere);
            } else {
                EXPECT_TRUE(std::regex_match(r.texte, textes)) << r.texte;
            }
        }
    }
}

TEST_F(EntreesQuelconques, LaConnexionReussitQuoiQueDiseLHorloge) {
    auto generateur = std::make_shared<Generateur>(7);
    central->ajouter({.adresse = ADRESSE_A, .script = [generateur](const Octets&) {
                          return std::vector<Envoi>{reponse(generateur->trame())};
                      }});
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(appeler("cmd_connecter", {{"borneId", "0A:1B:2C:3D:4E:5F"}}).texte, "null");
    }
}

}  // namespace
}  // namespace zelvo::test
