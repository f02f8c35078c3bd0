// The window's page: it stays on the application's own page, and hands what it asks to open in a
// new window (target="_blank" links, window.open) to the link-opening component.
#pragma once

#include <QUrl>
#include <QWebEnginePage>

#include "liens.h"

namespace zelvo {

// The page's own origin: the application's scheme, or the dev server in development builds.
bool meme_origine(const QUrl& adresse, const QUrl& origine);

class PageApplication : public QWebEnginePage {
    Q_OBJECT

  public:
    PageApplication(QWebEngineProfile* profil, QUrl origine, OuvreurLiens& ouvreur,
                    QObject* parent);

  protected:
    bool acceptNavigationRequest(const QUrl& adresse, NavigationType type,
                                 bool cadre_principal) override;
    // No window is ever created; the request then goes to newWindowRequested with its address.
    QWebEnginePage* createWindow(WebWindowType type) override;

  private:
    QUrl origine_;
    OuvreurLiens& ouvreur_;
};

}  // namespace zelvo
