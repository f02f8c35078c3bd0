// Report PDFs for the tests: made as the print makes them (a page drawn by Qt, then numbered and
// given the report's files by the PDF code), and changed by hand as another program, a damaged
// download or a hostile sender may change one (an incremental update written byte by byte). The
// window tests and the bench of the files' bounds use them.
#pragma once

#include <QByteArray>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pieces_rapport.h"

namespace zelvo::essai {

// One page of text, carrying `pieces` as the report's files (none: a PDF without files). Throws
// std::runtime_error if the PDF code fails.
QByteArray pdf_de_rapport(std::vector<PieceJointe> pieces);

// `octets` compressed with zlib (Flate).
std::string comprimer(std::string_view octets);
// A Flate stream of `debut` followed by `octets` times `c`, some thousand times smaller than what
// it inflates to, made without inflating it.
std::string bombe(std::string_view debut, std::size_t octets, char c);

// An incremental update of a PDF: new objects (or new versions of existing ones) written after
// it, then a cross-reference section that points to them, and a trailer whose /Prev is the PDF's
// own. `ecrire_avec_table` writes the section as a table, `ecrire_avec_flux` as a cross-reference
// stream (which objects in an object stream need).
class MiseAJour {
  public:
    explicit MiseAJour(QByteArray pdf);

    // A number for a new object.
    int nouveau() { return taille_++; }
    int racine() const { return racine_; }
    // The catalog as the PDF holds it ("<< /Type /Catalog … >>"), its references as references.
    const std::string& catalogue() const { return catalogue_; }
    // The number of the stream that holds the report's file `nom`.
    int flux_de_piece(const std::string& nom) const;

    void objet(int n, const std::string& texte);
    // A stream: `dictionnaire` without its /Length, which is added.
    void flux(int n, const std::string& dictionnaire, const std::string& donnees);
    // The objects of `objets` in the object stream `n`, whose data are `compresse` (the data
    // compressed: the objects' text, then maybe more).
    void flux_objets(int n, const std::vector<std::pair<int, std::string>>& objets,
                     const std::string& compresse);
    // The objects' text as an object stream holds it: the header of numbers and offsets, then
    // each object; `premier` gets the header's length (the stream's /First).
    static std::string texte_flux_objets(const std::vector<std::pair<int, std::string>>& objets,
                                         std::size_t& premier);

    QByteArray ecrire_avec_table() const;
    // `parametres`: the cross-reference stream's /DecodeParms, if any.
    QByteArray ecrire_avec_flux(const std::string& parametres = {});

  private:
    struct Entree {
        int numero;
        bool dans_flux;  // in an object stream (then `position` is its index there)
        std::size_t position;
        int flux = 0;  // the object stream holding it
    };

    QByteArray pdf_;
    std::string ajout_;
    std::vector<Entree> entrees_;
    int taille_ = 0;
    int racine_ = 0;
    long long prev_ = 0;
    std::string catalogue_;
    std::vector<std::pair<std::string, int>> pieces_;
};

}  // namespace zelvo::essai
