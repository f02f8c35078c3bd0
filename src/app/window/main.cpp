// zelvo-home-editeur-rapport: the window "main" showing the report page, and the ten commands
// the page calls to talk to the station.
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app_state.h"
#include "application.h"
#include "arret_signal.h"
#include "qt_central.h"
#include "textes_fenetre.h"
#include "trace.h"

namespace {

[[noreturn]] void echec_lancement(const std::string& description) {
    const std::string ligne = std::string(zelvo::TEXTE_ECHEC_LANCEMENT) + ": " + description + "\n";
    std::fputs(ligne.c_str(), stderr);
    std::fflush(stderr);
    std::_Exit(EXIT_FAILURE);
}

// Until the window is up, a fatal error of Qt (no display, no web engine) is a start failure
// like ours; other messages go where they always go.
QtMessageHandler messages_qt = nullptr;

void pendant_le_lancement(QtMsgType type, const QMessageLogContext& contexte,
                          const QString& texte) {
    if (type == QtFatalMsg) echec_lancement(texte.toStdString());
    messages_qt(type, contexte, texte);
}

}  // namespace

int main(int, char* argv[]) {
    messages_qt = qInstallMessageHandler(pendant_le_lancement);

    zelvo::AppState etat;

    // The window shell takes no option, and neither Qt nor its web engine reads the command line.
    zelvo::preparer_coquille();
    int nb_arguments = 1;
    char* arguments[] = {argv[0], nullptr};
    QApplication coquille(nb_arguments, arguments);
    // Asked to end by a signal, the application leaves as a closed window does.
    zelvo::ArretSurSignal arret;

    zelvo::OptionsApplication options;
    options.fabrique_central = [delais = options.delais] {
        return std::make_shared<zelvo::QtCentral>(delais);
    };
    auto application = zelvo::Application::demarrer(etat, std::move(options));
    if (!application) echec_lancement(application.error());
    qInstallMessageHandler(messages_qt);

    const int statut = arret.signal_recu() != 0 ? EXIT_SUCCESS : QApplication::exec();

    // The process ends without tearing the parts down: commands in flight get no answer, and the
    // station is not disconnected (destroying the Bluetooth objects would do it; the system
    // releases the link and the page's processes with this process). Only the run's folder is
    // removed first: nothing else would remove it.
    (*application)->effacer_dossier();
    zelvo::vider_trace();
    std::fflush(stdout);
    std::fflush(stderr);
    if (arret.signal_recu() != 0) arret.finir_par_le_signal();
    std::_Exit(statut);
}
