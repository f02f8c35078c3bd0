// A report PDF someone else has sent, read to be checked against itself: the files it carries
// (its data, its sessions) and the text of its pages as the paper shows it. Part of the PDF
// module (module_pdf.h): the window reaches it only through that module. Plain C++17 over qpdf and
// Poppler, as rapport_pdf.h is.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pieces_rapport.h"
#include "resultat.h"

namespace zelvo {

struct ContenuRecu {
    std::optional<std::string> rapport;   // rapport.json: a JSON object, without byte-order mark
    std::optional<std::string> sessions;  // sessions.csv, as written
    // Each page's text, its lines in reading order with the columns kept by spaces, "\n" between
    // lines; nothing when the pages cannot be read within their bounds.
    std::optional<std::vector<std::string>> pages;
};

// The content of the PDF `pdf` (at most TAILLE_MAX_PDF). A PDF without those files gives
// nothing for them; the error, the text for the user, says why nothing could be read: not a PDF,
// damaged or protected, a file over its bound or a report that is not JSON.
Resultat<ContenuRecu> lire_recu_pdf(std::string_view pdf);

}  // namespace zelvo
