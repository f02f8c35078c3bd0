/*
 * Implements a Bluetooth LE central on Qt, from the list of adapters down to writes on a
 * characteristic. `QtCentral` creates the adapters, an adapter's scan creates the peripherals, and
 * a peripheral works through a `LienQt`, which owns the Qt controller. The map of links is shared
 * by all of them but holds weak pointers: a link lives as long as a peripheral keeps it. Each
 * asynchronous step turns Qt signals into one awaited result through a `Promesse`. Connection
 * comes first, then discovery, which fills the characteristics that subscriptions and writes look
 * up.
 */
#include "qt_central.h"

#include <QBluetoothDeviceDiscoveryAgent>
#include <QBluetoothLocalDevice>
#include <QLowEnergyController>
#include <QLowEnergyService>
#include <QPointer>
#include <map>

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
    // Lower case and no braces matter because `trouver` compares these texts exactly; a UUID
    // written in another form would not match.
    return texte(uuid.toString(QUuid::WithoutBraces).toLower());
}

AdresseBluetooth octets_adresse(const QBluetoothAddress& adresse) {
    const quint64 valeur = adresse.toUInt64();
    AdresseBluetooth octets{};
    for (std::size_t i = 0; i < octets.size(); ++i) {
        // The most significant octet goes first. For 0x112233445566, i = 1 shifts by 32 and the
        // cast keeps 0x22; the constant 5 assumes an array of six octets.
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
            // Values without a text of their own still show their number, so that the message
            // identifies them.
            return "erreur du service (" + std::to_string(int(e)) + ")";
    }
}

// The link to one device: its controller, what discovery found, and the open streams. Qt tears a
// device's link down when any controller of it is destroyed, so connecting the station that is
// already connected reuses its link instead of opening a second one.
class LienQt {
  public:
    struct Trouvee {
        std::string uuid;
        QLowEnergyService* service;
        QLowEnergyCharacteristic qt;
    };

    // Only prepares the controller in the central role; nothing is sent to the device before
    // `connecter`.
    LienQt(const QBluetoothDeviceInfo& info, const QBluetoothAddress& adaptateur)
        : controleur_(QLowEnergyController::createCentral(info, adaptateur)) {
        QObject::connect(controleur_.get(), &QLowEnergyController::disconnected, controleur_.get(),
                         [this] {
                             // Qt calls handlers in the order they were connected, and this one is
                             // connected first. When a step waiting on `disconnected` resumes,
                             // `perdu_` is therefore already true and the streams have been ended.
                             perdu_ = true;
                             terminer_flux();
                         });
    }

    ~LienQt() {
        // The controller goes later (deleteLater): nothing it emits may reach us after this.
        controleur_->disconnect();
        // The services are children of the controller and live on with it until the event loop
        // deletes them. Their `characteristicChanged` handler captures `this` with the controller
        // as context, so destroying the link would not remove it.
        for (auto* s : controleur_->findChildren<QLowEnergyService*>()) s->disconnect();
        terminer_flux();
    }

    QLowEnergyController* controleur() const { return controleur_.get(); }
    // False before `connecter`, since the controller starts unconnected, and false for good once
    // `disconnected` has been seen. It is already true while a connection is being set up, so it
    // does not prove that the connection succeeded.
    bool actif() const {
        return !perdu_ && controleur_->state() != QLowEnergyController::UnconnectedState;
    }
    bool decouvert() const { return decouvert_; }
    const std::vector<Trouvee>& caracteristiques() const { return caracteristiques_; }

    QCoro::Task<Resultat<void>> connecter() {
        auto* c = controleur_.get();
        auto issue = Promesse<Resultat<void>>::creer();
        // Context of the handlers below: Qt removes them when it is destroyed, at the end of the
        // coroutine. Without it they would stay on the controller, which outlives this step, and
        // answer signals meant for later ones.
        QObject garde;
        QObject::connect(c, &QLowEnergyController::connected, &garde,
                         [issue] { issue->tenir({}); });
        QObject::connect(c, &QLowEnergyController::errorOccurred, &garde,
                         [issue, c] { issue->tenir(echec(texte(c->errorString()))); });
        QObject::connect(c, &QLowEnergyController::disconnected, &garde,
                         [issue] { issue->tenir(echec("lien interrompu pendant la connexion")); });
        // The handlers must be in place before this call, or a signal emitted during it would be
        // missed and the wait could go on without end.
        c->connectToDevice();
        co_return co_await *issue;
    }

    QCoro::Task<Resultat<void>> decouvrir() {
        auto* c = controleur_.get();
        {
            // This block ends the controller's handlers as soon as the list of services is known;
            // the details of each service are then awaited with handlers of their own.
            auto issue = Promesse<Resultat<void>>::creer();
            QObject garde;
            QObject::connect(c, &QLowEnergyController::discoveryFinished, &garde,
                             [issue] { issue->tenir({}); });
            QObject::connect(c, &QLowEnergyController::errorOccurred, &garde,
                             [issue, c] { issue->tenir(echec(texte(c->errorString()))); });
            QObject::connect(c, &QLowEnergyController::disconnected, &garde,
                             [issue] { issue->tenir(echec("lien interrompu")); });
            c->discoverServices();
            if (auto r = co_await *issue; !r) co_return r;
        }
        for (const QBluetoothUuid& uuid : c->services()) {
            // The controller is the parent and so owns the service: the raw pointers kept in
            // `caracteristiques_` are valid as long as it exists.
            QLowEnergyService* service = c->createServiceObject(uuid, c);
            // A service that Qt cannot create is skipped and does not fail the discovery.
            if (!service) continue;
            // Services are detailed one after the other. The first failure ends the discovery and
            // leaves `decouvert_` false, so `decouvrir_services` will not take it as done.
            if (auto r = co_await details(service); !r) co_return r;
            for (const QLowEnergyCharacteristic& ch : service->characteristics()) {
                caracteristiques_.push_back({texte_uuid(ch.uuid()), service, ch});
            }
            // Connected once per service, not per characteristic: `distribuer` receives the
            // changes of them all and passes on the UUID to tell them apart.
            QObject::connect(service, &QLowEnergyService::characteristicChanged, c,
                             [this](const QLowEnergyCharacteristic& ch, const QByteArray& valeur) {
                                 distribuer(ch, valeur);
                             });
        }
        decouvert_ = true;
        co_return Resultat<void>{};
    }

    std::shared_ptr<FluxNotifications> ouvrir_flux() {
        auto flux = std::make_shared<FluxNotifications>();
        // The link keeps only weak pointers, so a caller closes its stream by dropping it. Expired
        // entries are cleared here, which keeps the list from growing with each stream opened.
        std::erase_if(flux_, [](const auto& f) { return f.expired(); });
        flux_.push_back(flux);
        return flux;
    }

  private:
    // Waits until the characteristics and descriptors of one service are known. `decouvrir` needs
    // this before it reads `characteristics()`, as does the later search for the CCCD.
    static QCoro::Task<Resultat<void>> details(QLowEnergyService* service) {
        auto issue = Promesse<Resultat<void>>::creer();
        QObject garde;
        QObject::connect(service, &QLowEnergyService::stateChanged, &garde,
                         [issue](QLowEnergyService::ServiceState etat) {
                             // Intermediate states, such as discovery in progress, must not
                             // complete the wait.
                             if (etat == QLowEnergyService::RemoteServiceDiscovered)
                                 issue->tenir({});
                         });
        QObject::connect(service, &QLowEnergyService::errorOccurred, &garde,
                         [issue](QLowEnergyService::ServiceError e) {
                             issue->tenir(echec(texte_erreur_service(e)));
                         });
        service->discoverDetails(QLowEnergyService::FullDiscovery);
        co_return co_await *issue;
    }

    // A dropped link ends every open stream: the exchange waiting on it stops at once.
    void terminer_flux() {
        for (auto& f : flux_) {
            if (auto flux = f.lock()) flux->terminer();
        }
    }

    // Sends a changed value to every stream still open, whatever the characteristic; a reader that
    // wants only one has to look at the UUID.
    void distribuer(const QLowEnergyCharacteristic& ch, const QByteArray& valeur) {
        const std::string uuid = texte_uuid(ch.uuid());
        const Octets octets(valeur.begin(), valeur.end());
        // Copy first: a reader resumed by `pousser` may open or drop streams.
        auto liste = flux_;
        for (auto& f : liste) {
            // Locking at each turn skips a stream dropped by a reader resumed earlier in the loop,
            // and keeps the current one alive during `pousser`.
            if (auto flux = f.lock()) flux->pousser({uuid, octets});
        }
    }

    Possede<QLowEnergyController> controleur_;
    std::vector<Trouvee> caracteristiques_;
    std::vector<std::weak_ptr<FluxNotifications>> flux_;
    // Goes from false to true once and is never reset: a lost link is not reused, and
    // `QtPeripherique::connecter` builds another.
    bool perdu_ = false;
    bool decouvert_ = false;
};

// The links of one central, by device address.
using LiensActifs = std::map<quint64, std::weak_ptr<LienQt>>;

// ---------------------------------------------------------------------------------------------

class QtPeripherique final : public Peripherique {
  public:
    QtPeripherique(QBluetoothDeviceInfo info, QBluetoothAddress adaptateur,
                   std::shared_ptr<LiensActifs> liens)
        : info_(std::move(info)), adaptateur_(adaptateur), liens_(std::move(liens)) {}

    AdresseBluetooth adresse() const override { return octets_adresse(info_.address()); }

    QCoro::Task<Resultat<std::optional<ProprietesAnnonce>>> proprietes() override {
        ProprietesAnnonce p;
        // Without a name, BlueZ gives the address with dashes as the name: that is no name.
        const QString nom = info_.name();
        QString adresse_tirets = info_.address().toString();
        adresse_tirets.replace(':', '-');
        // For the device 11:22:33:44:55:66, the name "11-22-33-44-55-66" leaves `p.nom` unset. The
        // comparison ignores case because the hexadecimal letters may differ in it.
        if (!nom.isEmpty() && nom.compare(adresse_tirets, Qt::CaseInsensitive) != 0) {
            p.nom = texte(nom);
        }
        // Qt reports 0 when the advertisement carried no signal strength.
        if (info_.rssi() != 0) p.rssi = info_.rssi();
        co_return std::optional<ProprietesAnnonce>(std::move(p));
    }

    QCoro::Task<Resultat<void>> connecter() override {
        // For an address not seen before, operator[] adds an empty weak pointer; its lock() gives
        // null and a new link is made below.
        auto& place = (*liens_)[info_.address().toUInt64()];
        // Another peripheral object, from an earlier scan for example, may hold this link. Sharing
        // it also shares its discovered characteristics and its streams.
        if (auto existant = place.lock(); existant && existant->actif()) {
            lien_ = std::move(existant);
            co_return Resultat<void>{};
        }
        auto lien = std::make_shared<LienQt>(info_, adaptateur_);
        auto r = co_await lien->connecter();
        // On failure neither the map nor `lien_` has been touched, and the new link goes away with
        // this coroutine. It is published only once connected.
        if (!r) co_return r;
        (*liens_)[info_.address().toUInt64()] = lien;
        lien_ = std::move(lien);
        co_return r;
    }

    QCoro::Task<Resultat<void>> decouvrir_services() override {
        if (!lien_) co_return echec("périphérique non connecté");
        // A reused link may have been discovered already; running it again would add every
        // characteristic a second time.
        if (lien_->decouvert()) co_return Resultat<void>{};
        co_return co_await lien_->decouvrir();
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
        // Notifications are switched on by writing this descriptor on the device, so a
        // characteristic without it cannot be subscribed to.
        const QLowEnergyDescriptor cccd = t->qt.clientCharacteristicConfiguration();
        if (!cccd.isValid()) co_return echec("la caractéristique n'a pas de descripteur CCCD");

        QLowEnergyService* s = t->service;
        auto issue = Promesse<Resultat<void>>::creer();
        QObject garde;
        QObject::connect(s, &QLowEnergyService::descriptorWritten, &garde,
                         [issue, cccd](const QLowEnergyDescriptor& d, const QByteArray&) {
                             // The signal reports writes to any descriptor of the service; only
                             // the one for this CCCD confirms the subscription.
                             if (d == cccd) issue->tenir({});
                         });
        QObject::connect(s, &QLowEnergyService::errorOccurred, &garde,
                         [issue](QLowEnergyService::ServiceError e) {
                             issue->tenir(echec(texte_erreur_service(e)));
                         });
        // The service may never confirm the write if the link drops first, so the controller's
        // signal also ends the wait.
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
        // Capturing by reference works because `garde` is declared after `erreur`, hence destroyed
        // first, and nothing is awaited in between. The handler runs inside the write call, so the
        // test below sees its result.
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
        // Having no link, or one already down, counts as success, so the call can be repeated.
        if (!lien_ || !lien_->actif()) co_return Resultat<void>{};
        auto* c = lien_->controleur();
        auto issue = Promesse<Resultat<void>>::creer();
        QObject garde;
        // Here `disconnected` is the expected outcome, whereas in the other steps it is a failure.
        QObject::connect(c, &QLowEnergyController::disconnected, &garde,
                         [issue] { issue->tenir({}); });
        QObject::connect(c, &QLowEnergyController::errorOccurred, &garde,
                         [issue, c] { issue->tenir(echec(texte(c->errorString()))); });
        c->disconnectFromDevice();
        co_return co_await *issue;
    }

  private:
    // Gives the first characteristic with this UUID, or null if there is no link or no match. The
    // pointer leads into the link's vector: it holds only while that link lives and the vector
    // does not change.
    const LienQt::Trouvee* trouver(const Caracteristique& c) const {
        if (!lien_) return nullptr;
        for (const auto& t : lien_->caracteristiques()) {
            if (t.uuid == c.uuid) return &t;
        }
        return nullptr;
    }

    QBluetoothDeviceInfo info_;
    QBluetoothAddress adaptateur_;
    std::shared_ptr<LiensActifs> liens_;
    std::shared_ptr<LienQt> lien_;
};

// ---------------------------------------------------------------------------------------------

class QtAdaptateur final : public Adaptateur {
  public:
    QtAdaptateur(QBluetoothAddress adresse, std::shared_ptr<LiensActifs> liens)
        : adresse_(adresse), liens_(std::move(liens)) {}

    QCoro::Task<Resultat<void>> demarrer_scan() override {
        agent_.reset(new QBluetoothDeviceDiscoveryAgent(adresse_));
        // With 0 the scan has no time limit, so it runs until `arreter_scan` or an error.
        agent_->setLowEnergyDiscoveryTimeout(0);  // until stopped
        erreur_.reset();
        QObject::connect(agent_.get(), &QBluetoothDeviceDiscoveryAgent::errorOccurred, agent_.get(),
                         [this] { erreur_ = texte(agent_->errorString()); });
        agent_->start(QBluetoothDeviceDiscoveryAgent::LowEnergyMethod);
        // Catches an error emitted during start() itself; one that comes later is reported by
        // `arreter_scan`.
        if (erreur_) co_return echec(*erreur_);
        co_return Resultat<void>{};
    }

    QCoro::Task<Resultat<void>> arreter_scan() override {
        if (!agent_) co_return echec("aucun scan en cours");
        // A failure while scanning would otherwise pass for an empty neighbourhood.
        if (erreur_) co_return echec(*erreur_);
        if (agent_->isActive()) agent_->stop();
        co_return Resultat<void>{};
    }

    QCoro::Task<Resultat<std::vector<std::shared_ptr<Peripherique>>>> peripheriques() override {
        std::vector<std::shared_ptr<Peripherique>> liste;
        // Before any scan the list is empty and no error is given. After a stop the agent is still
        // there, so the devices it found remain available.
        if (!agent_) co_return liste;
        for (const QBluetoothDeviceInfo& info : agent_->discoveredDevices()) {
            liste.push_back(std::make_shared<QtPeripherique>(info, adresse_, liens_));
        }
        co_return liste;
    }

  private:
    QBluetoothAddress adresse_;
    std::shared_ptr<LiensActifs> liens_;
    Possede<QBluetoothDeviceDiscoveryAgent> agent_;
    std::optional<std::string> erreur_;
};

}  // namespace

struct QtCentral::Etat {
    // One map for the whole central, created with it. Adapters and peripherals share its
    // ownership, so it remains valid if they outlive the central.
    std::shared_ptr<LiensActifs> liens = std::make_shared<LiensActifs>();
};

QtCentral::QtCentral() : etat_(std::make_unique<Etat>()) {}
QtCentral::~QtCentral() = default;

QCoro::Task<Resultat<std::vector<std::shared_ptr<Adaptateur>>>> QtCentral::adaptateurs() {
    std::vector<std::shared_ptr<Adaptateur>> liste;
    for (const QBluetoothHostInfo& hote : QBluetoothLocalDevice::allDevices()) {
        // All adapters receive the same map, whose key is the device's address alone, without the
        // adapter's.
        liste.push_back(std::make_shared<QtAdaptateur>(hote.address(), etat_->liens));
    }
    co_return liste;
}

}  // namespace zelvo
