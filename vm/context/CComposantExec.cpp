/*
 * Runs a component in an execution context of its own, placed under a parent context. An external
 * component works from its description and its main library file, which is closed after start-up
 * and reopened around later reads. An internal component has no main file of its own and turns to
 * its parent for much of what it cannot answer. For both, the independence flag decides whether
 * database work uses a context of their own or the parent's. External components start through
 * bInitialise, internal ones through InitialiseVJL or Initialise, which create their execution
 * element.
 */
#include "vm/context/CComposantExec.h"

#include <string>

#include "util/any/CAny.h"
#include "util/strings/StringCompare.h"
#include "vm/Source/CVM.h"
#include "vm/Source/CVisiteurOperationContexte.h"
#include "vm/code/CCodeBlocExec.h"
#include "vm/code/CCodeInfo.h"
#include "vm/code/CCacheTraitement.h"
#include "vm/context/CContexteGlobalClient.h"
#include "vm/context/CIdentifiantEnsemble.h"
#include "vm/context/CTabElementMultiple.h"
#include "vm/startup/CDumpBuffer.h"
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

// SetValue goes through the kind that pclGetKind returns, so the type is set before it. The four
// bytes of n are handed over whatever nType is.
void Entier(CAny* pcl, u16 nType, u32 n) {
  pcl->__SetType(nType);
  pcl->pclGetKind()->SetValue(&n, sizeof(n));
  pcl->SetFlags(0);
}

// The database context of the parent for the thread, one reference for the
// thread record that keeps it.
CContexteQB* pclContexteQBParent(CContexteExecution* pclParent, CContexteExecution::CContexteThread* pstThread,
                                 CXError* pclErreur) {
  // Without a parent the result is null and the error is left untouched, so a null alone does not
  // mean that something failed.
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
  // Links the set back to this context, so code that holds only the set can reach it.
  if (pclEnsemble != nullptr) pclEnsemble->SetContexte(this);
}

const wchar_t* CComposantExterneExec::vpszGetNomLogique() {
  return m_pstDesc != nullptr ? m_pstDesc->m_sNom.pszGet() : L"";
}

bool CComposantExterneExec::_vbComposantEnCoursNom(const wchar_t* pszNom) {
  // A null name is compared as an empty string; without a description no name matches.
  return m_pstDesc != nullptr && STR_nCompareW(pszNom != nullptr ? pszNom : L"", m_pstDesc->m_sNom.pszGet(), 3) == 0;
}

bool CComposantExterneExec::_vbChargementVolee() {
  CFichierVJLContexte* p = vpclGetVJLPrincipale();
  return p != nullptr && p->pclGetFichier()->bChangementVolee();
}

CContexteExecution* CComposantExterneExec::vpclGetContexteRecherche() {
  // The main machine stands in for a missing parent. The global can itself be null, so a caller
  // may still get null.
  if (m_pclParent != nullptr) return m_pclParent;
  return gpclMainVM;
}

void CComposantExterneExec::vRemplitInformation(int nInfo, CAny* pclValeur, bool bAnsi) {
  CFichierVJLContexte* p = vpclGetVJLPrincipale();
  // Without a main file the value is left as the caller passed it, even for codes that the
  // description alone could answer.
  if (p == nullptr || pclValeur == nullptr) return;
  switch (nInfo) {
    case 10:
      Entier(pclValeur, 8, 5);
      break;
    case 11:
      CVJLFile::s_RemplitTexte(pclValeur, vpszGetNomLogique(), bAnsi);
      break;
    case 12:
      // Gives 1 only when a description exists and its m_nValeur is 0; a missing description gives
      // 0, like any other m_nValeur.
      Entier(pclValeur, 1, m_pstDesc != nullptr && m_pstDesc->m_nValeur == 0 ? 1 : 0);
      break;
    case 2:
      // The description's version, unless the application asks the
      // component's own library file.
      if (m_pstDesc != nullptr &&
          (gpclMainVM == nullptr || (gpclMainVM->m_nFlagsApplication & CMainVM::kAPPLICATION_VERSION_FICHIER) == 0)) {
        CVJLFile::s_RemplitTexte(pclValeur, m_pstDesc->m_sVersion.pszGet(), bAnsi);
        break;
      }
      // Reached without a description, or when the application flag is set: the library file then
      // answers code 2 itself.
      [[fallthrough]];
    default:
      p->pclGetFichier()->RemplitInformation(nInfo, pclValeur, bAnsi);
      break;
  }
}

void CComposantExterneExec::vRemplitProjetInfo(u32 nInfo, CAny* pclValeur, bool bAnsi) {
  if (pclValeur == nullptr) return;
  // A missing main file does not end the call here, since some codes need only the project info. A
  // case whose source is missing leaves the value unchanged.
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
        // Keeps what stands before the last slash: "a/b/c" gives "a/b". A name without a slash, or
        // an empty one, gives an empty text.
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
      // The component's own name wins; the project name stored in the library file serves only
      // when that name is empty or there is no project info.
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
      // The main machine answers the codes not handled here. The second test prevents endless
      // recursion if this context were itself the main machine.
      if (gpclMainVM != nullptr && gpclMainVM != static_cast<CContexteExecution*>(this)) {
        gpclMainVM->vRemplitProjetInfo(nInfo, pclValeur, bAnsi);
      }
      break;
  }
}

void CComposantExterneExec::vExecuteOperation(CVisiteurOperationContexte* pclVisiteur) {
  if (pclVisiteur == nullptr) return;
  // The visitor sees the component itself first, then its machine, then its sub-elements.
  pclVisiteur->vOperationComposant(this);
  _ExecuteOperationVM(pclVisiteur);
  _nExecuteOperationSousElement(pclVisiteur);
}

CContexteQB* CComposantExterneExec::_vpclCreeContexteQB_SansSC(CContexteThread* pstThread, CXError* pclErreur) {
  CFichierVJLContexte* p = vpclGetVJLPrincipale();
  // Only a main file that declares itself independent gets a database context built by the base
  // class. A component without a main file counts as shared and takes the parent's, with one
  // reference added.
  if (p != nullptr && p->pclGetFichier()->bContexteIndependant()) {
    return CContexteSecondaireProjet::_vpclCreeContexteQB_SansSC(pstThread, pclErreur);
  }
  return pclContexteQBParent(m_pclParent, pstThread, pclErreur);
}

// Each step that can fail returns false at once, and the steps after it do not run. The global
// client is stored first because the project initialisation and the log record both receive it.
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
  // A nonzero m_bLocalise in the description selects the component's own localisation; zero, or no
  // description, selects the product's.
  const int eMode = m_pstDesc != nullptr && m_pstDesc->m_bLocalise != 0 ? LOCALISE_PROPRE : LOCALISE_PRODUIT;
  if (!bInitQB(bIndependant, false, eMode, pclErreur)) return false;
  if (!_bOuvreAnalyseComposantInterne(_bAvecAnalyse(), pclErreur)) return false;
  // A component without a main file skips this step and still goes on to the final initialisation.
  if (pclPrincipale != nullptr) {
    if (!_bInitialiseVJL(pclPrincipale, m_pclEnsemble, nullptr, pclGetVMProjet(), pclErreur)) return false;
    // After this the file is closed, which is why the later read methods of this class call
    // bReouvre before using it and Referme afterwards.
    pclPrincipale->pclGetFichier()->Referme(1);
  }
  // The final context initialisation runs only if the project initialisation succeeded.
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
  // Done before the audit log is tested, so the scrambler gets its password even when nothing is
  // logged. The password and the key in the log record are built from the same three values: GUID,
  // log number and project name.
  vclGetEncrypteur().bSetPassword(sMotDePasse.pszGet());
  CLogAudit* pclLog = pclGlobal != nullptr ? pclGlobal->pclGetLogAudit() : nullptr;
  if (pclLog == nullptr || !pclLog->bActifLogAudit(0)) return;
  char szCle[33];
  CLogExecCommun::s_ConstruitCleContexte(szCle, sGUID.pszGet(), vwGetLogID(), pszProjet);
  CKLBIN clRecord;
  formatlog::Composant(clRecord, pclLog, vpszGetNomLogique(), vwGetLogID(), szCle, formatlog::qwMaintenant());
  pclLog->EcritLogAudit(clRecord, 0);
}

bool CComposantExterneExec::vbAutoriseElementTKX(const wchar_t* pszNom, u32 nType) {
  // Without a parent nothing restricts the element, so it is allowed.
  return m_pclParent == nullptr || m_pclParent->vbAutoriseElementContexteTKX(pszNom, nType);
}

IInfoLangue* CComposantExterneExec::vpiGetInfoLangueOuNull(eLANGUE eLangue) {
  // When the component has its own project info, that answer is final, even if null; the base
  // class is asked only without it.
  if (CInfoProjet* pcl = pclGetInfoProjetPropre()) return pcl->piGetInfoLangueOuDefaut(eLangue);
  return CContexteSecondaireProjet::vpiGetInfoLangueOuNull(eLangue);
}

CContexteQB* CComposantExterneExec::vpiUtiliseContexteQB_SansSC(CThread* pclThread, signed char bCree) {
  // The base class is tried first and gets the caller's bCree. The parent is asked only if that
  // gave nothing, bCree is nonzero and the component is shared. It is then asked with 0: with
  // bCree 1, the base receives 1 and the parent 0. With bCree 0 the search ends here with null.
  if (CContexteQB* pcl = CContexteSecondaireProjet::vpiUtiliseContexteQB_SansSC(pclThread, bCree)) return pcl;
  CFichierVJLContexte* p = vpclGetVJLPrincipale();
  const bool bPartage = p == nullptr || !p->pclGetFichier()->bContexteIndependant();
  if (bCree != 0 && bPartage && m_pclParent != nullptr) return m_pclParent->vpiUtiliseContexteQB_SansSC(pclThread, 0);
  return nullptr;
}

int CComposantExterneExec::veSauveDumpDebogageTrame(CDumpBuffer& clDump) {
  const unsigned int nExterne = clDump.nDebutSection();
  clDump.SectionVide();
  {
    // This section is opened and closed even without a description, so the number of sections does
    // not depend on it. The order of the writes below is the layout of the dump.
    const unsigned int n = clDump.nDebutSection();
    if (m_pstDesc != nullptr) {
      clDump << static_cast<u32>(m_pstDesc->m_bLocalise);
      CIdentifiantEnsemble(m_pstDesc->m_sNom.pszGet(), m_pstDesc->m_clGUID).Serialise(clDump);
      clDump << m_pstDesc->m_sNom << m_pstDesc->m_sRepertoire << m_pstDesc->m_sChemin << m_pstDesc->m_sVersion;
      clDump << static_cast<u32>(m_pstDesc->m_nFlags) << static_cast<u32>(m_pstDesc->m_nValeur);
    }
    clDump.FinSection(n);
  }
  const int e = CContexteSecondaireProjet::veSauveDumpDebogageTrame(clDump);
  // The closing empty section is written only on success (0). The outer section is closed in both
  // cases, so the nesting stays balanced after a failure.
  if (e == 0) clDump.SectionVide();
  clDump.FinSection(nExterne);
  return e;
}

int CComposantExterneExec::veSauveDumpDebogageContenu(CDumpBuffer& clDump) {
  return clDump.eSectionEncadree([&] { return CContexteSecondaireProjet::veSauveDumpDebogageContenu(clDump); });
}

int CComposantExterneExec::veGetElementVJLPrincipale(STRechercheInterne* pst, CEnsembleBase* pclEnsemble, int nFlag,
                                                     CXError* pclErreur) {
  CFichierVJLContexte* pclPrincipale = vpclGetVJLPrincipale();
  if (pclPrincipale == nullptr) return 2;
  // The section is held from reopening to closing, so another thread that takes it cannot close
  // the file in the middle of the search. It is released when the method returns.
  CSectionGeneraleSiMT clSection(CMainVM::ms_stSectionCritiqueGenerale);
  CFichierVJLPhysique* pclFichier = pclPrincipale->pclGetFichier();
  // A file that cannot be reopened gives 2, the same result as having no main file.
  if (!pclFichier->bReouvre(0, pclErreur)) return 2;
  const int e = CContexteSecondaireProjet::veGetElementVJLPrincipale(pst, pclEnsemble, nFlag, pclErreur);
  pclFichier->Referme(0);
  return e;
}

int CComposantExterneExec::veChargeBlocRessource(STRechercheBlocRessource* pst, CXError* pclErreur) {
  CFichierVJLContexte* pclPrincipale = vpclGetVJLPrincipale();
  if (pclPrincipale != nullptr) {
    int e;
    {
      CSectionGeneraleSiMT clSection(CMainVM::ms_stSectionCritiqueGenerale);
      CFichierVJLPhysique* pclFichier = pclPrincipale->pclGetFichier();
      if (!pclFichier->bReouvre(0, pclErreur)) return 2;
      e = pclFichier->eGetBlocRessource(pst, pclErreur);
      pclFichier->Referme(0);
    }
    // Only 1 lets the search go on to the base class. Any other result, whether found or failed,
    // is returned as it is.
    if (e != 1) return e;
  }
  // The call names CContexteSecondaire directly, so any version of this method in
  // CContexteSecondaireProjet is bypassed.
  return CContexteSecondaire::veChargeBlocRessource(pst, pclErreur);
}

bool CComposantExterneExec::vbRemplitBufferElement(CUnElementMultiple* pclElement, CSimpleBuffer* pclBuffer,
                                                   eLANGUE eLangue, CXError* pclErreur) {
  CFichierVJLContexte* pclPrincipale = vpclGetVJLPrincipale();
  CFichierVJLPhysique* pclFichier = pclPrincipale != nullptr ? pclPrincipale->pclGetFichier() : nullptr;
  // Reopening matters only for an element that lies in this component's own main file. Elements of
  // other files go straight to the base class.
  if (pclFichier == nullptr || pclElement == nullptr || pclElement->pclVJL != pclFichier) {
    return CContexteSecondaireProjet::vbRemplitBufferElement(pclElement, pclBuffer, eLangue, pclErreur);
  }
  if (!pclFichier->bReouvre(0, pclErreur)) return false;
  const bool b = CContexteSecondaireProjet::vbRemplitBufferElement(pclElement, pclBuffer, eLangue, pclErreur);
  pclFichier->Referme(0);
  return b;
}

// ---------------------------------------------------------------------------
// Internal components

CComposantInterneExec::CComposantInterneExec(CEnsembleBase* pclEnsemble, CInfoProjet* pclInfo,
                                             CContexteExecution* pclParent, CInfoComposantInterne* pclInterne)
    : CContexteSecondaire(pclEnsemble, pclParent), m_pclInfoProjet(pclInfo), m_pclInterne(pclInterne) {
  // Takes one reference on each object, which the destructor gives back. Both may be null.
  if (m_pclInfoProjet != nullptr) m_pclInfoProjet->dwAddRef();
  if (m_pclInterne != nullptr) m_pclInterne->dwAddRef();
  SetDescriptionAnalyse(pclInterne);
  if (pclEnsemble != nullptr) pclEnsemble->SetContexte(this);
}

CComposantInterneExec::~CComposantInterneExec() {
  // The base class frees its contents while both references are still held, so nothing it uses
  // during that work disappears under it.
  CContexteSecondaire::_LibereTout();
  if (m_pclInterne != nullptr) m_pclInterne->dwRelease();
  if (m_pclInfoProjet != nullptr) m_pclInfoProjet->dwRelease();
}

IInfoProjet* CComposantInterneExec::vpclGetInfoProjet() {
  // The component's own project info comes first, then the parent's; with neither the result is
  // null.
  if (m_pclInfoProjet != nullptr) return m_pclInfoProjet;
  return m_pclParent != nullptr ? m_pclParent->vpclGetInfoProjet() : nullptr;
}

const wchar_t* CComposantInterneExec::vpszGetNomLogique() {
  return m_pclEnsemble != nullptr ? m_pclEnsemble->pszGetNom() : L"";
}

bool CComposantInterneExec::_vbComposantEnCoursNom(const wchar_t* pszNom) {
  // The name compared is the set's, but a component without an internal description matches
  // nothing, even if the names are equal.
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
  // Same choice as for external components, with the flag read from the internal description
  // instead of a library file. Without a description the component is shared.
  if (m_pclInterne != nullptr && m_pclInterne->bContexteIndependant()) {
    return CContexteSecondaire::_vpclCreeContexteQB_SansSC(pstThread, pclErreur);
  }
  return pclContexteQBParent(m_pclParent, pstThread, pclErreur);
}

void CComposantInterneExec::InitialiseVJL(CFichierVJLContexte* pclFichier) {
  if (pclFichier == nullptr) return;
  // Builds a new file context from the caller's one, tied to this component's set. The element
  // below receives its address and that of its linker, so it must live as long as the element uses
  // them.
  auto* pcl = new CFichierVJLContexte(pclFichier, m_pclEnsemble);
  __nAjouteVJL(pcl);
  m_pclElement = std::make_unique<CElementExecution>(this, &pcl->clGetDynamicLinker(), pcl);
}

void CComposantInterneExec::Initialise(CDynamicLinker& clLinker) {
  // The start without a library file: the context's own linker must be filled from the given one
  // before the element is built on it. A later call replaces the previous element.
  clGetDynamicLinker().Deserialise(clLinker, pclGetGestPOO(), nullptr);
  m_pclElement = std::make_unique<CElementExecution>(this, &clGetDynamicLinker(), nullptr);
}

// ---- IComposantInterneExec

IQBContextExtended* CComposantInterneExec::vpiGetContexteQB() {
  CContexteQB* pcl = pclGetContexteQBPropre();
  // A component that has not yet a database context of its own, or one without an execution part,
  // gives null; the parent is not consulted.
  CExecContexteQB* pclExec = pcl != nullptr ? pcl->vpclGetContexteExec() : nullptr;
  return pclExec != nullptr ? pclExec->piGetIQBContextExtended() : nullptr;
}

IVM* CComposantInterneExec::vpiGetMainVM() { return pclGetVMProjet(); }

// ---- What an internal component takes from its parent

CCryptHomeMade& CComposantInterneExec::vclGetEncrypteur() {
  // Scrambler and log number both come from the parent, so an internal component shares the
  // parent's pair. An external component sets its own password when it is loaded.
  return m_pclParent != nullptr ? m_pclParent->vclGetEncrypteur() : CContexteSecondaire::vclGetEncrypteur();
}

u16 CComposantInterneExec::vwGetLogID() const {
  return m_pclParent != nullptr ? m_pclParent->vwGetLogID() : CContexteSecondaire::vwGetLogID();
}

bool CComposantInterneExec::_vbGetInfoTraitementNom(CChercheTraitementInterne* pclRecherche) {
  // Only a code block that already exists is searched. On a miss the search record is left
  // unchanged, so the caller can pass it on to another context.
  CCodeBlocExec* pclBloc = pclGetBlocCodeExistant();
  CCodeInfo* pclInfo =
      pclBloc != nullptr ? pclBloc->pclGetInfoTraitementMulti(pclRecherche->m_pszNom, pclRecherche->m_pszNomElement)
                         : nullptr;
  if (pclInfo == nullptr) return false;
  pclRecherche->m_pclResultat = pclInfo;
  // Tells the caller which context the procedure was found in, along with the procedure itself.
  pclRecherche->m_pclContexteResultat = this;
  return true;
}

u32 CComposantInterneExec::vdwGetTypeElement(const wchar_t* pszNom, CContexteElement* pclContexteElement) {
  const u32 n = CContexteSecondaire::vdwGetTypeElement(pszNom, pclContexteElement);
  // 0 means that the name is unknown here, and only then is the parent asked. A type found in the
  // component therefore hides the parent's element of the same name.
  if (n != 0 || m_pclParent == nullptr) return n;
  return m_pclParent->vdwGetTypeElement(pszNom, pclContexteElement);
}

bool CComposantInterneExec::vbChercheComposantIntegre(const wchar_t* pszNom, vj::STOuvreVJL& st) {
  if (CContexteSecondaire::vbChercheComposantIntegre(pszNom, st)) return true;
  return m_pclParent != nullptr && m_pclParent->vbChercheComposantIntegre(pszNom, st);
}

int CComposantInterneExec::veChargeBlocRessource(STRechercheBlocRessource* pst, CXError* pclErreur) {
  const int e = CContexteSecondaire::veChargeBlocRessource(pst, pclErreur);
  // 1 means not found, and only that passes the request to the parent. A failure in the component
  // stops the search.
  if (e != 1 || m_pclParent == nullptr) return e;
  return m_pclParent->veChargeBlocRessource(pst, pclErreur);
}

void CComposantInterneExec::vRechercheElementMultiple(STRechercheMultiple* pstRecherche) {
  // Both levels add to the same search record, unlike the lookups above, which stop at the first
  // answer.
  CContexteSecondaire::vRechercheElementMultiple(pstRecherche);
  if (m_pclParent != nullptr) m_pclParent->vRechercheElementMultiple(pstRecherche);
}

void CComposantInterneExec::vParcourtElementContexte(CEnumerationElementContexte& clEnum, int nType, bool bOption) {
  // The enumeration is left entirely to the parent; without one nothing is enumerated.
  if (m_pclParent != nullptr) m_pclParent->vParcourtElementContexte(clEnum, nType, bOption);
}

CContexteQB* CComposantInterneExec::vpiUtiliseContexteQB_SansSC(CThread* pclThread, signed char bCree) {
  if (CContexteQB* pcl = CContexteSecondaire::vpiUtiliseContexteQB_SansSC(pclThread, bCree)) return pcl;
  const bool bPartage = m_pclInterne == nullptr || !m_pclInterne->bContexteIndependant();
  // Same rule as for external components: the parent may lend its database context but is asked
  // with 0. An independent component never borrows one.
  if (bCree != 0 && bPartage && m_pclParent != nullptr) return m_pclParent->vpiUtiliseContexteQB_SansSC(pclThread, 0);
  return nullptr;
}

int CComposantInterneExec::_veGetElementVJLPremier(STRechercheInterne* pst, CEnsembleBase* pclEnsemble, int nFlag,
                                                   CXError* pclErreur) {
  // With no main file of its own, the component searches the parent's. If that parent is an
  // external component, it reopens its file and takes the critical section itself. Without a
  // parent the result is 1, not found.
  return m_pclParent != nullptr ? m_pclParent->veGetElementVJLPrincipale(pst, pclEnsemble, nFlag, pclErreur) : 1;
}

int CComposantInterneExec::veSauveDumpDebogageTrame(CDumpBuffer& clDump) {
  const unsigned int nExterne = clDump.nDebutSection();
  // Same frame as for an external component, but without the description section.
  clDump.SectionVide();
  const int e = CContexteSecondaire::veSauveDumpDebogageTrame(clDump);
  if (e == 0) clDump.SectionVide();
  clDump.FinSection(nExterne);
  return e;
}

int CComposantInterneExec::veSauveDumpDebogageContenu(CDumpBuffer& clDump) {
  const unsigned int nExterne = clDump.nDebutSection();
  clDump.SectionVide();
  const int e = CContexteSecondaire::veSauveDumpDebogageContenu(clDump);
  // As in the frame dump, the closing empty section marks success only, while the outer section is
  // closed in every case.
  if (e == 0) clDump.SectionVide();
  clDump.FinSection(nExterne);
  return e;
}

}  // namespace vj
