// Small conversions between Qt Bluetooth's types and the central's, and the ownership of Qt
// objects that may be emitting the signal that resumed us.
#pragma once

#include <QBluetoothAddress>
#include <QBluetoothUuid>
#include <QLowEnergyService>
#include <QObject>
#include <QString>
#include <memory>
#include <string>

#include "central.h"

namespace zelvo::qt {

// Qt objects go through deleteLater: the one being dropped may be emitting the signal that
// resumed us.
struct SuppressionDifferee {
    void operator()(QObject* o) const {
        if (o) o->deleteLater();
    }
};
template <class T>
using Possede = std::unique_ptr<T, SuppressionDifferee>;

inline std::string texte(const QString& s) {
    return s.toStdString();
}

// 128-bit, lower case, with dashes: the form the transport compares.
std::string texte_uuid(const QBluetoothUuid& uuid);

AdresseBluetooth octets_adresse(const QBluetoothAddress& adresse);

std::string texte_erreur_service(QLowEnergyService::ServiceError e);

}  // namespace zelvo::qt
