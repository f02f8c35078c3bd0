#include "transport.h"

#include <qcoro/qcorotimer.h>

#include <QTimer>
#include <algorithm>
#include <chrono>

#include "trace.h"
#include "trame.h"

namespace zelvo {

namespace {

using Horloge = std::chrono::steady_clock;

// Steps shared by the scan and the connection: first adapter, scan for a while, the peripherals.
QCoro::Task<Resultat<std::vector<std::shared_ptr<Peripherique>>>> balayer(
    Central& central, std::chrono::milliseconds duree, const char* sans_adaptateur) {
    auto adaptateurs = co_await central.adaptateurs();
    if (!adaptateurs) co_return echec("Erreur adaptateurs : " + adaptateurs.error());
    if (adaptateurs->empty()) co_return echec(sans_adaptateur);
    std::shared_ptr<Adaptateur> adaptateur = adaptateurs->front();

    if (auto r = co_await adaptateur->demarrer_scan(); !r)
        co_return echec("Erreur scan : " + r.error());
    // The scan's time is fixed: a precise timer, since Qt's default (coarse) one may end it up to
    // 5 % early or late.
    QTimer fin_scan;
    fin_scan.setTimerType(Qt::PreciseTimer);
    fin_scan.setSingleShot(true);
    fin_scan.start(duree);
    co_await fin_scan;
    if (auto r = adaptateur->bilan_scan(); !r) co_return echec("Erreur scan : " + r.error());
    if (auto r = co_await adaptateur->arreter_scan(); !r) {
        co_return echec("Erreur stop scan : " + r.error());
    }
    auto liste = co_await adaptateur->peripheriques();
    if (!liste) co_return echec("Erreur périphériques : " + liste.error());
    co_return std::move(*liste);
}

// Returns a pointer into `liste`, valid only while that vector lives unchanged, or null when no
// entry matches. The first match wins.
const Caracteristique* trouver(const std::vector<Caracteristique>& liste, const char* uuid) {
    auto it = std::find_if(liste.begin(), liste.end(),
                           [uuid](const Caracteristique& c) { return c.uuid == uuid; });
    return it == liste.end() ? nullptr : &*it;
}

}  // namespace

// This text is the id a scan hands out and the one a connection compares with, so both must keep
// using this function. The colon goes before each byte but the first: three bytes give two colons.
std::string texte_adresse(const AdresseBluetooth& adresse) {
    std::string texte;
    for (std::size_t i = 0; i < adresse.size(); ++i) {
        if (i > 0) texte += ':';
        texte += hex2(adresse[i]);
    }
    return texte;
}

// A fragment may stand anywhere in the name, and case counts: "xBLE-1" matches, "Ble-1" does not.
bool nom_de_borne(const std::string& nom) {
    return std::any_of(FRAGMENTS_NOM.begin(), FRAGMENTS_NOM.end(),
                       [&nom](const char* f) { return nom.find(f) != std::string::npos; });
}

QCoro::Task<Resultat<std::vector<BorneTrouvee>>> scanner_bornes(Liaison liaison) {
    auto peripheriques = co_await balayer(*liaison.central, liaison.delais.scan,
                                          "Aucun adaptateur Bluetooth trouvé");
    if (!peripheriques) co_return echec(peripheriques.error());

    std::vector<BorneTrouvee> bornes;
    for (const auto& p : *peripheriques) {
        auto proprietes = co_await p->proprietes();
        // One failed read ends the whole scan, and the stations already gathered are dropped with
        // it.
        if (!proprietes) co_return echec("Erreur propriétés : " + proprietes.error());
        const auto& annonce = *proprietes;
        // No properties is not a failure: the peripheral is just left out.
        if (!annonce) continue;
        // "Inconnu" contains none of the name fragments, so a peripheral without a name is dropped
        // by the next test.
        std::string nom = annonce->nom.value_or("Inconnu");
        if (!nom_de_borne(nom)) continue;
        bornes.push_back({texte_adresse(p->adresse()), std::move(nom), annonce->rssi});
    }
    co_return bornes;
}

// Scans again because the caller holds only an address text, not a peripheral. `id` must be
// exactly what texte_adresse gives.
QCoro::Task<Resultat<void>> connecter_borne(Liaison liaison, std::string id,
                                            std::shared_ptr<EmplacementConnexion> connexion) {
    auto peripheriques = co_await balayer(*liaison.central, liaison.delais.scan_connexion,
                                          "Aucun adaptateur Bluetooth");
    if (!peripheriques) co_return echec(peripheriques.error());

    auto it = std::find_if(peripheriques->begin(), peripheriques->end(),
                           [&id](const auto& p) { return texte_adresse(p->adresse()) == id; });
    if (it == peripheriques->end()) co_return echec("Borne non trouvée");
    // Takes a share of its own before the list is cleared, since clearing destroys the element
    // `it` points to.
    std::shared_ptr<Peripherique> borne = *it;
    peripheriques->clear();  // the others are released now

    if (auto r = co_await borne->connecter(); !r)
        co_return echec("Erreur connexion : " + r.error());
    if (auto r = co_await borne->decouvrir_services(); !r) {
        co_return echec("Erreur découverte services : " + r.error());
    }

    // The lock is taken only once the connection and the discovery have succeeded: until then
    // other calls can use the slot, and a failure above leaves its content as it was.
    auto garde = co_await connexion->prendre();
    *garde = ConnexionBorne{std::move(borne)};  // a station held before goes without a word
    co_return Resultat<void>{};
}

QCoro::Task<Resultat<void>> deconnecter_borne(std::shared_ptr<EmplacementConnexion> connexion) {
    auto garde = co_await connexion->prendre();
    auto& emplacement = *garde;
    // Disconnecting with nothing connected counts as success.
    if (!emplacement) co_return Resultat<void>{};
    // Keep the peripheral alive for the request even if the slot were replaced meanwhile.
    std::shared_ptr<Peripherique> borne = emplacement->peripherique;
    if (auto r = co_await borne->deconnecter(); !r) {
        co_return echec("Erreur déconnexion : " + r.error());
    }
    // Emptied only after the peripheral has disconnected: on a failure the slot stays filled and a
    // later call can try again.
    emplacement.reset();
    co_return Resultat<void>{};
}

QCoro::Task<Resultat<Octets>> echanger_trame(Liaison liaison,
                                             std::shared_ptr<EmplacementConnexion> connexion,
                                             Octets requete) {
    // Later calls queue here until this guard goes, at whichever co_return ends the exchange, so
    // one exchange cannot take another's notifications.
    auto garde = co_await connexion->prendre();
    const auto& emplacement = *garde;
    if (!emplacement) co_return echec("Aucune borne connectée");
    std::shared_ptr<Peripherique> borne = emplacement->peripherique;

    // Must stay a named local: `ecriture` and `notification` point into it and are used after
    // several suspensions.
    const auto caracteristiques = borne->caracteristiques();
    const Caracteristique* ecriture = trouver(caracteristiques, UUID_ECRITURE);
    if (!ecriture) co_return echec("Caractéristique d'écriture non trouvée");
    const Caracteristique* notification = trouver(caracteristiques, UUID_NOTIFICATION);
    if (!notification) co_return echec("Caractéristique de notification non trouvée");

    // Notifications are enabled and the stream opened before the write; in the other order, a
    // quick answer could come with nobody listening.
    if (auto r = co_await borne->activer_notifications(*notification); !r) {
        co_return echec("Erreur subscribe : " + r.error());
    }
    auto flux = borne->ouvrir_flux();
    if (!flux) co_return echec("Erreur stream : " + flux.error());

    if (auto r = co_await borne->ecrire_sans_reponse(*ecriture, requete); !r) {
        co_return echec("Erreur écriture : " + r.error());
    }
    const auto echeance = Horloge::now() + liaison.delais.reponse;
    // Requests are whole frames; 0 (no request uses it) if one were too short to hold a code.
    const std::uint8_t code_requete = requete.size() > 2 ? requete[2] : 0;

    for (;;) {
        // The deadline is fixed, so skipped notifications do not lengthen the wait: with a 5000 ms
        // limit, one skipped after 2000 ms leaves 3000. Rounding up turns a remaining 0.4 ms into
        // 1 ms, not into a zero wait before the deadline.
        const auto reste = std::chrono::ceil<std::chrono::milliseconds>(echeance - Horloge::now());
        Lecture lecture = co_await (*flux)->lire(reste);
        if (auto* n = std::get_if<Notification>(&lecture)) {
            if (n->uuid != UUID_NOTIFICATION) continue;  // another characteristic: keep waiting
            // A late answer to an earlier request (one whose time ran out) is not this one's:
            // taking it would make a refused charge read as the status that came late.
            if (repond_a_une_autre_requete(code_requete, n->valeur)) {
                tracer("⚠️ Réponse à une autre requête ignorée (CMD 0x" +
                       hex2(code_trame(n->valeur)) + ") : " + liste_octets(n->valeur));
                continue;
            }
            co_return std::move(n->valeur);
        }
        // What is left is either the end of the stream or, below, the time limit running out.
        if (std::holds_alternative<FinDeFlux>(lecture)) co_return echec("Pas de données reçues");
        co_return echec("Timeout : pas de réponse de la borne");
    }
}

}  // namespace zelvo
