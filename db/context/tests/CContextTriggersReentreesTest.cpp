// What a trigger procedure may do to the write that runs it, over a real
// data file: write to the file it watches (nested runs, in order), write to
// another file, destroy or replace the running trigger, close the file, and
// fail before or after the write (nothing written before it; the write kept
// after it, the failure reported); a recursion that never ends is stopped
// by the machine's refusal, not by the stack. The same procedures on the
// linked file of a cascade (a deletion or a key change of the parent).
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "db/access/CDataAccess.h"
#include "db/context/CContext.h"
#include "db/context/tests/ContexteQBTest.h"
#include "db/items/CItemData.h"
#include "db/items/CRecord.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "db/tablemanager/CTableManager.h"
#include "db/tablemanager/CTrigger.h"
#include "include/IAppelMethode.h"
#include "tests/support/CVMSansEffet.h"
#include "tests/support/FakeProcedure.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/ValeursAny.h"
#include "util/any/CAny.h"
#include "util/errors/CXError.h"
#include "util/strings/CXYString.h"

namespace vj {

namespace {

constexpr const char* kCTXTRT_ANALYSE =
    "analyse R generation=1\n"
    "table Client id=1 guid=G1 abr=CL physique=client typebase=100\n"
    "rubrique Client IDClient id=11 type=24 taille=8 cle=1\n"
    "rubrique Client Nom id=12 type=2 taille=30\n"
    "table Pays id=2 guid=G2 abr=PA physique=pays typebase=100\n"
    "rubrique Pays IDPays id=21 type=24 taille=8 cle=1\n"
    "rubrique Pays Nom id=22 type=2 taille=30\n";

// The machine's limit of nested runs (a run past it is refused with an
// error, as the machine does).
constexpr int kCTXTRT_IMBRIQUES_MAX = 600;

// A machine whose procedures "avant" and "apres" run what the test gives
// them; it records each run (procedure, function, position letter, the
// file that MonFichier names) and refuses a run nested too deep.
class CCtxTrTMachine final : public CVMSansEffet {
 public:
  IAppelMethode* piGetMethode(const wchar_t*, const wchar_t* pszNom, CXError*) override {
    for (test::CFakeProcedure* pcl : {&m_clAvant, &m_clApres}) {
      if (pcl->m_sNom == pszNom) {
        pcl->vAddRef();
        return pcl;
      }
    }
    return nullptr;
  }
  bool bExecuteTraitement(IAppelMethode* pi, int, CXError* pclErreur, int) override {
    if (m_nProfondeur >= kCTXTRT_IMBRIQUES_MAX) {
      ++m_nRefus;
      if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo7, kQB_ERREUR_GPF);
      return false;
    }
    STVariablesQB& st = m_pclContexte->stGetVariablesQB();
    const wchar_t* pszMonFichier = m_pclContexte->pszGetTriggerFileName();
    if (m_bTrace)
      m_tabAppels.push_back(std::wstring(pi->vpszGetNom()) + L"|" + st.s14.pszGet() + L"|" +
                            std::wstring(1, static_cast<wchar_t>(st.n2)) + L"|" +
                            (pszMonFichier != nullptr ? pszMonFichier : L"-"));
    auto it = m_tabCorps.find(pi->vpszGetNom());
    if (it == m_tabCorps.end()) return true;
    ++m_nProfondeur;
    const bool b = it->second(pclErreur);
    --m_nProfondeur;
    return b;
  }
  CContext* m_pclContexte = nullptr;
  test::CFakeProcedure m_clAvant{L"avant"};
  test::CFakeProcedure m_clApres{L"apres"};
  std::map<std::wstring, std::function<bool(CXError*)>> m_tabCorps;
  std::vector<std::wstring> m_tabAppels;
  bool m_bTrace = true;
  int m_nProfondeur = 0;
  int m_nRefus = 0;
};

class TriggersReentrees : public test::ContexteQB {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(PrepareDossier(L"r.vjd", kCTXTRT_ANALYSE));
    m_pclContexte = std::make_unique<CContext>(1);
    PrepareContexte(*m_pclContexte, 1, L"r.vjd");
    m_clVM.m_pclContexte = m_pclContexte.get();
    ctx().SetVM(&m_clVM);
  }
  void TearDown() override {
    m_clVM.m_tabCorps.clear();
    m_pclContexte.reset();
  }
  bool bRemplit(const wchar_t* pszFichier, i64 nId, const char* pszNom) {
    const std::wstring sCle = std::wstring(L"ID") + pszFichier;
    CAny clId = test::AnyEntier(9, static_cast<u64>(nId));
    CAny clNom = test::AnyTexte(CXYString<char>(pszNom));
    return ctx().bHSetItemValue(pszFichier, sCle.c_str(), &clId, -1) &&
           ctx().bHSetItemValue(pszFichier, L"Nom", &clNom, -1);
  }
  bool bAjoute(const wchar_t* pszFichier, i64 nId, const char* pszNom) {
    return ctx().bHRAZ(pszFichier, nullptr) && bRemplit(pszFichier, nId, pszNom) && ctx().bHAjoute(pszFichier, 0);
  }
  // The names of the file's records in key order.
  std::vector<std::string> tabNoms(const wchar_t* pszFichier) {
    const std::wstring sCle = std::wstring(L"ID") + pszFichier;
    std::vector<std::string> tab;
    for (bool b = ctx().bHLitPremier(pszFichier, sCle.c_str(), 0); b;
         b = ctx().bHLitSuivant(pszFichier, sCle.c_str(), 0)) {
      CDataAccess* pcl = ctx().pclGetTableManager()->pclGetUserDataAccessIfOpened(pszFichier);
      const CRecord* pclEnr = pcl->vpclGetCurrentRecord();
      const char* p =
          reinterpret_cast<const char*>((*pclEnr)[pcl->pclGetItemData(L"Nom")->pclGetItem()->nGetOffset(0)]);
      tab.emplace_back(p, strnlen(p, 30));
    }
    return tab;
  }
  void Decrit(const wchar_t* pszFichiers, const wchar_t* pszFonction, int ePosition, const wchar_t* pszProcedure) {
    ASSERT_TRUE(ctx().bHDecritTrigger(pszFichiers, pszFonction, pszProcedure, ePosition)) << nErreurLevee();
  }

  test::CFakeStrMemAlloc m_alloc;  // the texts of the values
  test::CInstalleStrMemAlloc m_installe{&m_alloc};
  CCtxTrTMachine m_clVM;
};

// An after trigger that adds to the file it watches: the nested add runs
// the triggers again, inside the outer after run, and both records land.
TEST_F(TriggersReentrees, AnAfterTriggerAddingToItsOwnFileNestsTheRunsInOrder) {
  Decrit(L"Client", L"HAjoute", CTrigger::ePOSITION_AVANT, L"avant");
  Decrit(L"Client", L"HAjoute", CTrigger::ePOSITION_APRES, L"apres");
  int nFois = 0;
  m_clVM.m_tabCorps[L"apres"] = [&](CXError*) { return nFois++ > 0 || bAjoute(L"Client", 2, "Interne"); };
  ASSERT_TRUE(bAjoute(L"Client", 1, "Externe")) << nErreurLevee();
  EXPECT_EQ(m_clVM.m_tabAppels,
            (std::vector<std::wstring>{L"avant|HAjoute|A|Client", L"apres|HAjoute|P|Client", L"avant|HAjoute|A|Client",
                                       L"apres|HAjoute|P|Client"}));
  EXPECT_EQ(tabNoms(L"Client"), (std::vector<std::string>{"Externe", "Interne"}));
}

// What one procedure does to the add that runs it, at one position; the
// add's answer, its error, the records and the runs after it.
struct STCtxTrTCas {
  const char* pszCas;
  int ePosition;
  std::function<bool(CContext&, CXError*)> fnCorps;
  bool bResultat;
  unsigned int nErreur;
  std::vector<std::string> tabNoms;
  std::vector<std::wstring> tabAppels;
};

TEST_F(TriggersReentrees, WhatAProcedureDoesToTheAddThatRunsIt) {
  const std::vector<std::wstring> kDeux{L"avant|HAjoute|A|Client", L"apres|HAjoute|P|Client"};
  const std::vector<std::wstring> kAvant{L"avant|HAjoute|A|Client"};
  const STCtxTrTCas tabCas[] = {
      // The file closed before the write: the add opens it again and
      // writes the buffer (it waited for a lock of the closed file, then
      // failed with 71311).
      {"closes its file before", CTrigger::ePOSITION_AVANT,
       [](CContext& c, CXError*) { return c.bHFerme(L"Client"); }, true, 0, {"Externe"}, kDeux},
      // The access let go before the write: its buffer with it, the add
      // fails naming the file (it wrote through a freed access).
      {"lets its access go before", CTrigger::ePOSITION_AVANT,
       [](CContext& c, CXError*) {
         (void)c.bHAnnuleDeclaration(L"Client");
         return true;
       },
       false, 72606, {}, kAvant},
      // After the write: the add stands (it marked a freed access); the
      // procedure's own failed call (70110) went on regardless, so its
      // error is not the add's.
      {"lets its access go after", CTrigger::ePOSITION_APRES,
       [](CContext& c, CXError*) {
         (void)c.bHAnnuleDeclaration(L"Client");
         return true;
       },
       true, 0, {"Externe"}, kDeux},
      // The access let go, then a failure: the procedure's error.
      {"lets its access go and fails", CTrigger::ePOSITION_AVANT,
       [](CContext& c, CXError* pcl) {
         (void)c.bHAnnuleDeclaration(L"Client");
         pcl->SetUserError(&gstMyModuleInfo7, 70303u);
         return false;
       },
       false, 70303, {}, kAvant},
      // Every trigger destroyed while the before one runs: the write goes
      // on, no after trigger.
      {"destroys every trigger", CTrigger::ePOSITION_AVANT,
       [](CContext& c, CXError*) { return c.bHDetruitTrigger(nullptr, nullptr, 0); }, true, 0, {"Externe"}, kAvant},
      // Its own trigger replaced while it runs.
      {"replaces its trigger", CTrigger::ePOSITION_AVANT,
       [](CContext& c, CXError*) {
         return c.bHDecritTrigger(L"Client", L"HAjoute", L"apres", CTrigger::ePOSITION_AVANT);
       },
       true, 0, {"Externe"}, kDeux},
      // A failure before the write: nothing written, no after run.
      {"fails before", CTrigger::ePOSITION_AVANT,
       [](CContext&, CXError* pcl) {
         pcl->SetUserError(&gstMyModuleInfo7, 70303u);
         return false;
       },
       false, 70303, {}, kAvant},
      // A failure after it: the record stays, the add fails.
      {"fails after", CTrigger::ePOSITION_APRES,
       [](CContext&, CXError* pcl) {
         pcl->SetUserError(&gstMyModuleInfo7, 70302u);
         return false;
       },
       false, 70302, {"Externe"}, kDeux},
  };
  for (const STCtxTrTCas& cas : tabCas) {
    SCOPED_TRACE(cas.pszCas);
    ASSERT_TRUE(ctx().bHDetruitTrigger(nullptr, nullptr, 0));
    ASSERT_TRUE(ctx().bHFerme(L"*"));
    ASSERT_TRUE(ctx().bHCreation(L"Client", nullptr)) << nErreurLevee();
    Decrit(L"Client", L"HAjoute", CTrigger::ePOSITION_AVANT, L"avant");
    Decrit(L"Client", L"HAjoute", CTrigger::ePOSITION_APRES, L"apres");
    m_clVM.m_tabAppels.clear();
    m_clVM.m_tabCorps.clear();
    const std::wstring sProcedure = cas.ePosition == CTrigger::ePOSITION_AVANT ? L"avant" : L"apres";
    m_clVM.m_tabCorps[sProcedure] = [&](CXError* pcl) { return cas.fnCorps(ctx(), pcl); };
    EXPECT_EQ(bAjoute(L"Client", 1, "Externe"), cas.bResultat);
    EXPECT_EQ(nErreurLevee(), cas.nErreur);
    EXPECT_EQ(m_clVM.m_tabAppels, cas.tabAppels);
    m_clVM.m_tabCorps.clear();
    EXPECT_EQ(tabNoms(L"Client"), cas.tabNoms);
    EXPECT_EQ(m_clVM.m_nProfondeur, 0);
  }
  ASSERT_TRUE(ctx().bHDetruitTrigger(nullptr, nullptr, 0));
  EXPECT_EQ(m_clVM.m_clAvant.m_nRef, 0);
  EXPECT_EQ(m_clVM.m_clApres.m_nRef, 0);
}

// The writes at a number whose before trigger closes the file or lets its
// access go: the first write at its number after the reopening, the
// second fails naming the file.
TEST_F(TriggersReentrees, AWriteAtANumberReopensTheFileItsTriggerClosed) {
  ASSERT_TRUE(bAjoute(L"Client", 1, "Alpha")) << nErreurLevee();
  ASSERT_TRUE(bAjoute(L"Client", 2, "Beta")) << nErreurLevee();
  ASSERT_TRUE(ctx().bHDecritTrigger(L"Client", L"*", L"avant", CTrigger::ePOSITION_AVANT)) << nErreurLevee();
  m_clVM.m_tabCorps[L"avant"] = [&](CXError*) { return ctx().bHFerme(L"Client"); };
  ASSERT_TRUE(ctx().bHLit(L"Client", 1, 0));
  ASSERT_TRUE(bRemplit(L"Client", 1, "Alpha2"));
  EXPECT_TRUE(ctx().bHModifie(L"Client", 1, 0)) << nErreurLevee();
  EXPECT_TRUE(ctx().bHSupprime(L"Client", 2)) << nErreurLevee();
  m_clVM.m_tabCorps[L"avant"] = [&](CXError*) {
    (void)ctx().bHAnnuleDeclaration(L"Client");
    return true;
  };
  EXPECT_FALSE(ctx().bHSupprime(L"Client", 1));
  EXPECT_EQ(nErreurLevee(), 72606u);
  m_clVM.m_tabCorps.clear();
  EXPECT_EQ(m_clVM.m_tabAppels,
            (std::vector<std::wstring>{L"avant|HModifie|A|Client", L"avant|HSupprime|A|Client",
                                       L"avant|HSupprime|A|Client"}));
  EXPECT_EQ(tabNoms(L"Client"), (std::vector<std::string>{"Alpha2"}));
}

// A trigger that adds to its own file at every run: the runs nest until
// the machine refuses one (the stack holds that many), and every add
// reports the failure; after the write, each record nested so far stays.
TEST_F(TriggersReentrees, AnEndlessRecursionStopsAtTheMachinesRefusal) {
  m_clVM.m_bTrace = false;
  for (int ePosition : {CTrigger::ePOSITION_APRES, CTrigger::ePOSITION_AVANT}) {
    SCOPED_TRACE(ePosition);
    ASSERT_TRUE(ctx().bHDetruitTrigger(nullptr, nullptr, 0));
    ASSERT_TRUE(ctx().bHFerme(L"*"));
    ASSERT_TRUE(ctx().bHCreation(L"Client", nullptr)) << nErreurLevee();
    const wchar_t* pszProcedure = ePosition == CTrigger::ePOSITION_AVANT ? L"avant" : L"apres";
    Decrit(L"Client", L"HAjoute", ePosition, pszProcedure);
    m_clVM.m_nRefus = 0;
    i64 n = 1;
    m_clVM.m_tabCorps[pszProcedure] = [&](CXError*) { return bAjoute(L"Client", ++n, "X"); };
    EXPECT_FALSE(bAjoute(L"Client", 1, "X"));
    m_clVM.m_tabCorps.clear();
    EXPECT_EQ(m_clVM.m_nRefus, 1);
    EXPECT_EQ(m_clVM.m_nProfondeur, 0);
    EXPECT_EQ(tabNoms(L"Client").size(), ePosition == CTrigger::ePOSITION_APRES ? kCTXTRT_IMBRIQUES_MAX + 1u : 0u);
  }
}

// The file a trigger names is the running one's until a nested write runs
// a trigger of its own: that run's end clears it, as every run's does.
TEST_F(TriggersReentrees, TheRunningFileIsClearedByTheEndOfANestedRun) {
  Decrit(L"Client", L"HAjoute", CTrigger::ePOSITION_AVANT, L"avant");
  Decrit(L"Pays", L"HAjoute", CTrigger::ePOSITION_AVANT, L"apres");
  std::wstring sAvant;
  const wchar_t* pszApres = L"?";
  m_clVM.m_tabCorps[L"avant"] = [&](CXError*) {
    const wchar_t* psz = ctx().pszGetTriggerFileName();
    sAvant = psz != nullptr ? psz : L"";
    const bool b = bAjoute(L"Pays", 1, "P");
    pszApres = ctx().pszGetTriggerFileName();
    return b;
  };
  ASSERT_TRUE(bAjoute(L"Client", 1, "C")) << nErreurLevee();
  EXPECT_EQ(sAvant, L"Client");
  EXPECT_EQ(pszApres, nullptr);
  EXPECT_EQ(ctx().pszGetTriggerFileName(), nullptr);
  EXPECT_EQ(m_clVM.m_tabAppels,
            (std::vector<std::wstring>{L"avant|HAjoute|A|Client", L"apres|HAjoute|A|Pays"}));
  EXPECT_EQ(tabNoms(L"Pays"), (std::vector<std::string>{"P"}));
  EXPECT_EQ(tabNoms(L"Client"), (std::vector<std::string>{"C"}));
}

// A procedure whose own call fails and that goes on as if nothing
// happened: the write that runs it succeeds, and the failure is not the
// write's: no error, no number, no kind left untested (the next call runs,
// it is not refused with 72307), whether it failed before or after the
// write, on a duplicate or on a file that does not exist.
TEST_F(TriggersReentrees, AProceduresIgnoredFailureIsNotTheErrorOfTheWriteThatSucceeds) {
  ASSERT_TRUE(bAjoute(L"Pays", 7, "Sept")) << nErreurLevee();
  // A duplicates error of a call, as a failed add raises it.
  const auto bDoublonSignale = [&] {
    _CXErrorModule7 cl;
    cl.SetUserError(&gstMyModuleInfo7, 70907u);
    return ctx().bSetExternalError(&cl);
  };
  struct STCas {
    const char* pszCas;
    int ePosition;
    std::function<bool()> fnEchec;
    unsigned int nErreurInterne;
  };
  const STCas tabCas[] = {
      {"a duplicate before", CTrigger::ePOSITION_AVANT, [&] { return bDoublonSignale(); }, 70907},
      {"a duplicate after", CTrigger::ePOSITION_APRES, [&] { return bDoublonSignale(); }, 70907},
      {"an unknown file before", CTrigger::ePOSITION_AVANT, [&] { return ctx().bHLitPremier(L"Inconnu", L"X", 0); }, 0},
      {"an unknown file after", CTrigger::ePOSITION_APRES, [&] { return ctx().bHLitPremier(L"Inconnu", L"X", 0); }, 0},
  };
  i64 nId = 0;
  for (const STCas& cas : tabCas) {
    SCOPED_TRACE(cas.pszCas);
    ASSERT_TRUE(ctx().bHDetruitTrigger(nullptr, nullptr, 0));
    const wchar_t* pszProcedure = cas.ePosition == CTrigger::ePOSITION_AVANT ? L"avant" : L"apres";
    Decrit(L"Client", L"HAjoute", cas.ePosition, pszProcedure);
    bool bInterne = true;
    unsigned int nInterne = 0;
    m_clVM.m_tabCorps[pszProcedure] = [&](CXError*) {
      bInterne = cas.fnEchec();
      nInterne = nErreurLevee();
      return true;
    };
    EXPECT_TRUE(bAjoute(L"Client", ++nId, "C")) << nErreurLevee();
    m_clVM.m_tabCorps.clear();
    EXPECT_FALSE(bInterne);
    if (cas.nErreurInterne != 0) EXPECT_EQ(nInterne, cas.nErreurInterne);
    EXPECT_NE(nInterne, 0u);
    EXPECT_FALSE(ctx().bError());
    EXPECT_EQ(nErreurLevee(), 0u);
    int nNumero = -1;
    EXPECT_TRUE(ctx().bHErreur(&nNumero, 2000));
    EXPECT_EQ(nNumero, 0);
    bool bDoublon = true;
    EXPECT_TRUE(ctx().bHErreurDoublon(&bDoublon));
    EXPECT_FALSE(bDoublon);
    EXPECT_TRUE(ctx().bHLitPremier(L"Pays", L"IDPays", 0)) << nErreurLevee();
  }
  ASSERT_TRUE(ctx().bHDetruitTrigger(nullptr, nullptr, 0));
  EXPECT_EQ(tabNoms(L"Pays"), (std::vector<std::string>{"Sept"}));
  EXPECT_EQ(tabNoms(L"Client").size(), 4u);
}

// Client 1 has the orders A and B, client 2 the order Z; a deletion or a
// key change of a client cascades into its orders.
constexpr const char* kCTXTRT_ANALYSE_LIEE =
    "analyse L generation=1\n"
    "table Client id=1 guid=G1 abr=CL physique=client typebase=100 liaisons=91\n"
    "rubrique Client IDClient id=11 type=5 taille=4 cle=1\n"
    "rubrique Client Nom id=12 type=2 taille=30\n"
    "table Commande id=3 guid=G3 abr=CO physique=commande typebase=100 liaisons=91\n"
    "rubrique Commande IDCommande id=31 type=24 taille=8 cle=1\n"
    "rubrique Commande IDClient id=32 type=5 taille=4 cle=2\n"
    "rubrique Commande Nom id=33 type=2 taille=30\n"
    "liaison CC id=91 source=Client jsource=1 rubsource=IDClient jrubsource=11 relie=Commande jrelie=3 "
    "rubrelie=IDClient jrubrelie=32 card=0,-1,0,1 contrainte=0x03\n";

class TriggersCascade : public TriggersReentrees {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(PrepareDossier(L"l.vjd", kCTXTRT_ANALYSE_LIEE));
    m_pclContexte = std::make_unique<CContext>(1);
    PrepareContexte(*m_pclContexte, 1, L"l.vjd");
    m_clVM.m_pclContexte = m_pclContexte.get();
    ctx().SetVM(&m_clVM);
  }
  bool bRemplitClient(int nId, const char* pszNom) {
    CAny clId = test::AnyEntier32(nId);
    CAny clNom = test::AnyTexte(CXYString<char>(pszNom));
    return ctx().bHSetItemValue(L"Client", L"IDClient", &clId, -1) && ctx().bHSetItemValue(L"Client", L"Nom", &clNom, -1);
  }
  bool bClient(int nId, const char* pszNom) {
    return ctx().bHRAZ(L"Client", nullptr) && bRemplitClient(nId, pszNom) && ctx().bHAjoute(L"Client", 0);
  }
  bool bCommande(int nId, int nClient, const char* pszNom) {
    CAny clId = test::AnyEntier(9, static_cast<u64>(nId));
    CAny clClient = test::AnyEntier32(nClient);
    CAny clNom = test::AnyTexte(CXYString<char>(pszNom));
    return ctx().bHRAZ(L"Commande", nullptr) && ctx().bHSetItemValue(L"Commande", L"IDCommande", &clId, -1) &&
           ctx().bHSetItemValue(L"Commande", L"IDClient", &clClient, -1) &&
           ctx().bHSetItemValue(L"Commande", L"Nom", &clNom, -1) && ctx().bHAjoute(L"Commande", 0);
  }
  // The orders in their number order, each "name:client".
  std::vector<std::string> tabCommandes() {
    std::vector<std::string> tab;
    for (bool b = ctx().bHLitPremier(L"Commande", L"IDCommande", 0); b;
         b = ctx().bHLitSuivant(L"Commande", L"IDCommande", 0)) {
      CDataAccess* pcl = ctx().pclGetTableManager()->pclGetUserDataAccessIfOpened(L"Commande");
      const CRecord* pclEnr = pcl->vpclGetCurrentRecord();
      const char* p =
          reinterpret_cast<const char*>((*pclEnr)[pcl->pclGetItemData(L"Nom")->pclGetItem()->nGetOffset(0)]);
      i32 nClient = 0;
      std::memcpy(&nClient, (*pclEnr)[pcl->pclGetItemData(L"IDClient")->pclGetItem()->nGetOffset(0)], sizeof nClient);
      tab.push_back(std::string(p, strnlen(p, 30)) + ":" + std::to_string(nClient));
    }
    return tab;
  }
};

// One write of client 1 cascading into its orders, and what the orders'
// trigger procedure does to the access the cascade writes through.
struct STCtxTrTCascade {
  const char* pszCas;
  bool bSuppression;  // else the key 1 changed to 5
  int ePosition;
  bool bLaisse;  // the access let go, else the file closed
  bool bResultat;
  unsigned int nErreur;
  std::vector<std::string> tabClients;
  std::vector<std::string> tabCommandes;
  std::size_t nAppels;  // runs of the orders' trigger
};

// A cascade runs the linked file's triggers around each record it writes;
// a procedure that closes that file or lets its access go gets the rule of
// a direct write: a closed file opens again and the cascade goes on; an
// access let go ends the cascade with 72606 naming the file, and the
// write of the parent fails (the cascade wrote through a freed access).
TEST_F(TriggersCascade, ACascadeSurvivesAProcedureThatClosesTheLinkedFileOrLetsItsAccessGo) {
  constexpr int kAvant = CTrigger::ePOSITION_AVANT;
  constexpr int kApres = CTrigger::ePOSITION_APRES;
  const std::vector<std::string> kTousClients{"C1", "C2"};
  const std::vector<std::string> kToutes{"A:1", "B:1", "Z:2"};
  const STCtxTrTCascade tabCas[] = {
      {"deletion, closes before", true, kAvant, false, true, 0, {"C2"}, {"Z:2"}, 4},
      {"deletion, closes after", true, kApres, false, true, 0, {"C2"}, {"Z:2"}, 4},
      {"deletion, lets go before", true, kAvant, true, false, 72606, kTousClients, kToutes, 1},
      {"deletion, lets go after", true, kApres, true, false, 72606, kTousClients, kToutes, 2},
      {"key change, closes before", false, kAvant, false, true, 0, {"C2", "C5"}, {"A:5", "B:5", "Z:2"}, 4},
      {"key change, closes after", false, kApres, false, true, 0, {"C2", "C5"}, {"A:5", "B:5", "Z:2"}, 4},
      {"key change, lets go before", false, kAvant, true, false, 72606, kTousClients, kToutes, 1},
      {"key change, lets go after", false, kApres, true, false, 72606, kTousClients, kToutes, 2},
  };
  for (const STCtxTrTCascade& cas : tabCas) {
    SCOPED_TRACE(cas.pszCas);
    ASSERT_TRUE(ctx().bHDetruitTrigger(nullptr, nullptr, 0));
    ASSERT_TRUE(ctx().bHFerme(L"*"));
    ASSERT_TRUE(ctx().bHCreation(L"Client", nullptr)) << nErreurLevee();
    ASSERT_TRUE(ctx().bHCreation(L"Commande", nullptr)) << nErreurLevee();
    ASSERT_TRUE(bClient(1, "C1")) << nErreurLevee();
    ASSERT_TRUE(bClient(2, "C2")) << nErreurLevee();
    ASSERT_TRUE(bCommande(10, 1, "A")) << nErreurLevee();
    ASSERT_TRUE(bCommande(11, 1, "B")) << nErreurLevee();
    ASSERT_TRUE(bCommande(12, 2, "Z")) << nErreurLevee();
    const wchar_t* pszFonction = cas.bSuppression ? L"HSupprime" : L"HModifie";
    Decrit(L"Commande", pszFonction, kAvant, L"avant");
    Decrit(L"Commande", pszFonction, kApres, L"apres");
    const wchar_t* pszProcedure = cas.ePosition == kAvant ? L"avant" : L"apres";
    m_clVM.m_tabAppels.clear();
    m_clVM.m_tabCorps[pszProcedure] = [&](CXError*) {
      if (!cas.bLaisse) return ctx().bHFerme(L"Commande");
      (void)ctx().bHAnnuleDeclaration(L"Commande");
      return true;
    };
    bool b = false;
    if (cas.bSuppression) {
      b = ctx().bHSupprime(L"Client", 1);
    } else {
      ASSERT_TRUE(ctx().bHLit(L"Client", 1, 0));
      ASSERT_TRUE(bRemplitClient(5, "C5"));
      b = ctx().bHModifie(L"Client", 0, 0);
    }
    EXPECT_EQ(b, cas.bResultat);
    EXPECT_EQ(nErreurLevee(), cas.nErreur);
    m_clVM.m_tabCorps.clear();
    EXPECT_EQ(m_clVM.m_tabAppels.size(), cas.nAppels);
    EXPECT_EQ(m_clVM.m_nProfondeur, 0);
    ASSERT_TRUE(ctx().bHDetruitTrigger(nullptr, nullptr, 0));
    EXPECT_EQ(tabNoms(L"Client"), cas.tabClients);
    EXPECT_EQ(tabCommandes(), cas.tabCommandes);
  }
  EXPECT_EQ(m_clVM.m_clAvant.m_nRef, 0);
  EXPECT_EQ(m_clVM.m_clApres.m_nRef, 0);
}

// A linked file's after trigger runs after each record a cascade writes,
// whether or not that file has a before trigger too.
TEST_F(TriggersCascade, AnAfterTriggerAloneRunsAfterEachRecordTheCascadeWrites) {
  ASSERT_TRUE(ctx().bHCreation(L"Client", nullptr)) << nErreurLevee();
  ASSERT_TRUE(ctx().bHCreation(L"Commande", nullptr)) << nErreurLevee();
  ASSERT_TRUE(bClient(1, "C1")) << nErreurLevee();
  ASSERT_TRUE(bClient(2, "C2")) << nErreurLevee();
  ASSERT_TRUE(bCommande(10, 1, "A")) << nErreurLevee();
  ASSERT_TRUE(bCommande(11, 1, "B")) << nErreurLevee();
  ASSERT_TRUE(bCommande(12, 2, "Z")) << nErreurLevee();
  Decrit(L"Commande", L"HSupprime", CTrigger::ePOSITION_APRES, L"apres");
  m_clVM.m_tabAppels.clear();
  EXPECT_TRUE(ctx().bHSupprime(L"Client", 1)) << nErreurLevee();
  EXPECT_EQ(m_clVM.m_tabAppels.size(), 2u);
  ASSERT_TRUE(ctx().bHDetruitTrigger(nullptr, nullptr, 0));
  EXPECT_EQ(tabNoms(L"Client"), (std::vector<std::string>{"C2"}));
  EXPECT_EQ(tabCommandes(), (std::vector<std::string>{"Z:2"}));
  EXPECT_EQ(m_clVM.m_clApres.m_nRef, 0);
}

}  // namespace

}  // namespace vj
