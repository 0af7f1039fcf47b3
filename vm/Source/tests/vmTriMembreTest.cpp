// Sorts on members and declared associative arrays, as the machine
// prepares them: member criteria read into offsets and directions, the
// refusals of values without members, the reading of general criteria, and
// associative arrays allocated from their declaration's operands.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/support/EnvironnementVM.h"
#include "tests/support/FakeClasses.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/FakeValeursMachine.h"
#include "util/strings/CXYString.h"
#include "util/strings/StrBlock.h"
#include "vm/Source/VMstack.h"
#include "vm/Source/tests/ProgrammeAsm.h"
#include "vm/arrays/CObjetAssociatif.h"
#include "vm/classes/CInfoPropriete.h"
#include "vm/module/ErrorDef0.h"
#include "vm/objects/CServicesValeurVM.h"
#include "vm/types/CAssociatifCommun.h"
#include "vm/types/CComparaison.h"
#include "vm/types/CMemoireKL.h"
#include "vm/types/CParametreTriElement.h"
#include "vm/utilities/CNomStandardPile.h"
#include "vm/variables/CInstanceClasse.h"
#include "vm/variables/CVariable.h"

namespace vj {
namespace {

using test::CVMTenue;

// A Unicode string slot (type 16, owner).
void Texte(CSLevel* pcl, const wchar_t* psz) {
  CXYString<wchar_t> cl;
  cl.nAffecteConversion(psz, -1);
  void* p = cl.pszGetBuffer();
  // The local string lets go of its buffer when this function returns, so the block is shared
  // first and the slot keeps a hold of its own.
  strblock::Partage(p);
  pcl->__Vide();
  pcl->SetTypeSimple(16, true);
  pcl->SetPointeur(p);
}

// Fixture giving each test a fresh machine and a three-member class to sort on. Tests pass the
// class by raw pointer, so the fixture keeps one reference to it from construction to destruction.
class vmTriMembre : public ::testing::Test {
 protected:
  vmTriMembre() {
    m_pclClasse = new test::CClasseDeuxMembres(L"Personne");
    m_pclClasse->AddRef();
    // Nom (string, offset 0), Age (integer, offset 8), Photo (an
    // associative array: not comparable).
    m_pclClasse->_pclCreeMembre(CNomStandardPile(L"Nom"), accespoo::kPUBLIC, 0, -1, CTypeCommun(16), 0);
    // Declared with an accent, while the tests write "age" or "Age": finding this member depends
    // on names being normalised before they are compared.
    m_pclClasse->_pclCreeMembre(CNomStandardPile(L"Âge"), accespoo::kPUBLIC, 8, -1, CTypeCommun(8), 0);
    m_pclClasse->_pclCreeMembre(CNomStandardPile(L"Photo"), accespoo::kPUBLIC, 12, -1, CTypeCommun(62), 0);
  }
  // The machine is reset and let go before the class is released, so nothing it still holds can
  // refer to a class that is gone. Doing it in the body also puts it ahead of the destruction of
  // the environment and the installers.
  ~vmTriMembre() override {
    m_vm->RAZ();
    m_vm.Libere();
    m_pclClasse->Release();
  }
  unsigned nErreur() { return m_vm->pclGetErreur()->nGetUserErrorCode(); }
  // A cut criteria list (each criterion ends with a zero, the list with an
  // empty one).
  static std::wstring sListe(std::initializer_list<const wchar_t*> l) {
    // Builds the list with embedded zeros: {"-age", "+NOM"} becomes "-age", zero, "+NOM", zero,
    // zero. Callers must keep the returned string in a named variable while they use its c_str(),
    // and its length cannot be found by looking for the first zero.
    std::wstring s;
    for (const wchar_t* psz : l) {
      s += psz;
      s += L'\0';
    }
    s += L'\0';
    return s;
  }
  // The same class serves as a structure (36) or as an instance (37), so a test can change the
  // kind of element while the members stay the same.
  CTypeCommun clTypeClasse(u16 w) {
    CTypeCommun cl(w);
    cl.SetTypeStructure(m_pclClasse);
    return cl;
  }

  // Declaration order matters from here to the machine: each installer takes the address of
  // something that already exists, and m_vm is initialised by calling m_env. Destruction runs the
  // other way, so the installer goes before its allocator.
  test::CFakeStrMemAlloc m_clAllocateur;
  test::CInstalleStrMemAlloc m_clInstalle{&m_clAllocateur};
  test::CInstalleServicesValeur m_clInstalleServices{&gclServicesValeurVM};
  test::CEnvironnementVM m_env;
  CVMTenue m_vm{m_env.pclCreeProjet()};
  test::CClasseDeuxMembres* m_pclClasse;
};

// ---- Member criteria ------------------------------------------------------------------------

TEST_F(vmTriMembre, MemberCriteriaGiveOffsetsDirectionsAndTypesAfterNormalisation) {
  const std::wstring s = sListe({L"-age", L"+NOM"});
  // The caller supplies one entry per criterion in the list, filled in list order and not in the
  // order of the members in the class.
  CComparaison::STCritereTri tab[2];
  ASSERT_TRUE(m_vm->bAnalyseCritereMembre(m_pclClasse, 0, s.c_str(), tab, 0, nullptr, nullptr, m_vm->pclGetErreur()))
      << nErreur();
  EXPECT_EQ(tab[0].nOffset, 8u);
  EXPECT_EQ(tab[0].bCroissant, 0);
  ASSERT_NE(tab[0].pclType, nullptr);
  EXPECT_EQ(tab[0].pclType->nGetTypeBase(), 8);
  EXPECT_EQ(tab[1].nOffset, 0u);
  EXPECT_EQ(tab[1].bCroissant, 1);
  EXPECT_EQ(tab[1].pclType->nGetTypeBase(), 16);
  // The given offset is added.
  const std::wstring s1 = sListe({L"Age"});
  // The base of 32 plus the 8 of the member gives 40. This call also passes no error object, which
  // a successful reading accepts.
  ASSERT_TRUE(m_vm->bAnalyseCritereMembre(m_pclClasse, 32, s1.c_str(), tab, 0, nullptr, nullptr, nullptr));
  EXPECT_EQ(tab[0].nOffset, 40u);
}

TEST_F(vmTriMembre, AnUnknownOrIncomparableMemberIsRefused) {
  CComparaison::STCritereTri tab[2];
  struct {
    const wchar_t* psz;
    unsigned nAttendu;
  } const tabCas[] = {{L"Taille", ERR_VM_MEMBRE_COMPOSEE}, {L"Photo", ERR_VM_TRI_TYPE_MEMBRE}};
  for (const auto& cas : tabCas) {
    m_vm->pclGetErreur()->RAZ();
    // "Nom" is valid and comes first, so the refusal has to come from the second criterion: one
    // bad member fails the whole list.
    const std::wstring s = sListe({L"Nom", cas.psz});
    EXPECT_FALSE(m_vm->bAnalyseCritereMembre(m_pclClasse, 0, s.c_str(), tab, 0, nullptr, nullptr, m_vm->pclGetErreur()));
    EXPECT_EQ(nErreur(), cas.nAttendu) << cas.psz;
  }
}

TEST_F(vmTriMembre, SearchValuesAreConvertedToTheMembersTypes) {
  // A search on Age: the text "42" becomes the integer 42.
  CSLevel tabValeur[1];
  Texte(&tabValeur[0], L"42");
  void* tabAdresse[1] = {};
  CComparaison::STCritereTri tab[1];
  const std::wstring s = sListe({L"Age"});
  // The values run parallel to the criteria and are converted in place: the slot changes from type
  // 16 to type 8, and its address is returned in tabAdresse.
  ASSERT_TRUE(m_vm->bAnalyseCritereMembre(m_pclClasse, 0, s.c_str(), tab, 0, tabValeur, tabAdresse,
                                          m_vm->pclGetErreur()))
      << nErreur();
  EXPECT_EQ(tabValeur[0].wGetTypeMasque(), 8);
  EXPECT_EQ(tabValeur[0].Lit<i32>(), 42);
  // The address points into the slot itself, not to a copy, so it is good only as long as the slot
  // lives and keeps its value.
  EXPECT_EQ(tabAdresse[0], tabValeur[0].pbyGetValeur());
  tabValeur[0].PurgeEtVide(m_vm.pcl());
}

TEST_F(vmTriMembre, PreparingASortOnMembersByTheElementType) {
  const std::wstring s = sListe({L"Age"});
  CComparaison::STCritereTri tab[1];
  CComparaison::STInfoTri st;
  // The criteria are written through this pointer into the local array, which is why the checks
  // below read tab. One entry is enough because each list here holds one criterion.
  st.pstCritere = tab;
  // A class instance: the members follow the instance header.
  const CTypeCommun clClasse = clTypeClasse(37);
  CParametreTriElement clParam(&clClasse, m_vm.pcl(), m_vm->pclGetErreur());
  EXPECT_EQ(m_vm->ePrepareTriMembre(clClasse, s.c_str(), L"Age", st, clParam, 0, m_vm->pclGetErreur()),
            CVM::TRI_MEMBRE_SIMPLE);
  // The member's own offset of 8 is counted from the end of the instance header, so the header
  // size is added to it.
  EXPECT_EQ(tab[0].nOffset, 8 + CInstanceClasse::kTAILLE_ENTETE);
  // A structure: nothing added.
  const CTypeCommun clStructure = clTypeClasse(36);
  EXPECT_EQ(m_vm->ePrepareTriMembre(clStructure, s.c_str(), L"Age", st, clParam, 0, m_vm->pclGetErreur()),
            CVM::TRI_MEMBRE_SIMPLE);
  EXPECT_EQ(tab[0].nOffset, 8u);
  // A member the class does not have: 1.
  const std::wstring sInconnu = sListe({L"Taille"});
  EXPECT_EQ(m_vm->ePrepareTriMembre(clStructure, sInconnu.c_str(), L"Taille", st, clParam, 0, m_vm->pclGetErreur()),
            CVM::TRI_MEMBRE_ECHEC);
  // A path: general criteria, which this parameter cannot read (0).
  EXPECT_EQ(m_vm->ePrepareTriMembre(clStructure, s.c_str(), L"Adresse.Ville", st, clParam, 0, m_vm->pclGetErreur()),
            CVM::TRI_MEMBRE_REFUSE);
  // Values without members.
  struct {
    u16 w;
    unsigned nAttendu;
  } const tabCas[] = {{16421, ERR_VM_TRI_POINTEUR}, {8, ERR_VM_TRI_SANS_MEMBRE}, {16, ERR_VM_TRI_SANS_MEMBRE}};
  for (const auto& cas : tabCas) {
    // Types 8 and 16 expect the same code, so without this reset an error left by the first could
    // make the second pass.
    m_vm->pclGetErreur()->RAZ();
    EXPECT_EQ(m_vm->ePrepareTriMembre(CTypeCommun(cas.w), s.c_str(), L"Age", st, clParam, 0, m_vm->pclGetErreur()),
              CVM::TRI_MEMBRE_ECHEC);
    EXPECT_EQ(nErreur(), cas.nAttendu) << cas.w;
  }
}

// General criteria read by a sort parameter: cut, signs read, every piece
// handed over with its index.
class CParametreNote final : public CParametreTri {
 public:
  // Both comparisons succeed and report equality through n. No sort runs on this class, which
  // serves to record criteria.
  bool bCompareElement(CGeneriqueObjet*, CGeneriqueObjet*, int& n) override { return (n = 0, true); }
  bool bCompareElement(CGeneriqueObjet*, int& n) override { return (n = 0, true); }
  // Writes each call as index, sign, name, "b" for binary order, then options: index 0,
  // descending, "A.B", binary, options 7 gives "0-A.Bb7 ". The record is made before the answer,
  // so a refused name, one starting with "!", still shows in m_s.
  bool _vbAjouteCritere(int nIndice, const wchar_t* pszNom, bool bCroissant, bool bOrdreBinaire, u32 nOptions,
                        CTypeCommun&) override {
    m_s += std::to_wstring(nIndice) + (bCroissant ? L"+" : L"-") + pszNom + (bOrdreBinaire ? L"b" : L"") +
           std::to_wstring(nOptions) + L" ";
    return pszNom[0] != L'!';
  }
  std::wstring m_s;
};

TEST(CParametreTri, GeneralCriteriaAreCutAndReadInOrder) {
  CParametreNote cl;
  ASSERT_TRUE(cl.bAnalyseCritere(L"-A.B;;+C", 1, 7));
  // The empty piece between the two semicolons is skipped and uses up no index, so C receives 1.
  // The path "A.B" is handed over whole, without its sign.
  EXPECT_EQ(cl.m_s, L"0-A.Bb7 1+Cb7 ");
  CParametreNote clVide;
  EXPECT_TRUE(clVide.bAnalyseCritere(L"", 0, 0));
  EXPECT_EQ(clVide.m_s, L"");
  // A refused criterion stops the reading.
  CParametreNote clRefus;
  EXPECT_FALSE(clRefus.bAnalyseCritere(L"!x;y", 0, 0));
  // A criterion without a sign is read as ascending. "y" is missing because the refusal of "!x"
  // ended the reading.
  EXPECT_EQ(clRefus.m_s, L"0+!x0 ");
}

// ---- Declared associative arrays ------------------------------------------------------------

class vmAlloueAssociatif : public vmTriMembre {
 protected:
  // The variable is created over m_abyMemoire, so an allocated array's pointer lands in those
  // bytes. They are already zero here, since member initialisers run before this body.
  vmAlloueAssociatif() {
    m_pclDescription = new CAssociatifCommun();
    m_pclDescription->SetTypeElement(CTypeCommun(8));
    m_pclDescription->AddRef();
    CTypeCommun cl(62);
    cl.SetTypeStructure(m_pclDescription);
    m_pclVariable = CVariable::s_pclCreeVarTemp(cl, m_abyMemoire, nullptr, nullptr, 0);
  }
  // Runs before the base destructor, while the machine needed to release the array still exists.
  // The pointer is then cleared so that releasing the variable cannot meet an array already let
  // go.
  ~vmAlloueAssociatif() override {
    if (CObjetAssociatif* p = pclTableau()) p->LibereReference(m_vm.pcl());
    CMemoireKL::s_EcritPointeur(m_abyMemoire, nullptr);
    m_pclVariable->vRelease();
    m_pclDescription->Release();
  }
  // Reads the pointer afresh at each call, giving null until an allocation has stored one. Don't
  // keep the result across a second allocation, which replaces the array.
  CObjetAssociatif* pclTableau() { return static_cast<CObjetAssociatif*>(CMemoireKL::s_pLitPointeur(m_abyMemoire)); }
  void EmpileEntier(i32 n) {
    CSLevel* pcl = m_vm->pclEmpileNiveau();
    pcl->__Vide();
    pcl->SetTypeSimple(8, false);
    pcl->Ecrit<i32>(n);
  }
  void EmpileVide() { m_vm->pclEmpileNiveau()->__Vide(); }

  CAssociatifCommun* m_pclDescription;
  alignas(8) unsigned char m_abyMemoire[8] = {};
  CVariable* m_pclVariable;
};

TEST_F(vmAlloueAssociatif, TheOptionsOnTopChooseDuplicatesOrTheDeclaredOnes) {
  // Duplicates asked.
  EmpileEntier(static_cast<i32>(CAssociatifCommun::kOPT_DOUBLONS));
  ASSERT_TRUE(m_vm->__bAlloueTableauAssociatif(m_pclVariable, 0)) << nErreur();
  EXPECT_EQ(m_vm->nGetNbNiveaux(), 0);
  ASSERT_NE(pclTableau(), nullptr);
  EXPECT_TRUE(pclTableau()->bDoublons());
  // EMPTY: the declared options (none); the array held before is let go.
  EmpileVide();
  ASSERT_TRUE(m_vm->__bAlloueTableauAssociatif(m_pclVariable, 0)) << nErreur();
  // The first array had duplicates on, so a false here shows that a new array took its place and
  // kept nothing of the earlier options.
  EXPECT_FALSE(pclTableau()->bDoublons());
  EXPECT_EQ(m_vm->nGetNbNiveaux(), 0);
}

TEST_F(vmAlloueAssociatif, WithParametersTheKeyTypeAndCapacityComeFromTheStack) {
  // From the bottom up: key type, capacity, default value, options.
  EmpileEntier(8);
  EmpileEntier(64);
  EmpileVide();
  EmpileVide();
  // With 1 as second argument the call takes four slots, where 0 takes only the options. The push
  // order therefore matters: 8 is read as the key type and 64 as the capacity, and all four are
  // gone afterwards.
  ASSERT_TRUE(m_vm->__bAlloueTableauAssociatif(m_pclVariable, 1)) << nErreur();
  EXPECT_EQ(m_vm->nGetNbNiveaux(), 0);
  ASSERT_NE(pclTableau(), nullptr);
  EXPECT_EQ(pclTableau()->nGetTypeCle(), 8u);
  EXPECT_EQ(pclTableau()->nGetCapacite(), 64u);
}

TEST_F(vmAlloueAssociatif, WithoutAVariableOrOperandsNothingIsMadeAndNoSlotIsLeft) {
  // No variable: false, its operands gone; too few slots: false.
  EmpileVide();
  EXPECT_FALSE(m_vm->__bAlloueTableauAssociatif(nullptr, 0));
  EXPECT_EQ(m_vm->nGetNbNiveaux(), 0);
  // The stack is empty here, while this form needs four operands. The call must fail without
  // taking the count below zero.
  EXPECT_FALSE(m_vm->__bAlloueTableauAssociatif(m_pclVariable, 1));
  EXPECT_EQ(m_vm->nGetNbNiveaux(), 0);
}

}  // namespace
}  // namespace vj
