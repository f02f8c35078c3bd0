/*
 * Runs a low-energy scan on one adapter. The agent is kept after a stop, so its devices can still
 * be listed until the next scan starts.
 */
#include "qt_adaptateur.h"

#include "qt_peripherique.h"
#include "textes_qt.h"

namespace zelvo::qt {

QCoro::Task<Resultat<void>> QtAdaptateur::demarrer_scan() {
    // The old agent outlives its reset until the event loop deletes it; cutting its signals first
    // keeps it from writing into the new scan's `erreur_`.
    lacher_agent();
    agent_.reset(new QBluetoothDeviceDiscoveryAgent(adresse_));
    agent_->setLowEnergyDiscoveryTimeout(0);  // until stopped
    erreur_.reset();
    QObject::connect(agent_.get(), &QBluetoothDeviceDiscoveryAgent::errorOccurred, agent_.get(),
                     [this] { erreur_ = texte(agent_->errorString()); });
    agent_->start(QBluetoothDeviceDiscoveryAgent::LowEnergyMethod);
    // An error emitted inside start() has already filled `erreur_` here; later ones are read
    // through `bilan_scan`.
    if (erreur_) co_return echec(*erreur_);
    co_return Resultat<void>{};
}

Resultat<void> QtAdaptateur::bilan_scan() const {
    if (erreur_) return echec(*erreur_);
    return {};
}

QCoro::Task<Resultat<void>> QtAdaptateur::arreter_scan() {
    if (!agent_) co_return echec(TEXTE_AUCUN_SCAN);
    if (agent_->isActive()) agent_->stop();
    co_return Resultat<void>{};
}

QCoro::Task<Resultat<std::vector<std::shared_ptr<Peripherique>>>> QtAdaptateur::peripheriques() {
    std::vector<std::shared_ptr<Peripherique>> liste;
    if (!agent_) co_return liste;
    for (const QBluetoothDeviceInfo& info : agent_->discoveredDevices()) {
        liste.push_back(std::make_shared<QtPeripherique>(info, adresse_, liens_));
    }
    co_return liste;
}

void QtAdaptateur::lacher_agent() {
    if (agent_) agent_->disconnect();
    agent_.reset();
}

}  // namespace zelvo::qt
