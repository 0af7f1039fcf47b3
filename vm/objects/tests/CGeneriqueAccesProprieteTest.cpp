// Property paths: the steps built from names (standard properties, elements
// by indices, members of a class), reading and writing along a path, the
// capability bits, the property bindings, and the defaults of the FOR EACH
// iterators.
#include "vm/objects/CGeneriqueAccesPropriete.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/support/FakeClasses.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "util/errors/CXError.h"
#include "vm/Source/VMstack.h"
#include "vm/arrays/CObjetTableau.h"
#include "vm/module/ErrorDef0.h"
#include "vm/objects/CGeneriquePourTout.h"
#include "vm/objects/CLiaisonCommun.h"
#include "vm/types/CKLCommunArray.h"
#include "vm/utilities/CNomStandardPile.h"
#include "vm/variables/CVariable.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

using test::CObjetTest;

// A structure value: its integer members by name, each reached as a new
// value object.
class CObjetMembres : public CObjetBase {
 public:
  // The map is moved in, and its keys are the only members the structure has: a lookup never adds
  // one.
  explicit CObjetMembres(std::map<std::wstring, i32> tab) : m_tab(std::move(tab)) {}
  int eGetType() override { return TYPE_STRUCTURE_DYNAMIQUE; }
  unsigned short vwGetFullType(CVM*) override { return 36; }
  // Returns a new member object that the caller must release, or null with ERR_VM_MEMBRE when the
  // name is not in the map. The name is compared exactly, case included. The error object may be
  // null, in which case the failure is silent.
  CGeneriqueObjet* vpclGetSousElementNom(const CNomStandard& clNom, CVM*, CXError* pclErreur) override {
    auto it = m_tab.find(clNom.pszGetNom());
    if (it == m_tab.end()) {
      if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_MEMBRE, L"", L"", 0);
      return nullptr;
    }
    auto* pcl = new CMembre(this, it->first);
    return pcl;
  }
  std::map<std::wstring, i32> m_tab;

 private:
  // One member: reads and writes the structure's integer.
  class CMembre : public CObjetBase {
   public:
    // Holds a reference on the structure, so a member object may outlive the caller's own hold on
    // it. Without it, m_pcl would dangle once the structure was released.
    CMembre(CObjetMembres* pcl, std::wstring sNom) : m_pcl(pcl), m_sNom(std::move(sNom)) { m_pcl->vAddRef(); }
    ~CMembre() override { m_pcl->vRelease(); }
    int eGetType() override { return TYPE_VARIABLE; }
    unsigned short vwGetFullType(CVM*) override { return 8; }
    bool vbEmpile(CSLevel* pclNiveau, CVM*, CXError*, int) override {
      pclNiveau->SetTypeSimple(8, false);
      // operator[] would insert a missing name as 0, but a member is only built for a key that was
      // found, so this reads an existing entry.
      pclNiveau->Ecrit<i32>(m_pcl->m_tab[m_sNom]);
      return true;
    }
    // Reads the level as an i32 without looking at its type, so the caller must have put a 4-byte
    // integer there.
    bool vbAffecte(CSLevel* pclNiveau, CVM*, CXError*, int) override {
      m_pcl->m_tab[m_sNom] = pclNiveau->Lit<i32>();
      return true;
    }

   private:
    CObjetMembres* m_pcl;
    std::wstring m_sNom;
  };
};

// An array value: its elements by index (from 1).
class CObjetTableauTest : public CObjetBase {
 public:
  // The array owns one reference on each element placed in m_tab. An element taken out of the
  // vector must therefore be released by whoever removes it.
  ~CObjetTableauTest() override {
    for (CGeneriqueObjet* pcl : m_tab) pcl->vRelease();
  }
  int eGetType() override { return TYPE_TABLEAU; }
  unsigned short vwGetFullType(CVM*) override { return CTypeCommun::kTYPE_TABLEAU_DYN; }
  // Only the first index is used, whatever the count. Indices start at 1: with two elements, 2
  // gives m_tab[1], while 0 and 3 fail with ERR_VM_SOUS_ELEMENT.
  CGeneriqueObjet* vpclGetSousElementIndice(CIndiceSubElem& clIndices, CVM* pclVM, CXError* pclErreur) override {
    m_tabIndices.push_back(clIndices.nGetNb());
    int n = 0;
    // The order matters: n is compared with the bounds only once the index has been read as an
    // integer.
    if (!clIndices.bGetIndiceEntier(0, n, pclVM, pclErreur) || n < 1 || n > static_cast<int>(m_tab.size())) {
      if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_SOUS_ELEMENT);
      return nullptr;
    }
    // The caller releases what it receives, so the element gets an extra reference here. Without
    // it, the first access would use up the array's own.
    m_tab[n - 1]->vAddRef();
    return m_tab[n - 1];
  }
  std::vector<CGeneriqueObjet*> m_tab;
  std::vector<int> m_tabIndices;  // index counts asked
};

// The step of a member of a structure class.
class CEtapeMembre : public CGeneriqueAccesPropriete {
 public:
  explicit CEtapeMembre(const wchar_t* psz) : m_sNom(psz) {}
  // The type is fixed and needs no object: the map holds only i32 values.
  void __vRemplitType(CTypeCommun& cl, signed char) override { cl = CTypeCommun::TypeI4; }
  // Asks the object for its member by name, and so works on any value that answers
  // vpclGetSousElementNom. The result comes with a reference to release, or is null with the
  // object's own error.
  CGeneriqueObjet* __vpiGetObjet(CGeneriqueObjet* pcl, CVM* pclVM, CXError* pclErreur) override {
    return pcl->vpclGetSousElementNom(CNomStandardPile(m_sNom.c_str()), pclVM, pclErreur);
  }
  bool __vbEmpile(CGeneriqueObjet* pcl, CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) override {
    // The member object lives only for this one access: it is obtained, pushed and released, also
    // when the push fails.
    CGeneriqueObjet* pclMembre = __vpiGetObjet(pcl, pclVM, pclErreur);
    const bool b = pclMembre != nullptr && pclMembre->vbEmpile(pclNiveau, pclVM, pclErreur, 0);
    if (pclMembre != nullptr) pclMembre->vRelease();
    return b;
  }
  bool __vbAffecte(CGeneriqueObjet* pcl, CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) override {
    // Writing goes through a temporary member object too. The value survives its release because
    // the member writes into the structure's map, not into itself.
    CGeneriqueObjet* pclMembre = __vpiGetObjet(pcl, pclVM, pclErreur);
    const bool b = pclMembre != nullptr && pclMembre->vbAffecte(pclNiveau, pclVM, pclErreur, 0);
    if (pclMembre != nullptr) pclMembre->vRelease();
    return b;
  }
  // Declares the step as not writable although __vbAffecte works. This lets a test tell the
  // capability bits apart from what a write really does.
  bool __vbEcriture() override { return false; }
  // Accepts no name after a member, so a path cannot be extended past this step.
  CGeneriqueAccesPropriete* __vpclAjoutePropriete(const CNomStandard&, EOperateurPropriete, CVM*,
                                                  CXError*) override {
    return nullptr;
  }

 private:
  std::wstring m_sNom;
};

class CClasseMembres : public test::CClasseDeuxMembres {
 public:
  using CClasseDeuxMembres::CClasseDeuxMembres;
  // Builds a step for whatever name is given, without checking that the class has such a member. A
  // wrong name would only show when a walk asks the object for it.
  CGeneriqueAccesPropriete* pclConstruitPropriete(const CNomStandard& clNom, EOperateurPropriete, CVM*,
                                                  CXError*) override {
    return new CEtapeMembre(clNom.pszGetNom());
  }
};

class CGeneriqueAccesProprieteTest : public test::CTestAllocateurCompte {
 protected:
  // The live counts are checked before the base class closes its own accounting. A test that
  // forgets a release of a value or a description therefore fails here, after its body.
  void TearDown() override {
    EXPECT_EQ(CObjetTest::nVivants(), 0);
    EXPECT_EQ(test::nDescriptionsVivantes(), 0);
    CTestAllocateurCompte::TearDown();
  }
  // Returns an integer object with one reference, which the caller releases or hands over to a
  // container.
  static CObjetTest* pclEntier(i32 n) {
    auto* pcl = new CObjetTest();
    pcl->m_clValeur.SetTypeSimple(8, false);
    pcl->m_clValeur.Ecrit<i32>(n);
    return pcl;
  }
  CXError m_clErreur{&gstMyModuleInfo0};
};

TEST_F(CGeneriqueAccesProprieteTest, AnIndexThenAMemberOfADynamicArrayOfStructures) {
  auto* pclClasse = new CClasseMembres(L"S");
  auto* pclTableau = new CObjetTableau(CObjetTableau::ARRAY_EXPLICITE);
  CTypeCommun clElement(36);
  clElement.SetTypeStructure(pclClasse);
  pclTableau->SetTypeElement(clElement);
  CTypeCommun clType(CTypeCommun::kTYPE_TABLEAU_DYN);
  clType.SetTypeStructure(pclTableau);

  // The path is built from the type alone: no array object exists yet. The array description
  // supplies the element type, which is how the step can report 36 below.
  CGeneriqueAccesPropriete* pclChaine =
      CGeneriqueAccesPropriete::s_pclConstruitPropriete(clType, CNomStandardPile(L"[2]"), EOperateurPropriete::INDICES,
                                                        nullptr, &m_clErreur);
  ASSERT_NE(pclChaine, nullptr);
  auto* pclIndice = dynamic_cast<CAccesProprieteIndice*>(pclChaine);
  ASSERT_NE(pclIndice, nullptr);
  EXPECT_EQ(pclIndice->nGetNb(), 1);
  EXPECT_EQ(pclIndice->clGetTypeElement().wGetType(), 36);
  // The list of names ends with a null pointer. Each name extends the path after the index step.
  const wchar_t* tabNoms[] = {L"N", nullptr};
  ASSERT_TRUE(pclChaine->bEtablitLiaisonChaine(tabNoms, nullptr, nullptr, &m_clErreur));
  ASSERT_NE(dynamic_cast<CEtapeMembre*>(pclChaine->pclGetSuivant()), nullptr);
  // The name of a step is the whole path up to it, not just its own part.
  EXPECT_STREQ(pclChaine->pclGetSuivant()->pszGetNom(), L"[2].N");
  // The writing bit is absent, in line with the false that CEtapeMembre::__vbEcriture returns for
  // the last step.
  EXPECT_EQ(pclChaine->nGetCapacite(), CGeneriqueAccesPropriete::kCAPACITE_LECTURE);
  CTypeCommun clLu;
  pclChaine->RemplitType(clLu, 0);
  EXPECT_EQ(clLu.wGetType(), 8);

  auto* pclValeurs = new CObjetTableauTest();
  // Different values in the two elements show which one is reached: [2].N must read 20, not 10.
  // The array takes over the creation references.
  pclValeurs->m_tab = {new CObjetMembres({{L"N", 10}}), new CObjetMembres({{L"N", 20}})};
  CSLevel cl;
  // The -1 asks for no further index on the value reached; index 0 or more would go down into one
  // of its sub-elements.
  ASSERT_TRUE(pclChaine->bEmpile(pclValeurs, -1, &cl, nullptr, &m_clErreur));
  EXPECT_EQ(cl.Lit<i32>(), 20);
  cl.SetTypeSimple(8, false);
  cl.Ecrit<i32>(21);
  // The write succeeds even though the path reports reading only: the capability bits inform the
  // caller and do not block the access.
  ASSERT_TRUE(pclChaine->bAffecte(pclValeurs, -1, &cl, nullptr, &m_clErreur));
  EXPECT_EQ(static_cast<CObjetMembres*>(pclValeurs->m_tab[1])->m_tab[L"N"], 21);
  // The object a step does not reach ends the walk.
  pclValeurs->m_tab.back()->vRelease();
  // The pointer must leave the vector once released, or the array's destructor would release it a
  // second time. With one element left, index 2 is out of range.
  pclValeurs->m_tab.pop_back();
  EXPECT_FALSE(pclChaine->bEmpile(pclValeurs, -1, &cl, nullptr, &m_clErreur));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1151u);
  EXPECT_FALSE(pclChaine->bEmpile(nullptr, -1, &cl, nullptr, &m_clErreur));
  // A count of 1 after two successful walks and two failed ones shows that none of them kept a
  // reference on the starting object.
  EXPECT_EQ(pclValeurs->nGetCompteur(), 1);
  pclValeurs->vRelease();
  // The first step owns the following ones, so this single release ends the whole path.
  EXPECT_EQ(pclChaine->Release(), 0);
  clType.Init();
  clElement.Init();
}

TEST_F(CGeneriqueAccesProprieteTest, BracketedNamesInARowGoToOneIndexStep) {
  auto* pclTableau = new CObjetTableau(CObjetTableau::ARRAY_EXPLICITE);
  pclTableau->SetTypeElement(CTypeCommun::TypeI4);
  CTypeCommun clType(CTypeCommun::kTYPE_TABLEAU_DYN);
  clType.SetTypeStructure(pclTableau);
  CGeneriqueAccesPropriete* pclChaine = CGeneriqueAccesPropriete::s_pclConstruitPropriete(
      clType, CNomStandardPile(L"[1]"), EOperateurPropriete::INDICES, nullptr, &m_clErreur);
  ASSERT_NE(pclChaine, nullptr);
  const wchar_t* tabNoms[] = {L"[3]", nullptr};
  ASSERT_TRUE(pclChaine->bEtablitLiaisonChaine(tabNoms, nullptr, nullptr, &m_clErreur));
  EXPECT_EQ(pclChaine->pclGetSuivant(), nullptr);
  auto* pclIndice = static_cast<CAccesProprieteIndice*>(pclChaine);
  // Both bracketed names are now in the same step: position 0 holds 1 and position 1 holds 3. That
  // is why there is no following step.
  ASSERT_EQ(pclIndice->nGetNb(), 2);
  int n = 0;
  ASSERT_TRUE(pclIndice->bGetIndiceEntier(1, n, nullptr, nullptr));
  EXPECT_EQ(n, 3);
  // An index step over a type that is no array, or a malformed name: none.
  EXPECT_EQ(CGeneriqueAccesPropriete::s_pclConstruitPropriete(CTypeCommun::TypeI4, CNomStandardPile(L"[1]"),
                                                              EOperateurPropriete::INDICES, nullptr, &m_clErreur),
            nullptr);
  EXPECT_EQ(CGeneriqueAccesPropriete::s_pclConstruitPropriete(clType, CNomStandardPile(L"[x]"),
                                                              EOperateurPropriete::INDICES, nullptr, &m_clErreur),
            nullptr);
  pclChaine->Release();
}

TEST_F(CGeneriqueAccesProprieteTest, StandardStepsReadAndWriteThroughTheSelectedProperty) {
  // A point variable: its X and Y are standard properties 39 and 40.
  i32 tab[2] = {4, 9};
  CTypeCommun clPoint(150);
  // The variable works directly on tab, without a copy, so the write of -5 below can be checked in
  // tab[1].
  auto* pclVariable = CVariable::s_pclCreeVarTemp(clPoint, tab, nullptr, nullptr, 0);
  CGeneriqueAccesPropriete* pclY = CGeneriqueAccesPropriete::s_pclConstruitPropriete(
      clPoint, CNomStandardPile(L"y"), EOperateurPropriete::PROPRIETE, nullptr, &m_clErreur);
  ASSERT_NE(pclY, nullptr);
  // A null list adds no name and still succeeds, leaving a path of one step.
  ASSERT_TRUE(pclY->bEtablitLiaisonChaine(nullptr, nullptr, nullptr, &m_clErreur));
  EXPECT_EQ(pclY->nGetCapacite(),
            CGeneriqueAccesPropriete::kCAPACITE_LECTURE | CGeneriqueAccesPropriete::kCAPACITE_ECRITURE);
  CSLevel cl;
  ASSERT_TRUE(pclY->bEmpile(pclVariable, -1, &cl, nullptr, &m_clErreur));
  EXPECT_EQ(cl.Lit<i32>(), 9);
  EXPECT_FALSE(pclVariable->vbPropriete());  // selected for one access only
  cl.SetTypeSimple(8, false);
  cl.Ecrit<i32>(-5);
  ASSERT_TRUE(pclY->bAffecte(pclVariable, -1, &cl, nullptr, &m_clErreur));
  EXPECT_EQ(tab[1], -5);
  // The object already standing for a property refuses a second one.
  ASSERT_TRUE(pclVariable->vbSetProperty(39, nullptr));
  EXPECT_FALSE(pclY->bEmpile(pclVariable, -1, &cl, nullptr, &m_clErreur));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1096u);
  // The selection made by hand must be cancelled before the variable is used again, since the
  // refused access did not clear it.
  pclVariable->vAnnulePropriete();
  // Its object is a copy that stands for the property.
  CGeneriqueObjet* pcl = static_cast<CAccesProprieteStandard*>(pclY)->__vpiGetObjet(pclVariable, nullptr, nullptr);
  ASSERT_NE(pcl, nullptr);
  EXPECT_TRUE(pcl->vbPropriete());
  pcl->vRelease();
  CTypeCommun clType;
  pclY->RemplitType(clType, 0);
  EXPECT_EQ(clType.wGetType(), 8);
  pclY->Release();

  // An unknown name is user error 1180 with the name.
  EXPECT_EQ(CGeneriqueAccesPropriete::s_pclConstruitPropriete(clPoint, CNomStandardPile(L"Profondeur"),
                                                              EOperateurPropriete::PROPRIETE, nullptr, &m_clErreur),
            nullptr);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1180u);
  EXPECT_NE(std::wstring(m_clErreur.pszGetUserMessage()).find(L"Profondeur"), std::wstring::npos);
  pclVariable->vRelease();
}

TEST_F(CGeneriqueAccesProprieteTest, AStepOnNoPropertyIsTheObjectItselfAndIndexZeroItsFirstElement) {
  // Family 2 has no default property: the empty name stands for the object.
  CGeneriqueAccesPropriete* pcl = CGeneriqueAccesPropriete::s_pclConstruitPropriete(
      CNomStandardPile(L""), EOperateurPropriete::PROPRIETE, FAMILLEPROP_VM, &m_clErreur);
  ASSERT_NE(pcl, nullptr);
  // -1 is the number of a step that selects no property.
  EXPECT_EQ(static_cast<CAccesProprieteStandard*>(pcl)->nGetNumero(), -1);
  EXPECT_FALSE(pcl->__vbValeur());
  auto* pclValeur = pclEntier(12);
  CSLevel cl;
  ASSERT_TRUE(pcl->bEmpile(pclValeur, -1, &cl, nullptr, &m_clErreur));
  EXPECT_EQ(cl.Lit<i32>(), 12);
  // The level still has the integer type left by the read, so only its value is replaced.
  cl.Ecrit<i32>(13);
  ASSERT_TRUE(pcl->bAffecte(pclValeur, -1, &cl, nullptr, &m_clErreur));
  EXPECT_EQ(pclValeur->m_clValeur.Lit<i32>(), 13);
  CTypeCommun clType;
  pcl->RemplitType(clType, 0);
  // The path was built from a property family, with no value type, so it has none to report.
  EXPECT_EQ(clType.wGetType(), 0);
  pclValeur->vRelease();

  // Index 0 reads sub-element 1 of what the last step reaches.
  auto* pclTableau = new CObjetTableauTest();
  pclTableau->m_tab = {pclEntier(5), pclEntier(6)};
  ASSERT_TRUE(pcl->bEmpile(pclTableau, 0, &cl, nullptr, &m_clErreur));
  EXPECT_EQ(cl.Lit<i32>(), 5);
  // The optional index counts from 0 while the array counts from 1: index 1 asks for element 2,
  // worth 6, and index 2 asks for element 3, which does not exist.
  ASSERT_TRUE(pcl->bEmpile(pclTableau, 1, &cl, nullptr, &m_clErreur));
  EXPECT_EQ(cl.Lit<i32>(), 6);
  EXPECT_FALSE(pcl->bEmpile(pclTableau, 2, &cl, nullptr, &m_clErreur));
  EXPECT_EQ(pclTableau->nGetCompteur(), 1);
  pclTableau->vRelease();
  pcl->Release();
}

TEST_F(CGeneriqueAccesProprieteTest, PropertyBindingsUseTheBoundElementsObject) {
  CGeneriqueAccesPropriete* pclChaine = CGeneriqueAccesPropriete::s_pclConstruitPropriete(
      CNomStandardPile(L""), EOperateurPropriete::PROPRIETE, FAMILLEPROP_VM, nullptr);
  auto* pclLiaison = new CProprieteLiaison(pclChaine);
  // Released only after the binding has taken its own reference. The pointer stays usable below
  // for as long as the binding lives.
  pclChaine->Release();  // the binding keeps it
  EXPECT_EQ(pclChaine->nGetCompteur(), 1);
  auto* pclElement = new CLiaisonCommun();
  auto* pclValeur = pclEntier(31);
  pclElement->SetObjetLiaison(pclValeur);
  pclLiaison->SetElement(pclElement);
  pclElement->Release();
  CSLevel cl;
  // With no object given, the binding falls back on the one held by its element, which reads 31.
  EXPECT_TRUE(pclLiaison->bEmpile(nullptr, -1, &cl, nullptr, &m_clErreur));
  EXPECT_EQ(cl.Lit<i32>(), 31);
  auto* pclAutre = pclEntier(32);
  // An object passed explicitly takes precedence over the bound one: 32 is read, not 31.
  EXPECT_TRUE(pclLiaison->bEmpile(pclAutre, -1, &cl, nullptr, &m_clErreur));
  EXPECT_EQ(cl.Lit<i32>(), 32);
  cl.Ecrit<i32>(33);
  // The value 33 goes to the bound object, since no other is given.
  EXPECT_TRUE(pclLiaison->bAffecte(nullptr, -1, &cl, nullptr, &m_clErreur));
  EXPECT_EQ(pclValeur->m_clValeur.Lit<i32>(), 33);
  pclAutre->vRelease();
  // Gives back the test's own reference only. The element still holds the object until the binding
  // is deleted, and the live count in TearDown checks that it then goes away.
  pclValeur->vRelease();
  delete pclLiaison;  // releases the path and the element, which releases the object
}

TEST_F(CGeneriqueAccesProprieteTest, TheDefaultsOfTheIterators) {
  // The smallest concrete iterator: it ends at once in both directions of control, so everything
  // tested below comes from the base class.
  struct CParcours : CGeneriquePourTout {
    using CGeneriquePourTout::CGeneriquePourTout;
    int vePremier(CVM*, CXError*) override { return PARCOURS_FIN; }
    int veSuivant(CVM*, CXError*) override { return PARCOURS_FIN; }
  };
  STInfoInitParcours st;
  st.nOptions = 0x20;
  CParcours cl(nullptr, st);
  EXPECT_EQ(cl.nGetOptions(), 0x20u);
  EXPECT_FALSE(cl.vbAutoriseCondition());
  CSLevel clNiveau;
  // Without an error object the refusal is only the false result.
  EXPECT_FALSE(cl.vbEmpileValeurCourant(&clNiveau, nullptr, nullptr));
  EXPECT_FALSE(cl.vbEmpileValeurValide(&clNiveau, nullptr, &m_clErreur));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1150u);
  EXPECT_FALSE(cl.vbAffecteElementCourant(&clNiveau, nullptr, &m_clErreur));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1149u);
  EXPECT_EQ(cl.vpiGetElementCourant(nullptr), nullptr);
  // The default hands back the number it was given.
  EXPECT_EQ(cl.vnGetIterateur(4), 4);
  // The default key is the position itself, pushed as a plain integer that the level does not own.
  ASSERT_TRUE(cl.vbEmpileCleCourant(7, &clNiveau, nullptr, nullptr));
  EXPECT_EQ(clNiveau.wGetType(), 8);
  EXPECT_FALSE(clNiveau.bProprietaire());
  EXPECT_EQ(clNiveau.Lit<i32>(), 7);
  EXPECT_EQ(cl.vnGetIndiceElementCourant(), -1);
  EXPECT_FALSE(cl.vbTableauAssociatifCourant(nullptr));
  EXPECT_TRUE(cl._vbAvantLiberation(nullptr));
}

}  // namespace
}  // namespace vj
