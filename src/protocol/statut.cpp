/*
 * Decodes the data field of a status answer into physical units and writes the result to the
 * trace. decoder_statut checks the length once, then reads each field at its fixed offset, with
 * lire_le for the multi-byte numbers and texte_version for the version. The state and error codes
 * stay raw in the result; tracer_statut turns them into labels through the tables here, with a
 * fallback text for codes past a table's end.
 */
#include "statut.h"

#include <array>

#include "octets.h"
#include "trace.h"

namespace zelvo {

namespace {

// Reads `largeur` bytes, low byte first, by starting from the last one: FC 08 gives 0x08FC = 2300.
// The caller guarantees that pos + largeur stays within `d`, and four bytes is the most the result
// can hold.
std::uint32_t lire_le(std::span<const std::uint8_t> d, std::size_t pos, std::size_t largeur) {
    std::uint32_t valeur = 0;
    for (std::size_t i = largeur; i-- > 0;) valeur = (valeur << 8) | d[pos + i];
    return valeur;
}

// Printable ASCII other than space is kept; a zero byte ends the text; anything else is skipped.
std::string texte_version(std::span<const std::uint8_t> octets) {
    std::string texte;
    for (std::uint8_t b : octets) {
        if (b == 0) break;
        if (b >= 0x21 && b <= 0x7E) texte += static_cast<char>(b);
    }
    // A field with nothing printable before its first zero, eight spaces for instance, also gives
    // "N/A".
    return texte.empty() ? "N/A" : texte;
}

template <std::size_t N>
const char* libelle(const std::array<const char*, N>& table, std::uint8_t code, const char* autre) {
    // The code is the index into the table, so the order of the entries matters. ETATS has 7
    // entries: code 6 is its last label and code 7 gets `autre`.
    return code < N ? table[code] : autre;
}

constexpr std::array<const char*, 7> ETATS = {
    "Libre",    "En charge",    "Défaut", "Arrêt (véhicule)", "Véhicule branché",
    "En pause", "Arrêt (borne)"};
constexpr std::array<const char*, 4> ETATS_CP = {"6V — Libre", "9V — Véhicule connecté",
                                                 "12V — Pas de véhicule", "Autre état"};
constexpr std::array<const char*, 11> ERREURS = {"Aucun défaut",
                                                 "Fuite de courant",
                                                 "Défaut lecteur carte",
                                                 "Défaut mise à la terre",
                                                 "Tension CP anormale",
                                                 "Sur-tension",
                                                 "Sous-tension",
                                                 "Sur-courant",
                                                 "Relais collé",
                                                 "Sur-température ambiante",
                                                 "Échec calibration compteur"};

}  // namespace

const char* libelle_etat_charge(std::uint8_t code) {
    return libelle(ETATS, code, "Inconnu");
}
const char* libelle_cp_state(std::uint8_t code) {
    return libelle(ETATS_CP, code, "Inconnu");
}
const char* libelle_erreur(std::uint8_t code) {
    return libelle(ERREURS, code, "Erreur inconnue");
}

std::expected<StatutDecode, std::string> decoder_statut(std::span<const std::uint8_t> d) {
    // The last field read without a further check is the error code at byte 25, hence the minimum
    // of 26. Every fixed offset below relies on this test.
    if (d.size() < TAILLE_MIN_STATUT) {
        return std::unexpected("Données trop courtes : " + std::to_string(d.size()) + " octets");
    }
    StatutDecode r;
    r.pistolet = d[0];
    r.statut.etat_charge = d[1];
    r.statut.cp_state = d[2];
    // The byte carries an offset of 40 so that it can express frost: 0 is -40 °C, 65 is 25 °C.
    r.statut.temperature = static_cast<float>(static_cast<int>(d[3]) - 40);
    // Voltage and current come in tenths, energy in hundredths: 2300 is 230 V.
    r.statut.tension = static_cast<float>(lire_le(d, 4, 2)) / 10.0F;
    r.statut.courant = static_cast<float>(lire_le(d, 6, 2)) / 10.0F;
    r.statut.energie = static_cast<float>(lire_le(d, 8, 4)) / 100.0F;
    r.statut.duree = static_cast<float>(lire_le(d, 12, 2));
    r.mode = d[14];
    // Bytes 15 to 22; the power starts right after, at 23.
    r.statut.version = texte_version(d.subspan(15, 8));
    // Sent in watts, kept in kW: 7360 becomes 7.36.
    r.statut.puissance = static_cast<float>(lire_le(d, 23, 2)) / 1000.0F;
    r.statut.type_erreur = d[25];
    // Bytes 26 to 28 are optional, each tested on its own. A missing one reads as 0, which the
    // result does not distinguish from a 0 that was sent.
    r.mode_charge = d.size() > 26 ? d[26] : 0;
    r.tarif = d.size() > 27 ? d[27] : 0;
    r.reservation = d.size() > 28 ? d[28] : 0;
    return r;
}

// Each line is a separate call to tracer, which locks per line, so lines traced by another thread
// can fall between these.
void tracer_statut(const StatutDecode& d) {
    const StatutBorne& s = d.statut;
    tracer("Pistolet    : " + std::to_string(d.pistolet));
    tracer("État charge : 0x" + hex2(s.etat_charge) + " = " + libelle_etat_charge(s.etat_charge));
    tracer("CP state    : 0x" + hex2(s.cp_state) + " = " + libelle_cp_state(s.cp_state));
    tracer("Température : " + texte_float(s.temperature) + " °C");
    tracer("Tension     : " + texte_float(s.tension) + " V");
    tracer("Courant     : " + texte_float(s.courant) + " A");
    tracer("Énergie     : " + texte_float(s.energie) + " kWh");
    tracer("Durée       : " + std::to_string(static_cast<int>(s.duree)) + " min");
    tracer("Mode        : " + std::to_string(d.mode));
    tracer("Version     : " + s.version);
    tracer("Puissance   : " + texte_float(s.puissance) + " kW");
    tracer("Erreur      : 0x" + hex2(s.type_erreur) + " = " + libelle_erreur(s.type_erreur));
    tracer("Mode charge : " + std::to_string(d.mode_charge));
    tracer("Tarif       : " + std::to_string(d.tarif));
    tracer("Réservation : " + std::to_string(d.reservation));
}

}  // namespace zelvo
