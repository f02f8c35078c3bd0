// One Bluetooth adapter of the machine, and its scan (Qt's discovery agent).
#pragma once

#include <QBluetoothAddress>
#include <QBluetoothDeviceDiscoveryAgent>
#include <memory>
#include <optional>
#include <string>

#include "central.h"
#include "liens_qt.h"
#include "outils_qt.h"

namespace zelvo::qt {

class QtAdaptateur final : public Adaptateur {
  public:
    QtAdaptateur(const QBluetoothAddress& adresse, std::shared_ptr<LiensQt> liens)
        : adresse_(adresse), liens_(std::move(liens)) {}

    // The agent goes later (deleteLater): nothing it emits may reach us after this.
    ~QtAdaptateur() override { lacher_agent(); }
    QtAdaptateur(const QtAdaptateur&) = delete;
    QtAdaptateur& operator=(const QtAdaptateur&) = delete;

    QCoro::Task<Resultat<void>> demarrer_scan() override;
    // A failure reported while scanning means the scan did not run; it would otherwise pass for
    // an empty neighbourhood.
    Resultat<void> bilan_scan() const override;
    QCoro::Task<Resultat<void>> arreter_scan() override;
    QCoro::Task<Resultat<std::vector<std::shared_ptr<Peripherique>>>> peripheriques() override;

  private:
    void lacher_agent();

    QBluetoothAddress adresse_;
    std::shared_ptr<LiensQt> liens_;
    Possede<QBluetoothDeviceDiscoveryAgent> agent_;
    std::optional<std::string> erreur_;
};

}  // namespace zelvo::qt
