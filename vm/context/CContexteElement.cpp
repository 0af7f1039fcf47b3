#include "vm/context/CContexteElement.h"

#include "util/module/CRecycleurMemoire.h"

namespace vj {

namespace {
constexpr std::size_t kNB_BLOC_GARDE = 1024;  // blocks of deleted context elements kept
}  // namespace

void* CContexteElement::operator new(std::size_t) {
  return clRecycleurDe<CContexteElement, kNB_BLOC_GARDE>().pAlloueOuLance();
}

void CContexteElement::operator delete(void* p) noexcept {
  clRecycleurDe<CContexteElement, kNB_BLOC_GARDE>().Libere(p);
}

}  // namespace vj
