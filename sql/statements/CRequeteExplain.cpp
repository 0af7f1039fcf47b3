/*
 * Turns the plan of a SELECT into a one-row result that the caller reads like any other data
 * access. xpclCreeDataAccess drives the run: the query manager plans the SELECT, __xsGetExplain
 * has the plan written as XML text, __xpiCreeSortie stores that text in a memory table, and a
 * snapshot of the table is returned. The table manager must be set before that call, because
 * planning and both result objects go through it. Verification, placement, parameter replacement
 * and termination mostly pass on to the SELECT held. Interfaces obtained on the way sit in small
 * guards, so an exception at any step still gives them back.
 */
#include "sql/statements/CRequeteExplain.h"

#include <cwchar>
#include <new>

#include "include/IDataAccess.h"
#include "include/IGestionnaireXML.h"
#include "include/IItemData.h"
#include "include/ILibShop.h"
#include "include/INoeudXML.h"
#include "include/IQBDataSourceDescription.h"
#include "include/IQBItemDescription.h"
#include "include/IQBUtil.h"
#include "include/ITableManager.h"
#include "sql/expressions/CopieContexte.h"
#include "sql/manager/CRequeteManager.h"
#include "sql/manager/CSQLManager.h"
#include "sql/module/ErrorDef28.h"
#include "sql/module/ErreurSQL.h"
#include "sql/statements/CRequeteSelect.h"
#include "util/containers/CHashTableBounce.h"
#include "util/errors/ModuleInfo.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo28;

namespace {

// The family and numbers of the errors raised here through xThrowErrorSQL. The number tells which
// step failed: 1 before planning, 2 no plan came back, 3 no item or table description, 4 no memory
// table or no column in it, 5 no snapshot.
constexpr unsigned kEX_FAMILLE = 174;
constexpr unsigned kEX_SANS_REQUETE = 1;
constexpr unsigned kEX_SANS_PLAN = 2;
constexpr unsigned kEX_SANS_DESCRIPTION = 3;
constexpr unsigned kEX_SANS_SORTIE = 4;
constexpr unsigned kEX_SANS_VUE = 5;
// The SELECT is planned without being filled; of the execution options
// 0x01, 0x04 and 0x20 (verify), never 0x02 (run now), which would read its
// rows.
constexpr int kEX_MODE_PLAN = 0x1000000;
constexpr int kEX_OPTIONS_PLAN = 0x25;
// The component of this library, for the messages of the shop.
constexpr int kEX_COMPOSANTE_SQL = 28;
// The result table: one text item of the engine's kind 15, a memory table
// (data type 55) opened with its rows kept in memory.
constexpr int kEX_TYPE_ITEM = 15;
constexpr int kEX_TAILLE_ITEM = 8;
constexpr int kEX_TYPE_DONNEES = 55;
constexpr int kEX_ACCES = 2;
constexpr u64 kEX_OPTIONS_OUVERTURE = 0x20000000;
// A dynamic value of a shared 8-bit string.
constexpr int kEX_ANY_CHAINE_ANSI = 19;

// The references given back at the end.
struct EX_STDescription {
  // Null means nothing is held. A guard must not be copied, since both copies would release the
  // same reference.
  IQBDescription* pi = nullptr;
  ~EX_STDescription() {
    if (pi != nullptr) pi->nExternalRelease();
  }
};
// Setting pi to null before the end of the scope passes the reference on to the caller instead of
// releasing it; both methods that return a data access end that way.
struct EX_STAcces {
  IDataAccess* pi = nullptr;
  ~EX_STAcces() {
    if (pi != nullptr) pi->dwRelease();
  }
};
struct EX_STGestionnaire {
  IGestionnaireXML* pi = nullptr;
  ~EX_STGestionnaire() {
    if (pi != nullptr) pi->vRelease();
  }
};
struct EX_STDocument {
  IDocumentXML* pi = nullptr;
  ~EX_STDocument() {
    if (pi != nullptr) pi->vRelease();
  }
};

}  // namespace

CRequeteExplain::CRequeteExplain(signed char bUnicode, const CCompatAnsiUnicode& clCompat,
                                 eOptimizerVersion eVersion)
    : CCommandeSql(bUnicode, clCompat, eVersion, 0) {
  m_eType = eRequeteExplain;
}

CRequeteExplain::CRequeteExplain() = default;

CRequeteExplain::~CRequeteExplain() {
  if (m_pclRequete != nullptr) m_pclRequete->dwRelease();
}

void CRequeteExplain::SetRequete(CRequeteSelect* pclRequete) {
  // Setting the SELECT already held releases nothing, so the pointer kept below stays valid. Null
  // is accepted and leaves the statement without a SELECT.
  if (m_pclRequete != nullptr && m_pclRequete != pclRequete) m_pclRequete->dwRelease();
  m_pclRequete = pclRequete;
}

void CRequeteExplain::vTerm(signed char bComplet) {
  // The flag is raised while the SELECT terminates, so a call that comes back here in the meantime
  // returns at once instead of recursing.
  if ((byGetFlags() & kEN_TERMINAISON) != 0) return;
  SetFlag(kEN_TERMINAISON, true);
  if (m_pclRequete != nullptr) m_pclRequete->vTerm(bComplet);
  SetFlag(kEN_TERMINAISON, false);
}

ICommandeSql* CRequeteExplain::piGetExplainSource() {
  return m_pclRequete != nullptr ? static_cast<ICommandeSql*>(m_pclRequete) : nullptr;
}

bool CRequeteExplain::bRemplaceParamArbre(CParameterValueSet& clValeurs, CGestionErreur* pclErreur) {
  // Without a SELECT there is nothing to replace, which counts as success.
  return m_pclRequete == nullptr || m_pclRequete->bRemplaceParamArbre(clValeurs, pclErreur);
}

bool CRequeteExplain::bGetSQL(CXYString<wchar_t>* psTexte, signed char bAjoute) const {
  if (psTexte == nullptr) return false;
  if (!bAjoute) psTexte->Vide();
  if (psTexte->nConcat(L"EXPLAIN ", 8) != 0) throw std::bad_alloc();
  // The SELECT is told to append (1); with 0 it would be asked to start from an empty text and the
  // prefix would be lost. Without a SELECT the result is false, though the text already holds the
  // prefix.
  return m_pclRequete != nullptr && m_pclRequete->bGetSQL(psTexte, 1);
}

bool CRequeteExplain::bVerifiePlacement(CCorrecteurSql* pclCorrecteur, CQuiExecute* pclPlacement) {
  // A placement already decided, or a statement in optimisation mode, is left untouched. Otherwise
  // the SELECT states its needs, its own answer is ignored, and the placement is marked as decided
  // so that later callers keep it.
  if (m_pclRequete != nullptr && pclPlacement != nullptr && !pclPlacement->m_bDecide && !vbIsModeOptim()) {
    (void)m_pclRequete->bVerifiePlacement(pclCorrecteur, pclPlacement);
    pclPlacement->m_bDecide = 1;
  }
  return true;
}

bool CRequeteExplain::bVerification(CCorrecteurSql*) {
  // The SELECT itself is checked when the manager plans it; on a server,
  // its tables are opened with this statement's.
  if (m_pclRequete != nullptr && vbExecuteOnQuillbaseServer()) {
    // The SELECT's file list is built first, then merged into this statement's. A name already
    // present is skipped: with A in this list and A, B in the SELECT's, only B is added, and a
    // second verification adds nothing.
    m_pclRequete->InitTabFichierRequete(1, 1);
    const CTStringArray& tabRequete = m_pclRequete->clGetTabFichierRequete();
    CTStringArray& tabPropres = clGetTabFichiers();
    for (int i = 0; i < tabRequete.nGetNbElement(); ++i) {
      const wchar_t* psz = tabRequete[i]->pszGet();
      if (tabPropres.nRecherche(psz, 0, 0) < 0 && !tabPropres.Ajoute(psz)) throw std::bad_alloc();
    }
  }
  return true;
}

IDataAccess* CRequeteExplain::xpclCreeDataAccess(CRequeteManager* pclManager, const wchar_t* pszNom, int) {
  if (m_pclRequete == nullptr || pclManager == nullptr || m_piTableManager == nullptr)
    xThrowErrorSQL(kEX_FAMILLE, kEX_SANS_REQUETE, ERRSQL_REQUETE, L"EXPLAIN has no query to plan");
  // 1-3. The SELECT planned under its own name, nothing run.
  if (m_pclRequete->eGetTypeRequete() == eRequeteSelect) m_pclRequete->SetNomRequete(kNOM_PLAN);
  // The explain mark and the table manager are put on the SELECT before the query manager receives
  // it, since planning works on the statement as it stands then.
  m_pclRequete->SetExplain(true);
  m_pclRequete->vSetTableManager(m_piTableManager);
  // The plan's access is held until this method returns, well past the writing of its text, and is
  // released on every way out.
  EX_STAcces stPlan{
      pclManager->xpclGetTableAccesQuery(kNOM_PLAN, kEX_MODE_PLAN, m_piTableManager, m_pclRequete, kEX_OPTIONS_PLAN)};
  if (stPlan.pi == nullptr) xThrowErrorSQL(kEX_FAMILLE, kEX_SANS_PLAN, ERRSQL_REQUETE, kNOM_PLAN);
  // 4. Its plan as text.
  const CXYString<char> sTexte = __xsGetExplain(stPlan.pi);
  // 5-6. The one-row table of the text.
  EX_STAcces stSortie{__xpiCreeSortie(sTexte)};
  // 7-8. Its snapshot under the caller's name, filled.
  IDataAccess* piVue = m_piTableManager->xpiGetNewSnapShot(pszNom != nullptr ? pszNom : L"", stSortie.pi, L"*", 0);
  if (piVue == nullptr) xThrowErrorSQL(kEX_FAMILLE, kEX_SANS_VUE, ERRSQL_INTERNE, L"EXPLAIN");
  // The reference added next is the one the caller will own. Until the snapshot is filled the
  // guard holds it, so an error in xHExecuteVue gives it back.
  EX_STAcces stVue{piVue};
  piVue->dwAddRef();
  piVue->SetQueryMode();
  piVue->xHExecuteVue(nullptr);
  stVue.pi = nullptr;
  return piVue;
}

CXYString<char> CRequeteExplain::__xsGetExplain(IDataAccess* piPlan) {
  _CXErrorModule28 clErreur;
  ILibShop* piShop = CInformationDLL::ms_piLibShop;
  EX_STGestionnaire stGestionnaire{static_cast<IGestionnaireXML*>(
      piShop != nullptr ? piShop->pGetInterface4(IGestionnaireXML::kOBJET, IGestionnaireXML::kCOMPOSANTE,
                                                 IGestionnaireXML::kVERSION, true, IGestionnaireXML::kNOM,
                                                 kEX_COMPOSANTE_SQL, &clErreur)
                        : nullptr)};
  // The null test comes first, so the version is only asked of a component that exists. One older
  // than kVERSION_DOCUMENT is refused like a missing one, because documents are created through it
  // below.
  if (stGestionnaire.pi == nullptr || stGestionnaire.pi->vnGetVersionIGestionnaireXML() <
                                          IGestionnaireXML::kVERSION_DOCUMENT) {
    // A shop that gave no reason: the component's name says what is missing.
    if (clErreur.eGetErrorLevel() == CXError::ERRORLEVEL_NONE)
      clErreur.SetUserError(&gstMyModuleInfo28, ERRSQL_FONCTION, IGestionnaireXML::kNOM);
    throw clErreur;
  }
  // Declared after the component's guard, so the document is released before the component that
  // created it.
  EX_STDocument stDocument{stGestionnaire.pi->vpiCreeDocument(&clErreur)};
  if (stDocument.pi == nullptr) throw clErreur;
  if (INoeudXML* piRacine = stDocument.pi->vpiCreeRacine("explain")) {
    try {
      piPlan->vExplain(piRacine);
    } catch (...) {
      // The root has no guard of its own: it is released here when vExplain throws, and after the
      // block otherwise.
      piRacine->vRelease();
      throw;
    }
    piRacine->vRelease();
  }
  CXYString<char> sTexte;
  CContenuXMLSortie<CXYString<char>> clSortie(&sTexte);
  if (!stDocument.pi->vbEcrit(&clSortie, IDocumentXML::kECRITURE_INDENTEE, &clErreur)) {
    // A failure that left no error behind is taken as lack of memory: the output object returns
    // false when its string cannot grow, and does not fill the error.
    if (clErreur.eGetErrorLevel() == CXError::ERRORLEVEL_NONE) throw std::bad_alloc();
    throw clErreur;
  }
  return sTexte;
}

IDataAccess* CRequeteExplain::__xpiCreeSortie(const CXYString<char>& sTexte) {
  IQBUtil* piUtil = m_piTableManager->piGetQBUtil();
  // The table manager's own utility object is preferred; the library-wide one serves when it has
  // none.
  if (piUtil == nullptr) piUtil = CSQLManager::s_piGetQBUtil();
  _CXErrorModule28 clErreur;
  EX_STDescription stItem{static_cast<IQBItemDescription*>(piUtil != nullptr ? piUtil->piGetQBItemDescription()
                                                                             : nullptr)};
  EX_STDescription stTable{
      static_cast<IQBDataSourceDescription*>(piUtil != nullptr ? piUtil->piGetQBDataSourceDescription() : nullptr)};
  if (stItem.pi == nullptr || stTable.pi == nullptr)
    xThrowErrorSQL(kEX_FAMILLE, kEX_SANS_DESCRIPTION, ERRSQL_INTERNE, L"EXPLAIN");
  auto* piItem = static_cast<IQBItemDescription*>(stItem.pi);
  auto* piTable = static_cast<IQBDataSourceDescription*>(stTable.pi);
  // The chain stops at the first call that fails, with its reason in clErreur. The item has its
  // name, type and size before the table takes it, and the table's description is completed last.
  if (!piItem->bSetName(L"EXPLAIN", &clErreur) || !piItem->bSetType(kEX_TYPE_ITEM, &clErreur) ||
      !piItem->bSetLogicalSize(kEX_TAILLE_ITEM, &clErreur) || !piTable->bAddItem(piItem, &clErreur) ||
      !piTable->bSetLogicalName(L"EXPLAIN", &clErreur) || !piTable->bSetDataType(kEX_TYPE_DONNEES, &clErreur) ||
      !piTable->vbCompleteDescription(&clErreur))
    throw clErreur;
  IDataAccess* pi = m_piTableManager->vxpiGetNewDataAccess(piTable, nullptr);
  if (pi == nullptr) xThrowErrorSQL(kEX_FAMILLE, kEX_SANS_SORTIE, ERRSQL_INTERNE, L"EXPLAIN");
  // Same hand-over as for the snapshot: the reference added here is held by the guard while the
  // table is opened and filled, then passes to the caller.
  EX_STAcces stSortie{pi};
  pi->dwAddRef();
  pi->xHOuvre(kEX_ACCES, kEX_OPTIONS_OUVERTURE, nullptr);
  IItemData* piValeur = pi->piGetItemData(L"EXPLAIN");
  if (piValeur == nullptr) xThrowErrorSQL(kEX_FAMILLE, kEX_SANS_SORTIE, ERRSQL_INTERNE, L"EXPLAIN");
  CAny clTexte;
  clTexte.__SetType(kEX_ANY_CHAINE_ANSI);
  CXYString<char> sCopie(sTexte);
  clTexte.pclGetKind()->SetValue(&sCopie);
  clTexte.SetFlags(0);
  // The value is placed in the current record first; xHAjoute then adds that record, which makes
  // the single row.
  piValeur->xSetValue(&clTexte, -1, 0);
  pi->xHAjoute(0, nullptr, nullptr);
  stSortie.pi = nullptr;
  return pi;
}

CCommandeSql* CRequeteExplain::vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies,
                                                ICopyContextInfo* piInfo, unsigned nFlags) {
  // The new statement is empty; its content comes from vxCopyContext.
  return pclCopieContexteDans(static_cast<CCommandeSql*>(this), static_cast<CCommandeSql*>(new CRequeteExplain()),
                              pclContexte, pclCopies, piInfo, nFlags);
}

void CRequeteExplain::vxCopyContext(CContext* pclContexte, CCommandeSql* pclSourceBase, CHashTableBounce* pclCopies,
                                    ICopyContextInfo* piInfo, unsigned nFlags) {
  CCommandeSql::vxCopyContext(pclContexte, pclSourceBase, pclCopies, piInfo, nFlags);
  auto* pclSource = static_cast<CRequeteExplain*>(pclSourceBase);
  if (pclSource->m_piTableManager != nullptr) {
    ITableManager* pi = nullptr;
    // A copy of the table manager already made during this context copy is reused; a new one is
    // made only when none is found. The pointer is stored without taking a reference, as it is
    // only borrowed.
    if (!pclSource->m_piTableManager->bGetInterfaceHashReference(&pi, pclCopies, nFlags))
      pi = pclSource->m_piTableManager->vxpiCopyContext(pclCopies, piInfo, nFlags);
    m_piTableManager = pi;
  }
  if (pclSource->m_pclRequete != nullptr) {
    void* pv = nullptr;
    CCommandeSql* pclCopie = nullptr;
    // The table of copies is searched by the address of the CCommandeSql part, hence the cast. A
    // SELECT already copied is shared rather than copied twice; without a table of copies a new
    // one is made.
    if (pclCopies != nullptr && pclCopies->bGetElement(static_cast<CCommandeSql*>(pclSource->m_pclRequete), &pv, nullptr))
      pclCopie = static_cast<CCommandeSql*>(pv);
    else
      pclCopie = pclSource->m_pclRequete->vxpclCopyContext(pclContexte, pclCopies, piInfo, nFlags);
    if (pclCopie == nullptr) throw std::bad_alloc();
    // SetRequete takes over a reference, so one is added first, whether the copy was found or just
    // made. The destructor gives it back.
    pclCopie->dwAddRef();
    SetRequete(static_cast<CRequeteSelect*>(pclCopie));
  }
}

}  // namespace vj
