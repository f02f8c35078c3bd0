// An in-process Bluetooth LE central for the tests. Stations are scripted: each request written
// gets the notifications its script schedules. Every operation is recorded in order, and any
// operation can be made to fail with a description or to take a while. The fake lives on the
// thread that uses it.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "central.h"
#include "connexion.h"

namespace zelvo::test {

using namespace std::chrono_literals;
using Instant = std::chrono::steady_clock::time_point;

enum class Op {
    // operations of the central, its adapters and peripherals
    adaptateurs,
    demarrer_scan,
    arreter_scan,
    peripheriques,
    proprietes,
    connecter,
    decouvrir_services,
    activer_notifications,
    ouvrir_flux,
    ecrire,
    deconnecter,
    // what the station does
    notification,
    fin_flux,
    // the exchange dropped its stream
    flux_ferme,
};

struct Evenement {
    Op op;
    std::string adresse{};  // the peripheral's address text; empty for the central and adapters
    Octets octets{};        // bytes written or notified
    std::string uuid{};     // characteristic written or notified
    bool echoue = false;    // the operation was made to fail
    std::size_t destinataires = 0;  // open streams a notification or a stream end reached
    Instant instant{};              // steady clock: for ordering only
};

// One thing the station does after a write: a notification, or the end of the stream.
struct Envoi {
    std::chrono::milliseconds apres{0};        // after the write completed; 0: at once
    std::optional<Notification> notification;  // nullopt: the stream ends
};

// What the station sends in answer to one request.
using Script = std::function<std::vector<Envoi>(const Octets& requete)>;

Envoi reponse(Octets valeur, std::chrono::milliseconds apres = 0ms);
Envoi notification_de(std::string uuid, Octets valeur, std::chrono::milliseconds apres = 0ms);
Envoi fin_de_flux(std::chrono::milliseconds apres = 0ms);

Script repondre_toujours(Octets valeur, std::chrono::milliseconds apres = 0ms);
// The n-th request gets the n-th list; later requests get nothing.
Script sequence(std::vector<std::vector<Envoi>> envois);
Script silence();

struct Borne {
    AdresseBluetooth adresse{};
    std::optional<ProprietesAnnonce> proprietes = ProprietesAnnonce{"ZELVO-DALVEK-1", -60};
    std::vector<Caracteristique> caracteristiques = {{UUID_NOTIFICATION}, {UUID_ECRITURE}};
    Script script = silence();
    bool visible = true;  // advertising, so scans list it
};

struct EtatFaux;

class FauxPeripherique : public Peripherique {
  public:
    FauxPeripherique(std::shared_ptr<EtatFaux> etat, Borne borne);
    ~FauxPeripherique() override;

    Borne& borne() { return borne_; }
    std::string texte() const;
    std::size_t flux_ouverts() const;

    // Sends to the streams open now, as the station would outside any script.
    void envoyer(const Envoi& envoi);

    AdresseBluetooth adresse() const override { return borne_.adresse; }
    QCoro::Task<Resultat<std::optional<ProprietesAnnonce>>> proprietes() override;
    QCoro::Task<Resultat<void>> connecter() override;
    QCoro::Task<Resultat<void>> decouvrir_services() override;
    std::vector<Caracteristique> caracteristiques() const override;
    QCoro::Task<Resultat<void>> activer_notifications(const Caracteristique& c) override;
    Resultat<std::shared_ptr<FluxNotifications>> ouvrir_flux() override;
    QCoro::Task<Resultat<void>> ecrire_sans_reponse(const Caracteristique& c,
                                                    const Octets& valeur) override;
    QCoro::Task<Resultat<void>> deconnecter() override;

  private:
    struct Flux;
    QCoro::Task<std::optional<std::string>> operation(Op op, Octets octets = {},
                                                      std::string uuid = {});

    std::shared_ptr<EtatFaux> etat_;
    Borne borne_;
    std::shared_ptr<Flux> flux_;
};

class FausseCentrale : public Central {
  public:
    FausseCentrale();
    ~FausseCentrale() override;

    std::shared_ptr<FauxPeripherique> ajouter(Borne borne);
    void definir_nombre_adaptateurs(std::size_t n);

    // Makes the operation fail with `description`; for a peripheral's operation, only that
    // peripheral's when `adresse` is given.
    void faire_echouer(Op op, std::string description, std::optional<std::string> adresse = {});
    // The operation succeeds again.
    void retablir(Op op);
    // Makes the operation take `duree` (a timer) before it answers.
    void faire_durer(Op op, std::chrono::milliseconds duree);

    const std::vector<Evenement>& journal() const;
    std::vector<Evenement> evenements(Op op) const;
    std::vector<Octets> ecritures() const;
    // Position of the n-th event of `op` in the journal (n from 0); the journal size if absent.
    std::size_t position(Op op, std::size_t n = 0) const;
    void vider_journal();

    QCoro::Task<Resultat<std::vector<std::shared_ptr<Adaptateur>>>> adaptateurs() override;

  private:
    std::shared_ptr<EtatFaux> etat_;
};

}  // namespace zelvo::test
