#include "vm/classes/CKLClass.h"

#include "vm/classes/CInfoPropriete.h"
#include "vm/startup/CDumpBuffer.h"
#include "vm/types/CMemoireKL.h"
#include "vm/variables/CInstanceClasse.h"

namespace vj {

namespace {

// One level of a class's walk in a debugger dump: its bases, its members,
// the closing section.
int nSauveDumpNiveau(const CKLCommunClass& clClasse, CDumpBuffer& cl, const unsigned char* pby, IGestType* piGestType) {
  const int nNbBase = clClasse.nGetNbBase();
  cl << static_cast<u32>(nNbBase);
  int nResultat = 0;
  for (int i = 0; i < nNbBase && nResultat == 0; ++i) {
    const CInfoBase* pclBase = clClasse.pclGetBase(i);
    const unsigned int nDebut = cl.nDebutSection();
    const CKLCommunClass* pclClasseBase = pclBase != nullptr ? pclBase->pclGetClass() : nullptr;
    cl.SetString(pclClasseBase != nullptr ? pclClasseBase->clGetNom().pszGet() : L"");
    if (pclClasseBase != nullptr) {
      nResultat = nSauveDumpNiveau(*pclClasseBase, cl, pby + pclBase->nOffset, piGestType);
    } else {
      cl << static_cast<u32>(0);
      cl.SectionValeurVide();
    }
    cl.FinSectionValeur(nDebut);
  }
  for (int i = 0; i < clClasse.nGetNbMembre() && nResultat == 0; ++i) {
    const CInfoMembre* pclMembre = clClasse.pclGetMembreIndice(i);
    if (pclMembre == nullptr || pclMembre->bGlobal()) continue;  // static members live in the class's block
    const unsigned int nDebut = cl.nDebutSection();
    cl.SetString(pclMembre->clNomStandard.pszGet());
    // The class's own part follows its bases.
    nResultat = CMemoireKL::eSauveDumpDebogageValeur(cl, pby + clClasse.nGetTailleBase() + pclMembre->nOffset,
                                                     pclMembre->clType, piGestType);
    cl.FinSectionValeur(nDebut);
  }
  cl.SectionValeurVide();
  return nResultat;
}

}  // namespace

int CKLClass::veSauveDumpDebogageMembre(CDumpBuffer& cl, const unsigned char* pbyMembres, IGestType* piGestType) {
  const unsigned int nDebut = cl.nDebutSection();
  cl.SetString(clGetNom().pszGet());
  const int nResultat = pbyMembres != nullptr ? nSauveDumpNiveau(*this, cl, pbyMembres, piGestType) : 0;
  cl.FinSectionValeur(nDebut);
  return nResultat;
}

CCodeTraitement* CKLClass::vpclGetTraitement(u32, u32) { return nullptr; }

CCodeTraitement* CAccesPropriete::pclGetTraitement(u32 nGenre) {
  CCodeTraitement*& pcl = nGenre == kGENRE_TRAITEMENT_GETTER ? m_pclGetter : m_pclSetter;
  if (pcl == nullptr && m_pclClasse != nullptr && m_pclDescription != nullptr) {
    const u32 nId = m_pclDescription->nGetIdTraitement(nGenre);
    if (nId != 0) pcl = m_pclClasse->vpclGetTraitement(nId, nGenre);
  }
  return pcl;
}

bool CKLClass::s_bLibereInstance(CInstanceClasse* pclInstance, int nFlags, CVM* pclVM) {
  if (pclInstance == nullptr) return false;
  if ((nFlags & kLIBERE_TOTAL_SEUL) == 0 &&
      (pclInstance->nRetireReferenceLangage() == 0 || (nFlags & kLIBERE_FORCE) != 0)) {
    // The last language reference: the instance ends for the language while
    // the reference being given back still holds its block.
    CKLClass* pclClasse = pclInstance->pclGetClasse();
    if (pclClasse != nullptr && (pclInstance->dwGetEtat() & CInstanceClasse::kETAT_DESTRUCTEUR) == 0) {
      pclInstance->SetEtat(CInstanceClasse::kETAT_DESTRUCTEUR);
      pclInstance->AvantDestructeur(pclVM);
      pclClasse->vTermineInstance(pclInstance, pclVM);
      pclInstance->ApresDestructeur(pclVM);
    }
  }
  pclInstance->LibereReferenceFaible();
  return true;
}

}  // namespace vj
