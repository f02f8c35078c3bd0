// SIGTERM, SIGINT and SIGHUP end the event loop: the application leaves as when its window is
// closed, then ends as the signal would have ended it. Unix only; elsewhere this does nothing.
#pragma once

#include <QObject>
#include <QSocketNotifier>

namespace zelvo {

class ArretSurSignal : public QObject {
  public:
    // After the QApplication: the event loop ends on the first of those signals; one the process
    // was started with ignored (as nohup does) stays ignored. One object at a time.
    ArretSurSignal();
    ~ArretSurSignal() override;
    ArretSurSignal(const ArretSurSignal&) = delete;
    ArretSurSignal& operator=(const ArretSurSignal&) = delete;

    // The first of those signals received, 0 when none was. One received before the application's
    // event loop runs ends it as soon as it starts, or keeps it from starting.
    int signal_recu() const { return recu_; }

    // Ends the process as signal_recu() does when nothing catches it, so that whoever sent it
    // sees the run end by it.
    [[noreturn]] void finir_par_le_signal() const;

  private:
    void lire();

    QSocketNotifier* avis_ = nullptr;
    int recu_ = 0;
};

}  // namespace zelvo
