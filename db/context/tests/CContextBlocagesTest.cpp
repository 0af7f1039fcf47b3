// The lock functions of the engine context on real files: the lock type
// its options choose, its refusals, the locking mode, the prohibition of
// modifications and the last used access, and locks that meet other real
// processes, each with its own context, one of them killed mid-run.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "db/access/CDataAccess.h"
#include "db/context/CContext.h"
#include "db/context/tests/ContexteQBTest.h"
#include "db/files/CFileFic.h"
#include "db/files/CLocks.h"
#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/items/CRecord.h"
#include "db/manager/CQBManager.h"
#include "db/module/ErreursQB.h"
#include "db/module/ModuleBase7.h"
#include "db/table/CTableQB.h"
#include "db/tablemanager/CTableManager.h"
#include "db/tables/CTableAccess.h"
#include "tests/support/CFakeVM.h"
#include "tests/support/ErreurDe.h"
#include "tests/support/ProcessusTest.h"
#include "tests/support/ValeursAny.h"
#include "util/any/CAny.h"
#include "util/errors/CXError.h"

namespace vj {

namespace {

// A record of Client: its key and its name.
struct STCtxBlqTClient {
  i64 nId = 0;
  std::string sNom;
};

// What the tests do on the context's access to Client beside its lock
// functions: add, read and modify records.
class CCtxBlqTClient {
 public:
  explicit CCtxBlqTClient(CContext* pclContexte) : m_pclContexte(pclContexte) {}
  CTableAccess* pclAcces() {
    return m_pclContexte->pclGetTableManager()->pclGetUserDataAccessIfOpened(L"Client")->vpclCastToTableAccess();
  }
  i64 nAjoute(i64 nId, const std::string& sNom) {
    CTableAccess* pcl = pclAcces();
    __Ecrit(pcl, nId, sNom);
    pcl->xHAjoute(0);
    return pcl->llHNumEnr();
  }
  // Whether record n reads (false beyond the file).
  bool bLit(i64 n) { return pclAcces()->vxbHLit(n, 1, 0, false); }
  STCtxBlqTClient stLit(i64 n) {
    pclAcces()->xHLit(n, 1, 0, false);
    return stCourant();
  }
  // The record in the access's buffer.
  STCtxBlqTClient stCourant() {
    const CRecord* pclEnr = pclAcces()->vpclGetCurrentRecord();
    STCtxBlqTClient st;
    std::memcpy(&st.nId, (*pclEnr)[nOffset(L"IDClient")], sizeof(st.nId));
    const char* p = reinterpret_cast<const char*>((*pclEnr)[nOffset(L"Nom")]);
    st.sNom.assign(p, strnlen(p, 30));
    return st;
  }
  void Modifie(i64 n, const std::string& sNom) {
    CTableAccess* pcl = pclAcces();
    const STCtxBlqTClient st = stLit(n);
    __Ecrit(pcl, st.nId, sNom);
    pcl->xHModifie(n, 0);
  }
  // The buffer given a key and a name, as the program's assignments do
  // before a write of the context.
  void EcritTampon(i64 nId, const std::string& sNom) { __Ecrit(pclAcces(), nId, sNom); }
  // The key of the record the access holds in its buffer, its number.
  i64 nIdCourant() {
    i64 n = 0;
    std::memcpy(&n, (*pclAcces()->vpclGetCurrentRecord())[nOffset(L"IDClient")], sizeof(n));
    return n;
  }
  i64 nNumEnrCourant() { return pclAcces()->llHNumEnr(); }
  void VideTampon() {
    CRecord* pclEnr = pclAcces()->vpclGetCurrentRecord();
    std::memset((*pclEnr)[0], 0, pclEnr->nGetDataSize());
  }
  // The lock the context holds on the file, on a record.
  int eVerrouFichier() { return pclFic()->pclGetLocks()->eGetLockTypeOnFile(m_pclContexte->vnGetContextID()); }
  int eVerrouEnregistrement(i64 n) { return pclFic()->eGetLockTypeOnRecord(pclAcces(), n, CLocks::GETLOCK_USER); }

 private:
  CFileFic* pclFic() { return dynamic_cast<CTableQB*>(pclAcces()->pclGetTable())->pclGetFic(); }
  u32 nOffset(const wchar_t* pszRubrique) {
    return pclAcces()->pclGetItemData(pszRubrique)->pclGetItem()->nGetOffset(0);
  }
  void __Ecrit(CTableAccess* pcl, i64 nId, const std::string& sNom) {
    CRecord* pclEnr = pcl->vpclGetCurrentRecord();
    std::memset((*pclEnr)[0], 0, pclEnr->nGetDataSize());
    std::memcpy((*pclEnr)[nOffset(L"IDClient")], &nId, sizeof(nId));
    std::memcpy((*pclEnr)[nOffset(L"Nom")], sNom.data(), sNom.size());
  }
  CContext* m_pclContexte;
};

// The roads of the writers: the table access's own writes beside the
// context's lock functions, or the context's functions alone (add, read
// with its lock, modify, unlock), as a program writes.
enum class ECtxBlqTVoie { eACCES, eCONTEXTE };

class BlocagesContexte : public test::ContexteQB {
 protected:
  void SetUp() override {
    ContexteQB::SetUp();
    m_clClient = CCtxBlqTClient(m_pclContexte.get());
  }
  // The Client file made (the automatic open creates it) with nombre
  // records, keys 1 to n, named "0", shared with other programs.
  void Prepare(int nNombre) {
    ASSERT_TRUE(ctx().bHMode(nullptr, L"*", 1031, 1021)) << nErreur();
    ASSERT_TRUE(ctx().bHBloqueFichier(L"Client", 0x8)) << nErreur();
    for (int i = 1; i <= nNombre; ++i) m_clClient.nAjoute(i, "0");
  }
  // Writers, each its own process and context, add records and increment
  // one counter under its record lock on that road; one is killed holding
  // the lock: the others finish and nothing reported is lost.
  void EcrivainsDontUnTue(ECtxBlqTVoie eVoie);
  // Three records made, the second locked by another process (m_pclTient)
  // until the test kills it; few lock retries here.
  void TientDeuxAilleurs();
  CCtxBlqTClient m_clClient{nullptr};
  std::unique_ptr<test::CProcessusEnfant> m_pclTient;
};

TEST_F(BlocagesContexte, TheOptionsChooseTheLockTypeOfTheFile) {
  Prepare(0);
  struct STCas {
    unsigned int nOptions;
    int eType;  // held on the file after the lock
  };
  // 0x8 takes no lock (type 1 asks the held one): what was held is let go.
  for (const STCas& k : {STCas{0x80, CLocks::LT_W}, STCas{0x8, 0}, STCas{0x10, CLocks::LT_W},
                         STCas{0x20, CLocks::LT_RW}, STCas{0x80 | 0x8, 0}, STCas{0x8 | 0x10 | 0x20, 0},
                         STCas{0x10 | 0x20, CLocks::LT_W}, STCas{0x20 | 0x80000000u, CLocks::LT_RW}}) {
    EXPECT_TRUE(ctx().bHBloqueFichier(L"Client", k.nOptions)) << std::hex << k.nOptions << " " << nErreur();
    EXPECT_EQ(m_clClient.eVerrouFichier(), k.eType) << std::hex << k.nOptions;
    EXPECT_TRUE(ctx().bHDebloqueFichier(L"Client")) << nErreur();
    EXPECT_EQ(m_clClient.eVerrouFichier(), 0);
  }
  for (unsigned int n : {0x40u, 0x1u, 0x100u, 0x80u | 0x40u}) {
    EXPECT_FALSE(ctx().bHBloqueFichier(L"Client", n)) << std::hex << n;
    EXPECT_EQ(nErreurLevee(), 72302u);
    EXPECT_EQ(m_clClient.eVerrouFichier(), 0);
  }
  EXPECT_EQ(test::nErreurDe([] { (void)CContext::xnOptionsBlocage(0x40); }), 72302u);
  EXPECT_EQ(CContext::xnOptionsBlocage(0x80 | 0x8), 0x8u | 0x10u);
  EXPECT_EQ(CContext::xnOptionsBlocage(0x80), 0x10u);
  for (const auto& [nOptions, eType] : {std::pair{0x8u, 1}, std::pair{0x10u, 2}, std::pair{0x20u, 3}, std::pair{0u, 0},
                                        std::pair{0x38u, 1}, std::pair{0x30u, 2}, std::pair{0x80000000u, 0}})
    EXPECT_EQ(CContext::s_eTypeBlocage(nOptions), eType) << std::hex << nOptions;
}

TEST_F(BlocagesContexte, RecordLocksTheirTypesTheCurrentRecordAndTheirRefusals) {
  Prepare(3);
  struct STCas {
    unsigned int nOptions;
    int eType;
  };
  for (const STCas& k : {STCas{0x80, CLocks::LT_W}, STCas{0x20, CLocks::LT_RW}, STCas{0x8 | 0x10 | 0x20, CLocks::LT_NONE}}) {
    EXPECT_TRUE(ctx().bHBloqueNumEnr(L"Client", 2, k.nOptions)) << std::hex << k.nOptions << " " << nErreur();
    EXPECT_EQ(m_clClient.eVerrouEnregistrement(2), k.eType) << std::hex << k.nOptions;
    EXPECT_TRUE(ctx().bHDebloqueNumEnr(L"Client", 2)) << nErreur();
    EXPECT_EQ(m_clClient.eVerrouEnregistrement(2), CLocks::LT_NONE);
  }
  // Record 0: the current one (the last added, 3).
  EXPECT_TRUE(ctx().bHBloqueNumEnr(L"", 0, 0x10)) << nErreur();
  EXPECT_EQ(m_clClient.eVerrouEnregistrement(3), CLocks::LT_W);
  EXPECT_TRUE(ctx().bHDebloqueNumEnr(nullptr, 0)) << nErreur();
  EXPECT_EQ(m_clClient.eVerrouEnregistrement(3), CLocks::LT_NONE);

  // Unlocking the file drops the record locks of the access too.
  EXPECT_TRUE(ctx().bHBloqueNumEnr(L"Client", 2, 0x10)) << nErreur();
  EXPECT_TRUE(ctx().bHBloqueNumEnr(L"Client", 3, 0x20)) << nErreur();
  EXPECT_TRUE(ctx().bHDebloqueFichier(L"Client")) << nErreur();
  EXPECT_EQ(m_clClient.eVerrouEnregistrement(2), CLocks::LT_NONE);
  EXPECT_EQ(m_clClient.eVerrouEnregistrement(3), CLocks::LT_NONE);

  EXPECT_FALSE(ctx().bHBloqueNumEnr(L"Client", -3, 0x10));
  EXPECT_EQ(nErreurLevee(), 72304u);
  EXPECT_NE(std::wstring(ctx().pclGetContextError()->pszGetUserMessage()).find(L"-3"), std::wstring::npos);
  EXPECT_FALSE(ctx().bHBloqueNumEnr(L"Client", 1, 0x400));
  EXPECT_EQ(nErreurLevee(), 72302u);
  EXPECT_FALSE(ctx().bHBloqueNumEnr(L"Client", 9, 0x10));
  EXPECT_EQ(nErreurLevee(), 70412u);
}

TEST_F(BlocagesContexte, AFailureOnTheCurrentRecordKeepsItsNumberForTheRetry) {
  Prepare(3);  // record 3 is current
  CContext::STAppel st;
  st.pszTable = L"Client";
  st.pclAcces = ctx().pclGetTableManager()->pclGetUserDataAccessIfOpened(L"Client");
  const auto Echoue = [](CTableAccess*, i64, int) { xThrowError(1, 1, 71304u); };
  i64 n = 0;
  EXPECT_EQ(test::nErreurDe([&] { ctx().__xSurNumeroCourant(st, &n, Echoue, 2); }), 71304u);
  EXPECT_EQ(n, 3);
  // The retry locks that record even when another became current.
  ASSERT_TRUE(m_clClient.bLit(1));
  ctx().__xSurNumeroCourant(st, &n, [](CTableAccess* pcl, i64 nEnr, int e) { pcl->xHBloqueNumEnr(nEnr, e); }, 2);
  EXPECT_EQ(m_clClient.eVerrouEnregistrement(3), CLocks::LT_W);
  EXPECT_EQ(m_clClient.eVerrouEnregistrement(1), CLocks::LT_NONE);
  // A number asked stays; so does 0 without a current record.
  n = 2;
  EXPECT_EQ(test::nErreurDe([&] { ctx().__xSurNumeroCourant(st, &n, Echoue, 2); }), 71304u);
  EXPECT_EQ(n, 2);
  st.pclAcces->SetCurrentRecord(nullptr);
  n = 0;
  EXPECT_EQ(test::nErreurDe([&] { ctx().__xSurNumeroCourant(st, &n, Echoue, 2); }), 71304u);
  EXPECT_EQ(n, 0);
}

TEST_F(BlocagesContexte, TheModeRefusesOtherValuesAndReportsThePreviousOne) {
  Prepare(0);
  int nPrecedent = 0;
  for (const auto& [nMode, nMethode] : {std::pair{1032, 1020}, std::pair{1030, 1022}, std::pair{0, 0}}) {
    nPrecedent = 0;
    EXPECT_FALSE(ctx().bHMode(&nPrecedent, L"Client", nMode, nMethode));
    EXPECT_EQ(nErreurLevee(), 72302u);
    EXPECT_EQ(nPrecedent, 1031);
  }
  // Every file: the previous default mode.
  EXPECT_TRUE(ctx().bHMode(&nPrecedent, L"*", 1030, 1020)) << nErreur();
  EXPECT_EQ(nPrecedent, 1031);
  EXPECT_TRUE(ctx().bHMode(&nPrecedent, L"*", 1031, 1021)) << nErreur();
  EXPECT_EQ(nPrecedent, 1030);
  EXPECT_TRUE(ctx().bHMode(nullptr, L"Client", 1031, 1020)) << nErreur();
}

TEST_F(BlocagesContexte, TheEndOfTheProhibitionLeavesTheLastUsedAccessAsItWas) {
  static constexpr const char* kAnalyse =
      "analyse C generation=1\n"
      "table Client id=1 guid=G1 abr=CL physique=client typebase=100\n"
      "rubrique Client IDClient id=11 type=24 taille=8 cle=1\n"
      "rubrique Client Nom id=12 type=2 taille=30\n"
      "table Facture id=2 guid=G2 abr=FA physique=facture typebase=100\n"
      "rubrique Facture IDFacture id=21 type=24 taille=8 cle=1\n";
  test::SErreurAnalyse err;
  ASSERT_TRUE(test::bEcritFichierAnalyse(kAnalyse, m_clDossier.W(L"c.vjd"), &err)) << err.sMessage;
  CTableManager* pclTM = ctx().pclGetTableManager();
  pclTM->CloseCurrentAnalysis();
  pclTM->xOpenAnalysis(m_clDossier.W(L"c.vjd").c_str(), nullptr, nullptr, nullptr);
  ASSERT_TRUE(ctx().bHBloqueFichier(L"Facture", 0x8)) << nErreur();
  EXPECT_TRUE(ctx().bHInterditModif(L"Client")) << nErreur();
  EXPECT_STREQ(pclTM->xpclGetLastUsedDataAccess()->pszGetName(), L"Client");
  EXPECT_TRUE(ctx().bHLibere(L"Facture")) << nErreur();
  EXPECT_STREQ(pclTM->xpclGetLastUsedDataAccess()->pszGetName(), L"Facture");
  EXPECT_TRUE(ctx().bHFinInterditModif(L"Client")) << nErreur();
  EXPECT_STREQ(pclTM->xpclGetLastUsedDataAccess()->pszGetName(), L"Facture");
}

// ---- Locks that meet other processes.

// What a child process runs: its own engine manager and context on the
// folder and analysis of the test, few lock retries.
class CCtxBlqTEnfant {
 public:
  explicit CCtxBlqTEnfant(test::CDossierTemporaire& clDossier, unsigned int nId = 2) : m_clContexte(nId) {
    gpclQBManager = &m_clManager;
    m_clManager.SetHNbEssais(2);
    CTableManager* pclTM = m_clContexte.pclGetTableManager();
    pclTM->pclGetDefaultParameters()->xSetDirectory(clDossier.wChemin().c_str(), false);
    pclTM->xOpenAnalysis(clDossier.W(L"a.vjd").c_str(), nullptr, nullptr, nullptr);
    m_bMode = m_clContexte.bHMode(nullptr, L"*", 1031, 1021);
  }
  CContext& ctx() { return m_clContexte; }
  bool m_bMode = false;
  unsigned int nErreur() { return m_clContexte.pclGetContextError()->nGetDetailId(); }

 private:
  CQBManager m_clManager;
  CContext m_clContexte;
};

// Reports of the children.
constexpr std::int64_t kCTXBLQT_REFUS = 1000000;  // + the error number of a refused lock
constexpr std::int64_t kCTXBLQT_PRIS = 1;

TEST_F(BlocagesContexte, ALockHeldHereRefusesAnotherProcessUntilItIsGone) {
  Prepare(2);
  ASSERT_TRUE(ctx().bHBloqueNumEnr(L"Client", 1, 0x10)) << nErreur();
  const auto Essaie = [&](int nCas) {
    test::CProcessusEnfant clEnfant([&] {
      CCtxBlqTEnfant cl(m_clDossier);
      if (!cl.m_bMode) return 5;
      if (nCas >= 3) {
        // Reading (3) or changing (4) record 2 through the access.
        std::int64_t n = kCTXBLQT_PRIS;
        try {
          if (!cl.ctx().bHBloqueFichier(L"Client", 0x8)) return 7;
          CCtxBlqTClient clClient(&cl.ctx());
          if (nCas == 4) {
            clClient.Modifie(2, "autre");
          } else if (clClient.stLit(2).sNom != "0") {
            n = 2;
          }
        } catch (const CXError& e) {
          n = kCTXBLQT_REFUS + e.nGetDetailId();
        }
        test::CProcessusEnfant::Rapporte(n);
        return 0;
      }
      const bool b = nCas == 0   ? cl.ctx().bHBloqueNumEnr(L"Client", 1, 0x10)
                     : nCas == 1 ? cl.ctx().bHBloqueFichier(L"Client", 0x80)
                                 : cl.ctx().bHBloqueNumEnr(L"Client", 2, 0x20);
      test::CProcessusEnfant::Rapporte(b ? kCTXBLQT_PRIS : kCTXBLQT_REFUS + cl.nErreur());
      // The refusal is a lock error the program has to test.
      bool bBlocage = false;
      (void)cl.ctx().bHErreurBlocage(&bBlocage);
      test::CProcessusEnfant::Rapporte(bBlocage ? 1 : 0);
      return 0;
    });
    EXPECT_EQ(clEnfant.nAttend(), 0);
    return clEnfant.tabRapports();
  };
  std::vector<std::int64_t> tab = Essaie(0);
  ASSERT_FALSE(HasFailure());
  ASSERT_EQ(tab.size(), 2u);
  EXPECT_GT(tab[0], kCTXBLQT_REFUS + 71300);  // a lock error of the data layer
  EXPECT_LT(tab[0], kCTXBLQT_REFUS + 71400);
  EXPECT_EQ(tab[1], 1);
  EXPECT_EQ(Essaie(1)[0] > kCTXBLQT_REFUS, true);  // the file holds a locked record
  EXPECT_EQ(Essaie(2)[0], kCTXBLQT_PRIS);          // another record is free
  // Unlocked here: the other process takes it.
  ASSERT_TRUE(ctx().bHDebloqueNumEnr(L"Client", 1)) << nErreur();
  tab = Essaie(0);
  EXPECT_EQ(tab[0], kCTXBLQT_PRIS);
  EXPECT_EQ(tab[1], 0);
  // A file locked here refuses the other process any lock on its records.
  ASSERT_TRUE(ctx().bHBloqueFichier(L"Client", 0x20)) << nErreur();
  EXPECT_GT(Essaie(2)[0], kCTXBLQT_REFUS);
  ASSERT_TRUE(ctx().bHDebloqueFichier(L"Client")) << nErreur();
  EXPECT_EQ(Essaie(2)[0], kCTXBLQT_PRIS);
  // Modifications forbidden here: the other process reads the file but
  // does not change it, until the prohibition ends.
  ASSERT_TRUE(ctx().bHInterditModif(L"Client")) << nErreur();
  EXPECT_EQ(Essaie(3)[0], kCTXBLQT_PRIS);
  EXPECT_GT(Essaie(4)[0], kCTXBLQT_REFUS);
  EXPECT_EQ(m_clClient.stLit(2).sNom, "0");
  ASSERT_TRUE(ctx().bHFinInterditModif(L"Client")) << nErreur();
  EXPECT_EQ(Essaie(4)[0], kCTXBLQT_PRIS);
  EXPECT_EQ(m_clClient.stLit(2).sNom, "autre");
}

void BlocagesContexte::TientDeuxAilleurs() {
  Prepare(3);
  m_pclManager->SetHNbEssais(2);
  m_pclTient = std::make_unique<test::CProcessusEnfant>([this] {
    CCtxBlqTEnfant cl(m_clDossier);
    if (!cl.m_bMode) return 5;
    if (!cl.ctx().bHBloqueNumEnr(L"Client", 2, 0x10)) return 6;
    test::CProcessusEnfant::Rapporte(kCTXBLQT_PRIS);
    for (;;) ::pause();
  });
  ASSERT_TRUE(m_pclTient->bLance());
  ASSERT_TRUE(m_pclTient->bAttendRapports(1, 120000));
}

// Writers add records and increment one counter record under its record
// lock; the reports: an added record's name (positive), an increment's new
// value (negative). The key is the engine's automatic identifier.
constexpr int kCTXBLQT_ECRIVAINS = 3;
constexpr int kCTXBLQT_OPERATIONS = 1000;
constexpr int kCTXBLQT_ARRET = kCTXBLQT_OPERATIONS * 2 / 3;
constexpr i64 kCTXBLQT_CLES = 1000000;  // the names of writer w from (w + 1) * kCTXBLQT_CLES

// Runs fnEcrit until it passes the other writers' locks (a lock error of
// the data layer); false on another error or after too many tries.
template <class F>
bool CtxBlqT_bReessaie(F&& fnEcrit) {
  for (int nEssai = 0; nEssai < 100000; ++nEssai) {
    try {
      fnEcrit();
      return true;
    } catch (const CXError& e) {
      if (e.nGetDetailId() < 71300 || e.nGetDetailId() >= 71400) return false;
    }
  }
  return false;
}

// The same through the context's functions: a false answer with a lock
// error of the data layer is tested by the program (bHErreurBlocage) and the
// call made again.
bool CtxBlqT_bReessaieContexte(CCtxBlqTEnfant& cl, const std::function<bool()>& fnAppel) {
  for (int nEssai = 0; nEssai < 100000; ++nEssai) {
    if (fnAppel()) return true;
    if (cl.nErreur() < 71300 || cl.nErreur() >= 71400) return false;
    bool b = false;
    (void)cl.ctx().bHErreurBlocage(&b);
  }
  return false;
}

int CtxBlqT_nEcrivain(test::CDossierTemporaire& clDossier, int nEcrivain, ECtxBlqTVoie eVoie) {
  CCtxBlqTEnfant cl(clDossier, static_cast<unsigned int>(10 + nEcrivain));
  if (!cl.m_bMode) return 5;
  CCtxBlqTClient clClient(&cl.ctx());
  const bool bContexte = eVoie == ECtxBlqTVoie::eCONTEXTE;
  const auto bBloqueCompteur = [&] {
    return bContexte ? CtxBlqT_bReessaieContexte(cl, [&] { return cl.ctx().bHLitBloque(L"Client", 1); })
                     : CtxBlqT_bReessaieContexte(cl, [&] { return cl.ctx().bHBloqueNumEnr(L"Client", 1, 0x10); });
  };
  for (int i = 0; i < kCTXBLQT_OPERATIONS; ++i) {
    const i64 nCle = (nEcrivain + 1) * kCTXBLQT_CLES + i;
    // The writer to be killed stops two thirds of the way holding the
    // counter's lock, and says so.
    if (nEcrivain == 0 && i == kCTXBLQT_ARRET) {
      if (!bBloqueCompteur()) return 6;
      test::CProcessusEnfant::Rapporte(0);
      for (;;) ::pause();
    }
    if (!cl.ctx().bHBloqueFichier(L"Client", 0x8)) return 2;  // opens the file; takes no lock
    // An add may meet another writer's hold on the file's header (two
    // tries only here): tried again, as an application does.
    const bool bAjoute =
        bContexte ? CtxBlqT_bReessaieContexte(cl,
                                              [&] {
                                                clClient.EcritTampon(0, std::to_string(nCle));
                                                return cl.ctx().bHAjoute(L"Client", 0);
                                              })
                  : CtxBlqT_bReessaie([&] { clClient.nAjoute(0, std::to_string(nCle)); });
    if (!bAjoute) return 7;
    test::CProcessusEnfant::Rapporte(nCle);
    // The counter: locked (waiting while another writer holds it), read,
    // written one more, unlocked.
    if (!bBloqueCompteur()) return 3;
    const STCtxBlqTClient stCompteur = bContexte ? clClient.stCourant() : clClient.stLit(1);
    const int nValeur = std::stoi(stCompteur.sNom) + 1;
    const bool bModifie =
        bContexte ? CtxBlqT_bReessaieContexte(cl,
                                              [&] {
                                                clClient.EcritTampon(stCompteur.nId, std::to_string(nValeur));
                                                return cl.ctx().bHModifie(L"Client", 1, 0);
                                              })
                  : CtxBlqT_bReessaie([&] { clClient.Modifie(1, std::to_string(nValeur)); });
    if (!bModifie) return 8;
    if (!cl.ctx().bHDebloqueNumEnr(L"Client", 1)) return 4;
    test::CProcessusEnfant::Rapporte(-nValeur);
  }
  return 0;
}

void BlocagesContexte::EcrivainsDontUnTue(ECtxBlqTVoie eVoie) {
  Prepare(1);  // the counter, record 1, "0"
  ctx().xHFermeFichiers(L"Client");
  std::vector<std::unique_ptr<test::CProcessusEnfant>> tabEnfants;
  for (int w = 0; w < kCTXBLQT_ECRIVAINS; ++w)
    tabEnfants.push_back(std::make_unique<test::CProcessusEnfant>([&, w] { return CtxBlqT_nEcrivain(m_clDossier, w, eVoie); }));
  for (auto& pcl : tabEnfants) ASSERT_TRUE(pcl->bLance());
  // The first writer is killed once it holds the counter's lock two
  // thirds of the way; the others wait for the lock until then.
  const std::size_t nAvantArret = 2 * static_cast<std::size_t>(kCTXBLQT_ARRET) + 1;
  tabEnfants[0]->TueDans(120000, nAvantArret);
  std::vector<std::int64_t> tabRapports = tabEnfants[0]->tabRapports();
  ASSERT_EQ(tabRapports.size(), nAvantArret);
  EXPECT_EQ(tabRapports.back(), 0);
  tabRapports.pop_back();
  for (std::size_t w = 1; w < tabEnfants.size(); ++w) {
    EXPECT_EQ(tabEnfants[w]->nAttend(), 0) << w;
    EXPECT_EQ(tabEnfants[w]->tabRapports().size(), static_cast<std::size_t>(2 * kCTXBLQT_OPERATIONS)) << w;
    tabRapports.insert(tabRapports.end(), tabEnfants[w]->tabRapports().begin(), tabEnfants[w]->tabRapports().end());
  }
  // The killed writer's locks are gone: the file locks whole here.
  ASSERT_TRUE(ctx().bHBloqueFichier(L"Client", 0x20)) << nErreur();
  ASSERT_TRUE(ctx().bHDebloqueFichier(L"Client")) << nErreur();
  std::set<i64> setCles;
  std::set<i64> setValeurs;
  for (std::int64_t n : tabRapports) (n > 0 ? setCles : setValeurs).insert(n > 0 ? n : -n);
  // Each increment reported gave its own value.
  EXPECT_EQ(setValeurs.size(), tabRapports.size() - setCles.size());
  // Every record reported is there; the counter holds every increment
  // reported, each value once (the killed writer held the lock, and had
  // done nothing under it).
  std::set<i64> setLues;
  for (i64 n = 2; m_clClient.bLit(n); ++n) setLues.insert(std::stoll(m_clClient.stLit(n).sNom));
  for (i64 n : setCles) EXPECT_EQ(setLues.count(n), 1u) << n;
  const i64 nCompteur = std::stoll(m_clClient.stLit(1).sNom);
  const auto nValeurs = static_cast<i64>(setValeurs.size());
  EXPECT_EQ(nCompteur, nValeurs);
  if (!setValeurs.empty()) {
    EXPECT_GE(*setValeurs.begin(), 1);
    EXPECT_LE(*setValeurs.rbegin(), nCompteur);
  }
}

TEST_F(BlocagesContexte, WritersUnderRecordLocksLoseNothingWhenOneIsKilled) {
  EcrivainsDontUnTue(ECtxBlqTVoie::eACCES);
}

TEST_F(BlocagesContexte, WritersThroughTheContextsFunctionsLoseNothingWhenOneIsKilled) {
  EcrivainsDontUnTue(ECtxBlqTVoie::eCONTEXTE);
}

// ---- Reads and searches that name their lock.

// One read or search of record 2 (or of the first or last record): what it
// does, the record it reaches, the lock it leaves on that record, and
// whether it reads the record into the buffer.
struct STCtxBlqTLecture {
  const char* pszNom;
  std::function<bool(CContext&)> fnLit;
  i64 nEnregistrement;
  int eVerrou;
  bool bLu;
};

std::vector<STCtxBlqTLecture> CtxBlqT_tabLectures() {
  static const i64 nCle = 2;
  static const CAny clCle = test::AnyEntier(9, 2);
  const wchar_t* const pszT = L"Client";
  const wchar_t* const pszK = L"IDClient";
  // The moves start from the first or the last record, read without a lock.
  const auto Premier = [=](CContext& c) { return c.bHLitPremier(pszT, pszK, 0x8); };
  const auto Dernier = [=](CContext& c) { return c.bHLitDernier(pszT, pszK, 0x8); };
  const int W = CLocks::LT_W;
  const int N = CLocks::LT_NONE;
  return {
      {"LitPremierBloque", [=](CContext& c) { return c.bHLitPremierBloque(pszT, pszK); }, 1, W, true},
      {"LitPremierSansBloquer", [=](CContext& c) { return c.bHLitPremierSansBloquer(pszT, pszK); }, 1, N, true},
      {"LitDernierBloque", [=](CContext& c) { return c.bHLitDernierBloque(pszT, pszK); }, 3, W, true},
      {"LitDernierSansBloquer", [=](CContext& c) { return c.bHLitDernierSansBloquer(pszT, pszK); }, 3, N, true},
      {"LitSuivantBloque", [=](CContext& c) { return Premier(c) && c.bHLitSuivantBloque(pszT, pszK); }, 2, W, true},
      {"LitSuivantSansBloquer", [=](CContext& c) { return Premier(c) && c.bHLitSuivantSansBloquer(pszT, pszK); }, 2,
       N, true},
      {"LitPrecedentBloque", [=](CContext& c) { return Dernier(c) && c.bHLitPrecedentBloque(pszT, pszK); }, 2, W,
       true},
      {"LitPrecedentSansBloquer", [=](CContext& c) { return Dernier(c) && c.bHLitPrecedentSansBloquer(pszT, pszK); },
       2, N, true},
      {"LitBloque", [=](CContext& c) { return c.bHLitBloque(pszT, 2); }, 2, W, true},
      {"LitSansBloquer", [=](CContext& c) { return c.bHLitSansBloquer(pszT, 2); }, 2, N, true},
      {"LitRechercheBloque", [=](CContext& c) { return c.bHLitRechercheBloque(pszT, pszK, &nCle, sizeof nCle); }, 2,
       W, true},
      {"LitRechercheSansBloquer",
       [=](CContext& c) { return c.bHLitRechercheSansBloquer(pszT, pszK, &nCle, sizeof nCle); }, 2, N, true},
      {"LitRechercheBloque(valeur)", [=](CContext& c) { return c.bHLitRechercheBloque(pszT, pszK, &clCle); }, 2, W,
       true},
      {"LitRechercheSansBloquer(valeur)", [=](CContext& c) { return c.bHLitRechercheSansBloquer(pszT, pszK, &clCle); },
       2, N, true},
      {"RechercheBloque", [=](CContext& c) { return c.bHRechercheBloque(pszT, pszK, &nCle, sizeof nCle); }, 2, W,
       false},
      {"RechercheSansBloquer", [=](CContext& c) { return c.bHRechercheSansBloquer(pszT, pszK, &nCle, sizeof nCle); },
       2, N, false},
      {"RechercheBloque(valeur)", [=](CContext& c) { return c.bHRechercheBloque(pszT, pszK, &clCle); }, 2, W, false},
      {"RechercheSansBloquer(valeur)", [=](CContext& c) { return c.bHRechercheSansBloquer(pszT, pszK, &clCle); }, 2,
       N, false},
  };
}

bool CtxBlqT_bRecherche(const STCtxBlqTLecture& k) { return std::strstr(k.pszNom, "Recherche") != nullptr; }

TEST_F(BlocagesContexte, EachLockingReadReachesItsRecordWithItsLock) {
  Prepare(3);
  for (const STCtxBlqTLecture& k : CtxBlqT_tabLectures()) {
    // An empty buffer first: a read form must fill it.
    m_clClient.VideTampon();
    const bool b = k.fnLit(ctx());
    EXPECT_EQ(m_clClient.nNumEnrCourant(), k.nEnregistrement) << k.pszNom;
    if (k.bLu) {
      EXPECT_TRUE(b) << k.pszNom << " " << nErreur();
      EXPECT_EQ(m_clClient.nIdCourant(), k.nEnregistrement) << k.pszNom;
    }
    // The searches' locks: below.
    if (!CtxBlqT_bRecherche(k))
      EXPECT_EQ(m_clClient.eVerrouEnregistrement(k.nEnregistrement), k.eVerrou) << k.pszNom;
    ASSERT_TRUE(ctx().bHDebloqueFichier(L"Client")) << nErreur();
    EXPECT_EQ(m_clClient.eVerrouEnregistrement(k.nEnregistrement), CLocks::LT_NONE) << k.pszNom;
  }
}

// Every search form finds the record of its key, and the locking ones lock
// it; the forms that search without reading take their found answer from
// the entry the table found, not from the record the access held before.
TEST_F(BlocagesContexte, TheSearchesFindAndLockTheRecordOfTheirKey) {
  Prepare(3);
  for (const STCtxBlqTLecture& k : CtxBlqT_tabLectures()) {
    if (!CtxBlqT_bRecherche(k)) continue;
    ASSERT_TRUE(ctx().bHLitPremier(L"Client", L"IDClient", 0x8)) << nErreur();
    EXPECT_TRUE(k.fnLit(ctx())) << k.pszNom << " " << nErreur();
    EXPECT_EQ(m_clClient.eVerrouEnregistrement(k.nEnregistrement), k.eVerrou) << k.pszNom;
    ASSERT_TRUE(ctx().bHDebloqueFichier(L"Client")) << nErreur();
  }
}

constexpr i64 kCtxBlqTDeux = 2;

TEST_F(BlocagesContexte, ARecordLockedByAnotherProcessRefusesTheLockingFormsOnly) {
  ASSERT_NO_FATAL_FAILURE(TientDeuxAilleurs());
  for (const STCtxBlqTLecture& k : CtxBlqT_tabLectures()) {
    if (k.nEnregistrement != 2) continue;
    const bool b = k.fnLit(ctx());
    if (k.eVerrou == CLocks::LT_NONE) {
      EXPECT_EQ(m_clClient.nNumEnrCourant(), 2) << k.pszNom << " " << nErreur();
      if (k.bLu) {
        EXPECT_TRUE(b) << k.pszNom << " " << nErreur();
        EXPECT_EQ(m_clClient.nIdCourant(), 2) << k.pszNom;
      }
    } else {
      EXPECT_FALSE(b) << k.pszNom;
      EXPECT_GT(nErreurLevee(), 71300u) << k.pszNom;  // a lock error of the data layer
      EXPECT_LT(nErreurLevee(), 71400u) << k.pszNom;
      bool bBlocage = false;
      EXPECT_TRUE(ctx().bHErreurBlocage(&bBlocage));
      EXPECT_TRUE(bBlocage) << k.pszNom;
    }
  }
  // The other process gone, its lock is gone with it.
  m_pclTient->Tue();
  EXPECT_TRUE(ctx().bHLitBloque(L"Client", 2)) << nErreur();
  EXPECT_EQ(m_clClient.eVerrouEnregistrement(2), CLocks::LT_W);
  ASSERT_TRUE(ctx().bHDebloqueFichier(L"Client")) << nErreur();
  EXPECT_TRUE(ctx().bHLitRechercheBloque(L"Client", L"IDClient", &kCtxBlqTDeux, sizeof kCtxBlqTDeux)) << nErreur();
  EXPECT_EQ(m_clClient.nIdCourant(), 2);
}

// A read of the current record (number 0) refused by another process's
// lock, which the assistance runs again once the lock is gone, reads the
// record current at the failure, not the one the window made current.
TEST_F(BlocagesContexte, ARetriedReadOfTheCurrentRecordReadsTheRecordCurrentAtTheFailure) {
  ASSERT_NO_FATAL_FAILURE(TientDeuxAilleurs());
  CFakeVM clVM;
  clVM.m_bThreadPrincipal = true;
  clVM.m_tabReponses = {CFakeVM::stNombre(CContext::kREPONSE_REESSAI)};
  bool bDeplace = false;
  clVM.m_fnPendant = [&] {
    m_pclTient->Tue();
    bDeplace = m_clClient.bLit(3);
  };
  ctx().SetVM(&clVM);
  ASSERT_TRUE(m_clClient.bLit(2));
  EXPECT_TRUE(ctx().bHLitBloque(L"Client", 0)) << nErreur();
  ctx().SetVM(nullptr);
  EXPECT_TRUE(bDeplace);
  ASSERT_EQ(clVM.m_tabFenetres.size(), 1u);
  EXPECT_EQ(clVM.m_tabFenetres[0].sNom, L"Blocage");
  EXPECT_EQ(m_clClient.nNumEnrCourant(), 2);
  EXPECT_EQ(m_clClient.nIdCourant(), 2);
  EXPECT_EQ(m_clClient.eVerrouEnregistrement(2), CLocks::LT_W);
  EXPECT_EQ(m_clClient.eVerrouEnregistrement(3), CLocks::LT_NONE);
  ASSERT_TRUE(ctx().bHDebloqueFichier(L"Client")) << nErreur();
}

// A modification of the current record (number 0) refused by another
// process's lock, run again once the lock is gone, modifies the record
// current at the failure, not the one a search of the window moved to.
TEST_F(BlocagesContexte, ARetriedModificationOfTheCurrentRecordModifiesTheRecordCurrentAtTheFailure) {
  ASSERT_NO_FATAL_FAILURE(TientDeuxAilleurs());
  CFakeVM clVM;
  clVM.m_bThreadPrincipal = true;
  clVM.m_tabReponses = {CFakeVM::stNombre(CContext::kREPONSE_REESSAI)};
  const i64 nTrois = 3;
  bool bDeplace = false;
  clVM.m_fnPendant = [&] {
    m_pclTient->Tue();
    bDeplace = ctx().bHRecherche(L"Client", L"IDClient", &nTrois, sizeof nTrois) && m_clClient.nNumEnrCourant() == 3;
  };
  ctx().SetVM(&clVM);
  ASSERT_EQ(m_clClient.stLit(2).sNom, "0");
  {
    CRecord* pclEnr = m_clClient.pclAcces()->vpclGetCurrentRecord();
    std::memcpy((*pclEnr)[m_clClient.pclAcces()->pclGetItemData(L"Nom")->pclGetItem()->nGetOffset(0)], "nouveau", 8);
  }
  EXPECT_TRUE(ctx().bHModifie(L"Client", 0, 0)) << nErreur();
  ctx().SetVM(nullptr);
  EXPECT_TRUE(bDeplace);
  ASSERT_EQ(clVM.m_tabFenetres.size(), 1u);
  EXPECT_EQ(m_clClient.stLit(2).sNom, "nouveau");
  EXPECT_EQ(m_clClient.stLit(3).sNom, "0");
  EXPECT_EQ(m_clClient.stLit(3).nId, 3);
}

}  // namespace

}  // namespace vj
