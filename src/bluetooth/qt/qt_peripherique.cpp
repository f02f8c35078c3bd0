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
    // Qt reports 0 when the advertisement carried no signal strength.
    if (info_.rssi() != 0) p.rssi = info_.rssi();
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
    auto lien = lien_;
    co_return co_await lien->activer_notifications(car.uuid);
}

Resultat<std::shared_ptr<FluxNotifications>> QtPeripherique::ouvrir_flux() {
    if (!lien_ || !lien_->actif()) return echec(TEXTE_BORNE_DECONNECTEE);
    return lien_->ouvrir_flux();
}

QCoro::Task<Resultat<void>> QtPeripherique::ecrire_sans_reponse(const Caracteristique& car,
                                                                const Octets& valeur) {
    const LienQt::Trouvee* t = lien_ ? lien_->trouver(car.uuid) : nullptr;
    if (!t) co_return echec(TEXTE_CARACTERISTIQUE_INCONNUE);
    if (!lien_->actif()) co_return echec(TEXTE_BORNE_DECONNECTEE);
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
