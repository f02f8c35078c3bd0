#include "pont.h"

#include <QByteArray>
#include <QMetaObject>
#include <QPointer>

#include "operations_integrees.h"

namespace zelvo {

Pont::Pont(Registre& registre, QObject* parent) : QObject(parent), registre_(registre) {}

void Pont::invoke(int callId, const QString& name, const QString& payloadJson) {
    const std::string nom = name.toStdString();
    Json charge = Json::parse(payloadJson.toStdString(), nullptr, false);
    if (charge.is_discarded()) {
        repondre(callId, {false, "invalid payload for command `" + nom + "`: not a JSON text"});
        return;
    }
    recevoir(callId, nom, std::move(charge));
}

void Pont::invokeBytes(int callId, const QString& name, const QString& base64) {
    const std::string nom = name.toStdString();
    auto decode =
        QByteArray::fromBase64Encoding(base64.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decode) {
        repondre(callId, {false, "invalid payload for command `" + nom + "`: not base64"});
        return;
    }
    recevoir(callId, nom, Octets(decode.decoded.begin(), decode.decoded.end()));
}

void Pont::recevoir(int callId, const std::string& nom, std::variant<Json, Octets> charge) {
    // The shell's own operations come first: their names are never commands.
    if (est_operation_integree(nom)) {
        if (!integrees_) return repondre(callId, {false, texte_non_autorise(nom)});
        // An answer that comes once the bridge is gone is dropped.
        integrees_(nom, charge, [moi = QPointer<Pont>(this), callId](const Reponse& r) {
            if (moi) moi->repondre(callId, r);
        });
        return;
    }
    // The responder runs on the station thread; the answer is posted back to this thread, and
    // dropped if the bridge is gone by then.
    QPointer<Pont> moi(this);
    const bool pris = registre_.dispatch(Appel{nom, std::move(charge)}, [moi, callId](Reponse r) {
        QMetaObject::invokeMethod(
            moi.data(),
            [moi, callId, r = std::move(r)] {
                if (moi) moi->repondre(callId, r);
            },
            Qt::QueuedConnection);
    });
    if (!pris) repondre(callId, {false, texte_commande_inconnue(nom)});
}

void Pont::repondre(int callId, const Reponse& reponse) {
    emit answered(callId, reponse.ok, QString::fromStdString(reponse.texte));
}

}  // namespace zelvo
