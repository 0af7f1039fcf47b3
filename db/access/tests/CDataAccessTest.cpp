// What the files and the table kinds ask of a data access: its name, its
// context's id, its description, its flags, the table manager's count and
// its critical section.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <cwchar>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "db/access/CDataAccess.h"
#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "tests/support/ErreurDe.h"
#include "tests/support/FakeInfoLocale.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/ValeursAny.h"
#include "util/any/CAny.h"
#include "util/any/CAny_Intern.h"
#include "util/errors/CXError.h"
#include "util/containers/CHashTableBounce.h"
#include "util/strings/CKLBIN.h"

namespace vj {

namespace {

using test::nErreurDe;

TEST(DataAccess, ContextIdAndDescription) {
  CContext clContexte(12);
  CDataAccessParameters clParametres;
  clParametres.dwAddRef();  // the test's own
  CDataAccess cl(L"CLIENT", &clParametres, &clContexte);
  EXPECT_EQ(clParametres.dwGetRefCount(), 2u);  // and the access's
  EXPECT_STREQ(cl.pszGetName(), L"CLIENT");
  EXPECT_EQ(cl.nGetContextID(), 12u);
  EXPECT_EQ(cl.vpclGetContext(), &clContexte);
  EXPECT_EQ(cl.pclGetParameters(), &clParametres);
  EXPECT_FALSE(cl.bNullSupported());
  auto* pclDesc = new CTableDesc();
  pclDesc->m_bNull = true;
  cl.SetTableDesc(pclDesc);
  EXPECT_EQ(cl.pclGetTableDesc(), pclDesc);
  EXPECT_EQ(pclDesc->dwGetRefCount(), 1u);
  EXPECT_TRUE(cl.bNullSupported());
  EXPECT_EQ(cl.piGetTableDesc(), static_cast<ITableDesc*>(pclDesc));
  EXPECT_FALSE(cl.bRepeatableReadSupported());
  pclDesc->SetOptionWord(pclDesc->nGetOptionWord() | (1u << 23));
  EXPECT_TRUE(cl.bRepeatableReadSupported());
  EXPECT_EQ(cl.vpszGetPassword(), nullptr);
  cl.xHSurErreur(0x4, 1, L"Proc", nullptr);  // kept by the parameters
  ASSERT_NE(clParametres.GetOnErrorCall(4), nullptr);
  EXPECT_EQ(clParametres.GetOnErrorCall(4)->sProcedure, L"Proc");
  EXPECT_EQ(cl.GetOnErrorCall(4), clParametres.GetOnErrorCall(4));
  CDataAccess clSeul(7);
  EXPECT_EQ(clSeul.piGetTableDesc(), nullptr);
  EXPECT_EQ(clSeul.GetOnErrorCall(4), nullptr);
  EXPECT_EQ(clSeul.nGetContextID(), 7u);
  EXPECT_STREQ(clSeul.pszGetName(), L"");
}

TEST(DataAccess, ANewAccessIsOutOfFileNotFoundAndAscending) {
  CDataAccess cl(L"T", nullptr, nullptr);
  EXPECT_TRUE(cl.bGetHEnDehors());
  EXPECT_FALSE(cl.bGetHTrouve());
  EXPECT_EQ(cl.eGetBrowseOrder(), CDataAccess::kHORDRE_ASCENDANT);
  EXPECT_FALSE(cl.vbQuery());
  EXPECT_EQ(cl.vxdwGetCharset(), 0u);
  cl.SetHTrouve(true);
  cl.SetHEnDehors(false);
  EXPECT_TRUE(cl.bGetHTrouve());
  EXPECT_FALSE(cl.bGetHEnDehors());
  EXPECT_FALSE(cl.bIntegrityDisconnected());
  cl.DisconnectIntegrity();
  EXPECT_TRUE(cl.bIntegrityDisconnected());
  EXPECT_FALSE(cl.bTerminated());
  cl._vTerminate();
  cl._vTerminate();
  EXPECT_TRUE(cl.bTerminated());
}

// A view's filling thread reads the integrity cut of the access it adds
// through while the program's thread writes the access's other state bits
// (a read's new-record mark, the language's search flag): the reader sees
// the cut as set, each time, and the writer's bits stay its own (under
// ThreadSanitizer: no report).
TEST(DataAccess, TheIntegrityCutReadOnAnotherThreadIsApartFromTheStateBitsWritten) {
  struct STCas {
    const char* pszCas;
    bool bCoupee;
    bool bRechercheKL;  // the writer's bit: the search flag, else the new-record mark
  };
  for (const STCas& c : {STCas{"cut, new-record mark", true, false}, STCas{"connected, new-record mark", false, false},
                         STCas{"cut, search flag", true, true}, STCas{"connected, search flag", false, true}}) {
    SCOPED_TRACE(c.pszCas);
    CDataAccess cl(L"T", nullptr, nullptr);
    if (c.bCoupee) cl.DisconnectIntegrity();
    constexpr int kTOURS = 20000;
    int nVus = 0;
    std::thread clLecteur([&] {
      for (int i = 0; i < kTOURS; ++i) nVus += cl.bIntegrityDisconnected() == c.bCoupee ? 1 : 0;
    });
    int nBits = 0;
    for (int i = 0; i < kTOURS; ++i) {
      const bool b = (i & 1) == 0;
      if (c.bRechercheKL) {
        cl.vSetActiveKLSearch(b);
        nBits += cl.bActiveKLSearch() == b ? 1 : 0;
      } else {
        if (b)
          cl.SetNewRecordMark();
        else
          cl.ClearNewRecordMark();
        nBits += cl.bNewRecord() == b ? 1 : 0;
      }
    }
    clLecteur.join();
    EXPECT_EQ(nVus, kTOURS);
    EXPECT_EQ(nBits, kTOURS);
    EXPECT_EQ(cl.bIntegrityDisconnected(), c.bCoupee);
  }
}

TEST(DataAccess, AnswersOfTheBaseThatTheKindsReplace) {
  CDataAccess cl(L"T", nullptr, nullptr);
  EXPECT_TRUE(cl.vbTableVirtualMoveSupported());
  cl.SetSourceType(18);
  EXPECT_TRUE(cl.vbTableVirtualMoveSupported());
  cl.SetSourceType(4);
  EXPECT_FALSE(cl.vbTableVirtualMoveSupported());
  EXPECT_EQ(cl.vpclCastToDataAccess(), &cl);
  EXPECT_EQ(cl.vpclCastToTableAccess(), nullptr);
  EXPECT_EQ(nErreurDe([&] { cl.vxpclCheckCastToTableAccess(); }), 72326u);
  EXPECT_EQ(nErreurDe([&] { cl.vxExecuteSQLCommand(L"SELECT 1"); }), 72327u);
  bool bEnCours = true;
  EXPECT_EQ(cl.vxllNbEnrWhileFilling(&bEnCours), 0);
  EXPECT_FALSE(bEnCours);
  std::vector<CDataAccess*> tab;
  EXPECT_FALSE(cl.vbInitCommonDataAccess(&tab));
  ASSERT_EQ(tab.size(), 1u);
  EXPECT_EQ(tab[0], &cl);
}

TEST(DataAccess, CacheModeForcesTheTablesCache) {
  const struct {
    int nMode;
    bool bFlag;
    int nAttendu;
  } cas[] = {{0, false, 0}, {0, true, 1}, {1, true, 1}, {2, false, 2}, {3, true, 2}};
  for (const auto& c : cas) {
    CDataAccess cl(L"T", nullptr, nullptr, c.nMode);
    EXPECT_EQ(cl._eGetCacheTableOption(c.bFlag), c.nAttendu) << c.nMode << c.bFlag;
  }
}

TEST(DataAccess, TheTableManagersCount) {
  auto* pcl = new CDataAccess(L"T", nullptr, nullptr);
  pcl->AddTMRef();
  pcl->AddTMRef();
  pcl->AddTMRef();
  EXPECT_EQ(pcl->dwTMRelease(), 2);
  EXPECT_EQ(pcl->dwTMRelease(), 1);
  EXPECT_EQ(pcl->dwTMRelease(), 0);  // destroyed (the sanitizer sees a leak otherwise)
  // The empty access of a copy is held once by its table manager.
  auto* pclCopie = new CDataAccess();
  pclCopie->AddTMRef();
  EXPECT_EQ(pclCopie->dwTMRelease(), 1);
  EXPECT_EQ(pclCopie->dwTMRelease(), 0);
}

TEST(DataAccess, CriticalSectionOnlyWhileAnotherThreadFillsTheAccess) {
  CDataAccess cl(L"T", nullptr, nullptr);
  EXPECT_TRUE(cl.bTryEnterCritical());
  cl._IncreaseCritical();  // nothing without a section
  EXPECT_EQ(cl.nLeaveCritical(), 0);
  cl.InitCriticalSection();
  EXPECT_FALSE(cl.bTryEnterCritical());
  const auto bAutreEntre = [&cl] {
    std::atomic<bool> b{false};
    std::thread t([&] {
      cl._IncreaseCritical();
      b = true;
      cl._DecreaseCritical();
    });
    t.join();
    return b.load();
  };
  cl._IncreaseCritical();
  cl._IncreaseCritical();
  EXPECT_EQ(cl.nLeaveCritical(), 2);
  EXPECT_TRUE(bAutreEntre());  // left entirely
  cl.EnterCriticalTurn(2);
  cl._DecreaseCritical();
  cl._DecreaseCritical();
  EXPECT_TRUE(bAutreEntre());  // two entries, two exits: free again
  cl.TermCriticalSection();
  EXPECT_TRUE(cl.bTryEnterCritical());
}

// The holder's nested entries keep every other thread out until its last
// exit, whatever their depth; a thread that does not hold the section
// leaves nothing; a thread that held it and gave it back is kept out in
// turn while another holds it; left and entered again, the depth stands.
TEST(DataAccess, TheHoldersNestedEntriesKeepTheOthersOutUntilItsLastExit) {
  using namespace std::chrono_literals;
  CDataAccess cl(L"T", nullptr, nullptr);
  cl.InitCriticalSection();
  for (int i = 0; i < 3; ++i) cl._IncreaseCritical();
  std::atomic<int> nEtape{0};
  std::atomic<int> nQuitte{-1};
  const auto Attend = [&nEtape](int n) {
    while (nEtape.load() < n) std::this_thread::yield();
  };
  std::thread t([&] {
    nQuitte = cl.nLeaveCritical();  // held by the other thread: nothing
    cl._IncreaseCritical();
    nEtape = 1;
    cl._IncreaseCritical();
    cl._DecreaseCritical();
    cl._DecreaseCritical();
    nEtape = 2;
    // Free: entered again, held until step 3.
    cl._IncreaseCritical();
    nEtape = 3;
    Attend(4);
    cl._DecreaseCritical();
    Attend(5);
    cl._IncreaseCritical();  // held again by the other thread
    nEtape = 6;
    cl._DecreaseCritical();
  });
  std::this_thread::sleep_for(30ms);
  EXPECT_EQ(nEtape.load(), 0);
  cl._DecreaseCritical();
  cl._DecreaseCritical();
  std::this_thread::sleep_for(30ms);
  EXPECT_EQ(nEtape.load(), 0);  // one level left
  cl._DecreaseCritical();
  Attend(3);
  EXPECT_EQ(nQuitte.load(), 0);
  // Held by the other thread again: this one waits for it.
  std::atomic<bool> bEntre{false};
  std::thread t2([&] {
    cl._IncreaseCritical();
    bEntre = true;
    cl._DecreaseCritical();
  });
  std::this_thread::sleep_for(30ms);
  EXPECT_FALSE(bEntre.load());
  nEtape = 4;
  t2.join();
  EXPECT_TRUE(bEntre.load());
  // This thread holds it, two levels, leaves and enters again.
  cl._IncreaseCritical();
  cl._IncreaseCritical();
  EXPECT_EQ(cl.nLeaveCritical(), 2);
  cl.EnterCriticalTurn(2);
  nEtape = 5;
  std::this_thread::sleep_for(30ms);
  EXPECT_EQ(nEtape.load(), 5);  // the former holder is kept out
  cl._DecreaseCritical();
  std::this_thread::sleep_for(30ms);
  EXPECT_EQ(nEtape.load(), 5);
  cl._DecreaseCritical();
  t.join();
  EXPECT_EQ(nEtape.load(), 6);
  cl.TermCriticalSection();
}

// The error a fill ended with is answered as a copy until the next fill
// starts, whichever thread asks; no fill, a clean end or a fill running:
// none. A reader on another thread sees the error of a fill that ended
// before its question.
TEST(DataAccess, TheFillsErrorIsAnsweredUntilTheNextFillStarts) {
  CDataAccess cl(L"T", nullptr, nullptr);
  auto nErreur = [&cl] {
    std::unique_ptr<CXError> pcl(cl.vpclGetLastFillingError());
    return pcl != nullptr ? pcl->nGetUserErrorCode() : 0u;
  };
  CXError clErreur(&gstMyModuleInfo7);
  clErreur.SetUserError(&gstMyModuleInfo7, 72117);
  struct STCas {
    const char* pszCas;
    bool bCommence;
    bool bFinit;
    const CXError* pclFin;
    unsigned int nAttendu;
  };
  const STCas tab[] = {
      {"never filled", false, false, nullptr, 0u},
      {"ended with an error", true, true, &clErreur, 72117u},
      {"a fill running after it", true, false, nullptr, 0u},
      {"ended clean", false, true, nullptr, 0u},
      {"ended with an error again", true, true, &clErreur, 72117u},
  };
  for (const STCas& st : tab) {
    SCOPED_TRACE(st.pszCas);
    if (st.bCommence) cl.StartFilling();
    if (st.bFinit) cl.EndFilling(st.pclFin);
    EXPECT_EQ(nErreur(), st.nAttendu);
    EXPECT_EQ(nErreur(), st.nAttendu);  // the access keeps its own
  }
  // Ended on a filling thread, asked on this one once the fill is over.
  std::atomic<bool> bFini{false};
  std::thread t([&] {
    cl.StartFilling();
    cl.EndFilling(&clErreur);
    bFini.store(true, std::memory_order_release);
  });
  while (!bFini.load(std::memory_order_acquire)) std::this_thread::yield();
  EXPECT_EQ(nErreur(), 72117u);
  t.join();
  cl.StartFilling();
  cl.EndFilling(nullptr);
  EXPECT_EQ(nErreur(), 0u);
}

TEST(DataAccess, NamesAliasAndAbbreviationInUpperCaseWithoutAccents) {
  CDataAccess cl(L"cl\u00e9ment", nullptr, nullptr);
  EXPECT_STREQ(cl.pszGetName(), L"cl\u00e9ment");
  EXPECT_STREQ(cl.vpszGetNAME(), L"CLEMENT");
  EXPECT_STREQ(cl.pszGetAliasNameInQuery(), L"cl\u00e9ment");
  EXPECT_STREQ(cl.pszGetALIASNAMEINQUERY(), L"CLEMENT");
  EXPECT_EQ(cl.pclGetDataAccessInQuery(L"CLEMENT"), &cl);
  EXPECT_EQ(cl.pclGetDataAccessInQuery(L"clement"), nullptr);  // exactly
  cl.xSetAliasNameInQuery(L"c\u00e8");
  cl.__xSetName(L"autre");
  EXPECT_STREQ(cl.vpszGetNAME(), L"AUTRE");
  EXPECT_STREQ(cl.pszGetAliasNameInQuery(), L"c\u00e8");  // set before: kept
  EXPECT_STREQ(cl.pszGetALIASNAMEINQUERY(), L"CE");
  // Named again and again: each name and its standard form replace the
  // last whole, past the string's small room and back, from its own text
  // too; an access named with no alias yet takes the name as its alias.
  const std::wstring sLong = L"\u00e9" + std::wstring(40, L'n');
  const std::wstring sLONG = L"E" + std::wstring(40, L'N');
  const struct {
    const wchar_t* psz;
    const wchar_t* pszNom;
    const wchar_t* pszNOM;
  } noms[] = {{sLong.c_str(), sLong.c_str(), sLONG.c_str()}, {L"b\u00e9", L"b\u00e9", L"BE"},
              {nullptr, L"", L""}, {L"", L"", L""}, {L"client_du_jour", L"client_du_jour", L"CLIENT_DU_JOUR"}};
  for (const auto& c : noms) {
    cl.__xSetName(c.psz);
    EXPECT_STREQ(cl.pszGetName(), c.pszNom);
    EXPECT_STREQ(cl.vpszGetNAME(), c.pszNOM);
    CDataAccess clNeuf(c.psz, nullptr, nullptr);
    EXPECT_STREQ(clNeuf.pszGetName(), c.pszNom);
    EXPECT_STREQ(clNeuf.vpszGetNAME(), c.pszNOM);
    EXPECT_STREQ(clNeuf.pszGetAliasNameInQuery(), c.pszNom);
    EXPECT_STREQ(clNeuf.pszGetALIASNAMEINQUERY(), c.pszNOM);
  }
  cl.__xSetName(cl.pszGetName());
  EXPECT_STREQ(cl.pszGetName(), L"client_du_jour");
  EXPECT_STREQ(cl.vpszGetNAME(), L"CLIENT_DU_JOUR");
  EXPECT_STREQ(cl.pszGetAliasNameInQuery(), L"c\u00e8");
  cl.__xSetName(L"autre");
  const struct {
    const wchar_t* psz;
    const wchar_t* pszAttendu;
  } cas[] = {{L"\u00e9tu", L"ETU"}, {L"abcd", L"ABC"}, {L"x", L"X"}, {L"", L""}, {nullptr, L""}};
  for (const auto& c : cas) {
    cl.SetAbbreviation(L"zzz");
    cl.SetAbbreviation(c.psz);
    EXPECT_EQ(cl.sGetAbbreviation(), c.pszAttendu) << c.pszAttendu;
  }
}

// A locale information whose standard form tells itself apart: every C of
// the default form written K.
class CLocaleEnK : public test::CFakeInfoLocale {
 public:
  int vnMapString(unsigned int nLCID, unsigned int nFlags, wchar_t* pDest, unsigned long nSize,
                  const wchar_t* pSrc, long nSrc) override {
    const int n = test::CFakeInfoLocale::vnMapString(nLCID, nFlags, pDest, nSize, pSrc, nSrc);
    for (unsigned long i = 0; pDest != nullptr && i < nSize && pDest[i] != L'\0'; ++i)
      if (pDest[i] == L'C') pDest[i] = L'K';
    return n;
  }
};

TEST(DataAccess, AnAliasGivenAgainKeepsItsFormUnderTheSameLocaleInformationAndMakesItAgainUnderAnother) {
  // Of static storage: the thread's kept standard forms are found by the
  // locale information's address, which no earlier test's can have had.
  static test::CFakeInfoLocale clDefaut;
  static CLocaleEnK clEnK;
  const test::CInfoLocaleScope clScope(&clDefaut);
  CDataAccess cl(L"cl\u00e9ment", nullptr, nullptr);
  const struct {
    const char* pszCas;
    IInfoLocale* piLocale;
    const wchar_t* pszAlias;
    const wchar_t* pszAliasAttendu;
    const wchar_t* pszFormeAttendue;
  } cas[] = {
      {"the name as its alias, the locale of the opening", &clDefaut, L"cl\u00e9ment", L"cl\u00e9ment", L"CLEMENT"},
      {"another alias", &clDefaut, L"c\u00e7", L"c\u00e7", L"CC"},
      {"the same alias again", &clDefaut, L"c\u00e7", L"c\u00e7", L"CC"},
      {"the same alias under another locale", &clEnK, L"c\u00e7", L"c\u00e7", L"KK"},
      {"the same alias again under that locale", &clEnK, L"c\u00e7", L"c\u00e7", L"KK"},
      {"the same alias back under the first", &clDefaut, L"c\u00e7", L"c\u00e7", L"CC"},
      {"an alias differing by case alone", &clDefaut, L"C\u00e7", L"C\u00e7", L"CC"},
      {"an empty alias: the name", &clDefaut, L"", L"cl\u00e9ment", L""},
      {"none", &clDefaut, nullptr, L"cl\u00e9ment", L""},
      {"the name under another locale", &clEnK, L"cl\u00e9ment", L"cl\u00e9ment", L"KLEMENT"},
      {"the name again under the first", &clDefaut, L"cl\u00e9ment", L"cl\u00e9ment", L"CLEMENT"},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.pszCas);
    const test::CInfoLocaleScope clLocale(c.piLocale);
    cl.xSetAliasNameInQuery(c.pszAlias);
    EXPECT_STREQ(cl.pszGetAliasNameInQuery(), c.pszAliasAttendu);
    EXPECT_STREQ(cl.pszGetALIASNAMEINQUERY(), c.pszFormeAttendue);
    EXPECT_EQ(cl.pclGetDataAccessInQuery(c.pszFormeAttendue), &cl);
  }
  // A name given under another locale, the alias its own: the form the name
  // took there, then made again under the first.
  CDataAccess clAutre(nullptr, nullptr, nullptr);
  {
    const test::CInfoLocaleScope clLocale(&clEnK);
    clAutre.__xSetName(L"c");
  }
  EXPECT_STREQ(clAutre.pszGetALIASNAMEINQUERY(), L"K");
  clAutre.xSetAliasNameInQuery(L"c");
  EXPECT_STREQ(clAutre.pszGetALIASNAMEINQUERY(), L"C");
}

TEST(DataAccess, AnAbbreviationGivenAgainTakesTheFormOfItsTextUnderTheLocaleInformationThatAnswers) {
  // Of static storage: the thread's kept form is found by the locale
  // information's address, which no earlier test's can have had.
  static test::CFakeInfoLocale clDefaut;
  static CLocaleEnK clEnK;
  const std::wstring sPlein(7, L'c');   // the longest text kept
  const std::wstring sPasse(8, L'c');   // past the room: made each time
  const struct {
    const char* pszCas;
    IInfoLocale* piLocale;
    const wchar_t* psz;
    const wchar_t* pszAttendu;
  } cas[] = {
      {"a first text", &clDefaut, L"cli", L"CLI"},
      {"the same text again", &clDefaut, L"cli", L"CLI"},
      {"the same text under another locale", &clEnK, L"cli", L"KLI"},
      {"again under that locale", &clEnK, L"cli", L"KLI"},
      {"back under the first", &clDefaut, L"cli", L"CLI"},
      {"a text the kept one begins with", &clDefaut, L"cl", L"CL"},
      {"the kept one begins with the text", &clDefaut, L"cli", L"CLI"},
      {"a longer text of the same three", &clDefaut, L"clip", L"CLI"},
      {"an accent", &clDefaut, L"\u00e9tu", L"ETU"},
      {"differing by case alone", &clDefaut, L"\u00c9TU", L"ETU"},
      {"the longest text kept", &clDefaut, sPlein.c_str(), L"CCC"},
      {"again", &clDefaut, sPlein.c_str(), L"CCC"},
      {"under the other locale", &clEnK, sPlein.c_str(), L"KKK"},
      {"a text past the room", &clEnK, sPasse.c_str(), L"KKK"},
      {"again under the first", &clDefaut, sPasse.c_str(), L"CCC"},
      {"one character", &clDefaut, L"x", L"X"},
      {"empty", &clDefaut, L"", L""},
      {"none", &clDefaut, nullptr, L""},
      {"the first text last", &clEnK, L"cli", L"KLI"},
  };
  CDataAccess cl(L"client", nullptr, nullptr);
  for (const auto& c : cas) {
    SCOPED_TRACE(c.pszCas);
    const test::CInfoLocaleScope clLocale(c.piLocale);
    cl.SetAbbreviation(c.psz);
    EXPECT_EQ(cl.sGetAbbreviation(), c.pszAttendu);
    // A new access given the same text answers the same.
    CDataAccess clNeuf(L"autre", nullptr, nullptr);
    clNeuf.SetAbbreviation(c.psz);
    EXPECT_EQ(clNeuf.sGetAbbreviation(), c.pszAttendu);
  }
}

TEST(DataAccess, TheAliasAnAccessTookFromItsNameStaysThatNameThroughRenamesAndCopies) {
  // Each step is done to an access and to its copy (made at that step, then
  // given the steps after it too): both answer the alias, its form and the
  // match of a form the steps' rules give, past the strings' small room and
  // within it.
  const std::wstring sLong = L"cl\u00e9" + std::wstring(30, L'n');
  const std::wstring sLONG = L"CLE" + std::wstring(30, L'N');
  enum eETAPE { kNOM, kALIAS };
  const struct {
    const char* pszCas;
    eETAPE e;
    const wchar_t* psz;
    const wchar_t* pszAlias;  // expected after the step
    const wchar_t* pszALIAS;
  } cas[] = {
      {"made under a long name", kNOM, sLong.c_str(), sLong.c_str(), sLONG.c_str()},
      {"renamed: the alias stays the first name", kNOM, L"b\u00e9", sLong.c_str(), sLONG.c_str()},
      {"renamed again: still the first", kNOM, L"x", sLong.c_str(), sLONG.c_str()},
      {"given the name it has as alias", kALIAS, L"x", L"x", L"X"},
      {"renamed: that alias stays", kNOM, L"y\u00e8", L"x", L"X"},
      {"an empty alias: the name read, no form", kALIAS, L"", L"y\u00e8", L""},
      {"renamed with no alias: the new name is the alias", kNOM, L"d\u00e9j\u00e0", L"d\u00e9j\u00e0", L"DEJA"},
      {"renamed: it stays", kNOM, sLong.c_str(), L"d\u00e9j\u00e0", L"DEJA"},
      {"renamed from its own name", kNOM, nullptr, L"d\u00e9j\u00e0", L"DEJA"},
  };
  CDataAccess cl(L"", nullptr, nullptr);
  std::vector<std::unique_ptr<CDataAccess>> tabCopies;
  for (const auto& c : cas) {
    SCOPED_TRACE(c.pszCas);
    std::vector<CDataAccess*> tabTous{&cl};
    for (auto& pcl : tabCopies) tabTous.push_back(pcl.get());
    for (CDataAccess* pcl : tabTous) {
      if (c.e == kALIAS)
        pcl->xSetAliasNameInQuery(c.psz);
      else
        pcl->__xSetName(c.psz != nullptr ? c.psz : pcl->pszGetName());  // null: its own name
    }
    CHashTableBounce clCopies(17);
    clCopies.SetHashVal(&CHashTableBounce::dwPtrHashVal);
    clCopies.SetCmp(&CHashTableBounce::nPtrCompare);
    tabCopies.push_back(std::make_unique<CDataAccess>());
    tabCopies.back()->vxCopyContext(nullptr, &cl, &clCopies, nullptr, 0);
    for (CDataAccess* pcl : {&cl, tabCopies.front().get(), tabCopies.back().get()}) {
      EXPECT_STREQ(pcl->pszGetAliasNameInQuery(), c.pszAlias);
      EXPECT_STREQ(pcl->pszGetALIASNAMEINQUERY(), c.pszALIAS);
      EXPECT_EQ(pcl->pclGetDataAccessInQuery(c.pszALIAS), pcl);
      EXPECT_EQ(pcl->pclGetDataAccessInQuery(L"Z"), nullptr);
      pcl->SetNullByRightJoin_OldQueryOptimizer(true);
      EXPECT_TRUE(pcl->vbNullByRightJoin_OldQueryOptimizer(c.pszALIAS));
      EXPECT_FALSE(pcl->vbNullByRightJoin_OldQueryOptimizer(L"Z"));
      pcl->SetNullByRightJoin_OldQueryOptimizer(false);
    }
  }
  EXPECT_STREQ(cl.pszGetName(), sLong.c_str());
}

TEST(DataAccess, SearchFilterAndJoinFlags) {
  CDataAccess cl(L"t", nullptr, nullptr);
  EXPECT_FALSE(cl.bNewFilterOnTable(true));
  cl.SetNewFilterOnTable();
  EXPECT_TRUE(cl.bNewFilterOnTable(false));
  EXPECT_TRUE(cl.bNewFilterOnTable(true));
  EXPECT_FALSE(cl.bNewFilterOnTable(false));
  EXPECT_FALSE(cl.vbSetActiveKLSearch(2, true));  // next: unchanged
  EXPECT_FALSE(cl.bActiveKLSearch());
  EXPECT_FALSE(cl.vbSetActiveKLSearch(1, true));
  EXPECT_TRUE(cl.vbSetActiveKLSearch(0, false));
  EXPECT_FALSE(cl.bActiveKLSearch());
  cl.SetNullByRightJoin_OldQueryOptimizer(true);
  EXPECT_TRUE(cl.vbNullByRightJoin_OldQueryOptimizer(nullptr));
  EXPECT_TRUE(cl.vbNullByRightJoin_OldQueryOptimizer(L"T"));
  EXPECT_FALSE(cl.vbNullByRightJoin_OldQueryOptimizer(L"U"));
}

TEST(DataAccess, TheHoldersEndHandsTheAccessToItsTableManager) {
  CContext clContexte(3);
  auto* pcl = new CDataAccess(L"T", nullptr, &clContexte);
  pcl->AddTMRef();
  pcl->AddTMRef();
  pcl->vAddRef();
  pcl->vAddRef();
  EXPECT_EQ(pcl->dwRelease(), 1u);
  EXPECT_EQ(pcl->dwRelease(), 0u);  // closed: the manager's hold went, the other keeps it
  EXPECT_EQ(pcl->dwGetUseCount(), 0u);
  EXPECT_STREQ(pcl->pszGetName(), L"T");
  EXPECT_EQ(pcl->dwTMRelease(), 0);
  // Held once by its manager, the holders' end destroys it (a leak else).
  auto* pclSeul = new CDataAccess(L"U", nullptr, &clContexte);
  pclSeul->AddTMRef();
  pclSeul->vAddRef();
  pclSeul->vRelease();
}

TEST(DataAccess, TheHoldersCountIsTheObjectsOwnCount) {
  CDataAccess cl(L"T", nullptr, nullptr);
  EXPECT_EQ(cl.dwGetRefCount(), 0u);
  EXPECT_EQ(cl.dwRelease(), 0u);  // no holder: nothing changes
  EXPECT_EQ(cl.dwGetRefCount(), 0u);
  cl.vAddRef();
  cl.vAddRef();
  EXPECT_EQ(cl.dwGetRefCount(), 2u);
  EXPECT_EQ(cl.dwGetUseCount(), 2u);
  EXPECT_EQ(cl.dwRelease(), 1u);
  EXPECT_EQ(cl.dwRelease(), 0u);  // without a context it stays its creator's
  EXPECT_STREQ(cl.pszGetName(), L"T");
  // An error that names the access holds it; its end hands the access to
  // the table manager, whose last hold destroys it (a leak else).
  CContext clContexte(3);
  auto* pclTenue = new CDataAccess(L"U", nullptr, &clContexte);
  pclTenue->AddTMRef();
  {
    CXError clErreur(&gstMyModuleInfo7);
    clErreur.AddInfo(CXError::EIT_DATAACCESS, static_cast<CVJUnknown*>(pclTenue));
    EXPECT_EQ(pclTenue->dwGetRefCount(), 1u);
  }
}

using test::AnyTexteOctets;

// "K", a composed key with duplicates of the two items (each with its
// sort flags), its size fitted to them.
CItem* DataAccessCleComposee(CItem* pclA, u16 wA, CItem* pclB, u16 wB) {
  auto* pclK = new CItem(L"K", CItem::TYPE_BINAIRE, 32);
  pclK->m_wCle = CItem::kCLE_COMPOSEE | CItem::kCLE_DOUBLONS;
  pclK->SetComponent(0, pclA, wA);
  pclK->SetComponent(1, pclB, wB);
  pclK->m_wTypeKL = 28;
  pclK->bCorrectSize();
  return pclK;
}

// An access of Unicode items A and B and K, a composed key of both.
struct CAccesItems {
  CAccesItems() : cl(L"CLIENT", nullptr, nullptr) {
    auto* pclDesc = new CTableDesc();
    u32 nOffset = 0;
    auto Ajoute = [&](CItem* pcl) {
      pcl->m_nOffset = nOffset;
      pcl->m_wTypeKL = 16;
      nOffset += pcl->nGetTailleDisque();
      return pclDesc->pclAddItem(pcl);
    };
    CItem* pclA = Ajoute(new CItem(L"A", CItem::TYPE_UNICODE, 16));
    CItem* pclB = Ajoute(new CItem(L"B", CItem::TYPE_UNICODE, 16));
    pclDesc->pclAddItem(DataAccessCleComposee(pclA, 0, pclB, 0));
    cl.SetTableDesc(pclDesc);
    cl.xAddItemDatasToDataAccess(pclDesc);
  }
  CDataAccess cl;
};

TEST(DataAccess, ItemValuesByNameNumberOrTheLastOneNamed) {
  CAccesItems st;
  CDataAccess& cl = st.cl;
  const struct {
    const wchar_t* pszNom;
    int nAttendu;  // index of the item value, or -error
  } cas[] = {{L"b", 1}, {L"2", 1}, {L"3", 2}, {L"0", -71036}, {L"4", -71036}, {L"X", -71036},
             {L"", -71020}, {nullptr, -71020},
             // Numbers past any int are past the count, not wrapped onto it.
             {L"4294967298", -71036}, {L"-4294967294", -71036}, {L"99999999999999999999", -71036},
             {L" 2", 1}, {L"+3", 2}, {L"2x", 1}, {L"-1", -71036}};
  for (const auto& c : cas) {
    if (c.nAttendu >= 0) {
      EXPECT_EQ(cl.xpclGetItemData(c.pszNom), cl.pclGetNItemData(static_cast<u32>(c.nAttendu))) << c.pszNom;
    } else {
      EXPECT_EQ(nErreurDe([&] { cl.xpclGetItemData(c.pszNom); }), static_cast<unsigned>(-c.nAttendu))
          << (c.pszNom != nullptr ? c.pszNom : L"(none)");
    }
  }
  cl.SetLastItemData(cl.pclGetNItemData(0));
  EXPECT_EQ(cl.xpclGetItemData(nullptr), cl.pclGetNItemData(0));
  EXPECT_EQ(cl.xpclGetItemData(L""), cl.pclGetNItemData(0));
}

// An access of a Unicode text "T" of three characters, an integer "N" that
// is a simple key, and "K", a composed key of both, "T" sorted there by its
// code units.
struct CAccesCles {
  CAccesCles() : cl(L"CLIENT", nullptr, nullptr) {
    auto* pclDesc = new CTableDesc();
    CItem* pclT = pclDesc->pclAddItem(new CItem(L"T", CItem::TYPE_UNICODE, 8));
    CItem* pclN = new CItem(L"N", 4, 4);
    pclN->m_nOffset = pclT->nGetTailleDisque();
    pclN->m_wCle = CItem::kCLE_DOUBLONS;
    pclDesc->pclAddItem(pclN);
    CItem* pclK = DataAccessCleComposee(pclT, CItem::kCLE_TRI_BINAIRE, pclN, 0);
    pclK->m_nIndiceCle = 1;
    pclDesc->pclAddItem(pclK);
    cl.SetTableDesc(pclDesc);
    cl.xAddItemDatasToDataAccess(pclDesc);
  }
  CDataAccess cl;
};

std::vector<u8> DataAccessOctetsDe(const CAny& cl) {
  void* p = nullptr;
  unsigned long n = 0;
  if (cl.pclGetKind()->nGetUtilDataSize(&n) >= 100 || (n != 0 && cl.pclGetKind()->nGetDataAdr(&p) >= 100)) return {};
  const u8* pby = static_cast<const u8*>(p);
  return pby != nullptr ? std::vector<u8>(pby, pby + n) : std::vector<u8>();
}

std::vector<u8> DataAccessOctetsDe(const CKLBIN& cl) {
  return cl.pbyGet() != nullptr ? std::vector<u8>(cl.pbyGet(), cl.pbyGet() + cl.nGetTaille()) : std::vector<u8>();
}

// Texts and key buffers come from a string allocator, which runs dry on
// demand.
class DataAccessCles : public test::CTestAllocateurCompte {};

TEST_F(DataAccessCles, KeyValuesOnlyOfKeysAndWithoutNullComponents) {
  CAccesCles st;
  CDataAccess& cl = st.cl;
  CItem* pclN = cl.pclGetNItemData(1)->pclGetItem();
  CItem* pclK = cl.pclGetNItemData(2)->pclGetItem();
  CAny clT = test::AnyTexte(L"ab");
  CAny clN = test::AnyEntier32(1);
  CAny* apcl[] = {&clT, &clN};
  CAny clCle;
  EXPECT_EQ(nErreurDe([&] { cl.xHConstruitValCle(&clCle, L"T", 2, apcl); }), 71027u);
  EXPECT_EQ(cl.pclGetLastItemData(), cl.pclGetNItemData(0));  // named all the same
  // A simple key has no component to take a value.
  EXPECT_EQ(nErreurDe([&] { cl.xHConstruitValCle(&clCle, L"N", 1, apcl + 1); }), 71033u);
  // The composed value: the text in UTF-16 over its whole stored part, then
  // the integer as it is stored.
  const std::vector<u8> tabValeur{'a', 0, 'b', 0, 0, 0, 0x01, 0x00, 0x00, 0x00};
  EXPECT_EQ(nErreurDe([&] { cl.xHConstruitValCle(&clCle, L"k", 2, apcl); }), 0u);
  EXPECT_EQ(cl.pclGetLastItemData(), cl.pclGetNItemData(2));
  EXPECT_EQ(clCle.nGetTypeCode(), 28);
  EXPECT_EQ(DataAccessOctetsDe(clCle), tabValeur);
  // Its key bytes: the text's code units big-endian in its slot, then the
  // integer as the simple key sorts it, big-endian with the sign bit
  // flipped.
  CKLBIN clOctets;
  pclK->xCalculateKeyValueNoCast(clOctets, &cl, &clCle);
  EXPECT_EQ(DataAccessOctetsDe(clOctets),
            (std::vector<u8>{0x00, 'a', 0x00, 'b', 0x00, 0x00, 0x00, 0x00, 0x80, 0x00, 0x00, 0x01}));
  const std::vector<u8> tabEntier{0x80, 0x00, 0x00, 0x01};
  CKLBIN clSimple;
  pclN->xCalculateKeyValueNoCast(clSimple, &cl, &clN);
  EXPECT_EQ(DataAccessOctetsDe(clSimple), tabEntier);
  // The values one after the other give the same bytes, whatever the buffer
  // held; a single value is the start of the key.
  std::vector<u8> tabOctets{1, 2, 3};
  cl.SetLastItemData(nullptr);
  cl.xHConstruitValCle(&tabOctets, L"K", {clT, clN});
  EXPECT_EQ(tabOctets, tabValeur);
  EXPECT_EQ(cl.pclGetLastItemData(), cl.pclGetNItemData(2));
  cl.xHConstruitValCle(&tabOctets, L"K", {clT});
  EXPECT_EQ(tabOctets, (std::vector<u8>{'a', 0, 'b', 0, 0, 0}));
  EXPECT_EQ(nErreurDe([&] { cl.xHConstruitValCle(&tabOctets, L"T", {clT, clN}); }), 71027u);
  clN.SetNull(true);
  EXPECT_EQ(nErreurDe([&] { cl.xHConstruitValCle(&tabOctets, L"K", {clT, clN}); }), 72339u);
  EXPECT_EQ(nErreurDe([&] { cl.xHConstruitValCle(&clCle, L"K", 2, apcl); }), 72339u);
  EXPECT_EQ(nErreurDe([&] { cl.vxHBuildKeyValueByIndice(&clCle, 3, 2, apcl); }), 71037u);
  // A key buffer refused is a failure, not an empty key.
  clN.SetNull(false);
  CAny clNeuve;
  m_alloc.nAccordees = 0;
  EXPECT_THROW(cl.xHConstruitValCle(&clNeuve, L"K", 2, apcl), std::bad_alloc);
  m_alloc.nAccordees = -1;
}

TEST_F(DataAccessCles, TheRawFormLaysTheComponentsOutInTheWholeKey) {
  // An ANSI text "T" (stored part 5) and an integer "N", composed in "K".
  CDataAccess cl(L"CLIENT", nullptr, nullptr);
  auto* pclDesc = new CTableDesc();
  CItem* pclT = pclDesc->pclAddItem(new CItem(L"T", CItem::TYPE_TEXTE, 6));
  CItem* pclN = pclDesc->pclAddItem(new CItem(L"N", 4, 4));
  auto* pclK = new CItem(L"K", CItem::TYPE_BINAIRE, 32);
  pclK->m_wCle = CItem::kCLE_COMPOSEE | CItem::kCLE_DOUBLONS;
  pclK->SetComponent(0, pclT, 0);
  pclK->SetComponent(1, pclN, 0);
  pclK->bCorrectSize();
  pclDesc->pclAddItem(pclK);
  cl.SetTableDesc(pclDesc);
  cl.xAddItemDatasToDataAccess(pclDesc);
  ASSERT_EQ(pclK->m_nTaille, 9u);
  const i32 n = 1;
  void* p = nullptr;
  cl.xHConstruitValCle(&p, L"k", static_cast<const void*>("ab"), -1, static_cast<const void*>(&n), 4,
                       static_cast<const void*>(nullptr));
  ASSERT_NE(p, nullptr);
  const u8* pby = static_cast<const u8*>(p);
  EXPECT_EQ(std::vector<u8>(pby, pby + 9), (std::vector<u8>{'a', 'b', 0, 0, 0, 0x01, 0x00, 0x00, 0x00}));
  delete[] pby;
  EXPECT_EQ(cl.pclGetLastItemData(), cl.pclGetNItemData(2));
  // The item must be a key, and stays unnamed when it is not.
  EXPECT_EQ(nErreurDe([&] { cl.xHConstruitValCle(&p, L"T", static_cast<const void*>(nullptr)); }), 71027u);
  EXPECT_EQ(cl.pclGetLastItemData(), cl.pclGetNItemData(2));
}

// An access whose reads and opens fail as asked.
class CAccesEchec : public CDataAccess {
 public:
  CAccesEchec() : CDataAccess(L"T", nullptr, nullptr) {}
  enum eECHEC { AUCUN, MEMOIRE, MOTEUR, AUTRE, REMPLISSAGE };
  void xHLit(i64 n, u64 nOptions, int eLock, bool /*b*/) override {
    m_nLu = n;
    m_nOptions = nOptions;
    m_eLock = eLock;
    __Echoue();
  }
  void xHOuvre(int /*eAcces*/, u64 /*nOptions*/, const wchar_t* /*psz*/) override {
    ++m_nOuvertures;
    __Echoue();
  }
  bool vbNeedOpen(int /*eAcces*/, bool /*b*/) const override { return false; }
  void vSetFillingErrorHandled(bool b) override { m_nTraite = b ? 1 : 0; }
  int m_nTraite = -1;
  CDataAccess* m_pclRemplie = nullptr;
  eECHEC m_eEchec = AUCUN;
  i64 m_nLu = 0;
  u64 m_nOptions = 0;
  int m_eLock = -1;
  int m_nOuvertures = 0;

 private:
  void __Echoue() const {
    switch (m_eEchec) {
      case MEMOIRE: throw std::bad_alloc();
      case MOTEUR: xThrowError(27, 99, 71027u, L"A", L"T");
      case AUTRE: throw std::runtime_error("x");
      case REMPLISSAGE: {
        _CXErrorModule7 cl;
        cl.SetUserError(&gstMyModuleInfo7, 71027u, L"A", L"T");
        cl.AddInfo(CXError::EIT_DATAACCESS, static_cast<CVJUnknown*>(m_pclRemplie));
        throw cl;
      }
      case AUCUN: break;
    }
  }
};

TEST(DataAccess, EntriesOfTheSqlEngineNeverRaise) {
  CAccesEchec cl;
  EXPECT_STREQ(cl.pszGetSQLCode(), L"");
  cl.vxSetSQLCode(L"SELECT A FROM T");
  EXPECT_STREQ(cl.pszGetSQLCode(), L"SELECT A FROM T");
  CXError clErreur(&gstMyModuleInfo7);
  EXPECT_TRUE(cl.bHLit(7, 0x10, &clErreur));
  EXPECT_EQ(cl.m_nLu, 7);
  EXPECT_EQ(cl.m_nOptions, 0x10u | 0x2000000u);  // into the source record
  EXPECT_EQ(cl.m_eLock, 2);
  cl.m_eEchec = CAccesEchec::MEMOIRE;
  EXPECT_FALSE(cl.bHLit(1, 0, &clErreur));
  EXPECT_EQ(clErreur.nGetUserErrorCode(), 72319u);
  EXPECT_EQ(clErreur.eGetErrorLevel(), CXError::ERRORLEVEL_3);
  std::wstring sDebug = clErreur.pszGetDebugMessage();
  EXPECT_NE(sDebug.find(L"##MemoryException##"), std::wstring::npos) << sDebug;
  EXPECT_NE(sDebug.find(L"=27.54"), std::wstring::npos) << sDebug;
  cl.m_eEchec = CAccesEchec::AUTRE;
  CXError clAutre(&gstMyModuleInfo7);
  EXPECT_FALSE(cl.bHLit(1, 0, &clAutre));
  EXPECT_EQ(clAutre.nGetUserErrorCode(), 72326u);
  sDebug = clAutre.pszGetDebugMessage();
  EXPECT_NE(sDebug.find(L"##InternalError##"), std::wstring::npos) << sDebug;
  EXPECT_NE(sDebug.find(L"=27.54"), std::wstring::npos) << sDebug;
  cl.m_eEchec = CAccesEchec::MOTEUR;
  EXPECT_FALSE(cl.bHLit(1, 0, nullptr));  // swallowed without an error object
  // The access whose fill failed hears that its failure is not handled.
  CAccesEchec clRemplie;
  cl.m_pclRemplie = &clRemplie;
  cl.m_eEchec = CAccesEchec::REMPLISSAGE;
  CXError clRemplissage(&gstMyModuleInfo7);
  EXPECT_FALSE(cl.bHLit(1, 0, &clRemplissage));
  EXPECT_EQ(clRemplie.m_nTraite, 0);
  EXPECT_EQ(cl.m_nTraite, -1);
}

TEST(DataAccess, MemoKeyAndIdentifierItemValuesAmongTheItemValues) {
  CAccesItems st;
  CDataAccess& cl = st.cl;
  ASSERT_EQ(cl.tabGetKeyItemData().size(), 1u);
  EXPECT_EQ(cl.tabGetKeyItemData()[0], cl.pclGetNItemData(2));
  EXPECT_TRUE(cl.tabGetMemoItemData().empty());
  EXPECT_EQ(cl.pclGetIdAutoItemData(), nullptr);
  CItem* pclM = cl.pclGetTableDesc()->pclAddItem(new CItem(L"M", CItem::TYPE_MEMO_TEXTE, 8));
  CItem* pclId = cl.pclGetTableDesc()->pclAddItem(new CItem(L"ID", 5, 8));
  pclId->m_nTypeAnalyse = CItem::kANALYSE_IDAUTO;
  pclId->m_wCle = CItem::kCLE_UNIQUE;
  cl.xAddItemData(new CItemData(&cl, pclM));
  cl.xAddItemData(new CItemData(&cl, pclId));
  ASSERT_EQ(cl.tabGetMemoItemData().size(), 1u);
  EXPECT_EQ(cl.tabGetMemoItemData()[0], cl.pclGetNItemData(3));
  ASSERT_EQ(cl.tabGetKeyItemData().size(), 2u);
  EXPECT_EQ(cl.tabGetKeyItemData()[1], cl.pclGetNItemData(4));
  EXPECT_EQ(cl.pclGetIdAutoItemData(), cl.pclGetNItemData(4));
}

TEST(DataAccess, TerminationLetsGoOfTheItemValuesOnce) {
  CAccesItems st;
  st.cl._vTerminate();
  EXPECT_EQ(st.cl.nGetNumItemData(), 0u);
  EXPECT_TRUE(st.cl.tabGetKeyItemData().empty());
  st.cl._vTerminate();
  EXPECT_TRUE(st.cl.bTerminated());
}

TEST(DataAccess, TheInternalOpenKeepsTheUserCode) {
  CAccesEchec cl;
  cl.m_eEchec = CAccesEchec::MOTEUR;
  CXError clInterne(&gstMyModuleInfo7);
  EXPECT_FALSE(cl.bHOuvreInterne(0, 0, nullptr, false, &clInterne));
  EXPECT_EQ(clInterne.nGetUserErrorCode(), 71027u);
  CXError clUtilisateur(&gstMyModuleInfo7);
  EXPECT_FALSE(cl.bHOuvre(0, 0, nullptr, false, &clUtilisateur));
  EXPECT_EQ(clUtilisateur.nGetUserErrorCode(), __nGetUserErrorCodeFromInternalUserErrorCode(71027u, 0));
  EXPECT_NE(clUtilisateur.nGetUserErrorCode(), 71027u);
  EXPECT_EQ(cl.m_nOuvertures, 2);
  // Only when needed: this access needs none.
  EXPECT_TRUE(cl.bHOuvre(0, 0, nullptr, true, &clUtilisateur));
  EXPECT_EQ(cl.m_nOuvertures, 2);
}

}  // namespace

}  // namespace vj
