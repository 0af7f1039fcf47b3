// The memory dump: blocks written once per dump and counted each time,
// footprints and difference dumps, references, contexts, the typed
// declarations of values, and the audit form.
#include "vm/startup/CDumpMemoire.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/LecteurDumpMemoire.h"
#include "util/strings/CKLBIN.h"
#include "util/strings/CXYString.h"
#include "vm/startup/FormatDump.h"
#include "vm/types/CTypeCommun.h"

namespace vj {
namespace {

using test::STEnregistrementMemoire;
using Records = std::vector<STEnregistrementMemoire>;

u64 nAdr(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }

// Texts and byte blocks need the string allocator.
class DumpMemoire : public test::CTestAllocateurCompte {};

Records Lit(CDumpMemoire& cl) {
  Records tab;
  EXPECT_TRUE(test::bLitDumpMemoire(cl.clGetBuffer(), tab));
  return tab;
}

TEST_F(DumpMemoire, ABlockDeclaredTwiceIsWrittenOnceAndCountedTwice) {
  CEmpreinteMemoire clEmpreinte;
  CDumpMemoire cl(clEmpreinte, CDumpMemoire::MODE_COMPLET, nullptr);
  cl.EcritEntete();
  int a = 0;
  EXPECT_EQ(cl.pDeclareMemoire(&a, 11, 24, L"a", 8), &a);
  EXPECT_EQ(cl.pDeclareMemoire(&a, 11, 24, L"a encore", 8), &a);
  EXPECT_EQ(cl.pDeclareMemoire(nullptr, 11, 100, L"rien", 0), nullptr);
  EXPECT_EQ(cl.nGetTotal(), 48u);
  const Records tab = Lit(cl);
  ASSERT_EQ(tab.size(), 1u);
  EXPECT_EQ(tab[0].nTag, CDumpMemoire::kTAG_BLOC);
  EXPECT_EQ(tab[0].nAdresse, nAdr(&a));
  EXPECT_EQ(tab[0].nZone, 11u);
  EXPECT_EQ(tab[0].nTaille, 24u);
  EXPECT_EQ(tab[0].sNom, L"a");
  EXPECT_EQ(tab[0].nExtra, 8u);
}

TEST_F(DumpMemoire, TheBytesOfABlockRecord) {
  CEmpreinteMemoire clEmpreinte;
  CDumpMemoire cl(clEmpreinte, CDumpMemoire::MODE_COMPLET, nullptr);
  const void* p = reinterpret_cast<const void*>(std::uintptr_t{0x1122334455667788});
  cl.pDeclareMemoire(p, 12, 0x10, L"", 36);
  const u8* pby = cl.clGetBuffer().pGetBuffer();
  const u8 abyDebut[] = {0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0x88, 0x77, 0x66, 0x55, 0x44, 0x33, 0x22, 0x11,
                         12, 0, 0, 0, 0x10, 0, 0, 0, 0, 0, 0, 0};
  u32 nLongueur;
  std::memcpy(&nLongueur, pby, 4);
  EXPECT_EQ(nLongueur, cl.clGetBuffer().dwGetSize());  // the record's section
  EXPECT_EQ(std::memcmp(pby + 4, abyDebut + 4, 4), 0);  // tag 1
  EXPECT_EQ(std::memcmp(pby + 12, abyDebut + 12, 20), 0);
  u32 nExtra;
  std::memcpy(&nExtra, pby + cl.clGetBuffer().dwGetSize() - 4, 4);
  EXPECT_EQ(nExtra, 36u);
}

TEST_F(DumpMemoire, AFootprintWritesNothingAndADifferenceTellsOldBlocksFromNew) {
  int a = 0;
  int b = 0;
  int c = 0;
  CEmpreinteMemoire clEmpreinte;
  {
    CDumpMemoire cl(clEmpreinte, CDumpMemoire::MODE_EMPREINTE, nullptr);
    cl.EcritEntete();
    cl.pDeclareMemoire(&a, 11, 4, L"a", 0);
    cl.pDeclareMemoire(&b, 11, 4, L"b", 0);
    cl.DeclareUtilisation(&a, &b, 0);
    cl.DeclareContexteExecution(&a, 2, 4, L"Projet", 0, 1, nullptr);
    EXPECT_EQ(cl.clGetBuffer().dwGetSize(), 0u);  // not even the header
    EXPECT_EQ(cl.nGetTotal(), 8u);
  }
  EXPECT_EQ(clEmpreinte.nGet(&a), CEmpreinteMemoire::kBIT_EMPREINTE);
  // b is gone, c is new.
  CDumpMemoire cl(clEmpreinte, CDumpMemoire::MODE_DIFFERENCE, nullptr);
  cl.EcritEntete();
  cl.pDeclareMemoire(&a, 11, 4, L"a", 0);
  cl.pDeclareMemoire(&c, 11, 4, L"c", 0);
  cl.pDeclareMemoire(&a, 11, 4, L"a", 0);
  bool bEntete = false;
  Records tab;
  ASSERT_TRUE(test::bLitDumpMemoire(cl.clGetBuffer(), tab, &bEntete));
  EXPECT_TRUE(bEntete);
  ASSERT_EQ(tab.size(), 2u);
  EXPECT_EQ(tab[0].nAdresse, nAdr(&a));
  EXPECT_EQ(tab[0].nTag, CDumpMemoire::kTAG_BLOC_EMPREINTE);
  EXPECT_EQ(tab[1].nAdresse, nAdr(&c));
  EXPECT_EQ(tab[1].nTag, CDumpMemoire::kTAG_BLOC);
  EXPECT_EQ(clEmpreinte.nAjoute(&b, 0), CEmpreinteMemoire::kBIT_EMPREINTE);
}

TEST_F(DumpMemoire, SelfAndNullReferencesAreNotWritten) {
  int a = 0;
  int b = 0;
  CEmpreinteMemoire clEmpreinte;
  CDumpMemoire cl(clEmpreinte, CDumpMemoire::MODE_COMPLET, nullptr);
  cl.EcritEntete();
  cl.DeclareUtilisation(&a, &a, 0);
  cl.DeclareUtilisation(&a, nullptr, 0);
  cl.DeclareUtilisation(nullptr, &b, 0);
  cl.DeclareUtilisation(&a, &b, 0);
  const Records tab = Lit(cl);
  ASSERT_EQ(tab.size(), 1u);
  EXPECT_EQ(tab[0].nTag, CDumpMemoire::kTAG_REFERENCE);
  EXPECT_EQ(tab[0].nAdresse, nAdr(&a));
  EXPECT_EQ(tab[0].nVers, nAdr(&b));
}

TEST_F(DumpMemoire, ContextsCarryTheirLogIdentifierAndKey) {
  int a = 0;
  CEmpreinteMemoire clEmpreinte;
  CDumpMemoire cl(clEmpreinte, CDumpMemoire::MODE_COMPLET, nullptr);
  cl.EcritEntete();
  cl.DeclareContexteExecution(&a, CDumpMemoire::kZONE_COMPOSANTE, CDumpMemoire::kINFO_COMPOSANTE, L"Compo", 12, 0x1234,
                              "0123456789ABCDEF0123456789ABCDEF");
  EXPECT_EQ(cl.nGetTotal(), 12u);
  const Records tab = Lit(cl);
  ASSERT_EQ(tab.size(), 1u);
  EXPECT_EQ(tab[0].nTag, CDumpMemoire::kTAG_CONTEXTE_COMPOSANTE);
  EXPECT_EQ(tab[0].nZone, 4u);
  EXPECT_EQ(tab[0].sNom, L"Compo");
  EXPECT_EQ(tab[0].nExtra, 0x1234u);
  EXPECT_EQ(tab[0].sCle, "0123456789ABCDEF0123456789ABCDEF");
}

TEST_F(DumpMemoire, TextsDeclareTheirCharacters) {
  CXYString<char> strVide;
  CXYString<char> strTrois("abc");
  CXYString<wchar_t> strLarge(L"ab");
  CEmpreinteMemoire clEmpreinte;
  CDumpMemoire cl(clEmpreinte, CDumpMemoire::MODE_COMPLET, nullptr);
  cl.EcritEntete();
  CTypeCommun clAnsi(19);
  CTypeCommun clUnicode(16);
  cl.pDeclareMemoire(&strVide, clAnsi, L"vide");
  cl.pDeclareMemoire(&strTrois, clAnsi, L"trois");
  cl.pDeclareMemoire(&strLarge, clUnicode, L"large");
  const Records tab = Lit(cl);
  ASSERT_EQ(tab.size(), 2u);
  EXPECT_EQ(tab[0].nAdresse, nAdr(strTrois.pszGet()));
  EXPECT_EQ(tab[0].nTaille, 4u);
  EXPECT_EQ(tab[0].nZone, 11u);
  EXPECT_EQ(tab[0].nExtra, 19u);
  EXPECT_EQ(tab[1].nTaille, 2 * sizeof(wchar_t) + 4);
  EXPECT_EQ(tab[1].nExtra, 16u);
}

TEST_F(DumpMemoire, TheAuditFormIsTheCodedRecords) {
  int a = 0;
  CEmpreinteMemoire clEmpreinte;
  CDumpMemoire cl(clEmpreinte, CDumpMemoire::MODE_COMPLET, nullptr);
  cl.EcritEntete();
  cl.pDeclareMemoire(&a, 11, 4, L"a", 0);
  CKLBIN clAudit;
  cl.RemplitBufferAudit(clAudit, formatdump::kGENRE_AUDIT_DUMP);
  const u8* p = clAudit.pbyGet();
  ASSERT_GE(clAudit.nGetTaille(), 7);
  EXPECT_EQ(p[0], 5);
  EXPECT_EQ(p[1], 0);
  EXPECT_EQ(p[2], 14);
  u32 nC;
  std::memcpy(&nC, p + 3, 4);
  ASSERT_EQ(static_cast<int>(nC) + 7, clAudit.nGetTaille());
  CVJBufferMark clCode(CVJBuffer::BUFFER_CRYPT_HOMEMADE, CVJBuffer::BUFFER_PACK_1, 0, 4096,
                       formatdump::kMOT_DE_PASSE_MEMOIRE);
  clCode.SetCodedData(p + 7, nC);
  ASSERT_TRUE(!clCode.bIsCoded() || clCode.__UncodeBuffer());
  ASSERT_EQ(clCode.dwGetSize(), cl.clGetBuffer().dwGetSize());
  EXPECT_EQ(std::memcmp(clCode.pGetBuffer(), cl.clGetBuffer().pGetBuffer(), clCode.dwGetSize()), 0);
}

}  // namespace
}  // namespace vj
