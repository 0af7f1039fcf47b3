// The cache of a machine's calls of methods by name.
#include "vm/Source/CCacheMethode.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <cwchar>
#include <string>
#include <new>

namespace vj {
namespace {

const auto* const kpstMethode = reinterpret_cast<const CKLCommunClass::STInfoMethode*>(std::uintptr_t{0x1000});
const auto* const kpclInfo = reinterpret_cast<const CCodeInfo*>(std::uintptr_t{0x2000});

CCacheMethode::STCle Cle(std::uintptr_t n) {
  CCacheMethode::STCle st;
  st.pReelle = reinterpret_cast<const void*>(n);
  st.pDepart = reinterpret_cast<const void*>(n + 8);
  st.pTenue = reinterpret_cast<const void*>(n + 16);
  st.pContexte = reinterpret_cast<const void*>(n + 24);
  return st;
}

// A cache made in the bytes of one that was full (a machine built in the
// block of an ended one) finds nothing of what the former one kept, then
// keeps and finds its own entries.
TEST(CacheMethode, ACacheMadeOverAFullOneFindsNothingOfIt) {
  static const wchar_t* const tabNom[] = {L"M", L"Calcule", L"Un_nom_de_trente_et_un_signes__", L"Autre"};
  alignas(CCacheMethode) unsigned char tabOctet[sizeof(CCacheMethode)];
  auto* pcl = new (tabOctet) CCacheMethode;
  const u64 nGeneration = nGenerationResolution();
  for (std::uintptr_t i = 0; i < 64; ++i) {
    const wchar_t* psz = tabNom[i % 4];
    pcl->Garde(psz, Cle(0x10000 + 0x40 * i), nGeneration, kpstMethode, kpclInfo);
  }
  const CKLCommunClass::STInfoMethode* pst = nullptr;
  const CCodeInfo* pclInfo = nullptr;
  int nTrouve = 0;
  for (std::uintptr_t i = 0; i < 64; ++i) {
    if (pcl->bCherche(tabNom[i % 4], Cle(0x10000 + 0x40 * i), pst, pclInfo)) ++nTrouve;
  }
  ASSERT_GT(nTrouve, 0);
  pcl->~CCacheMethode();
  pcl = new (tabOctet) CCacheMethode;
  for (std::uintptr_t i = 0; i < 64; ++i) {
    SCOPED_TRACE(i);
    EXPECT_FALSE(pcl->bCherche(tabNom[i % 4], Cle(0x10000 + 0x40 * i), pst, pclInfo));
  }
  pcl->Garde(tabNom[1], Cle(0x90000), nGeneration, kpstMethode, kpclInfo);
  pst = nullptr;
  pclInfo = nullptr;
  ASSERT_TRUE(pcl->bCherche(tabNom[1], Cle(0x90000), pst, pclInfo));
  EXPECT_EQ(kpstMethode, pst);
  EXPECT_EQ(kpclInfo, pclInfo);
  EXPECT_FALSE(pcl->bCherche(tabNom[1], Cle(0x90040), pst, pclInfo));
  pcl->~CCacheMethode();
}

// A name is kept by its characters: the caller's buffer, written again
// with another spelling (shorter, longer, one character changed), finds
// nothing; the kept spelling written back finds the entry.
TEST(CacheMethode, AReusedBufferFindsOnlyTheSpellingKept) {
  CCacheMethode cl;
  wchar_t szNom[8] = L"Un";
  cl.Garde(szNom, Cle(0x40000), nGenerationResolution(), kpstMethode, kpclInfo);
  const struct {
    const wchar_t* psz;
    bool bTrouve;
  } tabCas[] = {{L"Une", false}, {L"U", false}, {L"", false}, {L"Um", false}, {L"Un", true}};
  for (const auto& cas : tabCas) {
    SCOPED_TRACE(std::wstring(cas.psz).size());
    std::wcscpy(szNom, cas.psz);
    const CKLCommunClass::STInfoMethode* pst = nullptr;
    const CCodeInfo* pclInfo = nullptr;
    EXPECT_EQ(cl.bCherche(szNom, Cle(0x40000), pst, pclInfo), cas.bTrouve);
    EXPECT_EQ(pclInfo, cas.bTrouve ? kpclInfo : nullptr);
  }
}

// A site finds only what was kept for it: the same cell of a treatment of
// the same identity, the same key, the same count of changes; a site is
// kept by Garde given it, and by a search of the name that finds the entry.
TEST(CacheMethode, ASiteFindsOnlyWhatWasKeptForIt) {
  static const u8 tabCode[16] = {};
  const CCacheMethode::STSite stSite{7, tabCode + 4};
  const struct {
    const char* pszCas;
    CCacheMethode::STSite stSite;
    std::uintptr_t nCle;
    bool bTrouve;
  } tabCas[] = {
      {"same site", stSite, 0x50000, true},
      {"another identity", {8, tabCode + 4}, 0x50000, false},
      {"another cell", {7, tabCode + 12}, 0x50000, false},
      {"another key", stSite, 0x50040, false},
  };
  for (bool bParNom : {false, true}) {
    for (const auto& cas : tabCas) {
      SCOPED_TRACE(std::string(cas.pszCas) + (bParNom ? ", kept by a search of the name" : ", kept by Garde"));
      CCacheMethode cl;
      const CKLCommunClass::STInfoMethode* pst = nullptr;
      const CCodeInfo* pclInfo = nullptr;
      ASSERT_FALSE(cl.bChercheSite(stSite, Cle(0x50000), pst, pclInfo));
      if (bParNom) {
        cl.Garde(L"Calcule", Cle(0x50000), nGenerationResolution(), kpstMethode, kpclInfo);
        ASSERT_FALSE(cl.bChercheSite(stSite, Cle(0x50000), pst, pclInfo));
        ASSERT_TRUE(cl.bCherche(L"Calcule", Cle(0x50000), pst, pclInfo, &stSite));
        pst = nullptr;
        pclInfo = nullptr;
      } else {
        cl.Garde(L"Calcule", Cle(0x50000), nGenerationResolution(), kpstMethode, kpclInfo, &stSite);
      }
      EXPECT_EQ(cl.bChercheSite(cas.stSite, Cle(cas.nCle), pst, pclInfo), cas.bTrouve);
      EXPECT_EQ(pclInfo, cas.bTrouve ? kpclInfo : nullptr);
      EXPECT_EQ(pst, cas.bTrouve ? kpstMethode : nullptr);
      // The entry still answers for its name.
      EXPECT_TRUE(cl.bCherche(L"Calcule", Cle(0x50000), pst, pclInfo));
      ChangeResolution();
      EXPECT_FALSE(cl.bChercheSite(stSite, Cle(0x50000), pst, pclInfo));
    }
  }
}

// An entry is found by its whole key: a key that differs in any one of its
// four pointers finds nothing, by name nor by site; the key kept finds it.
TEST(CacheMethode, AKeyDifferingInOnePointerFindsNothing) {
  CCacheMethode cl;
  static const u8 tabCode[16] = {};
  const CCacheMethode::STSite stSite{9, tabCode + 8};
  const CCacheMethode::STCle stCle = Cle(0x60000);
  cl.Garde(L"Un", stCle, nGenerationResolution(), kpstMethode, kpclInfo, &stSite);
  for (int nMembre = 0; nMembre <= 4; ++nMembre) {
    SCOPED_TRACE(nMembre);
    CCacheMethode::STCle st = stCle;
    const void** tabMembre[] = {&st.pReelle, &st.pDepart, &st.pTenue, &st.pContexte};
    if (nMembre < 4) *tabMembre[nMembre] = reinterpret_cast<const u8*>(*tabMembre[nMembre]) + 0x1000;
    const CKLCommunClass::STInfoMethode* pst = nullptr;
    const CCodeInfo* pclInfo = nullptr;
    EXPECT_EQ(cl.bChercheSite(stSite, st, pst, pclInfo), nMembre == 4);
    EXPECT_EQ(cl.bCherche(L"Un", st, pst, pclInfo), nMembre == 4);
    EXPECT_EQ(pclInfo, nMembre == 4 ? kpclInfo : nullptr);
  }
}

// Emptied (a task's machine made as new for its worker's next task), the
// cache finds nothing it kept, by name or by site, as a new one; it keeps
// and finds again after.
TEST(CacheMethode, AnEmptiedCacheFindsNothingItKeptAndKeepsAgain) {
  static const u8 tabCode[8] = {};
  const CCacheMethode::STSite stSite{3, tabCode + 2};
  const u64 nGeneration = nGenerationResolution();
  CCacheMethode cl;
  const CKLCommunClass::STInfoMethode* pst = nullptr;
  const CCodeInfo* pclInfo = nullptr;
  for (int nTour = 0; nTour < 2; ++nTour) {
    SCOPED_TRACE(nTour);
    cl.Garde(L"Calcule", Cle(0x60000), nGeneration, kpstMethode, kpclInfo, &stSite);
    pclInfo = nullptr;
    ASSERT_TRUE(cl.bCherche(L"Calcule", Cle(0x60000), pst, pclInfo));
    EXPECT_EQ(pclInfo, kpclInfo);
    pclInfo = nullptr;
    ASSERT_TRUE(cl.bChercheSite(stSite, Cle(0x60000), pst, pclInfo));
    EXPECT_EQ(pclInfo, kpclInfo);
    cl.Vide();
    EXPECT_FALSE(cl.bCherche(L"Calcule", Cle(0x60000), pst, pclInfo));
    EXPECT_FALSE(cl.bChercheSite(stSite, Cle(0x60000), pst, pclInfo));
  }
}

// Emptying leaves every entry empty whatever wrote entries since the cache
// was made or last emptied: nothing (a new cache, or one emptied twice in a
// row), a keep by name and site, or a keep by name alone whose hit then
// copied the entry for a site (the copy the hit makes). Each time the cache
// keeps and finds again after.
TEST(CacheMethode, EmptyingEmptiesWhateverWroteTheEntriesSinceTheLastEmptying) {
  static const u8 tabCode[8] = {};
  const CCacheMethode::STSite stSite{4, tabCode + 5};
  const u64 nGeneration = nGenerationResolution();
  const CKLCommunClass::STInfoMethode* pst = nullptr;
  const CCodeInfo* pclInfo = nullptr;
  struct STCas {
    const char* pszNom;
    std::function<void(CCacheMethode&)> fnEcrit;
  };
  const STCas tabCas[] = {
      {"nothing kept", [](CCacheMethode&) {}},
      {"emptied twice in a row", [](CCacheMethode& cl) { cl.Vide(); }},
      {"kept by name and site",
       [&](CCacheMethode& cl) { cl.Garde(L"Calcule", Cle(0x50000), nGeneration, kpstMethode, kpclInfo, &stSite); }},
      {"kept by name, copied for the site by a hit",
       [&](CCacheMethode& cl) {
         cl.Garde(L"Calcule", Cle(0x50000), nGeneration, kpstMethode, kpclInfo);
         const CCodeInfo* pcl = nullptr;
         EXPECT_FALSE(cl.bChercheSite(stSite, Cle(0x50000), pst, pcl));
         ASSERT_TRUE(cl.bCherche(L"Calcule", Cle(0x50000), pst, pcl, &stSite));
         ASSERT_TRUE(cl.bChercheSite(stSite, Cle(0x50000), pst, pcl));
       }},
  };
  for (const STCas& st : tabCas) {
    SCOPED_TRACE(st.pszNom);
    CCacheMethode cl;
    // Kept and emptied once first: the case writes after an emptying.
    cl.Garde(L"Autre", Cle(0x70000), nGeneration, kpstMethode, kpclInfo, &stSite);
    cl.Vide();
    st.fnEcrit(cl);
    cl.Vide();
    EXPECT_FALSE(cl.bCherche(L"Calcule", Cle(0x50000), pst, pclInfo));
    EXPECT_FALSE(cl.bChercheSite(stSite, Cle(0x50000), pst, pclInfo));
    EXPECT_FALSE(cl.bCherche(L"Autre", Cle(0x70000), pst, pclInfo));
    cl.Garde(L"Calcule", Cle(0x50000), nGeneration, kpstMethode, kpclInfo, &stSite);
    pclInfo = nullptr;
    ASSERT_TRUE(cl.bChercheSite(stSite, Cle(0x50000), pst, pclInfo));
    EXPECT_EQ(pclInfo, kpclInfo);
    cl.Vide();
    EXPECT_FALSE(cl.bChercheSite(stSite, Cle(0x50000), pst, pclInfo));
    EXPECT_FALSE(cl.bCherche(L"Calcule", Cle(0x50000), pst, pclInfo));
  }
}

}  // namespace
}  // namespace vj
