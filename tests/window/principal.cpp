// The window tests run in one QApplication, like the application itself.
#include <gtest/gtest.h>

#include <QApplication>

#include "application.h"
#include "banc.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    zelvo::preparer_coquille();
    QApplication application(argc, argv);
    const int statut = RUN_ALL_TESTS();
    zelvo::essai::Banc::fermer();
    return statut;
}
