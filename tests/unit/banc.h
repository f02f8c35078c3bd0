// What the tests over the fake central share: the trace captured line by line, and a bench with
// a state, a fake central, short waits and a fixed clock.
#pragma once

#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app_state.h"
#include "commandes.h"
#include "fake_central.h"
#include "registre.h"
#include "trace.h"
#include "trames_borne.h"

namespace zelvo::test {

class CaptureTrace {
  public:
    CaptureTrace();
    ~CaptureTrace();
    CaptureTrace(const CaptureTrace&) = delete;
    CaptureTrace& operator=(const CaptureTrace&) = delete;

    const std::vector<std::string>& lignes() const { return lignes_; }
    void vider() { lignes_.clear(); }
    bool contient(std::string_view ligne) const;

  private:
    std::vector<std::string> lignes_;
    SortieTrace precedente_;
};

// Standard output sent to a file of its own while the object lives, with the trace's lines going
// there (no sink of the test's own): what a run with its output redirected would get.
class SortieStandardCapturee {
  public:
    SortieStandardCapturee();
    ~SortieStandardCapturee();
    SortieStandardCapturee(const SortieStandardCapturee&) = delete;
    SortieStandardCapturee& operator=(const SortieStandardCapturee&) = delete;

    // Everything written to standard output so far.
    std::string texte() const;

  private:
    std::FILE* fichier_;
    int ancienne_ = -1;
    SortieTrace precedente_;
};

inline constexpr HeureLocale HEURE_FIXE{2026, 6, 4, 14, 30, 5};
inline const Delais DELAIS_COURTS{20ms, 20ms, 100ms};

inline constexpr AdresseBluetooth ADRESSE_A{0x0A, 0x1B, 0x2C, 0x3D, 0x4E, 0x5F};
inline constexpr AdresseBluetooth ADRESSE_B{0xC0, 0xFF, 0xEE, 0x00, 0x00, 0x02};

class Banc : public ::testing::Test {
  protected:
    std::shared_ptr<FausseCentrale> central = std::make_shared<FausseCentrale>();
    AppState etat;
    CaptureTrace trace;
    Contexte ctx{etat, Liaison{central, DELAIS_COURTS}, [] { return HEURE_FIXE; }};

    // A station with this script, put in the slot as a successful connection would.
    std::shared_ptr<FauxPeripherique> brancher(Script script, Borne borne = {.adresse = ADRESSE_A});
    // The peripheral the slot holds, or null.
    std::shared_ptr<Peripherique> station_du_slot();
    // One call through the bridge's runner, to its answer.
    Reponse appeler(std::string nom, Json arguments = Json::object());
};

template <class T>
T attendre(QCoro::Task<T>& tache) {
    return QCoro::waitFor(tache);
}
template <class T>
T attendre(QCoro::Task<T>&& tache) {
    return QCoro::waitFor(std::move(tache));
}

// Lines of a trace joined for a readable failure message.
std::string texte_lignes(const std::vector<std::string>& lignes);

}  // namespace zelvo::test
