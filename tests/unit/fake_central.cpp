/*
 * Simulates a Bluetooth LE central in memory, with scripted stations and a journal of what was
 * asked of them. The central, its adapters and its peripherals share one EtatFaux holding the
 * journal, the planned failures and the durations, so a setting made on the central also reaches
 * objects already handed out. Asynchronous calls go through the free operation(), which waits,
 * looks up a failure and records the event. A successful write runs the station's script, and its
 * notifications go to the streams open at delivery time, so a reader must open its stream before
 * writing.
 */
#include "fake_central.h"

#include <qcoro/qcorotimer.h>

#include <QTimer>
#include <algorithm>

namespace zelvo::test {

struct EtatFaux {
    std::vector<Evenement> journal;
    // For one operation, pairs of an optional target address and a description, in the order they
    // were added. The first pair that matches wins, so a later failure for the same target stays
    // hidden behind the earlier one.
    std::map<Op, std::vector<std::pair<std::optional<std::string>, std::string>>> echecs;
    std::map<Op, std::chrono::milliseconds> durees;
    std::vector<std::shared_ptr<FauxPeripherique>> peripheriques;
    std::size_t nombre_adaptateurs = 1;

    void noter(Evenement e) {
        // Stamped here and not by the caller, so the instants follow the order of the journal.
        e.instant = std::chrono::steady_clock::now();
        journal.push_back(std::move(e));
    }

    std::optional<std::string> echec_prevu(Op op, const std::string& adresse) const {
        const auto it = echecs.find(op);
        if (it == echecs.end()) return std::nullopt;
        for (const auto& [cible, description] : it->second) {
            // the central's and adapters' operations (no address) fail whatever the target
            if (!cible || adresse.empty() || *cible == adresse) return description;
        }
        return std::nullopt;
    }
};

namespace {

// Waits the operation's set duration, then records it; gives the description if it must fail.
QCoro::Task<std::optional<std::string>> operation(std::shared_ptr<EtatFaux> etat, Op op,
                                                  std::string adresse, Octets octets = {},
                                                  std::string uuid = {}) {
    // Without a set duration the coroutine never suspends: the event is in the journal by the time
    // the call returns its task.
    if (const auto it = etat->durees.find(op); it != etat->durees.end() && it->second.count() > 0) {
        co_await QCoro::sleepFor(it->second);
    }
    // Looked up after the wait, so a failure set or lifted while the operation is pending still
    // counts. It must also come before the address is moved into the event.
    auto echec_prevu = etat->echec_prevu(op, adresse);
    etat->noter({.op = op,
                 .adresse = std::move(adresse),
                 .octets = std::move(octets),
                 .uuid = std::move(uuid),
                 .echoue = echec_prevu.has_value()});
    co_return echec_prevu;
}

class FauxAdaptateur : public Adaptateur {
  public:
    explicit FauxAdaptateur(std::shared_ptr<EtatFaux> etat) : etat_(std::move(etat)) {}

    QCoro::Task<Resultat<void>> demarrer_scan() override {
        if (auto e = co_await operation(etat_, Op::demarrer_scan, {})) co_return echec(*e);
        co_return Resultat<void>{};
    }
    QCoro::Task<Resultat<void>> arreter_scan() override {
        if (auto e = co_await operation(etat_, Op::arreter_scan, {})) co_return echec(*e);
        co_return Resultat<void>{};
    }
    QCoro::Task<Resultat<std::vector<std::shared_ptr<Peripherique>>>> peripheriques() override {
        if (auto e = co_await operation(etat_, Op::peripheriques, {})) co_return echec(*e);
        std::vector<std::shared_ptr<Peripherique>> liste;
        for (const auto& p : etat_->peripheriques) {
            // Visibility is read at listing time: a test that changes it through borne() changes
            // what the next listing gives.
            if (p->borne().visible) liste.push_back(p);
        }
        co_return liste;
    }

  private:
    std::shared_ptr<EtatFaux> etat_;
};

}  // namespace

Envoi reponse(Octets valeur, std::chrono::milliseconds apres) {
    return {apres, Notification{UUID_NOTIFICATION, std::move(valeur)}};
}

Envoi notification_de(std::string uuid, Octets valeur, std::chrono::milliseconds apres) {
    return {apres, Notification{std::move(uuid), std::move(valeur)}};
}

Envoi fin_de_flux(std::chrono::milliseconds apres) {
    return {apres, std::nullopt};
}

Script repondre_toujours(Octets valeur, std::chrono::milliseconds apres) {
    return [valeur = std::move(valeur), apres](const Octets&) {
        return std::vector<Envoi>{reponse(valeur, apres)};
    };
}

Script sequence(std::vector<std::vector<Envoi>> envois) {
    // The position sits behind a shared pointer because std::function copies its callable: copies
    // of the script advance together, and the const lambda can still move it on.
    auto suivant = std::make_shared<std::size_t>(0);
    return [envois = std::move(envois), suivant](const Octets&) {
        // Past the last list the position stops growing and the answer is empty. With two lists,
        // requests 0 and 1 consume them and request 2 gets nothing.
        return *suivant < envois.size() ? envois[(*suivant)++] : std::vector<Envoi>{};
    };
}

Script silence() {
    return [](const Octets&) { return std::vector<Envoi>{}; };
}

// The peripheral's open streams. A stream counts as closed when the exchange drops it; ids, not
// addresses, name them, since a new stream may reuse a closed one's memory.
struct FauxPeripherique::Flux {
    std::weak_ptr<EtatFaux> etat;
    std::string adresse;
    // Raw pointers that own nothing. The deleter set in ouvrir_flux removes the entry before
    // freeing the stream, which keeps them valid.
    std::map<std::uint64_t, FluxNotifications*> ouverts;
    std::uint64_t prochain = 0;

    void livrer(const Envoi& envoi) {
        std::vector<std::uint64_t> ids;
        // The ids are copied first because a resumed reader can change the map during delivery. A
        // stream opened meanwhile is not in the copy and does not get this notification.
        for (const auto& [id, f] : ouverts) ids.push_back(id);
        if (auto e = etat.lock()) {
            // Recorded before delivery, so the journal shows the notification ahead of whatever
            // the reader does in response. With no stream open it is still recorded, with 0
            // recipients.
            e->noter({.op = envoi.notification ? Op::notification : Op::fin_flux,
                      .adresse = adresse,
                      .octets = envoi.notification ? envoi.notification->valeur : Octets{},
                      .uuid = envoi.notification ? envoi.notification->uuid : std::string{},
                      .destinataires = ids.size()});
        }
        // A reader is resumed at once and may close its stream or open the next one.
        for (std::uint64_t id : ids) {
            // Searched again by id at each turn: an earlier reader may have closed this stream,
            // and its pointer would then dangle.
            const auto it = ouverts.find(id);
            if (it == ouverts.end()) continue;
            if (envoi.notification) {
                it->second->pousser(*envoi.notification);
            } else {
                // Ending a stream leaves it in the map; it counts as open until its last holder
                // lets go.
                it->second->terminer();
            }
        }
    }
};

FauxPeripherique::FauxPeripherique(std::shared_ptr<EtatFaux> etat, Borne borne)
    : etat_(std::move(etat)), borne_(std::move(borne)), flux_(std::make_shared<Flux>()) {
    flux_->etat = etat_;
    flux_->adresse = texte();
}

FauxPeripherique::~FauxPeripherique() = default;

std::string FauxPeripherique::texte() const {
    return texte_adresse(borne_.adresse);
}

std::size_t FauxPeripherique::flux_ouverts() const {
    return flux_->ouverts.size();
}

void FauxPeripherique::envoyer(const Envoi& envoi) {
    flux_->livrer(envoi);
}

QCoro::Task<std::optional<std::string>> FauxPeripherique::operation(Op op, Octets octets,
                                                                    std::string uuid) {
    // Qualified with test:: because the member's own name hides the free function.
    return test::operation(etat_, op, texte(), std::move(octets), std::move(uuid));
}

QCoro::Task<Resultat<std::optional<ProprietesAnnonce>>> FauxPeripherique::proprietes() {
    if (auto e = co_await operation(Op::proprietes)) co_return echec(*e);
    // An empty value is a success here, a station without advertised properties, and differs from
    // a failed read.
    co_return borne_.proprietes;
}

QCoro::Task<Resultat<void>> FauxPeripherique::connecter() {
    // No connected state is kept, so the other operations also work on a station that was never
    // connected, as when a test puts one straight in the slot.
    if (auto e = co_await operation(Op::connecter)) co_return echec(*e);
    co_return Resultat<void>{};
}

QCoro::Task<Resultat<void>> FauxPeripherique::decouvrir_services() {
    if (auto e = co_await operation(Op::decouvrir_services)) co_return echec(*e);
    co_return Resultat<void>{};
}

std::vector<Caracteristique> FauxPeripherique::caracteristiques() const {
    return borne_.caracteristiques;
}

QCoro::Task<Resultat<void>> FauxPeripherique::activer_notifications(const Caracteristique& c) {
    if (auto e = co_await operation(Op::activer_notifications, {}, c.uuid)) co_return echec(*e);
    co_return Resultat<void>{};
}

Resultat<std::shared_ptr<FluxNotifications>> FauxPeripherique::ouvrir_flux() {
    // Opening a stream does not wait: it is recorded at once.
    auto e = etat_->echec_prevu(Op::ouvrir_flux, texte());
    etat_->noter({.op = Op::ouvrir_flux, .adresse = texte(), .echoue = e.has_value()});
    if (e) return echec(*e);

    const std::uint64_t id = flux_->prochain++;
    std::weak_ptr<Flux> registre = flux_;
    // The deleter is how the fake learns that the exchange dropped its stream: it runs when the
    // last shared pointer goes, removes the id and records flux_ferme. It holds the registry
    // weakly, so a stream may outlive its peripheral.
    std::shared_ptr<FluxNotifications> flux(new FluxNotifications(), [registre, id](auto* f) {
        if (auto r = registre.lock()) {
            r->ouverts.erase(id);
            if (auto etat = r->etat.lock())
                etat->noter({.op = Op::flux_ferme, .adresse = r->adresse});
        }
        delete f;
    });
    flux_->ouverts[id] = flux.get();
    return flux;
}

QCoro::Task<Resultat<void>> FauxPeripherique::ecrire_sans_reponse(const Caracteristique& c,
                                                                  const Octets& valeur) {
    const Octets requete = valeur;  // the caller's bytes may not outlive a suspension
    // A write made to fail leaves before the script is called, so a sequence does not move on to
    // its next list.
    if (auto e = co_await operation(Op::ecrire, requete, c.uuid)) co_return echec(*e);

    // Delays all count from the write and do not add up: 3 ms then 5 ms arrive 3 and 5 ms after
    // it.
    for (Envoi& envoi : borne_.script(requete)) {
        if (envoi.apres.count() <= 0) {
            // Delivered inside the write itself, before the caller sees it complete; the
            // notification must therefore find a stream already open.
            flux_->livrer(envoi);
            continue;
        }
        // The pending timer must not keep the registry alive: once the peripheral is gone, it
        // fires and does nothing.
        std::weak_ptr<Flux> registre = flux_;
        QTimer::singleShot(envoi.apres, Qt::PreciseTimer, [registre, envoi = std::move(envoi)] {
            if (auto r = registre.lock()) r->livrer(envoi);
        });
    }
    co_return Resultat<void>{};
}

QCoro::Task<Resultat<void>> FauxPeripherique::deconnecter() {
    // Open streams are left as they are; a test that wants them ended sends fin_de_flux.
    if (auto e = co_await operation(Op::deconnecter)) co_return echec(*e);
    co_return Resultat<void>{};
}

FausseCentrale::FausseCentrale() : etat_(std::make_shared<EtatFaux>()) {}

// The peripherals hold the shared state too: let go of them so that nothing keeps the other alive.
FausseCentrale::~FausseCentrale() {
    // Breaks the ownership cycle, state to peripheral and back to state. A peripheral still held
    // by a test keeps the state alive and remains usable.
    etat_->peripheriques.clear();
}

std::shared_ptr<FauxPeripherique> FausseCentrale::ajouter(Borne borne) {
    auto p = std::make_shared<FauxPeripherique>(etat_, std::move(borne));
    etat_->peripheriques.push_back(p);
    return p;
}

void FausseCentrale::definir_nombre_adaptateurs(std::size_t n) {
    etat_->nombre_adaptateurs = n;
}

void FausseCentrale::faire_echouer(Op op, std::string description,
                                   std::optional<std::string> adresse) {
    etat_->echecs[op].emplace_back(std::move(adresse), std::move(description));
}

void FausseCentrale::retablir(Op op) {
    // Removes the failures of this operation for every address, but leaves its duration in place.
    etat_->echecs.erase(op);
}

void FausseCentrale::faire_durer(Op op, std::chrono::milliseconds duree) {
    etat_->durees[op] = duree;
}

const std::vector<Evenement>& FausseCentrale::journal() const {
    return etat_->journal;
}

std::vector<Evenement> FausseCentrale::evenements(Op op) const {
    std::vector<Evenement> choisis;
    // Copies the events, so the result stays valid while the journal grows, unlike references into
    // journal().
    std::copy_if(etat_->journal.begin(), etat_->journal.end(), std::back_inserter(choisis),
                 [op](const Evenement& e) { return e.op == op; });
    return choisis;
}

std::vector<Octets> FausseCentrale::ecritures() const {
    std::vector<Octets> octets;
    // Writes made to fail are included, since only the operation is compared.
    for (const auto& e : evenements(Op::ecrire)) octets.push_back(e.octets);
    return octets;
}

std::size_t FausseCentrale::position(Op op, std::size_t n) const {
    for (std::size_t i = 0; i < etat_->journal.size(); ++i) {
        // The count goes down only on a match, thanks to the short circuit. For a journal of
        // connecter, ecrire, ecrire and n = 1, index 1 lowers n to 0 and index 2 is returned.
        if (etat_->journal[i].op == op && n-- == 0) return i;
    }
    return etat_->journal.size();
}

void FausseCentrale::vider_journal() {
    etat_->journal.clear();
}

QCoro::Task<Resultat<std::vector<std::shared_ptr<Adaptateur>>>> FausseCentrale::adaptateurs() {
    if (auto e = co_await operation(etat_, Op::adaptateurs, {})) co_return echec(*e);
    std::vector<std::shared_ptr<Adaptateur>> liste;
    for (std::size_t i = 0; i < etat_->nombre_adaptateurs; ++i) {
        // Adapters are made anew at each call and hold nothing but the shared state. A count of 0
        // gives a successful empty list.
        liste.push_back(std::make_shared<FauxAdaptateur>(etat_));
    }
    co_return liste;
}

}  // namespace zelvo::test
