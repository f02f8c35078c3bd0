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

// Every wait of the station link, in one place; tests pass short ones. The transport's own: the
// two scans and the answer, counted from the end of the write (it bounds nothing else).
// The central's: its steps that wait for the system or the station, so that none holds the
// connection's lock (a subscription, a disconnection) or the user (a connection) for ever. On a
// real link a connection with its service discovery took 0.1-0.4 s, a subscription 4-8 ms
// (26 ms when it is the first), and bluetoothd delays a disconnection by some 2 s.
struct Delais {
    std::chrono::milliseconds scan{5000};
    std::chrono::milliseconds scan_connexion{3000};
    std::chrono::milliseconds reponse{2000};
    std::chrono::milliseconds connexion{10000};
    // A backend may leave a discovery unfinished without a word (Qt's BlueZ one did when the last
    // read of a full discovery failed).
    std::chrono::milliseconds decouverte{10000};
    std::chrono::milliseconds abonnement{3000};
    std::chrono::milliseconds deconnexion{5000};
};

// What the transport talks through: the central and its waits.
struct Liaison {
    std::shared_ptr<Central> central;
    Delais delais;
};

std::string texte_adresse(const AdresseBluetooth& adresse);

}  // namespace zelvo
