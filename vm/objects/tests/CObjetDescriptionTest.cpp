// The reflection objects handed to the language: the definition object
// (its name, its type word by mode, the comparison with a text, equality by
// definition) and the descriptions of methods, properties and members
// (names, declaring and own definitions, empty ones).
#include "vm/objects/CObjetDescription.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/support/FakeClasses.h"
#include "tests/support/ClassesAssemblees.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/ValeursAny.h"
#include "util/any/CAny.h"
#include "util/strings/CXYString.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/Source/VMstack.h"
#include "vm/arrays/CObjetTableau.h"
#include "vm/components/CClasseDINO.h"
#include "vm/types/CTypeCommun.h"
#include "vm/classes/CClassElem.h"
#include "vm/classes/CInfoPropriete.h"
#include "vm/utilities/CNomStandardPile.h"
#include "vm/objects/CObjetDescriptionTacheParallele.h"
#include "vm/code/CDelegue.h"
#include "vm/code/CObjetProcedure.h"
#include "vm/objects/COperationReflexion.h"
#include "include/IObjetCollectionCle.h"
#include "include/IObjetDefinitionType.h"
#include "vm/classes/CDefinitionTypeClasse.h"
#include "vm/classes/CKLClass.h"
#include "vm/context/CContexteExecution.h"
#include "vm/types/CDefinitionTypeNatif.h"
#include "vm/objects/CObjetDefinitionType.h"
#include "vm/objects/CObjetDefinitionTypeKL.h"
#include "vm/objects/ICDefinitionType.h"

namespace vj {
namespace {

// The machine's definitions: a class named Client (by name, uncounted),
// made by the class loader from assembled text; and a native type's
// (counted, its type word by mode: 16 in mode 3).
class CClasseClient {
 public:
  CClasseClient() {
    // A failed load is reported without stopping the constructor. It then shows as a null
    // pclDefinition(), which is why the tests check that pointer before they use it.
    EXPECT_TRUE(m_clClasses.bCharge(".classe Client code=0x500\n.membre Nom I4\n", nullptr)) << m_clClasses.sErreur();
  }
  ICDefinitionType* pclDefinition() {
    // A name the loader does not know gives null here and not a crash. The caller gets the class's
    // own definition and has nothing to release.
    CKLClass* pcl = m_clClasses.pclClasse(L"Client");
    return pcl != nullptr ? pcl->pclGetDefinitionType() : nullptr;
  }

 private:
  // Must stay declared before m_clClasses, which is built from a reference to it: members are
  // built in this order and destroyed in the reverse one.
  CContexteExecution m_ctx;
  test::CClassesAssemblees m_clClasses{m_ctx};
};
constexpr int kTYPE_NATIF_COMPTE = 110;

// A property description declared by a definition object, of no type of
// its own unless one is given.
class CProprieteTest final : public ICDescriptionPropriete {
 public:
  void vAddRef() override { ++m_nRef; }
  // Releasing counts down and deletes nothing, so the object can live on the test's stack and its
  // count can still be read after the last holder has gone.
  void vRelease() override { --m_nRef; }
  const wchar_t* vpszGetNom() override { return L"Age"; }
  // Handed out without adding a reference. Whoever passes the pointer on to a caller that releases
  // it has to add one.
  CObjetDefinitionType* vpclGetDefinitionDeclaration() override { return m_pclDeclaration; }
  bool vbRemplitDefinition(CConstructeurDefinitionType& cl) override {
    // False leaves the builder as it came. This is the path that makes GetObjetDefinition answer
    // with an empty definition.
    if (m_pclType == nullptr) return false;
    cl.SetDefinition(m_pclType);
    return true;
  }
  // Starts at 1 for the test itself, so 2 means one outside holder and a return to 1 means that
  // holder let go.
  int m_nRef = 1;
  CObjetDefinitionType* m_pclDeclaration = nullptr;
  CObjetDefinitionType* m_pclType = nullptr;
};

// A member and a method description of given names, counted.
class CMembreTest final : public ICDescriptionMembre {
 public:
  explicit CMembreTest(const wchar_t* psz) : m_pszNom(psz) {}
  void vAddRef() override { ++m_nRef; }
  void vRelease() override { --m_nRef; }
  const wchar_t* vpszGetNom() override { return m_pszNom; }
  // A member with neither a declaring definition nor a type: the collection test needs its name
  // and its count, nothing else.
  CObjetDefinitionType* vpclGetDefinitionDeclaration() override { return nullptr; }
  bool vbRemplitDefinition(CConstructeurDefinitionType&) override { return false; }
  const wchar_t* m_pszNom;
  int m_nRef = 1;
};
class CMethodeTest final : public ICDescriptionMethode {
 public:
  explicit CMethodeTest(const wchar_t* psz) : m_pszNom(psz) {}
  void vAddRef() override { ++m_nRef; }
  void vRelease() override { --m_nRef; }
  bool vbExecute(CSLevel*, CSLevel*, int, CSLevel*, CVM*, CXError*) override { return false; }
  const wchar_t* vpszGetNom() override { return m_pszNom; }
  const wchar_t* m_pszNom;
  int m_nRef = 1;
};

// A definition that fills its collections with the adders.
class CDefinitionRemplie final : public ICDefinitionType {
 public:
  // Counting does nothing here, so no release can destroy the object: the test that creates it
  // deletes it by hand.
  void vAddRefType() override {}
  void vReleaseType() override {}
  const wchar_t* vpszGetNom() const override { return L"Commande"; }
  int veGetType() const override { return 2; }
  int vnGetTypeKelvish(signed char) const override { return 37; }
  bool vbCompareNom(const wchar_t*) const override { return false; }
  IObjetBase* vpiGetObjetDefinition() override { return nullptr; }
  // Left empty so that the collections hold just what the test puts in through the adders, which
  // makes the expected count of one per collection exact.
  void _vRemplitCollection() override {}
  ~CDefinitionRemplie() override = default;
  using ICDefinitionType::m_apclCollection;
};

class CObjetDescriptionTest : public test::CTestAllocateurCompte {
 protected:
  // The framework builds a new fixture for each test, so an error code left by one test is not
  // seen by the next. Within a test it stays until something changes it.
  _CXErrorModule0 m_clErreur;
};

// The adders wrap each description in a value object holding one
// reference on it and append it; the lookups find them by name in any case;
// a base's definition object is appended with a reference of its own; the
// collections release everything when the definition goes.
TEST_F(CObjetDescriptionTest, TheCollectionsOfADefinitionAreFilledByItsAdders) {
  CMembreTest clMembre(L"Total");
  CProprieteTest clPropriete;
  CMethodeTest clMethode(L"Valide");
  // Held by pointer so that the class can be destroyed at a chosen moment, after the definition
  // object built on it has been released.
  auto clClient = std::make_unique<CClasseClient>();
  ASSERT_NE(clClient->pclDefinition(), nullptr);
  CObjetDefinitionType* pclBase = CObjetDefinitionType::s_pclCree(clClient->pclDefinition());
  {
    auto* pclDefinition = new CDefinitionRemplie();
    pclDefinition->AjouteDescriptionMembre(&clMembre);
    pclDefinition->AjouteDescriptionPropriete(&clPropriete);
    pclDefinition->AjouteDescriptionMethode(&clMethode);
    pclDefinition->AjouteDescriptionBase(pclBase);
    // A null description or base is accepted and adds nothing: the loop further down still finds
    // one element in each collection.
    pclDefinition->AjouteDescriptionMembre(nullptr);
    pclDefinition->AjouteDescriptionBase(nullptr);
    // 1 for the test and 1 for the value object that now wraps the description.
    EXPECT_EQ(clMembre.m_nRef, 2);
    EXPECT_EQ(clPropriete.m_nRef, 2);
    EXPECT_EQ(clMethode.m_nRef, 2);
    // The wrapper is lent, not given: it is not released here. An extra reference would keep it
    // alive after the definition, and the member's count would stay at 2 instead of falling to 1.
    CObjetDescriptionVariable* pclVariable = pclDefinition->pclGetDescriptionMembre(L"TOTAL");
    ASSERT_NE(pclVariable, nullptr);
    EXPECT_STREQ(pclVariable->vpszGetNom(), L"Total");
    ASSERT_NE(pclDefinition->pclGetDescriptionPropriete(L"age"), nullptr);
    ASSERT_NE(pclDefinition->pclGetDescriptionMethode(L"Valide"), nullptr);
    // Each lookup searches its own kind: Age exists, but as a property, and Total exists, but as a
    // member.
    EXPECT_EQ(pclDefinition->pclGetDescriptionMembre(L"Age"), nullptr);
    EXPECT_EQ(pclDefinition->pclGetDescriptionMethode(L"Total"), nullptr);
    // Unlike the lookups by name, this getter returns the collection with a reference for the
    // caller, given back below.
    CObjetCollectionNom* pclBases = pclDefinition->vpiGetCollectionBase();
    ASSERT_EQ(pclBases->clGetElements().nGetNbElement(), 1);
    // The collection holds the very object that was added, not a copy, and finds it although the
    // case differs from Client.
    EXPECT_EQ(pclBases->pclGetElement(L"client"), static_cast<CObjetNom*>(pclBase));
    pclBases->nRelease();
    for (CObjetCollectionNom* pcl : pclDefinition->m_apclCollection) {
      EXPECT_EQ(pcl->clGetElements().nGetNbElement(), 1);
    }
    // Has to come before the counts are read again: the wrappers give up their references when the
    // collections go, taking each count from 2 back to 1.
    delete pclDefinition;
  }
  EXPECT_EQ(clMembre.m_nRef, 1);
  EXPECT_EQ(clPropriete.m_nRef, 1);
  EXPECT_EQ(clMethode.m_nRef, 1);
  // The definition has dropped its own reference on the base, so this one is the test's. The class
  // goes last because the base object refers to a definition that belongs to it.
  pclBase->vRelease();
  clClient.reset();
}

TEST_F(CObjetDescriptionTest, ADefinitionObjectComparesWithItsNameAndRefusesOtherValues) {
  {
    CClasseClient clClient;
    ASSERT_NE(clClient.pclDefinition(), nullptr);
    // The factory returns the general type. The cast relies on the object it makes being a
    // CObjetDefinitionTypeKL.
    auto* pcl = static_cast<CObjetDefinitionTypeKL*>(CObjetDefinitionType::s_pclCree(clClient.pclDefinition()));
    EXPECT_STREQ(pcl->vpszGetNom(), L"Client");
    EXPECT_EQ(pcl->vwGetType(), 37);
    signed char bEgal = 0;
    const CAny clUn = test::AnyEntier(8, 1);
    // A number cannot be compared with a definition. The refusal is told by the return code, so
    // bEgal is not read in this case.
    EXPECT_EQ(pcl->veCompareGenerique(clUn, bEgal, &m_clErreur), CObjetDefinitionType::kVE_NON_OFFERT);
    const CAny clTexte = test::AnyTexte(CXYString<wchar_t>(L"client"));
    // 0 says that the comparison took place, not that it found equality: the answer is in bEgal, 1
    // for client and 0 for Facture, with the same return code.
    EXPECT_EQ(pcl->veCompareGenerique(clTexte, bEgal, &m_clErreur), 0u);
    EXPECT_EQ(bEgal, 1);
    const CAny clAutre = test::AnyTexte(CXYString<wchar_t>(L"Facture"));
    EXPECT_EQ(pcl->veCompareGenerique(clAutre, bEgal, &m_clErreur), 0u);
    EXPECT_EQ(bEgal, 0);
    // Released inside the block, while clClient and the definition the object points to still
    // exist.
    pcl->vRelease();
  }
  auto* pclDefinition = new CDefinitionTypeNatif(kTYPE_NATIF_COMPTE);  // its count: 1, ours
  auto* pcl = static_cast<CObjetDefinitionTypeKL*>(CObjetDefinitionType::s_pclCree(pclDefinition));
  EXPECT_EQ(pclDefinition->nGetCompteur(), 1);  // the object takes none
  EXPECT_EQ(pcl->vwGetType(), 16);
  EXPECT_EQ(pcl->GetType(nullptr, nullptr), 16);
  EXPECT_EQ(pcl->vnGetVersionIObjetCollectionCle(), 4);
  EXPECT_EQ(pcl->veGetFamille(), 5);
  // Its keyed-collection face holds nothing; it and the definition face
  // come with a reference for the caller.
  IObjetCollectionCle* piCle = pcl->vpiGetIObjetCollectionCle();
  ASSERT_NE(piCle, nullptr);
  // The face shares the counter of the object behind it: 1 for the test plus 1 for piCle.
  EXPECT_EQ(pcl->nGetCompteur(), 2);
  ICDefinitionType* piType = pcl->vpiGetICDefinitionType();
  EXPECT_EQ(piType, static_cast<ICDefinitionType*>(pclDefinition));
  // This reference is counted on the native definition and not on pcl, so it must be given back
  // through piType.
  EXPECT_EQ(pclDefinition->nGetCompteur(), 2);
  piType->vReleaseType();
  const CAny clUn = test::AnyEntier(8, 1);
  EXPECT_EQ(piCle->vnGetNbElementCollectionCle(nullptr, nullptr), 0);
  // The two forms, by index and by key, both answer null for a missing element, and filling a key
  // returns false. An empty collection is no error.
  EXPECT_EQ(piCle->vpiGetElementCollectionCle(0, nullptr, nullptr), nullptr);
  EXPECT_EQ(piCle->vpiGetElementCollectionCle(clUn, nullptr, nullptr), nullptr);
  CAny clCle;
  EXPECT_FALSE(piCle->vbRemplitCleElementCollectionCle(0, &clCle, nullptr, nullptr));
  // Releasing through the interface lowers the object's own count, from 2 to 1.
  piCle->vRelease();
  EXPECT_EQ(pcl->nGetCompteur(), 1);
  // Its definition face (version 1): neither an enumeration nor a
  // combination.
  IObjetDefinitionType* piDefinition = pcl;
  // piDefinition comes from a plain pointer conversion, which takes no reference, so it is not
  // released.
  EXPECT_EQ(piDefinition->vnGetVersionIObjetDefinitionType(), IObjetDefinitionType::kVERSION);
  // Pins the number itself: the line above would still pass if the constant changed.
  EXPECT_EQ(piDefinition->vnGetVersionIObjetDefinitionType(), 1);
  EXPECT_EQ(piDefinition->vpiAlloueEnumeration(), nullptr);
  EXPECT_EQ(piDefinition->vpiAlloueCombinaison(), nullptr);
  // A copy holds the same definition (with its reference) and is equal.
  auto* pclCopie = static_cast<CObjetDefinitionTypeKL*>(CObjetDefinitionType::s_pclCreeObjet(nullptr, nullptr));
  // An object made without a definition has an empty name, not a null one, and does not equal an
  // object that has a definition.
  EXPECT_STREQ(pclCopie->vpszGetNom(), L"");
  EXPECT_FALSE(CObjetDefinitionType::s_bMemeDefinition(pcl, pclCopie));
  pclCopie->CopieObjet(nullptr, nullptr, pcl);
  // Copying takes a reference, 1 to 2, whereas s_pclCree took none. The two ways of getting a
  // definition must be balanced differently.
  EXPECT_EQ(pclDefinition->nGetCompteur(), 2);
  EXPECT_TRUE(CObjetDefinitionType::s_bMemeDefinition(pcl, pclCopie));
  // The comparison gives back the component face it asks for: the counts
  // end where they began.
  IObjetBase* piBase = pcl->vpiGetObjetBase();
  // Read after piBase was obtained, so that its reference is already counted and a difference
  // could come from the comparison alone.
  const int nAvant = pcl->nGetCompteur();
  EXPECT_TRUE(pclCopie->vbEgaliteObjet(piBase));
  EXPECT_EQ(pcl->nGetCompteur(), nAvant);
  piBase->vRelease();
  // Empties the copy and gives back its reference, 2 to 1. The copy itself lives on until it is
  // released.
  pclCopie->RAZObjet(nullptr, nullptr);
  EXPECT_EQ(pclDefinition->nGetCompteur(), 1);
  pclCopie->vRelease();
  // Cuts the link to the definition, after which the name is empty. The definition's count stays
  // at 1 through this and the release, since pcl held no reference on it.
  pcl->vDetache();
  EXPECT_STREQ(pcl->vpszGetNom(), L"");
  pcl->vRelease();
  EXPECT_EQ(pclDefinition->nGetCompteur(), 1);
  pclDefinition->vReleaseType();
}

TEST_F(CObjetDescriptionTest, DescriptionsGiveTheirNamesAndDefinitionsOrEmptyOnes) {
  auto* pclDefinition = new CDefinitionTypeNatif(kTYPE_NATIF_COMPTE);
  CObjetDefinitionType* pclDeclaration = CObjetDefinitionType::s_pclCree(pclDefinition);
  CProprieteTest clPropriete;
  clPropriete.m_pclDeclaration = pclDeclaration;
  // The description takes its own reference on the property, 1 to 2, and gives it back when it is
  // destroyed.
  auto* pcl = new CObjetDescriptionPropriete(&clPropriete);
  EXPECT_EQ(clPropriete.m_nRef, 2);
  EXPECT_STREQ(pcl->vpszGetNom(), L"Age");
  // Returns the declaring object itself with a reference added: pclD is released just below and
  // pclDeclaration once more at the end of the test.
  CObjetDefinitionType* pclD = pcl->GetObjetDeclaration(nullptr, &m_clErreur);
  EXPECT_EQ(pclD, pclDeclaration);
  pclD->vRelease();
  // No type of its own: an empty definition, the error cleared.
  CObjetDefinitionType* pclType = pcl->GetObjetDefinition(nullptr, &m_clErreur);
  ASSERT_NE(pclType, nullptr);
  EXPECT_STREQ(pclType->vpszGetNom(), L"");
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 0u);
  pclType->vRelease();
  // Gives the wrapped description itself, as its base interface, with a reference that the caller
  // must release.
  ICDescriptionElement* pi = pcl->vpiGetICDescriptionElement();
  EXPECT_EQ(pi, static_cast<ICDescriptionElement*>(&clPropriete));
  pi->vRelease();
  pcl->vRelease();
  EXPECT_EQ(clPropriete.m_nRef, 1);
  // An empty description answers an empty name.
  CObjetDescriptionVariable* pclVide = CObjetDescriptionVariable::s_pclCreeObjet(nullptr, nullptr);
  EXPECT_STREQ(pclVide->vpszGetNom(), L"");
  CObjetDefinitionType* pclVideDeclaration = pclVide->GetObjetDeclaration(nullptr, &m_clErreur);
  // Even with nothing described the getter returns an object and not null, and the caller still
  // has to release it.
  ASSERT_NE(pclVideDeclaration, nullptr);
  pclVideDeclaration->vRelease();
  pclVide->vRelease();
  CObjetDescriptionProcedure* pclProcedure = CObjetDescriptionProcedure::s_pclCreeObjet(nullptr, nullptr);
  EXPECT_STREQ(pclProcedure->vpszGetNom(), L"");
  pclProcedure->vRelease();
  pclDeclaration->vRelease();
  EXPECT_EQ(pclDefinition->nGetCompteur(), 1);  // every reference taken was given back
  pclDefinition->vReleaseType();
}


TEST_F(CObjetDescriptionTest, ATaskDescriptionBuildsOneSlotPerParameter) {
  CObjetDescriptionTacheParallele* pcl = CObjetDescriptionTacheParallele::s_pclCreeObjet(nullptr, nullptr);
  // The array is lent by the task description and is not released here; filling it sets the
  // parameters directly.
  CObjetTableau* pclTableau = pcl->pclGetParametres();
  ASSERT_NE(pclTableau, nullptr);
  EXPECT_EQ(pclTableau->nGetNbElement(), 0);
  // One size per dimension: a single dimension of 3 elements, so indexes 0 to 2, which receive 10,
  // 11 and 12.
  const int an[1] = {3};
  ASSERT_TRUE(pclTableau->bRedimensionne(1, an, nullptr, &m_clErreur));
  for (int i = 0; i < 3; ++i) {
    *reinterpret_cast<CAny*>(pclTableau->pbyGetAdresseStructure(i)) = test::AnyEntier(8, static_cast<u64>(10 + i));
  }
  CSLevel* tab = nullptr;
  // Returns the number of slots and sets tab to a new array that belongs to the caller. The last
  // slot holds 10 + 2 = 12.
  ASSERT_EQ(pcl->vnConstruitParametreValeur(tab, nullptr, &m_clErreur), 3);
  ASSERT_NE(tab, nullptr);
  EXPECT_EQ(tab[0].wGetTypeMasque(), 8);
  EXPECT_EQ(tab[2].Lit<i32>(0), 12);
  // Each slot is emptied of its value before the array is deleted.
  for (int i = 0; i < 3; ++i) tab[i].PurgeEtVide(nullptr);
  delete[] tab;
  EXPECT_EQ(pcl->GetProcedure(nullptr, nullptr), nullptr);
  pcl->vReleaseContexte(nullptr);
}

// The task's procedure: none is accepted (nothing to run); a procedure of
// one treatment is held as that treatment; one of two overloads is refused
// (1177) and leaves none.
TEST_F(CObjetDescriptionTest, ATaskDescriptionHoldsTheSingleTreatmentOfItsProcedure) {
  CObjetDescriptionTacheParallele* pcl = CObjetDescriptionTacheParallele::s_pclCreeObjet(nullptr, nullptr);
  EXPECT_TRUE(pcl->__bSetProcedure(nullptr, &m_clErreur));
  EXPECT_EQ(pcl->GetProcedure(nullptr, nullptr), nullptr);
  auto* pclDelegue = new CDelegue(nullptr, 0);
  auto* pclUne = new CObjetProcedure(0);
  pclUne->SetTraitement(pclDelegue, nullptr);
  ASSERT_TRUE(pcl->__bSetProcedure(pclUne, &m_clErreur)) << m_clErreur.nGetUserErrorCode();
  CObjetProcedure* pclLue = pcl->GetProcedure(nullptr, nullptr);
  ASSERT_NE(pclLue, nullptr);
  // Compared by treatment and not by procedure pointer: what is kept is the treatment, and pclLue
  // comes with a reference to give back.
  EXPECT_EQ(pclLue->pclGetTraitementUnique(nullptr), pclDelegue);
  pclLue->vRelease();
  // Two treatments: refused, the description then holds none.
  auto* pclAutre = new CDelegue(nullptr, 0);
  // Gives the second treatment its own element and number. Adding pclUne's content afterwards
  // leaves pclDeux with two treatments.
  pclAutre->m_nIdElement = 0x77;
  pclAutre->m_nTraitement = 2;
  auto* pclDeux = new CObjetProcedure(0);
  pclDeux->SetTraitement(pclAutre, nullptr);
  pclDeux->__AjouteTraitement_SSC(pclUne);
  EXPECT_FALSE(pcl->__bSetProcedure(pclDeux, &m_clErreur));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1177u);
  // A refusal does not bring back the earlier procedure: the treatment accepted from pclUne is
  // gone as well.
  EXPECT_EQ(pcl->GetProcedure(nullptr, nullptr), nullptr);
  pclDeux->vRelease();
  pclUne->vRelease();
  pclDelegue->Release();
  pclAutre->Release();
  pcl->vReleaseContexte(nullptr);
}

TEST_F(CObjetDescriptionTest, TheValuesOfAMultiValueSlotAreHandedOverOnce) {
  CSLevel clMultiple;
  clMultiple.PrepareRetourMultiple(2);
  // Kept before the hand-over, because the slot's pointer is null afterwards and the test must
  // recognise the array.
  auto* tabSource = static_cast<CSLevel*>(clMultiple.pGetPointeur());
  tabSource[0].SetTypeSimple(8, false);
  tabSource[0].Ecrit<i32>(4);
  tabSource[1].SetTypeSimple(8, false);
  tabSource[1].Ecrit<i32>(5);
  // Takes the array out of the slot, leaving it with type 0 and a null pointer, so that the array
  // has one owner.
  CParametreValeurMultiple clParametres(clMultiple);
  EXPECT_EQ(clMultiple.wGetTypeMasque(), 0);
  EXPECT_EQ(clMultiple.pGetPointeur(), nullptr);
  CSLevel* tab = nullptr;
  ASSERT_EQ(clParametres.vnConstruitParametreValeur(tab, nullptr, &m_clErreur), 2);
  // The same array is passed on, without a copy. From here it belongs to the caller, which deletes
  // it once through tab.
  EXPECT_EQ(tab, tabSource);
  EXPECT_EQ(tab[1].Lit<i32>(0), 5);
  CSLevel* tabEncore = nullptr;
  // With the array already gone, a second call answers 0 values and leaves the pointer null.
  EXPECT_EQ(clParametres.vnConstruitParametreValeur(tabEncore, nullptr, &m_clErreur), 0);
  EXPECT_EQ(tabEncore, nullptr);
  delete[] tab;
}


// A class with a property and a global one.
class CClasseProprietes : public test::CClasseDeuxMembres {
 public:
  CClasseProprietes() : CClasseDeuxMembres(L"Client") {
    _pclAddPropriete(CNomStandardPile(L"Age"), 1, CTypeCommun(static_cast<u16>(8)));
    CInfoPropriete* pcl = _pclAddPropriete(CNomStandardPile(L"Total"), 2, CTypeCommun(static_cast<u16>(8)));
    // Adds the flag to the access bits already set instead of replacing them.
    if (pcl != nullptr) pcl->nAcces |= accespoo::kGLOBAL;
  }
};

TEST_F(CObjetDescriptionTest, APropertyExistsOnAClassUnlessItIsGlobal) {
  auto* pclClasse = new CClasseProprietes();
  pclClasse->AddRef();
  for (const auto& [psz, dw] : {std::pair{L"age", 1u}, std::pair{L"Total", 0u}, std::pair{L"Absente", 0u}}) {
    CProprieteExiste cl(nullptr, nullptr, psz);
    // 7 is neither of the expected answers, so a 0 shows that the operation wrote it and not that
    // the field was left as it started.
    cl.SetReponse(7);
    cl._vOperationClasse(pclClasse);
    // The message shows the name's length, which tells the cases apart: 3 for age, 5 for Total, 7
    // for Absente.
    EXPECT_EQ(cl.dwGetReponse(), dw) << std::wstring(psz).size();
  }
  pclClasse->Release();
}


TEST_F(CObjetDescriptionTest, ANativeClassKeepsOneDefinitionObject) {
  auto* pclClasse = new CClasseDINOExec(L"+:009:0:TST:Cadre");
  CTypeCommun clType(static_cast<u16>(111));
  clType.SetTypeStructure(pclClasse);  // the type holds the class
  // The class has no definition object until a builder first needs one.
  EXPECT_EQ(pclClasse->vpiGetObjetDefinition(), nullptr);
  {
    CConstructeurDefinitionType a(nullptr, &m_clErreur);
    a.vOperationDINO(pclClasse);
    CConstructeurDefinitionType b(nullptr, &m_clErreur);
    b.vOperationDINO(pclClasse);
    // Asked for without a reference, so pclA is not released. The second builder must find the
    // object the first one left on the class.
    CObjetDefinitionType* pclA =
        a.pclGetDefinition(CConstructeurDefinitionType::SANS_REFERENCE, CConstructeurDefinitionType::GARDE_ERREUR);
    ASSERT_NE(pclA, nullptr);
    EXPECT_EQ(a.eGetResultat(), COperationReflexion::DEFINITION);
    EXPECT_EQ(pclA, b.pclGetDefinition(CConstructeurDefinitionType::SANS_REFERENCE,
                                       CConstructeurDefinitionType::GARDE_ERREUR));
    IObjetBase* piDefinition = pclClasse->vpiGetObjetDefinition();
    IObjetBase* piBase = pclA->vpiGetObjetBase();
    // Both sides are taken as the same interface before comparing addresses. Each getter added a
    // reference, hence the two releases.
    EXPECT_EQ(piDefinition, piBase);
    piDefinition->vRelease();
    piBase->vRelease();
  }
}

}  // namespace
}  // namespace vj
