// The application under test, one for the whole program: the real window, page and bridge, with a
// scripted central, a stand-in for the system's link handler, and dialogs the tests answer.
#pragma once

#include <QPrinter>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <chrono>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app_state.h"
#include "application.h"
#include "central_scripte.h"

// Failures show texts, not bytes.
inline void PrintTo(const QString& texte, std::ostream* os) {
    *os << '"' << texte.toStdString() << '"';
}

namespace zelvo::essai {

using namespace std::chrono_literals;

// Runs the event loop until `condition` holds; false if it still does not after `limite`
// (a guard against a hung test, not a measure).
bool attendre(const std::function<bool()>& condition, std::chrono::milliseconds limite = 30s);

// A JavaScript string literal for `texte`.
QString js_texte(const QString& texte);

// The page's error toast for `texte` (UTF-8), as the user reads it.
QString toast_erreur(const char* texte);

struct Reponse {
    bool ok = false;
    std::string texte;  // ok: JSON.stringify of the resolved value; else the rejection text
    bool operator==(const Reponse&) const = default;
};

inline void PrintTo(const Reponse& r, std::ostream* os) {
    *os << (r.ok ? "résolue " : "rejetée ") << r.texte;
}

class Banc {
  public:
    static Banc& instance();
    // Before the QApplication goes: the window and the station thread end here.
    static void fermer();

    Application& application() { return *application_; }
    FenetrePrincipale& fenetre() { return application_->fenetre(); }
    const std::vector<QThread*> fils_central() const { return journal_->fils(); }

    // Runs a script in the page and waits for its value.
    QVariant js(const QString& script);

    // Starts window.invoke(nom, <args>) in the page; `args` is a JavaScript expression, empty for
    // none. Returns the call's number for reponse().
    int lancer(const QString& nom, const QString& args = {});
    // The call's answer once it has come (nothing while it has not).
    std::optional<Reponse> reponse(int appel);
    // lancer() and wait for the answer.
    Reponse appeler(const QString& nom, const QString& args = {});

    // The error toast the page shows, empty when none.
    QString toast();

    // Addresses handed to the system's handler.
    std::vector<QUrl> ouvertes;
    // What the print dialog does; by default it is cancelled.
    std::function<bool(QPrinter&, QWidget*)> dialogue = [](QPrinter&, QWidget*) { return false; };
    // What the save dialog of a download answers; by default it is cancelled.
    Telechargements::Dialogue enregistrement = [](const QString&, QWidget*) {
        return std::optional<QString>();
    };
    // What the open dialog of settings answers; by default it is cancelled.
    ChoixReglages choisir_reglages = [](QWidget*) { return std::optional<QString>(); };
    // What the open dialog of earlier reports answers; by default it is cancelled.
    ChoixRapports choisir_rapports = [](QWidget*) { return std::vector<QString>(); };
    // What the open dialog of a Tempo calendar answers; by default it is cancelled.
    ChoixCalendrier choisir_calendrier = [](QWidget*) { return std::optional<QString>(); };
    // What the open dialog of received reports answers; by default it is cancelled.
    ChoixRapports choisir_recus = [](QWidget*) { return std::vector<QString>(); };
    // What reads the files picked (on the reading thread); by default the application's readers.
    LecteursFichiers lire;

  private:
    Banc();

    AppState etat_;
    std::shared_ptr<JournalFils> journal_ = std::make_shared<JournalFils>();
    std::unique_ptr<Application> application_;
};

}  // namespace zelvo::essai
