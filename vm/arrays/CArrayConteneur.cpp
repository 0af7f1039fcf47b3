#include "vm/arrays/CArrayConteneur.h"

#include "util/errors/CXError.h"
#include "vm/arrays/CObjetTableau.h"
#include "vm/module/ErrorDef0.h"
#include "vm/objects/CGeneriqueObjet.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

CArrayConteneur::CArrayConteneur(CObjetTableau* pclTableau, CVM* pclVM) : m_pclTableau(pclTableau), m_pclVM(pclVM) {
  if (m_pclTableau != nullptr) m_pclTableau->vAddRef();
}

CArrayConteneur::~CArrayConteneur() {
  if (m_pclTableau != nullptr) m_pclTableau->LibereReference(m_pclVM);
}

// ---- CGeneriqueConteneur ----------------------------------------------------------------------------

int CArrayConteneur::vnGetNbElement_USC() const { return m_pclTableau->vnGetNbElement_USC(); }

u32 CArrayConteneur::veSupprimeTout_USC(CVM* pclVM, CXError* pclErreur) {
  return m_pclTableau->veSupprimeTout_USC(pclVM, pclErreur);
}

u32 CArrayConteneur::veModifieContenuCompat12_USC(const STTabAny& tab, CVM* pclVM, CXError* pclErreur) {
  return m_pclTableau->veModifieContenuCompat12_USC(tab, pclVM, pclErreur);
}

u32 CArrayConteneur::veSommeMembre_USC(CAny& clResultat, const wchar_t* pszMembre, CVM* pclVM, CXError* pclErreur) {
  int nNb = 0;
  return m_pclTableau->veSommeMembre_USC(clResultat, pszMembre, nNb, pclVM, pclErreur);
}

int CArrayConteneur::vbUneOuDeuxDimensions_USC() {
  const int n = m_pclTableau->nGetNbDim();
  return n == 1 || n == 2 ? 1 : 0;
}

u32 CArrayConteneur::veSommeColonne_USC(CAny& clResultat, int nColonne, CVM* pclVM, CXError* pclErreur) {
  int nNb = 0;
  return m_pclTableau->veSommeColonne_USC(clResultat, nColonne, nNb, pclVM, pclErreur);
}

// ---- CGeneriqueCollection ---------------------------------------------------------------------------

CGeneriqueObjet* CArrayConteneur::vpclGetElement_USC(int n, CVM* pclVM, CXError* pclErreur) {
  XISectionCritiqueRelease clSection;
  if (CObjetTableau::s_eValideAcces(m_pclTableau, CObjetTableau::kDEMANDE_ERREUR, clSection, pclVM, pclErreur) != 0) {
    return nullptr;
  }
  if (m_pclTableau->nGetNbDim() != 1) {
    if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_TABLEAU_PAS_UNE_DIMENSION);
    return nullptr;
  }
  const int nIndice = n + 1;
  return m_pclTableau->__pclGetAccesseurElement_USC<CGeneriqueObjet>(nullptr, 1, 1, &nIndice, pclVM, pclErreur);
}

CTypeCommun CArrayConteneur::vclGetTypeElement_USC() { return CTypeCommun(m_pclTableau->clGetTypeElement()); }

// ---- CGeneriqueConteneurModifiable -------------------------------------------------------------------

u32 CArrayConteneur::veInsereElement_USC(CSLevel* pclValeur, CSLevel* pclPosition, CVM* pclVM, CXError* pclErreur) {
  return m_pclTableau->veInsereElement_USC(pclValeur, pclPosition, pclVM, pclErreur);
}

u32 CArrayConteneur::veSupprimeElement_USC(CSLevel* pclPosition, CVM* pclVM, CXError* pclErreur, int& bSupprime) {
  return m_pclTableau->veSupprimeElement_USC(pclPosition, pclVM, pclErreur, bSupprime);
}

u32 CArrayConteneur::veInsereElementVide_USC(CSLevel* pclPosition, CVM* pclVM, CXError* pclErreur) {
  return m_pclTableau->veInsereElementVide_USC(pclPosition, pclVM, pclErreur);
}

u32 CArrayConteneur::veDeplaceElement_USC(CSLevel* pclDe, CSLevel* pclVers, int nMode, CVM* pclVM,
                                          CXError* pclErreur) {
  return m_pclTableau->veDeplaceElement_USC(pclDe, pclVers, nMode, pclVM, pclErreur);
}

u32 CArrayConteneur::veTrieElementValeur_USC(bool bCroissant, int nColonne, u32 nOptions, CVM* pclVM,
                                             CXError* pclErreur) {
  return m_pclTableau->veTrieElementValeur_USC(bCroissant ? 1 : 0, nColonne, static_cast<int>(nOptions), pclVM,
                                               pclErreur);
}

u32 CArrayConteneur::veTrieMembre_USC(const wchar_t* pszCritere, u32 nOptions, CVM* pclVM, CXError* pclErreur) {
  return m_pclTableau->veTrieMembre_USC(pszCritere, static_cast<int>(nOptions), pclVM, pclErreur);
}

u32 CArrayConteneur::veTrieProcedure_USC(CObjetProcedure* pclProcedure, CVM* pclVM, CXError* pclErreur) {
  return m_pclTableau->veTrieProcedure_USC(pclProcedure, pclVM, pclErreur);
}

u32 CArrayConteneur::veSupprimeDoublonMembre_USC(const wchar_t* pszCritere, CVM* pclVM, CXError* pclErreur) {
  return m_pclTableau->veSupprimeDoublonMembre_USC(pszCritere, 0, pclVM, pclErreur);
}

// ---- CGeneriqueCollectionModifiable ------------------------------------------------------------------

u32 CArrayConteneur::veAjouteElement_USC(CSLevel* pclValeur, CAny* pclResultat, CVM* pclVM, CXError* pclErreur) {
  return m_pclTableau->veAjouteElement_USC(pclValeur, pclResultat, pclVM, pclErreur);
}

u32 CArrayConteneur::veAjouteConteneur_USC(CSLevel* pclValeur, CAny* pclResultat, CVM* pclVM, CXError* pclErreur) {
  return m_pclTableau->veAjouteConteneur_USC(pclValeur, pclResultat, pclVM, pclErreur);
}

u32 CArrayConteneur::veAjouteElementVide_USC(CAny* pclResultat, CVM* pclVM, CXError* pclErreur) {
  return m_pclTableau->veAjouteElementVide_USC(nullptr, pclResultat, 0, pclVM, pclErreur);
}

// ---- CGeneriqueTableau -------------------------------------------------------------------------------

u32 CArrayConteneur::veAjouteLigneVide_USC(CAny* pclResultat, CVM* pclVM, CXError* pclErreur) {
  return m_pclTableau->veAjouteLigneVide_USC(pclResultat, pclVM, pclErreur);
}

u32 CArrayConteneur::veAjouteLigne_USC(CSLevel* pclValeurs, int nNb, CAny* pclResultat, CVM* pclVM,
                                       CXError* pclErreur) {
  return m_pclTableau->veAjouteLigne_USC(pclValeurs, nNb, pclResultat, pclVM, pclErreur);
}

u32 CArrayConteneur::veInsereLigneVide_USC(CSLevel* pclPosition, CVM* pclVM, CXError* pclErreur) {
  return m_pclTableau->veInsereLigneVide_USC(pclPosition, pclVM, pclErreur);
}

u32 CArrayConteneur::veInsereLigne_USC(CSLevel* pclValeurs, int nNb, CSLevel* pclPosition, CVM* pclVM,
                                       CXError* pclErreur) {
  return m_pclTableau->veInsereLigne_USC(pclValeurs, nNb, pclPosition, pclVM, pclErreur);
}

u32 CArrayConteneur::veSupprimeLigne_USC(CSLevel* pclPosition, CVM* pclVM, CXError* pclErreur) {
  return m_pclTableau->veSupprimeLigne_USC(pclPosition, pclVM, pclErreur);
}

u32 CArrayConteneur::veDeplaceLigne_USC(CSLevel* pclDe, CSLevel* pclVers, int nMode, CVM* pclVM, CXError* pclErreur) {
  return m_pclTableau->veDeplaceLigne_USC(pclDe, pclVers, nMode, pclVM, pclErreur);
}

// ---- CGeneriqueConteneurConcatenable -----------------------------------------------------------------

u32 CArrayConteneur::veInsereConteneur_USC(CSLevel* pclValeur, CSLevel* pclPosition, CVM* pclVM,
                                           CXError* pclErreur) {
  return m_pclTableau->veInsereConteneur_USC(pclValeur, pclPosition, pclVM, pclErreur);
}

}  // namespace vj
