// For the tests of SELECT statements run on real files: an analysis of
// two tables written in the test's folder, C(id key, nom text key, ville,
// vn the composite key of ville and nom)
// and K(num key, client key, montant), with five clients and six orders;
// a statement parsed from SQL text and checked by the run-time binder; its
// result access read to the end, row by row, value by value.
//
//   sParse: parse and check (under m_eVersion); sPrepare: and the statement's chain built
//   (CRequeteSelect::xpclCreeDataAccess); sLignes: the rows of
//   m_piResultat read through a snapshot of it unless it is one.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "include/IDataAccess.h"
#include "include/IItemData.h"
#include "include/ITableManager.h"
#include "sql/expressions/CCorrecteurSqlQBExec.h"
#include "sql/manager/CRequeteManager.h"
#include "sql/module/CGestionErreur.h"
#include "sql/module/CXErrorModule28.h"
#include "sql/parser/CParserSql.h"
#include "sql/parser/SectionCritique.h"
#include "sql/statements/CRequeteSelect.h"
#include "tests/support/ArbresSQL.h"
#include "tests/support/MoteurParShop.h"
#include "tests/support/ValeursAny.h"

namespace vj::test {

// C(id key, nom text key, ville) and K(num key, client, montant).
inline const std::string kANALYSE_EXEC =
    "analyse E generation=1\n"
    "table C id=1 guid=G1 abr=C physique=c typebase=100\n"
    "rubrique C id id=11 type=5 taille=4 cle=1\n"
    "rubrique C nom id=12 type=2 taille=20 cle=2\n"
    "rubrique C ville id=13 type=5 taille=4\n"
    "rubrique C vn id=14 type=2 taille=24 cle=2 composantes=512,256\n"
    "table K id=2 guid=G2 abr=K physique=k typebase=100\n"
    "rubrique K num id=21 type=5 taille=4 cle=1\n"
    "rubrique K client id=22 type=5 taille=4 cle=2\n"
    "rubrique K montant id=23 type=5 taille=4\n";

// The text run through a query manager of its own as the engine runs it,
// under the query name given: its access (one reference; null for a
// statement that gives none), or null with *pnErreur the error's number
// (0 without an error).
inline IDataAccess* piExecuteParGestionnaire(ITableManager* piTM, const std::string& s, const wchar_t* pszRequete,
                                            unsigned* pnErreur) {
  auto* pcl = static_cast<IRequeteManager*>(new CRequeteManager());
  _CXErrorModule28 clErreur;
  IDataAccess* pi = pcl->piGetDataAccess(&clErreur, pszRequete, 0, CCompatAnsiUnicode::Unicode, piTM,
                                         CXYString<wchar_t>(std::wstring(s.begin(), s.end()).c_str()), nullptr,
                                         nullptr);
  pcl->Release();
  *pnErreur = clErreur.nGetUserErrorCode();
  if (*pnErreur != 0 && pi != nullptr) {
    pi->dwRelease();
    pi = nullptr;
  }
  return pi;
}

// The rows of the access from the one it stands on, at most 100, each value
// of the items given after the other ("a,b;c,d").
inline std::string sLignesDesItems(IDataAccess* pi, const std::vector<IItemData*>& tabItems) {
  std::string sLignes;
  for (int nLignes = 0; !pi->bGetHEnDehors() && nLignes < 100; pi->xParseNext(nullptr, 1, 1), ++nLignes) {
    if (nLignes > 0) sLignes += ";";
    for (std::size_t i = 0; i < tabItems.size(); ++i) {
      CAny cl;
      tabItems[i]->xGetValue(&cl, 0, 0);
      CXYString<wchar_t> sValeur;
      cl.__nFillString(&sValeur, nullptr);
      const wchar_t* psz = sValeur.pszGet();
      sLignes += (i == 0 ? "" : ",") + std::string(psz, psz + sValeur.nGetLongueur());
    }
  }
  return sLignes;
}

struct STClient {
  int nId;
  const wchar_t* pszNom;
  int nVille;
};
inline const STClient kCLIENTS[] = {{1, L"abel", 10}, {2, L"abner", 20}, {3, L"bruno", 10}, {4, L"carla", 30},
                             {5, L"abby", 20}};
// Orders of clients 1 (two), 2 (one), 3 (three); none for 4 and 5.
inline const int kCOMMANDES[][3] = {{100, 1, 5}, {101, 1, 7}, {102, 2, 11}, {103, 3, 1}, {104, 3, 2}, {105, 3, 4}};

class CTestSelectSurFichiers : public CTestArbresSQL {
 protected:
  void SetUp() override {
    CTestArbresSQL::SetUp();
    if (SectionCritique_pGet() == nullptr) SectionCritique_Init();
    m_pclMoteur = std::make_unique<CMoteurParShop>(VJ_QB_PATH, VJ_ECRIT_ANALYSE_PATH);
    ASSERT_TRUE(m_pclMoteur->bPret()) << m_pclMoteur->sRaison();
    ASSERT_TRUE(m_pclMoteur->bOuvreAnalyse(sAnalyse())) << m_pclMoteur->sRaison();
    m_piTM = m_pclMoteur->piTableManager();
    ASSERT_NO_FATAL_FAILURE(Ecrit());
  }
  void TearDown() override {
    Libere();
    m_piTM = nullptr;
    m_pclMoteur.reset();
    CTestArbresSQL::TearDown();
  }
  // The analysis and the records: C and K unless a fixture writes its own.
  virtual const std::string& sAnalyse() const { return kANALYSE_EXEC; }
  virtual void Ecrit() {
    _CXErrorModule28 clErreur;
    ASSERT_TRUE(m_pclMoteur->pi()->bHCreationSiInexistant(L"C", nullptr));
    IDataAccess* pi = m_piTM->vpiGetNewDataAccess(L"C", &clErreur);
    ASSERT_NE(pi, nullptr);
    ASSERT_TRUE(pi->bHOuvre(2, 0, nullptr, true, &clErreur));
    for (const STClient& st : kCLIENTS) {
      CAny clId = AnyEntier32(st.nId);
      CAny clNom = AnyTexte(st.pszNom);
      CAny clVille = AnyEntier32(st.nVille);
      pi->piGetItemData(L"id")->xSetValue(&clId, 0, 0);
      pi->piGetItemData(L"nom")->xSetValue(&clNom, 0, 0);
      pi->piGetItemData(L"ville")->xSetValue(&clVille, 0, 0);
      pi->xHAjoute(0, nullptr, nullptr);
    }
    m_piTM->CloseDataAccess(pi);
    ASSERT_TRUE(m_pclMoteur->pi()->bHCreationSiInexistant(L"K", nullptr));
    pi = m_piTM->vpiGetNewDataAccess(L"K", &clErreur);
    ASSERT_NE(pi, nullptr);
    ASSERT_TRUE(pi->bHOuvre(2, 0, nullptr, true, &clErreur));
    for (const auto& t : kCOMMANDES) {
      const wchar_t* tabNoms[] = {L"num", L"client", L"montant"};
      for (int i = 0; i < 3; ++i) {
        CAny cl = AnyEntier32(t[i]);
        pi->piGetItemData(tabNoms[i])->xSetValue(&cl, 0, 0);
      }
      pi->xHAjoute(0, nullptr, nullptr);
    }
    m_piTM->CloseDataAccess(pi);
  }
  void Libere() {
    if (m_piResultat != nullptr) {
      m_piResultat->dwRelease();
      m_piResultat = nullptr;
    }
    if (m_pclSelect == nullptr) return;
    m_pclSelect->vTerm(1);
    m_pclSelect->dwRelease();
    m_pclSelect = nullptr;
  }
  // The text parsed, checked and analysed, its chain built; what failed
  // otherwise.
  std::string sParse(const wchar_t* psz) {
    Libere();
    CSqlErreur clErreur;
    {
      CParserSql clParser(CXYString<wchar_t>(psz), 0, nullptr, m_eVersion, 0, &clErreur, 1, 0);
      if (!SectionCritique_bParse(&clParser)) return "parse " + std::to_string(clErreur.nGetEntree());
      m_pclSelect = dynamic_cast<CRequeteSelect*>(clParser.pclGetRequete(0));
      if (m_pclSelect == nullptr) return "no SELECT";
      m_pclSelect->dwAddRef();
    }
    m_pclSelect->vSetTableManager(m_piTM);
    m_pclSelect->SetNomRequete(L"R");
    CCorrecteurSqlQBExec clCorrecteur(&m_clErreur, m_piTM);
    if (!m_pclSelect->bVerification(&clCorrecteur)) return "check " + std::to_string(m_clErreur.nGetEntree());
    return "";
  }
  // The rewrites the query manager runs first, in its order: bit 2 the
  // UNION folding, bit 4 the FROM sub-query merging, bit 1 the MIN/MAX
  // rewrite.
  static constexpr int kMINMAX = 1;
  static constexpr int kUNION = 2;
  static constexpr int kFUSION = 4;
  std::string sPrepare(const wchar_t* psz, int nReecritures = 0) {
    std::string s = sParse(psz);
    if (!s.empty()) return s;
    CCorrecteurSqlQBExec clCorrecteur(&m_clErreur, m_piTM);
    if ((nReecritures & kUNION) != 0) m_pclSelect->vOptimiseUnion(m_piTM);
    if ((nReecritures & kFUSION) != 0 && m_pclSelect->vpclMergeSubQuery() != m_pclSelect) return "merged down";
    if ((nReecritures & kMINMAX) != 0) m_pclSelect->OptimiseMinMax(m_piTM);
    m_pclSelect->Analyse(m_piTM);
    try {
      m_bTri = 0;
      m_piResultat = m_pclSelect->xpclCreeDataAccess(L"R", CXYString<wchar_t>(psz), &clCorrecteur, 0x02, 0, &m_bTri);
    } catch (const CXError& e) {
      const wchar_t* p = e.pszGetUserMessage();
      return "run " + std::string(p, p + wcslen(p));
    }
    return m_piResultat != nullptr ? "" : "no access";
  }
  // The text run through a query manager's dispatch as a query of its
  // engine (no mode, the text's own chain), what failed otherwise.
  template <typename TManager>
  std::string sLancePar(TManager& clManager, const wchar_t* psz) {
    std::string s = sParse(psz);
    if (!s.empty()) return s;
    try {
      m_piResultat = clManager.xpclGetTableAccesQuery(L"R", 0, m_piTM, m_pclSelect, 0x02);
    } catch (const CXError& e) {
      const wchar_t* p = e.pszGetUserMessage();
      return "run " + std::string(p, p + wcslen(p));
    }
    return m_piResultat != nullptr ? "" : "no access";
  }
  // The statement's text as it writes it back.
  std::string sTexte() const {
    CXYString<wchar_t> s;
    if (m_pclSelect == nullptr || !m_pclSelect->bGetSQL(&s, 0)) return "no text";
    const std::wstring sEcrit(s.pszGet() != nullptr ? s.pszGet() : L"");
    return std::string(sEcrit.begin(), sEcrit.end());
  }
  // The rows of the prepared statement: each the values of the named
  // items separated by ",", rows by ";". The access is read through a
  // snapshot of it unless it is one.
  // bExecute false: a snapshot the run filled is read as it is.
  std::string sLignes(std::vector<const wchar_t*> tabItems, bool bExecute = true) {
    std::string s;
    IDataAccess* piVue = m_piResultat;
    bool bPropre = false;
    try {
      if (!piVue->vbSnapShot()) {
        piVue = m_piTM->xpiGetNewSnapShot(L"SnapShot_test", m_piResultat, L"", 0);
        bPropre = true;
        piVue->SetQueryMode();
      }
      if (bExecute || bPropre) piVue->xHExecuteVue(nullptr);
      piVue->xParseFirst(nullptr, 1);
      for (int n = 0; !piVue->bGetHEnDehors() && n < 50; ++n) {
        // A row of empty texts is a row too: its separator is never lost.
        if (n > 0) s += ";";
        for (std::size_t i = 0; i < tabItems.size(); ++i) {
          IItemData* piItem = piVue->piGetItemData(tabItems[i]);
          if (piItem == nullptr) return "no item " + std::to_string(i);
          CAny cl;
          piItem->xGetValue(&cl, 0, 0);
          CXYString<wchar_t> sValeur;
          if (!cl.bEstNull()) cl.__nFillString(&sValeur, nullptr);
          const wchar_t* psz = cl.bEstNull() ? L"NULL" : sValeur.pszGet();
          if (i > 0) s += ",";
          s += std::string(psz != nullptr ? psz : L"", psz != nullptr ? psz + wcslen(psz) : nullptr);
        }
        piVue->xParseNext(nullptr, 1, 1);
      }
    } catch (const CXError& e) {
      const wchar_t* p = e.pszGetUserMessage();
      s = "read " + std::string(p, p + wcslen(p));
    }
    if (bPropre && piVue != nullptr) m_piTM->CloseDataAccess(piVue);
    return s;
  }
  // The same rows in text order, for a statement that asks for none. Every
  // piece between separators is a row, an empty one first or last too.
  std::string sLignesTriees(std::vector<const wchar_t*> tabItems) {
    const std::string sTout = sLignes(std::move(tabItems));
    std::vector<std::string> tab;
    for (std::size_t nDebut = 0;;) {
      const std::size_t nFin = sTout.find(';', nDebut);
      tab.push_back(sTout.substr(nDebut, nFin == std::string::npos ? std::string::npos : nFin - nDebut));
      if (nFin == std::string::npos) break;
      nDebut = nFin + 1;
    }
    std::sort(tab.begin(), tab.end());
    std::string s;
    for (std::size_t i = 0; i < tab.size(); ++i) s += (i > 0 ? ";" : "") + tab[i];
    return s;
  }

  std::unique_ptr<CMoteurParShop> m_pclMoteur;
  ITableManager* m_piTM = nullptr;
  CRequeteSelect* m_pclSelect = nullptr;
  IDataAccess* m_piResultat = nullptr;
  CSqlErreur m_clErreur;
  signed char m_bTri = 0;
  // The optimiser version the texts are parsed under.
  eOptimizerVersion m_eVersion = eOptimiseurNouveau;
};

}  // namespace vj::test
