#include "fenetre.h"

#include <QFile>
#include <QWebChannel>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>

#include "garde_zoom.h"
#include "schema_app.h"

namespace zelvo {

namespace {

// Qt's own client of the channel, run before the page's script so that it finds the globals
// QWebChannel and qt.webChannelTransport.
QWebEngineScript script_canal() {
    QFile fichier(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    fichier.open(QIODevice::ReadOnly);
    QWebEngineScript script;
    script.setName(QStringLiteral("qwebchannel"));
    script.setSourceCode(QString::fromUtf8(fichier.readAll()));
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(false);
    return script;
}

}  // namespace

FenetrePrincipale::FenetrePrincipale(const ConfigurationFenetre& configuration,
                                     OuvreurLiens& ouvreur, QObject& pont,
                                     Impression::Dialogue dialogue_impression,
                                     Telechargements::Dialogue dialogue_enregistrement,
                                     const QString& dossier_prive)
    // A profile without a storage name is off the record: no cache, cookie or storage file.
    : profil_(new QWebEngineProfile(this)), vue_(new QWebEngineView(this)) {
    setObjectName(QString::fromStdString(configuration.libelle));
    setWindowTitle(QString::fromStdString(configuration.titre));
    // Position left to the system; resizable, maximizable, minimizable, closable and decorated
    // as every top-level window is by default.
    resize(configuration.largeur, configuration.hauteur);

    profil_->installUrlSchemeHandler(SCHEMA_APP, new GestionnaireSchema(profil_));
    profil_->scripts()->insert(script_canal());

    const QUrl adresse = adresse_page(QString::fromStdString(configuration.page));
    page_ = new PageApplication(profil_, adresse.adjusted(QUrl::RemovePath), ouvreur, this);
    page_->settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, configuration.script);
    page_->settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, true);
    auto* canal = new QWebChannel(page_);
    canal->registerObject(QStringLiteral("bridge"), &pont);
    page_->setWebChannel(canal, QWebEngineScript::MainWorld);

    vue_->setPage(page_);
    if (!configuration.raccourcis_zoom) new GardeZoom(*vue_);
    impression_ = new Impression(*vue_, std::move(dialogue_impression));
    telechargements_ =
        new Telechargements(*profil_, *page_, adresse.adjusted(QUrl::RemovePath), *this,
                            std::move(dialogue_enregistrement), dossier_prive);
    setCentralWidget(vue_);
    page_->load(adresse);
}

FenetrePrincipale::~FenetrePrincipale() {
    // The view, then the page, then (with the other children) the profile: a profile cannot be
    // released cleanly while a page of it remains.
    delete vue_;
    delete page_;
}

}  // namespace zelvo
