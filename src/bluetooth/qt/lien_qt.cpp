#include "lien_qt.h"

#include <algorithm>

#include "connexion.h"
#include "promesse.h"

namespace zelvo::qt {

namespace {

// The service that holds the station's characteristics on the stations we know. It is only looked
// at first: the characteristics are found by their own UUIDs, in whatever service holds them.
const QBluetoothUuid SERVICE_BORNE(QStringLiteral("0000fff0-0000-1000-8000-00805f9b34fb"));

// What ends a step of service discovery besides its own signal: an error of the controller, the
// link going, or the discovery's time limit. Each also settles the step when it is already so.
void surveiller_decouverte(QObject& garde, QLowEnergyController* c, QTimer* limite,
                           const std::shared_ptr<Promesse<Resultat<void>>>& issue) {
    QObject::connect(c, &QLowEnergyController::errorOccurred, &garde,
                     [issue, c] { issue->tenir(echec(texte(c->errorString()))); });
    QObject::connect(c, &QLowEnergyController::disconnected, &garde,
                     [issue] { issue->tenir(echec("lien interrompu pendant la découverte")); });
    QObject::connect(limite, &QTimer::timeout, &garde,
                     [issue] { issue->tenir(echec("délai de découverte dépassé")); });
    if (c->state() == QLowEnergyController::UnconnectedState) {
        issue->tenir(echec("lien interrompu pendant la découverte"));
    } else if (!limite->isActive()) {
        issue->tenir(echec("délai de découverte dépassé"));
    }
}

}  // namespace

std::shared_ptr<LienQt> LienQt::creer(const QBluetoothDeviceInfo& info,
                                      const QBluetoothAddress& adaptateur,
                                      std::chrono::milliseconds delai_decouverte) {
    auto lien = std::shared_ptr<LienQt>(new LienQt(info, adaptateur, delai_decouverte));
    auto* c = lien->controleur();
    QObject::connect(c, &QLowEnergyController::disconnected, c,
                     [faible = std::weak_ptr<LienQt>(lien)] {
                         // Held until the streams are ended: a reader resumed there may drop
                         // every other reference to the link.
                         if (auto lien = faible.lock()) {
                             lien->perdu_ = true;
                             lien->terminer_flux();
                         }
                     });
    return lien;
}

LienQt::LienQt(const QBluetoothDeviceInfo& info, const QBluetoothAddress& adaptateur,
               std::chrono::milliseconds delai_decouverte)
    : controleur_(QLowEnergyController::createCentral(info, adaptateur)),
      delai_decouverte_(delai_decouverte) {}

LienQt::~LienQt() {
    // The controller goes later (deleteLater): nothing it emits may reach us after this.
    controleur_->disconnect();
    for (auto* s : controleur_->findChildren<QLowEnergyService*>()) s->disconnect();
    terminer_flux();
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
                         [issue] { issue->tenir(echec("lien interrompu pendant la connexion")); });
        // Connected already (by another controller of this device): Qt answers at once.
        c->connectToDevice();
    }
    co_return co_await Issue::attendre(connexion_);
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

std::shared_ptr<FluxNotifications> LienQt::ouvrir_flux() {
    auto flux = std::make_shared<FluxNotifications>();
    std::erase_if(flux_, [](const auto& f) { return f.expired(); });
    flux_.push_back(flux);
    return flux;
}

// Services, then the characteristics of the station's service, and of the others only while the
// two the exchange needs are not found: a maker's own service may refuse what a discovery asks of
// it, and its failure would fail the connection. No value is read (the exchange reads none). A
// backend may report nothing when the link drops during discovery (BlueZ's invalidates the
// service without a word): every step also ends on those states and on the time limit.
QCoro::Task<Resultat<void>> LienQt::mener_decouverte() {
    auto* c = controleur_.get();
    Possede<QTimer> limite(new QTimer());
    limite->setSingleShot(true);
    limite->start(delai_decouverte_);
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
        QObject::connect(service, &QLowEnergyService::characteristicChanged, c,
                         [faible = weak_from_this()](const QLowEnergyCharacteristic& ch,
                                                     const QByteArray& valeur) {
                             if (auto lien = faible.lock()) lien->distribuer(ch, valeur);
                         });
    }
    caracteristiques_ = std::move(trouvees);
    co_return Resultat<void>{};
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
                             issue->tenir(echec("service invalidé (lien perdu)"));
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
                issue->tenir(echec("service invalidé (lien perdu)"));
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
