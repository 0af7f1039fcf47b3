// The wrapper of component objects: one wrapper per object, the two sides'
// references and ends, validity and stored errors; and the locks taken
// over component objects.
#include "vm/components/CObjetDINO.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "include/CCtxInfo.h"
#include "include/IDumpMemoire.h"
#include "tests/support/FakeClasseDINO.h"
#include "tests/support/FakeObjetComposanteDINO.h"
#include "tests/support/PlusieursThreads.h"
#include "util/errors/CXError.h"
#include "vm/classes/CSectionCritiqueDINO.h"
#include "vm/components/CGestComposante.h"
#include "vm/module/ErrorDef0.h"
#include "vm/objects/CKLObjetComposante.h"
#include "vm/variables/CInfoVariable.h"

namespace vj {
namespace {

using test::CFakeObjetComposanteDINO;

class ObjetDINO : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_clRegistre.bChargeComposante(13, &test::InfoComposanteTST, true));
    m_pclClasse = m_clRegistre.pclGetInfoComposante(13)->pclGetClasse(0);
    ASSERT_NE(m_pclClasse, nullptr);
    CFakeObjetComposanteDINO::s_RemplitType(m_stType, m_pclClasse);
  }
  CGestComposante m_clRegistre;
  CClasseDINOExec* m_pclClasse = nullptr;
  CGestComposante::STTypeDescription m_stType;
  CXError m_clErreur{&gstMyModuleInfo0};
};

TEST_F(ObjetDINO, TwoLookupsGiveOneWrapperCountedTwice) {
  CFakeObjetComposanteDINO clComposante(&m_stType);
  CObjetDINO* pcl1 = CObjetDINO::s_pclGetKLObjetDINO(&clComposante, 1);
  CObjetDINO* pcl2 = CObjetDINO::s_pclGetKLObjetDINO(&clComposante, 1);
  ASSERT_NE(pcl1, nullptr);
  EXPECT_EQ(pcl1, pcl2);
  EXPECT_EQ(pcl1->nGetCompteur(), 2);
  EXPECT_EQ(clComposante.nReferences(), 1);  // one reference for the strong link
  EXPECT_EQ(pcl1->vpclGetClasseDINO(), m_pclClasse);
  EXPECT_EQ(pcl1->eGetType(), 18);
  EXPECT_EQ(pcl1->vwGetFullType(nullptr), 111);
  pcl1->vRelease();
  EXPECT_EQ(clComposante.m_nReleaseContexte, 0);
  pcl2->vRelease();
  // The last reference ends the component side: link cleared, released.
  EXPECT_EQ(clComposante.m_piLien, nullptr);
  EXPECT_EQ(clComposante.m_nReleaseContexte, 1);
  EXPECT_EQ(clComposante.nReferences(), 0);
  EXPECT_EQ(CObjetDINO::s_pclGetKLObjetDINO(static_cast<IObjetComposante*>(nullptr), 1), nullptr);
}

TEST_F(ObjetDINO, AWeakWrapperFoundAgainCostsExactlyOneAddRef) {
  CFakeObjetComposanteDINO clComposante(&m_stType);
  CObjetDINO* pclFaible = CObjetDINO::s_pclGetKLObjetDINO(&clComposante, 0);
  ASSERT_NE(pclFaible, nullptr);
  EXPECT_TRUE(pclFaible->bLienFaible());
  EXPECT_EQ(pclFaible->nGetCompteur(), 0);
  EXPECT_EQ(clComposante.m_nAddRef, 0);
  CObjetDINO* pcl = CObjetDINO::s_pclGetKLObjetDINO(&clComposante, 0);
  EXPECT_EQ(pcl, pclFaible);
  EXPECT_FALSE(pcl->bLienFaible());
  EXPECT_EQ(pcl->nGetCompteur(), 1);
  EXPECT_EQ(clComposante.m_nAddRef, 1);
  pcl->vRelease();
  EXPECT_EQ(clComposante.nReferences(), 0);
}

TEST_F(ObjetDINO, AnEndingComponentDestroysAWeakWrapperAndLeavesAStrongOneReleased) {
  {
    CFakeObjetComposanteDINO clComposante(&m_stType);
    CObjetDINO* pcl = CObjetDINO::s_pclGetKLObjetDINO(&clComposante, 0);
    ASSERT_NE(pcl, nullptr);
    clComposante.Termine();  // the weak wrapper goes (the leak checker sees it)
  }
  CFakeObjetComposanteDINO clComposante(&m_stType);
  CObjetDINO* pcl = CObjetDINO::s_pclGetKLObjetDINO(&clComposante, 1);
  clComposante.Termine();
  EXPECT_EQ(pcl->vpiGetObjetComposante(), nullptr);
  const CInfoVariable clVariable(L"oBoite");
  EXPECT_EQ(CObjetDINO::s_eVerifieValidite(pcl, &clVariable, &m_clErreur, 0), CObjetDINO::kOBJET_INVALIDE);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), ERR_VM_OBJET_DINO_LIBERE);
  EXPECT_NE(std::wstring(m_clErreur.pszGetUserMessage()).find(L"oBoite"), std::wstring::npos);
  EXPECT_EQ(CObjetDINO::s_eVerifieValidite(pcl, nullptr, nullptr, CObjetDINO::kMODE_ABSENCE_AUTORISEE),
            CObjetDINO::kOBJET_LIBERE);
  pcl->vRelease();
  EXPECT_EQ(clComposante.m_nReleaseContexte, 0);  // nothing left to release
}

TEST_F(ObjetDINO, ANeverAllocatedObjectReports3301AndANullOneMayBeAllowed) {
  const CInfoVariable clVariable(L"oRien");
  EXPECT_EQ(CObjetDINO::s_eVerifieValidite(nullptr, &clVariable, &m_clErreur, 0), CObjetDINO::kOBJET_INVALIDE);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 3301u);
  EXPECT_NE(std::wstring(m_clErreur.pszGetUserMessage()).find(L"oRien"), std::wstring::npos);
  CXError clVierge(&gstMyModuleInfo0);
  EXPECT_EQ(CObjetDINO::s_eVerifieValidite(nullptr, nullptr, &clVierge, CObjetDINO::kMODE_ABSENCE_AUTORISEE),
            CObjetDINO::kOBJET_NULL);
  EXPECT_EQ(clVierge.eGetErrorLevel(), CXError::ERRORLEVEL_NONE);
}

TEST_F(ObjetDINO, AStoredErrorComesBackWithItsMessageInFrontAndATolerantOneSparesReads) {
  CFakeObjetComposanteDINO clComposante(&m_stType);
  CObjetDINO* pcl = CObjetDINO::s_pclGetKLObjetDINO(&clComposante, 1);
  CXError clComposant(&gstMyModuleInfo0);
  clComposant.SetUserError(&gstMyModuleInfo0, ERR_VM_PROPRIETE);
  pcl->vNotifieErreurInstance(nullptr, 1, &clComposant);  // tolerated for reads
  ASSERT_NE(pcl->vpclGetErreur(), nullptr);
  EXPECT_EQ(pcl->vpclGetErreur()->eGetErrorLevel(), CXError::ERRORLEVEL_3);
  EXPECT_EQ(CObjetDINO::s_eVerifieValidite(pcl, nullptr, &m_clErreur, CObjetDINO::kMODE_LECTURE),
            CObjetDINO::kOBJET_VALIDE);
  // A write reports it, with 5798 (no variable) in front.
  EXPECT_EQ(CObjetDINO::s_eVerifieValidite(pcl, nullptr, &m_clErreur, 0), CObjetDINO::kOBJET_INVALIDE);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), static_cast<unsigned>(ERR_VM_PROPRIETE));
  const std::wstring sSans = m_clErreur.pszGetUserMessage();
  EXPECT_NE(sSans.find(L"Boite"), std::wstring::npos) << sSans;
  // 5770 with the variable and class.
  const CInfoVariable clVariable(L"oBoite");
  m_clErreur.RAZ();
  EXPECT_TRUE(pcl->bErreur(&clVariable, &m_clErreur, 0));
  const std::wstring sAvec = m_clErreur.pszGetUserMessage();
  EXPECT_NE(sAvec.find(L"oBoite"), std::wstring::npos) << sAvec;
  EXPECT_NE(sAvec, sSans);
  // Not tolerated any more: reads fail too; without an error object the
  // answer alone.
  pcl->vNotifieErreurInstance(nullptr, 0, &clComposant);
  EXPECT_TRUE(pcl->bErreur(nullptr, nullptr, CObjetDINO::kMODE_LECTURE));
  pcl->LibereErreur();
  EXPECT_FALSE(pcl->bErreur(nullptr, nullptr, 0));
  pcl->vRelease();
}

TEST_F(ObjetDINO, LibereInstanceReleasesTheComponentAtOnce) {
  CFakeObjetComposanteDINO clComposante(&m_stType);
  CObjetDINO* pcl = CObjetDINO::s_pclGetKLObjetDINO(&clComposante, 1);
  CObjetDINO* pclAutre = CObjetDINO::s_pclGetKLObjetDINO(&clComposante, 1);
  pcl->LibereInstance(nullptr);
  EXPECT_EQ(clComposante.m_nReleaseContexte, 1);
  EXPECT_EQ(clComposante.m_nLiberationExplicite, 1);
  EXPECT_EQ(CObjetDINO::s_eVerifieValidite(pclAutre, nullptr, &m_clErreur, 0), CObjetDINO::kOBJET_INVALIDE);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), ERR_VM_OBJET_DINO_LIBERE);
  pclAutre->vRelease();
}

TEST_F(ObjetDINO, TheRecordItemClassGetsTheValueWrapperAndTheNativeObjectNeedsItsOwnType) {
  CObjetDINO* pcl = CObjetDINO::s_pclAlloue(m_pclClasse, static_cast<signed char>(1));
  EXPECT_EQ(dynamic_cast<CObjetDINOValeur*>(pcl), nullptr);
  pcl->vRelease();
  int nNatif = 5;
  CFakeObjetComposanteDINO clComposante(&m_stType, &nNatif);
  CObjetDINO* pclLie = CObjetDINO::s_pclGetKLObjetDINO(&clComposante, 1);
  void* p = nullptr;
  EXPECT_TRUE(pclLie->vbGetObjetC(p, &m_stType, 0, &m_clErreur));
  EXPECT_EQ(p, &nNatif);
  CGestComposante::STTypeDescription stAutre;
  CFakeObjetComposanteDINO::s_RemplitType(stAutre, m_pclClasse);
  EXPECT_FALSE(pclLie->vbGetObjetC(p, &stAutre, 0, &m_clErreur));
  EXPECT_EQ(p, nullptr);
  EXPECT_NE(m_clErreur.eGetErrorLevel(), CXError::ERRORLEVEL_NONE);
  pclLie->vRelease();
}

TEST_F(ObjetDINO, OrphanAdoptionIsToldFromVersion8) {
  CFakeObjetComposanteDINO clComposante(&m_stType);
  CObjetDINO* pcl = CObjetDINO::s_pclGetKLObjetDINO(&clComposante, 1);
  pcl->vNotifieInstanceOrpheline();
  EXPECT_TRUE(pcl->bOrphelin());
  clComposante.m_nVersion = 7;
  pcl->AvantAdoptionOrpheline(nullptr, nullptr);
  EXPECT_EQ(clComposante.m_nAdoption, 0);
  EXPECT_FALSE(pcl->bAutoriseCopieCollectionVersTableau());
  clComposante.m_nVersion = 8;
  pcl->AvantAdoptionOrpheline(nullptr, nullptr);
  EXPECT_EQ(clComposante.m_nAdoption, 1);
  EXPECT_FALSE(pcl->bOrphelin());
  pcl->vRelease();
}

// ---- Locks ------------------------------------------------------------------------------

// Whether another thread can take the wrapper's mutex now.
bool bLibreAilleurs(CObjetDINO* pcl) {
  bool b = false;
  std::thread t([&] {
    b = pcl->bEssaieEntrer();
    if (b) pcl->Sort();
  });
  t.join();
  return b;
}

// A wrapper made for a component object that already has one (a class
// whose objects come from one global object hands the same object to every
// allocation) is that one: one wrapper per component object, the given
// reference kept as the link's when the wrapper was weak, else given back.
TEST_F(ObjetDINO, AllocatingForAnObjectThatHasAWrapperGivesThatWrapper) {
  for (const bool bFaible : {false, true}) {
    const std::string sCas = bFaible ? "weak" : "strong";
    CFakeObjetComposanteDINO clComposante(&m_stType);
    CObjetDINO* pclPremier = CObjetDINO::s_pclGetKLObjetDINO(&clComposante, bFaible ? 0 : 1);
    ASSERT_NE(pclPremier, nullptr);
    clComposante.vAddRef();  // the reference the maker gives with the object
    CObjetDINO* pcl = CObjetDINO::s_pclAlloue(m_pclClasse, &clComposante);
    EXPECT_EQ(pcl, pclPremier) << sCas;
    EXPECT_EQ(clComposante.m_piLien, static_cast<IKLObjetComposante*>(pclPremier)) << sCas;
    EXPECT_FALSE(pcl->bLienFaible()) << sCas;
    EXPECT_EQ(pcl->nGetCompteur(), bFaible ? 1 : 2) << sCas;
    EXPECT_EQ(clComposante.nReferences(), 1) << sCas;  // the link's one
    if (!bFaible) pclPremier->vRelease();
    if (pcl != pclPremier) pclPremier->vRelease();
    pcl->vRelease();
    EXPECT_EQ(clComposante.m_piLien, nullptr) << sCas;
    EXPECT_EQ(clComposante.nReferences(), 0) << sCas;
  }
  // An object without a wrapper gets a new one, which takes the reference.
  CFakeObjetComposanteDINO clComposante(&m_stType);
  clComposante.vAddRef();
  CObjetDINO* pcl = CObjetDINO::s_pclAlloue(m_pclClasse, &clComposante);
  ASSERT_NE(pcl, nullptr);
  EXPECT_EQ(clComposante.m_piLien, static_cast<IKLObjetComposante*>(pcl));
  EXPECT_EQ(pcl->nGetCompteur(), 1);
  EXPECT_EQ(clComposante.nReferences(), 1);
  pcl->vRelease();
  EXPECT_EQ(clComposante.nReferences(), 0);
}

// A component object that reported an error and lost its owner before the
// language met it carries the link the machine's factory made for it, of
// another kind than the wrapper: the wrapper made for it then takes the
// link over, with the error (level 3) and the orphan state, and ends the
// other link; a lookup or an allocation alike.
TEST_F(ObjetDINO, AWrapperTakesOverTheLinkTheFactoryMadeBeforeIt) {
  for (const bool bAllocation : {false, true}) {
    const std::string sCas = bAllocation ? "allocation" : "lookup";
    CFakeObjetComposanteDINO clComposante(&m_stType);
    IKLObjetComposante* piAncien = CKLObjetComposante::s_piAssocie(&clComposante);
    ASSERT_NE(piAncien, nullptr);
    ASSERT_EQ(clComposante.m_piLien, piAncien);
    CXError clErreur(&gstMyModuleInfo0);
    clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_PROPRIETE);
    piAncien->vNotifieErreurInstance(nullptr, 0, &clErreur);
    piAncien->vNotifieInstanceOrpheline();
    CObjetDINO* pcl = nullptr;
    if (bAllocation) {
      clComposante.vAddRef();
      pcl = CObjetDINO::s_pclAlloue(m_pclClasse, &clComposante);
    } else {
      pcl = CObjetDINO::s_pclGetKLObjetDINO(&clComposante, 1);
    }
    ASSERT_NE(pcl, nullptr) << sCas;
    EXPECT_EQ(clComposante.m_piLien, static_cast<IKLObjetComposante*>(pcl)) << sCas;
    EXPECT_EQ(pcl->vpiGetObjetComposante(), &clComposante) << sCas;
    EXPECT_EQ(pcl->nGetCompteur(), 1) << sCas;
    EXPECT_EQ(clComposante.nReferences(), 1) << sCas;
    EXPECT_TRUE(pcl->bOrphelin()) << sCas;
    ASSERT_NE(pcl->vpclGetErreur(), nullptr) << sCas;
    EXPECT_EQ(pcl->vpclGetErreur()->nGetUserErrorCode(), static_cast<unsigned>(ERR_VM_PROPRIETE)) << sCas;
    EXPECT_EQ(pcl->vpclGetErreur()->eGetErrorLevel(), CXError::ERRORLEVEL_3) << sCas;
    // Found again: the same wrapper.
    CObjetDINO* pcl2 = CObjetDINO::s_pclGetKLObjetDINO(&clComposante, 1);
    EXPECT_EQ(pcl2, pcl) << sCas;
    pcl2->vRelease();
    pcl->vRelease();
    EXPECT_EQ(clComposante.m_piLien, nullptr) << sCas;
    EXPECT_EQ(clComposante.nReferences(), 0) << sCas;
  }
}

// A component object whose link cannot be read: its component throws.
class CComposanteQuiLeve final : public IObjetComposante {
 public:
  int vAddRef() override { return 1; }
  int vRelease() override { return 1; }
  IObjetBase* vpiGetObjetBase() override { return nullptr; }
  void* vpGetObjetC() override { return nullptr; }
  ITypeDescription* vpiGetTypeReel() override { return nullptr; }
  IKLObjetComposante* vpiGetKLObjetComposante() override { throw std::runtime_error("link"); }
  void vSetKLObjetComposante(IKLObjetComposante*) override {}
  IObjetComposante* vpiGetObjetSynchronisation() override { return this; }
  void vNotifieLiberationExplicite() override {}
  bool vbGetObjetC(void*& p, ITypeDescription*, int, CXError*) override {
    p = nullptr;
    return false;
  }
  void* vpGetSafeObjetC(ITypeDescription*) override { return nullptr; }
  bool vbEgaliteObjet(IObjetComposante* pi) override { return pi == this; }
  int veDumpMemoire(const wchar_t*, IDumpMemoire*, void*&) override { return 0; }
  void vCopie(CCtxInfo*, CXError*, IObjetComposante*) override {}
  void vNotifieErreurInstance(IVM*, CXError*, int) override {}
  void vNotifieInstanceOrpheline() override {}
};

// A section over a list whose later guard throws while it is found leaves
// the guards it had locked free, and their references given back.
TEST_F(ObjetDINO, ASectionOverAListLeavesNoLockWhenAComponentThrows) {
  struct {
    CFakeObjetComposanteDINO a;  // the lower address: locked first
    CComposanteQuiLeve b;
  } st{CFakeObjetComposanteDINO(&m_stType), {}};
  ASSERT_LT(reinterpret_cast<std::uintptr_t>(static_cast<IObjetComposante*>(&st.a)),
            reinterpret_cast<std::uintptr_t>(static_cast<IObjetComposante*>(&st.b)));
  CObjetDINO* pcl = CObjetDINO::s_pclGetKLObjetDINO(&st.a, 1);
  ASSERT_NE(pcl, nullptr);
  const std::vector<IObjetComposante*> tab{&st.a, &st.b};
  EXPECT_THROW(CSectionCritiqueDINO cl(tab, nullptr), std::runtime_error);
  EXPECT_EQ(pcl->nGetCompteur(), 1);
  bool bLibre = false;
  std::thread([&] {
    bLibre = pcl->bEssaieEntrer();
    if (bLibre) pcl->Sort();
  }).join();
  EXPECT_TRUE(bLibre);
  pcl->vRelease();
}

// A memory dump that records the blocks declared to it.
class CDumpMemoireNote final : public IDumpMemoire {
 public:
  struct STBloc {
    const void* p;
    int nZone;
    unsigned long long nTaille;
    std::wstring sNom;
    int nExtra;
  };
  int vnGetVersionIDumpMemoire() override { return 1; }
  void vDeclareMemoire_OBSOLETE(const void* p, int nZone, unsigned long long n, const wchar_t* psz,
                                const wchar_t*) override {
    vpDeclareMemoireEx(p, nZone, n, psz, 0);
  }
  void vDeclareUtilisation(const void*, const void*, int) override {}
  void* vpDeclareMemoire(const void* p, int nZone, unsigned long long n, const wchar_t* psz) override {
    return vpDeclareMemoireEx(p, nZone, n, psz, 0);
  }
  void* vpDeclareMemoire_KLTYPE(const void* p, int, const wchar_t*) override { return const_cast<void*>(p); }
  void* vpDeclareMemoire_CAny(const CAny* pcl, const wchar_t*) override { return const_cast<CAny*>(pcl); }
  void* vpDeclareMemoireEx(const void* p, int nZone, unsigned long long n, const wchar_t* psz, int nExtra) override {
    m_tab.push_back({p, nZone, n, psz != nullptr ? psz : L"", nExtra});
    return const_cast<void*>(p);
  }
  std::vector<STBloc> m_tab;
};

// A component declaring its object's memory through the wrapper: one block
// of zone kind 10 at the component object, of the size and name given,
// tagged with the class (low half) and the component (high half) of the
// type description; the component object comes back.
TEST_F(ObjetDINO, AComponentsMemoryIsDeclaredAsOneTaggedBlockOfItsObject) {
  CFakeObjetComposanteDINO clComposante(&m_stType);
  CObjetDINO* pcl = CObjetDINO::s_pclGetKLObjetDINO(&clComposante, 1);
  ASSERT_NE(pcl, nullptr);
  CDumpMemoireNote clDump;
  IKLObjetComposante* piLien = pcl;
  EXPECT_EQ(piLien->vpDumpMemoireDINO(&clComposante, &m_stType, 48, L"oBoite", &clDump),
            static_cast<void*>(static_cast<IObjetComposante*>(&clComposante)));
  ASSERT_EQ(clDump.m_tab.size(), 1u);
  EXPECT_EQ(clDump.m_tab[0].p, static_cast<const void*>(static_cast<IObjetComposante*>(&clComposante)));
  EXPECT_EQ(clDump.m_tab[0].nZone, 10);
  EXPECT_EQ(clDump.m_tab[0].nTaille, 48u);
  EXPECT_EQ(clDump.m_tab[0].sNom, L"oBoite");
  EXPECT_EQ(clDump.m_tab[0].nExtra, (m_pclClasse->nGetComposante() << 16) | m_pclClasse->nGetClasse());
  // Without a dump nothing is declared and the object still comes back.
  EXPECT_EQ(piLien->vpDumpMemoireDINO(&clComposante, &m_stType, 48, L"oBoite", nullptr),
            static_cast<void*>(static_cast<IObjetComposante*>(&clComposante)));
  pcl->vRelease();
}

// An object held by two threads: one thread's component reports errors on
// it and a copy gives them back while the other checks the object's
// validity, which copies the stored error; the error is never read while
// it is replaced (the sanitizer sees an error read after its end).
TEST_F(ObjetDINO, AValidityCheckNeverReadsAStoredErrorBeingReplaced) {
  CFakeObjetComposanteDINO clComposante(&m_stType);
  CObjetDINO* pcl = CObjetDINO::s_pclGetKLObjetDINO(&clComposante, 1);
  ASSERT_NE(pcl, nullptr);
  test::CPlusieursThreads clMT;
  constexpr int kTOURS = 20000;
  std::atomic<int> nMauvais{0};
  std::thread clComposant([&] {
    CXError clErreur(&gstMyModuleInfo0);
    clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_PROPRIETE);
    for (int i = 0; i < kTOURS; ++i) {
      pcl->vNotifieErreurInstance(nullptr, 0, &clErreur);
      if (i % 2 == 0) pcl->LibereErreur();
    }
  });
  std::thread clLecteur([&] {
    for (int i = 0; i < kTOURS; ++i) {
      CXError clErreur(&gstMyModuleInfo0);
      const int e = CObjetDINO::s_eVerifieValidite(pcl, nullptr, &clErreur, 0);
      if (e == CObjetDINO::kOBJET_INVALIDE && clErreur.nGetUserErrorCode() != ERR_VM_PROPRIETE) ++nMauvais;
      if (e != CObjetDINO::kOBJET_INVALIDE && e != CObjetDINO::kOBJET_VALIDE) ++nMauvais;
    }
  });
  clComposant.join();
  clLecteur.join();
  EXPECT_EQ(nMauvais.load(), 0);
  pcl->vRelease();
}

TEST_F(ObjetDINO, TwoThreadsTakingTwoObjectsInOppositeOrdersBothFinish) {
  test::CPlusieursThreads clMT;
  CFakeObjetComposanteDINO clA(&m_stType);
  CFakeObjetComposanteDINO clB(&m_stType);
  CObjetDINO* pclA = CObjetDINO::s_pclGetKLObjetDINO(&clA, 1);
  CObjetDINO* pclB = CObjetDINO::s_pclGetKLObjetDINO(&clB, 1);
  std::atomic<int> nFini{0};
  auto Travail = [&](CObjetDINO* pcl1, CObjetDINO* pcl2) {
    for (int i = 0; i < 2000; ++i) {
      CSectionCritiqueDINO cl;
      cl.__EntreSection(pcl1, nullptr, pcl2, nullptr);
    }
    ++nFini;
  };
  std::thread t1(Travail, pclA, pclB);
  std::thread t2(Travail, pclB, pclA);
  t1.join();
  t2.join();
  EXPECT_EQ(nFini.load(), 2);
  EXPECT_EQ(pclA->nGetCompteur(), 1);
  pclA->vRelease();
  pclB->vRelease();
}

TEST_F(ObjetDINO, ThreeObjectsSharingAGuardLockItThreeTimes) {
  CFakeObjetComposanteDINO clGarde(&m_stType);
  CObjetDINO* pclGarde = CObjetDINO::s_pclGetKLObjetDINO(&clGarde, 1);
  CFakeObjetComposanteDINO tab[3] = {CFakeObjetComposanteDINO(&m_stType), CFakeObjetComposanteDINO(&m_stType),
                                     CFakeObjetComposanteDINO(&m_stType)};
  for (auto& cl : tab) cl.m_piGarde = &clGarde;
  {
    CSectionCritiqueDINO cl({&tab[0], &tab[1], &tab[2]}, nullptr);
    ASSERT_EQ(cl.nGetNbObjet(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(cl.pclGetObjet(i), pclGarde);
    EXPECT_EQ(pclGarde->nGetCompteur(), 4);
    EXPECT_FALSE(bLibreAilleurs(pclGarde));
    cl.SortSection();
    EXPECT_EQ(cl.nGetNbObjet(), 0);
    EXPECT_TRUE(bLibreAilleurs(pclGarde));
    cl.SortSection();  // leaving twice is harmless
  }
  EXPECT_EQ(pclGarde->nGetCompteur(), 1);
  // The guard's wrapper is what a guarded object's section takes.
  CObjetDINO* pclFils = CObjetDINO::s_pclGetKLObjetDINO(&tab[0], 1);
  CObjetDINO* pcl = pclFils->pclGetObjetSectionCritique();
  EXPECT_EQ(pcl, pclGarde);
  pcl->vRelease();
  pclFils->vRelease();
  pclGarde->vRelease();
}

TEST_F(ObjetDINO, ASectionGivenBackDuringACallLeavesNoLockHeld) {
  CFakeObjetComposanteDINO clComposante(&m_stType);
  CObjetDINO* pcl = CObjetDINO::s_pclGetKLObjetDINO(&clComposante, 1);
  {
    CSectionCritiqueDINO clSection;
    clSection.EntreSection(pcl);
    EXPECT_FALSE(bLibreAilleurs(pcl));
    CCtxAppel clCtx(nullptr, &clSection);
    EXPECT_EQ(clCtx.m_nTaille, 32u);
    // The component gives the locks back through its call context.
    static_cast<IKLObjetComposante*>(pcl)->vLibereSectionCritique(&clCtx);
    EXPECT_TRUE(bLibreAilleurs(pcl));
  }
  EXPECT_TRUE(bLibreAilleurs(pcl));
  EXPECT_EQ(pcl->nGetCompteur(), 1);
  pcl->vRelease();
}

TEST_F(ObjetDINO, TheLastReferenceDroppedByASectionEndsTheWrapperAfterItsUnlock) {
  CFakeObjetComposanteDINO clComposante(&m_stType);
  CObjetDINO* pcl = CObjetDINO::s_pclGetKLObjetDINO(&clComposante, 1);
  CSectionCritiqueDINO clSection;
  clSection.EntreSection(pcl);
  pcl->vRelease();  // the section's reference is the last one now
  EXPECT_EQ(clComposante.m_nReleaseContexte, 0);
  clSection.SortSection();
  EXPECT_EQ(clComposante.m_nReleaseContexte, 1);
}

}  // namespace
}  // namespace vj

namespace vj {
namespace {

// The call context components read: after its table, the size word 32, the
// machine, the attribute list, the call part and three zero words; the
// call part of a CCtxAppel: the machine, four words -1, a word 0, a byte
// 1, a byte 0, the section held, a word 0.
TEST(ContexteAppel, TheContextCarriesItsSizeWordAndItsCallPart) {
  IVM* piVM = reinterpret_cast<IVM*>(0x1000);
  CCtxInfo clInfo(piVM);
  EXPECT_EQ(clInfo.m_nTaille, 32u);
  EXPECT_EQ(CCtxInfo::kTAILLE, 32u);
  EXPECT_EQ(clInfo.piGetVM(), piVM);
  EXPECT_EQ(clInfo.m_pclListeAttribut, nullptr);
  EXPECT_EQ(clInfo.m_pstAppel, nullptr);
  for (std::uint32_t n : clInfo.m_tabReserve) EXPECT_EQ(n, 0u);
  CSectionCritiqueDINO clSection;
  CCtxAppel clAppel(piVM, &clSection);
  EXPECT_EQ(clAppel.m_nTaille, 32u);
  ASSERT_NE(clAppel.m_pstAppel, nullptr);
  const CCtxInfo::STPartieAppel& st = *clAppel.m_pstAppel;
  EXPECT_EQ(st.piVM, piVM);
  for (std::int32_t n : st.tabMoinsUn) EXPECT_EQ(n, -1);
  EXPECT_EQ(st.nZero, 0);
  EXPECT_EQ(st.byUn, 1);
  EXPECT_EQ(st.byZero, 0);
  EXPECT_EQ(st.pclSection, &clSection);
  EXPECT_EQ(st.nZeroFin, 0);
  for (std::uint32_t n : clAppel.m_tabReserve) EXPECT_EQ(n, 0u);
}

}  // namespace
}  // namespace vj
