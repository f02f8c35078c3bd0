/*
 * Turns Qt's asynchronous Bluetooth calls into blocking ones: a step starts an operation, then
 * runs a local event loop until a signal has set what it waits for or a time limit passes.
 * connecter goes from scan to connection, service, characteristics and subscription, and fills the
 * members that echanger and abonner use, so those two need a connecter that returned true.
 * deconnecter undoes it, and the destructor runs it too.
 */
#include "client_nu.h"

#include <QBluetoothDeviceDiscoveryAgent>
#include <QBluetoothUuid>
#include <QEventLoop>
#include <QTimer>
#include <optional>

namespace zelvo::banc {

namespace {

const QBluetoothUuid SERVICE(QStringLiteral("0000fff0-0000-1000-8000-00805f9b34fb"));
const QBluetoothUuid ECRITURE(QStringLiteral("0000fff2-0000-1000-8000-00805f9b34fb"));
const QBluetoothUuid REPONSE(QStringLiteral("0000fff1-0000-1000-8000-00805f9b34fb"));

// Runs the loop until `fait` holds after one of its events, or the time limit passes.
template <class Fait>
bool attendre(QEventLoop& boucle, int limite_ms, Fait fait) {
    // Tested before any waiting, because a quit() issued while the loop is not running has no
    // effect on a later exec().
    if (fait()) return true;
    QTimer limite;
    limite.setSingleShot(true);
    QObject::connect(&limite, &QTimer::timeout, &boucle, &QEventLoop::quit);
    // A quit() may come from a signal that does not yet fulfil the condition. exec() is then
    // entered again, and the one timer keeps the limit on the total wait, not on each turn.
    limite.start(limite_ms);
    while (!fait() && limite.isActive()) boucle.exec();
    // Asked once more, so that a condition met just as the time ran out still counts as success.
    return fait();
}

}  // namespace

ClientNu::~ClientNu() {
    deconnecter();
}

bool ClientNu::connecter(const QString& adresse, QString& erreur) {
    QEventLoop boucle;
    QBluetoothDeviceDiscoveryAgent agent;
    // Zero gives the scan no end of its own; the 10 s wait and agent.stop() bound it.
    agent.setLowEnergyDiscoveryTimeout(0);
    std::optional<QBluetoothDeviceInfo> trouvee;
    QObject::connect(&agent, &QBluetoothDeviceDiscoveryAgent::deviceDiscovered, &boucle,
                     [&](const QBluetoothDeviceInfo& info) {
                         // An exact text comparison: adresse must have the form toString() gives,
                         // upper-case hexadecimal pairs separated by colons.
                         if (info.address().toString() == adresse) {
                             trouvee = info;
                             boucle.quit();
                         }
                     });
    agent.start(QBluetoothDeviceDiscoveryAgent::LowEnergyMethod);
    const bool vue = attendre(boucle, 10000, [&] { return trouvee.has_value(); });
    agent.stop();
    // The comma operator stores the message first, then makes false the value returned.
    if (!vue) return erreur = QStringLiteral("borne non vue"), false;

    controleur_.reset(QLowEnergyController::createCentral(*trouvee));
    bool pret = false, rate = false;
    // Service discovery starts from the connected signal, so the single 10 s wait below covers
    // both. The loop is the context object: its destruction removes these connections, whose
    // lambdas refer to locals.
    QObject::connect(controleur_.get(), &QLowEnergyController::connected, &boucle,
                     [&] { controleur_->discoverServices(); });
    QObject::connect(controleur_.get(), &QLowEnergyController::discoveryFinished, &boucle, [&] {
        pret = true;
        boucle.quit();
    });
    QObject::connect(controleur_.get(), &QLowEnergyController::errorOccurred, &boucle, [&] {
        rate = true;
        boucle.quit();
    });
    controleur_->connectToDevice();
    // Fails when neither signal came in time, or when an error ended the wait early; rate is
    // tested last, so an error wins even if pret is set as well.
    if (!attendre(boucle, 10000, [&] { return pret || rate; }) || rate)
        return erreur = QStringLiteral("connexion : ") + controleur_->errorString(), false;

    service_.reset(controleur_->createServiceObject(SERVICE));
    // createServiceObject returns null when the discovery did not find this service on the device.
    if (!service_) return erreur = QStringLiteral("service FFF0 absent"), false;
    // Each state change wakes the loop, including the one to the discovering state; the condition
    // below sends it back until the details are there.
    QObject::connect(service_.get(), &QLowEnergyService::stateChanged, &boucle, &QEventLoop::quit);
    service_->discoverDetails(QLowEnergyService::SkipValueDiscovery);
    if (!attendre(boucle, 10000,
                  [&] { return service_->state() == QLowEnergyService::RemoteServiceDiscovered; }))
        return erreur = QStringLiteral("découverte du service"), false;
    ecriture_ = service_->characteristic(ECRITURE);
    reponse_ = service_->characteristic(REPONSE);
    if (!ecriture_.isValid() || !reponse_.isValid())
        return erreur = QStringLiteral("caractéristiques absentes"), false;

    // Subscribed once, for the whole connection.
    bool abonne = false;
    QObject::connect(service_.get(), &QLowEnergyService::descriptorWritten, &boucle, [&] {
        abonne = true;
        boucle.quit();
    });
    // A peripheral notifies only once the client has written this descriptor, and
    // descriptorWritten confirms that write.
    service_->writeDescriptor(reponse_.clientCharacteristicConfiguration(),
                              QLowEnergyCharacteristic::CCCDEnableNotification);
    if (!attendre(boucle, 10000, [&] { return abonne; }))
        return erreur = QStringLiteral("abonnement"), false;
    // The service outlives this call but the loop does not, so its links to the loop are cut here.
    service_->disconnect(&boucle);
    return true;
}

QByteArray ClientNu::echanger(const QByteArray& trame) {
    QEventLoop boucle;
    std::optional<QByteArray> valeur;
    // Listening before the write, so that a quick answer is not missed.
    QObject::connect(service_.get(), &QLowEnergyService::characteristicChanged, &boucle,
                     [&](const QLowEnergyCharacteristic& c, const QByteArray& v) {
                         if (c.uuid() != REPONSE) return;
                         valeur = v;
                         boucle.quit();
                     });
    // A write without response is not acknowledged, so the notification is the only sign of an
    // answer. A timeout and an empty notification both return an empty array.
    service_->writeCharacteristic(ecriture_, trame, QLowEnergyService::WriteWithoutResponse);
    attendre(boucle, 2000, [&] { return valeur.has_value(); });
    return valeur.value_or(QByteArray());
}

// The connection made here ends with the local loop, so repeated calls do not pile up handlers on
// the service.
bool ClientNu::abonner() {
    QEventLoop boucle;
    bool abonne = false;
    QObject::connect(service_.get(), &QLowEnergyService::descriptorWritten, &boucle, [&] {
        abonne = true;
        boucle.quit();
    });
    service_->writeDescriptor(reponse_.clientCharacteristicConfiguration(),
                              QLowEnergyCharacteristic::CCCDEnableNotification);
    return attendre(boucle, 2000, [&] { return abonne; });
}

void ClientNu::deconnecter() {
    // Null before the first connection and after a disconnection, which makes a repeated call do
    // nothing.
    if (!controleur_) return;
    // The service works through its controller, so it is destroyed first.
    service_.reset();
    if (controleur_->state() != QLowEnergyController::UnconnectedState) {
        QEventLoop boucle;
        QObject::connect(controleur_.get(), &QLowEnergyController::disconnected, &boucle,
                         &QEventLoop::quit);
        controleur_->disconnectFromDevice();
        // Gives the link time to close properly; after 5 s the controller is destroyed whatever
        // its state.
        attendre(boucle, 5000,
                 [&] { return controleur_->state() == QLowEnergyController::UnconnectedState; });
    }
    controleur_.reset();
}

}  // namespace zelvo::banc
