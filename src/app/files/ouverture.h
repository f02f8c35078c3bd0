// Opening a file the user picks: Qt's own dialog, first in the user's downloads folder, and the
// file's bytes read within a bound.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <cstddef>
#include <string_view>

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

}  // namespace zelvo
