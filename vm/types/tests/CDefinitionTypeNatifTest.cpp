// Native type definitions: one cached language object per type code, even
// when two threads ask at once; the language type reported by mode and
// options; the time texts as hundredths; reflection that finds nothing or a
// class of another context gives an empty definition with its error.
#include "vm/types/CDefinitionTypeNatif.h"

#include <gtest/gtest.h>

#include "util/any/CAny.h"

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/FakeClasses.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/PlusieursThreads.h"
#include "util/errors/ModuleInfo.h"
#include "util/platform/WinTime.h"
#include "util/values/CDateTimeBase.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/objects/CObjetDefinitionType.h"
#include "vm/objects/COperationReflexion.h"
#include "vm/types/CMemoireKL.h"
#include "vm/types/CTypeCommun.h"

namespace vj {
namespace {

class CDefinitionTypeNatifTest : public test::CTestAllocateurCompte {
 protected:
  // The cache's objects go; one left alive or made twice is a leak that
  // the leak checker reports.
  void TearDown() override {
    // The cache outlives a single test, so it is emptied here, before the base class does its own
    // closing work.
    CMemoireKL::LibereTout();
    CTestAllocateurCompte::TearDown();
  }
  // The native definition a definition object holds (the object keeps it).
  static CDefinitionTypeNatif* pclDefinition(CObjetDefinitionType* pcl) {
    // vpiGetDefinition hands out a reference, given back at once below. The returned pointer
    // therefore holds only as long as the definition object does. An empty definition gives null,
    // and nothing is released.
    ICDefinitionType* pi = pcl->vpiGetDefinition();
    auto* pclNatif = dynamic_cast<CDefinitionTypeNatif*>(pi);
    if (pi != nullptr) pi->vReleaseType();
    return pclNatif;
  }
  // The count of references on a definition object.
  static int nReferences(CObjetDefinitionType* pcl) {
    // vAddRef returns the new count, so one less is the count before the call: an object held by
    // the cache alone goes from 1 to 2, and 1 is reported.
    const int n = pcl->vAddRef() - 1;
    pcl->vRelease();
    return n;
  }
  // Runs a whole request for a type code with no value: reflection fills the constructor object,
  // which then gives up its definition. SANS_REFERENCE means that the caller must not release the
  // result; for a cached type it stays good until TearDown empties the cache.
  static CObjetDefinitionType* pclDemande(u16 wType) {
    CConstructeurDefinitionType cl(nullptr, nullptr);
    CMemoireKL::OperationReflexion(cl, nullptr, CTypeCommun(wType));
    return cl.pclGetDefinition(CConstructeurDefinitionType::SANS_REFERENCE, CConstructeurDefinitionType::GARDE_ERREUR);
  }
  _CXErrorModule0 m_clErreur;
};

TEST_F(CDefinitionTypeNatifTest, TheSameTypeGivesTheSameDefinitionObject) {
  CObjetDefinitionType* pcl1 = pclDemande(8);
  CObjetDefinitionType* pcl2 = pclDemande(8);
  ASSERT_NE(pcl1, nullptr);
  EXPECT_EQ(pcl1, pcl2);
  EXPECT_EQ(nReferences(pcl1), 1);  // the cache's alone
  CDefinitionTypeNatif* pcl = pclDefinition(pcl1);
  ASSERT_NE(pcl, nullptr);
  EXPECT_EQ(pcl->nGetCode(), 8);
  EXPECT_EQ(pcl->veGetType(), 1);
  // A native definition answers false even to its own name.
  EXPECT_FALSE(pcl->vbCompareNom(pcl->vpszGetNom()));
  EXPECT_EQ(pcl->vnGetTaille(), 4);
  CObjetDefinitionType* pcl16 = pclDemande(16);
  EXPECT_NE(pcl16, pcl1);
  EXPECT_EQ(pclDefinition(pcl16)->nGetCode(), 16);
}

TEST_F(CDefinitionTypeNatifTest, TypesWithoutNativeDefinition) {
  for (int n : {15, 18, 29, 30, 110, 152, 159, 200}) EXPECT_FALSE(CDefinitionTypeNatif::s_bTypeNatifDefinition(n)) << n;
  for (int n : {0, 8, 14, 16, 19, 28, 53, 81, 134, 137, 150, 151}) {
    EXPECT_TRUE(CDefinitionTypeNatif::s_bTypeNatifDefinition(n)) << n;
  }
  // Nothing found: user error 3310 and an empty definition all the same.
  CConstructeurDefinitionType cl(nullptr, &m_clErreur);
  CMemoireKL::OperationReflexion(cl, nullptr, CTypeCommun(18));
  // AVEC_REFERENCE makes this reference the test's own, which is why a vRelease closes the test,
  // unlike the requests made through pclDemande.
  CObjetDefinitionType* pcl = cl.pclGetDefinition(CConstructeurDefinitionType::AVEC_REFERENCE,
                                                  CConstructeurDefinitionType::GARDE_ERREUR);
  ASSERT_NE(pcl, nullptr);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 3310u);
  EXPECT_EQ(pcl->vpiGetDefinition(), nullptr);
  pcl->vRelease();
}

TEST_F(CDefinitionTypeNatifTest, LanguageTypeByModeAndOptions) {
  // The options are static and shared with every other test, so the value found here is put back
  // at the end.
  const u32 dwAvant = CInformationDLL::ms_dwOptions;
  // Code 110 is among those refused in the test above, so the definition is made directly. No
  // cache holds it, and the vReleaseType at the end is what frees it.
  CDefinitionTypeNatif* pcl = new CDefinitionTypeNatif(110);
  CInformationDLL::ms_dwOptions = 0;
  EXPECT_EQ(pcl->vnGetTypeKelvish(3), 16);
  EXPECT_EQ(pcl->vnGetTypeKelvish(1), 16);
  // Any one of these bits is enough to turn modes 1 and 2 from 16 to 19; mode 3 stays at 16.
  for (u32 dw : {0x2u, 0x80u, 0x1000u, 0x8000u, 0x80000u}) {
    CInformationDLL::ms_dwOptions = dw;
    EXPECT_EQ(pcl->vnGetTypeKelvish(1), 19) << dw;
    EXPECT_EQ(pcl->vnGetTypeKelvish(2), 19) << dw;
    EXPECT_EQ(pcl->vnGetTypeKelvish(3), 16) << dw;
  }
  CInformationDLL::ms_dwOptions = dwAvant;
  pcl->vReleaseType();
}

TEST_F(CDefinitionTypeNatifTest, TwoThreadsFillingOneEntryShareOneDefinition) {
  test::CPlusieursThreads clMT;
  // A starting gate: each thread adds one, then spins until all eight have arrived, so that the
  // requests fall close together on an unfilled entry. The number of threads must equal
  // tab.size(), or the spin never ends.
  std::atomic<int> nPret{0};
  std::vector<CObjetDefinitionType*> tab(8);
  std::vector<std::thread> tabThreads;
  for (std::size_t i = 0; i < tab.size(); ++i) {
    // i is captured by value because the loop goes on changing it. Each thread writes its own slot
    // of a vector that is not resized, so no lock is needed.
    tabThreads.emplace_back([&, i] {
      ++nPret;
      while (nPret.load() < static_cast<int>(tab.size())) {
      }
      tab[i] = pclDemande(12);
    });
  }
  for (std::thread& t : tabThreads) t.join();
  for (CObjetDefinitionType* p : tab) EXPECT_EQ(p, tab[0]);
  // The one kept holds the cache's reference alone; one made by a thread
  // that lost went (the leak checker sees one that did not).
  EXPECT_EQ(nReferences(tab[0]), 1);
  EXPECT_EQ(pclDefinition(tab[0])->nGetCode(), 12);
}

TEST_F(CDefinitionTypeNatifTest, TimeTextsAsHundredths) {
  struct Cas {
    const char* psz;
    int n;
  };
  // "123456" is 12 h 34 min 56 s: 45296 seconds, so 4529600 hundredths. A seventh digit counts
  // tenths (7 adds 70), an eighth hundredths (78 adds 78). Missing digits count as zero: "12" is
  // 43200 seconds, so 4320000.
  const Cas tab[] = {{"123456", 4529600}, {"1234567", 4529670}, {"12345678", 4529678},
                     {"000000", 0},       {"12", 4320000},      {"", 0}};
  for (const Cas& c : tab) {
    // -1 is no expected result, so a call that left n untouched would show even in the rows that
    // expect 0.
    int n = -1;
    EXPECT_EQ(CDateTimeBase::nHeureVersEntier(c.psz, &n), 0);
    EXPECT_EQ(n, c.n) << c.psz;
    const std::wstring w(c.psz, c.psz + std::char_traits<char>::length(c.psz));
    n = -1;
    CDateTimeBase::nHeureVersEntier(w.c_str(), &n);
    EXPECT_EQ(n, c.n) << c.psz;
  }
  _SYSTEMTIME st{};
  st.wHour = 9;
  st.wMinute = 5;
  st.wSecond = 7;
  st.wMilliseconds = 42;
  char sz[12];
  // With no zero byte left in the array, the comparisons below hold only if InitHeure writes the
  // terminator itself. A request for 40 characters stops at the nine there are, hhmmssmmm, which
  // fit in the 12 bytes with their terminator.
  std::memset(sz, 'x', sizeof sz);
  CDateTimeBase::InitHeure(&st, sz, 4);
  EXPECT_STREQ(sz, "0905");
  CDateTimeBase::InitHeure(&st, sz, 40);
  EXPECT_STREQ(sz, "090507042");
  CDateTimeBase::InitHeure(&st, sz, 0);
  EXPECT_STREQ(sz, "");
}

// A class declared by another project context than the machine's.
class CClasseAutreContexte : public test::CClasseDeuxMembres {
 public:
  using CClasseDeuxMembres::CClasseDeuxMembres;
  // The object's own address under another type: it is fit to be compared with a context, never to
  // be read through.
  CContexteExecution* vpclGetContexteExecution() const override {
    return reinterpret_cast<CContexteExecution*>(const_cast<CClasseAutreContexte*>(this));
  }
};

TEST_F(CDefinitionTypeNatifTest, ADynamicValueIsDescribedByWhatItHolds) {
  CAny clValeur;
  clValeur.__SetType(8, 0);
  CConstructeurDefinitionType cl(nullptr, &m_clErreur);
  // The request names type 31 but passes the value's address; the answer must be the very object
  // cached for type 8.
  CMemoireKL::OperationReflexion(cl, &clValeur, CTypeCommun(static_cast<u16>(31)));
  CObjetDefinitionType* pcl =
      cl.pclGetDefinition(CConstructeurDefinitionType::SANS_REFERENCE, CConstructeurDefinitionType::GARDE_ERREUR);
  EXPECT_EQ(pcl, pclDemande(8));
}

TEST_F(CDefinitionTypeNatifTest, AClassOfAnotherContextGives3310AndAnEmptyDefinition) {
  auto* pclClasse = new CClasseAutreContexte(L"Autre");
  pclClasse->AddRef();
  CTypeCommun clType(37);
  clType.SetTypeStructure(pclClasse);
  {
    CConstructeurDefinitionType cl(nullptr, &m_clErreur);
    CMemoireKL::OperationReflexion(cl, nullptr, clType);
    EXPECT_EQ(cl.eGetResultat(), COperationReflexion::CONTEXTE_INTERDIT);
    CObjetDefinitionType* pcl = cl.pclGetDefinition(CConstructeurDefinitionType::SANS_REFERENCE,
                                                    CConstructeurDefinitionType::GARDE_ERREUR);
    ASSERT_NE(pcl, nullptr);
    EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 3310u);
    EXPECT_EQ(pcl->vpiGetDefinition(), nullptr);
  }
  // An instance whose destructor has finished: not allocated, 3311.
  {
    CInstanceClasse* pclInstance = new (std::size_t{0}) CInstanceClasse(pclClasse, 1);
    pclInstance->SetEtat(CInstanceClasse::kETAT_DETRUIT);
    unsigned char aby[8];
    // The value of a class type is given as the address of memory that holds the instance pointer,
    // so the pointer's own bytes are copied, not the instance.
    std::memcpy(aby, &pclInstance, sizeof pclInstance);
    CConstructeurDefinitionType cl(nullptr, &m_clErreur);
    // The class still belongs to another context, yet the answer is PAS_ALLOUE: the instance's
    // state prevails. The 3311 checked below replaces the 3310 left in the same error module by
    // the first block.
    CMemoireKL::OperationReflexion(cl, aby, clType);
    EXPECT_EQ(cl.eGetResultat(), COperationReflexion::PAS_ALLOUE);
    cl.pclGetDefinition(CConstructeurDefinitionType::SANS_REFERENCE, CConstructeurDefinitionType::GARDE_ERREUR);
    EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 3311u);
    delete pclInstance;
  }
  // The description lets go of the class while the test's own reference, taken by AddRef, still
  // holds it; that reference goes last.
  clType = CTypeCommun();
  pclClasse->Release();
}

}  // namespace
}  // namespace vj
