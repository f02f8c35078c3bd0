// The application's own URL scheme: the compiled-in page, served by path.
#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QWebEngineUrlSchemeHandler>
#include <optional>

namespace zelvo {

inline constexpr char SCHEMA_APP[] = "app";
inline constexpr char HOTE_APP[] = "localhost";

// Declares the scheme to Qt WebEngine; must run before the QApplication is made.
void enregistrer_schema_app();

// Where the window's page comes from: the compiled-in assets, or the Vite dev server in
// development builds.
QUrl adresse_page(const QString& page);

// Content type from the file name's extension (HTML, script, style sheet, PNG, icon, SVG, JSON).
QByteArray type_contenu(const QString& chemin);

struct Ressource {
    QByteArray octets;
    QByteArray type;
};

// The answer to a request for `chemin`: the asset of that path, or the page document for a path
// that names no asset. Nothing only when the page document itself is missing.
std::optional<Ressource> ressource_pour(const QString& chemin);

class GestionnaireSchema : public QWebEngineUrlSchemeHandler {
  public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
    void requestStarted(QWebEngineUrlRequestJob* requete) override;
};

}  // namespace zelvo
