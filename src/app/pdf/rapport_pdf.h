// The data a report saved as PDF carries inside it, and reading it back. The page hands over the
// report's sessions (CSV) and its data (JSON); they go into the PDF as associated files of the
// document, listed among its embedded files, so that a spreadsheet or an expense tool takes them
// out (`pdfdetach -saveall`), and the next report starts from the settings of the last one.
//
// Plain C++ over qpdf and nlohmann, without Qt: the fuzz build compiles this file on its own,
// with clang in C++17 (the only mode in which clang reads qpdf 11's headers with libstdc++ 12).
// It is part of the PDF module (module_pdf.h): the window reaches it only through that module.
#pragma once

#include <string>
#include <string_view>

#include "pieces_rapport.h"
#include "resultat.h"

class QPDF;

namespace zelvo {

// Adds to `document` the title, producer and creation date of `donnees`, and each of its files
// as an associated file of the document (/AF, relationship Data) that is also one of its embedded
// files. The files' names must be known ones. Throws what qpdf throws.
void joindre_donnees(QPDF& document, const DonneesRapport& donnees);

// The text of the report (rapport.json) that a PDF made by this application carries: a JSON
// object, at most TAILLE_MAX_REGLAGES. The error is the text for the user.
Resultat<std::string> lire_rapport_pdf(std::string_view pdf);

}  // namespace zelvo
