// The error and exception state of a frame: its chains of error and
// exception choices, the jumps to its handlers, its local exception blocks
// and the dispatch that the machine's exception search asks first.
#include <cstdlib>
#include <cwchar>

#include "vm/Source/CActionErreur.h"
#include "vm/Source/CDebogageErreur.h"
#include "vm/Source/CVM.h"
#include "vm/code/CCodeExec.h"
#include "vm/code/CCodeTraitement.h"
#include "vm/objects/CGeneriqueObjet.h"
#include "vm/startup/CDumpBuffer.h"
#include "vm/startup/CMainVM.h"
#include "util/strings/StringCompare.h"

namespace vj {

namespace {

// TermineTraitementErreur and TermineTraitementException each accept their own value code only if
// the current choice has a value to return. Otherwise they replace it with 0.
constexpr u32 kFIN_ERREUR_VALEUR = 3;      // leave returning the error choice's value
constexpr u32 kFIN_EXCEPTION_VALEUR = 4;   // leave returning the exception choice's value

}  // namespace

// Pushes the choice on a chain linked through its predecessor. The frame owns it from here, since
// RestaureActionException deletes it. The rare mark keeps the frame off the quick give-back, which
// does not look at these choices.
void CCodeExec::SetActionException(CActionErreur* pclAction) {
  m_stMarques.bUsageRare = true;
  pclAction->SetPrecedent(m_pclActionException);
  m_pclActionException = pclAction;
}

// Pops and deletes the innermost choice. With B set over A, the first call deletes B and makes A
// current, and a second call changes nothing.
void CCodeExec::RestaureActionException() {
  CActionErreur* pcl = m_pclActionException;
  // The outermost choice stays.
  if (pcl == nullptr || pcl->pclGetPrecedent() == nullptr) return;
  m_pclActionException = pcl->pclGetPrecedent();
  delete pcl;
}

// An offset of 0 means the treatment has no such handler. The position is then left untouched and
// the caller learns it from false.
bool CCodeExec::bGotoErreur() {
  if (m_pclTraitement == nullptr || m_pclTraitement->nGetOffsetErreur() == 0) return false;
  m_pbyCode = m_pclTraitement->pbyGetCode() + m_pclTraitement->nGetOffsetErreur();
  return true;
}

bool CCodeExec::bGotoException() {
  if (m_pclTraitement == nullptr || m_pclTraitement->nGetOffsetException() == 0) return false;
  m_pbyCode = m_pclTraitement->pbyGetCode() + m_pclTraitement->nGetOffsetException();
  return true;
}

// The handler serves once: its pointer is cleared as the jump is made, so an exception raised
// inside it cannot enter it again.
bool CCodeExec::bGotoTraitementExceptionGlobal() {
  if (m_pbyTraitementExceptionGlobal == nullptr) return false;
  m_pbyCode = m_pbyTraitementExceptionGlobal;
  m_pbyTraitementExceptionGlobal = nullptr;
  return true;
}

// Needs a treatment, which callers check first. With 10 bytes of code, an end offset of 12 is
// refused and the last byte, at index 9, is used. Empty code gives its start.
u8* CCodeExec::__pbyFin() const {
  u8* pbyCode = m_pclTraitement->pbyGetCode();
  const u32 nTaille = m_pclTraitement->nGetTailleCode();
  const u32 nFin = m_pclTraitement->nGetOffsetFin();
  // The end offset comes from the code: one outside the instructions counts
  // as none.
  if (nFin != 0 && nFin < nTaille) return pbyCode + nFin;
  return nTaille > 0 ? pbyCode + (nTaille - 1) : pbyCode;
}

// Ends the run by moving the position to the end of the code and leaving in m_nActionFin how to
// leave. A request for code 3 becomes 0 when no error choice carries a value.
void CCodeExec::TermineTraitementErreur(u32 nCode) {
  m_stMarques.bUsageRare = true;
  if (m_pclTraitement != nullptr && m_pclTraitement->pbyGetCode() != nullptr) m_pbyCode = __pbyFin();
  if (nCode == kFIN_ERREUR_VALEUR && (m_pclActionErreur == nullptr || !m_pclActionErreur->bAvecValeur())) nCode = 0;
  m_nActionFin = nCode;
}

void CCodeExec::TermineTraitementException(u32 nCode) {
  m_stMarques.bUsageRare = true;
  if (m_pclTraitement != nullptr && m_pclTraitement->pbyGetCode() != nullptr) m_pbyCode = __pbyFin();
  if (nCode == kFIN_EXCEPTION_VALEUR && (m_pclActionException == nullptr || !m_pclActionException->bAvecValeur())) {
    nCode = 0;
  }
  m_nActionFin = nCode;
}

// Saves the current block's state before replacing it, so that blocks can nest. The offset is
// added to the start of the code unchecked, and a treatment must be present.
void CCodeExec::DebutTraitementExceptionLocal(u32 nOffset, u32 nProfondeur, bool bDump) {
  m_pbyTraitementExceptionLocal = m_pclTraitement->pbyGetCode() + nOffset;
  m_bDumpTraitementExceptionLocal = bDump;
  m_stMarques.bUsageRare = true;
  m_tabExceptionLocale.push_back(m_stExceptionLocale);
  m_stExceptionLocale = STExceptionLocale{0, nProfondeur, m_pclAvec};
}

// The depth is read before the saved state overwrites it. Ending a block begun with depth 5 inside
// one of depth 2 returns 5 and makes the state with 2 current again.
u32 CCodeExec::uFinTraitementExceptionLocal() {
  m_pbyTraitementExceptionLocal = nullptr;
  const u32 n = m_stExceptionLocale.nProfondeur;
  if (!m_tabExceptionLocale.empty()) {
    m_stExceptionLocale = m_tabExceptionLocale.back();
    m_tabExceptionLocale.pop_back();
  } else {
    m_stExceptionLocale = STExceptionLocale{};
  }
  return n;
}

void CCodeExec::__PrepareDumpException(CVM* pclVM, const CXError* pclErreur) {
  if (pclVM == nullptr || pclErreur == nullptr) return;
  auto* pclDebogage = new CDebogageErreur();
  CVM::s_RemplitException(pclDebogage, pclErreur, pclVM);
  // A dump kept from an earlier error is not this one's.
  pclVM->SetDumpException(nullptr);
  // Without a main machine there is no dump, and the machine is left with null.
  CDumpBuffer* pclDump = gpclMainVM != nullptr ? gpclMainVM->pclPrepareDump(pclVM, pclDebogage) : nullptr;
  pclDebogage->Release();
  pclVM->SetDumpException(pclDump);
}

// The local block is asked before the treatment's own handler. The returned code says which one
// took the exception, and 0 means neither did and the position has not moved. A requested dump is
// prepared before the jump changes the position.
u32 CCodeExec::nGotoTraitementExceptionLocal(CVM* pclVM, CVM*, const CXError* pclErreur) {
  if (m_pbyTraitementExceptionLocal != nullptr) {
    if (m_bDumpTraitementExceptionLocal) __PrepareDumpException(pclVM, pclErreur);
    m_pbyCode = m_pbyTraitementExceptionLocal;
    m_pbyTraitementExceptionLocal = nullptr;
    return CActionErreur::kACTION_EXCEPTION_LOCALE;
  }
  if (m_pbyTraitementException != nullptr) {
    if (m_bDumpTraitementException) __PrepareDumpException(pclVM, pclErreur);
    m_pbyCode = m_pbyTraitementException;
    m_pbyTraitementException = nullptr;
    return CActionErreur::kACTION_EXCEPTION_TRAITEMENT;
  }
  return 0;
}

// Only answers and prepares the dump. The jump is left to bGotoTraitementExceptionGlobal, which
// clears the pointer tested here and so must come after.
bool CCodeExec::bTraitementExceptionGlobal(CVM* pclVM, CVM*, const CXError* pclErreur) {
  if (m_pbyTraitementExceptionGlobal == nullptr) return false;
  if (m_bDumpTraitementExceptionGlobal) __PrepareDumpException(pclVM, pclErreur);
  return true;
}

bool CCodeExec::bGetRessource(CGetRessource& clRecepteur, int nNumero, bool bThreadSafe, eLANGUE eLangue,
                              CXError* pclErreur) {
  if (m_pclTraitement == nullptr) return false;
  return m_pclTraitement->bGetRessource(clRecepteur, nNumero, bThreadSafe, eLangue, pclErreur);
}

// ---- The cache of the last indirections -------------------------------------------------

void CCodeExec::__InitDerniereIndirection() {
  for (STIndirection& st : m_tabIndirection) st = STIndirection{};
  // Without this mark the quick give-back would keep the frame without looking at the names and
  // references the cache holds.
  m_stMarques.bUsageRare = true;
  m_bIndirectionInit = true;
}

void CCodeExec::__PurgeDerniereIndirectionRemplie() {
  for (STIndirection& st : m_tabIndirection) {
    std::free(st.pszNom);
    if (st.pclObjet != nullptr) st.pclObjet->vRelease();
    st = STIndirection{};
  }
  m_bIndirectionInit = false;
}

// Takes over pszNom, which must come from the malloc family: it is either kept in the table or
// freed here. A null object counts as type 2 and is not cached.
void CCodeExec::AjouteDerniereIndirection(wchar_t* pszNom, int nNumero, CGeneriqueObjet* pclObjet) {
  if (!m_bIndirectionInit) __InitDerniereIndirection();
  const int eType = pclObjet != nullptr ? pclObjet->eGetType() : 2;
  if (eType == 2 || eType == 7) {
    std::free(pszNom);
    return;
  }
  STIndirection& stDernier = m_tabIndirection[kNB_INDIRECTION - 1];
  if (stDernier.pclObjet != nullptr) {
    std::free(stDernier.pszNom);
    stDernier.pclObjet->vRelease();
  }
  // Shifts from the end so that each entry is copied before it is overwritten. The oldest one was
  // released just above.
  for (int i = kNB_INDIRECTION - 1; i > 0; --i) m_tabIndirection[i] = m_tabIndirection[i - 1];
  m_tabIndirection[0] = STIndirection{pszNom, nNumero, pclObjet};
  pclObjet->vAddRef();
}

// Entries are packed at the front, so the first empty one ends the search. A hit moves to the
// front: A, B, C becomes C, A, B when C is found. The caller receives a reference of its own to
// release.
CGeneriqueObjet* CCodeExec::piChercheDerniereIndirection(const wchar_t* pszNom, int nNumero) {
  if (!m_bIndirectionInit || pszNom == nullptr) return nullptr;
  for (int i = 0; i < kNB_INDIRECTION && m_tabIndirection[i].pclObjet != nullptr; ++i) {
    // A copy is needed because the shift below overwrites this slot.
    const STIndirection st = m_tabIndirection[i];
    if (st.nNumero != nNumero || st.pszNom == nullptr || STR_nCompareW(st.pszNom, pszNom, 1) != 0) continue;
    for (int k = i; k > 0; --k) m_tabIndirection[k] = m_tabIndirection[k - 1];
    m_tabIndirection[0] = st;
    st.pclObjet->vAddRef();
    return st.pclObjet;
  }
  return nullptr;
}

}  // namespace vj
