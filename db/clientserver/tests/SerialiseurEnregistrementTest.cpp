// The record a write sends to a server, from a real access: the memo count
// part, the record and the former one in the form the server's functions
// choose, and the refusal of a record whose memos would have to travel.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "db/access/CDataAccess.h"
#include "db/clientserver/CCorpsClientServeur.h"
#include "db/clientserver/SerialiseurEnregistrement.h"
#include "db/context/CContext.h"
#include "db/context/tests/ContexteQBTest.h"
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

TEST_F(SerialiseurEnregistrement, ARecordWhoseMemosMustTravelIsRefusedBeforeAnythingIsWritten) {
  // The new form sends a part for every managed memo: they do not travel
  // from here, so the write is refused.
  m_clCanal.Annonce(1);
  CDataAccess* pcl = ctx().xpclGetUserDataAccess(L"Album");
  ASSERT_TRUE(ctx().bHRAZ(L"Album", nullptr));
  ASSERT_TRUE(pcl->vbHasActiveMemo());
  CCorpsClientServeur clCorps;
  clCorps.InitSerialisation();
  try {
    xRecordSerializer(&m_clCanal, pcl, -1, pcl->vpclGetCurrentRecord(), nullptr, &clCorps);
    ADD_FAILURE() << "no error";
  } catch (const CXError& e) {
    EXPECT_EQ(e.nGetUserErrorCode(), 72326u);
  }
  EXPECT_EQ(clCorps.nGetNbParties(), 0u);
}

}  // namespace vj::test
