#include "vm/context/CContexteElement.h"

#include <new>

#include "util/module/CRecycleurMemoire.h"

namespace vj {

namespace {
constexpr std::size_t kNB_BLOC_GARDE = 1024;  // blocks of deleted context elements kept
// Never destroyed: a machine may end after the process's static objects.
CRecycleurMemoire& clRecycleur() {
  static auto* s_pcl = new CRecycleurMemoire(sizeof(CContexteElement), kNB_BLOC_GARDE);
  return *s_pcl;
}
}  // namespace

void* CContexteElement::operator new(std::size_t) {
  void* p = clRecycleur().pAlloue();
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

void CContexteElement::operator delete(void* p) noexcept { clRecycleur().Libere(p); }

}  // namespace vj
