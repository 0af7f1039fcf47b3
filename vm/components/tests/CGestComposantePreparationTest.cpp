// The compiler's first preparation (the registry's compilation information),
// and the registry's own queries of a native class,
// against another thread that holds a lock the registry's users take first:
// - the shop's call lock, under which the shop registers a component it
//   loads for the first time and detaches one it unloads: the preparation
//   asks the shop without the registry's lock;
// - a native class's own lock, under which the class builds its
//   description and asks the registry for its names: the preparation builds
//   the classes without the registry's lock.
// Two real threads would otherwise wait for each other for ever.
//
// The preparation is held where it reads the declarations of a component
// (its help text, read under the registry's lock) until the other thread
// holds its lock; the other thread then goes on to the registry, and both
// must end. The two threads run in a child process killed past a bound, so
// that waiting for ever fails the test instead of hanging it.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "include/STKLFonction.h"
#include "tests/support/ComposanteTest.h"
#include "tests/support/FakeClasseDINO.h"
#include "tests/support/PlusieursThreads.h"
#include "tests/support/ProcessusTest.h"
#include "vm/components/CChargeurDLL.h"
#include "vm/components/CClasseDINO.h"
#include "vm/components/CGestComposanteExecution.h"
#include "vm/components/IVisiteurElementKL.h"
#include "vm/components/CLibShop.h"
#include "vm/module/CXErrorModule0.h"

namespace vj {
namespace {

using test::CComposanteTest;
using test::CProcessusEnfant;

// Far beyond any scheduling delay: reaching it means the threads wait for
// each other.
constexpr auto kBORNE = std::chrono::seconds(10);
constexpr int kBORNE_MS = 20000;

// The component the preparation reads: number 2, given by the test, with one
// function.
constexpr int kCOMPOSANTE_LUE = 2;
const STKLFonction gtabFonctionLue[] = {{"Preparee", "Prepared", nullptr, 0, 0, kCOMPOSANTE_LUE, 0, nullptr}};
// The test library, a row of the standard table without file: the
// preparation leaves it out, so that only the other thread loads it.
constexpr int kCOMPOSANTE_CHARGEE = 54;
// The component of native classes (tests/support/FakeClasseDINO.h), also
// left out of what the preparation asks the shop.
constexpr int kCOMPOSANTE_CLASSES = 13;

// Where the two threads meet.
struct STRendezVous {
  std::mutex mtx;
  std::condition_variable cv;
  bool bDansRegistre = false;  // the preparation reads the component's help
  bool bAutreTenu = false;     // the other thread holds its lock
};
STRendezVous* gpstRendezVous = nullptr;

// Under the registry's lock: tells the other thread, then waits until it
// holds its lock (once).
void AttendAutreTenu() {
  STRendezVous* pst = gpstRendezVous;
  if (pst == nullptr) return;
  std::unique_lock<std::mutex> cl(pst->mtx);
  if (pst->bDansRegistre) return;
  pst->bDansRegistre = true;
  pst->cv.notify_all();
  pst->cv.wait_for(cl, kBORNE, [pst] { return pst->bAutreTenu; });
}

// The other thread, once it holds its lock.
void AutreTenu() {
  STRendezVous* pst = gpstRendezVous;
  if (pst == nullptr) return;
  {
    const std::lock_guard<std::mutex> cl(pst->mtx);
    pst->bAutreTenu = true;
  }
  pst->cv.notify_all();
}

void* InfoLue(unsigned int nCode, int) {
  switch (nCode) {
    case 0: return reinterpret_cast<void*>(std::intptr_t{10});
    case 4:
      AttendAutreTenu();
      return const_cast<char*>("aide-preparee.chm");
    case 33: return const_cast<STKLFonction*>(gtabFonctionLue);
    case 34: return reinterpret_cast<void*>(std::intptr_t{1});
    default: return nullptr;
  }
}

// The child's exit codes.
enum eIssue : int {
  ISSUE_OK = 0,
  ISSUE_PREPARATION_ABSENTE = 2,  // the preparation never read the component
  ISSUE_MISE_EN_PLACE = 3,
  ISSUE_PREPARATION = 4,          // the preparation failed or missed the component
  ISSUE_AUTRE = 5,                // the other thread's work did not happen
};

// A registry and a shop that knows the component the preparation reads.
struct STMiseEnPlace {
  CGestComposanteExecution clRegistre;
  CLibShop clShop{3, 17, &clRegistre};
  _CXErrorModule0 clErreur;

  bool bPret() {
    clShop.SetCheminDLL(CComposanteTest::sRepertoire().c_str());
    return clShop.bAddMyself(L"vj210c02.dylib", kCOMPOSANTE_LUE, nullptr, nullptr, &InfoLue, &clErreur) &&
           clRegistre.bChargeComposante(kCOMPOSANTE_LUE, &InfoLue, false);
  }
};

// Runs the preparation on a thread of its own, and fAutre (which calls
// AutreTenu once it holds its lock, then goes on) on this one once the
// preparation is held under the registry's lock; the child's exit code.
template <typename F>
int nPreparationEtAutre(STMiseEnPlace& st, F&& fAutre) {
  STRendezVous stRendezVous;
  gpstRendezVous = &stRendezVous;
  bool bPrepare = false;
  std::thread clPreparation([&] {
    st.clRegistre.InitTableauComposante(st.clShop);
    bPrepare = st.clRegistre.bChargeInformationCompilation(st.clShop);
  });
  int nIssue = ISSUE_OK;
  {
    std::unique_lock<std::mutex> cl(stRendezVous.mtx);
    if (!stRendezVous.cv.wait_for(cl, kBORNE, [&] { return stRendezVous.bDansRegistre; })) {
      nIssue = ISSUE_PREPARATION_ABSENTE;
    }
  }
  if (nIssue == ISSUE_OK) nIssue = fAutre();
  clPreparation.join();
  gpstRendezVous = nullptr;
  // The preparation read the component it was held in.
  const STKLFonction* pstEntree = nullptr;
  int nIdentifiant = -1;
  if (nIssue == ISSUE_OK && (!bPrepare || !st.clRegistre.bChercheFonction(L"Preparee", pstEntree, nIdentifiant) ||
                             pstEntree != &gtabFonctionLue[0])) {
    nIssue = ISSUE_PREPARATION;
  }
  return nIssue;
}

// The child: fScenario(STMiseEnPlace&) with several threads counted.
template <typename F>
int nEnfant(F&& fScenario) {
  const test::CPlusieursThreads clMT;
  CComposanteTest clFake;
  CChargeurDLL::s_Init(nullptr);
  int nIssue = ISSUE_OK;
  {
    STMiseEnPlace st;
    nIssue = st.bPret() ? fScenario(st) : ISSUE_MISE_EN_PLACE;
    st.clShop.TermineDLL();
  }
  CChargeurDLL::s_Term();
  return nIssue;
}

// Runs the child under the bound.
void Verifie(int (*pfnEnfant)()) {
  CProcessusEnfant clEnfant([pfnEnfant] {
    const int n = pfnEnfant();
    CProcessusEnfant::Rapporte(n);
    return n;
  });
  ASSERT_TRUE(clEnfant.bLance());
  const bool bFini = clEnfant.bAttendRapports(1, kBORNE_MS);
  if (!bFini) clEnfant.Tue();
  EXPECT_TRUE(bFini) << "the two threads waited for each other";
  if (bFini) EXPECT_EQ(clEnfant.nAttend(), ISSUE_OK);
}

// A component's first load, or the shop's unload of every library, under
// the shop's call lock held throughout.
int nChargeOuDecharge(bool bDecharge) {
  return nEnfant([bDecharge](STMiseEnPlace& st) {
    PFN_InfoComposante pfn = nullptr;
    if (!st.clShop.bAdd(CComposanteTest::kFICHIER_A, kCOMPOSANTE_CHARGEE, kDLL_LANGAGE, false, false, &st.clErreur) ||
        (bDecharge &&
         !st.clShop.bGetInfoComposante(kCOMPOSANTE_CHARGEE, ILibShop::RECHERCHE_NORMALE, pfn, &st.clErreur))) {
      return static_cast<int>(ISSUE_MISE_EN_PLACE);
    }
    int nIssue = nPreparationEtAutre(st, [&] {
      const CLibShop::CAppel clAppel(&st.clShop);
      AutreTenu();
      if (bDecharge) {
        st.clShop.TermineDLL();
        return static_cast<int>(ISSUE_OK);
      }
      pfn = nullptr;
      const bool b = st.clShop.bGetInfoComposante(kCOMPOSANTE_CHARGEE, ILibShop::RECHERCHE_NORMALE, pfn, &st.clErreur);
      return static_cast<int>(b && pfn != nullptr ? ISSUE_OK : ISSUE_AUTRE);
    });
    // The load registered its component; the unload detached it.
    const CInfoComposante* pclLecteur = st.clRegistre.pclGetInfoComposante(kCOMPOSANTE_CHARGEE);
    const bool bAttendu = pclLecteur != nullptr && pclLecteur->bCharge() &&
                          pclLecteur->pfnGetInfo() == (bDecharge ? nullptr : pfn);
    if (nIssue == ISSUE_OK && !bAttendu) nIssue = ISSUE_AUTRE;
    return nIssue;
  });
}

TEST(PreparationCompilation, AComponentsFirstLoadUnderTheShopsLockMeanwhileEnds) {
  Verifie([] { return nChargeOuDecharge(false); });
}

TEST(PreparationCompilation, TheShopsUnloadUnderItsLockMeanwhileEnds) {
  Verifie([] { return nChargeOuDecharge(true); });
}

// The registry that the classes' lazy builds use, which tells the
// preparation when a class holds its own lock and asks for its names.
class CRegistreSignale final : public CClasseDINOExec::IRegistre {
 public:
  explicit CRegistreSignale(CGestComposante& cl) : m_cl(cl) {}
  ITypeManager* piTypeManager() override { return m_cl.piTypeManager(); }
  bool bChargeToutRegistre() override { return m_cl.bChargeToutRegistre(); }
  CInfoComposante* pclInfoComposante(int nComposante) override { return m_cl.pclInfoComposante(nComposante); }
  void ChargeNomClasse(CClasseDINOExec& cl) override {
    AutreTenu();
    m_cl.ChargeNomClasse(cl);
  }

 private:
  CGestComposante& m_cl;
};

TEST(PreparationCompilation, AClassBuildingItsDescriptionMeanwhileEnds) {
  Verifie([] {
    return nEnfant([](STMiseEnPlace& st) {
      if (!st.clRegistre.bChargeComposante(kCOMPOSANTE_CLASSES, &test::InfoComposanteTST, false)) {
        return static_cast<int>(ISSUE_MISE_EN_PLACE);
      }
      CInfoComposante* pclLecteur = st.clRegistre.pclGetInfoComposante(kCOMPOSANTE_CLASSES);
      CClasseDINOExec* pclClasse = pclLecteur != nullptr ? pclLecteur->pclGetClasse(0) : nullptr;
      if (pclClasse == nullptr || pclClasse->bElementsConstruits()) return static_cast<int>(ISSUE_MISE_EN_PLACE);
      CRegistreSignale clSignale(st.clRegistre);
      CClasseDINOExec::s_SetRegistre(&clSignale);
      // A first use of the class's description on this thread.
      int nIssue = nPreparationEtAutre(st, [pclClasse] {
        pclClasse->ConstruitDescription();
        return static_cast<int>(ISSUE_OK);
      });
      CClasseDINOExec::s_SetRegistre(&st.clRegistre);
      if (nIssue == ISSUE_OK && (!pclClasse->bElementsConstruits() || pclClasse->clGetNom().bEstVide())) {
        nIssue = ISSUE_AUTRE;
      }
      return nIssue;
    });
  });
}

}  // namespace
}  // namespace vj

// ---- The registry's own queries of a class against its first use.
//
// A query that the other libraries make of the registry (the name of a
// class's property, the walk of the classes' elements) while another
// thread uses the class for the first time: that thread holds the class's
// lock and asks the registry for the class's names; the query must not
// hold the registry's lock while it waits for the class's.

// The registry of the lazy builds: holding the class's lock, it tells the
// query to go, leaves it time to reach the class, then asks for the names.
class CRegistreRetenu final : public CClasseDINOExec::IRegistre {
 public:
  explicit CRegistreRetenu(CGestComposante& cl) : m_cl(cl) {}
  ITypeManager* piTypeManager() override { return m_cl.piTypeManager(); }
  bool bChargeToutRegistre() override { return m_cl.bChargeToutRegistre(); }
  CInfoComposante* pclInfoComposante(int nComposante) override { return m_cl.pclInfoComposante(nComposante); }
  void ChargeNomClasse(CClasseDINOExec& cl) override {
    {
      const std::lock_guard<std::mutex> verrou(mtx);
      bTenu = true;
    }
    cv.notify_all();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    m_cl.ChargeNomClasse(cl);
  }

  std::mutex mtx;
  std::condition_variable cv;
  bool bTenu = false;

 private:
  CGestComposante& m_cl;
};

// Visits the properties of the classes and notes the first one's name.
class CVisiteurClasses final : public IVisiteurElementKL {
 public:
  int veVisiteFonction(const STDescElement&) override { return kCONTINUE; }
  int veVisiteConstante(const STDescElement&) override { return kCONTINUE; }
  int veVisiteVariable(const STDescElement&) override { return kCONTINUE; }
  int veVisitePropriete(CGenericProperty&) override { return kCONTINUE; }
  int veVisiteClasse(CClasseDINOExec&) override { return kELEMENTS; }
  int veVisiteProprieteDINO(const STElementDINO& st) override {
    if (sPremiere.empty()) sPremiere = st.sNom;
    return kCONTINUE;
  }
  int veVisiteAccesseurDINO(const STElementDINO&) override { return kCONTINUE; }

  std::wstring sPremiere;
};

// The first property's name of class 0 through the query (0 the name by
// number, 1 the walk).
std::wstring sPremierePropriete(CGestComposante& cl, int eRequete) {
  if (eRequete == 0) return cl.vpszGetNomProprieteDINO(kCOMPOSANTE_CLASSES, 0, 0, 0);
  CVisiteurClasses clVisiteur;
  cl.veVisiteElementFiltre(clVisiteur, 0, 0x100 | 0x200);
  return clVisiteur.sPremiere;
}

int nRequetePendantPremierUsage(int eRequete) {
  return nEnfant([eRequete](STMiseEnPlace& st) {
    if (!st.clRegistre.bChargeComposante(kCOMPOSANTE_CLASSES, &test::InfoComposanteTST, false)) {
      return static_cast<int>(ISSUE_MISE_EN_PLACE);
    }
    CInfoComposante* pclLecteur = st.clRegistre.pclGetInfoComposante(kCOMPOSANTE_CLASSES);
    CClasseDINOExec* pclClasse = pclLecteur != nullptr ? pclLecteur->pclGetClasse(0) : nullptr;
    if (pclClasse == nullptr || pclClasse->bElementsConstruits()) return static_cast<int>(ISSUE_MISE_EN_PLACE);
    CRegistreRetenu clRetenu(st.clRegistre);
    CClasseDINOExec::s_SetRegistre(&clRetenu);
    std::thread clPremierUsage([pclClasse] { pclClasse->ConstruitDescription(); });
    {
      std::unique_lock<std::mutex> cl(clRetenu.mtx);
      clRetenu.cv.wait_for(cl, kBORNE, [&] { return clRetenu.bTenu; });
    }
    const std::wstring sNom = sPremierePropriete(st.clRegistre, eRequete);
    clPremierUsage.join();
    CClasseDINOExec::s_SetRegistre(&st.clRegistre);
    return static_cast<int>(clRetenu.bTenu && sNom == test::gtabNomProprieteTST[0] ? ISSUE_OK : ISSUE_AUTRE);
  });
}

TEST(VerrouClasseRegistre, APropertyNameAskedWhileTheClassIsFirstUsedEnds) {
  Verifie([] { return nRequetePendantPremierUsage(0); });
}

TEST(VerrouClasseRegistre, AWalkOfTheClassesWhileOneIsFirstUsedEnds) {
  Verifie([] { return nRequetePendantPremierUsage(1); });
}

// ---- A component registered with its names at once while a class it
// declares is first used on another thread.
//
// The other thread holds the class's lock (its record came with an earlier
// component) and asks the registry for the class's names; the load, under
// the registry's lock, gives the class its record again and would build its
// elements at once: it builds them when it gives the registry's lock back.

// A second component declaring the class of component 13's first record.
constexpr int kCOMPOSANTE_REDECLARE = 14;
const STKLOClasse* const gtabClasseRedeclaree[] = {&test::gstBoite};
STRendezVous* gpstChargement = nullptr;

void* InfoRedeclare(unsigned int nCode, int) {
  switch (nCode) {
    case 0: return reinterpret_cast<void*>(std::intptr_t{13});
    case 29:
      // Read under the registry's lock: the other thread may now ask it.
      if (STRendezVous* pst = gpstChargement) {
        {
          const std::lock_guard<std::mutex> cl(pst->mtx);
          pst->bDansRegistre = true;
        }
        pst->cv.notify_all();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
      }
      return const_cast<const STKLOClasse**>(gtabClasseRedeclaree);
    case 30: return reinterpret_cast<void*>(std::intptr_t{1});
    default: return nullptr;
  }
}

// The lazy builds' registry: holding the class's lock, it tells the load to
// go and asks for the names once the load holds the registry's lock.
class CRegistreAttendChargement final : public CClasseDINOExec::IRegistre {
 public:
  CRegistreAttendChargement(CGestComposante& cl, STRendezVous& st) : m_cl(cl), m_st(st) {}
  ITypeManager* piTypeManager() override { return m_cl.piTypeManager(); }
  bool bChargeToutRegistre() override { return m_cl.bChargeToutRegistre(); }
  CInfoComposante* pclInfoComposante(int nComposante) override { return m_cl.pclInfoComposante(nComposante); }
  void ChargeNomClasse(CClasseDINOExec& cl) override {
    {
      std::unique_lock<std::mutex> verrou(m_st.mtx);
      m_st.bAutreTenu = true;
      m_st.cv.notify_all();
      m_st.cv.wait_for(verrou, kBORNE, [this] { return m_st.bDansRegistre; });
    }
    m_cl.ChargeNomClasse(cl);
  }

 private:
  CGestComposante& m_cl;
  STRendezVous& m_st;
};

TEST(VerrouClasseRegistre, ALoadWithNamesWhileItsClassIsFirstUsedEnds) {
  Verifie([] {
    return nEnfant([](STMiseEnPlace& st) {
      if (!st.clRegistre.bChargeComposante(kCOMPOSANTE_CLASSES, &test::InfoComposanteTST, false)) {
        return static_cast<int>(ISSUE_MISE_EN_PLACE);
      }
      CInfoComposante* pclLecteur = st.clRegistre.pclGetInfoComposante(kCOMPOSANTE_CLASSES);
      CClasseDINOExec* pclClasse = pclLecteur != nullptr ? pclLecteur->pclGetClasse(0) : nullptr;
      if (pclClasse == nullptr || pclClasse->bElementsConstruits()) return static_cast<int>(ISSUE_MISE_EN_PLACE);
      STRendezVous stRendezVous;
      CRegistreAttendChargement clAttend(st.clRegistre, stRendezVous);
      CClasseDINOExec::s_SetRegistre(&clAttend);
      std::thread clPremierUsage([pclClasse] { pclClasse->ConstruitDescription(); });
      {
        std::unique_lock<std::mutex> cl(stRendezVous.mtx);
        stRendezVous.cv.wait_for(cl, kBORNE, [&] { return stRendezVous.bAutreTenu; });
      }
      gpstChargement = &stRendezVous;
      const bool bCharge = st.clRegistre.bChargeComposante(kCOMPOSANTE_REDECLARE, &InfoRedeclare, true);
      gpstChargement = nullptr;
      clPremierUsage.join();
      CClasseDINOExec::s_SetRegistre(&st.clRegistre);
      const bool bAttendu = bCharge && stRendezVous.bAutreTenu && stRendezVous.bDansRegistre &&
                            pclClasse->bElementsConstruits() && pclClasse->pclGetPropriete(L"nom") != nullptr;
      return static_cast<int>(bAttendu ? ISSUE_OK : ISSUE_AUTRE);
    });
  });
}
