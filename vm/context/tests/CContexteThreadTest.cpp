// The threads of an execution context and their database contexts: a
// thread keeps its context, a child thread gets a copy of its parent's (in
// its copy mode, through the real engine loaded through the shop), and a
// thread's end releases its records.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "tests/support/EnvironnementVM.h"
#include "include/IKLLibrary.h"
#include "tests/support/MoteurReelVM.h"
#include "tests/support/PlusieursThreads.h"
#include "vm/startup/CThread.h"
#include "vm/context/CContexteQB.h"
#include "vm/startup/CCopieContexteQB.h"
#include "vm/startup/CMainVM.h"
#include "vm/Source/CVM.h"
#include "vm/startup/CGlobalInfo.h"

namespace vj {
namespace {

// A component library that does nothing, the thread's own.
class CLibrairieThread final : public IKLLibrary {
 public:
  int nGetVersion() override { return 1; }
  int nGetCompatSince() override { return 1; }
  int nGetDllNum() override { return kCOMPOSANTE_QB; }
  int Release() override { return 0; }
  void* pQueryProxy(int) override { return nullptr; }
  void AssertValid_INTERNE_OBSOLETE() override {}
  int nGetLibraryId_OBSOLETE() override { return 0; }
  int nGetVersionKL_OBSOLETE() override { return 0; }
  int nGetVersionKLCompat_OBSOLETE() override { return 0; }
  void GetResume_DEPRECATED(wchar_t*, unsigned long) override {}
  void GetDescription_DEPRECATED(wchar_t*, unsigned long) override {}
  const wchar_t* pzGetHelpFile_DEPRECATED() override { return L""; }
  CXError* pclGetError() override { return nullptr; }
  void SetLibShop_OBSOLETE(ILibShop*) override {}
  bool bFinInitKLL() override { return true; }
  void TermKLL() override {}
  unsigned long dwActionGenerique(unsigned int, unsigned long) override { return 0; }
  void* InfoComposante_OBSOLETE(unsigned int, unsigned long) override { return nullptr; }
  STKLAppel* ChangeContexteAppel(STKLAppel* pst) override { return pst; }
  void* pRecupereAdresseVariable(STKLAppel*) override { return nullptr; }
  bool bSignaleEcritureVariable(STKLAppel*) override { return false; }
  void DumpMemoireInstance(IDumpMemoire*) override {}
};

// A thread whose database component is a library of its own: the copies
// made for it are given that library.
class CThreadQB final : public CThread {
 public:
  CThreadQB(CThread* pclParent) : CThread(L"", pclParent, CThread::TYPE_UTILISATEUR, 1) {}
  IKLLibrary* vpiGetComposante(int nComposante, CXError*) override {
    return nComposante == kCOMPOSANTE_QB && m_bComposante ? &m_clLibrairie : nullptr;
  }
  IKLLibrary* piMarque() { return &m_clLibrairie; }
  bool m_bComposante = true;
  CLibrairieThread m_clLibrairie;
};

// CLIENT {NUM a unique key}, in the real engine's files.
constexpr const char* kTHREAD_ANALYSE =
    "analyse T generation=1\n"
    "table CLIENT id=1 guid=G1 abr=CL physique=client typebase=100\n"
    "rubrique CLIENT NUM id=11 type=5 taille=4 cle=1\n";

// The project's database context over the real engine loaded through the
// shop (its manager makes the copies), over a file of three records.
class ContexteThread : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(m_moteur.pclContexte(), nullptr);
    ASSERT_NO_FATAL_FAILURE(m_moteur.OuvreAnalyse(kTHREAD_ANALYSE));
    ASSERT_NO_FATAL_FAILURE(m_moteur.AjouteEntiers(L"CLIENT", L"NUM", {1, 2, 3}));
  }
  // A copy: another engine context than the project's, which reads the
  // same file.
  void VerifieCopie(CContexteQB* pcl) {
    ASSERT_NE(pcl, nullptr);
    IQBContextExtended* pi = pcl->vpclGetContexteExec()->piGetIQBContextExtended();
    ASSERT_NE(pi, nullptr);
    EXPECT_NE(pi, m_moteur.pi());
    int nNombre = 0;
    bool bDehors = true;
    for (bool b = pi->bHLitPremier(L"CLIENT", L"NUM", 0); b && pi->bHEnDehors(&bDehors, L"CLIENT") && !bDehors;
         b = pi->bHLitSuivant(L"CLIENT", L"NUM", 0)) {
      ++nNombre;
    }
    EXPECT_EQ(nNombre, 3);
    pi->bHFerme(L"*");
  }

  test::CEnvironnementVM m_env;
  test::CVMTenue m_vm{m_env.pclCreeProjet()};
  test::CMoteurReelVM m_moteur{&m_env.m_clMain, VJ_QB_PATH, VJ_ECRIT_ANALYSE_PATH};
  CXError m_clErreur{&gstMyModuleInfo0};
};

TEST_F(ContexteThread, AChildThreadGetsACopyOfItsParentsEngineContext) {
  CContexteExecution& ctx = m_env.m_clContexte;
  CThread parent;
  CThreadQB enfant(&parent);
  enfant.m_nModeCopieQB = CopieContexteQB::MODE_2;
  CExecContexteQB* pclParent = m_moteur.pclContexte();
  pclParent->vAjouteReference();
  {
    CContexteExecution::CContexteThread* pst = ctx.pstNouveauThread_SansSC(&parent, m_vm.pcl());
    pst->pclContexteQB = pclParent;  // the record takes the reference
    ctx.pstNouveauThread_SansSC(&enfant, m_vm.pcl());
  }
  EXPECT_EQ(pclParent->nGetRef(), 2);
  EXPECT_EQ(ctx.pclGetContexteQBContexte(&parent, m_vm.pcl(), &m_clErreur), pclParent);
  CContexteQB* pclEnfant = ctx.pclGetContexteQBContexte(&enfant, m_vm.pcl(), &m_clErreur);
  ASSERT_NE(pclEnfant, nullptr) << m_clErreur.nGetUserErrorCode();
  EXPECT_NE(pclEnfant, static_cast<CContexteQB*>(pclParent));
  ASSERT_NO_FATAL_FAILURE(VerifieCopie(pclEnfant));
  // The copy was given the thread's database component.
  EXPECT_EQ(pclEnfant->vpclGetContexteExec()->piGetIQBContextExtended()->piGetKLLibrary(), enfant.piMarque());
  // The same thread asks again: the same context.
  EXPECT_EQ(ctx.pclGetContexteQBContexte(&enfant, m_vm.pcl(), &m_clErreur), pclEnfant);
  // The child's end releases its copy; the records' end the parent's
  // reference.
  ctx.__LibereContexteThread(&enfant);
  EXPECT_EQ(ctx.__pclChercheContexteThread_SansSC(&enfant), nullptr);
  ctx._LibereContexteThread();
  EXPECT_EQ(pclParent->nGetRef(), 1);
}

// A copy for a thread that cannot have the database component is given
// back: none comes out and no record keeps it.
TEST_F(ContexteThread, ACopyWithoutTheDatabaseComponentIsGivenBack) {
  CThread parent;
  CThreadQB enfant(&parent);
  enfant.m_bComposante = false;
  CExecContexteQB* pclSource = m_moteur.pclContexte();
  EXPECT_EQ(enfant.pclCopieContexteQB(pclSource, CopieContexteQB::MODE_1, m_vm.pcl(), &m_clErreur), nullptr);
  EXPECT_EQ(pclSource->nGetRef(), 1);
}

// The copy a new thread is owed: nothing to do without a thread; otherwise
// the copy goes into the thread's record and becomes its machine's context.
TEST_F(ContexteThread, TheCopyOwedToANewThreadGoesIntoItsRecordAndItsMachine) {
  CContexteExecution& ctx = m_env.m_clContexte;
  CThread parent;
  CThreadQB enfant(&parent);
  CExecContexteQB* pclSource = m_moteur.pclContexte();
  CCopieContexteQB clRien;
  EXPECT_TRUE(clRien.bEffectueCopie(m_vm.pcl(), &m_clErreur));

  test::CVMTenue machine(CVM::s_pclCreeVM_Thread(m_vm.pcl(), &enfant));
  enfant.m_pclVMPropre = machine.pcl();
  CContexteExecution::CContexteThread* pst = nullptr;
  {
    CSectionSiMT cl(CMainVM::ms_stSectionCritiqueThread);
    pst = ctx.pstNouveauThread_SansSC(&enfant, machine.pcl());
  }
  CCopieContexteQB clCopie;
  clCopie.PrepareCopie(&enfant, pst, pclSource, CopieContexteQB::MODE_2);
  ASSERT_TRUE(clCopie.bEffectueCopie(m_vm.pcl(), &m_clErreur)) << m_clErreur.nGetUserErrorCode();
  ASSERT_NE(pst->pclContexteQB, nullptr);
  EXPECT_EQ(machine->pclGetContexteQB(), pst->pclContexteQB->vpclGetContexteExec());
  ASSERT_NO_FATAL_FAILURE(VerifieCopie(pst->pclContexteQB));
  EXPECT_EQ(machine->pclGetContexteQB()->piGetIQBContextExtended()->piGetKLLibrary(), enfant.piMarque());
  // The thread's end gives the copy back.
  machine->SetContexteQB(nullptr);
  enfant.m_pclVMPropre = nullptr;
  ctx.__LibereContexteThread(&enfant);
  EXPECT_EQ(ctx.__pclChercheContexteThread_SansSC(&enfant), nullptr);
  EXPECT_EQ(pclSource->nGetRef(), 1);
}


// An engine context that counts its references and is deleted at the last.
class CContexteQBCompte final : public CContexteQB {
 public:
  explicit CContexteQBCompte(std::atomic<int>& nDetruits) : m_nDetruits(nDetruits) {}
  CContexteQB* vpclCopie(CopieContexteQB::EMode, CVM*, CXError*) override { return nullptr; }
  void vLibere(CVM*) override { vLibereReference(nullptr); }
  void vAjouteReference() override { ++m_nRef; }
  void vLibereReference(CVM*) override {
    if (--m_nRef == 0) {
      ++m_nDetruits;
      delete this;
    }
  }
  std::atomic<int> m_nRef{1};

 private:
  ~CContexteQBCompte() = default;
  std::atomic<int>& m_nDetruits;
};

// A context that makes its engine context slowly, as an engine opening its
// files does.
class CContexteCreeQB final : public CContexteExecution {
 public:
  ~CContexteCreeQB() override { _LibereContexteThread(); }
  std::atomic<int> m_nCrees{0}, m_nDetruits{0};

 protected:
  CContexteQB* _vpclCreeContexteQB_SansSC(CContexteThread*, CXError*) override {
    ++m_nCrees;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return new CContexteQBCompte(m_nDetruits);
  }
};

// Threads with no record in a context (a component's, whose code they call)
// asking at once for its engine context: one is made and all get it.
TEST(ContexteThreadSansRecord, ThreadsAskingAtOnceForTheContextsEngineContextShareOne) {
  test::CPlusieursThreads clMT;
  constexpr int kNB_THREAD = 4;
  CContexteQB* tabVu[kNB_THREAD] = {};
  int nCrees = 0, nDetruitsAvantFin = 0, nDetruitsFin = 0;
  {
    CContexteCreeQB ctx;
    std::vector<std::unique_ptr<CThread>> tabThread;
    for (int t = 0; t < kNB_THREAD; ++t) {
      tabThread.push_back(std::make_unique<CThread>(L"", nullptr, CThread::TYPE_UTILISATEUR, 1));
    }
    {
      std::vector<std::thread> tab;
      for (int t = 0; t < kNB_THREAD; ++t) {
        tab.emplace_back([&ctx, &tabVu, &tabThread, t] {
          tabVu[t] = ctx.pclGetContexteQBContexte(tabThread[static_cast<std::size_t>(t)].get(), nullptr, nullptr);
        });
      }
      for (std::thread& th : tab) th.join();
    }
    nCrees = ctx.m_nCrees;
    nDetruitsAvantFin = ctx.m_nDetruits;
    for (int t = 0; t < kNB_THREAD; ++t) {
      EXPECT_NE(tabVu[t], nullptr) << t;
      EXPECT_EQ(tabVu[t], tabVu[0]) << t;
    }
    // Made more than once, the extra ones were given back, never the one
    // handed out.
    EXPECT_EQ(nDetruitsAvantFin, nCrees - 1);
    ctx._LibereContexteThread();
    nDetruitsFin = ctx.m_nDetruits;
  }
  EXPECT_GE(nCrees, 1);
  EXPECT_EQ(nDetruitsFin, nCrees);
}

// The context's machine for a thread: the main thread (and no thread) run
// on the context's own; any other thread gets a machine of its own, made
// once from the context's and kept in its record until the thread's end.
TEST(MachineDuThread, EachThreadGetsItsOwnMachineKeptUntilItsEnd) {
  test::CEnvironnementVM env;
  test::CVMTenue vm(env.pclCreeProjet());
  CContexteExecution& ctx = env.m_clContexte;
  EXPECT_EQ(ctx.pclGetMainVMThread(&env.m_clThread), vm.pcl());
  EXPECT_EQ(ctx.pclGetMainVMThread(nullptr), vm.pcl());
  CThread clA(L"A", nullptr, CThread::TYPE_UTILISATEUR, 1);
  CThread clB(L"B", nullptr, CThread::TYPE_UTILISATEUR, 1);
  CVM* pclA = ctx.pclGetMainVMThread(&clA);
  ASSERT_NE(pclA, nullptr);
  EXPECT_NE(pclA, vm.pcl());
  EXPECT_EQ(pclA->pclGetThread(), &clA);
  EXPECT_EQ(pclA->pclGetContexteExecution(), &ctx);
  EXPECT_EQ(ctx.pclGetMainVMThread(&clA), pclA);
  EXPECT_EQ(pclA->nGetNbReference(), 1);  // the record's alone
  CVM* pclB = ctx.pclGetMainVMThread(&clB);
  EXPECT_NE(pclB, pclA);
  EXPECT_NE(pclB, vm.pcl());
  // The thread's end gives its machine back; asked again, it gets another.
  pclA->AddRef();
  ctx.__LibereContexteThread(&clA);
  EXPECT_EQ(pclA->nGetNbReference(), 1);
  CVM* pclA2 = ctx.pclGetMainVMThread(&clA);
  EXPECT_NE(pclA2, pclA);
  EXPECT_EQ(pclA2->pclGetThread(), &clA);
  pclA->Release();
  ctx._LibereContexteThread();
}

// A thread's end among several records: the first, a middle one, the last,
// a thread with none and a second end of the same thread. Only the ended
// thread's record goes, its machine's reference given back; the others keep
// theirs, in their order.
TEST(MachineDuThread, AThreadsEndTakesOutItsRecordAloneWhereverItStands) {
  struct SCas {
    const char* pszNom;
    int nFin;  // index of the ended thread; 3 is a thread with no record
  };
  const SCas tabCas[] = {{"first", 0}, {"middle", 1}, {"last", 2}, {"no record", 3}};
  for (const SCas& cas : tabCas) {
    SCOPED_TRACE(cas.pszNom);
    test::CEnvironnementVM env;
    test::CVMTenue vm(env.pclCreeProjet());
    CContexteExecution& ctx = env.m_clContexte;
    CThread tab[4] = {{L"A", nullptr, CThread::TYPE_UTILISATEUR, 1},
                      {L"B", nullptr, CThread::TYPE_UTILISATEUR, 1},
                      {L"C", nullptr, CThread::TYPE_UTILISATEUR, 1},
                      {L"D", nullptr, CThread::TYPE_UTILISATEUR, 1}};
    CVM* tabVM[3] = {};
    for (int i = 0; i < 3; ++i) {
      tabVM[i] = ctx.pclGetMainVMThread(&tab[i]);
      ASSERT_NE(tabVM[i], nullptr);
      tabVM[i]->AddRef();  // the test's, beside the record's
    }
    for (int nFois = 0; nFois < 2; ++nFois) {
      ctx.__LibereContexteThread(&tab[cas.nFin]);
      for (int i = 0; i < 3; ++i) {
        if (i == cas.nFin) {
          EXPECT_EQ(ctx.__pclChercheContexteThread_SansSC(&tab[i]), nullptr);
          EXPECT_EQ(tabVM[i]->nGetNbReference(), 1);
        } else {
          EXPECT_EQ(ctx.__nChercheContexteThread_SansSC(&tab[i]), cas.nFin < i ? i - 1 : i);
          EXPECT_EQ(ctx.pclGetMainVMThread(&tab[i]), tabVM[i]);
          EXPECT_EQ(tabVM[i]->nGetNbReference(), 2);
        }
      }
    }
    ctx._LibereContexteThread();
    for (CVM* pcl : tabVM) {
      EXPECT_EQ(pcl->nGetNbReference(), 1);
      pcl->Release();
    }
  }
}

// A thread's end reads whether the context holds any record before it
// takes the section: after every change of the table (a record added, the
// last one ended, the context's own end) the end still finds the thread's
// record when there is one, and a context without records is left as it is.
TEST(MachineDuThread, AThreadsEndFindsItsRecordAfterEveryChangeOfTheTable) {
  struct SCas {
    const char* pszNom;
    int nAvant;  // 0 a context never used, 1 emptied by a thread's end, 2 by the context's end
  };
  const SCas tabCas[] = {{"never used", 0}, {"emptied by a thread's end", 1}, {"emptied by its own end", 2}};
  for (const SCas& cas : tabCas) {
    SCOPED_TRACE(cas.pszNom);
    test::CEnvironnementVM env;
    test::CVMTenue vm(env.pclCreeProjet());
    CContexteExecution& ctx = env.m_clContexte;
    CThread clA(L"A", nullptr, CThread::TYPE_UTILISATEUR, 1);
    CThread clB(L"B", nullptr, CThread::TYPE_UTILISATEUR, 1);
    if (cas.nAvant != 0) {
      ASSERT_NE(ctx.pclGetMainVMThread(&clB), nullptr);
      if (cas.nAvant == 1) {
        ctx.__LibereContexteThread(&clB);
      } else {
        ctx._LibereContexteThread();
      }
    }
    // Empty: an end changes nothing.
    ctx.__LibereContexteThread(&clA);
    EXPECT_EQ(ctx.__pclChercheContexteThread_SansSC(&clA), nullptr);
    EXPECT_EQ(ctx.__pclChercheContexteThread_SansSC(&clB), nullptr);
    // A record added again is found and taken out by its thread's end, its
    // machine given back.
    CVM* pclA = ctx.pclGetMainVMThread(&clA);
    ASSERT_NE(pclA, nullptr);
    pclA->AddRef();
    ctx.__LibereContexteThread(&clB);
    EXPECT_EQ(ctx.pclGetMainVMThread(&clA), pclA);
    ctx.__LibereContexteThread(&clA);
    EXPECT_EQ(ctx.__pclChercheContexteThread_SansSC(&clA), nullptr);
    EXPECT_EQ(pclA->nGetNbReference(), 1);
    pclA->Release();
    ctx._LibereContexteThread();
  }
}

// Threads adding their records and ending them at once, each in the
// thread section taken twice over (it is reentrant), while the others'
// records come and go: every end finds its own record, every machine is
// given back, and the table ends empty.
// Records of n threads of no name and no parent.
std::vector<std::unique_ptr<CThread>> tabThreadsAnonymes(int n) {
  std::vector<std::unique_ptr<CThread>> tab;
  for (int t = 0; t < n; ++t) tab.push_back(std::make_unique<CThread>(L"", nullptr, CThread::TYPE_UTILISATEUR, 1));
  return tab;
}

TEST(MachineDuThread, ThreadsAddingAndEndingTheirRecordsAtOnceEachFindTheirOwn) {
  test::CPlusieursThreads clMT;
  test::CEnvironnementVM env;
  test::CVMTenue vm(env.pclCreeProjet());
  CContexteExecution& ctx = env.m_clContexte;
  constexpr int kNB_THREAD = 4;
  constexpr int kNB_TOUR = 200;
  std::vector<std::unique_ptr<CThread>> tabThread = tabThreadsAnonymes(kNB_THREAD);
  const int nReferences = vm->nGetNbReference();
  std::atomic<int> nEchecs{0};
  {
    std::vector<std::thread> tab;
    for (int t = 0; t < kNB_THREAD; ++t) {
      tab.emplace_back([&, t] {
        CThread* pclThread = tabThread[static_cast<std::size_t>(t)].get();
        for (int i = 0; i < kNB_TOUR; ++i) {
          CVM* pclVM = nullptr;
          {
            CSectionSiMT clExterne(CMainVM::ms_stSectionCritiqueThread);
            CSectionSiMT clInterne(CMainVM::ms_stSectionCritiqueThread);
            CContexteExecution::CContexteThread* pst = ctx.pstNouveauThread_SansSC(pclThread, vm.pcl());
            pclVM = pst->pclVM;
          }
          if (pclVM != vm.pcl()) ++nEchecs;
          ctx.__LibereContexteThread(pclThread);
          CSectionSiMT cl(CMainVM::ms_stSectionCritiqueThread);
          if (ctx.__pclChercheContexteThread_SansSC(pclThread) != nullptr) ++nEchecs;
        }
      });
    }
    for (std::thread& th : tab) th.join();
  }
  EXPECT_EQ(nEchecs.load(), 0);
  for (const auto& p : tabThread) EXPECT_EQ(ctx.__pclChercheContexteThread_SansSC(p.get()), nullptr);
  EXPECT_EQ(vm->nGetNbReference(), nReferences);
}

// A thread's end that names a machine (a task's run ending the record it
// made there) takes out the thread's record only when it holds that
// machine: not one holding another, nor anything for a thread without one.
// A record made after an end on the same system thread (which keeps the
// record it took out for its next one) holds only what it is given.
TEST(MachineDuThread, AnEndNamingAMachineTakesOutOnlyItsRecordAndARecordMadeAfterAnEndStartsEmpty) {
  test::CEnvironnementVM env;
  test::CVMTenue vm(env.pclCreeProjet());
  CContexteExecution& ctx = env.m_clContexte;
  CThread clA(L"A", nullptr, CThread::TYPE_UTILISATEUR, 1);
  CThread clB(L"B", nullptr, CThread::TYPE_UTILISATEUR, 1);
  CThread clD(L"D", nullptr, CThread::TYPE_UTILISATEUR, 1);
  test::CVMTenue autre(CVM::s_pclCreeVM_Thread(vm.pcl(), &clA));
  auto pstCherche = [&](CThread* pcl) {
    CSectionSiMT cl(CMainVM::ms_stSectionCritiqueThread);
    return ctx.__pclChercheContexteThread_SansSC(pcl);
  };
  std::atomic<int> nDetruits{0};
  const int nReferences = vm->nGetNbReference();
  {
    CSectionSiMT cl(CMainVM::ms_stSectionCritiqueThread);
    // (D's record takes a record this system thread may keep from before.)
    ctx.pstNouveauThread_SansSC(&clD, nullptr);
    ctx.pstNouveauThread_SansSC(&clA, vm.pcl())->pclContexteQB = new CContexteQBCompte(nDetruits);
  }
  ctx.__LibereContexteThread(&clA, autre.pcl());
  EXPECT_NE(pstCherche(&clA), nullptr);
  ctx.__LibereContexteThread(&clB, vm.pcl());
  EXPECT_NE(pstCherche(&clA), nullptr);
  EXPECT_EQ(vm->nGetNbReference(), nReferences + 1);
  EXPECT_EQ(nDetruits.load(), 0);
  // Its own machine named: the record goes, its engine context and its
  // machine's reference given back.
  ctx.__LibereContexteThread(&clA, vm.pcl());
  EXPECT_EQ(pstCherche(&clA), nullptr);
  EXPECT_NE(pstCherche(&clD), nullptr);
  EXPECT_EQ(vm->nGetNbReference(), nReferences);
  EXPECT_EQ(nDetruits.load(), 1);
  {
    CSectionSiMT cl(CMainVM::ms_stSectionCritiqueThread);
    CContexteExecution::CContexteThread* pst = ctx.pstNouveauThread_SansSC(&clB, nullptr);
    EXPECT_EQ(pst->pclThread, &clB);
    EXPECT_EQ(pst->pclVM, nullptr);
    EXPECT_EQ(pst->pclContexteQB, nullptr);
  }
  ctx.__LibereContexteThread(&clB);
  EXPECT_EQ(nDetruits.load(), 1);
  ctx._LibereContexteThread();
  EXPECT_EQ(vm->nGetNbReference(), nReferences);
}


// A thread's end notice (the main machine's, to the contexts it reaches)
// passes over every context when the thread counts no record of its own,
// and reaches them all when it counts one: the count follows each road that
// adds or takes out a record (in two contexts, a task's run end naming its
// machine, a record added for the thread by another system thread), a
// context's own end leaves it counted (the notice then finds nothing, as
// before), and a record left by an ended thread whose address a later
// thread took, taken out by that one, is not counted off its count.
TEST(MachineDuThread, AThreadsEndNoticeReachesEveryRecordItsCountSays) {
  test::CEnvironnementVM env;
  test::CVMTenue vm(env.pclCreeProjet());
  CContexteExecution& ctxMain = env.m_clMain;  // reached by the notice
  CContexteExecution& ctx = env.m_clContexte;  // not reached
  auto pstCherche = [](CContexteExecution& c, CThread* pcl) {
    CSectionSiMT cl(CMainVM::ms_stSectionCritiqueThread);
    return c.__pclChercheContexteThread_SansSC(pcl);
  };
  auto Ajoute = [](CContexteExecution& c, CThread* pcl, CVM* pclVM) {
    CSectionSiMT cl(CMainVM::ms_stSectionCritiqueThread);
    c.pstNouveauThread_SansSC(pcl, pclVM);
  };
  auto Notice = [&](CThread* pcl) { env.m_clMain.__TransmetInformation(CContexteExecution::kINFORMATION_FIN_THREAD, pcl); };
  CThread clA(L"A", nullptr, CThread::TYPE_UTILISATEUR, 1);
  test::CVMTenue autre(CVM::s_pclCreeVM_Thread(vm.pcl(), &clA));
  const int nReferences = vm->nGetNbReference();
  // None: nothing to tell.
  EXPECT_EQ(clA.nGetNbRecordContexte(), 0);
  Notice(&clA);
  EXPECT_EQ(clA.nGetNbRecordContexte(), 0);
  // One in each context; found again, not counted twice.
  Ajoute(ctxMain, &clA, nullptr);
  Ajoute(ctx, &clA, vm.pcl());
  Ajoute(ctx, &clA, vm.pcl());
  EXPECT_EQ(clA.nGetNbRecordContexte(), 2);
  // A run's end naming another machine takes nothing out; naming its own,
  // the record goes, its machine given back.
  ctx.__LibereContexteThread(&clA, autre.pcl());
  EXPECT_EQ(clA.nGetNbRecordContexte(), 2);
  ctx.__LibereContexteThread(&clA, vm.pcl());
  EXPECT_EQ(clA.nGetNbRecordContexte(), 1);
  EXPECT_EQ(pstCherche(ctx, &clA), nullptr);
  EXPECT_EQ(vm->nGetNbReference(), nReferences);
  // The notice reaches the one left.
  ASSERT_NE(pstCherche(ctxMain, &clA), nullptr);
  Notice(&clA);
  EXPECT_EQ(pstCherche(ctxMain, &clA), nullptr);
  EXPECT_EQ(clA.nGetNbRecordContexte(), 0);
  // Added for it by another system thread, which it waited for.
  std::thread([&] { Ajoute(ctxMain, &clA, vm.pcl()); }).join();
  EXPECT_EQ(clA.nGetNbRecordContexte(), 1);
  Notice(&clA);
  EXPECT_EQ(pstCherche(ctxMain, &clA), nullptr);
  EXPECT_EQ(clA.nGetNbRecordContexte(), 0);
  EXPECT_EQ(vm->nGetNbReference(), nReferences);
  // A context's own end leaves the count: the notice walks and finds
  // nothing there, and still reaches a record made after.
  Ajoute(ctx, &clA, nullptr);
  ctx._LibereContexteThread();
  EXPECT_EQ(clA.nGetNbRecordContexte(), 1);
  Notice(&clA);
  Ajoute(ctxMain, &clA, nullptr);
  Notice(&clA);
  EXPECT_EQ(pstCherche(ctxMain, &clA), nullptr);
  // An ended thread's record left where the notice does not go, found by
  // the thread made at its address and taken out by it: that thread's count
  // stays its own, and its record in the main machine's context is reached.
  alignas(CThread) unsigned char tabPlace[sizeof(CThread)];
  auto* pclAncien = new (tabPlace) CThread(L"B", nullptr, CThread::TYPE_UTILISATEUR, 1);
  Ajoute(ctx, pclAncien, nullptr);
  const i32 nLogAncien = pclAncien->nGetLogID();
  pclAncien->~CThread();
  auto* pclNouveau = new (tabPlace) CThread(L"C", nullptr, CThread::TYPE_UTILISATEUR, 1);
  ASSERT_NE(pclNouveau->nGetLogID(), nLogAncien);
  ASSERT_NE(pstCherche(ctx, pclNouveau), nullptr);
  ctx.__LibereContexteThread(pclNouveau);
  EXPECT_EQ(pstCherche(ctx, pclNouveau), nullptr);
  EXPECT_EQ(pclNouveau->nGetNbRecordContexte(), 0);
  Ajoute(ctxMain, pclNouveau, nullptr);
  EXPECT_EQ(pclNouveau->nGetNbRecordContexte(), 1);
  Notice(pclNouveau);
  EXPECT_EQ(pstCherche(ctxMain, pclNouveau), nullptr);
  EXPECT_EQ(pclNouveau->nGetNbRecordContexte(), 0);
  pclNouveau->~CThread();
  ctx._LibereContexteThread();
}


// A task's run keeps its record in a post of the context, made and ended
// without the thread section: found by the look-ups as a table's record
// (one a thread: the table's road finds it and adds none), holding the
// run's machine; it goes by the run's end, by a thread's end there
// (naming no machine, or the run's), or by the context's end, each once,
// the run's end then leaving it as it is; an end naming another machine
// leaves it. The post serves the system thread's next run. A thread with
// a record counted in the tables, and a run inside a run on the same
// system thread, go by the table.
// A thread's record in a context, looked up in the thread section.
CContexteExecution::CContexteThread* pstChercheEnSection(CContexteExecution& ctx, CThread* pclThread) {
  CSectionSiMT cl(CMainVM::ms_stSectionCritiqueThread);
  return ctx.__pclChercheContexteThread_SansSC(pclThread);
}

TEST(MachineDuThread, ATaskRunsRecordInAPostIsARecordAsTheTablesAreAndGoesOnce) {
  test::CPlusieursThreads clMT;
  struct SCas {
    const char* pszNom;
    int nFin;  // 0 the run's end, 1 the thread's end, 2 naming the run's machine, 3 the context's end
  };
  const SCas tabCas[] = {{"the run's end", 0}, {"the thread's end", 1}, {"an end naming its machine", 2},
                         {"the context's end", 3}};
  for (const SCas& cas : tabCas) {
    SCOPED_TRACE(cas.pszNom);
    test::CEnvironnementVM env;
    test::CVMTenue vm(env.pclCreeProjet());
    CContexteExecution& ctx = env.m_clContexte;
    CThread clA(L"A", nullptr, CThread::TYPE_UTILISATEUR, 1);
    test::CVMTenue autre(CVM::s_pclCreeVM_Thread(vm.pcl(), &clA));
    auto pstCherche = [&](CThread* pcl) { return pstChercheEnSection(ctx, pcl); };
    std::atomic<int> nDetruits{0};
    const int nReferences = vm->nGetNbReference();
    CContexteExecution::CContexteThread* pst = ctx.pstNouveauThreadTache(&clA, vm.pcl());
    ASSERT_NE(pst, nullptr);
    EXPECT_EQ(pst->pclThread, &clA);
    EXPECT_EQ(pst->pclVM, vm.pcl());
    EXPECT_EQ(vm->nGetNbReference(), nReferences + 1);
    EXPECT_EQ(pstCherche(&clA), pst);
    EXPECT_EQ(ctx.__nChercheContexteThread_SansSC(&clA), -1);
    EXPECT_EQ(clA.nGetNbRecordContexte(), 0);
    EXPECT_EQ(ctx.pclGetMainVMThread(&clA), vm.pcl());
    {
      CSectionSiMT cl(CMainVM::ms_stSectionCritiqueThread);
      EXPECT_EQ(ctx.pstNouveauThread_SansSC(&clA, autre.pcl()), pst);
      pst->pclContexteQB = new CContexteQBCompte(nDetruits);
    }
    EXPECT_EQ(ctx.__nChercheContexteThread_SansSC(&clA), -1);
    // Another machine named: it stays.
    ctx.__LibereContexteThread(&clA, autre.pcl());
    ctx.LibereThreadTache(&clA, autre.pcl());
    EXPECT_EQ(pstCherche(&clA), pst);
    EXPECT_EQ(nDetruits.load(), 0);
    switch (cas.nFin) {
      case 1: ctx.__LibereContexteThread(&clA); break;
      case 2: ctx.__LibereContexteThread(&clA, vm.pcl()); break;
      case 3: ctx._LibereContexteThread(); break;
      default: break;
    }
    if (cas.nFin != 0) {
      EXPECT_EQ(pstCherche(&clA), nullptr);
      EXPECT_EQ(nDetruits.load(), 1);
      EXPECT_EQ(vm->nGetNbReference(), nReferences);
    }
    ctx.LibereThreadTache(&clA, vm.pcl());
    EXPECT_EQ(pstCherche(&clA), nullptr);
    EXPECT_EQ(nDetruits.load(), 1);
    EXPECT_EQ(vm->nGetNbReference(), nReferences);
    // The next run takes the same post, its record as new.
    CContexteExecution::CContexteThread* pst2 = ctx.pstNouveauThreadTache(&clA, vm.pcl());
    EXPECT_EQ(pst2, pst);
    EXPECT_EQ(pst2->pclContexteQB, nullptr);
    // A run inside it, by another thread record on this system thread, goes
    // by the table, and its end takes that record alone.
    CThread clEnPlace(L"P", nullptr, CThread::TYPE_UTILISATEUR, 1);
    CContexteExecution::CContexteThread* pstDedans = ctx.pstNouveauThreadTache(&clEnPlace, autre.pcl());
    EXPECT_NE(pstDedans, pst);
    EXPECT_EQ(ctx.__nChercheContexteThread_SansSC(&clEnPlace), 0);
    ctx.LibereThreadTache(&clEnPlace, autre.pcl());
    EXPECT_EQ(pstCherche(&clEnPlace), nullptr);
    EXPECT_EQ(pstCherche(&clA), pst);
    ctx.LibereThreadTache(&clA, vm.pcl());
    EXPECT_EQ(vm->nGetNbReference(), nReferences);
    // A thread with a record counted in a table goes by the table.
    CThread clB(L"B", nullptr, CThread::TYPE_UTILISATEUR, 1);
    {
      CSectionSiMT cl(CMainVM::ms_stSectionCritiqueThread);
      env.m_clMain.pstNouveauThread_SansSC(&clB, nullptr);
    }
    ASSERT_EQ(clB.nGetNbRecordContexte(), 1);
    ctx.pstNouveauThreadTache(&clB, vm.pcl());
    EXPECT_EQ(ctx.__nChercheContexteThread_SansSC(&clB), 0);
    ctx.LibereThreadTache(&clB, vm.pcl());
    EXPECT_EQ(pstCherche(&clB), nullptr);
    EXPECT_EQ(clB.nGetNbRecordContexte(), 1);
    env.m_clMain.__LibereContexteThread(&clB);
    EXPECT_EQ(vm->nGetNbReference(), nReferences);
    ctx._LibereContexteThread();
  }
}

// Task runs on several system threads making and ending their records in
// posts, in two contexts at once, each run giving its record an engine
// context under the section, while another thread looks their records up,
// ends their threads there and ends one context's records now and then:
// every look-up finds a record of the thread it asked for holding the
// run's machine, every engine context given is ended once, every machine's
// reference comes back, and no record is left.
TEST(MachineDuThread, TaskRunsRecordsInPostsComeAndGoWhileEndsAndLookUpsWalkTheContext) {
  test::CPlusieursThreads clMT;
  test::CEnvironnementVM env;
  test::CVMTenue vm(env.pclCreeProjet());
  CContexteExecution* tabContexte[2] = {&env.m_clContexte, &env.m_clMain};
  constexpr int kNB_THREAD = 4;
  constexpr int kNB_TOUR = 10000;
  std::vector<std::unique_ptr<CThread>> tabThread = tabThreadsAnonymes(kNB_THREAD);
  const int nReferences = vm->nGetNbReference();
  std::atomic<int> nDetruits{0}, nDonnes{0}, nEchecs{0}, nFinis{0};
  {
    std::vector<std::thread> tab;
    for (int t = 0; t < kNB_THREAD; ++t) {
      tab.emplace_back([&, t] {
        CThread* pclThread = tabThread[static_cast<std::size_t>(t)].get();
        CContexteExecution& ctx = *tabContexte[t % 2];
        for (int i = 0; i < kNB_TOUR; ++i) {
          CContexteExecution::CContexteThread* pst = ctx.pstNouveauThreadTache(pclThread, vm.pcl());
          if (pst == nullptr || pst->pclVM != vm.pcl()) ++nEchecs;
          if (i % 4 == 0) {
            CSectionSiMT cl(CMainVM::ms_stSectionCritiqueThread);
            // (Gone already when another end took it.)
            if (CContexteExecution::CContexteThread* p = ctx.__pclChercheContexteThread_SansSC(pclThread)) {
              if (p->pclContexteQB == nullptr) {
                p->pclContexteQB = new CContexteQBCompte(nDetruits);
                ++nDonnes;
              }
            }
          }
          ctx.LibereThreadTache(pclThread, vm.pcl());
        }
        ++nFinis;
      });
    }
    tab.emplace_back([&] {
      for (int n = 0; nFinis.load() < kNB_THREAD; ++n) {
        for (int t = 0; t < kNB_THREAD; ++t) {
          CThread* pclThread = tabThread[static_cast<std::size_t>(t)].get();
          CContexteExecution& ctx = *tabContexte[t % 2];
          {
            CSectionSiMT cl(CMainVM::ms_stSectionCritiqueThread);
            const CContexteExecution::CContexteThread* p = ctx.__pclChercheContexteThread_SansSC(pclThread);
            if (p != nullptr && (p->pclThread != pclThread || p->pclVM != vm.pcl())) ++nEchecs;
          }
          if (n % 7 == t) ctx.__LibereContexteThread(pclThread);
        }
        if (n % 50 == 0) tabContexte[0]->_LibereContexteThread();
      }
    });
    for (std::thread& th : tab) th.join();
  }
  EXPECT_EQ(nEchecs.load(), 0);
  EXPECT_GT(nDonnes.load(), 0);
  EXPECT_EQ(nDetruits.load(), nDonnes.load());
  for (CContexteExecution* pcl : tabContexte) {
    for (const auto& p : tabThread) EXPECT_EQ(pcl->__pclChercheContexteThread_SansSC(p.get()), nullptr);
  }
  EXPECT_EQ(vm->nGetNbReference(), nReferences);
}

}  // namespace
}  // namespace vj
