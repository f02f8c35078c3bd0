// The application's parts, made in the start order: the link-opening component, the command
// bridge with its station thread, the compiled-in configuration, then the window "main".
#pragma once

#include <QThreadPool>
#include <QTranslator>
#include <memory>
#include <string_view>

#include "app_state.h"
#include "calendrier_tempo.h"
#include "configuration.h"
#include "dossier_lancement.h"
#include "fenetre.h"
#include "fil_station.h"
#include "impression.h"
#include "liens.h"
#include "operations_integrees.h"
#include "pont.h"
#include "rapports_precedents.h"
#include "rapports_recus.h"
#include "registre.h"
#include "reglages.h"

namespace zelvo {

// Before the QApplication: the page's scheme, the application's identity, and Qt's settings in
// files (never the registry).
void preparer_coquille();

// The compiled-in page and configuration; done by demarrer, and by whoever reads them without it.
void enregistrer_ressources();

struct OptionsApplication {
    FilStation::FabriqueCentral fabrique_central;
    Delais delais{};
    OuvreurLiens::Systeme ouvrir_avec = ouvrir_avec_le_systeme;
    Impression::Dialogue dialogue_impression = Impression::dialogue_systeme;
    Telechargements::Dialogue dialogue_enregistrement = Telechargements::dialogue_systeme;
    ChoixReglages choisir_reglages = choisir_reglages_systeme;
    ChoixRapports choisir_rapports = choisir_rapports_systeme;
    ChoixCalendrier choisir_calendrier = choisir_calendrier_systeme;
    ChoixRapports choisir_recus = choisir_recus_systeme;
    LecteursFichiers lire_fichiers{};
};

class Application {
  public:
    // Makes every part and shows the window; the error describes the step that failed.
    static Resultat<std::unique_ptr<Application>> demarrer(AppState& etat,
                                                           OptionsApplication options);

    // Stops the station thread first (calls in flight get no answer), then the window.
    ~Application();

    // Removes the run's folder with all it holds (the process ends without tearing the parts
    // down, which would remove it too).
    void effacer_dossier() { dossier_.reset(); }

    FenetrePrincipale& fenetre() { return *fenetre_; }
    FilStation& fil_station() { return *fil_; }
    Pont& pont() { return *pont_; }
    const Configuration& configuration() const { return configuration_; }

  private:
    Application() = default;

    std::unique_ptr<DossierLancement> dossier_;
    std::unique_ptr<QTranslator> traductions_qt_;
    std::unique_ptr<OuvreurLiens> ouvreur_;
    std::unique_ptr<Pont> pont_;
    std::unique_ptr<FenetrePrincipale> fenetre_;
    std::unique_ptr<QThreadPool> lectures_;
    std::unique_ptr<FilStation> fil_;
    std::unique_ptr<Registre> registre_;
    Configuration configuration_;
};

}  // namespace zelvo
