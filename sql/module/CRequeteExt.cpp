/*
 * Fills a driver's view of a whole statement in one of two ways. For an analysed statement, xInit
 * takes a reference, normalises the WHERE and HAVING conditions into separate value tables and
 * copies the clause places. For other texts it only collects the binary memo values as parameters.
 * The expression getters later read the held statement and go through the base's view cache.
 */
#include "sql/module/CRequeteExt.h"

#include <cwctype>
#include <string>

#include "include/ICommandeSql.h"
#include "sql/expressions/COpExpression.h"
#include "sql/module/ScanMemoSQL.h"
#include "sql/statements/CCommandeSql.h"

namespace vj {

namespace {

// Guards both xInit and pclGetExpressionFiltre, so that they agree on which kinds have a
// condition.
bool bAvecWhere(int eType) {
  return eType == ICommandeSql::kSELECT || eType == ICommandeSql::kUPDATE || eType == ICommandeSql::kDELETE;
}

// The memo scanner, freed when the holder goes.
struct STScanner {
  STVJMSEtat* pst = VJMS_Alloc();
  STScanner() = default;
  STScanner(const STScanner&) = delete;
  STScanner& operator=(const STScanner&) = delete;
  ~STScanner() { VJMS_Free(pst); }
};

}  // namespace

CRequeteExt::~CRequeteExt() {
  if (m_pclRequete != nullptr) m_pclRequete->dwRelease();
}

void CRequeteExt::xInit(const CXYString<wchar_t>& sTexte, CCommandeSql* pclRequete, bool bAnalysee,
                        ITableManager* piTables) {
  m_piTables = piTables;
  m_sTexte = sTexte;
  if (!bAnalysee || pclRequete == nullptr) {
    _bAnalyseVJMemoBinaire(sTexte);
    return;
  }
  // The new reference is taken before the old one is dropped, so giving the statement already held
  // does not destroy it.
  pclRequete->dwAddRef();
  if (m_pclRequete != nullptr) m_pclRequete->dwRelease();
  m_pclRequete = pclRequete;
  pclRequete->clGetQuiExecute().m_bTableExterne = 1;
  m_piColonnes = pclRequete->piGetEnumInfoRubrique();
  const int eType = pclRequete->eGetType();
  if (!bAvecWhere(eType)) return;
  if (COpExpression* pclWhere = pclRequete->pclGetWhere()) {
    // Normalising into a local string leaves m_sCondition unchanged if vxNormalize throws; the
    // value table may by then be partly filled.
    CXYString<wchar_t> s;
    pclWhere->vxNormalize(&s, &m_tabValeurs);
    m_sCondition = s;
  }
  m_nWhereDebut = pclRequete->nGetWhereClauseStart();
  m_nWhereFin = pclRequete->nGetWhereClauseStop();
  // UPDATE and DELETE end here: their other places keep the initial 0.
  if (eType != ICommandeSql::kSELECT) return;
  if (COpExpression* pclHaving = pclRequete->pclGetHaving()) {
    CXYString<wchar_t> s;
    pclHaving->vxNormalize(&s, &m_tabValeursHaving);
    m_sConditionHaving = s;
  }
  // The stop is the clause's last place, so one is added to stand just after it: a FROM clause
  // stopping at 14 gives 15.
  m_nNouveauWhere = pclRequete->nGetFromClauseStop() + 1;
  m_nNouveauSelect = pclRequete->nGetSelectClauseStop() + 1;
  m_nOrderByDebut = pclRequete->nGetOrderByStart();
  m_nOrderByFin = pclRequete->nGetOrderByStop();
  m_nGroupByDebut = pclRequete->nGetGroupByStart();
  m_nGroupByFin = pclRequete->nGetGroupByStop();
  m_nHavingDebut = pclRequete->nGetHavingClauseStart();
  m_nHavingFin = pclRequete->nGetHavingClauseStop();
}

int CRequeteExt::s_nModeMemo(int nGenre) {
  if (nGenre == 1) return 0;
  if (nGenre == 2 || nGenre == 3) return 17;
  return 1;
}

// The upper-case copy serves only as a quick test for the word. The scan runs on the original
// text, so the values keep their case and the places refer to the text the driver gets. The result
// is true once that scan has run, even if it yields no occurrence.
bool CRequeteExt::_bAnalyseVJMemoBinaire(const CXYString<wchar_t>& sTexte) {
  std::wstring sMajuscules = sTexte.pszGet();
  for (wchar_t& c : sMajuscules) c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
  if (sMajuscules.find(L"VJMEMOBINAIRE") == std::wstring::npos) return false;
  STScanner clScanner;
  if (clScanner.pst == nullptr) return false;
  const int nNombre = VJMS_Scan(clScanner.pst, sTexte.pszGet());
  for (int i = 0; i < nNombre; ++i) {
    const STVJMSOccurrence* pst = VJMS_pstOccurrence(clScanner.pst, i);
    CValParser* pcl = m_tabValeursParametres.pclAjoute();
    pcl->clValeur.__SetType(110);
    // The length is in bytes and leaves out the terminator.
    pcl->clValeur.pclGetKind()->SetValue(pst->sTexte.c_str(),
                                         static_cast<unsigned long>(pst->sTexte.size() * sizeof(wchar_t)));
    pcl->clValeur.SetFlags(0);
    pcl->nDebut = pst->nDebut;
    // nFin is the last character of the form, included: places 10 to 14 give a length of 5.
    pcl->nLongueur = pst->nFin - pst->nDebut + 1;
    pcl->nMot = s_nModeMemo(pst->nGenre);
  }
  return true;
}

// A null node also has its effect: _piVue then releases the view it kept and answers null.
IExpOpExpression* CRequeteExt::pclGetExpressionFiltre() {
  COpExpression* pcl = m_pclRequete != nullptr && bAvecWhere(m_pclRequete->eGetType()) ? m_pclRequete->pclGetWhere()
                                                                                        : nullptr;
  return _piVue(pcl, &m_stVueWhere);
}

// It has a cache entry of its own, so asking for one condition does not release the view given for
// the other.
IExpOpExpression* CRequeteExt::pclGetExpressionHaving() {
  COpExpression* pcl = m_pclRequete != nullptr && m_pclRequete->eGetType() == ICommandeSql::kSELECT
                           ? m_pclRequete->pclGetHaving()
                           : nullptr;
  return _piVue(pcl, &m_stVueHaving);
}

int CRequeteExt::eGetType() { return m_pclRequete != nullptr ? m_pclRequete->eGetType() : 0; }

}  // namespace vj
