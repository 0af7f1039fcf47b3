/*
 * Carries a view statement from the parser's setters to the table manager: the setters store the
 * name, options and queries, the check decides whether the statement may stand where it is to run,
 * and xExecute hands over either a refresh or a full definition. The query as parsed serves the
 * placement, the check and the regenerated statement text, while the stored text and the
 * dependencies are read from the bound copy. A table manager must be set before xExecute, and a
 * definition also needs its query and bound copy, or the run throws. A refusal by the table
 * manager is thrown as the error object it filled.
 */
#include "sql/statements/CRequeteCreateView.h"

#include <cwchar>
#include <new>
#include <string>

#include "include/ITTableau.h"
#include "include/ITableManager.h"
#include "sql/expressions/CCorrecteurSql.h"
#include "sql/module/CGestionErreur.h"
#include "sql/module/ErrorDef28.h"
#include "sql/module/ErreurSQL.h"
#include "sql/statements/CRequeteSelect.h"

namespace vj {

namespace {

constexpr unsigned kCV_FAMILLE = 170;
constexpr unsigned kCV_SANS_GESTIONNAIRE = 1;
constexpr unsigned kCV_SANS_COPIE = 2;
// Outside the editor, a server and an external database.
constexpr int kCV_ERREUR_LOCALE = 73;

// The names of the tables as the table manager reads them.
class CV_CTableauNoms final : public ITTableau<const wchar_t*> {
 public:
  explicit CV_CTableauNoms(const CTStringArray& tab) : m_tab(tab) {}
  int vnGetVersionITTableau() override { return 1; }
  // Nothing to free: the adapter is a local of __xExecuteCreate and dies with that call.
  void vRelease() override {}
  int vnGetNbElement() override { return m_tab.nGetNbElement(); }
  const wchar_t* vGetElement(int i) override {
    // An index outside the array gives null instead of reading past its end.
    return i >= 0 && i < m_tab.nGetNbElement() ? m_tab[i]->pszGet() : nullptr;
  }

 private:
  // Borrowed: the array must outlive the adapter and keep its names while the table manager reads
  // them.
  const CTStringArray& m_tab;
};

// Null or empty text adds nothing. A non-zero result from nConcat becomes std::bad_alloc, so
// bGetSQL can chain calls without testing each one.
void CV_Ajoute(CXYString<wchar_t>* ps, const wchar_t* psz) {
  if (psz != nullptr && *psz != 0 && ps->nConcat(psz, static_cast<int>(std::wcslen(psz))) != 0)
    throw std::bad_alloc();
}

}  // namespace

CRequeteCreateView::CRequeteCreateView(signed char bUnicode, const CCompatAnsiUnicode& clCompat,
                                       eOptimizerVersion eVersion)
    : CCommandeSql(bUnicode, clCompat, eVersion, 0) {
  m_eType = eRequeteCreateView;
}

CRequeteCreateView::~CRequeteCreateView() {
  if (m_pclRequete != nullptr) m_pclRequete->dwRelease();
  if (m_pclCopieLiee != nullptr) m_pclCopieLiee->dwRelease();
}

void CRequeteCreateView::CreateView(bool bMaterialisee, bool bAlter, const wchar_t* pszNom,
                                    const CInfoToken& clPosition) {
  m_eGenre = bMaterialisee ? kVUE_MATERIALISEE : kVUE;
  m_bAlter = bAlter ? 1 : 0;
  m_sNom = CXYString<wchar_t>(pszNom != nullptr ? pszNom : L"");
  m_clPositionNom = clPosition;
}

void CRequeteCreateView::RefreshMaterializedView(const wchar_t* pszNom, const CInfoToken& clPosition,
                                                 bool bAvecDonnees) {
  m_eGenre = kRAFRAICHISSEMENT;
  m_sNom = CXYString<wchar_t>(pszNom != nullptr ? pszNom : L"");
  m_clPositionNom = clPosition;
  m_bAvecDonnees = bAvecDonnees ? 1 : 0;
}

void CRequeteCreateView::AjouteAlias(const wchar_t* pszAlias) {
  m_tabAlias.emplace_back(pszAlias != nullptr ? pszAlias : L"");
}

void CRequeteCreateView::SetAnaGuidAndVersion(const wchar_t* pszTexte) {
  std::wstring s(pszTexte != nullptr ? pszTexte : L"");
  // Only the ends are trimmed; an apostrophe inside the text stays. For 'ab' with its two
  // apostrophes, nDebut is 1 and the last kept index is 2, so substr(1, 2) gives ab. Text that is
  // empty or made of apostrophes alone finds no start and is stored empty.
  const std::size_t nDebut = s.find_first_not_of(L'\'');
  if (nDebut == std::wstring::npos) {
    s.clear();
  } else {
    s = s.substr(nDebut, s.find_last_not_of(L'\'') - nDebut + 1);
  }
  m_sUUID = CXYString<wchar_t>(s.c_str());
}

void CRequeteCreateView::SetRequete(CRequeteSelect* pclRequete, const CInfoToken& clPositionColonnes,
                                    bool bCheckOption, bool bAvecDonnees) {
  // When the query passed is the one already held, the release is skipped, so the pointer stored
  // next is not one just given up.
  if (m_pclRequete != nullptr && m_pclRequete != pclRequete) m_pclRequete->dwRelease();
  m_pclRequete = pclRequete;
  m_clPositionColonnes = clPositionColonnes;
  m_bCheckOption = bCheckOption ? 1 : 0;
  m_bAvecDonnees = bAvecDonnees ? 1 : 0;
}

void CRequeteCreateView::SetCopieLiee(CRequeteSelect* pclCopie) {
  if (m_pclCopieLiee != nullptr && m_pclCopieLiee != pclCopie) m_pclCopieLiee->dwRelease();
  m_pclCopieLiee = pclCopie;
}

void CRequeteCreateView::vTerm(signed char bComplet) {
  // The flag is up only while the two queries are being ended: a call that comes back here through
  // one of their links returns at once instead of recursing forever. It is lowered afterwards, so
  // a later vTerm runs again.
  if ((byGetFlags() & kEN_TERMINAISON) != 0) return;
  SetFlag(kEN_TERMINAISON, true);
  if (m_pclRequete != nullptr) m_pclRequete->vTerm(bComplet);
  if (m_pclCopieLiee != nullptr) m_pclCopieLiee->vTerm(bComplet);
  SetFlag(kEN_TERMINAISON, false);
}

ICommandeSql* CRequeteCreateView::vpiGetReqSource() {
  // The bound copy takes precedence once it is set; before that, callers get the query as parsed,
  // or null when there is none.
  if (m_pclCopieLiee != nullptr) return m_pclCopieLiee;
  return m_pclRequete;
}

const wchar_t* CRequeteCreateView::__pszNomInstruction() const {
  switch (m_eGenre) {
    case kVUE_MATERIALISEE: return L"CREATE MATERIALIZED VIEW";
    case kRAFRAICHISSEMENT: return L"REFRESH MATERIALIZED VIEW";
    default: return L"CREATE VIEW";
  }
}

bool CRequeteCreateView::bVerifiePlacement(CCorrecteurSql* pclCorrecteur, CQuiExecute* pclPlacement) {
  // The query is asked first and may fill the placement; its result is ignored. Raising m_bDecide
  // afterwards closes the question, so a second call leaves the placement as it is.
  if (pclPlacement != nullptr && !pclPlacement->m_bDecide && !vbIsModeOptim()) {
    // A REFRESH has no query to decide where it runs.
    if (m_eGenre != kRAFRAICHISSEMENT && m_pclRequete != nullptr)
      (void)m_pclRequete->bVerifiePlacement(pclCorrecteur, pclPlacement);
    pclPlacement->m_bDecide = 1;
  }
  return true;
}

bool CRequeteCreateView::bVerification(CCorrecteurSql* pclCorrecteur) {
  const bool bServeur = vbExecuteOnQuillbaseServer();
  if ((pclCorrecteur != nullptr && pclCorrecteur->vbIsTypeEdit()) || bServeur || vbExecuteExternal()) {
    // Reached in the editor or for an external database too, but the tables are gathered only when
    // the statement runs on a server. InitTabFichierRequete has to come before the list is read.
    if (bServeur && m_pclRequete != nullptr) {
      // The server opens the query's tables with this statement's.
      m_pclRequete->InitTabFichierRequete(0, 0);
      const CTStringArray& tabRequete = m_pclRequete->clGetTabFichierRequete();
      CTStringArray& tabPropres = clGetTabFichiers();
      for (int i = 0; i < tabRequete.nGetNbElement(); ++i)
        if (!tabPropres.Ajoute(tabRequete[i]->pszGet())) throw std::bad_alloc();
    }
    return true;
  }
  CGestionErreur* pclErreur = pclCorrecteur != nullptr ? pclCorrecteur->pclGetErreur() : nullptr;
  // Without a corrector or its error manager the statement is still refused, only with no error
  // recorded.
  if (pclErreur != nullptr) (void)pclErreur->bLeveErreur(kCV_ERREUR_LOCALE, m_clPositionNom.stGetPosition(),
                                                          __pszNomInstruction());
  return false;
}

bool CRequeteCreateView::bGetSQL(CXYString<wchar_t>* psTexte, signed char bAjoute) const {
  if (psTexte == nullptr) return false;
  if (!bAjoute) psTexte->Vide();
  if (m_eGenre == kRAFRAICHISSEMENT) {
    CV_Ajoute(psTexte, L"REFRESH MATERIALIZED VIEW ");
    CV_Ajoute(psTexte, m_sNom.pszGet());
    if (!m_bAvecDonnees) CV_Ajoute(psTexte, L" WITH NO DATA");
    return true;
  }
  CV_Ajoute(psTexte, m_bAlter ? L"ALTER " : L"CREATE ");
  CV_Ajoute(psTexte, m_eGenre == kVUE_MATERIALISEE ? L"MATERIALIZED VIEW " : L"VIEW ");
  CV_Ajoute(psTexte, m_sNom.pszGet());
  CV_Ajoute(psTexte, L" ");
  // With aliases a and b, view v gives "CREATE VIEW v (a, b) AS " before the query; without
  // aliases the parentheses are left out.
  if (!m_tabAlias.empty()) {
    CV_Ajoute(psTexte, L"(");
    for (std::size_t i = 0; i < m_tabAlias.size(); ++i) {
      if (i > 0) CV_Ajoute(psTexte, L", ");
      CV_Ajoute(psTexte, m_tabAlias[i].pszGet());
    }
    CV_Ajoute(psTexte, L") ");
  }
  CV_Ajoute(psTexte, L"AS ");
  // The 1 makes the query append to the text, where 0 would erase the prefix written above. On
  // failure psTexte keeps that prefix, so a caller must not use it after false.
  if (m_pclRequete == nullptr || !m_pclRequete->bGetSQL(psTexte, 1)) return false;
  if (m_bCheckOption) CV_Ajoute(psTexte, L" WITH CHECK OPTION");
  if (m_eGenre == kVUE_MATERIALISEE && !m_bAvecDonnees) CV_Ajoute(psTexte, L" WITH NO DATA");
  return true;
}

CXYString<wchar_t> CRequeteCreateView::csGetViewSQL() {
  if (m_pclCopieLiee == nullptr || m_pclRequete == nullptr) return CXYString<wchar_t>();
  // Both conversions change the queries themselves, and the copy's must come before its bGetSQL,
  // since the text is generated from the names it then holds.
  m_pclRequete->ConvertTableToPhysicalName(m_piTableManager, 0);
  m_pclCopieLiee->ConvertTableToPhysicalName(m_piTableManager, 1);
  m_pclCopieLiee->AddFromSubQueryInTabFromAndProcessSubQueryInJoin();
  CXYString<wchar_t> s;
  // A failed generation may leave partial text in s, so it is replaced by an empty string.
  if (!m_pclCopieLiee->bGetSQL(&s, 0)) s = CXYString<wchar_t>();
  return s;
}

void CRequeteCreateView::xExecute() {
  if (m_piTableManager == nullptr)
    xThrowErrorSQL(kCV_FAMILLE, kCV_SANS_GESTIONNAIRE, ERRSQL_REQUETE, L"no database context for the view");
  if (m_eGenre == kRAFRAICHISSEMENT) {
    _CXErrorModule28 clErreur;
    if (!m_piTableManager->vbRefreshView(m_sNom.pszGet(), m_bAvecDonnees, &clErreur)) throw clErreur;
    return;
  }
  __xExecuteCreate();
}

void CRequeteCreateView::__xExecuteCreate() {
  // The stored text and the dependencies are the bound copy's: the query
  // as parsed names tables the database may not know by those names.
  if (m_pclCopieLiee == nullptr || m_pclRequete == nullptr)
    xThrowErrorSQL(kCV_FAMILLE, kCV_SANS_COPIE, ERRSQL_NON_SUPPORTE);
  // Called before GetTableDependancy because it converts the copy's tables to physical names: the
  // dependencies are read from the copy in that state.
  const CXYString<wchar_t> sTexte = csGetViewSQL();
  CTStringArray tabTables;
  m_pclCopieLiee->GetTableDependancy(&tabTables);
  CV_CTableauNoms clTables(tabTables);
  _CXErrorModule28 clErreur;
  if (!m_piTableManager->vbCreateView(m_sNom.pszGet(), m_sUUID.pszGet(), m_bAlter,
                                      m_eGenre == kVUE_MATERIALISEE ? 1 : 0, m_bAvecDonnees, m_bCheckOption,
                                      sTexte.pszGet(), &clTables, &clErreur))
    throw clErreur;
}

}  // namespace vj
