// The client/server form of a replication configuration, byte for byte,
// against peers with and without the functions that add fields; read back
// after its marker, the password stays the object's own; damage refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/clientserver/CKLRSConfig.h"
#include "db/clientserver/CRSConfig.h"
#include "db/module/CXErrorModule7.h"
#include "tests/support/CFakeVM.h"
#include "tests/support/FakeFoncSupported.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/Octets.h"
#include "tests/support/PlusGrandeAllocation.h"
#include "util/buffers/CVJBuffer.h"

namespace vj {

namespace {

using test::FakeFoncSupported;

std::string KLRS_Hex(const CVJBuffer& cl) { return test::Hex(cl.pGetBuffer(), cl.dwGetSize(), ""); }

std::string KLRS_Hex(const std::vector<u8>& tab) { return test::Hex(tab.data(), tab.size(), ""); }

// The machine that makes the configurations' arrays of tables.
CFakeVM& KLRS_VM() {
  // Made at the first call and kept until the program ends, so the arrays it makes for a
  // configuration do not outlive it within a test.
  static CFakeVM s_cl;
  return s_cl;
}

// A configuration with every field set; its schedule not asked for.
CKLRSConfig* KLRS_pclConfig() {
  // The caller receives the reference and must release it. The values are chosen to differ from a
  // new object's, so that a field lost on the way shows up in the comparisons.
  CKLRSConfig* pcl = CKLRSConfig::s_pclCreeObjet(nullptr, nullptr);
  pcl->nIdentifiant = 5;
  pcl->sServeur = L"srv:4900";
  pcl->sDescription = L"d";
  pcl->nResolutionConflitModification = 2;
  pcl->sProcedureResolutionConflitModification = L"P";
  pcl->bBidirectionnelle = true;
  EXPECT_TRUE(pcl->bSetFichiers({L"A", L"B\u00e9"}, &KLRS_VM(), nullptr));
  pcl->SetPassword(nullptr, nullptr, CXYString<wchar_t>(L"pw"));
  // The eight bytes all differ, which makes their order visible: the form carries them lowest
  // first, 08 07 06 05 04 03 02 01.
  pcl->nValeurServeur = 0x0102030405060708ull;
  return pcl;
}

// The 8-bit peer: texts in Windows-1252, no universal-time byte, no
// server value.
const FakeFoncSupported gclKLRSAncien{106, 116, 119};

// The password is given as a shared string.
class ConfigurationReplication : private test::STStrMemAllocInstalle, public ::testing::Test {};

TEST_F(ConfigurationReplication, ANewOrResetConfigurationSettlesConflictsByRuleOne) {
  CKLRSConfig* pcl = KLRS_pclConfig();
  CKLRSConfig* pclNeuve = CKLRSConfig::s_pclCreeObjet(nullptr, nullptr);
  EXPECT_EQ(pclNeuve->nResolutionConflitModification, 1);
  // The configuration held rule 2 until here, so the reset has to write 1 and not merely leave the
  // field alone.
  pcl->RAZObjet(nullptr, nullptr);
  EXPECT_EQ(pcl->nResolutionConflitModification, 1);
  pclNeuve->dwRelease();
  pcl->dwRelease();
}

TEST_F(ConfigurationReplication, AConflictRuleOutsideZeroToThreeIsRefusedWithItsPlace) {
  struct STCas {
    int n;
    int nAttendu;
    unsigned int nErreur;
  };
  // The configuration starts with rule 2, so a refused value is recognised by the 2 that remains.
  // 0 and 3 are the accepted ends, 4 and -1 their nearest refused neighbours.
  const STCas tab[] = {{3, 3, 0}, {0, 0, 0}, {4, 2, 72302u}, {-1, 2, 72302u}, {0x7FFFFFFF, 2, 72302u}};
  for (const STCas& st : tab) {
    SCOPED_TRACE(st.n);
    CKLRSConfig* pcl = KLRS_pclConfig();
    _CXErrorModule7 clErreur;
    pcl->SetResolutionConflitModification(nullptr, &clErreur, st.n);
    EXPECT_EQ(pcl->nResolutionConflitModification, st.nAttendu);
    EXPECT_EQ(clErreur.nGetUserErrorCode(), st.nErreur);
    if (st.nErreur != 0) {
      const std::wstring sDebug = clErreur.pszGetDebugMessage();
      EXPECT_NE(sDebug.find(L"IEVJQB=60.1\r\n"), std::wstring::npos);
    }
    pcl->dwRelease();
  }
}

// A count of tables that the bytes after it do not hold (a million, then a
// megabyte that holds no name): both readers refuse it without making room
// for the million names (32 bytes each).
TEST_F(ConfigurationReplication, ACountOfTablesSizesNothingItsBytesDoNotHold) {
  if (!test::CPlusGrandeAllocation::bDisponible()) GTEST_SKIP() << "allocations are measured in the sanitizer build";
  constexpr u32 kTABLES = 1000000;
  CVJBuffer cl;
  CRSConfig::s_SerializeCommun(&gclKLRSAncien, &cl, 5, L"srv:4900", L"d", 1, L"P", false, nullptr);
  // Completes by hand what follows the common fields: no new password, a digest of 0 bytes, then
  // the count of tables.
  cl << static_cast<u8>(0) << static_cast<u32>(0) << kTABLES;
  // A name ends with a zero byte and there is none here, so not even the first of the announced
  // names can be read.
  const std::vector<u8> tabDommage(kTABLES, 0xFF);
  cl.Set(tabDommage.data(), static_cast<unsigned long>(tabDommage.size()));
  for (const bool bLangage : {true, false}) {
    SCOPED_TRACE(bLangage ? "the language's form" : "the engine's form");
    // Each reader starts after the marker byte, and the second needs the position put back because
    // the first one moved it.
    cl.Seek(1, CVJBuffer::BUFFER_SEEK_DEBUT);
    bool bLu = true;
    test::CPlusGrandeAllocation clMesure;
    std::size_t n = 0;
    if (bLangage) {
      CKLRSConfig* pcl = CKLRSConfig::s_pclCreeObjet(nullptr, nullptr);
      n = clMesure.nMesure([&] { bLu = pcl->bDeserializeCS(&gclKLRSAncien, &cl, &KLRS_VM()); });
      pcl->dwRelease();
    } else {
      CRSConfig* pcl = new CRSConfig();
      pcl->dwAddRef();
      n = clMesure.nMesure([&] { bLu = pcl->DeserializeCS(&gclKLRSAncien, &cl); });
      EXPECT_TRUE(pcl->tabTables.empty());
      pcl->dwRelease();
    }
    EXPECT_FALSE(bLu);
    // Room for the announced names would take about 32,000,000 bytes, while the buffer holds
    // little over 1,000,000. The buffer's own size is therefore a bound that separates the two
    // behaviours clearly.
    EXPECT_LE(n, static_cast<std::size_t>(cl.dwGetSize()));
  }
}

TEST_F(ConfigurationReplication, TheFormCarriesTheDigestAndTheFieldsThePeerReads) {
  CKLRSConfig* pcl = KLRS_pclConfig();
  // In order: marker 2A, number 5, "srv:4900" and "d" with their ending zeros, rule 2 as a u32,
  // the procedure "P", and 1 for both directions.
  const std::string sDebut = "2A05000000" "7372763A3439303000" "6400" "02000000" "5000" "01";
  // The u32 in front is the digest's length, 0x20 or 32 bytes. The digest travels in place of the
  // password, so the letters of "pw" are not expected anywhere.
  const std::string sEmpreinte = "20000000" + KLRS_Hex(CKLRSConfig::s_tabEmpreinteMotDePasse(L"pw"));
  // Two tables, each ended by a zero. The accented letter is the single byte E9 because this peer
  // lacks function 106.
  const std::string sTables = "02000000" "4100" "42E900";
  {
    CVJBuffer cl;
    pcl->SerializeCS(&gclKLRSAncien, &cl);
    // The schedule (made with its defaults): five empty texts and its day
    // flag.
    EXPECT_EQ(KLRS_Hex(cl), sDebut + "0000000000" "01" + "01" + sEmpreinte + sTables);
  }
  {
    // With 116 the schedule's universal-time byte, with 119 the server's value.
    const FakeFoncSupported clPair{106};
    // The fake's list names the functions the peer lacks. Dropping 116 and 119 from it is what
    // adds one byte after the schedule's day flag and eight bytes at the very end.
    CVJBuffer cl;
    pcl->SerializeCS(&clPair, &cl);
    EXPECT_EQ(KLRS_Hex(cl), sDebut + "0000000000" "01" "01" + "01" + sEmpreinte + sTables + "0807060504030201");
  }
  pcl->dwRelease();
}

TEST_F(ConfigurationReplication, ANewConfigurationSendsTheDigestOfNoBytesAsANewPassword) {
  CKLRSConfig* pcl = CKLRSConfig::s_pclCreeObjet(nullptr, nullptr);
  CVJBuffer cl;
  pcl->SerializeCS(&gclKLRSAncien, &cl);
  const std::string s = KLRS_Hex(cl);
  const std::string sVide = "E3B0C44298FC1C149AFBF4C8996FB92427AE41E4649B934CA495991B7852B855";
  // The searched run is the change mark 01, the length 32, the digest and a count of zero tables.
  // A new object thus sends its password as changed although none was set.
  EXPECT_NE(s.find("0120000000" + sVide + "00000000"), std::string::npos) << s;
  pcl->dwRelease();
}

TEST_F(ConfigurationReplication, AFormReadBackKeepsThePasswordAndClearsItsMark) {
  // Two passes: the peer that lacks three functions, then a null that is replaced below by a peer
  // that lacks none.
  for (const FakeFoncSupported* pclPair : {&gclKLRSAncien, static_cast<const FakeFoncSupported*>(nullptr)}) {
    const FakeFoncSupported clTout;
    const IFoncSupported* pi = pclPair != nullptr ? static_cast<const IFoncSupported*>(pclPair) : &clTout;
    CKLRSConfig* pclSource = KLRS_pclConfig();
    // The call returns a reference to the schedule the configuration itself holds, so the two
    // changes reach the form, and the reference is released once they are made.
    CPlanification* pclPlan = pclSource->GetObjetPlanification(nullptr, nullptr);
    pclPlan->sHeure = L"3";
    pclPlan->bHeureUTC = false;
    pclPlan->dwRelease();
    CVJBuffer cl;
    pclSource->SerializeCS(pi, &cl);
    cl.Seek(1, CVJBuffer::BUFFER_SEEK_DEBUT);
    CKLRSConfig* pclLu = CKLRSConfig::s_pclCreeObjet(nullptr, nullptr);
    // Setting the password also marks it as changed. The reading must keep the text, since the
    // form has only a digest to offer, and must drop the mark.
    pclLu->SetPassword(nullptr, nullptr, CXYString<wchar_t>(L"mien"));
    ASSERT_TRUE(pclLu->bDeserializeCS(pi, &cl, &KLRS_VM()));
    EXPECT_EQ(cl.dwGetReste(), 0u);
    EXPECT_EQ(pclLu->nIdentifiant, 5u);
    EXPECT_EQ(pclLu->sServeur, L"srv:4900");
    EXPECT_EQ(pclLu->sDescription, L"d");
    EXPECT_EQ(pclLu->nResolutionConflitModification, 2);
    EXPECT_EQ(pclLu->sProcedureResolutionConflitModification, L"P");
    EXPECT_TRUE(pclLu->bBidirectionnelle);
    EXPECT_EQ(pclLu->tabGetFichiers(nullptr), (std::vector<std::wstring>{L"A", L"B\u00e9"}));
    EXPECT_EQ(pclLu->sPassword, L"mien");
    EXPECT_FALSE(pclLu->bPasswordChange());
    // Without 119 the server's value is not read; without 116 the
    // universal-time flag keeps the reader's.
    EXPECT_EQ(pclLu->nValeurServeur, pclPair != nullptr ? 0u : 0x0102030405060708ull);
    // The source runs on local time, but the byte that says so travels only with 116. In the pass
    // with the older peer the reader keeps its universal time, hence false there.
    EXPECT_EQ(pclLu->bUseLocalTime(), pclPair == nullptr);
    CPlanification* pclPlanLu = pclLu->GetObjetPlanification(nullptr, nullptr);
    EXPECT_EQ(pclPlanLu->sHeure, L"3");
    pclPlanLu->dwRelease();
    pclLu->dwRelease();
    pclSource->dwRelease();
  }
}

TEST_F(ConfigurationReplication, ACopyKeepsItsOwnPassword) {
  CKLRSConfig* pclSource = KLRS_pclConfig();
  CKLRSConfig* pclCopie = CKLRSConfig::s_pclCreeObjet(nullptr, nullptr);
  pclCopie->sPassword = L"autre";
  // The copy takes the source's fields but not its "pw": the target's own text, set just before,
  // has to remain.
  pclCopie->vCopie(nullptr, nullptr, pclSource);
  EXPECT_EQ(pclCopie->sServeur, L"srv:4900");
  EXPECT_EQ(pclCopie->nValeurServeur, 0x0102030405060708ull);
  EXPECT_EQ(pclCopie->sPassword, L"autre");
  pclCopie->dwRelease();
  pclSource->dwRelease();
}

TEST_F(ConfigurationReplication, ACutOrInflatedFormIsRefused) {
  CKLRSConfig* pclSource = KLRS_pclConfig();
  CVJBuffer cl;
  pclSource->SerializeCS(&gclKLRSAncien, &cl);
  const std::vector<u8> tab(cl.pGetBuffer() + 1, cl.pGetBuffer() + cl.dwGetSize());
  // Runs over each strict prefix of the form, from no byte at all to the form without the zero
  // that ends its last name. The marker was already left out of tab.
  for (std::size_t n = 0; n < tab.size(); ++n) {
    CVJBuffer clCoupe;
    clCoupe.Set(tab.data(), static_cast<unsigned long>(n));
    clCoupe.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
    CKLRSConfig* pcl = CKLRSConfig::s_pclCreeObjet(nullptr, nullptr);
    EXPECT_FALSE(pcl->bDeserializeCS(&gclKLRSAncien, &clCoupe, &KLRS_VM())) << n;
    pcl->dwRelease();
  }
  // A table count far beyond the bytes: refused before anything is made.
  std::vector<u8> tabGonfle = tab;
  // 4 bytes of count, 2 for the first name and 3 for the second make the 9 that are taken off the
  // end.
  const std::size_t nCompte = tabGonfle.size() - 9;  // the count before "A\0B\xE9\0"
  for (int i = 0; i < 4; ++i) tabGonfle[nCompte + static_cast<std::size_t>(i)] = 0xFF;
  CVJBuffer clGonfle;
  clGonfle.Set(tabGonfle.data(), static_cast<unsigned long>(tabGonfle.size()));
  clGonfle.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  CKLRSConfig* pcl = CKLRSConfig::s_pclCreeObjet(nullptr, nullptr);
  EXPECT_FALSE(pcl->bDeserializeCS(&gclKLRSAncien, &clGonfle, &KLRS_VM()));
  EXPECT_TRUE(pcl->tabGetFichiers(nullptr).empty());
  pcl->dwRelease();
  // Without a machine no array takes the tables: refused.
  CVJBuffer clEntier;
  clEntier.Set(tab.data(), static_cast<unsigned long>(tab.size()));
  clEntier.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  CKLRSConfig* pclSansMachine = CKLRSConfig::s_pclCreeObjet(nullptr, nullptr);
  // These are the uncut bytes, so the only thing that can make the reading fail is the absent
  // machine.
  EXPECT_FALSE(pclSansMachine->bDeserializeCS(&gclKLRSAncien, &clEntier));
  pclSansMachine->dwRelease();
  pclSource->dwRelease();
}

TEST_F(ConfigurationReplication, TablesReadBackGoIntoTheArrayTheLanguageHolds) {
  CKLRSConfig* pclSource = KLRS_pclConfig();
  CVJBuffer cl;
  pclSource->SerializeCS(&gclKLRSAncien, &cl);
  cl.Seek(1, CVJBuffer::BUFFER_SEEK_DEBUT);
  CKLRSConfig* pclLu = CKLRSConfig::s_pclCreeObjet(nullptr, nullptr);
  // One text more than the form holds, so that a third one left behind in the array would be
  // noticed.
  ASSERT_TRUE(pclLu->bSetFichiers({L"X", L"Y", L"Z"}, &KLRS_VM(), nullptr));
  // Kept only to compare addresses after the reading: code that already holds the array must see
  // the new tables through it.
  IKLTableau* piAvant = pclLu->piGetFichiers();
  ASSERT_TRUE(pclLu->bDeserializeCS(&gclKLRSAncien, &cl, &KLRS_VM()));
  // The same array, its three texts replaced by the two read.
  EXPECT_EQ(pclLu->piGetFichiers(), piAvant);
  EXPECT_EQ(pclLu->tabGetFichiers(nullptr), (std::vector<std::wstring>{L"A", L"B\u00e9"}));
  pclLu->dwRelease();
  pclSource->dwRelease();
}

}  // namespace

}  // namespace vj
