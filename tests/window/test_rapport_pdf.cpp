// A report saved as PDF carries its files, title, producer and date as other tools see them
// (poppler, qpdf), and opens again as settings like a settings file; anything else is refused.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "banc.h"
#include "identite.h"
#include "pagination.h"
#include "rapport_pdf.h"
#include "reglages.h"

namespace zelvo::essai {
namespace {

// Two sheets on paper, one text each; nothing of the application's page is printed.
const QString DEUX_FEUILLES = QStringLiteral(
    "(() => { const s = document.createElement('style'); s.id = 'essai-feuilles';"
    " s.textContent = '@media print { #app { display: none } } @media screen { .essai-feuille { "
    "display: none } } .essai-feuille + .essai-feuille { break-before: page }';"
    " document.head.append(s);"
    " for (const t of ['Total du mois : 12,30 kWh', 'Coût estimé : 3,08 €']) {"
    "  const p = document.createElement('p'); p.className = 'essai-feuille'; p.textContent = t;"
    "  document.body.append(p); } })()");
// Undoes DEUX_FEUILLES by the ids and classes it sets. Each print adds its own style and sheets,
// so skipping this step would make the next document longer than two pages and change its "1 / 2"
// numbers. It expects the style element to exist: getElementById gives null otherwise, and
// remove() then throws before the sheets go.
const QString RETIRER = QStringLiteral(
    "document.getElementById('essai-feuilles').remove();"
    " document.querySelectorAll('.essai-feuille').forEach((p) => p.remove())");
// The page title set here differs from TITRE on purpose of the checks: when the PDF's Title equals
// TITRE, it came from the data handed over and not from document.title. The page's own title is
// put back right after window.print() returns.
const QString IMPRIMER = QStringLiteral(
    "(() => { const garde = document.title; document.title = 'Rapport - Garage - mars 2025';"
    " window.print(); document.title = garde; })()");

const QString TITRE = QStringLiteral("Rapport de charge — Garage Léa — mars 2025");
// The application's name and version.
const QString PRODUCTEUR =
    QStringLiteral("Zelvo Zoza rapport ") + QString::fromUtf8(identite::VERSION);
// As the CSV export writes it: byte-order mark, accents, ';', decimal commas, CRLF.
const QString CSV = QStringLiteral(
    "\uFEFFDébut;Fin;Énergie (kWh);Coût (€)\r\n"
    "05/03/2025 14:30;05/03/2025 16:45;12,30;3,08\r\n");
// The text is compared as a string or as bytes, never as parsed JSON, so the key order and the
// quoted "12.30" with its final zero have to come through unchanged.
const QString JSON =
    QStringLiteral(R"({"format":1,"station":{"nom":"Garage Léa"},"periode":"mars 2025",)"
                   R"("totaux":{"energie_kwh":"12.30","cout_eur":"3.08"}})");

// What a tool gave: `code` is its exit code, or -1 when it did not end normally, and `sortie` is
// its standard output only, so messages a tool sends to its error output do not appear here.
struct Execution {
    int code = -1;
    QString sortie;
};

// Runs a command-line tool and waits up to 60 seconds for it. A timeout records a failure but does
// not stop the test: the caller still receives a result, and its own expectations run on whatever
// was output.
Execution executer(const QString& programme, const QStringList& arguments) {
    QProcess p;
    p.start(programme, arguments);
    if (!p.waitForFinished(60000)) ADD_FAILURE() << programme.toStdString() << " hung";
    // After a crash QProcess's exit code means nothing, so -1 replaces it; a check for 0 then
    // cannot pass by accident.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput())};
}

// Gives a marker text when the file cannot be opened, so that an absent file fails the comparison
// visibly instead of looking like an empty one.
QByteArray lire(const QString& chemin) {
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(illisible)");
}

// Returns void because the ASSERT macros need it. A failed assertion leaves only this function;
// the calling test is marked as failed but goes on. The file is flushed and closed when `f` is
// destroyed, so its bytes can be read as soon as the call returns.
void ecrire(const QString& chemin, const QByteArray& octets) {
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(octets), octets.size());
}

// Builds a JavaScript expression, not strict JSON: the keys are bare and js_texte supplies the
// three texts as literals. The three values go through a single arg() call, which replaces in one
// pass, so a "%2" inside a title or a CSV would not be taken for a placeholder. The CSV comes
// first and the JSON second, an order the check of /AF relies on.
QString joindre_args(const QString& titre, const QString& csv, const QString& json) {
    return QStringLiteral(
               "{titre: %1, fichiers: [{nom: 'sessions.csv', type: 'text/csv', texte: %2},"
               " {nom: 'rapport.json', type: 'application/json', texte: %3}]}")
        .arg(js_texte(titre), js_texte(csv), js_texte(json));
}

// One print job through the print dialog: to the file `pdf`, or cancelled when it is empty.
// True when the job says it printed.
bool imprimer(Banc& banc, const QString& pdf) {
    // Stands in for the user in the print dialog: false means cancelled, true means accepted with
    // the printer as set here. It holds `pdf` by reference, so it must not outlive this call; it
    // is replaced below before the function returns.
    banc.dialogue = [&](QPrinter& imprimante, QWidget*) {
        if (pdf.isEmpty()) return false;
        imprimante.setOutputFormat(QPrinter::PdfFormat);  // what "print to file" chooses
        imprimante.setOutputFileName(pdf);
        imprimante.setPageSize(QPageSize(QPageSize::A4));
        return true;
    };
    // The spy has to exist before window.print() runs, or an end signal sent early would be missed
    // and the wait would last its full 60 seconds.
    QSignalSpy fin(&banc.fenetre().impression(), &Impression::terminee);
    banc.js(DEUX_FEUILLES);
    banc.js(IMPRIMER);
    const bool termine = attendre([&] { return fin.count() == 1; }, 60s);
    // The sheets stay in the page until the job has ended or the wait has run out, since they are
    // the content being printed.
    banc.js(RETIRER);
    banc.dialogue = [](QPrinter&, QWidget*) { return false; };
    EXPECT_TRUE(termine);
    // The spy's first entry is read only after a finished wait; on a timeout the list may be
    // empty, and the function answers false.
    return termine && fin.at(0).at(0).toBool();
}

// pdfinfo's "Clé: valeur" lines.
std::map<QString, QString> infos(const QString& pdf) {
    std::map<QString, QString> champs;
    const QString texte =
        executer(QStringLiteral("pdfinfo"), {QStringLiteral("-isodates"), pdf}).sortie;
    // Only the first colon separates key from value, because dates hold colons too: "CreationDate:
    // 2025-03-05T14:30:00" gives the key "CreationDate" and the value "2025-03-05T14:30:00". Lines
    // without a colon, or starting with one, are skipped. Callers read the map with [], so a field
    // pdfinfo does not print comes back as an empty string.
    for (const QString& ligne : texte.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const qsizetype deux_points = ligne.indexOf(QLatin1Char(':'));
        if (deux_points > 0) champs[ligne.left(deux_points)] = ligne.mid(deux_points + 1).trimmed();
    }
    return champs;
}

Json json_de_qpdf(const QString& pdf) {
    const Execution e = executer(QStringLiteral("qpdf"), {QStringLiteral("--json=2"), pdf});
    EXPECT_EQ(e.code, 0);
    // Parsing without exceptions: output that is not JSON gives a discarded value, for which
    // is_object() is false, so the caller can stop with an assertion instead of an exception.
    return Json::parse(e.sortie.toStdString(), nullptr, false);
}

TEST(RapportPdf, LePdfEnregistrePorteSesDonneesEtSOuvreCommeReglages) {
    Banc& banc = Banc::instance();
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    const QString pdf = dossier.filePath(QStringLiteral("rapport-mars.pdf"));

    // The data must be handed over before the print, since it goes into the job that follows. The
    // reply "null" is the JSON text of an empty success.
    ASSERT_EQ(
        banc.appeler(QStringLiteral("plugin:rapport|joindre"), joindre_args(TITRE, CSV, JSON)),
        (Reponse{true, "null"}));
    // PDF dates are kept in whole seconds, so a file made at 14:30:00.900 may say 14:30:00,
    // earlier than a clock read at 14:30:00.850. One second of slack on each side keeps the bounds
    // below true without hiding a wrong time or time zone.
    const QDateTime avant = QDateTime::currentDateTime().addSecs(-1);
    ASSERT_TRUE(imprimer(banc, pdf));
    const QDateTime apres = QDateTime::currentDateTime().addSecs(1);

    // Listed, and given back byte for byte.
    EXPECT_EQ(executer(QStringLiteral("pdfdetach"), {QStringLiteral("-list"), pdf}).sortie,
              QStringLiteral("2 embedded files\n1: rapport.json\n2: sessions.csv\n"));
    // pdfdetach saves into a folder that already exists, so it is created first. The files read
    // back there are compared as bytes, which also covers the CSV's byte-order mark and its CRLF
    // line ends.
    const QString extraits = dossier.filePath(QStringLiteral("extraits"));
    ASSERT_TRUE(QDir().mkpath(extraits));
    EXPECT_EQ(executer(QStringLiteral("pdfdetach"),
                       {QStringLiteral("-saveall"), QStringLiteral("-o"), extraits, pdf})
                  .code,
              0);
    EXPECT_EQ(lire(extraits + QStringLiteral("/sessions.csv")), CSV.toUtf8());
    EXPECT_EQ(lire(extraits + QStringLiteral("/rapport.json")), JSON.toUtf8());

    // A sound file, whose files are the document's associated files, of the right types.
    const Execution controle = executer(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdf});
    // qpdf ends with 0 only when it has neither errors nor warnings to report, so a file it could
    // merely repair fails here too.
    EXPECT_EQ(controle.code, 0) << controle.sortie.toStdString();
    EXPECT_TRUE(controle.sortie.contains(QStringLiteral("No syntax or stream encoding errors")))
        << controle.sortie.toStdString();
    Json document = json_de_qpdf(pdf);
    ASSERT_TRUE(document.is_object());
    // In qpdf's version 2 JSON, element 0 of "qpdf" describes the file and element 1 maps each
    // object to its content.
    Json& objets = document["qpdf"][1];
    // Follows an indirect reference: the string "12 0 R" becomes the key "obj:12 0 R". It returns
    // a reference into `document`, so nothing is copied. A key that does not exist is added with a
    // null value, which is why the results are checked for their type before they are used.
    const auto objet = [&](const Json& reference) -> Json& {
        return objets["obj:" + reference.get<std::string>()];
    };
    Json& catalogue = objet(objets["trailer"]["value"]["/Root"])["value"];
    ASSERT_TRUE(catalogue["/AF"].is_array()) << catalogue.dump();
    ASSERT_EQ(catalogue["/AF"].size(), 2U);
    EXPECT_EQ(document["qpdf"][0]["pdfversion"], "1.7");
    // The order matters: it is the order of the files in joindre_args, and the index `i` below
    // also picks the entry of /AF. pdfdetach, above, lists the same two files by name instead,
    // with rapport.json first.
    const struct {
        const char* nom;
        const char* type;
        QString contenu;
    } pieces[] = {{"sessions.csv", "/text/csv", CSV}, {"rapport.json", "/application/json", JSON}};
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(pieces[i].nom);
        Json& piece = document["attachments"][pieces[i].nom];
        ASSERT_TRUE(piece.is_object()) << document["attachments"].dump();
        // The associated file is the embedded file of that name.
        EXPECT_EQ(catalogue["/AF"][i], piece["filespec"]);
        Json& filespec = objet(piece["filespec"])["value"];
        EXPECT_EQ(filespec["/Type"], "/Filespec");
        EXPECT_EQ(filespec["/AFRelationship"], "/Data");
        // qpdf marks text strings with "u:" in its JSON, while names such as /Filespec keep their
        // slash. This is why the expected values here do not all look alike.
        EXPECT_EQ(filespec["/UF"], std::string("u:") + pieces[i].nom);
        EXPECT_TRUE(filespec["/Desc"].get<std::string>().starts_with("u:"));
        Json& flux = objet(piece["preferredcontents"])["stream"]["dict"];
        EXPECT_EQ(flux["/Type"], "/EmbeddedFile");
        EXPECT_EQ(flux["/Subtype"], pieces[i].type);
        // The size is the length in UTF-8 bytes before compression, not a number of characters:
        // "é" counts for two bytes and the byte-order mark for three. Comparing with
        // QString::size() would fail on both files.
        EXPECT_EQ(flux["/Params"]["/Size"], pieces[i].contenu.toUtf8().size());
        // The dates and the checksum are only checked for their presence, as strings.
        EXPECT_TRUE(flux["/Params"]["/CreationDate"].is_string());
        EXPECT_TRUE(flux["/Params"]["/ModDate"].is_string());
        EXPECT_TRUE(flux["/Params"]["/CheckSum"].is_string());
    }

    // The page's text and its numbers are still text.
    const QString texte = executer(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}).sortie;
    // Joining files comes on top of page numbering, so both the sheets' own sentences and the
    // numbers "1 / 2" and "2 / 2" must still be extracted as text.
    for (const char* attendu :
         {"Total du mois : 12,30 kWh", "Coût estimé : 3,08 €", "1 / 2", "2 / 2"})
        EXPECT_TRUE(texte.contains(QString::fromUtf8(attendu))) << attendu << "\n"
                                                                << texte.toStdString();

    // Title, producer and creation date.
    auto champs = infos(pdf);
    EXPECT_EQ(champs[QStringLiteral("Title")], TITRE);
    EXPECT_EQ(champs[QStringLiteral("Producer")], PRODUCTEUR);
    const QDateTime cree =
        QDateTime::fromString(champs[QStringLiteral("CreationDate")], Qt::ISODate);
    ASSERT_TRUE(cree.isValid()) << champs[QStringLiteral("CreationDate")].toStdString();
    EXPECT_GE(cree, avant);
    EXPECT_LE(cree, apres);

    // Opened again as settings: the report's JSON, as it was handed over.
    QWidget* parent = nullptr;
    // Takes the place of the file dialog and notes which widget it was given as parent, so the
    // test can check that the dialog belongs to the main window. It refers to local variables,
    // hence its replacement right after the call.
    banc.choisir_reglages = [&](QWidget* p) {
        parent = p;
        return std::optional<QString>(pdf);
    };
    const Reponse ouvert = banc.appeler(QStringLiteral("plugin:reglages|ouvrir"));
    banc.choisir_reglages = [](QWidget*) { return std::optional<QString>(); };
    EXPECT_EQ(parent, &banc.fenetre());
    ASSERT_TRUE(ouvert.ok) << ouvert.texte;
    const Json lu = Json::parse(ouvert.texte);
    EXPECT_EQ(lu["nom"], "rapport-mars.pdf");
    EXPECT_EQ(lu["origine"], "pdf");
    // Compared as a string, so a reply that parsed the report and wrote it out again with other
    // spacing or key order would fail.
    EXPECT_EQ(lu["texte"], JSON.toStdString());
}

// The files go into the one job that follows; whatever its end, a later print carries none, and
// neither does a print after a refused handing over.
TEST(RapportPdf, SansRemiseLePdfNePorteAucunFichier) {
    Banc& banc = Banc::instance();
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    const QString joindre = QStringLiteral("plugin:rapport|joindre");
    // Each `avant` brings the application to a state in which no data should be waiting; the loop
    // then prints without handing anything over. An ASSERT inside one of these lambdas leaves only
    // the lambda, so the print after it still runs.
    const struct {
        const char* cas;
        std::function<void()> avant;
    } cas[] = {
        {"nothing handed over", [] {}},
        {"a cancelled print dialog",
         [&] {
             ASSERT_TRUE(banc.appeler(joindre, joindre_args(TITRE, CSV, JSON)).ok);
             EXPECT_FALSE(imprimer(banc, QString()));
         }},
        {"a file that could not be written",
         [&] {
             ASSERT_TRUE(banc.appeler(joindre, joindre_args(TITRE, CSV, JSON)).ok);
             // The folder "absent" is never created, so the job fails after the dialog was
             // accepted, a different end from the cancelled one above. The data must be dropped in
             // both.
             EXPECT_FALSE(imprimer(banc, dossier.filePath(QStringLiteral("absent/r.pdf"))));
         }},
        {"a refused handing over after an accepted one",
         [&] {
             ASSERT_TRUE(banc.appeler(joindre, joindre_args(TITRE, CSV, JSON)).ok);
             // "{" is not valid JSON, so the call is refused. The print that follows must not
             // carry the earlier accepted files either: a refusal empties what was waiting rather
             // than leaving it in place.
             EXPECT_FALSE(banc.appeler(joindre, joindre_args(TITRE, CSV, QStringLiteral("{"))).ok);
         }},
    };
    int n = 0;
    for (const auto& c : cas) {
        SCOPED_TRACE(c.cas);
        c.avant();
        // A new name for each case, so the tools cannot read the PDF of the case before.
        const QString pdf = dossier.filePath(QStringLiteral("r%1.pdf").arg(++n));
        ASSERT_TRUE(imprimer(banc, pdf));
        EXPECT_EQ(executer(QStringLiteral("pdfdetach"), {QStringLiteral("-list"), pdf}).sortie,
                  QStringLiteral("0 embedded files\n"));
        auto champs = infos(pdf);
        // Only a difference is asked for, so a PDF with no title or producer at all passes as
        // well: infos() then gives an empty string.
        EXPECT_NE(champs[QStringLiteral("Title")], TITRE);
        EXPECT_NE(champs[QStringLiteral("Producer")], PRODUCTEUR);
        Json document = json_de_qpdf(pdf);
        EXPECT_TRUE(document["attachments"].empty()) << document["attachments"].dump();
    }
}

TEST(RapportPdf, CeQuiNePeutEtreJointEstRefuse) {
    Banc& banc = Banc::instance();
    const std::string refus = "Données du rapport refusées : ";
    const struct {
        // Evaluated in the page, which lets 'x'.repeat(1025) or '{}'.padEnd(n) build large texts
        // there instead of spelling them out here. Padding with spaces after "{}" leaves the JSON
        // valid, so the size is the only reason for that refusal.
        std::string args;  // JavaScript expression
        std::string texte;
    } cas[] = {
        {"", refus + "titre manquant"},
        {"new Uint8Array([1, 2])", refus + "arguments {titre, fichiers} attendus"},
        {"{fichiers: []}", refus + "titre manquant"},
        {"{titre: '', fichiers: []}", refus + "titre manquant"},
        {"{titre: 5, fichiers: []}", refus + "titre manquant"},
        {"{titre: 'x'.repeat(1025), fichiers: []}", refus + "titre trop long"},
        {"{titre: 'T'}", refus + "liste de fichiers manquante"},
        {"{titre: 'T', fichiers: {}}", refus + "liste de fichiers manquante"},
        {"{titre: 'T', fichiers: [{type: 'text/csv', texte: ''}]}", refus + "fichier sans nom"},
        {"{titre: 'T', fichiers: ['sessions.csv']}", refus + "fichier sans nom"},
        {"{titre: 'T', fichiers: [{nom: '../rapport.json', type: 'application/json', texte: "
         "'{}'}]}",
         refus + "fichier inconnu « ../rapport.json »"},
        {"{titre: 'T', fichiers: [{nom: 'facture.pdf', type: 'application/pdf', texte: ''}]}",
         refus + "fichier inconnu « facture.pdf »"},
        {"{titre: 'T', fichiers: [{nom: 'sessions.csv', type: 'text/plain', texte: ''}]}",
         refus + "type de « sessions.csv » attendu : text/csv"},
        {"{titre: 'T', fichiers: [{nom: 'rapport.json', texte: '{}'}]}",
         refus + "type de « rapport.json » attendu : application/json"},
        {"{titre: 'T', fichiers: [{nom: 'sessions.csv', type: 'text/csv'}]}",
         refus + "texte de « sessions.csv » manquant"},
        {"{titre: 'T', fichiers: [{nom: 'rapport.json', type: 'application/json', texte: '{'}]}",
         refus + "« rapport.json » n'est pas un objet JSON valide"},
        {"{titre: 'T', fichiers: [{nom: 'rapport.json', type: 'application/json', texte: "
         "'[1, 2]'}]}",
         refus + "« rapport.json » n'est pas un objet JSON valide"},
        {"{titre: 'T', fichiers: [{nom: 'rapport.json', type: 'application/json', texte: "
         "'{}'.padEnd(" +
             std::to_string(TAILLE_MAX_RAPPORT + 1) + ")}]}",
         refus + "« rapport.json » trop volumineux"},
        {"{titre: 'T', fichiers: [{nom: 'sessions.csv', type: 'text/csv', texte: "
         "'x'.repeat(" +
             std::to_string(TAILLE_MAX_SESSIONS + 1) + ")}]}",
         refus + "« sessions.csv » trop volumineux"},
        {"{titre: 'T', fichiers: [{nom: 'sessions.csv', type: 'text/csv', texte: 'a'},"
         " {nom: 'sessions.csv', type: 'text/csv', texte: 'b'}]}",
         refus + "« sessions.csv » donné deux fois"},
        // A statement's files, under the same rules.
        {"{titre: 'T', fichiers: [{nom: 'releve.json', type: 'text/csv', texte: '{}'}]}",
         refus + "type de « releve.json » attendu : application/json"},
        {"{titre: 'T', fichiers: [{nom: 'releve.json', type: 'application/json', texte: "
         "'[]'}]}",
         refus + "« releve.json » n'est pas un objet JSON valide"},
        {"{titre: 'T', fichiers: [{nom: 'releve.json', type: 'application/json', texte: "
         "'{}'.padEnd(4194305)}]}",
         refus + "« releve.json » trop volumineux"},
        {"{titre: 'T', fichiers: [{nom: 'releve.csv', type: 'text/csv', texte: "
         "'x'.repeat(4194305)}]}",
         refus + "« releve.csv » trop volumineux"},
        {"{titre: 'T', fichiers: [{nom: 'relevé.csv', type: 'text/csv', texte: ''}]}",
         refus + "fichier inconnu « relevé.csv »"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.args);
        // The whole reply is compared, both the failure and its exact French text, so a case
        // refused for another reason than the one intended does not pass.
        EXPECT_EQ(
            banc.appeler(QStringLiteral("plugin:rapport|joindre"), QString::fromStdString(c.args)),
            (Reponse{false, c.texte}));
    }
    // At their limits, they are taken (and dropped by a cancelled print).
    EXPECT_EQ(banc.appeler(QStringLiteral("plugin:rapport|joindre"),
                           QStringLiteral("{titre: 'x'.repeat(1024), fichiers: [{nom: "
                                          "'rapport.json', type: 'application/json', texte: "
                                          "'{}'.padEnd(%1)}, {nom: 'sessions.csv', type: "
                                          "'text/csv', texte: 'x'.repeat(%2)}]}")
                               .arg(TAILLE_MAX_RAPPORT)
                               .arg(TAILLE_MAX_SESSIONS)),
              (Reponse{true, "null"}));
    // What was accepted waits for the next print. This cancelled one uses it up, so the
    // statement's files that follow start from nothing.
    EXPECT_FALSE(imprimer(banc, QString()));
    // The same boundary for a statement: 4194304 bytes, which is 4 × 1024 × 1024, are accepted for
    // each file, where the cases above refuse 4194305.
    EXPECT_EQ(banc.appeler(
                  QStringLiteral("plugin:rapport|joindre"),
                  QStringLiteral("{titre: 'T', fichiers: [{nom: 'releve.json', type: "
                                 "'application/json', texte: '{}'.padEnd(4194304)}, {nom: "
                                 "'releve.csv', type: 'text/csv', texte: 'x'.repeat(4194304)}]}")),
              (Reponse{true, "null"}));
    // Without this last cancelled print, these large files would still be waiting in the window
    // shared with the other tests.
    EXPECT_FALSE(imprimer(banc, QString()));
}

// A printed statement of received reports carries its rows and its data as a report does.
TEST(RapportPdf, LeReleveImprimePorteSesDonnees) {
    Banc& banc = Banc::instance();
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    const QString pdf = dossier.filePath(QStringLiteral("releve.pdf"));
    // The accents and the byte-order mark make the byte comparison below sensitive to any change
    // of encoding on the way.
    const QString csv = QStringLiteral("\uFEFFConducteur;Mois;Sessions\r\nLéa;01/2026;3\r\n");
    const QString json = QStringLiteral(R"({"format":"releve","conducteurs":[{"nom":"Léa"}]})");
    ASSERT_EQ(banc.appeler(QStringLiteral("plugin:rapport|joindre"),
                           QStringLiteral("{titre: 'Relevé - janvier 2026', fichiers: [{nom: "
                                          "'releve.csv', type: 'text/csv', texte: %1}, {nom: "
                                          "'releve.json', type: 'application/json', texte: %2}]}")
                               .arg(js_texte(csv), js_texte(json))),
              (Reponse{true, "null"}));
    ASSERT_TRUE(imprimer(banc, pdf));
    EXPECT_EQ(executer(QStringLiteral("pdfdetach"), {QStringLiteral("-list"), pdf}).sortie,
              QStringLiteral("2 embedded files\n1: releve.csv\n2: releve.json\n"));
    const QString extraits = dossier.filePath(QStringLiteral("extraits"));
    ASSERT_TRUE(QDir().mkpath(extraits));
    ASSERT_EQ(executer(QStringLiteral("pdfdetach"),
                       {QStringLiteral("-saveall"), QStringLiteral("-o"), extraits, pdf})
                  .code,
              0);
    EXPECT_EQ(lire(extraits + QStringLiteral("/releve.csv")), csv.toUtf8());
    EXPECT_EQ(lire(extraits + QStringLiteral("/releve.json")), json.toUtf8());
    Json document = json_de_qpdf(pdf);
    Json& objets = document["qpdf"][1];
    for (const auto& [nom, type] :
         {std::pair{"releve.csv", "/text/csv"}, std::pair{"releve.json", "/application/json"}}) {
        // A shorter way to the embedded stream than in the report's test: the attachment names its
        // stream directly. If the file is not there, the lookup yields null and the assertion
        // stops the test before get() would throw.
        const Json& flux = document["attachments"][nom]["preferredcontents"];
        ASSERT_TRUE(flux.is_string()) << document["attachments"].dump();
        EXPECT_EQ(objets["obj:" + flux.get<std::string>()]["stream"]["dict"]["/Subtype"], type);
    }
    EXPECT_EQ(infos(pdf)[QStringLiteral("Title")], QStringLiteral("Relevé - janvier 2026"));
}

// A PDF of one page, as the engine makes one, then numbered and given `donnees` as the print does.
QByteArray pdf_de_rapport(const DonneesRapport* donnees) {
    // The inner block is needed: the painter, the writer and the buffer are destroyed at its end,
    // in that order, and only then is the PDF complete in `octets`. Numbering the bytes any
    // earlier would work on an unfinished file.
    QByteArray octets;
    {
        QBuffer tampon(&octets);
        tampon.open(QIODevice::WriteOnly);
        QPdfWriter ecrivain(&tampon);
        QPainter peintre(&ecrivain);
        peintre.drawText(100, 100, QStringLiteral("Rapport de charge"));
    }
    auto numerote = numeroter_pages(octets, 30, {}, donnees);
    EXPECT_TRUE(numerote.has_value()) << (numerote ? "" : numerote.error());
    // On failure the expectation above has already marked the test as failed, and an empty array
    // is returned so that the caller can go on.
    return numerote ? *numerote : QByteArray();
}

// Builds the PDF without going through the page's call and its checks, so a test can join contents
// that call refuses, such as a broken rapport.json or one over the limit. `donnees` lives until
// the PDF is made, which is as long as the pointer to it is used.
QByteArray pdf_avec(std::vector<PieceJointe> pieces) {
    DonneesRapport donnees{TITRE.toStdString(), "essai", std::move(pieces)};
    return pdf_de_rapport(&donnees);
}

enum Lu { PDF, REGLAGES, REFUS };

TEST(RapportPdf, UnFichierSOuvreCommeReglagesOuEstRefuseEnFrancais) {
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    const std::string json = JSON.toStdString();
    const std::string csv = CSV.toStdString();
    const std::string illisible = "Fichier illisible : ";
    const std::string endommage = illisible + "PDF endommagé ou protégé";
    const std::string ni_l_un_ni_l_autre =
        illisible + "ce n'est ni un fichier de réglages (JSON) ni un rapport PDF";
    // JSON objects of exactly each limit, and of one byte more.
    const auto objet_de = [](std::size_t taille) {
        // The fixed parts take 7 bytes, 5 for {"a": and 2 for 1}, and spaces fill the rest: a size
        // of 10 gives 3 spaces. The result is valid JSON at any size from 7 up; below that the
        // unsigned subtraction would wrap round to a huge count.
        return "{\"a\":" + std::string(taille - 7, ' ') + "1}";
    };
    const std::string rapport_au_plus = objet_de(TAILLE_MAX_RAPPORT);
    const std::string reglages_au_plus = objet_de(TAILLE_MAX_REGLAGES);
    ASSERT_EQ(rapport_au_plus.size(), TAILLE_MAX_RAPPORT);
    const auto mio = [](std::size_t taille) { return std::to_string(taille / MIO) + " Mio"; };

    const QByteArray notre_pdf = pdf_avec({{"sessions.csv", csv}, {"rapport.json", json}});
    // The original PDF stays whole at the start, followed by as many line feeds as the limit
    // allows bytes, so the total exceeds the limit by the size of that PDF. The refusal must
    // therefore name the size and not a damaged file.
    QByteArray pdf_trop_grand = notre_pdf;
    pdf_trop_grand.append(QByteArray(static_cast<qsizetype>(TAILLE_MAX_PDF), '\n'));

    // Some literals need care. In the case of another encoding, "a" is written \x61 because a
    // plain "a" after \xE9 would be read as one more hexadecimal digit. The picture gives its
    // length, 16, because it contains zero bytes that would otherwise end the string. The settings
    // file with a byte-order mark expects its text without that mark.
    const struct {
        const char* cas;
        QByteArray octets;
        Lu lu;                // what is given (PDF or settings), or refused
        std::string attendu;  // the text given, or the refusal
    } cas[] = {
        {"our PDF", notre_pdf, PDF, json},
        {"a report of exactly the limit", pdf_avec({{"rapport.json", rapport_au_plus}}), PDF,
         rapport_au_plus},
        {"a PDF with sessions only", pdf_avec({{"sessions.csv", csv}}), REFUS,
         "Ce PDF ne contient pas de rapport de cette application"},
        {"a PDF without files", pdf_de_rapport(nullptr), REFUS,
         "Ce PDF ne contient pas de rapport de cette application"},
        {"a report that is not JSON", pdf_avec({{"rapport.json", "{\"a\": 1"}}), REFUS,
         illisible + "le rapport joint à ce PDF n'est pas un texte JSON valide"},
        {"a report that is not an object", pdf_avec({{"rapport.json", "[1, 2]"}}), REFUS,
         illisible + "le rapport joint à ce PDF n'est pas un texte JSON valide"},
        {"a report in another encoding", pdf_avec({{"rapport.json", "{\"nom\": \"L\xE9\x61\"}"}}),
         REFUS, illisible + "le rapport joint à ce PDF n'est pas un texte JSON valide"},
        // Compressed, it is small: the limit holds for what it inflates to.
        {"a report over the limit", pdf_avec({{"rapport.json", rapport_au_plus + " "}}), REFUS,
         illisible + "le rapport joint à ce PDF dépasse " + mio(TAILLE_MAX_RAPPORT)},
        {"a PDF over its limit", pdf_trop_grand, REFUS,
         "Fichier trop volumineux (plus de " + mio(TAILLE_MAX_PDF) + ")"},
        {"a PDF cut short", notre_pdf.left(notre_pdf.size() / 2), REFUS, endommage},
        {"a PDF header and nothing else", QByteArray("%PDF-1.7\n%%EOF\n"), REFUS, endommage},
        {"a settings file", JSON.toUtf8(), REGLAGES, json},
        {"a settings file with a byte-order mark", "\xEF\xBB\xBF" + JSON.toUtf8(), REGLAGES, json},
        {"settings of exactly the limit", QByteArray::fromStdString(reglages_au_plus), REGLAGES,
         reglages_au_plus},
        {"settings over the limit", QByteArray::fromStdString(reglages_au_plus + " "), REFUS,
         "Fichier trop volumineux (plus de " + mio(TAILLE_MAX_REGLAGES) + ")"},
        {"a JSON that is not an object", QByteArray("[{\"a\": 1}]"), REFUS, ni_l_un_ni_l_autre},
        {"a picture", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), REFUS, ni_l_un_ni_l_autre},
        {"an empty file", QByteArray(), REFUS, ni_l_un_ni_l_autre},
    };
    int n = 0;
    for (const auto& c : cas) {
        SCOPED_TRACE(c.cas);
        // The names have no extension, so a file can only be recognised by its content.
        const QString chemin = dossier.filePath(QStringLiteral("fichier-%1").arg(++n));
        ecrire(chemin, c.octets);
        const auto lu = lire_fichier_reglages(chemin);
        // The message shows at most 200 bytes of the text, as some cases hold a text as large as
        // the limit.
        ASSERT_EQ(lu.has_value(), c.lu != REFUS) << (lu ? lu->texte.substr(0, 200) : lu.error());
        if (lu) {
            EXPECT_EQ(lu->texte, c.attendu);
            EXPECT_EQ(lu->depuis_pdf, c.lu == PDF);
        } else {
            EXPECT_EQ(lu.error(), c.attendu);
        }
    }

    // Protected with a password: refused; protected without one for reading: read.
    const QString clair = dossier.filePath(QStringLiteral("clair.pdf"));
    ecrire(clair, notre_pdf);
    // The pair gives the password needed to open the file and whether it should be readable. The
    // owner password is set in both rounds; with an empty opening password a reader can decrypt
    // the file without asking, so its report must be found.
    for (const auto& [mot_de_passe, lisible] : {std::pair{"secret", false}, std::pair{"", true}}) {
        SCOPED_TRACE(mot_de_passe);
        const QString chiffre = dossier.filePath(QStringLiteral("chiffre.pdf"));
        // Both rounds use the same name; removing the file first ensures that the second round
        // reads its own.
        QFile::remove(chiffre);
        ASSERT_EQ(executer(QStringLiteral("qpdf"),
                           {QStringLiteral("--encrypt"), QString::fromUtf8(mot_de_passe),
                            QStringLiteral("proprietaire"), QStringLiteral("256"),
                            QStringLiteral("--"), clair, chiffre})
                      .code,
                  0);
        const auto lu = lire_fichier_reglages(chiffre);
        ASSERT_EQ(lu.has_value(), lisible) << (lu ? lu->texte : lu.error());
        if (lisible)
            EXPECT_EQ(lu->texte, json);
        else
            EXPECT_EQ(lu.error(), endommage);
    }

    // What is not a file.
    for (const QString& chemin : {dossier.path(), dossier.filePath(QStringLiteral("absent"))}) {
        // Neither a folder nor a path where nothing exists may be taken for an empty file, which
        // has a refusal of its own above.
        const auto lu = lire_fichier_reglages(chemin);
        ASSERT_FALSE(lu.has_value());
        EXPECT_EQ(lu.error(), illisible + "ce n'est pas un fichier");
    }
}

// Through the page: cancelled, a settings file, a refused file; one dialog at a time.
TEST(RapportPdf, LOuvertureDeReglagesRepondALaPage) {
    Banc& banc = Banc::instance();
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    // The accent in the file name is part of the test, since the reply gives this name back to the
    // page.
    const QString reglages = dossier.filePath(QStringLiteral("réglages.json"));
    ecrire(reglages, JSON.toUtf8());
    const QString image = dossier.filePath(QStringLiteral("image.png"));
    // The eight bytes of the PNG signature are enough: they begin neither a PDF nor a JSON object.
    ecrire(image, QByteArray("\x89PNG\r\n\x1a\n", 8));
    const QString ouvrir = QStringLiteral("plugin:reglages|ouvrir");

    const struct {
        const char* cas;
        std::optional<QString> choisi;
        Reponse attendu;
    } cas[] = {
        {"cancelled", std::nullopt, {true, "null"}},
        {"a settings file",
         reglages,
         {true,
          Json({{"nom", "réglages.json"}, {"origine", "reglages"}, {"texte", JSON.toStdString()}})
              .dump()}},
        {"a picture",
         image,
         {false,
          "Fichier illisible : ce n'est ni un fichier de réglages (JSON) ni un rapport PDF"}},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.cas);
        int ouvertures = 0;
        // The spy sees every answer of the bridge during this case, both to the nested call made
        // below and to the outer one.
        QSignalSpy pendant(&banc.application().pont(), &Pont::answered);
        // Runs while the first call is still waiting for its dialog, and sends a second call from
        // inside it with the number -1. The count protects the test itself: if that second call
        // did open a dialog, this function would run again and, without the condition, call itself
        // without end.
        banc.choisir_reglages = [&](QWidget*) {
            // A call that comes while the dialog is open is refused: no second dialog.
            if (++ouvertures == 1)
                banc.application().pont().invoke(-1, ouvrir, QStringLiteral("{}"));
            return c.choisi;
        };
        EXPECT_EQ(banc.appeler(ouvrir), c.attendu);
        banc.choisir_reglages = [](QWidget*) { return std::optional<QString>(); };
        EXPECT_EQ(ouvertures, 1);
        ASSERT_GE(pendant.count(), 1);
        // The nested call is answered before the dialog function returns, so its answer comes
        // first in the list, ahead of the outer call's. The number -1 confirms which call it
        // belongs to.
        EXPECT_EQ(pendant.at(0), (QVariantList{-1, false,
                                               QStringLiteral("La fenêtre d'ouverture des "
                                                              "réglages est déjà affichée")}));
    }
}

}  // namespace
}  // namespace zelvo::essai
