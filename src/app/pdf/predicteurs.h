// The predictors a PDF's Flate streams may use (/DecodeParms /Predictor): undone here, row by row,
// so that a row's length is checked before anything is kept for it (qpdf's own keep two rows of
// whatever length the file states, /Columns 2000000000 included).
//
// Plain C++17 over qpdf's Pipeline: the fuzz build compiles this file with clang.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <qpdf/Pipeline.hh>
#include <vector>

namespace zelvo {

struct Predicteur {
    int predicteur = 1;  // 1 none, 2 TIFF, 10 to 15 PNG (each row then says its own)
    int couleurs = 1;
    int bits = 8;  // per component: 1, 2, 4, 8 or 16
    std::size_t colonnes = 1;

    bool aucun() const { return predicteur == 1; }
    bool png() const { return predicteur >= 10; }
    // The bytes of a row, without a PNG row's filter byte; nothing when they cannot be counted.
    std::optional<std::size_t> octets_par_ligne() const;
    // The bytes one pixel takes, at least 1 (the distance PNG's filters look back).
    std::size_t octets_par_pixel() const;
};

// A predictor the reader undoes, with rows of at most `octets_max` bytes: PNG (any bit depth),
// TIFF for 8 and 16 bits a component. Anything else is one a report never uses.
bool predicteur_pris(const Predicteur& p, std::size_t octets_max);

// Undoes one PNG row in place: `filtre` is its filter byte, `precedente` the row above (zeros
// for the first). False for a filter byte that is none of PNG's five.
bool defaire_ligne_png(std::uint8_t filtre, std::uint8_t* ligne, const std::uint8_t* precedente,
                       std::size_t longueur, std::size_t octets_par_pixel);

// Undoes one TIFF row (predictor 2) in place.
void defaire_ligne_tiff(std::uint8_t* ligne, std::size_t longueur, const Predicteur& p);

// A pipeline stage that undoes `p` (predicteur_pris) on what it is given and hands the rows on.
// A PNG row with an unknown filter byte stops the decoding (std::runtime_error).
class SortiePredicteur : public Pipeline {
  public:
    SortiePredicteur(const Predicteur& p, Pipeline* suite);

    void write(unsigned char const* octets, size_t taille) override;
    void finish() override;

  private:
    void ligne_complete();

    Predicteur p_;
    std::size_t longueur_;  // the bytes of a row as the stream holds it
    std::vector<std::uint8_t> ligne_;
    std::vector<std::uint8_t> precedente_;
    std::size_t rempli_ = 0;
};

}  // namespace zelvo
