#include "qt_central.h"

namespace zelvo {

QCoro::Task<Resultat<std::vector<std::shared_ptr<Adaptateur>>>> QtCentral::adaptateurs() {
    co_return std::vector<std::shared_ptr<Adaptateur>>{};
}

}  // namespace zelvo
