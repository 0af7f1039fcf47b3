// The standard properties of values: the selection of a property on an
// object, the objects that stand for a property of another object (by
// number and by path), the properties of classes through their accessors,
// the types of the machine's properties, the check of result codes, and the
// shifts of date-times, durations, date texts and time texts by a part.
#include "vm/objects/CObjetProprieteStandard.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/FakeClasses.h"
#include "tests/support/MachineCalculTest.h"
#include "tests/support/MachineLocale.h"
#include "util/errors/CXError.h"
#include "vm/code/CCodeInfo.h"
#include "util/strings/CXYString.h"
#include "util/values/CDateTimeBase.h"
#include "util/values/CDureeBase.h"
#include "vm/Source/VMstack.h"
#include "vm/classes/CInfoPropriete.h"
#include "vm/code/CCodeTraitement.h"
#include "vm/module/ErrorDef0.h"
#include "vm/objects/CGeneriqueAccesPropriete.h"
#include "vm/objects/CObjetProprieteClasse.h"
#include "vm/utilities/CNomStandardPile.h"
#include "vm/variables/CVariable.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

using test::CObjetTest;
constexpr int kX = 39;
constexpr int kY = 40;

class CObjetProprieteStandardTest : public test::CTestMachineCalcul {
 protected:
  void TearDown() override {
    EXPECT_EQ(CObjetTest::nVivants(), 0);
    CTestMachineCalcul::TearDown();
  }
  // A value object holding a point.
  static CObjetTest* pclPoint(i32 x, i32 y) {
    auto* pcl = new CObjetTest();
    pcl->m_clValeur.SetTypeSimple(150, false);
    pcl->m_clValeur.Ecrit<i32>(x);
    pcl->m_clValeur.Ecrit<i32>(y, 4);
    return pcl;
  }
  static void Entier(CSLevel& cl, i32 n) {
    cl.PurgeEtVide(nullptr);
    cl.SetTypeSimple(8, false);
    cl.Ecrit<i32>(n);
  }
  template <typename T>
  static void Operande(CSLevel& cl, u16 wType, T v) {
    cl.PurgeEtVide(nullptr);
    cl.SetTypeSimple(wType, false);
    cl.Ecrit<T>(v);
  }

  test::CMachineLocale m_vm;
  CXError m_clErreur{&gstMyModuleInfo0};
};

TEST_F(CObjetProprieteStandardTest, APropertyOfAnotherObjectIsReadAndWrittenBack) {
  CObjetTest* pclProprietaire = pclPoint(3, 4);
  auto* pcl = new CObjetProprieteStandard(pclProprietaire, kY);
  EXPECT_EQ(pclProprietaire->nGetCompteur(), 2);
  EXPECT_EQ(pcl->eGetType(), CGeneriqueObjet::TYPE_PROPRIETE);
  EXPECT_EQ(pcl->veGetPropType(), 2);
  CSLevel cl;
  ASSERT_TRUE(pcl->vbEmpile(&cl, &m_vm, &m_clErreur, 0));
  EXPECT_EQ(cl.wGetType(), 8);
  EXPECT_EQ(cl.Lit<i32>(), 4);
  Entier(cl, 40);
  ASSERT_TRUE(pcl->vbAffecte(&cl, &m_vm, &m_clErreur, 0));
  // The whole point went back to the owner.
  EXPECT_EQ(pclProprietaire->m_clValeur.wGetType(), 150);
  EXPECT_EQ(pclProprietaire->m_clValeur.Lit<i32>(), 3);
  EXPECT_EQ(pclProprietaire->m_clValeur.Lit<i32>(4), 40);

  // Standing for a property, it refuses a second one, but makes a new
  // property object on itself.
  EXPECT_FALSE(pcl->vbSetProperty(kX, &m_clErreur));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1096u);
  CGeneriqueObjet* pclSur = pcl->vpclCreeProprieteIndice(kX, &m_vm, &m_clErreur);
  ASSERT_NE(dynamic_cast<CObjetProprieteStandard*>(pclSur), nullptr);
  EXPECT_EQ(static_cast<CObjetProprieteStandard*>(pclSur)->pclGetProprietaire(), pcl);
  pclSur->vRelease();
  CGeneriqueObjet* pclCopie = pcl->vpiCopie();
  EXPECT_EQ(static_cast<CObjetProprieteStandard*>(pclCopie)->nGetPropriete(), kY);
  pclCopie->vRelease();

  // An owner that cannot be read, or a property its value does not serve.
  pclProprietaire->m_bEmpile = false;
  EXPECT_FALSE(pcl->vbEmpile(&cl, &m_vm, &m_clErreur, 0));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1150u);
  pclProprietaire->m_bEmpile = true;
  auto* pclAutre = new CObjetProprieteStandard(pclProprietaire, 41);  // a point has no width: refused
  EXPECT_FALSE(pclAutre->vbEmpile(&cl, &m_vm, &m_clErreur, 0));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1102u);
  pclAutre->vRelease();
  pcl->vRelease();
  EXPECT_EQ(pclProprietaire->nGetCompteur(), 1);
  pclProprietaire->vRelease();
  cl.PurgeEtVide(nullptr);
}

TEST_F(CObjetProprieteStandardTest, SelectionAndTheGenericPropertyOfAVariable) {
  i32 tab[2] = {6, 7};
  CVariable* pclVariable = CVariable::s_pclCreeVarTemp(CTypeCommun(150), tab, nullptr, nullptr, 0);
  // By name, in the variable's family (2).
  const CNomStandardPile clNom(L"Y");
  STProprieteGenerique st;
  st.pclNom = &clNom;
  CGeneriqueObjet* pcl = pclVariable->vpclCreeProprieteGenerique(st, &m_vm, &m_clErreur);
  ASSERT_NE(pcl, nullptr);
  CSLevel cl;
  ASSERT_TRUE(pcl->vbEmpile(&cl, &m_vm, &m_clErreur, 0));
  EXPECT_EQ(cl.Lit<i32>(), 7);
  // Already standing for a property: a new object over it.
  CGeneriqueObjet* pclSur = pcl->vpclCreeProprieteIndice(kX, &m_vm, &m_clErreur);
  EXPECT_NE(dynamic_cast<CObjetProprieteStandard*>(pclSur), nullptr);
  pclSur->vRelease();
  pcl->vRelease();
  // By the request's table of numbers by family.
  const int tabNumeros[] = {-1, -1, kX};
  st.pnTabPropriete = tabNumeros;
  st.nNbPropriete = 3;
  pcl = pclVariable->vpclCreeProprieteGenerique(st, &m_vm, &m_clErreur);
  ASSERT_NE(pcl, nullptr);
  ASSERT_TRUE(pcl->vbEmpile(&cl, &m_vm, &m_clErreur, 0));
  EXPECT_EQ(cl.Lit<i32>(), 6);
  pcl->vRelease();
  // A family beyond the table is a feature too recent for this machine.
  st.nNbPropriete = 2;
  EXPECT_EQ(pclVariable->vpclCreeProprieteGenerique(st, &m_vm, &m_clErreur), nullptr);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1050u);
  // Unknown name: 1180 with the name; no name: 1056.
  const CNomStandardPile clInconnu(L"Epaisseur");
  STProprieteGenerique stInconnu;
  stInconnu.pclNom = &clInconnu;
  EXPECT_EQ(pclVariable->vpclCreeProprieteGenerique(stInconnu, &m_vm, &m_clErreur), nullptr);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1180u);
  STProprieteGenerique stVide;
  EXPECT_EQ(pclVariable->vpclCreeProprieteGenerique(stVide, &m_vm, &m_clErreur), nullptr);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1056u);
  pclVariable->vRelease();
}

TEST_F(CObjetProprieteStandardTest, APropertyReachedByAPath) {
  CObjetTest* pclProprietaire = pclPoint(1, 2);
  CGeneriqueAccesPropriete* pclChaine = CGeneriqueAccesPropriete::s_pclConstruitPropriete(
      CTypeCommun(150), CNomStandardPile(L"X"), EOperateurPropriete::PROPRIETE, &m_vm, &m_clErreur);
  ASSERT_NE(pclChaine, nullptr);
  auto* pcl = new CObjetProprieteGenerique(pclProprietaire, pclChaine);
  pclChaine->Release();
  EXPECT_EQ(pcl->vwGetFullType(&m_vm), 8);
  CSLevel cl;
  ASSERT_TRUE(pcl->vbEmpile(&cl, &m_vm, &m_clErreur, 0));
  EXPECT_EQ(cl.Lit<i32>(), 1);
  Entier(cl, 11);
  ASSERT_TRUE(pcl->vbAffecte(&cl, &m_vm, &m_clErreur, 0));
  EXPECT_EQ(pclProprietaire->m_clValeur.Lit<i32>(), 11);
  EXPECT_EQ(pclProprietaire->m_clValeur.Lit<i32>(4), 2);
  CGeneriqueObjet* pclCopie = pcl->vpiCopie();
  EXPECT_EQ(pclChaine->nGetCompteur(), 2);
  pclCopie->vRelease();
  pcl->vRelease();
  pclProprietaire->vRelease();
}

// A machine whose accessor calls push a value (getters) or keep their
// argument (setters), or fail.
class CMachineAccesseurs : public test::CMachineLocale {
 public:
  bool bAppelGetter(const wchar_t* pszNom, CManipuleInstance*, CContexteExecution*, const CCodeInfo*,
                    unsigned int) override {
    m_sNom = pszNom;
    if (m_bEchec) {
      pclGetErreur()->SetUserError(&gstMyModuleInfo0, 1149);
      return false;
    }
    CSLevel* pcl = pclEmpileNiveau();
    pcl->SetTypeSimple(8, false);
    pcl->Ecrit<i32>(m_nValeur);
    return true;
  }
  bool bAppelSetter(const wchar_t* pszNom, CManipuleInstance*, CContexteExecution*, const CCodeInfo*,
                    unsigned int) override {
    m_sNom = pszNom;
    if (m_bEchec) {
      pclGetErreur()->SetUserError(&gstMyModuleInfo0, 1150);
      return false;
    }
    m_nValeur = pclGetNiveau(1)->Lit<i32>();
    return true;
  }
  std::wstring m_sNom;
  i32 m_nValeur = 42;
  bool m_bEchec = false;
};

TEST_F(CObjetProprieteStandardTest, ClassPropertiesRunTheirAccessorsAndLeaveTheStackAsItWas) {
  CMachineAccesseurs clVM;
  auto* pclClasse = new test::CClasseDeuxMembres(L"C");
  pclClasse->AddRef();
  u8 abyCode[1] = {};
  CCodeTraitement clGetter(1, abyCode, 1);
  CCodeTraitement clSetter(1, abyCode, 1);
  // The accessors are reached through their code's description.
  CCodeInfo clInfoGetter(nullptr);
  CCodeInfo clInfoSetter(nullptr);
  clGetter.SetDescription(&clInfoGetter);
  clSetter.SetDescription(&clInfoSetter);
  pclClasse->m_tabTraitements[7 | kGENRE_TRAITEMENT_GETTER] = &clGetter;
  pclClasse->m_tabTraitements[8 | kGENRE_TRAITEMENT_SETTER] = &clSetter;
  CInfoPropriete clDescription;
  clDescription.clNom.Set(L"Taux");
  clDescription.clType = CTypeCommun::TypeI4;
  clDescription.nIdGetter = 7;
  clDescription.nIdSetter = 8;
  auto* pcl = new CObjetProprieteClasse(pclClasse, &clDescription);
  EXPECT_EQ(pcl->eGetType(), CGeneriqueObjet::TYPE_PROPRIETE_BASE);
  EXPECT_EQ(pcl->vwGetFullType(&clVM), 8);
  const int nNiveau = clVM.nGetNbNiveaux();
  CSLevel cl;
  ASSERT_TRUE(pcl->vbEmpile(&cl, &clVM, &m_clErreur, 0));
  EXPECT_EQ(cl.Lit<i32>(), 42);
  EXPECT_EQ(clVM.m_sNom, L"Taux");
  EXPECT_EQ(clVM.nGetNbNiveaux(), nNiveau);
  Entier(cl, 5);
  ASSERT_TRUE(pcl->vbAffecte(&cl, &clVM, &m_clErreur, 0));
  EXPECT_EQ(clVM.m_nValeur, 5);
  EXPECT_EQ(clVM.nGetNbNiveaux(), nNiveau);
  // A failed call leaves the machine's error with the caller and the stack.
  clVM.m_bEchec = true;
  EXPECT_FALSE(pcl->vbEmpile(&cl, &clVM, &m_clErreur, 0));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1149u);
  Entier(cl, 6);
  EXPECT_FALSE(pcl->vbAffecte(&cl, &clVM, &m_clErreur, 0));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1150u);
  EXPECT_EQ(clVM.nGetNbNiveaux(), nNiveau);
  // A property of the value by path over the property's type.
  const CNomStandardPile clNom(L"Annee");
  STProprieteGenerique st;
  st.pclNom = &clNom;
  CGeneriqueObjet* pclGenerique = pcl->vpclCreeProprieteGenerique(st, &clVM, &m_clErreur);
  EXPECT_NE(dynamic_cast<CObjetProprieteGenerique*>(pclGenerique), nullptr);
  pclGenerique->vRelease();
  CGeneriqueObjet* pclIndice = pcl->vpclCreeProprieteIndice(2, &clVM, &m_clErreur);
  EXPECT_NE(dynamic_cast<CObjetProprieteStandard*>(pclIndice), nullptr);
  pclIndice->vRelease();
  pcl->vRelease();
  // Without a setter: nothing to call, 2424 with the property's name.
  clDescription.nIdSetter = 0;
  pcl = new CObjetProprieteClasse(pclClasse, &clDescription);
  EXPECT_FALSE(pcl->vbAffecte(&cl, &clVM, &m_clErreur, 0));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), static_cast<unsigned>(ERR_VM_SETTER_SANS_CODE));
  pcl->vRelease();
  pclClasse->Release();
  cl.PurgeEtVide(nullptr);
}

TEST_F(CObjetProprieteStandardTest, TypesOfTheMachinesPropertiesAndResultCodes) {
  struct {
    int nPropriete;
    int nModeChaine;
    unsigned short w;
  } cas[] = {{-1, 0, 0}, {0, 0, 0}, {39, 0, 0}, {9, 0, 16}, {9, 1, 19}, {9, 2, 19}, {21, 3, 16}, {99, 0, 0}};
  for (const auto& c : cas) {
    m_vm.vSetCompatAnsiUnicode(CCompatAnsiUnicode(static_cast<u32>(c.nModeChaine), 0));
    EXPECT_EQ(CObjetAvecProprieteStandard::_s_wGetTypeProprieteStandard(FAMILLEPROP_VM, c.nPropriete, &m_vm), c.w)
        << c.nPropriete << " " << c.nModeChaine;
  }
  EXPECT_EQ(CObjetAvecProprieteStandard::_s_wGetTypeProprieteStandard(FAMILLEPROP_VM, 9, nullptr), 16);

  struct {
    int nCode;
    bool b;
    unsigned int nErreur;
  } codes[] = {{0, true, 0}, {2, true, 0}, {105, false, 1014}, {110, false, 1104}, {111, false, 1103},
               {115, false, 1105}, {130, false, 1019}};
  for (const auto& c : codes) {
    m_clErreur.SetUserErrorCode(0);
    EXPECT_EQ(CObjetAvecProprieteStandard::_s_bVerifieOperation(c.nCode, 1014, CTypeCommun::TypeDSTRW, 27,
                                                                &m_clErreur),
              c.b);
    EXPECT_EQ(m_clErreur.nGetUserErrorCode(), c.nErreur) << c.nCode;
  }
  EXPECT_NE(std::wstring(m_clErreur.pszGetUserMessage()).find(L"93"), std::wstring::npos);
}

TEST_F(CObjetProprieteStandardTest, ShiftsOfTimeAndDateTexts) {
  using C = CObjetAvecProprieteStandard;
  CSLevel clOperande;
  // Two hours after 23:00 is 01:00: the day wraps, no date changes.
  wchar_t sz[] = L"230000000";
  Operande<i32>(clOperande, 8, 2);
  EXPECT_EQ(C::_s_nDecaleHeure(sz, 3, &clOperande, 1, 9), 0);
  EXPECT_STREQ(sz, L"010000000");
  wchar_t szFin[] = L"235959999";
  EXPECT_EQ(C::_s_nDecaleHeure(szFin, 6, nullptr, 1, 9), 0);
  EXPECT_STREQ(szFin, L"000000000");
  // A duration operand shifts the whole time; a decrement subtracts it.
  char szA[] = "120000000";
  Operande<i64>(clOperande, 27, 90000);
  EXPECT_EQ(C::_s_nDecaleHeure(szA, -1, &clOperande, -1, 9), 0);
  EXPECT_STREQ(szA, "115830000");
  // Texts too short for the part are left as they are.
  char szCourt[] = "12300";
  EXPECT_EQ(C::_s_nDecaleHeure(szCourt, 6, nullptr, 1, 5), 0);
  EXPECT_STREQ(szCourt, "12300");
  EXPECT_EQ(C::_s_nDecaleHeure(szCourt, 4, nullptr, 1, 5), 0);
  EXPECT_STREQ(szCourt, "12310");
  EXPECT_EQ(C::_s_nDecaleHeure(szCourt, 2, nullptr, 1, 5), 105);  // a time has no day part
  EXPECT_EQ(C::_s_nDecaleHeure(szCourt, -1, nullptr, 1, 9), 105);
  char szFaux[] = "250000000";
  EXPECT_EQ(C::_s_nDecaleHeure(szFaux, 3, nullptr, 1, 9), 111);

  // Date texts: the month of 31 January; a duration in whole days.
  wchar_t szDate[] = L"20240131";
  EXPECT_EQ(C::_s_nDecaleDate(szDate, 1, nullptr, 1), 0);
  EXPECT_STREQ(szDate, L"20240229");
  Operande<i64>(clOperande, 27, 2 * kMilliParJour + 5);
  EXPECT_EQ(C::_s_nDecaleDate(szDate, -1, &clOperande, 1), 0);
  EXPECT_STREQ(szDate, L"20240302");
  EXPECT_EQ(C::_s_nDecaleDate(szDate, -1, nullptr, -2), 0);
  EXPECT_STREQ(szDate, L"20240229");
  Operande<i32>(clOperande, 8, 3);
  EXPECT_EQ(C::_s_nDecaleDate(szDate, -1, &clOperande, 1), 0);  // another operand: days
  EXPECT_STREQ(szDate, L"20240303");
  EXPECT_EQ(C::_s_nDecaleDate(szDate, 0, &clOperande, -1), 0);
  EXPECT_STREQ(szDate, L"20210303");
  EXPECT_EQ(C::_s_nDecaleDate(szDate, 3, nullptr, 1), 105);
  EXPECT_EQ(C::_s_nDecaleDate(szDate, 0, nullptr, 9000), 110);
  // The empty date, shifted by a value of days, a duration or a part:
  // 110, the text left empty.
  for (int nPartie : {-1, 0, 1, 2}) {
    wchar_t szVide[9] = {};
    char szaVide[9] = {};
    Operande<i64>(clOperande, 27, 2 * kMilliParJour);
    EXPECT_EQ(C::_s_nDecaleDate(szVide, nPartie, nPartie == -1 ? &clOperande : nullptr, 1), 110) << nPartie;
    EXPECT_STREQ(szVide, L"") << nPartie;
    Operande<i32>(clOperande, 8, 3);
    EXPECT_EQ(C::_s_nDecaleDate(szaVide, nPartie, &clOperande, -1), 110) << nPartie;
    EXPECT_STREQ(szaVide, "") << nPartie;
  }
  // An operand that does not convert passes its code on.
  clOperande.PurgeEtVide(nullptr);
  clOperande.SetTypeSimple(150, false);  // a point: no integer
  clOperande.Ecrit<i32>(1, 0);
  clOperande.Ecrit<i32>(2, 4);
  EXPECT_GE(C::_s_nDecaleDate(szDate, 2, &clOperande, 1), 100);
  EXPECT_STREQ(szDate, L"20210303");
  clOperande.PurgeEtVide(nullptr);
}

TEST_F(CObjetProprieteStandardTest, ShiftsOfDateTimesAndDurations) {
  using C = CObjetAvecProprieteStandard;
  CSLevel clOperande;
  CDateTimeBase clDate;
  clDate.Set(2024, 1, 31, 22, 0, 0, 0);
  EXPECT_EQ(C::_s_nDecaleDateHeure(&clDate, 1, nullptr, 1), 0);
  EXPECT_EQ(clDate.nGetMois(), 2);
  EXPECT_EQ(clDate.nGetJour(), 29);
  Operande<i32>(clOperande, 8, 3);
  EXPECT_EQ(C::_s_nDecaleDateHeure(&clDate, 3, &clOperande, 1), 0);  // three hours: the next day
  EXPECT_EQ(clDate.nGetJour(), 1);
  EXPECT_EQ(clDate.nGetHeure(), 1);
  Operande<i64>(clOperande, 27, kMilliParHeure);
  EXPECT_EQ(C::_s_nDecaleDateHeure(&clDate, -1, &clOperande, -1), 0);
  EXPECT_EQ(clDate.nGetHeure(), 0);
  EXPECT_EQ(C::_s_nDecaleDateHeure(&clDate, -1, nullptr, 1), 105);
  EXPECT_EQ(C::_s_nDecaleDateHeure(&clDate, 7, nullptr, 1), 105);
  EXPECT_EQ(C::_s_nDecaleDateHeure(&clDate, 0, nullptr, 10000), 110);
  EXPECT_EQ(C::_s_nDecaleDateHeure(&clDate, 0, nullptr, 1LL << 40), 110);

  // A duration in days shifted by 1.5 adds 129,600,000 ms.
  CDureeBase clDuree(0);
  Operande<double>(clOperande, 12, 1.5);
  EXPECT_EQ(C::_s_nDecaleDuree(&clDuree, 28, &clOperande, 1), 0);
  EXPECT_EQ(clDuree.llGet(), 129600000);
  // By a duration: a decrement subtracts it, and so does an amount of 0.
  Operande<i64>(clOperande, 27, 600000);
  EXPECT_EQ(C::_s_nDecaleDuree(&clDuree, -1, &clOperande, -1), 0);
  EXPECT_EQ(clDuree.llGet(), 129000000);
  EXPECT_EQ(C::_s_nDecaleDuree(&clDuree, -1, &clOperande, 0), 0);
  EXPECT_EQ(clDuree.llGet(), 128400000);
  EXPECT_EQ(C::_s_nDecaleDuree(&clDuree, -1, &clOperande, 1), 0);
  EXPECT_EQ(clDuree.llGet(), 129000000);
  // Parts 2 to 6 and 32 by an integer count.
  clDuree.Set(0);
  struct {
    int nPartie;
    long long nAttendu;
  } parties[] = {{2, 2 * kMilliParJour}, {3, 2 * kMilliParHeure}, {4, 2 * kMilliParMinute}, {5, 2000}, {6, 2},
                 {32, 2}};
  Operande<i32>(clOperande, 8, 2);
  for (const auto& p : parties) {
    clDuree.Set(0);
    EXPECT_EQ(C::_s_nDecaleDuree(&clDuree, p.nPartie, &clOperande, 1), 0) << p.nPartie;
    EXPECT_EQ(clDuree.llGet(), p.nAttendu) << p.nPartie;
  }
  // A large count is multiplied in 64 bits.
  Operande<i64>(clOperande, 9, 3000000000LL);
  clDuree.Set(0);
  EXPECT_EQ(C::_s_nDecaleDuree(&clDuree, 5, &clOperande, 1), 0);
  EXPECT_EQ(clDuree.llGet(), 3000000000000LL);
  EXPECT_EQ(C::_s_nDecaleDuree(&clDuree, 0, nullptr, 1), 105);
  EXPECT_EQ(C::_s_nDecaleDuree(&clDuree, 1, nullptr, 1), 105);
  EXPECT_EQ(C::_s_nDecaleDuree(&clDuree, -1, nullptr, 1), 105);
  EXPECT_EQ(clDuree.llGet(), 3000000000000LL);
}

}  // namespace
}  // namespace vj
