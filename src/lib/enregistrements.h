// The records commands return, and their JSON forms (keys in declaration order).
#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "connexion.h"
#include "historique.h"
#include "statut.h"

namespace zelvo {

using Json = nlohmann::ordered_json;

struct VersionBorne {
    std::string version_soft;
    std::string version_hard;
};

struct HistoriqueBorne {
    std::uint8_t total_enregistrements = 0;
    // A count, not a byte: a station whose pages add up to more than 255 entries is not wrapped.
    std::size_t enregistrements_paquet = 0;
    std::vector<EntreeHistorique> entrees;
};

// The shortest decimal text that reads back as the same 32-bit float, as a JSON number
// (229.8, 90.0).
Json json_float(float valeur);

void to_json(Json& j, const BorneTrouvee& b);
void to_json(Json& j, const StatutBorne& s);
void to_json(Json& j, const VersionBorne& v);
void to_json(Json& j, const EntreeHistorique& e);
void to_json(Json& j, const HistoriqueBorne& h);

}  // namespace zelvo
