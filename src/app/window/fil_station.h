// The station thread: every command body and every wait (lock, timer, station) runs on its
// event loop, so a slow station never holds the window's thread.
#pragma once

#include <QObject>
#include <QThread>
#include <functional>
#include <memory>

#include "central.h"
#include "resultat.h"

namespace zelvo {

class FilStation {
  public:
    // Called on the station thread: the central's Qt objects must live there.
    using FabriqueCentral = std::function<std::shared_ptr<Central>()>;

    static Resultat<std::unique_ptr<FilStation>> demarrer(const FabriqueCentral& fabrique);

    // Stops the thread; calls still in flight are dropped without an answer.
    ~FilStation();

    FilStation(const FilStation&) = delete;
    FilStation& operator=(const FilStation&) = delete;

    // The object the calls are posted to; it lives on the station thread.
    QObject* contexte() const { return contexte_; }
    QThread* thread() { return &thread_; }
    std::shared_ptr<Central> central() const { return central_; }

    // Runs `f` on the station thread and waits for it.
    void executer(const std::function<void()>& f);

  private:
    FilStation();

    QThread thread_;
    QObject* contexte_;
    std::shared_ptr<Central> central_;
};

}  // namespace zelvo
