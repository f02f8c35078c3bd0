// The shell's own built-in operations, reachable from the page by names of the form
// "plugin:…|…", and the permission check in front of them. The window holds read-only queries,
// the link-opening operation, the report's files for the next PDF, the opening of settings, of
// earlier reports and of a Tempo calendar; everything else in that namespace is refused.
//
// For the page (window.invoke / invoke of bridge.js):
//
// - "plugin:rapport|joindre", {titre, fichiers: [{nom, type, texte}, …]} → null.
//   Right before window.print(): the next print job, if it is saved as a PDF file, carries the
//   title `titre` (its metadata) and each file as an embedded, associated file of the document.
//   `nom` is "sessions.csv" (type "text/csv", at most 4 Mio) or "rapport.json" (type
//   "application/json", a JSON object of at most 1 Mio), each at most once; `texte` is the file's
//   text, written as UTF-8. The job takes them whatever its end (printed, failed, cancelled); a
//   print without this call makes a PDF without files. Refused with a French text.
// - "plugin:reglages|ouvrir", no argument → null when the dialog is cancelled, else
//   {nom, origine, texte}: the file's name, "reglages" (a settings file) or "pdf" (the
//   rapport.json of a report PDF), and its JSON text (an object, without byte-order mark), for the
//   page to check. Refused with a French text ("Fichier trop volumineux (plus de 1 Mio)",
//   "Ce PDF ne contient pas de rapport de cette application", "Fichier illisible : …").
// - "plugin:rapports|ouvrir", no argument → null when the dialog is cancelled, else a list, in
//   the order chosen, of {nom, texte} (the JSON text of the rapport.json inside a report PDF, or
//   of a JSON file, without byte-order mark, for the page to check) or {nom, erreur} (why that
//   file could not be read: "Fichier trop volumineux (plus de 20 Mio)", "Ce PDF ne contient pas
//   de rapport de cette application", "Fichier illisible : …"). A file that cannot be read never
//   stops the others. Refused with a French text while its dialog is already open.
// - "plugin:tempo|ouvrir", no argument → null when the dialog is cancelled, else {nom, octets}:
//   the name of the Tempo calendar file the user picked and its bytes in base64 (at most 1 Mio),
//   for the page to read. Refused with a French text ("Fichier trop volumineux (plus de 1 Mio)",
//   "Fichier illisible : …").
#pragma once

#include <QWidget>
#include <set>
#include <string>
#include <string_view>
#include <variant>

#include "calendrier_tempo.h"
#include "impression.h"
#include "liens.h"
#include "rapports_precedents.h"
#include "registre.h"
#include "reglages.h"

namespace zelvo {

// A name of the shell's namespace: the command table never sees it.
bool est_operation_integree(std::string_view nom);

// The operation is implemented here (a permission may only name one of these).
bool operation_integree_existe(std::string_view nom);

std::string texte_non_autorise(std::string_view nom);

struct ContexteIntegre {
    QWidget* fenetre = nullptr;
    OuvreurLiens* ouvreur = nullptr;
    std::set<std::string> permissions;
    Impression* impression = nullptr;
    ChoixReglages choisir_reglages;
    ChoixRapports choisir_rapports;
    ChoixCalendrier choisir_calendrier;
};

// Runs a built-in operation if the window's capability grants it; otherwise the ACL refusal.
Reponse executer_operation_integree(std::string_view nom, const std::variant<Json, Octets>& charge,
                                    const ContexteIntegre& ctx);

}  // namespace zelvo
