#include "application.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QSettings>
#include <QTranslator>

#include "identite.h"
#include "operations_integrees.h"
#include "schema_app.h"
#include "textes_fenetre.h"

#ifdef Q_OS_LINUX
#include <filesystem>
#endif

// Resources compiled into this static library are registered by name (outside any namespace).
static void enregistrer_ressources_compilees() {
    Q_INIT_RESOURCE(configuration);
#ifndef ZELVO_DEV_SERVER
    Q_INIT_RESOURCE(page);
#endif
}

namespace zelvo {

void enregistrer_ressources() {
    [[maybe_unused]] static const bool fait = (enregistrer_ressources_compilees(), true);
}

namespace {

// Whether OpenGL can be drawn by a graphics processor: on Linux, a DRM render node. Without one (a
// virtual machine, a remote desktop, a driver missing), Mesa draws OpenGL in software, and Qt
// Quick, which draws the web view, redraws the whole window on every frame of the page's
// animations: the connection's pulsing dot kept about a core busy on an idle dashboard (the
// machine's four cores under emulation). Qt Quick's own software renderer draws only what changed.
bool rendu_materiel() {
#ifdef Q_OS_LINUX
    std::error_code erreur;
    for (const auto& entree : std::filesystem::directory_iterator("/dev/dri", erreur)) {
        if (entree.path().filename().string().starts_with("renderD")) return true;
    }
    return false;
#else
    return true;
#endif
}

}  // namespace

void preparer_coquille() {
    enregistrer_schema_app();
    // The user's own choice of Qt Quick's renderer (QT_QUICK_BACKEND) stands.
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND") && !rendu_materiel())
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    // The application writes no file; Qt Quick, which draws the web view, would keep its
    // compiled shaders in the user's cache folder.
    QCoreApplication::setAttribute(Qt::AA_DisableShaderDiskCache);
    QCoreApplication::setApplicationName(identite::NOM_PRODUIT);
    QCoreApplication::setApplicationVersion(identite::VERSION);
    QGuiApplication::setDesktopFileName(identite::NOM_PRODUIT);
    // Settings Qt reads or writes in the default format go to files, on every system: the run's
    // folder can then hold them (the native format of Windows is the registry).
    QSettings::setDefaultFormat(QSettings::IniFormat);
}

Resultat<std::unique_ptr<Application>> Application::demarrer(AppState& etat,
                                                             OptionsApplication options) {
    enregistrer_ressources();
    std::unique_ptr<Application> app(new Application);

    // Qt's own dialogs keep their state (the file dialog's last folder and history) in the
    // user's settings; they go to the run's folder instead, removed when it ends.
    auto dossier = DossierLancement::creer(QDir::tempPath());
    if (!dossier) return echec(dossier.error());
    app->dossier_ = std::move(*dossier);
    for (const auto format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, app->dossier_->chemin());

    // Qt's own texts (the print dialog, its buttons and questions) in French, from Qt's
    // translations when they are installed; without them those dialogs stay in English.
    app->traductions_qt_ = std::make_unique<QTranslator>();
    if (app->traductions_qt_->load(QLocale(QLocale::French), QStringLiteral("qt"),
                                   QStringLiteral("_"),
                                   QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(app->traductions_qt_.get());

    // The link-opening component.
    app->ouvreur_ = std::make_unique<OuvreurLiens>(std::move(options.ouvrir_avec));

    // The command bridge: the station thread with its central, the command table, the bridge.
    auto fil = FilStation::demarrer(options.fabrique_central);
    if (!fil) return echec(fil.error());
    app->fil_ = std::move(*fil);
    app->registre_ = std::make_unique<Registre>(
        Contexte{etat, Liaison{app->fil_->central(), options.delais}}, app->fil_->contexte());
    app->pont_ = std::make_unique<Pont>(*app->registre_);

    // The compiled-in configuration and assets.
    auto configuration = charger_configuration();
    if (!configuration) return echec(configuration.error());
    app->configuration_ = std::move(*configuration);
#ifndef ZELVO_DEV_SERVER
    if (!QFile::exists(QStringLiteral(":/page/index.html")))
        return echec("page absente de l'exécutable");
#endif

    // Where the files the user opens are read: off the window's thread, one opening at a time.
    app->lectures_ = std::make_unique<QThreadPool>();
    app->lectures_->setMaxThreadCount(1);

    // The window "main", and the built-in operations its capability grants.
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/config/icone-32.png")));
    app->fenetre_ = std::make_unique<FenetrePrincipale>(
        app->configuration_.fenetre, *app->ouvreur_, *app->pont_,
        std::move(options.dialogue_impression), std::move(options.dialogue_enregistrement),
        app->dossier_->chemin());
    // A save or a print that fails says so in the page.
    QObject::connect(&app->fenetre_->impression(), &Impression::echouee, app->pont_.get(),
                     &Pont::failed);
    QObject::connect(&app->fenetre_->telechargements(), &Telechargements::echoue, app->pont_.get(),
                     &Pont::failed);
    ContexteIntegre ctx;
    ctx.fenetre = app->fenetre_.get();
    ctx.lectures = app->lectures_.get();
    ctx.ouvreur = app->ouvreur_.get();
    ctx.permissions = app->configuration_.permissions;
    ctx.impression = &app->fenetre_->impression();
    ctx.choisir_reglages = std::move(options.choisir_reglages);
    ctx.choisir_rapports = std::move(options.choisir_rapports);
    ctx.choisir_calendrier = std::move(options.choisir_calendrier);
    ctx.choisir_recus = std::move(options.choisir_recus);
    ctx.lire = std::move(options.lire_fichiers);
    ctx.avancer = [pont = app->pont_.get()](std::string_view operation, std::size_t lus,
                                            std::size_t total) {
        emit pont->progressed(
            QString::fromUtf8(operation.data(), static_cast<qsizetype>(operation.size())),
            static_cast<int>(lus), static_cast<int>(total));
    };
    app->pont_->definir_integrees([ctx = std::move(ctx)](std::string_view nom,
                                                         const std::variant<Json, Octets>& charge,
                                                         Repondeur repondre) {
        executer_operation_integree(nom, charge, ctx, std::move(repondre));
    });
    app->fenetre_->show();
    app->fenetre_->raise();
    app->fenetre_->activateWindow();
    return app;
}

Application::~Application() {
    // Nothing may answer once the bridge is going: the station thread ends first. The command
    // table holds the central too, and lets it go on that thread.
    if (fil_) {
        fil_->executer([this] { registre_.reset(); });
        fil_.reset();
    }
    // The files being read are read to their end; what they would answer goes with the window.
    lectures_.reset();
    fenetre_.reset();
    pont_.reset();
}

}  // namespace zelvo
