// The reflection definition of a class (members listed with the hidden ones
// masked, the first property and method of a name kept, no constructor or
// destructor, no static member of a base), descriptions refused on objects
// of another class, the serialisation walk with its member lookup, and the
// debug-dump records of classes with two bases.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/support/ClassesExecution.h"
#include "tests/support/FakeClasses.h"
#include "tests/support/FakeValeursMachine.h"
#include "tests/support/LecteurDumpMemoire.h"
#include "tests/support/Octets.h"
#include "tests/support/MachineLocale.h"
#include "util/errors/CXError.h"
#include "vm/Source/VMstack.h"
#include "vm/classes/CAccesProprietePOO.h"
#include "vm/classes/CDefinitionTypeClasse.h"
#include "vm/classes/CDescriptionElementClasse.h"
#include "vm/classes/CSerialiseMembreClasse.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/objects/CObjetDescription.h"
#include "vm/objects/CServicesValeurVM.h"
#include "vm/startup/CDumpBuffer.h"
#include "vm/startup/CDumpMemoire.h"
#include "vm/variables/CInstanceClasse.h"

namespace vj {
namespace {

using test::CClasseTest;

const CTypeCommun kEntier(static_cast<u16>(8));

// The names of a collection's descriptions with, for members, their
// masked and inherited flags ("N", "N masked inherited").
std::vector<std::wstring> Noms(CObjetCollectionNom* pcl) {
  std::vector<std::wstring> tab;
  for (int i = 0; i < pcl->clGetElements().nGetNbElement(); ++i) {
    CObjetNom* pclNom = pcl->clGetElements()[i];
    std::wstring s = pclNom->vpszGetNomObjet();
    if (auto* pclMembre = dynamic_cast<CObjetDescriptionVariable*>(pclNom)) {
      if (pclMembre->bMasque()) s += L" masked";
      if (pclMembre->bHerite()) s += L" inherited";
    }
    if (auto* pclMethode = dynamic_cast<CObjetDescriptionProcedure*>(pclNom); pclMethode && pclMethode->bHerite()) {
      s += L" inherited";
    }
    tab.push_back(s);
  }
  pcl->nRelease();
  return tab;
}

class CKLClassDescriptionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Personne { N, static S, property Age, Parle(), constructor, destructor };
    // Client : Personne { N (hides Personne's), Parle() (redefined) }.
    m_pclA = CClasseTest::s_pclCree(L"Personne", &m_clCode);
    m_pclA->AjouteMembre(L"N", kEntier);
    m_pclA->AjouteMembre(L"S", kEntier, accespoo::kPUBLIC | CClasseTest::kSTATIQUE);
    m_pclA->AjoutePropriete(L"Age", 0x200, kEntier);
    m_pclA->AjouteMethode(L"Parle", 0x10);
    m_pclA->AjouteMethode(L"Constructeur", 0x11, accespoo::kPUBLIC, 0x90000);
    m_pclA->AjouteMethode(L"Destructeur", 0x12, accespoo::kPUBLIC, 0xA0000);
    m_pclB = CClasseTest::s_pclCree(L"Client", &m_clCode);
    m_pclB->AjouteBase(m_pclA);
    m_pclB->AjouteMembre(L"N", kEntier);
    m_pclB->AjouteMethode(L"Parle", 0x20);
  }
  void TearDown() override {
    m_pclB->Release();
    m_pclA->Release();
  }
  test::CContexteCodeTest m_clCode;
  CClasseTest* m_pclA = nullptr;
  CClasseTest* m_pclB = nullptr;
  bool bErreur(unsigned int n) const { return m_clErreur.nGetUserErrorCode() == n; }
  CXError m_clErreur{&gstMyModuleInfo0};
};

TEST_F(CKLClassDescriptionTest, AHiddenMemberIsListedMaskedAndConstructorsAreNotListed) {
  CDefinitionTypeClasse* pcl = m_pclB->pclGetDefinitionType();
  ASSERT_NE(pcl, nullptr);
  EXPECT_EQ(pcl, m_pclB->pclGetDefinitionType()) << "made once, kept by the class";
  EXPECT_EQ(pcl->vpclGetCKLClass(), m_pclB);
  EXPECT_TRUE(pcl->vbCompareNom(L"CLIENT"));
  EXPECT_EQ(Noms(pcl->vpiGetCollectionMembre()), (std::vector<std::wstring>{L"N", L"N masked inherited"}));
  EXPECT_EQ(Noms(pcl->vpiGetCollectionPropriete()), (std::vector<std::wstring>{L"Age"}));
  EXPECT_EQ(Noms(pcl->vpiGetCollectionMethode()), (std::vector<std::wstring>{L"Parle"}));
  EXPECT_EQ(Noms(pcl->vpiGetCollectionBase()), (std::vector<std::wstring>{L"Personne"}));

  // The base lists its own static member and all its methods but the
  // constructor and the destructor.
  CDefinitionTypeClasse* pclA = m_pclA->pclGetDefinitionType();
  EXPECT_EQ(Noms(pclA->vpiGetCollectionMembre()), (std::vector<std::wstring>{L"N", L"S"}));
  EXPECT_EQ(Noms(pclA->vpiGetCollectionMethode()), (std::vector<std::wstring>{L"Parle"}));
  auto* pclS = pclA->pclGetDescriptionMembre(L"S");
  ASSERT_NE(pclS, nullptr);
  EXPECT_TRUE(pclS->bGlobal());
  EXPECT_FALSE(pclS->bHerite());
}

// The member descriptions carry the offsets from the start of the member
// memory: the derived class's own N after the base part.
TEST_F(CKLClassDescriptionTest, MemberOffsetsCountTheBaseParts) {
  CDefinitionTypeClasse* pcl = m_pclB->pclGetDefinitionType();
  CObjetCollectionNom* pclMembres = pcl->vpiGetCollectionMembre();
  ASSERT_EQ(pclMembres->clGetElements().nGetNbElement(), 2);
  auto* pclPropre = dynamic_cast<CObjetDescriptionVariable*>(pclMembres->clGetElements()[0]);
  auto* pclBase = dynamic_cast<CObjetDescriptionVariable*>(pclMembres->clGetElements()[1]);
  ASSERT_NE(pclPropre, nullptr);
  ASSERT_NE(pclBase, nullptr);
  auto* pclDescPropre = static_cast<CDescriptionMembre*>(pclPropre->piGetDescription());
  auto* pclDescBase = static_cast<CDescriptionMembre*>(pclBase->piGetDescription());
  EXPECT_EQ(pclDescPropre->nGetOffset(), static_cast<u32>(m_pclB->nGetTailleBase()));
  EXPECT_EQ(pclDescBase->nGetOffset(), 0u);
  EXPECT_EQ(pclDescPropre->veGetType(), CDescriptionElementClasse::kTYPE_MEMBRE);
  pclMembres->nRelease();
}

// A description used on an object of another class: 2427, 2428, 2429 with
// that class and the element; a method is no value (1059).
TEST_F(CKLClassDescriptionTest, DescriptionsRefuseObjectsOfAnotherClass) {
  // The machine's value services: the slot gives its reference back.
  test::CInstalleServicesValeur clServices(&gclServicesValeurVM);
  // An instance of a class K { N } without constructor or destructor.
  CClasseTest* pclK = CClasseTest::s_pclCree(L"K", &m_clCode);
  pclK->AjouteMembre(L"N", kEntier);
  test::CMachineLocale vm;
  CInstanceClasse* pclInstance = vm.pclAlloueInstanceClasse(pclK);
  ASSERT_NE(pclInstance, nullptr);
  unsigned char abyInstance[24] = {};
  std::memcpy(abyInstance, &pclInstance, sizeof pclInstance);
  CSLevel cl;
  ASSERT_TRUE(cl.bFill(abyInstance, 37, nullptr, nullptr));

  CDefinitionTypeClasse* pcl = m_pclB->pclGetDefinitionType();
  pcl->vpiGetCollectionMembre()->nRelease();  // the collections are filled on the first request
  pclK->pclGetDefinitionType()->vpiGetCollectionMembre()->nRelease();
  auto* pclMembre = static_cast<CDescriptionMembre*>(pcl->pclGetDescriptionMembre(L"N")->piGetDescription());
  EXPECT_EQ(pclMembre->vpclGetElement(&cl, nullptr, &m_clErreur), nullptr);
  EXPECT_TRUE(bErreur(CDescriptionElementClasse::kERREUR_CLASSE_MEMBRE));
  m_clErreur.RAZ();
  auto* pclPropriete =
      static_cast<CDescriptionPropriete*>(pcl->pclGetDescriptionPropriete(L"Age")->piGetDescription());
  EXPECT_EQ(pclPropriete->vpclGetElement(&cl, nullptr, &m_clErreur), nullptr);
  EXPECT_TRUE(bErreur(CDescriptionElementClasse::kERREUR_CLASSE_PROPRIETE));
  m_clErreur.RAZ();
  auto* pclMethode =
      static_cast<CDescriptionMethode*>(pcl->pclGetDescriptionMethode(L"Parle")->piGetDescription());
  CSLevel clResultat;
  EXPECT_FALSE(pclMethode->vbExecute(&cl, nullptr, 0, &clResultat, &vm, &m_clErreur));
  EXPECT_TRUE(bErreur(CDescriptionElementClasse::kERREUR_CLASSE_METHODE));
  m_clErreur.RAZ();
  EXPECT_EQ(pclMethode->vpclGetElement(&cl, nullptr, &m_clErreur), nullptr);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1059u);
  m_clErreur.RAZ();

  // On an instance of the class itself, its member N is reached.
  auto* pclMembreA = static_cast<CDescriptionMembre*>(
      pclK->pclGetDefinitionType()->pclGetDescriptionMembre(L"N")->piGetDescription());
  const i32 n = 41;
  std::memcpy(pclInstance->pbyGetMembres(), &n, sizeof n);
  CGeneriqueObjet* pclVariable = pclMembreA->vpclGetElement(&cl, nullptr, &m_clErreur);
  ASSERT_NE(pclVariable, nullptr) << m_clErreur.pszGetUserMessage();
  CSLevel clValeur;
  ASSERT_TRUE(pclVariable->vbEmpile(&clValeur, nullptr, &m_clErreur, 0));
  EXPECT_EQ(clValeur.Lit<i32>(), 41);
  pclVariable->vRelease();
  cl.PurgeEtVide(nullptr);
  CKLClass::s_bLibereInstance(pclInstance, 0, &vm);
  pclK->Release();
}

// Property paths of a class: a property step, a member step, and 2405 for
// a name that is neither nor a standard property.
TEST_F(CKLClassDescriptionTest, APathStartsWithThePropertyOrTheMemberOfThatName) {
  CGeneriqueAccesPropriete* pcl =
      m_pclB->pclConstruitPropriete(CNomStandardPile(L"age"), EOperateurPropriete::PROPRIETE, nullptr, &m_clErreur);
  ASSERT_NE(dynamic_cast<CAccesProprieteProprietePOO*>(pcl), nullptr);
  EXPECT_TRUE(pcl->__vbLecture());
  CTypeCommun clType;
  pcl->__vRemplitType(clType, 0);
  EXPECT_EQ(clType.wGetTypeMasque(), 8);
  pcl->Release();
  pcl = m_pclB->pclConstruitPropriete(CNomStandardPile(L"N"), EOperateurPropriete::PROPRIETE, nullptr, &m_clErreur);
  auto* pclMembre = dynamic_cast<CAccesProprieteMembrePOO*>(pcl);
  ASSERT_NE(pclMembre, nullptr);
  EXPECT_EQ(pclMembre->pclGetMembre()->pclProprietaire, m_pclB) << "the derived class's member hides the base's";
  pcl->Release();
  EXPECT_EQ(m_pclB->pclConstruitPropriete(CNomStandardPile(L"Inconnu"), EOperateurPropriete::PROPRIETE, nullptr,
                                          &m_clErreur),
            nullptr);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 2405u);
}

// Through an association member (a class instance member carrying
// attribute kind 32), a name of the associated class gives a chain: the
// association member's step, then the associated class's member or
// property.
TEST_F(CKLClassDescriptionTest, AnAssociationMemberGivesAChainToTheAssociatedElement) {
  CClasseTest* pclAdresse = CClasseTest::s_pclCree(L"Adresse", &m_clCode);
  pclAdresse->AjouteMembre(L"Ville", kEntier);
  pclAdresse->AjoutePropriete(L"Code", 0x300, kEntier);
  CClasseTest* pclClient = CClasseTest::s_pclCree(L"Fiche", &m_clCode);
  pclClient->AjouteMembre(L"Numero", kEntier);
  CTypeCommun clInstance(static_cast<u16>(37));
  clInstance.SetTypeStructure(pclAdresse);
  CInfoMembre* pclAssociation = pclClient->AjouteMembre(L"Adr", clInstance);
  pclAssociation->clAttributs.AjouteAttributBooleen(static_cast<IAttributExtension::ETypeAttribut>(32));
  for (const wchar_t* psz : {L"ville", L"code"}) {
    CGeneriqueAccesPropriete* pcl =
        pclClient->pclConstruitPropriete(CNomStandardPile(psz), EOperateurPropriete::PROPRIETE, nullptr, &m_clErreur);
    auto* pclPremier = dynamic_cast<CAccesProprieteMembrePOO*>(pcl);
    ASSERT_NE(pclPremier, nullptr) << psz;
    EXPECT_EQ(pclPremier->pclGetMembre(), pclAssociation);
    CGeneriqueAccesPropriete* pclSuivant = pcl->pclGetSuivant();
    ASSERT_NE(pclSuivant, nullptr);
    if (std::wstring(psz) == L"ville") {
      auto* pclVille = dynamic_cast<CAccesProprieteMembrePOO*>(pclSuivant);
      ASSERT_NE(pclVille, nullptr);
      EXPECT_EQ(pclVille->pclGetMembre()->pclProprietaire, pclAdresse);
    } else {
      EXPECT_NE(dynamic_cast<CAccesProprieteProprietePOO*>(pclSuivant), nullptr);
    }
    EXPECT_EQ(pclSuivant->pclGetSuivant(), nullptr);
    pcl->Release();
  }
  // The class's own member is one step.
  CGeneriqueAccesPropriete* pcl =
      pclClient->pclConstruitPropriete(CNomStandardPile(L"numero"), EOperateurPropriete::PROPRIETE, nullptr, &m_clErreur);
  ASSERT_NE(pcl, nullptr);
  EXPECT_EQ(pcl->pclGetSuivant(), nullptr);
  pcl->Release();
  pclClient->Release();
  pclAdresse->Release();
}

// The walk's hooks in order, with the member indexes of the full list.
class CEnregistreur final : public ISerialiseClasse {
 public:
  bool vbAvantSerialiseInstance(CKLClass* p) override { return Note(L"instance " + Nom(p)); }
  void vApresSerialiseInstance(CKLClass* p) override { Note(L"/instance " + Nom(p)); }
  bool vbAvantSerialiseHeritage(CKLClass* p) override { return Note(L"bases " + Nom(p)); }
  bool vbSerialiseClasseBase(CKLClass* p, const unsigned char* pby, unsigned int n) override {
    Note(L"base " + Nom(p));
    return p->bSerialiseRec(this, pby, n);
  }
  bool vbAvantSerialiseMembre(CKLClass* p) override { return Note(L"members " + Nom(p)); }
  bool vbSerialiseMembre(CKLClass* p, int i, const unsigned char*) override {
    return Note(L"member " + Nom(p) + L" " + std::to_wstring(i));
  }
  void vApresSerialiseClasse(CKLClass* p) override { Note(L"/class " + Nom(p)); }
  std::vector<std::wstring> tab;

 private:
  static std::wstring Nom(CKLClass* p) { return p->clGetNom().pszGet(); }
  bool Note(const std::wstring& s) {
    tab.push_back(s);
    return true;
  }
};

TEST_F(CKLClassDescriptionTest, TheWalkVisitsBasesThenMembersThatTakePart) {
  CEnregistreur cl;
  unsigned char aby[64] = {};
  ASSERT_TRUE(m_pclB->bSerialiseRec(&cl, aby, 0));
  // Personne's static S (index 1) takes no part.
  EXPECT_EQ(cl.tab, (std::vector<std::wstring>{L"bases Client", L"base Personne", L"bases Personne",
                                               L"members Personne", L"member Personne 0", L"/class Personne",
                                               L"members Client", L"member Client 0", L"/class Client"}));
  // A serialised name found in the base: the offset is the base part's
  // (0 here), the own member's the member-area offset.
  u32 nOffset = 99;
  CInfoMembre* pcl = m_pclB->pclGetMembreDeserialisation(CNomStandardPile(L"n"), nOffset);
  ASSERT_NE(pcl, nullptr);
  EXPECT_EQ(pcl->pclProprietaire, m_pclB);
  EXPECT_EQ(nOffset, static_cast<u32>(m_pclB->nGetTailleBase()));
  EXPECT_EQ(m_pclB->pclGetMembreDeserialisation(CNomStandardPile(L"Inconnu"), nOffset), nullptr);
}

std::string Octets(const CDumpBuffer& cl) { return test::Hex(cl.pGetBuffer(), cl.dwGetSize()); }
std::string U32(u32 n) { return test::Hex(&n, 4); }
u32 nTaille(const std::string& s) { return static_cast<u32>((s.size() + 1) / 3); }
std::string Texte(const wchar_t* psz) {
  CDumpBuffer clBuffer(nullptr);
  clBuffer.SetString(psz);
  return Octets(clBuffer);
}
std::string Section(const std::string& s) { return s.empty() ? U32(0) : U32(nTaille(s)) + " " + s; }

// Two bases: a base count of 2 and two nested sections before the own
// members.
TEST_F(CKLClassDescriptionTest, AClassWithTwoBasesWritesTwoNestedSections) {
  CClasseTest* pclX = CClasseTest::s_pclCree(L"X", &m_clCode);
  pclX->AjouteMembre(L"a", kEntier);
  CClasseTest* pclY = CClasseTest::s_pclCree(L"Y", &m_clCode);
  pclY->AjouteMembre(L"b", kEntier);
  CClasseTest* pclZ = CClasseTest::s_pclCree(L"Z", &m_clCode);
  pclZ->AjouteBase(pclX);
  pclZ->AjouteBase(pclY);
  pclZ->AjouteMembre(L"c", kEntier);
  const i32 an[3] = {1, 2, 3};
  CDumpBuffer clBuffer(nullptr);
  ASSERT_EQ(pclZ->eSauveDumpDebogageMembre(clBuffer, reinterpret_cast<const unsigned char*>(an)), 0);
  auto Membre = [](const wchar_t* psz, const char* pszValeur) {
    return Section(Texte(psz) + " " + Section(std::string("08 00 00 00 ") + pszValeur));
  };
  const std::string sX = Section(Texte(L"X") + " " + U32(0) + " " + Membre(L"A", "01 00 00 00") + " " + U32(0));
  const std::string sY = Section(Texte(L"Y") + " " + U32(0) + " " + Membre(L"B", "02 00 00 00") + " " + U32(0));
  EXPECT_EQ(Octets(clBuffer),
            Section(Texte(L"Z") + " " + U32(2) + " " + sX + " " + sY + " " + Membre(L"C", "03 00 00 00") + " " + U32(0)));
  pclZ->Release();
  pclY->Release();
  pclX->Release();
}

// The members of an instance declared to a memory dump: the bases' parts
// first, each at its part offset, then the own members, each named, typed
// and used by the owner's block; a static member is none of the
// instance's.
TEST_F(CKLClassDescriptionTest, AnInstancesMembersAreDeclaredBasesFirstAndUsedByTheirOwner) {
  CClasseTest* pclX = CClasseTest::s_pclCree(L"X", &m_clCode);
  pclX->AjouteMembre(L"a", kEntier);
  CClasseTest* pclY = CClasseTest::s_pclCree(L"Y", &m_clCode);
  pclY->AjouteMembre(L"b", kEntier);
  CClasseTest* pclZ = CClasseTest::s_pclCree(L"Z", &m_clCode);
  pclZ->AjouteBase(pclX);
  pclZ->AjouteBase(pclY);
  pclZ->AjouteMembre(L"s", kEntier, accespoo::kPUBLIC | CClasseTest::kSTATIQUE);
  pclZ->AjouteMembre(L"c", kEntier);
  const i32 an[3] = {1, 2, 3};
  const int nProprietaire = 0;
  CEmpreinteMemoire clEmpreinte;
  CDumpMemoire clDump(clEmpreinte, CDumpMemoire::MODE_COMPLET, nullptr);
  clDump.EcritEntete();
  pclZ->DumpMemoireMembre(clDump, reinterpret_cast<const unsigned char*>(an), &nProprietaire);
  std::vector<test::STEnregistrementMemoire> tab;
  ASSERT_TRUE(test::bLitDumpMemoire(clDump.clGetBuffer(), tab));
  auto nAdr = [](const void* p) { return static_cast<u64>(reinterpret_cast<std::uintptr_t>(p)); };
  // Integers hold no memory of their own: each member's address is used
  // by the owner, in the order of the walk (X's a, Y's b, then c).
  std::vector<u64> tabUtilise;
  for (const auto& st : tab) {
    EXPECT_EQ(st.nTag, CDumpMemoire::kTAG_REFERENCE);
    EXPECT_EQ(st.nAdresse, nAdr(&nProprietaire));
    tabUtilise.push_back(st.nVers);
  }
  EXPECT_EQ(tabUtilise, (std::vector<u64>{nAdr(&an[0]), nAdr(&an[1]), nAdr(&an[2])}));
  pclZ->Release();
  pclY->Release();
  pclX->Release();
}

// A class without static memory writes a count of 0 and declares nothing.
TEST_F(CKLClassDescriptionTest, AClassWithoutStaticMemoryWritesACountOfZero) {
  CDumpBuffer clBuffer(nullptr);
  ASSERT_EQ(m_pclB->eSauveDumpDebogageClasse(clBuffer), 0);
  CDumpBuffer clAttendu(nullptr);
  const unsigned int n = clAttendu.nDebutSection();
  clAttendu.SectionVide();
  clAttendu << static_cast<u32>(0);
  clAttendu.FinSection(n);
  EXPECT_EQ(Octets(clBuffer), Octets(clAttendu));
  // Nor does it declare anything to a memory dump.
  CEmpreinteMemoire clEmpreinte;
  CDumpMemoire clDump(clEmpreinte, CDumpMemoire::MODE_COMPLET, nullptr);
  m_pclB->DumpMemoireMembreStatique(clDump, nullptr);
  EXPECT_EQ(clDump.clGetBuffer().dwGetSize(), 0u);
  EXPECT_EQ(clDump.nGetTotal(), 0u);
}

}  // namespace
}  // namespace vj
