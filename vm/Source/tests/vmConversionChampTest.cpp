// Controls designated by names and slots: trailing blanks, dotted paths,
// the empty name, the threads that may not reach the user interface, and
// the errors of eGetChamp.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "tests/support/EnvironnementVM.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/FakeClasses.h"
#include "tests/support/MachineLocale.h"
#include "util/strings/CTString.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/module/ErrorDef0.h"
#include "vm/startup/CThread.h"
#include "vm/types/CTypeCommun.h"
#include "util/values/CKLMemoImage.h"
#include "include/STOCAW.h"
#include "util/any/CAny.h"
#include "util/any/CAnyKinds.h"
#include "util/strings/CXYStringArray.h"
#include "vm/utilities/CKLArray.h"

namespace vj {
namespace {

// An interface object with named children (each answered with one
// reference more) and, optionally, a machine of its own.
class CObjetArbre final : public test::CFakeObjetAPCode {
 public:
  CObjetArbre(const wchar_t* pszNom, CObjetArbre* pclParent) : CFakeObjetAPCode(pszNom, pclParent) {
    if (pclParent != nullptr) pclParent->m_tabFils[pszNom] = this;
  }
  IObjetAPCode* vpiGetFils(const wchar_t* pszNom, int) override {
    auto it = m_tabFils.find(pszNom != nullptr ? pszNom : L"");
    if (it == m_tabFils.end()) return nullptr;
    it->second->vAddRef();
    return it->second;
  }
  IVM* vpiGetVM() override { return m_pclVM; }
  std::map<std::wstring, CObjetArbre*> m_tabFils;
  CVM* m_pclVM = nullptr;
};

class vmConversionChamp : public ::testing::Test {
 protected:
  vmConversionChamp() { m_clVM.SetObjets(&m_clCode, &m_clFenetre); }
  ~vmConversionChamp() override { m_clVM.RAZ(); }
  void TearDown() override {
    // Every reference a lookup gave was given back.
    for (const CObjetArbre* p : {&m_clFenetre, &m_clChamp, &m_clOnglet, &m_clDedans, &m_clCode}) {
      EXPECT_EQ(p->m_nRef, 1) << std::string(p->m_sNom.begin(), p->m_sNom.end());
    }
  }

  test::CFakeStrMemAlloc m_clAllocateur;
  test::CInstalleStrMemAlloc m_clInstalle{&m_clAllocateur};
  test::CEnvironnementVM m_env;
  test::CMachineLocale m_clVM;
  CObjetArbre m_clFenetre{L"FEN", nullptr};
  CObjetArbre m_clChamp{L"CHAMP", &m_clFenetre};
  CObjetArbre m_clOnglet{L"ONGLET", &m_clFenetre};
  CObjetArbre m_clDedans{L"DEDANS", &m_clOnglet};
  CObjetArbre m_clCode{L"CODE", nullptr};
};

TEST_F(vmConversionChamp, NamesFindControlsUnderTheRunsOrigin) {
  struct STCas {
    const wchar_t* pszNom;
    int eAttendu;
    const IObjetAPCode* pclAttendu;
  } const tabCas[] = {
      {L"CHAMP", 0, &m_clChamp},         {L"CHAMP   ", 0, &m_clChamp}, {L"ONGLET.DEDANS", 0, &m_clDedans},
      {L"INCONNU.DEDANS", 1, nullptr},   {L"ONGLET.AUCUN", 1, nullptr}, {L"AUCUN", 1, nullptr},
      {L"", 0, &m_clCode},               {L"   ", 0, &m_clCode},
  };
  for (const STCas& st : tabCas) {
    IObjetAPCode* pi = nullptr;
    EXPECT_EQ(m_clVM.__eRechercheChamp(pi, st.pszNom, false, false, true), st.eAttendu) << st.pszNom;
    EXPECT_EQ(pi, st.pclAttendu) << st.pszNom;
    if (pi != nullptr) pi->vRelease();
  }
  // With the parent-only flag the last part must run code of its own.
  IObjetAPCode* pi = nullptr;
  EXPECT_EQ(m_clVM.__eRechercheChamp(pi, L"ONGLET", false, true, false), 1);
  m_clOnglet.m_pclVM = &m_clVM;
  EXPECT_EQ(m_clVM.__eRechercheChamp(pi, L"ONGLET", false, true, false), 0);
  EXPECT_EQ(pi, &m_clOnglet);
  if (pi != nullptr) pi->vRelease();
  CTString strNom;
  EXPECT_EQ(m_clVM.__pclGetVM(L"ONGLET", &strNom), &m_clVM);
  EXPECT_EQ(m_clVM.__pclGetVM(L"CHAMP", nullptr), nullptr);
}

TEST_F(vmConversionChamp, AThreadThatMayNotReachTheInterfaceFindsNothingReachable) {
  CThread clTache(true);
  clTache.m_bAutoriseIHM = false;
  m_clVM.SetThread(&clTache);
  for (const wchar_t* psz : {L"CHAMP", L"", L"ONGLET.DEDANS"}) {
    IObjetAPCode* pi = nullptr;
    EXPECT_EQ(m_clVM.__eRechercheChamp(pi, psz, false, false, true), 2) << psz;
    EXPECT_EQ(pi, nullptr);
    EXPECT_EQ(m_clVM.__eRechercheChampEx(pi, psz, false), 2) << psz;
  }
  m_clVM.SetThread(nullptr);
}

TEST_F(vmConversionChamp, ASlotDesignatesAControlByItsName) {
  // A text naming a control.
  m_clVM.__bPushStr(L"CHAMP ");
  IObjetAPCode* pi = nullptr;
  EXPECT_EQ(m_clVM.eGetChamp(m_clVM.pclGetNiveau(1), pi, 0), 1);
  EXPECT_EQ(pi, &m_clChamp);
  if (pi != nullptr) pi->vRelease();
  pi = nullptr;
  m_clVM.DepileVersNiveau(0);
  // An unknown name: 1017 with the name.
  m_clVM.__bPushStr(L"AUCUN");
  EXPECT_EQ(m_clVM.eGetChamp(m_clVM.pclGetNiveau(1), pi, 0), 2);
  EXPECT_EQ(m_clVM.pclGetErreur()->nGetUserErrorCode(), static_cast<unsigned int>(ERR_VM_MEMBRE_INCONNU));
  m_clVM.DepileVersNiveau(0);
  // A number designates no control.
  CSLevel* pcl = m_clVM.pclEmpileNiveau();
  pcl->SetTypeSimple(8, false);
  EXPECT_EQ(m_clVM.eGetChamp(pcl, pi, 0), 0);
  m_clVM.DepileVersNiveau(0);
  // An empty name when no object runs code: tolerated with option bit 1.
  m_clVM.SetObjets(nullptr, &m_clFenetre);
  m_clVM.__bPushStr(L"");
  m_clVM.pclGetErreur()->RAZ();
  EXPECT_EQ(m_clVM.eGetChamp(m_clVM.pclGetNiveau(1), pi, 2), 1);
  EXPECT_EQ(pi, nullptr);
  EXPECT_EQ(m_clVM.eGetChamp(m_clVM.pclGetNiveau(1), pi, 0), 2);
  EXPECT_EQ(m_clVM.pclGetErreur()->nGetUserErrorCode(), static_cast<unsigned int>(ERR_VM_MEMBRE_INCONNU));
  m_clVM.DepileVersNiveau(0);
}

TEST_F(vmConversionChamp, ANativeReceiverOfAControlGetsItsInterfaceHeldByTheSlot) {
  // A name converted for a receiver of a control's interface (57).
  m_clVM.__bPushStr(L"CHAMP");
  CSLevel* pcl = m_clVM.pclGetNiveau(1);
  EXPECT_EQ(m_clVM.eConvStackLevel(pcl, CTypeCommun(57), 57, 0, nullptr), CVM::CONVNIVEAU_OK);
  EXPECT_EQ(pcl->wGetTypeMasque(), 57);
  EXPECT_EQ(pcl->pGetPointeur(), static_cast<IObjetAPCode*>(&m_clChamp));
  EXPECT_EQ(m_clChamp.m_nRef, 2);
  // Purging the slot gives its reference back.
  m_clVM.DepileVersNiveau(0);
  EXPECT_EQ(m_clChamp.m_nRef, 1);
  // 123: a name that designates nothing, with nothing running, is a null
  // integer; an unknown name fails with 1017.
  m_clVM.SetObjets(nullptr, &m_clFenetre);
  m_clVM.__bPushStr(L"");
  pcl = m_clVM.pclGetNiveau(1);
  EXPECT_EQ(m_clVM.eConvStackLevel(pcl, CTypeCommun(123), 123, 0, nullptr), CVM::CONVNIVEAU_OK);
  EXPECT_EQ(pcl->wGetTypeMasque(), 8);
  EXPECT_TRUE(pcl->clGetType().bNull());
  m_clVM.DepileVersNiveau(0);
  m_clVM.__bPushStr(L"AUCUN");
  EXPECT_EQ(m_clVM.eConvStackLevel(m_clVM.pclGetNiveau(1), CTypeCommun(57), 57, 0, nullptr), CVM::CONVNIVEAU_ECHEC);
  EXPECT_EQ(m_clVM.pclGetErreur()->nGetUserErrorCode(), static_cast<unsigned int>(ERR_VM_MEMBRE_INCONNU));
  m_clVM.DepileVersNiveau(0);
}

TEST_F(vmConversionChamp, ATextGivenToAnImageMemoNamesItsImage) {
  m_clVM.__bPushStr(L"photo.png");
  CSLevel* pcl = m_clVM.pclGetNiveau(1);
  EXPECT_EQ(m_clVM.eConvStackLevel(pcl, CTypeCommun(30), 30, 0, nullptr), CVM::CONVNIVEAU_OK);
  ASSERT_EQ(pcl->wGetTypeMasque(), 30);
  EXPECT_TRUE(pcl->bProprietaire());
  const auto* pclMemo = static_cast<const CKLMemoImage*>(static_cast<CVJUnknown*>(pcl->pGetPointeur()));
  EXPECT_EQ(std::wstring(pclMemo->pszGetNomImage()), L"photo.png");
  EXPECT_EQ(pclMemo->dwGetRefCount(), 1u);
  // Purging the slot frees the memo (the leak checker watches it).
  m_clVM.DepileVersNiveau(0);
  // A number is not an image's name: the general conversion decides.
  CSLevel* pclEntier = m_clVM.pclEmpileNiveau();
  pclEntier->SetTypeSimple(8, false);
  u16 wConversion = 30;
  STOCAW stLocal;
  const STOCAW* pst = nullptr;
  EXPECT_EQ(m_clVM.__eConvTypeVornix(pclEntier, CTypeCommun(30), 30, wConversion, pst, stLocal, 0),
            CVM::CONVNIVEAU_NON_TRAITE);
  m_clVM.DepileVersNiveau(0);
}

TEST_F(vmConversionChamp, AListOfValuesBecomesTheArrayANativeReceiverAsksFor) {
  struct STCas {
    u16 wNatif;
  } const tabCas[] = {{58}, {64}, {82}};
  for (const STCas& st : tabCas) {
    CSLevel* pcl = m_clVM.pclEmpileNiveau();
    CAny* tab = CAny_KLTABANY::s_pclAlloueTableau(2);
    tab[0].__SetType(8);
    *static_cast<i32*>(tab[0].pGetValeur()) = 12;
    tab[1].__nSetString(L"34", -1, nullptr);
    pcl->SetTypeSimple(CSLevel::kTYPE_TABLEAU_ANY, true);
    pcl->SetPointeur(tab);
    pcl->Ecrit<int>(2, CSLevel::kOFFSET_MOT1);
    ASSERT_EQ(m_clVM.eConvStackLevel(pcl, CTypeCommun(st.wNatif), st.wNatif, 0, nullptr), CVM::CONVNIVEAU_OK)
        << st.wNatif;
    ASSERT_EQ(pcl->wGetTypeMasque(), st.wNatif);
    EXPECT_TRUE(pcl->bProprietaire());
    switch (st.wNatif) {
      case 58: {
        auto& cl = *static_cast<CXYStringArray<wchar_t>*>(pcl->pGetPointeur());
        ASSERT_EQ(cl.nGetNbElements(), 2);
        EXPECT_EQ(std::wstring(cl[0].pszGet()), L"12");
        EXPECT_EQ(std::wstring(cl[1].pszGet()), L"34");
        break;
      }
      case 64: {
        auto& cl = *static_cast<CKLINTArray*>(pcl->pGetPointeur());
        ASSERT_EQ(cl.nGetNbElement(), 2);
        EXPECT_EQ(cl[0], 12);
        EXPECT_EQ(cl[1], 34);
        break;
      }
      default:
        EXPECT_EQ(static_cast<CKLANYArray*>(pcl->pGetPointeur())->nGetNbElement(), 2);
        break;
    }
    // The slot frees its array (the leak checker watches it).
    m_clVM.DepileVersNiveau(0);
  }
}

}  // namespace
}  // namespace vj
