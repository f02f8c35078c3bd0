// Files the user asked for (a saved CSV, a printed PDF): written whole or not at all. The file
// appears under its name only once complete, and a write that fails leaves nothing behind.
#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>
#include <optional>
#include <string_view>

namespace zelvo {

// Writes `octets` at `chemin`, replacing what is there. Nothing on success; otherwise why (one of
// the RAISON_ texts), and `chemin` is as it was.
std::optional<std::string_view> ecrire_entier(const QString& chemin, const QByteArray& octets);

// Why `fichier`, meant for `chemin`, could not be written.
std::string_view raison_echec(const QString& chemin, const QFileDevice& fichier);

}  // namespace zelvo
