// Every link of one central, by device address. Destroying a controller that is up would
// disconnect its device, and the station's rules send a disconnection only for "Quitter la
// session": a link stays here until `deconnecter` ends it, or until it is down. A station whose
// connection or discovery failed, whose services changed, or whose disconnection was asked for,
// keeps its link up, and a new attempt opens another link beside it.
#pragma once

#include <QBluetoothAddress>
#include <QBluetoothDeviceInfo>
#include <map>
#include <memory>
#include <vector>

#include "connexion.h"
#include "lien_qt.h"

namespace zelvo::qt {

class LiensQt {
  public:
    explicit LiensQt(const Delais& delais) : delais_(delais) {}

    std::shared_ptr<LienQt> lien(const QBluetoothDeviceInfo& info,
                                 const QBluetoothAddress& adaptateur);

    // After a disconnection: the links that are down go; destroying them sends nothing.
    void oublier(const QBluetoothAddress& adresse);

  private:
    Delais delais_;
    std::map<quint64, std::vector<std::shared_ptr<LienQt>>> par_adresse_;
};

}  // namespace zelvo::qt
