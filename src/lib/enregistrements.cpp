#include "enregistrements.h"

#include <charconv>

#include "octets.h"

namespace zelvo {

Json json_float(float valeur) {
    // The writer prints a double in its shortest form; give it the double the float's own
    // shortest text reads as, so 229.8f is written 229.8 and not 229.8000030517578. from_chars,
    // never the C library's locale-bound readers: on a French desktop they stop at the dot.
    const std::string texte = texte_float(valeur);
    double lu = 0;
    std::from_chars(texte.data(), texte.data() + texte.size(), lu);
    return Json(lu);
}

void to_json(Json& j, const BorneTrouvee& b) {
    j = Json::object();
    j["id"] = b.id;
    j["nom"] = b.nom;
    j["rssi"] = b.rssi ? Json(*b.rssi) : Json(nullptr);
}

void to_json(Json& j, const StatutBorne& s) {
    j = Json::object();
    j["tension"] = json_float(s.tension);
    j["courant"] = json_float(s.courant);
    j["puissance"] = json_float(s.puissance);
    j["duree"] = json_float(s.duree);
    j["energie"] = json_float(s.energie);
    j["temperature"] = json_float(s.temperature);
    j["etat_charge"] = s.etat_charge;
    j["cp_state"] = s.cp_state;
    j["type_erreur"] = s.type_erreur;
    j["version"] = s.version;
}

void to_json(Json& j, const VersionBorne& v) {
    j = Json::object();
    j["version_soft"] = v.version_soft;
    j["version_hard"] = v.version_hard;
}

void to_json(Json& j, const EntreeHistorique& e) {
    j = Json::object();
    j["index"] = e.index;
    j["debut"] = e.debut;
    j["fin"] = e.fin;
    j["energie"] = json_float(e.energie);
}

void to_json(Json& j, const HistoriqueBorne& h) {
    j = Json::object();
    j["total_enregistrements"] = h.total_enregistrements;
    j["enregistrements_paquet"] = h.enregistrements_paquet;
    j["entrees"] = h.entrees;
}

}  // namespace zelvo
