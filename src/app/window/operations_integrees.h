// The window's built-in operations, called by the page beside the station's commands with names
// of the form "plugin:…|…", and the permission check in front of them.
#pragma once

#include <QThreadPool>
#include <QWidget>
#include <cstddef>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <variant>

#include "calendrier_tempo.h"
#include "impression.h"
#include "liens.h"
#include "rapports_precedents.h"
#include "rapports_recus.h"
#include "registre.h"
#include "reglages.h"

namespace zelvo {

// A name of the shell's namespace: the command table never sees it.
bool est_operation_integree(std::string_view nom);

// The operation is implemented here (a permission may only name one of these).
bool operation_integree_existe(std::string_view nom);

std::string texte_non_autorise(std::string_view nom);

// What reads the files the user picks (off the window's thread); a test may wrap them.
struct LecteursFichiers {
    std::function<Resultat<ReglagesLus>(const QString& chemin)> reglages = lire_fichier_reglages;
    LectureRapport rapport = lire_rapport_precedent;
    std::function<Resultat<CalendrierLu>(const QString& chemin)> calendrier =
        lire_fichier_calendrier;
    std::function<Recu(const QString& chemin)> recu = lire_recu_fichier;
};

// Tells the page how far the reading of an operation has gone: files read, out of `total`.
using Avancee = std::function<void(std::string_view operation, std::size_t lus, std::size_t total)>;

struct ContexteIntegre {
    QWidget* fenetre = nullptr;
    // Where the files are read; the application waits for it before the window goes.
    QThreadPool* lectures = nullptr;
    OuvreurLiens* ouvreur = nullptr;
    std::set<std::string> permissions;
    Impression* impression = nullptr;
    ChoixReglages choisir_reglages;
    ChoixRapports choisir_rapports;
    ChoixCalendrier choisir_calendrier;
    ChoixRapports choisir_recus;
    LecteursFichiers lire;
    Avancee avancer;
};

// Where an operation's answer goes: called once, on the window's thread.
using Repondeur = std::function<void(Reponse)>;

// Runs a built-in operation that the window's capability (config/application.json) grants;
// any other name is refused with "Command {name} not allowed by ACL". Each answers JSON or refuses
// with a French text; the one description of each:
//
// - "plugin:app|name", "plugin:app|version", "plugin:window|title", "plugin:window|inner_size" (in
//   physical pixels), "plugin:window|scale_factor", "plugin:window|is_maximized",
//   "plugin:window|is_visible": read-only queries.
// - "plugin:opener|open_url", {url} → null: the address handed to the system if the rule of
//   liens.h lets it through.
// - "plugin:rapport|joindre", {titre, fichiers: [{nom, type, texte}, …]} → null. Right before
//   window.print(): the next print job, if it is saved as a PDF file, carries the title `titre`
//   and each file as an embedded, associated file of the document. `nom` is, for a report,
//   "sessions.csv" ("text/csv") or "rapport.json" ("application/json", a JSON object), for a
//   statement of received reports "releve.csv" ("text/csv") or "releve.json"
//   ("application/json", a JSON object), each within its bound (config/limites.json) and at most
//   once; `texte` is the file's text, written as UTF-8. The job takes them whatever its end;
//   a print without this call makes a PDF without files.
// - "plugin:reglages|ouvrir" → null when the dialog is cancelled, else {nom, origine, texte}: the
//   file's name, "reglages" (a settings file) or "pdf" (the rapport.json of a report PDF), and its
//   JSON text (an object, without byte-order mark) for the page to check.
// - "plugin:rapports|ouvrir" → null when the dialog is cancelled, else a list, in the order
//   chosen, of {nom, texte} (the JSON text of a report PDF's rapport.json, or of a JSON file) or
//   {nom, erreur} (why that file could not be read). A file that cannot be read never stops the
//   others. More files than one batch may bring (config/limites.json) are refused, none read.
// - "plugin:tempo|ouvrir" → null when the dialog is cancelled, else {nom, octets}: the Tempo
//   calendar file the user picked and its bytes in base64 (within its bound), for the page to read.
// - "plugin:recus|ouvrir" → null when the dialog is cancelled, else a list, in the order chosen,
//   of one RECU per received report PDF picked (several at once).
// - "plugin:recus|lire", {fichiers: [{nom, octets} or {nom, taille}, …]} → a list of one RECU per
//   file, in the same order: files dropped on the window, `octets` their bytes in base64; a file
//   over 20 Mio is sent as its size `taille` alone. At most 16 files and 20 Mio of bytes in all
//   per call, else the call is refused ("Rapports reçus refusés : …").
//   A RECU is {nom, taille, empreinte, rapport, sessionsCsv, pages, erreur}: the file's name and
//   size in bytes; the SHA-256 of its bytes (64 lower-case hexadecimal digits; null when they
//   were not read); the text of its rapport.json (a JSON object, without byte-order mark) and of
//   its sessions.csv, each null when it carries none; the text of each of its pages (lines in
//   reading order, columns kept by spaces, "\n" between lines), null when they cannot be read;
//   and null, or why nothing of it could be read, rapport, sessionsCsv and pages then null. The
//   files are read off the window's thread, several at once; one that cannot be read never stops
//   the others.
// An operation with a dialog is refused while its dialog is open or its files are read. The
// operations that read files answer later: their dialog opens once the page's call has returned,
// the files are read on a thread of `lectures`, and meanwhile the window draws and answers the
// page's other calls. Once the dialog is answered, `avancer` (the bridge's `progressed` signal)
// tells the page how far the reading has gone (the operation's name, files read, files to read).
// Each answer goes to `repondre`, at once for the others.
void executer_operation_integree(std::string_view nom, const std::variant<Json, Octets>& charge,
                                 const ContexteIntegre& ctx, Repondeur repondre);

}  // namespace zelvo
