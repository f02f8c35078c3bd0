// Files the page saves: it hands one to the window as a download (a Blob and a link with the
// download attribute, for the CSV export and the settings file). The window asks where to save it
// with a save dialog, then lets the engine write it there, or cancels it. Only the application's
// own page may save a file this way.
#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QWebEngineDownloadRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWidget>
#include <functional>
#include <optional>
#include <string_view>

namespace zelvo {

inline constexpr std::string_view TITRE_ENREGISTREMENT = "Enregistrer le fichier CSV";
inline constexpr std::string_view FILTRE_ENREGISTREMENT = "CSV (*.csv)";
inline constexpr std::string_view TITRE_ENREGISTREMENT_REGLAGES = "Enregistrer les réglages";
inline constexpr std::string_view FILTRE_ENREGISTREMENT_REGLAGES = "Réglages (*.json)";

// What the save dialog shows for the page's file `nom`: settings (.json) or the CSV export.
struct FormatEnregistrement {
    std::string_view titre;
    std::string_view filtre;
    std::string_view suffixe;  // added to a name typed without one
};
FormatEnregistrement format_enregistrement(const QString& nom);

// A download of the page's own origin (its scheme and host), or a Blob the page made there.
bool telechargement_admis(const QUrl& adresse, const QUrl& origine);

// Where the dialog first proposes to save `nom`: the user's download folder, else documents,
// else home, whichever exists.
QString chemin_propose(const QString& nom);

class Telechargements : public QObject {
    Q_OBJECT

  public:
    // Asks where to save; given the proposed path, gives the chosen one, nothing when cancelled.
    using Dialogue = std::function<std::optional<QString>(const QString& propose, QWidget* parent)>;

    // Qt's own save dialog (not the desktop's), titled after the file (format_enregistrement), in
    // French.
    static std::optional<QString> dialogue_systeme(const QString& propose, QWidget* parent);

    Telechargements(QWebEngineProfile& profil, QWebEnginePage& page, QUrl origine, QWidget& fenetre,
                    Dialogue dialogue);

  signals:
    // A download the dialog accepted has ended: the file written whole at `chemin` (true), or not.
    void termine(const QString& chemin, bool enregistre);

  private:
    void demande(QWebEngineDownloadRequest* requete);

    QWebEnginePage& page_;
    QUrl origine_;
    QWidget& fenetre_;
    Dialogue dialogue_;
};

}  // namespace zelvo
