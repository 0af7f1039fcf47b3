// The main machine's interfaces for the other libraries (machine data,
// editor client, global factory, main machine), its settings (alphabet,
// fields without spaces, user-interface library, native-access product),
// the end-of-initialisation hook, the element enumeration list and the
// topology collector's calls at launch and at the end.
#include <string>

#include "include/IInfoLocale.h"
#include "include/IInterfaceObjetIHM.h"
#include "include/IManagerEtat.h"
#include "util/errors/CXError.h"
#include "util/errors/ModuleInfo.h"
#include "util/strings/StringCompare.h"
#include "vm/Source/CVM.h"
#include "vm/components/CGestComposante.h"
#include "vm/components/CLibShop.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/module/ErrorDef0.h"
#include "vm/objects/CDescriptionLiaison.h"
#include "vm/objects/CKLObjetComposante.h"
#include "vm/objects/CLiaisonCible.h"
#include "vm/objects/CLiaisonSource.h"
#include "vm/project/CInfoProjet.h"
#include "vm/startup/CGlobalInfo.h"
#include "vm/startup/CMainVM.h"
#include "vm/types/CTypeCommun.h"
#include "vm/types/CompteMT.h"

namespace vj {

namespace {

// The internal error of a type that no component declares.
constexpr int kLIEU_TYPE_INCONNU = 124;
constexpr int kDETAIL_TYPE_INCONNU = 7471;
// The internal error of an alphabet that the user-interface refuses.
constexpr int kLIEU_ALPHABET_REFUSE = 126;
constexpr int kREFUS_IHM = -1;

}  // namespace

// ---- Machine data ------------------------------------------------------------------------

unsigned long CMainVM::dwCompile(STCompile* pstCompile, CXError* pclErreur) {
  return dwCompileTraitement(pstCompile, pclErreur);
}


int CMainVM::nOperationThread(unsigned int nOperation) {
  switch (nOperation) {
    case OPTHREAD_PREPARE:
      s_InitThread();
      return 1;
    case OPTHREAD_SUPPRIME:
      s_TermThread();
      return 1;
    case OPTHREAD_DEBUT_EXTERNE:
      s_InitThread();
      ActiveMTEnCours();
      return bCreeThreadExterne(kTHREAD_EXTERNE_LIBRAIRIE, m_pclErreurPrincipale.get()) ? 1 : 0;
    case OPTHREAD_FIN_EXTERNE: {
      const bool b = bDetruitThreadExterne(kTHREAD_EXTERNE_LIBRAIRIE, m_pclErreurPrincipale.get());
      s_TermThread();
      return b ? 1 : 0;
    }
    default:
      return 0;
  }
}

// ---- Global factory ------------------------------------------------------------------------

IKLObjetComposante* CMainVM::vpiAssocieObjetComposante(IObjetComposante* piObjet) {
  return CKLObjetComposante::s_piAssocie(piObjet);
}

ILiaisonSource* CMainVM::vpiCreeLiaisonSource(IObjetSource* piSource) { return new CLiaisonSource(piSource); }

ILiaisonCible* CMainVM::vpiCreeLiaisonCible(IObjetCible* piCible) { return CLiaisonCible::s_piCreeLiaisonCible(piCible); }

CXYString<wchar_t> CMainVM::vcsRenommeLiaisonSource(const wchar_t* pszSource, const wchar_t* pszAncien,
                                                    const wchar_t* pszNouveau) {
  return CXYString<wchar_t>(CDescriptionLiaison::s_RenommeLiaisonSource(pszSource, pszAncien, pszNouveau).c_str());
}

const CTypeCommun* CMainVM::vpiGetType(const wchar_t* pszNom, CXError* pclErreur) {
  const CTypeCommun* pcl = pszNom != nullptr ? CGestComposante::s_clGet().vpclGetTypeParNom(pszNom) : nullptr;
  if (pcl == nullptr && pclErreur != nullptr) {
    RemplitErreurInterne(pclErreur, kLIEU_TYPE_INCONNU, kDETAIL_TYPE_INCONNU);
    pclErreur->AddDebugMessagePrintf(L"%ls", pszNom != nullptr ? pszNom : L"");
  }
  return pcl;
}

bool CMainVM::vbRemplitErreur(CXError* pclErreur, int nNumero, int nType1, int nType2) {
  const CTypeCommun clType1(static_cast<u16>(nType1));
  const CTypeCommun clType2(static_cast<u16>(nType2));
  CVM* pclVM = gpclGlobalInfo != nullptr ? gpclGlobalInfo->m_pclVMProjet : nullptr;
  if (pclVM == nullptr) {
    // No machine runs yet: the error without its types.
    constexpr int kRESULTAT_MEMOIRE = 100;
    if (pclErreur != nullptr) {
      pclErreur->SetUserError(&gstMyModuleInfo0,
                              nNumero == kRESULTAT_MEMOIRE ? ERR_VM_MEMOIRE_OPERATION : ERR_VM_OPERATION);
    }
    return false;
  }
  return pclVM->bRemplitErreur(pclErreur, nullptr, nNumero, nType1 == -1 ? nullptr : &clType1, nullptr,
                               nType2 == -1 ? nullptr : &clType2, nullptr);
}

// ---- Settings ------------------------------------------------------------------------------

bool CMainVM::vbChangeAlphabet(int nAlphabet, int nSous, int* pnAncien, int* pnAncienSous, CXError* pclErreur) {
  int nAncien = 0;
  unsigned int nAncienLangue = 0;
  if (!CContexteGlobalClient::vbChangeAlphabet(nAlphabet, static_cast<unsigned int>(nSous), nAncien, nAncienLangue,
                                               pclErreur)) {
    return false;
  }
  const int nAncienSous = static_cast<int>(nAncienLangue);
  if (pnAncien != nullptr) *pnAncien = nAncien;
  if (pnAncienSous != nullptr) *pnAncienSous = nAncienSous;
  if (nAncien == nAlphabet && nAncienSous == nSous) return true;
  if (IInfoLocale* pi = CInformationDLL::ms_piInfoLocale) pi->vSetCurrentLocale(nAlphabet, pi->vnGetCurrentLCID());
  if (m_pclLibShop != nullptr) m_pclLibShop->ChangeLangue();
  if (m_piObjetIHM != nullptr && m_piObjetIHM->vnChangeAlphabet(nAlphabet, nSous) == kREFUS_IHM) {
    RemplitErreurInterne(pclErreur, kLIEU_ALPHABET_REFUSE, nAlphabet);
    return false;
  }
  if (m_piManagerEtat != nullptr) m_piManagerEtat->vSetAlphabet(nAlphabet, nSous);
  return true;
}

bool CMainVM::vbSetAlphabet(int nAlphabet, int nSous) {
  int nAncien = 0;
  int nAncienSous = 0;
  if (!vbChangeAlphabet(nAlphabet, nSous, &nAncien, &nAncienSous, m_pclErreurPrincipale.get())) return false;
  return nAncien != nAlphabet || nAncienSous != nSous;
}

void CMainVM::vSetChampSansEspace(bool bSansEspace) {
  CContexteGlobalClient::vSetChampSansEspace(bSansEspace);
  if (m_piManagerEtat != nullptr) m_piManagerEtat->vSetChampSansEspace(bSansEspace);
}

void CMainVM::SetRepertoireTKX(const wchar_t* pszRepertoire, const wchar_t* pszRepertoireDroits) {
  m_strRepertoireTKX = pszRepertoire != nullptr ? pszRepertoire : L"";
  m_strRepertoireDroits = pszRepertoireDroits != nullptr ? pszRepertoireDroits : L"";
}

IInfoProjet* CMainVM::vpiGetInfoProjet() { return m_pclInfoProjet; }

void CMainVM::ListeDLL(std::wstring& s) {
  s.clear();
  if (m_pclLibShop != nullptr) m_pclLibShop->ListeDLL(s, (m_nModeLancement & kMODE_TEST) != 0);
}

void CMainVM::OBJ_Utilise(const wchar_t* pszNom) {
  m_strOBJUtilise = pszNom != nullptr ? pszNom : L"";
  m_bOBJUtilise = true;
}

void CMainVM::TermineOBJ() {
  if (m_piObjetIHM != nullptr) m_piObjetIHM->vFermeTouteFenetre();
}

void CMainVM::FermeTouteFenetre() { TermineOBJ(); }

void CMainVM::TermineETA() {
  if (m_piManagerEtat != nullptr) m_piManagerEtat->vTermine();
}

void CMainVM::SetNomProduitAccesNatif(const wchar_t* pszNom) {
  if (m_pclLibShop != nullptr) m_pclLibShop->SetNomProduitAccesNatif(pszNom);
}

void CMainVM::SetVersionProduitAccesNatif(const wchar_t* pszVersion) {
  if (m_pclLibShop != nullptr) m_pclLibShop->SetVersionProduitAccesNatif(pszVersion);
}

void CMainVM::__FinInit(u32 a, u32 b) {
  if (m_pfnFinInit != nullptr) m_pfnFinInit(m_pParametreFinInit, a, b);
}

void CMainVM::s_FinInit(u32 a, u32 b) {
  if (gpclMainVM != nullptr) gpclMainVM->__FinInit(a, b);
}

int CMainVM::nAfficheErreur(const CXError* pclErreur) {
  return nAfficheErreur(nullptr, pclErreur, 0, 0, 0, static_cast<int>(eGetLangueCourante()), nullptr);
}

// ---- Topology collector ------------------------------------------------------------------

void CMainVM::InitCollecteurTopo(const wchar_t* pszNomProgramme, const wchar_t* pszCheminProgramme) {
  m_clCollecteurTopo.Init(pszNomProgramme, pszCheminProgramme, m_strNomProjet.pszGet());
}

void CMainVM::CollecteurTopoVJLPrincipale(bool bCollecteInactive, const wchar_t* pszVersion) {
  if (bCollecteInactive) {
    m_clCollecteurTopo.SetActif(false);
    m_clCollecteurTopo.Term();
    return;
  }
  m_clCollecteurTopo.InitVersion(pszVersion);
}

// ---- Element enumeration ------------------------------------------------------------------

int CEnumerationElementDirect::_veEnumereElement(const wchar_t* pszNom, unsigned int, unsigned int nFlags) {
  const std::wstring sNom = pszNom != nullptr ? pszNom : L"";
  if ((nFlags & kSANS_DOUBLON) != 0) {
    constexpr unsigned int kSANS_CASSE_NI_ACCENT = 3;
    for (const std::wstring& s : m_tabNoms) {
      if (STR_nCompareW(s.c_str(), sNom.c_str(), kSANS_CASSE_NI_ACCENT) == 0) return 0;
    }
  }
  m_tabNoms.push_back(sNom);
  return 0;
}

}  // namespace vj
