/*
 * Runs the station simulator as a child process and gives the tests access to what it serves and
 * logs. demarrer_simulateur creates the temporary folder that holds the environment file and the
 * journal, so it must come before journal(), and it sets the scenario that attendu() describes.
 * Stopping ends the process but leaves the folder, so the journal can still be read.
 */
#include "simulateur.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <fstream>
#include <memory>

namespace zelvo::test {

namespace {
std::unique_ptr<QProcess> lanceur;
std::unique_ptr<QTemporaryDir> dossier;
std::string scenario_courant;
Json servi;

QString chemin(const char* nom) {
    return dossier->filePath(nom);
}
}  // namespace

bool demarrer_simulateur(const std::string& scenario) {
    scenario_courant = scenario;
    dossier = std::make_unique<QTemporaryDir>();
    lanceur = std::make_unique<QProcess>();
    lanceur->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    lanceur->setStandardOutputFile(QProcess::nullDevice());
    lanceur->start(
        "bash", {QString(ZELVO_RACINE) + "/scripts/stations", "--env-file", chemin("env"), "--log",
                 chemin("journal"), QString::fromStdString(scenario)});
    if (!lanceur->waitForStarted()) return false;
    // The launcher writes the file whole once org.bluez has an owner.
    for (int i = 0; i < 400 && !QFile::exists(chemin("env")); ++i) {
        if (lanceur->state() == QProcess::NotRunning) return false;
        QThread::msleep(50);
    }
    std::ifstream env(chemin("env").toStdString());
    std::string ligne;
    int lues = 0;
    while (std::getline(env, ligne)) {
        const auto egal = ligne.find('=');
        if (ligne.rfind("export ", 0) != 0 || egal == std::string::npos) continue;
        // 7 is the length of "export ": in "export A=b" the sign is at 8, so the name is "A" and
        // the value "b".
        const std::string nom = ligne.substr(7, egal - 7);
        qputenv(nom.c_str(), QByteArray::fromStdString(ligne.substr(egal + 1)));
        ++lues;
    }
    return lues == 2;
}

void arreter_simulateur() {
    // Makes a second call, or a call before any start, harmless.
    if (!lanceur) return;
    lanceur->terminate();
    lanceur->waitForFinished(5000);
    lanceur.reset();
}

const Json& attendu(const std::string& adresse) {
    // The dump runs on the first call only; its result is kept, so the references returned stay
    // valid for later calls.
    if (servi.is_null()) {
        QProcess dump;
        dump.start("/usr/bin/python3", {QString(ZELVO_RACINE) + "/tools/simulator/dump.py",
                                        QString::fromStdString(scenario_courant)});
        dump.waitForFinished(30000);
        servi = Json::parse(dump.readAllStandardOutput().toStdString());
    }
    for (const auto& p : servi["peripherals"]) {
        if (p["address"] == adresse) return p;
    }
    // An unknown address gives a null value that outlives the call.
    static const Json rien;
    return rien;
}

std::vector<Json> journal() {
    std::vector<Json> lignes;
    std::ifstream f(chemin("journal").toStdString());
    std::string ligne;
    while (std::getline(f, ligne)) {
        // Without exceptions, a line that does not parse, such as one still being written, becomes
        // a discarded value and still counts in the size.
        if (!ligne.empty()) lignes.push_back(Json::parse(ligne, nullptr, false));
    }
    return lignes;
}

}  // namespace zelvo::test
