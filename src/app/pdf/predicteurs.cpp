/*
 * Checks a predictor's settings and undoes its effect on decompressed data, one row at a time.
 * predicteur_pris comes first: it bounds the row length that SortiePredicteur then allocates. The
 * stage gathers incoming bytes until a row is full, undoes it with the PNG or TIFF function and
 * hands it to the next stage. PNG rows also need the row above, already undone, so the stage keeps
 * two buffers and swaps them.
 */
#include "predicteurs.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <stdexcept>

namespace zelvo {

std::optional<std::size_t> Predicteur::octets_par_ligne() const {
    if (couleurs < 1 || bits < 1 || colonnes < 1) return std::nullopt;
    const std::size_t par_colonne =
        static_cast<std::size_t>(couleurs) * static_cast<std::size_t>(bits);
    // Keeps the product and the 7 added below from wrapping round, which would make a huge row
    // look short and pass the bound.
    if (colonnes > (std::numeric_limits<std::size_t>::max() - 7) / par_colonne) return std::nullopt;
    // Rounds up to whole bytes: 10 columns of one 1-bit colour give 17 / 8 = 2 bytes, 5 columns of
    // three 8-bit colours give 127 / 8 = 15.
    return (colonnes * par_colonne + 7) / 8;
}

std::size_t Predicteur::octets_par_pixel() const {
    return std::max<std::size_t>(1, static_cast<std::size_t>(couleurs * bits) / 8);
}

bool predicteur_pris(const Predicteur& p, std::size_t octets_max) {
    if (p.aucun()) return true;
    const bool bits_png = p.bits == 1 || p.bits == 2 || p.bits == 4 || p.bits == 8 || p.bits == 16;
    // Values 3 to 9 count as not PNG and fail the test for 2, as do 0 and negative ones; above 15
    // the PNG side refuses.
    const bool connu = p.png() ? p.predicteur <= 15 && bits_png
                               : p.predicteur == 2 && (p.bits == 8 || p.bits == 16);
    if (!connu || p.couleurs > 4) return false;
    // Also refuses zero or negative colours and zero columns, for which there is no row length.
    const auto octets = p.octets_par_ligne();
    return octets && *octets <= octets_max;
}

namespace {

std::uint8_t paeth(int a, int b, int c) {
    // Worked in int, since the estimate may leave 0 to 255. With a = 10, b = 20, c = 12 it is 18,
    // at distances 8, 2 and 6, so b is taken. Ties go to a, then b, an order the PNG format fixes.
    const int p = a + b - c;
    const int pa = std::abs(p - a);
    const int pb = std::abs(p - b);
    const int pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return static_cast<std::uint8_t>(a);
    return static_cast<std::uint8_t>(pb <= pc ? b : c);
}

}  // namespace

bool defaire_ligne_png(std::uint8_t filtre, std::uint8_t* ligne, const std::uint8_t* precedente,
                       std::size_t longueur, std::size_t octets_par_pixel) {
    const auto gauche = [&](std::size_t i) {
        // Reads bytes this loop has already undone, so the row must be walked from left to right.
        return i >= octets_par_pixel ? ligne[i - octets_par_pixel] : 0;
    };
    const auto haut_gauche = [&](std::size_t i) {
        return i >= octets_par_pixel ? precedente[i - octets_par_pixel] : 0;
    };
    for (std::size_t i = 0; i < longueur; ++i) {
        int ajout = 0;
        switch (filtre) {
            case 0:
                return true;
            case 1:
                ajout = gauche(i);
                break;
            case 2:
                ajout = precedente[i];
                break;
            case 3:
                // The sum is an int and keeps its ninth bit: 200 and 101 give 150.
                ajout = (gauche(i) + precedente[i]) / 2;
                break;
            case 4:
                ajout = paeth(gauche(i), precedente[i], haut_gauche(i));
                break;
            default:
                return false;
        }
        // Wraps modulo 256, as the encoder's subtraction did: 250 + 10 gives 4.
        ligne[i] = static_cast<std::uint8_t>(ligne[i] + ajout);
    }
    // Reached after a full pass or for an empty row, where the switch never judged the filter
    // byte.
    return filtre <= 4;
}

void defaire_ligne_tiff(std::uint8_t* ligne, std::size_t longueur, const Predicteur& p) {
    const auto couleurs = static_cast<std::size_t>(p.couleurs);
    if (p.bits == 8) {
        // The first pixel is stored as it is; each later one adds the same colour of the pixel
        // before. With three colours, 10 20 30 5 5 5 becomes 10 20 30 15 25 35.
        for (std::size_t i = couleurs; i < longueur; ++i)
            ligne[i] = static_cast<std::uint8_t>(ligne[i] + ligne[i - couleurs]);
        return;
    }
    // 16 bits, big-endian as PDF writes them.
    const std::size_t pas = 2 * couleurs;
    for (std::size_t i = pas; i + 1 < longueur; i += 2) {
        const unsigned avant = (ligne[i - pas] << 8) | ligne[i - pas + 1];
        // Added as whole 16-bit values so that the carry reaches the high byte: 0x00FF before and
        // 0x0001 stored give 0x0100.
        const unsigned ici = ((ligne[i] << 8) | ligne[i + 1]) + avant;
        ligne[i] = static_cast<std::uint8_t>(ici >> 8);
        ligne[i + 1] = static_cast<std::uint8_t>(ici);
    }
}

SortiePredicteur::SortiePredicteur(const Predicteur& p, Pipeline* suite)
    : Pipeline("predicteur", suite),
      p_(p),
      longueur_(p.octets_par_ligne().value_or(0) + (p.png() ? 1 : 0)),
      ligne_(longueur_),
      precedente_(longueur_) {
    // A row of no byte would never end: predicteur_pris takes no such predictor.
    if (p.octets_par_ligne().value_or(0) == 0) throw std::invalid_argument("prédicteur sans ligne");
}

void SortiePredicteur::write(unsigned char const* octets, size_t taille) {
    while (taille > 0) {
        // At least 1, as rempli_ is below longueur_ here. With rows of 16 bytes, two writes of 10
        // complete one row and leave 4 bytes for the next.
        const std::size_t pris = std::min(taille, longueur_ - rempli_);
        std::copy(octets, octets + pris, ligne_.begin() + static_cast<std::ptrdiff_t>(rempli_));
        rempli_ += pris;
        octets += pris;
        taille -= pris;
        if (rempli_ == longueur_) ligne_complete();
    }
}

void SortiePredicteur::ligne_complete() {
    rempli_ = 0;
    if (p_.png()) {
        // The filter byte first, then the row, undone against the row above (without its own).
        if (!defaire_ligne_png(ligne_[0], ligne_.data() + 1, precedente_.data() + 1, longueur_ - 1,
                               p_.octets_par_pixel()))
            throw std::runtime_error("filtre PNG inconnu");
        getNext()->write(ligne_.data() + 1, longueur_ - 1);
        // The undone row becomes the row above, and the older buffer is filled next. The swap must
        // follow the write, which still reads ligne_.
        std::swap(ligne_, precedente_);
        return;
    }
    defaire_ligne_tiff(ligne_.data(), longueur_, p_);
    getNext()->write(ligne_.data(), longueur_);
}

void SortiePredicteur::finish() {
    // A last row cut short is dropped, as other readers do.
    rempli_ = 0;
    // Full rows were handed on as they completed: of 40 bytes in rows of 16, 32 have gone on and 8
    // are dropped.
    getNext()->finish();
}

}  // namespace zelvo
