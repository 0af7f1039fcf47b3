// Multilingual resources: the block layout (known bytes, every version,
// plain and coded, damaged blocks), the manager's lookups and errors, the
// context's managers, and the machine's resource instruction and
// MessTraduit.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "tests/support/EnvironnementVM.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/Octets.h"
#include "tests/support/PlusieursThreads.h"
#include "tests/support/assembleur/BlocRessource.h"
#include "util/buffers/CSimpleBuffer.h"
#include "util/strings/CXYString.h"
#include "util/strings/StringCompare.h"
#include "vm/Source/tests/ProgrammeAsm.h"
#include "vm/context/CElementExecution.h"
#include "vm/context/CGestRessourceML.h"
#include "vm/context/CGetRessource.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/module/ErrorDef0.h"
#include "vm/startup/CLocalisation.h"
#include "vm/utilities/CGenBuffer.h"

namespace vj {
namespace {

using test::STBlocRessourceEcrit;

class CRecepteur : public CGetRessource {
 public:
  bool vbRecoitRessource(const wchar_t* psz, u32 nLocale) override {
    m_tab.push_back(psz != nullptr ? psz : L"<none>");
    m_nLocale = nLocale;
    return true;
  }
  std::vector<std::wstring> m_tab;
  u32 m_nLocale = 0;
};

// The common sample: numbers 100 and 102 are filled and 101 is left as a gap inside the range. The
// locale is set from version 7 on, because earlier versions read back as 0.
STBlocRessourceEcrit stBloc(u32 nVersion) {
  STBlocRessourceEcrit b;
  b.nVersion = nVersion;
  b.nPremier = 100;
  b.nMax = 102;
  b.nLocale = nVersion >= 7 ? 1252 : 0;
  b.tabTextes = {{100, L"Bonjour"}, {102, L"Fin"}};
  return b;
}

TEST(CBlocRessourceIndex, AVersion2BlockHasTheseBytes) {
  STBlocRessourceEcrit b;
  b.nVersion = 2;
  // Eight different bytes, so that a wrong byte order or a swap of the two halves would show in
  // the dump.
  b.nIdentifiant = 0x0102030405060708ull;
  b.nPremier = 5;
  b.nMax = 6;
  b.tabTextes = {{5, L"ab"}};
  const std::string s = test::sBlocRessource(b);
  // Numbers are little-endian, hence the identifier reads 08 first. The record's length of 2
  // leaves out the closing zero while the total of 3 counts it. In all 36 bytes of numbers and 3
  // of text make 39.
  EXPECT_EQ(test::Hex(s.data(), s.size()),
            "02 00 00 00 "                  // version
            "08 07 06 05 04 03 02 01 "      // identifier
            "01 00 00 00 05 00 00 00 "      // count, first number
            "06 00 00 00 03 00 00 00 "      // maximum, total characters
            "05 00 00 00 02 00 00 00 61 62 00");  // number, length, text

  CBlocRessourceIndex cl(LANGUE_FRANCAIS);
  ASSERT_TRUE(cl.bDeserialise(s.data(), s.size()));
  EXPECT_EQ(cl.qwGetIdentifiant(), 0x0102030405060708ull);
  EXPECT_EQ(cl.nGetPremierNumero(), 5);
  EXPECT_STREQ(cl.pszGetTexte(5), L"ab");
  // 6 is within the declared maximum but has no record: a number in range may still give null.
  EXPECT_EQ(cl.pszGetTexte(6), nullptr);
}

TEST(CBlocRessourceIndex, EveryVersionReadsBackPlainOrCoded) {
  // The same two texts go through each version, so only the layout and the coding differ between
  // rounds.
  for (u32 nVersion = 1; nVersion <= 7; ++nVersion) {
    STBlocRessourceEcrit b = stBloc(nVersion);
    const std::string s = test::sBlocRessource(b);
    CBlocRessourceIndex cl(LANGUE_FRANCAIS);
    ASSERT_TRUE(cl.bDeserialise(s.data(), s.size())) << nVersion;
    EXPECT_STREQ(cl.pszGetTexte(100), L"Bonjour") << nVersion;
    EXPECT_STREQ(cl.pszGetTexte(102), L"Fin") << nVersion;
    EXPECT_EQ(cl.pszGetTexte(101), nullptr);
    // Version 1 reads back no first number: 0 is returned although the sample sets 100.
    EXPECT_EQ(cl.nGetPremierNumero(), nVersion >= 2 ? 100 : 0);
    EXPECT_EQ(cl.nGetLocale(), nVersion >= 7 ? 1252u : 0u);
    // From version 4 only the version word is in clear.
    if (nVersion >= 4) {
      // Searches the raw block for the readable text. Together with the successful reads above it
      // shows that the decoding, not a plain copy, gave Bonjour.
      EXPECT_EQ(s.find("Bonjour"), std::string::npos) << nVersion;
    }
  }
}

TEST(CBlocRessourceIndex, DamagedBlocksAreRefused) {
  struct STCas {
    const char* pszNom;
    STBlocRessourceEcrit b;
  };
  // Each case starts again from a valid sample, so one damage does not hide behind another; the
  // name tells which case failed.
  std::vector<STCas> tabCas;
  STBlocRessourceEcrit b = stBloc(7);
  b.nVersion = 0;
  tabCas.push_back({"version 0", b});
  b = stBloc(7);
  b.nSousVersion = 8;
  tabCas.push_back({"sub-version 8", b});
  b = stBloc(6);
  // Bonjour and Fin need 8 and 4 characters with their closing zeros, 12 in all, against 5
  // declared.
  b.nTotal = 5;  // the texts do not fit
  tabCas.push_back({"texts beyond the total", b});
  b = stBloc(3);
  b.nCompte = 1000;  // more records than bytes
  tabCas.push_back({"count beyond the bytes", b});
  b = stBloc(3);
  // The largest signed 32-bit value: the total has to be compared with the bytes really present,
  // not merely found positive.
  b.nTotal = 0x7FFFFFFF;
  tabCas.push_back({"total beyond the bytes", b});
  b = stBloc(5);
  b.nMax = 0xFFFFFFF0;
  tabCas.push_back({"maximum beyond the limit", b});
  b = stBloc(3);
  b.tabTextes[0].nLongueur = 200;  // the text runs past the block
  // Raised to 300 so that the false length of 200 fits within the declared total; what remains to
  // refuse is the text running past the end of the block.
  b.nTotal = 300;
  tabCas.push_back({"length beyond the block", b});
  for (const STCas& cas : tabCas) {
    const std::string s = test::sBlocRessource(cas.b);
    CBlocRessourceIndex cl(LANGUE_FRANCAIS);
    EXPECT_FALSE(cl.bDeserialise(s.data(), s.size())) << cas.pszNom;
    // A refused block must leave nothing readable, not even texts decoded before the damage was
    // met.
    EXPECT_EQ(cl.pszGetTexte(100), nullptr) << cas.pszNom;
  }
  // Cut short anywhere.
  const std::string s = test::sBlocRessource(stBloc(7));
  // Tries each length from 0 to one byte short of the whole. The buffer itself is complete, so the
  // reader must rely on the size it is given.
  for (std::size_t n = 0; n < s.size(); ++n) {
    CBlocRessourceIndex cl(LANGUE_FRANCAIS);
    EXPECT_FALSE(cl.bDeserialise(s.data(), n)) << n;
  }
}

// ---- The manager --------------------------------------------------------------------------

class CGestRessource : public ::testing::Test {
 protected:
  // Google Test builds a new fixture for each test, so managers and recorded requests do not carry
  // over from one to the next.
  test::CEnvironnementVM m_env;
};

TEST_F(CGestRessource, RelativeNumber0IsTheBlocksFirstResourceAndMissingOnesGive2504) {
  m_env.m_clContexte.m_sBlocRessource = test::sBlocRessource(stBloc(7));
  m_env.m_clContexte.m_eBlocRessource = 0;
  // The u64 type selects the constructor by identifier rather than the one by name.
  CGestRessourceML cl(nullptr, u64{0x1122334455667788ull}, &m_env.m_clContexte);
  CRecepteur r;
  _CXErrorModule0 clErreur;
  // With 1 as third argument the number counts from the block's first one: 0 + 100 gives 100,
  // Bonjour. With 0, as in the next call, 102 is taken as it stands.
  ASSERT_TRUE(cl.bGetRessource(r, 0, 1, LANGUE_FRANCAIS, &clErreur)) << clErreur.pszGetDebugMessage();
  ASSERT_TRUE(cl.bGetRessource(r, 102, 0, LANGUE_FRANCAIS, &clErreur));
  EXPECT_EQ(r.m_tab, (std::vector<std::wstring>{L"Bonjour", L"Fin"}));
  EXPECT_EQ(r.m_nLocale, 1252u);
  EXPECT_EQ(m_env.m_clContexte.m_tabDemandesRessource.size(), 1u);  // loaded once
  // Three ways to be missing: 101 is a gap, 103 is above the maximum of 102, and -1 is below the
  // range.
  for (int n : {101, 103, -1}) {
    EXPECT_FALSE(cl.bGetRessource(r, n, 0, LANGUE_FRANCAIS, &clErreur)) << n;
    EXPECT_EQ(clErreur.nGetUserErrorCode(), ERR_VM_RESSOURCE_ABSENTE) << n;
    clErreur.RAZ();
  }
}

TEST_F(CGestRessource, AVersion0BlockOrNoBlockGives2501) {
  STBlocRessourceEcrit b = stBloc(7);
  b.nVersion = 0;
  m_env.m_clContexte.m_sBlocRessource = test::sBlocRessource(b);
  // 0 lets the context deliver the block, which then fails to decode; 1 makes the request itself
  // fail. Both give the same user error, and the debug text tells them apart by 506 and 514.
  for (int e : {0, 1}) {
    m_env.m_clContexte.m_eBlocRessource = e;
    // Made anew in each round, so the second failure cannot be a remembered result of the first.
    CGestRessourceML cl(nullptr, L"FEN_A", &m_env.m_clContexte, 0);
    CRecepteur r;
    _CXErrorModule0 clErreur;
    EXPECT_FALSE(cl.bGetRessource(r, 0, 1, LANGUE_ANGLAIS, &clErreur));
    EXPECT_EQ(clErreur.nGetUserErrorCode(), ERR_VM_RESSOURCE_CHARGEMENT);
    const std::wstring s = clErreur.pszGetDebugMessage();
    EXPECT_NE(s.find(e == 0 ? L"Echec du chargement : 506" : L"Echec du chargement : 514"), std::wstring::npos) << s;
    EXPECT_NE(s.find(L"Element manipule : FEN_A"), std::wstring::npos) << s;
  }
  // By name: the name and its file part.
  EXPECT_EQ(m_env.m_clContexte.m_tabDemandesRessource.back().sNom, L"FEN_A");
}

TEST_F(CGestRessource, AManagerMadeByNameLearnsItsIdentifier) {
  m_env.m_clContexte.m_sBlocRessource = test::sBlocRessource(stBloc(6));
  m_env.m_clContexte.m_eBlocRessource = 0;
  CGestRessourceML cl(nullptr, L"ELEMENT", &m_env.m_clContexte, 0);
  CRecepteur r;
  ASSERT_TRUE(cl.bGetRessource(r, 0, 1, LANGUE_FRANCAIS, nullptr));
  // The name was enough for the first request; the identifier comes from the block that was read.
  EXPECT_EQ(cl.qwGetIdRessource(), 0x1122334455667788ull);
  // Another language needs another block, which forces a second request and shows how the manager
  // now presents itself.
  ASSERT_TRUE(cl.bGetRessource(r, 0, 1, LANGUE_ANGLAIS, nullptr));
  EXPECT_EQ(m_env.m_clContexte.m_tabDemandesRessource.back().sNom, L"");  // now by identifier
  EXPECT_EQ(m_env.m_clContexte.m_tabDemandesRessource.back().nIdentifiant, 0x1122334455667788ull);
  // One block per language asked for: French and English.
  EXPECT_EQ(cl.nGetNbBloc(), 2);
}

TEST_F(CGestRessource, TheContextKeepsOneManagerPerElementAndFile) {
  CContexteExecution& c = m_env.m_clContexte;
  CGestRessourceML* p = c.pclGetGestRessourceML(7, nullptr);
  EXPECT_EQ(c.pclGetGestRessourceML(7, nullptr), p);
  // The two spellings differ only in case and must lead to one manager; otherwise the same file
  // would be loaded twice.
  EXPECT_EQ(c.pclGetGestRessourceMLByName(L"c:/a/fen.wdw", 0), c.pclGetGestRessourceMLByName(L"C:/A/FEN.WDW", 0));
  // One manager for identifier 7 and one for the path, whose two spellings count once.
  EXPECT_EQ(c.nGetNbGestRessourceML(), 2);
  // A file never read: its manager answers not found.
  CRecepteur r;
  _CXErrorModule0 clErreur;
  EXPECT_FALSE(c.bGetRessourceMT(r, L"jamais", 0, LANGUE_FRANCAIS, &clErreur));
  EXPECT_EQ(clErreur.nGetUserErrorCode(), ERR_VM_RESSOURCE_CHARGEMENT);
}

// Threads of one context asking at once for managers never asked before
// (by identifier and by name) while others ask again for the same ones:
// each request gets the one manager of its element, the table stays whole.
TEST_F(CGestRessource, ThreadsAskingForNewManagersAtOnceShareOneTable) {
  // Declared before the threads start and destroyed after they are joined, so it covers the whole
  // concurrent part.
  test::CPlusieursThreads clMT;
  CContexteExecution& c = m_env.m_clContexte;
  constexpr int kNB_THREAD = 6, kNB_DEMANDE = 200;
  // One list per thread, sized beforehand: a thread appends to its own list only, so the lists
  // need no lock and are read after the joins.
  std::vector<std::vector<CGestRessourceML*>> tabVus(kNB_THREAD);
  {
    std::vector<std::thread> tabThread;
    for (int t = 0; t < kNB_THREAD; ++t) {
      // t is captured by value because the loop changes it while threads run; the captured
      // references stay valid since the threads are joined before their targets go.
      tabThread.emplace_back([&c, &tabVus, t] {
        for (int i = 0; i < kNB_DEMANDE; ++i) {
          // Even threads and odd threads ask for the same elements.
          const int n = (t / 2) * kNB_DEMANDE + i;
          // Within a pair the orders are opposite: the even thread asks by identifier first, the
          // odd one by name. Both kinds of creation can thus meet in the table at the same moment.
          CGestRessourceML* p = t % 2 == 0 ? c.pclGetGestRessourceML(static_cast<u64>(1000 + n), nullptr)
                                           : c.pclGetGestRessourceMLByName((L"fen" + std::to_wstring(n)).c_str(), 0);
          tabVus[static_cast<std::size_t>(t)].push_back(p);
          if (t % 2 == 0) {
            // Upper case here and lower case in the odd thread, so the pair also competes over two
            // spellings of one name.
            CGestRessourceML* pNom = c.pclGetGestRessourceMLByName((L"FEN" + std::to_wstring(n)).c_str(), 0);
            tabVus[static_cast<std::size_t>(t)].push_back(pNom);
          } else {
            tabVus[static_cast<std::size_t>(t)].push_back(c.pclGetGestRessourceML(static_cast<u64>(1000 + n), nullptr));
          }
        }
      });
    }
    // Required before the vector goes: destroying a std::thread that is still joinable ends the
    // program.
    for (std::thread& th : tabThread) th.join();
  }
  // Three pairs of 200 elements, each with a manager by identifier and one by name: 1200. A lost
  // or doubled entry would change the count.
  EXPECT_EQ(c.nGetNbGestRessourceML(), 2 * (kNB_THREAD / 2) * kNB_DEMANDE);
  for (int t = 0; t < kNB_THREAD; t += 2) {
    const auto& a = tabVus[static_cast<std::size_t>(t)];
    const auto& b = tabVus[static_cast<std::size_t>(t + 1)];
    ASSERT_EQ(a.size(), b.size());
    // Two entries per request, hence the step of 2. The even list holds identifier then name and
    // the odd list the reverse, so a[i] pairs with b[i + 1]. For t = 2 and i = 4, n is 200 + 2 =
    // 202.
    for (std::size_t i = 0; i < a.size(); i += 2) {
      const int n = (t / 2) * kNB_DEMANDE + static_cast<int>(i / 2);
      EXPECT_EQ(a[i], b[i + 1]) << n;  // by identifier
      EXPECT_EQ(a[i + 1], b[i]) << n;  // by name
      EXPECT_EQ(a[i]->qwGetIdRessource(), static_cast<u64>(1000 + n));
      // (made by whichever thread asked first, in its case form)
      EXPECT_EQ(STR_nCompareW(b[i]->pszGetNom(), (L"Fen" + std::to_wstring(n)).c_str(), 3), 0) << n;
    }
  }
}

// ---- The machine ----------------------------------------------------------------------------

class RessourceVM : public ::testing::Test {
 protected:
  // The project's block holds 1 and 500, the ends of its range; the element's holds 0 and 501 just
  // outside it, and 3 inside it. The text found therefore tells which block was consulted.
  RessourceVM() {
    m_env.m_clGlobal.vbChangeLangue(LANGUE_FRANCAIS);
    // The project's messages (element 0) and those of the treatment's
    // element (identifier 0x55).
    STBlocRessourceEcrit b = stBloc(7);
    b.nIdentifiant = 0;
    b.nPremier = 0;
    b.nMax = 500;
    b.tabTextes = {{1, L"projet 1"}, {500, L"projet 500"}};
    Charge(0, b);
    b.nIdentifiant = 0x55;
    b.nPremier = 0;
    b.tabTextes = {{0, L"code 0"}, {3, L"code 3"}, {501, L"code 501"}};
    b.nMax = 501;
    Charge(0x55, b);
  }
  // Gives the block directly to the manager of that identifier, without a request to the context.
  // A failed ASSERT leaves this helper only, and the constructor goes on.
  void Charge(u64 nId, const STBlocRessourceEcrit& b) {
    const std::string s = test::sBlocRessource(b);
    CSimpleBuffer clBloc(s.data(), static_cast<unsigned long>(s.size()));
    ASSERT_TRUE(m_env.m_clContexte.pclGetGestRessourceML(nId, nullptr)->bChargeBlocRessource(&clBloc, LANGUE_FRANCAIS));
  }
  std::wstring sChaine(const CSLevel& cl) {
    // Type 16 is read as a wide CXYString; another type yields "?", so the comparison fails
    // instead of the value being misread.
    if (cl.wGetTypeMasque() == 16) return reinterpret_cast<const CXYString<wchar_t>*>(cl.pbyGetValeur())->pszGet();
    return L"?";
  }
  // Declaration order matters: the allocator is installed before the environment and the machine
  // are built, and members are destroyed in reverse, so it goes last.
  test::CFakeStrMemAlloc m_clAllocateur;
  test::CInstalleStrMemAlloc m_clInstalle{&m_clAllocateur};
  test::CEnvironnementVM m_env;
  test::CVMTenue m_vm{m_env.pclCreeProjet()};
};

TEST_F(RessourceVM, TheResourceInstructionPushesTheTreatmentsAndAnElementsTexts) {
  // With b:0 the instruction takes only a number and reads the treatment's element, 0x55 here.
  // With b:1, as below, the element's identifier comes first, and 0 is the project.
  test::CProgrammeAsm p(" InstructionRessource b:0 d:3\n Return", 600, "ressource=0x55");
  ASSERT_EQ(p.sErreur(), "");
  // The element must know the context whose managers hold the blocks loaded by the fixture.
  p.pclTraitement()->clGetElementExecution()->m_pclContexte = &m_env.m_clContexte;
  ASSERT_TRUE(p.bExecute(m_vm.pcl()));
  EXPECT_EQ(sChaine(p.clResultat()), L"code 3");
  test::CProgrammeAsm g(" InstructionRessource b:1 q:0 d:500\n Return");
  ASSERT_TRUE(g.bExecute(m_vm.pcl()));
  EXPECT_EQ(sChaine(g.clResultat()), L"projet 500");
  // A missing resource stops the statement with 2504.
  test::CProgrammeAsm m(" InstructionRessource b:1 q:0 d:42\n Return");
  // The run itself still returns true: the failure has to be read from the thread's error.
  ASSERT_TRUE(m.bExecute(m_vm.pcl()));
  EXPECT_EQ(m_env.m_clThread.m_clErreur.nGetUserErrorCode(), ERR_VM_RESSOURCE_ABSENTE);
  // The machine, the thread's error and its exception state are three separate things, reset one
  // by one before the fixture is torn down.
  m_vm->RAZ();
  m_env.m_clThread.m_clErreur.RAZ();
  m_env.m_clThread.m_nEtatException = 0;
}

TEST_F(RessourceVM, MessTraduitTakes1To500FromTheProjectAndTheRestFromTheCode) {
  test::CProgrammeAsm p(" Return", 600, "ressource=0x55");
  p.pclTraitement()->clGetElementExecution()->m_pclContexte = &m_env.m_clContexte;
  auto* pclFrame = new CCodeExec(p.pclTraitement());
  CRecepteur r;
  // No current frame: the local lookup fails.
  EXPECT_FALSE(m_vm->bMessTraduit(r, 0, nullptr));
  ASSERT_TRUE(m_vm->__bBeforeRun(nullptr, pclFrame, 0, 0));
  // Tests both sides of the limits: 0 and 501 go to the code, 1 and 500 to the project.
  for (int n : {0, 501, 1, 500}) EXPECT_TRUE(m_vm->bMessTraduit(r, n, nullptr)) << n;
  EXPECT_EQ(r.m_tab, (std::vector<std::wstring>{L"code 0", L"code 501", L"projet 1", L"projet 500"}));
  // With a frame, a resource found nowhere still succeeds, unfilled.
  r.m_tab.clear();
  // 777 is in neither block. The true result does not mean found; only the untouched receiver
  // shows it.
  EXPECT_TRUE(m_vm->bMessTraduit(r, 777, nullptr));
  EXPECT_TRUE(r.m_tab.empty());
  // By name: "." the project's, empty the code's.
  EXPECT_TRUE(m_vm->bMessTraduit(r, L".", 1, nullptr));
  // Naming the element overrides the rule on ranges: 3 lies within 1 to 500, yet its text comes
  // from the code.
  EXPECT_TRUE(m_vm->bMessTraduit(r, L"", 3, nullptr));
  EXPECT_EQ(r.m_tab, (std::vector<std::wstring>{L"projet 1", L"code 3"}));
  m_vm->__AfterRun();
}

// The binary form of a location the machine gave (one reference released).
std::vector<u8> OctetsLocalisation(ILocalisation* pi) {
  // Takes over the reference and releases it on leaving. The bytes are copied into the returned
  // vector first, so nothing points back to the location or the buffer.
  PtrLocalisation p(pi);
  CGenBuffer clBuffer(64, 1);
  static_cast<CLocalisation*>(pi)->vEcrit(clBuffer);
  return std::vector<u8>(clBuffer.pGetData(), clBuffer.pGetData() + clBuffer.nGetUtilise());
}

// Locations: the running treatment's; without one, the machine's element
// (identifier unknown) or none without an element description; the
// project's (type 0x1001) and a named element's with the description's
// type and location number.
TEST_F(RessourceVM, LocationsNameTheTreatmentOrTheElementAndNoneWithoutEither) {
  CVM* pclVM = m_vm.pcl();
  // Put back at the end, because clElement lives on this test's stack while the machine belongs to
  // the fixture.
  CElementExecution* pclAvant = pclVM->m_pclElementExecution;
  pclVM->m_pclElementExecution = nullptr;
  EXPECT_EQ(pclVM->piGetLocalisationCourante(), nullptr);
  // The first word is the total size, 30. The name's length is at offset 12, here 0, followed by
  // the type 0x1001, eight 0xFF bytes for the unknown identifier and, at offset 26, the location
  // number.
  const std::vector<u8> tabProjetSans = {30, 0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0x01, 0x10, 0, 0,
                                         0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0};
  EXPECT_EQ(OctetsLocalisation(pclVM->piGetLocalisationProjet()), tabProjetSans);
  CElementExecution clElement;
  clElement.m_clNomLogique = L"FEN";
  clElement.m_dwTypeCode = 7;
  clElement.m_nNumeroLocalisation = 12;
  pclVM->m_pclElementExecution = &clElement;
  // The three letters of FEN, one byte each, bring the size from 30 to 33 and shift what follows.
  // Type 7 and number 12 come from clElement.
  const std::vector<u8> tabCourante = {33, 0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0, 3, 0, 'F', 'E', 'N', 7, 0, 0, 0,
                                       0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 12, 0, 0, 0};
  EXPECT_EQ(OctetsLocalisation(pclVM->piGetLocalisationCourante()), tabCourante);
  std::vector<u8> tabProjet = tabProjetSans;
  // Low byte of the location number. It alone changes: the project keeps its own type 0x1001 and
  // does not take the element's 7.
  tabProjet[26] = 12;
  EXPECT_EQ(OctetsLocalisation(pclVM->piGetLocalisationProjet()), tabProjet);
  // The name X and the identifier 5 come from the call, the type 7 and the number 12 from the
  // current element; one letter makes 31 bytes.
  const std::vector<u8> tabNomme = {31, 0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0, 1, 0, 'X', 7, 0, 0, 0,
                                    5, 0, 0, 0, 0, 0, 0, 0, 12, 0, 0, 0};
  EXPECT_EQ(OctetsLocalisation(pclVM->vpiGetLocalisationElement(L"X", 5)), tabNomme);
  // With a running frame: the treatment's location.
  test::CProgrammeAsm p(" Return");
  auto* pclFrame = new CCodeExec(p.pclTraitement());
  // clElement is still set at this point, so the check below also shows that a running frame takes
  // precedence over it.
  ASSERT_TRUE(pclVM->__bBeforeRun(nullptr, pclFrame, 0, 0));
  PtrLocalisation piCourante(pclVM->piGetLocalisationCourante());
  ASSERT_NE(piCourante, nullptr);
  ASSERT_NE(piCourante->vpclGetCLocalisationTraitement(), nullptr);
  EXPECT_EQ(piCourante->vpclGetCLocalisationTraitement()->pclGetTraitement(), p.pclTraitement());
  // Closes the frame opened by __bBeforeRun before the machine gets its former element back.
  pclVM->__AfterRun();
  pclVM->m_pclElementExecution = pclAvant;
}

}  // namespace
}  // namespace vj
