// The context's moves, reads and searches over a real data file: searches
// continued by next reads, generic, exact and empty searches, the errors of
// bad counts, numbers and values, the record variables after a failure, the
// found question, and the old-syntax browse of the language's loops, also
// while another process holds a record lock.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "db/access/CDataAccess.h"
#include "db/context/CContext.h"
#include "db/context/CKLParseCtx.h"
#include "db/context/tests/ContexteQBTest.h"
#include "db/items/CItemData.h"
#include "include/IQBItemData.h"
#include "db/items/CRecord.h"
#include "db/manager/CQBManager.h"
#include "db/module/ModuleBase7.h"
#include "db/tablemanager/CTableManager.h"
#include "db/tables/CTableAccess.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/ProcessusTest.h"
#include "tests/support/ValeursAny.h"
#include "util/any/CAny.h"
#include "util/files/IXStream.h"
#include "util/strings/CXYString.h"

namespace vj::test {

namespace {

constexpr const char* kLECTURE_ANALYSE =
    "analyse A generation=1\n"
    "table Client id=1 guid=G1 abr=CL physique=client typebase=100\n"
    "rubrique Client IDClient id=11 type=24 taille=8 cle=1\n"
    "rubrique Client Nom id=12 type=2 taille=30 cle=2\n"
    "rubrique Client Ville id=13 type=2 taille=20\n"
    "table Pays id=2 guid=G2 abr=PA physique=pays typebase=100\n"
    "rubrique Pays IDPays id=21 type=24 taille=8 cle=1\n";

// Files shared by several programs, each locking its records.
constexpr int kLECTURE_MODE_PARTAGE = 1031;

// A context of its own over the analysis in the folder (for a child
// process: a manager of its own too).
struct SContexteLecture {
  explicit SContexteLecture(const std::wstring& sDossier) {
    gpclQBManager = pclManager.get();
    pclContexte = std::make_unique<CContext>(2);
    CTableManager* pclTM = pclContexte->pclGetTableManager();
    pclTM->pclGetDefaultParameters()->xSetDirectory(sDossier.c_str(), false);
    pclTM->pclGetDefaultParameters()->SetLockMode(kLECTURE_MODE_PARTAGE);
    pclTM->xOpenAnalysis((sDossier + L"/a.vjd").c_str(), nullptr, nullptr, nullptr);
  }
  std::unique_ptr<CQBManager> pclManager = std::make_unique<CQBManager>();
  std::unique_ptr<CContext> pclContexte;
};

}  // namespace

class ContexteLecture : public ContexteQB {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_clDossier.bCree());
    SErreurAnalyse err;
    ASSERT_TRUE(bEcritFichierAnalyse(kLECTURE_ANALYSE, m_clDossier.W(L"a.vjd"), &err)) << err.sMessage;
    m_pclContexte = std::make_unique<CContext>(1);
    m_pclContexte->FixeAutoCreateMode(true);
    CTableManager* pclTM = m_pclContexte->pclGetTableManager();
    pclTM->pclGetDefaultParameters()->xSetDirectory(m_clDossier.wChemin().c_str(), false);
    pclTM->pclGetDefaultParameters()->SetLockMode(kLECTURE_MODE_PARTAGE);
    pclTM->xOpenAnalysis(m_clDossier.W(L"a.vjd").c_str(), nullptr, nullptr, nullptr);
  }
  // Records 1 to 4: Alpha, Beta, Beta, Gamma.
  void Remplit() {
    try {
      __Remplit();
    } catch (const CXError& e) {
      FAIL() << e.nGetUserErrorCode() << " " << std::string(e.pszGetUserMessage(), e.pszGetUserMessage() + std::wcslen(e.pszGetUserMessage()));
    }
  }
  void __Remplit() {
    CDataAccess* pcl = ctx().xpclGetUserDataAccess(L"Client");
    pcl->xHOuvre(IXStream::ACCESS_LECTURE_ECRITURE, 0, nullptr);
    const char* apsz[] = {"Alpha", "Beta", "Beta", "Gamma"};
    for (int i = 0; i < 4; ++i) {
      CAny clId = AnyEntier(9, static_cast<u64>(i + 1));
      CAny clNom = AnyTexte(CXYString<char>(apsz[i]));
      pcl->xpclGetItemData(L"IDClient")->xSetValue(nullptr, &clId, -1, 0);
      pcl->xpclGetItemData(L"Nom")->xSetValue(nullptr, &clNom, -1, 0);
      pcl->vpclCastToTableAccess()->xHAjoute(0);
    }
  }
  // The identifier of the current record of the user access.
  i64 nId() {
    CDataAccess* pcl = ctx().xpclGetUserDataAccess(L"Client");
    i64 n = 0;
    std::memcpy(&n, (*pcl->vpclGetCurrentRecord())[0], sizeof n);
    return n;
  }
  i64 nVariable(int n) {
    void* pv = nullptr;
    EXPECT_TRUE(ctx().bGetVariableAdresse(&pv, n));
    return n == 27 ? *static_cast<i64*>(pv) : *static_cast<u32*>(pv);
  }
  bool bExiste(const char* psz) {
    struct stat st {};
    return ::stat(m_clDossier.A(psz).c_str(), &st) == 0;
  }
  std::wstring sMessage() { return ctx().pclGetContextError()->pszGetUserMessage(); }
  void TearDown() override { m_pclContexte.reset(); }

  // The texts of the values live in a string allocator of the test's own.
  CFakeStrMemAlloc m_alloc;
  CInstalleStrMemAlloc m_installe{&m_alloc};
};

TEST_F(ContexteLecture, ANextReadContinuesASearchAndBrowsesAfterAFirstRead) {
  Remplit();
  const CAny clBeta = AnyTexte(CXYString<char>("Beta"));
  ASSERT_TRUE(ctx().bHLitRecherchePremier(L"Client", L"Nom", &clBeta, 0)) << sMessage();
  EXPECT_EQ(nId(), 2);
  EXPECT_TRUE(ctx().bHLitSuivant(L"Client", L"Nom", 0));
  EXPECT_EQ(nId(), 3);
  // The search goes on: the next name does not match.
  EXPECT_FALSE(ctx().bHLitSuivant(L"Client", L"Nom", 0));
  EXPECT_EQ(nErreur(), 0u);
  // A first read ends the search: next browses the key.
  ASSERT_TRUE(ctx().bHLitPremier(L"Client", L"Nom", 0));
  EXPECT_EQ(nId(), 1);
  for (i64 n : {2, 3, 4}) {
    EXPECT_TRUE(ctx().bHLitSuivant(L"Client", L"Nom", 0));
    EXPECT_EQ(nId(), n);
  }
  EXPECT_FALSE(ctx().bHLitSuivant(L"Client", L"Nom", 0));
  bool bEnDehors = false;
  EXPECT_TRUE(ctx().bHEnDehors(&bEnDehors, L"Client"));
  EXPECT_TRUE(bEnDehors);
}

TEST_F(ContexteLecture, AFailedMoveKeepsTheSearchAndACancelEndsIt) {
  Remplit();
  const CAny clAlpha = AnyTexte(CXYString<char>("Alpha"));
  ASSERT_TRUE(ctx().bHLitRecherchePremier(L"Client", L"Nom", &clAlpha, 0));
  // A first read on an item the file lacks fails: the search stays.
  EXPECT_FALSE(ctx().bHLitPremier(L"Client", L"Inconnue", 0));
  EXPECT_EQ(nErreur(), 70202u);
  EXPECT_TRUE(ctx().xpclGetUserDataAccess(L"Client")->bActiveKLSearch());
  EXPECT_FALSE(ctx().bHLitSuivant(L"Client", L"Nom", 0));
  EXPECT_EQ(nErreur(), 0u);
  ASSERT_TRUE(ctx().bHLitRecherchePremier(L"Client", L"Nom", &clAlpha, 0));
  EXPECT_TRUE(ctx().bHAnnuleRecherche(L"Client", L"Nom")) << sMessage();
  EXPECT_FALSE(ctx().xpclGetUserDataAccess(L"Client")->bActiveKLSearch());
  EXPECT_TRUE(ctx().bHLitSuivant(L"Client", L"Nom", 0));
  EXPECT_EQ(nId(), 2);
}

TEST_F(ContexteLecture, AnEmptyGenericSearchReadsTheFirstRecordAndEndsTheSearch) {
  Remplit();
  const CAny clBeta = AnyTexte(CXYString<char>("Beta"));
  ASSERT_TRUE(ctx().bHLitRecherchePremier(L"Client", L"Nom", &clBeta, 0));
  const CAny clVide = AnyTexte(CXYString<char>(""));
  ASSERT_TRUE(ctx().bHLitRecherche(L"Client", L"Nom", &clVide)) << sMessage();
  EXPECT_EQ(nId(), 1);
  EXPECT_TRUE(ctx().bHLitSuivant(L"Client", L"Nom", 0));
  EXPECT_EQ(nId(), 2);
  EXPECT_TRUE(ctx().bHLitSuivant(L"Client", L"Nom", 0));
  EXPECT_TRUE(ctx().bHLitSuivant(L"Client", L"Nom", 0));
  EXPECT_EQ(nId(), 4);
}

TEST_F(ContexteLecture, AnExactSearchIgnoresTheGenericOption) {
  Remplit();
  const CAny clBet = AnyTexte(CXYString<char>("Bet"));
  EXPECT_TRUE(ctx().bHLitRecherchePremier(L"Client", L"Nom", &clBet, 0x1000));
  EXPECT_EQ(nId(), 2);
  EXPECT_FALSE(ctx().bHLitRecherchePremier(L"Client", L"Nom", &clBet, 0x80000 | 0x1000));
  EXPECT_EQ(nErreur(), 0u);
  // The raw form, on the unique key.
  const i64 n = 3;
  EXPECT_TRUE(ctx().bHLitRecherchePremier(L"Client", L"IDClient", &n, sizeof n, 0));
  EXPECT_EQ(nId(), 3);
  const i64 n9 = 9;
  EXPECT_FALSE(ctx().bHRecherchePremier(L"Client", L"IDClient", &n9, sizeof n9, 0));
  bool bTrouve = true;
  EXPECT_TRUE(ctx().bHTrouve(&bTrouve, L"Client"));
  EXPECT_FALSE(bTrouve);
}

// A search on a value of the machine finds what a search on the key's own
// bytes finds, whatever way the key's name is written, over a table of
// values (found, not found, a duplicate, a generic start).
TEST_F(ContexteLecture, ASearchOnAValueFindsWhatTheRawSearchFinds) {
  Remplit();
  struct STCas {
    const wchar_t* pszCle;
    const char* pszNom;  // null: the integer key
    i64 nId;
    u32 nOptions;
  };
  const STCas tab[] = {
      {L"IDClient", nullptr, 3, 0}, {L"idclient", nullptr, 1, 0}, {L"IDCLIENT", nullptr, 9, 0},
      {L"Nom", "Beta", 0, 0},       {L"NOM", "Gamma", 0, 0},      {L"nom", "Delta", 0, 0},
      {L"Nom", "Al", 0, 0x1000},    {L"Nom", "Al", 0, 0x80000},
  };
  for (const STCas& st : tab) {
    SCOPED_TRACE(std::string(st.pszNom != nullptr ? st.pszNom : "") + " " + std::to_string(st.nId));
    const CAny clValeur = st.pszNom != nullptr ? AnyTexte(CXYString<char>(st.pszNom))
                                               : AnyEntier(9, static_cast<u64>(st.nId));
    const bool bValeur = ctx().bHLitRecherchePremier(L"Client", st.pszCle, &clValeur, st.nOptions);
    const u32 nErreurValeur = nErreur();
    const i64 nIdValeur = bValeur ? nId() : -1;
    const bool bBrut = st.pszNom != nullptr
                           ? ctx().bHLitRecherchePremier(L"Client", st.pszCle, st.pszNom,
                                                         static_cast<int>(std::strlen(st.pszNom)), st.nOptions)
                           : ctx().bHLitRecherchePremier(L"Client", st.pszCle, &st.nId, sizeof st.nId, st.nOptions);
    EXPECT_EQ(bValeur, bBrut);
    EXPECT_EQ(nErreurValeur, nErreur());
    if (bBrut) EXPECT_EQ(nIdValeur, nId());
  }
}

TEST_F(ContexteLecture, BadCountsNumbersOptionsAndValuesFailWithTheirErrors) {
  Remplit();
  ASSERT_TRUE(ctx().bHLitPremier(L"Client", L"IDClient", 0));
  EXPECT_FALSE(ctx().bHAvance(L"Client", L"IDClient", -1, 0));
  EXPECT_EQ(nErreurLevee(), 72305u);
  EXPECT_EQ(nId(), 1);  // nothing read
  EXPECT_TRUE(ctx().bHAvance(L"Client", L"IDClient", 2, 0));
  EXPECT_EQ(nId(), 3);
  EXPECT_FALSE(ctx().bHLit(L"Client", -3, 0));
  EXPECT_EQ(nErreurLevee(), 72304u);
  EXPECT_NE(sMessage().find(L"-3"), std::wstring::npos) << sMessage();
  EXPECT_FALSE(ctx().bHLitPremier(L"Client", L"IDClient", 0x1000));
  EXPECT_EQ(nErreurLevee(), 72302u);
  CAny clNull = AnyTexte(CXYString<char>("x"));
  clNull.SetNull(true);
  EXPECT_FALSE(ctx().bHLitRecherchePremier(L"Client", L"Nom", &clNull, 0));
  EXPECT_EQ(nErreurLevee(), 72339u);
  EXPECT_NE(sMessage().find(L"Nom"), std::wstring::npos) << sMessage();
  EXPECT_NE(sMessage().find(L"Client"), std::wstring::npos) << sMessage();
  // Reads by number, and the states of records.
  EXPECT_TRUE(ctx().bHLit(L"Client", 2, 0));
  EXPECT_EQ(nId(), 2);
  EXPECT_EQ(nVariable(27), 2);
  EXPECT_FALSE(ctx().bHLit(L"Client", 9, 0));
  int eEtat = 0;
  EXPECT_TRUE(ctx().bHEtat(&eEtat, L"Client", 2));
  EXPECT_EQ(eEtat, 1);
  EXPECT_FALSE(ctx().bHEtat(&eEtat, L"Client", -1));
  EXPECT_EQ(nErreurLevee(), 72304u);
  EXPECT_EQ(eEtat, 64);
}

TEST_F(ContexteLecture, AFailedFirstReadWithoutAccessSetsTheRecordVariables) {
  EXPECT_FALSE(ctx().bHLitPremier(nullptr, nullptr, 0));
  EXPECT_EQ(nErreur(), 70211u);
  EXPECT_EQ(nVariable(27), -1);
  EXPECT_EQ(nVariable(8), 1);
}

TEST_F(ContexteLecture, FoundOnANameNotOpenKeepsAnAccessWithoutOpeningIt) {
  bool bTrouve = true;
  EXPECT_TRUE(ctx().bHTrouve(&bTrouve, L"Client")) << sMessage();
  EXPECT_FALSE(bTrouve);
  EXPECT_NE(ctx().pclGetTableManager()->pclGetLastUsedDataAccess(), nullptr);
  EXPECT_FALSE(bExiste("client.fic"));
}

TEST_F(ContexteLecture, TheOldSyntaxBrowseKeepsItsStateUntilItEnds) {
  Remplit();
  void* p = nullptr;
  ASSERT_TRUE(ctx().bKL_HLitPremier(&p, L"Client", L"IDClient", 0)) << sMessage();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(std::wstring(static_cast<CKLParseCtx*>(p)->pszGetItemName()), L"IDClient");
  std::vector<i64> tab{nId()};
  while (ctx().bKL_HLitSuivant(&p, 0)) tab.push_back(nId());
  EXPECT_EQ(tab, (std::vector<i64>{1, 2, 3, 4}));
  EXPECT_EQ(p, nullptr);
  EXPECT_EQ(nErreur(), 0u);
  // Backwards from the last, and a search browsed on.
  ASSERT_TRUE(ctx().bKL_HLitDernier(&p, L"Client", L"IDClient", 0));
  EXPECT_EQ(nId(), 4);
  EXPECT_TRUE(ctx().bKL_HLitPrecedent(&p, 0));
  EXPECT_EQ(nId(), 3);
  ctx().KL_FreeParseCtx(&p);
  EXPECT_EQ(p, nullptr);
  const CAny clBeta = AnyTexte(CXYString<char>("Beta"));
  ASSERT_TRUE(ctx().bKL_bHLitRecherchePremier(&p, L"Client", L"Nom", &clBeta, 0));
  EXPECT_EQ(nId(), 2);
  EXPECT_TRUE(ctx().bKL_HLitSuivant(&p, 0));
  EXPECT_EQ(nId(), 3);
  EXPECT_FALSE(ctx().bKL_HLitSuivant(&p, 0));
  EXPECT_EQ(p, nullptr);
}

// Another process holds record 2 locked while this one browses with
// locks: without filter the record is passed over silently; with a filter
// on the local table the browse ends there, false, without error.
TEST_F(ContexteLecture, TheOldSyntaxBrowsePassesOrStopsAtARecordAnotherProcessLocked) {
  Remplit();
  ASSERT_TRUE(ctx().bHFerme(L"*"));
  const std::wstring sDossier = m_clDossier.wChemin();
  CProcessusEnfant clEnfant([&] {
    SContexteLecture cl(sDossier);
    if (!cl.pclContexte->bHLitBloque(L"Client", 2)) return 2;
    CProcessusEnfant::Rapporte(1);
    for (;;) ::pause();
  });
  ASSERT_TRUE(clEnfant.bLance());
  ASSERT_TRUE(clEnfant.bAttendRapports(1, 20000));
  gpclQBManager = m_pclManager.get();
  void* p = nullptr;
  std::vector<i64> tab;
  for (bool b = ctx().bKL_HLitPremier(&p, L"Client", L"IDClient", 0x10); b; b = ctx().bKL_HLitSuivant(&p, 0x10))
    tab.push_back(nId());
  EXPECT_EQ(nErreur(), 0u) << sMessage();
  EXPECT_EQ(tab, (std::vector<i64>{1, 3, 4}));
  EXPECT_EQ(p, nullptr);
  // With a filter item on the access: the browse stops at the lock.
  CDataAccess* pclAcces = ctx().xpclGetUserDataAccess(L"Client");
  pclAcces->SetFilterItems(pclAcces->xpclGetItemData(L"IDClient"), nullptr);
  tab.clear();
  for (bool b = ctx().bKL_HLitPremier(&p, L"Client", L"IDClient", 0x10); b; b = ctx().bKL_HLitSuivant(&p, 0x10))
    tab.push_back(nId());
  EXPECT_EQ(nErreur(), 0u) << sMessage();
  EXPECT_EQ(tab, (std::vector<i64>{1}));
  EXPECT_EQ(p, nullptr);
  pclAcces->SetFilterItems(nullptr, nullptr);
  clEnfant.Tue();
}

// Key values, key changes and the item helpers.
TEST_F(ContexteLecture, KeyValuesKeyChangesAndItemHelpers) {
  Remplit();
  // A key value asked of an item that is no key: 71027 and an empty
  // Unicode string.
  CAny clCle = AnyEntier32(5);
  const CAny aclValeurs[1] = {AnyTexte(CXYString<char>("Paris"))};
  EXPECT_FALSE(ctx().bHConstruitValCle(aclValeurs, L"Client", L"Ville", 1, &clCle));
  EXPECT_EQ(nErreurLevee(), 71027u);
  EXPECT_EQ(clCle.nGetType(), 16);
  EXPECT_FALSE(ctx().bHConstruitValCleEx(&clCle, L"Client", L"Ville", 1, aclValeurs, 1));
  EXPECT_EQ(nErreurLevee(), 71027u);
  EXPECT_EQ(clCle.nGetType(), 16);
  // Of a key: its value.
  EXPECT_TRUE(ctx().bHConstruitValCle(aclValeurs, L"Client", L"Nom", 1, &clCle)) << sMessage();
  EXPECT_NE(clCle.nGetTypeCode(), 0);
  // The raw form: component pairs ended by a null pointer.
  CAny clBrut;
  EXPECT_FALSE(ctx().bHConstruitValCle(&clBrut, L"Client", L"Ville", "Paris", 5, nullptr));
  EXPECT_EQ(nErreurLevee(), 71027u);
  // Two equal values compare equal; the order of two others.
  int n = 9;
  const CAny clA = AnyTexte(CXYString<char>("Alpha"));
  const CAny clB = AnyTexte(CXYString<char>("Beta"));
  EXPECT_TRUE(ctx().bCompareItemValue(L"Client", L"Nom", &clA, &clA, &n)) << sMessage();
  EXPECT_EQ(n, 0);
  EXPECT_TRUE(ctx().bCompareItemValue(L"Client", L"Nom", &clA, &clB, &n));
  EXPECT_EQ(n, -1);
  // Key changes: only 0x4000 and 0x80000000 are accepted.
  EXPECT_FALSE(ctx().bHChangeCle(L"Client", L"Nom", 0x1));
  EXPECT_EQ(nErreurLevee(), 72302u);
  EXPECT_TRUE(ctx().bHChangeCle(L"Client", L"Nom", 0)) << sMessage();
  // The item the last browse used.
  ASSERT_TRUE(ctx().bHLitPremier(L"Client", L"Nom", 0));
  ASSERT_NE(ctx().pszGetNameOfLastParsedItem(L"Client"), nullptr);
  EXPECT_EQ(std::wstring(ctx().pszGetNameOfLastParsedItem(L"Client")), L"Nom");
  // Sortable: a key item, not another.
  bool b = false;
  EXPECT_TRUE(ctx().bSortableItem(L"Client", L"Nom", &b));
  EXPECT_TRUE(b);
  EXPECT_TRUE(ctx().bSortableItem(L"Client", L"Ville", &b));
  EXPECT_FALSE(b);
  EXPECT_FALSE(ctx().bSortableItem(L"Client", L"Inconnue", &b));
  EXPECT_FALSE(b);
  // The browse item handed across: one of the access's becomes it; one of
  // another file is released and refused.
  CDataAccess* pclClient = ctx().xpclGetUserDataAccess(L"Client");
  CItemData* pclVille = pclClient->xpclGetItemData(L"Ville");
  EXPECT_TRUE(ctx().bSetLastUsedItemData(L"Client", pclVille));
  IQBItemData* pi = ctx().piGetLastUsedItemData(L"Client");
  EXPECT_EQ(pi, static_cast<IQBItemData*>(pclVille));
  if (pi != nullptr) pi->nExternalRelease();
  CItemData* pclPays = ctx().xpclGetUserDataAccess(L"Pays")->xpclGetItemData(L"IDPays");
  pclPays->ExternalAddRef();
  EXPECT_FALSE(ctx().bSetLastUsedItemData(L"Client", pclPays));
  EXPECT_EQ(pclClient->pclGetLastItemData(), pclVille);
  EXPECT_TRUE(ctx().bSetLastUsedItemData(L"Client", nullptr));
  // Without a table type to read, a browse needs a key.
  EXPECT_TRUE(ctx().vbNeedParseKey(L"Client"));
}

}  // namespace vj::test
