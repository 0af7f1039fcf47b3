// The compiler's first preparation (the registry's compilation information)
// against a component's first load or unload on another thread: the shop
// registers or detaches a component under its call lock, so the
// preparation asks the shop without the registry's lock. Two real threads,
// one preparing while the other holds the shop's call lock to load or
// unload, would otherwise wait for each other for ever.
//
// The preparation is held where it reads the declarations of a component
// (its help text, read under the registry's lock) until the other thread
// holds the shop's call lock; the other thread then loads or unloads, and
// both must end. The two threads run in a child process killed past a
// bound, so that waiting for ever fails the test instead of hanging it.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "include/STKLFonction.h"
#include "tests/support/ComposanteTest.h"
#include "tests/support/PlusieursThreads.h"
#include "tests/support/ProcessusTest.h"
#include "vm/components/CChargeurDLL.h"
#include "vm/components/CGestComposanteExecution.h"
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

// Where the two threads meet.
struct STRendezVous {
  std::mutex mtx;
  std::condition_variable cv;
  bool bDansRegistre = false;  // the preparation reads the component's help
  bool bShopTenu = false;      // the other thread holds the shop's call lock
};
STRendezVous* gpstRendezVous = nullptr;

// Under the registry's lock: tells the other thread, then waits until it
// holds the shop's call lock (once).
void AttendShopTenu() {
  STRendezVous* pst = gpstRendezVous;
  if (pst == nullptr) return;
  std::unique_lock<std::mutex> cl(pst->mtx);
  if (pst->bDansRegistre) return;
  pst->bDansRegistre = true;
  pst->cv.notify_all();
  pst->cv.wait_for(cl, kBORNE, [pst] { return pst->bShopTenu; });
}

void* InfoLue(unsigned int nCode, int) {
  switch (nCode) {
    case 0: return reinterpret_cast<void*>(std::intptr_t{10});
    case 4:
      AttendShopTenu();
      return const_cast<char*>("aide-preparee.chm");
    case 33: return const_cast<STKLFonction*>(gtabFonctionLue);
    case 34: return reinterpret_cast<void*>(std::intptr_t{1});
    default: return nullptr;
  }
}

enum eAction : int { ACTION_CHARGE, ACTION_DECHARGE };

// The child's exit codes.
enum eIssue : int {
  ISSUE_OK = 0,
  ISSUE_PREPARATION_ABSENTE = 2,  // the preparation never read the component
  ISSUE_MISE_EN_PLACE = 3,
  ISSUE_CHARGEMENT = 4,
  ISSUE_PREPARATION = 5,
  ISSUE_DECHARGEMENT = 6,
};

// The two threads; ends with the child's exit code.
int nDeuxThreads(eAction eQuoi) {
  const test::CPlusieursThreads clMT;
  CComposanteTest clFake;
  CChargeurDLL::s_Init(nullptr);
  int nIssue = ISSUE_OK;
  {
    CGestComposanteExecution clRegistre;
    CLibShop clShop(3, 17, &clRegistre);
    clShop.SetCheminDLL(CComposanteTest::sRepertoire().c_str());
    _CXErrorModule0 clErreur;
    PFN_InfoComposante pfn = nullptr;
    if (!clShop.bAddMyself(L"vj210c02.dylib", kCOMPOSANTE_LUE, nullptr, nullptr, &InfoLue, &clErreur) ||
        !clRegistre.bChargeComposante(kCOMPOSANTE_LUE, &InfoLue, false) ||
        !clShop.bAdd(CComposanteTest::kFICHIER_A, kCOMPOSANTE_CHARGEE, kDLL_LANGAGE, false, false, &clErreur) ||
        (eQuoi == ACTION_DECHARGE &&
         !clShop.bGetInfoComposante(kCOMPOSANTE_CHARGEE, ILibShop::RECHERCHE_NORMALE, pfn, &clErreur))) {
      nIssue = ISSUE_MISE_EN_PLACE;
    }
    STRendezVous st;
    gpstRendezVous = &st;
    bool bPrepare = false;
    std::thread clPreparation;
    if (nIssue == ISSUE_OK) {
      clPreparation = std::thread([&] {
        clRegistre.InitTableauComposante(clShop);
        bPrepare = clRegistre.bChargeInformationCompilation(clShop);
      });
      std::unique_lock<std::mutex> cl(st.mtx);
      if (!st.cv.wait_for(cl, kBORNE, [&st] { return st.bDansRegistre; })) nIssue = ISSUE_PREPARATION_ABSENTE;
    }
    if (nIssue == ISSUE_OK) {
      // This thread stands for one that loads or unloads a component through
      // the shop: the shop's call lock is held throughout.
      const CLibShop::CAppel clAppel(&clShop);
      {
        const std::lock_guard<std::mutex> cl(st.mtx);
        st.bShopTenu = true;
      }
      st.cv.notify_all();
      if (eQuoi == ACTION_CHARGE) {
        pfn = nullptr;
        if (!clShop.bGetInfoComposante(kCOMPOSANTE_CHARGEE, ILibShop::RECHERCHE_NORMALE, pfn, &clErreur) ||
            pfn == nullptr) {
          nIssue = ISSUE_CHARGEMENT;
        }
      } else {
        clShop.TermineDLL();
      }
    }
    if (clPreparation.joinable()) clPreparation.join();
    gpstRendezVous = nullptr;
    if (nIssue == ISSUE_OK) {
      // The preparation read the component it was held in; the load
      // registered its component, the unload detached it.
      const STKLFonction* pstEntree = nullptr;
      int nIdentifiant = -1;
      if (!bPrepare || !clRegistre.bChercheFonction(L"Preparee", pstEntree, nIdentifiant) ||
          pstEntree != &gtabFonctionLue[0]) {
        nIssue = ISSUE_PREPARATION;
      }
      const CInfoComposante* pclLecteur = clRegistre.pclGetInfoComposante(kCOMPOSANTE_CHARGEE);
      if (eQuoi == ACTION_CHARGE &&
          (pclLecteur == nullptr || !pclLecteur->bCharge() || pclLecteur->pfnGetInfo() != pfn)) {
        nIssue = ISSUE_CHARGEMENT;
      }
      if (eQuoi == ACTION_DECHARGE && (pclLecteur == nullptr || pclLecteur->pfnGetInfo() != nullptr)) {
        nIssue = ISSUE_DECHARGEMENT;
      }
    }
    clShop.TermineDLL();
  }
  CChargeurDLL::s_Term();
  return nIssue;
}

TEST(RegistreOrdreShop, ThePreparationOfTheCompilerAndALoadOrUnloadUnderTheShopsLockBothEnd) {
  const struct {
    const char* pszNom;
    eAction eQuoi;
  } tabCas[] = {{"a component's first load", ACTION_CHARGE}, {"the shop's unload", ACTION_DECHARGE}};
  for (const auto& c : tabCas) {
    SCOPED_TRACE(c.pszNom);
    CProcessusEnfant clEnfant([&] {
      const int n = nDeuxThreads(c.eQuoi);
      CProcessusEnfant::Rapporte(n);
      return n;
    });
    ASSERT_TRUE(clEnfant.bLance());
    const bool bFini = clEnfant.bAttendRapports(1, kBORNE_MS);
    if (!bFini) clEnfant.Tue();
    EXPECT_TRUE(bFini) << "the two threads waited for each other";
    if (bFini) EXPECT_EQ(clEnfant.nAttend(), ISSUE_OK);
  }
}

}  // namespace
}  // namespace vj
