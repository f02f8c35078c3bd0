// The link to one device: its controller, what discovery found, and the open streams. Qt
// disconnects a device when any of its controllers is destroyed, so a link is destroyed only
// once its controller is unconnected; `LiensQt` keeps every other one alive. Connecting and
// discovering are done once per link, and every connection of the station waits for the same
// outcome. Each step that waits has its limit (Delais).
#pragma once

#include <qcoro/qcorotask.h>

#include <QBluetoothAddress>
#include <QBluetoothDeviceInfo>
#include <QLowEnergyCharacteristic>
#include <QLowEnergyController>
#include <QLowEnergyService>
#include <QTimer>
#include <cstdint>
#include <expected>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "connexion.h"
#include "flux_notifications.h"
#include "issue.h"
#include "outils_qt.h"
#include "promesse.h"
#include "resultat.h"

namespace zelvo::qt {

class LienQt : public std::enable_shared_from_this<LienQt> {
  public:
    struct Trouvee {
        std::string uuid;
        QLowEnergyService* service;
        QLowEnergyCharacteristic qt;
    };

    // Why a subscription failed, and whether the station's services went or changed under the
    // link, so that a new discovery may find them.
    struct EchecAbonnement {
        std::string texte;
        bool redecouvrir = false;
    };
    using ResultatAbonnement = std::expected<void, EchecAbonnement>;

    static std::shared_ptr<LienQt> creer(const QBluetoothDeviceInfo& info,
                                         const QBluetoothAddress& adaptateur, const Delais& delais);
    ~LienQt();
    LienQt(const LienQt&) = delete;
    LienQt& operator=(const LienQt&) = delete;

    QLowEnergyController* controleur() const { return controleur_.get(); }
    // Up or coming up.
    bool actif() const {
        return !perdu_ && controleur_->state() != QLowEnergyController::UnconnectedState;
    }
    // The station's services went or changed under this link (its program restarting): what
    // discovery found is of no use any more, and only a new link's discovery finds them again.
    bool perime() const { return perime_; }
    void marquer_perime() { perime_ = true; }
    // A new connection of the station may use this link: it is up or coming up, its connection
    // and its discovery have not failed, its services have not changed, and it is not being
    // closed.
    bool utilisable() const;

    const std::vector<Trouvee>& caracteristiques() const { return caracteristiques_; }
    const Trouvee* trouver(const std::string& uuid) const;

    QCoro::Task<Resultat<void>> connecter();
    QCoro::Task<Resultat<void>> decouvrir();
    QCoro::Task<ResultatAbonnement> activer_notifications(std::string uuid);
    std::shared_ptr<FluxNotifications> ouvrir_flux();
    QCoro::Task<Resultat<void>> deconnecter();

  private:
    LienQt(const QBluetoothDeviceInfo& info, const QBluetoothAddress& adaptateur,
           const Delais& delais);

    void connexion_trop_longue();
    QCoro::Task<Resultat<void>> mener_decouverte();
    void suivre(QLowEnergyService* service);
    static bool contient(const std::vector<Trouvee>& trouvees, const char* uuid);
    static QCoro::Task<Resultat<void>> details(QLowEnergyController* c, QLowEnergyService* service,
                                               QTimer* limite);
    void abonnement_termine(ResultatAbonnement r);
    void lien_perdu();
    void services_invalides();
    void finir_abonnements(const ResultatAbonnement& r);
    void terminer_flux();
    void distribuer(const QLowEnergyCharacteristic& ch, const QByteArray& valeur);

    Possede<QLowEnergyController> controleur_;
    Delais delais_;
    std::shared_ptr<Issue> connexion_;
    Possede<QTimer> limite_connexion_;
    std::shared_ptr<Issue> decouverte_;
    std::vector<Trouvee> caracteristiques_;
    std::vector<std::weak_ptr<FluxNotifications>> flux_;
    // Qt writes the descriptors of one controller one after the other and says each outcome in
    // that order, without saying which write it answers: the n-th outcome is the n-th write's.
    // A subscription that gave up has its outcome come later, and dropped.
    std::uint64_t abonnements_demandes_ = 0;
    std::uint64_t abonnements_termines_ = 0;
    std::map<std::uint64_t, std::shared_ptr<Promesse<ResultatAbonnement>>> abonnements_;
    bool perdu_ = false;
    bool perime_ = false;
    bool abandonne_ = false;  // its connection took too long
    bool fermeture_ = false;  // its disconnection was asked for
};

}  // namespace zelvo::qt
