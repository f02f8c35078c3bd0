// Files the page saves as downloads (the CSV export, the settings): asked where in a save dialog,
// written by the engine into the run's folder, then put whole at the chosen path.
#pragma once

#include <QObject>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>
#include <QWebEngineDownloadRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

namespace zelvo {

// What the save dialog shows for the page's file `nom`: settings (.json) or the CSV export.
struct FormatEnregistrement {
    std::string_view titre;
    std::string_view filtre;
    std::string_view suffixe;  // added to a name typed without one
};
FormatEnregistrement format_enregistrement(const QString& nom);

// A download of the page's own origin (its scheme and host), or a Blob the page made there: the
// only ones saved.
bool telechargement_admis(const QUrl& adresse, const QUrl& origine);

// Why the engine could not write a download (one of the RAISON_ texts).
std::string_view raison_interruption(QWebEngineDownloadRequest::DownloadInterruptReason raison);

class Telechargements : public QObject {
    Q_OBJECT

  public:
    // Asks where to save; given the proposed path, gives the chosen one, nothing when cancelled.
    using Dialogue = std::function<std::optional<QString>(const QString& propose, QWidget* parent)>;

    // Qt's own save dialog (not the desktop's), titled after the file (format_enregistrement), in
    // French.
    static std::optional<QString> dialogue_systeme(const QString& propose, QWidget* parent);

    // The engine writes downloads into `dossier_prive`, a folder of the run.
    Telechargements(QWebEngineProfile& profil, QWebEnginePage& page, QUrl origine, QWidget& fenetre,
                    Dialogue dialogue, QString dossier_prive);

  signals:
    // A download the dialog accepted has ended: the file written whole at `chemin` (true), or not.
    void termine(const QString& chemin, bool enregistre);
    // It was not written: the French text that names the file and says why (before termine).
    void echoue(const QString& texte);

  private:
    void demande(QWebEngineDownloadRequest* requete);
    // The engine is done with `requete`, written (or not) into `copie`.
    void fini(const QWebEngineDownloadRequest& requete, const QString& copie,
              const QString& chemin);

    QWebEnginePage& page_;
    QUrl origine_;
    QWidget& fenetre_;
    Dialogue dialogue_;
    QString dossier_prive_;
};

}  // namespace zelvo
