// The window "main": the page in a web view, on a profile of its own that keeps nothing on disk,
// with the bridge published to the page over QWebChannel, printing and the page's downloads.
#pragma once

#include <QMainWindow>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include "configuration.h"
#include "impression.h"
#include "liens.h"
#include "page_application.h"
#include "telechargements.h"

namespace zelvo {

class FenetrePrincipale : public QMainWindow {
  public:
    FenetrePrincipale(const ConfigurationFenetre& configuration, OuvreurLiens& ouvreur,
                      QObject& pont, Impression::Dialogue dialogue_impression,
                      Telechargements::Dialogue dialogue_enregistrement,
                      const QString& dossier_prive);
    ~FenetrePrincipale() override;

    QWebEngineView& vue() { return *vue_; }
    PageApplication& page() { return *page_; }
    Impression& impression() { return *impression_; }
    Telechargements& telechargements() { return *telechargements_; }

  private:
    QWebEngineProfile* profil_;
    QWebEngineView* vue_;
    PageApplication* page_;
    Impression* impression_;
    Telechargements* telechargements_;
};

}  // namespace zelvo
