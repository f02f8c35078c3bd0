// One peripheral seen by a scan, and the station's operations on its link.
#pragma once

#include <QBluetoothAddress>
#include <QBluetoothDeviceInfo>
#include <memory>

#include "central.h"
#include "lien_qt.h"
#include "liens_qt.h"

namespace zelvo::qt {

// BlueZ's signal strength (from HCI) when the controller knows none.
inline constexpr std::int16_t RSSI_INCONNU = 127;

class QtPeripherique final : public Peripherique {
  public:
    QtPeripherique(const QBluetoothDeviceInfo& info, const QBluetoothAddress& adaptateur,
                   std::shared_ptr<LiensQt> liens)
        : info_(info), adaptateur_(adaptateur), liens_(std::move(liens)) {}

    AdresseBluetooth adresse() const override { return octets_adresse(info_.address()); }
    QCoro::Task<Resultat<std::optional<ProprietesAnnonce>>> proprietes() override;
    QCoro::Task<Resultat<void>> connecter() override;
    QCoro::Task<Resultat<void>> decouvrir_services() override;
    std::vector<Caracteristique> caracteristiques() const override;
    QCoro::Task<Resultat<void>> activer_notifications(const Caracteristique& car) override;
    Resultat<std::shared_ptr<FluxNotifications>> ouvrir_flux() override;
    QCoro::Task<Resultat<void>> ecrire_sans_reponse(const Caracteristique& car,
                                                    const Octets& valeur) override;
    QCoro::Task<Resultat<void>> deconnecter() override;

  private:
    QCoro::Task<Resultat<void>> redecouvrir(std::string uuid);

    QBluetoothDeviceInfo info_;
    QBluetoothAddress adaptateur_;
    std::shared_ptr<LiensQt> liens_;
    // The link of the connection, then of the last discovery that found the station's service
    // again.
    std::shared_ptr<LienQt> lien_;
};

}  // namespace zelvo::qt
