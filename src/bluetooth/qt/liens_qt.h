// Every link of one central, by device address. Destroying a controller that is up would
// disconnect its device, and the station's rules send a disconnection only for "Quitter la
// session": a link stays here until `deconnecter` ends it, or until it is down. A station whose
// discovery failed keeps its link up, and a new attempt opens another link beside it.
#pragma once

#include <QBluetoothAddress>
#include <QBluetoothDeviceInfo>
#include <chrono>
#include <map>
#include <memory>
#include <vector>

#include "lien_qt.h"

namespace zelvo::qt {

class LiensQt {
  public:
    explicit LiensQt(std::chrono::milliseconds delai_decouverte)
        : delai_decouverte_(delai_decouverte) {}

    std::shared_ptr<LienQt> lien(const QBluetoothDeviceInfo& info,
                                 const QBluetoothAddress& adaptateur);

    // After a disconnection: the links that are down go; destroying them sends nothing.
    void oublier(const QBluetoothAddress& adresse);

  private:
    std::chrono::milliseconds delai_decouverte_;
    std::map<quint64, std::vector<std::shared_ptr<LienQt>>> par_adresse_;
};

}  // namespace zelvo::qt
