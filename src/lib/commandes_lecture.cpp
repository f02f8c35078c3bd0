// Reading the station: status, versions and the paged charge history.
#include <algorithm>
#include <set>

#include "commandes.h"
#include "demande.h"
#include "trace.h"

namespace zelvo {

namespace {

constexpr Demande STATUT{code::STATUT, "Trame invalide", CODE_NON_EXAMINE};
constexpr Demande VERSION{code::VERSION, "Trame invalide", MAUVAISE_REPONSE_CMD};

std::string page_invalide(unsigned depart) {
    return "Trame historique invalide (index_depart=" + std::to_string(depart) + ")";
}

}  // namespace

QCoro::Task<Resultat<StatutBorne>> cmd_statut(Contexte ctx) {
    auto reponse = co_await demander(ctx, STATUT);
    if (!reponse) co_return echec(reponse.error());
    const auto donnees = reponse->donnees();
    tracer("DATA brute : " + liste_octets(donnees));
    tracer("DATA len   : " + std::to_string(donnees.size()));
    auto decode = decoder_statut(donnees);
    if (!decode) co_return echec(decode.error());
    tracer_statut(*decode);
    co_return std::move(decode->statut);
}

QCoro::Task<Resultat<VersionBorne>> cmd_version(Contexte ctx) {
    auto reponse = co_await demander(ctx, VERSION);
    if (!reponse) co_return echec(reponse.error());
    const auto donnees = reponse->donnees();
    tracer("VERSION data brute : " + liste_octets(donnees));
    tracer("VERSION data len   : " + std::to_string(donnees.size()));
    if (donnees.size() < 64) {
        co_return echec("Données version trop courtes : " + std::to_string(donnees.size()) +
                        " octets");
    }
    VersionBorne v{decoder_champ_texte(donnees.subspan(0, 32)),
                   decoder_champ_texte(donnees.subspan(32, 32))};
    tracer("Version soft : " + v.version_soft);
    tracer("Version hard : " + v.version_hard);
    co_return v;
}

QCoro::Task<Resultat<HistoriqueBorne>> cmd_historique(Contexte ctx) {
    HistoriqueBorne historique;
    // The request carries one byte, but the index is kept whole: it only grows while pages
    // announce entries, and once past the station's total (at most 255) the reading stops, so
    // it always ends and never asks past 255.
    unsigned depart = 0;
    // Every record taken so far. Two pages of one station never carry the same record: a page
    // that brings one back answers an earlier request whose time ran out (the exchange takes
    // the first answer that comes), and its own answer is still on its way. Such a page is asked
    // again, once; the record numbers are not looked at, since they need not follow positions.
    std::set<EnregistrementBrut> pris;
    bool redemandee = false;
    for (;;) {
        const std::uint8_t octet_depart = static_cast<std::uint8_t>(depart);
        const std::string invalide = page_invalide(depart);
        const Demande demande{code::HISTORIQUE, invalide, MAUVAISE_REPONSE_CMD};
        auto reponse = co_await demander(ctx, demande, std::span(&octet_depart, 1));
        if (!reponse) co_return echec(reponse.error());
        const auto donnees = reponse->donnees();
        tracer("--- Paquet index_depart=" + std::to_string(depart) + " ---");
        tracer("HISTORIQUE brute : " + liste_octets(donnees));
        tracer("HISTORIQUE len   : " + std::to_string(donnees.size()));
        if (donnees.size() < 2) co_return echec("Réponse historique trop courte");

        PageHistorique page = decoder_page_historique(donnees);
        if (std::any_of(page.bruts.begin(), page.bruts.end(),
                        [&pris](const auto& b) { return pris.contains(b); })) {
            if (redemandee) co_return echec(page_invalide(depart));
            tracer("⚠️ Page d'historique répétée (index_depart=" + std::to_string(depart) +
                   ") : nouvelle demande");
            redemandee = true;
            continue;
        }
        redemandee = false;
        pris.insert(page.bruts.begin(), page.bruts.end());
        historique.total_enregistrements = page.total;
        tracer("Total : " + std::to_string(page.total) +
               " | Dans ce paquet : " + std::to_string(page.annonces));
        if (page.annonces == 0) {
            tracer("✅ Plus de données, fin de pagination");
            break;
        }
        for (auto& e : page.entrees) {
            tracer("  Entrée | index=" + std::to_string(e.index) + " | début=" + e.debut +
                   " | fin=" + e.fin + " | énergie=" + texte_deux_decimales(e.energie) + " kWh");
            historique.entrees.push_back(std::move(e));
        }
        if (page.tronquee_a) {
            tracer("⚠️ Données tronquées à l'entrée " + std::to_string(*page.tronquee_a));
        }
        depart += page.annonces;
        if (historique.entrees.size() >= page.total) {
            tracer("✅ Tous les enregistrements récupérés");
            break;
        }
        if (depart >= page.total) {
            tracer("✅ Index départ >= total, fin");
            break;
        }
    }
    historique.enregistrements_paquet = historique.entrees.size();
    tracer("📋 Total récupéré : " + std::to_string(historique.entrees.size()) + "/" +
           std::to_string(historique.total_enregistrements));
    co_return historique;
}

}  // namespace zelvo
