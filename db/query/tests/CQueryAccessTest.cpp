// The selection node over a real local table: its columns copied from the
// table's item values, its browse, its routing slot and saved positions
// (a selection on a selection nests its positions), and its writes: the
// order of their checks, the record number refused, a modification that
// writes a source only when one of its columns changed or holds a memo,
// and the flat transfer record refused when short.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "db/clientserver/CSerialiseClientServeur.h"
#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/items/CLastItem.h"
#include "db/items/CRecordQB.h"
#include "db/query/CQueryAccess.h"
#include "db/query/CRecordedPositionQuery.h"
#include "db/query/CSnapShot.h"
#include "db/table/CTable.h"
#include "db/table/CTableMemory.h"
#include "db/tables/CTableDesc.h"
#include "db/tables/tests/TableAccesLocaleTest.h"
#include "tests/support/FakeSQLFilter.h"
#include "tests/support/ErreurDe.h"
#include "tests/support/FakeEnumInfoRubrique.h"
#include "tests/support/FakeFoncSupported.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/ValeursAny.h"
#include "util/any/CAny.h"
#include "util/containers/CHashTableBounce.h"
#include "util/strings/CXYString.h"
#include "util/buffers/CVJBuffer.h"
#include "util/files/IXStream.h"

namespace vj::test {

namespace {

// Every column of the table as the SQL library enumerates a SELECT *.
void FeuilleColonnes(CFakeEnumInfoRubrique* pclEnum, std::initializer_list<const wchar_t*> lst) {
  // Columns add up over calls, so a test may call this twice or push columns of its own before or
  // after.
  pclEnum->AjouteColonnes(L"CLIENT", lst);
}

// Puts a selection node over an open table access whose table holds ANNE, BRUNO and CLAIRE. The
// node's plain columns read in the table's current record, so tests drive m_pclFeuille and then
// look at m_pclAcces to see where it went. m_pclEcrivain, a second access to the same table,
// serves to change or check records from outside. The fixture owns the node.
class FeuilleRequete : public TableAccesLocale {
 protected:
  void SetUp() override {
    TableAccesLocale::SetUp();
    CTableDesc* pcl = pclDescriptionTest();
    pcl->__UpdateTabKey();
    pcl->dwAddRef();
    Prepare(pcl, L"client");
    m_nAnne = Ajoute("ANNE");
    m_nBruno = Ajoute("BRUNO");
    m_nClaire = Ajoute("CLAIRE");
    m_pclAcces->xHOuvre(IXStream::ACCESS_LECTURE_ECRITURE, CTableAccess::kOUVERTURE_SANS_FERMER, nullptr);
    // The tests read through the node with a null key name; this key is the one such reads follow,
    // and it gives the order ANNE, BRUNO, CLAIRE.
    m_pclAcces->xSetQueryParseKey(L"NOM", CDataAccess::kHORDRE_ASCENDANT);
    m_pclFeuille = new CQueryAccess(L"REQ", L"SELECT * FROM CLIENT", m_pclAcces, nullptr, nullptr);
    CFakeEnumInfoRubrique clEnum;
    FeuilleColonnes(&clEnum, {L"NOM", L"COMPTEUR", L"VALEUR"});
    m_pclFeuille->vxQuery_InitItemData(&clEnum, true);
  }
  // The node goes first because it reads through the access; the access is still needed after it
  // to drop its locks before the base closes the table. One test also calls TearDown and SetUp by
  // hand, so the pair must be repeatable.
  void TearDown() override {
    delete m_pclFeuille;
    m_pclFeuille = nullptr;
    if (m_pclAcces != nullptr) m_pclTable->xDeleteAllLocks(m_pclAcces, 11);
    TableAccesLocale::TearDown();
  }
  // Returns -2 without a current record, which cannot be confused with the -1 that the tests use
  // for a new record or for a step that found nothing.
  i64 llNumeroSource() const {
    const CRecord* pcl = m_pclAcces->vpclGetCurrentRecord();
    return pcl != nullptr ? pcl->vllGetRecnum() : -2;
  }

  CQueryAccess* m_pclFeuille = nullptr;
  i64 m_nAnne = 0, m_nBruno = 0, m_nClaire = 0;
};

constexpr u64 kFEUILLE_LIRE = CTableAccess::kOPT_LIRE;

// The code given here is the one stErreurDe later reports as nCode, so a test can follow its own
// error through the node.
[[noreturn]] void LeveErreurFeuille(unsigned int n) {
  _CXErrorModule7 cl;
  cl.SetUserError(&gstMyModuleInfo7, n);
  throw cl;
}

// Copied byte by byte because the slot may sit at an offset, such as 4, that is not aligned for an
// 8-byte integer.
i64 llSlotFeuille(const CRecord& cl, u32 nOffset) {
  i64 ll = 0;
  std::memcpy(&ll, cl[nOffset], sizeof(ll));
  return ll;
}

}  // namespace

TEST_F(FeuilleRequete, TheColumnsAreCopiesOfTheTablesItemValuesAndTheQueryHasItsOwnDescription) {
  CQueryAccess& cl = *m_pclFeuille;
  EXPECT_EQ(cl.eGetAccessType(), 9);
  EXPECT_EQ(cl.eGetSourceType(), 9);
  EXPECT_EQ(cl.viGetQueryAccess(), static_cast<IDataAccess*>(&cl));
  EXPECT_TRUE(cl.bMonoTable());
  EXPECT_TRUE(cl.bSourceAllowsWriting());
  EXPECT_STREQ(cl.pszGetSQLCode(), L"SELECT * FROM CLIENT");
  ASSERT_EQ(cl.nGetNumItemData(), 3u);
  // Asked for in lower case and found: column names are looked up without regard to case.
  CItemData* pclNom = cl.pclGetItemData(L"nom");
  ASSERT_NE(pclNom, nullptr);
  EXPECT_NE(pclNom, m_pclAcces->pclGetItemData(L"NOM"));  // a copy
  EXPECT_EQ(pclNom->pclGetDataAccess(), m_pclAcces);      // reading in the table's record
  EXPECT_EQ(pclNom->pclGetOwnerAccess(), &cl);
  // Offsets run on without padding: NOM takes 10 bytes, so COMPTEUR starts at 10; its 4 bytes put
  // VALEUR at 14, and VALEUR's 8 bytes end the transfer record at 22.
  EXPECT_EQ(cl.nGetColumnOffset(1), 10u);
  EXPECT_EQ(cl.nGetColumnOffset(2), 14u);
  EXPECT_EQ(cl.nGetTransferSize(), 22u);
  // The name list names the table's own item value.
  EXPECT_EQ(cl.pclGetItemDataOfListQuery(L"VALEUR"), m_pclAcces->pclGetItemData(L"VALEUR"));
  const CTableDesc* pclDesc = cl.pclGetTableDesc();
  ASSERT_NE(pclDesc, nullptr);
  EXPECT_EQ(pclDesc->m_eTypeDonnees, 9);
  EXPECT_EQ(pclDesc->nGetNumItems(), 3);
  // A lookup by table and item that the node does not answer goes to the
  // source at level 0 and stops at level 1.
  EXPECT_EQ(cl.vpclQuery_GetItemData(L"CLIENT", L"COMPTEUR", 0), m_pclAcces->pclGetItemData(L"COMPTEUR"));
  EXPECT_EQ(cl.vpclQuery_GetItemData(L"CLIENT", L"COMPTEUR", 1), nullptr);
}

// A read of several steps moves by all of them or not at all. From BRUNO the first step reaches
// CLAIRE and the second has no record, so the table stands on BRUNO again while the node's marks
// say not found and outside. A caller must test the marks, since the record alone looks like a
// good result.
TEST_F(FeuilleRequete, ItBrowsesItsTableAndPutsItBackWhenAStepOfSeveralFindsNothing) {
  CQueryAccess& cl = *m_pclFeuille;
  cl.xHLitxxx(nullptr, CTable::PARSE_PREMIER, 1, kFEUILLE_LIRE);
  EXPECT_TRUE(cl.bGetHTrouve());
  EXPECT_FALSE(cl.bGetHEnDehors());
  EXPECT_EQ(llNumeroSource(), m_nAnne);
  cl.xHLitxxx(nullptr, CTable::PARSE_SUIVANT, 1, kFEUILLE_LIRE);
  EXPECT_EQ(llNumeroSource(), m_nBruno);
  EXPECT_EQ(Nom(m_pclAcces->vpclGetCurrentRecord()), "BRUNO");
  // Five steps from BRUNO: the second finds nothing, the table comes back.
  cl.xHLitxxx(nullptr, CTable::PARSE_SUIVANT, 5, kFEUILLE_LIRE);
  EXPECT_FALSE(cl.bGetHTrouve());
  EXPECT_TRUE(cl.bGetHEnDehors());
  EXPECT_EQ(llNumeroSource(), m_nBruno);
}

TEST_F(FeuilleRequete, TheSQLLibrarysBrowseWalksEveryRecordOfTheTableInKeyOrder) {
  CQueryAccess& cl = *m_pclFeuille;
  std::vector<std::string> tab;
  cl.xParseFirst(nullptr, kFEUILLE_LIRE);
  // The walk ends on the outside mark, which the step after CLAIRE sets; the record is taken
  // before each step, so CLAIRE is still collected.
  while (!cl.bGetHEnDehors()) {
    tab.push_back(Nom(m_pclAcces->vpclGetCurrentRecord()));
    cl.xParseNext(nullptr, 1, kFEUILLE_LIRE);
  }
  EXPECT_EQ(tab, (std::vector<std::string>{"ANNE", "BRUNO", "CLAIRE"}));
}

TEST_F(FeuilleRequete, ReadsCountsAndTheAccessesUnderItAreTheTables) {
  CQueryAccess& cl = *m_pclFeuille;
  cl.xHLit(m_nBruno, kFEUILLE_LIRE, 0, false);
  EXPECT_EQ(llNumeroSource(), m_nBruno);
  EXPECT_EQ(Nom(m_pclAcces->vpclGetCurrentRecord()), "BRUNO");
  EXPECT_EQ(cl.xllHNbEnr(0, 0), 0);  // counted by a browse
  std::vector<CDataAccess*> tab;
  // The answer is false, yet the list is filled: the table access under the node is added to it
  // whatever the return value.
  EXPECT_FALSE(cl.vbInitCommonDataAccess(&tab));
  EXPECT_EQ(tab, (std::vector<CDataAccess*>{m_pclAcces}));
}

// The slot is 8 bytes wide and its offset is handed down to the table access, which must have it
// before anything is serialised. Writing stores the table's record number there, and reading it
// back moves the table to that number.
TEST_F(FeuilleRequete, TheRoutingSlotHoldsTheTablesRecordNumberAndReadingItBackPutsTheTableOnIt) {
  CQueryAccess& cl = *m_pclFeuille;
  cl.xInitRouting();
  EXPECT_EQ(CQuery::s_nRoutingSize(&cl), 8u);
  CQuery::s_SetRoutingOffset(&cl, 4);
  EXPECT_EQ(m_pclAcces->nGetRecordRoutingOffset(), 4u);
  cl.xHLitxxx(nullptr, CTable::PARSE_DERNIER, 1, kFEUILLE_LIRE);
  ASSERT_EQ(llNumeroSource(), m_nClaire);
  CRecordQB clResultat(16, 0, 0);
  // The filler shows what is written: with the slot at 4, bytes 4 to 11 change and bytes 0 to 3
  // and 12 to 15 must keep 0xEE.
  std::memset(clResultat[0], 0xEE, 16);
  cl.SerializeRouting(&clResultat);
  std::vector<u8> tabAttendu(16, 0xEE);
  // The number is stored low byte first: a record number 3 would give 3 at byte 4 and zeros in
  // bytes 5 to 11.
  for (int i = 0; i < 8; ++i) tabAttendu[4 + i] = static_cast<u8>(static_cast<u64>(m_nClaire) >> (8 * i));
  EXPECT_EQ(std::vector<u8>(clResultat[0], clResultat[0] + 16), tabAttendu);

  CRecordQB clNouveau(16, 0, 0);
  std::memset(clNouveau[0], 0, 16);
  cl.SerializeRoutingNewRecord(&clNouveau);
  // A new record has no number yet, so its slot holds -1 whatever record the table stands on.
  EXPECT_EQ(llSlotFeuille(clNouveau, 4), -1);

  // The table is moved away first; otherwise finding it on CLAIRE after the read would prove
  // nothing.
  cl.xHLitxxx(nullptr, CTable::PARSE_PREMIER, 1, kFEUILLE_LIRE);
  ASSERT_EQ(llNumeroSource(), m_nAnne);
  cl.DeserializeRouting(&clResultat);
  EXPECT_EQ(llNumeroSource(), m_nClaire);
  EXPECT_FALSE(m_pclAcces->bGetHEnDehors());
  // The record the slot names is the one the table then reads.
  m_pclAcces->xHLit(llNumeroSource(), 0, 0, false);
  EXPECT_EQ(Nom(m_pclAcces->vpclGetCurrentRecord()), "CLAIRE");
}

// A view's fill steps a node of one table access of these very kinds by
// the node's road of its own: each step leaves the node's and the table's
// marks and the table's current and original records as the dispatched
// step (CQuery::s_xParseTable) leaves them; a node over another node
// declines, nothing done.
TEST_F(FeuilleRequete, AFillsStepOfANodeOfOneTableLeavesWhatTheDispatchedStepLeaves) {
  CQueryAccess& cl = *m_pclFeuille;
  // One step's whole outcome: the marks of the node and of the table, the numbers of the current
  // and original records, and the name. The defaulted comparison covers each field, so a field
  // added here is compared too.
  struct STEtat {
    bool bTrouve, bEnDehors, bTableTrouve, bTableEnDehors;
    i64 nCourant, nOriginal;
    std::string sNom;
    bool operator==(const STEtat&) const = default;
  };
  const auto Etat = [&] {
    const CRecord* pclCourant = m_pclAcces->vpclGetCurrentRecord();
    const CRecord* pclOriginal = m_pclAcces->vpclGetOriginalRecord();
    return STEtat{cl.bGetHTrouve(), cl.bGetHEnDehors(), m_pclAcces->bGetHTrouve(), m_pclAcces->bGetHEnDehors(),
                  pclCourant != nullptr ? pclCourant->vllGetRecnum() : -2,
                  pclOriginal != nullptr ? pclOriginal->vllGetRecnum() : -2,
                  pclCourant != nullptr ? Nom(pclCourant) : std::string()};
  };
  // Goes past both ends: the fourth step finds nothing after CLAIRE and the eighth nothing before
  // ANNE. The first step is absolute, so the second run of the script starts from the same place
  // wherever the first run left the table.
  const std::vector<int> tabPas = {CTable::PARSE_PREMIER,   CTable::PARSE_SUIVANT,   CTable::PARSE_SUIVANT,
                                   CTable::PARSE_SUIVANT,   CTable::PARSE_DERNIER,   CTable::PARSE_PRECEDENT,
                                   CTable::PARSE_PRECEDENT, CTable::PARSE_PRECEDENT, CTable::PARSE_PREMIER};
  const auto Script = [&](bool bDirect) {
    std::vector<STEtat> tab;
    for (const int e : tabPas) {
      if (bDirect) {
        // True means the node took its own road; a refusal would leave the state as it was and
        // must fail here, not later in the comparison.
        EXPECT_TRUE(cl.xbParseTableAccessDirect(e, kFEUILLE_LIRE));
      } else {
        CQuery::s_xParseTable(&cl, e, 1, kFEUILLE_LIRE, nullptr,
                              e == CTable::PARSE_PREMIER || e == CTable::PARSE_DERNIER);
      }
      tab.push_back(Etat());
    }
    return tab;
  };
  const std::vector<STEtat> tabDirect = Script(true);
  const std::vector<STEtat> tabAppels = Script(false);
  ASSERT_EQ(tabDirect.size(), tabAppels.size());
  for (std::size_t i = 0; i < tabDirect.size(); ++i) EXPECT_TRUE(tabDirect[i] == tabAppels[i]) << "step " << i;
  std::vector<i64> tabTrouves;
  for (const STEtat& st : tabDirect) {
    // After a failed step the record is the one put back, not one found, so it is noted as -1. The
    // two runs were already compared with that record included.
    tabTrouves.push_back(st.bTrouve ? st.nCourant : -1);
    // On a found row both records carry the same number; a modification compares the current
    // record with the original, so they must start from one row.
    if (st.bTrouve) EXPECT_EQ(st.nOriginal, st.nCourant);
  }
  EXPECT_EQ(tabTrouves,
            (std::vector<i64>{m_nAnne, m_nBruno, m_nClaire, -1, m_nClaire, m_nBruno, m_nAnne, -1, m_nAnne}));

  // A node over a node: declined, neither moved.
  auto* pclHaut = new CQueryAccess(L"REQ2", L"SELECT * FROM REQ", m_pclFeuille, nullptr, nullptr);
  // The state covers the lower node and the table; the upper node's own mark is checked apart,
  // below.
  const STEtat stAvant = Etat();
  EXPECT_FALSE(pclHaut->xbParseTableAccessDirect(CTable::PARSE_SUIVANT, kFEUILLE_LIRE));
  EXPECT_TRUE(Etat() == stAvant);
  EXPECT_FALSE(pclHaut->bGetHTrouve());
  delete pclHaut;
}

// A source is told a node or a table access by its marks, as the casts
// tell it: a selection, a selection on it, the table access and none.
TEST_F(FeuilleRequete, ASourceIsToldANodeOrATableAccessByItsMarksAsTheCastsTellIt) {
  auto* pclHaut = new CQueryAccess(L"REQ2", L"SELECT * FROM REQ", m_pclFeuille, nullptr, nullptr);
  const struct {
    const char* pszCas;
    CDataAccess* pcl;
    CQuery* pclNoeudAttendu;
    CTableAccess* pclTableAttendue;
  } tabCas[] = {
      {"a selection", m_pclFeuille, m_pclFeuille, nullptr},
      {"a selection on a selection", pclHaut, pclHaut, nullptr},
      {"the table access", m_pclAcces, nullptr, m_pclAcces},
      {"none", nullptr, nullptr, nullptr},
  };
  for (const auto& st : tabCas) {
    SCOPED_TRACE(st.pszCas);
    EXPECT_EQ(CQuery::s_pclNoeud(st.pcl), st.pclNoeudAttendu);
    EXPECT_EQ(CQuery::s_pclTableAccess(st.pcl), st.pclTableAttendue);
    // The two static helpers accept null and answer null, but the member calls after this line
    // need an object.
    if (st.pcl == nullptr) continue;
    EXPECT_EQ(st.pcl->bEstNoeud(), st.pcl->vpclCastToQuery() != nullptr);
    EXPECT_EQ(CQuery::s_pclNoeud(st.pcl), st.pcl->vpclCastToQuery());
    EXPECT_EQ(CQuery::s_pclTableAccess(st.pcl), st.pcl->vpclCastToTableAccess());
  }
  delete pclHaut;
}

// Each level wraps the position of the level under it: the upper node's position holds the lower
// node's, which holds the table's own. The same nesting must survive being written to a buffer and
// read back, and going back through the upper node must move the table at the bottom.
TEST_F(FeuilleRequete, ASelectionOnASelectionNestsItsPositionsAndGoesBackToThem) {
  auto* pclHaut = new CQueryAccess(L"REQ2", L"SELECT * FROM REQ", m_pclFeuille, nullptr, nullptr);
  CFakeEnumInfoRubrique clEnum;
  // The column has no table name here, because the source of the upper node is a selection and not
  // a table.
  clEnum.m_tabTous.push_back({nullptr, L"NOM", nullptr, 0});
  clEnum.m_tabTous.back().m_sOriginale = L"NOM";
  pclHaut->vxQuery_InitItemData(&clEnum, true);
  pclHaut->xHLitxxx(nullptr, CTable::PARSE_PREMIER, 1, kFEUILLE_LIRE);
  pclHaut->xHLitxxx(nullptr, CTable::PARSE_SUIVANT, 1, kFEUILLE_LIRE);
  ASSERT_EQ(llNumeroSource(), m_nBruno);
  CRecordedPosition* pclPos = pclHaut->xpclHSauvePosition(nullptr, 0);
  ASSERT_NE(pclPos, nullptr);
  auto* pclQ = dynamic_cast<CRecordedPositionQuery*>(pclPos);
  ASSERT_NE(pclQ, nullptr);
  auto* pclQInterne = dynamic_cast<CRecordedPositionQuery*>(pclQ->pclGetInner());
  ASSERT_NE(pclQInterne, nullptr);
  ASSERT_NE(dynamic_cast<CLastItem*>(pclQInterne->pclGetInner()), nullptr);

  // 28, base, 28, base, the table's position from its own kind byte.
  const FakeFoncSupported clPeer;
  CVJBuffer clBuf(0, 100);
  ASSERT_TRUE(pclPos->bSerializeCS(&clBuf, &clPeer, 0));
  const std::vector<u8> tab(clBuf.pGetBuffer(), clBuf.pGetBuffer() + clBuf.dwGetSize());
  // The table's kind byte is at index 108: one kind byte and 53 base bytes for the upper level (0
  // to 53), the same for the lower (54 to 107). More than 109 bytes means that some of the table's
  // position follows it.
  ASSERT_GT(tab.size(), 109u);
  constexpr std::size_t kBase = 53;  // the base part with its valid byte
  EXPECT_EQ(tab[0], CRecordedPositionQuery::kGENRE_CS);
  EXPECT_EQ(tab[1 + kBase], CRecordedPositionQuery::kGENRE_CS);
  const u8 byTable = tab[2 + 2 * kBase];
  EXPECT_TRUE(byTable == CLastItem::kGENRE_CS || byTable == CLastItemKeyBTree::kGENRE_CS) << int(byTable);
  // Writing left the buffer at its end, so it is rewound before the object is read from it.
  clBuf.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  CObjetLu clLu = CSerialiseClientServeur::pclDeserializeObjectCS(&clBuf, &clPeer, CRecordedPosition::kLIT_IDS_BRUTS,
                                                                  nullptr);
  auto* pclRelu = dynamic_cast<CRecordedPositionQuery*>(clLu.pclGetObject());
  ASSERT_NE(pclRelu, nullptr);
  auto* pclReluInterne = dynamic_cast<CRecordedPositionQuery*>(pclRelu->pclGetInner());
  ASSERT_NE(pclReluInterne, nullptr);
  EXPECT_NE(dynamic_cast<CLastItem*>(pclReluInterne->pclGetInner()), nullptr);

  pclHaut->xHLitxxx(nullptr, CTable::PARSE_DERNIER, 1, kFEUILLE_LIRE);
  ASSERT_EQ(llNumeroSource(), m_nClaire);
  pclHaut->xHRetourPosition(pclPos, 0);
  pclHaut->xHLitxxx(nullptr, CTable::PARSE_SUIVANT, 1, kFEUILLE_LIRE);
  EXPECT_EQ(llNumeroSource(), m_nClaire);  // the step after BRUNO
  // The node that saved the position frees it first, while it still exists; the test then gives up
  // its own reference, and the node goes last.
  pclHaut->xHLiberePosition(pclPos);
  pclPos->dwRelease();
  delete pclHaut;
}

// A position saved on BRUNO, whose record is then deleted or given the
// key ZED by another access: going back to it puts the selection where its
// table goes, on the record after BRUNO's key (CLAIRE), and the next step
// goes on from there.
TEST_F(FeuilleRequete, APositionWhoseRecordWasDeletedOrChangedSinceGoesBackAsItsTableDoes) {
  struct STCas {
    const char* pszNom;
    bool bSelection;
    bool bSupprime;  // else the key becomes ZED
    // Only zero or not matters here: the record found is compared with m_nBruno. Once BRUNO is
    // deleted, CLAIRE is the last key and nothing follows. Once its key is ZED, the same record
    // comes after CLAIRE and is found under its old number.
    i64 nSuivant;    // the record the next step finds, 0: none
  };
  for (const STCas& st : {STCas{"selection, deleted", true, true, 0}, STCas{"table, deleted", false, true, 0},
                          STCas{"selection, changed", true, false, 2}, STCas{"table, changed", false, false, 2}}) {
    SCOPED_TRACE(st.pszNom);
    // Each case changes the table, so each starts from a new one. The framework's own TearDown
    // then closes the last one made.
    TearDown();
    SetUp();
    // Taken after SetUp, which makes new objects: a pointer from the previous case would be dead.
    CDataAccess* pcl = st.bSelection ? static_cast<CDataAccess*>(m_pclFeuille) : static_cast<CDataAccess*>(m_pclAcces);
    // The node browses by the key set on its table, so it is given none; the table access is told
    // its key by name.
    const wchar_t* pszCle = st.bSelection ? nullptr : L"NOM";
    pcl->xHLitxxx(pszCle, CTable::PARSE_PREMIER, 1, kFEUILLE_LIRE);
    pcl->xHLitxxx(pszCle, CTable::PARSE_SUIVANT, 1, kFEUILLE_LIRE);
    ASSERT_EQ(llNumeroSource(), m_nBruno);
    CRecordedPosition* pclPos =
        st.bSelection ? m_pclFeuille->xpclHSauvePosition(nullptr, 0) : m_pclAcces->xpclHSauvePosition(L"NOM", 0);
    ASSERT_NE(pclPos, nullptr);
    if (st.bSupprime) {
      Supprime(m_nBruno);
    } else {
      // The record is read before it is written so that the fields other than NOM keep their
      // values.
      m_pclEcrivain->xHLit(m_nBruno, 0, 0, false);
      CRecord* pclRecord = m_pclEcrivain->vpclGetCurrentRecord();
      // The 10 bytes of NOM are cleared first; ZED written over BRUNO would otherwise leave ZEDNO.
      std::memset((*pclRecord)[0], 0, 10);
      std::memcpy((*pclRecord)[0], "ZED", 3);
      m_pclEcrivain->xHModifie(m_nBruno, 0);
    }
    // Stands on ANNE first, so that being on CLAIRE afterwards can only come from going back to
    // the position.
    pcl->xHLitxxx(pszCle, CTable::PARSE_PREMIER, 1, kFEUILLE_LIRE);
    // 0 stands for no error: a record gone or changed since is not a failure of the return.
    EXPECT_EQ(nErreurDe([&] {
                if (st.bSelection)
                  m_pclFeuille->xHRetourPosition(pclPos, 0);
                else
                  m_pclAcces->xHRetourPosition(pclPos, 0);
              }),
              0u);
    EXPECT_TRUE(pcl->bGetHTrouve());
    EXPECT_FALSE(pcl->bGetHEnDehors());
    EXPECT_EQ(llNumeroSource(), m_nClaire);
    pcl->xHLitxxx(pszCle, CTable::PARSE_SUIVANT, 1, kFEUILLE_LIRE);
    EXPECT_EQ(pcl->bGetHTrouve(), st.nSuivant != 0);
    if (st.nSuivant != 0) EXPECT_EQ(llNumeroSource(), m_nBruno);
    // The position is freed through the access that saved it, then the test's reference is
    // dropped.
    if (st.bSelection)
      m_pclFeuille->xHLiberePosition(pclPos);
    else
      m_pclAcces->xHLiberePosition(pclPos);
    pclPos->dwRelease();
  }
}

TEST_F(FeuilleRequete, AModificationThroughTheQueryWritesTheChangedTableRecord) {
  CQueryAccess& cl = *m_pclFeuille;
  cl.xHLitxxx(nullptr, CTable::PARSE_PREMIER, 1, kFEUILLE_LIRE);
  ASSERT_EQ(llNumeroSource(), m_nAnne);
  // Seven bytes, so the ending zero is written too. The change is made straight in the table's
  // current record, which is where the node's column reads.
  std::memcpy((*m_pclAcces->vpclGetCurrentRecord())[0], "AGATHE", 7);
  // Number 0 means the current record; a selection refuses any other, as the test of the write
  // checks shows with 7.
  cl.xHModifie(0, 0, nullptr);
  EXPECT_EQ(NomLu(m_nAnne), "AGATHE");
}

TEST_F(FeuilleRequete, AddsDeletesCrossOutsAndWritesThroughTheQueryReachTheTable) {
  CQueryAccess& cl = *m_pclFeuille;
  CRecord* pclRec = m_pclAcces->vpclGetCurrentRecord();
  // The whole record is cleared so that DAVID does not take over values left from an earlier
  // record.
  std::memset((*pclRec)[0], 0, pclRec->nGetDataSize());
  std::memcpy((*pclRec)[0], "DAVID", 5);
  cl.xHAjoute(0, nullptr, nullptr);
  const i64 nDavid = llNumeroSource();
  EXPECT_NE(nDavid, m_nClaire);
  EXPECT_EQ(NomLu(nDavid), "DAVID");
  // The reset of the query's record resets the table's.
  m_pclAcces->ClearNewRecordMark();
  cl.vxHRAZ(L"*", 0, nullptr);
  // The mark was cleared just before the reset, so finding it set shows that the reset went down
  // to the table.
  EXPECT_TRUE(m_pclAcces->bNewRecord());
  cl.xHSupprime(m_nAnne, 0, nullptr);
  // The state is read through the second access, which sees what reached the table and not what
  // the first one holds in memory.
  EXPECT_EQ(m_pclEcrivain->xeHEtat(m_nAnne, 0), CRecord::ETAT_SUPPRIME);
  cl.xHRaye(m_nBruno, 0, nullptr);
  EXPECT_EQ(m_pclEcrivain->xeHEtat(m_nBruno, 0), CRecord::ETAT_BARRE);
  cl.xHLit(m_nClaire, kFEUILLE_LIRE, 0, false);
  // Seven bytes: CLARA and two zeros. The first zero covers the last letter of CLAIRE; without it
  // the name would read CLARAE.
  std::memcpy((*m_pclAcces->vpclGetCurrentRecord())[0], "CLARA\0", 7);
  cl.xHEcrit(m_nClaire, 0);
  EXPECT_EQ(NomLu(m_nClaire), "CLARA");
}

// Three refusals, each met with the earlier checks satisfied: 71710 for a record number in a
// modification, 71707 for a selection not on one table, 71705 for a source that refuses writing.
// Moving a check changes the code a caller receives when several apply.
TEST_F(FeuilleRequete, TheWritesCheckTheirNumberOneTableAndTheRightToWriteInThatOrder) {
  EXPECT_EQ(stErreurDe([&] { m_pclFeuille->xHModifie(7, 0, nullptr); }).nCode, 71710u);
  // A selection over several tables: not on one table before anything else.
  CQuery clProduit(L"CARTESIAN", nullptr, nullptr);
  CQueryAccess clPlusieurs(L"REQ3", nullptr, &clProduit, nullptr, nullptr);
  // The plus sign turns each lambda into a plain function pointer; without it the four would have
  // four different types and could not share one list.
  for (auto fn : {+[](CQueryAccess* p) { p->xHAjoute(0, nullptr, nullptr); },
                  +[](CQueryAccess* p) { p->xHSupprime(1, 0, nullptr); },
                  +[](CQueryAccess* p) { p->xHEcrit(1, 0); },
                  +[](CQueryAccess* p) { p->xHRaye(1, 0, nullptr); }}) {
    const STErreurDe st = stErreurDe([&] { fn(&clPlusieurs); });
    EXPECT_EQ(st.nCode, 71707u);
    EXPECT_NE(st.sMessage.find(L"REQ3"), std::wstring::npos) << st.sMessage;
  }
  // One table that refuses writing.
  class CUneTable final : public CQuery {
   public:
    // Passing for one table is the only thing changed, so the write gets beyond that check and
    // stops at the right to write.
    bool bMonoTable() const override { return true; }
  } clUne;
  CQueryAccess clRefus(L"REQ4", nullptr, &clUne, nullptr, nullptr);
  EXPECT_EQ(stErreurDe([&] { clRefus.xHAjoute(0, nullptr, nullptr); }).nCode, 71705u);
  EXPECT_EQ(stErreurDe([&] { clRefus.xHModifie(0, 0, nullptr); }).nCode, 71705u);
  // Both selections are ended by hand, in the reverse order of their making, while the sources on
  // the stack are still alive.
  clRefus._vTerminate();
  clPlusieurs._vTerminate();
}

// Columns are grouped by the source access they come from. In a group the two lists go in
// parallel: entry i of tabSource is the table's item value behind entry i of tabColonnes. The
// permission check reads the items when it is called, so the groups that passed are refused once
// one of their columns has an expression.
TEST_F(FeuilleRequete, AComputedColumnCannotBeModifiedThroughASnapshotOfTheQuery) {
  CQueryAccess::TabGroupes tab;
  for (u32 i = 0; i < m_pclFeuille->nGetNumItemData(); ++i)
    m_pclFeuille->xQuery_xFillModifiedItemData(&tab, m_pclFeuille->pclGetNItemData(i));
  // One source access: one group holding the three pairs.
  ASSERT_EQ(tab.size(), 1u);
  EXPECT_EQ(tab[0]->pclSource, m_pclAcces);
  EXPECT_EQ(tab[0]->tabSource.size(), 3u);
  EXPECT_EQ(tab[0]->tabSource[2], m_pclAcces->pclGetItemData(L"VALEUR"));
  EXPECT_EQ(tab[0]->tabColonnes[2], m_pclFeuille->pclGetItemData(L"VALEUR"));
  m_pclFeuille->xQuery_xModificationAllowed(tab);
  // The groups are not filled again: the expression is seen through the column they already hold.
  m_pclFeuille->pclGetItemData(L"COMPTEUR")->pclGetItem()->m_sExpression = L"VALEUR+1";
  const STErreurDe st = stErreurDe([&] { m_pclFeuille->xQuery_xModificationAllowed(tab); });
  EXPECT_EQ(st.nCode, 71709u);
  EXPECT_NE(st.sMessage.find(L"COMPTEUR"), std::wstring::npos) << st.sMessage;
  // The message must name both the column and its table, since a selection may draw on several.
  EXPECT_NE(st.sMessage.find(L"CLIENT"), std::wstring::npos) << st.sMessage;
}

// One buffer of 22 bytes goes both ways: out of the table's record with texts widened, then back
// with texts narrowed and numbers copied as they are.
TEST_F(FeuilleRequete, TheFlatTransferRecordHoldsTheColumnsAtTheirOffsetsTextsAsWideCharacters) {
  CQueryAccess& cl = *m_pclFeuille;
  cl.xHLitxxx(nullptr, CTable::PARSE_PREMIER, 1, kFEUILLE_LIRE);
  CRecord* pclRec = m_pclAcces->vpclGetCurrentRecord();
  const i32 nCompteur = 0x01020304;
  std::memcpy((*pclRec)[10], &nCompteur, 4);
  // Filled with 0xEE so that zeros found afterwards were written by the call, as for VALEUR and
  // the end of NOM.
  std::vector<u8> tab(22, 0xEE);
  cl.xUpdateRecordFromVJQB(tab.data(), 22);
  // NOM: as many wide characters as its 10 bytes hold, then zeros.
  std::vector<u8> tabNom(10, 0);
  // With 4-byte wide characters, 10 bytes hold two whole ones: ANNE is cut to AN, which takes 8
  // bytes, and the last 2 are zeros.
  const wchar_t szNom[] = L"AN";
  std::memcpy(tabNom.data(), szNom, 2 * sizeof(wchar_t));
  EXPECT_EQ(std::vector<u8>(tab.begin(), tab.begin() + 10), tabNom);
  EXPECT_EQ(std::vector<u8>(tab.begin() + 10, tab.begin() + 14), (std::vector<u8>{4, 3, 2, 1}));
  EXPECT_EQ(std::vector<u8>(tab.begin() + 14, tab.end()), std::vector<u8>(8, 0));
  // Back into the table's record.
  const wchar_t szAutre[] = L"ZO";
  std::memcpy(tab.data(), szAutre, 2 * sizeof(wchar_t));
  // Only the low byte of COMPTEUR changes, from 4 to 9, so the table's value goes from 0x01020304
  // to 0x01020309.
  tab[10] = 9;
  cl.xUpdateRecordToVJQB(tab.data(), 22);
  // The third byte must be zero: the narrowed text also wipes what was left of ANNE behind it.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>((*pclRec)[0]), 3), std::string("ZO\0", 3));
  i32 n = 0;
  std::memcpy(&n, (*pclRec)[10], 4);
  EXPECT_EQ(n, 0x01020309);
}

TEST_F(FeuilleRequete, AShortTransferBufferIsRefusedWithItsLengthAndTheTransferSize) {
  m_pclFeuille->xHLitxxx(nullptr, CTable::PARSE_PREMIER, 1, kFEUILLE_LIRE);
  std::vector<u8> tab(22, 0xEE);
  // 0 copies out of the table's record, 1 copies into it; both must refuse a buffer one byte
  // short.
  for (int nSens = 0; nSens < 2; ++nSens) {
    const STErreurDe st = stErreurDe([&] {
      if (nSens == 0)
        m_pclFeuille->xUpdateRecordFromVJQB(tab.data(), 21);
      else
        m_pclFeuille->xUpdateRecordToVJQB(tab.data(), 21);
    });
    EXPECT_EQ(st.nCode, 71801u);
    EXPECT_NE(st.sMessage.find(L"21"), std::wstring::npos) << st.sMessage;
    EXPECT_NE(st.sMessage.find(L"22"), std::wstring::npos) << st.sMessage;
  }
  // The length is checked before the first byte is copied, so a refused call leaves the buffer
  // whole and not half filled.
  EXPECT_EQ(tab, std::vector<u8>(22, 0xEE));
}

TEST_F(FeuilleRequete, EachRowBrowsedComputesTheValuedColumnsIntoTheNodesValuedRecord) {
  // NOM and, computed from the table's current row, ten times the length
  // of its name (no value for BRUNO); a second node whose expression fails.
  int nExpressions = 0;
  // Captured by reference, so setting it later makes the same expression fail from the next
  // evaluation on.
  bool bEchec = false;
  CFakeEnumInfoRubrique clEnum;
  FeuilleColonnes(&clEnum, {L"NOM"});
  clEnum.m_tabTous.push_back({nullptr, L"LONGUEUR", nullptr, IInfoRubrique::kRUBRIQUE_VALUEE});
  CFakeInfoRubrique& clCalcul = clEnum.m_tabTous.back();
  clCalcul.m_eTypeQB = 5;  // a signed 4-byte integer
  clCalcul.m_nTaille = 4;
  clCalcul.m_pnExpressions = &nExpressions;
  // Evaluated while the table stands on the row: ANNE gives 4 letters and 40, CLAIRE 60. BRUNO
  // gives null, which must show as an undefined value and not as the 40 of the row before.
  clCalcul.m_stExpression.fnValeur = [this, &bEchec](IDataAccessSqlOp*, CAny* pcl) {
    if (bEchec) LeveErreurFeuille(71002);
    const std::string s = Nom(m_pclAcces->vpclGetCurrentRecord());
    if (s == "BRUNO") {
      pcl->SetNull(true);
      return;
    }
    *pcl = AnyEntier32(static_cast<int>(s.size()) * 10);
  };
  {
    // Lives in a block of its own so that it is destroyed before the last count of expressions.
    CQueryAccess cl(L"CALC", L"SELECT NOM, LEN(NOM)*10 AS LONGUEUR FROM CLIENT", m_pclAcces, nullptr, nullptr);
    cl.vxQuery_InitItemData(&clEnum, true);
    CItemData* pclCalcul = cl.pclGetItemData(L"LONGUEUR");
    ASSERT_NE(pclCalcul, nullptr);
    ASSERT_NE(cl.pclGetValuedRecord(), nullptr);
    // A computed column reads in the node's valued record, not in the table's record as a plain
    // column does; its data access is therefore the node.
    EXPECT_EQ(pclCalcul->pclGetDataAccess(), &cl);
    // Whether the value is defined is asked first: the bytes of an undefined one mean nothing.
    const auto ValeurLue = [&]() -> std::string {
      if (!cl.pclGetValuedRecord()->vbItemValueDefined(pclCalcul->pclGetItem()))
        return "null";
      CAny clValeur;
      pclCalcul->vxGetValue(&clValeur, nullptr, -1, 0);
      long long n = -1;
      EXPECT_EQ(clValeur.nGetINT_64(&n), 0);
      return std::to_string(n);
    };
    // The SQL library's walk and the language's reads, forward and back.
    std::vector<std::string> tab;
    cl.xParseFirst(nullptr, kFEUILLE_LIRE);
    while (!cl.bGetHEnDehors()) {
      tab.push_back(Nom(m_pclAcces->vpclGetCurrentRecord()) + "=" + ValeurLue());
      cl.xParseNext(nullptr, 1, kFEUILLE_LIRE);
    }
    EXPECT_EQ(tab, (std::vector<std::string>{"ANNE=40", "BRUNO=null", "CLAIRE=60"}));
    cl.xHLitxxx(nullptr, CTable::PARSE_DERNIER, 1, kFEUILLE_LIRE);
    EXPECT_EQ(ValeurLue(), "60");
    // Two steps back from CLAIRE pass over BRUNO; the null met on the way must not stay in the
    // value of ANNE.
    cl.xHLitxxx(nullptr, CTable::PARSE_PRECEDENT, 2, kFEUILLE_LIRE);
    EXPECT_EQ(Nom(m_pclAcces->vpclGetCurrentRecord()), "ANNE");
    EXPECT_EQ(ValeurLue(), "40");
    // A step that finds nothing leaves the values of the row the table
    // comes back to; an evaluation that fails ends the step with its error.
    cl.xHLitxxx(nullptr, CTable::PARSE_PRECEDENT, 1, kFEUILLE_LIRE);
    EXPECT_FALSE(cl.bGetHTrouve());
    EXPECT_EQ(ValeurLue(), "40");
    bEchec = true;
    EXPECT_EQ(stErreurDe([&] { cl.xHLitxxx(nullptr, CTable::PARSE_PREMIER, 1, kFEUILLE_LIRE); }).nCode, 71002u);
    // One expression is still alive after the failed evaluation: an error does not release it,
    // only the end of the node does.
    EXPECT_EQ(nExpressions, 1);
  }
  EXPECT_EQ(nExpressions, 0);
}

// Runs a fill from a node with a computed column into a memory table, then reads the raw rows. The
// fill has to copy LONGUEUR from the node's valued record and NOM from the table's record, each at
// its own offset behind the routing zone.
TEST_F(FeuilleRequete, AViewOfTheSelectionHoldsTheValuesItsValuedColumnComputed) {
  CFakeEnumInfoRubrique clEnum;
  FeuilleColonnes(&clEnum, {L"NOM"});
  clEnum.m_tabTous.push_back({nullptr, L"LONGUEUR", nullptr, IInfoRubrique::kRUBRIQUE_VALUEE});
  CFakeInfoRubrique& clCalcul = clEnum.m_tabTous.back();
  clCalcul.m_eTypeQB = 5;  // a signed 4-byte integer
  clCalcul.m_nTaille = 4;
  int nExpressions = 0;
  clCalcul.m_pnExpressions = &nExpressions;
  clCalcul.m_stExpression.fnValeur = [this](IDataAccessSqlOp*, CAny* pcl) {
    *pcl = AnyEntier32(static_cast<int>(Nom(m_pclAcces->vpclGetCurrentRecord()).size()));
  };
  auto* pclSel = new CQueryAccess(L"CALC", L"SELECT NOM, LEN(NOM) AS LONGUEUR FROM CLIENT", m_pclAcces, nullptr,
                                  nullptr);
  pclSel->vxQuery_InitItemData(&clEnum, true);
  // The view's table: the query's items behind the routing zone (one
  // table leaf, one record number).
  constexpr u32 kROUTAGE = 8;
  auto* pclDesc = new CTableDesc();
  pclDesc->m_sNomLogique = L"VUE";
  pclDesc->m_eTypeDonnees = CTableMemory::kDATATYPE;
  for (const CItem* pcl : pclSel->pclGetTableDesc()->tabGetItems())
    pclDesc->pclAddItem(new CItem(pcl->pszGetName(), pcl->m_nType, pcl->m_nTaille));
  pclDesc->ReComputeRecordSize();
  // The offsets are moved after the sizes are computed, so that the computation does not undo
  // them: an item laid out at 10 goes to 18, and bytes 0 to 7 stay free for the record number.
  for (CItem* pcl : pclDesc->tabGetItems()) pcl->m_nOffset += kROUTAGE;
  pclDesc->SetDiskRecordSize(pclDesc->nGetDiskRecordSize() + kROUTAGE);
  pclDesc->__UpdateTabKey();
  pclDesc->__UpdateTabMemo();
  auto* pclTable = new CTableMemory(L"VUE", 3);
  pclTable->_AddRefQBManager(0);
  pclTable->xInit(nullptr, pclDesc, nullptr, nullptr, nullptr);
  {
    std::unique_ptr<CSnapShot> pclVue(new CSnapShot(L"VUE", nullptr, nullptr, 0));
    pclVue->vxConstructor(pclTable, 1);
    // The fill runs on the calling thread, so the rows are complete when __xFill returns and can
    // be counted at once.
    pclVue->SetFlag(CSnapShot::kF_REMPLIR_THREAD, false);
    pclVue->vSetSourceDataAccess(pclSel);
    pclVue->xInitRouting();
    // Offset 0 puts the table's record number in the 8 bytes reserved in front of the items.
    CQuery::s_SetRoutingOffset(pclSel, 0);
    // Keeps the selection alive past the view, which is destroyed at the end of the block; the
    // matching release comes after it.
    pclSel->AddTMRef();  // the test's own
    pclVue->__xFill(L"", 0);
    ASSERT_EQ(pclTable->llGetRecordCount(), 3);
    const CItem* pclNom = pclDesc->pclGetItem(L"NOM");
    const CItem* pclLongueur = pclDesc->pclGetItem(L"LONGUEUR");
    std::vector<std::pair<std::string, int>> tab;
    for (i64 n = 1; n <= 3; ++n) {
      const CRecord* pcl = pclTable->pclGetRecord(n);
      const char* p = reinterpret_cast<const char*>((*pcl)[pclNom->m_nOffset]);
      int nLongueur = 0;
      std::memcpy(&nLongueur, (*pcl)[pclLongueur->m_nOffset], 4);
      // A name may fill its 10 bytes with no ending zero, so the search for one stops there.
      tab.emplace_back(std::string(p, strnlen(p, 10)), nLongueur);
    }
    EXPECT_EQ(tab, (std::vector<std::pair<std::string, int>>{{"ANNE", 4}, {"BRUNO", 5}, {"CLAIRE", 6}}));
  }
  // The view is gone by now; the selection and then the table lose the test's holds, and the
  // expression must have gone with the selection.
  pclSel->dwTMRelease();
  pclTable->dwReleaseQBManager(0);
  EXPECT_EQ(nExpressions, 0);
}

TEST_F(FeuilleRequete, AFilterThroughTheSelectionGoesToTheTableUnderTheItemsOwnName) {
  // NOM shown as N.
  CFakeEnumInfoRubrique clEnum;
  clEnum.m_tabTous.push_back({L"CLIENT", L"NOM", L"N", 0});
  clEnum.m_tabTous.back().m_sOriginale = L"NOM";
  FeuilleColonnes(&clEnum, {L"COMPTEUR"});
  CQueryAccess cl(L"SEL", L"SELECT NOM AS N, COMPTEUR FROM CLIENT", m_pclAcces, nullptr, nullptr);
  cl.vxQuery_InitItemData(&clEnum, true);
  // Five rows at most for a table of three, so a browse that failed to end would give a wrong list
  // and not a test that never stops.
  const auto Noms = [&] {
    std::vector<std::string> tab;
    cl.xHLitxxx(nullptr, CTable::PARSE_PREMIER, 1, kFEUILLE_LIRE);
    for (int i = 0; i < 5 && cl.bGetHTrouve(); ++i) {
      tab.push_back(Nom(m_pclAcces->vpclGetCurrentRecord()));
      cl.xHLitxxx(nullptr, CTable::PARSE_SUIVANT, 1, kFEUILLE_LIRE);
    }
    return tab;
  };
  // The caller names the column N and gets back NOM, the item the table filters on. From B to BZ,
  // ANNE falls before and CLAIRE after, so BRUNO alone is left.
  EXPECT_EQ(cl.xpzHFiltre(L"N", "B", 1, true, "BZ", 2, true, L"", false, 0), L"NOM");
  EXPECT_EQ(Noms(), (std::vector<std::string>{"BRUNO"}));
  // Off and on again through the node; the node remembers the column.
  cl.xHDesactiveFiltre(L"N");
  EXPECT_EQ(Noms(), (std::vector<std::string>{"ANNE", "BRUNO", "CLAIRE"}));
  cl.xHActiveFiltre(L"N");
  // The node remembers its own column, not the table's item value behind it.
  EXPECT_EQ(cl.pclGetLastActivatedFilter(), cl.pclGetItemData(L"N"));
  EXPECT_EQ(Noms(), (std::vector<std::string>{"BRUNO"}));
  // The dynamic values' form: from C on.
  CFakeStrMemAlloc clMemoire;
  // Installed before the dynamic value is declared, so that the value is destroyed first, while
  // its allocator is still in place.
  CInstalleStrMemAlloc clAlloc(&clMemoire);
  CAny clMin;
  {
    // The value as the table's item gives it.
    CRecord* pcl = m_pclAcces->vpclGetCurrentRecord();
    // C is put in the table's record only in memory, to be read back in the type and form the item
    // gives; the next browse reads over it.
    const CItem* pclItem = m_pclAcces->pclGetItemData(L"NOM")->pclGetItem();
    pcl->vxSetItemValue(pclItem, 0, "C", 1, 0);
    pcl->GetItemValue(&clMin, pclItem, 0, 0);
  }
  // No upper bound is given, so the range is open: from C on, only CLAIRE is left.
  EXPECT_EQ(cl.xpzHFiltre(L"N", &clMin, true, nullptr, true, CXYString<wchar_t>(L""), 0, false), L"NOM");
  EXPECT_EQ(Noms(), (std::vector<std::string>{"CLAIRE"}));
  // A name that is no column of the node sets nothing.
  EXPECT_EQ(cl.xpzHFiltre(L"NOM", "A", 1, true, "A", 1, true, L"", false, 0), L"");
  // Activating a column the node does not have forgets the last one activated, and the browse then
  // gives the three records again.
  cl.xHActiveFiltre(L"AUCUNE");
  EXPECT_EQ(cl.pclGetLastActivatedFilter(), nullptr);
  EXPECT_EQ(Noms(), (std::vector<std::string>{"ANNE", "BRUNO", "CLAIRE"}));
}

TEST_F(FeuilleRequete, TheTableAndTheSelectionSayWhetherTheirBrowseFollowsAnItemsOrder) {
  // The table is browsed on NOM ascending (the fixture's key).
  int eOrdre = 0;
  EXPECT_TRUE(m_pclAcces->bQueryParseItemSameOrder(m_pclAcces->pclGetItemData(L"NOM"), &eOrdre));
  EXPECT_EQ(eOrdre, CDataAccess::kHORDRE_ASCENDANT);
  eOrdre = 0;
  EXPECT_FALSE(m_pclAcces->bQueryParseItemSameOrder(m_pclAcces->pclGetItemData(L"COMPTEUR"), &eOrdre));
  EXPECT_EQ(eOrdre, 0);  // written only when it follows
  EXPECT_FALSE(m_pclAcces->bQueryParseItemSameOrder(nullptr, &eOrdre));
  // The selection answers for its column of that name.
  EXPECT_TRUE(m_pclFeuille->bQueryParseItemSameOrder(m_pclFeuille->pclGetItemData(L"NOM"), &eOrdre));
  EXPECT_EQ(eOrdre, CDataAccess::kHORDRE_ASCENDANT);
  // Browsed descending, the order is the other.
  m_pclAcces->xSetQueryParseKey(L"NOM", CDataAccess::kHORDRE_DESCENDANT);
  // The node keeps no order of its own: it asks the table again, so a change of the table's key
  // shows at once.
  EXPECT_TRUE(m_pclFeuille->bQueryParseItemSameOrder(m_pclFeuille->pclGetItemData(L"NOM"), &eOrdre));
  EXPECT_EQ(eOrdre, CDataAccess::kHORDRE_DESCENDANT);
}

// The table's own key is NOM throughout, yet the first answer is no: once a filter is set, its
// answer replaces that of the key.
TEST_F(FeuilleRequete, UnderAnSQLFilterTheFilterSaysWhetherItsKeyFollowsAnItemsOrder) {
  test::CFakeSQLFilter clFiltre(L"NOM");
  m_pclAcces->vxSetFilter(&clFiltre, false, false);
  int eOrdre = 0;
  EXPECT_FALSE(m_pclAcces->bQueryParseItemSameOrder(m_pclAcces->pclGetItemData(L"NOM"), &eOrdre));
  EXPECT_EQ(eOrdre, 0);
  clFiltre.m_bMemeOrdre = true;
  EXPECT_TRUE(m_pclAcces->bQueryParseItemSameOrder(m_pclAcces->pclGetItemData(L"NOM"), &eOrdre));
  EXPECT_EQ(eOrdre, CDataAccess::kHORDRE_ASCENDANT);
  // The filter is a local object and the access outlives it, so it is taken off before the test
  // ends.
  m_pclAcces->vxSetFilter(nullptr, false, false);
}

TEST_F(FeuilleRequete, ACopyOfTheSelectionHasItsOwnSourceColumnsAndLastActivatedFilter) {
  CQueryAccess& cl = *m_pclFeuille;
  (void)cl.xpzHFiltre(L"NOM", "B", 1, true, "BZ", 2, true, L"", false, 0);
  // Makes a filter the last activated one, so that the copy has something to carry over.
  cl.xHActiveFiltre(L"NOM");
  CHashTableBounce clCopies(0);
  // The table of copies is keyed by address: an object met twice while copying is found by its
  // pointer.
  clCopies.SetCmp(&CHashTableBounce::nPtrCompare);
  clCopies.SetHashVal(&CHashTableBounce::dwPtrHashVal);
  auto* pclCopie = dynamic_cast<CQueryAccess*>(cl.vxpiCopyContext(&clCopies, nullptr, 0));
  ASSERT_NE(pclCopie, nullptr);
  void* p = nullptr;
  EXPECT_TRUE(clCopies.bGetElement(&cl, &p, nullptr));
  // The entry is stored as the address of the CQuery part, and a void pointer keeps no type, so
  // the copy is converted to that base before comparing.
  EXPECT_EQ(p, static_cast<CQuery*>(pclCopie));
  EXPECT_EQ(pclCopie->eGetAccessType(), 9);
  ASSERT_NE(pclCopie->pclGetSource(), nullptr);
  EXPECT_NE(pclCopie->pclGetSource(), m_pclAcces);
  EXPECT_STREQ(pclCopie->pclGetSource()->pszGetName(), L"CLIENT");
  ASSERT_EQ(pclCopie->nGetNumItemData(), 3u);
  EXPECT_EQ(pclCopie->nGetTransferSize(), cl.nGetTransferSize());
  for (u32 i = 0; i < 3; ++i) EXPECT_EQ(pclCopie->nGetColumnOffset(i), cl.nGetColumnOffset(i)) << i;
  ASSERT_NE(pclCopie->pclGetLastActivatedFilter(), nullptr);
  EXPECT_NE(pclCopie->pclGetLastActivatedFilter(), cl.pclGetLastActivatedFilter());
  // The remembered filter is moved to the copy's own column; a plain copy of the pointer would
  // lead back into the original.
  EXPECT_EQ(pclCopie->pclGetLastActivatedFilter(), pclCopie->pclGetItemData(L"NOM"));
  EXPECT_EQ(pclCopie->pclGetItemData(L"NOM")->pclGetDataAccess(), pclCopie->pclGetSource());
  // Without a context the copied source stays its maker's.
  CDataAccess* pclSourceCopie = pclCopie->pclGetSource();
  // The copy goes before the source it reads through; the source's address was taken beforehand
  // because it could not be asked for afterwards.
  delete pclCopie;
  delete pclSourceCopie;
}

namespace {

// A source that counts its modifications, with a text item and, when
// asked, a memo item; its record as read and its current record.
class CFeuilleSourceComptee final : public CDataAccess {
 public:
  explicit CFeuilleSourceComptee(bool bMemo) : CDataAccess(L"CLIENT", nullptr, nullptr) {
    m_pclDesc = new CTableDesc();
    m_pclDesc->dwAddRef();
    m_pclDesc->pclAddItem(new CItem(L"NOM", CItem::TYPE_TEXTE, 10));
    if (bMemo) {
      CItem* pcl = m_pclDesc->pclAddItem(new CItem(L"NOTE", CItem::TYPE_MEMO_TEXTE, 8));
      // The layout is set by hand: NOM takes bytes 0 to 9 and the memo's 8 bytes follow, which
      // makes the 18 bytes of the two records.
      pcl->m_nOffset = 10;
    }
    xAddItemDatasToDataAccess(m_pclDesc);
    // The current record and the record as read start with the same bytes and number, so a
    // comparison finds no change until a test alters the current one.
    for (CRecord** pp : {&m_pclCourant, &m_pclLu}) {
      *pp = new CRecordQB(18, 0, 0);
      (*pp)->dwAddRef();
      std::memset((**pp)[0], 0, 18);
      std::memcpy((**pp)[0], "ANNE", 4);
      (*pp)->m_llNumero = 1;
    }
    SetCurrentRecord(m_pclCourant);
    SetOriginalRecord(m_pclLu);
  }
  // The base is made to forget both records before they are released, so that it keeps no pointer
  // to a freed one.
  ~CFeuilleSourceComptee() override {
    _vTerminate();
    SetCurrentRecord(nullptr);
    SetOriginalRecord(nullptr);
    m_pclCourant->dwRelease();
    m_pclLu->dwRelease();
    m_pclDesc->dwRelease();
  }
  bool vbNeedOpen(int, bool) const override { return false; }
  void vxHModifie(i64, u64 nOptions) override {
    // Counted before the possible failure, so an attempt that throws counts as well.
    ++m_nModifications;
    m_nOptions = nOptions;
    if (m_bEchec) throw std::runtime_error("modification");
  }
  void vxSaveCurrentRecordAndPosition() override { ++m_nSauvegardes; }
  void vxRestoreRecordAndPosition() override { ++m_nRestaurations; }

  CTableDesc* m_pclDesc;
  CRecord* m_pclCourant = nullptr;
  CRecord* m_pclLu = nullptr;
  int m_nModifications = 0;
  u64 m_nOptions = 0;
  bool m_bEchec = false;
  int m_nSauvegardes = 0;
  int m_nRestaurations = 0;
};

}  // namespace

// The same three modifications run on a source without and with a memo. Without one, the counts go
// 0 then 1, as only the changed name causes a write. With one, they go 1 then 2: the memo column
// makes the node write even when nothing differs.
TEST(FeuilleModification, NothingChangedWritesNothingAMemoColumnAlwaysWrites) {
  for (bool bMemo : {false, true}) {
    // Declared before the node so that it outlives it.
    CFeuilleSourceComptee clSource(bMemo);
    CQueryAccess clFeuille(L"REQ", nullptr, &clSource, nullptr, nullptr);
    CFakeEnumInfoRubrique clEnum;
    FeuilleColonnes(&clEnum, {L"NOM"});
    if (bMemo) FeuilleColonnes(&clEnum, {L"NOTE"});
    clFeuille.vxQuery_InitItemData(&clEnum, true);
    ASSERT_EQ(clFeuille.nGetNumItemData(), bMemo ? 2u : 1u);
    clFeuille.xHModifie(0, 0, nullptr);
    EXPECT_EQ(clSource.m_nModifications, bMemo ? 1 : 0) << bMemo;
    // A changed column writes its source once, as a modification of the
    // current record.
    std::memcpy((*clSource.m_pclCourant)[0], "AGATHE", 6);
    clFeuille.xHModifie(0, 0, nullptr);
    EXPECT_EQ(clSource.m_nModifications, bMemo ? 2 : 1) << bMemo;
    EXPECT_EQ(clSource.m_nOptions, CQueryAccess::kMODIFICATION_SOURCE);
    // A failed write puts the source back where it stood, and goes on.
    EXPECT_EQ(clSource.m_nRestaurations, 0);
    clSource.m_bEchec = true;
    EXPECT_THROW(clFeuille.xHModifie(0, 0, nullptr), std::runtime_error);
    // Three calls, three saves: the position is saved even when nothing is written in the end. The
    // restore comes only with the failed write, hence 1.
    EXPECT_EQ(clSource.m_nSauvegardes, 3);
    EXPECT_EQ(clSource.m_nRestaurations, 1);
    clFeuille._vTerminate();
  }
}

}  // namespace vj::test
