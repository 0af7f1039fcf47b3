// What a run-time class keeps of its context and how its instances travel
// as values: the full name built once, the dependency ordering of class
// initialisation as the declaring context says, the accessors of a
// property asked once of the class's execution context, the class object
// of an instance (type 23, family 7), the static structure seen by the
// serialisers, and the line and label that a placeholder's error carries
// in front of 2406 when it was stored by running code.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/support/ClassesExecution.h"
#include "tests/support/EnvironnementVM.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/FakeValeursMachine.h"
#include "util/errors/CXError.h"
#include "vm/Source/TabInst.h"
#include "vm/Source/VMstack.h"
#include "vm/Source/tests/ProgrammeAsm.h"
#include "vm/classes/CInfoPropriete.h"
#include "vm/classes/CKLClass.h"
#include "vm/classes/CManipuleInstance.h"
#include "vm/classes/CObjetClasse.h"
#include "vm/module/ErrorDef0.h"
#include "vm/objects/CObjetStructureStatique.h"
#include "vm/objects/CServicesValeurVM.h"
#include "vm/serialise/CSerialise.h"
#include "vm/types/CMemoireKL.h"
#include "vm/variables/CInstanceClasse.h"

namespace vj {
extern const _stMyModuleInfo gstMyModuleInfo0;
}

namespace vj::test {
namespace {

// A context that names itself as a component would.
class CContexteComposantTest : public CContexteCodeTest {
 public:
  const wchar_t* vpszGetNomLogiqueComplet() override { return m_sNom.c_str(); }
  std::wstring m_sNom = L"Compo";
};

// Counts its initialisations.
class CClasseInit : public CClasseTest {
 public:
  static CClasseInit* s_pclCree(const wchar_t* pszNom, CContexteExecution* pclContexte) {
    auto* pcl = new CClasseInit();
    pcl->SetNom(pszNom);
    pcl->m_pclContexte = pclContexte;
    pcl->AddRef();
    return pcl;
  }
  bool vbExecuteCodeClasse(u32 nTraitement, CVM* pclVM) override {
    if (nTraitement == 0x20000) ++m_nInit;
    return CClasseTest::vbExecuteCodeClasse(nTraitement, pclVM);
  }
  int m_nInit = 0;
};

TEST(CKLClassContexte, TheFullNameIsBuiltOnceFromTheDeclaringComponent) {
  CContexteComposantTest clComposant;
  CClasseTest* pclDans = CClasseTest::s_pclCree(L"Compte", &clComposant);
  EXPECT_STREQ(pclDans->pszGetNomComplet(), L"Compo.Compte");
  // Kept: a later name of the context does not change it.
  clComposant.m_sNom = L"Autre";
  EXPECT_STREQ(pclDans->pszGetNomComplet(), L"Compo.Compte");
  // Outside a component (a context without a name, or none): the name.
  CContexteCodeTest clProjet;
  CClasseTest* pclProjet = CClasseTest::s_pclCree(L"Compte", &clProjet);
  EXPECT_STREQ(pclProjet->pszGetNomComplet(), L"Compte");
  CClasseTest* pclSeule = CClasseTest::s_pclCree(L"Seule");
  EXPECT_STREQ(pclSeule->pszGetNomComplet(), L"Seule");
  for (CClasseTest* pcl : {pclDans, pclProjet, pclSeule}) pcl->Release();
}

TEST(CKLClassContexte, DependencyOrderingInitialisesTheBasesFirstOnlyWhenTheContextAsks) {
  for (const bool bOrdre : {true, false}) {
    SCOPED_TRACE(bOrdre ? "ordre" : "sans ordre");
    CContexteCodeTest clContexte;
    EXPECT_TRUE(clContexte.bDependanceInitialisationClasse());  // on by default
    clContexte.SetDependanceInitialisationClasse(bOrdre);
    CClasseInit* pclBase = CClasseInit::s_pclCree(L"Base", &clContexte);
    CClasseInit* pclDerivee = CClasseInit::s_pclCree(L"Derivee", &clContexte);
    pclDerivee->AjouteBase(pclBase);
    EXPECT_TRUE(pclDerivee->bExecuteInitClass(nullptr));
    EXPECT_EQ(pclDerivee->m_nInit, 1);
    EXPECT_EQ(pclBase->m_nInit, bOrdre ? 1 : 0);
    EXPECT_EQ(pclBase->bInitialisee(), bOrdre);
    pclDerivee->Release();
    pclBase->Release();
  }
}

TEST(CKLClassContexte, PropertyAccessorsAreAskedOnceOfTheClassContext) {
  CContexteCodeTest clContexte;
  CClasseTest* pcl = CClasseTest::s_pclCree(L"A", &clContexte);
  CInfoPropriete* pclPropriete = pcl->AjoutePropriete(L"Solde", 0x55, CTypeCommun(static_cast<u16>(8)));
  ASSERT_NE(pclPropriete, nullptr);
  pcl->InitManipClass();
  CAccesPropriete clAcces(pclPropriete, pcl, pcl->pclGetManipulateur());
  EXPECT_EQ(clAcces.pclGetTraitement(kGENRE_TRAITEMENT_GETTER), clContexte.pclInfo(0x55, kGENRE_TRAITEMENT_GETTER));
  EXPECT_EQ(clAcces.pclGetTraitement(kGENRE_TRAITEMENT_SETTER), clContexte.pclInfo(0x55, kGENRE_TRAITEMENT_SETTER));
  const int nDemandes = clContexte.m_nDemandes;
  EXPECT_EQ(clAcces.pclGetTraitement(kGENRE_TRAITEMENT_GETTER), clContexte.pclInfo(0x55, kGENRE_TRAITEMENT_GETTER));
  EXPECT_EQ(clContexte.m_nDemandes, nDemandes);  // kept
  // The call of an accessor through an instance's holder: the same code.
  CInstanceClasse* pclInstance = pcl->pclInitInstance(1, L"a", nullptr, nullptr);
  CManipuleInstance clHolder;
  clHolder._SetInstanceClasse(pclInstance, nullptr, CManipuleInstance::REFERENCE_PROPRIETAIRE);
  CXError clErreur(&gstMyModuleInfo0);
  EXPECT_EQ(clHolder.pclPrepareAppelPropriete(CNomStandardPile(L"solde"), kGENRE_TRAITEMENT_SETTER, 0, &clErreur),
            clContexte.pclInfo(0x55, kGENRE_TRAITEMENT_SETTER));
  EXPECT_EQ(clHolder.pclPrepareAppelPropriete(CNomStandardPile(L"Taille"), kGENRE_TRAITEMENT_GETTER, 0, &clErreur),
            nullptr);
  EXPECT_EQ(clErreur.nGetUserErrorCode(), 2422u);
  clHolder.bLibereReferenceInstance(nullptr);
  CKLClass::s_bLibereInstance(pclInstance, 0, nullptr);
  pcl->Release();
}

struct CObjetClasseTest : ::testing::Test {
  void SetUp() override {
    pclA = CClasseTest::s_pclCree(L"A");
    pclA->AjouteMembre(L"N", CTypeCommun(static_cast<u16>(8)));
    pclA->InitManipClass();
  }
  void TearDown() override { pclA->Release(); }
  // A class object holding an instance (the object's own reference).
  CObjetClasse* pclObjet(CInstanceClasse* pclInstance) {
    auto* pcl = new CObjetClasse();
    pcl->_SetInstanceClasse(pclInstance, nullptr, CManipuleInstance::REFERENCE_PROPRIETAIRE);
    return pcl;
  }
  CInstalleServicesValeur m_clServices{&gclServicesValeurVM};
  CClasseTest* pclA = nullptr;
};

TEST_F(CObjetClasseTest, AClassObjectIsTheValueOfItsInstance) {
  CInstanceClasse* pclInstance = pclA->pclInitInstance(1, L"a", nullptr, nullptr);
  CObjetClasse* pcl = pclObjet(pclInstance);
  EXPECT_EQ(pcl->eGetType(), 23);
  EXPECT_EQ(pcl->veGetFamille(), 7);
  EXPECT_EQ(pcl->vwGetFullType(nullptr), 37);
  EXPECT_STREQ(pcl->vpszGetNomClasse(), L"A");
  // Its class object and its copy are itself, one reference more each.
  EXPECT_EQ(pcl->vpclGetCObjetClasse(), pcl);
  EXPECT_EQ(pcl->vpiCopie(), pcl);
  EXPECT_EQ(pcl->nGetCompteur(), 3);
  pcl->vRelease();
  pcl->vRelease();
  // Equal to another object of the same instance, not to one of another.
  CObjetClasse* pclMeme = pclObjet(pclInstance);
  CInstanceClasse* pclAutreInstance = pclA->pclInitInstance(1, L"b", nullptr, nullptr);
  CObjetClasse* pclAutre = pclObjet(pclAutreInstance);
  EXPECT_TRUE(pcl->vbEgaliteObjet(pclMeme));
  EXPECT_FALSE(pcl->vbEgaliteObjet(pclAutre));
  EXPECT_FALSE(pcl->vbEgaliteObjet(nullptr));
  EXPECT_EQ(pclMeme->nGetCompteur(), 1);  // the comparison gave back what it took
  // Pushed: the slot holds the instance as a user object.
  CSLevel clNiveau;
  ASSERT_TRUE(pcl->vbEmpile(&clNiveau, nullptr, nullptr, 0));
  EXPECT_EQ(clNiveau.pGetPointeur(), pclInstance);
  clNiveau.Purge(nullptr);
  // Assigned other than by mapping: 1149.
  CXError clErreur(&gstMyModuleInfo0);
  EXPECT_FALSE(pcl->vbAffecte(&clNiveau, nullptr, &clErreur, 0));
  EXPECT_EQ(clErreur.nGetUserErrorCode(), 1149u);
  // An instance made from it is a copy of the holder; a destroyed instance
  // is refused with the check's error.
  CManipuleInstance clCopie;
  EXPECT_TRUE(pclAutre->vbCreeInstance(clCopie, nullptr, nullptr));
  EXPECT_EQ(clCopie.pclGetInstance(), pclAutreInstance);
  EXPECT_EQ(pclAutreInstance->nGetCompteLangage(), 3);  // creation, object, copy
  clCopie.bLibereReferenceInstance(nullptr);
  CKLClass::s_bLibereInstance(pclAutreInstance, CKLClass::kLIBERE_FORCE, nullptr);
  CXError clDetruite(&gstMyModuleInfo0);
  EXPECT_FALSE(pclAutre->vbCreeInstance(clCopie, nullptr, &clDetruite));
  EXPECT_EQ(clDetruite.nGetUserErrorCode(), 2402u);
  clCopie.bLibereReferenceInstance(nullptr);
  for (CObjetClasse* p : {pcl, pclMeme, pclAutre}) p->vRelease();
  CKLClass::s_bLibereInstance(pclInstance, 0, nullptr);
  EXPECT_EQ(pclA->nGetNbInstance(), 0);
}

// A serialiser whose record of a structure is the test's.
class CSerialiseTest : public CSerialise {
 public:
  CManipuleInstance* pclSerialiseInstance(const void* pInstance, CBaseTypeStructure* pclClasse, int) override {
    m_pInstance = pInstance;
    m_pclClasse = pclClasse;
    return m_bRecord ? &m_clRecord : nullptr;
  }
  CManipuleInstance* pclDeserialiseInstance(int, int nGenre, CBaseTypeStructure* pclClasse) override {
    m_nGenre = nGenre;
    m_pclClasse = pclClasse;
    return m_bRecord ? &m_clRecord : nullptr;
  }
  const void* m_pInstance = nullptr;
  CBaseTypeStructure* m_pclClasse = nullptr;
  int m_nGenre = -1;
  bool m_bRecord = true;
  CManipuleInstance m_clRecord;
};

TEST_F(CObjetClasseTest, AStaticStructureIsRecordedByTheSerialiserAsAHolderOfKind11) {
  unsigned char aby[8] = {};
  auto* pcl = new CObjetStructureStatique(aby, pclA);
  CSerialiseTest clSerialise;
  EXPECT_EQ(pcl->veSerialise_USC(&clSerialise, 0), 0);
  EXPECT_EQ(clSerialise.m_pInstance, aby);
  EXPECT_EQ(clSerialise.m_pclClasse, pclA);
  EXPECT_EQ(clSerialise.m_clRecord.eGetGenre(), CManipuleInstance::GENRE_STRUCTURE_STATIQUE);
  EXPECT_EQ(clSerialise.m_clRecord.pbyGetInstanceUtilisateur(), aby);
  EXPECT_EQ(clSerialise.m_clRecord.pclGetManipulateur(), pclA->pclGetManipulateur());
  clSerialise.m_clRecord.bLibereReferenceInstance(nullptr);
  EXPECT_EQ(pcl->veDeserialise_USC(&clSerialise), 0);
  EXPECT_EQ(clSerialise.m_nGenre, 11);
  EXPECT_EQ(clSerialise.m_clRecord.pbyGetInstanceUtilisateur(), aby);
  // No record: failure.
  clSerialise.m_bRecord = false;
  EXPECT_EQ(pcl->veSerialise_USC(&clSerialise, 0), static_cast<int>(0x80000001u));
  EXPECT_EQ(pcl->veDeserialise_USC(&clSerialise), static_cast<int>(0x80000001u));
  EXPECT_EQ(pcl->veSerialise_USC(nullptr, 0), static_cast<int>(0x80000001u));
  pcl->vRelease();  // not counted: deleted at once
}

// ---- A placeholder stored by running code --------------------------------------------------

struct STSondeReference {
  CKLClass* pclDeclaree = nullptr;
  CInstanceClasse* pclInstance = nullptr;
  unsigned int nErreur = 0;
  std::wstring sMessage;
};
STSondeReference gstSondeReference;

// Stores an instance of an unrelated class into a reference typed by the
// declared class, then uses the reference (opcode 0x4C for the test).
void SondeReference(CVM* pclVM) {
  unsigned char aby[24] = {};
  CKLClass::s_bReferenceInstanceAvecType(aby, gstSondeReference.pclDeclaree, nullptr, gstSondeReference.pclInstance,
                                         nullptr, pclVM, nullptr);
  CManipuleInstance clHolder;
  CXError clErreur(&gstMyModuleInfo0);
  EXPECT_FALSE(clHolder.bSetInstanceClasse(aby, CManipuleInstance::REFERENCE_PROPRIETAIRE, &clErreur));
  gstSondeReference.nErreur = clErreur.nGetUserErrorCode();
  gstSondeReference.sMessage = clErreur.pszGetUserMessage() != nullptr ? clErreur.pszGetUserMessage() : L"";
  auto* pclRemplacant = static_cast<CInstanceClasse*>(CMemoireKL::s_pLitPointeur(aby));
  CKLClass::s_bLibereReferenceInstance(pclRemplacant, 0, nullptr, pclVM);
}

TEST(CKLClassReferenceCode, APlaceholderCarriesTheLineAndLabelInFrontOf2406) {
  test::CFakeStrMemAlloc clAllocateur;
  test::CInstalleStrMemAlloc clInstalle{&clAllocateur};
  test::CEnvironnementVM env;
  test::CVMTenue vm{env.pclCreeProjet()};
  CClasseTest* pclA = CClasseTest::s_pclCree(L"A");
  CClasseTest* pclC = CClasseTest::s_pclCree(L"Etrangere");
  for (CClasseTest* pcl : {pclA, pclC}) pcl->InitManipClass();
  CInstanceClasse* pclInstance = pclC->pclInitInstance(1, L"c", nullptr, nullptr);
  gstSondeReference = STSondeReference{pclA, pclInstance, 0, {}};
  {
    test::CEntreeRemplacee clSonde(gpTabInst_17_N, 0x4C, &SondeReference);
    test::CProgrammeAsm p(" PushInt 1\n .octets 4C\n Return");
    ASSERT_EQ(p.sErreur(), "");
    EXPECT_TRUE(p.bExecute(vm.pcl()));
  }
  EXPECT_EQ(gstSondeReference.nErreur, 2406u);
  // Message 6691 first: the line (one-based) and the label of the frame.
  EXPECT_EQ(gstSondeReference.sMessage.rfind(L"Line ", 0), 0u) << gstSondeReference.sMessage;
  EXPECT_NE(gstSondeReference.sMessage.find(L" of <"), std::wstring::npos) << gstSondeReference.sMessage;
  EXPECT_NE(gstSondeReference.sMessage.find(L"Etrangere"), std::wstring::npos) << gstSondeReference.sMessage;
  CKLClass::s_bLibereInstance(pclInstance, 0, nullptr);
  vm->RAZ();
  vm.Libere();
  for (CClasseTest* pcl : {pclA, pclC}) pcl->Release();
}

}  // namespace
}  // namespace vj::test
