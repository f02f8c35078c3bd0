// Reading a PDF the user opens within a budget of work and memory, whatever the file says of
// itself. qpdf 11 has no such limit: a small object stream may inflate to gigabytes, a predictor's
// /Columns ask for gigabytes of rows, a few megabytes of syntax take gigabytes of qpdf's objects.
// So the module replaces qpdf's Flate decoder (that of every stream qpdf decodes, its own object
// and cross-reference streams included) by one that counts what it inflates and undoes the
// predictors itself (predicteurs.h), refuses the filters a report never uses, and gives qpdf the
// file through a source that counts what qpdf reads of it. A read past its budget is stopped and
// refused with its reason.
//
// Plain C++17 over qpdf: the fuzz build compiles this file with clang.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "pieces_rapport.h"

class QPDF;

namespace zelvo {

struct BornesLecture {
    // The PDF syntax qpdf parses: read from the file outside a report file's data, or inflated
    // from its object and cross-reference streams.
    std::size_t analyse = limites::LECTURE_PDF_ANALYSE_KIO * 1024;
    std::size_t flux = limites::LECTURE_PDF_FLUX;                          // streams decoded
    std::size_t octets_par_ligne = limites::LECTURE_PDF_OCTETS_PAR_LIGNE;  // a predictor's row
};

// The budget of one read, on the thread that reads, for as long as it lives: the decoders and
// the source count against the budget of their thread. `pieces` is what the report's files that
// the read takes out may inflate to together (each is also held to its own bound by its reader);
// `copie`, what a copy of the whole file with its streams decoded may inflate to.
class BudgetLecture {
  public:
    explicit BudgetLecture(std::size_t pieces, BornesLecture bornes = {}, std::size_t copie = 0);
    ~BudgetLecture();
    BudgetLecture(const BudgetLecture&) = delete;
    BudgetLecture& operator=(const BudgetLecture&) = delete;

    // The budget of the calling thread's read, or none.
    static BudgetLecture* courant();

    // What is being read. The file's structure counts as syntax; a report's file taken out, or a
    // copy of the whole file being written, only as bytes inflated (their own readers bound what
    // they keep), and no decoder is counted for them; a decoder the copy cannot take leaves its
    // stream as it is rather than refusing the read.
    enum class Phase { structure, piece, copie };
    class Pendant {
      public:
        Pendant(BudgetLecture& budget, Phase phase) : budget_(budget), avant_(budget.phase_) {
            budget_.phase_ = phase;
        }
        ~Pendant() { budget_.phase_ = avant_; }
        Pendant(const Pendant&) = delete;
        Pendant& operator=(const Pendant&) = delete;

      private:
        BudgetLecture& budget_;
        Phase avant_;
    };

    // What the read has done so far; each throws std::length_error past the budget (and from
    // then on), the reason kept for raison().
    void lus(std::size_t octets);
    void gonfles(std::size_t octets);
    void flux_decode();
    // A decoder the read cannot take: the read is refused with `raison`.
    void refuser(const std::string& raison);

    bool depasse() const { return !raison_.empty(); }
    // "Fichier illisible : …": why the read was stopped.
    const std::string& raison() const { return raison_; }

    const BornesLecture& bornes() const { return bornes_; }
    std::size_t analyses() const { return analyses_; }
    std::size_t total_gonfles() const { return gonfles_; }
    std::size_t flux() const { return flux_; }

  private:
    [[noreturn]] void arreter(const std::string& raison);

    BornesLecture bornes_;
    std::size_t gonfles_max_;
    std::size_t analyses_ = 0;
    std::size_t gonfles_ = 0;
    std::size_t flux_ = 0;
    Phase phase_ = Phase::structure;
    std::string raison_;
    BudgetLecture* avant_;
};

// Opens `pdf` in `document` through the counting source, with the bounded decoders (registered
// with qpdf on the first call), silently (nothing of what qpdf finds wrong reaches the terminal)
// and without piecing a damaged file together. Throws what qpdf throws.
void ouvrir_borne(QPDF& document, std::string_view pdf);

// The bounded decoders, registered once for the whole process (later calls do nothing). Without a
// budget on the thread, they decode without counting (the application's own PDFs, numbered). qpdf
// keeps one table of decoders for the process: a second copy of this code (a test program linking
// the PDF code and loading the module too) registering its own would take the module's place with
// decoders that see none of the module's budgets; such a program reads through the module.
void installer_decodeurs_bornes();

}  // namespace zelvo
