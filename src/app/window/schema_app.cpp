#include "schema_app.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <array>
#include <utility>

namespace zelvo {

namespace {

// Compiled-in assets live under this resource prefix, keyed by their path in the page's build.
const QString RACINE = QStringLiteral(":/page");
const QString DOCUMENT = QStringLiteral("/index.html");

std::optional<QByteArray> lire(const QString& chemin) {
    QFile fichier(RACINE + chemin);
    if (!QFileInfo(fichier).isFile() || !fichier.open(QIODevice::ReadOnly)) return std::nullopt;
    return fichier.readAll();
}

}  // namespace

void enregistrer_schema_app() {
    QWebEngineUrlScheme schema(SCHEMA_APP);
    schema.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    // Served like plain http (not as a secure scheme); CORS so the page's module script loads.
    schema.setFlags(QWebEngineUrlScheme::CorsEnabled);
    QWebEngineUrlScheme::registerScheme(schema);
}

QUrl adresse_page(const QString& page) {
#ifdef ZELVO_DEV_SERVER
    return QUrl(QStringLiteral("http://127.0.0.1:1420/") + page);
#else
    QUrl adresse;
    adresse.setScheme(SCHEMA_APP);
    adresse.setHost(HOTE_APP);
    adresse.setPath(QLatin1Char('/') + page);
    return adresse;
#endif
}

QByteArray type_contenu(const QString& chemin) {
    static const std::array<std::pair<const char*, const char*>, 8> TYPES = {{
        {"html", "text/html"},
        {"js", "text/javascript"},
        {"css", "text/css"},
        {"png", "image/png"},
        {"ico", "image/x-icon"},
        {"svg", "image/svg+xml"},
        {"json", "application/json"},
        {"txt", "text/plain"},
    }};
    const QString extension = QFileInfo(chemin).suffix().toLower();
    for (const auto& [ext, type] : TYPES) {
        if (extension == QLatin1String(ext)) return type;
    }
    return "application/octet-stream";
}

std::optional<Ressource> ressource_pour(const QString& chemin) {
    // cleanPath keeps "/../x" from leaving the page's folder; such a path names no asset.
    const QString propre = QDir::cleanPath(QLatin1Char('/') + chemin);
    if (!propre.startsWith(QLatin1String("/.."))) {
        if (auto octets = lire(propre)) return Ressource{std::move(*octets), type_contenu(propre)};
    }
    if (auto document = lire(DOCUMENT))
        return Ressource{std::move(*document), type_contenu(DOCUMENT)};
    return std::nullopt;
}

void GestionnaireSchema::requestStarted(QWebEngineUrlRequestJob* requete) {
    if (requete->requestMethod() != "GET") {
        requete->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    auto ressource = ressource_pour(requete->requestUrl().path());
    if (!ressource) {
        requete->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    // The job owns the buffer: it must stay readable until the job is done with it.
    auto* tampon = new QBuffer(requete);
    tampon->setData(ressource->octets);
    requete->reply(ressource->type, tampon);
}

}  // namespace zelvo
