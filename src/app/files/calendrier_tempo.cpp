/*
 * Lets the user pick one calendar file and reads a file's name and bytes into standard strings,
 * without interpreting them.
 */
#include "calendrier_tempo.h"

#include <QFileInfo>

#include "ouverture.h"

namespace zelvo {

std::optional<QString> choisir_calendrier_systeme(QWidget* parent) {
    // Where the browser put the file just downloaded from RTE.
    const QStringList choisis = choisir_a_ouvrir(parent, TITRE_CALENDRIER, FILTRE_CALENDRIER,
                                                 QStringLiteral("tempo.zip"), false);
    // A cancelled dialog gives an empty list, and constFirst() needs at least one element.
    if (choisis.isEmpty()) return std::nullopt;
    return choisis.constFirst();
}

Resultat<CalendrierLu> lire_fichier_calendrier(const QString& chemin) {
    const auto octets = lire_fichier(chemin, TAILLE_MAX_CALENDRIER);
    if (!octets) return echec(octets.error());
    return CalendrierLu{QFileInfo(chemin).fileName().toStdString(), octets->toStdString()};
}

}  // namespace zelvo
