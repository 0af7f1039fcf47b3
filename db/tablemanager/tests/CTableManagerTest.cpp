// The table manager's own state: its critical section, the registry of the
// data accesses opened by name, the parameters of table names, the
// context's counts on shared tables and the rules of names.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "db/access/CDataAccess.h"
#include "db/context/CContext.h"
#include "db/tablemanager/CTableManager.h"
#include "db/module/CXErrorModule7.h"
#include "db/query/CQueryCartesian.h"
#include "db/tables/CTableDesc.h"
#include "tests/support/FakeEnumInfoRubrique.h"
#include "util/errors/CXError.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/allocator_interface.h>
#define TMT_COMPTE_ALLOCATIONS 1
#endif
#endif

namespace vj {

namespace {

#ifdef TMT_COMPTE_ALLOCATIONS
thread_local bool tmt_bCompte = false;
thread_local int tmt_nAllocations = 0;
void TMT_Allocation(const volatile void*, std::size_t) {
  if (tmt_bCompte) ++tmt_nAllocations;
}
void TMT_Liberation(const volatile void*) {}
#endif

unsigned int TMT_nErreur(const std::function<void()>& f) {
  try {
    f();
  } catch (const CXError& cl) {
    return cl.nGetUserErrorCode();
  }
  return 0;
}

class TableManager : public testing::Test {
 protected:
  // A context's access of that name (the registry owns it once registered).
  CDataAccess* pclOuvre(const wchar_t* pszNom, const wchar_t* pszAbreviation = nullptr) {
    auto* pcl = new CDataAccess(pszNom, nullptr, &m_clContexte);
    if (pszAbreviation != nullptr) pcl->SetAbbreviation(pszAbreviation);
    m_pclTM->__xAddOpenedDataAccess(pcl);
    return pcl;
  }
  int nCles(const CDataAccess* pclAcces) {
    int n = 0;
    unsigned int nCurseur = 0;
    while (const CDataAccess* pcl = m_pclTM->pclParseOpenedDataAccess(&nCurseur)) n += pcl == pclAcces ? 1 : 0;
    return n;
  }
  CContext m_clContexte{1};
  CTableManager* m_pclTM = m_clContexte.pclGetTableManager();
};

TEST_F(TableManager, CriticalSectionIsHeldOnceWhateverTheDepth) {
  EXPECT_EQ(m_pclTM->nLeaveCritical(), 0);
  m_pclTM->EnterCritical(0);  // nothing taken
  EXPECT_EQ(m_pclTM->nGetCriticalDepth(), 0);

  m_pclTM->__IncreaseCritical();
  m_pclTM->__IncreaseCritical();
  m_pclTM->__IncreaseCritical();
  std::atomic<bool> bEntre{false};
  std::thread cl([&] {
    m_pclTM->__IncreaseCritical();
    bEntre = true;
    m_pclTM->__DecreaseCritical();
  });
  m_pclTM->__DecreaseCritical();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(bEntre);  // depth 2 still holds it

  // Given up completely around a call, then taken back at its depth.
  const int n = m_pclTM->nLeaveCritical();
  EXPECT_EQ(n, 2);
  cl.join();
  EXPECT_TRUE(bEntre);
  m_pclTM->EnterCritical(n);
  EXPECT_EQ(m_pclTM->nGetCriticalDepth(), 2);
  m_pclTM->__DecreaseCritical();
  m_pclTM->__DecreaseCritical();
  EXPECT_EQ(m_pclTM->nLeaveCritical(), 0);

  // Another thread that does not hold it has nothing to give back.
  m_pclTM->__IncreaseCritical();
  int nAutre = -1;
  std::thread([&] { nAutre = m_pclTM->nLeaveCritical(); }).join();
  EXPECT_EQ(nAutre, 0);
  m_pclTM->__DecreaseCritical();
}

TEST_F(TableManager, AnAccessIsKeyedUnderItsNameAndItsAbbreviation) {
  CDataAccess* pcl = pclOuvre(L"Client", L"CL");
  EXPECT_EQ(m_pclTM->pclGetUserDataAccessIfOpened(L"client"), pcl);
  EXPECT_EQ(m_pclTM->pclGetUserDataAccessIfOpened(L"cl"), pcl);
  EXPECT_EQ(nCles(pcl), 2);

  // A second access whose abbreviation is taken goes without it.
  CDataAccess* pclAutre = pclOuvre(L"Clôture", L"CL");
  EXPECT_EQ(pclAutre->sGetAbbreviation(), L"");
  EXPECT_EQ(m_pclTM->pclGetUserDataAccessIfOpened(L"CLOTURE"), pclAutre);
  EXPECT_EQ(m_pclTM->pclGetUserDataAccessIfOpened(L"cl"), pcl);
  EXPECT_EQ(nCles(pclAutre), 1);

  EXPECT_TRUE(m_pclTM->bDataAccessValide(nullptr));
  EXPECT_TRUE(m_pclTM->bDataAccessValide(pcl));
  CDataAccess clHors(L"Hors", nullptr, &m_clContexte);
  EXPECT_FALSE(m_pclTM->bDataAccessValide(&clHors));
  m_pclTM->SetLastUsedDataAccess(&clHors);
  EXPECT_TRUE(m_pclTM->bDataAccessValide(&clHors));
  EXPECT_EQ(m_pclTM->pclGetUserDataAccessIfOpened(L"hors"), &clHors);
  m_pclTM->SetLastUsedDataAccess(nullptr);

  m_pclTM->SetHTrouveToAllOpenedDataAccess(true);
  EXPECT_TRUE(pcl->bGetHTrouve());
  EXPECT_TRUE(pclAutre->bGetHTrouve());

  m_pclTM->SetLastUsedDataAccess(pcl);
  EXPECT_TRUE(m_pclTM->__bRemoveOpenedDataAccess(pcl));  // destroyed with its last key
  EXPECT_EQ(m_pclTM->pclGetLastUsedDataAccess(), nullptr);
  EXPECT_EQ(m_pclTM->pclGetUserDataAccessIfOpened(L"CL"), nullptr);
  EXPECT_EQ(m_pclTM->pclGetUserDataAccessIfOpened(L"CLIENT"), nullptr);
  EXPECT_EQ(TMT_nErreur([&] { m_pclTM->xpclGetLastUsedDataAccess(); }), 72117u);
}

// The current file named again stays it, another or none replaces it, a
// removed one leaves it; two threads naming their files at once leave one
// of theirs, and each reads a file one of them named.
TEST_F(TableManager, TheCurrentFileNamedAgainStaysAndAnotherReplacesIt) {
  CDataAccess* pclA = pclOuvre(L"ArticleA");
  CDataAccess* pclB = pclOuvre(L"ArticleB");
  struct STCas {
    const char* pszCas;
    CDataAccess* pclNomme;
    CDataAccess* pclAttendu;
  };
  const STCas tab[] = {
      {"the first named", pclA, pclA}, {"named again", pclA, pclA}, {"another", pclB, pclB},
      {"none", nullptr, nullptr},      {"none again", nullptr, nullptr}, {"the first again", pclA, pclA},
  };
  for (const STCas& st : tab) {
    SCOPED_TRACE(st.pszCas);
    m_pclTM->SetLastUsedDataAccess(st.pclNomme);
    EXPECT_EQ(m_pclTM->pclGetLastUsedDataAccess(), st.pclAttendu);
    if (st.pclAttendu != nullptr) {
      EXPECT_EQ(m_pclTM->xpclGetLastUsedDataAccess(), st.pclAttendu);
      EXPECT_EQ(m_pclTM->pclGetUserDataAccessIfOpened(st.pclAttendu->pszGetName()), st.pclAttendu);
    }
  }
  // Named again while another thread holds the section: nothing changes,
  // nothing waits for it; another file is named once the holder lets go.
  std::atomic<bool> bTenu{false};
  std::atomic<bool> bLache{false};
  std::thread clTient([&] {
    m_pclTM->__IncreaseCritical();
    bTenu = true;
    while (!bLache) std::this_thread::yield();
    m_pclTM->__DecreaseCritical();
  });
  while (!bTenu) std::this_thread::yield();
  m_pclTM->SetLastUsedDataAccess(pclA);
  EXPECT_EQ(m_pclTM->pclGetLastUsedDataAccess(), pclA);
  bLache = true;
  clTient.join();
  m_pclTM->SetLastUsedDataAccess(pclB);
  EXPECT_EQ(m_pclTM->pclGetLastUsedDataAccess(), pclB);

  std::atomic<int> nEtrangers{0};
  auto Nomme = [&](CDataAccess* pclMien) {
    for (int i = 0; i < 2000; ++i) {
      m_pclTM->SetLastUsedDataAccess(pclMien);
      m_pclTM->SetLastUsedDataAccess(pclMien);
      CDataAccess* pcl = m_pclTM->pclGetLastUsedDataAccess();
      if (pcl != pclA && pcl != pclB) ++nEtrangers;
    }
  };
  std::thread clA(Nomme, pclA);
  std::thread clB(Nomme, pclB);
  clA.join();
  clB.join();
  EXPECT_EQ(nEtrangers.load(), 0);
  CDataAccess* pclFin = m_pclTM->pclGetLastUsedDataAccess();
  EXPECT_TRUE(pclFin == pclA || pclFin == pclB);

  // Removed while current: none is current, and naming it no longer finds it.
  m_pclTM->SetLastUsedDataAccess(pclA);
  EXPECT_TRUE(m_pclTM->__bRemoveOpenedDataAccess(pclA));
  EXPECT_EQ(m_pclTM->pclGetLastUsedDataAccess(), nullptr);
  EXPECT_EQ(m_pclTM->pclGetUserDataAccessIfOpened(L"ARTICLEA"), nullptr);
  EXPECT_EQ(m_pclTM->pclGetUserDataAccessIfOpened(L"ARTICLEB"), pclB);
}

// The access whose trigger runs: the same named again (none again after
// each write without a trigger) stays it without the section, another or
// none replaces it; while it is set, its table's name finds it, and none
// set the registry's answer comes back.
TEST_F(TableManager, TheTriggerAccessNamedAgainStaysAndAnotherReplacesIt) {
  CDataAccess* pclA = pclOuvre(L"CommandeA");
  CDataAccess* pclB = pclOuvre(L"CommandeB");
  struct STCas {
    const char* pszCas;
    CDataAccess* pclNomme;
  };
  const STCas tab[] = {
      {"none at first", nullptr}, {"none again", nullptr}, {"one", pclA}, {"the same again", pclA},
      {"another", pclB},          {"none", nullptr},       {"none again after", nullptr}, {"the first again", pclA},
  };
  for (const STCas& st : tab) {
    SCOPED_TRACE(st.pszCas);
    m_pclTM->SetTriggerDataAccess(st.pclNomme);
    EXPECT_EQ(m_pclTM->pclGetTriggerDataAccess(), st.pclNomme);
    if (st.pclNomme != nullptr)
      EXPECT_EQ(std::wstring(m_pclTM->pszGetTriggerFileName()), std::wstring(st.pclNomme->pszGetName()));
    else
      EXPECT_EQ(m_pclTM->pszGetTriggerFileName(), nullptr);
    // The names are looked up twice: the second answer comes from the name
    // kept by the first, which a trigger's access must not bypass.
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(m_pclTM->pclGetUserDataAccessIfOpened(L"CommandeA"), pclA);
      EXPECT_EQ(m_pclTM->pclGetUserDataAccessIfOpened(L"CommandeB"), pclB);
    }
  }
  // Named again while another thread holds the section: nothing changes,
  // nothing waits for it; another is named once the holder lets go.
  std::atomic<bool> bTenu{false};
  std::atomic<bool> bLache{false};
  std::thread clTient([&] {
    m_pclTM->__IncreaseCritical();
    bTenu = true;
    while (!bLache) std::this_thread::yield();
    m_pclTM->__DecreaseCritical();
  });
  while (!bTenu) std::this_thread::yield();
  m_pclTM->SetTriggerDataAccess(pclA);
  bLache = true;
  clTient.join();
  EXPECT_EQ(m_pclTM->pclGetTriggerDataAccess(), pclA);
  m_pclTM->SetTriggerDataAccess(nullptr);
  EXPECT_EQ(m_pclTM->pclGetTriggerDataAccess(), nullptr);

  // Two threads setting theirs and none in turn: each reads one of them or
  // none, never anything else; none is left once both set none last.
  std::atomic<int> nEtrangers{0};
  auto Declenche = [&](CDataAccess* pclMien) {
    for (int i = 0; i < 2000; ++i) {
      m_pclTM->SetTriggerDataAccess(pclMien);
      m_pclTM->SetTriggerDataAccess(pclMien);
      CDataAccess* pcl = m_pclTM->pclGetTriggerDataAccess();
      if (pcl != pclA && pcl != pclB && pcl != nullptr) ++nEtrangers;
      m_pclTM->SetTriggerDataAccess(nullptr);
      m_pclTM->SetTriggerDataAccess(nullptr);
    }
  };
  std::thread clA(Declenche, pclA);
  std::thread clB(Declenche, pclB);
  clA.join();
  clB.join();
  EXPECT_EQ(nEtrangers.load(), 0);
  EXPECT_EQ(m_pclTM->pclGetTriggerDataAccess(), nullptr);
}

TEST_F(TableManager, ALongNameIsLookedUpByItsFirst255Characters) {
  const std::wstring sNom = std::wstring(255, L'a') + L"suite";
  CDataAccess* pcl = pclOuvre(sNom.c_str());
  EXPECT_EQ(m_pclTM->pclGetUserDataAccessIfOpened((std::wstring(255, L'A') + L"autre").c_str()), pcl);
  EXPECT_EQ(m_pclTM->pclGetUserDataAccessIfOpened(std::wstring(254, L'a').c_str()), nullptr);
}

TEST_F(TableManager, ARegistryHitAllocatesNothing) {
#ifdef TMT_COMPTE_ALLOCATIONS
  static const bool bInstalle = __sanitizer_install_malloc_and_free_hooks(&TMT_Allocation, &TMT_Liberation) != 0;
  ASSERT_TRUE(bInstalle);
  CDataAccess* pcl = pclOuvre(L"Commande", L"CO");
  tmt_nAllocations = 0;
  tmt_bCompte = true;
  const CDataAccess* pclTrouve = m_pclTM->pclGetUserDataAccessIfOpened(L"commande");
  const CDataAccess* pclAbr = m_pclTM->pclGetUserDataAccessIfOpened(L"co");
  tmt_bCompte = false;
  EXPECT_EQ(pclTrouve, pcl);
  EXPECT_EQ(pclAbr, pcl);
  EXPECT_EQ(tmt_nAllocations, 0);
#else
  GTEST_SKIP() << "allocations are counted in the sanitizer build";
#endif
}

TEST_F(TableManager, TheContextCountsItsUsesOfASharedTable) {
  const auto* pclTable = reinterpret_cast<const CTable*>(&m_clContexte);  // only its address counts
  EXPECT_EQ(m_pclTM->ReleaseTableByContext(pclTable), 0u);
  EXPECT_EQ(m_pclTM->ReleaseTableByContext(nullptr), 0u);
  m_pclTM->xAddRefTableByContext(nullptr);
  m_pclTM->xAddRefTableByContext(pclTable);
  m_pclTM->xAddRefTableByContext(pclTable);
  EXPECT_EQ(m_pclTM->dwGetRefTableByContext(pclTable), 2u);
  EXPECT_EQ(m_pclTM->ReleaseTableByContext(pclTable), 1u);
  EXPECT_EQ(m_pclTM->ReleaseTableByContext(pclTable), 0u);
  EXPECT_EQ(m_pclTM->dwGetRefTableByContext(pclTable), 0u);
  EXPECT_EQ(m_pclTM->ReleaseTableByContext(pclTable), 0u);
}

TEST_F(TableManager, TheContextsCountOfEachTableStaysRightWhileFewOrManyTablesComeAndGo) {
  // Tables by their addresses alone, fewer and more than the counts kept at
  // zero: each opened and closed again in turns, others held meanwhile.
  static char acTables[24];
  const auto Table = [](int i) { return reinterpret_cast<const CTable*>(&acTables[i]); };
  const struct {
    const char* pszCas;
    int nTables;
    int nTenues;  // held throughout, beside those that come and go
  } cas[] = {{"one table", 1, 0}, {"a few", 4, 2}, {"more than are kept", 20, 3}, {"all held", 24, 24}};
  for (const auto& c : cas) {
    SCOPED_TRACE(c.pszCas);
    for (int i = 0; i < c.nTenues; ++i) m_pclTM->xAddRefTableByContext(Table(i));
    for (int nTour = 0; nTour < 3; ++nTour) {
      for (int i = 0; i < c.nTables; ++i) {
        const unsigned int nAvant = i < c.nTenues ? 1u : 0u;
        EXPECT_EQ(m_pclTM->dwGetRefTableByContext(Table(i)), nAvant);
        m_pclTM->xAddRefTableByContext(Table(i));
        m_pclTM->xAddRefTableByContext(Table(i));
        EXPECT_EQ(m_pclTM->dwGetRefTableByContext(Table(i)), nAvant + 2);
        EXPECT_EQ(m_pclTM->ReleaseTableByContext(Table(i)), nAvant + 1);
        EXPECT_EQ(m_pclTM->ReleaseTableByContext(Table(i)), nAvant);
        EXPECT_EQ(m_pclTM->dwGetRefTableByContext(Table(i)), nAvant);
      }
      // A table at zero asked to give back more gives nothing, and counts
      // from zero again.
      for (int i = c.nTenues; i < c.nTables; ++i) {
        EXPECT_EQ(m_pclTM->ReleaseTableByContext(Table(i)), 0u);
        EXPECT_EQ(m_pclTM->dwGetRefTableByContext(Table(i)), 0u);
      }
    }
    for (int i = 0; i < c.nTenues; ++i) EXPECT_EQ(m_pclTM->ReleaseTableByContext(Table(i)), 0u);
    for (int i = 0; i < 24; ++i) EXPECT_EQ(m_pclTM->dwGetRefTableByContext(Table(i)), 0u);
  }
}

TEST_F(TableManager, NamesFollowTheirRules) {
  struct Cas {
    const wchar_t* psz;
    bool bValide;
  };
  for (const Cas& k : {Cas{L"T", true}, Cas{L"A B", true}, Cas{L" T", false}, Cas{L"T\t", false},
                       Cas{L"T ", false}, Cas{L"", false}})
    EXPECT_EQ(CTableManager::bValidLogicalTableNameSyntax(k.psz), k.bValide) << testing::PrintToString(k.psz);
  EXPECT_FALSE(CTableManager::bValidLogicalTableNameSyntax(nullptr));

  EXPECT_EQ(m_pclTM->strGetUnusedLogicalName(L"T"), L"0T");
  pclOuvre(L"0T");
  pclOuvre(L"1t");
  EXPECT_EQ(m_pclTM->strGetUnusedLogicalName(L"T"), L"2T");

  wchar_t sz[CTableManager::kTAILLE_CHEMIN + 1];
  struct CasPhysique {
    const wchar_t* pszNom;
    const wchar_t* pszPhysique;
  };
  for (const CasPhysique& k : {CasPhysique{L"Client", L"Client.fic"}, CasPhysique{L"Client.dat", L"Client.dat"},
                               CasPhysique{L"Client.", L"Client..fic"}, CasPhysique{L"rep.v/Client", L"rep.v/Client.fic"}}) {
    CTableManager::__xGeneratePhysicalNameFromLogicalName(k.pszNom, sz);
    EXPECT_STREQ(sz, k.pszPhysique);
  }
  // A name that would have to be cut is refused, not cut into another file.
  const std::wstring sJuste(256, L'x');
  CTableManager::__xGeneratePhysicalNameFromLogicalName(sJuste.c_str(), sz);
  EXPECT_EQ(std::wstring(sz), sJuste + L".fic");
  const std::wstring sLong(257, L'x');
  try {
    CTableManager::__xGeneratePhysicalNameFromLogicalName(sLong.c_str(), sz);
    ADD_FAILURE();
  } catch (const CXError& cl) {
    EXPECT_EQ(cl.nGetUserErrorCode(), 72113u);
    EXPECT_NE(std::wstring(cl.pszGetUserMessage()).find(sLong + L".fic"), std::wstring::npos);
  }
}

TEST_F(TableManager, ParametersAskedByAbbreviationThenByNameAreShared) {
  CDataAccessParameters* pclDefaut = m_pclTM->pclGetDefaultParameters();
  EXPECT_EQ(pclDefaut, m_clContexte.pclGetDefaultParameters());
  EXPECT_STREQ(pclDefaut->pszGetName(), L"*");
  pclDefaut->SetLockMode(0x406 + 1);

  CDataAccessParameters* pclAbr = m_pclTM->xpclGetDataAccessParameters(L"CL", L"CL", true, true);
  ASSERT_NE(pclAbr, nullptr);
  EXPECT_EQ(pclAbr->eGetLockMode(), 0x407);  // modelled on the defaults
  // Made for the abbreviation alone, under that one key: the walk of every
  // set (a mode for every table, the parameters sent to a server) has it.
  {
    unsigned int nCurseurAbr = 0;
    CDataAccessParameters* pclVu = nullptr;
    EXPECT_TRUE(m_pclTM->bParseDataAccessParameter(&nCurseurAbr, &pclVu));
    EXPECT_EQ(pclVu, pclAbr);
    EXPECT_FALSE(m_pclTM->bParseDataAccessParameter(&nCurseurAbr, &pclVu));
    m_pclTM->xeSetHMode(L"*", 0x407, 1022);
    EXPECT_EQ(pclAbr->eGetLockMethode(), 1022);
  }
  pclAbr->SetLockMethode(1021);
  CDataAccessParameters* pclNom = m_pclTM->xpclGetDataAccessParameters(L"Client", L"CL", true, true);
  EXPECT_EQ(pclNom, pclAbr);
  EXPECT_STREQ(pclNom->pszGetName(), L"Client");
  EXPECT_EQ(m_pclTM->xpclGetDataAccessParameters(L"cl", nullptr, false, true), pclNom);
  EXPECT_EQ(m_pclTM->xpclGetDataAccessParameters(L"CLIENT", nullptr, false, true), pclNom);
  EXPECT_EQ(pclNom->dwGetRefCount(), 2u);  // one per key

  unsigned int nCurseur = 0;
  CDataAccessParameters* pcl = nullptr;
  int n = 0;
  while (m_pclTM->bParseDataAccessParameter(&nCurseur, &pcl)) {
    EXPECT_EQ(pcl, pclNom);
    ++n;
  }
  EXPECT_EQ(n, 1);  // each set once

  // Created without being kept: a fresh copy each time.
  CDataAccessParameters* pclCopie = m_pclTM->xpclGetDataAccessParameters(L"Client", nullptr, true, false);
  EXPECT_NE(pclCopie, pclNom);
  EXPECT_EQ(pclCopie->eGetLockMethode(), 1021);
  EXPECT_EQ(pclCopie->dwGetRefCount(), 0u);  // the caller's to hold
  pclCopie->dwAddRef();
  pclCopie->dwRelease();

  // Another name's abbreviation is not taken over.
  CDataAccessParameters* pclAutre = m_pclTM->xpclGetDataAccessParameters(L"Clôture", L"CL", true, true);
  EXPECT_NE(pclAutre, pclNom);
  EXPECT_STREQ(pclAutre->pszGetAbbreviation(), L"");

  EXPECT_EQ(TMT_nErreur([&] { m_pclTM->xpclGetDataAccessParameters(L"", nullptr, false, true); }), 72117u);
  m_pclTM->FreeDataAccessParameters(L"CL");
  EXPECT_EQ(m_pclTM->xpclGetDataAccessParameters(L"CL", nullptr, false, true), nullptr);
  EXPECT_EQ(m_pclTM->xpclGetDataAccessParameters(L"Client", nullptr, false, true), pclNom);
}

TEST_F(TableManager, ParametersAskedAgainAfterEveryChangeAreTheTablesOfNow) {
  // The parameters found last answer the same name asked again; a name
  // freed, another added under it or the table emptied is seen at once.
  const auto Cherche = [&](const wchar_t* psz) { return m_pclTM->xpclGetDataAccessParameters(psz, nullptr, false, true); };
  CDataAccessParameters* pclClient = m_pclTM->xpclGetDataAccessParameters(L"Client", nullptr, true, true);
  ASSERT_NE(pclClient, nullptr);
  EXPECT_EQ(Cherche(L"Client"), pclClient);
  EXPECT_EQ(Cherche(L"Client"), pclClient);
  EXPECT_EQ(Cherche(L"CLIENT"), pclClient);
  EXPECT_EQ(Cherche(L"Commande"), nullptr);
  CDataAccessParameters* pclCommande = m_pclTM->xpclGetDataAccessParameters(L"Commande", L"CO", true, true);
  EXPECT_NE(pclCommande, pclClient);
  EXPECT_EQ(Cherche(L"Commande"), pclCommande);
  EXPECT_EQ(Cherche(L"CO"), pclCommande);
  EXPECT_EQ(Cherche(L"Client"), pclClient);
  // Freed: asked again, none; made again, the new one.
  m_pclTM->FreeDataAccessParameters(L"Client");
  EXPECT_EQ(Cherche(L"Client"), nullptr);
  CDataAccessParameters* pclNouveau = m_pclTM->xpclGetDataAccessParameters(L"Client", nullptr, true, true);
  ASSERT_NE(pclNouveau, nullptr);
  EXPECT_EQ(Cherche(L"Client"), pclNouveau);
  EXPECT_EQ(Cherche(L"Commande"), pclCommande);
  // A name of more characters than are kept is looked up each time.
  const std::wstring sLong(40, L'x');
  CDataAccessParameters* pclLong = m_pclTM->xpclGetDataAccessParameters(sLong.c_str(), nullptr, true, true);
  EXPECT_EQ(Cherche(sLong.c_str()), pclLong);
  m_pclTM->FreeDataAccessParameters(sLong.c_str());
  EXPECT_EQ(Cherche(sLong.c_str()), nullptr);
  // Emptied whole.
  EXPECT_EQ(Cherche(L"Commande"), pclCommande);
  m_pclTM->__DeleteAllDataAccessParameters();
  EXPECT_EQ(Cherche(L"Commande"), nullptr);
  EXPECT_EQ(Cherche(L"Client"), nullptr);
}

TEST_F(TableManager, ParametersOfSeveralNamesFoundLastAnswerUntilTheirKeyGoes) {
  // A few names are kept at once: a table's and its query's, asked in
  // turns, each answer its own set; a set added under a new name leaves
  // the others' answers; a key freed forgets its set under every name.
  const auto Cherche = [&](const wchar_t* psz) { return m_pclTM->xpclGetDataAccessParameters(psz, nullptr, false, true); };
  CDataAccessParameters* pclClient = m_pclTM->xpclGetDataAccessParameters(L"Client", L"CL", true, true);
  ASSERT_NE(pclClient, nullptr);
  EXPECT_EQ(Cherche(L"CL"), pclClient);
  for (int i = 0; i < 3; ++i) {
    CDataAccessParameters* pclRequete = m_pclTM->xpclGetDataAccessParameters(L"R", nullptr, true, true);
    ASSERT_NE(pclRequete, nullptr);
    EXPECT_NE(pclRequete, pclClient);
    EXPECT_EQ(Cherche(L"Client"), pclClient) << i;
    EXPECT_EQ(Cherche(L"R"), pclRequete) << i;
    EXPECT_EQ(Cherche(L"client"), pclClient) << i;
    EXPECT_EQ(Cherche(L"r"), pclRequete) << i;
    m_pclTM->FreeDataAccessParameters(L"R");
    EXPECT_EQ(Cherche(L"R"), nullptr) << i;
    EXPECT_EQ(Cherche(L"r"), nullptr) << i;
    EXPECT_EQ(Cherche(L"Client"), pclClient) << i;
  }
  // More names than are kept: each still answers its own.
  std::vector<std::wstring> tabNoms;
  std::vector<CDataAccessParameters*> tabParametres;
  for (int i = 0; i < 9; ++i) {
    tabNoms.push_back(L"T" + std::to_wstring(i));
    tabParametres.push_back(m_pclTM->xpclGetDataAccessParameters(tabNoms.back().c_str(), nullptr, true, true));
  }
  for (int nTour = 0; nTour < 2; ++nTour)
    for (int i = 0; i < 9; ++i) EXPECT_EQ(Cherche(tabNoms[i].c_str()), tabParametres[i]) << i;
  // The name's key freed: the abbreviation's still holds the set, found
  // again by it; the name finds none.
  EXPECT_EQ(Cherche(L"Client"), pclClient);
  m_pclTM->FreeDataAccessParameters(L"Client");
  EXPECT_EQ(Cherche(L"Client"), nullptr);
  EXPECT_EQ(Cherche(L"CL"), pclClient);
  m_pclTM->FreeDataAccessParameters(L"CL");
  EXPECT_EQ(Cherche(L"CL"), nullptr);
  // Made again under a name freed: the new set.
  CDataAccessParameters* pclNouveau = m_pclTM->xpclGetDataAccessParameters(L"Client", nullptr, true, true);
  EXPECT_EQ(Cherche(L"Client"), pclNouveau);
  EXPECT_EQ(Cherche(L"CL"), nullptr);  // though the new set may lie where the old one lay
  EXPECT_EQ(Cherche(L"T3"), tabParametres[3]);
}

TEST_F(TableManager, StatusesAreKeptByNameAndOnlyWhereTheyDiffer) {
  CStatusTable cl;
  EXPECT_EQ(cl.nSetStatus(2, 0), 1);
  EXPECT_EQ(cl.nSetStatus(4, 0), 1);  // 3 was still 1
  EXPECT_EQ(cl.nGetStatus(1) | cl.nGetStatus(2) | cl.nGetStatus(3), 0);
  EXPECT_EQ(cl.nSetStatus(4, 0), 0);
  EXPECT_EQ(cl.nSetStatus(22, 5), 0);
  EXPECT_EQ(cl.nGetStatus(22), 0);
  EXPECT_EQ(cl.nSetStatus(7, 256), 1);
  EXPECT_EQ(cl.nGetStatus(7), 0);  // a byte keeps the low 8 bits

  // The defaults' value creates no parameters; another value does.
  EXPECT_EQ(m_pclTM->nSetStatus(L"Client", 9, 1), 1);
  EXPECT_EQ(m_pclTM->xpclGetDataAccessParameters(L"Client", nullptr, false, true), nullptr);
  EXPECT_EQ(m_pclTM->nSetStatus(L"Client", 9, 0), 1);
  CDataAccessParameters* pcl = m_pclTM->xpclGetDataAccessParameters(L"Client", nullptr, false, true);
  ASSERT_NE(pcl, nullptr);
  EXPECT_EQ(pcl->clGetStatus().nGetStatus(9), 0);
  EXPECT_EQ(m_pclTM->nSetStatus(L"Client", 9, 1), 0);

  // "*": the defaults and every set; tables opened later start so.
  EXPECT_EQ(m_pclTM->nSetStatus(L"*", 16, 3), 0);
  EXPECT_EQ(pcl->clGetStatus().nGetStatus(16), 3);
  EXPECT_EQ(m_pclTM->xpclGetDataAccessParameters(L"Produit", nullptr, true, true)->clGetStatus().nGetStatus(16), 3);
  EXPECT_EQ(TMT_nErreur([&] { m_pclTM->nSetStatus(L"", 9, 0); }), 72117u);
}

TEST_F(TableManager, ModesForEveryTableApplyToTablesOpenedLater) {
  CDataAccessParameters* pclAvant = m_pclTM->pclAjouteDataAccessParameters(L"Client");
  const int eDefaut = m_pclTM->pclGetDefaultParameters()->eGetLockMode();
  EXPECT_EQ(m_pclTM->xeSetHMode(L"*", 0x401, 1021), eDefaut);
  EXPECT_EQ(pclAvant->eGetLockMode(), 0x401);
  EXPECT_EQ(pclAvant->eGetLockMethode(), 1021);
  CDataAccessParameters* pclApres = m_pclTM->pclAjouteDataAccessParameters(L"Produit");
  EXPECT_EQ(pclApres->eGetLockMode(), 0x401);
  EXPECT_EQ(pclApres->eGetLockMethode(), 1021);

  // One name: its own parameters only when the mode differs.
  EXPECT_EQ(m_pclTM->xeSetHMode(L"Commande", 0x401, 1021), 0x401);
  EXPECT_EQ(m_pclTM->xpclGetDataAccessParameters(L"Commande", nullptr, false, true), nullptr);
  EXPECT_EQ(m_pclTM->xeSetHMode(L"Commande", 0x406, 1021), 0x401);
  EXPECT_EQ(m_pclTM->xpclGetDataAccessParameters(L"Commande", nullptr, false, true)->eGetLockMode(), 0x406);
  EXPECT_EQ(m_pclTM->xeSetHMode(L"Commande", 0x402, 1021), 0x406);
}

TEST_F(TableManager, DescriptionsOfTheProgramTakeTheirNames) {
  auto* pclDesc = new CTableDesc();
  pclDesc->AddRef();
  ASSERT_TRUE(pclDesc->bSetLogicalName(L"Import", nullptr));
  m_pclTM->clGetAlias().xInsert(L"Imp", nullptr, L"Import");
  m_pclTM->xKeepTableDesc(pclDesc);
  CHashTableDesc::eTABLEDESCORIGINE e = CHashTableDesc::eORIGINE_TOUTE;
  EXPECT_EQ(m_pclTM->__pclGetTableDesc(L"imp", &e), pclDesc);  // through its alias
  EXPECT_EQ(e, CHashTableDesc::eORIGINE_EXTERNE);
  EXPECT_TRUE(m_pclTM->bTableNameExists(L"IMPORT", false));
  EXPECT_EQ(m_pclTM->strGetUnusedLogicalName(L"Import"), L"0Import");
  EXPECT_EQ(TMT_nErreur([&] { m_pclTM->xVerifyDescriptionDoesNotExist(L"import"); }), 70103u);
  EXPECT_EQ(TMT_nErreur([&] { m_pclTM->xVerifyDescriptionDoesNotExist(L""); }), 72121u);
  EXPECT_EQ(TMT_nErreur([&] { m_pclTM->xVerifyDescriptionDoesNotExist(L"Autre"); }), 0u);
  m_pclTM->clGetTableDescCache().FreeTableDesc();
  EXPECT_EQ(pclDesc->dwGetRefCount(), 1u);
  pclDesc->dwRelease();
}

TEST_F(TableManager, SlotsNotBuiltYetRefuseWith72326) {
  ITableManager* pi = m_pclTM;
  EXPECT_EQ(pi->piGetContext(), &m_clContexte);
  pi->m94EmptyMethodTableManager();
  pi->m100EmptyMethodTableManager();
  _CXErrorModule7 clErreur;
  EXPECT_EQ(pi->vpiCreateQueryUnionForJoin(nullptr, nullptr, nullptr, L"U", &clErreur), nullptr);
  EXPECT_EQ(clErreur.nGetUserErrorCode(), 72326u);
}

TEST_F(TableManager, ThePlannersFactoriesMakeProductsAndJoinsOverTheirSourcesWithTheJoinOption) {
  ITableManager* pi = m_pclTM;
  CDataAccess clGauche(L"G", nullptr, nullptr);
  CDataAccess clDroite(L"D", nullptr, nullptr);
  test::CFakeEnumInfoRubrique clEnum;
  clEnum.m_eOptionJointure = 5;
  const struct {
    std::function<IDataAccess*()> fn;
    const wchar_t* pszNom;
    int eGenre;
  } cas[] = {
      {[&] { return pi->xpiCreateQueryCartesian_OldQueryOptimizer(&clEnum, &clGauche, &clDroite); }, L"CARTESIAN", 11},
      {[&] { return pi->xpiCreateQueryJoin_OldQueryOptimizer(&clEnum, &clGauche, &clDroite); }, L"JOIN", 10},
      {[&] { return pi->vxpiCreateQueryJoin_NewQueryOptimizer(&clEnum, &clGauche, &clDroite); }, L"JOIN", 10},
  };
  for (const auto& c : cas) {
    auto* pcl = dynamic_cast<CQueryCartesianNewQueryOptimizer*>(c.fn());
    ASSERT_NE(pcl, nullptr);
    EXPECT_STREQ(pcl->pszGetName(), c.pszNom);
    EXPECT_EQ(pcl->eGetAccessType(), c.eGenre);
    EXPECT_EQ(pcl->eGetJoinOption(), 5);
    EXPECT_EQ(pcl->pclGetLeft(), &clGauche);
    EXPECT_EQ(pcl->pclGetRight(), &clDroite);
    EXPECT_EQ(clGauche.dwGetUseCount(), 1u);
    EXPECT_EQ(pcl->vpclGetContext(), &m_clContexte);
    (void)pcl->dwTMRelease();
    EXPECT_EQ(clGauche.dwGetUseCount(), 0u);
  }
}

}  // namespace

}  // namespace vj

#undef TMT_COMPTE_ALLOCATIONS
