/*
 * Starts the real application once and drives its page. All waiting goes through attendre(), which
 * keeps Qt's event loop turning: js() uses it to get a script's value back, and a command goes
 * from lancer() through window.invoke into a slot of window.__appels that appeler() polls with
 * reponse(). The application gets lambdas that look up the bench's members when called, so a test
 * can swap a dialog or a file reader while it runs.
 */
#include "banc.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QThread>

#include "trace.h"

namespace zelvo::essai {

// The condition is tested before the clock, so one that already holds gives true whatever the
// limit. It may wait in here again through js(), as in appeler(); the outer limit is then looked
// at only after the inner wait.
bool attendre(const std::function<bool()>& condition, std::chrono::milliseconds limite) {
    QElapsedTimer chrono;
    chrono.start();
    while (!condition()) {
        if (chrono.elapsed() > limite.count()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return true;
}

// QJsonDocument holds an array or an object, not a bare string, so the text goes in as a
// one-element array and the brackets are cut off: ["a\"b"] gives "a\"b".
QString js_texte(const QString& texte) {
    const QByteArray tableau = QJsonDocument(QJsonArray{texte}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(tableau.mid(1, tableau.size() - 2));
}

QString toast_erreur(const char* texte) {
    return QStringLiteral("⚠️ ") + QString::fromUtf8(texte);
}

namespace {
std::unique_ptr<Banc> banc;
}

Banc& Banc::instance() {
    if (!banc) banc.reset(new Banc);
    return *banc;
}

// Left to the static pointer, the application would be destroyed only after main() has returned.
void Banc::fermer() {
    banc.reset();
}

Banc::Banc() {
    definir_sortie_trace([](std::string_view) {});  // the commands' trace is not under test here
    OptionsApplication options;
    options.fabrique_central = [journal = journal_] {
        return std::make_shared<CentralScripte>(journal);
    };
    options.delais = Delais{std::chrono::milliseconds(20), std::chrono::milliseconds(20),
                            std::chrono::milliseconds(2000)};
    options.ouvrir_avec = [this](const QUrl& adresse) {
        ouvertes.push_back(adresse);
        return true;
    };
    options.dialogue_impression = [this](QPrinter& p, QWidget* parent) {
        return dialogue(p, parent);
    };
    options.dialogue_enregistrement = [this](const QString& propose, QWidget* parent) {
        return enregistrement(propose, parent);
    };
    options.choisir_reglages = [this](QWidget* parent) { return choisir_reglages(parent); };
    options.choisir_rapports = [this](QWidget* parent) { return choisir_rapports(parent); };
    options.choisir_calendrier = [this](QWidget* parent) { return choisir_calendrier(parent); };
    options.choisir_recus = [this](QWidget* parent) { return choisir_recus(parent); };
    options.lire_fichiers = {[this](const QString& c) { return lire.reglages(c); },
                             [this](const QString& c) { return lire.rapport(c); },
                             [this](const QString& c) { return lire.calendrier(c); },
                             [this](const QString& c) { return lire.recu(c); }};
    auto application = Application::demarrer(etat_, std::move(options));
    if (!application) {
        ADD_FAILURE() << application.error();
        std::abort();
    }
    // Set before the wait below, since js() reaches the page through application_.
    application_ = std::move(*application);
    const bool prete = attendre([this] {
        return js(QStringLiteral(
                      "typeof window.invoke === 'function' && document.readyState === 'complete'"))
            .toBool();
    });
    if (!prete) {
        ADD_FAILURE() << "the page never got ready";
        std::abort();
    }
}

QVariant Banc::js(const QString& script) {
    bool fini = false;
    QVariant valeur;
    fenetre().page().runJavaScript(script, [&](const QVariant& v) {
        valeur = v;
        fini = true;
    });
    if (!attendre([&] { return fini; })) ADD_FAILURE() << "no value from: " << script.toStdString();
    return valeur;
}

// The slot is reserved before the call, so its number stays right when answers come in another
// order. The script returns that number at once and leaves the promise to fill the slot.
int Banc::lancer(const QString& nom, const QString& args) {
    // One arg() call fills both places, so a %1 or %2 inside the arguments is not replaced in
    // turn.
    const QString script =
        QStringLiteral(
            "(() => { window.__appels = window.__appels || []; const n = window.__appels.length;"
            " window.__appels.push(null);"
            " window.invoke(%1%2).then("
            "  v => { window.__appels[n] = {ok: true, texte: JSON.stringify(v)} },"
            "  e => { window.__appels[n] = {ok: false, texte: typeof e === 'string' ? e : 'pas un "
            "texte: ' + e} });"
            " return n; })()")
            .arg(js_texte(nom), args.isEmpty() ? QString() : QStringLiteral(", ") + args);
    return js(script).toInt();
}

// A slot still null reads as the text "null", which is not an object: no answer yet. A resolved
// value is JSON inside JSON and only the outer layer is decoded, so a string result keeps its
// quotes.
std::optional<Reponse> Banc::reponse(int appel) {
    const QVariant v = js(QStringLiteral("JSON.stringify(window.__appels[%1])").arg(appel));
    const QJsonDocument doc = QJsonDocument::fromJson(v.toString().toUtf8());
    if (!doc.isObject()) return std::nullopt;
    return Reponse{doc[QStringLiteral("ok")].toBool(),
                   doc[QStringLiteral("texte")].toString().toStdString()};
}

Reponse Banc::appeler(const QString& nom, const QString& args) {
    const int appel = lancer(nom, args);
    std::optional<Reponse> r;
    if (!attendre([&] { return (r = reponse(appel)).has_value(); })) {
        ADD_FAILURE() << "no answer to " << nom.toStdString();
        return {false, "(pas de réponse)"};
    }
    return *r;
}

QString Banc::toast() {
    return js(QStringLiteral("document.querySelector('.toast')?.textContent.trim() ?? ''"))
        .toString();
}

}  // namespace zelvo::essai
