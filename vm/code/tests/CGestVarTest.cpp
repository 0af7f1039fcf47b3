// The variable manager: what an empty declaration allocates, damaged sizes,
// names, blocks declared at run time, and a by-reference date parameter.
#include <gtest/gtest.h>

#include "tests/support/EnvironnementVM.h"
#include "tests/support/FakeTypes.h"
#include "tests/support/ValeursAny.h"
#include "util/any/CAny.h"
#include "util/any/LiaisonVM.h"
#include "util/strings/CXYString.h"
#include "vm/types/CMemoireKL.h"
#include "vm/Source/VMstack.h"
#include "vm/code/CCodeTraitement.h"
#include "vm/code/CGestVar.h"
#include "vm/types/CKLCommunArray.h"
#include "vm/module/ErrorDef0.h"
#include "vm/objects/CObjetBase.h"
#include "vm/utilities/CNomStandardPile.h"

namespace vj {
namespace {

class CGestVarTest : public ::testing::Test {
 protected:
  static void Desc(CDescVariable& d, const wchar_t* pszNom, u16 wType, u32 nTaille, u32 nOffset) {
    d.m_pszNom = pszNom;
    d.m_clType.SetType(wType);
    d.m_wType = wType;
    d.m_nTaille = nTaille;
    d.m_nOffsetCompact = nOffset;
  }
  test::CEnvironnementVM m_env;
  test::CVMTenue m_vm{m_env.pclCreeProjet()};
};

TEST_F(CGestVarTest, NoVariableAndNoParameterAllocatesNothing) {
  CGestVar cl;
  EXPECT_TRUE(cl.bStartDeclare(0, 0, 0, 0, 0, m_vm.pcl()));
  EXPECT_EQ(cl.nGetEtat(), CGestVar::ETAT_CONSTRUIT);
  EXPECT_EQ(cl.nGetNbVariable(), 0);
}

TEST_F(CGestVarTest, SizesTheCodeGivesAreChecked) {
  CGestVar cl;
  EXPECT_FALSE(cl.bStartDeclare(1, 0, 8, 16, 0, m_vm.pcl()));  // packed part beyond the zone
  EXPECT_EQ(m_vm->pclGetErreur()->nGetUserErrorCode(), ERR_VM_MODULE_INVALIDE);
  m_vm->pclGetErreur()->RAZ();
  // A packed variable outside the zone has no memory: refused, not a null
  // address.
  ASSERT_TRUE(cl.bStartDeclare(1, 0, 4, 4, 0, m_vm.pcl()));
  CDescVariable d;
  Desc(d, L"Loin", 8, 4, 4);
  EXPECT_FALSE(cl.bDeclareVarNouveau(&d, 0, nullptr, m_vm.pcl(), 0));
  EXPECT_EQ(m_vm->pclGetErreur()->nGetUserErrorCode(), ERR_VM_MODULE_INVALIDE);
  m_vm->pclGetErreur()->RAZ();
  cl.Termine(m_vm.pcl());
}

TEST_F(CGestVarTest, ADynamicBlocksNameHidesTheFixedVariableNewestFirst) {
  CGestVar cl;
  ASSERT_TRUE(cl.bStartDeclare(1, 0, 4, 4, 0, m_vm.pcl()));
  CDescVariable d;
  Desc(d, L"Total", 8, 4, 0);
  ASSERT_TRUE(cl.bDeclareVarNouveau(&d, 0, nullptr, m_vm.pcl(), 0));
  cl.SetEtat(CGestVar::ETAT_DECLARE);
  CGeneriqueObjet* pclFixe = cl.pclGetVariable(0);
  CGeneriqueObjet* p = cl.piGetVarNom(CNomStandardPile(L"total"));
  EXPECT_EQ(p, pclFixe);
  p->vRelease();
  EXPECT_EQ(cl.pclGetVariable(pclFixe), pclFixe);
  CGeneriqueObjet* tabDyn[2];
  for (auto& pclDyn : tabDyn) {
    cl.StartDeclareDynamique(1, 4);
    EXPECT_EQ(cl.nGetEtat(), CGestVar::ETAT_DECLARATION_DYNAMIQUE);
    ASSERT_TRUE(cl.bDeclareVarDynamique(&d, m_vm.pcl()));
    cl.EndDeclareDynamique();
    pclDyn = cl.piGetVarNom(CNomStandardPile(L"TOTAL"));
    pclDyn->vRelease();
    EXPECT_NE(pclDyn, pclFixe);
  }
  EXPECT_NE(tabDyn[1], tabDyn[0]);  // the newest block first
  EXPECT_EQ(cl.nGetNbBlocDynamique(), 2);
  EXPECT_EQ(cl.pclGetVariable(tabDyn[0]), nullptr);  // not one of the manager's own
  // A block full refuses more.
  cl.StartDeclareDynamique(0, 0);
  EXPECT_FALSE(cl.bDeclareVarDynamique(&d, m_vm.pcl()));
  cl.EndDeclareDynamique();
  m_vm->pclGetErreur()->RAZ();
  cl.Termine(m_vm.pcl());
  EXPECT_EQ(cl.nGetNbBlocDynamique(), 0);
}

// An object holding a dynamic value (kind 12).
class CParametreAny : public CObjetBase {
 public:
  explicit CParametreAny(CAny cl) : m_clValeur(std::move(cl)) {}
  int eGetType() override { return TYPE_PARAMETRE_ANY; }
  unsigned short vwGetFullType(CVM*) override { return m_clValeur.nGetType(); }
  unsigned char* vpbyGetAdresseReelle() override { return reinterpret_cast<unsigned char*>(&m_clValeur); }
  CAny m_clValeur;
};

// The machine's conversion of a wide date text into an 8-bit one (the
// conversion routine is the calculation library's; this one knows only
// that pair, and records it).
struct CConversionDate {
  CConversionDate()
      : m_pfnAvant(gstLiaisonConversion.pfnConversion), m_pfnFinAvant(gstLiaisonConversion.pfnFinConversion) {
    gstLiaisonConversion.pfnConversion = &s_nConvertit;
    if (m_pfnFinAvant == nullptr) gstLiaisonConversion.pfnFinConversion = [](void*, unsigned short) {};
  }
  ~CConversionDate() {
    gstLiaisonConversion.pfnConversion = m_pfnAvant;
    gstLiaisonConversion.pfnFinConversion = m_pfnFinAvant;
  }
  static int s_nConvertit(const void* pSource, unsigned short nTypeSource, void* pDestination,
                          unsigned short nTypeDestination, unsigned int, const STOCAW*) {
    if ((nTypeSource & 0xFF) != 24 || (nTypeDestination & 0xFF) != 128) return 100;
    ++ms_nAppels;
    const auto* psz = static_cast<const wchar_t*>(CMemoireKL::s_pLitPointeur(pSource));
    CXYString<char> s;
    std::string sTexte;
    for (const wchar_t* p = psz; p != nullptr && *p != 0; ++p) sTexte += static_cast<char>(*p);
    s.nAffecteConversion(sTexte.c_str(), -1);
    strblock::Partage(s.pszGetBuffer());
    CMemoireKL::s_EcritPointeur(pDestination, s.pszGetBuffer());
    return 0;
  }
  static inline int ms_nAppels = 0;
  PFN_nConversionDepassementExt m_pfnAvant;
  PFN_FinConversion m_pfnFinAvant;
};

TEST_F(CGestVarTest, AWideDateGivenToAn8BitDateByReferenceIsConvertedInPlace) {
  CConversionDate clConversion;
  CXYString<wchar_t> s(L"20240229");
  auto* O = new CParametreAny(test::AnyNatif(24, &s));
  CSLevel clSlot;
  clSlot.SetTypeSimple(CSLevel::kTYPE_OBJET, false);
  clSlot.SetPointeur(O);
  CGestVar cl;
  ASSERT_TRUE(cl.bStartDeclare(1, 0, 0, 0, 1, m_vm.pcl()));
  CDescVariable d;
  Desc(d, L"Jour", 128, 8, 0);
  d.m_dwFlags = CDescVariable::kFLAG_PARAMETRE | CDescVariable::kFLAG_REFERENCE;
  d.m_wParametre = 0;
  CGeneriqueObjet* pclVariable = nullptr;
  ASSERT_TRUE(cl.bDeclareVarNouveau(&d, 0, &clSlot, m_vm.pcl(), 0, &pclVariable))
      << CConversionDate::ms_nAppels << " " << O->m_clValeur.nGetType() << " " << O->eGetType();
  EXPECT_EQ(pclVariable, O);  // the caller's object itself
  EXPECT_EQ(O->m_clValeur.nGetType() & 0xFEFF, 128);
  EXPECT_EQ(CConversionDate::ms_nAppels, 1);
  cl.Termine(m_vm.pcl());
  cl.Libere();
  O->vRelease();
}

// An array description of the given sizes (no reference yet).
CKLCommunArray* pclTableau(std::initializer_list<int> tabDim) {
  auto* pcl = new test::CFakeTableau();
  pcl->SetTypeElement(CTypeCommun(8));
  for (int n : tabDim) pcl->AddDim(n);
  return pcl;
}

TEST_F(CGestVarTest, ArrayAndAssociativeArrayDescriptionsAreChecked) {
  const struct {
    u16 wType;
    std::initializer_list<int> tabDeclare, tabDonne;
    unsigned int nErreur;
  } tabCas[] = {
      {0x1022, {3, 4}, {3}, ERR_VM_TABLEAU_NB_DIMENSION},
      {0x1022, {3, 4}, {3, 5}, ERR_VM_TABLEAU_DIMENSION},
      {0x1022, {-1, 4}, {7, 4}, 0},
      {62, {}, {}, ERR_VM_ASSOCIATIF_DESCRIPTION},
  };
  for (const auto& cas : tabCas) {
    CDescVariable d;
    Desc(d, L"T", cas.wType, 16, 0);
    d.m_dwFlags = CDescVariable::kFLAG_PARAMETRE;
    d.m_wParametre = 0;
    CSLevel clSlot;
    if (cas.wType == 0x1022) {
      CKLCommunArray* pclD = pclTableau(cas.tabDeclare);
      d.m_clType.SetTypeStructure(pclD);
      CKLCommunArray* pclS = pclTableau(cas.tabDonne);
      clSlot.clGetType().SetType(0x1022);
      clSlot.clGetType().SetTypeStructure(pclS);
    } else {
      clSlot.clGetType().SetType(8);  // not an associative array
    }
    CGestVar cl;
    ASSERT_TRUE(cl.bStartDeclare(1, 0, 0, 0, 1, m_vm.pcl()));
    const bool b = cl.bDeclareVarNouveau(&d, 0, &clSlot, m_vm.pcl(), 0);
    if (cas.nErreur != 0) {
      EXPECT_FALSE(b);
      EXPECT_EQ(m_vm->pclGetErreur()->nGetUserErrorCode(), cas.nErreur);
    } else {
      EXPECT_EQ(m_vm->pclGetErreur()->nGetUserErrorCode(), 0u);
    }
    m_vm->pclGetErreur()->RAZ();
    clSlot.clGetType().Init();
    cl.Termine(m_vm.pcl());
  }
}

}  // namespace
}  // namespace vj
