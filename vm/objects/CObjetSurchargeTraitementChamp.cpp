/*
 * Gives the language access to a control's overloaded event code. Indexing the control's
 * event-code property adjusts and checks the event number, then finds or makes the overload in the
 * set attached to the control and wraps it in a value object. That object works on one target,
 * chosen by its selected property: the overload itself, its before part or its after part.
 * Assigning, pushing, adding and removing each resolve this target first and fall back to the
 * generic base behaviour when there is none.
 */
#include "vm/objects/CObjetSurchargeTraitementChamp.h"

#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/module/ErrorDef0.h"
#include "vm/objects/CAccesObjetIHM.h"
#include "vm/Source/CIndiceSubElem.h"
#include "vm/objects/CSurchargeTraitement.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {
// Adjusted event numbers whose high half is 1 are reserved.
constexpr u32 kGENRE_RESERVE = 1;
}  // namespace

// ---- The event-code property --------------------------------------------------------------

CSurchargeTraitement* CObjetSurchargeTraitementChamp::__pclGetTraitement(unsigned int nTraitement) {
  if (m_piObjet == nullptr) return nullptr;
  // The cast gives null both for no set and for a set of another class; the second query below
  // tells the two apart, so that a foreign set is never replaced.
  auto* pclSet = dynamic_cast<CSurchargeTraitementChamp*>(m_piObjet->vpiGetSurchargeTraitement());
  if (pclSet == nullptr) {
    if (m_piObjet->vpiGetSurchargeTraitement() != nullptr) return nullptr;  // a set this machine did not make
    pclSet = new CSurchargeTraitementChamp(m_piObjet);
    // Attached before the lookup, so the next call finds this set instead of making another.
    m_piObjet->vSetSurchargeTraitement(pclSet);
  }
  return pclSet->pclGetTraitement(nTraitement, true);
}

CGeneriqueObjet* CObjetSurchargeTraitementChamp::vpclGetSousElementIndice(CIndiceSubElem& clIndices, CVM* pclVM,
                                                                           CXError* pclErreur) {
  // 1.
  if (clIndices.nGetNb() != 1) return nullptr;
  // 2.
  int n = 0;
  // A failed conversion returns null without the user error set further down; only the conversion
  // itself can have reported something.
  if (!clIndices.bGetIndiceEntier(0, n, pclVM, pclErreur)) return nullptr;
  // 3.
  const u32 nAjuste = CAccesObjetIHM::s_dwAjusteIdTraitement(m_piObjet, static_cast<u32>(n));
  CSurchargeTraitement* pclSurcharge = nullptr;
  // The high half is compared as a whole: 0x10005 >> 16 is 1 and is refused, while 0x20005 gives 2
  // and goes on to the control's own test. A refused number never reaches the set, so no overload
  // is made for it.
  if ((nAjuste >> 16) != kGENRE_RESERVE && m_piObjet != nullptr && m_piObjet->vbPossedeTraitement(nAjuste)) {
    pclSurcharge = __pclGetTraitement(nAjuste);
  }
  if (pclSurcharge == nullptr) {
    if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_SURCHARGE_TRAITEMENT);
    return nullptr;
  }
  // 4.
  return new CObjetSurchargeTraitement(pclSurcharge);
}

// ---- One event's overload ----------------------------------------------------------------

CObjetProcedure* CObjetSurchargeTraitement::__pclGetCible() {
  if (m_pclSurcharge == nullptr) return nullptr;
  // Asking for the before or after part creates it when absent, even when the caller only wants to
  // read. A null result is no error: it sends the caller to the base class.
  switch (nGetPropriete()) {
    case kPROPRIETE_AUCUNE:
      return m_pclSurcharge;
    case kPROPRIETE_AVANT:
      return m_pclSurcharge->pclGetAvant(true);
    case kPROPRIETE_APRES:
      return m_pclSurcharge->pclGetApres(true);
    default:
      return nullptr;
  }
}

bool CObjetSurchargeTraitement::vbAffecte(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur, int nFlags) {
  CObjetProcedure* pcl = __pclGetCible();
  if (pcl == nullptr) return CObjetAvecProprieteStandard::vbAffecte(pclNiveau, pclVM, pclErreur, nFlags);
  return pcl->bAffecteTraitement(pclNiveau, pclVM, pclErreur);
}

bool CObjetSurchargeTraitement::vbEmpile(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur, int nFlags) {
  CObjetProcedure* pcl = __pclGetCible();
  if (pcl == nullptr) return CObjetAvecProprieteStandard::vbEmpile(pclNiveau, pclVM, pclErreur, nFlags);
  CObjetProcedure* pclValeur = pcl;
  // Flags 2 or 3 share the target, so later changes to it show through the pushed value; flags 0
  // or 1 push an independent clone.
  if ((nFlags & kEMPILE_PARTAGE) != 0) {
    pcl->vAddRef();
  } else {
    pclValeur = pcl->pclClone();
  }
  pclNiveau->SetTypeSimple(CObjetProcedure::kTYPE_PROCEDURE, true);
  // The reference added above, or the clone's first one, goes to the level with the pointer;
  // nothing is released here.
  pclNiveau->SetPointeur(pclValeur);
  return true;
}

bool CObjetSurchargeTraitement::vbIncrementeValeur(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) {
  CObjetProcedure* pcl = __pclGetCible();
  if (pcl == nullptr) return CObjetAvecProprieteStandard::vbIncrementeValeur(pclNiveau, pclVM, pclErreur);
  return pcl->bAjouteTraitement(pclNiveau, pclVM, pclErreur);
}

bool CObjetSurchargeTraitement::vbDecrementeValeur(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) {
  CObjetProcedure* pcl = __pclGetCible();
  if (pcl == nullptr) return CObjetAvecProprieteStandard::vbDecrementeValeur(pclNiveau, pclVM, pclErreur);
  return pcl->bSupprimeTraitement(pclNiveau, pclVM, pclErreur);
}

CGeneriqueObjet* CObjetSurchargeTraitement::vpclCreeProprieteIndice(int nPropriete, CVM* pclVM, CXError* pclErreur) {
  // Parts do not nest: with 36 already selected, asking for 37 goes to the base class.
  if (nGetPropriete() != kPROPRIETE_AUCUNE) {
    return CObjetAvecProprieteStandard::vpclCreeProprieteIndice(nPropriete, pclVM, pclErreur);
  }
  auto* pcl = new CObjetSurchargeTraitement(m_pclSurcharge);
  pcl->SetPropriete(nPropriete);
  return pcl;
}

}  // namespace vj
