// The link-opening component: hands web, mail and telephone addresses to the system's handler.
#pragma once

#include <QString>
#include <QUrl>
#include <functional>

namespace zelvo {

// ^((mailto:\w+)|(tel:\w+)|(https?://\w+)).+ on the address as given; \w is Unicode-aware.
bool adresse_ouvrable(const QString& adresse);

// The system's default handler (browser, mail program, telephony).
bool ouvrir_avec_le_systeme(const QUrl& adresse);

class OuvreurLiens {
  public:
    using Systeme = std::function<bool(const QUrl&)>;

    explicit OuvreurLiens(Systeme systeme = ouvrir_avec_le_systeme);

    // True when the address passed the rule and the system took it; anything else is refused.
    bool ouvrir(const QString& adresse);
    bool ouvrir(const QUrl& adresse);

  private:
    Systeme systeme_;
};

}  // namespace zelvo
