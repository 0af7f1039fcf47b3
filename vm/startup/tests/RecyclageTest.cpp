// The main machine's process-wide recycling: the thread key, one block per
// thread on the list, the first block serving the process while one thread
// runs, and the end of it all.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "tests/support/PlusieursThreads.h"
#include "vm/startup/CMainVM.h"
#include "vm/utilities/CRecyclageThread.h"
#include "vm/utilities/PoolsRecyclage.h"
#include "vm/variables/CVariable.h"

namespace vj {
namespace {

std::size_t nNbBlocs() {
  std::lock_guard<std::recursive_mutex> verrou(CMainVM::ms_stSectionCritiqueRecycleur);
  return CMainVM::ms_pclTabRecycleur != nullptr ? CMainVM::ms_pclTabRecycleur->size() : 0;
}
bool bSurLaListe(STRecycleur* pst) {
  std::lock_guard<std::recursive_mutex> verrou(CMainVM::ms_stSectionCritiqueRecycleur);
  return CMainVM::ms_pclTabRecycleur != nullptr &&
         std::find(CMainVM::ms_pclTabRecycleur->begin(), CMainVM::ms_pclTabRecycleur->end(), pst) !=
             CMainVM::ms_pclTabRecycleur->end();
}

TEST(Recyclage, TheProcessKeyGivesEachThreadItsBlockOnTheList) {
  const u32 nCle = CMainVM::s_dwRecyclageInitProcess();
  ASSERT_NE(nCle, CMainVM::kCLE_RECYCLEUR_AUCUNE);
  EXPECT_EQ(CMainVM::ms_dwIndexTlsTabRecycleur.load(), nCle);
  EXPECT_EQ(CRecyclageThread::s_nGetCle(), nCle);
  STRecycleur* pstMoi = CRecyclageThread::s_pstGetRecycleurThread();
  ASSERT_NE(pstMoi, nullptr);
  EXPECT_TRUE(bSurLaListe(pstMoi));
  EXPECT_NE(gpstTabRecycleur, nullptr);
  // A second preparation keeps the key and the calling thread's block.
  EXPECT_EQ(CMainVM::s_dwRecyclageInitProcess(), nCle);
  EXPECT_EQ(CRecyclageThread::s_pstGetRecycleurThread(), pstMoi);

  const std::size_t nAvant = nNbBlocs();
  STRecycleur* pstAutre = nullptr;
  std::size_t nPendant = 0;
  std::thread([&] {
    CMainVM::s_InitThread();
    pstAutre = CRecyclageThread::s_pstGetRecycleurThread();
    nPendant = nNbBlocs();
    // Every slot keeps 10, those without a class here too.
    for (const STPoolRecyclage& st : pstAutre->tabPool) EXPECT_EQ(st.nMax, 10u);
    CMainVM::s_TermThread();
    EXPECT_EQ(CRecyclageThread::s_pstGetRecycleurThread(), nullptr);
  }).join();
  EXPECT_NE(pstAutre, nullptr);
  EXPECT_NE(pstAutre, pstMoi);
  EXPECT_EQ(nPendant, nAvant + 1);
  EXPECT_EQ(nNbBlocs(), nAvant);

  // A thread that ends without its end gives its block back all the same.
  std::thread([&] { CMainVM::s_InitThread(); }).join();
  EXPECT_EQ(nNbBlocs(), nAvant);

  // A block that is not on the list is left alone.
  STRecycleur stEtranger;
  CMainVM::__s_SupprimeRecycleur(&stEtranger);
  EXPECT_EQ(nNbBlocs(), nAvant);
}

TEST(Recyclage, ObjectsFreedByAThreadWaitInItsBlockUntilItEnds) {
  test::CPlusieursThreads clMT;
  std::thread([&] {
    CMainVM::s_InitThread();
    STPoolRecyclage* pst = CRecyclageThread::s_pstGetPool(CVariable::kPOOL);
    ASSERT_NE(pst, nullptr);
    EXPECT_EQ(pst, &CRecyclageThread::s_pstGetRecycleurThread()->tabPool[CVariable::kPOOL]);
    (new CVariable(0u))->vRelease();
    EXPECT_EQ(pst->nNb, 1u);
    void* p = pst->pTete;
    auto* pcl = new CVariable(0u);  // the block kept is used again
    EXPECT_EQ(static_cast<void*>(pcl), p);
    EXPECT_EQ(pst->nNb, 0u);
    pcl->vRelease();
    CMainVM::s_TermThread();  // the kept block is freed with the thread's block
  }).join();
}

TEST(Recyclage, TheProcessEndFreesEveryBlockAndTheKey) {
  CMainVM::s_InitThread();
  std::thread([&] {
    CMainVM::s_InitThread();  // a block left on the list by a thread still counted
  }).join();
  CMainVM::s_RecyclageTermProcess();
  EXPECT_EQ(CMainVM::ms_dwIndexTlsTabRecycleur.load(), CMainVM::kCLE_RECYCLEUR_AUCUNE);
  EXPECT_EQ(CRecyclageThread::s_nGetCle(), CRecyclageThread::kCLE_AUCUNE);
  EXPECT_EQ(CMainVM::ms_pclTabRecycleur, nullptr);
  EXPECT_EQ(gpstTabRecycleur, nullptr);
  EXPECT_EQ(CRecyclageThread::s_pstGetRecycleurThread(), nullptr);
  EXPECT_EQ(CRecyclageThread::s_pstGetPool(CVariable::kPOOL), nullptr);
  (new CVariable(0u))->vRelease();  // without any block: the heap
  // A thread set up afterwards prepares the process again.
  CMainVM::s_InitThread();
  EXPECT_NE(CMainVM::ms_dwIndexTlsTabRecycleur.load(), CMainVM::kCLE_RECYCLEUR_AUCUNE);
  ASSERT_NE(CRecyclageThread::s_pstGetRecycleurThread(), nullptr);
  EXPECT_EQ(gpstTabRecycleur, CRecyclageThread::s_pstGetRecycleurThread());
  EXPECT_EQ(CRecyclageThread::s_pstGetPool(CVariable::kPOOL)->nMax, 10u);
}

}  // namespace
}  // namespace vj
