/*
 * Defines the process-wide sections, passes a context copy on to the context itself after refusing
 * null, and locks a section only when bMTEnCours() is true at construction.
 */
#include "vm/Source/CMainVM.h"

#include "util/errors/CXError.h"
#include "vm/Source/CVM.h"
#include "vm/types/CompteMT.h"

namespace vj {

std::recursive_mutex CMainVM::ms_stSectionCritiqueGenerale;
std::recursive_mutex CMainVM::ms_stSectionCritiqueListeVM;

CContexteQB* CMainVM::pclCopieContexteQB(CContexteQB* pclContexte, CopieContexteQB::EMode eMode, CVM* pclVM,
                                         CXError* pclErreur) {
  if (pclContexte == nullptr) {
    RemplitErreurInterne(pclErreur, 155, 3);
    return nullptr;
  }
  return pclContexte->vpclCopie(eMode, pclVM, pclErreur);
}

CSectionSiMT::CSectionSiMT(std::recursive_mutex& clSection) : m_pclSection(bMTEnCours() ? &clSection : nullptr) {
  if (m_pclSection != nullptr) m_pclSection->lock();
}

CSectionSiMT::~CSectionSiMT() {
  // Relies on the pointer kept at construction instead of asking bMTEnCours() again, so the unlock
  // matches the lock even if that answer has changed.
  if (m_pclSection != nullptr) m_pclSection->unlock();
}

}  // namespace vj
