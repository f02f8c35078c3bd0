#include "fil_station.h"

#include <exception>

namespace zelvo {

FilStation::FilStation() : contexte_(new QObject) {
    thread_.setObjectName(QStringLiteral("station"));
    contexte_->moveToThread(&thread_);
    // The context goes with the thread's end, on the thread itself.
    QObject::connect(&thread_, &QThread::finished, contexte_, &QObject::deleteLater);
    thread_.start();
}

Resultat<std::unique_ptr<FilStation>> FilStation::demarrer(const FabriqueCentral& fabrique) {
    std::unique_ptr<FilStation> fil(new FilStation);
    std::string erreur;
    fil->executer([&] {
        try {
            fil->central_ = fabrique();
        } catch (const std::exception& e) {
            erreur = e.what();
        }
    });
    if (!fil->central_) {
        return echec("interface Bluetooth indisponible" +
                     (erreur.empty() ? "" : " (" + erreur + ")"));
    }
    return fil;
}

FilStation::~FilStation() {
    // The central is released where it was made; command tasks still suspended keep their own
    // reference and are never resumed.
    executer([this] { central_.reset(); });
    thread_.quit();
    thread_.wait();
}

void FilStation::executer(const std::function<void()>& f) {
    QMetaObject::invokeMethod(contexte_, f, Qt::BlockingQueuedConnection);
}

}  // namespace zelvo
