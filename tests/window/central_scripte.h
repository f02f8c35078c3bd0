// A central for the window's tests: one station nearby, which answers every request frame at
// once with a valid answer frame of its own. It notes on which thread each call ran.
#pragma once

#include <QThread>
#include <memory>
#include <mutex>
#include <vector>

#include "central.h"

namespace zelvo::essai {

// The threads the central was called on, read from the tests' thread.
class JournalFils {
  public:
    void noter() {
        std::lock_guard verrou(mutex_);
        fils_.push_back(QThread::currentThread());
    }
    std::vector<QThread*> fils() const {
        std::lock_guard verrou(mutex_);
        return fils_;
    }

  private:
    mutable std::mutex mutex_;
    std::vector<QThread*> fils_;
};

inline constexpr const char* ID_BORNE = "0A:1B:2C:3D:4E:5F";
inline constexpr const char* NOM_BORNE = "DALVEK-ZZ-01";

// 68, L, code, data, CRC-16/MODBUS of the L + 3 bytes before it (high byte first), 16.
Octets trame_reponse(std::uint8_t code, const Octets& donnees);

// The station's answer to one request frame.
Octets reponse_a(const Octets& requete);

class CentralScripte : public Central {
  public:
    explicit CentralScripte(std::shared_ptr<JournalFils> journal) : journal_(std::move(journal)) {}
    QCoro::Task<Resultat<std::vector<std::shared_ptr<Adaptateur>>>> adaptateurs() override;

  private:
    std::shared_ptr<JournalFils> journal_;
    std::shared_ptr<Adaptateur> adaptateur_;
};

}  // namespace zelvo::essai
