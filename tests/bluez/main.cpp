// Runs the Qt Bluetooth tests against simulated stations: `bluez_tests --scenario FILE [gtest
// flags]`.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <cstring>
#include <iostream>

#include "simulateur.h"

// GoogleTest takes its own flags out of argv first. The simulator must be up before the tests run,
// and is stopped even after a failed start, since its launcher may still be running. Exit code 2
// means no scenario was given.
int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    std::string scenario;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--scenario") == 0) scenario = argv[i + 1];
    }
    if (scenario.empty()) {
        std::cerr << "usage: bluez_tests --scenario FILE\n";
        return 2;
    }
    QCoreApplication app(argc, argv);
    if (!zelvo::test::demarrer_simulateur(scenario)) {
        std::cerr << "the simulated stations did not start\n";
        zelvo::test::arreter_simulateur();
        return 1;
    }
    const int resultat = RUN_ALL_TESTS();
    zelvo::test::arreter_simulateur();
    return resultat;
}
