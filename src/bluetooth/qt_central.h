// The product's central, on Qt Bluetooth (BlueZ over D-Bus on Linux, WinRT on Windows).
// Create and use it on the station thread: its Qt objects live there.
#pragma once

#include "central.h"

namespace zelvo {

class QtCentral : public Central {
  public:
    QtCentral();
    ~QtCentral() override;
    QCoro::Task<Resultat<std::vector<std::shared_ptr<Adaptateur>>>> adaptateurs() override;

  private:
    struct Etat;
    std::unique_ptr<Etat> etat_;
};

}  // namespace zelvo
