// The floor of the exchange bench: a bare Qt Bluetooth client of one station, subscribed once; an
// exchange is a write and the next notification (no lock, stream, coroutine, trace or decoding).
#pragma once

#include <QByteArray>
#include <QLowEnergyCharacteristic>
#include <QLowEnergyController>
#include <QLowEnergyService>
#include <QString>
#include <memory>

namespace zelvo::banc {

class ClientNu {
  public:
    ~ClientNu();

    // Finds the station by a scan (until seen, at most 10 s), connects, discovers its service and
    // subscribes to the answer characteristic. The error says which step failed.
    bool connecter(const QString& adresse, QString& erreur);

    // Writes the frame and waits for the next notification of the answer characteristic (at most
    // 2 s). Its value, or nothing when none came.
    QByteArray echanger(const QByteArray& trame);

    // Enables the answer's notifications again (the CCCD written), as the protocol does before
    // every write; false when it was not confirmed within 2 s.
    bool abonner();

    void deconnecter();

  private:
    std::unique_ptr<QLowEnergyController> controleur_;
    std::unique_ptr<QLowEnergyService> service_;
    QLowEnergyCharacteristic ecriture_;
    QLowEnergyCharacteristic reponse_;
};

}  // namespace zelvo::banc
