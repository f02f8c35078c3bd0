/*
 * Plays a charging station in memory, behind the same interfaces as a Bluetooth central. The
 * central hands out one adapter, the adapter one peripheral, and both are kept so that repeated
 * scans meet the same objects. A request written to the peripheral is turned into an answer frame
 * by reponse_a() and pushed, on a later turn of the event loop, into the stream opened last by
 * ouvrir_flux(). One journal is shared by all three objects and collects the calling threads.
 */
#include "central_scripte.h"

#include <QTimer>

#include "connexion.h"
#include "trame.h"

namespace zelvo::essai {

namespace {

Octets texte_fixe(const std::string& texte, std::size_t largeur) {
    Octets champ(texte.begin(), texte.end());
    // Pads with zero bytes; a text longer than the field would be cut to its width.
    champ.resize(largeur, 0);
    return champ;
}

// Charging at 229.8 V, 16 A, 3.68 kW for 90 min, 12.34 kWh, 25 °C, no fault, version V1.0.
Octets donnees_statut() {
    // Numbers of several bytes go low byte first: FA 08 is 0x08FA = 2298, for 229.8 V; A0 00 is
    // 160, for 16 A; D2 04 00 00 is 1234, for 12.34 kWh; 5A 00 is 90 minutes. The power after the
    // version is 60 0E = 3680 W. The whole field is 15 + 8 + 3 = 26 bytes.
    Octets d = {0x01, 0x01, 0x01, 65,   0xFA, 0x08, 0xA0, 0x00,
                0xD2, 0x04, 0x00, 0x00, 0x5A, 0x00, 0x00};
    const Octets version = texte_fixe("V1.0", 8);
    d.insert(d.end(), version.begin(), version.end());
    d.insert(d.end(), {0x60, 0x0E, 0x00});
    return d;
}

Octets donnees_version() {
    // Both texts fill their 32 bytes, so the second starts at offset 32 and the field is 64 bytes
    // long.
    Octets d = texte_fixe("ZZ-FW-2.4.1", 32);
    const Octets hard = texte_fixe("ZZ-HW-B", 32);
    d.insert(d.end(), hard.begin(), hard.end());
    return d;
}

// One session: 2025-03-05 14:30:00 to 16:45:00, 12.30 kWh, index 1; the station holds one.
Octets donnees_historique() {
    // Total and count, then one 19-byte entry: two 7-byte times (milliseconds, minute, hour, day,
    // month, year), the energy, the index. CE 04 00 00 is 0x04CE = 1230, for 12.30 kWh.
    return {1,  1,  0x00, 0x00, 30, 14,   5,    3,    25,   0x00, 0x00,
            45, 16, 5,    3,    25, 0xCE, 0x04, 0x00, 0x00, 1};
}

// Every step succeeds without suspending, so noter() records the thread the caller was on.
class PeripheriqueScripte : public Peripherique,
                            public std::enable_shared_from_this<PeripheriqueScripte> {
  public:
    explicit PeripheriqueScripte(std::shared_ptr<JournalFils> journal)
        : journal_(std::move(journal)) {}

    // The same six bytes as ID_BORNE; the two must change together.
    AdresseBluetooth adresse() const override { return {0x0A, 0x1B, 0x2C, 0x3D, 0x4E, 0x5F}; }
    QCoro::Task<Resultat<std::optional<ProprietesAnnonce>>> proprietes() override {
        journal_->noter();
        co_return std::optional<ProprietesAnnonce>(ProprietesAnnonce{NOM_BORNE, std::int16_t{-60}});
    }
    QCoro::Task<Resultat<void>> connecter() override {
        journal_->noter();
        co_return Resultat<void>{};
    }
    QCoro::Task<Resultat<void>> decouvrir_services() override {
        journal_->noter();
        co_return Resultat<void>{};
    }
    std::vector<Caracteristique> caracteristiques() const override {
        return {{UUID_NOTIFICATION}, {UUID_ECRITURE}};
    }
    QCoro::Task<Resultat<void>> activer_notifications(const Caracteristique&) override {
        journal_->noter();
        co_return Resultat<void>{};
    }
    Resultat<std::shared_ptr<FluxNotifications>> ouvrir_flux() override {
        auto flux = std::make_shared<FluxNotifications>();
        // Only a weak reference is kept: the caller owns the stream, and opening another one
        // redirects later answers to it.
        flux_ = flux;
        return flux;
    }
    QCoro::Task<Resultat<void>> ecrire_sans_reponse(const Caracteristique&,
                                                    const Octets& valeur) override {
        journal_->noter();
        // The answer arrives as a notification, after the write has returned.
        QTimer::singleShot(0, [flux = flux_, reponse = reponse_a(valeur)] {
            // An answer that comes after the stream was dropped is discarded.
            if (auto f = flux.lock()) f->pousser({UUID_NOTIFICATION, reponse});
        });
        co_return Resultat<void>{};
    }
    QCoro::Task<Resultat<void>> deconnecter() override {
        journal_->noter();
        co_return Resultat<void>{};
    }

  private:
    std::shared_ptr<JournalFils> journal_;
    std::weak_ptr<FluxNotifications> flux_;
};

class AdaptateurScripte : public Adaptateur {
  public:
    explicit AdaptateurScripte(std::shared_ptr<JournalFils> journal)
        : journal_(journal), borne_(std::make_shared<PeripheriqueScripte>(journal)) {}
    QCoro::Task<Resultat<void>> demarrer_scan() override {
        journal_->noter();
        co_return Resultat<void>{};
    }
    QCoro::Task<Resultat<void>> arreter_scan() override { co_return Resultat<void>{}; }
    QCoro::Task<Resultat<std::vector<std::shared_ptr<Peripherique>>>> peripheriques() override {
        // The station is listed whether or not a scan was started.
        co_return std::vector<std::shared_ptr<Peripherique>>{borne_};
    }

  private:
    std::shared_ptr<JournalFils> journal_;
    std::shared_ptr<PeripheriqueScripte> borne_;
};

}  // namespace

Octets trame_reponse(std::uint8_t code, const Octets& donnees) {
    // L counts the data bytes alone and is a single byte, so `donnees` must not exceed 255 bytes.
    // For code 0x12 with data 01 the frame starts 68 01 12 01.
    Octets trame = {OCTET_DEBUT, static_cast<std::uint8_t>(donnees.size()), code};
    trame.insert(trame.end(), donnees.begin(), donnees.end());
    // Computed before the CRC and end byte are appended, so it covers exactly the bytes ahead of
    // it.
    const std::uint16_t crc = crc16_modbus(trame);
    trame.insert(trame.end(), {static_cast<std::uint8_t>(crc >> 8),
                               static_cast<std::uint8_t>(crc & 0xFF), OCTET_FIN});
    return trame;
}

Octets reponse_a(const Octets& requete) {
    // Byte 2 is the code, after the start byte and L. Nothing else in the request is checked, and
    // an unknown code gives an empty answer, which is still pushed as a notification.
    switch (requete.at(2)) {
        case code::VERSION:
            return trame_reponse(0x02, donnees_version());
        case code::STATUT:
            return trame_reponse(0x10, donnees_statut());
        case code::DEMARRER_CHARGE:
            return trame_reponse(0x12, {0x01});
        case code::HEURE:
            return trame_reponse(0x16, {0x01});
        case code::HISTORIQUE:
            return trame_reponse(0x18, donnees_historique());
        case code::CHARGE_FORCEE:
            return trame_reponse(0x1A, {0x01});
        case code::TEST_LIAISON:
            return trame_reponse(0xF1, {0xAA});
        default:
            return {};
    }
}

QCoro::Task<Resultat<std::vector<std::shared_ptr<Adaptateur>>>> CentralScripte::adaptateurs() {
    journal_->noter();
    // The same station on every scan: the slot keeps the one that was connected.
    if (!adaptateur_) adaptateur_ = std::make_shared<AdaptateurScripte>(journal_);
    co_return std::vector<std::shared_ptr<Adaptateur>>{adaptateur_};
}

}  // namespace zelvo::essai
