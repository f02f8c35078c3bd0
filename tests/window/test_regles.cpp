// The window's rules that need no display: which addresses may be opened, how assets are
// served, what the configuration must hold, and what the page may call of the shell.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QUrl>

#include "application.h"
#include "configuration.h"
#include "operations_integrees.h"
#include "page_application.h"
#include "pagination.h"
#include "schema_app.h"
#include "telechargements.h"

namespace zelvo {
namespace {

TEST(Liens, LaRegleDOuverture) {
    const struct {
        const char* adresse;
        bool ouvrable;
    } cas[] = {
        {"https://example.com", true},
        {"http://example.com/page?x=1", true},
        {"mailto:contact@example.com", true},
        {"tel:0612345678", true},
        {"https://é.example", true},  // \w takes letters of every script
        {"tel:+33612345678", false},  // the rule wants a word character right after "tel:"
        {"https://a", false},         // one more character at least after the first
        {"https:///etc/passwd", false},
        {"HTTPS://EXAMPLE.COM", false},  // the rule is case-sensitive
        {"ftp://example.com", false},
        {"file:///etc/hostname", false},
        {"javascript:alert(1)", false},
        {"data:text/html,x", false},
        {" https://example.com", false},
        {"app://localhost/index.html", false},
        {"", false},
    };
    for (const auto& c : cas) {
        // fromUtf8 matters for the "é" row, whose letter is two bytes in the table. EXPECT keeps
        // the loop going, so one run reports each failing row by its address.
        EXPECT_EQ(adresse_ouvrable(QString::fromUtf8(c.adresse)), c.ouvrable) << c.adresse;
    }
}

TEST(Liens, LOuvreurNeDonneAuSystemeQueCeQueLaRegleAccepte) {
    // The lambda below keeps a reference to this vector, so it must be declared before the opener
    // and outlive it.
    std::vector<QUrl> donnees;
    OuvreurLiens ouvreur([&](const QUrl& u) {
        donnees.push_back(u);
        return true;
    });
    EXPECT_TRUE(ouvreur.ouvrir(QUrl(QStringLiteral("https://example.com/a b"))));  // sent encoded
    // QUrl's constructor from a string is explicit, so this call passes plain text. The space is
    // not turned into %20 as it was in the previous call, and the rule refuses it.
    EXPECT_FALSE(ouvreur.ouvrir(QStringLiteral("https://example.com/a b")));       // not an address
    EXPECT_FALSE(ouvreur.ouvrir(QUrl(QStringLiteral("file:///etc/hostname"))));
    // Three calls, one delivery: the refused addresses never reach the callback. ASSERT stops the
    // test here, since donnees[0] would be out of bounds on an empty vector.
    ASSERT_EQ(donnees.size(), 1U);
    // The default toString() may show the space decoded, so the fully encoded form is what proves
    // the address was sent with %20.
    EXPECT_EQ(donnees[0].toString(QUrl::FullyEncoded), QStringLiteral("https://example.com/a%20b"));
}

TEST(Page, SeuleLOrigineDeLApplicationEstNavigable) {
    const QUrl origine(QStringLiteral("app://localhost"));
    EXPECT_TRUE(meme_origine(QUrl(QStringLiteral("app://localhost/index.html")), origine));
    EXPECT_TRUE(meme_origine(QUrl(QStringLiteral("app://localhost/autre?x#y")), origine));
    for (const char* ailleurs :
         {"app://autre/index.html", "http://localhost/index.html", "file:///index.html",
          "https://example.com/", "about:blank", "data:text/html,x"}) {
        EXPECT_FALSE(meme_origine(QUrl(QString::fromUtf8(ailleurs)), origine)) << ailleurs;
    }
    const QUrl dev(QStringLiteral("http://127.0.0.1:1420"));
    EXPECT_TRUE(meme_origine(QUrl(QStringLiteral("http://127.0.0.1:1420/src/main.js")), dev));
    // Only the port differs, 1421 against 1420, and that is enough to make another origin.
    EXPECT_FALSE(meme_origine(QUrl(QStringLiteral("http://127.0.0.1:1421/")), dev));
}

TEST(Page, SeulsLesFichiersDeLaPageSontEnregistres) {
    const struct {
        const char* origine;
        const char* adresse;
        bool admis;
    } cas[] = {
        {"app://localhost", "blob:app://localhost/5d1e3c1a-7f4e-4c59-9a3b-0c1d2e3f4a5b", true},
        {"app://localhost", "app://localhost/logo-Marque-DALVEK.png", true},
        {"app://localhost", "blob:app://autre/5d1e3c1a", false},
        {"app://localhost", "blob:https://example.com/5d1e3c1a", false},
        {"app://localhost", "blob:null/5d1e3c1a", false},
        {"app://localhost", "https://example.com/sessions.csv", false},
        {"app://localhost", "data:text/csv,1;2", false},
        {"app://localhost", "file:///etc/hostname", false},
        {"app://localhost", "filesystem:app://localhost/temporary/x.csv", false},
        {"http://127.0.0.1:1420", "blob:http://127.0.0.1:1420/5d1e3c1a", true},
        {"http://127.0.0.1:1420", "blob:http://127.0.0.1:1421/5d1e3c1a", false},
    };
    for (const auto& c : cas) {
        // The address comes first and the page's origin second. Both are QUrl, so swapping them
        // would still compile.
        EXPECT_EQ(telechargement_admis(QUrl(QString::fromUtf8(c.adresse)),
                                       QUrl(QString::fromUtf8(c.origine))),
                  c.admis)
            << c.adresse;
    }
}

// The save dialog says what is saved: the settings, or the sessions' CSV.
TEST(Page, LeDialogueDEnregistrementNommeCeQuIlEnregistre) {
    // The last extension decides, whatever its case: "réglages.JSON" gives "json", while
    // "rapport.json.csv" is a CSV. A name without an extension falls back to CSV. The suffix is in
    // lower case even when the name's isn't.
    const struct {
        const char* nom;
        std::string_view titre, filtre, suffixe;
    } cas[] = {
        {"reglages-rapport.json", "Enregistrer les réglages", "Réglages (*.json)", "json"},
        {"/home/léa/Téléchargements/réglages.JSON", "Enregistrer les réglages", "Réglages (*.json)",
         "json"},
        {"sessions-Garage-mars 2025.csv", "Enregistrer le fichier CSV", "CSV (*.csv)", "csv"},
        {"rapport.json.csv", "Enregistrer le fichier CSV", "CSV (*.csv)", "csv"},
        {"sans-extension", "Enregistrer le fichier CSV", "CSV (*.csv)", "csv"},
    };
    for (const auto& c : cas) {
        const FormatEnregistrement f = format_enregistrement(QString::fromUtf8(c.nom));
        EXPECT_EQ(f.titre, c.titre) << c.nom;
        EXPECT_EQ(f.filtre, c.filtre) << c.nom;
        EXPECT_EQ(f.suffixe, c.suffixe) << c.nom;
    }
}

// What is not a PDF is a failed print, not a crash.
TEST(NumerosDePage, UnDocumentIllisibleEstUnEchec) {
    // The third text has a PDF header and end marker but no objects or pages between them, so
    // recognising the header is not enough to succeed.
    for (const char* octets : {"", "pas un PDF", "%PDF-1.4\n%%EOF\n"}) {
        EXPECT_FALSE(numeroter_pages(QByteArray(octets), 50, {}).has_value()) << octets;
    }
}

// The type comes from the path's extension, without regard to case: "/Logo.ICO" gives
// "image/x-icon". A path with no extension gets the generic binary type.
TEST(Ressources, TypeDeContenuSelonLExtension) {
    const struct {
        const char* chemin;
        const char* type;
    } cas[] = {
        {"/index.html", "text/html"},          {"/assets/index-A1.js", "text/javascript"},
        {"/assets/index-A1.css", "text/css"},  {"/logo-Marque-DALVEK.png", "image/png"},
        {"/Logo.ICO", "image/x-icon"},         {"/vite.svg", "image/svg+xml"},
        {"/donnees.json", "application/json"}, {"/sans-extension", "application/octet-stream"},
    };
    for (const auto& c : cas)
        EXPECT_EQ(type_contenu(QString::fromUtf8(c.chemin)), QByteArray(c.type)) << c.chemin;
}

TEST(Ressources, LaPageRepondPourToutCheminInconnu) {
    // The ":/" path below is read from Qt's resource system, so registration comes first. The
    // configuration test registers again because either test may run alone; a second call in the
    // same process must therefore do no harm.
    enregistrer_ressources();
    QFile fichier(QStringLiteral(":/page/index.html"));
    ASSERT_TRUE(fichier.open(QIODevice::ReadOnly));
    const QByteArray document = fichier.readAll();

    // A missing asset, a directory, an empty path and paths that climb with ".." get the page's
    // own bytes. The type follows what is served, not what was asked: "/assets/index-absent.js"
    // comes back as "text/html", not "text/javascript".
    for (const char* chemin :
         {"/index.html", "/", "", "/assets/index-absent.js", "/assets",
          "/../config/application.json", "/assets/../../index.html", "/%2e%2e/x"}) {
        const auto r = ressource_pour(QString::fromUtf8(chemin));
        ASSERT_TRUE(r.has_value()) << chemin;
        EXPECT_EQ(r->octets, document) << chemin;
        EXPECT_EQ(r->type, QByteArray("text/html")) << chemin;
    }
    // The counterpart of the loop: a path that exists is served as itself, with its own type.
    const auto logo = ressource_pour(QStringLiteral("/logo-Marque-DALVEK.png"));
    ASSERT_TRUE(logo.has_value());
    EXPECT_EQ(logo->type, QByteArray("image/png"));
    // A PNG file starts with byte 0x89. The escape ends after "89" because "P" is not a
    // hexadecimal digit.
    EXPECT_TRUE(logo->octets.startsWith("\x89PNG"));
}

TEST(Configuration, CelleDeLExecutable) {
    enregistrer_ressources();
    auto c = charger_configuration();
    // The value may be read only on success, so a failed load stops the test here and prints its
    // error.
    ASSERT_TRUE(c.has_value()) << c.error();
    EXPECT_EQ(c->fenetre.libelle, "main");
    EXPECT_EQ(c->fenetre.titre, "Zelvo Zoza rapport");
    EXPECT_EQ(c->fenetre.page, "index.html");
    EXPECT_EQ(c->fenetre.largeur, 800);
    EXPECT_EQ(c->fenetre.hauteur, 600);
    EXPECT_FALSE(c->fenetre.raccourcis_zoom);
    EXPECT_TRUE(c->fenetre.script);
    // Read-only queries, the open operation, the report's files, the opening of settings, of
    // earlier reports and of a Tempo calendar; nothing that changes, closes or makes a window.
    for (const auto& p : c->permissions) {
        // These are substring checks, so a new permission containing one of these words fails
        // whatever it does. An empty list would pass the loop, which is why the names below are
        // also required.
        EXPECT_EQ(p.find("set_"), std::string::npos) << p;
        EXPECT_EQ(p.find("close"), std::string::npos) << p;
        EXPECT_EQ(p.find("create"), std::string::npos) << p;
    }
    EXPECT_TRUE(c->permissions.contains("plugin:window|title"));
    EXPECT_TRUE(c->permissions.contains("plugin:opener|open_url"));
    EXPECT_TRUE(c->permissions.contains("plugin:rapport|joindre"));
    EXPECT_TRUE(c->permissions.contains("plugin:reglages|ouvrir"));
    EXPECT_TRUE(c->permissions.contains("plugin:rapports|ouvrir"));
    EXPECT_TRUE(c->permissions.contains("plugin:tempo|ouvrir"));
    EXPECT_TRUE(c->permissions.contains("plugin:recus|ouvrir"));
    EXPECT_TRUE(c->permissions.contains("plugin:recus|lire"));
}

TEST(Configuration, UnTexteFautifEmpecheLeDemarrage) {
    const std::string fenetre =
        R"({"libelle":"main","titre":"T","page":"index.html","largeur":800,"hauteur":600,"raccourcis_zoom":false,"script":true})";
    // Both arguments are pasted in as raw JSON, so a permission must bring its own quotes; an
    // empty string gives an empty list.
    const auto texte = [&](const std::string& f, const std::string& permissions) {
        return R"({"identifiant":"x","fenetres":[)" + f +
               R"(],"capacites":[{"nom":"default","fenetres":["main"],"permissions":[)" +
               permissions + "]}]}";
    };
    // This accepted text shows that the wrapper and the window are sound, so a refusal below comes
    // from the row's own change.
    ASSERT_TRUE(lire_configuration(texte(fenetre, R"("plugin:window|title")")).has_value());

    // Where several things are missing, the first check wins: {"fenetres":[]} also lacks a window
    // and capabilities, but the identifier is reported. "[]" is valid JSON yet not an object, and
    // gets the same message as the truncated "{". The width "800" is a string and isn't converted,
    // so it fails like a width of 0.
    const struct {
        std::string texte;
        const char* erreur;
    } cas[] = {
        {"{", "configuration : texte JSON illisible"},
        {"[]", "configuration : texte JSON illisible"},
        {R"({"fenetres":[]})", "configuration : identifiant manquant"},
        {R"({"identifiant":"x","fenetres":[]})", "configuration : une seule fenêtre attendue"},
        {texte(
             R"({"libelle":"autre","titre":"T","page":"p","largeur":1,"hauteur":1,"raccourcis_zoom":false,"script":true})",
             ""),
         "configuration : fenêtre « main » absente"},
        {texte(
             R"({"libelle":"main","page":"p","largeur":1,"hauteur":1,"raccourcis_zoom":false,"script":true})",
             ""),
         "configuration : fenêtre « main » : titre manquant"},
        {texte(
             R"({"libelle":"main","titre":"T","page":"p","largeur":0,"hauteur":1,"raccourcis_zoom":false,"script":true})",
             ""),
         "configuration : fenêtre « main » : taille invalide"},
        {texte(
             R"({"libelle":"main","titre":"T","page":"p","largeur":"800","hauteur":1,"raccourcis_zoom":false,"script":true})",
             ""),
         "configuration : fenêtre « main » : taille invalide"},
        {texte(fenetre, R"("plugin:window|set_title")"),
         R"(configuration : permission inconnue "plugin:window|set_title")"},
        {R"({"identifiant":"x","fenetres":[)" + fenetre + "]}",
         "configuration : capacités manquantes"},
    };
    for (const auto& c : cas) {
        const auto r = lire_configuration(c.texte);
        // error() may be read only when there is no value, hence ASSERT before the message is
        // compared.
        ASSERT_FALSE(r.has_value()) << c.texte;
        EXPECT_EQ(r.error(), c.erreur) << c.texte;
    }
}

TEST(OperationsIntegrees, CeQuiNEstPasAccordeEstRefuse) {
    OuvreurLiens ouvreur([](const QUrl&) { return true; });
    // No window is needed for a refusal: the permission is checked first.
    ContexteIntegre ctx;
    // The context holds a plain pointer, so the opener must outlive it.
    ctx.ouvreur = &ouvreur;
    ctx.permissions = {"plugin:opener|open_url"};
    // A known operation that isn't granted, such as "plugin:window|title", and a name that doesn't
    // exist get the same refusal.
    for (const char* nom :
         {"plugin:window|set_title", "plugin:window|title", "plugin:inconnu|x",
          "plugin:", "plugin:rapport|joindre", "plugin:reglages|ouvrir", "plugin:rapports|ouvrir",
          "plugin:tempo|ouvrir", "plugin:recus|ouvrir", "plugin:recus|lire"}) {
        // The reply starts as a success, so an operation that never answered would fail the checks
        // instead of passing unnoticed.
        Reponse r{true, "(pas de réponse)"};
        // The callback writes to a local that is read on the next line, so a refusal must be
        // delivered before this call returns.
        executer_operation_integree(nom, Json::object(), ctx, [&](Reponse lue) { r = lue; });
        EXPECT_FALSE(r.ok) << nom;
        EXPECT_EQ(r.texte, "Command " + std::string(nom) + " not allowed by ACL");
    }
    // Being a built-in operation is separate from being granted: this name was refused above and
    // is still recognised. The prefix is case-sensitive.
    EXPECT_TRUE(est_operation_integree("plugin:window|title"));
    EXPECT_FALSE(est_operation_integree("cmd_statut"));
    EXPECT_FALSE(est_operation_integree("Plugin:window|title"));
}

}  // namespace
}  // namespace zelvo
