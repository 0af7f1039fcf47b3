/*
 * Looks up named objects by position or by a key holding a number or a name. Positions in the
 * enumeration calls start at 0, numeric keys at 1. Keyed lookups that fail return null and report
 * through the machine found in the context, while positional ones just return null.
 */
#include "vm/objects/CObjetCollectionNom.h"

#include "util/any/CAny.h"
#include "util/strings/CXYString.h"
#include "util/strings/StringCompare.h"
#include "vm/Source/CINiveauPileCommun.h"
#include "vm/Source/CVM.h"

namespace vj {

namespace {

constexpr unsigned int kCOMPARAISON_STANDARD = 3;
constexpr u16 kFLAG_0400 = 0x0400;

// Null for a missing context, a context without a machine, or a machine that is not a CVM.
CVM* pclMachine(CCtxInfo* pclCtx) { return pclCtx != nullptr ? dynamic_cast<CVM*>(pclCtx->piGetVM()) : nullptr; }

}  // namespace

// A linear scan: null slots are skipped, and if two elements compare equal to the name, the lower
// position wins.
CObjetNom* CObjetCollectionNom::pclGetElement(const wchar_t* pszNom) {
  if (pszNom == nullptr) return nullptr;
  for (int i = 0; i < nGetNbElement(); ++i) {
    CObjetNom* pcl = pGetData()[i];
    if (pcl != nullptr && STR_nCompareW(pcl->vpszGetNomObjet(), pszNom, kCOMPARAISON_STANDARD) == 0) return pcl;
  }
  return nullptr;
}

int CObjetCollectionNom::vnGetNbElementCollectionCle(CCtxInfo*, CXError*) { return nGetNbElement(); }

IObjetBase* CObjetCollectionNom::vpiGetElementCollectionCle(int nPosition, CCtxInfo*, CXError*) {
  if (nPosition < 0 || nPosition >= nGetNbElement()) return nullptr;
  return pGetData()[nPosition];
}

bool CObjetCollectionNom::vbRemplitCleElementCollectionCle(int nPosition, CAny* pclCle, CCtxInfo*, CXError*) {
  if (nPosition < 0 || nPosition >= nGetNbElement() || pclCle == nullptr) return false;
  CObjetNom* pcl = pGetData()[nPosition];
  const CXYString<wchar_t> cs(pcl != nullptr ? pcl->vpszGetNomObjet() : L"");
  // The type is set before the kind is fetched, since the value is stored through that kind.
  pclCle->__SetType(16);
  pclCle->pclGetKind()->SetValue(&cs);
  // Clears the null mark and one other bit; the remaining flags stay.
  pclCle->SetFlags(static_cast<u16>(pclCle->nGetFlags() & ~(CAny::kFLAG_NULL | kFLAG_0400)));
  return true;
}

IObjetBase* CObjetCollectionNom::vpiGetElementCollectionCle(const CAny& clCle, CCtxInfo* pclCtx, CXError* pclErreur) {
  int nPosition = 0;
  // A number is tried first: with 3 elements, key 1 gives slot 0, key 3 gives slot 2, and 0 or 4
  // is an invalid index.
  if (clCle.nGetINT(&nPosition) == 0) {
    if (nPosition < 1 || nPosition > nGetNbElement()) {
      _vRemplitErreurIndiceInvalide(nPosition, nGetNbElement(), pclCtx, pclErreur);
      return nullptr;
    }
    return pGetData()[nPosition - 1];
  }
  // Casting changes the value in place, so it works on a copy; the original key is still needed
  // for the error.
  CAny clTexte(clCle);
  const wchar_t* pszNom = nullptr;
  if (clTexte.__nCastTo(16, nullptr, 0) >= 100 || clTexte.__nCastToString(&pszNom, nullptr) >= 100 ||
      pszNom == nullptr) {
    _vRemplitErreurElementIntrouvable(clCle, pclCtx, pclErreur);
    return nullptr;
  }
  CObjetNom* pcl = pclGetElement(pszNom);
  if (pcl == nullptr) {
    _vRemplitErreurElementInconnu(pszNom, pclCtx, pclErreur);
    return nullptr;
  }
  return pcl;
}

// Without a CVM, pclErreur is left as it was, and the caller sees only the null result.
void CObjetCollectionNom::_vRemplitErreurIndiceInvalide(int nIndice, int nNombre, CCtxInfo* pclCtx,
                                                        CXError* pclErreur) {
  if (CVM* pcl = pclMachine(pclCtx)) pcl->vRemplitErreurIndiceInvalide(pclErreur, nIndice, nNombre);
}

void CObjetCollectionNom::_vRemplitErreurElementInconnu(const wchar_t* pszNom, CCtxInfo* pclCtx, CXError* pclErreur) {
  if (CVM* pcl = pclMachine(pclCtx)) pcl->vRemplitErreurElementInconnu(pclErreur, pszNom);
}

void CObjetCollectionNom::_vRemplitErreurElementIntrouvable(const CAny& clCle, CCtxInfo* pclCtx, CXError* pclErreur) {
  if (CVM* pcl = pclMachine(pclCtx)) pcl->vRemplitErreurElementIntrouvable(pclErreur, clCle);
}

}  // namespace vj
