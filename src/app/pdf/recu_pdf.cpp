#include "recu_pdf.h"

#include <poppler-document.h>
#include <poppler-global.h>
#include <poppler-page.h>

#include <exception>
#include <limits>
#include <memory>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include "lecture_bornee.h"
#include "rapport_pdf.h"
#include "sortie_bornee.h"

namespace zelvo {

namespace {

// Poppler is handed a copy of the file whose streams qpdf has decoded, within this bound: all
// Poppler then reads of the file is in memory already, and it inflates nothing more. A report
// of a year's sessions with its fonts comes to a few Mio.
constexpr std::size_t TAILLE_MAX_COPIE = 64 * MIO;
// A report of many years holds a few dozen pages and some tens of kio of text.
constexpr int PAGES_MAX = 1000;
constexpr std::size_t TAILLE_MAX_TEXTE = 4 * MIO;

void sans_message(const std::string&, void*) {}

// The file as qpdf reads it, written again without encryption, object streams or compressed
// streams; nothing past TAILLE_MAX_COPIE.
std::optional<std::string> copie_decodee(QPDF& document) {
    SortieBornee copie(TAILLE_MAX_COPIE);
    try {
        QPDFWriter ecrivain(document);
        ecrivain.setOutputPipeline(&copie);
        ecrivain.setPreserveEncryption(false);
        ecrivain.setObjectStreamMode(qpdf_o_disable);
        ecrivain.setCompressStreams(false);
        ecrivain.setDecodeLevel(qpdf_dl_generalized);
        ecrivain.write();
    } catch (const std::exception&) {
        return std::nullopt;
    }
    return std::move(copie.texte());
}

std::optional<std::vector<std::string>> texte_des_pages(const std::string& copie) {
    // What Poppler finds wrong in a file from outside does not reach the terminal.
    [[maybe_unused]] static const bool muet =
        (poppler::set_debug_error_function(sans_message, nullptr), true);
    if (copie.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return std::nullopt;
    const std::unique_ptr<poppler::document> document(
        poppler::document::load_from_raw_data(copie.data(), static_cast<int>(copie.size())));
    if (!document || document->is_locked()) return std::nullopt;
    const int nombre = document->pages();
    if (nombre <= 0 || nombre > PAGES_MAX) return std::nullopt;
    std::vector<std::string> pages;
    std::size_t total = 0;
    for (int i = 0; i < nombre; ++i) {
        const std::unique_ptr<poppler::page> page(document->create_page(i));
        if (!page) return std::nullopt;
        const poppler::byte_array utf8 =
            page->text(poppler::rectf(), poppler::page::physical_layout).to_utf8();
        std::string texte(utf8.begin(), utf8.end());
        // The page break Poppler ends each page with.
        while (!texte.empty() && (texte.back() == '\f' || texte.back() == '\n')) texte.pop_back();
        total += texte.size();
        if (total > TAILLE_MAX_TEXTE) return std::nullopt;
        pages.push_back(std::move(texte));
    }
    return pages;
}

}  // namespace

Resultat<ContenuRecu> lire_recu_pdf(std::string_view pdf) {
    if (pdf.size() > TAILLE_MAX_PDF) return echec(texte_trop_volumineux(TAILLE_MAX_PDF));
    if (pdf.substr(0, 5) != "%PDF-") return echec(texte_illisible(TEXTE_PAS_UN_PDF));
    ContenuRecu contenu;
    std::optional<std::string> copie;
    // The report's two files, then the copy for Poppler, which its own bound holds.
    BudgetLecture budget(TAILLE_MAX_RAPPORT + TAILLE_MAX_SESSIONS, {}, TAILLE_MAX_COPIE);
    try {
        QPDF document;
        ouvrir_en_silence(document, pdf);
        auto rapport = lire_piece(document, PIECE_RAPPORT);
        if (!rapport) return echec(rapport.error());
        auto sessions = lire_piece(document, PIECE_SESSIONS);
        if (!sessions) return echec(sessions.error());
        contenu.rapport = std::move(*rapport);
        contenu.sessions = std::move(*sessions);
        const BudgetLecture::Pendant pendant(budget, BudgetLecture::Phase::copie);
        copie = copie_decodee(document);
    } catch (const std::exception&) {
        if (budget.depasse()) return echec(budget.raison());
        return echec(texte_illisible(TEXTE_PDF_ENDOMMAGE));
    }
    if (copie) contenu.pages = texte_des_pages(*copie);
    return contenu;
}

}  // namespace zelvo
