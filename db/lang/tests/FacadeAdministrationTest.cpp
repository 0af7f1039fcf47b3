// The account, right, backup, schedule and cluster functions of the
// language through their stubs: what reaches the engine context for each
// overload (the fixed kinds, the values supplied for what a syntax lacks,
// the descriptor a backup builds).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/clientserver/CBackupDesc.h"
#include "db/clientserver/CKLTask.h"
#include "db/clientserver/CQBClient.h"
#include "db/component/CComposanteQuillbase.h"
#include "db/connection/CNAQBConnection.h"
#include "db/context/tests/ContexteQBTest.h"
#include "db/lang/tests/ContexteEnregistreurQB7.h"
#include "db/lang/tests/MachineComposanteQB7.h"
#include "include/IGaugeControl.h"
#include "include/IKLTableau.h"
#include "tests/support/CFakeVM.h"
#include "tests/support/CanalServeurScripte.h"
#include "tests/support/CorpsRequeteLu.h"
#include "tests/support/FakeJaugeExec.h"
#include "tests/support/QBContexteNeutre.h"
#include "tests/support/ValeursAny.h"

namespace vj {
namespace {

using test::sArg;
using test::sNum;

// Overrides with an out parameter give it a fixed value before they call J, so the stub finds a
// defined result whatever m_bReponse says. The whole call becomes one string, and a swapped or
// missing argument shows in a single comparison.
class CContexteAdministrationQB7 final : public test::CContexteEnregistreurQB7 {
 public:
  // n is the kind of object the right is on: the expected lines below have 1 for the server, 2 for
  // a database, 4 for a file and 8 for a view. A level the function does not take arrives as null.
  bool bHModifieDroit(const wchar_t* c, const wchar_t* u, int n, const wchar_t* d, const wchar_t* v, const wchar_t* b,
                      const wchar_t* f) override {
    return J(L"bHModifieDroit " + sArg(c) + L" " + sArg(u) + L" " + sNum(n) + L" " + sArg(d) + L" " + sArg(v) + L" " +
             sArg(b) + L" " + sArg(f));
  }
  bool bHInfoDroit(wchar_t** pp, const wchar_t* c, const wchar_t* u, int n, const wchar_t* d, unsigned int o,
                   const wchar_t* b, const wchar_t* f) override {
    *pp = nullptr;
    return J(L"bHInfoDroit " + sArg(c) + L" " + sArg(u) + L" " + sNum(n) + L" " + sArg(d) + L" " + sNum(o) + L" " +
             sArg(b) + L" " + sArg(f));
  }
  // The descriptor is turned into text during the call and its pointer is not kept, so it may go
  // as soon as this returns. Of the gauge only the presence is recorded, since an address would
  // differ from run to run.
  bool bHSauvegarde(unsigned int* pn, const wchar_t* c, CBackupDesc* pcl) override {
    *pn = 77;
    return J(L"bHSauvegarde " + sArg(c) + L" " + sArg(pcl->sSource.c_str()) + L" " +
             sArg(pcl->sDestination.c_str()) + L" " + sNum(pcl->bAvecIndex ? 1 : 0) + L" " +
             sArg(pcl->sDescription.c_str()) + L" " + (pcl->piJauge != nullptr ? L"gauge" : L"nogauge"));
  }
  // The shared empty text is recognised by its address, not its content: another empty string
  // would be written as ''. So a restore without a name stays distinct from one given an empty
  // name.
  bool bHRestaureSauvegarde(const wchar_t* c, const wchar_t* s, unsigned int n, IGaugeControl* pi) override {
    // The restores by identifier name no backup: the shared empty text.
    const std::wstring sSauvegarde = s == CXYString<wchar_t>::ChaineVide ? L"(empty)" : sArg(s);
    return J(L"bHRestaureSauvegarde " + sArg(c) + L" " + sSauvegarde + L" " + sNum(n) + L" " +
             (pi != nullptr ? L"gauge" : L"nogauge"));
  }
  bool bHRestaureSauvegardeDiff(const wchar_t* c, const wchar_t* s, unsigned int n, const wchar_t* s2,
                                unsigned int n2, IGaugeControl* pi) override {
    return J(L"bHRestaureSauvegardeDiff " + sArg(c) + L" " + sArg(s) + L" " + sNum(n) + L" " + sArg(s2) + L" " +
             sNum(n2) + L" " + (pi != nullptr ? L"gauge" : L"nogauge"));
  }
  bool bHCreateViewServer(const wchar_t* c, const wchar_t* v, bool b1, bool b2) override {
    return J(L"bHCreateViewServer " + sArg(c) + L" " + sArg(v) + L" " + sNum(b1) + L" " + sNum(b2));
  }
  bool bHDuplicateDatabase(const wchar_t* c, const wchar_t* b, IGaugeControl* pi) override {
    return J(L"bHDuplicateDatabase " + sArg(c) + L" " + sArg(b) + L" " + (pi != nullptr ? L"gauge" : L"nogauge"));
  }
  bool bHExecuteSauvegardePlanifiee(const wchar_t* c, int n, bool b) override {
    return J(L"bHExecuteSauvegardePlanifiee " + sArg(c) + L" " + sNum(n) + L" " + sNum(b));
  }
  // The array is handed out as it stands, null unless a test sets m_piTableau; this class neither
  // creates nor releases it.
  bool bHListePlanification(IKLTableau** pp, const wchar_t* c, int n) override {
    *pp = m_piTableau;
    return J(L"bHListePlanification " + sArg(c) + L" " + sNum(n));
  }
  bool bHClusterEtat(unsigned int* pn, const wchar_t* a, const wchar_t* m) override {
    *pn = 6;
    return J(L"bHClusterEtat " + sArg(a) + L" " + sArg(m));
  }
  bool bHRAZClient() override { return J(L"bHRAZClient"); }
  bool bHInfoSauvegarde(wchar_t** pp, const wchar_t* c, unsigned int n) override {
    *pp = nullptr;
    return J(L"bHInfoSauvegarde " + sArg(c) + L" " + sNum(n));
  }
  // The two flags are to be read together: 0 1 means that no state was given, 0 0 that a state of
  // 0 was.
  bool bHActiveTache(signed char* pb, const wchar_t* c, int n, bool bEtat, bool bQuestion) override {
    *pb = 0;
    return J(L"bHActiveTache " + sArg(c) + L" " + sNum(n) + L" " + sNum(bEtat) + L" " + sNum(bQuestion));
  }
  IKLTableau* m_piTableau = nullptr;
};

// TEST_F pastes the fixture's name into an identifier, which a template instance cannot be, so the
// instance gets a name of its own.
class ComposanteQB7Administration : public test::CAppelsQB7<CContexteAdministrationQB7> {};

// tab holds the addresses of the argument variables, not their values, so those variables must
// outlive the table, and a row sees the value a variable has at the moment of the call.
struct STCasAdm {
  const char* pszFonction;
  int nSyntaxe;
  std::vector<void*> tab;
  const wchar_t* pszAttendu;
};

}  // namespace

TEST_F(ComposanteQB7Administration, EveryOverloadReachesTheEngineWithItsFixedValues) {
  const wchar_t* c = L"CNX";
  const wchar_t* u = L"Jean";
  const wchar_t* d = L"lecture\tecriture";
  const wchar_t* v = L"1";
  const wchar_t* b = L"Compta";
  const wchar_t* f = L"Client";
  const wchar_t* s = L"src";
  const wchar_t* t = L"dst";
  const wchar_t* a = L"hote:4997";
  const wchar_t* m = L"pw";
  const wchar_t* pszNul = nullptr;
  int n = 3;
  // Plays two parts: a number that must arrive unchanged as 5 in HInfoDroitServeur, and a true
  // flag that must arrive as 1 in HExecuteSauvegardePlanifiee and HGereTache.
  int o = 5;
  // Taken as a whole int this is true, so a stub testing the full value would send state 1 where
  // the last row expects 0.
  int z = 0x100;  // a state whose low byte is 0
  test::CFakeJaugeExec clJauge;
  // The conversion to the interface has to happen here: the table stores &pj as void*, which
  // forgets the type, and the stub must find an IJaugeExec* at that address.
  IJaugeExec* pj = &clJauge;
  // The second column is the index of the overload in the function's table, so reordering that
  // table shifts the rows. HSauvegarde 0 shows the supplied values: three arguments go in, and
  // index 1, an empty description and no gauge come out besides them.
  const std::vector<STCasAdm> tabCas = {
      {"HModifieDroitServeur", 0, {&c, &u, &d, &v}, L"bHModifieDroit 'CNX' 'Jean' 1 'lecture\tecriture' '1' null null"},
      {"HModifieDroitBaseDeDonnees", 0, {&c, &u, &d, &v, &b},
       L"bHModifieDroit 'CNX' 'Jean' 2 'lecture\tecriture' '1' 'Compta' null"},
      {"HModifieDroitFichier", 0, {&c, &u, &d, &v, &b, &f},
       L"bHModifieDroit 'CNX' 'Jean' 4 'lecture\tecriture' '1' 'Compta' 'Client'"},
      {"HModifieDroitVue", 0, {&c, &u, &d, &v, &b, &f},
       L"bHModifieDroit 'CNX' 'Jean' 8 'lecture\tecriture' '1' 'Compta' 'Client'"},
      {"HInfoDroitServeur", 0, {&c, &u, &d}, L"bHInfoDroit 'CNX' 'Jean' 1 'lecture\tecriture' 0 null null"},
      {"HInfoDroitServeur", 1, {&c, &u, &d, &o}, L"bHInfoDroit 'CNX' 'Jean' 1 'lecture\tecriture' 5 null null"},
      {"HInfoDroitVue", 0, {&c, &u, &d, &b, &f}, L"bHInfoDroit 'CNX' 'Jean' 8 'lecture\tecriture' 0 'Compta' 'Client'"},
      {"HSauvegarde", 0, {&c, &s, &t}, L"bHSauvegarde 'CNX' 'src' 'dst' 1 '' nogauge"},
      {"HSauvegarde", 2, {&c, &s, &t, &n, &b}, L"bHSauvegarde 'CNX' 'src' 'dst' 1 'Compta' nogauge"},
      {"HSauvegarde", 6, {&c, &s, &t, &n, &b, &pj}, L"bHSauvegarde 'CNX' 'src' 'dst' 1 'Compta' gauge"},
      {"HRestaureSauvegarde", 0, {&c, &n}, L"bHRestaureSauvegarde 'CNX' (empty) 3 nogauge"},
      {"HRestaureSauvegarde", 3, {&c, &s, &pj}, L"bHRestaureSauvegarde 'CNX' 'src' 0 gauge"},
      {"HRestaureSauvegarde", 8, {&c, &s, &t}, L"bHRestaureSauvegardeDiff 'CNX' 'src' 0 'dst' 0 nogauge"},
      {"HExecuteSauvegardePlanifiee", 0, {&c, &n}, L"bHExecuteSauvegardePlanifiee 'CNX' 3 0"},
      {"HExecuteSauvegardePlanifiee", 1, {&c, &n, &o}, L"bHExecuteSauvegardePlanifiee 'CNX' 3 1"},
      {"HMiseAJourVue", 0, {&c, &f}, L"bHCreateViewServer 'CNX' 'Client' 1 0"},
      // A null text of kind 0x79 arrives as the shared empty text.
      {"HDupliqueBaseDeDonnees", 0, {&c, &pszNul}, L"bHDuplicateDatabase 'CNX' '' nogauge"},
      {"HDupliqueBaseDeDonnees", 1, {&c, &b, &pj}, L"bHDuplicateDatabase 'CNX' 'Compta' gauge"},
      {"HClusterEtat", 0, {&a, &m}, L"bHClusterEtat 'hote:4997' 'pw'"},
      {"HRAZClient", 0, {}, L"bHRAZClient"},
      {"HListePlanification", 0, {&c, &n}, L"bHListePlanification 'CNX' 3"},
      {"HInfoSauvegarde", 0, {&c}, L"bHInfoSauvegarde 'CNX' 0"},
      {"HInfoSauvegarde", 1, {&c, &n}, L"bHInfoSauvegarde 'CNX' 3"},
      // Without a state the server is asked (state 0, query flag 1); with
      // one, its low byte is set (query flag 0).
      {"HGereTache", 0, {&c, &n}, L"bHActiveTache 'CNX' 3 0 1"},
      {"HGereTache", 1, {&c, &n, &o}, L"bHActiveTache 'CNX' 3 1 0"},
      {"HGereTache", 1, {&c, &n, &z}, L"bHActiveTache 'CNX' 3 0 0"},
  };
  // EXPECT lets the remaining rows run after a mismatch; the message names the syntax too because
  // several rows share a function.
  for (const STCasAdm& st : tabCas)
    EXPECT_EQ(sAppelle(st.pszFonction, st.nSyntaxe, st.tab), st.pszAttendu) << st.pszFonction << " " << st.nSyntaxe;
}

// The old task syntax against an engine context of its own and a scripted
// server: the task takes the schedule of the context's task record and the
// call's arguments from the third on, and the server's number comes back.
namespace {

// The connection name Srv ties three places together: this analysis, the lookup in SetUp and the
// first argument in Appelle.
constexpr const char* kADM_ANALYSE_SERVEUR =
    "analyse P generation=1\n"
    "connexion 7 nom=Srv type=16 base=Compta\n";

// A machine that gives the test's context, makes arrays, and reads the
// call's further arguments from m_tabArguments (numbered from 3).
class CVMTacheQB7 final : public CVMSansEffet {
 public:
  IQBContextExtended* piGetContexteQB(CXError*) override { return m_piContexte; }
  IKLTableau* piCreeTableau(EModeAgrandissement eMode) override { return new CFakeKLTableau(eMode); }
  // The number is noted before the check, so m_tabLus also shows a read that is refused. Argument
  // 3 is element 0 and argument 4 is element 1; a number outside the list gives false and leaves
  // pclValeur untouched.
  bool bParametreGetAny(int nArgument, int /*nMot*/, CAny* pclValeur, CXError* pclErreur) override {
    m_tabLus.push_back(nArgument);
    const auto k = static_cast<std::size_t>(nArgument - 3);
    if (nArgument < 3 || k >= m_tabArguments.size()) {
      if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo7, 70002);
      return false;
    }
    *pclValeur = m_tabArguments[k];
    return true;
  }
  // The value is copied during the call, as pValeur may point at a local of the stub. It is read
  // as an int whatever nCode says, so this machine suits functions with an int result.
  void RetourFonctionComposante(int, void* pValeur, unsigned int nCode) override {
    m_nCode = nCode;
    m_nValeur = *static_cast<const int*>(pValeur);
  }
  IQBContextExtended* m_piContexte = nullptr;
  std::vector<CAny> m_tabArguments;
  std::vector<int> m_tabLus;
  unsigned int m_nCode = 0;
  int m_nValeur = -1;
};

// The allocator base comes first, so it is constructed before the contexts and the members and
// destroyed after them.
class TacheQB7 : private test::STStrMemAllocInstalle, public test::ContextesQB {
 protected:
  // Set in the constructor to be in place before SetUp makes the context, whose connection must
  // have a scripted channel as its client.
  TacheQB7() { m_bServeurScripte = true; }
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(PrepareDossier(L"p.vjd", kADM_ANALYSE_SERVEUR));
    m_pclContexte = pclNouveauContexte(L"p.vjd", 3);
    m_clVM.m_piContexte = m_pclContexte;
    CNAQBConnection* pcl = m_pclContexte->pclGetTableManager()->xpclGetConnectionCS(L"Srv");
    // The cast gives null when the client is of another type, and the assertion then ends the test
    // before the channel is used.
    m_pclCanal = dynamic_cast<test::CCanalServeurScripte*>(pcl->pclGetClient());
    ASSERT_NE(m_pclCanal, nullptr);
    m_stAppel.piVM = &m_clVM;
    m_stAppel.nComposante = 7;
  }
  // HAjouteTache(conn., procedure, further arguments...).
  void Appelle(const wchar_t* pszProcedure, int nArguments) {
    const STKLFonction& st = gstTabFonction7[nPositionFonctionQB7("HAjouteTache")];
    auto pfn = reinterpret_cast<int (*)(STKLAppel*, void*, void**)>(st.ptabSyntaxe[0].pfnFonction);
    ASSERT_NE(pfn, nullptr);
    const wchar_t* pszConnexion = L"Srv";
    void* tab[] = {&pszConnexion, &pszProcedure};
    // The count includes the two fixed arguments: 4 makes the stub ask the machine for arguments 3
    // and 4, and 2 makes it ask for none.
    m_stAppel.nNbParametre = nArguments;
    // It needs a name: an unnamed temporary would be destroyed at the end of this statement,
    // before the stub runs.
    const test::CAppelInstalleQB7 clAppel(m_clComposante, m_stAppel);
    // The cast matters because the parameter is a void*: the address of the base part can differ
    // from that of the whole component.
    pfn(&m_stAppel, static_cast<IKLLibrary*>(&m_clComposante), tab);
  }
  // The storage of the context's variable n.
  void* pAdresse(int n) {
    void* p = nullptr;
    // ASSERT cannot be used in a function that returns a value, so a failure is recorded and p
    // goes back as the call left it.
    EXPECT_TRUE(m_pclContexte->bGetVariableAdresse(&p, n));
    return p;
  }
  CContext* m_pclContexte = nullptr;
  test::CCanalServeurScripte* m_pclCanal = nullptr;
  CVMTacheQB7 m_clVM;
  CComposanteQuillbase m_clComposante;
  STKLAppel m_stAppel{};
};

}  // namespace

TEST_F(TacheQB7, TheOldSyntaxMakesATaskOfTheRecordAndTheFurtherArguments) {
  m_pclCanal->Annonce(79);
  test::STReponseScriptee stReponse;
  // The 41 in the reply is the number that must come back as the function's result. The reply is
  // queued before the call, since the request is answered while the stub runs.
  test::Ajoute32(&stReponse.tabParties[0], 41);
  m_pclCanal->AjouteReponse(stReponse);
  m_clVM.m_tabArguments = {test::AnyEntier32(5), test::AnyTexte(CXYString<char>("b"))};
  Appelle(L"Purge", 4);
  EXPECT_EQ(m_clComposante.pclGetError()->nGetUserErrorCode(), 0u);
  EXPECT_EQ(m_clVM.m_nCode, 8u);
  EXPECT_EQ(m_clVM.m_nValeur, 41);
  EXPECT_EQ(m_clVM.m_tabLus, (std::vector<int>{3, 4}));
  ASSERT_EQ(m_pclCanal->m_tabRequetes.size(), 1u);
  const auto& stRequete = m_pclCanal->m_tabRequetes.back();
  EXPECT_EQ(stRequete.nCode, CQBClient::kREQUETE_AJOUTE_TACHE);
  // The reader moves on with each call, so the order of the checks is the layout of the body, and
  // even an unchecked number has to be read to reach the next one.
  test::CLecteurCorps cl(stRequete.tabParties[0]);
  EXPECT_EQ(cl.n32(), 1u);  // one part
  (void)cl.n32();
  // The schedule of a new context's task record: description, month, day
  // of the month, of the week, hour, minute; either day counts, no runs.
  for (const char* psz : {"", "*", "*", "*", "0", "0"}) EXPECT_EQ(cl.s(), psz);
  EXPECT_EQ(cl.n32(), 1u);
  EXPECT_EQ(cl.n32(), 0u);
  EXPECT_EQ(cl.s(), "Purge");
  EXPECT_EQ(cl.n8(), 15u);
  EXPECT_EQ(cl.n32(), 2u);  // two parameters
  // Another schedule in the record, no further argument: a task without
  // parameters.
  *static_cast<CXYString<wchar_t>*>(pAdresse(87)) = CXYString<wchar_t>(L"23");
  *static_cast<u32*>(pAdresse(89)) = 4;
  m_pclCanal->AjouteReponse(stReponse);
  // Without this the two reads of the first call would still be in the list and the check for none
  // would fail.
  m_clVM.m_tabLus.clear();
  Appelle(L"Purge", 2);
  EXPECT_TRUE(m_clVM.m_tabLus.empty());
  ASSERT_EQ(m_pclCanal->m_tabRequetes.size(), 2u);
  test::CLecteurCorps cl2(m_pclCanal->m_tabRequetes.back().tabParties[0]);
  (void)cl2.n32();
  (void)cl2.n32();
  // The 23 written to variable 87 comes out in the fifth place, the hour; the 4 written to
  // variable 89 is the second number after the texts.
  for (const char* psz : {"", "*", "*", "*", "23", "0"}) EXPECT_EQ(cl2.s(), psz);
  EXPECT_EQ(cl2.n32(), 1u);
  EXPECT_EQ(cl2.n32(), 4u);
  EXPECT_EQ(cl2.s(), "Purge");
  EXPECT_EQ(cl2.n8(), 15u);
  EXPECT_EQ(cl2.n32(), 0u);
  // An argument the machine cannot give: no task, nothing sent, 0.
  m_clVM.m_tabArguments.clear();
  // The earlier result is wiped so that the 0 expected below can come from this call alone.
  m_clVM.m_nValeur = -1;
  // A count of 3 makes the stub ask for argument 3, which the emptied list refuses with 70002. No
  // reply is queued because no request may go out.
  Appelle(L"Purge", 3);
  EXPECT_EQ(m_clVM.m_nValeur, 0);
  EXPECT_EQ(m_clComposante.pclGetError()->nGetUserErrorCode(), 70002u);
  EXPECT_EQ(m_pclCanal->m_tabRequetes.size(), 2u);
}

}  // namespace vj
