#include "vm/context/CComposantExec.h"

#include <string>

#include "util/any/CAny.h"
#include "util/strings/StringCompare.h"
#include "vm/Source/CVM.h"
#include "vm/Source/CVisiteurOperationContexte.h"
#include "vm/context/CContexteGlobalClient.h"
#include "vm/context/CContexteQB.h"
#include "vm/context/CElementExecution.h"
#include "vm/context/CEnsembleComposant.h"
#include "vm/library/CTableauDescComposant.h"
#include "vm/project/CInfoEnsembleCommunPrj.h"
#include "vm/project/CInfoProjet.h"
#include "vm/startup/CLogAudit.h"
#include "vm/startup/CMainVM.h"
#include "vm/startup/FormatLog.h"

namespace vj {

namespace {

void Entier(CAny* pcl, u16 nType, u32 n) {
  pcl->__SetType(nType);
  pcl->pclGetKind()->SetValue(&n, sizeof(n));
  pcl->SetFlags(0);
}

// The database context of the parent for the thread, one reference for the
// thread record that keeps it.
CContexteQB* pclContexteQBParent(CContexteExecution* pclParent, CContexteExecution::CContexteThread* pstThread,
                                 CXError* pclErreur) {
  if (pclParent == nullptr) return nullptr;
  CContexteQB* pcl =
      pclParent->pclGetContexteQBContexte(pstThread != nullptr ? pstThread->pclThread : nullptr, nullptr, pclErreur);
  if (pcl != nullptr) pcl->vAjouteReference();
  return pcl;
}

}  // namespace

// ---------------------------------------------------------------------------
// External components

CComposantExterneExec::CComposantExterneExec(CEnsembleComposantExterneAutonome* pclEnsemble, CDescComposant* pstDesc,
                                             CContexteExecution* pclParent, CFichierVJLPhysique* pclFichier)
    : CContexteSecondaireProjet(pclEnsemble, pclParent), m_pstDesc(pstDesc) {
  if (pclFichier != nullptr) _SetVJLPrincipale(pclFichier);
  if (pclEnsemble != nullptr) pclEnsemble->SetContexte(this);
}

const wchar_t* CComposantExterneExec::vpszGetNomLogique() {
  return m_pstDesc != nullptr ? m_pstDesc->m_sNom.pszGet() : L"";
}

bool CComposantExterneExec::_vbComposantEnCoursNom(const wchar_t* pszNom) {
  return m_pstDesc != nullptr && STR_nCompareW(pszNom != nullptr ? pszNom : L"", m_pstDesc->m_sNom.pszGet(), 3) == 0;
}

bool CComposantExterneExec::_vbChargementVolee() {
  CFichierVJLContexte* p = vpclGetVJLPrincipale();
  return p != nullptr && p->pclGetFichier()->bChangementVolee();
}

CContexteExecution* CComposantExterneExec::vpclGetContexteRecherche() {
  if (m_pclParent != nullptr) return m_pclParent;
  return gpclMainVM;
}

void CComposantExterneExec::vRemplitInformation(int nInfo, CAny* pclValeur, bool bAnsi) {
  CFichierVJLContexte* p = vpclGetVJLPrincipale();
  if (p == nullptr || pclValeur == nullptr) return;
  switch (nInfo) {
    case 10:
      Entier(pclValeur, 8, 5);
      break;
    case 11:
      CVJLFile::s_RemplitTexte(pclValeur, vpszGetNomLogique(), bAnsi);
      break;
    case 12:
      Entier(pclValeur, 1, m_pstDesc != nullptr && m_pstDesc->m_nValeur == 0 ? 1 : 0);
      break;
    case 2:
      if (m_pstDesc != nullptr) {  // the application flag that asks the file's own answer is not kept
        CVJLFile::s_RemplitTexte(pclValeur, m_pstDesc->m_sVersion.pszGet(), bAnsi);
        break;
      }
      [[fallthrough]];
    default:
      p->pclGetFichier()->RemplitInformation(nInfo, pclValeur, bAnsi);
      break;
  }
}

void CComposantExterneExec::vRemplitProjetInfo(u32 nInfo, CAny* pclValeur, bool bAnsi) {
  if (pclValeur == nullptr) return;
  CFichierVJLContexte* p = vpclGetVJLPrincipale();
  const CVJLFile* pclFichier = p != nullptr ? p->pclGetFichier() : nullptr;
  CInfoProjet* pclInfo = pclGetInfoProjetPropre();
  const auto Texte = [&](const wchar_t* psz) { CVJLFile::s_RemplitTexte(pclValeur, psz != nullptr ? psz : L"", bAnsi); };
  switch (nInfo) {
    case 2:
      if (pclInfo != nullptr) Texte(pclInfo->m_sNomComposant.pszGet());
      break;
    case 3:
      if (pclInfo != nullptr) {
        CTString sAnalyse;
        std::wstring s = pclInfo->pszAnalyseEnsemble(sAnalyse, s_nCodeProduit() == 20) != nullptr ? sAnalyse.pszGet() : L"";
        const std::size_t n = s.find_last_of(L'/');
        Texte(n == std::wstring::npos ? L"" : s.substr(0, n).c_str());
      }
      break;
    case 4:
      if (pclFichier != nullptr) Texte(pclFichier->pszGetAdresseMail());
      break;
    case 5:
      if (pclFichier != nullptr) Texte(pclFichier->pszGetSiteInternet());
      break;
    case 8:
      if (pclFichier != nullptr) Texte(pclFichier->pszGetCheminCC());
      break;
    case 16:
      if (pclInfo != nullptr && !pclInfo->m_sNomComposant.bEstVide()) {
        Texte(pclInfo->m_sNomComposant.pszGet());
      } else if (pclFichier != nullptr) {
        Texte(pclFichier->pszGetNomProjet());
      }
      break;
    case kINFO_GUID:
      if (pclFichier != nullptr) pclFichier->RemplitGUID(pclValeur, bAnsi);
      break;
    default:
      if (gpclMainVM != nullptr && gpclMainVM != static_cast<CContexteExecution*>(this)) {
        gpclMainVM->vRemplitProjetInfo(nInfo, pclValeur, bAnsi);
      }
      break;
  }
}

void CComposantExterneExec::vExecuteOperation(CVisiteurOperationContexte* pclVisiteur) {
  if (pclVisiteur == nullptr) return;
  pclVisiteur->vOperationComposantExterne(this);
  _ExecuteOperationVM(pclVisiteur);
  _nExecuteOperationSousElement(pclVisiteur);
}

CContexteQB* CComposantExterneExec::_vpclCreeContexteQB_SansSC(CContexteThread* pstThread, CXError* pclErreur) {
  CFichierVJLContexte* p = vpclGetVJLPrincipale();
  if (p != nullptr && p->pclGetFichier()->bContexteIndependant()) {
    return CContexteSecondaireProjet::_vpclCreeContexteQB_SansSC(pstThread, pclErreur);
  }
  return pclContexteQBParent(m_pclParent, pstThread, pclErreur);
}

bool CComposantExterneExec::bInitialise(CContexteExecution* pclParent, CVM* pclVM, CXError* pclErreur) {
  CContexteGlobalClient* pclGlobal = s_pclGetContexteGlobalClient(pclVM);
  m_pclGestionnaire = pclGlobal;
  if (!_bInitProjet(pclGlobal, pclErreur)) return false;
  if (pclParent != nullptr) {
    pclParent->vChargeComposantTKX(pclParent->pclGetVMProjet(), vpszGetNomLogique());
  }
  LogChargementComposantExterne(pclGlobal);
  CFichierVJLContexte* pclPrincipale = vpclGetVJLPrincipale();
  const bool bIndependant = pclPrincipale != nullptr && pclPrincipale->pclGetFichier()->bContexteIndependant();
  const int eMode = m_pstDesc != nullptr && m_pstDesc->m_bLocalise != 0 ? LOCALISE_PROPRE : LOCALISE_PRODUIT;
  if (!bInitQB(bIndependant, false, eMode, pclErreur)) return false;
  if (!_bOuvreAnalyseComposantInterne(_bAvecAnalyse(), pclErreur)) return false;
  if (pclPrincipale != nullptr) {
    if (!_bInitialiseVJL(pclPrincipale, m_pclEnsemble, nullptr, pclGetVMProjet(), pclErreur)) return false;
    pclPrincipale->pclGetFichier()->Referme(1);
  }
  return _bExecuteInitProjet(pclErreur) && bExecuteFinInitContexte(pclErreur);
}

void CComposantExterneExec::LogChargementComposantExterne(CContexteGlobalClient* pclGlobal) {
  CFichierVJLContexte* pclPrincipale = vpclGetVJLPrincipale();
  const wchar_t* pszProjet = pclPrincipale != nullptr ? pclPrincipale->pclGetFichier()->pszGetNomProjet() : L"";
  CTString sGUID;
  vGetGUID(sGUID);
  // The scrambler of this context's records.
  CTString sMotDePasse;
  CLogExecCommun::s_ConstruitMotDePasse(sMotDePasse, sGUID.pszGet(), vwGetLogID(), pszProjet);
  vclGetEncrypteur().bSetPassword(sMotDePasse.pszGet());
  CLogAudit* pclLog = pclGlobal != nullptr ? pclGlobal->pclGetLogAudit() : nullptr;
  if (pclLog == nullptr || !pclLog->bActifLogAudit(0)) return;
  char szCle[33];
  CLogExecCommun::s_ConstruitCleContexte(szCle, sGUID.pszGet(), vwGetLogID(), pszProjet);
  CKLBIN clRecord;
  formatlog::Composant(clRecord, pclLog, vpszGetNomLogique(), vwGetLogID(), szCle, formatlog::qwMaintenant());
  pclLog->EcritLogAudit(clRecord, 0);
}

// ---------------------------------------------------------------------------
// Internal components

CComposantInterneExec::CComposantInterneExec(CEnsembleBase* pclEnsemble, CInfoProjet* pclInfo,
                                             CContexteExecution* pclParent, CInfoComposantInterne* pclInterne)
    : CContexteSecondaire(pclEnsemble, pclParent), m_pclInfoProjet(pclInfo), m_pclInterne(pclInterne) {
  if (m_pclInfoProjet != nullptr) m_pclInfoProjet->dwAddRef();
  if (m_pclInterne != nullptr) m_pclInterne->dwAddRef();
  SetDescriptionAnalyse(pclInterne);
  if (pclEnsemble != nullptr) pclEnsemble->SetContexte(this);
}

CComposantInterneExec::~CComposantInterneExec() {
  CContexteSecondaire::_LibereTout();
  if (m_pclInterne != nullptr) m_pclInterne->dwRelease();
  if (m_pclInfoProjet != nullptr) m_pclInfoProjet->dwRelease();
}

IInfoProjet* CComposantInterneExec::vpclGetInfoProjet() {
  if (m_pclInfoProjet != nullptr) return m_pclInfoProjet;
  return m_pclParent != nullptr ? m_pclParent->vpclGetInfoProjet() : nullptr;
}

const wchar_t* CComposantInterneExec::vpszGetNomLogique() {
  return m_pclEnsemble != nullptr ? m_pclEnsemble->pszGetNom() : L"";
}

bool CComposantInterneExec::_vbComposantEnCoursNom(const wchar_t* pszNom) {
  return m_pclInterne != nullptr && STR_nCompareW(pszNom != nullptr ? pszNom : L"", vpszGetNomLogique(), 3) == 0;
}

bool CComposantInterneExec::vbEditeurTabulexInterdit() {
  return m_pclInterne != nullptr && m_pclInterne->bContexteIndependant();
}

void CComposantInterneExec::vExecuteOperation(CVisiteurOperationContexte* pclVisiteur) {
  if (pclVisiteur == nullptr) return;
  pclVisiteur->vOperationComposantInterne(this);
  _ExecuteOperationVM(pclVisiteur);
  _nExecuteOperationSousElement(pclVisiteur);
}

CContexteQB* CComposantInterneExec::_vpclCreeContexteQB_SansSC(CContexteThread* pstThread, CXError* pclErreur) {
  if (m_pclInterne != nullptr && m_pclInterne->bContexteIndependant()) {
    return CContexteSecondaire::_vpclCreeContexteQB_SansSC(pstThread, pclErreur);
  }
  return pclContexteQBParent(m_pclParent, pstThread, pclErreur);
}

void CComposantInterneExec::InitialiseVJL(CFichierVJLContexte* pclFichier) {
  if (pclFichier == nullptr) return;
  auto* pcl = new CFichierVJLContexte(pclFichier, m_pclEnsemble);
  __nAjouteVJL(pcl);
  m_pclElement = std::make_unique<CElementExecution>(this, &pcl->clGetDynamicLinker(), pcl);
}

void CComposantInterneExec::Initialise(CDynamicLinker& clLinker) {
  clGetDynamicLinker().Deserialise(clLinker, pclGetGestPOO(), nullptr);
  m_pclElement = std::make_unique<CElementExecution>(this, &clGetDynamicLinker(), nullptr);
}

}  // namespace vj
