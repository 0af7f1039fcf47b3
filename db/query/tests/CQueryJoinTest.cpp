// The cartesian product and join nodes over two real local tables: the
// nested loops in left-major order and their end, an empty right side, a
// saved position, the routing of both sides, the shared columns; the join
// condition (a null or a value that is no boolean rejects the pair, an
// evaluation error goes on), the left outer and anti-semi rows with a
// null right side (kept whatever the condition says of it, and a left
// record whose right records the condition all rejects has one), left
// records sharing a join value each with all their partners, a full join
// as a left join and the anti-semi join of the swapped sides, the reset of
// the right side's filters only when a left key changes and once per
// access, the search's errors, the explanation and the copies.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/items/CRecord.h"
#include "db/items/CRecordQB.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "db/query/CQueryAccess.h"
#include "db/query/CQueryCartesian.h"
#include "db/query/CQueryCartesianOld.h"
#include "db/query/CQueryJoin.h"
#include "db/query/CQueryJoinOld.h"
#include "db/query/CRecordedPositionQuery.h"
#include "db/table/CTable.h"
#include "db/tables/tests/TableAccesLocaleTest.h"
#include "include/IExpEvaluable.h"
#include "include/IGestionnaireXML.h"
#include "include/INoeudXML.h"
#include "tests/support/ErreurDe.h"
#include "tests/support/FakeEnumInfoRubrique.h"
#include "tests/support/FakeSQLFilter.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/ShopComposanteXML.h"
#include "tests/support/ValeursAny.h"
#include "util/any/CAny.h"
#include "util/containers/CHashTableBounce.h"
#include "util/errors/CXError.h"
#include "util/errors/ModuleInfo.h"
#include "util/files/IXStream.h"
#include "util/strings/CXYStringConversion.h"

namespace vj::test {

namespace {

constexpr u64 kJT_LIRE = CTableAccess::kOPT_LIRE;
constexpr u32 kJT_OFFSET_COMPTEUR = 10;
constexpr u32 kJT_TAILLE = 22;

// A record of the test description: its name and counter.
std::vector<u8> tabJTLigne(const char* psz, i32 n) {
  std::vector<u8> tab(kJT_TAILLE, 0);
  std::memcpy(tab.data(), psz, std::strlen(psz));
  std::memcpy(tab.data() + kJT_OFFSET_COMPTEUR, &n, sizeof(n));
  return tab;
}

// The counter of an access's current record.
i32 nJTCompteur(CDataAccess* pcl) {
  const CRecord* pclEnr = pcl->vpclGetCurrentRecord();
  i32 n = 0;
  if (pclEnr != nullptr) std::memcpy(&n, (*pclEnr)[kJT_OFFSET_COMPTEUR], sizeof(n));
  return n;
}

// The right table of the tests: "COMMANDE", of the same items as the left
// one, over its own files, opened and browsed on NOM.
class CJTTableDroite {
 public:
  CJTTableDroite(const std::wstring& sChemin, const std::vector<std::pair<const char*, i32>>& tabLignes) {
    m_pclDesc = pclDescriptionTest();
    m_pclDesc->m_sNomLogique = L"COMMANDE";
    m_pclDesc->m_sNomPhysique = L"commande";
    m_pclDesc->__UpdateTabKey();
    m_pclDesc->dwAddRef();
    {
      CTableLocaleEcrite cl(m_pclDesc, sChemin.c_str());
      for (const auto& st : tabLignes) {
        const std::vector<u8> tab = tabJTLigne(st.first, st.second);
        cl.nAjoute(tab.data(), tab.size());
      }
    }
    m_pclTable = new CTableQB(sChemin.c_str(), 1031, 1);
    m_pclTable->_AddRefQBManager(0);
    m_pclTable->xInit(nullptr, m_pclDesc, nullptr, nullptr, nullptr);
    m_pclAcces = CTableAccess::pclCreateTableAccess(L"COMMANDE", m_pclTable, nullptr, nullptr, 1, 0);
    m_pclAcces->xAddItemDatasToDataAccess(m_pclDesc);
    m_pclAcces->xHOuvre(IXStream::ACCESS_LECTURE_ECRITURE, CTableAccess::kOUVERTURE_SANS_FERMER, nullptr);
    m_pclAcces->xSetQueryParseKey(L"NOM", CDataAccess::kHORDRE_ASCENDANT);
  }
  ~CJTTableDroite() {
    m_pclTable->xDeleteAllLocks(m_pclAcces, 11);
    delete m_pclAcces;
    m_pclTable->dwReleaseQBManager(0);
    m_pclDesc->dwRelease();
  }
  CJTTableDroite(const CJTTableDroite&) = delete;
  CJTTableDroite& operator=(const CJTTableDroite&) = delete;
  CTableAccess* pclAcces() const { return m_pclAcces; }

 private:
  CTableDesc* m_pclDesc = nullptr;
  CTableQB* m_pclTable = nullptr;
  CTableAccess* m_pclAcces = nullptr;
};

// The right side as the SQL library filters it for a join: the records of
// a table whose counter equals the bound the filter took, at its last
// reset, from a left item. Counts its resets.
class CJTDroiteFiltree final : public CQuery {
 public:
  CJTDroiteFiltree(CTableAccess* pclTable, CDataAccess* pclGauche)
      : CQuery(L"COMMANDE_F", nullptr, nullptr), m_pclTable(pclTable), m_pclGauche(pclGauche) {}
  void vxResetFilter(bool bFlag) override {
    ++m_nResets;
    m_tabResets.push_back(bFlag);
    m_nBorne = nJTCompteur(m_pclGauche);
  }
  void xQueryMode_ParseTable(int eDirection, i64 nNombre, u64 nOptions, _stSQLOPERATION* /*pst*/,
                             bool /*b*/) override {
    m_tabDirections.push_back(eDirection);
    m_tabNombres.push_back(nNombre);
    m_pclTable->xQueryMode_ParseTable(eDirection, nNombre, nOptions, nullptr, false);
    const int eSuivante = eDirection == 0 ? 2 : eDirection == 1 ? 3 : eDirection;
    while (m_pclTable->bGetHTrouve() && nJTCompteur(m_pclTable) != m_nBorne)
      m_pclTable->xQueryMode_ParseTable(eSuivante, 1, nOptions, nullptr, false);
    SetHTrouve(m_pclTable->bGetHTrouve());
    SetHEnDehors(!m_pclTable->bGetHTrouve());
  }
  void vxHRAZ(const wchar_t* pszItem, u32 nOptions, CRecord* pclRecord) override {
    ++m_nNulles;
    m_pclTable->vxHRAZ(pszItem, nOptions, pclRecord);
  }
  int m_nResets = 0;
  int m_nNulles = 0;
  std::vector<bool> m_tabResets;
  std::vector<int> m_tabDirections;
  std::vector<i64> m_tabNombres;

 private:
  CTableAccess* m_pclTable;
  CDataAccess* m_pclGauche;
  i32 m_nBorne = -1;
};

// A join condition of the SQL library: the test computes its value.
class CJTCondition final : public IExpEvaluable {
 public:
  CJTCondition(std::function<bool(CAny*)> fn, int* pnVivantes) : m_fn(std::move(fn)), m_pnVivantes(pnVivantes) {
    ++*m_pnVivantes;
    dwAddRef();  // the maker's reference
  }
  u32 dwRelease() override {
    if (dwGetRefCount() == 1) --*m_pnVivantes;
    return CVJUnknown::dwRelease();
  }
  // No copies.
  IExpEvaluable* vxpiCopyContext(CHashTableBounce*, ICopyContextInfo*, unsigned) override { return nullptr; }
  bool bGetInterfaceHashReference(IExpEvaluable** ppi, CHashTableBounce*, unsigned) override {
    *ppi = nullptr;
    return false;
  }
  bool bEvalue(CAny* pclResultat) override {
    ++m_nEvaluations;
    return m_fn(pclResultat);
  }
  const wchar_t* vpszGetNomFullText() override { return nullptr; }
  CXError* vpclGetEvaluationError() override { return &m_clErreur; }
  bool vbDeterministic() const override { return true; }
  bool vbPrecise() const override { return true; }
  u32 eGetTypeQB() const override { return 8; }
  int vnGetIntegerPart() const override { return 0; }
  int vnGetDecimalPart() const override { return 0; }
  u32 vnGetTaillePhysique() const override { return 4; }
  IEnumerationVM* vpiGetEnumerationVM() const override { return nullptr; }
  ICombinaisonVM* vpiGetCombinaisonVM() const override { return nullptr; }
  bool vbConstant(signed char) const override { return false; }
  bool vbGetSQL(CXYString<wchar_t>* psTexte) override {
    *psTexte = CXYString<wchar_t>(L"CLIENT.COMPTEUR = COMMANDE.COMPTEUR");
    return true;
  }
  void xInit() override {}
  void xInit(IDataAccessSqlOp*) override {}
  _CXErrorModule7 m_clErreur;
  int m_nEvaluations = 0;

 private:
  ~CJTCondition() override = default;
  std::function<bool(CAny*)> m_fn;
  int* m_pnVivantes;
};

void JTEntier(CAny* pcl, i32 n) {
  pcl->__SetType(8);
  std::memcpy(pcl->pGetValeur(), &n, sizeof(n));
  pcl->SetFlags(0);
}

class ProduitRequete : public TableAccesLocale {
 protected:
  void SetUp() override {
    TableAccesLocale::SetUp();
    CTableDesc* pcl = pclDescriptionTest();
    pcl->__UpdateTabKey();
    pcl->dwAddRef();
    Prepare(pcl, L"client");
  }
  void TearDown() override {
    delete m_pclNoeud;
    m_pclNoeud = nullptr;
    delete m_pclDroiteFiltree;
    m_pclDroiteFiltree = nullptr;
    m_pclDroite.reset();
    if (m_pclAcces != nullptr) m_pclTable->xDeleteAllLocks(m_pclAcces, 11);
    TableAccesLocale::TearDown();
    EXPECT_EQ(m_nConditions, 0);
  }
  // The left records, then the left access opened; the right table.
  void Tables(const std::vector<std::pair<const char*, i32>>& tabGauche,
              const std::vector<std::pair<const char*, i32>>& tabDroite) {
    for (const auto& st : tabGauche) {
      CRecord* pcl = m_pclEcrivain->vpclGetCurrentRecord();
      const std::vector<u8> tab = tabJTLigne(st.first, st.second);
      std::memcpy((*pcl)[0], tab.data(), tab.size());
      m_pclEcrivain->xHAjoute(0);
    }
    m_pclAcces->xHOuvre(IXStream::ACCESS_LECTURE_ECRITURE, CTableAccess::kOUVERTURE_SANS_FERMER, nullptr);
    m_pclAcces->xSetQueryParseKey(L"NOM", CDataAccess::kHORDRE_ASCENDANT);
    m_pclDroite = std::make_unique<CJTTableDroite>(W(L"commande"), tabDroite);
  }
  // A node of the kind over the left table and the right side (the right
  // table, or the filtered one when asked), with the join option and the
  // two NOM columns.
  template <class T>
  T* pclNoeud(int eOption, bool bFiltree = false) {
    auto* pcl = new T(L"JOIN", nullptr, nullptr);
    m_pclNoeud = pcl;
    CDataAccess* pclDroite = m_pclDroite->pclAcces();
    if (bFiltree) {
      m_pclDroiteFiltree = new CJTDroiteFiltree(m_pclDroite->pclAcces(), m_pclAcces);
      pclDroite = m_pclDroiteFiltree;
    }
    CFakeEnumInfoRubrique clEnum;
    clEnum.m_eOptionJointure = eOption;
    clEnum.m_tabPartiel.push_back({L"CLIENT", L"NOM", nullptr, 0});
    clEnum.m_tabPartiel.back().m_sOriginale = L"NOM";
    if (!bFiltree) {
      clEnum.m_tabPartiel.push_back({L"COMMANDE", L"NOM", nullptr, 0});
      clEnum.m_tabPartiel.back().m_sOriginale = L"NOM";
    }
    pcl->xInit(m_pclAcces, pclDroite, &clEnum);
    return pcl;
  }
  // A condition on the current pair (owned by the node it is given to).
  CJTCondition* pclCondition(std::function<bool(CAny*)> fn) { return new CJTCondition(std::move(fn), &m_nConditions); }
  // The current pair: left name / right name, "-" for a null right side.
  std::string sPaire() const {
    CTableAccess* pclD = m_pclDroite->pclAcces();
    const CRecord* pclEnr = pclD->vpclGetCurrentRecord();
    const CItem* pclNom = pclD->pclGetItemData(L"NOM")->pclGetItem();
    const bool bNulle = pclEnr == nullptr || pclEnr->vllGetRecnum() == -1 || !pclEnr->vbItemValueDefined(pclNom);
    return Nom(m_pclAcces->vpclGetCurrentRecord()) + "/" + (bNulle ? std::string("-") : Nom(pclEnr));
  }
  // Every row of the node from its first, and the node's state after.
  std::vector<std::string> tabParcours(CQuery* pcl, int eDebut = 0, int eSuite = 2) {
    std::vector<std::string> tab;
    pcl->xQueryMode_ParseTable(eDebut, 1, kJT_LIRE, nullptr, false);
    while (pcl->bGetHTrouve() && tab.size() < 50) {
      tab.push_back(sPaire());
      pcl->xQueryMode_ParseTable(eSuite, 1, kJT_LIRE, nullptr, false);
    }
    return tab;
  }

  // Texts of values are made by the machine's allocator.
  CFakeStrMemAlloc m_clAlloc;
  CInstalleStrMemAlloc m_clInstalle{&m_clAlloc};
  CQuery* m_pclNoeud = nullptr;
  CJTDroiteFiltree* m_pclDroiteFiltree = nullptr;
  std::unique_ptr<CJTTableDroite> m_pclDroite;
  int m_nConditions = 0;
};

using JTLignes = std::vector<std::string>;

}  // namespace

TEST_F(ProduitRequete, AnInnerProductOfTwoByThreeGivesSixRowsLeftMajorThenNotFoundWithTheLeftOut) {
  Tables({{"ANNE", 1}, {"BRUNO", 2}}, {{"R1", 1}, {"R2", 2}, {"R3", 3}});
  auto* pcl = pclNoeud<CQueryCartesianNewQueryOptimizer>(0);
  EXPECT_EQ(pcl->eGetAccessType(), 11);
  EXPECT_FALSE(pcl->bMonoTable());
  EXPECT_TRUE(pcl->vbIsOpen());
  EXPECT_TRUE(pcl->bQuery_CheckWriteAllowed());
  EXPECT_TRUE(CQueryAccess::s_bCheckWriteAllowed(pcl));
  EXPECT_EQ(tabParcours(pcl), (JTLignes{"ANNE/R1", "ANNE/R2", "ANNE/R3", "BRUNO/R1", "BRUNO/R2", "BRUNO/R3"}));
  EXPECT_FALSE(pcl->bGetHTrouve());
  EXPECT_TRUE(pcl->bGetHEnDehors());
  EXPECT_TRUE(m_pclAcces->bGetHEnDehors());
  // Backwards: the right side read again from its last record.
  EXPECT_EQ(tabParcours(pcl, 1, 3), (JTLignes{"BRUNO/R3", "BRUNO/R2", "BRUNO/R1", "ANNE/R3", "ANNE/R2", "ANNE/R1"}));
}

TEST_F(ProduitRequete, AnEmptyRightSourceGivesNothingWhateverTheLeftHolds) {
  Tables({{"ANNE", 1}, {"BRUNO", 2}}, {});
  auto* pcl = pclNoeud<CQueryCartesianNewQueryOptimizer>(0);
  EXPECT_EQ(tabParcours(pcl), JTLignes{});
  EXPECT_FALSE(pcl->bGetHTrouve());
  EXPECT_TRUE(pcl->bGetHEnDehors());
}

TEST_F(ProduitRequete, TheColumnsAreTheSourcesItemValuesFoundByTableAndTheLookupStopsAtLevelOne) {
  Tables({{"ANNE", 1}}, {{"R1", 1}});
  auto* pcl = pclNoeud<CQueryCartesianNewQueryOptimizer>(0);
  CTableAccess* pclD = m_pclDroite->pclAcces();
  ASSERT_EQ(pcl->nGetNumItemData(), 2u);
  EXPECT_EQ(pcl->pclGetNItemData(0), m_pclAcces->pclGetItemData(L"NOM"));
  EXPECT_EQ(pcl->pclGetNItemData(1), pclD->pclGetItemData(L"NOM"));
  EXPECT_EQ(pcl->vpclQuery_GetItemData(L"COMMANDE", L"nom", 1), pclD->pclGetItemData(L"NOM"));
  // Not a column of the node: found in a source from level 0, not at 1.
  EXPECT_EQ(pcl->vpclQuery_GetItemData(L"COMMANDE", L"COMPTEUR", 0), pclD->pclGetItemData(L"COMPTEUR"));
  EXPECT_EQ(pcl->vpclQuery_GetItemData(L"COMMANDE", L"COMPTEUR", 1), nullptr);
  EXPECT_EQ(pcl->vpclQuery_GetItemData(L"CLIENT", L"VALEUR", 0), m_pclAcces->pclGetItemData(L"VALEUR"));
}

TEST_F(ProduitRequete, TheRoutingPlacesTheLeftSlotThenTheRightAndASavedPositionPutsBothSidesBack) {
  Tables({{"ANNE", 1}, {"BRUNO", 2}}, {{"R1", 1}, {"R2", 2}, {"R3", 3}});
  auto* pcl = pclNoeud<CQueryCartesianNewQueryOptimizer>(0);
  CTableAccess* pclD = m_pclDroite->pclAcces();
  pcl->xInitRouting();
  CQuery::s_SetRoutingOffset(pcl, 4);
  EXPECT_EQ(CQuery::s_nRoutingSize(pcl), 16u);
  EXPECT_EQ(CQuery::s_nRoutingOffset(pcl), 4u);
  EXPECT_EQ(m_pclAcces->nGetRecordRoutingOffset(), 4u);
  EXPECT_EQ(pclD->nGetRecordRoutingOffset(), 12u);

  pcl->xQueryMode_ParseTable(0, 1, kJT_LIRE, nullptr, false);
  for (int i = 0; i < 4; ++i) pcl->xQueryMode_ParseTable(2, 1, kJT_LIRE, nullptr, false);
  ASSERT_EQ(sPaire(), "BRUNO/R2");
  CRecordQB clResultat(20, 0, 0);
  std::memset(clResultat[0], 0, 20);
  pcl->SerializeRouting(&clResultat);
  i64 llG = 0, llD = 0;
  std::memcpy(&llG, clResultat[4], 8);
  std::memcpy(&llD, clResultat[12], 8);
  EXPECT_EQ(llG, m_pclAcces->vpclGetCurrentRecord()->vllGetRecnum());
  EXPECT_EQ(llD, pclD->vpclGetCurrentRecord()->vllGetRecnum());

  CRecordedPosition* pclPos = pcl->xQueryMode_pclHSauvePosition(0);
  ASSERT_NE(pclPos, nullptr);
  auto* pclC = dynamic_cast<CRecordedPositionCartesian*>(pclPos);
  ASSERT_NE(pclC, nullptr);
  EXPECT_NE(pclC->pclGetLeft(), nullptr);
  EXPECT_NE(pclC->pclGetRight(), nullptr);
  pcl->xQueryMode_ParseTable(0, 1, kJT_LIRE, nullptr, false);
  ASSERT_EQ(sPaire(), "ANNE/R1");
  pcl->xQueryMode_HRetourPosition(pclPos, 0);
  pcl->xQueryMode_ParseTable(2, 1, kJT_LIRE, nullptr, false);
  EXPECT_EQ(sPaire(), "BRUNO/R3");  // the step after BRUNO/R2
  pcl->xHLiberePosition(pclPos);
  pclPos->dwRelease();
}

TEST_F(ProduitRequete, AJoinWithoutConditionIsTheProductAndANullConditionRejectsThePairAndGoesOn) {
  Tables({{"ANNE", 1}, {"BRUNO", 2}}, {{"R1", 1}, {"R2", 2}, {"R3", 3}});
  auto* pcl = pclNoeud<CQueryJoinNewQueryOptimizer>(0);
  EXPECT_EQ(pcl->eGetAccessType(), 10);
  EXPECT_EQ(tabParcours(pcl).size(), 6u);
  CTableAccess* pclD = m_pclDroite->pclAcces();
  // Equal counters accept; the pair ANNE/R2 evaluates to null.
  pcl->SetFiltreJoin(pclCondition([this, pclD](CAny* pclV) {
    const i32 nG = nJTCompteur(m_pclAcces);
    const i32 nD = nJTCompteur(pclD);
    if (nG == 1 && nD == 2) {
      JTEntier(pclV, 1);
      pclV->SetNull(true);
      return true;
    }
    JTEntier(pclV, nG == nD ? 1 : 0);
    return true;
  }));
  EXPECT_EQ(tabParcours(pcl), (JTLignes{"ANNE/R1", "BRUNO/R2"}));
  EXPECT_FALSE(pcl->bGetHTrouve());
}

TEST_F(ProduitRequete, AConditionThatIsNoBooleanNorAFourByteIntegerRejectsThePair) {
  Tables({{"ANNE", 1}}, {{"R1", 1}, {"R2", 2}});
  auto* pcl = pclNoeud<CQueryJoinNewQueryOptimizer>(0);
  CTableAccess* pclD = m_pclDroite->pclAcces();
  // R1 gives a text, R2 a boolean true.
  pcl->SetFiltreJoin(pclCondition([pclD](CAny* pclV) {
    if (nJTCompteur(pclD) == 1) {
      EXPECT_EQ(pclV->__nSetString(L"yes", 3, nullptr), 0);
      return true;
    }
    pclV->__SetType(1);
    const u32 n = 1;
    std::memcpy(pclV->pGetValeur(), &n, sizeof(n));
    pclV->SetFlags(0);
    return true;
  }));
  EXPECT_EQ(tabParcours(pcl), (JTLignes{"ANNE/R2"}));
}

TEST_F(ProduitRequete, AConditionThatCannotBeEvaluatedRaisesItsOwnError) {
  Tables({{"ANNE", 1}}, {{"R1", 1}});
  auto* pcl = pclNoeud<CQueryJoinNewQueryOptimizer>(0);
  CJTCondition* pclC = pclCondition([](CAny*) { return false; });
  pclC->m_clErreur.SetUserError(&gstMyModuleInfo7, 71036, L"X", L"Y");
  pcl->SetFiltreJoin(pclC);
  EXPECT_EQ(stErreurDe([&] { pcl->xQueryMode_ParseTable(0, 1, kJT_LIRE, nullptr, false); }).nCode, 71036u);
}

TEST_F(ProduitRequete, ALeftOuterJoinGivesAPartnerlessLeftRowWithANullRightSide) {
  Tables({{"ANNE", 1}, {"BRUNO", 2}, {"CLAIRE", 3}}, {{"R1", 1}, {"R3", 3}, {"R4", 3}});
  auto* pcl = pclNoeud<CQueryJoinNewQueryOptimizer>(3, true);
  pcl->xAddResetFilterEntry(m_pclAcces->pclGetItemData(L"COMPTEUR"), m_pclDroiteFiltree);
  EXPECT_EQ(tabParcours(pcl), (JTLignes{"ANNE/R1", "BRUNO/-", "CLAIRE/R3", "CLAIRE/R4"}));
  EXPECT_EQ(m_pclDroiteFiltree->m_nNulles, 1);
}

TEST_F(ProduitRequete, AnAntiSemiJoinGivesEachPartnerlessLeftRowOnceAndNeverOneWithAPartner) {
  Tables({{"ANNE", 1}, {"BRUNO", 2}, {"CLAIRE", 3}, {"DAVID", 4}}, {{"R1", 1}, {"R3", 3}});
  auto* pcl = pclNoeud<CQueryJoinNewQueryOptimizer>(5, true);
  pcl->xAddResetFilterEntry(m_pclAcces->pclGetItemData(L"COMPTEUR"), m_pclDroiteFiltree);
  EXPECT_EQ(tabParcours(pcl), (JTLignes{"BRUNO/-", "DAVID/-"}));
  EXPECT_TRUE(m_pclAcces->bGetHEnDehors());
  // The right side is always read from its first record, also backwards.
  m_pclDroiteFiltree->m_tabDirections.clear();
  EXPECT_EQ(tabParcours(pcl, 1, 3), (JTLignes{"DAVID/-", "BRUNO/-"}));
  for (int e : m_pclDroiteFiltree->m_tabDirections) EXPECT_EQ(e, 0);
  // Without a partner the right record is none.
  pcl->xQueryMode_ParseTable(0, 1, kJT_LIRE, nullptr, false);
  const CRecord* pclD = m_pclDroite->pclAcces()->vpclGetCurrentRecord();
  ASSERT_NE(pclD, nullptr);
  EXPECT_EQ(pclD->vllGetRecnum(), -1);
}

TEST_F(ProduitRequete, AnUnchangedLeftKeyResetsNoFilterAndTwoItemsOfOneAccessResetItOnce) {
  Tables({{"ANNE", 1}, {"BRUNO", 1}, {"CLAIRE", 3}}, {{"R1", 1}, {"R3", 3}});
  auto* pcl = pclNoeud<CQueryJoinNewQueryOptimizer>(0, true);
  // Only the counter bounds the right side: ANNE and BRUNO share it.
  pcl->xAddResetFilterEntry(m_pclAcces->pclGetItemData(L"COMPTEUR"), m_pclDroiteFiltree);
  EXPECT_EQ(pcl->nGetNbFilterItems(), 1u);
  EXPECT_EQ(tabParcours(pcl), (JTLignes{"ANNE/R1", "BRUNO/R1", "CLAIRE/R3"}));
  EXPECT_EQ(m_pclDroiteFiltree->m_nResets, 2);  // ANNE (first), CLAIRE
  for (bool b : m_pclDroiteFiltree->m_tabResets) EXPECT_TRUE(b);

  // The name too: both change at every left record, one reset each.
  pcl->xAddResetFilterEntry(m_pclAcces->pclGetItemData(L"NOM"), m_pclDroiteFiltree);
  pcl->xAddResetFilterEntry(m_pclAcces->pclGetItemData(L"NOM"), m_pclDroiteFiltree);
  EXPECT_EQ(pcl->nGetNbFilterItems(), 2u);
  EXPECT_EQ(pcl->nGetNbDependentAccesses(), 1u);
  m_pclDroiteFiltree->m_nResets = 0;
  EXPECT_EQ(tabParcours(pcl), (JTLignes{"ANNE/R1", "BRUNO/R1", "CLAIRE/R3"}));
  EXPECT_EQ(m_pclDroiteFiltree->m_nResets, 3);
}

// One dependant access takes its own road (no sets of changes): every
// entry's key is read at every left record, the access reset once when any
// changed. With two, each is reset only at the left records where a key
// naming it changed.
TEST_F(ProduitRequete, EachDependentAccessIsResetWhenAKeyNamingItChangesWithOneOrTwoAccesses) {
  Tables({{"ANNE", 1}, {"ANNE", 1}, {"BRUNO", 1}, {"CLAIRE", 3}, {"CLAIRE", 3}}, {{"R1", 1}, {"R3", 3}});
  auto* pcl = pclNoeud<CQueryJoinNewQueryOptimizer>(0, true);
  pcl->xAddResetFilterEntry(m_pclAcces->pclGetItemData(L"COMPTEUR"), m_pclDroiteFiltree);
  pcl->xAddResetFilterEntry(m_pclAcces->pclGetItemData(L"NOM"), m_pclDroiteFiltree);
  const JTLignes tabAttendu{"ANNE/R1", "ANNE/R1", "BRUNO/R1", "CLAIRE/R3", "CLAIRE/R3"};
  EXPECT_EQ(tabParcours(pcl), tabAttendu);
  // ANNE, BRUNO (its name alone), CLAIRE: not the second ANNE, whose name
  // was read and kept at the first one though the counter changed first.
  EXPECT_EQ(m_pclDroiteFiltree->m_nResets, 3);
  // A second access named by the counter alone: the first keeps its three
  // resets, the second takes them where the counter changes.
  auto clSeconde = std::make_unique<CJTDroiteFiltree>(m_pclDroite->pclAcces(), m_pclAcces);
  pcl->xAddResetFilterEntry(m_pclAcces->pclGetItemData(L"COMPTEUR"), clSeconde.get());
  EXPECT_EQ(pcl->nGetNbDependentAccesses(), 2u);
  m_pclDroiteFiltree->m_nResets = 0;
  EXPECT_EQ(tabParcours(pcl), tabAttendu);
  EXPECT_EQ(m_pclDroiteFiltree->m_nResets, 3);
  EXPECT_EQ(clSeconde->m_nResets, 2);  // ANNE, CLAIRE
  for (bool b : clSeconde->m_tabResets) EXPECT_TRUE(b);
  delete m_pclNoeud;
  m_pclNoeud = nullptr;
}

TEST_F(ProduitRequete, ASearchHandsTheLeftSidesErrorsToTheCallerAndAPlainMissLeavesTheNodeNotFound) {
  Tables({{"ANNE", 1}, {"BRUNO", 2}}, {{"R1", 1}, {"R2", 2}});
  auto* pcl = pclNoeud<CQueryCartesianNewQueryOptimizer>(0);
  CAny clValeur;
  clValeur.__nSetString(L"BRUNO", 5, nullptr);
  // Option 0x1 loads the records read.
  pcl->xSearch(m_pclAcces->pclGetItemData(L"NOM"), &clValeur, 0x3);
  EXPECT_TRUE(pcl->bGetHTrouve());
  EXPECT_EQ(sPaire(), "BRUNO/R1");
  pcl->xSearch(m_pclAcces->pclGetItemData(L"NOM"), &clValeur, 0x1);
  EXPECT_EQ(sPaire(), "BRUNO/R2");  // the right side from its last
  clValeur.__nSetString(L"ZOE", 3, nullptr);
  pcl->xSearch(m_pclAcces->pclGetItemData(L"NOM"), &clValeur, 0x3);
  EXPECT_FALSE(pcl->bGetHTrouve());
  // An item the left side does not have is an error, not a miss.
  CItemData* pclAutre = m_pclDroite->pclAcces()->pclGetItemData(L"COMPTEUR");
  EXPECT_TRUE(stErreurDe([&] { pcl->xSearch(pclAutre, &clValeur, 0x3); }).bLevee);
}

TEST_F(ProduitRequete, TheExplanationOfAnAntiSemiJoinWithAConditionShowsItsFilterMethodAndType) {
  CShopComposanteXML clShop;
  INoeudXML* piRacine = clShop.piRacineExplication(&gstMyModuleInfo7);
  ASSERT_NE(piRacine, nullptr);

  Tables({{"ANNE", 1}}, {{"R1", 1}});
  auto* pcl = pclNoeud<CQueryJoinNewQueryOptimizer>(5);
  pcl->SetFiltreJoin(pclCondition([](CAny* pclV) {
    JTEntier(pclV, 1);
    return true;
  }));
  pcl->vExplain(piRacine);
  INoeudXML* piFiltre = piRacine->vpiGetFils(0, INoeudXML::kELEMENT);
  ASSERT_NE(piFiltre, nullptr);
  EXPECT_STREQ(piFiltre->vpszGetAttribut("type"), "filter");
  INoeudXML* piTexte = piFiltre->vpiGetFils(0, INoeudXML::kELEMENT);
  ASSERT_NE(piTexte, nullptr);
  EXPECT_STREQ(piTexte->vpszGetNom(), "filter");
  EXPECT_EQ(std::wstring(piTexte->sGetTexte().pszGet()), L"CLIENT.COMPTEUR = COMMANDE.COMPTEUR");
  INoeudXML* piJoin = piFiltre->vpiGetFils(1, INoeudXML::kELEMENT);
  ASSERT_NE(piJoin, nullptr);
  EXPECT_STREQ(piJoin->vpszGetNom(), "plan");
  EXPECT_STREQ(piJoin->vpszGetAttribut("type"), "join");
  std::vector<std::string> tabFils;
  for (int i = 0;; ++i) {
    INoeudXML* pi = piJoin->vpiGetFils(i, INoeudXML::kELEMENT);
    if (pi == nullptr) break;
    std::string s = pi->vpszGetNom();
    if (s == "plan") s += std::string(":") + pi->vpszGetAttribut("type");
    else s += ":" + std::string(CWString_To_UTF8(pi->sGetTexte()).pszGet());
    tabFils.push_back(s);
    pi->vRelease();
  }
  EXPECT_EQ(tabFils, (JTLignes{"join-method:nestedloops", "join-type:left-anti-semi", "plan:table", "plan:table"}));
  EXPECT_EQ(CQueryJoinNewQueryOptimizer::s_pszTypeJointure(4), std::string("inner"));
  EXPECT_EQ(CQueryJoinNewQueryOptimizer::s_pszTypeJointure(6), nullptr);
  piJoin->vRelease();
  piTexte->vRelease();
  piFiltre->vRelease();
  piRacine->vRelease();
}

TEST_F(ProduitRequete, TheRuleBasedPlannersProductWalksTheSameNestedLoopsAndKeepsItsInitialOption) {
  Tables({{"ANNE", 1}, {"BRUNO", 2}}, {{"R1", 1}, {"R2", 2}, {"R3", 3}});
  auto* pcl = pclNoeud<CQueryCartesianOldQueryOptimizer>(0);
  EXPECT_EQ(pcl->eGetAccessType(), 11);
  EXPECT_EQ(tabParcours(pcl), (JTLignes{"ANNE/R1", "ANNE/R2", "ANNE/R3", "BRUNO/R1", "BRUNO/R2", "BRUNO/R3"}));
  EXPECT_TRUE(pcl->bGetHEnDehors());
  EXPECT_EQ(tabParcours(pcl, 1, 3), (JTLignes{"BRUNO/R3", "BRUNO/R2", "BRUNO/R1", "ANNE/R3", "ANNE/R2", "ANNE/R1"}));
  // A saved position comes back on both sides.
  pcl->xQueryMode_ParseTable(0, 1, kJT_LIRE, nullptr, true);
  pcl->xQueryMode_ParseTable(2, 1, kJT_LIRE, nullptr, false);
  CRecordedPosition* pclPos = pcl->xQueryMode_pclHSauvePosition(0);
  ASSERT_NE(pclPos, nullptr);
  pcl->xQueryMode_ParseTable(1, 1, kJT_LIRE, nullptr, false);
  pcl->xQueryMode_HRetourPosition(pclPos, 0);
  pcl->xQueryMode_ParseTable(2, 1, kJT_LIRE, nullptr, false);
  EXPECT_EQ(sPaire(), "ANNE/R3");
  pcl->xHLiberePosition(pclPos);
  pclPos->dwRelease();
}

TEST_F(ProduitRequete, TheRuleBasedProductOfAnOuterOptionOverAnEmptyRightSideGivesEachLeftRecordOnce) {
  Tables({{"ANNE", 1}, {"BRUNO", 2}}, {});
  for (int eOption : {1, 3}) {
    delete m_pclNoeud;
    auto* pcl = pclNoeud<CQueryCartesianOldQueryOptimizer>(eOption);
    EXPECT_EQ(pcl->eGetInitialJoinOption(), eOption);
    std::vector<std::string> tab;
    pcl->xQueryMode_ParseTable(0, 1, kJT_LIRE, nullptr, true);
    while (pcl->bGetHTrouve() && tab.size() < 10) {
      tab.push_back(Nom(m_pclAcces->vpclGetCurrentRecord()));
      pcl->xQueryMode_ParseTable(2, 1, kJT_LIRE, nullptr, false);
    }
    EXPECT_EQ(tab, (JTLignes{"ANNE", "BRUNO"})) << eOption;
    EXPECT_EQ(pcl->bLeftExhausted(), eOption == 1) << eOption;
  }
}

TEST_F(ProduitRequete, TheRuleBasedJoinResetsTheFirstBranchsFiltersWhenItsKeyChanges) {
  Tables({{"ANNE", 1}, {"BRUNO", 1}, {"CLAIRE", 3}}, {{"R1", 1}, {"R3", 3}});
  auto* pcl = pclNoeud<CQueryJoinOldQueryOptimizer>(0, true);
  EXPECT_EQ(pcl->eGetAccessType(), 10);
  pcl->xAddResetFilterEntry_OldQueryOptimizer(m_pclAcces, m_pclAcces->pclGetItemData(L"COMPTEUR"), m_pclDroiteFiltree,
                                              nullptr, true, nullptr);
  // A key the left source does not know: the second branch.
  CTableAccess* pclD = m_pclDroite->pclAcces();
  pcl->xAddResetFilterEntry_OldQueryOptimizer(pclD, pclD->pclGetItemData(L"COMPTEUR"), pclD, nullptr, false, nullptr);
  EXPECT_EQ(pcl->nGetNbEntries(0), 1u);
  EXPECT_EQ(pcl->nGetNbEntries(1), 1u);
  EXPECT_EQ(tabParcours(pcl), (JTLignes{"ANNE/R1", "BRUNO/R1", "CLAIRE/R3"}));
  // Forced at the first read, then only when the counter changes.
  EXPECT_EQ(m_pclDroiteFiltree->m_nResets, 2);
}

TEST_F(ProduitRequete, TheRuleBasedLeftOuterJoinGivesAPartnerlessLeftRowWithANullRightSide) {
  Tables({{"ANNE", 1}, {"BRUNO", 2}, {"CLAIRE", 3}}, {{"R1", 1}, {"R3", 3}, {"R4", 3}});
  auto* pcl = pclNoeud<CQueryJoinOldQueryOptimizer>(3, true);
  pcl->xAddResetFilterEntry_OldQueryOptimizer(m_pclAcces, m_pclAcces->pclGetItemData(L"COMPTEUR"), m_pclDroiteFiltree,
                                              nullptr, true, nullptr);
  EXPECT_EQ(tabParcours(pcl), (JTLignes{"ANNE/R1", "BRUNO/-", "CLAIRE/R3", "CLAIRE/R4"}));
  EXPECT_GE(m_pclDroiteFiltree->m_nNulles, 1);
}

TEST_F(ProduitRequete, TheRuleBasedFullOuterJoinEndsAsALeftOneUntilANewStartRestoresIt) {
  Tables({{"ANNE", 1}, {"BRUNO", 2}}, {{"R1", 1}, {"R2", 2}});
  auto* pcl = pclNoeud<CQueryJoinOldQueryOptimizer>(1, true);
  pcl->xAddResetFilterEntry_OldQueryOptimizer(m_pclAcces, m_pclAcces->pclGetItemData(L"COMPTEUR"), m_pclDroiteFiltree,
                                              nullptr, true, nullptr);
  // Every right record has a left partner: nothing is added at the end.
  std::vector<std::string> tab;
  pcl->xQueryMode_ParseTable(0, 1, kJT_LIRE, nullptr, true);
  while (pcl->bGetHTrouve() && tab.size() < 10) {
    tab.push_back(sPaire());
    pcl->xQueryMode_ParseTable(2, 1, kJT_LIRE, nullptr, false);
  }
  EXPECT_EQ(tab, (JTLignes{"ANNE/R1", "BRUNO/R2"}));
  EXPECT_FALSE(pcl->bGetHTrouve());
  EXPECT_EQ(pcl->eGetJoinOption(), 3);
  EXPECT_FALSE(pcl->bLeftExhausted());
  pcl->xQueryMode_ParseTable(0, 1, kJT_LIRE, nullptr, false);
  EXPECT_EQ(pcl->eGetJoinOption(), 3);  // no new start asked
  // Read again from its first record by a parent (a join above it, a
  // union): a new browse of it, which takes the initial option again.
  CQuery::s_xParseTable(pcl, 0, 1, kJT_LIRE, nullptr, false);
  EXPECT_EQ(pcl->eGetJoinOption(), 1);
  EXPECT_EQ(sPaire(), "ANNE/R1");
  pcl->xQueryMode_ParseTable(2, 1, kJT_LIRE, nullptr, false);
  pcl->xQueryMode_ParseTable(2, 1, kJT_LIRE, nullptr, false);
  EXPECT_FALSE(pcl->bGetHTrouve());
  EXPECT_EQ(pcl->eGetJoinOption(), 3);
  pcl->xQueryMode_ParseTable(0, 1, kJT_LIRE, nullptr, true);
  EXPECT_EQ(pcl->eGetJoinOption(), 1);
  EXPECT_EQ(sPaire(), "ANNE/R1");

  CShopComposanteXML clShop;
  INoeudXML* piRacine = clShop.piRacineExplication(&gstMyModuleInfo7);
  ASSERT_NE(piRacine, nullptr);
  pcl->vExplain(piRacine);
  INoeudXML* piPlan = piRacine->vpiGetFils(0, INoeudXML::kELEMENT);
  ASSERT_NE(piPlan, nullptr);
  EXPECT_STREQ(piPlan->vpszGetAttribut("type"), "join");
  INoeudXML* piType = piPlan->vpiGetFils(1, INoeudXML::kELEMENT);
  ASSERT_NE(piType, nullptr);
  EXPECT_STREQ(piType->vpszGetNom(), "join-type");
  EXPECT_EQ(std::wstring(piType->sGetTexte().pszGet()), L"full");
  piType->vRelease();
  piPlan->vRelease();
  piRacine->vRelease();
}

TEST_F(ProduitRequete, ACopiedJoinHasCopiedSourcesNoResetFiltersAndTheConditionOnlyWhenItWasCopiedBefore) {
  Tables({{"ANNE", 1}, {"BRUNO", 2}}, {{"R1", 1}, {"R2", 2}, {"R3", 3}});
  auto* pcl = pclNoeud<CQueryJoinNewQueryOptimizer>(3);
  pcl->SetFiltreJoin(pclCondition([](CAny* pclV) {
    JTEntier(pclV, 1);
    return true;
  }));
  pcl->xAddResetFilterEntry(m_pclAcces->pclGetItemData(L"COMPTEUR"), m_pclDroite->pclAcces());
  for (bool bConditionCopiee : {false, true}) {
    CHashTableBounce clCopies(0);
    clCopies.SetCmp(&CHashTableBounce::nPtrCompare);
    clCopies.SetHashVal(&CHashTableBounce::dwPtrHashVal);
    // The copy of the condition, as the SQL library's copy of the tree
    // would have made it.
    CJTCondition* pclCopieCondition = pclCondition([this](CAny* pclV) {
      JTEntier(pclV, nJTCompteur(m_pclAcces) == 2 ? 1 : 0);
      return true;
    });
    if (bConditionCopiee) clCopies.xAddElement(pcl->piGetJoinCondition(), pclCopieCondition);
    auto* pclCopie = dynamic_cast<CQueryJoinNewQueryOptimizer*>(pcl->vxpiCopyContext(&clCopies, nullptr, 0));
    ASSERT_NE(pclCopie, nullptr);
    EXPECT_EQ(pclCopie->eGetAccessType(), 10);
    EXPECT_EQ(pclCopie->eGetJoinOption(), 3);
    EXPECT_EQ(pclCopie->nGetNbFilterItems(), 0u);
    EXPECT_EQ(pclCopie->piGetJoinCondition(), bConditionCopiee ? pclCopieCondition : nullptr);
    ASSERT_NE(pclCopie->pclGetLeft(), nullptr);
    EXPECT_NE(pclCopie->pclGetLeft(), m_pclAcces);
    EXPECT_STREQ(pclCopie->pclGetLeft()->pszGetName(), L"CLIENT");
    EXPECT_STREQ(pclCopie->pclGetRight()->pszGetName(), L"COMMANDE");
    ASSERT_EQ(pclCopie->nGetNumItemData(), 2u);
    void* p = nullptr;
    EXPECT_TRUE(clCopies.bGetElement(pcl, &p, nullptr));
    EXPECT_EQ(p, static_cast<CQuery*>(pclCopie));
    CDataAccess* pclG = nullptr;
    CDataAccess* pclD = nullptr;
    pclCopie->FreeSource(&pclG, &pclD);
    delete pclCopie;
    delete pclG;
    delete pclD;
    pclCopieCondition->dwRelease();
  }
}

TEST_F(ProduitRequete, AFailedSaveOfTheRightSideFreesTheLeftSidesPositionAndGoesOn) {
  Tables({{"ANNE", 1}}, {{"R1", 1}});
  class CDroiteSansPosition final : public CQuery {
   public:
    CDroiteSansPosition() : CQuery(L"D", nullptr, nullptr) {}
    CRecordedPosition* xQueryMode_pclHSauvePosition(u32) override { xThrowError(99, 1, 71036, L"D", L"D"); }
  } clDroite;
  CQueryCartesianNewQueryOptimizer cl(L"CARTESIAN", nullptr, nullptr);
  cl.__xSetSource(m_pclAcces, &clDroite);
  // A side that is a node of no known kind refuses writing.
  EXPECT_FALSE(cl.bQuery_CheckWriteAllowed());
  cl.xQueryMode_ParseTable(0, 1, kJT_LIRE, nullptr, false);
  EXPECT_EQ(stErreurDe([&] { (void)cl.xQueryMode_pclHSauvePosition(0); }).nCode, 71036u);
  CDataAccess* pclG = nullptr;
  CDataAccess* pclD = nullptr;
  cl.FreeSource(&pclG, &pclD);
}

TEST_F(ProduitRequete, AFirstReadHandsItsCountToTheRightSideAndEveryLaterReadOne) {
  Tables({{"ANNE", 0}, {"BRUNO", 0}}, {{"R1", 0}, {"R2", 0}});
  auto* pcl = pclNoeud<CQueryCartesianNewQueryOptimizer>(0, true);
  m_pclDroiteFiltree->vxResetFilter(true);  // the bound 0 of every record
  // Two at a time: BRUNO and R2.
  pcl->xQueryMode_ParseTable(0, 2, kJT_LIRE, nullptr, false);
  EXPECT_EQ(sPaire(), "BRUNO/R2");
  pcl->xQueryMode_ParseTable(2, 2, kJT_LIRE, nullptr, false);
  EXPECT_FALSE(pcl->bGetHTrouve());
  ASSERT_GE(m_pclDroiteFiltree->m_tabNombres.size(), 2u);
  EXPECT_EQ(m_pclDroiteFiltree->m_tabNombres[0], 2);
  for (std::size_t i = 1; i < m_pclDroiteFiltree->m_tabNombres.size(); ++i)
    EXPECT_EQ(m_pclDroiteFiltree->m_tabNombres[i], 1) << i;
}

TEST_F(ProduitRequete, ALeftKeyChangesWhenItsBytesOrItsDefinedStateChange) {
  Tables({{"ANNE", 1}, {"BRUNO", 2}}, {{"R1", 1}});
  m_pclAcces->xHLitxxx(L"NOM", CTable::PARSE_PREMIER, 1, kJT_LIRE);
  CItemData* pclItem = m_pclAcces->pclGetItemData(L"COMPTEUR");
  CQueryJoinNewQueryOptimizer::__CInfoFilter st;
  st.pclItem = pclItem;
  EXPECT_TRUE(st.bKeyChanged());  // no last key yet
  EXPECT_FALSE(st.bKeyChanged());
  CRecord* pclEnr = m_pclAcces->vpclGetCurrentRecord();
  const bool bDefini = pclEnr->vbItemValueDefined(pclItem->pclGetItem());
  pclEnr->vItemValueDefined(pclItem->pclGetItem(), !bDefini, static_cast<u32>(-1));
  if (pclEnr->vbItemValueDefined(pclItem->pclGetItem()) != bDefini) {
    EXPECT_TRUE(st.bKeyChanged());  // the same bytes, the other state
    EXPECT_FALSE(st.bKeyChanged());
  }
  m_pclAcces->xHLitxxx(L"NOM", CTable::PARSE_SUIVANT, 1, kJT_LIRE);
  EXPECT_TRUE(st.bKeyChanged());
}

TEST_F(ProduitRequete, ALeftKeyOfTheSameBytesInTheNextRecordIsNoChange) {
  // NOM order: ANNE 1, BRUNO 1, CLAUDE 2, DENIS 2, EMMA 3.
  Tables({{"ANNE", 1}, {"BRUNO", 1}, {"CLAUDE", 2}, {"DENIS", 2}, {"EMMA", 3}}, {{"R1", 1}});
  CItemData* pclItem = m_pclAcces->pclGetItemData(L"COMPTEUR");
  CQueryJoinNewQueryOptimizer::__CInfoFilter st;
  st.pclItem = pclItem;
  m_pclAcces->xHLitxxx(L"NOM", CTable::PARSE_PREMIER, 1, kJT_LIRE);
  std::vector<bool> tabChange{st.bKeyChanged()};
  for (int i = 0; i < 4; ++i) {
    m_pclAcces->xHLitxxx(L"NOM", CTable::PARSE_SUIVANT, 1, kJT_LIRE);
    tabChange.push_back(st.bKeyChanged());
  }
  EXPECT_EQ(tabChange, (std::vector<bool>{true, false, true, false, true}));
  // The kept bytes are the last record's.
  bool bDefini = false;
  std::vector<u8> tab;
  CQueryJoinNewQueryOptimizer::s_GetKeyBytes(pclItem, &tab, &bDefini);
  EXPECT_EQ(st.tabDerniereCle, tab);
  EXPECT_EQ(st.bDernierDefini, bDefini);
  // Back to the first: a change again.
  m_pclAcces->xHLitxxx(L"NOM", CTable::PARSE_PREMIER, 1, kJT_LIRE);
  EXPECT_TRUE(st.bKeyChanged());
  EXPECT_FALSE(st.bKeyChanged());
}

TEST_F(ProduitRequete, ALeftKeyOfEachKindIsToldChangedByEachOfItsBytesAndItsStateAsItsBytesReadTellIt) {
  // A text (its 9 useful bytes up to its zero), a 4-byte and an 8-byte
  // number (their whole size where they lie); the defined state turned and
  // back, every byte written in turn in the current record, then the
  // records read again.
  Tables({{"ANNE", 1}, {"BRUNO", 1}, {"CLAUDE", 2}}, {{"R1", 1}});
  const struct {
    const wchar_t* pszNom;
    u32 nOffset;
    u32 nTaille;
  } tabCas[] = {{L"NOM", 0, 9}, {L"COMPTEUR", kJT_OFFSET_COMPTEUR, 4}, {L"VALEUR", kJT_OFFSET_COMPTEUR + 4, 8}};
  for (const auto& stCas : tabCas) {
    SCOPED_TRACE(testing::Message() << "offset " << stCas.nOffset);
    m_pclAcces->xHLitxxx(L"NOM", CTable::PARSE_PREMIER, 1, kJT_LIRE);
    CItemData* pclItem = m_pclAcces->pclGetItemData(stCas.pszNom);
    ASSERT_NE(pclItem, nullptr);
    CQueryJoinNewQueryOptimizer::__CInfoFilter st;
    st.pclItem = pclItem;
    // The answer, then the kept bytes and state: those the general reading
    // gives; asked again, no change.
    auto bChange = [&]() {
      const bool b = st.bKeyChanged();
      std::vector<u8> tab;
      bool bDefini = false;
      CQueryJoinNewQueryOptimizer::s_GetKeyBytes(pclItem, &tab, &bDefini);
      EXPECT_EQ(st.tabDerniereCle, tab);
      EXPECT_EQ(st.bDernierDefini, bDefini);
      EXPECT_FALSE(st.bKeyChanged());
      return b;
    };
    EXPECT_TRUE(bChange());
    CRecord* pclEnr = m_pclAcces->vpclGetCurrentRecord();
    const CItem* pclDesc = pclItem->pclGetItem();
    const bool bDefini = pclEnr->vbItemValueDefined(pclDesc);
    pclEnr->vItemValueDefined(pclDesc, !bDefini, static_cast<u32>(-1));
    const bool bTourne = pclEnr->vbItemValueDefined(pclDesc) != bDefini;
    EXPECT_EQ(bChange(), bTourne);
    pclEnr->vItemValueDefined(pclDesc, bDefini, static_cast<u32>(-1));
    EXPECT_EQ(bChange(), bTourne);
    for (u32 i = 0; i < stCas.nTaille; ++i) {
      (*pclEnr)[stCas.nOffset + i][0] ^= 0x5A;
      EXPECT_TRUE(bChange()) << i;
    }
    // ANNE 1 0, BRUNO 1 0, CLAUDE 2 0, each from the file (the written
    // bytes were the current record's only).
    std::vector<bool> tabChange;
    m_pclAcces->xHLitxxx(L"NOM", CTable::PARSE_PREMIER, 1, kJT_LIRE);
    tabChange.push_back(bChange());
    for (int i = 0; i < 2; ++i) {
      m_pclAcces->xHLitxxx(L"NOM", CTable::PARSE_SUIVANT, 1, kJT_LIRE);
      tabChange.push_back(bChange());
    }
    const std::vector<bool> tabAttendu = stCas.nOffset == 0                     ? std::vector<bool>{true, true, true}
                                         : stCas.nOffset == kJT_OFFSET_COMPTEUR ? std::vector<bool>{true, false, true}
                                                                                : std::vector<bool>{true, false, false};
    EXPECT_EQ(tabChange, tabAttendu);
  }
}

namespace {

// Whether an access stands on no record (a null row).
bool bJTSansEnreg(CDataAccess* pcl) {
  const CRecord* pclEnr = pcl->vpclGetCurrentRecord();
  return pclEnr == nullptr || pclEnr->vllGetRecnum() == -1;
}

// The condition of an equality join on the counters, as the SQL library
// evaluates it: null when either side has no record.
std::function<bool(CAny*)> fnJTEgalite(CDataAccess* pclG, CDataAccess* pclD) {
  return [pclG, pclD](CAny* pclV) {
    JTEntier(pclV, nJTCompteur(pclG) == nJTCompteur(pclD) ? 1 : 0);
    if (bJTSansEnreg(pclG) || bJTSansEnreg(pclD)) pclV->SetNull(true);
    return true;
  };
}

}  // namespace

// The right side's filters choose the partners (an ON's work); the
// condition tests every row the join gives, the null rows of an outer or
// anti-semi join among them (a WHERE's work): an IS NULL of the right side
// keeps the partnerless left records alone, an equality drops them.
TEST_F(ProduitRequete, TheConditionTestsEveryRowTheJoinGivesItsNullRowsAmongThem) {
  // ANNE and BRUNO share 1, CLAIRE and DAVID 2; EMILE has no partner.
  Tables({{"ANNE", 1}, {"BRUNO", 1}, {"CLAIRE", 2}, {"DAVID", 2}, {"EMILE", 5}},
         {{"R1", 1}, {"R2", 1}, {"R3", 2}, {"R9", 9}});
  const JTLignes tabPaires{"ANNE/R1", "ANNE/R2", "BRUNO/R1", "BRUNO/R2", "CLAIRE/R3", "DAVID/R3"};
  const JTLignes tabEmile{"EMILE/-"};
  struct stCas {
    int eOption;
    bool bFiltree;
    bool bEstNulle;  // the condition: the right side is null (else the equality)
    JTLignes tabAttendu;
  };
  const stCas tabCas[] = {
      {0, false, false, tabPaires}, {0, true, false, tabPaires},  {0, true, true, JTLignes{}},
      {3, true, false, tabPaires},  {3, true, true, tabEmile},    {5, true, true, tabEmile},
      {5, true, false, JTLignes{}},
      // Over the whole right side every left record has candidates: no
      // null row, the equality keeps the pairs.
      {3, false, false, tabPaires}, {3, false, true, JTLignes{}},
  };
  for (const stCas& st : tabCas) {
    SCOPED_TRACE(testing::Message() << "option " << st.eOption << (st.bFiltree ? " filtered" : " whole")
                                    << (st.bEstNulle ? " is null" : " equality"));
    delete m_pclNoeud;
    m_pclNoeud = nullptr;
    delete m_pclDroiteFiltree;
    m_pclDroiteFiltree = nullptr;
    auto* pcl = pclNoeud<CQueryJoinNewQueryOptimizer>(st.eOption, st.bFiltree);
    if (st.bFiltree) pcl->xAddResetFilterEntry(m_pclAcces->pclGetItemData(L"COMPTEUR"), m_pclDroiteFiltree);
    CDataAccess* pclD = m_pclDroite->pclAcces();
    if (st.bEstNulle) {
      pcl->SetFiltreJoin(pclCondition([pclD](CAny* pclV) {
        JTEntier(pclV, bJTSansEnreg(pclD) ? 1 : 0);
        return true;
      }));
    } else {
      pcl->SetFiltreJoin(pclCondition(fnJTEgalite(m_pclAcces, pclD)));
    }
    EXPECT_EQ(tabParcours(pcl), st.tabAttendu);
    EXPECT_FALSE(pcl->bGetHTrouve());
    // The counter changes three times: BRUNO and DAVID reset nothing.
    if (st.bFiltree) EXPECT_EQ(m_pclDroiteFiltree->m_nResets, 3);
    // Backwards, the same rows in the reverse order.
    const JTLignes tabInverse(st.tabAttendu.rbegin(), st.tabAttendu.rend());
    EXPECT_EQ(tabParcours(pcl, 1, 3), tabInverse);
  }
}

TEST_F(ProduitRequete, AFullJoinIsTheLeftOuterJoinAndTheAntiSemiJoinOfTheSwappedSides) {
  Tables({{"ANNE", 1}, {"BRUNO", 1}, {"CLAIRE", 2}, {"EMILE", 5}}, {{"R1", 1}, {"R2", 1}, {"R3", 2}, {"R9", 9}});
  CTableAccess* pclD = m_pclDroite->pclAcces();
  auto* pcl = pclNoeud<CQueryJoinNewQueryOptimizer>(3, true);
  pcl->xAddResetFilterEntry(m_pclAcces->pclGetItemData(L"COMPTEUR"), m_pclDroiteFiltree);
  JTLignes tab = tabParcours(pcl);
  EXPECT_EQ(tab, (JTLignes{"ANNE/R1", "ANNE/R2", "BRUNO/R1", "BRUNO/R2", "CLAIRE/R3", "EMILE/-"}));

  // The swapped sides: the orders without a client, the clients filtered
  // by the order's counter.
  CJTDroiteFiltree clClients(m_pclAcces, pclD);
  CQueryJoinNewQueryOptimizer clAnti(L"JOIN", nullptr, nullptr);
  CFakeEnumInfoRubrique clEnum;
  clEnum.m_eOptionJointure = 5;
  clEnum.m_tabPartiel.push_back({L"COMMANDE", L"NOM", nullptr, 0});
  clEnum.m_tabPartiel.back().m_sOriginale = L"NOM";
  clAnti.xInit(pclD, &clClients, &clEnum);
  clAnti.xAddResetFilterEntry(pclD->pclGetItemData(L"COMPTEUR"), &clClients);
  auto fnAnti = [&](int eDebut, int eSuite) {
    JTLignes tabAnti;
    clAnti.xQueryMode_ParseTable(eDebut, 1, kJT_LIRE, nullptr, false);
    while (clAnti.bGetHTrouve() && tabAnti.size() < 50) {
      tabAnti.push_back(Nom(pclD->vpclGetCurrentRecord()) + "/" +
                        (bJTSansEnreg(m_pclAcces) ? std::string("-") : Nom(m_pclAcces->vpclGetCurrentRecord())));
      clAnti.xQueryMode_ParseTable(eSuite, 1, kJT_LIRE, nullptr, false);
    }
    return tabAnti;
  };
  const JTLignes tabAnti = fnAnti(0, 2);
  EXPECT_EQ(tabAnti, (JTLignes{"R9/-"}));
  EXPECT_EQ(fnAnti(1, 3), (JTLignes{"R9/-"}));
  tab.insert(tab.end(), tabAnti.begin(), tabAnti.end());
  EXPECT_EQ(tab.size(), 7u);
}

TEST_F(ProduitRequete, LeftRecordsSharingAKeyReadTheRightTablesFilteredRangeAgainWithoutAReset) {
  Tables({{"ANNE", 1}, {"BRUNO", 1}, {"CLAIRE", 2}}, {{"R1", 1}, {"R2", 1}, {"R3", 2}});
  CTableAccess* pclD = m_pclDroite->pclAcces();
  // The right table keeps to the names R1 to R2, whatever the left record.
  CFakeSQLFilter clFiltre(L"NOM");
  // Its bounds in the key's form, as the SQL library gives them (here as
  // long as the text), which the range takes as they are.
  const auto Cle = [&](const char* psz) {
    std::vector<u8> tab = tabCleValeur(pclD->pclGetItemData(L"NOM")->pclGetItem(), psz, 2);
    tab.resize(std::strlen(psz));
    return AnyBinaire(CKLBIN(tab.data(), static_cast<int>(tab.size())));
  };
  clFiltre.m_tabIntervalles = {{CFakeSQLInterval(Cle("R1"), true, Cle("R2"), true)}};
  pclD->vxSetFilter(&clFiltre);
  auto* pcl = pclNoeud<CQueryJoinNewQueryOptimizer>(0);
  pcl->xAddResetFilterEntry(m_pclAcces->pclGetItemData(L"COMPTEUR"), pclD);
  EXPECT_EQ(tabParcours(pcl),
            (JTLignes{"ANNE/R1", "ANNE/R2", "BRUNO/R1", "BRUNO/R2", "CLAIRE/R1", "CLAIRE/R2"}));
  EXPECT_EQ(clFiltre.m_tabResets.size(), 2u);  // ANNE, CLAIRE
  delete m_pclNoeud;
  m_pclNoeud = nullptr;

  // The same through a selection on each side, the left one's column
  // bounding the right table's filter.
  auto* pclSelG = new CQueryAccess(L"G", L"SELECT * FROM CLIENT", m_pclAcces, nullptr, nullptr);
  auto* pclSelD = new CQueryAccess(L"D", L"SELECT * FROM COMMANDE", pclD, nullptr, nullptr);
  {
    CFakeEnumInfoRubrique clEnum;
    clEnum.AjouteColonnes(L"CLIENT", {L"NOM", L"COMPTEUR"});
    pclSelG->vxQuery_InitItemData(&clEnum, true);
  }
  {
    CFakeEnumInfoRubrique clEnum;
    clEnum.AjouteColonnes(L"COMMANDE", {L"NOM", L"COMPTEUR"});
    pclSelD->vxQuery_InitItemData(&clEnum, true);
  }
  for (int eOption : {0, 3}) {
    SCOPED_TRACE(eOption);
    auto* pclJ = new CQueryJoinNewQueryOptimizer(L"JOIN", nullptr, nullptr);
    m_pclNoeud = pclJ;
    CFakeEnumInfoRubrique clEnum;
    clEnum.m_eOptionJointure = eOption;
    clEnum.AjouteColonnes(L"CLIENT", {L"NOM"});
    pclJ->xInit(pclSelG, pclSelD, &clEnum);
    pclJ->xAddResetFilterEntry(pclSelG->pclGetItemData(L"COMPTEUR"), pclD);
    pclJ->SetFiltreJoin(pclCondition(fnJTEgalite(m_pclAcces, pclD)));
    clFiltre.m_tabResets.clear();
    // CLAIRE's candidates are the range's, R1 and R2, whose pairs the
    // condition rejects: a left join gives her no null row either, the
    // right side's filter having found records for her.
    EXPECT_EQ(tabParcours(pclJ), (JTLignes{"ANNE/R1", "ANNE/R2", "BRUNO/R1", "BRUNO/R2"}));
    EXPECT_EQ(clFiltre.m_tabResets.size(), 2u);  // ANNE, CLAIRE
    delete m_pclNoeud;
    m_pclNoeud = nullptr;
  }
  delete pclSelG;
  delete pclSelD;
  pclD->vxSetFilter(nullptr);
}

TEST(ProduitRequeteCopie, ACopyWhoseSourceCannotBeCopiedAnswersNullAndLeavesNothingInTheMap) {
  CQuery clGauche(L"G", nullptr, nullptr);
  CQuery clDroite(L"D", nullptr, nullptr);
  CQueryJoinNewQueryOptimizer cl(L"JOIN", nullptr, nullptr);
  cl.__xSetSource(&clGauche, &clDroite);
  CHashTableBounce clCopies(0);
  clCopies.SetCmp(&CHashTableBounce::nPtrCompare);
  clCopies.SetHashVal(&CHashTableBounce::dwPtrHashVal);
  EXPECT_EQ(cl.vxpiCopyContext(&clCopies, nullptr, 0), nullptr);
  EXPECT_FALSE(clCopies.bGetElement(&cl, nullptr, nullptr));
  CDataAccess* pclG = nullptr;
  CDataAccess* pclD = nullptr;
  cl.FreeSource(&pclG, &pclD);
  EXPECT_EQ(pclG, &clGauche);
  EXPECT_EQ(pclD, &clDroite);
  EXPECT_EQ(cl.pclGetLeft(), nullptr);
}

}  // namespace vj::test
