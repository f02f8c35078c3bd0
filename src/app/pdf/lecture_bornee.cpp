/*
 * Holds a qpdf read to a budget kept in a thread-local pointer. ouvrir_borne registers the
 * decoders and gives qpdf a SourceComptee; bytes read, bytes inflated and streams decoded are then
 * reported to the current BudgetLecture, which throws once a limit is passed. The budget must
 * therefore be created on the reading thread before the document is opened, and stay alive while
 * qpdf still decodes from it. With no budget on the thread, the same classes work without
 * counting.
 */
#include "lecture_bornee.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <qpdf/InputSource.hh>
#include <qpdf/Pipeline.hh>
#include <qpdf/Pl_Flate.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFLogger.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFStreamFilter.hh>
#include <stdexcept>
#include <utility>

#include "predicteurs.h"

namespace zelvo {

namespace {

// Null when the thread has no read under a budget. Thread-local, so that reads running in parallel
// never add to each other's counts.
thread_local BudgetLecture* budget_du_fil = nullptr;

}  // namespace

// With pieces of 10 MiB, no copy and 4 MiB of syntax, the inflation limit is 2 * 10 + 0 + 4 = 24
// MiB. The budget already in place is saved in avant_ before the body replaces it, which lets
// reads nest.
BudgetLecture::BudgetLecture(std::size_t pieces, BornesLecture bornes, std::size_t copie)
    : bornes_(bornes),
      // A file may go through two decoders; its own reader bounds what comes out of the last.
      gonfles_max_(2 * pieces + copie + bornes.analyse),
      avant_(budget_du_fil) {
    budget_du_fil = this;
}

BudgetLecture::~BudgetLecture() {
    // Budgets must end in the reverse order of their creation, on the same thread, or this would
    // put back the wrong one.
    budget_du_fil = avant_;
}

BudgetLecture* BudgetLecture::courant() {
    return budget_du_fil;
}

void BudgetLecture::arreter(const std::string& raison) {
    // The first reason wins. Callers pass an empty text when depasse() is already true, so that
    // text is never used.
    if (raison_.empty()) raison_ = texte_illisible(raison);
    throw std::length_error(raison_);
}

void BudgetLecture::lus(std::size_t octets) {
    // A stopped read stays stopped: if qpdf catches the first exception and carries on, the next
    // count throws again.
    if (depasse()) arreter({});
    if (phase_ != Phase::structure) return;
    analyses_ += octets;
    if (analyses_ > bornes_.analyse) arreter(texte_analyse_trop_longue(bornes_.analyse));
}

void BudgetLecture::gonfles(std::size_t octets) {
    if (depasse()) arreter({});
    gonfles_ += octets;
    if (gonfles_ > gonfles_max_) arreter(texte_trop_decompresse(gonfles_max_));
    if (phase_ != Phase::structure) return;
    // Inflated syntax shares the limit of the syntax read from the file: with a limit of 1000, 600
    // bytes read and 500 inflated make 1100 and stop the read.
    analyses_ += octets;
    if (analyses_ > bornes_.analyse) arreter(texte_analyse_trop_longue(bornes_.analyse));
}

void BudgetLecture::flux_decode() {
    if (depasse()) arreter({});
    if (phase_ != Phase::structure) return;
    // Exactly bornes_.flux streams pass; the next one throws.
    if (++flux_ > bornes_.flux) arreter(texte_trop_de_flux(bornes_.flux));
}

void BudgetLecture::refuser(const std::string& raison) {
    // During a copy nothing is recorded. In the other phases the reason is recorded without
    // throwing, since the decoder reports failure by returning false; the next count then throws.
    if (phase_ == Phase::copie) return;
    if (raison_.empty()) raison_ = texte_illisible(raison);
}

namespace {

// Counts what the Flate decoder hands on against the thread's budget.
class Compteur : public Pipeline {
  public:
    explicit Compteur(Pipeline* suite) : Pipeline("compteur", suite) {}
    void write(unsigned char const* octets, size_t taille) override {
        // Counted before being passed on, so the block that breaks the budget never reaches the
        // next stage.
        if (BudgetLecture* budget = BudgetLecture::courant()) budget->gonfles(taille);
        getNext()->write(octets, taille);
    }
    void finish() override { getNext()->finish(); }
};

// A whole number of the decode parameters from 1 on, the default when absent; nothing when it is
// not one.
std::optional<int> entier(QPDFObjectHandle parametres, const char* cle, int defaut) {
    if (!parametres.hasKey(cle)) return defaut;
    QPDFObjectHandle valeur = parametres.getKey(cle);
    if (!valeur.isInteger()) return std::nullopt;
    // Kept as long long until the range is checked: 2147483648 is refused here instead of being
    // cut down to an int.
    const long long n = valeur.getIntValue();
    if (n < 1 || n > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(n);
}

// FlateDecode, its predictor undone by predicteurs.h, within the thread's budget.
class FlateBorne : public QPDFStreamFilter {
  public:
    bool setDecodeParms(QPDFObjectHandle parametres) override {
        BudgetLecture* budget = BudgetLecture::courant();
        // Without a budget the default row limit still applies, so an oversized row is refused in
        // that case too.
        const std::size_t ligne_max =
            budget ? budget->bornes().octets_par_ligne : BornesLecture{}.octets_par_ligne;
        if (parametres.isNull()) return true;
        const auto refus = [budget] {
            if (budget) budget->refuser(std::string(TEXTE_PARAMETRES_DECOMPRESSION));
            return false;
        };
        if (!parametres.isDictionary()) return refus();
        const auto predicteur = entier(parametres, "/Predictor", 1);
        const auto couleurs = entier(parametres, "/Colors", 1);
        const auto bits = entier(parametres, "/BitsPerComponent", 8);
        const auto colonnes = entier(parametres, "/Columns", 1);
        if (!predicteur || !couleurs || !bits || !colonnes) return refus();
        p_ = {*predicteur, *couleurs, *bits, static_cast<std::size_t>(*colonnes)};
        // refus() always returns false; it runs here for its side effect, recording the reason
        // when the predictor is not accepted.
        return predicteur_pris(p_, ligne_max) || refus();
    }

    // Built from the end backwards; data flows through flate_, compteur_, predicteur_ if there is
    // one, then suite. The count is thus of inflated bytes before the predictor is undone: with a
    // PNG predictor and rows of 4 bytes, 5 are counted per row, the filter byte included.
    Pipeline* getDecodePipeline(Pipeline* suite) override {
        if (BudgetLecture* budget = BudgetLecture::courant()) budget->flux_decode();
        Pipeline* vers = suite;
        if (!p_.aucun()) {
            predicteur_ = std::make_unique<SortiePredicteur>(p_, vers);
            vers = predicteur_.get();
        }
        compteur_ = std::make_unique<Compteur>(vers);
        flate_ = std::make_unique<Pl_Flate>("flate", compteur_.get(), Pl_Flate::a_inflate);
        return flate_.get();
    }

  private:
    Predicteur p_;
    // Each stage holds a plain pointer to the one after it. Members are destroyed in reverse
    // order, so flate_ goes before the stages it writes to.
    std::unique_ptr<SortiePredicteur> predicteur_;
    std::unique_ptr<Compteur> compteur_;
    std::unique_ptr<Pl_Flate> flate_;
};

// A filter a report never uses: not decoded, and a read under a budget is refused for it.
class FiltreRefuse : public QPDFStreamFilter {
  public:
    explicit FiltreRefuse(std::string nom) : nom_(std::move(nom)) {}
    bool setDecodeParms(QPDFObjectHandle) override {
        if (BudgetLecture* budget = BudgetLecture::courant())
            budget->refuser(texte_compression_refusee(nom_));
        return false;
    }
    // Reached only if a caller goes on after setDecodeParms has returned false.
    Pipeline* getDecodePipeline(Pipeline*) override { throw std::logic_error("filtre refusé"); }

  private:
    std::string nom_;
};

// The file's bytes as qpdf reads them (as its own memory source does), each byte handed over
// counted against the thread's budget.
class SourceComptee : public InputSource {
  public:
    // The bytes are viewed, not copied: they must outlive the document that reads through this
    // source.
    explicit SourceComptee(std::string_view octets) : octets_(octets) {}

    // Returns the offset of the first end-of-line byte and moves past the whole run of them. For
    // "ab\r\n\ncd" from 0 it returns 2, leaves the position at 5 and counts 5 bytes.
    qpdf_offset_t findAndSkipNextEOL() override {
        const qpdf_offset_t fin = taille();
        if (position_ >= fin) {
            position_ = fin;
            return fin;
        }
        const qpdf_offset_t debut = position_;
        qpdf_offset_t eol = debut;
        while (eol < fin && !fin_de_ligne(eol)) ++eol;
        position_ = eol;
        while (position_ < fin && fin_de_ligne(position_)) ++position_;
        compter(position_ - debut);
        return eol;
    }
    std::string const& getName() const override { return nom_; }
    qpdf_offset_t tell() override { return position_; }
    void seek(qpdf_offset_t offset, int whence) override {
        const qpdf_offset_t depuis = whence == SEEK_END   ? taille()
                                     : whence == SEEK_CUR ? position_
                                                          : 0;
        // Refuses a target before the start or one that would overflow: -120 from the end of 100
        // bytes throws. A position past the end is accepted, and read then returns 0.
        if ((offset < 0 && depuis < -offset) ||
            (offset > 0 && offset > std::numeric_limits<qpdf_offset_t>::max() - depuis))
            throw std::runtime_error("rapport : déplacement hors du fichier");
        position_ = depuis + offset;
    }
    void rewind() override { position_ = 0; }
    size_t read(char* tampon, size_t longueur) override {
        // qpdf asks for the offset where the last read began, so it is set before position_ moves,
        // even when nothing is left to read.
        last_offset = std::min(position_, taille());
        if (position_ >= taille()) return 0;
        const auto reste = static_cast<std::size_t>(taille() - position_);
        const std::size_t lus = std::min(longueur, reste);
        std::memcpy(tampon, octets_.data() + position_, lus);
        position_ += static_cast<qpdf_offset_t>(lus);
        // The count measures work, not distinct bytes: a range read again after a seek is counted
        // again, and unreadCh gives nothing back.
        compter(static_cast<qpdf_offset_t>(lus));
        return lus;
    }
    void unreadCh(char) override {
        if (position_ > 0) --position_;
    }

  private:
    qpdf_offset_t taille() const { return static_cast<qpdf_offset_t>(octets_.size()); }
    bool fin_de_ligne(qpdf_offset_t i) const {
        const char c = octets_[static_cast<std::size_t>(i)];
        return c == '\r' || c == '\n';
    }
    static void compter(qpdf_offset_t octets) {
        if (BudgetLecture* budget = BudgetLecture::courant())
            budget->lus(static_cast<std::size_t>(octets));
    }

    std::string_view octets_;
    std::string nom_ = "rapport";
    qpdf_offset_t position_ = 0;
};

}  // namespace

void installer_decodeurs_bornes() {
    static std::once_flag fait;
    std::call_once(fait, [] {
        QPDF::registerStreamFilter("/FlateDecode", [] { return std::make_shared<FlateBorne>(); });
        for (const char* nom :
             {"/LZWDecode", "/RunLengthDecode", "/ASCII85Decode", "/ASCIIHexDecode"}) {
            // nom + 1 drops the slash, so the reason names "LZWDecode". The captured pointer leads
            // to a literal, which outlives the registration.
            QPDF::registerStreamFilter(
                nom, [nom] { return std::make_shared<FiltreRefuse>(std::string(nom + 1)); });
        }
    });
}

void ouvrir_borne(QPDF& document, std::string_view pdf) {
    installer_decodeurs_bornes();
    // A logger of the document's own: discarding on the shared default one would silence every
    // other QPDF as well.
    auto journal = QPDFLogger::create();
    journal->setInfo(journal->discard());
    journal->setWarn(journal->discard());
    journal->setError(journal->discard());
    document.setLogger(journal);
    document.setSuppressWarnings(true);
    // A report of this application is a whole PDF: a damaged one is not pieced together again.
    document.setAttemptRecovery(false);
    // Parsing starts here, so the logger and the recovery setting must be in place before it.
    document.processInputSource(std::make_shared<SourceComptee>(pdf));
}

}  // namespace zelvo
