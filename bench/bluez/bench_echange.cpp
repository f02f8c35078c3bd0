// Round trips over D-Bus against the simulated stations: one exchange (subscribe, write,
// notification) and a whole connection followed by a 255-session history.
//   bench_echange [N]   (N exchanges, default 200)
#include <qcoro/qcorotask.h>

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "qt_central.h"
#include "registre.h"
#include "simulateur.h"
#include "trace.h"

using namespace zelvo;
using Horloge = std::chrono::steady_clock;

namespace {

double ms(Horloge::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

double mediane(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

Reponse appeler(const Contexte& ctx, const char* nom, Json args = Json::object()) {
    return QCoro::waitFor(executer_appel(ctx, Appel{nom, std::move(args)}));
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int n = argc > 1 ? std::atoi(argv[1]) : 200;
    if (!test::demarrer_simulateur(ZELVO_RACINE "/tools/simulator/scenarios/big.json")) return 1;
    if (!std::getenv("ZELVO_TRACE")) definir_sortie_trace([](std::string_view) {});

    AppState etat;
    const auto scan = std::chrono::milliseconds(500);
    Contexte ctx{etat,
                 Liaison{std::make_shared<QtCentral>(), Delais{scan, scan, Delais{}.reponse}}};
    const Json servis = test::attendu("0A:1B:2C:3D:4E:5F");

    std::vector<double> connexions, historiques, echanges;
    for (int essai = 0; essai < 5; ++essai) {
        auto t0 = Horloge::now();
        Reponse c = appeler(ctx, "cmd_connecter", {{"borneId", "0A:1B:2C:3D:4E:5F"}});
        auto t1 = Horloge::now();
        Reponse h = appeler(ctx, "cmd_historique");
        auto t2 = Horloge::now();
        if (!c.ok || !h.ok) {
            std::fprintf(stderr, "échec à l%sessai %d : %s %s\n", "'", essai, c.texte.c_str(),
                         h.texte.c_str());
            for (const auto& l : test::journal()) std::fprintf(stderr, "%s\n", l.dump().c_str());
            test::arreter_simulateur();
            return 1;
        }
        connexions.push_back(ms(t1 - t0) - ms(scan));
        historiques.push_back(ms(t2 - t1));
        appeler(ctx, "cmd_deconnecter");
    }
    appeler(ctx, "cmd_connecter", {{"borneId", "0A:1B:2C:3D:4E:5F"}});
    for (int i = 0; i < n; ++i) {
        auto t0 = Horloge::now();
        Reponse r = appeler(ctx, "cmd_test_bluetooth");
        echanges.push_back(ms(Horloge::now() - t0));
        if (!r.ok) return 1;
    }
    std::printf("échange (abonnement + écriture + notification), médiane de %d : %.2f ms\n", n,
                mediane(echanges));
    std::printf("connexion sans son scan fixe (horloge réglée incluse), médiane de 5 : %.1f ms\n",
                mediane(connexions));
    std::printf("historique de %zu sessions, médiane de 5 : %.1f ms\n",
                servis["historique"]["entrees"].size(), mediane(historiques));
    std::printf("connexion + historique sans le scan : %.1f ms\n",
                mediane(connexions) + mediane(historiques));
    test::arreter_simulateur();
    return 0;
}
