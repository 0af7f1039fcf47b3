/*
 * Sets up, searches and releases an execution context that has its own machine and data directory
 * and a parent to fall back on. bPrepareContexte makes the machine, which bInitQB and
 * _bOuvreAnalyse then use to reach the database context. A search enters at veGetExecContexte and
 * goes from the main library file to the other library records, then to the direct search, then to
 * the search context; 0 or 2 ends it and 1 lets it go on. The project form adds a main library
 * file and a counted project description, which also serves as the analysis description. Release
 * runs from the derived part to the common part, and m_bLibere lets the common part run once.
 */
#include "vm/context/CContexteSecondaire.h"

#include <cwchar>

#include "util/buffers/CSimpleBuffer.h"
#include "util/errors/CXError.h"
#include "vm/Source/CVM.h"
#include "vm/code/CChargeurFichierVJL.h"
#include "vm/context/CContexteElement.h"
#include "vm/context/CContexteGlobalClient.h"
#include "vm/context/CContexteQB.h"
#include "vm/context/CElementExecution.h"
#include "vm/context/CEnsembleBase.h"
#include "util/files/CEltProjetFile.h"
#include "vm/library/CVJLIndex.h"
#include "vm/project/CInfoElementEnsemble.h"
#include "vm/project/CInfoProjet.h"
#include "vm/startup/CMainVM.h"

#include "vm/startup/CDumpBuffer.h"

namespace vj {

// ---------------------------------------------------------------------------
// CContexteSecondaire

CContexteSecondaire::CContexteSecondaire(CEnsembleBase* pclEnsemble, CContexteExecution* pclParent) {
  // Both members belong to the base class, so they are assigned here and cannot stand in this
  // constructor's initializer list.
  m_pclEnsemble = pclEnsemble;
  m_pclParent = pclParent;
}

// A derived part is already destroyed at this point, so only this class's release can run. After
// an earlier TermineContexte it returns at once on m_bLibere.
CContexteSecondaire::~CContexteSecondaire() { CContexteSecondaire::_LibereTout(); }

// An empty cache means "not built yet": a parent named "A.B" and an own name "C" give "A.B.C",
// kept from then on, so a later change of either name is not seen. If both names are empty the
// cache stays empty and the name is rebuilt at each call. The pointer returned belongs to the
// member.
const wchar_t* CContexteSecondaire::vpszGetNomLogiqueComplet() {
  if (m_sNomLogiqueComplet.bEstVide()) {
    std::wstring s;
    if (m_pclParent != nullptr) {
      const wchar_t* psz = m_pclParent->vpszGetNomLogiqueComplet();
      if (psz != nullptr && psz[0] != 0) {
        s = psz;
        s += L'.';
      }
    }
    const wchar_t* pszNom = vpszGetNomLogique();
    s += pszNom != nullptr ? pszNom : L"";
    m_sNomLogiqueComplet = s.c_str();
  }
  return m_sNomLogiqueComplet.pszGet();
}

const wchar_t* CContexteSecondaire::vpszGetRepertoireExecution() {
  if (!m_sRepertoireExecution.bEstVide()) return m_sRepertoireExecution.pszGet();
  return CContexteExecution::vpszGetRepertoireExecution();
}

// The 0 given without a main machine is also one of the codes for which bInitQB prefers the
// context's own directory.
int CContexteSecondaire::s_nCodeProduit() {
  return gpclMainVM != nullptr ? gpclMainVM->nGetCodeProduitExecution() : 0;
}

// Null becomes an empty directory. A path of 261 characters or more is cut to its first 260, which
// leaves room for the terminator. The source must not lie inside m_szRepertoireDonnees, since
// wmemcpy does not accept overlapping areas.
void CContexteSecondaire::__CopieRepertoireDonnees(const wchar_t* psz) {
  if (psz == nullptr) psz = L"";
  std::size_t n = std::wcslen(psz);
  if (n >= static_cast<std::size_t>(kTAILLE_REPERTOIRE)) n = kTAILLE_REPERTOIRE - 1;
  std::wmemcpy(m_szRepertoireDonnees, psz, n);
  m_szRepertoireDonnees[n] = 0;
}

// A description of another type than CInfoEnsembleCommunPrj counts as having no analysis, just as
// a null one does.
bool CContexteSecondaire::_bAvecAnalyse() const {
  if (m_pclDescriptionAnalyse == nullptr) return false;
  const auto* p = dynamic_cast<const CInfoEnsembleCommunPrj*>(m_pclDescriptionAnalyse);
  return p != nullptr && !p->m_sAnalyse.bEstVide();
}

// The directory is copied into the member before anything is opened, because _bOuvreAnalyse
// receives that buffer and passes it on to the database context.
bool CContexteSecondaire::bInitQB(bool bAvecAnalyse, bool bForce, int eMode, CXError* pclErreur) {
  const wchar_t* pszPropre = vpszGetRepertoireExecution();
  const wchar_t* pszParent = m_pclParent != nullptr ? m_pclParent->vpszGetRepertoireDonnees() : nullptr;
  if (bAvecAnalyse && _bAvecAnalyse()) {
    const wchar_t* psz;
    switch (eMode) {
      case LOCALISE_PARENT:
        // No fallback in this mode: without a parent the pointer is null and the data directory
        // becomes empty.
        psz = pszParent;
        break;
      case LOCALISE_PROPRE:
        psz = pszPropre;
        break;
      case LOCALISE_PRODUIT: {
        const int n = s_nCodeProduit();
        // With "/own" and a parent at "/par", code 6 gives "/own" and code 5 gives "/par"; code 5
        // without a parent comes back to "/own".
        psz = (n == 0 || n == 6 || n == 20) ? pszPropre : (pszParent != nullptr ? pszParent : pszPropre);
        break;
      }
      default:
        psz = pszParent != nullptr ? pszParent : pszPropre;
        break;
    }
    __CopieRepertoireDonnees(psz);
    return _bOuvreAnalyse(m_szRepertoireDonnees, pclErreur);
  }
  __CopieRepertoireDonnees(pszParent != nullptr ? pszParent : pszPropre);
  // If an analysis is named here, the caller passed bAvecAnalyse false: the database context is
  // still made at once, but the analysis is not opened.
  if (!_bAvecAnalyse() && !bForce) return true;  // made on first use
  CThread* pclThread = gpclGlobalInfo != nullptr ? gpclGlobalInfo->m_pclThreadPrincipal : nullptr;
  return pclGetContexteQBContexte(pclThread, pclGetVMProjet(), pclErreur) != nullptr;
}

// Without an analysis name, steps 3 to 5 are skipped, yet the internal components are still asked
// to open theirs, with bAnalyse false. A failure in steps 3 to 5 returns before that last step,
// apart from the open itself, whose result is dropped.
bool CContexteSecondaire::_bOuvreAnalyse(const wchar_t* pszRepertoireDonnees, CXError* pclErreur) {
  bool bAnalyse = false;
  // 1. - 2.
  auto* pclDescription = dynamic_cast<CInfoEnsembleCommunPrj*>(m_pclDescriptionAnalyse);
  // Declared at function level so that a name returned from this buffer stays valid up to the open
  // call.
  CTString sAnalyse;
  const wchar_t* pszAnalyse =
      pclDescription != nullptr ? pclDescription->pszAnalyseEnsemble(sAnalyse, s_nCodeProduit() == 20) : nullptr;
  if (pszAnalyse != nullptr && pszAnalyse[0] != 0) {
    bAnalyse = true;
    // Null when the context has no project description of this type; the analysis is then opened
    // without password and step 5 is skipped.
    auto* pclInfo = dynamic_cast<CInfoProjet*>(vpclGetInfoProjet());
    // 3. The machine's database context opens the analysis; its answer is
    // not examined, but the context must exist.
    CThread* pclThread = gpclGlobalInfo != nullptr ? gpclGlobalInfo->m_pclThreadPrincipal : nullptr;
    CContexteQB* pclQB = pclGetContexteQBContexte(pclThread, pclGetVMProjet(), pclErreur);
    if (pclQB == nullptr) return false;
    CExecContexteQB* pclExec = pclQB->vpclGetContexteExec();
    if (pclExec != nullptr) {
      // An empty password is handed over as null, the same as no password.
      const wchar_t* pszMotDePasse = pclInfo != nullptr ? pclInfo->pszGetMotDePasseAnalyse() : nullptr;
      (void)pclExec->bHOuvreAnalyse(pszAnalyse, pszMotDePasse != nullptr && pszMotDePasse[0] != 0 ? pszMotDePasse : nullptr,
                                    nullptr);
    }
    // 4.
    if (!_bOperationContexteQB(pclInfo, pclQB, pszRepertoireDonnees, pclErreur)) return false;
    // 5.
    if (pclInfo != nullptr && pclExec != nullptr) {
      // The mode is set before bInitialise, and a refusal of either one stops the whole opening.
      if (!pclExec->bHMode(pclInfo->bModeMultiUtilisateur(), pclErreur)) return false;
      if (!pclExec->bInitialise(pclInfo->nGetValeurInitQB(), pclInfo->bGetDrapeauInitQB(),
                                pclInfo->vbGetAssistanceAutoQBActive(), pclGetVMProjet(), pclErreur)) {
        return false;
      }
    }
  }
  // 6.
  return _bOuvreAnalyseComposantInterne(bAnalyse, pclErreur);
}

// Can be called again: once a machine exists nothing is rebuilt, and the global context and
// element of the later call are ignored.
bool CContexteSecondaire::bPrepareContexte(CContexteGlobalClient* pclGlobal, CElementExecution& clElement) {
  pclGetBlocCode();
  if (pclGetVMProjet() != nullptr) return true;
  auto* pclContexte = new CContexteElement();
  pclContexte->m_pclContexteExecution = this;
  pclContexte->m_pclContexteGlobalClient = pclGlobal;
  pclContexte->m_pclEnsemble = m_pclEnsemble;
  pclContexte->m_piComposant = m_pclEnsemble != nullptr ? m_pclEnsemble->vpiGetIComposant() : nullptr;
  // The address is stored, not a copy, so the caller's element must outlive its use by the
  // machine. The project form keeps it in m_pclElement, which is destroyed after the destructor
  // body has released the machine.
  pclContexte->m_pclElementExecution = &clElement;
  // The reference held through SetVMProjet is the one _LibereTout gives back.
  SetVMProjet(CVM::s_pclCreeVM_ContexteSecondaire(pclContexte));
  return true;
}

// The flag is raised before the work starts, so a nested call made during the release, or the
// destructor after TermineContexte, does nothing more.
void CContexteSecondaire::_LibereTout() {
  if (m_bLibere) return;
  m_bLibere = true;
  LibereCommun();
  _LibereContexteThread();
  if (CVM* pclVM = pclGetVMProjet()) {
    // The machine is detached before its reference is dropped, so code run by Release finds no
    // machine through pclGetVMProjet.
    SetVMProjet(nullptr);
    pclVM->Release();
  }
}

// ---- Element lookups

int CContexteSecondaire::__eGetElementVJL(STRechercheInterne* pst, CXError* pclErreur) {
  for (int i = 0; i < nGetNbVJL(); ++i) {
    CFichierVJLContexte* p = pclGetVJL(i);
    if (p == nullptr || p->pclGetFichier() == nullptr) continue;
    CFichierVJLContexte* pclRestriction = pst->pclRestriction;
    // The restricting record itself passes by pointer comparison; another record passes if its
    // file accepts the restricting file. A restriction without a file therefore leaves just that
    // one record.
    if (pclRestriction != nullptr && p != pclRestriction &&
        (pclRestriction->pclGetFichier() == nullptr ||
         !p->pclGetFichier()->bVerifieRecherche(pclRestriction->pclGetFichier()))) {
      continue;
    }
    // Each record is searched with its own set, not with the set the caller of veGetExecContexte
    // gave.
    const int e = eGetElementVJL(p, pst, p->pclGetEnsemble(), 0, pclErreur);
    // An error stops the loop as a find does; only "not found" moves on to the next record.
    if (e != 1) return e;
  }
  return 1;
}

// A physical name wins even when the search carries a logical name as well.
int CContexteSecondaire::__eGetExecDirect(STRechercheInterne* pst, CEnsembleBase* pclEnsemble, CXError* pclErreur) {
  if (pst->pszNomPhysique != nullptr && pst->pszNomPhysique[0] != L'\0') {
    return __eGetExecDirectPhysique(pst, pclEnsemble, pclErreur);
  }
  return __eGetExecDirectLogique(pst, pclEnsemble, pclErreur);
}

int CContexteSecondaire::__eGetExecDirectLogique(STRechercheInterne* pst, CEnsembleBase* pclEnsemble,
                                                 CXError* pclErreur) {
  if (_vpclGetInfoEnsemble() == nullptr || pst->pszNomLogique == nullptr) return 1;
  CInfoElementEnsemble* pclElement = nullptr;
  CEnsembleBase* pclSet = pclEnsemble;
  CEnsembleBase* pclAutre = nullptr;
  // 0 means found in the given set, 4 found in another set returned in pclAutre, 2 an error; other
  // answers count as not found.
  const int eEnsemble = eRechercheElementEnsemble(pst->pszNomLogique, &pclElement, pclEnsemble, &pclAutre, pclErreur);
  if (eEnsemble == 2) return 2;
  if (eEnsemble == 4) {
    pclSet = pclAutre;
  } else if (eEnsemble != 0) {
    return 1;
  }
  const wchar_t* pszPhysique = pclElement != nullptr ? pclElement->vpszGetNomPhysique() : nullptr;
  if (pszPhysique == nullptr || pszPhysique[0] == L'\0') return 1;
  // The found element's physical name is searched where it lies; the
  // search is given back as it came.
  const CTString sPhysique(pszPhysique);
  const wchar_t* pszAvant = pst->pszNomPhysique;
  // The search borrows a pointer into the local sPhysique, so the former pointer must be put back
  // before returning, or the caller would keep one to a destroyed string.
  pst->pszNomPhysique = sPhysique.pszGet();
  const int e = __eGetExecDirectPhysique(pst, pclSet, pclErreur);
  pst->pszNomPhysique = pszAvant;
  return e;
}

int CContexteSecondaire::__veInitialiseBlocCodeFichierOuvert(CEltProjetFile& clFichier, STRechercheInterne* pst,
                                                             CEnsembleBase* pclEnsemble, signed char, signed char,
                                                             CXError* pclErreur) {
  const int e = __eInitialiseBlocCodePartie(&clFichier, pst->nType, pclEnsemble, pst->pclContexteElement,
                                            pst->pclElement, pclErreur);
  // Only an answer of 2 reaches the load by name. That method is virtual: the form below answers 2
  // again, but a derived class can supply another. The element it returns is not passed on.
  if (e != 2) return e;
  CElementExecution* pclElement = nullptr;
  return __veInitialiseBlocCodeFichierNom(pst->pszNomLogique, clFichier.pszGetName(), pst->nType, pclEnsemble,
                                          pclElement, pclErreur);
}

int CContexteSecondaire::__veInitialiseBlocCodeFichierNom(const wchar_t*, const wchar_t*, u32, CEnsembleBase*,
                                                          CElementExecution*& pclElement, CXError*) {
  pclElement = nullptr;
  return 2;
}

// An error at one stage ends the search at once, so it is not hidden by a find in a later stage.
int CContexteSecondaire::veGetExecContexte(STRechercheInterne* pst, CEnsembleBase* pclEnsemble, int nFlag,
                                           bool bRechercheParent, CXError* pclErreur) {
  // 1. - 3.
  int e = _veGetElementVJLPremier(pst, pclEnsemble, nFlag, pclErreur);
  if (e == 1) e = __eGetElementVJL(pst, pclErreur);
  if (e == 2) return 2;
  // 4.
  if (e == 1 && (pst->nFlags & STRechercheInterne::kSANS_DIRECT) == 0) {
    e = __eGetExecDirect(pst, pclEnsemble, pclErreur);
    if (e == 2) return 2;
  }
  if (e == 0) return 0;
  // 6.
  CContexteExecution* pclRecherche = vpclGetContexteRecherche();
  // A search tied to an element stays in this context. The comparison with this prevents a context
  // that is its own search context from calling itself without end.
  if (bRechercheParent && pst->pclElement == nullptr && pclRecherche != nullptr && pclRecherche != this) {
    // Passing true lets the search climb further, from one search context to the next.
    return pclRecherche->veGetExecContexte(pst, pclRecherche->m_pclEnsemble, nFlag, true, pclErreur);
  }
  return 1;
}

// The qualified call releases the common part alone, even on a project context; the main library
// file and description are released by CContexteSecondaireProjet::_LibereTout, at the latest in
// its destructor.
void CContexteSecondaire::TermineContexte() {
  CContexteExecution::TermineContexte();
  CContexteSecondaire::_LibereTout();
}

int CContexteSecondaire::veSauveDumpDebogageTrame(CDumpBuffer& clDump) {
  // The value returned by nDebutSection is handed to the matching FinSection. The outer section is
  // closed even when the frame fails, which keeps the nesting balanced.
  const unsigned int nExterne = clDump.nDebutSection();
  {
    const unsigned int n = clDump.nDebutSection();
    clDump.SauveUtilisationObjet(s_pclGetContexteGlobalClient(pclGetVMProjet()));
    clDump.SauveDeclarationObjet(pclGetGestPOO());
    clDump.SauveDeclarationObjet(pclGetVMProjet());
    clDump.FinSection(n);
  }
  const int e = CContexteExecution::veSauveDumpDebogageTrame(clDump);
  if (e == 0) clDump.SectionVide();
  clDump.FinSection(nExterne);
  return e;
}

int CContexteSecondaire::veSauveDumpDebogageContenu(CDumpBuffer& clDump) {
  return clDump.eSectionEncadree([&] { return CContexteExecution::veSauveDumpDebogageContenu(clDump); });
}

// ---------------------------------------------------------------------------
// CContexteSecondaireProjet

CContexteSecondaireProjet::CContexteSecondaireProjet(CEnsembleBase* pclEnsemble, CContexteExecution* pclParent)
    : CContexteSecondaire(pclEnsemble, pclParent) {}

// Releases the project part first; the base destructor then runs the common release again, which
// m_bLibere turns into a no-op.
CContexteSecondaireProjet::~CContexteSecondaireProjet() { CContexteSecondaireProjet::_LibereTout(); }

// A null file drops the record but leaves the execution directory as it was.
void CContexteSecondaireProjet::_SetVJLPrincipale(CFichierVJLPhysique* pclFichier) {
  m_pclVJLPrincipale.reset();
  if (pclFichier == nullptr) return;
  m_pclVJLPrincipale =
      std::make_unique<CFichierVJLContexte>(pclFichier, CFichierVJLContexte::VJL_PRINCIPALE, m_pclEnsemble);
  std::wstring s = pclFichier->pszGetNomFichier() != nullptr ? pclFichier->pszGetNomFichier() : L"";
  // "/app/lib/x" gives "/app/lib". A name without "/" gives an empty directory, so
  // vpszGetRepertoireExecution turns to the base class. The substring is a temporary that lives
  // until the end of the call.
  const std::size_t n = s.find_last_of(L'/');
  SetRepertoireExecution(n == std::wstring::npos ? L"" : s.substr(0, n).c_str());
}

IInfoProjet* CContexteSecondaireProjet::vpclGetInfoProjet() { return m_pclInfoProjet; }

void CContexteSecondaireProjet::vGetGUID(CTString& sSortie) {
  sSortie = L"";
  if (m_pclVJLPrincipale == nullptr) return;
  // The text form of a GUID takes 36 characters, or 38 with braces, so 40 leaves room for the
  // terminator.
  wchar_t sz[40] = {};
  m_pclVJLPrincipale->pclGetFichier()->vclGetGUID().GUIDVersChaine(sz);
  sSortie = sz;
}

// The main file should be set before the first call: the element is built once, on the link table
// and record present then, and later calls reuse it.
bool CContexteSecondaireProjet::bPrepareDepuisVJLPrincipale(CContexteGlobalClient* pclGlobal) {
  if (m_pclElement == nullptr) {
    m_pclElement = std::make_unique<CElementExecution>(
        this, m_pclVJLPrincipale != nullptr ? &m_pclVJLPrincipale->clGetDynamicLinker() : &clGetDynamicLinker(),
        m_pclVJLPrincipale.get());
  }
  return bPrepareContexte(pclGlobal, *m_pclElement);
}

bool CContexteSecondaireProjet::_bInitProjet(CContexteGlobalClient* pclGlobal, CXError* pclErreur) {
  if (m_pclVJLPrincipale == nullptr) return true;
  CFichierVJLPhysique* pclFichier = m_pclVJLPrincipale->pclGetFichier();
  CVJLIndex* p = pclFichier->pclGetIndexFileType(nullptr, nullptr, 4097);
  if (p == nullptr) return true;  // no project description
  CSimpleBuffer clBuffer;
  const u32 nLangue = pclGlobal != nullptr ? static_cast<u32>(pclGlobal->eGetLangueCourante()) : 0;
  if (!pclFichier->bGetExecutionElement(p, &clBuffer, 0, nLangue, nullptr)) {
    if (pclErreur != nullptr && pclFichier->pclErreurFichier() != nullptr) pclErreur->Copy(pclFichier->pclErreurFichier());
    return false;
  }
  auto* pclInfo = new CInfoProjet(s_nCodeProduit(), nullptr);
  // This is the reference m_pclInfoProjet owns; _LibereTout or a later reading gives it back.
  pclInfo->dwAddRef();
  if (m_pclInfoProjet != nullptr) m_pclInfoProjet->dwRelease();
  m_pclInfoProjet = pclInfo;
  // Replaces the unowned pointer that could still designate the description released just above.
  // It is set before loading, so a failed load leaves the new description in place until release.
  SetDescriptionAnalyse(pclInfo);
  bool b;
  // bCharge can fail by returning false or by throwing CXError; both end as false here, with the
  // thrown error copied for the caller.
  try {
    b = pclInfo->bCharge(&clBuffer, pclErreur);
  } catch (const CXError& cl) {
    if (pclErreur != nullptr) pclErreur->Copy(cl);
    b = false;
  }
  if (!b) return false;
  // 4. A library file without project name takes the description's.
  const wchar_t* pszNomFichier = pclFichier->pszGetNomProjet();
  if ((pszNomFichier == nullptr || pszNomFichier[0] == L'\0') && !pclInfo->m_sNomComposant.bEstVide()) {
    pclFichier->SetNomProjet(pclInfo->m_sNomComposant.pszGet());
  }
  // A library record is passed on only when there is exactly one; with none or several the
  // argument is null.
  return _bInitialiseProjet(pclInfo, pclInfo, nullptr, nGetNbVJL() == 1 ? pclGetVJL(0) : nullptr, pclErreur);
}

// The main file is unloaded while its record still gives access to it, and the machine goes last,
// in the common release. Each pointer is tested and cleared, so a second run finds nothing left to
// do.
void CContexteSecondaireProjet::_LibereTout() {
  if (m_pclVJLPrincipale != nullptr) {
    if (CChargeurFichierVJL::ms_pclChargeur != nullptr) {
      CChargeurFichierVJL::ms_pclChargeur->DechargeVJL(m_pclVJLPrincipale->pclGetFichier());
    }
    m_pclVJLPrincipale.reset();
  }
  if (m_pclInfoProjet != nullptr) {
    m_pclInfoProjet->Vide();
    m_pclInfoProjet->dwRelease();
    m_pclInfoProjet = nullptr;
    // The analysis description is the same object, held without a reference, so it must be cleared
    // along with it.
    SetDescriptionAnalyse(nullptr);
  }
  CContexteSecondaire::_LibereTout();
}

int CContexteSecondaireProjet::veGetElementVJLPrincipale(STRechercheInterne* pst, CEnsembleBase* pclEnsemble, int,
                                                         CXError* pclErreur) {
  // Answering 2 rather than 1 makes veGetExecContexte stop here instead of trying the other
  // library files; pclErreur is left untouched.
  if (m_pclVJLPrincipale == nullptr) return 2;
  return eGetElementVJL(m_pclVJLPrincipale.get(), pst, pclEnsemble, 0, pclErreur);
}

void CContexteSecondaireProjet::vRechercheElementMultiple(STRechercheMultiple* pstRecherche) {
  if (m_pclVJLPrincipale != nullptr && m_pclVJLPrincipale->pclGetFichier() != nullptr) {
    m_pclVJLPrincipale->pclGetFichier()->RechercheElementMultiple(this, pstRecherche);
  }
  // Unlike the single lookups, a find in the main file does not end this one: both sources
  // contribute.
  CContexteSecondaire::vRechercheElementMultiple(pstRecherche);
}

u32 CContexteSecondaireProjet::vdwGetTypeElement(const wchar_t* pszNom, CContexteElement* pclContexteElement) {
  if (m_pclVJLPrincipale != nullptr && m_pclVJLPrincipale->pclGetFichier() != nullptr && pszNom != nullptr) {
    if (CVJLIndex* p = m_pclVJLPrincipale->pclGetFichier()->pclGetIndex(pszNom, nullptr, nullptr)) return p->eGetType();
  }
  return CContexteSecondaire::vdwGetTypeElement(pszNom, pclContexteElement);
}

int CContexteSecondaireProjet::veChargeBlocRessource(STRechercheBlocRessource* pst, CXError* pclErreur) {
  if (m_pclVJLPrincipale != nullptr && m_pclVJLPrincipale->pclGetFichier() != nullptr) {
    const int e = m_pclVJLPrincipale->pclGetFichier()->eGetBlocRessource(pst, pclErreur);
    // An error from the main file is returned as it is; only "absent" lets the base class look.
    if (e != 1) return e;
  }
  return CContexteSecondaire::veChargeBlocRessource(pst, pclErreur);
}

bool CContexteSecondaireProjet::vbChercheComposantIntegre(const wchar_t* pszNom, vj::STOuvreVJL& st) {
  if (m_pclVJLPrincipale != nullptr && s_bGetComposantIntegreUneVJL(pszNom, st, m_pclVJLPrincipale->pclGetFichier())) {
    return true;
  }
  return CContexteSecondaire::vbChercheComposantIntegre(pszNom, st);
}

int CContexteSecondaireProjet::veSauveDumpDebogageTrame(CDumpBuffer& clDump) {
  const unsigned int nExterne = clDump.nDebutSection();
  int e;
  {
    const unsigned int n = clDump.nDebutSection();
    e = _eSauveElementExecutionDumpDebogageTrame(clDump);
    clDump.FinSection(n);
  }
  // After a failure the following parts are skipped but the outer section is still closed, and the
  // first failing code is returned.
  if (e == 0) e = CContexteSecondaire::veSauveDumpDebogageTrame(clDump);
  if (e == 0) clDump.SectionVide();
  clDump.FinSection(nExterne);
  return e;
}

int CContexteSecondaireProjet::veSauveDumpDebogageContenu(CDumpBuffer& clDump) {
  const unsigned int nExterne = clDump.nDebutSection();
  clDump.SectionVide();
  const int e = CContexteSecondaire::veSauveDumpDebogageContenu(clDump);
  if (e == 0) clDump.SectionVide();
  clDump.FinSection(nExterne);
  return e;
}

}  // namespace vj
