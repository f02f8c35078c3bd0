#include "qt_peripherique.h"

#include "textes_qt.h"

namespace zelvo::qt {

QCoro::Task<Resultat<std::optional<ProprietesAnnonce>>> QtPeripherique::proprietes() {
    ProprietesAnnonce p;
    // Without a name, BlueZ gives the address with dashes as the name: that is no name.
    const QString nom = info_.name();
    QString adresse_tirets = info_.address().toString();
    adresse_tirets.replace(':', '-');
    if (!nom.isEmpty() && nom.compare(adresse_tirets, Qt::CaseInsensitive) != 0) {
        p.nom = texte(nom);
    }
    // Qt reports 0 when the advertisement carried no signal strength, BlueZ 127 when its
    // controller measured none: neither is a strength.
    if (info_.rssi() != 0 && info_.rssi() != RSSI_INCONNU) p.rssi = info_.rssi();
    co_return std::optional<ProprietesAnnonce>(std::move(p));
}

QCoro::Task<Resultat<void>> QtPeripherique::connecter() {
    lien_ = liens_->lien(info_, adaptateur_);
    auto lien = lien_;
    co_return co_await lien->connecter();
}

QCoro::Task<Resultat<void>> QtPeripherique::decouvrir_services() {
    if (!lien_) co_return echec(TEXTE_NON_CONNECTE);
    auto lien = lien_;
    co_return co_await lien->decouvrir();
}

std::vector<Caracteristique> QtPeripherique::caracteristiques() const {
    std::vector<Caracteristique> liste;
    if (!lien_) return liste;
    for (const auto& c : lien_->caracteristiques()) liste.push_back({c.uuid});
    return liste;
}

QCoro::Task<Resultat<void>> QtPeripherique::activer_notifications(const Caracteristique& car) {
    if (!lien_) co_return echec(TEXTE_CARACTERISTIQUE_INCONNUE);
    const std::string uuid = car.uuid;
    auto lien = lien_;
    auto r = co_await lien->activer_notifications(uuid);
    if (r) co_return Resultat<void>{};
    if (!r.error().redecouvrir) co_return echec(r.error().texte);

    // The station's services went or changed with the link up (its program restarting): they are
    // discovered again, once, before the exchange fails.
    if (auto nouveau = co_await redecouvrir(uuid); !nouveau) co_return nouveau;
    lien = lien_;
    auto encore = co_await lien->activer_notifications(uuid);
    if (!encore) co_return echec(encore.error().texte);
    co_return Resultat<void>{};
}

// A new link on the same connection, which becomes this peripheral's when its discovery finds the
// characteristic: Qt discovers only once per controller, and BlueZ answers a connection of a
// device already connected at once. The old link stays, up, beside it (its controller would end
// the connection as it goes).
QCoro::Task<Resultat<void>> QtPeripherique::redecouvrir(std::string uuid) {
    auto ancien = lien_;
    ancien->marquer_perime();
    auto nouveau = liens_->lien(info_, adaptateur_);
    const auto raison = [&ancien] {
        return echec(ancien->actif() ? TEXTE_SERVICE_DISPARU : TEXTE_BORNE_DECONNECTEE);
    };
    if (auto r = co_await nouveau->connecter(); !r) co_return raison();
    if (auto r = co_await nouveau->decouvrir(); !r) co_return raison();
    if (!nouveau->trouver(uuid)) {
        nouveau->marquer_perime();  // the next exchange looks again
        co_return raison();
    }
    lien_ = nouveau;
    co_return Resultat<void>{};
}

Resultat<std::shared_ptr<FluxNotifications>> QtPeripherique::ouvrir_flux() {
    if (!lien_ || !lien_->actif()) return echec(TEXTE_BORNE_DECONNECTEE);
    if (lien_->perime()) return echec(TEXTE_SERVICE_DISPARU);
    return lien_->ouvrir_flux();
}

QCoro::Task<Resultat<void>> QtPeripherique::ecrire_sans_reponse(const Caracteristique& car,
                                                                const Octets& valeur) {
    const LienQt::Trouvee* t = lien_ ? lien_->trouver(car.uuid) : nullptr;
    if (!t) co_return echec(TEXTE_CARACTERISTIQUE_INCONNUE);
    if (!lien_->actif()) co_return echec(TEXTE_BORNE_DECONNECTEE);
    if (lien_->perime() || t->service->state() == QLowEnergyService::InvalidService) {
        co_return echec(TEXTE_SERVICE_DISPARU);
    }
    std::optional<QLowEnergyService::ServiceError> erreur;
    QObject garde;
    QObject::connect(t->service, &QLowEnergyService::errorOccurred, &garde,
                     [&erreur](QLowEnergyService::ServiceError e) { erreur = e; });
    t->service->writeCharacteristic(
        t->qt, QByteArray(reinterpret_cast<const char*>(valeur.data()), qsizetype(valeur.size())),
        QLowEnergyService::WriteWithoutResponse);
    // A write without response is not acknowledged: only a refusal on the spot is an error.
    if (erreur) co_return echec(texte_erreur_service(*erreur));
    co_return Resultat<void>{};
}

// A link already gone needs no disconnection: the user may leave, and connect again.
QCoro::Task<Resultat<void>> QtPeripherique::deconnecter() {
    if (lien_ && lien_->actif()) {
        auto lien = lien_;
        if (auto r = co_await lien->deconnecter(); !r) co_return r;
    }
    liens_->oublier(info_.address());
    co_return Resultat<void>{};
}

}  // namespace zelvo::qt
