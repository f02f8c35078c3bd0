// A report PDF is read within a budget of work and memory, whatever it says of itself: a table of
// files made here as a hostile sender, a damaged download or another program makes them, each read
// as settings, as a received report, and in one batch of earlier reports (whose other files are
// still read), each giving its report or the French reason it is refused. The predictors the reader
// undoes itself are checked row by row against an encoder written from the PNG and TIFF rules.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <random>

#include "lecture_bornee.h"
#include "module_pdf.h"
#include "pdf_essai.h"
#include "predicteurs.h"
#include "rapports_precedents.h"
#include "reglages.h"
#include "systeme_fichiers.h"

namespace zelvo::essai {
namespace {

const std::string RAPPORT =
    R"({"format":"zelvo-zoza-rapport","version":2,"borne":{"nom":"Garage Léa"},"sessions":[]})";
const std::string ILLISIBLE = "Fichier illisible : ";

QByteArray lire(const QString& chemin) {
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// `pdf` copied by another program (`programme` with `arguments`, %1 the file given, %2 the copy).
QByteArray copie_par(const QTemporaryDir& dossier, const QByteArray& pdf, const QString& programme,
                     const QStringList& arguments) {
    const QString entree = dossier.filePath(QStringLiteral("entree.pdf"));
    const QString sortie = dossier.filePath(QStringLiteral("sortie.pdf"));
    QFile::remove(sortie);
    ecrire_fichier(entree, pdf);
    QStringList args;
    for (const QString& a : arguments)
        args << QString(a).replace("%1", entree).replace("%2", sortie);
    QProcess p;
    p.start(programme, args);
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit)
        ADD_FAILURE() << programme.toStdString() << " failed";
    return lire(sortie);
}

// A report whose catalog is written again in an object stream, the stream's data followed by
// `bourrage` spaces.
QByteArray catalogue_en_flux_objets(const QByteArray& pdf, std::size_t bourrage) {
    MiseAJour maj(pdf);
    const std::vector<std::pair<int, std::string>> objets = {{maj.racine(), maj.catalogue()}};
    std::size_t premier = 0;
    const std::string texte = MiseAJour::texte_flux_objets(objets, premier);
    maj.flux_objets(maj.nouveau(), objets, bombe(texte, bourrage, ' '));
    return maj.ecrire_avec_flux();
}

// A report whose rapport.json stream is written again: its dictionary's filters and their
// settings (`decodage`, "/Filter … /DecodeParms …") and its data.
QByteArray piece_reecrite(const QByteArray& pdf, const std::string& decodage,
                          const std::string& donnees) {
    MiseAJour maj(pdf);
    maj.flux(maj.flux_de_piece("rapport.json"),
             "<< /Type /EmbeddedFile /Subtype /application#2Fjson " + decodage + " >>", donnees);
    return maj.ecrire_avec_table();
}

// PNG's rows as an encoder writes them: each row's filter byte (cycling through the five), then
// the row against itself and the row above.
std::string en_lignes_png(const std::string& octets, std::size_t colonnes, std::size_t pixel) {
    std::string sortie;
    std::string precedente(colonnes, '\0');
    for (std::size_t debut = 0, n = 0; debut < octets.size(); debut += colonnes, ++n) {
        const std::string ligne = octets.substr(debut, colonnes);
        const auto octet = [](const std::string& s, std::size_t i) {
            return static_cast<int>(static_cast<unsigned char>(s[i]));
        };
        const auto a = [&](std::size_t i) { return i >= pixel ? octet(ligne, i - pixel) : 0; };
        const auto c = [&](std::size_t i) { return i >= pixel ? octet(precedente, i - pixel) : 0; };
        const int filtre = static_cast<int>(n % 5);
        sortie += static_cast<char>(filtre);
        for (std::size_t i = 0; i < ligne.size(); ++i) {
            const int b = octet(precedente, i);
            int p = 0;
            if (filtre == 1) p = a(i);
            if (filtre == 2) p = b;
            if (filtre == 3) p = (a(i) + b) / 2;
            if (filtre == 4) {
                const int base = a(i) + b - c(i);
                const int pa = std::abs(base - a(i)), pb = std::abs(base - b),
                          pc = std::abs(base - c(i));
                p = pa <= pb && pa <= pc ? a(i) : pb <= pc ? b : c(i);
            }
            sortie += static_cast<char>(octet(ligne, i) - p);
        }
        precedente = ligne;
    }
    return sortie;
}

// A Pipeline's end that keeps what comes.
class Garde : public Pipeline {
  public:
    Garde() : Pipeline("garde", nullptr) {}
    void write(unsigned char const* octets, size_t taille) override {
        texte.append(reinterpret_cast<const char*>(octets), taille);
    }
    void finish() override {}
    std::string texte;
};

TEST(Predicteurs, ChaqueLigneRevientCommeElleEtait) {
    std::mt19937 hasard(31);
    std::string octets(4 * 3 * 20, '\0');
    for (char& o : octets) o = static_cast<char>(hasard());
    const struct {
        const char* cas;
        Predicteur p;
        std::string code;  // what the stream holds
    } cas[] = {
        {"PNG, one byte a pixel", {12, 1, 8, 12}, en_lignes_png(octets, 12, 1)},
        {"PNG, three bytes a pixel", {15, 3, 8, 4}, en_lignes_png(octets, 12, 3)},
        {"PNG, two bytes a component", {10, 1, 16, 6}, en_lignes_png(octets, 12, 2)},
        {"PNG, bits below a byte", {11, 1, 4, 24}, en_lignes_png(octets, 12, 1)},
        {"TIFF, 8 bits",
         {2, 3, 8, 4},
         [&] {
             std::string code = octets;
             for (std::size_t debut = 0; debut < code.size(); debut += 12)
                 for (std::size_t i = 11; i >= 3; --i)
                     code[debut + i] = static_cast<char>(octets[debut + i] - octets[debut + i - 3]);
             return code;
         }()},
        {"TIFF, 16 bits",
         {2, 1, 16, 6},
         [&] {
             std::string code = octets;
             const auto mot = [&](std::size_t i) {
                 return (static_cast<unsigned char>(octets[i]) << 8) |
                        static_cast<unsigned char>(octets[i + 1]);
             };
             for (std::size_t debut = 0; debut < code.size(); debut += 12)
                 for (std::size_t i = 2; i < 12; i += 2) {
                     const unsigned ecart = (mot(debut + i) - mot(debut + i - 2)) & 0xFFFF;
                     code[debut + i] = static_cast<char>(ecart >> 8);
                     code[debut + i + 1] = static_cast<char>(ecart & 0xFF);
                 }
             return code;
         }()},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.cas);
        ASSERT_TRUE(predicteur_pris(c.p, 4096));
        Garde garde;
        SortiePredicteur predicteur(c.p, &garde);
        // In pieces that do not fall on rows.
        for (std::size_t i = 0; i < c.code.size(); i += 7)
            predicteur.write(reinterpret_cast<const unsigned char*>(c.code.data()) + i,
                             std::min<std::size_t>(7, c.code.size() - i));
        predicteur.finish();
        EXPECT_EQ(garde.texte, octets);
    }
    // A filter byte that is none of PNG's.
    Garde garde;
    SortiePredicteur predicteur({12, 1, 8, 2}, &garde);
    EXPECT_THROW(predicteur.write(reinterpret_cast<const unsigned char*>("\x05\x01\x02"), 3),
                 std::runtime_error);
    // What a report never uses, or rows past the bound.
    for (const Predicteur& p :
         {Predicteur{12, 1, 8, 4097}, Predicteur{12, 1, 8, 2000000000}, Predicteur{12, 5, 8, 1},
          Predicteur{12, 1, 3, 1}, Predicteur{2, 1, 4, 1}, Predicteur{16, 1, 8, 1},
          Predicteur{3, 1, 8, 1}})
        EXPECT_FALSE(predicteur_pris(p, 4096)) << p.predicteur << " " << p.colonnes;
}

TEST(LecturePdf, UnRapportEstLuDansSonBudgetOuRefuseEnFrancais) {
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    const QByteArray notre_pdf =
        pdf_de_rapport({{"sessions.csv", "N°;Début\r\n"}, {"rapport.json", RAPPORT}});
    ASSERT_FALSE(notre_pdf.isEmpty());
    const std::string parametres = ILLISIBLE + std::string(TEXTE_PARAMETRES_DECOMPRESSION);
    const BornesLecture bornes;

    std::vector<QByteArray> mises_a_jour{notre_pdf};
    for (std::size_t i = 0; i <= bornes.flux; ++i) {
        MiseAJour maj(mises_a_jour.back());
        mises_a_jour.push_back(maj.ecrire_avec_flux());
    }
    // Of nothing: empty stored blocks, 5 bytes each, inflating to nothing, that compress well.
    std::string vide("\x78\x01", 2);
    for (int i = 0; i < 10'000'000; ++i) vide.append("\x00\x00\x00\xFF\xFF", 5);
    vide += comprimer(RAPPORT).substr(2);
    const std::string deux_fois = comprimer(vide);
    const std::string nombres = "[" + [&] {
        std::string s;
        for (std::size_t i = 0; i < bornes.analyse; i += 2) s += "0 ";
        return s;
    }() + "]";
    MiseAJour catalogue_grand(notre_pdf);
    std::string catalogue = catalogue_grand.catalogue();
    catalogue.insert(catalogue.rfind(">>"), "/Bourrage " + nombres + " ");
    catalogue_grand.objet(catalogue_grand.racine(), catalogue);
    MiseAJour xref_colonnes(notre_pdf);

    // Other programs' copies, which all keep the report's files.
    const QString qpdf = QStringLiteral("qpdf");
    const QString gs = QStandardPaths::findExecutable(QStringLiteral("gs"));
    ASSERT_FALSE(gs.isEmpty()) << "Ghostscript (scripts/setup installs it)";

    const struct {
        const char* cas;
        QByteArray octets;
        std::string attendu;  // the report's text, or the refusal
        // Read as a received report (its data and sessions, then its pages): the same, but for
        // what it inflates, whose budget holds a copy of the whole file.
        std::optional<std::string> recu = std::nullopt;
    } cas[] = {
        {"our PDF", notre_pdf, RAPPORT},
        {"its catalog in an object stream of a few bytes", catalogue_en_flux_objets(notre_pdf, 0),
         RAPPORT},
        {"its catalog in an object stream inflating to 1 GiB",
         catalogue_en_flux_objets(notre_pdf, std::size_t{1} << 30),
         ILLISIBLE + texte_analyse_trop_longue(bornes.analyse)},
        {"a catalog holding more numbers than the budget parses",
         catalogue_grand.ecrire_avec_table(),
         ILLISIBLE + texte_analyse_trop_longue(bornes.analyse)},
        {"its report behind a PNG predictor",
         [&] {
             const std::string code =
                 en_lignes_png(RAPPORT + std::string(8 - RAPPORT.size() % 8, ' '), 8, 1);
             return piece_reecrite(
                 notre_pdf, "/Filter /FlateDecode /DecodeParms << /Predictor 12 /Columns 8 >>",
                 comprimer(code));
         }(),
         RAPPORT + std::string(8 - RAPPORT.size() % 8, ' ')},
        {"its report behind a predictor of 2,000,000,000 columns",
         piece_reecrite(notre_pdf,
                        "/Filter /FlateDecode /DecodeParms << /Predictor 12 /Columns 2000000000 >>",
                        comprimer(RAPPORT)),
         parametres},
        {"a cross-reference stream of 2,000,000,000 columns",
         xref_colonnes.ecrire_avec_flux("<< /Predictor 12 /Columns 2000000000 >>"), parametres},
        {"its report compressed with LZW",
         piece_reecrite(notre_pdf, "/Filter /LZWDecode", "\x80\x0b\x60\x50\x22\x0c\x0c\x85\x01"),
         ILLISIBLE + texte_compression_refusee("LZWDecode")},
        {"its report behind two decoders, the first inflating to 50 MB of nothing",
         piece_reecrite(notre_pdf, "/Filter [/FlateDecode /FlateDecode]", deux_fois),
         ILLISIBLE + texte_trop_decompresse(2 * TAILLE_MAX_RAPPORT + bornes.analyse), RAPPORT},
        {"more incremental updates, each with its cross-reference stream, than the streams a read "
         "decodes",
         mises_a_jour.back(), ILLISIBLE + texte_trop_de_flux(bornes.flux)},
        {"as many of them as a read decodes, less the report's own", mises_a_jour[bornes.flux - 1],
         RAPPORT},
        {"qpdf's copy with object streams",
         copie_par(dossier, notre_pdf, qpdf,
                   {"--object-streams=generate", "--compress-streams=y", "%1", "%2"}),
         RAPPORT},
        {"qpdf's linearized copy", copie_par(dossier, notre_pdf, qpdf, {"--linearize", "%1", "%2"}),
         RAPPORT},
        {"qpdf's copy with nothing compressed",
         copie_par(dossier, notre_pdf, qpdf, {"--stream-data=uncompress", "%1", "%2"}), RAPPORT},
        {"Ghostscript's copy (pdfwrite, as a PDF printer makes it)",
         copie_par(dossier, notre_pdf, gs,
                   {"-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=pdfwrite", "-sOutputFile=%2",
                    "%1"}),
         RAPPORT},
        {"poppler's pdfunite copy of it alone",
         copie_par(dossier, notre_pdf, QStringLiteral("pdfunite"), {"%1", "%2"}), RAPPORT},
        {"poppler's pdfunite copy of it and another PDF",
         copie_par(dossier, notre_pdf, QStringLiteral("pdfunite"), {"%1", "%1", "%2"}), RAPPORT},
        {"poppler's pdfseparate copy of its page",
         copie_par(dossier, notre_pdf, QStringLiteral("pdfseparate"),
                   {"-f", "1", "-l", "1", "%1", "%2"}),
         RAPPORT},
        {"the report's data past the old 1 MiB, in qpdf's copy with object streams",
         copie_par(dossier,
                   pdf_de_rapport(
                       {{"rapport.json", "{\"a\":\"" + std::string(3 * MIO / 2, 'x') + "\"}"}}),
                   qpdf, {"--object-streams=generate", "%1", "%2"}),
         "{\"a\":\"" + std::string(3 * MIO / 2, 'x') + "\"}"},
    };
    std::vector<QString> lot;
    for (const auto& c : cas) {
        SCOPED_TRACE(c.cas);
        ASSERT_TRUE(c.octets.startsWith("%PDF-"));
        const QString chemin = dossier.filePath(QStringLiteral("cas-%1.pdf").arg(lot.size()));
        ecrire_fichier(chemin, c.octets);
        lot.push_back(chemin);
        const auto lu = lire_fichier_reglages(chemin);
        EXPECT_EQ(lu ? lu->texte : lu.error(), c.attendu);
        const auto recu = lire_recu_pdf_par_module(
            std::string_view(c.octets.constData(), static_cast<std::size_t>(c.octets.size())));
        EXPECT_EQ(recu ? recu->rapport.value_or("(aucun)") : recu.error(),
                  c.recu.value_or(c.attendu));
    }
    // In one batch, each file read or refused on its own.
    const auto lus = lire_rapports_precedents(lot);
    ASSERT_EQ(lus.size(), std::size(cas));
    for (std::size_t i = 0; i < lus.size(); ++i)
        EXPECT_EQ(lus[i] ? *lus[i] : lus[i].error(), cas[i].attendu) << cas[i].cas;
}

}  // namespace
}  // namespace zelvo::essai
