// The end of a qpdf pipeline that keeps what reaches it up to a limit, and stops the decoding
// past it: a small compressed stream may inflate to far more than the file's size.
#pragma once

#include <cstddef>
#include <qpdf/Pipeline.hh>
#include <stdexcept>
#include <string>

namespace zelvo {

class SortieBornee : public Pipeline {
  public:
    explicit SortieBornee(std::size_t limite) : Pipeline("bornee", nullptr), limite_(limite) {}

    void write(unsigned char const* octets, size_t taille) override {
        if (deborde_ || taille > limite_ - texte_.size()) {
            deborde_ = true;
            throw std::length_error("limite dépassée");
        }
        texte_.append(reinterpret_cast<const char*>(octets), taille);
    }
    void finish() override {}

    bool deborde() const { return deborde_; }
    const std::string& texte() const { return texte_; }
    std::string& texte() { return texte_; }

  private:
    std::size_t limite_;
    std::string texte_;
    bool deborde_ = false;
};

}  // namespace zelvo
