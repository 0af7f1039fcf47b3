// Return values: the RETURN of a procedure of the language (one value, or
// several checked against the declared multi-value), and the return
// receiver that lets a caller outside the stack take the value.
#include "util/any/CAny.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/module/ErrorDef0.h"
#include "vm/types/CTypeCommun.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {
constexpr u16 kTYPE_STRUCTURE_STATIQUE = 36;
}  // namespace

bool CVM::__bSetRetVal() {
  // The treatments give their declared return type with the compiled code;
  // until then a RETURN takes its value as it is.
  return __bSetRetValType(nullptr);
}

bool CVM::__bSetRetValType(const CTypeMultiple* pclType) {
  CSLevel* pclRetour = m_pclValeurRetour;
  // 2. No return slot: the receiver takes the value, or it goes.
  if (pclRetour == nullptr) {
    return __bRecupereValeurRetour(pclType != nullptr ? &pclType->clGetTete() : nullptr);
  }
  // 3.
  if (pclRetour->bProprietaire()) pclRetour->Purge(this);
  pclRetour->SetTypeSimple(0, false);
  CSLevel* pclSommet = pclGetNiveau(1);
  if (pclSommet == nullptr) return true;
  const bool bMulti = pclSommet->wGetTypeMasque() == CSLevel::kTYPE_MULTI_VALEUR;
  // 4. A multi-value without declared type: handed over whole.
  if (bMulti && pclType == nullptr) {
    pclRetour->Take(pclSommet);
    bDepileNiveau(1);
    auto* tab = static_cast<CSLevel*>(pclRetour->pGetPointeur());
    for (int i = 0; i < pclRetour->nGetCompte(); ++i) {
      if (!__bTraiteRetVal(&tab[i], &tab[i], nullptr)) return false;
    }
    return true;
  }
  // 5. A multi-value against the declared type.
  if (bMulti) {
    const CTypeCommun& clTete = pclType->clGetTete();
    const bool bDeclareMulti = clTete.wGetTypeMasque() == CTypeMultiple::kTYPE_MULTI;
    const int nAttendu = bDeclareMulti ? static_cast<int>(clTete.dwGetExtra()) : 1;
    const int nDonne = pclSommet->nGetCompte();
    if (nDonne != nAttendu) {
      m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_NB_VALEUR_RETOUR, nDonne, nAttendu);
      return false;
    }
    pclRetour->PrepareRetourMultiple(nAttendu);
    auto* tabSource = static_cast<CSLevel*>(pclSommet->pGetPointeur());
    auto* tabCible = static_cast<CSLevel*>(pclRetour->pGetPointeur());
    for (int i = 0; i < nAttendu; ++i) {
      const CTypeCommun& clType = bDeclareMulti ? pclType->clGetElement(i) : clTete;
      if (!__bTraiteRetVal(&tabSource[i], &tabCible[i], &clType)) return false;
    }
    bDepileNiveau(1);
    return true;
  }
  // 6.
  const bool b = __bTraiteRetVal(pclSommet, pclRetour, pclType != nullptr ? &pclType->clGetTete() : nullptr);
  bDepileNiveau(1);
  return b;
}

bool CVM::__bTraiteRetVal(CSLevel* pclSource, CSLevel* pclCible, const CTypeCommun* pclType) {
  // 1. A static structure becomes a dynamic one with the structures of
  // values; until then it is moved as it is.
  (void)kTYPE_STRUCTURE_STATIQUE;
  // 2.
  if (pclSource == pclCible) return true;
  // 3. A declared type that differs from the value's: converted.
  if (pclType != nullptr && pclType->wGetTypeMasque() != 0 &&
      !CTypeCommun::s_bIdentique(*pclType, pclSource->clGetType())) {
    pclCible->Take(pclSource);
    return pclCible->bConvertit(pclType->wGetTypeMasque(), this, &m_clErreur);
  }
  // 4.
  pclCible->Take(pclSource);
  return true;
}

int CVM::__RecupereValeurRetour(CSLevel* pclNiveau) {
  if (m_pclRetourAny == nullptr) return 0;
  const bool b = pclNiveau->bGetObjetOuValeurAny(*m_pclRetourAny, 0, this, &m_clErreur);
  m_pclRetourAny = nullptr;
  return b ? 1 : 0;
}

bool CVM::__bRecupereValeurRetour(const CTypeCommun*) {
  CSLevel* pclSommet = pclGetNiveau(1);
  if (pclSommet == nullptr) return true;
  if (m_pclRetourAny != nullptr) {
    const bool b = pclSommet->bGetObjetOuValeurAny(*m_pclRetourAny, 0, this, &m_clErreur);
    m_pclRetourAny = nullptr;
    bDepileNiveau(1);
    return b;
  }
  bDepileNiveau(1);
  return true;
}

}  // namespace vj
