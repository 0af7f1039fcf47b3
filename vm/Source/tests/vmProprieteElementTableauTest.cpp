// Properties of the elements of an array that a component object offers:
// the language's row and column (from 1) reach the array at row - 1 and
// column - 1; the array's answers become errors (the row or column check
// for a bad index, 1056 without detail). And the indirection on a
// component object, which its element description resolves.
#include <gtest/gtest.h>

#include <map>
#include <utility>

#include "include/IObjetBase.h"
#include "include/IObjetTableau.h"
#include "tests/support/EnvironnementVM.h"
#include "tests/support/FakeClasseDINO.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/FakeValeursMachine.h"
#include "tests/support/ValeursAny.h"
#include "util/any/CAny.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/classes/CManipuleInstance.h"
#include "vm/utilities/CNomStandardPile.h"
#include "vm/module/ErrorDef0.h"
#include "vm/objects/CObjetBase.h"
#include "vm/objects/CServicesValeurVM.h"
#include "vm/objects/ICDescriptionElement.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

// A 2 x 3 array; property p of element (l, c) reads 100 p + 10 l + c until
// written; m_nReponse, when set, is every operation's answer.
class CTableauTest final : public IObjetBase, public IObjetTableau {
 public:
  int vAddRef() override { return ++m_nRef; }
  int vRelease() override { return --m_nRef; }  // the test owns it
  IObjetBase* vpiGetObjetBase() override {
    vAddRef();
    return this;
  }
  IObjetTableau* vpiGetIObjetTableau() override {
    vAddRef();
    return this;
  }
  int vnGetNbLigneTableau() override { return 2; }
  int vnGetNbColonneTableau() override { return 3; }
  unsigned int veGetProprieteElementTableau(int l, int c, int p, CAny& cl) override {
    m_stDernier = {l, c};
    if (m_nReponse != 0) return m_nReponse;
    auto it = m_tabValeur.find({l, c});
    cl = test::AnyEntier(8, it != m_tabValeur.end() ? it->second : 100 * p + 10 * l + c);
    return 0;
  }
  unsigned int veSetProprieteElementTableau(int l, int c, int, const CAny& cl) override {
    m_stDernier = {l, c};
    if (m_nReponse != 0) return m_nReponse;
    int n = 0;
    cl.nGetINT(&n);
    m_tabValeur[{l, c}] = n;
    return 0;
  }
  int m_nRef = 1;
  unsigned int m_nReponse = 0;
  std::pair<int, int> m_stDernier{-1, -1};
  std::map<std::pair<int, int>, int> m_tabValeur;
};

class vmProprieteElementTableau : public ::testing::Test {
 protected:
  vmProprieteElementTableau() { m_clObjet.m_piTableau = &m_clTableau; }
  ~vmProprieteElementTableau() override {
    m_vm->DepileVersNiveau(0);
    m_pclObjet->vRelease();
  }
  void PushI4(i32 n) {
    CSLevel* pcl = m_vm->pclEmpileNiveau();
    pcl->SetTypeSimple(8, false);
    pcl->Ecrit<i32>(n);
  }
  // The object, then the row and the column.
  void Empile(int nLigne, int nColonne) {
    m_pclObjet->vAddRef();
    CSLevel* pcl = m_vm->pclEmpileNiveau();
    pcl->__Vide();
    pcl->EmpileObjetDINO(m_pclObjet);
    PushI4(nLigne);
    PushI4(nColonne);
  }
  unsigned nErreur() { return m_vm->pclGetErreur()->nGetUserErrorCode(); }

  test::CFakeStrMemAlloc m_clAllocateur;
  test::CInstalleStrMemAlloc m_clInstalle{&m_clAllocateur};
  test::CInstalleServicesValeur m_clInstalleServices{&gclServicesValeurVM};  // native objects end with their slot
  test::CEnvironnementVM m_env;
  test::CVMTenue m_vm{m_env.pclCreeProjet()};
  CTableauTest m_clTableau;
  // A "Grille2D" object: its accessor "Lignes" (number 0) is the array.
  test::CComposanteTST m_clTST;
  test::CObjetTST m_clObjet{m_clTST.pclClasse(1)};
  CObjetDINO* m_pclObjet = m_clObjet.pclDINO();
};

constexpr int kACCESSEUR = 0;

TEST_F(vmProprieteElementTableau, RowOneColumnOneIsAskedAsZeroZero) {
  Empile(1, 1);
  ASSERT_TRUE(m_vm->__EmpileProprieteElementTableau(kACCESSEUR, 7, 0)) << nErreur();
  EXPECT_EQ(m_clTableau.m_stDernier, std::make_pair(0, 0));
  ASSERT_EQ(m_vm->nGetNbNiveaux(), 1) << "the object and the indices gave way to the value";
  EXPECT_EQ(m_vm->pclGetNiveau(1)->Lit<i32>(), 700);
  m_vm->DepileVersNiveau(0);
  // Written: the value below the object, converted to the type, popped.
  PushI4(55);
  Empile(2, 3);
  ASSERT_TRUE(m_vm->__AffecteProprieteElementTableau(kACCESSEUR, 7, 8, 0)) << nErreur();
  EXPECT_EQ(m_clTableau.m_stDernier, std::make_pair(1, 2));
  EXPECT_EQ(m_clTableau.m_tabValeur[std::make_pair(1, 2)], 55);
  EXPECT_EQ(m_vm->nGetNbNiveaux(), 0);
  EXPECT_EQ(m_clTableau.m_nRef, 1) << "every accessor reference given back";
}

TEST_F(vmProprieteElementTableau, TheArraysAnswersBecomeErrors) {
  struct {
    unsigned int nReponse;
    int nLigne, nColonne;
    unsigned int nErreur;
  } const tabCas[] = {
      {0x80000006u, 5, 1, ERR_VM_TABLEAU_INDICE},  // row 5 of 2
      {0x80000007u, 1, 9, ERR_VM_TABLEAU_INDICE},  // column 9 of 3
      {0x80000005u, 1, 1, ERR_VM_PROPRIETE},       // no detail
  };
  for (const auto& cas : tabCas) {
    m_clTableau.m_nReponse = cas.nReponse;
    m_vm->pclGetErreur()->RAZ();
    Empile(cas.nLigne, cas.nColonne);
    EXPECT_FALSE(m_vm->__EmpileProprieteElementTableau(kACCESSEUR, 7, 0));
    EXPECT_EQ(nErreur(), cas.nErreur) << std::hex << cas.nReponse;
    m_vm->DepileVersNiveau(0);
  }
  // A failure with its error filled keeps it.
  m_clTableau.m_nReponse = 0x80000001u;
  m_vm->pclGetErreur()->SetUserError(&gstMyModuleInfo0, 1150);
  PushI4(1);
  Empile(1, 1);
  EXPECT_FALSE(m_vm->__AffecteProprieteElementTableau(kACCESSEUR, 7, 8, 0));
  EXPECT_EQ(nErreur(), 1150u);
  EXPECT_EQ(m_vm->nGetNbNiveaux(), 0);
  // No component object below the indices.
  m_vm->pclGetErreur()->RAZ();
  PushI4(3);
  PushI4(1);
  PushI4(1);
  EXPECT_FALSE(m_vm->__EmpileProprieteElementTableau(kACCESSEUR, 7, 0));
  EXPECT_EQ(nErreur(), 1056u);
  EXPECT_EQ(m_clTableau.m_nRef, 1);
}

// A base object whose element description gives a value object for the key
// "clé" (any other key: nothing).
class CObjetTrouve final : public CObjetBase {
 public:
  int eGetType() override { return TYPE_VARIABLE; }
  unsigned short vwGetFullType(CVM*) override { return 8; }
};
class CDescriptionCle final : public ICDescriptionElement {
 public:
  void vAddRef() override {}
  void vRelease() override {}
  const wchar_t* vpszGetNom() override { return L"Elements"; }
  CObjetDefinitionType* vpclGetDefinitionDeclaration() override { return nullptr; }
  bool vbRemplitDefinition(CConstructeurDefinitionType&) override { return false; }
  CGeneriqueObjet* vpclResoutElement(CSLevel* pclCle, CVM*, CXError* pclErreur) override {
    CXYString<wchar_t> s;
    if (pclCle->eGetStringAU(s, pclErreur) != 0) return nullptr;
    m_sCle = s.pszGet() != nullptr ? s.pszGet() : L"";
    if (m_sCle != L"clé") {
      pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_ELEMENT_INCONNU, m_sCle.c_str());
      return nullptr;
    }
    m_pclTrouve->vAddRef();
    return m_pclTrouve;
  }
  std::wstring m_sCle;
  CObjetTrouve* m_pclTrouve = new CObjetTrouve();
};
class CDescriptionTest final : public IObjetBase {
 public:
  int vAddRef() override { return ++m_nRef; }
  int vRelease() override { return --m_nRef; }
  ICDescriptionElement* vpiGetICDescriptionElement() override { return &m_clCle; }
  int m_nRef = 1;
  CDescriptionCle m_clCle;
};

TEST_F(vmProprieteElementTableau, AnIndirectionOnAComponentObjectAsksItsElementDescription) {
  CDescriptionTest clDescription;
  m_clObjet.m_clComposante.m_piObjetBase = &clDescription;
  for (const wchar_t* psz : {L"clé", L"autre"}) {
    m_vm->__bPushStr(psz);
    m_pclObjet->vAddRef();
    CSLevel* pcl = m_vm->pclEmpileNiveau();
    pcl->__Vide();
    pcl->EmpileObjetDINO(m_pclObjet);
    CGeneriqueObjet* pclResultat = m_vm->__pclGetIndirection();
    EXPECT_EQ(clDescription.m_clCle.m_sCle, psz);
    if (std::wstring(psz) == L"clé") {
      EXPECT_EQ(pclResultat, clDescription.m_clCle.m_pclTrouve);
      EXPECT_EQ(m_vm->nGetNbNiveaux(), 0) << "both slots popped";
    } else {
      EXPECT_EQ(pclResultat, nullptr);
      EXPECT_EQ(nErreur(), static_cast<unsigned>(ERR_VM_ELEMENT_INCONNU));
    }
    if (pclResultat != nullptr) pclResultat->vRelease();
    m_vm->DepileVersNiveau(0);
  }
  EXPECT_EQ(clDescription.m_nRef, 1) << "the base object given back";
  m_clObjet.m_clComposante.m_piObjetBase = nullptr;
  clDescription.m_clCle.m_pclTrouve->vRelease();
}

// A member asked of a component object is its attribute: a missing one
// fails with the component's own answer, never the class member error.
TEST_F(vmProprieteElementTableau, AMissingAttributeOfAComponentObjectIsNoMissingMember) {
  // A "Dossier" object, whose accessor "Attributs" knows no attribute.
  test::CObjetTST clDossier(m_clTST.pclClasse(2));
  clDossier.m_bAttributs = true;
  CObjetDINO* pclDossier = clDossier.pclDINO();
  CManipuleInstance cl;
  cl.SetObjetDINO(pclDossier);
  m_vm->pclGetErreur()->RAZ();
  EXPECT_FALSE(m_vm->__bFindMembre(&cl, CNomStandardPile(L"Absent")));
  EXPECT_NE(nErreur(), static_cast<unsigned>(ERR_VM_MEMBRE_COMPOSEE));
  ASSERT_FALSE(clDossier.m_tabJournal.empty());
  EXPECT_EQ(clDossier.m_tabJournal.back(), L"attribut Absent");
  cl.bLibereReferenceInstance(m_vm.pcl());
  pclDossier->vRelease();
}

}  // namespace
}  // namespace vj
