/*
 * Carries the loading, enumeration and ending of component sets over to an execution context.
 * Internal sets load classes and collections until m_bInitOK is set, after which those calls
 * answer true without doing anything. Autonomous sets look up their context's own record of a
 * library file and delete that context when released; shared sets pass the record on as received.
 * In the loading and ending operations a missing context counts as nothing to do, hence true.
 */
#include "vm/context/CEnsembleComposant.h"

#include "vm/Source/CVM.h"
#include "vm/classes/CGestPOO.h"
#include "vm/context/CContexteExecution.h"
#include "vm/context/CEnumerationElementContexte.h"
#include "vm/project/CInfoEnsembleCommunPrj.h"

namespace vj {

// ---- The component face

bool CFaceComposant::bPossedeVM(IVM* piVM) {
  // Gives null for a null pointer as well as for a machine of another class. The context is tested
  // before the comparison because a machine without one would otherwise match a set without one,
  // null being equal to null.
  auto* pclVM = dynamic_cast<CVM*>(piVM);
  return pclVM != nullptr && pclVM->pclGetContexteExecution() != nullptr &&
         pclVM->pclGetContexteExecution() == m_clEnsemble.pclGetContexte();
}

IInfoProjet* CFaceComposant::vpiGetIInfoProjet() {
  CContexteExecution* pcl = m_clEnsemble.pclGetContexte();
  return pcl != nullptr ? pcl->vpclGetInfoProjet() : nullptr;
}

// ---- Internal components

CEnsembleComposantInterneBase::CEnsembleComposantInterneBase(int nType, const wchar_t* pszNom,
                                                             CInfoComposantInterne* pclDescription,
                                                             CEnsembleBase* pclParent, CContexteExecution* pclContexte)
    : CEnsembleBase(nType, pszNom, pszNom, pclContexte), m_pclDescription(pclDescription), m_pclParent(pclParent) {}

CInfoEnsemble* CEnsembleComposantInterneBase::vpclGetInfoEnsemble() const { return m_pclDescription; }

bool CEnsembleComposantInterneBase::vbChargeClasseProjet(CChargeClasseCollectionEnsemble* pclCharge, CVM* pclVM,
                                                         CXError* pclErreur) {
  // Guards against loading the same classes twice: once initialisation is done, the call succeeds
  // and pclCharge is left alone.
  if (m_bInitOK) return true;
  CContexteExecution* pcl = pclGetContexte();
  return pcl == nullptr || pcl->bChargeClasseProjet(this, pclCharge, pclVM, pclErreur);
}

bool CEnsembleComposantInterneBase::vbChargeCollectionProjet(CChargeClasseCollectionEnsemble* pclCharge,
                                                             CXError* pclErreur) {
  if (m_bInitOK) return true;
  CContexteExecution* pcl = pclGetContexte();
  return pcl == nullptr || pcl->bChargeCollectionProjet(this, pclCharge, pclErreur);
}

bool CEnsembleComposantInterneAutonome::vbOuvreAnalyse(bool, CXError*) {
  m_bAnalyseOuverte = true;
  return true;
}

bool CEnsembleComposantInterneAutonome::vbChargeClasseVJL(CFichierVJLContexte* pclVJL,
                                                          CChargeClasseCollectionEnsemble* pclCharge, CVM* pclVM,
                                                          CXError* pclErreur) {
  CContexteExecution* pcl = pclGetContexte();
  if (m_bInitOK || pcl == nullptr) return true;
  // The record received may come from another context, so the set's context is asked for its own
  // record of that file before loading. The shared variant further down skips this step.
  return pcl->bChargeClasseVJL(pcl->pclGetVJLContexte(pclVJL), this, pclCharge, pclVM, pclErreur);
}

bool CEnsembleComposantInterneAutonome::vbChargeCollectionVJL(CFichierVJLContexte* pclVJL,
                                                              CChargeClasseCollectionEnsemble* pclCharge, CVM* pclVM,
                                                              CXError* pclErreur) {
  CContexteExecution* pcl = pclGetContexte();
  if (m_bInitOK || pcl == nullptr) return true;
  // Same change of record as for the classes.
  return pcl->bChargeCollectionVJL(pcl->pclGetVJLContexte(pclVJL), this, pclCharge, pclVM, pclErreur);
}

bool CEnsembleComposantInterneAutonome::vbExecuteTerminaisonCollection(CVM* pclVM, CXError* pclErreur) {
  CContexteExecution* pcl = pclGetContexte();
  return pcl == nullptr || pcl->bExecuteTerminaisonCollection(nullptr, pclVM, pclErreur);
}

bool CEnsembleComposantInterneAutonome::vbExecuteTerminaisonClasse(CVM* pclVM, CXError* pclErreur) {
  CContexteExecution* pcl = pclGetContexte();
  // A context with no class manager has no class to end, which counts as success.
  return pcl == nullptr || pcl->pclGetGestPOO() == nullptr ||
         pcl->pclGetGestPOO()->bExecuteTerminaisonClasse(nullptr, pclVM, pclErreur);
}

bool CEnsembleComposantInterneAutonome::vbExecuteFinInit(CXError* pclErreur) {
  CContexteExecution* pcl = pclGetContexte();
  return pcl == nullptr || pcl->bExecuteFinInitContexte(pclErreur);
}

bool CEnsembleComposantInterneAutonome::vbContexteQBAutonome() {
  // Without a description the database context is taken as not independent.
  return pclGetDescription() != nullptr && pclGetDescription()->bContexteIndependant();
}

// The set keeps its pointer after the deletion, so this has to be the last operation that touches
// the context: pclGetContexte would still return the old address. Deleting a null context does
// nothing.
void CEnsembleComposantInterneAutonome::vLibereContexte() { delete pclGetContexte(); }

bool CEnsembleComposantInternePartage::vbChargeClasseVJL(CFichierVJLContexte* pclVJL,
                                                         CChargeClasseCollectionEnsemble* pclCharge, CVM* pclVM,
                                                         CXError* pclErreur) {
  CContexteExecution* pcl = pclGetContexte();
  if (m_bInitOK || pcl == nullptr) return true;
  // The record goes through unchanged, in contrast to the autonomous set.
  return pcl->bChargeClasseVJL(pclVJL, this, pclCharge, pclVM, pclErreur);
}

bool CEnsembleComposantInternePartage::vbChargeCollectionVJL(CFichierVJLContexte* pclVJL,
                                                             CChargeClasseCollectionEnsemble* pclCharge, CVM* pclVM,
                                                             CXError* pclErreur) {
  CContexteExecution* pcl = pclGetContexte();
  if (m_bInitOK || pcl == nullptr) return true;
  return pcl->bChargeCollectionVJL(pclVJL, this, pclCharge, pclVM, pclErreur);
}

// ---- External components

CEnsembleComposantExterneBase::CEnsembleComposantExterneBase(int nType, const wchar_t* pszNom,
                                                             CFichierVJLContexte* pclVJL,
                                                             CContexteExecution* pclContexte)
    : CEnsembleBase(nType, pszNom, L"", pclContexte),
      CFaceComposant(static_cast<CEnsembleBase&>(*this)),
      m_pclVJL(pclVJL) {}

void CEnsembleComposantExterneBase::_ParcourtElementEnsembleFils(CVJLFile& clFichier, const wchar_t* pszNom,
                                                                 CEnumerationElementContexte& e, int nType) {
  // Elements of a sub-set are listed only when the enumeration asks for them; otherwise the file
  // is not walked at all.
  if ((e.nGetOptions() & CEnumerationElementContexte::kOPTION_SOUS_ENSEMBLE) == 0) return;
  // Built before the walk and destroyed when the method returns, so it is in force for each call
  // of the lambda below.
  CContexteEnumeration clPrefixe(e, pszNom);
  // Each element found goes back to the receiver's vEnumereElement, which applies its prefix and
  // the rights filter before handling it. The lambda captures by reference, which holds as long as
  // the walk calls it before returning.
  clFichier.ParcourtElement([&](const wchar_t* psz, u32 n, int nFlags) { e.vEnumereElement(psz, n, nFlags); }, nullptr,
                            static_cast<u32>(nType), 1);
}

bool CEnsembleComposantExternePartage::bAppliqueGabarit() {
  // With no library file the answer is true, whereas the autonomous set answers false in that
  // case.
  return pclGetVJL() == nullptr || pclGetVJL()->pclGetFichier()->bAccepteGabarit();
}

void CEnsembleComposantExternePartage::vParcourtElementEnsembleFils(CEnumerationElementContexte& e, int nType, bool) {
  if (pclGetVJL() != nullptr) _ParcourtElementEnsembleFils(*pclGetVJL()->pclGetFichier(), pszGetNom(), e, nType);
}

namespace {

// The autonomous set reaches its library through its context and not through pclGetVJL. Callers
// must expect null, since either the context or its main library can be absent.
CFichierVJLContexte* pclVJLContexte(CContexteExecution* pcl) {
  return pcl != nullptr ? pcl->vpclGetVJLPrincipale() : nullptr;
}

}  // namespace

bool CEnsembleComposantExterneAutonome::vbContexteQBAutonome() {
  // False without a main library. The file is read through the context, so the question has to be
  // asked before vLibereContexte.
  CFichierVJLContexte* p = pclVJLContexte(pclGetContexte());
  return p != nullptr && p->pclGetFichier()->bContexteIndependant();
}

void CEnsembleComposantExterneAutonome::vLibereContexte() { delete pclGetContexte(); }

bool CEnsembleComposantExterneAutonome::vbTermineComposantExterne(CVM*, CXError* pclErreur) {
  CContexteExecution* pcl = pclGetContexte();
  // Ends the context's elements but does not free it; the deletion is left to vLibereContexte,
  // which must come afterwards.
  return pcl == nullptr || pcl->bExecuteTerminaisonContexte(pclErreur);
}

bool CEnsembleComposantExterneAutonome::bAppliqueGabarit() {
  CFichierVJLContexte* p = pclVJLContexte(pclGetContexte());
  return p != nullptr && p->pclGetFichier()->bAccepteGabarit();
}

void CEnsembleComposantExterneAutonome::vParcourtElementEnsembleFils(CEnumerationElementContexte& e, int nType, bool) {
  // Without a main library nothing is enumerated and no error is reported.
  if (CFichierVJLContexte* p = pclVJLContexte(pclGetContexte())) {
    _ParcourtElementEnsembleFils(*p->pclGetFichier(), pszGetNom(), e, nType);
  }
}

}  // namespace vj
