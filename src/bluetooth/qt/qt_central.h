// The product's central, on Qt Bluetooth (BlueZ over D-Bus on Linux, WinRT on Windows).
// Create and use it on the station thread: its Qt objects live there.
#pragma once

#include <chrono>

#include "central.h"

namespace zelvo {

class QtCentral : public Central {
  public:
    // How long a service discovery may last: a backend may leave a discovery unfinished without
    // a word (Qt's BlueZ one did when the last read of a full discovery failed), and the
    // connection would wait for ever.
    static constexpr std::chrono::milliseconds DELAI_DECOUVERTE{10000};

    explicit QtCentral(std::chrono::milliseconds delai_decouverte = DELAI_DECOUVERTE);
    ~QtCentral() override;
    QCoro::Task<Resultat<std::vector<std::shared_ptr<Adaptateur>>>> adaptateurs() override;

  private:
    struct Etat;
    std::unique_ptr<Etat> etat_;
};

}  // namespace zelvo
