// The run's own folder in the system's temporary folder (Qt's settings for the run, the files the
// page saves on their way): removed on every way out, and a killed run's by the next start.
#pragma once

#include <QLockFile>
#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <string_view>

#include "resultat.h"

namespace zelvo {

// The lock a run holds in its folder for as long as it lives; a folder whose lock no living run
// holds is a dead run's.
inline constexpr std::string_view NOM_VERROU = "verrou";

class DossierLancement {
  public:
    // Removes what killed runs left in `temporaire`, then makes this run's folder there, named
    // after the product, and takes its lock.
    static Resultat<std::unique_ptr<DossierLancement>> creer(const QString& temporaire);

    ~DossierLancement() { effacer(); }
    DossierLancement(const DossierLancement&) = delete;
    DossierLancement& operator=(const DossierLancement&) = delete;

    const QString& chemin() const { return chemin_; }

    // Removes the folder with all it holds (once; the run may go on without it).
    void effacer();

  private:
    explicit DossierLancement(const QString& modele) : dossier_(modele) {}

    QTemporaryDir dossier_;
    QString chemin_;
    std::unique_ptr<QLockFile> verrou_;
};

// Removes from `temporaire` the folders of dead runs of this application, and nothing else: a
// folder (not a link) named as a run's, owned by this user, holding a run's lock that no living
// run holds.
void balayer_restes(const QString& temporaire);

}  // namespace zelvo
