#include "sql/module/CFilterExt.h"

#include "include/IExpOpExpression.h"
#include "include/IInfoFrom.h"
#include "include/IInfoRubrique.h"
#include "include/IItem.h"
#include "include/ITableDesc.h"
#include "include/ITableManager.h"
#include "sql/expressions/CCorrecteurSqlQB.h"
#include "sql/expressions/COpExpression.h"
#include "sql/module/CGestionErreur.h"
#include "sql/module/ErrorDef28.h"
#include "sql/module/ErreurSQL.h"
#include "sql/module/ModuleBase28.h"
#include "sql/parser/CParserSql.h"
#include "sql/statements/CCommandeSqlWhere.h"

namespace vj {

namespace {

// The description of a table, released when the holder goes.
struct STDescTable {
  ITableDesc* pi = nullptr;
  STDescTable() = default;
  STDescTable(const STDescTable&) = delete;
  STDescTable& operator=(const STDescTable&) = delete;
  ~STDescTable() {
    if (pi != nullptr) pi->dwRelease();
  }
};

// The reference of an exception other than the library's errors out of
// the slots below: the family of the filters given to an external
// database.
constexpr unsigned kFAMILLE_EXT = 6;
constexpr unsigned kREF_EXCEPTION_EXT = 28;

}  // namespace

CFilterExt::~CFilterExt() {
  __LibereFiltre();
  if (m_stVueWhere.piVue != nullptr) m_stVueWhere.piVue->Release();
  if (m_stVueHaving.piVue != nullptr) m_stVueHaving.piVue->Release();
}

void CFilterExt::__LibereFiltre() {
  if (m_pclFiltre != nullptr) m_pclFiltre->vRelease();
  m_pclFiltre = nullptr;
}

// Every slot given to the engine lets out only the library's errors (and
// those of other modules, passed on): any other exception (memory that runs
// out, one of a callee) becomes the library's error, as the caller of a
// slot that throws reads it; the slots that do not throw answer their
// neutral value.
void CFilterExt::xInit(ITableManager* piTables, const wchar_t* pszTable, const wchar_t* pszCondition) {
  try {
    __xInit(piTables, pszTable, pszCondition);
  } catch (...) {
    xExceptionEnErreurSQL(kFAMILLE_EXT, kREF_EXCEPTION_EXT);
  }
}

void CFilterExt::__xInit(ITableManager* piTables, const wchar_t* pszTable, const wchar_t* pszCondition) {
  m_piTables = piTables;
  const wchar_t* pszNomTable = pszTable != nullptr ? pszTable : L"";
  __xParse(CXYString<wchar_t>(pszCondition != nullptr ? pszCondition : L""), pszNomTable);
  COpExpression* pclWhere = m_pclFiltre != nullptr ? m_pclFiltre->pclGetWhere() : nullptr;
  if (pclWhere == nullptr) return;
  CXYString<wchar_t> sNormalisee;
  pclWhere->vxNormalize(&sNormalisee, &m_tabValeurs);
  m_sCondition = sNormalisee;
  __xParse(sNormalisee, pszNomTable);
}

void CFilterExt::__xParse(const CXYString<wchar_t>& sTexte, const wchar_t* pszTable) {
  CSqlErreur clErreur;
  CCommandeSqlWhere* pclFiltre = nullptr;
  {
    CParserSql clParser(sTexte, 0, nullptr, eOptimiseurNouveau, 0, &clErreur, 1, 0);
    if (!SectionCritique_bParse(&clParser)) xThrowErrorSQL(&clErreur, 6, 1, ERRSQL_MESSAGE, clErreur.pszGetMessage());
    pclFiltre = clParser.pclGetRequeteFiltre();
  }
  // A text of statements, or of no condition, is no filter.
  if (pclFiltre == nullptr) xThrowErrorSQL(6, 1, ERRSQL_MESSAGE, L"");
  __LibereFiltre();
  m_pclFiltre = pclFiltre;
  bool bLie = false;
  try {
    pclFiltre->nAjouteTable(pszTable, nullptr, nullptr, nullptr);
    pclFiltre->SetExterne(true);
    CCorrecteurFiltreQB clCorrecteur(&clErreur, m_piTables, pszTable);
    bLie = pclFiltre->bVerificationFiltre(&clCorrecteur);
  } catch (...) {
    __LibereFiltre();
    throw;
  }
  // Kept as parsed: the binder's message tells what it lacks.
  if (!bLie) xThrowErrorSQL(&clErreur, 6, 2, ERRSQL_MESSAGE, clErreur.pszGetMessage());
}

IExpOpExpression* CFilterExt::_piVue(COpExpression* pclNoeud, STVue* pst) {
  // The view already made of that node is given again: a driver may hold
  // what it was given before.
  if (pst->pclNoeud == pclNoeud) return pst->piVue;
  if (pst->piVue != nullptr) pst->piVue->Release();
  pst->piVue = nullptr;
  pst->pclNoeud = nullptr;
  if (pclNoeud == nullptr) return nullptr;
  try {
    pst->piVue = pclNoeud->piGetIExpOpExpression();
  } catch (...) {
    // No view made: none given, the next request tries again.
    return nullptr;
  }
  pst->pclNoeud = pclNoeud;
  return pst->piVue;
}

IExpOpExpression* CFilterExt::pclGetExpressionFiltre() {
  return _piVue(m_pclFiltre != nullptr ? m_pclFiltre->pclGetWhere() : nullptr, &m_stVueWhere);
}

int CFilterExt::eGetType() { return m_pclFiltre != nullptr ? m_pclFiltre->eGetType() : 0; }

bool CFilterExt::bDLLCompatible(int nComposante, unsigned int nVersion, int* pnVersion) {
  return bDLLCompatible28(nComposante, nVersion, pnVersion);
}

INAItemDescription* CFilterExt::xpiGetNAItemDescription(IInfoRubrique* piColonne) {
  if (piColonne == nullptr) return nullptr;
  const wchar_t* pszTable = piColonne->pszGetNomFichierOriginal();
  const wchar_t* pszRubrique = piColonne->pszGetNomRubriqueOriginale();
  if (pszTable == nullptr || pszRubrique == nullptr) return nullptr;
  try {
    return xpiGetNAItemDescription(pszTable, pszRubrique);
  } catch (...) {
    return nullptr;
  }
}

INAItemDescription* CFilterExt::xpiGetNAItemDescription(const wchar_t* pszTable, const wchar_t* pszRubrique) {
  if (m_piTables == nullptr || pszTable == nullptr || pszRubrique == nullptr) return nullptr;
  try {
    _CXErrorModule28 clErreur;
    STDescTable st;
    st.pi = m_piTables->vpiGetTableDesc(pszTable, &clErreur);
    if (st.pi == nullptr) return nullptr;
    IItem* piItem = st.pi->piSQLGetItem(pszRubrique);
    return piItem != nullptr ? piItem->piGetNAItemDescription() : nullptr;
  } catch (...) {
    xExceptionEnErreurSQL(kFAMILLE_EXT, kREF_EXCEPTION_EXT);
  }
}

INADataSourceDescription* CFilterExt::xpiGetNADataSourceDescription(IInfoFrom* piSource) {
  try {
    const wchar_t* pszNom = piSource != nullptr ? piSource->pszGetNom() : nullptr;
    return pszNom != nullptr ? xpiGetNADataSourceDescription(pszNom) : nullptr;
  } catch (...) {
    xExceptionEnErreurSQL(kFAMILLE_EXT, kREF_EXCEPTION_EXT);
  }
}

INADataSourceDescription* CFilterExt::xpiGetNADataSourceDescription(const wchar_t* pszTable) {
  if (m_piTables == nullptr || pszTable == nullptr) return nullptr;
  try {
    _CXErrorModule28 clErreur;
    STDescTable st;
    st.pi = m_piTables->vpiGetTableDesc(pszTable, &clErreur);
    if (st.pi == nullptr) {
      if (clErreur.eGetErrorLevel() != CXError::ERRORLEVEL_NONE) xThrowErrorSQL(&clErreur, 1);
      return nullptr;
    }
    return st.pi->piGetNADataSourceDescription();
  } catch (...) {
    xExceptionEnErreurSQL(kFAMILLE_EXT, kREF_EXCEPTION_EXT);
  }
}

const wchar_t* CFilterExt::xpszGetPhysicalName(const wchar_t* pszNom) {
  try {
    return m_piTables != nullptr ? m_piTables->pszSQL_GetPhysicalName(pszNom) : nullptr;
  } catch (...) {
    xExceptionEnErreurSQL(kFAMILLE_EXT, kREF_EXCEPTION_EXT);
  }
}

void CFilterExt::GetCurrentPhysicalName(const wchar_t* pszNom, std::wstring& sNom) {
  sNom.clear();
  if (m_piTables == nullptr) return;
  try {
    m_piTables->SQL_GetCurrentPhysicalName(pszNom, sNom);
  } catch (...) {
    // Not found, as the slot tells a name it cannot give.
    sNom.clear();
  }
}

}  // namespace vj
