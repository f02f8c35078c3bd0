#include "qt_peripherique.h"

#include <QLowEnergyDescriptor>

#include "promesse.h"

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
    if (!lien_) co_return echec("périphérique non connecté");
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
    const LienQt::Trouvee* t = trouver(car);
    if (!t) co_return echec("caractéristique inconnue");
    if (!lien_->actif()) co_return echec("la borne n'est plus connectée");
    const QLowEnergyDescriptor cccd = t->qt.clientCharacteristicConfiguration();
    if (!cccd.isValid()) co_return echec("la caractéristique n'a pas de descripteur CCCD");

    QLowEnergyService* s = t->service;
    auto issue = Promesse<Resultat<void>>::creer();
    QObject garde;
    QObject::connect(s, &QLowEnergyService::descriptorWritten, &garde,
                     [issue, cccd](const QLowEnergyDescriptor& d, const QByteArray&) {
                         if (d == cccd) issue->tenir({});
                     });
    QObject::connect(s, &QLowEnergyService::errorOccurred, &garde,
                     [issue](QLowEnergyService::ServiceError e) {
                         issue->tenir(echec(texte_erreur_service(e)));
                     });
    QObject::connect(lien_->controleur(), &QLowEnergyController::disconnected, &garde,
                     [issue] { issue->tenir(echec("lien interrompu")); });
    s->writeDescriptor(cccd, QLowEnergyCharacteristic::CCCDEnableNotification);
    co_return co_await *issue;
}

Resultat<std::shared_ptr<FluxNotifications>> QtPeripherique::ouvrir_flux() {
    if (!lien_ || !lien_->actif()) return echec("la borne n'est plus connectée");
    return lien_->ouvrir_flux();
}

QCoro::Task<Resultat<void>> QtPeripherique::ecrire_sans_reponse(const Caracteristique& car,
                                                                const Octets& valeur) {
    const LienQt::Trouvee* t = trouver(car);
    if (!t) co_return echec("caractéristique inconnue");
    if (!lien_->actif()) co_return echec("la borne n'est plus connectée");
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

QCoro::Task<Resultat<void>> QtPeripherique::deconnecter() {
    if (!lien_ || !lien_->actif()) {
        liens_->oublier(info_.address());
        co_return Resultat<void>{};
    }
    auto lien = lien_;
    auto* c = lien->controleur();
    auto issue = Promesse<Resultat<void>>::creer();
    QObject garde;
    QObject::connect(c, &QLowEnergyController::disconnected, &garde, [issue] { issue->tenir({}); });
    QObject::connect(c, &QLowEnergyController::errorOccurred, &garde,
                     [issue, c] { issue->tenir(echec(texte(c->errorString()))); });
    c->disconnectFromDevice();
    auto r = co_await *issue;
    if (r) liens_->oublier(info_.address());
    co_return r;
}

const LienQt::Trouvee* QtPeripherique::trouver(const Caracteristique& c) const {
    if (!lien_) return nullptr;
    for (const auto& t : lien_->caracteristiques()) {
        if (t.uuid == c.uuid) return &t;
    }
    return nullptr;
}

}  // namespace zelvo::qt
