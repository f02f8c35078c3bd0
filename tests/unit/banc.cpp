/*
 * Swaps process-wide outputs for the life of an object, and runs coroutines to their end from
 * plain test bodies. Both capture classes install their trace sink on construction and put the
 * former one back on destruction, so nested captures must end in reverse order.
 */
#include "banc.h"

#include <unistd.h>

#include <algorithm>
#include <array>

#include "slot.h"

namespace zelvo::test {

CaptureTrace::CaptureTrace() {
    precedente_ = definir_sortie_trace([this](std::string_view l) { lignes_.emplace_back(l); });
}

CaptureTrace::~CaptureTrace() {
    definir_sortie_trace(std::move(precedente_));
}

SortieStandardCapturee::SortieStandardCapturee() : fichier_(std::tmpfile()) {
    // Text still buffered from before the capture would otherwise be flushed into the file.
    std::fflush(stdout);
    ancienne_ = ::dup(STDOUT_FILENO);
    ::dup2(::fileno(fichier_), STDOUT_FILENO);
    precedente_ = definir_sortie_trace({});
}

SortieStandardCapturee::~SortieStandardCapturee() {
    definir_sortie_trace(std::move(precedente_));
    // Pushes the last buffered text into the file before the descriptor is given back.
    std::fflush(stdout);
    ::dup2(ancienne_, STDOUT_FILENO);
    ::close(ancienne_);
    std::fclose(fichier_);
}

std::string SortieStandardCapturee::texte() const {
    std::string texte;
    std::array<char, 4096> bloc{};
    for (off_t position = 0;;) {
        // pread takes its own offset: a plain read would move the position that standard output,
        // sharing this open file, writes at.
        const ssize_t lus = ::pread(::fileno(fichier_), bloc.data(), bloc.size(), position);
        if (lus <= 0) return texte;
        texte.append(bloc.data(), static_cast<std::size_t>(lus));
        position += lus;
    }
}

bool CaptureTrace::contient(std::string_view ligne) const {
    return std::find(lignes_.begin(), lignes_.end(), ligne) != lignes_.end();
}

std::shared_ptr<FauxPeripherique> Banc::brancher(Script script, Borne borne) {
    borne.script = std::move(script);
    auto p = central->ajouter(std::move(borne));
    QCoro::waitFor(poser(etat.connexion, p));
    return p;
}

std::shared_ptr<Peripherique> Banc::station_du_slot() {
    return QCoro::waitFor(lire(etat.connexion));
}

Reponse Banc::appeler(std::string nom, Json arguments) {
    return QCoro::waitFor(executer_appel(ctx, Appel{std::move(nom), std::move(arguments)}));
}

std::string texte_lignes(const std::vector<std::string>& lignes) {
    std::string texte;
    for (const auto& l : lignes) texte += l + "\n";
    return texte;
}

}  // namespace zelvo::test
