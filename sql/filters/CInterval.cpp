/*
 * Holds one key range as two optional heap values, a null pointer meaning an open side. Values are
 * copied in through __Remplace, tested by bValeurEstDansInterval and operator==, and duplicated
 * for another engine context by the copy methods, where the hash table ties a source to its copy
 * so that a range met twice is copied once. _RendPlaces and _PrendPlaces move emptied value
 * objects from an interval being given up to a new one without freeing them.
 */
#include "sql/filters/CInterval.h"

#include <memory>
#include <new>

#include "util/any/CAnyOperateurs.h"
#include "sql/expressions/CopieContexte.h"
#include "util/containers/CHashTableBounce.h"
#include "util/module/CRecycleurMemoire.h"

namespace vj {

void* CInterval::operator new(std::size_t nTaille) {
  return pAlloueRecycleOuTas<CInterval, kMAX_INTERVALLES_LIBRES>(nTaille);
}

// The destructor is virtual, so the size received is that of the object's real class, the same
// that operator new was given; the block thus goes back to where it came from.
void CInterval::operator delete(void* p, std::size_t nTaille) noexcept {
  LibereRecycleOuTas<CInterval, kMAX_INTERVALLES_LIBRES>(p, nTaille);
}

void CInterval::__Remplace(CAny** ppcl, const CAny* pclNouveau) {
  if (pclNouveau == *ppcl) return;
  // A value already there takes the new one in its own room (the
  // assignment copies aside a source the value may hold).
  if (*ppcl != nullptr && pclNouveau != nullptr) {
    **ppcl = *pclNouveau;
    return;
  }
  // The copy is made before the old value goes, so that a value of this
  // interval may be given again.
  CAny* pclCopie = pclNouveau != nullptr ? new CAny(*pclNouveau) : nullptr;
  delete *ppcl;
  *ppcl = pclCopie;
}

void CInterval::_Reset() {
  delete m_pclMin;
  m_pclMin = nullptr;
  delete m_pclMax;
  m_pclMax = nullptr;
  m_bMinIn = m_bMaxIn = m_bActif = false;
}

void CInterval::_RendPlaces(CAny** ppclMin, CAny** ppclMax) {
  // The empty kind installed gives back what the kind held; its word is 0,
  // flags clear.
  if (m_pclMin != nullptr) m_pclMin->__SetType(0);
  if (m_pclMax != nullptr) m_pclMax->__SetType(0);
  // One object is handed out once.
  *ppclMin = m_pclMin != m_pclMax ? m_pclMin : nullptr;
  *ppclMax = m_pclMax;
  // Cleared because _Reset, which the destructor calls, would otherwise delete objects that now
  // belong to the caller.
  m_pclMin = nullptr;
  m_pclMax = nullptr;
}

// The old pointers are overwritten without a delete, so both sides must be null on entry.
void CInterval::_PrendPlaces(CAny* pclMin, CAny* pclMax) {
  m_pclMin = pclMin;
  m_pclMax = pclMax;
}

void CInterval::_CopieIntervalle(const CInterval& clSource) {
  m_bMinIn = clSource.m_bMinIn;
  m_bMaxIn = clSource.m_bMaxIn;
  m_bActif = clSource.m_bActif;
  SetValMin(clSource.m_pclMin);
  SetValMax(clSource.m_pclMax);
}

namespace {

// The comparison's answer, false when it gave none.
using PFCOMPARE = int (*)(const CAny&, const CAny&, signed char*, unsigned int);

bool Compare(PFCOMPARE pfn, const CAny& a, const CAny& b) {
  if (a.bEstNull() || b.bEstNull()) return false;
  signed char b1 = 0;
  // A non-zero return means that no answer was written, so b1 is read only after a return of 0.
  if (pfn(a, b, &b1, 0) != 0) return false;
  return b1 != 0;
}

}  // namespace

bool CInterval::bValeurEstDansInterval(const CAny& clValeur) const {
  // The inclusion flag picks the comparison: with a minimum of 10, the value 10 passes nSupEgal
  // when the end is included and fails nSuperieur when it is not. An open side is not tested, so
  // an interval without values accepts any value, a null included.
  if (m_pclMin != nullptr && !Compare(m_bMinIn ? static_cast<PFCOMPARE>(nSupEgal) : static_cast<PFCOMPARE>(nSuperieur), clValeur, *m_pclMin)) return false;
  if (m_pclMax != nullptr && !Compare(m_bMaxIn ? static_cast<PFCOMPARE>(nInfEgal) : static_cast<PFCOMPARE>(nInferieur), clValeur, *m_pclMax)) return false;
  return true;
}

bool CInterval::operator==(const CInterval& other) const {
  if ((m_pclMin == nullptr) != (other.m_pclMin == nullptr)) return false;
  if ((m_pclMax == nullptr) != (other.m_pclMax == nullptr)) return false;
  if (m_pclMax != nullptr && (m_bMaxIn != other.m_bMaxIn || !Compare(static_cast<PFCOMPARE>(nEgalite), *m_pclMax, *other.m_pclMax)))
    return false;
  // The inclusion flags count only where a value is present: two ranges open below are equal
  // whatever their m_bMinIn.
  if (m_pclMin != nullptr && (m_bMinIn != other.m_bMinIn || !Compare(static_cast<PFCOMPARE>(nEgalite), *m_pclMin, *other.m_pclMin)))
    return false;
  return true;
}

void CInterval::vxCopyContext(CContext*, CInterval* pclSource, CHashTableBounce* pclCopies, ICopyContextInfo*,
                              unsigned) {
  if (pclCopies != nullptr && !pclCopies->bGetElement(pclSource, nullptr, nullptr)) {
    if (!pclCopies->bAddElement(pclSource, this)) throw std::bad_alloc();
  }
  _CopieIntervalle(*pclSource);
}

CInterval* CInterval::vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                       unsigned nFlags) {
  return pclCopieContexteOuLance(this, std::make_unique<CInterval>(), pclContexte, pclCopies, piInfo, nFlags);
}

ISQLInterval* CInterval::vxpiCopyContext(CHashTableBounce* pclCopies, ICopyContextInfo* piInfo, unsigned nFlags) {
  return vxpclCopyContext(nullptr, pclCopies, piInfo, nFlags);
}

bool CInterval::bGetInterfaceHashReference(ISQLInterval** ppiCopie, CHashTableBounce* pclCopies, unsigned) {
  void* pv = nullptr;
  // The map holds plain addresses, so the key must be the CInterval address that vxCopyContext
  // registered; with two base classes, the address of another base may differ.
  if (pclCopies == nullptr || !pclCopies->bGetElement(static_cast<CInterval*>(this), &pv, nullptr)) {
    *ppiCopie = nullptr;
    return false;
  }
  *ppiCopie = static_cast<CInterval*>(pv);
  return true;
}

void CInterval::xCopyArrayIInterval(CTTableau<ISQLInterval*>* ptabCible, CTTableau<ISQLInterval*>* ptabSource,
                                    CHashTableBounce* pclCopies, ICopyContextInfo* piInfo, unsigned nFlags) {
  if (ptabCible == nullptr || ptabSource == nullptr) return;
  for (int i = 0; i < ptabSource->nGetNbElement(); ++i) {
    ISQLInterval* piSource = (*ptabSource)[i];
    ISQLInterval* piCopie = nullptr;
    if (piSource != nullptr && !piSource->bGetInterfaceHashReference(&piCopie, pclCopies, nFlags))
      piCopie = piSource->vxpiCopyContext(pclCopies, piInfo, nFlags);
    // The arrays hold the library's intervals, counted.
    auto* pclCopie = static_cast<CInterval*>(piCopie);
    // A fresh copy has a count of 0. The reference is taken before the insertion so that, if that
    // throws, the release brings the count back to 0 and frees the copy.
    if (pclCopie != nullptr) pclCopie->dwAddRef();
    try {
      ptabCible->xInsere(piCopie, i);
    } catch (...) {
      if (pclCopie != nullptr) pclCopie->dwRelease();
      throw;
    }
  }
}

}  // namespace vj
