// The components of an execution context: names with a point, components
// loaded for the whole application, the version checks of their files, the
// information answers; the global client context (language, default date
// and time, the execution-log records); the external library list; the
// termination of a tree of contexts.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/DossierTemporaire.h"
#include "tests/support/EnvironnementVM.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/assembleur/FichierBibliotheque.h"
#include "util/any/CAny.h"
#include "util/buffers/CSimpleBuffer.h"
#include "util/platform/WinUtf8.h"
#include "util/values/CDateTimeBase.h"
#include "vm/code/CChargeurFichierVJL.h"
#include "vm/context/CComposantExec.h"
#include "vm/context/CContexteElement.h"
#include "vm/context/CContexteExecution.h"
#include "vm/context/CContexteGlobalClient.h"
#include "vm/context/CEnsembleComposant.h"
#include "vm/context/CIdentifiantEnsemble.h"
#include "vm/library/CTableauDescComposant.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/module/ErrorDef0.h"
#include "vm/startup/CLocalisation.h"
#include "vm/startup/CLogAudit.h"
#include "vm/startup/FormatLog.h"
#include "vm/utilities/CNomStandardPile.h"

namespace vj {
namespace {

int nEntier(const CAny& cl) {
  int n = -1;
  cl.nGetINT(&n);
  return n;
}

// A library file of a component, written in the folder.
std::wstring sEcritComposant(const test::CDossierTemporaire& clDossier, const char* pszNom, const wchar_t* pszVersion,
                             const wchar_t* pszCompatible, u32 nFlags = 0) {
  test::CFichierBibliotheque f;
  f.nFormat = 320;
  f.nFlags = nFlags;
  f.bBlocVersion = true;
  f.sVersion = pszVersion;
  f.sVersionCompatible = pszCompatible;
  f.sGUID = L"0123456789ABCDEF0123456789ABCDEF";
  f.Ajoute({.sNomLogique = L"FEN_A", .nType = 2, .tabLangues = {{1, "x"}}});
  const std::string s = clDossier.sChemin() + "/" + pszNom;
  EXPECT_TRUE(f.bEcrit(s));
  return plateforme::swUTF8VersWide(s.c_str());
}

class ComposantContexte : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_dossier.bCree());
    CChargeurFichierVJL::s_Init();
  }
  void TearDown() override { CChargeurFichierVJL::s_Term(); }
  test::CEnvironnementVM m_env;
  test::CDossierTemporaire m_dossier;
};

TEST_F(ComposantContexte, VersionChecksOfAComponentFile) {
  const struct {
    const wchar_t *pszFichier, *pszCompatible, *pszRequise;
    unsigned int nErreur;
  } tab[] = {
      {L"1.9", L"", L"1.10", ERR_VM_COMPOSANT_ANCIEN},   // digit runs compare as numbers
      {L"1.10", L"", L"1.9", 0},
      {L"2.0", L"1.5", L"1.2", ERR_VM_COMPOSANT_RECENT},  // required older than the compatible one
      {L"2.0", L"1.5", L"1.5", 0},
      {L"2.0", L"1.5", L"", 0},                            // no required version: no lower bound
      {L"2.0", L"", L"2.0", 0},
  };
  for (const auto& c : tab) {
    CFichierVJLPhysique f(0, nullptr);
    f.SetVersion(c.pszFichier);
    f.SetVersionCompatible(c.pszCompatible);
    CDescComposant st;
    st.m_sNom = L"Comp";
    st.m_sVersion = c.pszRequise;
    _CXErrorModule0 e;
    EXPECT_EQ(CContexteExecution::__s_bVerifieVersionComposant(&f, &st, &e), c.nErreur == 0) << c.pszFichier;
    EXPECT_EQ(e.nGetUserErrorCode(), c.nErreur) << c.pszFichier << " / " << c.pszRequise;
    // Without an error object the check only answers.
    EXPECT_EQ(CContexteExecution::__s_bVerifieVersionComposant(&f, &st, nullptr), c.nErreur == 0);
  }
}

TEST_F(ComposantContexte, ANameWithAPointFindsTheComponentOfAComponent) {
  CContexteExecution ctx, ctxA, ctxB;
  CEnsembleComposantInternePartage_C14 clA(L"A", &ctxA), clB(L"B", &ctxB);
  ctx.AjouteEnsembleVisible(&clA);
  ctxA.AjouteEnsembleVisible(&clB);
  _CXErrorModule0 e;
  CEnsembleBase* p = nullptr;
  EXPECT_EQ(ctx.eGetComposant(L"a.b", nullptr, 0, p, 0, nullptr, &e), 0);
  EXPECT_EQ(p, &clB);
  EXPECT_EQ(ctx.eGetComposant(L"X.B", nullptr, 0, p, 0, nullptr, &e), 1);  // unknown A
  EXPECT_EQ(p, nullptr);
  EXPECT_EQ(ctx.eGetComposant(L"A.Y", nullptr, 0, p, 0, nullptr, &e), 1);  // unknown B
  EXPECT_EQ(e.nGetUserErrorCode(), 0u);
  // The language's load gives 0 with 3103 for an unknown component.
  EXPECT_EQ(ctx.nChargeComposant(L"X", nullptr, 0, nullptr, &e), 0);
  EXPECT_EQ(e.nGetUserErrorCode(), ERR_VM_COMPOSANT_INTROUVABLE);
  EXPECT_EQ(ctx.pclChargeComposant(L"A", nullptr, &e), &ctxA);
}

TEST_F(ComposantContexte, AComponentLoadedForTheApplicationIsReusedAndVersionChecked) {
  const std::wstring sFichier = sEcritComposant(m_dossier, "GLOB.VJL", L"2.0", L"1.0");
  CContexteExecution ctx1, ctx2;
  _CXErrorModule0 e;
  CFichierVJLPhysique* pclFichier = ctx1.pclChargeVJL(sFichier.c_str(), nullptr, &e, 0);
  ASSERT_NE(pclFichier, nullptr) << e.pszGetUserMessage();
  ASSERT_FALSE(CIdentifiantEnsemble::s_bGUIDNul(pclFichier->vclGetGUID()));
  CDescComposant stGlobal;
  stGlobal.m_sNom = L"Glob";
  auto* pclEnsemble = new CEnsembleComposantExterneAutonome(L"Glob", pclFichier->vclGetGUID(), nullptr);
  new CComposantExterneExec(pclEnsemble, &stGlobal, nullptr, pclFichier);
  m_env.m_clMain.AjouteComposantGlobal(pclEnsemble);
  ASSERT_EQ(m_env.m_clMain.nGetNbComposantGlobal(), 1);
  // A second context that describes the same component finds it.
  CDescComposant st;
  st.m_sNom = L"GLOB";
  st.m_clGUID = pclFichier->vclGetGUID();
  st.m_sVersion = L"1.5";
  ctx2.clGetDescComposant().Ajoute(st);
  CEnsembleBase* p = nullptr;
  EXPECT_EQ(ctx2.eGetComposant(L"glob", nullptr, 0, p, 0, nullptr, &e), 0) << e.pszGetUserMessage();
  EXPECT_EQ(p, pclEnsemble);
  EXPECT_EQ(ctx2.pclChercheEnsembleVisible(L"GLOB"), pclEnsemble);
  EXPECT_EQ(CChargeurFichierVJL::ms_pclChargeur->nGetNbVJL(), 1);  // not loaded again
  // A third one needs a newer version than the file's.
  CContexteExecution ctx3;
  st.m_sVersion = L"3.0";
  ctx3.clGetDescComposant().Ajoute(st);
  EXPECT_EQ(ctx3.eGetComposant(L"GLOB", nullptr, 0, p, 0, nullptr, &e), 2);
  EXPECT_EQ(e.nGetUserErrorCode(), ERR_VM_COMPOSANT_ANCIEN);
  // Removal goes through the global client context.
  m_env.m_clMain.LibereGlobal();
  EXPECT_EQ(m_env.m_clMain.nGetNbComposantGlobal(), 0);
}

TEST_F(ComposantContexte, InformationOnComponents) {
  CContexteExecution ctx;
  const std::wstring sAbsent = m_dossier.W(L"ABSENT.VJL");
  CContexteExecution::STAjouteComposant st;
  st.pszNom = L"Absent";
  st.pszFichier = sAbsent.c_str();
  ASSERT_TRUE(ctx.bAjouteComposant(&st));
  const std::wstring sFichier = sEcritComposant(m_dossier, "PRESENT.VJL", L"1.9", L"");
  st.pszNom = L"Present";
  st.pszFichier = sFichier.c_str();
  st.pszVersion = L"1.10";
  ASSERT_TRUE(ctx.bAjouteComposant(&st));
  _CXErrorModule0 e;
  CAny cl;
  // A missing file answers 1 without an error.
  ASSERT_TRUE(ctx.bComposantInfo(L"Absent", nullptr, 10, &cl, nullptr, &e));
  EXPECT_EQ(nEntier(cl), 1);
  EXPECT_EQ(e.nGetUserErrorCode(), 0u);
  // An older file: 2; no such component: 6; nothing named: the context, 5.
  ASSERT_TRUE(ctx.bComposantInfo(L"Present", nullptr, 10, &cl, nullptr, &e));
  EXPECT_EQ(nEntier(cl), 2);
  ASSERT_TRUE(ctx.bComposantInfo(L"Autre", nullptr, 10, &cl, nullptr, &e));
  EXPECT_EQ(nEntier(cl), 6);
  ASSERT_TRUE(ctx.bComposantInfo(L"", L"", 10, &cl, nullptr, &e));
  EXPECT_EQ(nEntier(cl), 5);
  EXPECT_FALSE(ctx.bComposantInfo(L"Autre", nullptr, 11, &cl, nullptr, &e));
  EXPECT_EQ(e.nGetUserErrorCode(), ERR_VM_COMPOSANT_INTROUVABLE);
  // The states of a location, and of a load.
  _CXErrorModule0 e2;
  EXPECT_EQ(ctx.nLocaliseComposant(L"Absent", nullptr, &e2), 1);
  EXPECT_EQ(ctx.nLocaliseComposant(L"Present", nullptr, &e2), 2);
  EXPECT_EQ(e2.nGetUserErrorCode(), ERR_VM_COMPOSANT_ANCIEN);
  EXPECT_EQ(e2.eGetErrorLevel(), 2);
  _CXErrorModule0 e3;
  EXPECT_EQ(ctx.nChargeComposant(L"Present", nullptr, 0, nullptr, &e3), 2);
  EXPECT_EQ(e3.eGetErrorLevel(), 2);
  EXPECT_EQ(CChargeurFichierVJL::ms_pclChargeur->nGetNbVJL(), 0);  // nothing kept
  // The list: name, tab, path, tab per line.
  CTString sListe;
  ctx.ListeComposant(sListe);
  EXPECT_EQ(std::wstring(sListe.pszGet()), L"Absent\t" + sAbsent + L"\t\r\nPresent\t" + sFichier + L"\t");
}

// A collection's variables named after a component: a component that is
// not described gives no variables and no error; one that is described but
// cannot be loaded fails with the load's error, not as "no variables".
TEST_F(ComposantContexte, TheVariablesOfACollectionOfAComponentThatCannotLoadAreAFailure) {
  CContexteExecution ctx;
  const std::wstring sAbsent = m_dossier.W(L"ABSENT.VJL");
  const std::wstring sAncien = sEcritComposant(m_dossier, "ANCIEN.VJL", L"1.9", L"");
  CContexteExecution::STAjouteComposant st;
  st.pszNom = L"Absent";
  st.pszFichier = sAbsent.c_str();
  ASSERT_TRUE(ctx.bAjouteComposant(&st));
  st.pszNom = L"Ancien";
  st.pszFichier = sAncien.c_str();
  st.pszVersion = L"1.10";
  ASSERT_TRUE(ctx.bAjouteComposant(&st));
  const struct {
    const wchar_t* pszNom;
    bool bResultat;
    unsigned int nErreur;  // 0: none; ~0u: any error but none
  } tab[] = {
      {L"Autre.COL_Outils", true, 0},
      {L"autre.col_outils", true, 0},
      {L"Absent.COL_Outils", false, ~0u},
      {L"ABSENT.COL_Outils", false, ~0u},
      {L"Ancien.COL_Outils", false, ERR_VM_COMPOSANT_ANCIEN},
  };
  for (const auto& c : tab) {
    _CXErrorModule0 e;
    CGestVar* pcl = reinterpret_cast<CGestVar*>(1);
    EXPECT_EQ(ctx.bGetGestVar(CNomStandardPile(c.pszNom), pcl, nullptr, &e), c.bResultat) << c.pszNom;
    EXPECT_EQ(pcl, nullptr) << c.pszNom;
    if (c.nErreur == ~0u) {
      EXPECT_NE(e.nGetUserErrorCode(), 0u) << c.pszNom;
    } else {
      EXPECT_EQ(e.nGetUserErrorCode(), c.nErreur) << c.pszNom;
    }
  }
  EXPECT_EQ(CChargeurFichierVJL::ms_pclChargeur->nGetNbVJL(), 0);  // nothing kept
}

TEST_F(ComposantContexte, AComponentFileIsLocatedThroughItsSettingsFile) {
  CContexteExecution ctx;
  ctx.m_sRepertoireComposant = m_dossier.wChemin().c_str();
  ASSERT_TRUE(std::filesystem::create_directory(m_dossier.A("ailleurs")));
  {
    std::ofstream f(m_dossier.A("COMP.ini"));
    f << "[General]\nLocalisation=" << m_dossier.A("ailleurs") << "\n";
  }
  CDescComposant st;
  st.m_sNom = L"Comp";
  st.m_sChemin = L"/nulle/part/COMP.VJL";
  // The execution directory of a context without parent is empty: the
  // settings file is read from the given directory's parent here.
  ctx.__ChercheParametreExterne(&st, m_dossier.W(L"ailleurs").c_str(), L"General");
  EXPECT_EQ(std::wstring(st.m_sChemin.pszGet()), m_dossier.W(L"ailleurs/COMP.VJL"));
  EXPECT_EQ(st.m_bLocalise, 1);
}

// ---- Global client context

TEST(ContexteGlobalClient, TheFirstChangeOfLanguageIsReportedEvenForTheCurrentOne) {
  CContexteGlobalClient cl;
  bool b = false;
  ASSERT_TRUE(cl.vbChangeNationGlobale(cl.eGetLangueCourante(), b, nullptr));
  EXPECT_TRUE(b);
  ASSERT_TRUE(cl.vbChangeNationGlobale(cl.eGetLangueCourante(), b, nullptr));
  EXPECT_FALSE(b);
  ASSERT_TRUE(cl.vbChangeNationGlobale(static_cast<eLANGUE>(3), b, nullptr));
  EXPECT_TRUE(b);
  EXPECT_EQ(cl.eGetLangueCourante(), static_cast<eLANGUE>(3));
}

// The global alphabet starts without a character set (127) and language
// 0; a change gives the previous pair back, and an identifier without a
// primary language takes the one the character set implies.
TEST(ContexteGlobalClient, TheGlobalAlphabetStartsAt127) {
  CContexteGlobalClient cl;
  EXPECT_EQ(cl.nGetAlphabet(), 127);
  EXPECT_EQ(cl.nGetSousAlphabet(), 0);
  EXPECT_FALSE(cl.bAlphabetChoisi());
  int nAncien = -1;
  unsigned int nAncienLangue = 7;
  ASSERT_TRUE(cl.vbChangeAlphabet(161, 0x408, nAncien, nAncienLangue, nullptr));
  EXPECT_EQ(nAncien, 127);
  EXPECT_EQ(nAncienLangue, 0u);
  EXPECT_EQ(cl.nGetAlphabet(), 161);
  EXPECT_EQ(cl.nGetSousAlphabet(), 0x408);
  EXPECT_TRUE(cl.bAlphabetChoisi());
  ASSERT_TRUE(cl.vbChangeAlphabet(204, 0, nAncien, nAncienLangue, nullptr));
  EXPECT_EQ(nAncien, 161);
  EXPECT_EQ(nAncienLangue, 0x408u);
  EXPECT_EQ(static_cast<unsigned int>(cl.nGetSousAlphabet()), CAlphabet::s_nLangIDComplet(204, 0));
}

TEST(ContexteGlobalClient, DefaultDateAndTime) {
  const struct {
    const wchar_t *pszDate, *pszHeure;
    const wchar_t *pszDateAttendue, *pszHeureAttendue;
    u8 nFlags;
  } tab[] = {
      {L"*", L"101500000", nullptr, L"101500000", 2},
      {L"20240229", nullptr, L"20240229", nullptr, 1},
      {L"2024", L"*", nullptr, nullptr, 0},           // not eight digits: no date
      {L"2024022A", nullptr, nullptr, nullptr, 0},
      {L"20240229", L"1015000001234", L"20240229", L"101500000", 3},  // the time is cut to nine
  };
  for (const auto& c : tab) {
    CContexteGlobalClient cl;
    cl.SetDateHeureDefaut(L"19991231", L"235959000");
    cl.SetDateHeureDefaut(c.pszDate, c.pszHeure);
    EXPECT_EQ(cl.nGetFlagsDefaut(), c.nFlags) << c.pszDate;
    EXPECT_EQ(cl.pszGetDateDefaut() == nullptr, c.pszDateAttendue == nullptr);
    if (c.pszDateAttendue != nullptr) EXPECT_STREQ(cl.pszGetDateDefaut(), c.pszDateAttendue);
    EXPECT_EQ(cl.pszGetHeureDefaut() == nullptr, c.pszHeureAttendue == nullptr);
    if (c.pszHeureAttendue != nullptr) EXPECT_STREQ(cl.pszGetHeureDefaut(), c.pszHeureAttendue);
  }
}

TEST(ContexteGlobalClient, ANewDateTimeTakesTheDefaultsOfTheMachinesContext) {
  test::CEnvironnementVM env;
  test::CVMTenue vm(env.pclCreeProjet());
  env.m_clGlobal.SetDateHeureDefaut(L"20240229", nullptr);
  CDateTimeBase cl;
  CContexteGlobalClient::s_InitDateHeure(cl, vm.pcl());
  EXPECT_EQ(cl.dwGetDate(), 2024u << 16 | 2u << 8 | 29u);
  env.m_clGlobal.SetDateHeureDefaut(L"*", L"101530250");
  CContexteGlobalClient::s_InitDateHeure(cl, vm.pcl());
  EXPECT_EQ(cl.dwGetMilli(), ((10u * 60 + 15) * 60 + 30) * 1000 + 250);
  EXPECT_NE(cl.dwGetDate(), 2024u << 16 | 2u << 8 | 29u);
  // The machine's own initial value of a date or time takes them too.
  env.m_clGlobal.SetDateHeureDefaut(L"20240229", nullptr);
  CDateTimeBase clMachine;
  vm->vInitDateHeure(clMachine);
  EXPECT_EQ(clMachine.dwGetDate(), 2024u << 16 | 2u << 8 | 29u);
}

TEST(ContexteGlobalClient, WarningLevelsSelectTheirOptionBits) {
  const struct {
    int nNiveau;
    u32 nOptions;
  } tab[] = {{0x10001, 0x80000},  {0x10005, 0x80000},  {0x10002, 0x100000}, {0x10006, 0x100000},
             {0x10003, 0x400000}, {0x10004, 0x200000}, {0x20001, 0x1000010}, {0x10000, 0},
             {0x10007, 0},        {0x20002, 0},        {3, 0}};
  for (const auto& c : tab) EXPECT_EQ(CContexteGlobalClient::s_nOptionWarning(c.nNiveau), c.nOptions) << c.nNiveau;
}

std::vector<std::vector<u8>> Enregistrements(const std::string& s) {
  std::ifstream f(s, std::ios::binary);
  const std::vector<u8> tab((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  std::vector<std::vector<u8>> tabRecords;
  std::size_t n = 20;
  std::vector<u8> r;
  while (formatlog::bLitTrame(tab, n, r)) tabRecords.push_back(r);
  return tabRecords;
}

class JournalGlobal : public test::CTestAllocateurCompte {};

TEST_F(JournalGlobal, EventRecordsAreWrittenForTheirKindsAndEncipheredFromTheKindByte) {
  test::CDossierTemporaire clDossier;
  ASSERT_TRUE(clDossier.bCree());
  const std::string sChemin = clDossier.A("j.vlog");
  CContexteExecution ctx;
  ctx.vclGetEncrypteur().bSetPassword(L"contexte");
  CThread clThread;
  {
    CContexteGlobalClient cl;
    ASSERT_EQ(cl.clGetLogAudit().eActiveLog(plateforme::swUTF8VersWide(sChemin.c_str()).c_str(), -1, nullptr), 1);
    cl.clGetLogAudit().nSetOptionLog(static_cast<int>(0x800000u | 0x80000u | 0x1000000u | 0x2000000u));
    cl.clGetLogAudit().nSetEtatLog(1);
    cl.LogEcritAssertion(L"x > 0", nullptr, &ctx, &clThread);
    _CXErrorModule0 e(1500);
    e.SetUserErrorCode(1500);
    e.SetErrorLevel(static_cast<CXError::eERRORLEVEL>(0x10001));
    cl.LogEcritWarning(&e, nullptr, &ctx, &clThread);
    e.SetErrorLevel(static_cast<CXError::eERRORLEVEL>(0x10007));  // never written
    cl.LogEcritWarning(&e, nullptr, &ctx, &clThread);
    e.SetErrorLevel(static_cast<CXError::eERRORLEVEL>(0x10002));  // its option is not selected
    cl.LogEcritWarning(&e, nullptr, &ctx, &clThread);
    cl.LogEcritErreur(&e, nullptr, &ctx, &clThread);
    cl.LogEcritException(&e, 1, nullptr, &ctx, &clThread);
    cl.clGetLogAudit().Termine();
  }
  const std::vector<std::vector<u8>> tab = Enregistrements(sChemin);
  std::vector<u8> tabGenres;
  for (const std::vector<u8>& r : tab) {
    if (r.empty() || r[0] != formatlog::kEVENEMENT) continue;
    ASSERT_GE(r.size(), 7u);
    EXPECT_EQ(r[1], 4);
    EXPECT_EQ(r[2] | r[3] << 8, ctx.vwGetLogID());
    EXPECT_EQ(r[4] | r[5] << 8, static_cast<u16>(clThread.nGetLogID()));
    std::vector<u8> clair(r.begin() + 6, r.end());
    ctx.vclGetEncrypteur().Uncrypt(clair.data(), static_cast<unsigned long>(clair.size()));
    tabGenres.push_back(clair[0]);
    // The block length counts from its own word to the end of the location.
    ASSERT_GE(clair.size(), 17u);
    EXPECT_EQ(clair[5] | clair[6] << 8 | clair[7] << 16 | clair[8] << 24, 1);
  }
  EXPECT_EQ(tabGenres, (std::vector<u8>{2, 3, 4, 5}));
}

// ---- External library list

TEST(ListeVJLExterne, TheNamesOfTheListJoinTheContext) {
  CContexteExecution ctx;
  const std::string s = test::sListeVJLExterne({L"A.VJL", L"Bé.VJL"});
  CSimpleBuffer b;
  b.CopyBuffer(s.data(), static_cast<unsigned long>(s.size()));
  _CXErrorModule0 e;
  ASSERT_TRUE(ctx.__bInitVJLExterne(L"LISTE", &b, &e)) << e.pszGetDebugMessage();
  ASSERT_EQ(ctx.nGetNbVJLExterne(), 2);
  EXPECT_STREQ(ctx.pszGetVJLExterne(1), L"Bé.VJL");
  EXPECT_STREQ(ctx.pszGetNomListeVJLExterne(), L"LISTE");
  // A list that cannot be decoded is reported (not taken for success).
  CContexteExecution ctx2;
  std::string sAbime = s.substr(0, s.size() / 2);
  b.CopyBuffer(sAbime.data(), static_cast<unsigned long>(sAbime.size()));
  EXPECT_FALSE(ctx2.__bInitVJLExterne(L"LISTE", &b, &e));
  EXPECT_EQ(e.nGetUserErrorCode(), 1024u);
  ctx.__PurgeVJLExterne();
  EXPECT_EQ(ctx.nGetNbVJLExterne(), 0);
}

// ---- Termination

TEST(TerminaisonContexte, TheTerminationCodeRunsOnceAndEndingIsNotReentered) {
  CContexteExecution clParent, clFils;
  // Each context's own set refers to the other: ending the parent ends the
  // child, which comes back to the parent.
  clParent.AjouteEnsemblePropre(new CEnsembleComposantInternePartage_C14(L"FILS", &clFils));
  clFils.AjouteEnsemblePropre(new CEnsembleComposantInternePartage_C14(L"PARENT", &clParent));
  clParent.TermineContexte();  // returns: the guard stops the loop
  clParent.TermineContexte();  // and can run again once finished
  _CXErrorModule0 e;
  EXPECT_TRUE(clParent.bExecuteTerminaisonContexte(&e));
  EXPECT_TRUE(clParent.bTerminaisonExecutee());
  EXPECT_TRUE(clParent.bExecuteTerminaisonContexte(&e));
}

TEST(TerminaisonContexte, AModeChangeReachesEveryMachineOfTheTree) {
  test::CEnvironnementVM env;
  CContexteExecution clParent, clFils;
  auto* pclElementP = new CContexteElement();
  pclElementP->m_pclContexteExecution = &clParent;
  test::CVMTenue vmP(CVM::s_pclCreeVM_ContexteSecondaire(pclElementP));
  auto* pclElementF = new CContexteElement();
  pclElementF->m_pclContexteExecution = &clFils;
  test::CVMTenue vmF(CVM::s_pclCreeVM_ContexteSecondaire(pclElementF));
  clParent.SetVMProjet(vmP.pcl());
  clFils.SetVMProjet(vmF.pcl());
  clParent.AjouteEnsemblePropre(new CEnsembleComposantInternePartage_C14(L"FILS", &clFils));
  for (int nMode : {14, 11, 10, 3}) {
    clParent.ChangeModeContexteRecursif(nMode);
    EXPECT_EQ(vmP->eGetModeExecution(), nMode);
    EXPECT_EQ(vmF->eGetModeExecution(), nMode);
    EXPECT_EQ(vmP->bExecution(), nMode < 11) << nMode;
    EXPECT_EQ(vmF->bExecution(), nMode < 11) << nMode;
  }
  clParent.SetVMProjet(nullptr);
  clFils.SetVMProjet(nullptr);
}

}  // namespace
}  // namespace vj
