// The PDF module's entry point (module_pdf.h): the one symbol it exports.
#include <QtGlobal>

#include "identite.h"
#include "lecture_bornee.h"
#include "module_pdf.h"
#include "pagination.h"
#include "rapport_pdf.h"
#include "recu_pdf.h"

extern "C" Q_DECL_EXPORT const zelvo::ModulePdf* zelvo_module_pdf() {
    static const zelvo::ModulePdf module{sizeof(zelvo::ModulePdf), zelvo::identite::VERSION,
                                         &zelvo::numeroter_pages, &zelvo::lire_rapport_pdf,
                                         &zelvo::lire_recu_pdf};
    // Before any of its functions runs, on whichever thread: qpdf's decoders are one table for
    // the whole process.
    zelvo::installer_decodeurs_bornes();
    return &module;
}
