// The first inputs of the report reader's fuzzing, written into the folder given (by
// `tests/fuzz/run rapport_pdf`): small PDFs of every form the reader meets, a settings file, and
// PDFs carrying the page's own files that the folder holds (page-*.json).
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>
#include <string>
#include <vector>

#include "rapport_pdf.h"

namespace {

const std::string RAPPORT =
    R"({"format":1,"station":{"nom":"Garage Léa"},"totaux":{"cout":"3.08"}})";
const std::string CSV =
    "\xEF\xBB\xBF"
    "Début;Fin;Énergie (kWh)\r\n05/03/2025 14:30;05/03/2025 16:45;12,30\r\n";

void ecrire_pdf(const std::string& chemin, const std::vector<zelvo::PieceJointe>& pieces,
                bool compresse, qpdf_object_stream_e flux_objets) {
    QPDF document;
    document.emptyPDF();
    if (!pieces.empty())
        zelvo::joindre_donnees(document, {"Rapport de charge — Garage", "essai", pieces});
    QPDFWriter ecrivain(document, chemin.c_str());
    ecrivain.setStaticID(true);  // the same bytes on every run
    ecrivain.setCompressStreams(compresse);
    ecrivain.setObjectStreamMode(flux_objets);
    ecrivain.write();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: " << argv[0] << " dossier\n";
        return 2;
    }
    const std::string dossier = std::string(argv[1]) + "/";
    ecrire_pdf(dossier + "rapport_clair.pdf", {{"sessions.csv", CSV}, {"rapport.json", RAPPORT}},
               false, qpdf_o_disable);
    ecrire_pdf(dossier + "rapport_compresse.pdf", {{"rapport.json", RAPPORT}}, true,
               qpdf_o_disable);
    ecrire_pdf(dossier + "rapport_flux_objets.pdf", {{"rapport.json", RAPPORT}}, true,
               qpdf_o_generate);
    ecrire_pdf(dossier + "sessions_seules.pdf", {{"sessions.csv", CSV}}, false, qpdf_o_disable);
    ecrire_pdf(dossier + "rapport_pas_json.pdf", {{"rapport.json", "{\"a\": "}}, false,
               qpdf_o_disable);
    ecrire_pdf(dossier + "sans_fichier.pdf", {}, false, qpdf_o_disable);
    std::ofstream(dossier + "reglages.json", std::ios::binary) << "\xEF\xBB\xBF" << RAPPORT;
    // The page's own files (tests/fuzz/graines_page.mjs) as the print carries them.
    for (const auto& entree : std::filesystem::directory_iterator(dossier)) {
        const std::string nom = entree.path().filename().string();
        if (nom.rfind("page-", 0) != 0 || entree.path().extension() != ".json") continue;
        std::ifstream fichier(entree.path(), std::ios::binary);
        const std::string texte((std::istreambuf_iterator<char>(fichier)),
                                std::istreambuf_iterator<char>());
        ecrire_pdf(dossier + entree.path().stem().string() + ".pdf",
                   {{"sessions.csv", CSV}, {"rapport.json", texte}}, true, qpdf_o_generate);
    }
    return 0;
}
