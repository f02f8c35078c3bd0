// What the Qt central says of a failure, after the transport's prefix ("Erreur connexion : ",
// "Erreur subscribe : ", ...): its texts in one place. Qt's own descriptions (errorString) are
// passed on as Qt gives them. The page quotes the whole text in parentheses: the central's own
// texts have none.
#pragma once

namespace zelvo::qt {

// A step that did not end within its limit (Delais).
inline constexpr const char* TEXTE_DELAI_CONNEXION = "la borne n'a pas répondu à temps";
inline constexpr const char* TEXTE_DELAI_DECOUVERTE =
    "les services de la borne n'ont pas été découverts à temps";
inline constexpr const char* TEXTE_DELAI_ABONNEMENT =
    "l'activation des notifications n'a pas abouti à temps";
// bluetoothd ends a link by itself, without the station.
inline constexpr const char* TEXTE_DELAI_DECONNEXION =
    "le Bluetooth de l'ordinateur n'a pas répondu à temps";

// The link went: out of range, switched off, or the adapter gone.
inline constexpr const char* TEXTE_BORNE_DECONNECTEE = "la borne n'est plus connectée";
inline constexpr const char* TEXTE_LIEN_INTERROMPU_CONNEXION =
    "lien interrompu pendant la connexion";
inline constexpr const char* TEXTE_LIEN_INTERROMPU_DECOUVERTE =
    "lien interrompu pendant la découverte";
inline constexpr const char* TEXTE_SERVICE_INVALIDE = "service invalidé (lien perdu)";

// The link is up but the station's service is gone, and a new discovery did not find it: its
// program is restarting, or has stopped.
inline constexpr const char* TEXTE_SERVICE_DISPARU =
    "le service de la borne a disparu, elle redémarre peut-être";

inline constexpr const char* TEXTE_SANS_CCCD = "la caractéristique n'a pas de descripteur CCCD";
inline constexpr const char* TEXTE_CARACTERISTIQUE_INCONNUE = "caractéristique inconnue";
inline constexpr const char* TEXTE_NON_CONNECTE = "périphérique non connecté";
inline constexpr const char* TEXTE_AUCUN_SCAN = "aucun scan en cours";

}  // namespace zelvo::qt
