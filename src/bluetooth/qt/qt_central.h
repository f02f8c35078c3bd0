// The product's central, on Qt Bluetooth (BlueZ over D-Bus on Linux, WinRT on Windows).
// Create and use it on the station thread: its Qt objects live there.
#pragma once

#include "central.h"
#include "connexion.h"

namespace zelvo {

class QtCentral : public Central {
  public:
    // Its own steps (connection, discovery, subscription, disconnection) wait at most the
    // central's limits of `delais`.
    explicit QtCentral(const Delais& delais = {});
    ~QtCentral() override;
    QCoro::Task<Resultat<std::vector<std::shared_ptr<Adaptateur>>>> adaptateurs() override;

  private:
    struct Etat;
    std::unique_ptr<Etat> etat_;
};

}  // namespace zelvo
