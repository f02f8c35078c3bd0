// The report's files in a saved PDF, where a spreadsheet or an expense tool finds them, and the
// report read back from one. Part of the PDF module: the window reaches it through module_pdf.h.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "pieces_rapport.h"
#include "resultat.h"

class QPDF;

namespace zelvo {

// Adds the title, producer and creation date of `donnees`, and each of its files as an associated
// file of the document (/AF, relationship Data) that is also one of its embedded files, so that
// `pdfdetach -saveall` takes them out. The files' names must be known ones. Throws what qpdf
// throws.
void joindre_donnees(QPDF& document, const DonneesRapport& donnees);

// Opens `pdf` (which must outlive `document`) within the budget of the thread's read, if any
// (lecture_bornee.h), with nothing of what qpdf finds wrong reaching the terminal, and no attempt
// to piece a damaged file together. Throws what qpdf throws.
void ouvrir_en_silence(QPDF& document, std::string_view pdf);

// The text of the known file `piece` that `document` carries, within its bound (a JSON object,
// without byte-order mark, for a JSON file), or nothing when it carries none; what it inflates to
// counted as a file's, not as syntax, in the thread's budget. The error is the text for the user
// (the budget's reason once it is spent).
Resultat<std::optional<std::string>> lire_piece(QPDF& document, const PieceConnue& piece);

// The text of the report (rapport.json) that a PDF made by this application carries: a JSON
// object, at most TAILLE_MAX_RAPPORT. The error is the text for the user.
Resultat<std::string> lire_rapport_pdf(std::string_view pdf);

}  // namespace zelvo
