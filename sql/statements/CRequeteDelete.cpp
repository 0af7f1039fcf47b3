/*
 * Prints, copies and runs a DELETE, and offers static helpers that work on the wider statement
 * classes. A run either receives its filter access through xExecuteSur or creates one in
 * xCreeDataAccess; both roads end in s_xConfieAuGestionnaire, which lends the filter to the
 * statement while the table manager works. Failures on these roads are thrown as _CXErrorModule28,
 * whereas parameter replacement reports through the error manager and returns false.
 */
#include "sql/statements/CRequeteDelete.h"

#include "include/IDataAccess.h"
#include "include/ITableManager.h"
#include "sql/expressions/COpSousRequete.h"
#include "sql/expressions/CopieContexte.h"
#include "sql/module/CGestionErreur.h"
#include "sql/parser/CParserSql.h"
#include "sql/parser/SectionCritique.h"
#include "sql/module/CXErrorModule28.h"
#include "sql/statements/CParameterValueSet.h"
#include "sql/statements/CRequeteSelect.h"
#include "util/module/CRecycleurMemoire.h"

namespace vj {

CRequeteDelete::CRequeteDelete(signed char bTousUnicode, const CCompatAnsiUnicode& clCompat,
                               eOptimizerVersion eVersion, signed char bNomsPhysiques, signed char bModeExecution)
    : CCommandeSqlWhere(bTousUnicode, clCompat, eVersion, bNomsPhysiques, bModeExecution) {
  SetType(eRequeteDelete);
}

// Makes the blank statement that vxpclCopyContext has filled; the type is set here too, so both
// constructors yield a DELETE.
CRequeteDelete::CRequeteDelete() { SetType(eRequeteDelete); }

CRequeteDelete::~CRequeteDelete() = default;

// Allocation and release must name the same class and the same block limit, so that a block goes
// back to the recycler it came from.
void* CRequeteDelete::operator new(std::size_t nTaille) {
  return pAlloueRecycleOuTas<CRequeteDelete, kMAX_BLOCS_LIBRES>(nTaille);
}

void CRequeteDelete::operator delete(void* p, std::size_t nTaille) noexcept {
  LibereRecycleOuTas<CRequeteDelete, kMAX_BLOCS_LIBRES>(p, nTaille);
}

bool CRequeteDelete::bGetSQL(CXYString<wchar_t>* psTexte, signed char bAjoute) const {
  if (psTexte == nullptr) return false;
  if (bAjoute == 0) psTexte->Vide();
  psTexte->nConcat(L"DELETE ", 7);
  // The WHERE part is written only if the FROM part succeeded; on false the text is left
  // incomplete.
  return bGetSQL_FROM(psTexte) && bGetSQL_WHERE(psTexte);
}

bool CRequeteDelete::bRemplaceParamArbre(CParameterValueSet& clParametres, CGestionErreur* pclErreur) {
  // The count is taken before the base class replaces parameters, so only names abandoned by this
  // call matter. With 2 names before and 3 after, tab[2] is the one reported.
  const std::size_t nAbandons = clParametres.tabAbandons().size();
  if (!CCommandeSqlWhere::bRemplaceParamArbre(clParametres, pclErreur)) return false;
  return s_bSansConditionAbandonnee(clParametres, nAbandons, clGetTokenWhere(), pclErreur);
}

// A DELETE that lost a condition could reach more rows than written, so a single new abandoned
// name is enough to refuse it. Only the first new one is named in the error.
bool CRequeteDelete::s_bSansConditionAbandonnee(const CParameterValueSet& clParametres, std::size_t nAvant,
                                                const CInfoToken& clPosition, CGestionErreur* pclErreur) {
  const std::vector<std::wstring>& tab = clParametres.tabAbandons();
  if (tab.size() <= nAvant) return true;
  std::wstring sNom = tab[nAvant];
  // Braces are removed only as a pair: {Nom} has 5 characters and substr(1, 3) leaves Nom. The
  // size test keeps a lone brace from being read as both ends.
  if (sNom.size() >= 2 && sNom.front() == L'{' && sNom.back() == L'}') sNom = sNom.substr(1, sNom.size() - 2);
  if (pclErreur != nullptr) pclErreur->bLeveErreur(42, clPosition.stGetPosition(), sNom.c_str());
  return false;
}

void CRequeteDelete::xExecuteSur(IDataAccess* piFiltre, const wchar_t* pszNom, const CXYString<wchar_t>& sTexte,
                                 ITableManager* piTM, int nMode) {
  s_xConfieAuGestionnaire(this, piFiltre, pszNom, sTexte, piTM, nMode);
}

void CRequeteDelete::xCreeDataAccess(const wchar_t* pszNom, const CXYString<wchar_t>& sTexte, ITableManager* piTM,
                                     CCorrecteurSqlQBExec* pclCorrecteur, int nMode) {
  s_xCreeEtConfie(this, pszNom, sTexte, piTM, pclCorrecteur, nMode);
}

void CRequeteDelete::s_xCreeEtConfie(CCommandeSqlWhere* pclRequete, const wchar_t* pszNom,
                                     const CXYString<wchar_t>& sTexte, ITableManager* piTM,
                                     CCorrecteurSqlQBExec* pclCorrecteur, int nMode) {
  constexpr int kSANS_ORDRE = 1012;
  if (piTM == nullptr) throw _CXErrorModule28();
  IDataAccess* piFiltre = pclRequete->_piCreeDataAccess(piTM, 0, pclCorrecteur, nullptr, kSANS_ORDRE, nullptr);
  if (piFiltre == nullptr) throw _CXErrorModule28();
  // Gives back this function's reference on every way out, including when s_xConfieAuGestionnaire
  // throws.
  struct STRelache {
    IDataAccess* pi;
    ~STRelache() { pi->dwRelease(); }
  } stFiltre{piFiltre};
  s_xConfieAuGestionnaire(pclRequete, piFiltre, pszNom, sTexte, piTM, nMode);
}

void CRequeteDelete::s_xConfieAuGestionnaire(CCommandeSqlWhere* pclRequete, IDataAccess* piFiltre,
                                             const wchar_t* pszNom, const CXYString<wchar_t>& sTexte,
                                             ITableManager* piTM, int nMode) {
  if (piTM == nullptr || piFiltre == nullptr) throw _CXErrorModule28();
  // The sub-query operators need the main filter as well as the statement, so all are linked
  // before the table manager is called. The links are cleared when it returns, success or not,
  // because the caller may release the filter next.
  pclRequete->SetDataAccess(piFiltre);
  for (COpSousRequete* pcl : pclRequete->clGetOperateursSousRequete()) pcl->SetDataAccessPrincipale(piFiltre);
  _CXErrorModule28 clErreur;
  IDataAccess* piCree = nullptr;
  const bool b = piTM->bCreateQueryAccess(&piCree, pclRequete, pszNom, sTexte.pszGet(), static_cast<unsigned>(nMode),
                                          piFiltre, 0, &clErreur);
  pclRequete->SetDataAccess(nullptr);
  for (COpSousRequete* pcl : pclRequete->clGetOperateursSousRequete()) pcl->SetDataAccessPrincipale(nullptr);
  // The access created is not kept: it is released at once, even if the call reported failure. The
  // throw comes last so that this cleanup is done first.
  if (piCree != nullptr) piCree->dwRelease();
  if (!b) throw _CXErrorModule28(&clErreur, 1);
}

// Parses a view's code under the settings of the statement that uses it. Returns null when the
// parse fails or the first statement is not a SELECT; the parse error itself is not passed on.
CRequeteSelect* CRequeteDelete::s_xpclParseVue(const CCommandeSqlRub* pclRequete, const std::wstring& sCode) {
  CSqlErreur clErreur;
  const CCompatAnsiUnicode& clCompat = pclRequete->clGetCompatAnsiUnicode();
  CParserSql clParser(CXYString<wchar_t>(sCode.c_str()), pclRequete->vbIsTousLiterauxUnicode() ? 1 : 0, &clCompat,
                      pclRequete->eGetOptimizerVersion(), 0, &clErreur, pclRequete->vbModeExecution() ? 1 : 0, 0);
  if (!SectionCritique_bParse(&clParser)) return nullptr;
  auto* pcl = dynamic_cast<CRequeteSelect*>(clParser.pclGetRequete(0));
  // The parser is a local, so this reference keeps the SELECT alive after it is destroyed; the
  // caller must release it.
  if (pcl != nullptr) pcl->dwAddRef();
  return pcl;
}

CCommandeSqlRub* CRequeteDelete::xpclGetDuplicate(signed char) const {
  auto* pcl = new CRequeteDelete(vbIsTousLiterauxUnicode() ? 1 : 0, clGetCompatAnsiUnicode(), eGetOptimizerVersion(),
                                 vbUseTablePhysicalName() ? 1 : 0, vbModeExecution() ? 1 : 0);
  try {
    // A throw from either duplication step deletes the half-filled copy before passing the error
    // on, so the caller receives a complete statement or none.
    pcl->CCommandeSqlWhere::xDuplique(static_cast<const CCommandeSqlWhere*>(this), 0);
    // The FROM sub-queries too: a view's query, an insertion's source.
    pcl->xDupliqueSubQuery(this, 0);
  } catch (...) {
    delete pcl;
    throw;
  }
  return pcl;
}

CCommandeSql* CRequeteDelete::vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies,
                                               ICopyContextInfo* piInfo, unsigned nFlags) {
  return pclCopieContexteDans(this, new CRequeteDelete(), pclContexte, pclCopies, piInfo, nFlags);
}

}  // namespace vj
