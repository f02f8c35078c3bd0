// The window's way to the PDF code (qpdf for the printed report's pages and files and the report
// read back; Poppler for the text of a received report's pages), a module of its own loaded the
// first time a PDF is made or read: linked in, qpdf and what it brings (gnutls sets itself up as
// it loads) slowed every start.
#pragma once

#include <QByteArray>
#include <QPageRanges>
#include <cstddef>
#include <string>
#include <string_view>

#include "pieces_rapport.h"
#include "recu_pdf.h"
#include "resultat.h"

namespace zelvo {

// The module missing, or not this build's.
inline constexpr std::string_view RAISON_MODULE_PDF =
    "le module PDF de l'application n'a pas pu être chargé";

// What the module offers, as its entry point hands it over. A module from another build (another
// version, or another layout of this table) is not used.
struct ModulePdf {
    std::size_t taille;   // sizeof(ModulePdf) where the module was built
    const char* version;  // the application's version it was built with
    Resultat<QByteArray> (*numeroter_pages)(const QByteArray& pdf, double marge_bas,
                                            const QPageRanges& gardees,
                                            const DonneesRapport* donnees);
    Resultat<std::string> (*lire_rapport_pdf)(std::string_view pdf);
    Resultat<ContenuRecu> (*lire_recu_pdf)(std::string_view pdf);
};

// The module's entry point: a C function of no argument returning `const ModulePdf*`.
inline constexpr const char* ENTREE_MODULE_PDF = "zelvo_module_pdf";

// Loaded on the first call (from any thread; once per run), from beside the executable (a build
// tree, Windows), else from the application's own library folder as installed
// (../lib/<architecture>/<product>/ from bin/ on Debian), never from a search path. The error is
// the text for the user; what the loader said goes to the error output.
Resultat<const ModulePdf*> module_pdf();

// numeroter_pages, lire_rapport_pdf and lire_recu_pdf (pagination.h, rapport_pdf.h,
// recu_pdf.h) through the module.
Resultat<QByteArray> numeroter_pages_par_module(const QByteArray& pdf, double marge_bas,
                                                const QPageRanges& gardees,
                                                const DonneesRapport* donnees);
Resultat<std::string> lire_rapport_pdf_par_module(std::string_view pdf);
Resultat<ContenuRecu> lire_recu_pdf_par_module(std::string_view pdf);

}  // namespace zelvo
