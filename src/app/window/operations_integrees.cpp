/*
 * Answers the page's "plugin:" calls in the window shell. A table maps each name to a function
 * that answers at once or to one that keeps the callback and answers later; the dispatcher checks
 * the table, the permissions and the parts an operation needs before it runs either. The
 * operations that open a dialog wait for the page's call to return, then hand the chosen files to
 * a background read. They hold the context by reference throughout, so it must outlive them.
 * Report data is only checked here, then left with the printing object for its next job.
 */
#include "operations_integrees.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMetaObject>
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <optional>

#include "identite.h"
#include "ouverture.h"

namespace zelvo {

namespace {

using Operation = Reponse (*)(const std::variant<Json, Octets>& charge, const ContexteIntegre& ctx);

// Invalid UTF-8 becomes U+FFFD; the library's default handler would throw instead, so a badly
// encoded file name or text cannot stop an answer. Indent -1 keeps the JSON on one line.
Reponse json(const Json& valeur) {
    return {true, valeur.dump(-1, ' ', false, Json::error_handler_t::replace)};
}

Reponse nom_application(const std::variant<Json, Octets>&, const ContexteIntegre&) {
    return json(QCoreApplication::applicationName().toStdString());
}

Reponse version_application(const std::variant<Json, Octets>&, const ContexteIntegre&) {
    return json(QCoreApplication::applicationVersion().toStdString());
}

Reponse titre(const std::variant<Json, Octets>&, const ContexteIntegre& ctx) {
    return json(ctx.fenetre->windowTitle().toStdString());
}

// Physical pixels, as the system gives the window's size.
Reponse taille_interieure(const std::variant<Json, Octets>&, const ContexteIntegre& ctx) {
    // Qt gives the size in logical pixels. At a ratio of 1.5, a width of 801 gives 1201.5, which
    // lround takes to 1202 (halves go away from zero).
    const double echelle = ctx.fenetre->devicePixelRatioF();
    Json taille = Json::object();
    taille["width"] = std::lround(ctx.fenetre->width() * echelle);
    taille["height"] = std::lround(ctx.fenetre->height() * echelle);
    return json(taille);
}

Reponse echelle(const std::variant<Json, Octets>&, const ContexteIntegre& ctx) {
    return json(ctx.fenetre->devicePixelRatioF());
}

Reponse est_maximisee(const std::variant<Json, Octets>&, const ContexteIntegre& ctx) {
    return json(ctx.fenetre->isMaximized());
}

Reponse est_visible(const std::variant<Json, Octets>&, const ContexteIntegre& ctx) {
    return json(ctx.fenetre->isVisible());
}

Reponse ouvrir_adresse(const std::variant<Json, Octets>& charge, const ContexteIntegre& ctx) {
    auto adresse = lire_texte("open_url", "url", charge);
    if (!adresse) return {false, adresse.error()};
    // False covers both an address outside the rule and one the system did not take; the page gets
    // the same text for either.
    if (!ctx.ouvreur->ouvrir(QString::fromStdString(*adresse))) {
        return {false, "Not allowed to open url " + *adresse};
    }
    return json(nullptr);
}

constexpr std::string_view REFUS_DONNEES = "Données du rapport refusées : ";
constexpr std::size_t TAILLE_MAX_TITRE = 1024;  // bytes

// The text under `cle`, or nothing.
const std::string* texte_sous(const Json& objet, std::string_view cle) {
    // A value that is not a string counts as missing. The pointer leads into `objet`, so it holds
    // only while that JSON lives unchanged.
    const auto it = objet.find(cle);
    return it != objet.end() && it->is_string() ? &it->get_ref<const std::string&>() : nullptr;
}

std::string guillemets(std::string_view nom) {
    return "« " + std::string(nom) + " »";
}

// All or nothing: the first rule broken refuses the whole call, and its reason is what the page
// reads. An empty list of files is accepted, a missing one is not.
Resultat<DonneesRapport> lire_donnees_rapport(const std::variant<Json, Octets>& charge) {
    const auto refus = [](const std::string& raison) {
        return echec(std::string(REFUS_DONNEES) + raison);
    };
    // get_if gives null for a payload of raw bytes, which is then refused like JSON that is not an
    // object.
    const Json* args = std::get_if<Json>(&charge);
    if (!args || !args->is_object()) return refus("arguments {titre, fichiers} attendus");
    const std::string* titre = texte_sous(*args, "titre");
    if (!titre || titre->empty()) return refus("titre manquant");
    // size() counts UTF-8 bytes, not letters: 512 "é" at two bytes each just fit in 1024.
    if (titre->size() > TAILLE_MAX_TITRE) return refus("titre trop long");
    const auto fichiers = args->find("fichiers");
    if (fichiers == args->end() || !fichiers->is_array())
        return refus("liste de fichiers manquante");

    DonneesRapport donnees;
    donnees.titre = *titre;
    for (const Json& fichier : *fichiers) {
        const std::string* nom = fichier.is_object() ? texte_sous(fichier, "nom") : nullptr;
        if (!nom) return refus("fichier sans nom");
        // The name is looked up first because the known entry gives the type, the size limit and
        // whether the text must be JSON for the tests that follow.
        const PieceConnue* connue = piece_connue(*nom);
        if (!connue) return refus("fichier inconnu " + guillemets(*nom));
        const std::string* type = texte_sous(fichier, "type");
        if (!type || *type != connue->type)
            return refus("type de " + guillemets(*nom) + " attendu : " + std::string(connue->type));
        const std::string* contenu = texte_sous(fichier, "texte");
        if (!contenu) return refus("texte de " + guillemets(*nom) + " manquant");
        // The size is tested before the JSON check, so a text over the limit is never parsed.
        if (contenu->size() > connue->taille_max)
            return refus(guillemets(*nom) + " trop volumineux");
        if (piece_json(*connue) && !est_objet_json(*contenu))
            return refus(guillemets(*nom) + " n'est pas un objet JSON valide");
        // Only files already accepted are in the list, so the second one of a name is the one that
        // triggers the refusal.
        if (std::any_of(donnees.pieces.begin(), donnees.pieces.end(),
                        [&](const PieceJointe& p) { return p.nom == *nom; }))
            return refus(guillemets(*nom) + " donné deux fois");
        donnees.pieces.push_back({*nom, *contenu});
    }
    return donnees;
}

// Each accepted call replaces what an earlier one left waiting, so the next print job sees the
// latest data only.
Reponse joindre_au_rapport(const std::variant<Json, Octets>& charge, const ContexteIntegre& ctx) {
    auto donnees = lire_donnees_rapport(charge);
    if (!donnees) {
        // Nothing of an earlier call goes into a PDF made after a refused one.
        ctx.impression->joindre_au_prochain(std::nullopt);
        return {false, donnees.error()};
    }
    // The producer comes from the application's own identity; nothing the page sends can set it.
    donnees->producteur = std::string(identite::TITRE) + " " + identite::VERSION;
    ctx.impression->joindre_au_prochain(std::move(*donnees));
    return json(nullptr);
}

// Operations that answer later, through `repondre`: they open a dialog, or read files.
using OperationDifferee = void (*)(const std::variant<Json, Octets>& charge,
                                   const ContexteIntegre& ctx, Repondeur repondre);

// One dialog and its reading at a time, `ouvert` saying one is under way: a call that comes
// meanwhile is refused with `refus`. Otherwise `ouvrir` runs once the page's call has returned
// (a dialog opened, or a file read, inside it would hold the page's other calls until it ends),
// its answer freeing the way for the next.
void une_a_la_fois(bool& ouvert, std::string_view refus, const ContexteIntegre& ctx,
                   Repondeur repondre, std::function<void(Repondeur)> ouvrir) {
    // Refused at once, inside the page's call; the dialog already under way is left alone.
    if (ouvert) return repondre({false, std::string(refus)});
    // Set before the work is queued, so a second call arriving before the event loop gets there is
    // refused too. `ouvert` is captured by reference and must outlive the whole operation, which
    // is why callers pass a static.
    ouvert = true;
    QMetaObject::invokeMethod(
        ctx.fenetre,
        [&ouvert, repondre = std::move(repondre), ouvrir = std::move(ouvrir)] {
            // The flag drops before the answer goes out, so a new call made in response to the
            // answer is accepted. `ouvrir` must therefore answer on every path, cancelling and
            // errors included: a path that forgot would leave the operation refused from then on.
            ouvrir([&ouvert, repondre](Reponse r) {
                ouvert = false;
                repondre(std::move(r));
            });
        },
        Qt::QueuedConnection);
}

void avancer(const ContexteIntegre& ctx, std::string_view operation, std::size_t lus,
             std::size_t total) {
    // The progress listener is optional; without one the report is dropped.
    if (ctx.avancer) ctx.avancer(operation, lus, total);
}

// Said from the reading thread on the window's, in order, before the answer.
std::function<void(std::size_t)> avancer_depuis_la_lecture(const ContexteIntegre& ctx,
                                                           std::string_view operation,
                                                           std::size_t total) {
    // `ctx` is held by reference and `operation` as a view, across threads: the context must
    // outlive the reading, and the name must be lasting text such as the constants below.
    return [&ctx, operation, total](std::size_t lus) {
        QMetaObject::invokeMethod(
            ctx.fenetre, [&ctx, operation, lus, total] { avancer(ctx, operation, lus, total); },
            Qt::QueuedConnection);
    };
}

// For the operations with a dialog, these names serve the table, the dispatcher's checks and the
// progress reports, which must agree to the letter.
constexpr std::string_view OUVRIR_REGLAGES = "plugin:reglages|ouvrir";
constexpr std::string_view OUVRIR_RAPPORTS = "plugin:rapports|ouvrir";
constexpr std::string_view OUVRIR_TEMPO = "plugin:tempo|ouvrir";
constexpr std::string_view OUVRIR_RECUS = "plugin:recus|ouvrir";
constexpr std::string_view LIRE_RECUS = "plugin:recus|lire";

void ouvrir_reglages(const std::variant<Json, Octets>&, const ContexteIntegre& ctx,
                     Repondeur repondre) {
    // Each dialog operation has its own flag, so an open settings dialog does not refuse a call
    // for another kind of file.
    static bool ouvert = false;
    une_a_la_fois(ouvert, "La fenêtre d'ouverture des réglages est déjà affichée", ctx,
                  std::move(repondre), [&ctx](const Repondeur& repondre) {
                      const std::optional<QString> chemin = ctx.choisir_reglages(ctx.fenetre);
                      // Cancelling is a success with null, which lets the page tell it from a
                      // failed read.
                      if (!chemin) return repondre(json(nullptr));
                      avancer(ctx, OUVRIR_REGLAGES, 0, 1);
                      // The task takes its own copies of the reader and the path, since the locals
                      // here may be gone when it runs.
                      lire_hors_fenetre(
                          *ctx.lectures, ctx.fenetre,
                          [lire = ctx.lire.reglages, chemin = *chemin]() -> Reponse {
                              auto lus = lire(chemin);
                              if (!lus) return {false, lus.error()};
                              Json fichier = Json::object();
                              fichier["nom"] = QFileInfo(chemin).fileName().toStdString();
                              fichier["origine"] = lus->depuis_pdf ? "pdf" : "reglages";
                              fichier["texte"] = std::move(lus->texte);
                              return json(fichier);
                          },
                          repondre);
                  });
}

void ouvrir_rapports(const std::variant<Json, Octets>&, const ContexteIntegre& ctx,
                     Repondeur repondre) {
    static bool ouvert = false;
    une_a_la_fois(ouvert, TEXTE_RAPPORTS_DEJA_OUVERT, ctx, std::move(repondre),
                  [&ctx](const Repondeur& repondre) {
                      const std::vector<QString> chemins = ctx.choisir_rapports(ctx.fenetre);
                      if (chemins.empty()) return repondre(json(nullptr));
                      // Too large a selection is refused whole rather than cut short, before any
                      // file is read.
                      if (chemins.size() > RAPPORTS_PAR_AJOUT)
                          return repondre({false, texte_trop_de_rapports()});
                      avancer(ctx, OUVRIR_RAPPORTS, 0, chemins.size());
                      lire_hors_fenetre(
                          *ctx.lectures, ctx.fenetre,
                          [&ctx, chemins] {
                              auto lus = lire_rapports_precedents(
                                  chemins, ctx.lire.rapport,
                                  avancer_depuis_la_lecture(ctx, OUVRIR_RAPPORTS, chemins.size()));
                              Json fichiers = Json::array();
                              // Results stand in the order of the paths, so `i` serves both. A
                              // file that fails carries "erreur" instead of "texte" and the call
                              // still succeeds: one bad file does not lose the others.
                              for (std::size_t i = 0; i < chemins.size(); ++i) {
                                  Json fichier = Json::object();
                                  fichier["nom"] = QFileInfo(chemins[i]).fileName().toStdString();
                                  if (lus[i])
                                      fichier["texte"] = std::move(*lus[i]);
                                  else
                                      fichier["erreur"] = std::move(lus[i].error());
                                  fichiers.push_back(std::move(fichier));
                              }
                              return json(fichiers);
                          },
                          repondre);
                  });
}

Json texte_ou_nul(const std::optional<std::string>& texte) {
    return texte ? Json(*texte) : Json(nullptr);
}

// {nom, taille, empreinte, rapport, sessionsCsv, pages, erreur}, null for what it lacks.
Json recu_en_json(const Recu& recu) {
    // This local hides the function json() for the rest of the body; the caller wraps the finished
    // list in an answer.
    Json json = Json::object();
    json["nom"] = recu.nom;
    json["taille"] = recu.taille;
    json["empreinte"] = recu.empreinte.empty() ? Json(nullptr) : Json(recu.empreinte);
    // Either the content or an error is there. With an error, the three content fields are null
    // and "erreur" is filled; with content, "erreur" is null, and each of the three may still be
    // null by itself. error() is read only in the first case.
    const ContenuRecu* contenu = recu.contenu ? &*recu.contenu : nullptr;
    json["rapport"] = contenu ? texte_ou_nul(contenu->rapport) : Json(nullptr);
    json["sessionsCsv"] = contenu ? texte_ou_nul(contenu->sessions) : Json(nullptr);
    json["pages"] = contenu && contenu->pages ? Json(*contenu->pages) : Json(nullptr);
    json["erreur"] = contenu ? Json(nullptr) : Json(recu.contenu.error());
    return json;
}

Json recus_en_json(const std::vector<Recu>& recus) {
    Json liste = Json::array();
    for (const Recu& recu : recus) liste.push_back(recu_en_json(recu));
    return liste;
}

// Received reports picked in the dialog, several at once.
void ouvrir_recus(const std::variant<Json, Octets>&, const ContexteIntegre& ctx,
                  Repondeur repondre) {
    static bool ouvert = false;
    une_a_la_fois(
        ouvert, TEXTE_RECUS_DEJA_OUVERT, ctx, std::move(repondre),
        [&ctx](const Repondeur& repondre) {
            const std::vector<QString> chemins = ctx.choisir_recus(ctx.fenetre);
            if (chemins.empty()) return repondre(json(nullptr));
            avancer(ctx, OUVRIR_RECUS, 0, chemins.size());
            lire_hors_fenetre(
                *ctx.lectures, ctx.fenetre,
                [lire = ctx.lire.recu, chemins] {
                    // lire_recus takes a count and a function giving item `i`, so files picked
                    // here and bytes sent by the page go through the same routine.
                    return json(recus_en_json(lire_recus(
                        chemins.size(), [&](std::size_t i) { return lire(chemins[i]); })));
                },
                repondre);
        });
}

constexpr std::string_view REFUS_RECUS = "Rapports reçus refusés : ";

// The bytes that `base64` holds, as far as its length tells (4 characters for 3 bytes, the last
// ones padded with "=" or not).
std::size_t taille_decodee(std::string_view base64) {
    // At most two "=" are taken off, then whole groups count 3 bytes and a rest of 2 or 3
    // characters counts 1 or 2. "TWE=" leaves 3 characters: 0 + 2 = 2 bytes. "TWFuTQ" has 6: 3 + 1
    // = 4 bytes. A rest of 1, which valid base64 cannot have, adds nothing.
    std::size_t remplissage = 0;
    while (remplissage < 2 && base64.ends_with('=')) {
        base64.remove_suffix(1);
        ++remplissage;
    }
    const std::size_t reste = base64.size() % 4;
    return base64.size() / 4 * 3 + (reste > 1 ? reste - 1 : 0);
}

// What the page sent of one dropped file: its bytes in base64, or the size of a file too large to
// be sent.
struct FichierEnvoye {
    std::string nom;
    // Points into the call's JSON, so it must not be used once the call has returned; null means
    // that only the size was sent.
    const std::string* base64 = nullptr;
    std::size_t taille = 0;
};

// {fichiers: [{nom, octets} or {nom, taille}, …]}, within what one call may bring.
Resultat<std::vector<FichierEnvoye>> lire_fichiers_envoyes(
    const std::variant<Json, Octets>& charge) {
    const auto refus = [](const std::string& raison) {
        return echec(std::string(REFUS_RECUS) + raison);
    };
    const Json* args = std::get_if<Json>(&charge);
    // The empty iterator only fills the variable: the next test stops on the same conditions
    // before it would compare it with end().
    const auto fichiers =
        args && args->is_object() ? args->find("fichiers") : Json::const_iterator();
    if (!args || !args->is_object() || fichiers == args->end() || !fichiers->is_array())
        return refus("liste de fichiers attendue");
    // The count is limited before the loop, so the work per call is bounded whatever the entries
    // hold.
    if (fichiers->size() > RECUS_MAX_PAR_ENVOI)
        return refus("plus de " + texte_entier(RECUS_MAX_PAR_ENVOI) + " fichiers à la fois");
    std::vector<FichierEnvoye> envoyes;
    std::size_t octets_en_tout = 0;
    for (const Json& fichier : *fichiers) {
        const std::string* nom = fichier.is_object() ? texte_sous(fichier, "nom") : nullptr;
        if (!nom) return refus("fichier sans nom");
        FichierEnvoye envoye{*nom};
        // An "octets" that is not a string reads as absent, and the entry must then qualify by its
        // size.
        envoye.base64 = texte_sous(fichier, "octets");
        if (envoye.base64) {
            // The total is worked out from the text's length, without decoding anything yet.
            octets_en_tout += taille_decodee(*envoye.base64);
        } else {
            const auto taille = fichier.find("taille");
            // Leaving the bytes out is allowed only above TAILLE_MAX_PDF. A size at or under the
            // limit, negative or fractional is answered as missing bytes. The type is tested
            // before get, which would otherwise convert or throw.
            if (taille == fichier.end() || !taille->is_number_unsigned() ||
                taille->get<std::uint64_t>() <= TAILLE_MAX_PDF)
                return refus("octets de " + guillemets(*nom) + " manquants");
            // Where size_t is narrower than 64 bits, a huge size stops at SIZE_MAX instead of
            // wrapping to a small one.
            envoye.taille = static_cast<std::size_t>(
                std::min<std::uint64_t>(taille->get<std::uint64_t>(), SIZE_MAX));
        }
        envoyes.push_back(std::move(envoye));
    }
    // The limit applies to the files together, and a total exactly equal to it passes.
    if (octets_en_tout > OCTETS_MAX_PAR_ENVOI)
        return refus("plus de " + texte_mio(OCTETS_MAX_PAR_ENVOI) + " à la fois");
    return envoyes;
}

// Received reports dropped on the window, whose bytes the page sends.
void lire_recus_envoyes(const std::variant<Json, Octets>& charge, const ContexteIntegre& ctx,
                        Repondeur repondre) {
    // A bad list is refused inside the call, with nothing queued. No dialog is involved, so there
    // is no flag: several of these calls may be under way together.
    const auto envoyes = lire_fichiers_envoyes(charge);
    if (!envoyes) return repondre({false, envoyes.error()});
    // Copied: the call's argument is gone once it has returned.
    struct Copie {
        std::string nom;
        std::optional<std::string> base64;
        std::size_t taille;
    };
    std::vector<Copie> copies;
    // Entries without bytes keep an empty optional, distinct from an empty string, which is a file
    // sent with no content.
    for (const FichierEnvoye& envoye : *envoyes)
        copies.push_back({envoye.nom, envoye.base64 ? std::optional(*envoye.base64) : std::nullopt,
                          envoye.taille});
    lire_hors_fenetre(
        *ctx.lectures, ctx.fenetre,
        [copies = std::move(copies)] {
            // A file known only by its size still gets its entry in the list, at its own place, so
            // the page can match answers to what it sent.
            return json(recus_en_json(lire_recus(copies.size(), [&copies](std::size_t i) {
                const Copie& c = copies[i];
                return c.base64 ? lire_recu_octets(c.nom, *c.base64)
                                : recu_trop_volumineux(c.nom, c.taille);
            })));
        },
        std::move(repondre));
}

void ouvrir_calendrier_tempo(const std::variant<Json, Octets>&, const ContexteIntegre& ctx,
                             Repondeur repondre) {
    static bool ouvert = false;
    une_a_la_fois(ouvert, "La fenêtre d'ouverture d'un calendrier est déjà affichée", ctx,
                  std::move(repondre), [&ctx](const Repondeur& repondre) {
                      const std::optional<QString> chemin = ctx.choisir_calendrier(ctx.fenetre);
                      if (!chemin) return repondre(json(nullptr));
                      avancer(ctx, OUVRIR_TEMPO, 0, 1);
                      lire_hors_fenetre(
                          *ctx.lectures, ctx.fenetre,
                          [lire = ctx.lire.calendrier, chemin = *chemin]() -> Reponse {
                              auto lu = lire(chemin);
                              if (!lu) return {false, lu.error()};
                              Json fichier = Json::object();
                              // The name comes from the reader's result here, not from the chosen
                              // path as in the other dialogs.
                              fichier["nom"] = std::move(lu->nom);
                              // JSON strings cannot carry raw bytes, hence base64. fromRawData
                              // wraps the buffer without copying it, so `lu` has to stay alive
                              // until toBase64 has made its own array.
                              fichier["octets"] =
                                  QByteArray::fromRawData(lu->octets.data(),
                                                          static_cast<qsizetype>(lu->octets.size()))
                                      .toBase64()
                                      .toStdString();
                              return json(fichier);
                          },
                          repondre);
                  });
}

// A row fills one of the two functions. The dispatcher looks at `differee` first and calls
// `operation` only when it is null, so a row with neither would call a null pointer.
struct Entree {
    std::string_view nom;
    Operation operation;
    OperationDifferee differee = nullptr;  // instead of `operation`
};

// The count must follow the rows: too many rows do not compile, but too few leave a blank row with
// an empty name and null functions.
constexpr std::array<Entree, 14> OPERATIONS = {{
    {"plugin:app|name", nom_application},
    {"plugin:app|version", version_application},
    {"plugin:window|title", titre},
    {"plugin:window|inner_size", taille_interieure},
    {"plugin:window|scale_factor", echelle},
    {"plugin:window|is_maximized", est_maximisee},
    {"plugin:window|is_visible", est_visible},
    {"plugin:opener|open_url", ouvrir_adresse},
    {"plugin:rapport|joindre", joindre_au_rapport},
    {OUVRIR_REGLAGES, nullptr, ouvrir_reglages},
    {OUVRIR_RAPPORTS, nullptr, ouvrir_rapports},
    {OUVRIR_TEMPO, nullptr, ouvrir_calendrier_tempo},
    {OUVRIR_RECUS, nullptr, ouvrir_recus},
    {LIRE_RECUS, nullptr, lire_recus_envoyes},
}};

// The result points into the constant table, so it stays valid for the whole run; null means no
// such operation.
const Entree* trouver(std::string_view nom) {
    auto it = std::find_if(OPERATIONS.begin(), OPERATIONS.end(),
                           [nom](const Entree& e) { return e.nom == nom; });
    return it == OPERATIONS.end() ? nullptr : &*it;
}

}  // namespace

// Looks at the prefix alone, so an unknown "plugin:" name is true here and false in
// operation_integree_existe, which needs the exact name.
bool est_operation_integree(std::string_view nom) {
    return nom.starts_with("plugin:");
}

bool operation_integree_existe(std::string_view nom) {
    return trouver(nom) != nullptr;
}

std::string texte_non_autorise(std::string_view nom) {
    return "Command " + std::string(nom) + " not allowed by ACL";
}

void executer_operation_integree(std::string_view nom, const std::variant<Json, Octets>& charge,
                                 const ContexteIntegre& ctx, Repondeur repondre) {
    // The permission is checked first: a name that is not granted is refused whether or not
    // the shell has such an operation.
    const Entree* entree = trouver(nom);
    // The window is required even by operations that do not use it. The refusal is worded the same
    // in each case, so the page cannot tell an unknown name from one not granted.
    if (!entree || !ctx.permissions.contains(std::string(nom)) || !ctx.fenetre)
        return repondre({false, texte_non_autorise(nom)});
    // The operations use these parts without testing them, so this is where a missing one is
    // caught. A new operation that relies on an optional part needs its own clause here; the last
    // clause already covers `lectures` for every deferred one.
    if ((entree->nom == "plugin:opener|open_url" && !ctx.ouvreur) ||
        (entree->nom == "plugin:rapport|joindre" && !ctx.impression) ||
        (entree->nom == OUVRIR_REGLAGES && !ctx.choisir_reglages) ||
        (entree->nom == OUVRIR_RAPPORTS && !ctx.choisir_rapports) ||
        (entree->nom == OUVRIR_TEMPO && !ctx.choisir_calendrier) ||
        (entree->nom == OUVRIR_RECUS && !ctx.choisir_recus) || (entree->differee && !ctx.lectures))
        return repondre({false, texte_non_autorise(nom)});
    // The callback is moved away, so nothing after this call may use it; the other branch answers
    // before returning.
    if (entree->differee) return entree->differee(charge, ctx, std::move(repondre));
    repondre(entree->operation(charge, ctx));
}

}  // namespace zelvo
