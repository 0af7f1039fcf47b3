// The opcode tables of the three code generations: which table a code
// version selects, that every opcode has a handler, the handlers the
// generations do not share, the names the fixture assembler reads, and the
// switch to the traced library calls.
#include "vm/Source/TabInst.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>

#include "tests/support/TablesInstGardees.h"
#include "vm/Source/CVM.h"

namespace vj {
namespace {

// The start of an execution log or an audit switches the process to the
// traced library calls for good: after each test of the program, the tables
// the program started with come back, so that a test finds them whatever
// test ran before it in the same process.
class CTablesRemisesApresChaqueTest : public ::testing::EmptyTestEventListener {
 public:
  void OnTestProgramStart(const ::testing::UnitTest&) override { m_oDepart.emplace(); }
  void OnTestEnd(const ::testing::TestInfo&) override {
    if (m_oDepart) m_oDepart->Remet();
  }

 private:
  std::optional<test::CTablesInstGardees> m_oDepart;
};
[[maybe_unused]] const bool gbTablesRemises = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new CTablesRemisesApresChaqueTest());
  return true;
}();

template <void (CVM::*pfn)()>
constexpr PFNINST kpfn = &AppelleInstruction<pfn>;

TEST(TabInst, VersionsSelectTheirTable) {
  struct {
    unsigned int nVersion;
    EntreeInst* pTable;
  } const tabCas[] = {
      {100, gpTabInst_7},    {102, gpTabInst_7},    {103, gpTabInst_8_16}, {400, gpTabInst_8_16},
      {509, gpTabInst_8_16}, {510, gpTabInst_17_N}, {600, gpTabInst_17_N}, {0, gpTabInst_7},
  };
  for (const auto& cas : tabCas) EXPECT_EQ(gpGetTabInst(cas.nVersion), cas.pTable) << cas.nVersion;
  EXPECT_EQ(nTailleCelluleAdresse(399), 4);
  EXPECT_EQ(nTailleCelluleAdresse(400), 8);
}

TEST(TabInst, EveryOpcodeOfEveryGenerationHasAHandler) {
  int nEntrees = 0;
  for (EntreeInst* pTable : {gpTabInst_7, gpTabInst_8_16, gpTabInst_17_N}) {
    for (int i = 0; i < kNB_OPCODE; ++i) {
      EXPECT_NE(pTable[i].load(), nullptr) << i;
      ++nEntrees;
    }
  }
  EXPECT_EQ(nEntrees, 768);
  for (int i = 0; i < kNB_INST_DBG; ++i) EXPECT_NE(CVM::m_gpTabInstDBG[i].load(), nullptr);
}

TEST(TabInst, KnownEntries) {
  struct {
    unsigned int nVersion;
    u8 nOpcode;
    PFNINST pfn;
  } const tabCas[] = {
      {102, 0x0E, kpfn<&CVM::Inst_C07_Dup>},
      {103, 0x0E, kpfn<&CVM::Inst_C17_FindMembre_ParNom>},
      {510, 0x0E, kpfn<&CVM::Inst_C17_FindMembre_ParNom>},
      {102, 0x0F, kpfn<&CVM::InstEx_C07_StdCall>},
      {102, 0x10, kpfn<&CVM::InstEx_C07_VStdCall>},
      {509, 0xE2, kpfn<&CVM::Inst_C10_FirstCallMethInstance32>},
      {510, 0xE2, kpfn<&CVM::NouvelleInstruction>},
      {510, 0x00, kpfn<&CVM::Inst_Leave>},
      {102, 0x00, kpfn<&CVM::Inst_Leave>},
      {510, 0x20, kpfn<&CVM::Inst_LibCall>},
      {510, 0x6D, kpfn<&CVM::Inst_LibCall_MultiProduit>},
      {509, 0x4E, kpfn<&CVM::Inst_C11_FirstCallMethInstance_MP>},
      {102, 0x4E, kpfn<&CVM::Inst_C07_BeginExcepGlo>},
      {510, 0x4E, kpfn<&CVM::Inst_TermVar>},
      {102, 0x9B, kpfn<&CVM::Inst_C07_ActiveCode>},
      {510, 0xFE, kpfn<&CVM::Inst_TestCible>},
      {102, 0xFF, kpfn<&CVM::Inst_C10_BeforeCompoCallElem32>},
  };
  for (const auto& cas : tabCas) {
    EXPECT_EQ(gpGetTabInst(cas.nVersion)[cas.nOpcode].load(), cas.pfn) << cas.nVersion << " " << int(cas.nOpcode);
  }
}

TEST(TabInst, TheNewestGenerationLeavesFifteenOpcodesToNouvelleInstruction) {
  const u8 tabOpcodes[] = {0xE2, 0xE3, 0xE4, 0xE5, 0xE8, 0xED, 0xEE, 0xF2,
                           0xF3, 0xF5, 0xF8, 0xFB, 0xFC, 0xFD, 0xFF};
  int nNouvelles = 0;
  for (int i = 0; i < kNB_OPCODE; ++i) {
    if (gpTabInst_17_N[i].load() == kpfn<&CVM::NouvelleInstruction>) ++nNouvelles;
    EXPECT_NE(gpTabInst_8_16[i].load(), kpfn<&CVM::NouvelleInstruction>) << i;
    EXPECT_NE(gpTabInst_7[i].load(), kpfn<&CVM::NouvelleInstruction>) << i;
  }
  EXPECT_EQ(nNouvelles, 15);
  for (u8 n : tabOpcodes) EXPECT_EQ(gpTabInst_17_N[n].load(), kpfn<&CVM::NouvelleInstruction>) << int(n);
}

TEST(TabInst, TheOlderGenerationsDifferFromTheNewestAtSeventyEightOpcodes) {
  int nDifferences = 0;
  for (int i = 0; i < kNB_OPCODE; ++i) {
    if (gpTabInst_8_16[i].load() != gpTabInst_17_N[i].load() || gpTabInst_7[i].load() != gpTabInst_17_N[i].load()) {
      ++nDifferences;
    }
  }
  EXPECT_EQ(nDifferences, 78);
}

TEST(TabInst, NamesRoundTripForTheAssembler) {
  for (eGENERATION e : {GENERATION_7, GENERATION_8_16, GENERATION_17_N}) {
    for (int i = 0; i < kNB_OPCODE; ++i) {
      const char* psz = pszNomInstruction(e, static_cast<u8>(i));
      ASSERT_NE(psz, nullptr);
      if (std::strcmp(psz, "NouvelleInstruction") == 0) {
        EXPECT_EQ(nChercheOpcode(e, psz), -1);
      } else {
        EXPECT_EQ(nChercheOpcode(e, psz), i) << psz;
      }
    }
  }
  EXPECT_STREQ(pszNomInstruction(GENERATION_7, 0x0E), "Inst_C07_Dup");
  EXPECT_EQ(nChercheOpcode(GENERATION_17_N, "Inst_PushInt"), 0xA3);
  EXPECT_EQ(nChercheOpcode(GENERATION_17_N, "Inst_C07_Dup"), -1);
  EXPECT_EQ(nChercheOpcode(GENERATION_17_N, nullptr), -1);
}

TEST(TabInst, TheTracedLibraryCallsReplaceSixEntries) {
  // (The process goes back to the plain tables for the other tests.)
  const test::CTablesInstGardees clGarde;
  ASSERT_TRUE(CVM::s_bActiveByteCodeEtendu());
  EXPECT_TRUE(gbByteCodeEtendu.load());
  int nChangees = 0;
  for (int t = 0; t < 3; ++t) {
    for (int i = 0; i < kNB_OPCODE; ++i) nChangees += test::CTablesInstGardees::pTable(t)[i].load() != clGarde.pfnAvant(t, i);
  }
  // Opcodes 0x0F and 0x10 of the oldest table already held the traced forms.
  EXPECT_EQ(nChangees, 4);
  EXPECT_EQ(gpTabInst_17_N[0x20].load(), kpfn<&CVM::InstEx_LibCall>);
  EXPECT_EQ(gpTabInst_8_16[0x20].load(), kpfn<&CVM::InstEx_LibCall>);
  EXPECT_EQ(gpTabInst_17_N[0x6D].load(), kpfn<&CVM::InstEx_LibCall_MultiProduit>);
  EXPECT_EQ(gpTabInst_8_16[0x6D].load(), kpfn<&CVM::InstEx_LibCall_MultiProduit>);
  EXPECT_EQ(gpTabInst_7[0x0F].load(), kpfn<&CVM::InstEx_C07_StdCall>);
  EXPECT_EQ(gpTabInst_7[0x10].load(), kpfn<&CVM::InstEx_C07_VStdCall>);
}

}  // namespace
}  // namespace vj
