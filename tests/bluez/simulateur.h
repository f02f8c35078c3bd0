// The simulated stations for this test process: started once, on a private bus, before any
// Bluetooth object exists; what they served and what they received, read back from them.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace zelvo::test {

using Json = nlohmann::ordered_json;

// Starts scripts/stations with the scenario and exports its two variables into this process.
// Returns false when it could not start.
bool demarrer_simulateur(const std::string& scenario);
void arreter_simulateur();

// What the simulator serves, per peripheral address (tools/simulator/dump.py).
const Json& attendu(const std::string& adresse);

// Every line the simulator has logged so far.
std::vector<Json> journal();

}  // namespace zelvo::test
