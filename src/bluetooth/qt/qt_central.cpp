/*
 * Lists the machine's Bluetooth adapters and gives each the same `LiensQt`, so that links are kept
 * per central, whichever adapter found the device.
 */
#include "qt_central.h"

#include <QBluetoothLocalDevice>

#include "liens_qt.h"
#include "qt_adaptateur.h"

namespace zelvo {

struct QtCentral::Etat {
    std::shared_ptr<qt::LiensQt> liens;
};

QtCentral::QtCentral(const Delais& delais)
    : etat_(new Etat{std::make_shared<qt::LiensQt>(delais)}) {}
QtCentral::~QtCentral() = default;

QCoro::Task<Resultat<std::vector<std::shared_ptr<Adaptateur>>>> QtCentral::adaptateurs() {
    std::vector<std::shared_ptr<Adaptateur>> liste;
    // A machine with no adapter gives an empty list, not an error.
    for (const QBluetoothHostInfo& hote : QBluetoothLocalDevice::allDevices()) {
        liste.push_back(std::make_shared<qt::QtAdaptateur>(hote.address(), etat_->liens));
    }
    co_return liste;
}

}  // namespace zelvo
