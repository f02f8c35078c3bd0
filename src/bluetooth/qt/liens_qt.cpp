/*
 * Hands out the link of a device address and prunes those that are down, opening a new one when
 * none can be reused.
 */
#include "liens_qt.h"

namespace zelvo::qt {

std::shared_ptr<LienQt> LiensQt::lien(const QBluetoothDeviceInfo& info,
                                      const QBluetoothAddress& adaptateur) {
    auto& liste = par_adresse_[info.address().toUInt64()];
    std::erase_if(liste, [](const auto& l) { return !l->actif(); });
    // Only the newest link is considered for reuse; older ones remain in the list just to stay up.
    if (!liste.empty() && liste.back()->utilisable()) return liste.back();
    liste.push_back(LienQt::creer(info, adaptateur, delais_));
    return liste.back();
}

void LiensQt::oublier(const QBluetoothAddress& adresse) {
    auto it = par_adresse_.find(adresse.toUInt64());
    if (it == par_adresse_.end()) return;
    std::erase_if(it->second, [](const auto& l) { return !l->actif(); });
    if (it->second.empty()) par_adresse_.erase(it);
}

}  // namespace zelvo::qt
