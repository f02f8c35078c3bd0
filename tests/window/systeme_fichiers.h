// Files for the tests: one written whole, and a full and a read-only file system (a tmpfs on a
// folder of its own) for the tests of saving and printing; without the right to mount (the tests
// run as root), the test says so and is skipped.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace zelvo::essai {

// Writes `octets` as the whole file at `chemin`; a failure fails the test.
void ecrire_fichier(const QString& chemin, const QByteArray& octets);

class PetitSysteme {
  public:
    enum class Genre {
        plein,          // not one byte free
        lecture_seule,  // refuses every write, whoever asks (also root)
    };

    explicit PetitSysteme(Genre genre);
    ~PetitSysteme();
    PetitSysteme(const PetitSysteme&) = delete;
    PetitSysteme& operator=(const PetitSysteme&) = delete;

    bool monte() const { return monte_; }
    // Why it could not be mounted.
    const QString& erreur() const { return erreur_; }

    QString chemin(const QString& nom) const;
    // What the file system holds, hidden files included.
    QStringList contenu() const;

  private:
    QTemporaryDir point_;
    bool monte_ = false;
    QString erreur_;
};

}  // namespace zelvo::essai
