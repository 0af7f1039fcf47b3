/*
 * Presents array elements lying in their owner's memory as a container. Reads turn a position into
 * an address from the description's element size, and a list copy goes to CObjetTableau with the
 * same description and memory. Clearing and the sorts end in eRefuse and touch nothing.
 */
#include "vm/arrays/CArrayConteneurFixe.h"

#include "util/errors/CXError.h"
#include "vm/arrays/CObjetTableau.h"
#include "vm/module/ErrorDef0.h"
#include "vm/variables/CVariable.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

// The callers return this result directly, so a null pclErreur still yields the failure code, just
// without a message.
u32 eRefuse(CXError* pclErreur) {
  if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_TABLEAU_FIXE_AJOUT);
  return CArrayConteneurFixe::kVE_ECHEC;
}

}  // namespace

CArrayConteneurFixe::CArrayConteneurFixe(CObjetTableau* pclDescription, unsigned char* pbyMemoire)
    : m_pclDescription(pclDescription), m_pbyMemoire(pbyMemoire) {
  if (m_pclDescription != nullptr) m_pclDescription->vAddRef();
}

CArrayConteneurFixe::~CArrayConteneurFixe() {
  if (m_pclDescription != nullptr) m_pclDescription->LibereReference(nullptr);
}

// The dimension count is tested before nGetDim(0) is read; -1 keeps "no dimension" apart from a
// first size of 0.
int CArrayConteneurFixe::vnGetNbElement_USC() const {
  return m_pclDescription != nullptr && m_pclDescription->nGetNbDim() > 0 ? m_pclDescription->nGetDim(0) : -1;
}

CTypeCommun CArrayConteneurFixe::vclGetTypeElement_USC() {
  return m_pclDescription != nullptr ? CTypeCommun(m_pclDescription->clGetTypeElement()) : CTypeCommun();
}

CGeneriqueObjet* CArrayConteneurFixe::vpclGetElement_USC(int n, CVM*, CXError* pclErreur) {
  if (m_pclDescription == nullptr || m_pbyMemoire == nullptr) return nullptr;
  const int nNbDim = m_pclDescription->nGetNbDim();
  if (nNbDim != 1) {
    if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_TABLEAU_NB_INDICE, nNbDim, 1);
    return nullptr;
  }
  if (n < 0) {
    if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_DIMENSION_NEGATIVE);
    return nullptr;
  }
  if (n >= m_pclDescription->nGetDim(0)) {
    if (pclErreur != nullptr) {
      // The message counts from 1: position 5 in an array of 5 is reported as index 6 of dimension
      // 1, size 5.
      pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_TABLEAU_INDICE, 1, m_pclDescription->nGetDim(0), n + 1);
    }
    return nullptr;
  }
  // The cast widens the product before multiplying: position 300,000,000 with 8-byte elements is
  // offset 2,400,000,000, beyond a 32-bit int.
  unsigned char* pby = m_pbyMemoire + static_cast<i64>(n) * m_pclDescription->nGetTailleElement();
  return CVariable::s_pclCreeVarTemp(m_pclDescription->clGetTypeElement(), pby, nullptr,
                                     &m_pclDescription->clGetAttributs(), 0);
}

u32 CArrayConteneurFixe::veModifieContenuCompat12_USC(const STTabAny& tab, CVM* pclVM, CXError* pclErreur) {
  if (m_pclDescription == nullptr || m_pbyMemoire == nullptr) return kVE_ECHEC;
  // The copy answers true or false, which becomes the container codes here: kVE_FAIT is 0, so true
  // must not be returned as it is.
  return CObjetTableau::bCopieValeur_USC(*m_pclDescription, m_pbyMemoire, tab, true, 1, L"", pclVM, pclErreur)
             ? kVE_FAIT
             : kVE_ECHEC;
}

u32 CArrayConteneurFixe::veSupprimeTout_USC(CVM*, CXError* pclErreur) { return eRefuse(pclErreur); }
u32 CArrayConteneurFixe::veTrieElementValeur_USC(bool, int, u32, CVM*, CXError* pclErreur) {
  return eRefuse(pclErreur);
}
u32 CArrayConteneurFixe::veTrieLigne_USC(const wchar_t*, u32, CVM*, CXError* pclErreur) { return eRefuse(pclErreur); }
u32 CArrayConteneurFixe::veTrieMembre_USC(const wchar_t*, u32, CVM*, CXError* pclErreur) {
  return eRefuse(pclErreur);
}
u32 CArrayConteneurFixe::veTrieProcedure_USC(CObjetProcedure*, CVM*, CXError* pclErreur) {
  return eRefuse(pclErreur);
}

}  // namespace vj
