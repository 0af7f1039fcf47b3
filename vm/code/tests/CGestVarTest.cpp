// The variable manager: what an empty declaration allocates, damaged sizes,
// names, blocks declared at run time, and a by-reference date parameter.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/support/AllocateurCompteur.h"
#include "tests/support/FakeEnumerations.h"
#include "tests/support/EnvironnementVM.h"
#include "tests/support/FakeValeursMachine.h"
#include "vm/objects/CServicesValeurVM.h"
#include "vm/arrays/CObjetTableau.h"
#include "tests/support/ValeursAny.h"
#include "util/any/CAny.h"
#include "util/any/LiaisonVM.h"
#include "util/strings/CXYString.h"
#include "vm/types/CMemoireKL.h"
#include "vm/Source/VMstack.h"
#include "vm/code/CCodeTraitement.h"
#include "vm/code/CGestVar.h"
#include "vm/arrays/CObjetAssociatif.h"
#include "vm/types/CAssociatifCommun.h"
#include "util/strings/STTabAny.h"
#include "vm/types/CKLCommunArray.h"
#include "vm/module/ErrorDef0.h"
#include "vm/objects/CObjetBase.h"
#include "vm/startup/CDumpBuffer.h"
#include "vm/types/CAttributCommun.h"
#include "vm/variables/CInfoEx.h"
#include "vm/variables/CVariable.h"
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
  test::CAllocateurCompteur clAllocateur;
  CGestVar cl;
  EXPECT_TRUE(cl.bStartDeclare(0, 0, 0, 0, 0, m_vm.pcl(), &clAllocateur));
  EXPECT_EQ(cl.nGetEtat(), CGestVar::ETAT_CONSTRUIT);
  EXPECT_EQ(cl.nGetNbVariable(), 0);
  EXPECT_EQ(clAllocateur.m_nAllocation, 0);
  EXPECT_EQ(cl.nGetTailleBloc(), 0u);
}

// Locals, parameters, their names, the flag and received tables and the
// variable objects all live in the one block: a frame costs one allocation,
// given back at the release.
TEST_F(CGestVarTest, EverythingLivesInOneBlockFromTheAllocator) {
  test::CAllocateurCompteur clAllocateur;
  {
    CGestVar cl;
    // Two packed locals (8 bytes) and one I4 parameter taken at the cursor.
    ASSERT_TRUE(cl.bStartDeclare(3, 0, 12, 8, 1, m_vm.pcl(), &clAllocateur));
    EXPECT_EQ(clAllocateur.m_nAllocation, 1);
    EXPECT_EQ(cl.nGetTailleBloc(), clAllocateur.m_nDerniereTaille);
    CDescVariable a, b, p;
    Desc(a, L"A", 8, 4, 0);
    Desc(b, L"B", 8, 4, 4);
    Desc(p, L"P", 8, 4, 0);
    p.m_dwFlags = CDescVariable::kFLAG_PARAMETRE;
    p.m_wParametre = 0;
    CSLevel clSlot;
    clSlot.SetTypeSimple(8, false);
    clSlot.Ecrit<i32>(42);
    ASSERT_TRUE(cl.bDeclareVarNouveau(&a, 0, nullptr, m_vm.pcl(), 0));
    ASSERT_TRUE(cl.bDeclareVarNouveau(&b, 1, nullptr, m_vm.pcl(), 0));
    CGeneriqueObjet* pclP = nullptr;
    ASSERT_TRUE(cl.bDeclareVarNouveau(&p, 2, &clSlot, m_vm.pcl(), 0, &pclP));
    cl.SetParametreRecu(0, pclP);
    cl.SetEtat(CGestVar::ETAT_DECLARE);
    EXPECT_EQ(clAllocateur.m_nAllocation, 1);
    EXPECT_EQ(cl.nGetNbConstruit(), 3u);
    // Each variable object is one of the manager's own, in the block.
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(cl.pclGetVariable(cl.pclGetVariable(i)), cl.pclGetVariable(i)) << i;
      EXPECT_EQ(static_cast<CVariable*>(cl.pclGetVariable(i))->veGetTypeObjetVariable(), CVariable::GENRE_MEM) << i;
    }
    // The packed locals at their offsets, the parameter at the cursor.
    auto* pclA = static_cast<CVariable*>(cl.pclGetVariable(0));
    auto* pclB = static_cast<CVariable*>(cl.pclGetVariable(1));
    auto* pclParam = static_cast<CVariable*>(pclP);
    EXPECT_EQ(pclB->pbyGetMemoire() - pclA->pbyGetMemoire(), 4);
    EXPECT_EQ(pclParam->pbyGetMemoire() - pclA->pbyGetMemoire(), 8);
    i32 n = 0;
    std::memcpy(&n, pclParam->pbyGetMemoire(), 4);
    EXPECT_EQ(n, 42);
    EXPECT_EQ(cl.pclGetParametreRecu(0), pclP);
    EXPECT_EQ(cl.nGetFlags(2) & CGestVar::kFLAG_RECU, CGestVar::kFLAG_RECU);
    EXPECT_EQ(cl.nGetFlags(0) & CGestVar::kFLAG_RECU, 0u);
    EXPECT_STREQ(cl.pszGetNom(1), L"B");
    EXPECT_STREQ(pclB->vpszGetName(), L"B");
    cl.Termine(m_vm.pcl());
    EXPECT_EQ(cl.nGetEtat(), CGestVar::ETAT_TERMINE);
    EXPECT_EQ(clAllocateur.m_nLiberation, 0);
    cl.Libere();
    EXPECT_EQ(clAllocateur.m_nLiberation, 1);
  }
  EXPECT_EQ(clAllocateur.m_nVivant, 0);
  // A refused block is user error 1063.
  clAllocateur.m_bRefuse = true;
  CGestVar cl;
  EXPECT_FALSE(cl.bStartDeclare(1, 0, 4, 4, 0, m_vm.pcl(), &clAllocateur));
  EXPECT_EQ(m_vm->pclGetErreur()->nGetUserErrorCode(), ERR_VM_MEMOIRE_OPERATION);
  m_vm->pclGetErreur()->RAZ();
}

// A manager that keeps its block (a frame its treatment keeps) declares
// again in the block it gave back when it fits, with a new layout: the
// tables zeroed, the locals at their place; a larger declaration frees it
// and takes a new one; the kept block goes with the manager.
TEST_F(CGestVarTest, AManagerThatKeepsItsBlockDeclaresAgainInIt) {
  test::CAllocateurCompteur clAllocateur;
  {
    CGestVar cl;
    cl.SetGardeBloc(true);
    CDescVariable a, b;
    Desc(a, L"A", 8, 4, 0);
    Desc(b, L"B", 9, 8, 8);
    for (int nTour = 0; nTour < 3; ++nTour) {
      ASSERT_TRUE(cl.bStartDeclare(2, 0, 16, 16, 0, m_vm.pcl(), &clAllocateur));
      EXPECT_EQ(clAllocateur.m_nAllocation, 1) << nTour;
      EXPECT_EQ(cl.nGetFlags(0), 0u);
      EXPECT_EQ(cl.pszGetCle(1), nullptr);
      ASSERT_TRUE(cl.bDeclareVarNouveau(&a, 0, nullptr, m_vm.pcl(), 0));
      ASSERT_TRUE(cl.bDeclareVarNouveau(&b, 1, nullptr, m_vm.pcl(), 0));
      auto* pclA = static_cast<CVariable*>(cl.pclGetVariable(0));
      auto* pclB = static_cast<CVariable*>(cl.pclGetVariable(1));
      EXPECT_EQ(pclB->pbyGetMemoire() - pclA->pbyGetMemoire(), 8);
      EXPECT_STREQ(cl.pszGetNom(1), L"B");
      // A value left in the block by the last declaration is that run's.
      std::memcpy(pclA->pbyGetMemoire(), &nTour, sizeof nTour);
      cl.SetEtat(CGestVar::ETAT_DECLARE);
      cl.Termine(m_vm.pcl());
      cl.Libere();
      EXPECT_EQ(clAllocateur.m_nLiberation, 0) << nTour;
      EXPECT_EQ(clAllocateur.m_nVivant, 1) << nTour;
    }
    // Larger than the kept block: it goes, a new one comes.
    ASSERT_TRUE(cl.bStartDeclare(40, 0, 512, 512, 0, m_vm.pcl(), &clAllocateur));
    EXPECT_EQ(clAllocateur.m_nAllocation, 2);
    EXPECT_EQ(clAllocateur.m_nLiberation, 1);
    // A block above the size kept is given back.
    ASSERT_GT(cl.nGetTailleBloc(), CGestVar::kTAILLE_BLOC_GARDE);
    cl.Libere();
    EXPECT_EQ(clAllocateur.m_nVivant, 0);
    ASSERT_TRUE(cl.bStartDeclare(2, 0, 16, 16, 0, m_vm.pcl(), &clAllocateur));
    EXPECT_EQ(clAllocateur.m_nAllocation, 3);
    cl.Libere();
    EXPECT_EQ(clAllocateur.m_nVivant, 1);
  }
  EXPECT_EQ(clAllocateur.m_nVivant, 0);
  // A manager that does not keep it gives it back.
  CGestVar cl;
  ASSERT_TRUE(cl.bStartDeclare(1, 0, 4, 4, 0, m_vm.pcl(), &clAllocateur));
  cl.Libere();
  EXPECT_EQ(clAllocateur.m_nVivant, 0);
}

// The end in one pass ends what Termine ends and gives the block back as
// Libere does; a manager with names of its own (a description without its
// standard form) is left to the two.
TEST_F(CGestVarTest, TheEndInOnePassEndsAndGivesBackAsTermineThenLibere) {
  test::CAllocateurCompteur clAllocateur;
  CDescVariable a, b;
  Desc(a, L"A", 8, 4, 0);
  a.m_pszNomStandard = L"A";
  Desc(b, L"B", 8, 4, 4);
  for (const bool bNomPropre : {false, true}) {
    b.m_pszNomStandard = bNomPropre ? nullptr : L"B";
    CGestVar clAutre;
    ASSERT_TRUE(clAutre.bStartDeclare(1, 0, 4, 4, 0, m_vm.pcl(), &clAllocateur));
    ASSERT_TRUE(clAutre.bDeclareVarNouveau(&a, 0, nullptr, m_vm.pcl(), 0));
    auto* pclAutre = static_cast<CVariable*>(clAutre.pclGetVariable(0));
    CGestVar cl;
    ASSERT_TRUE(cl.bStartDeclare(3, 0, 8, 8, 0, m_vm.pcl(), &clAllocateur));
    ASSERT_TRUE(cl.bDeclareVarNouveau(&a, 0, nullptr, m_vm.pcl(), 0));
    ASSERT_TRUE(cl.bDeclareVarNouveau(&b, 1, nullptr, m_vm.pcl(), 0));
    // Another manager's variable held with a reference.
    const int nAvant = pclAutre->nGetCompteur();
    cl.SetVariable(2, pclAutre, true);
    EXPECT_EQ(pclAutre->nGetCompteur(), nAvant + 1);
    cl.SetEtat(CGestVar::ETAT_DECLARE);
    EXPECT_EQ(cl.bTermineEtLibere(m_vm.pcl()), !bNomPropre) << bNomPropre;
    if (bNomPropre) {
      EXPECT_EQ(cl.nGetEtat(), CGestVar::ETAT_DECLARE);
      cl.Termine(m_vm.pcl());
      cl.Libere();
    }
    EXPECT_EQ(cl.nGetEtat(), CGestVar::ETAT_TERMINE);
    EXPECT_EQ(cl.nGetNbVariable(), 0);
    EXPECT_EQ(cl.nGetNbConstruit(), 0u);
    EXPECT_EQ(pclAutre->nGetCompteur(), nAvant) << bNomPropre;
    EXPECT_EQ(clAllocateur.m_nVivant, 1) << bNomPropre;
    // Nothing left: a second end changes nothing.
    EXPECT_FALSE(cl.bTermineEtLibere(m_vm.pcl()));
    clAutre.Libere();
    EXPECT_EQ(clAllocateur.m_nVivant, 0);
  }
}

// Counts from the code are checked: more mutexes than variables, negative
// counts, and a zone too small for what the parameters take are a damaged
// code, never a variable without memory.
TEST_F(CGestVarTest, CountsAndAZoneTooSmallForTheParametersAreADamagedCode) {
  const struct {
    int nV, nS, nP;
    u32 Z, D;
  } tabCas[] = {{1, 2, 0, 4, 4}, {-1, 0, 0, 4, 0}, {1, 0, -3, 4, 0}, {1, 0, 0, 0x8000000, 0}};
  for (const auto& c : tabCas) {
    CGestVar cl;
    EXPECT_FALSE(cl.bStartDeclare(c.nV, c.nS, c.Z, c.D, c.nP, m_vm.pcl()));
    EXPECT_EQ(m_vm->pclGetErreur()->nGetUserErrorCode(), ERR_VM_MODULE_INVALIDE);
    m_vm->pclGetErreur()->RAZ();
  }
  CGestVar cl;
  ASSERT_TRUE(cl.bStartDeclare(1, 0, 4, 4, 1, m_vm.pcl()));  // no room beyond the packed part
  CDescVariable p;
  Desc(p, L"P", 8, 4, 0);
  p.m_dwFlags = CDescVariable::kFLAG_PARAMETRE;
  p.m_wParametre = 0;
  CSLevel clSlot;
  clSlot.SetTypeSimple(8, false);
  EXPECT_FALSE(cl.bDeclareVarNouveau(&p, 0, &clSlot, m_vm.pcl(), 0));
  EXPECT_EQ(m_vm->pclGetErreur()->nGetUserErrorCode(), ERR_VM_MODULE_INVALIDE);
  EXPECT_EQ(cl.pclGetVariable(0), nullptr);
  // An index beyond the declared count too.
  m_vm->pclGetErreur()->RAZ();
  EXPECT_FALSE(cl.bDeclareVarNouveau(&p, 1, nullptr, m_vm.pcl(), 0));
  EXPECT_EQ(m_vm->pclGetErreur()->nGetUserErrorCode(), ERR_VM_MODULE_INVALIDE);
  m_vm->pclGetErreur()->RAZ();
}

// A local with the critical-section attribute takes the next mutex of the
// block as its own.
TEST_F(CGestVarTest, ALocalWithTheSectionAttributeGetsItsOwnMutex) {
  CGestVar cl;
  ASSERT_TRUE(cl.bStartDeclare(2, 1, 8, 8, 0, m_vm.pcl()));
  CDescVariable a, b;
  Desc(a, L"Protegee", 8, 4, 0);
  a.m_pclAttributs = std::make_unique<CListeAttributCommun>();
  a.m_pclAttributs->AjouteAttributBooleen(IAttributExtension::ETypeAttribut{36});
  Desc(b, L"Libre", 8, 4, 4);
  // The caller's cursor designates the next free mutex and moves on.
  CInfoEx* pclCurseur = cl.pclGetPremiereSection();
  ASSERT_NE(pclCurseur, nullptr);
  CInfoEx* const pclPremiere = pclCurseur;
  ASSERT_TRUE(cl.bDeclareVarNouveau(&a, 0, nullptr, m_vm.pcl(), 0, 0, nullptr, pclCurseur));
  EXPECT_EQ(pclCurseur, pclPremiere + 1);
  ASSERT_TRUE(cl.bDeclareVarNouveau(&b, 1, nullptr, m_vm.pcl(), 0, 0, nullptr, pclCurseur));
  EXPECT_EQ(pclCurseur, pclPremiere + 1);
  EXPECT_EQ(cl.pclGetVariable(0)->vpclGetInfoEx(), pclPremiere);
  EXPECT_EQ(cl.pclGetVariable(1)->vpclGetInfoEx(), nullptr);
  // A second one finds no mutex left: the cursor is past the block's.
  CDescVariable c;
  Desc(c, L"Autre", 8, 4, 4);
  c.m_pclAttributs = std::make_unique<CListeAttributCommun>();
  c.m_pclAttributs->AjouteAttributBooleen(IAttributExtension::ETypeAttribut{36});
  EXPECT_FALSE(cl.bDeclareVarNouveau(&c, 1, nullptr, m_vm.pcl(), 0, 0, nullptr, pclCurseur));
  EXPECT_EQ(m_vm->pclGetErreur()->nGetUserErrorCode(), static_cast<unsigned>(ERR_VM_MODULE_INVALIDE));
  m_vm->pclGetErreur()->RAZ();
  cl.Termine(m_vm.pcl());
}

// Managers of globals keep copies of the names and find them through the
// hash table; a copy shares names and objects with its source.
TEST_F(CGestVarTest, GlobalsAreFoundThroughTheHashTableAndACopySharesThem) {
  CGestVar cl;
  cl.InitHashTable();
  ASSERT_TRUE(cl.bStartDeclare(2, 0, 8, 8, 0, m_vm.pcl()));
  std::wstring sNom = L"Compteur";
  CDescVariable a, b;
  Desc(a, sNom.c_str(), 8, 4, 0);
  Desc(b, L"Total", 8, 4, 4);
  ASSERT_TRUE(cl.bDeclareVarNouveau(&a, 0, nullptr, m_vm.pcl(), 0));
  ASSERT_TRUE(cl.bDeclareVarNouveau(&b, 1, nullptr, m_vm.pcl(), 0));
  cl.SetEtat(CGestVar::ETAT_DECLARE);
  sNom = L"Autre nom";  // the description's text goes away
  EXPECT_EQ(cl.nGetFlags(0) & CGestVar::kFLAG_NOM_PROPRE, CGestVar::kFLAG_NOM_PROPRE);
  EXPECT_STREQ(cl.pszGetNom(0), L"Compteur");
  CGeneriqueObjet* p = cl.piGetVarNom(CNomStandardPile(L"compteur"));
  ASSERT_EQ(p, cl.pclGetVariable(0));
  p->vRelease();
  EXPECT_EQ(cl.piGetVarNom(CNomStandardPile(L"Absente")), nullptr);

  CGestVar clCopie;
  ASSERT_TRUE(clCopie._bInitialiseCopie(&cl, m_vm.pcl()));
  EXPECT_EQ(clCopie.nGetEtat(), CGestVar::ETAT_DECLARE);
  EXPECT_EQ(clCopie.pclGetVariable(1), cl.pclGetVariable(1));
  p = clCopie.piGetVarNom(CNomStandardPile(L"TOTAL"));
  EXPECT_EQ(p, cl.pclGetVariable(1));
  if (p != nullptr) p->vRelease();
  EXPECT_EQ(clCopie.pclGetVariable(p), nullptr);  // not its own objects
  clCopie.Termine(m_vm.pcl());
  clCopie.Libere();
  // An empty manager copies to nothing.
  CGestVar clVide, clCopieVide;
  EXPECT_TRUE(clCopieVide._bInitialiseCopie(&clVide, m_vm.pcl()));
  EXPECT_EQ(clCopieVide.nGetTailleBloc(), 0u);
  cl.Termine(m_vm.pcl());
}

// A name table made in its owner's storage (as a machine makes its own)
// finds the names as one on the heap does, and goes with the manager
// without being freed.
TEST_F(CGestVarTest, ANameTableMadeInPlaceFindsTheNamesAndIsNotFreed) {
  alignas(void*) unsigned char tabStockage[CGestVar::kTAILLE_STOCKAGE_HASH];
  {
    CGestVar cl;
    cl.InitHashTable(tabStockage);
    cl.InitHashTable(tabStockage);  // (made once)
    ASSERT_TRUE(cl.bHashTable());
    ASSERT_TRUE(cl.bStartDeclare(1, 0, 8, 8, 0, m_vm.pcl()));
    CDescVariable a;
    Desc(a, L"Compteur", 8, 4, 0);
    ASSERT_TRUE(cl.bDeclareVarNouveau(&a, 0, nullptr, m_vm.pcl(), 0));
    cl.SetEtat(CGestVar::ETAT_DECLARE);
    CGeneriqueObjet* p = cl.piGetVarNom(CNomStandardPile(L"COMPTEUR"));
    ASSERT_EQ(p, cl.pclGetVariable(0));
    p->vRelease();
    EXPECT_EQ(cl.piGetVarNom(CNomStandardPile(L"Absente")), nullptr);
    cl.Termine(m_vm.pcl());
  }
}

// The dump opens with a section of five u32: count, constructed objects,
// zone size, initial cursor, block size; one section per object and one
// per variable follow.
TEST_F(CGestVarTest, TheDumpGivesTheCountsThenEachObjectAndEachName) {
  CGestVar cl;
  ASSERT_TRUE(cl.bStartDeclare(1, 0, 4, 4, 0, m_vm.pcl()));
  CDescVariable a;
  Desc(a, L"Seule", 8, 4, 0);
  ASSERT_TRUE(cl.bDeclareVarNouveau(&a, 0, nullptr, m_vm.pcl(), 0));
  CDumpBuffer clBuffer(m_vm.pcl());
  ASSERT_EQ(cl.eSauveDumpDebogage(clBuffer, nullptr), 0);
  const u8* pby = clBuffer.pGetBuffer();
  u32 tab[7] = {};
  std::memcpy(tab, pby, sizeof(tab));
  EXPECT_EQ(tab[0], clBuffer.dwGetSize());  // the outer section
  EXPECT_EQ(tab[1], 24u);                   // 4 + five u32
  EXPECT_EQ(tab[2], 1u);
  EXPECT_EQ(tab[3], 1u);
  EXPECT_EQ(tab[4], 4u);
  EXPECT_EQ(tab[5], 4u);
  EXPECT_EQ(tab[6], cl.nGetTailleBloc());
  // The object's section: its value at offset 0 of the block, its kind.
  u64 nOffset = 1;
  u32 nGenre = 0;
  std::memcpy(&nOffset, pby + 32, 8);
  std::memcpy(&nGenre, pby + 40, 4);
  EXPECT_EQ(nOffset, 0u);
  EXPECT_EQ(nGenre, static_cast<u32>(CVariable::GENRE_MEM));
  cl.Termine(m_vm.pcl());
}

// A caller's variable passed by reference stands for the parameter when
// the types suit (the two integer types are one), is copied for a
// procedure, and is refused otherwise (invalid conversion, place 101).
TEST_F(CGestVarTest, AVariableByReferenceIsUsedCopiedOrRefusedByItsType) {
  const struct {
    u16 wDeclare, wVariable;
    int eAttendu;  // 0 itself, 2 a copy, 1 refused
  } tabCas[] = {{8, 14, 0}, {8, 8, 0}, {19, 134, 0}, {16, 110, 0}, {61, 8, 2}, {8, 16, 1}, {16, 19, 1}};
  for (const auto& c : tabCas) {
    alignas(16) u8 abyValeur[48] = {};
    CVariable* O = CVariable::s_pclCreeVarTemp(CTypeCommun(c.wVariable), abyValeur, nullptr, nullptr, 0);
    CSLevel clSlot;
    clSlot.SetTypeSimple(CSLevel::kTYPE_OBJET, false);
    clSlot.SetPointeur(O);
    CGestVar cl;
    ASSERT_TRUE(cl.bStartDeclare(1, 0, 16, 0, 1, m_vm.pcl()));
    CDescVariable d;
    Desc(d, L"P", c.wDeclare, 16, 0);
    d.m_dwFlags = CDescVariable::kFLAG_PARAMETRE | CDescVariable::kFLAG_REFERENCE;
    d.m_wParametre = 0;
    CGeneriqueObjet* pcl = nullptr;
    const bool b = cl.bDeclareVarNouveau(&d, 0, &clSlot, m_vm.pcl(), 0, &pcl);
    switch (c.eAttendu) {
      case 0: EXPECT_TRUE(b && pcl == O) << c.wDeclare << " " << c.wVariable; break;
      case 2: EXPECT_TRUE(pcl != O) << c.wDeclare << " " << c.wVariable; break;
      default:
        EXPECT_FALSE(b) << c.wDeclare << " " << c.wVariable;
        EXPECT_EQ(m_vm->pclGetErreur()->nGetUserErrorCode(), 1021u);
        break;
    }
    m_vm->pclGetErreur()->RAZ();
    cl.Termine(m_vm.pcl());
    O->vRelease();
  }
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
    ASSERT_TRUE(cl.bDeclareVarDynamique(&d, nullptr, m_vm.pcl()));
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
  EXPECT_FALSE(cl.bDeclareVarDynamique(&d, nullptr, m_vm.pcl()));
  cl.EndDeclareDynamique();
  m_vm->pclGetErreur()->RAZ();
  cl.Termine(m_vm.pcl());
  EXPECT_EQ(cl.nGetNbBlocDynamique(), 0);
}

// A block declared at run time lives in one allocation: its zone, its
// two tables and its variable objects; the values follow each other in the
// zone.
TEST_F(CGestVarTest, ADynamicBlockKeepsItsZoneTablesAndObjectsInOneBlock) {
  CGestDynVar cl;
  cl.DebutDeclaration(2, 12);
  const u32 nTailleTables = 2 * sizeof(void*) * 2;
  // round16(12) + the tables, rounded, + two objects.
  EXPECT_GE(cl.nGetTailleBloc(), 16 + nTailleTables + 2 * sizeof(CVariableMem));
  CDescVariable a, b;
  Desc(a, L"Premier", 8, 4, 0);
  Desc(b, L"Second", 8, 8, 0);
  ASSERT_TRUE(cl.bDeclareVariable(&a, nullptr, m_vm.pcl(), m_vm->pclGetErreur()));
  ASSERT_TRUE(cl.bDeclareVariable(&b, nullptr, m_vm.pcl(), m_vm->pclGetErreur()));
  CGeneriqueObjet* p1 = cl.piGetVarNom(CNomStandardPile(L"premier"));
  CGeneriqueObjet* p2 = cl.piGetVarNom(CNomStandardPile(L"SECOND"));
  ASSERT_NE(p1, nullptr);
  ASSERT_NE(p2, nullptr);
  EXPECT_EQ(static_cast<CVariable*>(p2)->pbyGetMemoire(), static_cast<CVariable*>(p1)->pbyGetMemoire() + 4);
  // The objects stand inside the block, after the zone and the tables.
  const auto* pbyZone = static_cast<CVariable*>(p1)->pbyGetMemoire();
  const auto* pbyObjet = reinterpret_cast<const u8*>(p1);
  EXPECT_GE(pbyObjet, pbyZone + 16 + nTailleTables);
  EXPECT_LT(pbyObjet, pbyZone + cl.nGetTailleBloc());
  p1->vRelease();
  p2->vRelease();
  EXPECT_EQ(cl.nGetNbVariable(), 2);
  // No room left, then a zone too small: the invalid-code error.
  EXPECT_FALSE(cl.bDeclareVariable(&a, nullptr, m_vm.pcl(), m_vm->pclGetErreur()));
  EXPECT_EQ(m_vm->pclGetErreur()->nGetUserErrorCode(), static_cast<unsigned>(ERR_VM_MODULE_INVALIDE));
  m_vm->pclGetErreur()->RAZ();
  cl.DebutDeclaration(1, 2);
  EXPECT_FALSE(cl.bDeclareVariable(&a, nullptr, m_vm.pcl(), m_vm->pclGetErreur()));
  EXPECT_EQ(m_vm->pclGetErreur()->nGetUserErrorCode(), static_cast<unsigned>(ERR_VM_MODULE_INVALIDE));
  m_vm->pclGetErreur()->RAZ();
  EXPECT_EQ(cl.nGetNbVariable(), 0);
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

// A class-instance object whose instance is in the given state.
class CObjetInstanceEtat : public CObjetBase {
 public:
  explicit CObjetInstanceEtat(int eEtat) : m_eEtat(eEtat) {}
  int eGetType() override { return TYPE_VARIABLE; }
  unsigned short vwGetFullType(CVM*) override { return 37; }
  int veGetInstance(CInstanceClasse*& pclInstance, CVM*, CXError*) override {
    pclInstance = nullptr;
    return m_eEtat;
  }
  int m_eEtat;
};

// A by-reference instance parameter whose description asks for the
// interface association: an instance being destroyed is refused; one
// without instance is taken as it is, with nothing associated.
TEST_F(CGestVarTest, AnInstanceBeingDestroyedIsRefusedWhereTheAssociationIsAsked) {
  for (const int eEtat : {4, 0}) {
    auto* O = new CObjetInstanceEtat(eEtat);
    CSLevel clSlot;
    clSlot.SetTypeSimple(CSLevel::kTYPE_OBJET, false);
    clSlot.SetPointeur(static_cast<CGeneriqueObjet*>(O));
    CGestVar cl;
    ASSERT_TRUE(cl.bStartDeclare(1, 0, 0, 0, 1, m_vm.pcl()));
    CDescVariable d;
    Desc(d, L"Client", 37, 12, 0);
    d.m_dwFlags = CDescVariable::kFLAG_PARAMETRE | CDescVariable::kFLAG_REFERENCE;
    d.m_wParametre = 0;
    d.m_pclAttributs = std::make_unique<CListeAttributCommun>();
    d.m_pclAttributs->AjouteAttributBooleen(IAttributExtension::ETypeAttribut{33});
    CGeneriqueObjet* pcl = nullptr;
    const bool b = cl.bDeclareVarNouveau(&d, 0, &clSlot, m_vm.pcl(), 0, &pcl);
    EXPECT_EQ(b, eEtat != 4) << eEtat;
    EXPECT_EQ(cl.nGetFlags(0) & CGestVar::kFLAG_ELEMENT_IHM, 0u);
    if (b) {
      EXPECT_EQ(pcl, O);
    }
    cl.Termine(m_vm.pcl());
    O->vRelease();
  }
}

// An array description of the given sizes (no reference yet).
CKLCommunArray* pclTableau(std::initializer_list<int> tabDim) {
  auto* pcl = new CObjetTableau(CObjetTableau::ARRAY_FIXE);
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
    ASSERT_TRUE(cl.bStartDeclare(1, 0, 16, 0, 1, m_vm.pcl()));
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

// An array of dynamic values given to an untyped parameter: the parameter
// is a value object over a copy of it, and the caller's slot now refers to
// that object.
TEST_F(CGestVarTest, AnArrayOfDynamicValuesGivenToAnUntypedParameterIsAValueObject) {
  CAny tab[2] = {test::AnyEntier(8, 1), test::AnyEntier(8, 2)};
  CSLevel clSlot;
  clSlot.CopieTableauValeur(STTabAny{tab, 2});
  CGestVar cl;
  ASSERT_TRUE(cl.bStartDeclare(1, 0, 0, 0, 1, m_vm.pcl()));
  CDescVariable d;
  Desc(d, L"Valeurs", 50, 0, 0);
  d.m_dwFlags = CDescVariable::kFLAG_PARAMETRE;
  d.m_wParametre = 0;
  CGeneriqueObjet* pcl = nullptr;
  ASSERT_TRUE(cl.bDeclareVarNouveau(&d, 0, &clSlot, m_vm.pcl(), 0, &pcl));
  ASSERT_NE(pcl, nullptr);
  EXPECT_EQ(pcl->eGetType(), CGeneriqueObjet::TYPE_VALEUR_ANY);
  EXPECT_EQ(pcl->vwGetFullType(m_vm.pcl()) & 0xFF, 83);
  EXPECT_EQ(clSlot.wGetType(), CSLevel::kTYPE_OBJET);
  EXPECT_EQ(clSlot.pGetPointeur(), pcl);
  EXPECT_EQ(cl.pclGetVariable(0), pcl);
  EXPECT_EQ(cl.nGetNbConstruit(), 0u);  // no variable of the block
  clSlot.PurgeEtVide(m_vm.pcl());
  cl.Termine(m_vm.pcl());
  cl.Libere();
}

// An associative array given by reference is the caller's array itself
// (a reference to the element); given by value, the parameter has its own.
TEST_F(CGestVarTest, AnAssociativeArrayByReferenceIsTheCallersOwn) {
  test::CInstalleServicesValeur clServices(&gclServicesValeurVM);
  auto* pclDescription = new CAssociatifCommun();
  pclDescription->SetTypeElement(CTypeCommun(8));
  pclDescription->AddRef();
  CObjetAssociatif* pclTableau = CObjetAssociatif::s_pclAlloueTableauAssociatif(pclDescription, m_vm->pclGetErreur());
  ASSERT_NE(pclTableau, nullptr);
  for (const bool bReference : {true, false}) {
    CSLevel clSlot;
    pclTableau->vbEmpileDirect(&clSlot);
    CGestVar cl;
    ASSERT_TRUE(cl.bStartDeclare(1, 0, 16, 0, 1, m_vm.pcl()));
    CDescVariable d;
    Desc(d, L"Tab", 62, 8, 0);
    d.m_clType.SetTypeStructure(pclDescription);
    d.m_dwFlags = CDescVariable::kFLAG_PARAMETRE | (bReference ? CDescVariable::kFLAG_REFERENCE : 0u);
    d.m_wParametre = 0;
    CGeneriqueObjet* pcl = nullptr;
    ASSERT_TRUE(cl.bDeclareVarNouveau(&d, 0, &clSlot, m_vm.pcl(), 0, &pcl)) << m_vm->pclGetErreur()->nGetUserErrorCode();
    auto* pclVariable = static_cast<CVariable*>(pcl);
    void* p = CMemoireKL::s_pLitPointeur(pclVariable->pbyGetMemoire());
    if (bReference) {
      EXPECT_EQ(p, pclTableau);
    } else {
      EXPECT_NE(p, nullptr);
      EXPECT_NE(p, pclTableau);
    }
    cl.Termine(m_vm.pcl());
    cl.Libere();
    clSlot.PurgeEtVide(m_vm.pcl());
  }
  pclTableau->LibereReference(m_vm.pcl());
  pclDescription->Release();
}

// An integer given to an enumeration parameter: taken only when the
// enumeration's description has its integer flag (0 then stands for no
// value).
TEST_F(CGestVarTest, AnIntegerIsTakenByAnEnumerationWhoseDescriptionHasItsIntegerFlag) {
  CGestPOOExec clGest{nullptr};
  test::CElementTest clElement(&clGest);
  CEnumerationExec* e = test::pclDeclare(clGest, new CEnumerationExec(L"Couleur", clElement.clElement()));
  e->DeclareMembre(test::Valeur(L"Rouge", test::STRef{0, 0}));
  e->DeclareMembre(test::Valeur(L"Vert", test::STRef{0, 1}));
  for (const bool bEntier : {false, true}) {
    e->SetNullAutorise(bEntier);
    CDescVariable d;
    Desc(d, L"C", 135, 8, 0);
    d.m_clType.SetExtraPointeur(static_cast<CEnumerationCombinaisonExec*>(e));
    d.m_dwFlags = CDescVariable::kFLAG_PARAMETRE | CDescVariable::kFLAG_INIT_MEMOIRE;
    d.m_wParametre = 0;
    CSLevel clSlot;
    clSlot.SetTypeSimple(8, false);
    clSlot.Ecrit<i32>(0);
    CGestVar cl;
    ASSERT_TRUE(cl.bStartDeclare(1, 0, 8, 0, 1, m_vm.pcl()));
    const bool b = cl.bDeclareVarNouveau(&d, 0, &clSlot, m_vm.pcl(), 0);
    EXPECT_EQ(b, bEntier) << m_vm->pclGetErreur()->pszGetDebugMessage();
    if (bEntier) {
      // The variable holds no value.
      auto* pclVariable = static_cast<CVariable*>(cl.pclGetVariable(0));
      ASSERT_NE(pclVariable, nullptr);
      void* pValeur = nullptr;
      std::memcpy(&pValeur, pclVariable->pbyGetMemoire(), sizeof pValeur);
      EXPECT_EQ(pValeur, nullptr);
    } else {
      EXPECT_EQ(m_vm->pclGetErreur()->nGetUserErrorCode(), 1021u);
    }
    m_vm->pclGetErreur()->RAZ();
    clSlot.clGetType().Init();
    cl.Termine(m_vm.pcl());
  }
}

// A number passed to a number parameter: the value an assignment of the
// slot to a variable of that type gives (copied as it stands where the
// conversion needs nothing: same type, I4 into I8, an I8 that fits into I4;
// the routine's otherwise, as for a real or an I8 too large for an I4). The
// variable is initialised, available, marked a parameter and received.
TEST_F(CGestVarTest, ANumberParameterTakesThePassedValueAsAnAssignmentGivesIt) {
  struct STCas {
    u16 wDeclare;
    u32 nTaille;
    u16 wSlot;
    i64 nSlot;
  };
  const STCas tabCas[] = {
      {8, 4, 8, 42}, {9, 8, 8, -5}, {8, 4, 9, -7}, {9, 8, 9, 1LL << 40},
      {12, 8, 8, 7}, {8, 4, 9, 1LL << 40}, {2, 4, 2, 200}, {11, 4, 8, -3},
  };
  for (const STCas& c : tabCas) {
    SCOPED_TRACE(testing::Message() << c.wDeclare << " <- " << c.wSlot << " " << c.nSlot);
    CDescVariable d;
    Desc(d, L"N", c.wDeclare, c.nTaille, 0);
    d.m_dwFlags = CDescVariable::kFLAG_PARAMETRE;
    d.m_wParametre = 0;
    // (Loaded code gives every variable a list of attributes, empty here.)
    d.m_pclAttributs = std::make_unique<CListeAttributCommun>();
    auto Slot = [&](CSLevel& cl) {
      cl.SetTypeSimple(c.wSlot, false);
      if (c.wSlot == 9) cl.Ecrit<i64>(c.nSlot);
      else if (c.wSlot == 2) cl.Ecrit<u8>(static_cast<u8>(c.nSlot));
      else cl.Ecrit<i32>(static_cast<i32>(c.nSlot));
    };
    // The value an assignment gives a variable of the declared type.
    alignas(8) u8 tabAttendu[8] = {};
    CTypeCommun clType;
    clType.SetType(c.wDeclare);
    CVariable* pclReference = CVariable::s_pclCreeVarTemp(clType, tabAttendu, nullptr, nullptr, 0);
    CSLevel clSlotReference;
    Slot(clSlotReference);
    const bool bAttendu = pclReference->vbAffecte(&clSlotReference, m_vm.pcl(), m_vm->pclGetErreur(), 0);
    pclReference->vRelease();
    m_vm->pclGetErreur()->RAZ();

    CSLevel clSlot;
    Slot(clSlot);
    CGestVar cl;
    ASSERT_TRUE(cl.bStartDeclare(1, 0, 8, 0, 1, m_vm.pcl()));
    CGeneriqueObjet* pcl = nullptr;
    ASSERT_EQ(cl.bDeclareVarNouveau(&d, 0, &clSlot, m_vm.pcl(), 0, &pcl), bAttendu);
    if (bAttendu) {
      auto* pclVariable = static_cast<CVariable*>(pcl);
      ASSERT_NE(pclVariable, nullptr);
      EXPECT_EQ(cl.pclGetVariable(0), pcl);
      EXPECT_EQ(pclVariable->clGetType().wGetTypeMasque(), c.wDeclare);
      const u32 nEtat = CVariable::kETAT_INITIALISE | CVariable::kETAT_DISPONIBLE | CVariable::kETAT_PARAMETRE;
      EXPECT_EQ(pclVariable->dwGetFlags() & (nEtat | CVariable::kETAT_TERMINE), nEtat);
      EXPECT_EQ(cl.nGetFlags(0) & CGestVar::kFLAG_RECU, CGestVar::kFLAG_RECU);
      EXPECT_EQ(std::memcmp(pclVariable->pbyGetMemoire(), tabAttendu, c.nTaille), 0);
      EXPECT_EQ(pclVariable->pclGetAttributs(), d.m_pclAttributs.get());
    }
    m_vm->pclGetErreur()->RAZ();
    cl.Termine(m_vm.pcl());
  }
}

}  // namespace
}  // namespace vj
