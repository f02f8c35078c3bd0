// What the transport needs of a Bluetooth LE central, and nothing more. Implementations:
// QtCentral (Qt Bluetooth) in the product, a scripted fake in the tests.
#pragma once

#include <qcoro/qcorotask.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "flux_notifications.h"
#include "octets.h"
#include "resultat.h"

namespace zelvo {

using AdresseBluetooth = std::array<std::uint8_t, 6>;  // most significant byte first

struct ProprietesAnnonce {
    std::optional<std::string> nom;
    std::optional<std::int16_t> rssi;  // dBm of the latest advertisement
};

struct Caracteristique {
    std::string uuid;  // 128-bit, lower case, with dashes
};

// Failures carry the central's own description; the transport adds its prefix.
class Peripherique {
  public:
    virtual ~Peripherique() = default;
    virtual AdresseBluetooth adresse() const = 0;
    virtual QCoro::Task<Resultat<std::optional<ProprietesAnnonce>>> proprietes() = 0;
    virtual QCoro::Task<Resultat<void>> connecter() = 0;
    virtual QCoro::Task<Resultat<void>> decouvrir_services() = 0;
    virtual std::vector<Caracteristique> caracteristiques() const = 0;
    virtual QCoro::Task<Resultat<void>> activer_notifications(const Caracteristique& c) = 0;
    virtual Resultat<std::shared_ptr<FluxNotifications>> ouvrir_flux() = 0;
    virtual QCoro::Task<Resultat<void>> ecrire_sans_reponse(const Caracteristique& c,
                                                            const Octets& valeur) = 0;
    virtual QCoro::Task<Resultat<void>> deconnecter() = 0;
};

class Adaptateur {
  public:
    virtual ~Adaptateur() = default;
    virtual QCoro::Task<Resultat<void>> demarrer_scan() = 0;  // no service filter
    // A failure the central reported while the scan ran: the scan did not run after all.
    virtual Resultat<void> bilan_scan() const { return {}; }
    virtual QCoro::Task<Resultat<void>> arreter_scan() = 0;
    virtual QCoro::Task<Resultat<std::vector<std::shared_ptr<Peripherique>>>> peripheriques() = 0;
};

class Central {
  public:
    virtual ~Central() = default;
    // A new list of new adapter objects at every call.
    virtual QCoro::Task<Resultat<std::vector<std::shared_ptr<Adaptateur>>>> adaptateurs() = 0;
};

}  // namespace zelvo
