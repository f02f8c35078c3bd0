// A computer without a Bluetooth adapter.
#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

#include "qt_central.h"
#include "registre.h"

namespace zelvo {
namespace {

// Runs a scan and then a connection on a fresh state with default delays and checks the two
// refusals, whose texts differ: only the scan's ends in "trouvé".
TEST(SansAdaptateur, ScanAndConnectSaySo) {
    AppState etat;
    Contexte ctx{etat, Liaison{std::make_shared<QtCentral>(), Delais{}}};
    const Reponse scan = QCoro::waitFor(executer_appel(ctx, Appel{"cmd_scanner"}));
    EXPECT_EQ(scan.texte, "Aucun adaptateur Bluetooth trouvé");
    const Reponse connexion = QCoro::waitFor(
        executer_appel(ctx, Appel{"cmd_connecter", Json{{"borneId", "0A:1B:2C:3D:4E:5F"}}}));
    EXPECT_EQ(connexion.texte, "Aucun adaptateur Bluetooth");
}

}  // namespace
}  // namespace zelvo
