// The name registries: aliases and their chains, logical file names, and the
// triggers of a context under their keys.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cwchar>

#include "db/manager/QBMiscNoms.h"
#include "db/tablemanager/CHashNoms.h"
#include "db/tablemanager/CHashTrigger.h"
#include "include/IAppelMethode.h"

namespace vj {

namespace {

TEST(HashAliasName, ChainsStopWhenANameComesBack) {
  CHashAliasName cl(false);
  cl.xInsert(L"B", nullptr, L"A");
  cl.xInsert(L"C", nullptr, L"B");
  EXPECT_STREQ(cl.pzSearch(L"C", L"?"), L"B");
  EXPECT_STREQ(cl.pzSearchOriginal(L"C", L"?"), L"A");
  EXPECT_STREQ(cl.pzSearch(L"A", L"?"), L"?");
  EXPECT_STREQ(cl.pzSearchOriginal(L"A", L"?"), L"?");

  CHashAliasName clCycle(false);
  clCycle.xInsert(L"B", nullptr, L"A");
  clCycle.xInsert(L"A", nullptr, L"B");
  EXPECT_STREQ(clCycle.pzSearchOriginal(L"B", L"?"), L"B");
  EXPECT_STREQ(clCycle.pzSearchOriginal(L"A", L"?"), L"A");
}

TEST(HashAliasName, CaseAndTrailingSpacesDoNotCount) {
  CHashAliasName cl(false);
  cl.xInsert(L"CLIENT ", nullptr, L"Clients  ");
  EXPECT_STREQ(cl.pzSearch(L"client", nullptr), L"Clients");
  EXPECT_STREQ(cl.pzSearch(L"Client   ", nullptr), L"Clients");
  EXPECT_EQ(cl.pzSearch(L"clients", nullptr), nullptr);
  // A logical registry ignores accents as well and stores names without them.
  CHashAliasName clLogique(true);
  clLogique.xInsert(L"Fiche", nullptr, L"T\u00e2che");
  EXPECT_STREQ(clLogique.pzSearch(L"FICH\u00c9", nullptr), L"Tache");
}

// An empty registry, a new one or one emptied, answers the default for
// any name; a name searched with or without trailing spaces finds the
// same entry once there is one, in both kinds of registry.
TEST(HashAliasName, AnEmptyRegistryAnswersTheDefaultAndTrailingSpacesStillDoNotCount) {
  for (const signed char bLogique : {static_cast<signed char>(0), static_cast<signed char>(1)}) {
    CHashAliasName cl(bLogique);
    for (const wchar_t* psz : {L"", L" ", L"Client", L"Client  "}) {
      EXPECT_STREQ(cl.pzSearch(psz, L"?"), L"?");
      EXPECT_STREQ(cl.pzSearchOriginal(psz, L"?"), L"?");
    }
    cl.xInsert(L"Client", nullptr, L"Clients");
    cl.xInsert(L"Fiche", nullptr, L"Client");
    for (const wchar_t* psz : {L"Fiche", L"fiche   ", L"FICHE "}) {
      EXPECT_STREQ(cl.pzSearch(psz, L"?"), L"Client");
      EXPECT_STREQ(cl.pzSearchOriginal(psz, L"?"), L"Clients");
    }
    EXPECT_STREQ(cl.pzSearch(L"Fich", L"?"), L"?");
    EXPECT_STREQ(cl.pzSearchOriginal(L" ", L"?"), L"?");
    cl.CancelAll();
    EXPECT_STREQ(cl.pzSearch(L"Fiche", L"?"), L"?");
    EXPECT_STREQ(cl.pzSearchOriginal(L"Fiche ", L"?"), L"?");
  }
  CHashFileName clFichiers(0);
  EXPECT_STREQ(clFichiers.pzSearch(L"a/b", L"?"), L"?");
  EXPECT_STREQ(clFichiers.pzSearchOriginal(L"a/b", L"?"), L"?");
}

// The count the search reads in line follows every change of the
// registry: an entry found while it is there, the default for a null name
// and once its last entry is cancelled, found again once added again.
TEST(HashAliasName, TheSearchOfAnOriginalFollowsTheCountOfEntries) {
  CHashAliasName cl(true);
  EXPECT_EQ(cl.nGetNbElements(), 0u);
  EXPECT_STREQ(cl.pzSearchOriginal(nullptr, L"?"), L"?");
  cl.xInsert(L"Fiche", L"Carte", L"Client");
  EXPECT_EQ(cl.nGetNbElements(), cl.dwGetNumElement());
  EXPECT_STREQ(cl.pzSearchOriginal(L"carte", L"?"), L"Client");
  EXPECT_STREQ(cl.pzSearchOriginal(nullptr, L"?"), L"?");
  cl.xCancel(L"Fiche");
  EXPECT_EQ(cl.nGetNbElements(), 0u);
  EXPECT_STREQ(cl.pzSearchOriginal(L"Carte", L"?"), L"?");
  cl.xInsert(L"Carte", nullptr, L"Client");
  EXPECT_STREQ(cl.pzSearchOriginal(L"CARTE ", L"?"), L"Client");
  cl.CancelValue(L"client");
  EXPECT_STREQ(cl.pzSearchOriginal(L"Carte", nullptr), nullptr);
}

TEST(HashAliasName, TwoNamesOneEntry) {
  CHashAliasName cl(false);
  cl.xInsert(L"X", L"Y", L"T");
  EXPECT_STREQ(cl.pzSearch(L"X", nullptr), L"T");
  EXPECT_STREQ(cl.pzSearch(L"Y", nullptr), L"T");
  EXPECT_EQ(cl.dwGetNumElement(), 2u);
  // Naming X again replaces the entry with both its names.
  cl.xInsert(L"X", nullptr, L"U");
  EXPECT_STREQ(cl.pzSearch(L"X", nullptr), L"U");
  EXPECT_EQ(cl.pzSearch(L"Y", nullptr), nullptr);
  cl.xCancel(L"x");
  cl.xCancel(L"inconnu");
  EXPECT_EQ(cl.dwGetNumElement(), 0u);

  cl.xInsert(L"P", L"Q", L"T");
  cl.xInsert(L"R", nullptr, L"t");
  cl.xInsert(L"S", nullptr, L"V");
  wchar_t* pszAlias = nullptr;
  wchar_t* pszAlias2 = nullptr;
  ASSERT_TRUE(cl.bCancelValue(L"T", &pszAlias, &pszAlias2));
  ASSERT_NE(pszAlias, nullptr);
  EXPECT_TRUE(std::wcscmp(pszAlias, L"P") == 0 || std::wcscmp(pszAlias, L"R") == 0);
  std::free(pszAlias);
  std::free(pszAlias2);
  cl.CancelValue(L"T");
  EXPECT_EQ(cl.pzSearch(L"P", nullptr), nullptr);
  EXPECT_EQ(cl.pzSearch(L"Q", nullptr), nullptr);
  EXPECT_EQ(cl.pzSearch(L"R", nullptr), nullptr);
  EXPECT_STREQ(cl.pzSearch(L"S", nullptr), L"V");
  EXPECT_FALSE(cl.bCancelValue(L"T", &pszAlias, &pszAlias2));
  EXPECT_EQ(pszAlias, nullptr);
  EXPECT_EQ(pszAlias2, nullptr);

  CHashAliasName clCopie(false);
  cl.xInsert(L"M", L"N", L"O");
  clCopie.xDuplicate(cl);
  EXPECT_STREQ(clCopie.pzSearch(L"N", nullptr), L"O");
  EXPECT_STREQ(clCopie.pzSearch(L"S", nullptr), L"V");
  cl.CancelAll();
  EXPECT_EQ(cl.dwGetNumElement(), 0u);
  EXPECT_STREQ(clCopie.pzSearch(L"M", nullptr), L"O");
}

TEST(HashFileName, NamesAreStandardisedAndFollowed) {
  wchar_t sz[8];
  const struct {
    const wchar_t* pszSource;
    const wchar_t* pszAttendu;
  } tab[] = {{L"/", L"/"}, {L"/data/ ", L"/data"}, {L"/data/", L"/data"}, {L"t  ", L"t"}, {L"/tres/long/nom", L"/tres/l"}};
  for (const auto& c : tab) {
    QBMISC_StandardizeFileAndDirectoryName(sz, 8, c.pszSource);
    EXPECT_STREQ(sz, c.pszAttendu);
  }

  CHashFileName cl(false);
  cl.xInsert(L"Clients", L"/data/clients.fic ");
  cl.xInsert(L"/data/clients.fic", L"/archive/clients.fic");
  EXPECT_STREQ(cl.pzSearch(L"CLIENTS ", nullptr), L"/data/clients.fic");
  EXPECT_STREQ(cl.pzSearchOriginal(L"clients", nullptr), L"/archive/clients.fic");
  cl.xInsert(L"clients", L"/autre");
  EXPECT_STREQ(cl.pzSearch(L"Clients", nullptr), L"/autre");
  EXPECT_EQ(cl.dwGetNumElement(), 2u);
  cl.xInsert(L"a", L"b");
  cl.xInsert(L"b", L"a");
  EXPECT_STREQ(cl.pzSearchOriginal(L"a", nullptr), L"a");

  cl.xInsert(L"x", L"/autre");
  wchar_t* pszLogique = nullptr;
  ASSERT_TRUE(cl.bCancelValue(L"/autre/", &pszLogique));
  EXPECT_NE(pszLogique, nullptr);
  std::free(pszLogique);
  cl.CancelValue(L"/autre");
  EXPECT_EQ(cl.pzSearch(L"x", nullptr), nullptr);
  EXPECT_EQ(cl.pzSearch(L"clients", nullptr), nullptr);
  cl.xCancel(L"a");
  EXPECT_EQ(cl.pzSearch(L"a", nullptr), nullptr);
  CHashFileName clCopie(true);
  clCopie.xDuplicate(cl);
  EXPECT_STREQ(clCopie.pzSearch(L"B", nullptr), L"a");
}

class CProcedureComptee final : public IAppelMethode {
 public:
  void vAddRef() override { ++m_nRef; }
  void vRelease() override { --m_nRef; }
  bool vbPossedeCode() const override { return true; }
  unsigned short vwGetTypeRetour() const override { return 50; }
  const wchar_t* vpszGetNom() const override { return L"Declencheur"; }
  int m_nRef = 0;
};

TEST(HashTrigger, IdsThatDifferAboveSixteenBitsShareAKey) {
  EXPECT_EQ(CHashTrigger::dwTriggerHashVal(1, CTrigger::ePOSITION_AVANT), 0x10001u);
  EXPECT_EQ(CHashTrigger::dwTriggerHashVal(65537, CTrigger::ePOSITION_AVANT), 0x10001u);
  EXPECT_EQ(CHashTrigger::dwTriggerHashVal(1, CTrigger::ePOSITION_APRES), 0x10002u);
  CProcedureComptee clProc;
  {
    CHashTrigger cl;
    cl.xAddTrigger(1, CTrigger::ePOSITION_AVANT, &clProc, L"premier");
    cl.xAddTrigger(1, CTrigger::ePOSITION_APRES, &clProc, L"apres");
    cl.xAddTrigger(65537, CTrigger::ePOSITION_AVANT, &clProc, L"second");
    EXPECT_EQ(cl.dwGetNumElement(), 2u);
    EXPECT_EQ(clProc.m_nRef, 2);  // the replaced trigger let its procedure go
    CTrigger* pcl = nullptr;
    ASSERT_TRUE(cl.bGetTrigger(1, CTrigger::ePOSITION_AVANT, &pcl));
    EXPECT_STREQ(pcl->pszGetNom(), L"second");
    EXPECT_EQ(pcl->dwGetRefCount(), 1u);

    CHashTrigger clCopie;
    clCopie.xCopy(cl);
    CTrigger* pclCopie = nullptr;
    ASSERT_TRUE(clCopie.bGetTrigger(65537, CTrigger::ePOSITION_AVANT, &pclCopie));
    EXPECT_NE(pclCopie, pcl);
    EXPECT_EQ(pclCopie->nGetId(), 65537u);
    EXPECT_EQ(clProc.m_nRef, 4);

    EXPECT_TRUE(cl.xbDeleteTrigger(65537, CTrigger::ePOSITION_AVANT));
    EXPECT_FALSE(cl.xbDeleteTrigger(1, CTrigger::ePOSITION_AVANT));
    EXPECT_FALSE(cl.bGetTrigger(1, CTrigger::ePOSITION_AVANT, &pcl));
    EXPECT_EQ(pcl, nullptr);
    EXPECT_EQ(clProc.m_nRef, 3);
  }
  EXPECT_EQ(clProc.m_nRef, 0);
}

TEST(HashTrigger, ContextCopyTakesKnownCopiesAndCopiesTheRest) {
  CProcedureComptee clProc;
  CHashTrigger clSource;
  clSource.xAddTrigger(1, CTrigger::ePOSITION_AVANT, &clProc, L"avant");
  clSource.xAddTrigger(2, CTrigger::ePOSITION_APRES, &clProc, L"apres");
  clSource.xAddTrigger(3, CTrigger::ePOSITION_AVANT, &clProc, L"source");
  CTrigger* pclAvant = nullptr;
  CTrigger* pclApres = nullptr;
  ASSERT_TRUE(clSource.bGetTrigger(1, CTrigger::ePOSITION_AVANT, &pclAvant));
  ASSERT_TRUE(clSource.bGetTrigger(2, CTrigger::ePOSITION_APRES, &pclApres));
  CHashTableBounce clCopies(215);
  clCopies.SetHashVal(&CHashTableBounce::dwPtrHashVal);
  clCopies.SetCmp(&CHashTableBounce::nPtrCompare);
  // The first trigger was already copied by another part of the context.
  CTrigger* pclDejaCopie = pclAvant->vxpclCopyContext(nullptr, &clCopies);
  pclDejaCopie->dwAddRef();
  {
    CHashTrigger clCible;
    clCible.xAddTrigger(3, CTrigger::ePOSITION_AVANT, &clProc, L"cible");  // kept: its key is held
    clCible.vxCopyContext(nullptr, &clSource, &clCopies);
    EXPECT_EQ(clCible.dwGetNumElement(), 3u);
    void* pValeur = nullptr;
    ASSERT_TRUE(clCopies.bGetElement(&clSource, &pValeur, nullptr));
    EXPECT_EQ(pValeur, &clCible);
    CTrigger* pcl = nullptr;
    ASSERT_TRUE(clCible.bGetTrigger(1, CTrigger::ePOSITION_AVANT, &pcl));
    EXPECT_EQ(pcl, pclDejaCopie);
    EXPECT_EQ(pcl->dwGetRefCount(), 2u);
    ASSERT_TRUE(clCible.bGetTrigger(2, CTrigger::ePOSITION_APRES, &pcl));
    EXPECT_NE(pcl, pclApres);
    EXPECT_STREQ(pcl->pszGetNom(), L"apres");
    ASSERT_TRUE(clCopies.bGetElement(pclApres, &pValeur, nullptr));
    EXPECT_EQ(pValeur, pcl);
    ASSERT_TRUE(clCible.bGetTrigger(3, CTrigger::ePOSITION_AVANT, &pcl));
    EXPECT_STREQ(pcl->pszGetNom(), L"cible");
  }
  EXPECT_EQ(pclDejaCopie->dwGetRefCount(), 1u);
  pclDejaCopie->dwRelease();
  EXPECT_EQ(clProc.m_nRef, 3);  // only the source's triggers remain

  // Each context copy has its own mapping.
  CHashTableBounce clAutresCopies(215);
  clAutresCopies.SetHashVal(&CHashTableBounce::dwPtrHashVal);
  clAutresCopies.SetCmp(&CHashTableBounce::nPtrCompare);
  CHashTrigger* pclNouveau = CHashTrigger::vxpclCopyContext(nullptr, &clSource, &clAutresCopies);
  ASSERT_NE(pclNouveau, nullptr);
  EXPECT_EQ(pclNouveau->dwGetNumElement(), 3u);
  delete pclNouveau;
}

}  // namespace

}  // namespace vj
