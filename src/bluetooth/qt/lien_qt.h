// The link to one device: its controller, what discovery found, and the open streams. Qt
// disconnects a device when any of its controllers is destroyed, so a link is destroyed only
// once its controller is unconnected; `LiensQt` keeps every other one alive. Connecting and
// discovering are done once per link, and every connection of the station waits for the same
// outcome.
#pragma once

#include <qcoro/qcorotask.h>

#include <QBluetoothAddress>
#include <QBluetoothDeviceInfo>
#include <QLowEnergyCharacteristic>
#include <QLowEnergyController>
#include <QLowEnergyService>
#include <QTimer>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "flux_notifications.h"
#include "issue.h"
#include "outils_qt.h"
#include "resultat.h"

namespace zelvo::qt {

class LienQt : public std::enable_shared_from_this<LienQt> {
  public:
    struct Trouvee {
        std::string uuid;
        QLowEnergyService* service;
        QLowEnergyCharacteristic qt;
    };

    static std::shared_ptr<LienQt> creer(const QBluetoothDeviceInfo& info,
                                         const QBluetoothAddress& adaptateur,
                                         std::chrono::milliseconds delai_decouverte);
    ~LienQt();
    LienQt(const LienQt&) = delete;
    LienQt& operator=(const LienQt&) = delete;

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

    QCoro::Task<Resultat<void>> connecter();
    QCoro::Task<Resultat<void>> decouvrir();
    std::shared_ptr<FluxNotifications> ouvrir_flux();

  private:
    LienQt(const QBluetoothDeviceInfo& info, const QBluetoothAddress& adaptateur,
           std::chrono::milliseconds delai_decouverte);

    QCoro::Task<Resultat<void>> mener_decouverte();
    static bool contient(const std::vector<Trouvee>& trouvees, const char* uuid);
    static QCoro::Task<Resultat<void>> details(QLowEnergyController* c, QLowEnergyService* service,
                                               QTimer* limite);
    void terminer_flux();
    void distribuer(const QLowEnergyCharacteristic& ch, const QByteArray& valeur);

    Possede<QLowEnergyController> controleur_;
    std::chrono::milliseconds delai_decouverte_;
    std::shared_ptr<Issue> connexion_;
    std::shared_ptr<Issue> decouverte_;
    std::vector<Trouvee> caracteristiques_;
    std::vector<std::weak_ptr<FluxNotifications>> flux_;
    bool perdu_ = false;
};

}  // namespace zelvo::qt
