// The value stack of a machine: its area, the room test at the limit, the
// moves and copies of blocks with their room checks, the slots outside the
// stack, the dynamic values freed at the end of a call and the reset of
// locals.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/support/EchecAllocation.h"
#include "tests/support/EnvironnementVM.h"
#include "util/any/CAny.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/module/ErrorDef0.h"

namespace vj {
namespace {

using test::CVMTenue;

class vmPile : public ::testing::Test {
 protected:
  void TearDown() override {
    EXPECT_EQ(test::CVariableTest::nVivants(), 0);
    EXPECT_EQ(test::CFrameTest::nVivants(), 0);
  }
  static void Entier(CSLevel* p, i32 n) {
    p->SetTypeSimple(8, false);
    p->Ecrit<i32>(n);
  }
  static void Empile(CVM* pclVM, i32 n) { Entier(pclVM->pclEmpileNiveau(), n); }
  static i32 nValeur(const CSLevel* p) { return p->Lit<i32>(); }
  // The bytes not zero in a stack's guard and its first nNiveaux slots.
  static std::size_t nOctetsNonNuls(const CSLevel* pclBase, std::size_t nNiveaux) {
    const auto* pby = reinterpret_cast<const unsigned char*>(pclBase - CVM::kNB_NIVEAU_GARDE);
    std::size_t n = 0;
    for (std::size_t i = 0; i < sizeof(CSLevel) * (nNiveaux + CVM::kNB_NIVEAU_GARDE); ++i) n += pby[i] != 0 ? 1 : 0;
    return n;
  }

  test::CEnvironnementVM m_env;
};

TEST_F(vmPile, AFreshStackHasItsTopAtTheBaseAndFiftySlotsBeyondTheLimit) {
  CVMTenue vm(m_env.pclCreeProjet());
  EXPECT_EQ(CVM::ms_nNbNiveauPile, 1066);
  EXPECT_EQ(vm->pclGetSommetPile(), vm->pclGetDebutPile());
  EXPECT_EQ(vm->pclGetLimitePile() - vm->pclGetDebutPile(), 1016);
  EXPECT_EQ(vm->pclGetFinPile() - vm->pclGetDebutPile(), 1066);
  EXPECT_EQ(vm->nGetNbNiveaux(), 0);
}

// A machine's stack is laid once: asked again while the machine has one,
// nothing moves (its base, its top, what it holds); once given up, the
// next ask lays one anew, at its base.
TEST_F(vmPile, AStackIsLaidOnlyWhenTheMachineHasNone) {
  CVMTenue vm(m_env.pclCreeProjet());
  Empile(vm.pcl(), 7);
  CSLevel* const pclBase = vm->pclGetDebutPile();
  vm->InitialisePileExecution();
  EXPECT_EQ(vm->pclGetDebutPile(), pclBase);
  EXPECT_EQ(vm->nGetNbNiveaux(), 1);
  EXPECT_EQ(nValeur(vm->pclGetNiveau(1)), 7);
  vm->TermineVM();
  EXPECT_EQ(vm->pclGetDebutPile(), nullptr);
  vm->InitialisePileExecution();
  ASSERT_NE(vm->pclGetDebutPile(), nullptr);
  EXPECT_EQ(vm->pclGetSommetPile(), vm->pclGetDebutPile());
  EXPECT_EQ(vm->nGetNbNiveaux(), 0);
}

TEST_F(vmPile, TheRoomTestRefusesExactlyNFreeSlots) {
  CVMTenue vm(m_env.pclCreeProjet());
  for (int nLibre : {1016, 10, 1}) {
    vm->DepileVersNiveau(0);
    while (vm->pclGetLimitePile() - vm->pclGetSommetPile() > nLibre) Empile(vm.pcl(), 0);
    ASSERT_EQ(vm->pclGetLimitePile() - vm->pclGetSommetPile(), nLibre);
    vm->pclGetErreur()->RAZ();
    EXPECT_FALSE(vm->__bAgranditPileNiveau(nLibre - 1));
    EXPECT_EQ(vm->pclGetErreur()->nGetUserErrorCode(), 0u);
    EXPECT_TRUE(vm->__bAgranditPileNiveau(nLibre));
    EXPECT_EQ(vm->pclGetErreur()->nGetUserErrorCode(), ERR_VM_LIMITE_EXECUTION);
    EXPECT_STREQ(vm->pclGetErreur()->pszGetDebugMessage(), L"vm, 15911");
  }
  vm->DepileVersNiveau(0);
}

TEST_F(vmPile, LevelsPopsAndSlotsBelowTheTop) {
  CVMTenue vm(m_env.pclCreeProjet());
  for (i32 i = 1; i <= 5; ++i) Empile(vm.pcl(), i);
  EXPECT_EQ(vm->nGetNbNiveaux(), 5);
  EXPECT_EQ(nValeur(vm->pclGetNiveau(1)), 5);
  EXPECT_EQ(nValeur(vm->pclGetNiveau(5)), 1);
  EXPECT_EQ(vm->pclGetNiveau(6), nullptr);
  EXPECT_EQ(vm->pclGetNiveau(0), nullptr);
  vm->DepileVersNiveau(2);
  EXPECT_EQ(vm->nGetNbNiveaux(), 2);
  vm->DepileVersNiveau(7);
  EXPECT_EQ(vm->nGetNbNiveaux(), 2);
  vm->bDepileNiveau(10);
  EXPECT_EQ(vm->nGetNbNiveaux(), 0);
}

// The inline pops of a call's steps: owned slots (several values) purged
// wherever they lie among plain ones, the popped slots left empty, the
// slots below untouched, no pop past the base; -1 as the start pops one
// more than the count.
TEST_F(vmPile, InlinePopsPurgeTheOwnersAmongPlainSlotsAndStopAtTheBase) {
  const struct {
    const char* pszSlots;  // from the base: 'i' an I4 (its position), 'm' an owned slot of two values
    int n;
    int nDepuis;
    int nNiveau;  // the level after
  } tabCas[] = {
      {"iiii", 2, 0, 2}, {"iimi", 2, 0, 2},  {"imim", 3, 0, 1}, {"mmmm", 4, 0, 0},
      {"imi", 5, 0, 0},  {"iim", 1, -1, 1}, {"mim", 2, -1, 0}, {"mi", 0, 0, 2},
  };
  CVMTenue vm(m_env.pclCreeProjet());
  for (const auto& c : tabCas) {
    const std::string sSlots = c.pszSlots;
    for (std::size_t i = 0; i < sSlots.size(); ++i) {
      if (sSlots[i] == 'm') vm->pclEmpileNiveau()->PrepareRetourMultiple(2);
      else Empile(vm.pcl(), static_cast<i32>(i));
    }
    vm->__DepileNiveauEnLigne(c.n, c.nDepuis);
    ASSERT_EQ(vm->nGetNbNiveaux(), c.nNiveau) << c.pszSlots << " " << c.n;
    const CSLevel* pclBase = vm->pclGetDebutPile();
    for (std::size_t i = 0; i < sSlots.size(); ++i) {
      const CSLevel& cl = pclBase[i];
      if (static_cast<int>(i) >= c.nNiveau) {
        EXPECT_EQ(cl.wGetType(), 0) << c.pszSlots << " " << i;
        EXPECT_FALSE(cl.bProprietaire()) << c.pszSlots << " " << i;
      } else if (sSlots[i] == 'm') {
        EXPECT_TRUE(cl.bProprietaire()) << c.pszSlots << " " << i;
      } else {
        EXPECT_EQ(nValeur(&cl), static_cast<i32>(i)) << c.pszSlots << " " << i;
      }
    }
    vm->DepileVersNiveau(0);
  }
}

TEST_F(vmPile, CopyingAMultiValueSlotExpandsIt) {
  CVMTenue vm(m_env.pclCreeProjet());
  CSLevel tabSource[2];
  tabSource[0].PrepareRetourMultiple(3);
  auto* tabValeurs = static_cast<CSLevel*>(tabSource[0].pGetPointeur());
  for (int i = 0; i < 3; ++i) Entier(&tabValeurs[i], 10 + i);
  Entier(&tabSource[1], 99);
  EXPECT_EQ(CVM::s_nNbNiveauCopiePile(tabSource, 2), 4);

  CSLevel tabCible[4];
  CSLevel* pclCible = tabCible;
  CVM::CopiePile(pclCible, tabSource, 1);
  EXPECT_EQ(pclCible, tabCible + 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(nValeur(&tabCible[i]), 10 + i);
  CVM::CopiePile(pclCible, tabSource, 0);
  EXPECT_EQ(pclCible, tabCible + 3);

  // Onto the machine's top.
  vm->CopiePileSommet(tabSource, 2);
  EXPECT_EQ(vm->nGetNbNiveaux(), 4);
  EXPECT_EQ(nValeur(vm->pclGetNiveau(1)), 99);
  EXPECT_EQ(nValeur(vm->pclGetNiveau(4)), 10);
  vm->DepileVersNiveau(0);
  tabSource[0].PurgeEtVide(vm.pcl());
}

TEST_F(vmPile, BlockPushesCheckTheirRoom) {
  CVMTenue vm(m_env.pclCreeProjet());
  while (vm->pclGetLimitePile() - vm->pclGetSommetPile() > 2) Empile(vm.pcl(), 1);
  const int nNiveau = vm->nGetNbNiveaux();
  CSLevel tabSource[1];
  tabSource[0].PrepareRetourMultiple(2);
  // Two values with two free slots: no room (more than n must be free).
  try {
    vm->CopiePileSommet(tabSource, 1);
    ADD_FAILURE() << "no error";
  } catch (CXError& cl) {
    EXPECT_EQ(cl.nGetUserErrorCode(), ERR_VM_LIMITE_EXECUTION);
  }
  EXPECT_THROW(vm->DecaleNiveau(1, 2), CXError);
  CVMTenue vm2(m_env.pclCreeProjet());
  for (int i = 0; i < 3; ++i) Empile(vm2.pcl(), i);
  EXPECT_THROW(vm->__DeplacePile(vm2.pcl(), 3), CXError);
  // Nothing moved.
  EXPECT_EQ(vm->nGetNbNiveaux(), nNiveau);
  EXPECT_EQ(vm2->nGetNbNiveaux(), 3);
  tabSource[0].PurgeEtVide(vm.pcl());
  vm->DepileVersNiveau(0);
  vm2->DepileVersNiveau(0);
}

TEST_F(vmPile, OpeningSlotsBelowTheTop) {
  CVMTenue vm(m_env.pclCreeProjet());
  // DecaleNiveau(0, m) pushes m empty slots.
  EXPECT_EQ(vm->DecaleNiveau(0, 3), static_cast<std::ptrdiff_t>(3 * sizeof(CSLevel)));
  EXPECT_EQ(vm->nGetNbNiveaux(), 3);
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(vm->pclGetNiveau(i)->wGetType(), 0);
    EXPECT_FALSE(vm->pclGetNiveau(i)->bProprietaire());
  }
  vm->DepileVersNiveau(0);
  // Two slots open below the top three: 1 2 3 -> 1 _ _ 2 3 (here with an owned top).
  Empile(vm.pcl(), 1);
  Empile(vm.pcl(), 2);
  vm->pclEmpileNiveau()->PrepareRetourMultiple(1);
  EXPECT_EQ(vm->DecaleNiveau(2, 2), static_cast<std::ptrdiff_t>(2 * sizeof(CSLevel)));
  ASSERT_EQ(vm->nGetNbNiveaux(), 5);
  EXPECT_EQ(vm->pclGetNiveau(1)->wGetTypeMasque(), CSLevel::kTYPE_MULTI_VALEUR);
  EXPECT_TRUE(vm->pclGetNiveau(1)->bProprietaire());
  EXPECT_EQ(nValeur(vm->pclGetNiveau(2)), 2);
  EXPECT_EQ(vm->pclGetNiveau(3)->wGetType(), 0);
  EXPECT_EQ(vm->pclGetNiveau(4)->wGetType(), 0);
  EXPECT_EQ(nValeur(vm->pclGetNiveau(5)), 1);
  vm->DepileVersNiveau(0);
}

TEST_F(vmPile, MovingSlotsBetweenMachinesMovesOwnership) {
  CVMTenue vmSource(m_env.pclCreeProjet());
  CVMTenue vmCible(m_env.pclCreeProjet());
  Empile(vmSource.pcl(), 7);
  vmSource->pclEmpileNiveau()->PrepareRetourMultiple(2);
  Empile(vmSource.pcl(), 8);
  Empile(vmCible.pcl(), 1);
  vmCible->__DeplacePile(vmSource.pcl(), 2);
  EXPECT_EQ(vmSource->nGetNbNiveaux(), 1);
  ASSERT_EQ(vmCible->nGetNbNiveaux(), 3);
  EXPECT_EQ(nValeur(vmCible->pclGetNiveau(1)), 8);
  EXPECT_TRUE(vmCible->pclGetNiveau(2)->bProprietaire());
  EXPECT_EQ(vmCible->pclGetNiveau(2)->nGetCompte(), 2);
  // The source's slots hold nothing: popping them releases nothing twice.
  vmSource->DepileVersNiveau(0);
  vmCible->DepileVersNiveau(0);
}

TEST_F(vmPile, TemporarySlotsLiveOutsideTheStack) {
  CVMTenue vm(m_env.pclCreeProjet());
  IVMExterne* pi = vm->piGetVMExterne();
  CSLevel* p = pi->pclCreeNiveauPileTemporaire();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->wGetType(), 0);
  EXPECT_TRUE(p < vm->pclGetDebutPile() || p >= vm->pclGetFinPile());
  p->PrepareRetourMultiple(4);
  pi->LibereNiveauPileTemporaire(p);  // its values go with it (the sanitizer sees no leak)
  pi->LibereNiveauPileTemporaire(nullptr);
  EXPECT_EQ(vm->nGetNbNiveaux(), 0);
}

TEST_F(vmPile, DynamicValuesOfTheCallAreFreedOnceEach) {
  CVMTenue vm(m_env.pclCreeProjet());
  auto* pclSeul = new CAny();
  pclSeul->dwAddRef();
  auto* pclPartage = new CAny();
  pclPartage->dwAddRef();
  pclPartage->dwAddRef();  // also held elsewhere
  vm->__AddAny(pclSeul);
  vm->__AddAny(pclPartage);
  vm->__FreeAny();
  EXPECT_EQ(pclPartage->dwGetRefCount(), 1u);
  vm->__FreeAny();  // the list is empty
  pclPartage->dwRelease();
}

TEST_F(vmPile, ResettingLocalsSkipsParametersAndStopsAtAFailure) {
  CVMTenue vm(m_env.pclCreeProjet());
  test::CTraitementTest clTraitement(600, {});
  test::CFrameTest* pclFrame = clTraitement.pclFrame();
  auto* pclA = new test::CVariableTest();
  auto* pclParam = new test::CVariableTest();
  auto* pclEchec = new test::CVariableTest();
  auto* pclApres = new test::CVariableTest();
  pclEchec->m_bEchecRAZ = true;
  pclFrame->AjouteVariableLocale(pclA, false);
  pclFrame->AjouteVariableLocale(pclParam, true);
  pclFrame->AjouteVariableLocale(pclEchec, false);
  pclFrame->AjouteVariableLocale(pclApres, false);
  ASSERT_TRUE(vm->__bBeforeRun(nullptr, pclFrame, 0, 0));
  EXPECT_FALSE(vm->__bRAZVariableLocal());
  EXPECT_EQ(pclA->m_nRAZ, 1);
  EXPECT_EQ(pclParam->m_nRAZ, 0);
  EXPECT_EQ(pclEchec->m_nRAZ, 1);
  EXPECT_EQ(pclApres->m_nRAZ, 0);
  EXPECT_EQ(vm->pclGetErreur()->nGetUserErrorCode(), 1162u);
  pclEchec->m_bEchecRAZ = false;
  EXPECT_TRUE(vm->__bRAZVariableLocal());
  EXPECT_EQ(pclApres->m_nRAZ, 1);
  vm->__AfterRun();
  for (auto* p : {pclA, pclParam, pclEchec, pclApres}) p->vRelease();
}

// The stack of an ended machine serves the next one as a new stack: its top
// at the base, every slot zeroed, also below the base.
TEST_F(vmPile, TheStackOfAnEndedMachineServesTheNextOne) {
  CVM::s_LiberePilesLibres();
  CSLevel* pclBase = nullptr;
  {
    CVMTenue vm(m_env.pclCreeProjet());
    pclBase = vm->pclGetDebutPile();
    Empile(vm.pcl(), 7);
    CSLevel* pcl = vm->pclEmpileNiveau();
    pcl->SetTypeSimple(16, true);
    pcl->SetPointeur(nullptr);
    pcl->SetProprietaire(false);
    Entier(pclBase - 1, 9);  // what damaged code may write below the base
  }
  CVMTenue vm(m_env.pclCreeProjet());
  EXPECT_EQ(vm->pclGetDebutPile(), pclBase);
  EXPECT_EQ(vm->nGetNbNiveaux(), 0);
  EXPECT_EQ(vm->pclGetFinPile() - vm->pclGetDebutPile(), 1066);
  EXPECT_EQ((pclBase - 1)->wGetType(), 0);
  EXPECT_EQ((pclBase - 1)->Lit<i32>(), 0);
  for (int i = 0; i < 4; ++i) {
    EXPECT_FALSE(pclBase[i].bProprietaire()) << i;
    EXPECT_EQ(pclBase[i].wGetType(), 0) << i;
    EXPECT_EQ(pclBase[i].Lit<i32>(), 0) << i;  // the 7 pushed before is gone
  }
  Empile(vm.pcl(), 3);
  EXPECT_EQ(nValeur(vm->pclGetNiveau(1)), 3);
  vm->bDepileNiveau(1);
}

// Whatever an ended machine left in its stack, wherever it lies (slots
// popped after a deep run, a byte in the reserve's last slot as a handler
// may write there, one byte at the end of a value below a zero slot, a slot
// below the base), the next machine that takes the stack finds every byte
// of every slot zero, as in a new stack.
TEST_F(vmPile, AKeptStackIsZeroWhereverTheLastMachineWroteIt) {
  struct STCas {
    const char* pszNom;
    void (*pfnEcrit)(CVM* pclVM);
  };
  const STCas tabCas[] = {
      {"deep run popped",
       [](CVM* p) {
         while (p->pclGetSommetPile() < p->pclGetLimitePile()) Empile(p, 0x5a5a5a5a);
         p->DepileVersNiveau(0);
       }},
      {"last byte of the reserve",
       [](CVM* p) { (p->pclGetFinPile() - 1)->Ecrit<u8>(1, CSLevel::kTAILLE_VALEUR - 1); }},
      {"value end below a zero slot",
       [](CVM* p) { (p->pclGetDebutPile() + 600)->Ecrit<u8>(7, CSLevel::kTAILLE_VALEUR - 1); }},
      {"below the base", [](CVM* p) { Entier(p->pclGetDebutPile() - CVM::kNB_NIVEAU_GARDE, 3); }},
  };
  for (const STCas& st : tabCas) {
    CVM::s_LiberePilesLibres();
    CSLevel* pclBase = nullptr;
    {
      CVMTenue vm(m_env.pclCreeProjet());
      pclBase = vm->pclGetDebutPile();
      Empile(vm.pcl(), 1);
      st.pfnEcrit(vm.pcl());
      vm->DepileVersNiveau(0);
    }
    CVMTenue vm(m_env.pclCreeProjet());
    ASSERT_EQ(vm->pclGetDebutPile(), pclBase) << st.pszNom;
    EXPECT_EQ(nOctetsNonNuls(pclBase, static_cast<std::size_t>(vm->pclGetFinPile() - pclBase)), 0u) << st.pszNom;
  }
}

// However many of its first slots a short run wrote, every byte of each is
// zero for the next machine that takes the stack, and the slots above them
// too.
TEST_F(vmPile, TheFirstSlotsARunWroteAreZeroForTheNextMachineWhateverTheirNumber) {
  for (int nSlots : {1, 2, 3, 4, 5, 6, 9}) {
    SCOPED_TRACE(nSlots);
    CVM::s_LiberePilesLibres();
    const CSLevel* pclBase = nullptr;
    {
      CVMTenue vm(m_env.pclCreeProjet());
      pclBase = vm->pclGetBasePile();
      // Written through the top, every byte of the value and the type word
      // (nothing held: the stack is kept).
      for (int i = 0; i < nSlots; ++i) {
        CSLevel* pcl = vm->pclGetSommetPile() + i;
        std::memset(static_cast<void*>(pcl), 0x41, CSLevel::kTAILLE_VALEUR);
        pcl->SetTypeSimple(8, false);
      }
    }
    CVMTenue vm(m_env.pclCreeProjet());
    ASSERT_EQ(vm->pclGetBasePile(), pclBase);
    EXPECT_EQ(nOctetsNonNuls(pclBase, 1066), 0u);
  }
}

// A new stack's bounds in force are low (the limit kNB_NIVEAU_BAS slots
// above the base, the end the reserve above it) and move to the whole
// stack's when a test reaches them, whichever push or room test it is
// (a value's push past the limit, a slot's past the end, a room test past
// the limit): the pushes then go on to the whole stack's limit or end,
// refused there as before; the next machine that takes the stack finds
// every byte of it zero and its bounds low again. The whole stack's bounds
// given to a caller move them first.
TEST_F(vmPile, TheBoundsInForceMoveToTheWholeStacksWhenATestReachesThem) {
  constexpr int kBAS = CVM::kNB_NIVEAU_BAS;
  constexpr int kRESERVE = CVM::kNB_NIVEAU_RESERVE;
  constexpr int kLIMITE = 1066 - kRESERVE;
  struct STCas {
    const char* pszNom;
    bool (*pfnPousse)(CVM* pclVM);  // one slot more; false when refused
    int nNiveauEleve;               // the top's level before the push that moved the bounds
    int nNiveauRefus;               // and when the whole stack refused
    u32 nErreur;                    // the refusal's error
  };
  const STCas tabCas[] = {
      {"a value's push",
       [](CVM* p) {
         const i32 n = 5;
         return p->bPush(&n, 8, nullptr, nullptr);
       },
       kBAS - 1, kLIMITE, 1058},
      {"a slot's push",
       [](CVM* p) {
         CSLevel* pcl = p->pclEmpileNiveau();
         if (pcl != nullptr) Entier(pcl, 5);
         return pcl != nullptr;
       },
       kBAS + kRESERVE, 1066, 0},
      {"a room test, then a slot's push",
       [](CVM* p) {
         if (p->__bAgranditPileNiveau(1)) return false;
         Entier(p->pclEmpileNiveau(), 5);
         return true;
       },
       kBAS - 1, kLIMITE - 1, 1058},
  };
  for (const STCas& st : tabCas) {
    SCOPED_TRACE(st.pszNom);
    CVM::s_LiberePilesLibres();
    const CSLevel* pclBase = nullptr;
    {
      CVMTenue vm(m_env.pclCreeProjet());
      pclBase = vm->pclGetBasePile();
      ASSERT_EQ(vm->pclGetLimiteEnVigueur() - pclBase, kBAS);
      int nEleve = -1;
      while (st.pfnPousse(vm.pcl())) {
        if (nEleve < 0 && vm->pclGetLimiteEnVigueur() - pclBase != kBAS) nEleve = vm->nGetNbNiveaux() - 1;
        ASSERT_LE(vm->nGetNbNiveaux(), 1066);
      }
      EXPECT_EQ(nEleve, st.nNiveauEleve);
      EXPECT_EQ(vm->nGetNbNiveaux(), st.nNiveauRefus);
      EXPECT_EQ(vm->pclGetErreur()->nGetUserErrorCode(), st.nErreur);
      EXPECT_EQ(vm->pclGetLimiteEnVigueur() - pclBase, kLIMITE);
      vm->pclGetErreur()->RAZ();
      vm->DepileVersNiveau(0);
    }
    CVMTenue vm(m_env.pclCreeProjet());
    ASSERT_EQ(vm->pclGetBasePile(), pclBase);
    EXPECT_EQ(vm->pclGetLimiteEnVigueur() - pclBase, kBAS);
    EXPECT_EQ(nOctetsNonNuls(pclBase, 1066), 0u);
  }
  // The whole stack's bounds given to a caller.
  for (int i = 0; i < 3; ++i) {
    CVMTenue vm(m_env.pclCreeProjet());
    const CSLevel* pclBase = vm->pclGetBasePile();
    const CSLevel* pcl = i == 0 ? vm->pclGetDebutPile() : i == 1 ? vm->pclGetLimitePile() : vm->pclGetFinPile();
    EXPECT_EQ(pcl - pclBase, i == 0 ? 0 : i == 1 ? kLIMITE : 1066) << i;
    EXPECT_EQ(vm->pclGetLimiteEnVigueur() - pclBase, kLIMITE) << i;
  }
}

// While the bounds in force are low, the end of a machine looks at the
// guard and the slots up to the end in force alone, and zeroes what a run
// left there: a value in the reserve's last slot above the low limit (as a
// handler writes there), in the guard, a byte at the end of a value.
TEST_F(vmPile, AStackWhoseBoundsStayedLowIsZeroWhereverARunWroteIt) {
  constexpr int kFIN_BASSE = CVM::kNB_NIVEAU_BAS + CVM::kNB_NIVEAU_RESERVE;
  struct STCas {
    const char* pszNom;
    int nSlot;  // from the base
    std::size_t nOctet;
  };
  const STCas tabCas[] = {
      {"the low end's last slot, its type", kFIN_BASSE - 1, 0},
      {"the low end's last slot, its value's end", kFIN_BASSE - 1, CSLevel::kTAILLE_VALEUR - 1},
      {"the low limit's slot", CVM::kNB_NIVEAU_BAS, 3},
      {"the guard's first slot", -CVM::kNB_NIVEAU_GARDE, 0},
      {"the base", 0, sizeof(CSLevel) - 1},
  };
  for (const STCas& st : tabCas) {
    SCOPED_TRACE(st.pszNom);
    CVM::s_LiberePilesLibres();
    const CSLevel* pclBase = nullptr;
    {
      CVMTenue vm(m_env.pclCreeProjet());
      pclBase = vm->pclGetBasePile();
      Empile(vm.pcl(), 1);
      // Written through the top, as the run's instructions write.
      auto* pby = reinterpret_cast<unsigned char*>(vm->pclGetSommetPile() - 1 + st.nSlot);
      pby[st.nOctet] = 0x41;
      vm->DepileVersNiveau(0);
      EXPECT_EQ(vm->pclGetLimiteEnVigueur() - pclBase, CVM::kNB_NIVEAU_BAS);
    }
    CVMTenue vm(m_env.pclCreeProjet());
    ASSERT_EQ(vm->pclGetBasePile(), pclBase);
    EXPECT_EQ(nOctetsNonNuls(pclBase, 1066), 0u);
  }
}

// The count of touched slots an ended machine makes, in each width of
// vectors the processor has and on an array aligned on 16 bytes or not: a
// byte set anywhere in a slot (its value, type, extra, owner flag), at
// either edge of a group of 16 slots or in the last slots of an array whose
// size is no multiple of 16, gives that slot as the highest.
TEST_F(vmPile, TheTouchedSlotsAreCountedAlikeInEveryWidthAndAlignment) {
  constexpr int kTOTAL = 1066 + CVM::kNB_NIVEAU_GARDE;
  alignas(64) static unsigned char s_tabOctet[sizeof(CSLevel) * kTOTAL + 64];
  struct STCas {
    int nSlot;
    int nSecond;  // another slot set below it, or -1
  };
  const STCas tabCas[] = {{0, -1},   {1, -1},   {15, -1}, {16, -1},  {17, 3},  {31, 16},
                          {600, 5},  {1055, -1}, {1056, -1}, {1065, 1064}, {kTOTAL - 10, -1}, {kTOTAL - 1, 0}};
  int nLargeurs = 0;
  for (int nOctets : {16, 32, 64}) {
    for (std::size_t nDecalage : {std::size_t{0}, std::size_t{8}}) {
      unsigned char* pby = s_tabOctet + nDecalage;
      std::memset(pby, 0, sizeof(CSLevel) * kTOTAL);
      const auto* pcl = reinterpret_cast<const CSLevel*>(pby);
      const int nVide = CVM::s_nNbNiveauTouche(pcl, kTOTAL, nOctets);
      if (nVide < 0) continue;  // (no such vectors here)
      EXPECT_EQ(nVide, 0) << nOctets << "-byte vectors";
      if (nDecalage == 0) ++nLargeurs;
      for (const STCas& st : tabCas) {
        for (std::size_t nOctet = 0; nOctet < sizeof(CSLevel); ++nOctet) {
          std::memset(pby, 0, sizeof(CSLevel) * kTOTAL);
          pby[sizeof(CSLevel) * static_cast<std::size_t>(st.nSlot) + nOctet] = 0x80;
          if (st.nSecond >= 0) {
            pby[sizeof(CSLevel) * static_cast<std::size_t>(st.nSecond) + sizeof(CSLevel) - 1 - nOctet] = 1;
          }
          EXPECT_EQ(CVM::s_nNbNiveauTouche(pcl, kTOTAL, nOctets), st.nSlot + 1)
              << nOctets << "-byte vectors, offset " << nDecalage << ", slot " << st.nSlot << ", byte " << nOctet;
        }
      }
    }
  }
  EXPECT_GE(nLargeurs, 1);
  std::memset(s_tabOctet, 0, sizeof s_tabOctet);
}

TEST_F(vmPile, AStackThatCannotBeAllocatedMakesNoMachine) {
  CVM::s_LiberePilesLibres();  // (no stack of an ended machine to take)
  CVM* pclPremierAvant = CVM::ms_pclPremier;
  CContexteElement* pclContexte = m_env.pclNouveauContexte();
  {
    test::CEchecAllocation echec(0);
    EXPECT_THROW(CVM::s_pclCreeVM_Projet(pclContexte), std::bad_alloc);
  }
  // The machine that could not get its stack went, with its context element.
  EXPECT_EQ(CVM::ms_pclPremier, pclPremierAvant);
}

}  // namespace
}  // namespace vj
