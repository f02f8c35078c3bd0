// Round trips over D-Bus against the simulated stations (bench/bluez/bornes.json), the application
// against a bare Qt Bluetooth client: medians, and the ratios to the bare client.
#include <qcoro/qcorotask.h>

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "client_nu.h"
#include "qt_central.h"
#include "registre.h"
#include "simulateur.h"
#include "trace.h"
#include "trame.h"

using namespace zelvo;
using Horloge = std::chrono::steady_clock;

namespace {

const char* const GRANDE = "0A:1B:2C:3D:4E:5F";              // 255 sessions
const char* const PETITE_APPLICATION = "0A:1B:2C:3D:4E:60";  // 10 sessions: one page
const char* const PETITE_CLIENT_NU = "0A:1B:2C:3D:4E:61";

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

QByteArray en_qt(const Octets& o) {
    return {reinterpret_cast<const char*>(o.data()), qsizetype(o.size())};
}

const Octets TRAME_STATUT = construire_trame(code::STATUT, {});
const Octets TRAME_PAGE = [] {
    const std::uint8_t depart = 0;
    return construire_trame(code::HISTORIQUE, std::span(&depart, 1));
}();

// Times one call of `f`, which must succeed.
bool chronometrer(std::vector<double>& durees, const std::function<bool()>& f) {
    const auto t0 = Horloge::now();
    if (!f()) return false;
    durees.push_back(ms(Horloge::now() - t0));
    return true;
}

// The bare client alone, driven line by line (bench/app/echange, bench/realstack).
int client_nu_seul(const char* adresse) {
    banc::ClientNu client;
    QString erreur;
    if (!client.connecter(QString::fromLatin1(adresse), erreur)) {
        std::fprintf(stderr, "client nu : %s\n", qPrintable(erreur));
        return 1;
    }
    std::printf("pret\n");
    std::fflush(stdout);
    const QByteArray statut = en_qt(TRAME_STATUT), page = en_qt(TRAME_PAGE);
    for (std::string ligne; std::getline(std::cin, ligne);) {
        const auto t0 = Horloge::now();
        // "abonne …": notifications enabled again before the write, as the protocol does.
        const bool abonner = ligne.starts_with("abonne ");
        if (abonner) ligne.erase(0, std::strlen("abonne "));
        const bool ok = (!abonner || client.abonner()) &&
                        !client.echanger(ligne == "page" ? page : statut).isEmpty();
        std::printf("%.3f\n", ok ? ms(Horloge::now() - t0) : -1.0);
        std::fflush(stdout);
    }
    return 0;
}

// The application's exchange and command beside the bare client on a station already served
// (the real stack's, bench/realstack), all in this process on one thread, in turns: the bare
// client subscribed once, the bare client subscribing before every write (the protocol's
// steps), the application's exchange alone, and cmd_statut.
int pile(const char* adresse, int n) {
    if (!std::getenv("ZELVO_TRACE")) definir_sortie_trace([](std::string_view) {});
    AppState etat;
    Contexte ctx{etat, Liaison{std::make_shared<QtCentral>(), Delais{}}};
    banc::ClientNu client;
    QString erreur;
    if (!client.connecter(QString::fromLatin1(adresse), erreur)) {
        std::fprintf(stderr, "client nu : %s\n", qPrintable(erreur));
        return 1;
    }
    if (Reponse c = appeler(ctx, "cmd_connecter", {{"borneId", adresse}}); !c.ok) {
        std::fprintf(stderr, "cmd_connecter : %s\n", c.texte.c_str());
        return 1;
    }
    const QByteArray statut = en_qt(TRAME_STATUT);
    auto echange = [&] {
        return QCoro::waitFor(echanger_trame(ctx.liaison, ctx.etat.connexion, TRAME_STATUT))
            .has_value();
    };
    const std::vector<std::pair<const char*, std::function<bool()>>> tours = {
        {"nu", [&] { return !client.echanger(statut).isEmpty(); }},
        {"nu abonné", [&] { return client.abonner() && !client.echanger(statut).isEmpty(); }},
        {"échange", echange},
        {"cmd_statut",
         [&] {
             Reponse r = appeler(ctx, "cmd_statut");
             if (!r.ok) std::fprintf(stderr, "cmd_statut : %s\n", r.texte.c_str());
             return r.ok;
         }},
    };
    std::map<std::string, std::vector<double>> d;
    for (int i = 0; i < n; ++i) {
        for (const auto& [quoi, f] : tours) {
            if (!chronometrer(d[quoi], f)) {
                std::fprintf(stderr, "tour %d : %s raté\n", i, quoi);
                vider_trace();
                return 1;
            }
        }
    }
    appeler(ctx, "cmd_deconnecter");
    client.deconnecter();
    const double nu = mediane(d["nu"]), abonne = mediane(d["nu abonné"]);
    std::printf("médianes de %d tours, statut (une notification de 35 octets) :\n", n);
    std::printf("  client nu abonné une fois                %7.2f ms\n", nu);
    std::printf("  client nu abonné avant chaque écriture   %7.2f ms\n", abonne);
    // Labels padded by hand: printf pads bytes, not the characters of "é".
    for (const auto& [quoi, libelle] :
         {std::pair{"échange", "échange de l'application (transport)     "},
          std::pair{"cmd_statut", "cmd_statut (commande entière)            "}}) {
        const double m = mediane(d[quoi]);
        std::printf(
            "  %s%7.2f ms (%.2f× l'abonné avant chaque écriture, %.2f× l'abonné une fois)\n",
            libelle, m, m / abonne, m / nu);
    }
    vider_trace();
    return 0;
}

}  // namespace

// bench_echange [N]: N turns (default 200) of one status read and one history page (stations of
// 10 sessions: one page), by the bare client (subscribed once: a write, then the notification) and
// by the application, each holding a station of its own at the same time and taking turns call by
// call, so that both meet the same load: the application's exchange alone (lock, subscription,
// stream, write, notification) and its command (registry, command, exchange, check, decoding,
// JSON); then the link test exchange, a whole connection and a 255-session history.
// bench_echange --nu ADRESSE: the bare client alone, against stations already started, for
// bench/app/echange and bench/realstack: it connects, then for each line "statut" or "page" read
// on its input makes one exchange and writes its time in ms; "abonne statut" enables
// notifications again before the write.
// bench_echange --pile ADRESSE [N]: N turns (default 100) on a station already served, without
// the simulator (bench/realstack): the bare client both ways, the application's exchange and
// cmd_statut.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], "--nu") == 0) return client_nu_seul(argv[2]);
    if (argc >= 3 && std::strcmp(argv[1], "--pile") == 0)
        return pile(argv[2], argc > 3 ? std::atoi(argv[3]) : 100);
    const int n = argc > 1 ? std::atoi(argv[1]) : 200;
    if (!test::demarrer_simulateur(ZELVO_RACINE "/bench/bluez/bornes.json")) return 1;
    if (!std::getenv("ZELVO_TRACE")) definir_sortie_trace([](std::string_view) {});

    AppState etat;
    const auto scan = std::chrono::milliseconds(500);
    Contexte ctx{etat,
                 Liaison{std::make_shared<QtCentral>(), Delais{scan, scan, Delais{}.reponse}}};
    auto echec = [](const char* quoi) {
        std::fprintf(stderr, "échec : %s\n", quoi);
        for (const auto& l : test::journal()) std::fprintf(stderr, "%s\n", l.dump().c_str());
        test::arreter_simulateur();
        return 1;
    };

    // One status, one history page: the bare client and the application's paths, in turns.
    banc::ClientNu client;
    QString erreur;
    if (!client.connecter(QString::fromLatin1(PETITE_CLIENT_NU), erreur))
        return echec(qPrintable(erreur));
    if (!appeler(ctx, "cmd_connecter", {{"borneId", PETITE_APPLICATION}}).ok)
        return echec("cmd_connecter");
    const QByteArray statut = en_qt(TRAME_STATUT), page = en_qt(TRAME_PAGE);
    auto echange = [&](const Octets& trame) {
        return QCoro::waitFor(echanger_trame(ctx.liaison, ctx.etat.connexion, trame)).has_value();
    };
    std::map<std::string, std::vector<double>> d;
    for (int i = 0; i < n; ++i) {
        const bool ok =
            chronometrer(d["nu statut"], [&] { return !client.echanger(statut).isEmpty(); }) &&
            chronometrer(d["échange statut"], [&] { return echange(TRAME_STATUT); }) &&
            chronometrer(d["cmd_statut"], [&] { return appeler(ctx, "cmd_statut").ok; }) &&
            chronometrer(d["nu page"], [&] { return !client.echanger(page).isEmpty(); }) &&
            chronometrer(d["échange page"], [&] { return echange(TRAME_PAGE); }) &&
            chronometrer(d["cmd_historique"], [&] { return appeler(ctx, "cmd_historique").ok; });
        if (!ok) return echec("un échange");
    }
    appeler(ctx, "cmd_deconnecter");
    client.deconnecter();
    std::printf("médianes de %d tours, bornes de 10 sessions (une page d'historique) :\n", n);
    for (const auto& [quoi, commande] :
         {std::pair{"statut", "cmd_statut"}, std::pair{"page", "cmd_historique"}}) {
        const double nu = mediane(d[std::string("nu ") + quoi]);
        const double seul = mediane(d[std::string("échange ") + quoi]);
        const double cmd = mediane(d[commande]);
        std::printf(
            "  %-6s client nu %.2f ms ; échange seul %.2f ms (%.2f×) ; %s %.2f ms (%.2f×)\n", quoi,
            nu, seul, seul / nu, commande, cmd, cmd / nu);
    }

    // The link test exchange, a whole connection and the largest history.
    const Json servis = test::attendu(GRANDE);
    std::vector<double> connexions, historiques, echanges;
    for (int essai = 0; essai < 5; ++essai) {
        auto t0 = Horloge::now();
        Reponse c = appeler(ctx, "cmd_connecter", {{"borneId", GRANDE}});
        auto t1 = Horloge::now();
        Reponse h = appeler(ctx, "cmd_historique");
        auto t2 = Horloge::now();
        if (!c.ok || !h.ok) {
            std::fprintf(stderr, "essai %d : %s %s\n", essai, c.texte.c_str(), h.texte.c_str());
            return echec("historique");
        }
        connexions.push_back(ms(t1 - t0) - ms(scan));
        historiques.push_back(ms(t2 - t1));
        appeler(ctx, "cmd_deconnecter");
    }
    appeler(ctx, "cmd_connecter", {{"borneId", GRANDE}});
    for (int i = 0; i < n; ++i) {
        if (!chronometrer(echanges, [&] { return appeler(ctx, "cmd_test_bluetooth").ok; }))
            return echec("cmd_test_bluetooth");
    }
    appeler(ctx, "cmd_deconnecter");
    std::printf("échange (abonnement + écriture + notification), médiane de %d : %.2f ms\n", n,
                mediane(echanges));
    std::printf("connexion sans son scan fixe (horloge réglée incluse), médiane de 5 : %.1f ms\n",
                mediane(connexions));
    std::printf("historique de %zu sessions, médiane de 5 : %.1f ms\n",
                servis["historique"]["entrees"].size(), mediane(historiques));
    std::printf("connexion + historique sans le scan : %.1f ms\n",
                mediane(connexions) + mediane(historiques));
    vider_trace();
    test::arreter_simulateur();
    return 0;
}
