// Items of data files as values: whole values, date and time parts by the
// item's analysis type, properties, increments, indexes, items fetched
// again when the engine dropped them, items of data source variables and
// the local copies of procedure items.
#include "vm/objects/CRubrique.h"

#include <gtest/gtest.h>

#include <string>

#include "include/CNomStandard.h"
#include "tests/support/EnvironnementVM.h"
#include "tests/support/FakeClasses.h"
#include "tests/support/FakeItemData.h"
#include "tests/support/MachineCalculTest.h"
#include "tests/support/ValeursAny.h"
#include "tests/support/MachineLocale.h"
#include "util/errors/CXError.h"
#include "vm/Source/CIndiceSubElem.h"
#include "vm/Source/VMstack.h"
#include "vm/module/ErrorDef0.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

using test::AnyEntier;
using test::CFakeContexteItems;
using test::CFakeItemData;

constexpr int kANNEE = 73, kMOIS = 74, kJOUR = 75, kHEURE = 76, kMINUTE = 77, kSECONDE = 78, kMILLI = 79;

class CNom final : public CNomStandard {
 public:
  explicit CNom(const wchar_t* psz) : CNomStandard(psz, psz) {}
  void __vConstruitNomStandard() const override {}
};

CAny AnyTexteA(const char* psz) { return test::AnyTexte(CXYString<char>(psz)); }

class CRubriqueTest : public test::CTestMachineCalcul {
 protected:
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
  std::string sTexte(CFakeItemData& rub) {
    const char* psz = nullptr;
    rub.m_tabValeurs[0].pclGetKind()->nGetPCASTR(&psz);
    return psz != nullptr ? psz : "";
  }
  test::CEnvironnementVM m_env;
  test::CMachineLocale m_vm;
  CXError m_clErreur{&gstMyModuleInfo0};
  CFakeContexteItems m_clContexte;
};

TEST_F(CRubriqueTest, PartiesDUneDuree) {
  CFakeItemData rub(27, IQBItemData::kTYPE_DUREE);
  rub.m_tabValeurs[0] = AnyEntier(27, 90061001);
  auto* pcl = new CRubrique(&rub, L"CLIENT", L"DUREE", &m_clContexte);
  EXPECT_EQ(rub.m_nRefExterne, 2);
  EXPECT_EQ(pcl->eGetType(), 4);
  EXPECT_EQ(pcl->veGetPropType(), 1);
  EXPECT_EQ(pcl->vwGetFullType(nullptr), 27);
  for (int n : {kJOUR, kHEURE, kMINUTE, kSECONDE, kMILLI}) EXPECT_EQ(nLitPartie(pcl, n), 1) << n;
  EXPECT_EQ(nLitPartie(pcl, kANNEE), -1);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1102u);
  ASSERT_TRUE(bEcritPartie(pcl, kHEURE, 5));
  EXPECT_EQ(test::Lit<i64>(rub.m_tabValeurs[0]), 104461001);
  // A part increment carries into the day.
  pcl->SetPropriete(kHEURE);
  EXPECT_EQ(pcl->vwGetFullType(nullptr), 8);
  ASSERT_TRUE(pcl->vbDecremente(nullptr, &m_clErreur));
  pcl->SetPropriete(-1);
  EXPECT_EQ(test::Lit<i64>(rub.m_tabValeurs[0]), 104461001 - 3600000);
  pcl->vRelease();
  EXPECT_EQ(rub.m_nRefExterne, 1);
}

TEST_F(CRubriqueTest, PartiesDUneDateTexte) {
  CFakeItemData rub(24, IQBItemData::kTYPE_DATE);
  rub.m_tabValeurs[0] = AnyTexteA("20240131");
  auto* pcl = new CRubrique(&rub, L"CLIENT", L"DATE", &m_clContexte);
  EXPECT_EQ(nLitPartie(pcl, kANNEE), 2024);
  EXPECT_EQ(nLitPartie(pcl, kMOIS), 1);
  EXPECT_EQ(nLitPartie(pcl, kJOUR), 31);
  // The year keeps month and day, through the date check.
  ASSERT_TRUE(bEcritPartie(pcl, kANNEE, 2023));
  EXPECT_EQ(sTexte(rub), "20230131");
  EXPECT_EQ(rub.m_tabValeurs[0].nGetType(), 18);
  for (int n : {0, 32}) {
    EXPECT_FALSE(bEcritPartie(pcl, kJOUR, n));
    EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1095u);
  }
  EXPECT_EQ(sTexte(rub), "20230131");
  EXPECT_EQ(nLitPartie(pcl, kHEURE), -1);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1102u);
  EXPECT_FALSE(bEcritPartie(pcl, kHEURE, 1));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1102u);
  pcl->vRelease();
}

TEST_F(CRubriqueTest, PartiesDUneHeureTexteCourte) {
  CFakeItemData rub(25, IQBItemData::kTYPE_HEURE);
  rub.m_tabValeurs[0] = AnyTexteA("1234");
  auto* pcl = new CRubrique(&rub, L"CLIENT", L"HEURE", &m_clContexte);
  EXPECT_EQ(nLitPartie(pcl, kHEURE), 12);
  EXPECT_EQ(nLitPartie(pcl, kMINUTE), 34);
  ASSERT_TRUE(bEcritPartie(pcl, kMILLI, 7));
  EXPECT_EQ(sTexte(rub), "123400007");
  EXPECT_FALSE(bEcritPartie(pcl, kMINUTE, 60));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1095u);
  EXPECT_FALSE(bEcritPartie(pcl, kMINUTE, -1));  // compared unsigned
  EXPECT_EQ(nLitPartie(pcl, kJOUR), -1);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1102u);
  pcl->vRelease();
}

TEST_F(CRubriqueTest, ValeurEntiereNulleEtIncrements) {
  CFakeItemData rub(8, 1);
  rub.m_tabValeurs[0] = AnyEntier(8, 41);
  auto* pcl = new CRubrique(&rub, L"CLIENT", L"AGE", &m_clContexte);
  ASSERT_TRUE(pcl->vbIncremente(nullptr, &m_clErreur));
  CSLevel cl;
  ASSERT_TRUE(pcl->vbEmpile(&cl, nullptr, &m_clErreur, 0));
  EXPECT_EQ(cl.Lit<i32>(), 42);
  cl.PurgeEtVide(nullptr);
  // A null value clears the item.
  cl.SetTypeSimple(8 | CTypeCommun::kFLAG_NULL, false);
  ASSERT_TRUE(pcl->vbAffecte(&cl, nullptr, &m_clErreur, 0));
  EXPECT_EQ(rub.m_nEffacements, 1);
  // Parts do not apply to an integer item.
  EXPECT_EQ(nLitPartie(pcl, kANNEE), -1);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1102u);
  // A property of the item.
  rub.m_tabProprietes[12] = AnyEntier(8, 3);
  pcl->SetPropriete(12);
  ASSERT_TRUE(pcl->vbIncremente(nullptr, &m_clErreur));
  pcl->SetPropriete(-1);
  EXPECT_EQ(test::Lit<i32>(rub.m_tabProprietes[12]), 4);
  // A named sub-element: 1071 with the name.
  EXPECT_EQ(pcl->vpclGetSousElementNom(CNom(L"X"), nullptr, &m_clErreur), nullptr);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1071u);
  pcl->vRelease();
}

TEST_F(CRubriqueTest, UnSeulIndice) {
  CFakeItemData rub(8, 1, 3);
  rub.m_tabValeurs[2] = AnyEntier(8, 7);
  auto* pcl = new CRubrique(&rub, L"CLIENT", L"TAB", &m_clContexte);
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
  EXPECT_EQ(rub.m_nRefExterne, 1);
}

TEST_F(CRubriqueTest, RecupereeQuandLeMoteurLaLachee) {
  CFakeItemData ancien(8, 1);
  CFakeItemData nouveau(8, 1);
  nouveau.m_tabValeurs[0] = AnyEntier(8, 5);
  m_clContexte.Ajoute(L"CLIENT", L"AGE", &nouveau);
  auto* pcl = new CRubrique(&ancien, L"CLIENT", L"AGE", &m_clContexte);
  ancien.m_bDisponible = false;
  CSLevel cl;
  ASSERT_TRUE(pcl->vbEmpile(&cl, nullptr, &m_clErreur, 0));
  EXPECT_EQ(cl.Lit<i32>(), 5);
  cl.PurgeEtVide(nullptr);
  EXPECT_EQ(ancien.m_nRefExterne, 1);
  EXPECT_EQ(nouveau.m_nRefExterne, 2);
  EXPECT_EQ(pcl->piGetRubrique(), &nouveau);

  // Gone: 1022 with the names and the debug message.
  nouveau.m_bDisponible = false;
  m_clContexte.m_tabItems.clear();
  EXPECT_FALSE(pcl->vbEmpile(&cl, nullptr, &m_clErreur, 0));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1022u);
  EXPECT_NE(std::wstring(m_clErreur.pszGetDebugMessage()).find(CRubrique::kMESSAGE_RECUPERATION),
            std::wstring::npos);
  EXPECT_EQ(nouveau.m_nRefExterne, 1);
  // Another failure of the engine: its own error.
  m_clContexte.m_nReponse = 2;
  CXError clErreur(&gstMyModuleInfo0);
  EXPECT_FALSE(pcl->vbIncremente(nullptr, &clErreur));
  EXPECT_EQ(clErreur.nGetUserErrorCode(), 70000u);
  pcl->vRelease();
}

TEST_F(CRubriqueTest, UneRubriqueDeProcedureTravailleSurSaCopie) {
  CFakeItemData rub(8, 1);
  rub.m_tabValeurs[0] = AnyEntier(8, 10);
  auto* pcl = new CRubriqueProcedure(&rub);
  ASSERT_TRUE(pcl->bInitialise(-1, &m_clErreur));
  CSLevel cl;
  cl.SetTypeSimple(8, false);
  cl.Ecrit<i32>(3);
  ASSERT_TRUE(pcl->vbDecrementeValeur(&cl, &m_vm, &m_clErreur));
  EXPECT_EQ(test::Lit<i32>(pcl->clGetValeur()), 7);
  EXPECT_EQ(test::Lit<i32>(rub.m_tabValeurs[0]), 10);  // the record is never written
  // Another property: succeeds and changes nothing.
  pcl->SetPropriete(12);
  ASSERT_TRUE(pcl->vbAffecte(&cl, nullptr, &m_clErreur, 0));
  pcl->SetPropriete(-1);
  EXPECT_EQ(test::Lit<i32>(pcl->clGetValeur()), 7);
  EXPECT_EQ(rub.m_nEcritures, 0);
  pcl->vRelease();
}

}  // namespace
}  // namespace vj
