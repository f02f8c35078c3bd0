/*
 * Reads received PDFs from disk or from base64 sent by the page, and gives a Recu for each,
 * whether read or refused. Both routes meet in lire_octets, which fingerprints and parses the
 * bytes, while refusals go through refuse. lire_recus spreads such reads over a few threads and
 * blocks until they end.
 */
#include "rapports_recus.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QFileInfo>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <memory>

#include "ouverture.h"

namespace zelvo {

namespace {

// Reads at once; more would hold more files in memory for little gain (a report reads in tens of
// milliseconds).
constexpr std::size_t FILS_LECTURE = 4;

std::string empreinte_de(const QByteArray& octets) {
    return QCryptographicHash::hash(octets, QCryptographicHash::Sha256).toHex().toStdString();
}

// Leaves empreinte empty, which marks a file whose bytes were not read.
Recu refuse(std::string nom, std::size_t taille, std::string erreur) {
    Recu recu;
    recu.nom = std::move(nom);
    recu.taille = taille;
    recu.contenu = echec(std::move(erreur));
    return recu;
}

Recu lire_octets(std::string nom, const QByteArray& octets) {
    Recu recu;
    recu.nom = std::move(nom);
    recu.taille = static_cast<std::size_t>(octets.size());
    // Computed before parsing and whatever its outcome, so a PDF whose content is rejected still
    // has its fingerprint.
    recu.empreinte = empreinte_de(octets);
    recu.contenu = lire_recu_pdf_par_module(
        std::string_view(octets.constData(), static_cast<std::size_t>(octets.size())));
    return recu;
}

}  // namespace

std::vector<QString> choisir_recus_systeme(QWidget* parent) {
    const QStringList choisis =
        choisir_a_ouvrir(parent, TITRE_RECUS, FILTRE_RECUS, QStringLiteral("rapport.pdf"), true);
    return {choisis.begin(), choisis.end()};
}

Recu lire_recu_fichier(const QString& chemin) {
    const QFileInfo info(chemin);
    const auto octets = lire_fichier(chemin, TAILLE_MAX_PDF);
    // A refused file still reports its size on disk; a folder or a missing path reports 0.
    if (!octets)
        return refuse(
            info.fileName().toStdString(),
            info.isFile() ? static_cast<std::size_t>(std::max<qint64>(info.size(), 0)) : 0,
            octets.error());
    return lire_octets(info.fileName().toStdString(), *octets);
}

Recu lire_recu_octets(std::string nom, std::string_view base64) {
    // fromRawData wraps the caller's characters without copying them, so base64 must stay valid
    // during the decoding. One invalid character makes the whole decoding fail.
    auto decode = QByteArray::fromBase64Encoding(
        QByteArray::fromRawData(base64.data(), static_cast<qsizetype>(base64.size())),
        QByteArray::AbortOnBase64DecodingErrors);
    if (!decode)
        return refuse(std::move(nom), 0, texte_illisible("contenu mal transmis par la page"));
    // The limit applies to the decoded bytes, since base64 is about a third longer: 4 characters
    // for 3 bytes.
    if (decode.decoded.size() > static_cast<qsizetype>(TAILLE_MAX_PDF))
        return recu_trop_volumineux(std::move(nom),
                                    static_cast<std::size_t>(decode.decoded.size()));
    return lire_octets(std::move(nom), decode.decoded);
}

Recu recu_trop_volumineux(std::string nom, std::size_t taille) {
    return refuse(std::move(nom), taille, texte_trop_volumineux(TAILLE_MAX_PDF));
}

// lire is called from several threads at once, so it must not change shared state without its own
// locking.
std::vector<Recu> lire_recus(std::size_t n, const std::function<Recu(std::size_t)>& lire) {
    // Sized in advance: each thread writes to different elements and the vector never moves, so no
    // lock is needed.
    std::vector<Recu> lus(n);
    std::atomic<std::size_t> suivant = 0;
    std::vector<std::unique_ptr<QThread>> fils;
    // No more threads than files: 2 files start 2 threads, 10 start 4, none starts none.
    for (std::size_t f = 0; f < std::min(n, FILS_LECTURE); ++f) {
        fils.emplace_back(QThread::create([&] {
            // The atomic increment hands out each index once, and a thread that finishes early
            // takes the next file. Results keep the order of the indices, not of completion.
            for (std::size_t i; (i = suivant++) < n;) lus[i] = lire(i);
        }));
        fils.back()->start();
    }
    // The threads use this function's locals by reference, so all must have ended before it
    // returns.
    for (auto& fil : fils) fil->wait();
    return lus;
}

}  // namespace zelvo
