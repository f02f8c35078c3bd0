// Report PDFs for the tests, made as the print makes them: a page drawn by Qt, then numbered and
// given the report's files by the PDF code.
#pragma once

#include <QByteArray>
#include <vector>

#include "pieces_rapport.h"

namespace zelvo::essai {

// One page of text, carrying `pieces` as the report's files (none: a PDF without files).
QByteArray pdf_de_rapport(std::vector<PieceJointe> pieces);

}  // namespace zelvo::essai
