// DISTINCT over a memo of a data file: rows merge when their memos hold the
// same text, stay apart when two long memos share the words the hash
// samples but differ elsewhere, and rows without a memo merge with each
// other but with no row that has one.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "db/context/tests/ContexteQBTest.h"
#include "db/items/CItemData.h"
#include "db/query/CDistinctRecordHash.h"
#include "db/query/CQueryAccess.h"
#include "db/query/CSnapShot.h"
#include "db/query/CSnapShotFactory.h"
#include "db/table/CTableMemory.h"
#include "db/tables/CTableAccess.h"
#include "tests/support/FakeEnumInfoRubrique.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/ValeursAny.h"
#include "util/any/CAny.h"
#include "util/strings/CXYString.h"

namespace vj::test {

namespace {

constexpr const char* kDM_ANALYSE =
    "analyse A generation=1\n"
    "table Client id=1 guid=G1 abr=CL physique=client typebase=100\n"
    "rubrique Client IDClient id=11 type=24 taille=8 cle=1\n"
    "rubrique Client Nom id=12 type=2 taille=30\n"
    "rubrique Client Note id=13 type=15\n";

// Filled on the calling thread.
constexpr int kDM_OPTIONS = 0x1000;

// 400 bytes: the hash samples the words at 0, 8, 16, ...; byte 4 is not
// sampled.
std::string sLongue(char cDifference) {
  std::string s(400, 'x');
  for (size_t i = 0; i < s.size(); i += 8) s[i] = static_cast<char>('a' + (i / 8) % 26);
  s[4] = cDifference;
  return s;
}

class DistinctMemo : public STStrMemAllocInstalle, public ContexteQB {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(PrepareDossier(L"a.vjd", kDM_ANALYSE));
    m_pclContexte = std::make_unique<CContext>(1);
    PrepareContexte(*m_pclContexte, 1, L"a.vjd");
  }
  void TearDown() override {
    if (m_pclVue != nullptr && m_bDisque) m_pclVue->xHDetruitVue();
    if (m_pclVue != nullptr) m_pclVue->dwTMRelease();
    m_pclVue = nullptr;
    if (m_pclSelection != nullptr) m_pclSelection->dwTMRelease();
    m_pclSelection = nullptr;
  }
  // A record of Client; a null note leaves the memo unset.
  void Ajoute(const char* pszNom, const std::string* psNote) {
    CAny clNom = AnyTexte(CXYString<char>(pszNom));
    ASSERT_TRUE(ctx().bHRAZ(L"Client", nullptr));
    ASSERT_TRUE(ctx().bHSetItemValue(L"Client", L"Nom", &clNom, -1)) << nErreurLevee();
    if (psNote != nullptr) {
      CAny clNote = AnyTexte(CXYString<char>(psNote->c_str()));
      ASSERT_TRUE(ctx().bHSetItemValue(L"Client", L"Note", &clNote, -1)) << nErreurLevee();
    }
    ASSERT_TRUE(ctx().bHAjoute(L"Client", 0)) << nErreurLevee();
  }
  // A DISTINCT view of the selection of Nom and Note, filled; an INTO view
  // (its result a data file) when asked.
  void Vue(bool bInto = false) {
    m_bDisque = bInto;
    CDataAccess* pclClient = ctx().xpclGetUserDataAccess(L"Client");
    m_pclSelection = new CQueryAccess(L"REQ", L"SELECT DISTINCT Nom, Note FROM Client", pclClient, nullptr, nullptr);
    m_pclSelection->AddTMRef();
    CFakeEnumInfoRubrique clEnum;
    clEnum.AjouteColonnes(L"Client", {L"Nom", L"Note"});
    m_pclSelection->vxQuery_InitItemData(&clEnum, true);
    {
      CSnapShotFactory clFabrique(ctx().pclGetTableManager());
      clFabrique.xInit(L"VUE", m_pclSelection, L"*", bInto ? 1 : CSnapShotFactory::kMODE_ROUTAGE);
      m_pclVue = clFabrique.pclGetSnapShot();
      m_pclVue->AddTMRef();
    }
    m_pclVue->SetQueryMode();
    m_pclVue->SetDistinctRecord(true);
    m_pclVue->xHCreeVue(std::vector<_stITEMNAMEORDERED>{}, L"", kDM_OPTIONS, 0);
  }
  // The notes of the view's rows, in order ("<null>" for none).
  std::vector<std::string> tabNotes() {
    std::vector<std::string> tab;
    const i64 n = m_pclVue->xllHNbEnr(0, 1);
    for (i64 i = 1; i <= n; ++i) {
      m_pclVue->CTableAccess::xHLit(i, 0, 0, false);
      CAny cl;
      m_pclVue->xpclGetItemData(L"Note")->vxGetValue(&cl, nullptr, -1, 0);
      if (cl.bEstNull()) {
        tab.emplace_back("<null>");
      } else if (cl.nGetTypeCode() == 19) {
        tab.emplace_back(ChaineA(cl).pszGet() != nullptr ? ChaineA(cl).pszGet() : "");
      } else {
        const CKLBIN& b = Bin(cl);
        tab.emplace_back(b.bEstVide() ? std::string()
                                      : std::string(reinterpret_cast<const char*>(b.pbyGet()),
                                                    static_cast<std::size_t>(b.nGetTaille())));
      }
    }
    return tab;
  }

  CQueryAccess* m_pclSelection = nullptr;
  CSnapShot* m_pclVue = nullptr;
  bool m_bDisque = false;
};

}  // namespace

TEST_F(DistinctMemo, LongMemosSharingTheSampledWordsStayTwoAndEqualMemosMerge) {
  const std::string sA = sLongue('A');
  const std::string sB = sLongue('B');
  const std::string sCourt = "court";
  // The two long memos hash alike (the sampled words are the same).
  CItem clMemo(L"M", CItem::TYPE_MEMO_TEXTE, 8);
  ASSERT_EQ(CDistinctRecordHash::__dwHash(reinterpret_cast<const u8*>(sA.data()), 400, &clMemo),
            CDistinctRecordHash::__dwHash(reinterpret_cast<const u8*>(sB.data()), 400, &clMemo));
  ASSERT_NO_FATAL_FAILURE(Ajoute("dupont", &sA));
  ASSERT_NO_FATAL_FAILURE(Ajoute("dupont", &sB));
  ASSERT_NO_FATAL_FAILURE(Ajoute("dupont", &sA));
  ASSERT_NO_FATAL_FAILURE(Ajoute("dupont", nullptr));
  ASSERT_NO_FATAL_FAILURE(Ajoute("dupont", &sCourt));
  ASSERT_NO_FATAL_FAILURE(Ajoute("dupont", nullptr));
  ASSERT_NO_FATAL_FAILURE(Ajoute("dupont", &sCourt));
  ASSERT_NO_FATAL_FAILURE(Vue());
  const std::vector<std::string> tab = tabNotes();
  ASSERT_EQ(tab.size(), 4u);
  EXPECT_EQ(tab[0], sA);
  EXPECT_EQ(tab[1], sB);
  EXPECT_EQ(tab[3], sCourt);
  EXPECT_NE(tab[2], sA);
  EXPECT_NE(tab[2], sCourt);
}

TEST_F(DistinctMemo, RowsDifferingOnlyByTheirMemoStayApartWhateverTheName) {
  const std::string s1 = "premier";
  const std::string s2 = "second";
  ASSERT_NO_FATAL_FAILURE(Ajoute("martin", &s1));
  ASSERT_NO_FATAL_FAILURE(Ajoute("durand", &s1));
  ASSERT_NO_FATAL_FAILURE(Ajoute("martin", &s2));
  ASSERT_NO_FATAL_FAILURE(Ajoute("martin", &s1));
  ASSERT_NO_FATAL_FAILURE(Vue());
  EXPECT_EQ(tabNotes(), (std::vector<std::string>{s1, s1, s2}));
}

// An INTO view whose memory runs out after two rows moves them to its data
// file and goes on there: the rows read back from the file compare by the
// memos the file holds.
TEST_F(DistinctMemo, AViewMovedToItsDataFileMidFillComparesTheMemosTheFileHolds) {
  const std::string sA = sLongue('A');
  const std::string sB = sLongue('B');
  const std::string sCourt = "court";
  for (const std::string* ps : {&sA, &sCourt, &sB, &sA, &sCourt, &sB})
    ASSERT_NO_FATAL_FAILURE(Ajoute("dupont", ps));
  const u64 nLimite = CTableMemory::mg_nMaxUsedMemory;
  const u64 nAvant = CTableMemory::mg_nUsedMemory.load();
  // Room for two rows of the view (Nom, 31 bytes, and the memo's place).
  CTableMemory::mg_nMaxUsedMemory = nAvant + 2 * (31 + 8);
  ASSERT_NO_FATAL_FAILURE(Vue(true));
  CTableMemory::mg_nMaxUsedMemory = nLimite;
  EXPECT_TRUE(m_pclVue->_bViewOnDisk());
  EXPECT_EQ(tabNotes(), (std::vector<std::string>{sA, sCourt, sB}));
}

}  // namespace vj::test
