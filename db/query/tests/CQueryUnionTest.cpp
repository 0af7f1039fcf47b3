// The union nodes over real local tables: the members in order with an
// empty one walked over both ways, the member index and record number in
// the routing zone, a UNION without ALL over one table twice, a member
// without the common alias, a member lacking a column; the column types
// (texts, Unicode texts, decimals, an integer with a text as the machine
// adds them, enumerations that differ); the saved positions and their
// client/server form. The binary union: the first member's rows then the
// second's read through shared records, its routing and positions.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "db/clientserver/CSerialiseClientServeur.h"
#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/items/CRecord.h"
#include "db/items/CRecordQB.h"
#include "db/query/CQueryAccess.h"
#include "db/query/CQueryCartesian.h"
#include "db/query/CQueryUnion.h"
#include "db/query/CQueryUnionBinaire.h"
#include "db/query/CRecordedPositionQuery.h"
#include "db/table/CTable.h"
#include "db/tablemanager/CTableManager.h"
#include "db/tables/tests/TableAccesLocaleTest.h"
#include "include/IEnumerationVM.h"
#include "include/IGestionnaireXML.h"
#include "include/INoeudXML.h"
#include "tests/support/ErreurDe.h"
#include "tests/support/FakeEnumInfoRubrique.h"
#include "tests/support/FakeFoncSupported.h"
#include "tests/support/FakeRequeteManager.h"
#include "tests/support/MachineCalculTest.h"
#include "tests/support/ShopComposanteXML.h"
#include "util/buffers/CVJBuffer.h"
#include "util/containers/CHashTableBounce.h"
#include "util/errors/ModuleInfo.h"
#include "util/files/IXStream.h"

namespace vj::test {

namespace {

// Checks union query nodes by building small tables on disk, browsing them through the nodes and
// comparing the rows read with literal lists. UnionRequete creates the tables, whose accesses
// become members of a union; the browse helpers then drive that node with a start code and a step
// code and collect what its current record shows. The accesses belong to the tables and the nodes
// to the fixture, so a node must go before the tables under it. The UnionTypes tests need no
// files: they join bare members carrying typed items and look at the type, size and offset of the
// resulting column. Failures are read as error codes through stErreurDe, where 0 means that
// nothing was raised.
constexpr u64 kUT_LIRE = CTableAccess::kOPT_LIRE;
constexpr u16 kUT_NOM = 11;  // a text of 10 characters

// A description of a text key NOM and, when asked, a 4-byte integer
// COMPTEUR.
CTableDesc* pclUTDesc(const wchar_t* pszNom, bool bCompteur) {
  auto* pcl = new CTableDesc();
  pcl->m_sNomLogique = pszNom;
  pcl->m_sNomPhysique = pszNom;
  CItem* pclNom = pcl->pclAddItem(new CItem(L"NOM", CItem::TYPE_TEXTE, kUT_NOM));
  pclNom->SetAnalysisType(2);
  pclNom->m_bCle = true;
  pclNom->m_wCle = CItem::kCLE_DOUBLONS | CItem::kCLE_ASCENDANT;
  pclNom->m_nTailleCle = kUT_NOM;
  if (bCompteur) pcl->pclAddItem(new CItem(L"COMPTEUR", 4, 4))->SetAnalysisType(5);
  pcl->ReComputeRecordSize();
  pcl->__UpdateTabKey();
  pcl->dwAddRef();
  return pcl;
}

// A table over its own files with its rows (name, counter), and accesses to
// it, each under the access name given (its alias in a query), opened and
// browsed on NOM.
class CUTTable {
 public:
  // Writes the rows first and opens the table afterwards on the same path with the same
  // description. Rows may be given in any order, because the accesses browse on the key NOM and
  // not in the order of writing.
  CUTTable(const std::wstring& sChemin, const wchar_t* pszNom, bool bCompteur,
           const std::vector<std::pair<const char*, i32>>& tabLignes)
      : m_pclDesc(pclUTDesc(pszNom, bCompteur)) {
    {
      // The inner block ends the writer's life before CTableQB is set up on the same files, so the
      // two never hold them together.
      CTableLocaleEcrite cl(m_pclDesc, sChemin.c_str());
      for (const auto& st : tabLignes) {
        // The buffer starts zeroed, so a short name is ended and padded by zeros. For {"ANNE", 1}
        // with a counter, the 4 letters lie at bytes 0 to 3, zeros follow up to byte 10 and the
        // counter takes bytes 11 to 14. A name must stay within 10 characters, or it would run
        // into the counter.
        std::vector<u8> tab(m_pclDesc->pclGetItem(0)->nGetTailleDisque() + (bCompteur ? 4 : 0), 0);
        std::memcpy(tab.data(), st.first, std::strlen(st.first));
        if (bCompteur) std::memcpy(tab.data() + kUT_NOM, &st.second, sizeof(st.second));
        cl.nAjoute(tab.data(), tab.size());
      }
    }
    m_pclTable = new CTableQB(sChemin.c_str(), 1031, 1);
    m_pclTable->_AddRefQBManager(0);
    m_pclTable->xInit(nullptr, m_pclDesc, nullptr, nullptr, nullptr);
  }
  // The order matters: each access drops its locks on the table and is deleted while the table
  // still exists, then the table is let go, and the description comes last because the table was
  // set up with it.
  ~CUTTable() {
    for (CTableAccess* pcl : m_tabAcces) {
      m_pclTable->xDeleteAllLocks(pcl, 11);
      delete pcl;
    }
    m_pclTable->dwReleaseQBManager(0);
    m_pclDesc->dwRelease();
  }
  CUTTable(const CUTTable&) = delete;
  CUTTable& operator=(const CUTTable&) = delete;
  // The access returned stays owned by this object, so callers must not delete it. Several calls
  // give independent accesses to one table, each with its own place in the browse; asking twice
  // for the same name is how the tests read one table as two members. The items are attached
  // before the opening and the browse key is chosen last.
  CTableAccess* pclAcces(const wchar_t* pszNom) {
    CTableAccess* pcl = CTableAccess::pclCreateTableAccess(pszNom, m_pclTable, nullptr, nullptr, 1, 0);
    m_tabAcces.push_back(pcl);
    pcl->xAddItemDatasToDataAccess(m_pclDesc);
    pcl->xHOuvre(IXStream::ACCESS_LECTURE_ECRITURE, CTableAccess::kOUVERTURE_SANS_FERMER, nullptr);
    // This ascending key sets the order the tests expect: rows written as BRUNO then ANNE are read
    // as ANNE then BRUNO.
    pcl->xSetQueryParseKey(L"NOM", CDataAccess::kHORDRE_ASCENDANT);
    return pcl;
  }
  // Lets the access go before the node that held it does.
  void Oublie(CTableAccess* pcl) { std::erase(m_tabAcces, pcl); }

 private:
  CTableDesc* m_pclDesc;
  CTableQB* m_pclTable = nullptr;
  std::vector<CTableAccess*> m_tabAcces;
};

// A light member for the type rules: items of the types given and nothing
// to browse.
class CUTMembre {
 public:
  explicit CUTMembre(const wchar_t* pszNom) : m_cl(pszNom) {}
  // Both local references are given up before returning, so the item lives on through the item
  // data held by the access. The pointer returned is borrowed: callers use it to finish the item,
  // for instance with its decimal parts or its enumeration, while this member is alive.
  CItem* pclAjoute(const wchar_t* pszNom, u16 eType, u16 nTaille) {
    auto* pclItem = new CItem(pszNom, 0, nTaille);
    pclItem->SetAnalysisType(eType);
    pclItem->AddRef();
    auto* pcl = new CItemData(&m_cl, pclItem);
    pcl->AddRef();
    m_cl.xAddItemData(pcl);
    pcl->dwRelease();
    pclItem->dwRelease();
    return pclItem;
  }
  CDataAccess* pcl() { return &m_cl; }

 private:
  // Routed through nothing.
  class CAcces final : public CDataAccess {
   public:
    explicit CAcces(const wchar_t* pszNom) : CDataAccess(pszNom, nullptr, nullptr) {}
    // With no routing of its own, a member of this kind adds nothing to the routing zone of the
    // union. That is why the first column sits at offset 4 in the type tests, against 12 over real
    // tables.
    void xInitRouting() override {}
  };
  CAcces m_cl;
};

// An enumeration of the machine as the engine holds it: two are identical
// when they have one identity.
class CUTEnumeration final : public IEnumerationVM {
 public:
  explicit CUTEnumeration(int n) : m_n(n) {}
  int vAddRef() override { return ++m_nRefs; }
  // Releasing only counts down and never deletes, which lets the tests keep these objects on the
  // stack. They must therefore outlive the items that point to them.
  int vRelease() override { return --m_nRefs; }
  int vnGetVersionIEnumerationVM() override { return kVERSION; }
  bool vbChaineVersValeurQB(const wchar_t*, unsigned int*, CXError*) override { return false; }
  bool vbValeurQBVersAny(const unsigned int*, CAny&, CXError*) override { return false; }
  bool vbAnyVersValeurQB(const CAny&, unsigned int*, CXError*) override { return false; }
  bool vbChaineVersAny(const wchar_t*, CAny&, CXError*) override { return false; }
  IObjetComposante* vpiAlloueDefinitionType() override { return nullptr; }
  // Identity is the number given at construction, not the address: two objects made with 1 are
  // identical, while 1 and 2 differ. A null pointer or another implementation fails the cast and
  // counts as different.
  bool vbIdentique(IEnumerationVM* pi) override {
    auto* pcl = dynamic_cast<CUTEnumeration*>(pi);
    return pcl != nullptr && pcl->m_n == m_n;
  }
  bool vbCompatible(IEnumerationVM* pi) override { return vbIdentique(pi); }
  int veComparePourModifAuto(IEnumerationVM*, CXError*) override { return 3; }
  CHash256 vGetHash() override { return CHash256(); }
  int veParcoursValeur(IVisiteurEnumerationCombinaisonVM*) override { return 0; }
  const wchar_t* vpszGetNom() const override { return L"Sens"; }
  int m_nRefs = 1;

 private:
  int m_n;
};

// A member's statement of a UNION.
struct STUTMembre {
  explicit STUTMembre(CDataAccess* pcl) { cl.m_piAcces = pcl; }
  CFakeCommandeSql cl;
};

class UnionRequete : public FichiersQB {
 protected:
  // The nodes refer to accesses owned by the tables, so both nodes are deleted before the tables
  // are cleared. A test that deletes a node itself must set the pointer back to null, or the node
  // would be deleted a second time here.
  void TearDown() override {
    delete m_pclUnion;
    m_pclUnion = nullptr;
    delete m_pclBinaire;
    m_pclBinaire = nullptr;
    m_tabTables.clear();
  }
  // The fixture keeps the table until TearDown. Holding it through a unique_ptr keeps the pointer
  // returned valid when later calls make the vector grow.
  CUTTable* pclTable(const wchar_t* pszFichier, const wchar_t* pszNom, bool bCompteur,
                     const std::vector<std::pair<const char*, i32>>& tabLignes) {
    m_tabTables.push_back(std::make_unique<CUTTable>(W(pszFichier), pszNom, bCompteur, tabLignes));
    return m_tabTables.back().get();
  }
  // A union of the members over the columns named, all rows kept unless
  // bDistinct.
  CQueryUnion* pclUnion(const std::vector<CDataAccess*>& tabMembres, std::initializer_list<const wchar_t*> lstColonnes,
                        bool bDistinct = false) {
    CFakeCommandeSql clUnion(ICommandeSql::kUNION);
    // The union statement stores the address of each member's statement. Allocating them one by
    // one keeps those addresses fixed while the vector grows.
    std::vector<std::unique_ptr<STUTMembre>> tab;
    for (CDataAccess* pcl : tabMembres) {
      tab.push_back(std::make_unique<STUTMembre>(pcl));
      clUnion.m_tabUnion.push_back(&tab.back()->cl);
    }
    // The columns are named without a table, so they are looked up by name in the members.
    for (const wchar_t* psz : lstColonnes) clUnion.m_clColonnes.m_tabOUT.push_back({nullptr, psz, nullptr, 0});
    clUnion.m_bUnionImplicite = bDistinct;
    m_pclUnion = new CQueryUnion(L"U", nullptr, nullptr);
    m_pclUnion->xInit(&clUnion);
    return m_pclUnion;
  }
  // The name the union record holds, or "-" for a null.
  std::string sNom() const {
    const CRecord* pclEnr = m_pclUnion->vpclGetCurrentRecord();
    const CItem* pcl = m_pclUnion->pclGetNItemData(0)->pclGetItem();
    if (!pclEnr->vbItemValueDefined(pcl)) return "-";
    const char* p = reinterpret_cast<const char*>((*pclEnr)[pcl->m_nOffset]);
    return std::string(p, strnlen(p, pcl->m_nTaille));
  }
  // Every row of the union from its start, with the member index of its
  // routing zone.
  std::vector<std::string> tabParcours(int eDebut = 0, int eSuite = 2) {
    std::vector<std::string> tab;
    m_pclUnion->xQueryMode_ParseTable(eDebut, 1, kUT_LIRE, nullptr, false);
    while (m_pclUnion->bGetHTrouve() && tab.size() < 50) {
      // The index fills the first 4 bytes of the record. The starting value 99 is no member's
      // index here; it is copied over by the bytes of the record.
      u32 n = 99;
      std::memcpy(&n, (*m_pclUnion->vpclGetCurrentRecord())[0], sizeof(n));
      tab.push_back(sNom() + "/" + std::to_string(n));
      m_pclUnion->xQueryMode_ParseTable(eSuite, 1, kUT_LIRE, nullptr, false);
    }
    return tab;
  }
  // The binary union's current name, read through its first column.
  std::string sNomBinaire() const {
    CItemData* pclNom = m_pclBinaire->pclGetNItemData(0);
    const CRecord* pclEnr = pclNom->pclGetDataAccess()->vpclGetCurrentRecord();
    const char* p = reinterpret_cast<const char*>((*pclEnr)[pclNom->pclGetItem()->m_nOffset]);
    return std::string(p, strnlen(p, kUT_NOM));
  }
  // Uses the same start and step codes as tabParcours but returns bare names, so a name held by
  // both members appears twice with nothing to tell the two apart.
  std::vector<std::string> tabParcoursBinaire(int eDebut = 0, int eSuite = 2) {
    std::vector<std::string> tab;
    m_pclBinaire->xQueryMode_ParseTable(eDebut, 1, kUT_LIRE, nullptr, false);
    while (m_pclBinaire->bGetHTrouve() && tab.size() < 50) {
      tab.push_back(sNomBinaire());
      m_pclBinaire->xQueryMode_ParseTable(eSuite, 1, kUT_LIRE, nullptr, false);
    }
    return tab;
  }

  std::vector<std::unique_ptr<CUTTable>> m_tabTables;
  CQueryUnion* m_pclUnion = nullptr;
  CQueryUnionBinaire* m_pclBinaire = nullptr;
};

using UTLignes = std::vector<std::string>;

}  // namespace

TEST_F(UnionRequete, UnionAllOfTwoNoneAndThreeRowsGivesFiveInMemberOrderAndWalksBackOverTheEmptyMember) {
  // The rows are written out of key order on purpose, here and for the third member, so the
  // expected lists also prove that each member is browsed on its key.
  CDataAccess* pclA = pclTable(L"a", L"A", true, {{"BRUNO", 2}, {"ANNE", 1}})->pclAcces(L"A");
  CDataAccess* pclB = pclTable(L"b", L"B", true, {})->pclAcces(L"B");
  CDataAccess* pclC = pclTable(L"c", L"C", true, {{"CLAIRE", 3}, {"EMILE", 5}, {"DAVID", 4}})->pclAcces(L"C");
  CQueryUnion* pcl = pclUnion({pclA, pclB, pclC}, {L"NOM", L"COMPTEUR"});
  EXPECT_EQ(pcl->eGetAccessType(), 12);
  EXPECT_FALSE(pcl->bMonoTable());
  EXPECT_FALSE(pcl->bDistinct());
  EXPECT_EQ(pcl->nGetNbMembers(), 3u);
  // The union takes one use of each member when it is initialised.
  EXPECT_EQ(pclA->dwGetUseCount(), 1u);
  // The member index, then a table's record number.
  EXPECT_EQ(CQuery::s_nRoutingSize(pcl), 12u);
  EXPECT_EQ(pclA->nGetRecordRoutingOffset(), 4u);
  EXPECT_EQ(pclC->nGetRecordRoutingOffset(), 4u);
  // The rows are sorted within a member, not across the union, and the empty member 1 leaves a gap
  // in the indexes: they go from 0 straight to 2.
  EXPECT_EQ(tabParcours(), (UTLignes{"ANNE/0", "BRUNO/0", "CLAIRE/2", "DAVID/2", "EMILE/2"}));
  EXPECT_FALSE(pcl->bGetHTrouve());
  EXPECT_TRUE(pcl->bGetHEnDehors());
  EXPECT_EQ(tabParcours(1, 3), (UTLignes{"EMILE/2", "DAVID/2", "CLAIRE/2", "BRUNO/0", "ANNE/0"}));
  // The row's routing: member 2 and the record the table stands on.
  pcl->xQueryMode_ParseTable(1, 1, kUT_LIRE, nullptr, false);
  i64 ll = 0;
  std::memcpy(&ll, (*pcl->vpclGetCurrentRecord())[4], sizeof(ll));
  EXPECT_EQ(ll, pclC->vpclGetCurrentRecord()->vllGetRecnum());
  // The counter converted into the union's own column.
  const CItem* pclCompteur = pcl->pclGetNItemData(1)->pclGetItem();
  i32 n = 0;
  std::memcpy(&n, (*pcl->vpclGetCurrentRecord())[pclCompteur->m_nOffset], sizeof(n));
  EXPECT_EQ(n, 5);
}

TEST_F(UnionRequete, AUnionOfOneTableTwiceUnderOneAliasGivesEachRecordOnce) {
  CUTTable* pclT = pclTable(L"client", L"CLIENT", true, {{"ANNE", 1}, {"BRUNO", 2}, {"CLAIRE", 3}});
  CDataAccess* pcl1 = pclT->pclAcces(L"CLIENT");
  CDataAccess* pcl2 = pclT->pclAcces(L"CLIENT");
  // Both accesses carry the alias CLIENT, so the union has one common access, and its record
  // numbers are what tells a repeated row from a new one.
  CQueryUnion* pcl = pclUnion({pcl1, pcl2}, {L"NOM"}, true);
  EXPECT_TRUE(pcl->bDistinct());
  EXPECT_EQ(pcl->nGetNbCommonAccesses(), 1u);
  EXPECT_EQ(tabParcours(), (UTLignes{"ANNE/0", "BRUNO/0", "CLAIRE/0"}));
  // Every row read keeps its ids, duplicates included.
  EXPECT_EQ(pcl->tabGetRecordIds().size(), 6u);
  // A browse begun again meets every row afresh: backwards each record
  // once, from the second member, whose rows the first then repeats;
  // forwards again the same three as at first.
  EXPECT_EQ(tabParcours(1, 3), (UTLignes{"CLAIRE/1", "BRUNO/1", "ANNE/1"}));
  EXPECT_EQ(tabParcours(), (UTLignes{"ANNE/0", "BRUNO/0", "CLAIRE/0"}));
  delete m_pclUnion;
  m_pclUnion = nullptr;
  pclUnion({pcl1, pcl2}, {L"NOM"});
  // The same two accesses without the distinct flag give 2 times 3 rows, so the reduction above
  // came from the flag alone.
  EXPECT_EQ(tabParcours().size(), 6u);
}

// A UNION without ALL tells rows apart by the records behind them, not by
// their values: texts that differ only in case or trailing blanks are each
// kept once when one table is read twice, and kept from both members when
// two tables hold them; with ALL every row stays.
TEST_F(UnionRequete, RowsDifferingOnlyInCaseOrTrailingBlanksAreToldApartByTheirRecords) {
  const std::vector<std::pair<const char*, i32>> tabLignes = {{"anne", 1}, {"ANNE", 2}, {"ANNE ", 3}};
  CUTTable* pclT = pclTable(L"client", L"CLIENT", true, tabLignes);
  CDataAccess* pcl1 = pclT->pclAcces(L"CLIENT");
  CDataAccess* pcl2 = pclT->pclAcces(L"CLIENT");
  // The key is the same for all three: they come in record order.
  const UTLignes tabUne = {"anne/0", "ANNE/0", "ANNE /0"};
  // Each of the three records is met twice, once per member, and dropped the second time. The
  // three spellings stay separate because they are three records.
  pclUnion({pcl1, pcl2}, {L"NOM"}, true);
  EXPECT_EQ(tabParcours(), tabUne);
  delete m_pclUnion;
  m_pclUnion = nullptr;
  pclUnion({pcl1, pcl2}, {L"NOM"});
  EXPECT_EQ(tabParcours(), (UTLignes{"anne/0", "ANNE/0", "ANNE /0", "anne/1", "ANNE/1", "ANNE /1"}));
  delete m_pclUnion;
  m_pclUnion = nullptr;
  // The same three rows in another table under another alias: their values repeat exactly, yet
  // they are other records, so all 6 are kept even with the distinct flag.
  CDataAccess* pclAutre = pclTable(L"autre", L"AUTRE", true, tabLignes)->pclAcces(L"AUTRE");
  pclUnion({pcl1, pclAutre}, {L"NOM"}, true);
  EXPECT_EQ(tabParcours(), (UTLignes{"anne/0", "ANNE/0", "ANNE /0", "anne/1", "ANNE/1", "ANNE /1"}));
}

// ANNE with counter 1 exists in both tables and is still given twice, since the second member has
// no CLIENT record by which it could be matched with the first.
TEST_F(UnionRequete, AMemberWithoutTheCommonAliasWritesTheFixedIdAndKeepsEveryRow) {
  CDataAccess* pclClient = pclTable(L"client", L"CLIENT", true, {{"ANNE", 1}, {"BRUNO", 2}})->pclAcces(L"CLIENT");
  CDataAccess* pclAutre = pclTable(L"autre", L"AUTRE", true, {{"ANNE", 1}, {"CLAIRE", 3}})->pclAcces(L"AUTRE");
  CQueryUnion* pcl = pclUnion({pclClient, pclAutre}, {L"NOM"}, true);
  EXPECT_EQ(tabParcours(), (UTLignes{"ANNE/0", "BRUNO/0", "ANNE/1", "CLAIRE/1"}));
  const std::vector<u64>& tab = pcl->tabGetRecordIds();
  // 4 rows with one id each, in the order read. Entries 0 and 1 come from CLIENT and entries 2 and
  // 3 from AUTRE, which gets the constant. Two rows sharing that constant are not duplicates:
  // ANNE/1 and CLAIRE/1 both came out above.
  ASSERT_EQ(tab.size(), 4u);
  EXPECT_NE(tab[0], CQueryUnion::kID_ABSENT);
  EXPECT_EQ(tab[2], CQueryUnion::kID_ABSENT);
  EXPECT_EQ(tab[3], CQueryUnion::kID_ABSENT);
}

TEST_F(UnionRequete, AMemberLackingAColumnGivesNullsThereAndTheUnionSupportsNulls) {
  CDataAccess* pclA = pclTable(L"a", L"A", true, {{"ANNE", 1}})->pclAcces(L"A");
  // This table has no COMPTEUR at all, and the 0 given with BRUNO is not written to its file. The
  // null therefore comes from the missing column and not from a stored zero.
  CDataAccess* pclB = pclTable(L"b", L"B", false, {{"BRUNO", 0}})->pclAcces(L"B");
  CQueryUnion* pcl = pclUnion({pclA, pclB}, {L"NOM", L"COMPTEUR"});
  EXPECT_TRUE(pcl->bNullSupported());
  const CItem* pclCompteur = pcl->pclGetNItemData(1)->pclGetItem();
  pcl->xQueryMode_ParseTable(0, 1, kUT_LIRE, nullptr, false);
  EXPECT_EQ(sNom(), "ANNE");
  EXPECT_TRUE(pcl->vpclGetCurrentRecord()->vbItemValueDefined(pclCompteur));
  pcl->xQueryMode_ParseTable(2, 1, kUT_LIRE, nullptr, false);
  EXPECT_EQ(sNom(), "BRUNO");
  // The record had a defined counter on the previous row, so this also checks that moving to the
  // second member does not leave ANNE's value behind.
  EXPECT_FALSE(pcl->vpclGetCurrentRecord()->vbItemValueDefined(pclCompteur));
}

TEST_F(UnionRequete, AColumnAskedUnderAnotherTableThanTheUnionsIsNotFound) {
  CDataAccess* pclA = pclTable(L"a", L"A", true, {{"ANNE", 1}})->pclAcces(L"A");
  CDataAccess* pclB = pclTable(L"b", L"B", true, {{"BRUNO", 2}})->pclAcces(L"B");
  CQueryUnion* pcl = pclUnion({pclA, pclB}, {L"NOM", L"COMPTEUR"});
  // The lookup ignores case, for the union's name and for the column's, and it accepts a null
  // table name. A member's name is refused: once in the union, a column belongs to U and no longer
  // to A.
  EXPECT_EQ(pcl->vpclQuery_GetItemData(L"u", L"compteur", 0), pcl->pclGetNItemData(1));
  EXPECT_EQ(pcl->vpclQuery_GetItemData(nullptr, L"NOM", 0), pcl->pclGetNItemData(0));
  EXPECT_EQ(pcl->vpclQuery_GetItemData(L"A", L"NOM", 0), nullptr);
  EXPECT_EQ(pcl->vpclQuery_GetOneItemData(), pcl->pclGetNItemData(0));
  // The union's own items, owned by it and reading its record.
  EXPECT_NE(pcl->pclGetNItemData(0), pclA->pclGetItemData(L"NOM"));
  EXPECT_EQ(pcl->pclGetNItemData(0)->pclGetDataAccess(), pcl);
  // 4 bytes of index, 8 of record number and 11 of NOM put COMPTEUR at offset 23.
  EXPECT_EQ(pcl->pclGetNItemData(1)->pclGetItem()->m_nOffset, 4u + 8u + 11u);
}

TEST_F(UnionRequete, ASavedPositionPutsItsMemberBackAndItsFormReadsBack) {
  CDataAccess* pclA = pclTable(L"a", L"A", true, {{"ANNE", 1}, {"BRUNO", 2}})->pclAcces(L"A");
  CDataAccess* pclB = pclTable(L"b", L"B", true, {{"CLAIRE", 3}, {"DAVID", 4}})->pclAcces(L"B");
  CQueryUnion* pcl = pclUnion({pclA, pclB}, {L"NOM"});
  // Starting from the last row puts the second member in charge, so the position saved has to hold
  // index 1 and not the initial 0.
  pcl->xQueryMode_ParseTable(1, 1, kUT_LIRE, nullptr, false);
  ASSERT_EQ(sNom(), "DAVID");
  // The caller receives a reference to the saved position and gives it back with dwRelease at the
  // end of the test.
  CRecordedPosition* pclPos = pcl->xQueryMode_pclHSauvePosition(0);
  auto* pclU = dynamic_cast<CRecordedPositionUnion*>(pclPos);
  ASSERT_NE(pclU, nullptr);
  EXPECT_EQ(pclU->nGetMemberIndex(), 1u);
  ASSERT_NE(pclU->pclGetMemberPosition(), nullptr);
  const i64 llDavid = pclB->vpclGetCurrentRecord()->vllGetRecnum();
  // The position is nested: the union keeps the member's index and, inside it, that member's own
  // position with the table's record number.
  EXPECT_EQ(pclU->pclGetMemberPosition()->llGetRecNum(), llDavid);

  // Its client/server form reads back with the member and its position.
  const FakeFoncSupported clPeer;
  CVJBuffer clBuf(0, 100);
  ASSERT_TRUE(pclU->bSerializeCS(&clBuf, &clPeer, 0));
  // Writing leaves the buffer at its end, so it is taken back to the start before the object is
  // read from it.
  clBuf.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  CObjetLu clLu = CSerialiseClientServeur::pclDeserializeObjectCS(&clBuf, &clPeer, CRecordedPosition::kLIT_IDS_BRUTS,
                                                                  nullptr);
  auto* pclRelu = dynamic_cast<CRecordedPositionUnion*>(clLu.pclGetObject());
  ASSERT_NE(pclRelu, nullptr);
  EXPECT_EQ(pclRelu->nGetMemberIndex(), 1u);
  ASSERT_NE(pclRelu->pclGetMemberPosition(), nullptr);
  EXPECT_EQ(pclRelu->pclGetMemberPosition()->llGetRecNum(), llDavid);

  // The union is first moved to the other member, so that the return has to change both the
  // current member and its record.
  pcl->xQueryMode_ParseTable(0, 1, kUT_LIRE, nullptr, false);
  ASSERT_EQ(sNom(), "ANNE");
  pcl->xQueryMode_HRetourPosition(pclPos, 0);
  EXPECT_EQ(pcl->nGetCurrentMember(), 1u);
  EXPECT_EQ(sNom(), "DAVID");
  // Stepping back from the restored DAVID gives CLAIRE, which shows that the member's browse was
  // put back as well and not just the record displayed.
  pcl->xQueryMode_ParseTable(3, 1, kUT_LIRE, nullptr, false);
  EXPECT_EQ(sNom(), "CLAIRE");
  // A position naming a member the union does not have is refused, the
  // node unchanged.
  pclU->SetMember(7, pclU->pclGetMemberPosition());
  EXPECT_EQ(stErreurDe([&] { pcl->xQueryMode_HRetourPosition(pclPos, 0); }).nCode, 72326u);
  EXPECT_EQ(pcl->nGetCurrentMember(), 1u);
  pclPos->dwRelease();
}

TEST_F(UnionRequete, ARoutingZoneNamingNoMemberIsRefused) {
  CDataAccess* pclA = pclTable(L"a", L"A", true, {{"ANNE", 1}})->pclAcces(L"A");
  CDataAccess* pclB = pclTable(L"b", L"B", true, {{"BRUNO", 2}})->pclAcces(L"B");
  CQueryUnion* pcl = pclUnion({pclA, pclB}, {L"NOM"});
  // A routing zone made by hand: 12 bytes as this union would write, with index 5 where only 0 and
  // 1 exist. The index is checked before the current member changes, so the union still stands on
  // member 0 afterwards.
  CRecordQB cl(12, 0, 0);
  const u32 n = 5;
  std::memcpy(cl[0], &n, sizeof(n));
  EXPECT_EQ(stErreurDe([&] { pcl->DeserializeRouting(&cl); }).nCode, 72326u);
  EXPECT_EQ(pcl->nGetCurrentMember(), 0u);
}

TEST_F(UnionRequete, TheExplanationIsAUnionPlanHoldingEachMembersAndACopyKeepsTheMembersButNoDuplicateBookkeeping) {
  CUTTable* pclT = pclTable(L"client", L"CLIENT", true, {{"ANNE", 1}, {"BRUNO", 2}});
  CDataAccess* pcl1 = pclT->pclAcces(L"CLIENT");
  CDataAccess* pcl2 = pclT->pclAcces(L"CLIENT");
  CQueryUnion* pcl = pclUnion({pcl1, pcl2}, {L"NOM"}, true);
  CShopComposanteXML clShop;
  INoeudXML* piRacine = clShop.piRacineExplication(&gstMyModuleInfo7);
  ASSERT_NE(piRacine, nullptr);
  pcl->vExplain(piRacine);
  INoeudXML* piPlan = piRacine->vpiGetFils(0, INoeudXML::kELEMENT);
  ASSERT_NE(piPlan, nullptr);
  EXPECT_STREQ(piPlan->vpszGetAttribut("type"), "union");
  std::vector<std::string> tabFils;
  // The children are counted by asking until a null comes back. Each node obtained is released
  // after use, as are the plan and the root below.
  for (int i = 0;; ++i) {
    INoeudXML* pi = piPlan->vpiGetFils(i, INoeudXML::kELEMENT);
    if (pi == nullptr) break;
    tabFils.push_back(std::string(pi->vpszGetNom()) + ":" + pi->vpszGetAttribut("type"));
    pi->vRelease();
  }
  EXPECT_EQ(tabFils, (UTLignes{"plan:table", "plan:table"}));
  piPlan->vRelease();
  piRacine->vRelease();

  // A browse is begun before copying, so the original stands on a row when its context is
  // duplicated.
  pcl->xQueryMode_ParseTable(0, 1, kUT_LIRE, nullptr, false);
  CHashTableBounce clCopies(0);
  // The table maps each original to its copy by address, hence the comparison and the hash made
  // for pointers.
  clCopies.SetCmp(&CHashTableBounce::nPtrCompare);
  clCopies.SetHashVal(&CHashTableBounce::dwPtrHashVal);
  auto* pclCopie = dynamic_cast<CQueryUnion*>(pcl->vxpiCopyContext(&clCopies, nullptr, 0));
  ASSERT_NE(pclCopie, nullptr);
  EXPECT_EQ(pclCopie->eGetAccessType(), 12);
  EXPECT_TRUE(pclCopie->bDistinct());
  // The copy still says it is distinct, but its count of common accesses is 0, where the original
  // has 1 for CLIENT.
  EXPECT_EQ(pclCopie->nGetNbCommonAccesses(), 0u);
  EXPECT_EQ(CQuery::s_nRoutingSize(pclCopie), 12u);
  ASSERT_EQ(pclCopie->nGetNbMembers(), 2u);
  EXPECT_NE(pclCopie->pclGetMember(0), pcl1);
  EXPECT_STREQ(pclCopie->pclGetMember(0)->pszGetName(), L"CLIENT");
  ASSERT_NE(pclCopie->vpclGetCurrentRecord(), nullptr);
  EXPECT_NE(pclCopie->vpclGetCurrentRecord(), pcl->vpclGetCurrentRecord());
  ASSERT_EQ(pclCopie->nGetNumItemData(), 1u);
  void* p = nullptr;
  EXPECT_TRUE(clCopies.bGetElement(pcl, &p, nullptr));
  // The table gives back an untyped pointer, so the copy is converted to CQuery before comparing:
  // an address taken as another base class could differ.
  EXPECT_EQ(p, static_cast<CQuery*>(pclCopie));
  // A copied distinct union keeps every row: it has no bookkeeping.
  std::vector<CDataAccess*> tabMembres{pclCopie->pclGetMember(0), pclCopie->pclGetMember(1)};
  delete pclCopie;
  for (CDataAccess* pclM : tabMembres) delete pclM;
}

TEST_F(UnionRequete, TheTableManagersFactoriesMakeBothUnionsAndFreeThemOnFailure) {
  CContext clContexte{1};
  CTableManager* pclTM = clContexte.pclGetTableManager();
  CDataAccess* pclA = pclTable(L"a", L"A", true, {{"ANNE", 1}})->pclAcces(L"A");
  CDataAccess* pclB = pclTable(L"b", L"B", true, {{"BRUNO", 2}})->pclAcces(L"B");
  CFakeCommandeSql clUnion(ICommandeSql::kUNION);
  STUTMembre stA(pclA);
  STUTMembre stB(pclB);
  // The statements live on the stack for the whole test and serve two creations, the second after
  // a column has been added to the same list.
  clUnion.m_tabUnion = {&stA.cl, &stB.cl};
  clUnion.m_clColonnes.m_tabOUT.push_back({nullptr, L"NOM", nullptr, 0});
  clUnion.m_bUnionImplicite = true;
  auto* pcl = dynamic_cast<CQueryUnion*>(pclTM->xpiCreateQueryUnion(&clUnion, L"UNION1"));
  ASSERT_NE(pcl, nullptr);
  EXPECT_STREQ(pcl->pszGetName(), L"UNION1");
  EXPECT_EQ(pcl->vpclGetContext(), &clContexte);
  EXPECT_TRUE(pcl->bDistinct());
  EXPECT_EQ(pcl->nGetNbMembers(), 2u);
  EXPECT_EQ(pclA->dwGetUseCount(), 1u);
  (void)pcl->dwTMRelease();
  EXPECT_EQ(pclA->dwGetUseCount(), 0u);
  // A column the first member does not give: refused, nothing held.
  clUnion.m_clColonnes.m_tabOUT.push_back({nullptr, L"INCONNUE", nullptr, 0});
  // The failure comes after the union object has been started, so the count of 0 checked next
  // shows that no use of the member was left behind.
  EXPECT_EQ(stErreurDe([&] { (void)pclTM->xpiCreateQueryUnion(&clUnion, L"UNION2"); }).nCode, 71036u);
  EXPECT_EQ(pclA->dwGetUseCount(), 0u);

  CFakeEnumInfoRubrique clEnum;
  clEnum.m_tabPartiel.push_back({L"A", L"NOM", nullptr, 0});
  clEnum.m_tabPartiel.back().m_sOriginale = L"NOM";
  _CXErrorModule7 clErreur;
  auto* pclBin = dynamic_cast<CQueryUnionBinaire*>(pclTM->vpiCreateQueryUnionForJoin(pclA, pclB, &clEnum, L"FULL", &clErreur));
  ASSERT_NE(pclBin, nullptr);
  EXPECT_STREQ(pclBin->pszGetName(), L"UNION");
  EXPECT_EQ(pclBin->eGetAccessType(), 22);
  EXPECT_EQ(pclBin->nGetNumItemData(), 1u);
  EXPECT_EQ(pclB->dwGetUseCount(), 1u);
  (void)pclBin->dwTMRelease();
  EXPECT_EQ(pclB->dwGetUseCount(), 0u);
  // This factory reports through the error object passed in and returns null, unlike the other
  // one, which lets the error out to be caught. The first member, valid here, must keep no use
  // either.
  EXPECT_EQ(pclTM->vpiCreateQueryUnionForJoin(pclA, nullptr, &clEnum, L"FULL", &clErreur), nullptr);
  EXPECT_EQ(clErreur.nGetUserErrorCode(), 72326u);
  EXPECT_EQ(pclA->dwGetUseCount(), 0u);
}

TEST_F(UnionRequete, ASelectionOverTheUnionReadsTheUnionsRecordThroughItsColumnsAndItsMembersAreOpen) {
  // The empty values of the columns' types are the machine's.
  CMachineCalculTest clMachine;
  ASSERT_TRUE(clMachine.bLiee());
  CDataAccess* pclA = pclTable(L"a", L"A", true, {{"ANNE", 1}})->pclAcces(L"A");
  CDataAccess* pclB = pclTable(L"b", L"B", true, {{"BRUNO", 2}})->pclAcces(L"B");
  CQueryUnion* pcl = pclUnion({pclA, pclB}, {L"NOM", L"COMPTEUR"});
  EXPECT_TRUE(pcl->vbIsOpen());
  EXPECT_TRUE(CQueryCartesianNewQueryOptimizer::s_bIsOpen(pcl));
  CQueryAccess clSelection(L"REQ", L"SELECT NOM FROM (...)", pcl, nullptr, nullptr);
  CFakeEnumInfoRubrique clEnum;
  // The selection's columns are resolved against the union's name, U, and not against the tables A
  // and B.
  clEnum.m_sUnion = L"U";
  clEnum.m_tabTous.push_back({nullptr, L"NOM", nullptr, 0});
  const STErreurDe st = stErreurDe([&] { clSelection.vxQuery_InitItemData(&clEnum, true); });
  ASSERT_EQ(st.nCode, 0u) << st.sMessage;
  ASSERT_EQ(clSelection.nGetNumItemData(), 1u);
  CItemData* pclNom = clSelection.pclGetNItemData(0);
  // The selection does not copy the column: its item data is the union's. Reading through it
  // therefore follows the union from one member to the next, as the loop below does.
  EXPECT_EQ(pclNom->pclGetDataAccess(), pcl);
  std::vector<std::string> tab;
  clSelection.xQueryMode_ParseTable(0, 1, kUT_LIRE, nullptr, false);
  while (clSelection.bGetHTrouve() && tab.size() < 5) {
    const CRecord* pclEnr = pclNom->pclGetDataAccess()->vpclGetCurrentRecord();
    const char* p = reinterpret_cast<const char*>((*pclEnr)[pclNom->pclGetItem()->m_nOffset]);
    tab.emplace_back(p, strnlen(p, kUT_NOM));
    clSelection.xQueryMode_ParseTable(2, 1, kUT_LIRE, nullptr, false);
  }
  EXPECT_EQ(tab, (UTLignes{"ANNE", "BRUNO"}));
}

// ---- Column types.

struct STUTColonne {
  u16 eType;
  u16 nTaille;
  int nEntiers = -1;
  int nDecimales = -1;
};

TEST(UnionTypes, TextsUnicodeTextsAndDecimalsTakeTheRoomOfEveryMember) {
  // Kinds that differ are added as the machine adds them.
  CMachineCalculTest clMachine;
  ASSERT_TRUE(clMachine.bLiee());
  const struct {
    STUTColonne stA, stB;
    u16 eType;
    u32 nTaille;
    // The first two cases swap the members to show that the order does not matter for the size.
    // For the decimals, the larger integer part, 30, is kept and the rest of the 38 digits goes to
    // the decimals: 38 - 30 = 8, below both the 12 and the 15 asked for.
    int nEntiers, nDecimales;
  } cas[] = {
      // Texts of 10 and 30 characters: 30 and the terminator.
      {{2, 11}, {2, 31}, 2, 31, 0, 0},
      {{2, 31}, {2, 11}, 2, 31, 0, 0},
      // Unicode texts of 10 and 30 characters: twice 30, and 2.
      {{39, 22}, {39, 62}, 39, 62, 0, 0},
      // A text with a Unicode text: the machine adds them into a Unicode
      // string, which the union holds as a Unicode memo.
      {{2, 11}, {39, 62}, 40, 8, 0, 0},
      // Decimals (30, 12) and (20, 15): the integer part kept, 38 digits.
      {{41, 16, 30, 12}, {41, 16, 20, 15}, 41, 16, 30, 8},
  };
  for (const auto& c : cas) {
    CUTMembre clA(L"A");
    CUTMembre clB(L"B");
    for (auto [pcl, pst] : {std::pair{&clA, &c.stA}, std::pair{&clB, &c.stB}}) {
      CItem* pclItem = pcl->pclAjoute(L"X", pst->eType, pst->nTaille);
      pclItem->SetIntegerPart(pst->nEntiers < 0 ? 0 : pst->nEntiers);
      pclItem->SetDecimalPart(pst->nDecimales < 0 ? 0 : pst->nDecimales);
    }
    CFakeEnumInfoRubrique clEnum;
    clEnum.m_tabOUT.push_back({nullptr, L"X", nullptr, 0});
    CQueryUnion cl(L"U", nullptr, nullptr);
    const STErreurDe st = stErreurDe([&] { cl.xInit(clA.pcl(), clB.pcl(), &clEnum); });
    ASSERT_EQ(st.nCode, 0u) << c.stA.eType << "/" << c.stB.eType << " " << st.sMessage;
    ASSERT_EQ(cl.nGetNumItemData(), 1u);
    const CItem* pcl = cl.pclGetNItemData(0)->pclGetItem();
    EXPECT_EQ(pcl->eGetAnalysisType(), c.eType) << c.stA.eType << "/" << c.stB.eType;
    EXPECT_EQ(pcl->m_nTaille, c.nTaille) << c.stA.eType << "/" << c.stB.eType;
    if (c.eType == 41) {
      EXPECT_EQ(pcl->nGetIntegerPart(), c.nEntiers);
      EXPECT_EQ(pcl->nGetDecimalPart(), c.nDecimales);
    }
    // Routing zone (the index, no member zone), then the value.
    EXPECT_EQ(pcl->m_nOffset, 4u);
    // The record holds nothing but the index and the single column: 4 + 31 = 35 bytes for the
    // first case.
    EXPECT_EQ(cl.vpclGetCurrentRecord()->nGetDataSize(), 4u + c.nTaille);
  }
}

TEST(UnionTypes, AnIntegerWithATextTakesTheTypeOfTheMachinesAdditionOfTheirLanguageTypes) {
  CMachineCalculTest clMachine;
  ASSERT_TRUE(clMachine.bLiee());
  // The expected type is taken from the machine's own addition, called directly with the two
  // language types, so the union is compared with the function it has to follow.
  const u16 wAddition = gstLiaisonCalcul.pfnAjouteType(8, 18, 0);
  CUTMembre clA(L"A");
  CUTMembre clB(L"B");
  clA.pclAjoute(L"X", 5, 4);
  clB.pclAjoute(L"X", 2, 6);  // 5 characters
  CFakeEnumInfoRubrique clEnum;
  clEnum.m_tabOUT.push_back({nullptr, L"X", nullptr, 0});
  CQueryUnion cl(L"U", nullptr, nullptr);
  cl.xInit(clA.pcl(), clB.pcl(), &clEnum);
  const CItem* pcl = cl.pclGetNItemData(0)->pclGetItem();
  EXPECT_EQ(pcl->eGetAnalysisType(), CQueryUnion::s_eTypeDeLangage(wAddition));
  // The machine adds an integer and a text into a text: the integer's width
  // 11, and the terminator.
  EXPECT_EQ(pcl->eGetAnalysisType(), 2u);
  // The integer's width wins over the 5 characters of the text: -2147483648 takes 11 characters,
  // and the terminator makes 12.
  EXPECT_EQ(pcl->m_nTaille, 12u);
}

TEST(UnionTypes, KindsTheMachineMustAddFailClearlyWhenItsCalculationsAreNotBound) {
  // The binding is global and shared with other tests, so it is copied here and put back on the
  // last line. The check in between is an EXPECT, which does not leave the test early, so the
  // restoring line is reached after a failed check as well.
  const STLiaisonCalcul stAvant = gstLiaisonCalcul;
  gstLiaisonCalcul.pfnAjouteType = nullptr;
  CUTMembre clA(L"A");
  CUTMembre clB(L"B");
  clA.pclAjoute(L"X", 5, 4);
  clB.pclAjoute(L"X", 2, 6);
  CFakeEnumInfoRubrique clEnum;
  clEnum.m_tabOUT.push_back({nullptr, L"X", nullptr, 0});
  CQueryUnion cl(L"U", nullptr, nullptr);
  EXPECT_EQ(stErreurDe([&] { cl.xInit(clA.pcl(), clB.pcl(), &clEnum); }).nCode, 72326u);
  gstLiaisonCalcul = stAvant;
}

TEST(UnionTypes, EnumerationsThatDifferFailWith71713AndTheMembersNamed) {
  CUTEnumeration clSens(1);
  CUTEnumeration clAutre(2);
  CUTEnumeration clSensAussi(1);
  const struct {
    CUTEnumeration* piB;
    u16 eTypeB;
    unsigned nErreur;
  } cas[] = {{&clAutre, 42, 71713}, {nullptr, 5, 71713}, {&clSensAussi, 42, 0}};
  for (const auto& c : cas) {
    CUTMembre clA(L"A");
    CUTMembre clB(L"B");
    clA.pclAjoute(L"X", 42, 4)->SetEnumerationVM(&clSens);
    CItem* pclB = clB.pclAjoute(L"X", c.eTypeB, 4);
    if (c.piB != nullptr) pclB->SetEnumerationVM(c.piB);
    CFakeEnumInfoRubrique clEnum;
    clEnum.m_tabOUT.push_back({nullptr, L"X", nullptr, 0});
    CQueryUnion cl(L"U", nullptr, nullptr);
    const STErreurDe st = stErreurDe([&] { cl.xInit(clA.pcl(), clB.pcl(), &clEnum); });
    EXPECT_EQ(st.nCode, c.nErreur) << c.eTypeB;
    if (c.nErreur == 0) {
      EXPECT_EQ(cl.pclGetNItemData(0)->pclGetItem()->eGetAnalysisType(), 42u);
      // When two objects are identical, the union's column takes the first member's one, so the
      // pointer is compared and not merely the identity.
      EXPECT_EQ(cl.pclGetNItemData(0)->pclGetItem()->vpiGetEnumerationVM(), &clSens);
    }
  }
}

// ---- Binary unions.

TEST_F(UnionRequete, ABinaryUnionOfThreeAndTwoRowsGivesFiveReadThroughTheFirstMembersColumns) {
  // Two separate files are opened under the one alias CLIENT, and BRUNO is in both to show that
  // this union drops nothing.
  CUTTable* pclT1 = pclTable(L"t1", L"CLIENT", true, {{"ANNE", 1}, {"BRUNO", 2}, {"CLAIRE", 3}});
  CUTTable* pclT2 = pclTable(L"t2", L"CLIENT", true, {{"BRUNO", 2}, {"DAVID", 4}});
  CTableAccess* pclP = pclT1->pclAcces(L"CLIENT");
  CTableAccess* pclS = pclT2->pclAcces(L"CLIENT");
  CFakeEnumInfoRubrique clEnum;
  clEnum.m_tabPartiel.push_back({L"CLIENT", L"NOM", nullptr, 0});
  clEnum.m_tabPartiel.back().m_sOriginale = L"NOM";
  m_pclBinaire = new CQueryUnionBinaire(nullptr, nullptr);
  m_pclBinaire->xInit(pclP, pclS, &clEnum);
  EXPECT_STREQ(m_pclBinaire->pszGetName(), L"UNION");
  EXPECT_EQ(m_pclBinaire->eGetAccessType(), 22);
  ASSERT_EQ(m_pclBinaire->nGetNumItemData(), 1u);
  // Unlike CQueryUnion, this node makes no items of its own: its column is the very item data of
  // the first member.
  EXPECT_EQ(m_pclBinaire->pclGetNItemData(0), pclP->pclGetItemData(L"NOM"));
  ASSERT_EQ(m_pclBinaire->tabGetCorrespondences().size(), 1u);
  // The call is qualified with CDataAccess to ask that class for its record, without going through
  // an override. Both accesses give the same one, which is what lets one set of columns read both
  // members.
  EXPECT_EQ(pclS->CDataAccess::vpclGetCurrentRecord(), pclP->CDataAccess::vpclGetCurrentRecord());
  // Identical rows of both members are both given.
  EXPECT_EQ(tabParcoursBinaire(), (UTLignes{"ANNE", "BRUNO", "CLAIRE", "BRUNO", "DAVID"}));
  EXPECT_TRUE(m_pclBinaire->bGetHEnDehors());
  EXPECT_EQ(tabParcoursBinaire(1, 3), (UTLignes{"DAVID", "BRUNO", "CLAIRE", "BRUNO", "ANNE"}));
  // Previous from the second member's first row: the first member's last.
  m_pclBinaire->xQueryMode_ParseTable(0, 1, kUT_LIRE, nullptr, false);
  // From ANNE, three steps give BRUNO and CLAIRE, then the BRUNO of the second member, which is
  // thus on its first row.
  for (int i = 0; i < 3; ++i) m_pclBinaire->xQueryMode_ParseTable(2, 1, kUT_LIRE, nullptr, false);
  ASSERT_EQ(m_pclBinaire->pclGetCurrent(), pclS);
  m_pclBinaire->xQueryMode_ParseTable(3, 1, kUT_LIRE, nullptr, false);
  EXPECT_EQ(m_pclBinaire->pclGetCurrent(), pclP);
  EXPECT_EQ(sNomBinaire(), "CLAIRE");

  // The routing: the member number, then its table's record number.
  m_pclBinaire->xInitRouting();
  // The zone is shifted by 8 bytes, as if something else came before it. The member number then
  // takes bytes 8 to 11 and the record number bytes 12 to 19, hence the zone of 20 bytes. The
  // routing is set up before the offset is given.
  CQuery::s_SetRoutingOffset(m_pclBinaire, 8);
  EXPECT_EQ(CQuery::s_nRoutingSize(m_pclBinaire), 12u);
  EXPECT_EQ(pclS->nGetRecordRoutingOffset(), 12u);
  m_pclBinaire->xQueryMode_ParseTable(1, 1, kUT_LIRE, nullptr, false);
  ASSERT_EQ(m_pclBinaire->pclGetCurrent(), pclS);
  CRecordQB clZone(20, 0, 0);
  std::memset(clZone[0], 0, 20);
  m_pclBinaire->SerializeRouting(&clZone);
  u32 nMembre = 0;
  i64 llNumero = 0;
  std::memcpy(&nMembre, clZone[8], sizeof(nMembre));
  std::memcpy(&llNumero, clZone[12], sizeof(llNumero));
  // This union numbers its members from 1, so the second one is written as 2, whereas CQueryUnion
  // writes an index counted from 0.
  EXPECT_EQ(nMembre, 2u);
  EXPECT_EQ(llNumero, pclS->vpclGetCurrentRecord()->vllGetRecnum());
  // Read back after a browse of the first member: the second is current.
  m_pclBinaire->xQueryMode_ParseTable(0, 1, kUT_LIRE, nullptr, false);
  ASSERT_EQ(m_pclBinaire->pclGetCurrent(), pclP);
  m_pclBinaire->DeserializeRouting(&clZone);
  EXPECT_EQ(m_pclBinaire->pclGetCurrent(), pclS);
  // A new record: the first member and -1.
  m_pclBinaire->SerializeRoutingNewRecord(&clZone);
  std::memcpy(&nMembre, clZone[8], sizeof(nMembre));
  std::memcpy(&llNumero, clZone[12], sizeof(llNumero));
  EXPECT_EQ(nMembre, 1u);
  EXPECT_EQ(llNumero, -1);
}

TEST_F(UnionRequete, ABinaryUnionsPositionsAndItsEndGiveTheSecondAccessItsOwnRecordBack) {
  CUTTable* pclT1 = pclTable(L"t1", L"CLIENT", true, {{"ANNE", 1}});
  CUTTable* pclT2 = pclTable(L"t2", L"CLIENT", true, {});
  CTableAccess* pclP = pclT1->pclAcces(L"CLIENT");
  CTableAccess* pclS = pclT2->pclAcces(L"CLIENT");
  // The second access's own record is noted before xInit, which replaces it with the record shared
  // with the first member.
  CRecord* pclPropre = pclS->CDataAccess::vpclGetCurrentRecord();
  CFakeEnumInfoRubrique clEnum;
  clEnum.m_tabPartiel.push_back({L"CLIENT", L"NOM", nullptr, 0});
  clEnum.m_tabPartiel.back().m_sOriginale = L"NOM";
  m_pclBinaire = new CQueryUnionBinaire(nullptr, nullptr);
  m_pclBinaire->xInit(pclP, pclS, &clEnum);
  // Backwards with an empty second member: the first member's last row.
  EXPECT_EQ(tabParcoursBinaire(1, 3), (UTLignes{"ANNE"}));
  m_pclBinaire->xQueryMode_ParseTable(0, 1, kUT_LIRE, nullptr, false);
  CRecordedPosition* pclPos = m_pclBinaire->xQueryMode_pclHSauvePosition(0);
  auto* pclU = dynamic_cast<CRecordedPositionUnion*>(pclPos);
  ASSERT_NE(pclU, nullptr);
  // The saved position also counts from 1 here: 1 is the first member, where the same call on a
  // CQueryUnion position would mean the second.
  EXPECT_EQ(pclU->nGetMemberIndex(), 1u);
  // The step runs past ANNE and through the empty second member to the end, so the return that
  // follows has to bring back both the first member and its row.
  m_pclBinaire->xQueryMode_ParseTable(2, 1, kUT_LIRE, nullptr, false);
  EXPECT_FALSE(m_pclBinaire->bGetHTrouve());
  m_pclBinaire->xQueryMode_HRetourPosition(pclPos, 0);
  EXPECT_EQ(m_pclBinaire->pclGetCurrent(), pclP);
  EXPECT_EQ(sNomBinaire(), "ANNE");
  pclPos->dwRelease();
  // The node is deleted by hand because the check comes after its end. The accesses are still
  // alive at this point, as their tables go only in TearDown, so the second one can be asked for
  // its record again.
  delete m_pclBinaire;
  m_pclBinaire = nullptr;
  EXPECT_EQ(pclS->CDataAccess::vpclGetCurrentRecord(), pclPropre);
}

}  // namespace vj::test
