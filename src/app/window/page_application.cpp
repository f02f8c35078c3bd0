#include "page_application.h"

#include <QWebEngineNewWindowRequest>

namespace zelvo {

bool meme_origine(const QUrl& adresse, const QUrl& origine) {
    return adresse.scheme() == origine.scheme() && adresse.host() == origine.host() &&
           adresse.port() == origine.port();
}

PageApplication::PageApplication(QWebEngineProfile* profil, QUrl origine, OuvreurLiens& ouvreur,
                                 QObject* parent)
    : QWebEnginePage(profil, parent), origine_(std::move(origine)), ouvreur_(ouvreur) {
    connect(this, &QWebEnginePage::newWindowRequested, this, [this](QWebEngineNewWindowRequest& r) {
        // Not opened in any page: an address the rule refuses goes nowhere.
        ouvreur_.ouvrir(r.requestedUrl());
    });
}

bool PageApplication::acceptNavigationRequest(const QUrl& adresse, NavigationType, bool) {
    // Neither the window nor a frame in it ever leaves the application's own page.
    return meme_origine(adresse, origine_);
}

QWebEnginePage* PageApplication::createWindow(WebWindowType) {
    return nullptr;
}

}  // namespace zelvo
