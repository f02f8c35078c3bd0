#include "liens.h"

#include <QDesktopServices>
#include <QRegularExpression>

namespace zelvo {

bool adresse_ouvrable(const QString& adresse) {
    static const QRegularExpression REGLE(
        QStringLiteral(R"(^((mailto:\w+)|(tel:\w+)|(https?://\w+)).+)"),
        QRegularExpression::UseUnicodePropertiesOption);
    return REGLE.match(adresse).hasMatch();
}

bool ouvrir_avec_le_systeme(const QUrl& adresse) {
    return QDesktopServices::openUrl(adresse);
}

OuvreurLiens::OuvreurLiens(Systeme systeme) : systeme_(std::move(systeme)) {}

bool OuvreurLiens::ouvrir(const QString& adresse) {
    if (!adresse_ouvrable(adresse)) return false;
    const QUrl url(adresse, QUrl::StrictMode);
    return url.isValid() && systeme_(url);
}

bool OuvreurLiens::ouvrir(const QUrl& adresse) {
    // The fully encoded form: what the system would be given, with no space or control left in.
    return ouvrir(adresse.toString(QUrl::FullyEncoded));
}

}  // namespace zelvo
