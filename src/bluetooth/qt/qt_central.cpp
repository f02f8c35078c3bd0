#include "qt_central.h"

#include <QBluetoothDeviceDiscoveryAgent>
#include <QBluetoothLocalDevice>
#include <QLowEnergyController>
#include <QLowEnergyService>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <map>

#include "connexion.h"
#include "promesse.h"

namespace zelvo {

namespace {

// Qt objects go through deleteLater: the one being dropped may be emitting the signal that
// resumed us.
struct SuppressionDifferee {
    void operator()(QObject* o) const {
        if (o) o->deleteLater();
    }
};
template <class T>
using Possede = std::unique_ptr<T, SuppressionDifferee>;

std::string texte(const QString& s) {
    return s.toStdString();
}

std::string texte_uuid(const QBluetoothUuid& uuid) {
    return texte(uuid.toString(QUuid::WithoutBraces).toLower());
}

// The service that holds the station's characteristics on the stations we know. It is only looked
// at first: the characteristics are found by their own UUIDs, in whatever service holds them.
const QBluetoothUuid SERVICE_BORNE(QStringLiteral("0000fff0-0000-1000-8000-00805f9b34fb"));

AdresseBluetooth octets_adresse(const QBluetoothAddress& adresse) {
    const quint64 valeur = adresse.toUInt64();
    AdresseBluetooth octets{};
    for (std::size_t i = 0; i < octets.size(); ++i) {
        octets[i] = static_cast<std::uint8_t>(valeur >> (8 * (5 - i)));
    }
    return octets;
}

// ---------------------------------------------------------------------------------------------

std::string texte_erreur_service(QLowEnergyService::ServiceError e) {
    switch (e) {
        case QLowEnergyService::OperationError:
            return "opération refusée (OperationError)";
        case QLowEnergyService::CharacteristicWriteError:
            return "écriture refusée (CharacteristicWriteError)";
        case QLowEnergyService::DescriptorWriteError:
            return "écriture du descripteur refusée (DescriptorWriteError)";
        case QLowEnergyService::CharacteristicReadError:
            return "lecture refusée (CharacteristicReadError)";
        case QLowEnergyService::DescriptorReadError:
            return "lecture du descripteur refusée (DescriptorReadError)";
        default:
            return "erreur du service (" + std::to_string(int(e)) + ")";
    }
}

// An outcome that several coroutines may wait for: the first value settles it for all of them.
class Issue {
  public:
    void tenir(Resultat<void> valeur) {
        if (valeur_) return;
        valeur_ = std::move(valeur);
        // A waiter resumed here may drop the last reference to this outcome: walk a copy.
        auto attentes = std::exchange(attentes_, {});
        for (auto h : attentes) h.resume();
    }
    bool tenue() const { return valeur_.has_value(); }
    bool reussie() const { return valeur_ && valeur_->has_value(); }

    struct Attente {
        std::shared_ptr<Issue> issue;
        bool await_ready() const { return issue->tenue(); }
        void await_suspend(std::coroutine_handle<> h) { issue->attentes_.push_back(h); }
        // NOLINTNEXTLINE(bugprone-unchecked-optional-access): resumed once the outcome is held
        Resultat<void> await_resume() const { return *issue->valeur_; }
    };
    static Attente attendre(std::shared_ptr<Issue> issue) { return {std::move(issue)}; }

  private:
    std::optional<Resultat<void>> valeur_;
    std::vector<std::coroutine_handle<>> attentes_;
};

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

// The link to one device: its controller, what discovery found, and the open streams. Qt
// disconnects a device when any of its controllers is destroyed, so a link is destroyed only
// once its controller is unconnected; `Liens` keeps every other one alive. Connecting and
// discovering are done once per link, and every connection of the station waits for the same
// outcome.
class LienQt : public std::enable_shared_from_this<LienQt> {
  public:
    struct Trouvee {
        std::string uuid;
        QLowEnergyService* service;
        QLowEnergyCharacteristic qt;
    };

    static std::shared_ptr<LienQt> creer(const QBluetoothDeviceInfo& info,
                                         const QBluetoothAddress& adaptateur,
                                         std::chrono::milliseconds delai_decouverte) {
        auto lien = std::shared_ptr<LienQt>(new LienQt(info, adaptateur, delai_decouverte));
        auto* c = lien->controleur();
        QObject::connect(c, &QLowEnergyController::disconnected, c,
                         [faible = std::weak_ptr<LienQt>(lien)] {
                             // Held until the streams are ended: a reader resumed there may
                             // drop every other reference to the link.
                             if (auto lien = faible.lock()) {
                                 lien->perdu_ = true;
                                 lien->terminer_flux();
                             }
                         });
        return lien;
    }

    ~LienQt() {
        // The controller goes later (deleteLater): nothing it emits may reach us after this.
        controleur_->disconnect();
        for (auto* s : controleur_->findChildren<QLowEnergyService*>()) s->disconnect();
        terminer_flux();
    }

    QLowEnergyController* controleur() const { return controleur_.get(); }
    bool actif() const {
        return !perdu_ && controleur_->state() != QLowEnergyController::UnconnectedState;
    }
    // A new connection of the station may use this link: it is up or coming up, and its
    // discovery has not failed.
    bool utilisable() const {
        return actif() && (!decouverte_ || !decouverte_->tenue() || decouverte_->reussie());
    }
    const std::vector<Trouvee>& caracteristiques() const { return caracteristiques_; }

    QCoro::Task<Resultat<void>> connecter() {
        auto soi = shared_from_this();
        if (!connexion_) {
            connexion_ = std::make_shared<Issue>();
            auto* c = controleur_.get();
            auto issue = connexion_;
            QObject::connect(c, &QLowEnergyController::connected, c, [issue] { issue->tenir({}); });
            QObject::connect(c, &QLowEnergyController::errorOccurred, c,
                             [issue, c] { issue->tenir(echec(texte(c->errorString()))); });
            QObject::connect(c, &QLowEnergyController::disconnected, c, [issue] {
                issue->tenir(echec("lien interrompu pendant la connexion"));
            });
            // Connected already (by another controller of this device): Qt answers at once.
            c->connectToDevice();
        }
        co_return co_await Issue::attendre(connexion_);
    }

    QCoro::Task<Resultat<void>> decouvrir() {
        auto soi = shared_from_this();
        if (decouverte_) co_return co_await Issue::attendre(decouverte_);
        decouverte_ = std::make_shared<Issue>();
        auto issue = decouverte_;
        Resultat<void> r = co_await mener_decouverte();
        issue->tenir(r);
        co_return r;
    }

    std::shared_ptr<FluxNotifications> ouvrir_flux() {
        auto flux = std::make_shared<FluxNotifications>();
        std::erase_if(flux_, [](const auto& f) { return f.expired(); });
        flux_.push_back(flux);
        return flux;
    }

  private:
    LienQt(const QBluetoothDeviceInfo& info, const QBluetoothAddress& adaptateur,
           std::chrono::milliseconds delai_decouverte)
        : controleur_(QLowEnergyController::createCentral(info, adaptateur)),
          delai_decouverte_(delai_decouverte) {}

    // Services, then the characteristics of the station's service, and of the others only while
    // the two the exchange needs are not found: a maker's own service may refuse what a
    // discovery asks of it, and its failure would fail the connection. No value is read (the
    // exchange reads none). A backend may report nothing when the link drops during discovery
    // (BlueZ's invalidates the service without a word): every step also ends on those states
    // and on the time limit.
    QCoro::Task<Resultat<void>> mener_decouverte() {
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

    static bool contient(const std::vector<Trouvee>& trouvees, const char* uuid) {
        return std::any_of(trouvees.begin(), trouvees.end(),
                           [uuid](const Trouvee& t) { return t.uuid == uuid; });
    }

    static QCoro::Task<Resultat<void>> details(QLowEnergyController* c, QLowEnergyService* service,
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

    // A dropped link ends every open stream: the exchange waiting on it stops at once. A reader
    // resumed here may drop the last reference to this link: the list is taken first.
    void terminer_flux() {
        auto liste = std::exchange(flux_, {});
        for (auto& f : liste) {
            if (auto flux = f.lock()) flux->terminer();
        }
    }

    void distribuer(const QLowEnergyCharacteristic& ch, const QByteArray& valeur) {
        const std::string uuid = texte_uuid(ch.uuid());
        const Octets octets(valeur.begin(), valeur.end());
        // Copy first: a reader resumed by `pousser` may open or drop streams.
        auto liste = flux_;
        for (auto& f : liste) {
            if (auto flux = f.lock()) flux->pousser({uuid, octets});
        }
    }

    Possede<QLowEnergyController> controleur_;
    std::chrono::milliseconds delai_decouverte_;
    std::shared_ptr<Issue> connexion_;
    std::shared_ptr<Issue> decouverte_;
    std::vector<Trouvee> caracteristiques_;
    std::vector<std::weak_ptr<FluxNotifications>> flux_;
    bool perdu_ = false;
};

// Every link of one central, by device address. Destroying a controller that is up would
// disconnect its device, and the station's rules send a disconnection only for "Quitter la
// session": a link stays here until `deconnecter` ends it, or until it is down. A station whose
// discovery failed keeps its link up, and a new attempt opens another link beside it.
class Liens {
  public:
    explicit Liens(std::chrono::milliseconds delai_decouverte)
        : delai_decouverte_(delai_decouverte) {}

    std::shared_ptr<LienQt> lien(const QBluetoothDeviceInfo& info,
                                 const QBluetoothAddress& adaptateur) {
        auto& liste = par_adresse_[info.address().toUInt64()];
        std::erase_if(liste, [](const auto& l) { return !l->actif(); });
        if (!liste.empty() && liste.back()->utilisable()) return liste.back();
        liste.push_back(LienQt::creer(info, adaptateur, delai_decouverte_));
        return liste.back();
    }

    // After a disconnection: the links that are down go; destroying them sends nothing.
    void oublier(const QBluetoothAddress& adresse) {
        auto it = par_adresse_.find(adresse.toUInt64());
        if (it == par_adresse_.end()) return;
        std::erase_if(it->second, [](const auto& l) { return !l->actif(); });
        if (it->second.empty()) par_adresse_.erase(it);
    }

  private:
    std::chrono::milliseconds delai_decouverte_;
    std::map<quint64, std::vector<std::shared_ptr<LienQt>>> par_adresse_;
};

// ---------------------------------------------------------------------------------------------

class QtPeripherique final : public Peripherique {
  public:
    QtPeripherique(const QBluetoothDeviceInfo& info, const QBluetoothAddress& adaptateur,
                   std::shared_ptr<Liens> liens)
        : info_(info), adaptateur_(adaptateur), liens_(std::move(liens)) {}

    AdresseBluetooth adresse() const override { return octets_adresse(info_.address()); }

    QCoro::Task<Resultat<std::optional<ProprietesAnnonce>>> proprietes() override {
        ProprietesAnnonce p;
        // Without a name, BlueZ gives the address with dashes as the name: that is no name.
        const QString nom = info_.name();
        QString adresse_tirets = info_.address().toString();
        adresse_tirets.replace(':', '-');
        if (!nom.isEmpty() && nom.compare(adresse_tirets, Qt::CaseInsensitive) != 0) {
            p.nom = texte(nom);
        }
        // Qt reports 0 when the advertisement carried no signal strength.
        if (info_.rssi() != 0) p.rssi = info_.rssi();
        co_return std::optional<ProprietesAnnonce>(std::move(p));
    }

    QCoro::Task<Resultat<void>> connecter() override {
        lien_ = liens_->lien(info_, adaptateur_);
        auto lien = lien_;
        co_return co_await lien->connecter();
    }

    QCoro::Task<Resultat<void>> decouvrir_services() override {
        if (!lien_) co_return echec("périphérique non connecté");
        auto lien = lien_;
        co_return co_await lien->decouvrir();
    }
    std::vector<Caracteristique> caracteristiques() const override {
        std::vector<Caracteristique> liste;
        if (!lien_) return liste;
        for (const auto& c : lien_->caracteristiques()) liste.push_back({c.uuid});
        return liste;
    }

    QCoro::Task<Resultat<void>> activer_notifications(const Caracteristique& car) override {
        const LienQt::Trouvee* t = trouver(car);
        if (!t) co_return echec("caractéristique inconnue");
        if (!lien_->actif()) co_return echec("la borne n'est plus connectée");
        const QLowEnergyDescriptor cccd = t->qt.clientCharacteristicConfiguration();
        if (!cccd.isValid()) co_return echec("la caractéristique n'a pas de descripteur CCCD");

        QLowEnergyService* s = t->service;
        auto issue = Promesse<Resultat<void>>::creer();
        QObject garde;
        QObject::connect(s, &QLowEnergyService::descriptorWritten, &garde,
                         [issue, cccd](const QLowEnergyDescriptor& d, const QByteArray&) {
                             if (d == cccd) issue->tenir({});
                         });
        QObject::connect(s, &QLowEnergyService::errorOccurred, &garde,
                         [issue](QLowEnergyService::ServiceError e) {
                             issue->tenir(echec(texte_erreur_service(e)));
                         });
        QObject::connect(lien_->controleur(), &QLowEnergyController::disconnected, &garde,
                         [issue] { issue->tenir(echec("lien interrompu")); });
        s->writeDescriptor(cccd, QLowEnergyCharacteristic::CCCDEnableNotification);
        co_return co_await *issue;
    }

    Resultat<std::shared_ptr<FluxNotifications>> ouvrir_flux() override {
        if (!lien_ || !lien_->actif()) return echec("la borne n'est plus connectée");
        return lien_->ouvrir_flux();
    }

    QCoro::Task<Resultat<void>> ecrire_sans_reponse(const Caracteristique& car,
                                                    const Octets& valeur) override {
        const LienQt::Trouvee* t = trouver(car);
        if (!t) co_return echec("caractéristique inconnue");
        if (!lien_->actif()) co_return echec("la borne n'est plus connectée");
        std::optional<QLowEnergyService::ServiceError> erreur;
        QObject garde;
        QObject::connect(t->service, &QLowEnergyService::errorOccurred, &garde,
                         [&erreur](QLowEnergyService::ServiceError e) { erreur = e; });
        t->service->writeCharacteristic(
            t->qt,
            QByteArray(reinterpret_cast<const char*>(valeur.data()), qsizetype(valeur.size())),
            QLowEnergyService::WriteWithoutResponse);
        // A write without response is not acknowledged: only a refusal on the spot is an error.
        if (erreur) co_return echec(texte_erreur_service(*erreur));
        co_return Resultat<void>{};
    }

    QCoro::Task<Resultat<void>> deconnecter() override {
        if (!lien_ || !lien_->actif()) {
            liens_->oublier(info_.address());
            co_return Resultat<void>{};
        }
        auto lien = lien_;
        auto* c = lien->controleur();
        auto issue = Promesse<Resultat<void>>::creer();
        QObject garde;
        QObject::connect(c, &QLowEnergyController::disconnected, &garde,
                         [issue] { issue->tenir({}); });
        QObject::connect(c, &QLowEnergyController::errorOccurred, &garde,
                         [issue, c] { issue->tenir(echec(texte(c->errorString()))); });
        c->disconnectFromDevice();
        auto r = co_await *issue;
        if (r) liens_->oublier(info_.address());
        co_return r;
    }

  private:
    const LienQt::Trouvee* trouver(const Caracteristique& c) const {
        if (!lien_) return nullptr;
        for (const auto& t : lien_->caracteristiques()) {
            if (t.uuid == c.uuid) return &t;
        }
        return nullptr;
    }

    QBluetoothDeviceInfo info_;
    QBluetoothAddress adaptateur_;
    std::shared_ptr<Liens> liens_;
    std::shared_ptr<LienQt> lien_;
};

// ---------------------------------------------------------------------------------------------

class QtAdaptateur final : public Adaptateur {
  public:
    QtAdaptateur(const QBluetoothAddress& adresse, std::shared_ptr<Liens> liens)
        : adresse_(adresse), liens_(std::move(liens)) {}

    // The agent goes later (deleteLater): nothing it emits may reach us after this.
    ~QtAdaptateur() override { lacher_agent(); }

    QCoro::Task<Resultat<void>> demarrer_scan() override {
        lacher_agent();
        agent_.reset(new QBluetoothDeviceDiscoveryAgent(adresse_));
        agent_->setLowEnergyDiscoveryTimeout(0);  // until stopped
        erreur_.reset();
        QObject::connect(agent_.get(), &QBluetoothDeviceDiscoveryAgent::errorOccurred, agent_.get(),
                         [this] { erreur_ = texte(agent_->errorString()); });
        agent_->start(QBluetoothDeviceDiscoveryAgent::LowEnergyMethod);
        if (erreur_) co_return echec(*erreur_);
        co_return Resultat<void>{};
    }

    // A failure reported while scanning means the scan did not run; it would otherwise pass for
    // an empty neighbourhood.
    Resultat<void> bilan_scan() const override {
        if (erreur_) return echec(*erreur_);
        return {};
    }

    QCoro::Task<Resultat<void>> arreter_scan() override {
        if (!agent_) co_return echec("aucun scan en cours");
        if (agent_->isActive()) agent_->stop();
        co_return Resultat<void>{};
    }

    QCoro::Task<Resultat<std::vector<std::shared_ptr<Peripherique>>>> peripheriques() override {
        std::vector<std::shared_ptr<Peripherique>> liste;
        if (!agent_) co_return liste;
        for (const QBluetoothDeviceInfo& info : agent_->discoveredDevices()) {
            liste.push_back(std::make_shared<QtPeripherique>(info, adresse_, liens_));
        }
        co_return liste;
    }

  private:
    void lacher_agent() {
        if (agent_) agent_->disconnect();
        agent_.reset();
    }

    QBluetoothAddress adresse_;
    std::shared_ptr<Liens> liens_;
    Possede<QBluetoothDeviceDiscoveryAgent> agent_;
    std::optional<std::string> erreur_;
};

}  // namespace

struct QtCentral::Etat {
    std::shared_ptr<Liens> liens;
};

QtCentral::QtCentral(std::chrono::milliseconds delai_decouverte)
    : etat_(new Etat{std::make_shared<Liens>(delai_decouverte)}) {}
QtCentral::~QtCentral() = default;

QCoro::Task<Resultat<std::vector<std::shared_ptr<Adaptateur>>>> QtCentral::adaptateurs() {
    std::vector<std::shared_ptr<Adaptateur>> liste;
    for (const QBluetoothHostInfo& hote : QBluetoothLocalDevice::allDevices()) {
        liste.push_back(std::make_shared<QtAdaptateur>(hote.address(), etat_->liens));
    }
    co_return liste;
}

}  // namespace zelvo
