/*
 * Mounts a 64 KiB tmpfs on a temporary folder, read-only or filled up, and detaches it on
 * destruction. The constructor does all the work and throws nothing. A failed mount leaves monte_
 * false, a failed fill leaves it true with erreur_ set, so callers check both.
 */
#include "systeme_fichiers.h"

#include <gtest/gtest.h>
#include <sys/mount.h>

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>

namespace zelvo::essai {

namespace {

constexpr const char* OPTIONS = "size=64k,mode=0755";
const QString REMPLISSAGE = QStringLiteral("remplissage");

// Writes until the file system refuses: afterwards not one byte is free.
bool remplir(const QString& chemin) {
    QFile f(chemin);
    // Unbuffered, so each write meets the file system's refusal at once, not Qt's buffer.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return false;
    const QByteArray bloc(4096, 'x');
    while (f.write(bloc) == bloc.size()) {
    }
    // The last block may be cut short; single bytes take what remains.
    const QByteArray octet(1, 'x');
    while (f.write(octet) == 1) {
    }
    return true;
}

}  // namespace

void ecrire_fichier(const QString& chemin, const QByteArray& octets) {
    QFile f(chemin);
    // A failed assertion leaves only this function; the caller goes on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(octets), octets.size());
}

PetitSysteme::PetitSysteme(Genre genre) {
    if (!point_.isValid()) {
        erreur_ = QStringLiteral("no folder to mount on");
        return;
    }
    const QByteArray point = QFile::encodeName(point_.path());
    const unsigned long drapeaux = genre == Genre::lecture_seule ? MS_RDONLY : 0;
    if (::mount("tmpfs", point.constData(), "tmpfs", drapeaux, OPTIONS) != 0) {
        erreur_ = QStringLiteral("mount: ") + QString::fromLocal8Bit(std::strerror(errno));
        return;
    }
    monte_ = true;
    if (genre == Genre::plein && !remplir(chemin(REMPLISSAGE)))
        erreur_ = QStringLiteral("could not fill the file system");
}

PetitSysteme::~PetitSysteme() {
    // Runs before point_ is destroyed, so QTemporaryDir finds its plain folder again; MNT_DETACH
    // works even with files open.
    if (monte_) ::umount2(QFile::encodeName(point_.path()).constData(), MNT_DETACH);
}

QString PetitSysteme::chemin(const QString& nom) const {
    return QDir(point_.path()).filePath(nom);
}

QStringList PetitSysteme::contenu() const {
    return QDir(point_.path())
        .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

}  // namespace zelvo::essai
