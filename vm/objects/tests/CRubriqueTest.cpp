// Items of data files as values, over the real engine's items (loaded
// through the shop, its files in a private folder): whole values, date and
// time parts by the item's analysis type, properties, increments, indexes,
// items fetched again when the engine dropped them, items of data source
// variables and the local copies of procedure items.
#include "vm/objects/CRubrique.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "include/CNomStandard.h"
#include "include/IQBItemData.h"
#include "tests/support/RubriqueNeutre.h"
#include "tests/support/EnvironnementVM.h"
#include "tests/support/FakeClasses.h"
#include "tests/support/MachineCalculTest.h"
#include "tests/support/MoteurReelVM.h"
#include "tests/support/ValeursAny.h"
#include "tests/support/MachineLocale.h"
#include "util/errors/CXError.h"
#include "vm/Source/CINiveauPileBase.h"
#include "vm/Source/CIndiceSubElem.h"
#include "vm/Source/VMstack.h"
#include "vm/module/ErrorDef0.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

using test::AnyEntier;

constexpr int kANNEE = 73, kMOIS = 74, kJOUR = 75, kHEURE = 76, kMINUTE = 77, kSECONDE = 78, kMILLI = 79;
constexpr int kPARTIE_ENTIERE = 125;  // a property of the item the language writes

// CLIENT {NUM a unique key, a date, a time, an integer with 3 integer
// digits, an array of 3 integers}; then CLIENT without AGE (another data
// file).
constexpr const char* kRUBRIQUE_ANALYSE =
    "analyse R generation=1\n"
    "table CLIENT id=1 guid=G1 abr=CL physique=client typebase=100\n"
    "rubrique CLIENT NUM id=11 type=5 taille=4 cle=1\n"
    "rubrique CLIENT DATE id=13 type=14 taille=8\n"
    "rubrique CLIENT HEURE id=14 type=11 taille=9\n"
    "rubrique CLIENT AGE id=15 type=5 taille=4 entiers=3\n"
    "rubrique CLIENT TAB id=16 type=5 taille=4 elements=3\n";
constexpr const char* kSANS_AGE_ANALYSE =
    "analyse R generation=1\n"
    "table CLIENT id=1 guid=G1 abr=CL physique=client2 typebase=100\n"
    "rubrique CLIENT NUM id=11 type=5 taille=4 cle=1\n";

class CNom final : public CNomStandard {
 public:
  explicit CNom(const wchar_t* psz) : CNomStandard(psz, psz) {}
  void __vConstruitNomStandard() const override {}
};

CAny AnyTexteA(const char* psz) { return test::AnyTexte(CXYString<char>(psz)); }

// A fetch of the context that fails with another error of the engine
// (70000): no engine failure of that kind comes on request.
class CContexteEchec final : public CContexteQB {
 public:
  CContexteQB* vpclCopie(CopieContexteQB::EMode, CVM*, CXError*) override { return nullptr; }
  void vLibere(CVM*) override {}
  using CContexteQB::eGetRubrique;
  int eGetRubrique(const wchar_t*, const wchar_t*, IQBItemData** ppi, CVM*, CXError* pclErreur) override {
    *ppi = nullptr;
    if (pclErreur != nullptr) pclErreur->SetUserErrorCode(70000);
    return 2;
  }
};

// A duration item, its value and properties in memory: the engine makes no
// record of a file with a duration item yet (its empty default value does
// not cast to the language's duration, 71051), and the properties of an
// analysis's items are read only for the language (71005).
class CRubriqueDuree final : public test::CRubriqueNeutre {
 public:
  CRubriqueDuree() : CRubriqueNeutre(L"DUREE", 27, 8, kTYPE_DUREE) {}
  bool bGetValue(CAny* pcl, int, CXError*) override {
    *pcl = m_clValeur;
    return true;
  }
  bool bSetValue(const CAny* pcl, int, CXError*) override {
    m_clValeur = *pcl;
    return true;
  }
  bool bSetProperty(int, int nPropriete, const CAny* pcl, CXError*) override {
    m_tabProprietes[nPropriete] = *pcl;
    return true;
  }
  bool bGetProperty(int, int nPropriete, CAny* pcl, CXError*) override {
    if (m_tabProprietes.count(nPropriete) == 0) return false;
    *pcl = m_tabProprietes[nPropriete];
    return true;
  }
  bool bKL_GetValue(INiveauPile* pi, int, CXError*) override {
    return static_cast<CINiveauPileBase*>(pi)->vbSetAny(m_clValeur);
  }
  bool bKL_SetValue(INiveauPile* pi, int, CXError*) override {
    return pi != nullptr && static_cast<CINiveauPileBase*>(pi)->vbGetAny(m_clValeur);
  }
  bool bGetValueOBJ(CAny* pcl, int n, CXError* pclErreur) override { return bGetValue(pcl, n, pclErreur); }
  bool bSetValueEx(const CAny* pcl, int n, ESETVALUEMODE, CXError* pclErreur) override {
    return bSetValue(pcl, n, pclErreur);
  }

  CAny m_clValeur;
  std::map<int, CAny> m_tabProprietes;
};

class CRubriqueTest : public test::CTestMachineCalcul {
 protected:
  void SetUp() override {
    test::CTestMachineCalcul::SetUp();
    m_moteur.emplace(&m_env.m_clMain, VJ_QB_PATH, VJ_ECRIT_ANALYSE_PATH);
    ASSERT_NE(m_moteur->pclContexte(), nullptr);
    ASSERT_NO_FATAL_FAILURE(m_moteur->OuvreAnalyse(kRUBRIQUE_ANALYSE));
    IQBContextExtended* pi = m_moteur->pi();
    ASSERT_TRUE(pi->bHCreationSiInexistant(L"CLIENT", nullptr)) << m_moteur->nErreur();
    ASSERT_TRUE(pi->bHRAZ(L"CLIENT", nullptr)) << m_moteur->nErreur();
  }
  // Everything the engine holds goes before the blocks are counted.
  void TearDown() override {
    for (IQBItemData* pi : m_tabRubriques) pi->nExternalRelease();
    m_tabRubriques.clear();
    m_moteur.reset();
    test::CTestMachineCalcul::TearDown();
  }
  CExecContexteQB* pclContexte() { return m_moteur->pclContexte(); }
  // The engine's item of CLIENT (the test's reference given back at the
  // end).
  IQBItemData* piRubrique(const wchar_t* pszRubrique) {
    IQBItemData* pi = nullptr;
    EXPECT_EQ(m_moteur->pi()->eExternalGetItemData(L"CLIENT", pszRubrique, &pi), 0) << m_moteur->nErreur();
    if (pi != nullptr) m_tabRubriques.push_back(pi);
    return pi;
  }
  // The item's external references now.
  static int nReferences(IQBItemData* pi) {
    pi->ExternalAddRef();
    return pi->nExternalRelease();
  }
  void Ecrit(IQBItemData* pi, const CAny& cl, int nIndice = -1) {
    ASSERT_TRUE(pi->bSetValue(&cl, nIndice, &m_clErreur)) << m_clErreur.nGetUserErrorCode();
  }
  CAny clValeur(IQBItemData* pi, int nIndice = -1) {
    CAny cl;
    EXPECT_TRUE(pi->bGetValue(&cl, nIndice, &m_clErreur)) << m_clErreur.nGetUserErrorCode();
    return cl;
  }
  i64 nValeur(IQBItemData* pi, int nIndice = -1) {
    long long ll = -1;
    EXPECT_EQ(clValeur(pi, nIndice).nGetINT_64(&ll), 0);
    return ll;
  }
  // The selected part read as an integer; -1 on failure.
  int nLitPartie(CRubrique* pcl, int nPropriete) {
    pcl->SetPropriete(nPropriete);
    CSLevel cl;
    const bool b = pcl->vbEmpile(&cl, nullptr, &m_clErreur, 0);
    pcl->SetPropriete(-1);
    if (!b) return -1;
    EXPECT_EQ(cl.wGetType(), 8);
    const int n = cl.Lit<i32>();
    cl.PurgeEtVide(nullptr);
    return n;
  }
  bool bEcritPartie(CRubrique* pcl, int nPropriete, int n) {
    pcl->SetPropriete(nPropriete);
    CSLevel cl;
    cl.SetTypeSimple(8, false);
    cl.Ecrit<i32>(n);
    const bool b = pcl->vbAffecte(&cl, nullptr, &m_clErreur, 0);
    pcl->SetPropriete(-1);
    return b;
  }
  std::string sTexte(IQBItemData* pi) {
    const CAny cl = clValeur(pi);
    const char* psz = nullptr;
    if (cl.pclGetKind()->nGetPCASTR(&psz) == 0 && psz != nullptr) return psz;
    const wchar_t* pszW = nullptr;
    std::string s;
    if (cl.pclGetKind()->nGetPCWSTR(&pszW) == 0 && pszW != nullptr) {
      for (; *pszW != 0; ++pszW) s += static_cast<char>(*pszW);
    }
    return s;
  }
  test::CEnvironnementVM m_env;
  test::CMachineLocale m_vm;
  CXError m_clErreur{&gstMyModuleInfo0};
  std::optional<test::CMoteurReelVM> m_moteur;
  std::vector<IQBItemData*> m_tabRubriques;
};

TEST_F(CRubriqueTest, PartiesDUneDuree) {
  CRubriqueDuree rub;
  IQBItemData* pi = &rub;
  ASSERT_NO_FATAL_FAILURE(Ecrit(pi, AnyEntier(27, 90061001)));
  auto* pcl = new CRubrique(pi, L"CLIENT", L"DUREE", pclContexte());
  EXPECT_EQ(rub.m_nReferences, 2);
  EXPECT_EQ(pcl->eGetType(), 4);
  EXPECT_EQ(pcl->veGetPropType(), 1);
  EXPECT_EQ(pcl->vwGetFullType(nullptr), 27);
  for (int n : {kJOUR, kHEURE, kMINUTE, kSECONDE, kMILLI}) EXPECT_EQ(nLitPartie(pcl, n), 1) << n;
  EXPECT_EQ(nLitPartie(pcl, kANNEE), -1);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1102u);
  ASSERT_TRUE(bEcritPartie(pcl, kHEURE, 5));
  EXPECT_EQ(test::Lit<i64>(rub.m_clValeur), 104461001);
  // A part increment carries into the day.
  pcl->SetPropriete(kHEURE);
  EXPECT_EQ(pcl->vwGetFullType(nullptr), 8);
  ASSERT_TRUE(pcl->vbDecremente(nullptr, &m_clErreur));
  pcl->SetPropriete(-1);
  EXPECT_EQ(test::Lit<i64>(rub.m_clValeur), 104461001 - 3600000);
  pcl->vRelease();
  EXPECT_EQ(rub.m_nReferences, 1);
}

TEST_F(CRubriqueTest, PartiesDUneDateTexte) {
  IQBItemData* pi = piRubrique(L"DATE");
  ASSERT_NE(pi, nullptr);
  ASSERT_EQ(pi->eGetAnalysisType(), IQBItemData::kTYPE_DATE);
  ASSERT_NO_FATAL_FAILURE(Ecrit(pi, AnyTexteA("20240131")));
  auto* pcl = new CRubrique(pi, L"CLIENT", L"DATE", pclContexte());
  EXPECT_EQ(nLitPartie(pcl, kANNEE), 2024);
  EXPECT_EQ(nLitPartie(pcl, kMOIS), 1);
  EXPECT_EQ(nLitPartie(pcl, kJOUR), 31);
  // The year keeps month and day, through the date check.
  ASSERT_TRUE(bEcritPartie(pcl, kANNEE, 2023));
  EXPECT_EQ(sTexte(pi), "20230131");
  for (int n : {0, 32}) {
    EXPECT_FALSE(bEcritPartie(pcl, kJOUR, n));
    EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1095u);
  }
  EXPECT_EQ(sTexte(pi), "20230131");
  EXPECT_EQ(nLitPartie(pcl, kHEURE), -1);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1102u);
  EXPECT_FALSE(bEcritPartie(pcl, kHEURE, 1));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1102u);
  pcl->vRelease();
}

TEST_F(CRubriqueTest, PartiesDUneHeureTexteCourte) {
  IQBItemData* pi = piRubrique(L"HEURE");
  ASSERT_NE(pi, nullptr);
  ASSERT_EQ(pi->eGetAnalysisType(), IQBItemData::kTYPE_HEURE);
  ASSERT_NO_FATAL_FAILURE(Ecrit(pi, AnyTexteA("1234")));
  auto* pcl = new CRubrique(pi, L"CLIENT", L"HEURE", pclContexte());
  EXPECT_EQ(nLitPartie(pcl, kHEURE), 12);
  EXPECT_EQ(nLitPartie(pcl, kMINUTE), 34);
  ASSERT_TRUE(bEcritPartie(pcl, kMILLI, 7));
  EXPECT_EQ(sTexte(pi), "123400007");
  EXPECT_FALSE(bEcritPartie(pcl, kMINUTE, 60));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1095u);
  EXPECT_FALSE(bEcritPartie(pcl, kMINUTE, -1));  // compared unsigned
  EXPECT_EQ(sTexte(pi), "123400007");
  EXPECT_EQ(nLitPartie(pcl, kJOUR), -1);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1102u);
  pcl->vRelease();
}

TEST_F(CRubriqueTest, ValeurEntiereNulleEtIncrements) {
  IQBItemData* pi = piRubrique(L"AGE");
  ASSERT_NE(pi, nullptr);
  ASSERT_NO_FATAL_FAILURE(Ecrit(pi, AnyEntier(8, 41)));
  auto* pcl = new CRubrique(pi, L"CLIENT", L"AGE", pclContexte());
  ASSERT_TRUE(pcl->vbIncremente(nullptr, &m_clErreur));
  CSLevel cl;
  ASSERT_TRUE(pcl->vbEmpile(&cl, nullptr, &m_clErreur, 0));
  EXPECT_EQ(cl.Lit<i32>(), 42);
  cl.PurgeEtVide(nullptr);
  EXPECT_EQ(nValeur(pi), 42);
  // A null value clears the item.
  cl.SetTypeSimple(8 | CTypeCommun::kFLAG_NULL, false);
  ASSERT_TRUE(pcl->vbAffecte(&cl, nullptr, &m_clErreur, 0));
  const CAny clNul = clValeur(pi);
  long long ll = -1;
  EXPECT_TRUE(clNul.bEstNull() || (clNul.nGetINT_64(&ll) == 0 && ll == 0)) << ll;
  // Parts do not apply to an integer item.
  EXPECT_EQ(nLitPartie(pcl, kANNEE), -1);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1102u);
  // A property of the item, read through the engine; the engine refuses
  // the language's writes of it (an analysis's item), the property kept.
  pcl->SetPropriete(kPARTIE_ENTIERE);
  ASSERT_TRUE(pcl->vbEmpile(&cl, nullptr, &m_clErreur, 0)) << m_clErreur.nGetUserErrorCode();
  EXPECT_EQ(cl.Lit<i32>(), 3);
  cl.PurgeEtVide(nullptr);
  EXPECT_FALSE(pcl->vbIncremente(nullptr, &m_clErreur));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 70561u);
  pcl->SetPropriete(-1);
  CAny clPropriete;
  ASSERT_TRUE(pi->bGetProperty(-1, kPARTIE_ENTIERE, &clPropriete, &m_clErreur));
  ll = -1;
  EXPECT_EQ(clPropriete.nGetINT_64(&ll), 0);
  EXPECT_EQ(ll, 3);
  // A property the engine lets write: read, incremented, written.
  CRubriqueDuree rub;
  rub.m_tabProprietes[kPARTIE_ENTIERE] = AnyEntier(8, 3);
  auto* pclLocale = new CRubrique(&rub, L"CLIENT", L"DUREE", pclContexte());
  pclLocale->SetPropriete(kPARTIE_ENTIERE);
  ASSERT_TRUE(pclLocale->vbIncremente(nullptr, &m_clErreur));
  pclLocale->SetPropriete(-1);
  EXPECT_EQ(test::Lit<i32>(rub.m_tabProprietes[kPARTIE_ENTIERE]), 4);
  pclLocale->vRelease();
  // A named sub-element: 1071 with the name.
  EXPECT_EQ(pcl->vpclGetSousElementNom(CNom(L"X"), nullptr, &m_clErreur), nullptr);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1071u);
  pcl->vRelease();
}

TEST_F(CRubriqueTest, UnSeulIndice) {
  IQBItemData* pi = piRubrique(L"TAB");
  ASSERT_NE(pi, nullptr);
  ASSERT_EQ(pi->nGetDimension(), 3);
  ASSERT_NO_FATAL_FAILURE(Ecrit(pi, AnyEntier(8, 7), 2));
  const int nAvant = nReferences(pi);
  auto* pcl = new CRubrique(pi, L"CLIENT", L"TAB", pclContexte());
  const int tabDeux[] = {1, 2};
  CIndiceSubElem clDeux(tabDeux, 2);
  EXPECT_EQ(pcl->vpclGetSousElementIndice(clDeux, nullptr, &m_clErreur), nullptr);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1043u);
  CIndiceSubElem clUn(2);
  CGeneriqueObjet* pclElement = pcl->vpclGetSousElementIndice(clUn, nullptr, &m_clErreur);
  ASSERT_NE(pclElement, nullptr);
  EXPECT_EQ(static_cast<CRubrique*>(pclElement)->nGetIndice(), 2);
  EXPECT_EQ(pcl->nGetIndice(), -1);
  CSLevel cl;
  ASSERT_TRUE(pclElement->vbEmpile(&cl, nullptr, &m_clErreur, 0));
  EXPECT_EQ(cl.Lit<i32>(), 7);
  cl.PurgeEtVide(nullptr);
  ASSERT_TRUE(pcl->vbEmpileSousElement(&cl, clUn, nullptr, &m_clErreur));
  EXPECT_EQ(cl.Lit<i32>(), 7);
  cl.PurgeEtVide(nullptr);
  EXPECT_EQ(pcl->nGetIndice(), -1);
  EXPECT_EQ(pcl->vnGetSize(nullptr, &m_clErreur), 3);
  pclElement->vRelease();
  pcl->vRelease();
  EXPECT_EQ(nReferences(pi), nAvant);
}

TEST_F(CRubriqueTest, RecupereeQuandLeMoteurLaLachee) {
  IQBContextExtended* piMoteur = m_moteur->pi();
  ASSERT_NO_FATAL_FAILURE(m_moteur->Ajoute(L"CLIENT", {{L"NUM", AnyEntier(8, 1)}, {L"AGE", AnyEntier(8, 5)}}));
  IQBItemData* piAncien = piRubrique(L"AGE");
  ASSERT_NE(piAncien, nullptr);
  auto* pcl = new CRubrique(piAncien, L"CLIENT", L"AGE", pclContexte());
  // The analysis opened again, the items of its files go; read again on
  // the file's record.
  ASSERT_TRUE(piMoteur->bHFerme(L"*"));
  const std::wstring sAnalyse = plateforme::swUTF8VersWide(m_moteur->clDossier().A("a.vjd").c_str());
  ASSERT_TRUE(piMoteur->bHOuvreAnalyse(sAnalyse.c_str(), nullptr)) << m_moteur->nErreur();
  ASSERT_FALSE(piAncien->bStillAvailable());
  const int nLache = nReferences(piAncien);  // the engine's own given back
  ASSERT_NO_FATAL_FAILURE(m_moteur->Positionne(L"CLIENT", L"NUM", 1));
  CSLevel cl;
  ASSERT_TRUE(pcl->vbEmpile(&cl, nullptr, &m_clErreur, 0)) << m_clErreur.nGetUserErrorCode();
  EXPECT_EQ(cl.Lit<i32>(), 5);
  cl.PurgeEtVide(nullptr);
  EXPECT_EQ(nReferences(piAncien), nLache - 1);
  IQBItemData* piNouveau = pcl->piGetRubrique();
  ASSERT_NE(piNouveau, piAncien);
  EXPECT_TRUE(piNouveau->bStillAvailable());
  piNouveau->ExternalAddRef();  // the test's, to follow it
  m_tabRubriques.push_back(piNouveau);

  // Gone: 1022 with the names and the debug message.
  ASSERT_TRUE(piMoteur->bHFerme(L"*"));
  const std::wstring sAutre = m_moteur->EcritAnalyse(kSANS_AGE_ANALYSE, "b.vjd");
  ASSERT_TRUE(piMoteur->bHOuvreAnalyse(sAutre.c_str(), nullptr)) << m_moteur->nErreur();
  ASSERT_FALSE(piNouveau->bStillAvailable());
  const int nNouveauLache = nReferences(piNouveau);
  EXPECT_FALSE(pcl->vbEmpile(&cl, nullptr, &m_clErreur, 0));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1022u);
  EXPECT_NE(std::wstring(m_clErreur.pszGetDebugMessage()).find(CRubrique::kMESSAGE_RECUPERATION),
            std::wstring::npos);
  EXPECT_EQ(nReferences(piNouveau), nNouveauLache - 1);
  pcl->vRelease();
  // Another failure of the engine: its own error.
  CContexteEchec clEchec;
  auto* pclEchec = new CRubrique(piAncien, L"CLIENT", L"AGE", &clEchec);
  CXError clErreur(&gstMyModuleInfo0);
  EXPECT_FALSE(pclEchec->vbIncremente(nullptr, &clErreur));
  EXPECT_EQ(clErreur.nGetUserErrorCode(), 70000u);
  pclEchec->vRelease();
}

TEST_F(CRubriqueTest, UneRubriqueDeProcedureTravailleSurSaCopie) {
  IQBItemData* pi = piRubrique(L"AGE");
  ASSERT_NE(pi, nullptr);
  ASSERT_NO_FATAL_FAILURE(Ecrit(pi, AnyEntier(8, 10)));
  auto* pcl = new CRubriqueProcedure(pi);
  ASSERT_TRUE(pcl->bInitialise(-1, &m_clErreur));
  CSLevel cl;
  cl.SetTypeSimple(8, false);
  cl.Ecrit<i32>(3);
  ASSERT_TRUE(pcl->vbDecrementeValeur(&cl, &m_vm, &m_clErreur));
  EXPECT_EQ(test::Lit<i32>(pcl->clGetValeur()), 7);
  EXPECT_EQ(nValeur(pi), 10);  // the record is never written
  // Another property: succeeds and changes nothing.
  pcl->SetPropriete(kPARTIE_ENTIERE);
  ASSERT_TRUE(pcl->vbAffecte(&cl, nullptr, &m_clErreur, 0));
  pcl->SetPropriete(-1);
  EXPECT_EQ(test::Lit<i32>(pcl->clGetValeur()), 7);
  EXPECT_EQ(nValeur(pi), 10);
  CAny clPropriete;
  ASSERT_TRUE(pi->bGetProperty(-1, kPARTIE_ENTIERE, &clPropriete, &m_clErreur));
  long long ll = -1;
  EXPECT_EQ(clPropriete.nGetINT_64(&ll), 0);
  EXPECT_EQ(ll, 3);
  pcl->vRelease();
}

}  // namespace
}  // namespace vj
