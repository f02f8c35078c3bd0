#include "lien_qt.h"

#include <QLowEnergyDescriptor>
#include <algorithm>
#include <optional>

#include "textes_qt.h"

namespace zelvo::qt {

namespace {

// The service that holds the station's characteristics on the stations we know. It is only looked
// at first: the characteristics are found by their own UUIDs, in whatever service holds them.
const QBluetoothUuid SERVICE_BORNE(QStringLiteral("0000fff0-0000-1000-8000-00805f9b34fb"));

Possede<QTimer> minuteur(std::chrono::milliseconds duree) {
    Possede<QTimer> t(new QTimer());
    t->setSingleShot(true);
    t->start(duree);
    return t;
}

// What ends a step of service discovery besides its own signal: an error of the controller, the
// link going, or the discovery's time limit. Each also settles the step when it is already so.
void surveiller_decouverte(QObject& garde, QLowEnergyController* c, QTimer* limite,
                           const std::shared_ptr<Promesse<Resultat<void>>>& issue) {
    QObject::connect(c, &QLowEnergyController::errorOccurred, &garde,
                     [issue, c] { issue->tenir(echec(texte(c->errorString()))); });
    QObject::connect(c, &QLowEnergyController::disconnected, &garde,
                     [issue] { issue->tenir(echec(TEXTE_LIEN_INTERROMPU_DECOUVERTE)); });
    QObject::connect(limite, &QTimer::timeout, &garde,
                     [issue] { issue->tenir(echec(TEXTE_DELAI_DECOUVERTE)); });
    if (c->state() == QLowEnergyController::UnconnectedState) {
        issue->tenir(echec(TEXTE_LIEN_INTERROMPU_DECOUVERTE));
    } else if (!limite->isActive()) {
        issue->tenir(echec(TEXTE_DELAI_DECOUVERTE));
    }
}

}  // namespace

std::shared_ptr<LienQt> LienQt::creer(const QBluetoothDeviceInfo& info,
                                      const QBluetoothAddress& adaptateur, const Delais& delais) {
    auto lien = std::shared_ptr<LienQt>(new LienQt(info, adaptateur, delais));
    auto* c = lien->controleur();
    QObject::connect(c, &QLowEnergyController::disconnected, c,
                     [faible = std::weak_ptr<LienQt>(lien)] {
                         // Held until the waits are ended: a reader resumed there may drop every
                         // other reference to the link.
                         if (auto lien = faible.lock()) lien->lien_perdu();
                     });
    return lien;
}

LienQt::LienQt(const QBluetoothDeviceInfo& info, const QBluetoothAddress& adaptateur,
               const Delais& delais)
    : controleur_(QLowEnergyController::createCentral(info, adaptateur)), delais_(delais) {}

LienQt::~LienQt() {
    // The controller goes later (deleteLater): nothing it emits may reach us after this.
    controleur_->disconnect();
    for (auto* s : controleur_->findChildren<QLowEnergyService*>()) s->disconnect();
    if (limite_connexion_) limite_connexion_->disconnect();
    terminer_flux();
}

bool LienQt::utilisable() const {
    const auto reussie = [](const std::shared_ptr<Issue>& i) {
        return !i || !i->tenue() || i->reussie();
    };
    return actif() && !perime_ && !abandonne_ && !fermeture_ && reussie(connexion_) &&
           reussie(decouverte_);
}

const LienQt::Trouvee* LienQt::trouver(const std::string& uuid) const {
    for (const auto& t : caracteristiques_) {
        if (t.uuid == uuid) return &t;
    }
    return nullptr;
}

QCoro::Task<Resultat<void>> LienQt::connecter() {
    auto soi = shared_from_this();
    if (!connexion_) {
        connexion_ = std::make_shared<Issue>();
        auto* c = controleur_.get();
        auto issue = connexion_;
        QObject::connect(c, &QLowEnergyController::connected, c, [issue] { issue->tenir({}); });
        QObject::connect(c, &QLowEnergyController::errorOccurred, c,
                         [issue, c] { issue->tenir(echec(texte(c->errorString()))); });
        QObject::connect(c, &QLowEnergyController::disconnected, c,
                         [issue] { issue->tenir(echec(TEXTE_LIEN_INTERROMPU_CONNEXION)); });
        limite_connexion_ = minuteur(delais_.connexion);
        QObject::connect(limite_connexion_.get(), &QTimer::timeout, c, [faible = weak_from_this()] {
            if (auto lien = faible.lock()) lien->connexion_trop_longue();
        });
        // Connected already (by another controller of this device): Qt answers at once.
        c->connectToDevice();
    }
    co_return co_await Issue::attendre(connexion_);
}

// Qt would wait for BlueZ's answer up to D-Bus's own limit, 25 s (BlueZ answers once the
// services are resolved, which may never be). The attempt is ended too: left running, it would
// make BlueZ answer the next one "in progress".
void LienQt::connexion_trop_longue() {
    if (connexion_->tenue()) return;
    abandonne_ = true;
    if (controleur_->state() == QLowEnergyController::ConnectingState) {
        controleur_->disconnectFromDevice();
    }
    connexion_->tenir(echec(TEXTE_DELAI_CONNEXION));
}

QCoro::Task<Resultat<void>> LienQt::decouvrir() {
    auto soi = shared_from_this();
    if (decouverte_) co_return co_await Issue::attendre(decouverte_);
    decouverte_ = std::make_shared<Issue>();
    auto issue = decouverte_;
    Resultat<void> r = co_await mener_decouverte();
    issue->tenir(r);
    co_return r;
}

// Services, then the characteristics of the station's service, and of the others only while the
// two the exchange needs are not found: a maker's own service may refuse what a discovery asks of
// it, and its failure would fail the connection. No value is read (the exchange reads none). A
// backend may report nothing when the link drops during discovery (BlueZ's invalidates the
// service without a word): every step also ends on those states and on the time limit.
QCoro::Task<Resultat<void>> LienQt::mener_decouverte() {
    auto* c = controleur_.get();
    Possede<QTimer> limite = minuteur(delais_.decouverte);
    {
        auto issue = Promesse<Resultat<void>>::creer();
        QObject garde;
        QObject::connect(c, &QLowEnergyController::discoveryFinished, &garde,
                         [issue] { issue->tenir({}); });
        surveiller_decouverte(garde, c, limite.get(), issue);
        if (!issue->tenue()) c->discoverServices();
        if (auto r = co_await *issue; !r) co_return r;
    }
    QList<QBluetoothUuid> services = c->services();
    std::stable_partition(services.begin(), services.end(),
                          [](const QBluetoothUuid& u) { return u == SERVICE_BORNE; });
    std::vector<Trouvee> trouvees;
    for (const QBluetoothUuid& uuid : services) {
        if (contient(trouvees, UUID_ECRITURE) && contient(trouvees, UUID_NOTIFICATION)) break;
        QLowEnergyService* service = c->createServiceObject(uuid, c);
        if (!service) continue;
        if (auto r = co_await details(c, service, limite.get()); !r) co_return r;
        for (const QLowEnergyCharacteristic& ch : service->characteristics()) {
            trouvees.push_back({texte_uuid(ch.uuid()), service, ch});
        }
        suivre(service);
    }
    caracteristiques_ = std::move(trouvees);
    co_return Resultat<void>{};
}

// What a discovered service tells the link from then on: notifications, the outcomes of the
// subscriptions, and its going away.
void LienQt::suivre(QLowEnergyService* service) {
    auto* c = controleur_.get();
    const auto faible = weak_from_this();
    QObject::connect(service, &QLowEnergyService::characteristicChanged, c,
                     [faible](const QLowEnergyCharacteristic& ch, const QByteArray& valeur) {
                         if (auto lien = faible.lock()) lien->distribuer(ch, valeur);
                     });
    QObject::connect(
        service, &QLowEnergyService::descriptorWritten, c,
        [faible](const QLowEnergyDescriptor& d, const QByteArray&) {
            if (d.uuid() != QBluetoothUuid::DescriptorType::ClientCharacteristicConfiguration) {
                return;
            }
            if (auto lien = faible.lock()) lien->abonnement_termine({});
        });
    // A refused subscription may be the station's service gone without Qt knowing (BlueZ refuses
    // a call on an object it has removed): a new discovery tells.
    QObject::connect(service, &QLowEnergyService::errorOccurred, c,
                     [faible](QLowEnergyService::ServiceError e) {
                         if (e != QLowEnergyService::DescriptorWriteError) return;
                         if (auto lien = faible.lock()) {
                             lien->abonnement_termine(
                                 std::unexpected(EchecAbonnement{texte_erreur_service(e), true}));
                         }
                     });
    // Qt invalidates the services when the link drops, just before it says so, and when the
    // device no longer lists the service (BlueZ withdraws it on a Service Changed indication,
    // the link staying up): which one it is is known once Qt is done.
    QObject::connect(service, &QLowEnergyService::stateChanged, c,
                     [faible, c](QLowEnergyService::ServiceState etat) {
                         if (etat != QLowEnergyService::InvalidService) return;
                         QTimer::singleShot(0, c, [faible] {
                             if (auto lien = faible.lock()) lien->services_invalides();
                         });
                     });
}

bool LienQt::contient(const std::vector<Trouvee>& trouvees, const char* uuid) {
    return std::any_of(trouvees.begin(), trouvees.end(),
                       [uuid](const Trouvee& t) { return t.uuid == uuid; });
}

QCoro::Task<Resultat<void>> LienQt::details(QLowEnergyController* c, QLowEnergyService* service,
                                            QTimer* limite) {
    auto issue = Promesse<Resultat<void>>::creer();
    QObject garde;
    QObject::connect(service, &QLowEnergyService::stateChanged, &garde,
                     [issue](QLowEnergyService::ServiceState etat) {
                         if (etat == QLowEnergyService::RemoteServiceDiscovered) {
                             issue->tenir({});
                         } else if (etat == QLowEnergyService::InvalidService) {
                             issue->tenir(echec(TEXTE_SERVICE_INVALIDE));
                         }
                     });
    QObject::connect(service, &QLowEnergyService::errorOccurred, &garde,
                     [issue](QLowEnergyService::ServiceError e) {
                         issue->tenir(echec(texte_erreur_service(e)));
                     });
    surveiller_decouverte(garde, c, limite, issue);
    if (!issue->tenue()) {
        switch (service->state()) {
            case QLowEnergyService::RemoteServiceDiscovered:
                issue->tenir({});
                break;
            case QLowEnergyService::InvalidService:
                issue->tenir(echec(TEXTE_SERVICE_INVALIDE));
                break;
            case QLowEnergyService::RemoteService:
                service->discoverDetails(QLowEnergyService::SkipValueDiscovery);
                break;
            default:  // being discovered: its end comes as a state change
                break;
        }
    }
    co_return co_await *issue;
}

// Writing the CCCD is what Qt turns into BlueZ's StartNotify. The wait ends with its outcome, the
// link or the service going, or the limit.
QCoro::Task<LienQt::ResultatAbonnement> LienQt::activer_notifications(std::string uuid) {
    auto soi = shared_from_this();
    const auto refus = [](const char* texte, bool redecouvrir = false) {
        return std::unexpected(EchecAbonnement{texte, redecouvrir});
    };
    if (!actif()) co_return refus(TEXTE_BORNE_DECONNECTEE);
    const Trouvee* t = trouver(uuid);
    if (perime_ || !t || t->service->state() == QLowEnergyService::InvalidService) {
        co_return refus(TEXTE_SERVICE_DISPARU, true);
    }
    const QLowEnergyDescriptor cccd = t->qt.clientCharacteristicConfiguration();
    if (!cccd.isValid()) co_return refus(TEXTE_SANS_CCCD);

    QLowEnergyService* s = t->service;
    const std::uint64_t numero = ++abonnements_demandes_;
    auto issue = Promesse<ResultatAbonnement>::creer();
    abonnements_[numero] = issue;
    std::optional<QLowEnergyService::ServiceError> sur_le_champ;
    {
        QObject garde;
        QObject::connect(s, &QLowEnergyService::errorOccurred, &garde,
                         [&sur_le_champ](QLowEnergyService::ServiceError e) {
                             if (e != QLowEnergyService::DescriptorWriteError) sur_le_champ = e;
                         });
        s->writeDescriptor(cccd, QLowEnergyCharacteristic::CCCDEnableNotification);
    }
    // Refused on the spot: Qt wrote nothing, and no outcome will follow.
    if (sur_le_champ) {
        abonnements_.erase(numero);
        --abonnements_demandes_;
        co_return std::unexpected(EchecAbonnement{texte_erreur_service(*sur_le_champ)});
    }
    Possede<QTimer> limite = minuteur(delais_.abonnement);
    QObject::connect(limite.get(), &QTimer::timeout, limite.get(), [issue] {
        issue->tenir(std::unexpected(EchecAbonnement{TEXTE_DELAI_ABONNEMENT}));
    });
    ResultatAbonnement r = co_await *issue;
    abonnements_.erase(numero);
    co_return r;
}

void LienQt::abonnement_termine(ResultatAbonnement r) {
    const std::uint64_t numero = ++abonnements_termines_;
    const auto it = abonnements_.find(numero);
    if (it == abonnements_.end()) return;  // it gave up
    auto issue = it->second;
    abonnements_.erase(it);
    issue->tenir(std::move(r));
}

void LienQt::lien_perdu() {
    auto soi = shared_from_this();
    perdu_ = true;
    terminer_flux();
    finir_abonnements(std::unexpected(EchecAbonnement{TEXTE_BORNE_DECONNECTEE}));
}

// With the link up, the station's services went: the exchange waiting for an answer stops at
// once, and the next one discovers them again.
void LienQt::services_invalides() {
    if (!actif()) return;
    auto soi = shared_from_this();
    perime_ = true;
    terminer_flux();
    finir_abonnements(std::unexpected(EchecAbonnement{TEXTE_SERVICE_DISPARU, true}));
}

// Every subscription waiting gets `r`. A waiter resumed here may start another: the list is taken
// first.
void LienQt::finir_abonnements(const ResultatAbonnement& r) {
    auto attentes = std::exchange(abonnements_, {});
    for (auto& [numero, issue] : attentes) issue->tenir(r);
}

std::shared_ptr<FluxNotifications> LienQt::ouvrir_flux() {
    auto flux = std::make_shared<FluxNotifications>();
    std::erase_if(flux_, [](const auto& f) { return f.expired(); });
    flux_.push_back(flux);
    return flux;
}

QCoro::Task<Resultat<void>> LienQt::deconnecter() {
    auto soi = shared_from_this();
    if (!actif()) co_return Resultat<void>{};
    fermeture_ = true;
    auto* c = controleur_.get();
    auto issue = Promesse<Resultat<void>>::creer();
    QObject garde;
    QObject::connect(c, &QLowEnergyController::disconnected, &garde, [issue] { issue->tenir({}); });
    QObject::connect(c, &QLowEnergyController::errorOccurred, &garde,
                     [issue, c] { issue->tenir(echec(texte(c->errorString()))); });
    Possede<QTimer> limite = minuteur(delais_.deconnexion);
    QObject::connect(limite.get(), &QTimer::timeout, &garde,
                     [issue] { issue->tenir(echec(TEXTE_DELAI_DECONNEXION)); });
    c->disconnectFromDevice();
    if (c->state() == QLowEnergyController::UnconnectedState) issue->tenir({});  // at once
    co_return co_await *issue;
}

// A dropped link ends every open stream: the exchange waiting on it stops at once. A reader resumed
// here may drop the last reference to this link: the list is taken first.
void LienQt::terminer_flux() {
    auto liste = std::exchange(flux_, {});
    for (auto& f : liste) {
        if (auto flux = f.lock()) flux->terminer();
    }
}

void LienQt::distribuer(const QLowEnergyCharacteristic& ch, const QByteArray& valeur) {
    const std::string uuid = texte_uuid(ch.uuid());
    const Octets octets(valeur.begin(), valeur.end());
    // Copy first: a reader resumed by `pousser` may open or drop streams.
    auto liste = flux_;
    for (auto& f : liste) {
        if (auto flux = f.lock()) flux->pousser({uuid, octets});
    }
}

}  // namespace zelvo::qt
