/*
 * Converts Qt's UUID, address and service error values into the plain types and French messages
 * used by the central.
 */
#include "outils_qt.h"

namespace zelvo::qt {

std::string texte_uuid(const QBluetoothUuid& uuid) {
    // A 16-bit UUID comes out in full: 0x2902 gives 00002902-0000-1000-8000-00805f9b34fb.
    return texte(uuid.toString(QUuid::WithoutBraces).toLower());
}

AdresseBluetooth octets_adresse(const QBluetoothAddress& adresse) {
    const quint64 valeur = adresse.toUInt64();
    AdresseBluetooth octets{};
    for (std::size_t i = 0; i < octets.size(); ++i) {
        // Most significant octet first: for 0x112233445566, i = 0 shifts by 40 and keeps 0x11, i =
        // 5 shifts by 0 and keeps 0x66.
        octets[i] = static_cast<std::uint8_t>(valeur >> (8 * (5 - i)));
    }
    return octets;
}

std::string texte_erreur_service(QLowEnergyService::ServiceError e) {
    switch (e) {
        case QLowEnergyService::OperationError:
            return "opération refusée (OperationError)";
        case QLowEnergyService::CharacteristicWriteError:
            return "écriture refusée (CharacteristicWriteError)";
        case QLowEnergyService::DescriptorWriteError:
            return "écriture du descripteur refusée (DescriptorWriteError)";
        case QLowEnergyService::CharacteristicReadError:
            return "lecture refusée (CharacteristicReadError)";
        case QLowEnergyService::DescriptorReadError:
            return "lecture du descripteur refusée (DescriptorReadError)";
        default:
            return "erreur du service (" + std::to_string(int(e)) + ")";
    }
}

}  // namespace zelvo::qt
