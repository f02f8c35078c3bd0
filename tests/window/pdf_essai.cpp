/*
 * Builds PDF bytes for tests: a one-page report with optional attachments, zlib data that can
 * expand to a very large size, and incremental updates of an existing PDF. An update starts by
 * reading the base file with QPDF; objects are then collected in ajout_ while entrees_ notes where
 * each one lies, and one of the two writers closes the file with a cross-reference table or
 * stream. Positions count from the start of pdf_ followed by ajout_, so pdf_ must keep its length
 * once the constructor is done and ajout_ may only grow at its end.
 */
#include "pdf_essai.h"

#include <zlib.h>

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <array>
#include <cstdio>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFEmbeddedFileDocumentHelper.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <stdexcept>

#include "pagination.h"

namespace zelvo::essai {

// The inner block matters: painter, writer and buffer are destroyed in that order at its end, so
// the PDF is complete in `octets` before the pages are numbered.
QByteArray pdf_de_rapport(std::vector<PieceJointe> pieces) {
    QByteArray octets;
    {
        QBuffer tampon(&octets);
        tampon.open(QIODevice::WriteOnly);
        QPdfWriter ecrivain(&tampon);
        QPainter peintre(&ecrivain);
        peintre.drawText(100, 100, QStringLiteral("Rapport de charge"));
    }
    const DonneesRapport donnees{"Rapport de charge", "essai", std::move(pieces)};
    // Tests donnees.pieces because `pieces` has been moved from.
    auto numerote = numeroter_pages(octets, 30, {}, donnees.pieces.empty() ? nullptr : &donnees);
    if (!numerote) throw std::runtime_error("pdf_de_rapport : " + numerote.error());
    return *numerote;
}

std::string comprimer(std::string_view octets) {
    // compress2 reads `taille` as the room available and writes back the length used;
    // compressBound gives room enough for the worst case.
    uLongf taille = compressBound(static_cast<uLong>(octets.size()));
    std::string sortie(taille, '\0');
    if (compress2(reinterpret_cast<Bytef*>(sortie.data()), &taille,
                  reinterpret_cast<const Bytef*>(octets.data()), static_cast<uLong>(octets.size()),
                  9) != Z_OK)
        throw std::runtime_error("compress2");
    sortie.resize(taille);
    return sortie;
}

// The text is `debut` followed by `octets` times `c`. Only one block of it is ever in memory: 3
// MiB + 5 bytes gives the same compressed block three times, then a remainder of 5.
std::string bombe(std::string_view debut, std::size_t octets, char c) {
    // Raw deflate blocks, each 1 MiB of `c` after a full flush compressing to the same bytes, so
    // one is repeated; the zlib header and check around them are written here.
    z_stream z{};
    // Negative window bits ask for raw deflate, without the header and check that are added by
    // hand here.
    if (deflateInit2(&z, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2");
    const auto pousser = [&z](std::string_view entree, int mode) {
        std::string sortie;
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(entree.data()));
        z.avail_in = static_cast<uInt>(entree.size());
        std::array<char, 65536> tampon{};
        // A full buffer may mean that more output is waiting, so deflate is called again until it
        // leaves some room.
        do {
            z.next_out = reinterpret_cast<Bytef*>(tampon.data());
            z.avail_out = static_cast<uInt>(tampon.size());
            deflate(&z, mode);
            sortie.append(tampon.data(), tampon.size() - z.avail_out);
        } while (z.avail_out == 0);
        return sortie;
    };
    constexpr std::size_t BLOC = std::size_t{1} << 20;
    const std::string bloc(BLOC, c);
    std::string sortie("\x78\xDA", 2);
    sortie += pousser(debut, Z_FULL_FLUSH);
    uLong controle = adler32(adler32(0, nullptr, 0), reinterpret_cast<const Bytef*>(debut.data()),
                             static_cast<uInt>(debut.size()));
    const uLong controle_bloc =
        adler32(adler32(0, nullptr, 0), reinterpret_cast<const Bytef*>(bloc.data()), BLOC);
    // A full flush ends on a byte boundary and forgets earlier data, so this block refers to
    // nothing before it and can be repeated, or left out when `octets` is under 1 MiB.
    const std::string motif = pousser(bloc, Z_FULL_FLUSH);
    for (std::size_t i = 0; i < octets / BLOC; ++i) {
        sortie += motif;
        // Gives the checksum of the two texts joined from their two sums and the second one's
        // length, without going through the repeated bytes.
        controle = adler32_combine(controle, controle_bloc, BLOC);
    }
    const std::string reste(octets % BLOC, c);
    sortie += pousser(reste, Z_FULL_FLUSH);
    controle = adler32_combine(
        controle,
        adler32(adler32(0, nullptr, 0), reinterpret_cast<const Bytef*>(reste.data()),
                static_cast<uInt>(reste.size())),
        static_cast<z_off_t>(reste.size()));
    sortie += pousser({}, Z_FINISH);
    deflateEnd(&z);
    // The zlib format stores the Adler-32 of the uncompressed text high byte first.
    for (int decalage : {24, 16, 8, 0}) sortie += static_cast<char>((controle >> decalage) & 0xFF);
    return sortie;
}

MiseAJour::MiseAJour(QByteArray pdf) : pdf_(std::move(pdf)) {
    QPDF document;
    document.setSuppressWarnings(true);
    document.processMemoryFile("essai", pdf_.constData(), static_cast<std::size_t>(pdf_.size()));
    // /Size is one more than the highest object number in use, so it is also the first free
    // number.
    taille_ = static_cast<int>(document.getTrailer().getKey("/Size").getIntValue());
    racine_ = document.getRoot().getObjectID();
    catalogue_ = document.getRoot().unparseResolved();
    QPDFEmbeddedFileDocumentHelper incorporees(document);
    for (const auto& [nom, fichier] : incorporees.getEmbeddedFiles())
        pieces_.emplace_back(nom, fichier->getEmbeddedFileStream().getObjectID());
    // An already updated file has several startxref; the last one counts. After its 9 letters,
    // "\n1234\n%%EOF" gives 1234, the section that the new one names in /Prev.
    const qsizetype debut = pdf_.lastIndexOf("startxref");
    prev_ = pdf_.mid(debut + 9).trimmed().split('\n').front().trimmed().toLongLong();
    // Keeps the first added object off the %%EOF line; done before any position is taken.
    if (!pdf_.endsWith('\n')) pdf_.append('\n');
}

int MiseAJour::flux_de_piece(const std::string& nom) const {
    for (const auto& [n, numero] : pieces_)
        if (n == nom) return numero;
    throw std::invalid_argument("pièce absente : " + nom);
}

// The position is taken before the text is appended, so it points at the object's number. Reusing
// a number of the base file replaces that object, since readers look in the newest section first.
void MiseAJour::objet(int n, const std::string& texte) {
    entrees_.push_back({n, false, static_cast<std::size_t>(pdf_.size()) + ajout_.size()});
    ajout_ += std::to_string(n) + " 0 obj\n" + texte + "\nendobj\n";
}

void MiseAJour::flux(int n, const std::string& dictionnaire, const std::string& donnees) {
    std::string dict = dictionnaire;
    // The last >> closes the outer dictionary, even when others are nested in it. /Length counts
    // the data as given, without the newline before endstream.
    dict.insert(dict.rfind(">>"), " /Length " + std::to_string(donnees.size()) + " ");
    objet(n, dict + "\nstream\n" + donnees + "\nendstream");
}

// Offsets count from the first object, not from the start of the text. Objects 7 "<< >>" and 9
// "null" give the header "7 0 9 6 \n", so `premier` is 9.
std::string MiseAJour::texte_flux_objets(const std::vector<std::pair<int, std::string>>& objets,
                                         std::size_t& premier) {
    std::string entete;
    std::string corps;
    for (const auto& [numero, texte] : objets) {
        entete += std::to_string(numero) + " " + std::to_string(corps.size()) + " ";
        corps += texte + "\n";
    }
    entete += "\n";
    premier = entete.size();
    return entete + corps;
}

void MiseAJour::flux_objets(int n, const std::vector<std::pair<int, std::string>>& objets,
                            const std::string& compresse) {
    std::size_t premier = 0;
    // Called only for `premier`; the caller supplies the compressed data, which is written as it
    // is.
    texte_flux_objets(objets, premier);
    flux(n,
         "<< /Type /ObjStm /N " + std::to_string(objets.size()) + " /First " +
             std::to_string(premier) + " /Filter /FlateDecode >>",
         compresse);
    // For a packed object the position is its rank in stream n, not a byte offset. The stream
    // itself has its own entry through flux().
    for (std::size_t i = 0; i < objets.size(); ++i)
        entrees_.push_back({objets[i].first, true, i, n});
}

// This kind of table knows only byte offsets, so objects packed by flux_objets() need
// ecrire_avec_flux().
QByteArray MiseAJour::ecrire_avec_table() const {
    std::vector<Entree> entrees = entrees_;
    std::sort(entrees.begin(), entrees.end(),
              [](const Entree& a, const Entree& b) { return a.numero < b.numero; });
    std::string xref = "xref\n";
    for (const Entree& e : entrees) {
        std::array<char, 32> ligne{};
        // Each object is a section of its own, with an entry of exactly 20 bytes, line end
        // included: object 12 at 3456 gives "12 1", then "0000003456 00000 n".
        std::snprintf(ligne.data(), ligne.size(), "%d 1\n%010zu 00000 n\r\n", e.numero, e.position);
        xref += ligne.data();
    }
    const std::size_t debut = static_cast<std::size_t>(pdf_.size()) + ajout_.size();
    xref += "trailer\n<< /Size " + std::to_string(taille_) + " /Root " + std::to_string(racine_) +
            " 0 R /Prev " + std::to_string(prev_) + " >>\nstartxref\n" + std::to_string(debut) +
            "\n%%EOF\n";
    return pdf_ + QByteArray::fromStdString(ajout_ + xref);
}

// The cross-reference stream is an object too and lists itself, at the position where ajout_ ends.
QByteArray MiseAJour::ecrire_avec_flux(const std::string& parametres) {
    const int numero = nouveau();
    const std::size_t position = static_cast<std::size_t>(pdf_.size()) + ajout_.size();
    std::vector<Entree> entrees = entrees_;
    entrees.push_back({numero, false, position});
    std::sort(entrees.begin(), entrees.end(),
              [](const Entree& a, const Entree& b) { return a.numero < b.numero; });
    std::string index;
    std::string lignes;
    for (const Entree& e : entrees) {
        index += std::to_string(e.numero) + " 1 ";
        // Rows are 7 bytes, as /W says. Offset 3456 gives 01 00000D80 0000; the second object of
        // stream 20 gives 02 00000014 0001.
        const std::size_t champ = e.dans_flux ? static_cast<std::size_t>(e.flux) : e.position;
        lignes += static_cast<char>(e.dans_flux ? 2 : 1);
        for (int decalage : {24, 16, 8, 0}) lignes += static_cast<char>((champ >> decalage) & 0xFF);
        const std::size_t second = e.dans_flux ? e.position : 0;
        lignes += static_cast<char>((second >> 8) & 0xFF);
        lignes += static_cast<char>(second & 0xFF);
    }
    std::string dict = "<< /Type /XRef /Size " + std::to_string(taille_) + " /W [1 4 2] /Index [" +
                       index + "] /Root " + std::to_string(racine_) + " 0 R /Prev " +
                       std::to_string(prev_) + " /Filter /FlateDecode";
    // Only declares the parameters: the rows are compressed unchanged whatever they say.
    if (!parametres.empty()) dict += " /DecodeParms " + parametres;
    dict += " >>";
    const std::string donnees = comprimer(lignes);
    dict.insert(dict.rfind(">>"), " /Length " + std::to_string(donnees.size()) + " ");
    const std::string objet = std::to_string(numero) + " 0 obj\n" + dict + "\nstream\n" + donnees +
                              "\nendstream\nendobj\n";
    return pdf_ + QByteArray::fromStdString(ajout_ + objet + "startxref\n" +
                                            std::to_string(position) + "\n%%EOF\n");
}

}  // namespace zelvo::essai
