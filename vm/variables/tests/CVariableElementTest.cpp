// What a variable's memory holds and its sub-elements: sizes, raw bytes,
// full names, the slot's element services, the containers and arrays a
// variable does not hold (1081), the single-index kinds, index lists that
// are too long (1092), and reference assignment into object pointers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "vm/utilities/CNomStandardPile.h"
#include "tests/support/ClassesExecution.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/FakeValeursMachine.h"
#include "util/errors/CXError.h"
#include "util/strings/CTString.h"
#include "vm/Source/CIndiceSubElem.h"
#include "vm/Source/VMstack.h"
#include "vm/module/ErrorDef0.h"
#include "util/any/CAny.h"
#include "util/any/CAnyKinds.h"
#include "util/strings/CXYString.h"
#include "vm/arrays/CObjetTableau.h"
#include "vm/objects/CServicesValeurVM.h"
#include "vm/variables/CInfoVariable.h"
#include "vm/variables/CInstanceClasse.h"
#include "vm/variables/CObjetProprieteStandardInstance.h"
#include "vm/variables/CVariable.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

class CVariableElementTest : public test::CTestAllocateurCompte {
 protected:
  CVariableSpecial* pclSpeciale(const CTypeCommun& clType, void* pMemoire) {
    auto* pcl = new CVariableSpecial(CVariable::kFLAGS_TEMPORAIRE, clType, pMemoire, nullptr, nullptr);
    pcl->SetNom(L"V");
    return pcl;
  }
  static void Entier(CSLevel& cl, i32 n) {
    cl.PurgeEtVide(nullptr);
    cl.SetTypeSimple(8, false);
    cl.Ecrit<u64>(0);
    cl.Ecrit<i32>(n);
  }

  test::CInstalleServicesValeur m_installe{&gclServicesValeurVM};
  CXError m_clErreur{&gstMyModuleInfo0};
};

TEST_F(CVariableElementTest, SlotElementServicesOfPlainValues) {
  CSLevel cl;
  Entier(cl, 7);
  CIndiceSubElem clIndices(1);
  EXPECT_EQ(cl.pclCreeSousElementIndice(clIndices, nullptr, &m_clErreur), nullptr);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), static_cast<unsigned int>(ERR_VM_SOUS_ELEMENT));
  // A real has no members: 2 and no error without a report, 1068 with one.
  CSLevel clReel;
  clReel.SetTypeSimple(12, false);
  clReel.Ecrit<double>(1.5);
  CXError clErreur{&gstMyModuleInfo0};
  CGeneriqueObjet* pclAcces = nullptr;
  const CNomStandardPile clNom(L"Membre");
  EXPECT_EQ(clReel.eCreeSousElementNomme(pclAcces, clNom, nullptr, &clErreur, 0), 2);
  EXPECT_EQ(pclAcces, nullptr);
  EXPECT_EQ(clErreur.nGetUserErrorCode(), 0u);
  EXPECT_EQ(clReel.eCreeSousElementNomme(pclAcces, clNom, nullptr, &clErreur, 1), 0);
  EXPECT_EQ(clErreur.nGetUserErrorCode(), static_cast<unsigned int>(ERR_VM_MEMBRE));
  // A value of rank n of a plain value is the value itself.
  CSLevel clDestination;
  ASSERT_TRUE(cl.bExtraitValeur(&clDestination, 3, nullptr, &m_clErreur));
  EXPECT_EQ(clDestination.wGetType(), 8);
  EXPECT_EQ(clDestination.Lit<i32>(), 7);
  // Types: a null slot matches an object pointer's base; an I4 matches 8.
  CSLevel clNull;
  clNull.SetTypeSimple(0x108, false);
  EXPECT_TRUE(clNull.bTypeEgal(CTypeCommun(37)));
  EXPECT_TRUE(cl.bTypeEgal(CTypeCommun(8)));
  EXPECT_FALSE(cl.bTypeEgal(CTypeCommun(9)));
}

TEST_F(CVariableElementTest, SizesOfArraysAndTexts) {
  auto* pclTableau = new CObjetTableau(CObjetTableau::ARRAY_FIXE);
  pclTableau->SetTypeElement(CTypeCommun(8));
  pclTableau->AddDim(3);
  pclTableau->AddDim(4);
  CTypeCommun clType(34);
  clType.SetTypeStructure(pclTableau);
  alignas(8) unsigned char aby[48] = {};
  CVariable* pcl = pclSpeciale(clType, aby);
  EXPECT_EQ(pcl->vnGetSize(nullptr, &m_clErreur), 12);
  pcl->vRelease();
  // A dynamic array variable holding no array: 0, nothing made.
  void* pNul = nullptr;
  pcl = pclSpeciale(CTypeCommun(CTypeCommun::kTYPE_TABLEAU_DYN), &pNul);
  EXPECT_EQ(pcl->vnGetSize(nullptr, &m_clErreur), 0);
  EXPECT_EQ(pNul, nullptr);
  pcl->vRelease();
}

TEST_F(CVariableElementTest, RawBytesIntoInlineTextsAndBuffers) {
  unsigned char aby[8];
  std::memset(aby, 'z', sizeof aby);
  CVariable* pcl = CVariable::s_pclCreeVarTemp(CTypeCommun(19, 4), aby, nullptr, nullptr, 0);
  ASSERT_TRUE(pcl->vbAffecteBIN(reinterpret_cast<const unsigned char*>("0123456789"), 10, nullptr, &m_clErreur));
  pcl->vRelease();
  EXPECT_EQ(std::memcmp(aby, "0123\0zzz", 8), 0);
  std::memset(aby, 'z', sizeof aby);
  pcl = CVariable::s_pclCreeVarTemp(CTypeCommun(28, 4), aby, nullptr, nullptr, 0);
  ASSERT_TRUE(pcl->vbAffecteBIN(reinterpret_cast<const unsigned char*>("0123456789"), 10, nullptr, &m_clErreur));
  const unsigned char* pby = nullptr;
  unsigned long n = 0;
  ASSERT_TRUE(pcl->vbRecupereBIN(&pby, &n, nullptr, &m_clErreur));
  EXPECT_EQ(pby, aby);
  EXPECT_EQ(n, 4u);
  pcl->vRelease();
  EXPECT_EQ(std::memcmp(aby, "0123zzzz", 8), 0);
}

TEST_F(CVariableElementTest, FullNamesCarryTheirIndices) {
  const int tab[] = {2, 5};
  CTString cl;
  CInfoVariable(L"name", 2, tab).ConstruitNomComplet(&cl);
  EXPECT_EQ(std::wstring(cl.pszGet()), L"name[2,5]");
  CInfoVariable(L"name").ConstruitNomComplet(&cl);
  EXPECT_EQ(std::wstring(cl.pszGet()), L"name");
}

TEST_F(CVariableElementTest, ObjectsNotAllocatedAreNamed) {
  void* pNul = nullptr;
  for (u16 w : {u16{113}, u16{62}, CTypeCommun::kTYPE_TABLEAU_DYN}) {
    SCOPED_TRACE(w);
    CVariableSpecial* pcl = pclSpeciale(CTypeCommun(w), &pNul);
    CIndiceSubElem clIndices(1);
    CXError clErreur{&gstMyModuleInfo0};
    EXPECT_EQ(pcl->vpclGetSousElementIndice(clIndices, nullptr, &clErreur), nullptr);
    EXPECT_EQ(clErreur.nGetUserErrorCode(), static_cast<unsigned int>(ERR_VM_VARIABLE_INDISPONIBLE));
    CSLevel cl;
    CXError clErreur2{&gstMyModuleInfo0};
    EXPECT_FALSE(pcl->vbEmpileSousElement(&cl, clIndices, nullptr, &clErreur2));
    EXPECT_EQ(clErreur2.nGetUserErrorCode(), static_cast<unsigned int>(ERR_VM_VARIABLE_INDISPONIBLE));
    Entier(cl, 1);
    CXError clErreur3{&gstMyModuleInfo0};
    EXPECT_FALSE(pcl->vbAffecteSousElement(&cl, clIndices, nullptr, &clErreur3));
    EXPECT_EQ(clErreur3.nGetUserErrorCode(), static_cast<unsigned int>(ERR_VM_VARIABLE_INDISPONIBLE));
    pcl->vRelease();
  }
}

TEST_F(CVariableElementTest, SingleIndexKindsAndListsTooLong) {
  alignas(8) unsigned char aby[16] = {};
  CVariableSpecial* pcl = pclSpeciale(CTypeCommun(64), aby);
  CIndiceSubElem clIndices(2);
  auto* pclCopie = static_cast<CVariable*>(pcl->vpclGetSousElementIndice(clIndices, nullptr, &m_clErreur));
  ASSERT_NE(pclCopie, nullptr);
  EXPECT_EQ(pclCopie->nGetIndiceElement(), 2);
  EXPECT_EQ(pcl->nGetIndiceElement(), -1);
  pclCopie->vRelease();
  // Eleven index slots are refused, not read in part.
  CSLevel tab[11];
  for (auto& cl : tab) Entier(cl, 1);
  CIndiceSubElem clTrop(tab, 11);
  EXPECT_FALSE(clTrop.bValide());
  EXPECT_EQ(pcl->vpclGetSousElementIndice(clTrop, nullptr, &m_clErreur), nullptr);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), static_cast<unsigned int>(ERR_VM_TROP_INDICES));
  pcl->vRelease();
}

TEST_F(CVariableElementTest, ReferencesIntoObjectPointers) {
  alignas(8) unsigned char aby[16] = {};
  CVariableSpecial* pcl = pclSpeciale(CTypeCommun(0x4025), aby);
  // An instance first: the pointer designates it.
  auto* pclClasse = new test::CClasseDeuxMembres(L"CPersonne");
  pclClasse->AddRef();
  CInstanceClasse* pclInstance = new (std::size_t{0}) CInstanceClasse(pclClasse, 1);
  CSLevel clInstance;
  clInstance.SetTypeSimple(37, false);
  clInstance.SetPointeur(pclInstance);
  ASSERT_TRUE(pcl->vbReferenceElement(&clInstance, nullptr, &m_clErreur)) << m_clErreur.pszGetUserMessage();
  void* pDesigne = nullptr;
  std::memcpy(&pDesigne, aby, sizeof pDesigne);
  EXPECT_EQ(pDesigne, pclInstance);
  // Null makes the pointer null.
  CSLevel clNull;
  clNull.SetTypeSimple(0x125, false);
  ASSERT_TRUE(pcl->vbReferenceElement(&clNull, nullptr, &m_clErreur));
  for (unsigned char by : aby) EXPECT_EQ(by, 0);
  EXPECT_EQ(pclInstance->nGetCompteLangage(), 1);  // the reference taken is given back
  delete pclInstance;
  pclClasse->Release();
  // An integer is no instance: 2407.
  CSLevel cl;
  Entier(cl, 3);
  EXPECT_FALSE(pcl->vbReferenceElement(&cl, nullptr, &m_clErreur));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), static_cast<unsigned int>(ERR_VM_PAS_UNE_INSTANCE));
  pcl->vRelease();
  // A constant refuses: 1149.
  auto* pclConst = new CVariableSpecialConst(CVariable::kFLAGS_TEMPORAIRE, CTypeCommun(0x4025), aby, nullptr, nullptr);
  CXError clErreur{&gstMyModuleInfo0};
  EXPECT_FALSE(pclConst->vbReferenceElement(&clNull, nullptr, &clErreur));
  EXPECT_EQ(clErreur.nGetUserErrorCode(), static_cast<unsigned int>(ERR_VM_AFFECTATION));
  pclConst->vRelease();
}

TEST_F(CVariableElementTest, TheClassNameOfAnInstanceOnTheStack) {
  auto* pclClasse = new test::CClasseDeuxMembres(L"CPersonne");
  pclClasse->AddRef();
  CInstanceClasse* pclInstance = new (std::size_t{0}) CInstanceClasse(pclClasse, 1);  // usable
  CSLevel cl;
  cl.SetTypeSimple(37, false);
  cl.SetPointeur(pclInstance);
  auto* pcl = new CObjetProprieteStandardInstance();
  ASSERT_TRUE(pcl->bInitialise(&cl, 21, &m_clErreur));
  EXPECT_FALSE(pcl->bInitialise(&cl, 21, &m_clErreur));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), static_cast<unsigned int>(ERR_VM_PROPRIETE_DEJA));
  EXPECT_EQ(pcl->vwGetFullType(nullptr), 16);
  CSLevel clNom;
  ASSERT_TRUE(pcl->vbEmpile(&clNom, nullptr, &m_clErreur, 0));
  const auto& s = *reinterpret_cast<const CXYString<wchar_t>*>(clNom.pbyGetValeur());
  EXPECT_EQ(std::wstring(s.pszGet()), L"CPersonne");
  clNom.PurgeEtVide(nullptr);
  // A freed instance gives the empty name; writing is refused.
  pclInstance->SetEtat(CInstanceClasse::kETAT_DETRUIT);  // its destructor has finished
  CGeneriqueObjet* pclCopie = pcl->vpiCopie();
  ASSERT_TRUE(pclCopie->vbEmpile(&clNom, nullptr, &m_clErreur, 0));
  EXPECT_TRUE(reinterpret_cast<const CXYString<wchar_t>*>(clNom.pbyGetValeur())->bEstVide());
  clNom.PurgeEtVide(nullptr);
  Entier(clNom, 1);
  EXPECT_FALSE(pclCopie->vbAffecte(&clNom, nullptr, &m_clErreur, 0));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), static_cast<unsigned int>(ERR_VM_PROPRIETE_INTERDITE));
  pclCopie->vRelease();
  pcl->vRelease();
  delete pclInstance;
  pclClasse->Release();
}

TEST_F(CVariableElementTest, AListOfValuesGoesToTheArrayHome) {
  auto* pclTableau = new CObjetTableau();
  pclTableau->AddRef();
  pclTableau->vSetType(8);
  const int anDim[1] = {0};
  ASSERT_TRUE(pclTableau->bAllocDynamique(1, anDim, CObjetTableau::ARRAY_EXPLICITE, nullptr, 1, nullptr, nullptr));
  void* pTableau = pclTableau;
  CVariableSpecial* pcl = pclSpeciale(CTypeCommun(CTypeCommun::kTYPE_TABLEAU_DYN), &pTableau);
  STTabAny st;
  st.pclTab = CAny_KLTABANY::s_pclAlloueTableau(3);
  st.nNb = 3;
  for (i32 i = 0; i < 3; ++i) {
    const i32 n = 4 + i;
    st.pclTab[i].__SetType(8);
    st.pclTab[i].pclGetKind()->SetValue(&n);
    st.pclTab[i].SetFlags(0);
  }
  CAny clListe;
  CAny_KLTABANY::s_SetDirect(&clListe, st);
  ASSERT_TRUE(pcl->vbAffecteAny(clListe, nullptr, &m_clErreur)) << m_clErreur.pszGetUserMessage();
  // The array takes the list: three elements, in order.
  EXPECT_EQ(pTableau, pclTableau);
  ASSERT_EQ(pclTableau->nGetNbElement(), 3);
  for (int i = 0; i < 3; ++i) {
    i32 n = 0;
    std::memcpy(&n, pclTableau->pbyGetAdresseStructure(i), sizeof n);
    EXPECT_EQ(n, 4 + i) << i;
  }
  pcl->vRelease();
  pclTableau->LibereReference(nullptr);
  // A constant takes no dynamic value.
  i32 n = 0;
  auto* pclConst = new CVariableSpecialConst(CVariable::kFLAGS_TEMPORAIRE, CTypeCommun(8), &n, nullptr, nullptr);
  EXPECT_FALSE(pclConst->vbAffecteAny(clListe, nullptr, &m_clErreur));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), static_cast<unsigned int>(ERR_VM_AFFECTATION));
  pclConst->vRelease();
}

TEST_F(CVariableElementTest, TheSourceNameOfAQueryVariable) {
  alignas(8) unsigned char aby[8] = {};
  CXYString<wchar_t> s(L"REQ_Clients");
  std::memcpy(aby, &s, sizeof s);
  CVariableSpecial* pcl = pclSpeciale(CTypeCommun(20), aby);
  CXYString<wchar_t> clNom;
  ASSERT_TRUE(pcl->GetNomSource(clNom));
  EXPECT_EQ(std::wstring(clNom.pszGet()), L"REQ_Clients");
  ASSERT_TRUE(pcl->vbSetProperty(3, &m_clErreur));
  CXYString<wchar_t> clAutre;
  EXPECT_FALSE(pcl->GetNomSource(clAutre));
  pcl->vRelease();
}

}  // namespace
}  // namespace vj
