// Opening a file the user picks: Qt's own dialog, first in the user's downloads folder, and the
// file's bytes read within a bound, off the window's thread.
#pragma once

#include <QByteArray>
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <QWidget>
#include <cstddef>
#include <memory>
#include <string_view>
#include <type_traits>

#include "resultat.h"

namespace zelvo {

// Where a dialog first proposes the file `nom`: in the user's download folder, else documents,
// else home, whichever exists.
QString chemin_propose(const QString& nom);

// In the folder of chemin_propose(nom_propose); none when cancelled.
QStringList choisir_a_ouvrir(QWidget* parent, std::string_view titre, std::string_view filtre,
                             const QString& nom_propose, bool plusieurs);

// At most `limite` bytes, `limite_pdf` for a PDF. The error is the text for the user ("Fichier
// trop volumineux (plus de 1 Mio)", "Fichier illisible : …").
Resultat<QByteArray> lire_fichier(const QString& chemin, std::size_t limite,
                                  std::size_t limite_pdf);
inline Resultat<QByteArray> lire_fichier(const QString& chemin, std::size_t limite) {
    return lire_fichier(chemin, limite, limite);
}

// What a read took and let go goes back to the system (the heap keeps freed pages otherwise, and
// the idle application grows with each file opened).
void rendre_memoire();

// Runs `lecture` on one of the threads of `lectures`, then `suite` with its result on the thread of
// `contexte` (the window's), where nothing waits for it meanwhile: the window goes on drawing and
// answering the page. `contexte` must outlive the pool's work (the application waits for
// `lectures` before it removes the window); a `suite` that comes once `contexte` is gone is
// dropped. What the read took goes back to the system once `suite` has run.
template <class Lecture, class Suite>
void lire_hors_fenetre(QThreadPool& lectures, QObject* contexte, Lecture lecture, Suite suite) {
    lectures.start(
        [&lectures, contexte, lecture = std::move(lecture), suite = std::move(suite)]() mutable {
            auto resultat = std::make_shared<std::invoke_result_t<Lecture&>>(lecture());
            QMetaObject::invokeMethod(
                contexte,
                [&lectures, resultat, suite = std::move(suite)]() mutable {
                    suite(std::move(*resultat));
                    resultat.reset();
                    lectures.start(rendre_memoire);
                },
                Qt::QueuedConnection);
        });
}

}  // namespace zelvo
