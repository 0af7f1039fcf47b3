// The record a write sends to a server, from a real access: the memo count
// part, the record and the former one in the form the server's functions
// choose, and the memos' parts: whole or their first bytes and id, content
// or not, new form or old.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "db/access/CDataAccess.h"
#include "db/clientserver/CCorpsClientServeur.h"
#include "db/clientserver/SerialiseurEnregistrement.h"
#include "db/context/CContext.h"
#include "db/context/tests/ContexteQBTest.h"
#include "db/files/CMemoQBBinary.h"
#include "db/items/CRecord.h"
#include "tests/support/CanalServeurScripte.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "util/buffers/CVJBuffer.h"
#include "util/errors/CXError.h"

namespace vj::test {

namespace {

constexpr const char* kSERENR_ANALYSE =
    "analyse A generation=1\n"
    "table Client id=1 guid=G1 abr=CL physique=client typebase=100\n"
    "rubrique Client IDClient id=11 type=24 taille=8 cle=1\n"
    "rubrique Client Nom id=12 type=2 taille=30\n"
    "table Album id=2 guid=G2 physique=album typebase=100\n"
    "rubrique Album IDAlbum id=21 type=24 taille=8 cle=1\n"
    "rubrique Album Photo id=22 type=30 taille=8\n";

// What a write of a record with a memo gives: its parts, its memo count
// and its last part.
struct STPartieMemo {
  std::size_t nParties = 0;
  u32 nMemos = 0;
  std::vector<u8> tab;
};

class SerialiseurEnregistrement : public ContexteQB {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(PrepareDossier(L"a.vjd", kSERENR_ANALYSE));
    m_pclContexte = std::make_unique<CContext>(1);
    PrepareContexte(*m_pclContexte, 1, L"a.vjd");
  }
  void TearDown() override { m_pclContexte.reset(); }
  // The parts of the body written for the access's current record.
  std::vector<u32> tabTailles(const wchar_t* pszTable, bool bAvecPrecedent, i64 llNumero = 0) {
    CDataAccess* pcl = ctx().xpclGetUserDataAccess(pszTable);
    EXPECT_TRUE(ctx().bHRAZ(pszTable, nullptr));
    CRecord* pclRecord = pcl->vpclGetCurrentRecord();
    CCorpsClientServeur clCorps;
    clCorps.InitSerialisation();
    xRecordSerializer(&m_clCanal, pcl, llNumero, pclRecord, bAvecPrecedent ? pclRecord : nullptr, &clCorps);
    EXPECT_TRUE(clCorps.bTermineSerialisation());
    std::vector<u32> tab;
    for (u32 i = 0; i < clCorps.nGetNbParties(); ++i) {
      CVJBuffer cl;
      EXPECT_TRUE(CCorpsClientServeur::s_bLitPartie(clCorps.clGetCorps().pGetBuffer(),
                                                    clCorps.clGetCorps().dwGetSize(), i, &cl));
      tab.push_back(static_cast<u32>(cl.dwGetSize()));
      if (i == 0) m_nMemos = cl.dwGetSize() == 4 ? *reinterpret_cast<const u32*>(cl.pGetBuffer()) : 99;
    }
    return tab;
  }

  // Album's current record with a binary memo of those bytes (entry flags
  // as given), written as new (llPrecedent -1) or over a former record
  // under that number; its count and last part.
  STPartieMemo stMemo(const std::vector<u8>& tabContenu, u8 byFlags, i64 llNumero, bool bPrecedent) {
    CDataAccess* pcl = ctx().xpclGetUserDataAccess(L"Album");
    EXPECT_TRUE(ctx().bHRAZ(L"Album", nullptr));
    CRecord* pclRecord = pcl->vpclGetCurrentRecord();
    auto* pclMemo = new CMemoQBBinary();
    pclMemo->SetData(tabContenu.data(), static_cast<u32>(tabContenu.size()));
    // Changed or not by its entry's flag alone.
    pclMemo->SetModified(false);
    pclRecord->SetMemo(0, pclMemo);
    pclRecord->SetMemoDefine(0, byFlags);
    CCorpsClientServeur clCorps;
    clCorps.InitSerialisation();
    xRecordSerializer(&m_clCanal, pcl, llNumero == -1 ? 0 : llNumero, pclRecord, bPrecedent ? pclRecord : nullptr,
                      &clCorps);
    EXPECT_TRUE(clCorps.bTermineSerialisation());
    STPartieMemo st;
    st.nParties = clCorps.nGetNbParties();
    CVJBuffer cl;
    const CVJBuffer& clB = clCorps.clGetCorps();
    EXPECT_TRUE(CCorpsClientServeur::s_bLitPartie(clB.pGetBuffer(), clB.dwGetSize(), 0, &cl));
    if (cl.dwGetSize() == 4) st.nMemos = *reinterpret_cast<const u32*>(cl.pGetBuffer());
    EXPECT_TRUE(CCorpsClientServeur::s_bLitPartie(clB.pGetBuffer(), clB.dwGetSize(),
                                                  static_cast<u32>(st.nParties - 1), &cl));
    st.tab.assign(cl.pGetBuffer(), cl.pGetBuffer() + cl.dwGetSize());
    pclRecord->SetMemo(0, nullptr);
    return st;
  }

  CCanalServeurScripte m_clCanal;
  u32 m_nMemos = 99;
  CFakeStrMemAlloc m_alloc;
  CInstalleStrMemAlloc m_installe{&m_alloc};
};

}  // namespace

TEST_F(SerialiseurEnregistrement, ARecordWithoutMemoGoesInTheFormTheServerTakes) {
  // The plain form (no function 1), then the client/server form: the
  // count part, the record, the former record when given.
  const std::vector<u32> tabPlain = tabTailles(L"Client", true);
  ASSERT_EQ(tabPlain.size(), 3u);
  EXPECT_EQ(m_nMemos, 0u);
  EXPECT_EQ(tabPlain[1], tabPlain[2]);
  m_clCanal.Annonce(1);
  const std::vector<u32> tabCS = tabTailles(L"Client", false);
  ASSERT_EQ(tabCS.size(), 2u);
  EXPECT_EQ(m_nMemos, 0u);
  EXPECT_NE(tabCS[1], tabPlain[1]);
}

TEST_F(SerialiseurEnregistrement, AModificationOfTheSameRecordWithoutMemoContentSendsNoMemoInThePlainForm) {
  // The old form counts the memos that exist in the record: none here.
  const std::vector<u32> tab = tabTailles(L"Album", true);
  ASSERT_EQ(tab.size(), 3u);
  EXPECT_EQ(m_nMemos, 0u);
}

TEST_F(SerialiseurEnregistrement, AMemoThatFitsGoesWholeALongerOneItsFirstBytesAndItsId) {
  m_clCanal.Annonce(1);
  const std::vector<u8> tabContenu = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  const auto stEcrit = [&](u32 nBloc) {
    m_clCanal.m_nTailleBlocMemo = nBloc;
    return stMemo(tabContenu, 0, -1, false);
  };
  const auto n32 = [](const std::vector<u8>& tab, std::size_t i) {
    return tab[i] | tab[i + 1] << 8 | tab[i + 2] << 16 | static_cast<u32>(tab[i + 3]) << 24;
  };
  const STPartieMemo stEntier = stEcrit(100000);
  ASSERT_EQ(stEntier.nParties, 3u);
  EXPECT_EQ(stEntier.nMemos, 1u);
  const std::vector<u8>& tab = stEntier.tab;
  ASSERT_GE(tab.size(), 6u + 8 + 10);
  EXPECT_EQ(n32(tab, 0), 0u);
  EXPECT_EQ(tab[5], 3);  // exists, content follows
  // ... total 10, inline 10, the bytes, no id.
  EXPECT_EQ(n32(tab, tab.size() - 18), 10u);
  EXPECT_EQ(n32(tab, tab.size() - 14), 10u);
  EXPECT_EQ(std::vector<u8>(tab.end() - 10, tab.end()), tabContenu);
  // No room at all: no byte inline, the id.
  const STPartieMemo stRien = stEcrit(0);
  const std::size_t nTete = stEntier.tab.size() - 10;  // up to the bytes
  ASSERT_EQ(stRien.tab.size(), nTete + 4);
  EXPECT_EQ(n32(stRien.tab, nTete - 8), 10u);
  EXPECT_EQ(n32(stRien.tab, nTete - 4), 0u);
  EXPECT_NE(n32(stRien.tab, nTete), 0u);
  // Room for part of it: the block size less what the request uses, one
  // byte more for each byte of block.
  u32 nBloc = 0;
  for (u32 n = 1; n < 100000 && nBloc == 0; ++n) {
    const STPartieMemo st = stEcrit(n);
    if (st.tab.size() > nTete + 4) nBloc = n;
  }
  ASSERT_NE(nBloc, 0u);
  for (u32 k = 1; k <= 3; ++k) {
    const STPartieMemo st = stEcrit(nBloc + k);
    ASSERT_EQ(st.tab.size(), nTete + 4 + 1 + k);
    EXPECT_EQ(n32(st.tab, nTete - 4), 1 + k);
    EXPECT_EQ(std::vector<u8>(st.tab.begin() + nTete, st.tab.begin() + nTete + 1 + k),
              std::vector<u8>(tabContenu.begin(), tabContenu.begin() + 1 + k));
  }
}

TEST_F(SerialiseurEnregistrement, AModificationOfTheSameRecordSendsTheContentOfTheMemosMarkedOnly) {
  m_clCanal.Annonce(1);
  m_clCanal.m_nTailleBlocMemo = 100000;
  const std::vector<u8> tabContenu = {7, 7, 7};
  const struct {
    const char* pszCas;
    u8 byFlags;
    i64 llNumero;  // -1: no former record
    u8 byEtat;
  } tabCas[] = {
      {"a new record", 0, -1, 3},
      {"the same record, memo not marked", 0, 0, 2},
      {"the same record, memo marked", CRecord::kMEMO_DEFINI_UTILISATEUR, 0, 3},
      {"another record", 0, 12345, 3},
  };
  for (const auto& st : tabCas) {
    SCOPED_TRACE(st.pszCas);
    const STPartieMemo stP = stMemo(tabContenu, st.byFlags, st.llNumero, st.llNumero != -1);
    ASSERT_GE(stP.tab.size(), 6u);
    EXPECT_EQ(stP.tab[4], st.byFlags);
    EXPECT_EQ(stP.tab[5], st.byEtat);
    if (st.byEtat == 2) EXPECT_EQ(stP.tab.size(), 6u);
  }
}

TEST_F(SerialiseurEnregistrement, WithoutTheNewFormAModificationSendsOnlyTheChangedMemosEachInItsPart) {
  const std::vector<u8> tabContenu = {9, 8, 7};
  // The same record, memo unchanged: no memo part.
  STPartieMemo st = stMemo(tabContenu, 0, 0, true);
  EXPECT_EQ(st.nMemos, 0u);
  EXPECT_EQ(st.nParties, 3u);
  // Changed: its index and its old form.
  st = stMemo(tabContenu, CRecord::kMEMO_DEFINI_UTILISATEUR, 0, true);
  EXPECT_EQ(st.nMemos, 1u);
  ASSERT_EQ(st.nParties, 4u);
  ASSERT_GE(st.tab.size(), 4u + 3);
  EXPECT_EQ(std::vector<u8>(st.tab.begin(), st.tab.begin() + 4), (std::vector<u8>{0, 0, 0, 0}));
  EXPECT_NE(std::search(st.tab.begin() + 4, st.tab.end(), tabContenu.begin(), tabContenu.end()), st.tab.end());
}

}  // namespace vj::test
