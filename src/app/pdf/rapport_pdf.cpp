// Plain C++17 over qpdf and nlohmann, without Qt: the fuzz build compiles this file with clang,
// which reads qpdf 11's headers with libstdc++ 12 in that mode only.
#include "rapport_pdf.h"

#include <exception>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFEFStreamObjectHelper.hh>
#include <qpdf/QPDFEmbeddedFileDocumentHelper.hh>
#include <qpdf/QPDFFileSpecObjectHelper.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QUtil.hh>
#include <stdexcept>

#include "lecture_bornee.h"
#include "sortie_bornee.h"

namespace zelvo {

void ouvrir_en_silence(QPDF& document, std::string_view pdf) {
    ouvrir_borne(document, pdf);
}

namespace {

// Resolves `objet` and what it holds, `profondeur` levels down (a reference is read when its
// object's kind is first asked).
void resoudre(QPDFObjectHandle objet, int profondeur) {
    // Asking the kind resolves `objet` even at depth 0; the depth only stops the descent, so
    // references that form a loop end too.
    if (objet.isArray()) {
        for (const QPDFObjectHandle& element : objet.aitems())
            if (profondeur > 0) resoudre(element, profondeur - 1);
    } else if (objet.isDictionary()) {
        for (const auto& [cle, valeur] : objet.ditems())
            if (profondeur > 0) resoudre(valeur, profondeur - 1);
    }
}

}  // namespace

// Three outcomes: the text, an empty optional when the document has no such file, or an error.
// Callers must tell the last two apart.
Resultat<std::optional<std::string>> lire_piece(QPDF& document, const PieceConnue& piece) {
    // Only a report's files are read back.
    const auto trop = [&piece] {
        // Compares addresses, not names: `piece` must be the constant itself, as a copy of
        // PIECE_SESSIONS would get the report's text.
        return echec(&piece == &PIECE_SESSIONS ? texte_sessions_trop_volumineuses()
                                               : texte_rapport_trop_volumineux());
    };
    SortieBornee sortie(piece.taille_max);
    // Null when no budget is in force, hence the test before each use; SortieBornee still bounds
    // the data then.
    BudgetLecture* const budget = BudgetLecture::courant();
    // Past its budget, the read is refused for that, whatever qpdf made of it.
    const auto endommage = [&] {
        if (budget && budget->depasse()) return echec(budget->raison());
        // The flag outlives the exception SortieBornee throws, so an oversized file is told from a
        // damaged one whether qpdf lets the exception through or returns false.
        if (sortie.deborde()) return trop();
        return echec(texte_illisible(TEXTE_PDF_ENDOMMAGE));
    };
    try {
        QPDFEmbeddedFileDocumentHelper incorporees(document);
        const auto fichier = incorporees.getEmbeddedFile(std::string(piece.nom));
        // Must come before the test for a missing file: otherwise a search cut short by the budget
        // could pass for a PDF that carries no report.
        if (budget && budget->depasse()) return endommage();
        if (!fichier) return std::optional<std::string>();
        QPDFObjectHandle flux = fichier->getEmbeddedFileStream();
        if (!flux.isStream()) return std::optional<std::string>();
        // Its decoders' names and settings are read as structure, before its data.
        resoudre(flux.getDict().getKey("/Filter"), 1);
        resoudre(flux.getDict().getKey("/DecodeParms"), 2);
        bool decode = false;
        bool lu = false;
        if (budget) {
            // Lives for this block alone, so just the transfer of the data counts as a file's
            // content.
            const BudgetLecture::Pendant pendant(*budget, BudgetLecture::Phase::piece);
            lu = flux.pipeStreamData(&sortie, &decode, 0, qpdf_dl_generalized, true);
        } else {
            lu = flux.pipeStreamData(&sortie, &decode, 0, qpdf_dl_generalized, true);
        }
        // `lu` alone is not enough: when qpdf cannot apply the filters it may pass the bytes on
        // still encoded, and `decode` stays false.
        if (!lu || !decode || sortie.deborde() || (budget && budget->depasse())) return endommage();
    } catch (const std::exception&) {
        return endommage();
    }
    // The CSV goes back byte for byte, any byte-order mark included; JSON is checked and loses its
    // mark.
    if (!piece_json(piece)) return std::optional<std::string>(sortie.texte());
    auto objet = objet_json(sortie.texte(), texte_illisible(TEXTE_RAPPORT_NON_JSON));
    if (!objet) return echec(objet.error());
    return std::optional<std::string>(std::move(*objet));
}

void joindre_donnees(QPDF& document, const DonneesRapport& donnees) {
    // Taken once, so that the files and the document carry the same date.
    const std::string date = QUtil::qpdf_time_to_pdf_time(QUtil::get_current_qpdf_time());

    QPDFEmbeddedFileDocumentHelper incorporees(document);
    QPDFObjectHandle associees = QPDFObjectHandle::newArray();
    for (const PieceJointe& piece : donnees.pieces) {
        const PieceConnue* connue = piece_connue(piece.nom);
        // Pieces before the unknown one are already attached when this throws, so the document
        // should not be written after it.
        if (!connue) throw std::invalid_argument("pièce inconnue : " + piece.nom);
        auto flux = QPDFEFStreamObjectHelper::createEFStream(document, piece.contenu);
        flux.setSubtype(std::string(connue->type)).setCreationDate(date).setModDate(date);
        auto fichier = QPDFFileSpecObjectHelper::createFileSpec(document, piece.nom, flux);
        fichier.setDescription(std::string(connue->description));
        fichier.getObjectHandle().replaceKey("/AFRelationship", QPDFObjectHandle::newName("/Data"));
        incorporees.replaceEmbeddedFile(piece.nom, fichier);
        // The same file specification serves both lists, so a reader finds one file by either way.
        associees.appendItem(fichier.getObjectHandle());
    }
    // Without files, the catalog gets no empty /AF.
    if (!donnees.pieces.empty()) document.getRoot().replaceKey("/AF", associees);

    QPDFObjectHandle bande = document.getTrailer();
    QPDFObjectHandle info = bande.getKey("/Info");
    // A missing key reads as null, so this covers both an absent and a malformed /Info. The new
    // one is made indirect, as the PDF format asks of the trailer's entry.
    if (!info.isDictionary()) {
        info = document.makeIndirectObject(QPDFObjectHandle::newDictionary());
        bande.replaceKey("/Info", info);
    }
    // An empty title leaves the one the document already has; the producer and dates below are
    // replaced in any case.
    if (!donnees.titre.empty())
        info.replaceKey("/Title", QPDFObjectHandle::newUnicodeString(donnees.titre));
    info.replaceKey("/Producer", QPDFObjectHandle::newUnicodeString(donnees.producteur));
    info.replaceKey("/CreationDate", QPDFObjectHandle::newString(date));
    info.replaceKey("/ModDate", QPDFObjectHandle::newString(date));
}

Resultat<std::string> lire_rapport_pdf(std::string_view pdf) {
    if (pdf.size() > TAILLE_MAX_PDF) return echec(texte_trop_volumineux(TAILLE_MAX_PDF));
    // Declared outside the try so that the handler can still ask it why the read stopped. It is
    // not passed to lire_piece, which finds it through BudgetLecture::courant().
    BudgetLecture budget(TAILLE_MAX_RAPPORT);
    try {
        QPDF document;
        ouvrir_en_silence(document, pdf);
        auto rapport = lire_piece(document, PIECE_RAPPORT);
        if (!rapport) return echec(rapport.error());
        std::optional<std::string>& texte = *rapport;
        // A sound PDF without rapport.json gets its own message, not the one for a damaged file.
        if (!texte.has_value()) return echec(std::string(TEXTE_SANS_RAPPORT));
        return std::move(texte.value());
    } catch (const std::exception&) {
        // A spent budget may surface as any qpdf exception, so its reason is preferred to
        // "damaged".
        if (budget.depasse()) return echec(budget.raison());
        return echec(texte_illisible(TEXTE_PDF_ENDOMMAGE));
    }
}

}  // namespace zelvo
