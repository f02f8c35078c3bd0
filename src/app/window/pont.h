// The object the page calls through QWebChannel, published as "bridge". A call carries a number
// of the page's own; its one answer comes back on `answered` with the same number.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <string_view>

#include "registre.h"

namespace zelvo {

class Pont : public QObject {
    Q_OBJECT

  public:
    // Built-in operations of the shell, answered on the window's thread through the function
    // given, at once or later.
    using Integrees =
        std::function<void(std::string_view nom, const std::variant<Json, Octets>& charge,
                           std::function<void(Reponse)> repondre)>;

    explicit Pont(Registre& registre, QObject* parent = nullptr);

    void definir_integrees(Integrees integrees) { integrees_ = std::move(integrees); }

  public slots:
    // `payloadJson` is the JSON text of the argument object.
    void invoke(int callId, const QString& name, const QString& payloadJson);
    // A raw bytes payload, in base64.
    void invokeBytes(int callId, const QString& name, const QString& base64);

  signals:
    // ok: `payload` is the result's compact JSON text; otherwise the failure text as is.
    void answered(int callId, bool ok, const QString& payload);
    // Something the window did for the page on its own failed (a file not saved, a print that
    // did not go through): the French text to show.
    void failed(const QString& message);
    // A built-in operation reading files (its name, "plugin:rapports|ouvrir"…) has read `done` of
    // its `total` files; it answers once all are read.
    void progressed(const QString& operation, int done, int total);

  private:
    void recevoir(int callId, const std::string& nom, std::variant<Json, Octets> charge);
    void repondre(int callId, const Reponse& reponse);

    Registre& registre_;
    Integrees integrees_;
};

}  // namespace zelvo
