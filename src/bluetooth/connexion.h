// The connection slot and what it holds.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "central.h"
#include "verrou_fifo.h"

namespace zelvo {

inline constexpr const char* UUID_ECRITURE = "0000fff2-0000-1000-8000-00805f9b34fb";
inline constexpr const char* UUID_NOTIFICATION = "0000fff1-0000-1000-8000-00805f9b34fb";

// The connected station: its peripheral, with what service discovery found.
struct ConnexionBorne {
    std::shared_ptr<Peripherique> peripherique;
};

using EmplacementConnexion = VerrouFifo<std::optional<ConnexionBorne>>;

// One station found by a scan.
struct BorneTrouvee {
    std::string id;  // 0A:1B:2C:3D:4E:5F
    std::string nom;
    std::optional<std::int16_t> rssi;
};

// The transport's waits; tests pass short ones.
struct Delais {
    std::chrono::milliseconds scan{5000};
    std::chrono::milliseconds scan_connexion{3000};
    std::chrono::milliseconds reponse{2000};
};

// What the transport talks through: the central and its waits.
struct Liaison {
    std::shared_ptr<Central> central;
    Delais delais;
};

std::string texte_adresse(const AdresseBluetooth& adresse);

}  // namespace zelvo
