// For the tests of the SQL library's definition, DROP and transaction
// statements: the real engine reached through the machine's library shop
// (MoteurParShop.h), whose own utility object makes the descriptions the
// statements build, so that the engine takes them as its own; statements
// parsed from their text, checked with the run-time binder over the
// engine's table manager and run as the query manager runs them, on real
// tables in the test's folder.
//
//   test::CDefinitionsSQL f;  // a fixture base: SetUp / TearDown
//   const STResultat r = Execute(L"CREATE TABLE t (a INT)");
//   EXPECT_EQ(r.nCode, 0u) << r.sMessage;
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "include/IItem.h"
#include "include/IQBContextExtended.h"
#include "include/IQBDataSourceDescription.h"
#include "include/IQBItemDescription.h"
#include "include/ITableDesc.h"
#include "include/ITableManager.h"
#include "include/IDataAccess.h"
#include "sql/expressions/CCorrecteurSqlQBExec.h"
#include "sql/manager/CRequeteManager.h"
#include "sql/manager/CSQLManager.h"
#include "sql/module/CGestionErreur.h"
#include "sql/parser/CParserSql.h"
#include "sql/parser/SectionCritique.h"
#include "sql/statements/CRequeteAlterTable.h"
#include "sql/statements/CRequeteCreateTable.h"
#include "sql/statements/CRequeteDrop.h"
#include "sql/statements/CRequeteGrant.h"
#include "sql/statements/CRequeteSelect.h"
#include "sql/statements/CRequeteTransaction.h"
#include "tests/support/ArbresSQL.h"
#include "tests/support/MoteurParShop.h"
#include "tests/support/ValeursAny.h"

namespace vj::test {

// The query manager as far as the statements that run a query through it
// reach it: a local SELECT on the manager's local road, bound by the
// run-time binder over the table manager given.
class CManagerRequetesLocal final : public CRequeteManager {
 public:
  IDataAccess* xpclGetTableAccesQuery(const wchar_t* pszNom, int nMode, ITableManager* piTM, CRequeteSelect* pcl,
                                      int nOption) override {
    m_nMode = nMode;
    m_nOption = nOption;
    CSqlErreur clErreur;
    CCorrecteurSqlQBExec clBinder(&clErreur, piTM);
    return __xpclGetTableAccessQueryQBSelect(pszNom, CXYString<wchar_t>(), static_cast<u32>(nMode), &clBinder, pcl,
                                             static_cast<unsigned>(nOption));
  }
  // What the last call asked.
  int m_nMode = -1;
  int m_nOption = -1;
};

// What a statement gave: parsed, checked (else the entry of the SQL error
// recorded and its position), run (else the user error thrown).
struct STResultat {
  bool bParse = false;
  bool bVerifie = false;
  bool bExecute = false;
  int nEntree = -1;  // the SQL error recorded by the parse or the check
  tagRECT stPosition{};
  unsigned nCode = 0;  // the user error thrown by the check or the run
  std::wstring sMessage;
};

class CDefinitionsSQL : public CTestArbresSQL {
 protected:
  void SetUp() override {
    CTestArbresSQL::SetUp();
    if (SectionCritique_pGet() == nullptr) SectionCritique_Init();
    m_pclMoteur = std::make_unique<CMoteurParShop>(VJ_QB_PATH, VJ_ECRIT_ANALYSE_PATH);
    ASSERT_TRUE(m_pclMoteur->bPret()) << m_pclMoteur->sRaison();
    m_piTM = m_pclMoteur->piTableManager();
    ASSERT_NE(m_piTM, nullptr);
    m_piUtilFixture = CSQLManager::ms_piQBUtil.exchange(m_piTM->piGetQBUtil());
  }
  void TearDown() override {
    for (CCommandeSql* pcl : m_tabRequetes) {
      pcl->vTerm(1);
      pcl->dwRelease();
    }
    m_tabRequetes.clear();
    if (m_piTM != nullptr) CSQLManager::ms_piQBUtil.store(m_piUtilFixture);
    m_piTM = nullptr;
    m_pclMoteur.reset();
    CTestArbresSQL::TearDown();
  }

  IQBContextExtended* ctx() const { return m_pclMoteur->pi(); }

  // The first statement of the text, held by the fixture; null when the
  // parse failed (its error in m_clErreur).
  CCommandeSql* Parse(const wchar_t* pszTexte) {
    m_clErreur.RAZ();
    CParserSql clParser(CXYString<wchar_t>(pszTexte), 0, nullptr, eOptimiseurNouveau, 0, &m_clErreur, 1, 0);
    if (!SectionCritique_bParse(&clParser) || clParser.nGetNbRequete() == 0) return nullptr;
    CCommandeSql* pcl = clParser.pclGetRequete(0);
    pcl->dwAddRef();
    m_tabRequetes.push_back(pcl);
    return pcl;
  }

  // Checks the statement with the run-time binder (table manager given).
  STResultat Verifie(CCommandeSql* pcl) {
    STResultat r;
    r.bParse = true;
    m_clErreur.RAZ();
    pcl->vSetTableManager(m_piTM);
    CCorrecteurSqlQBExec clBinder(&m_clErreur, m_piTM);
    try {
      r.bVerifie = pcl->bVerification(&clBinder);
    } catch (const CXError& e) {
      r.nCode = e.nGetUserErrorCode();
      r.sMessage = e.pszGetUserMessage();
      return r;
    }
    if (!r.bVerifie) Note(r);
    return r;
  }

  // Runs a checked statement as the query manager does for its kind.
  void Lance(STResultat& r, CCommandeSql* pcl) {
    try {
      switch (pcl->eGetTypeRequete()) {
        case eRequeteCreateTable: static_cast<CRequeteCreateTable*>(pcl)->xExecute(&m_clManager); break;
        case eRequeteAlterTable: static_cast<CRequeteAlterTable*>(pcl)->xExecute(); break;
        case eRequeteDrop: static_cast<CRequeteDrop*>(pcl)->xExecute(); break;
        case eRequeteGrant: static_cast<CRequeteGrant*>(pcl)->xExecute(); break;
        case eRequeteTransaction: static_cast<CRequeteTransaction*>(pcl)->xExecute(); break;
        default: return;
      }
      r.bExecute = true;
    } catch (const CXError& e) {
      r.nCode = e.nGetUserErrorCode();
      r.sMessage = e.pszGetUserMessage();
    }
  }

  // Parse, check and run.
  STResultat Execute(const wchar_t* pszTexte) {
    CCommandeSql* pcl = Parse(pszTexte);
    if (pcl == nullptr) {
      STResultat r;
      Note(r);
      return r;
    }
    STResultat r = Verifie(pcl);
    if (r.bVerifie) Lance(r, pcl);
    return r;
  }

  // ---- Reading the engine back.
  // The table's physical description (one reference), null when none.
  ITableDesc* piTable(const wchar_t* pszTable) {
    _CXErrorModule28 clErreur;
    return m_piTM->vpiGetPhysicalTableDesc(pszTable, &clErreur);
  }
  // Names of the table's items, in order, "a,b,pk_0"; "?" without one.
  std::wstring sRubriques(const wchar_t* pszTable) {
    ITableDesc* pi = piTable(pszTable);
    if (pi == nullptr) return L"?";
    std::wstring s;
    for (int i = 0; i < pi->nGetNumItems(); ++i) {
      if (!s.empty()) s += L",";
      s += pi->piSQLGetItem(i)->pszGetName();
    }
    pi->dwRelease();
    return s;
  }
  // The key flags of an item: "P" primary, "U" unique, "D" duplicates,
  // then its components joined by "+" when it has several; "?" for none.
  // Read from the description the context declares.
  std::wstring sCle(const wchar_t* pszTable, const wchar_t* pszRubrique) {
    ITableDesc* pi = m_piTM->vpiGetTableDesc(pszTable, nullptr);
    if (pi == nullptr) return L"?";
    std::wstring s = L"?";
    IQBDataSourceDescription* piDesc = pi->piGetQBDataSourceDescription();
    IQBItemDescription* piItem = piDesc != nullptr ? piDesc->piGetItem(pszRubrique) : nullptr;
    if (piItem != nullptr) {
      s.clear();
      if (piItem->bPrimary()) s += L"P";
      if (piItem->bUnique()) s += L"U";
      if (piItem->bDuplicates()) s += L"D";
      IItem* piI = pi->piSQLGetItem(pszRubrique);
      if (piI != nullptr && piI->nGetNumComponents() > 1) {
        s += L" ";
        for (int i = 0; i < piI->nGetNumComponents(); ++i) {
          if (i > 0) s += L"+";
          s += piI->piGetComponent(i)->pszGetName();
        }
      }
      piItem->nExternalRelease();
    }
    if (piDesc != nullptr) piDesc->nExternalRelease();
    pi->dwRelease();
    return s;
  }
  // Adds a record of integer values given in the item order of the names.
  bool bAjoute(const wchar_t* pszTable, const std::vector<std::pair<const wchar_t*, int>>& tab) {
    for (const auto& [psz, n] : tab) {
      const CAny cl = AnyEntier32(n);
      if (!ctx()->bHSetItemValue(pszTable, psz, &cl, 0)) return false;
    }
    return ctx()->bHAjoute(pszTable, 0);
  }
  // The integer value of an item of record n; -999 when it cannot be read.
  int nValeur(const wchar_t* pszTable, long long n, const wchar_t* pszRubrique) {
    if (!ctx()->bHLit(pszTable, n, 0)) return -999;
    CAny cl;
    if (!ctx()->bHGetItemValue(pszTable, pszRubrique, &cl, 0)) return -999;
    if (cl.__nCastTo(8, nullptr, 0) >= 100) return -999;
    return *static_cast<const int*>(cl.pGetValeur());
  }
  // The rows of the table in record order, the values of the named
  // integer items separated by ",", rows by ";"; "?" when it cannot be
  // read.
  std::string sLignesFichier(const wchar_t* pszTable, const std::vector<const wchar_t*>& tabItems) {
    const long long nNb = nEnregistrements(pszTable);
    if (nNb < 0) return "?";
    std::string s;
    for (long long n = 1; n <= nNb; ++n) {
      if (n > 1) s += ";";
      for (std::size_t i = 0; i < tabItems.size(); ++i) s += (i > 0 ? "," : "") + std::to_string(nValeur(pszTable, n, tabItems[i]));
    }
    return s;
  }
  long long nEnregistrements(const wchar_t* pszTable) {
    long long n = -1;
    return ctx()->bHNbEnr(&n, pszTable, 0) ? n : -1;
  }

  std::unique_ptr<CMoteurParShop> m_pclMoteur;
  ITableManager* m_piTM = nullptr;
  CSqlErreur m_clErreur;
  CManagerRequetesLocal m_clManager;

 private:
  void Note(STResultat& r) {
    r.nEntree = m_clErreur.bErreurLevee() ? m_clErreur.nGetEntree() : -1;
    r.stPosition = m_clErreur.stGetPosition();
    if (m_clErreur.pclGetErreur() != nullptr) {
      r.nCode = m_clErreur.pclGetErreur()->nGetUserErrorCode();
      r.sMessage = m_clErreur.pclGetErreur()->pszGetUserMessage();
    } else {
      r.sMessage = m_clErreur.pszGetMessage();
    }
  }
  std::vector<CCommandeSql*> m_tabRequetes;
  IQBUtil* m_piUtilFixture = nullptr;
};

}  // namespace vj::test
