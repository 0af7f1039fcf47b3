// Calls on values known at run time (class instances, object references,
// values that are neither), the overload chooser's class, named-parameter
// and syntax-list cases, and the machine-interface faces of treatments
// (IAppelMethode, IInfoTraitement).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "include/IAppelMethode.h"
#include "include/IInfoTraitement.h"
#include "tests/support/EnvironnementVM.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/FakeClasses.h"
#include "tests/support/assembleur/Assembleur.h"
#include "tests/support/IHMSansFenetre.h"
#include "util/buffers/CVJBufferMark.h"
#include "util/errors/ModuleInfo.h"
#include "vm/Source/CParamNomPile.h"
#include "vm/Source/CParametrePile.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/code/CCacheTraitement.h"
#include "vm/code/CCodeBlocExec.h"
#include "vm/code/CCodeExec.h"
#include "vm/code/CCodeInfo.h"
#include "vm/code/CCodeTraitement.h"
#include "vm/code/CDelegue.h"
#include "vm/code/CTableauSyntaxeMultiple.h"
#include "vm/code/FormatCode.h"
#include "vm/context/CElementExecution.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/module/ErrorDef0.h"
#include "vm/variables/CInstanceClasse.h"
#include "vm/classes/ICDescriptionMethode.h"

namespace vj {

// Runs a CVM on hand-built stacks and checks how it matches run-time values to declared parameter
// types, chooses among treatments that share an object id, and calls or defers what was chosen.
// Most bytecode comes from short listings that are assembled and loaded into the context's code
// block; slots are then pushed in the order the call expects. Results are read from the stack
// depth, the slots left and the error code. Cases in a loop share one machine, so each turn has to
// empty the stack, and clear the error where it is checked, before the next. A second, smaller
// fixture covers string formatting and joining with a separator.
extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

using test::CClasseDeuxMembres;
using test::CVMTenue;

// Declaration order of the members matters here: the allocator comes first, then the environment,
// then the machine built from it, and destruction runs the other way. A member that uses another
// must stay below it.
class vmAppelObjet : public ::testing::Test {
 protected:
  // m_vm can be built from m_env because m_env is declared above it; the order of the initialiser
  // list would not change that.
  vmAppelObjet() : m_vm(m_env.pclCreeProjet()) {
    // Beta derives from Alpha, Gamma from Beta.
    m_pclAlpha = Classe(L"Alpha");
    // Each base must exist before the class that names it, so the chain is built from Alpha
    // downwards. Autre stays outside the chain and serves as the unrelated class.
    m_pclBeta = Classe(L"Beta", m_pclAlpha);
    m_pclGamma = Classe(L"Gamma", m_pclBeta);
    m_pclAutre = Classe(L"Autre");
    m_env.m_clContexte.m_tabClasses[L"Alpha"] = m_pclAlpha;
  }
  ~vmAppelObjet() override {
    // The machine is reset first, then the instances are purged, and the classes are released
    // last, because the instances were built from those classes and their manipulators.
    m_vm->RAZ();
    CInstanceClasse::s_PurgeInstance();
    for (CClasseDeuxMembres* p : {m_pclAlpha, m_pclBeta, m_pclGamma, m_pclAutre}) p->Release();
  }
  // GoogleTest calls this before the fixture's destructor, so frames have to be gone by the end of
  // the test body; the cleanup in the destructor comes too late to hide one that was left.
  void TearDown() override { EXPECT_EQ(test::CFrameTest::nVivants(), 0); }

  // Returns the class with a reference already taken, which the fixture's destructor gives back. A
  // class made here and not stored in one of the four members would need its own Release.
  static CClasseDeuxMembres* Classe(const wchar_t* pszNom, CKLClass* pclBase = nullptr) {
    auto* pcl = new CClasseDeuxMembres(pszNom, pclBase);
    pcl->m_pstModule = &gstMyModuleInfo0;
    pcl->AddRef();
    return pcl;
  }
  // The ASSERT leaves this helper but not the calling test, which would go on with an empty
  // holder.
  void Instance(CClasseDeuxMembres* pclClasse, CManipuleInstance& clInstance) {
    CInstanceClasse* p = m_vm->pclAlloueInstanceClasse(pclClasse);
    ASSERT_NE(p, nullptr);
    // The holder takes its strong reference before the one from the allocation is let go on the
    // next line; in the reverse order the instance could disappear in between.
    clInstance._SetInstanceClasse(p, pclClasse->pclGetManipulateur(), CManipuleInstance::kREFERENCE_FORTE);
    CKLClass::s_bLibereInstance(p, 0, m_vm.pcl());
  }
  // A slot that designates the instance (not owned).
  static void SlotInstance(CSLevel& cl, const CManipuleInstance& clInstance) {
    // An instance slot uses two words, the instance pointer in the first and its manipulator in
    // the second. Since the slot is marked as not owning, the CManipuleInstance passed in must
    // outlive it.
    cl.SetTypeSimple(37, false);
    cl.SetPointeur(clInstance.pclGetInstance());
    cl.Ecrit<CKLManipClass*>(clInstance.pclGetManipulateur(), CSLevel::kOFFSET_MOT1);
  }
  void Empile(i32 n) {
    CSLevel* p = m_vm->pclEmpileNiveau();
    p->SetTypeSimple(8, false);
    p->Ecrit<i32>(n);
  }
  // An empty return slot, n integers, the count slot.
  void EmpileAppel(int n) {
    // EmpileAppel(2) leaves four slots, from the bottom: the empty return slot, 0, 1, and the
    // count 2 on top. Calls that take their count as an argument do not use this layout.
    m_vm->pclEmpileNiveau()->SetTypeSimple(0, false);
    for (int i = 0; i < n; ++i) Empile(i);
    Empile(n);
  }
  // Loads the assembled treatments into the context's code block.
  void Charge(const std::string& sTexte) {
    std::vector<u8> v;
    assembleur::STErreurAsm err;
    ASSERT_TRUE(assembleur::bAssembleBloc(sTexte, v, &err)) << err.nLigne << ": " << err.sMessage;
    CVJBufferMark b;
    b.Set(v.data(), static_cast<unsigned long>(v.size()));
    auto* pclElement = new CElementExecution();
    // The element is put under the fixture's ownership before it is loaded, so a failed load does
    // not leak it and the block can refer to it after this helper returns.
    m_tabElements.emplace_back(pclElement);
    ASSERT_TRUE(m_clBloc.bChargeElement(b, pclElement, false));
  }
  // The declared type of parameter i of a loaded treatment made a class.
  void DeclareClasse(u64 nId, u32 nCode, int i, CClasseDeuxMembres* pclClasse) {
    CCodeTraitement* pcl = nullptr;
    _CXErrorModule0 clErreur;
    // The treatment must already be loaded with Charge, since its description is looked up by the
    // same object id and code before its parameters can be reached.
    ASSERT_EQ(m_clBloc.eGetCodeTraitement(m_clBloc.__pclGetTraitementRapide(nId, nCode), pcl, true, &clErreur),
              CCodeBlocExec::CODE_OK);
    // The loaded description is changed in place, so later choices see the class. The I4 written
    // in the listing is just a placeholder that makes room for the parameter.
    auto* pclDesc = const_cast<CDescVariable*>(pcl->pclGetDescParametre(i));
    ASSERT_NE(pclDesc, nullptr);
    // The type is held twice, as a bare number and as a CTypeCommun that also carries the class.
    // Both have to agree.
    pclDesc->m_wType = 37;
    pclDesc->m_clType = CTypeCommun(37);
    pclDesc->m_clType.SetTypeStructure(pclClasse);
  }
  // Reads the machine's own error. Calls that are given a separate error object report there, and
  // those tests look at that object instead.
  unsigned int nErreur() const { return m_vm->pclGetErreur()->nGetUserErrorCode(); }

  // Strings are served by a real allocator, installed before the machine
  // and removed after it.
  test::CFakeStrMemAlloc m_clAllocateur;
  test::CInstalleStrMemAlloc m_clInstalle{&m_clAllocateur};
  test::CEnvironnementVM m_env;
  // A reference into the context of m_env, so it is valid for just as long as m_env is.
  CCodeBlocExec& m_clBloc = *m_env.m_clContexte.pclGetBlocCode();
  // Destroyed after the machine and before m_env, so the elements outlive the machine that ran
  // their code.
  std::vector<std::unique_ptr<CElementExecution>> m_tabElements;
  CVMTenue m_vm;
  CClasseDeuxMembres* m_pclAlpha = nullptr;
  CClasseDeuxMembres* m_pclBeta = nullptr;
  CClasseDeuxMembres* m_pclGamma = nullptr;
  CClasseDeuxMembres* m_pclAutre = nullptr;
};

// ---- Compatibility of class instances, combinations and structures ----------------------

TEST_F(vmAppelObjet, AClassParameterTakesItsClassDerivedClassesAndMissingInstances) {
  CManipuleInstance clAlpha, clBeta, clGamma, clAutre, clDetruite;
  Instance(m_pclAlpha, clAlpha);
  Instance(m_pclBeta, clBeta);
  Instance(m_pclGamma, clGamma);
  Instance(m_pclAutre, clAutre);
  Instance(m_pclAlpha, clDetruite);
  // The holder still designates this instance, but its state says destroyed. The table expects it
  // to be accepted as an exact match, like a null instance, and not refused.
  clDetruite.pclGetInstance()->SetEtat(CInstanceClasse::kETAT_DETRUIT);
  CDescVariable clAlphaDecl;
  clAlphaDecl.m_wType = 37;
  clAlphaDecl.m_clType = CTypeCommun(37);
  clAlphaDecl.m_clType.SetTypeStructure(m_pclAlpha);
  // Type 37 with no class set takes any instance in this table at a distance of 65536. That is far
  // beyond the 2 and 3 of real bases, so a syntax naming a class is nearer than one that does not.
  CDescVariable clSansClasse;
  clSansClasse.m_wType = 37;
  clSansClasse.m_clType = CTypeCommun(37);
  struct STCas {
    const CDescVariable* pclDesc;
    const CManipuleInstance* pclInstance;  // null: a null instance
    int eAttendu;
    int nDistance;
  } const tabCas[] = {
      {&clAlphaDecl, &clAlpha, CVM::COMPATIBLE_EXACT, 0},
      // The generation distance of the class's description: a direct base
      // 2, a base of a base 3.
      {&clAlphaDecl, &clBeta, CVM::COMPATIBLE_DERIVE, 2},
      {&clAlphaDecl, &clGamma, CVM::COMPATIBLE_DERIVE, 3},
      {&clAlphaDecl, &clAutre, CVM::COMPATIBLE_NON, 0},
      {&clAlphaDecl, nullptr, CVM::COMPATIBLE_EXACT, 0},
      {&clAlphaDecl, &clDetruite, CVM::COMPATIBLE_EXACT, 0},
      {&clSansClasse, &clAutre, CVM::COMPATIBLE_DERIVE, 65536},
  };
  for (const STCas& st : tabCas) {
    CSLevel cl;
    if (st.pclInstance != nullptr) {
      SlotInstance(cl, *st.pclInstance);
    } else {
      // A null instance keeps type 37 with a null pointer. It is the type that makes it an
      // instance; the pointer has no class to compare.
      cl.SetTypeSimple(37, false);
      cl.SetPointeur(nullptr);
    }
    // Starting at -1 shows that the distance is written in every row, including the refused one,
    // where 0 is expected.
    int nDistance = -1;
    EXPECT_EQ(m_vm->__eTypeCompatible(st.pclDesc, &cl, nDistance), st.eAttendu) << &st - tabCas;
    EXPECT_EQ(nDistance, st.nDistance) << &st - tabCas;
  }
  // A number is no instance.
  CSLevel clEntier;
  clEntier.SetTypeSimple(8, false);
  int nDistance = 0;
  EXPECT_EQ(m_vm->__eTypeCompatible(&clAlphaDecl, &clEntier, nDistance), CVM::COMPATIBLE_NON);
}

// Only m_wType is filled in the declaration, so the verdict rests on the type numbers alone. Type
// 136 takes an 8 as well as its own kind but refuses a 12, while 135 refuses the same 8.
TEST_F(vmAppelObjet, CombinationsTakeIntegersAndStructuresTakeStructures) {
  struct STCas {
    u16 wDeclare;
    u16 wSlot;
    int eAttendu;
  } const tabCas[] = {
      {136, 8, CVM::COMPATIBLE_EXACT},  {136, 136, CVM::COMPATIBLE_EXACT}, {136, 12, CVM::COMPATIBLE_NON},
      {36, 36, CVM::COMPATIBLE_EXACT},  {36, 8, CVM::COMPATIBLE_NON},      {0x1022, 83, CVM::COMPATIBLE_EXACT},
      {0x1022, 8, CVM::COMPATIBLE_NON}, {135, 8, CVM::COMPATIBLE_NON},
  };
  for (const STCas& st : tabCas) {
    CDescVariable clDesc;
    clDesc.m_wType = st.wDeclare;
    CSLevel cl;
    cl.SetTypeSimple(st.wSlot, false);
    int nDistance = 0;
    EXPECT_EQ(m_vm->__eTypeCompatible(&clDesc, &cl, nDistance), st.eAttendu) << st.wDeclare << " " << st.wSlot;
  }
}

// ---- The treatment chooser -----------------------------------------------------------------

TEST_F(vmAppelObjet, AmongDerivedClassSyntaxesTheNearestWinsAndAnExactOneAtOnce) {
  Charge(".traitement S objet=7 code=1\n.parametre a I4\n PushInt 1\n Return\n"
         ".traitement S objet=7 code=2\n.parametre a I4\n PushInt 2\n Return\n");
  // The two listings are alike until this point; these calls make code 1 take an Alpha and code 2
  // a Beta.
  DeclareClasse(7, 1, 0, m_pclAlpha);
  DeclareClasse(7, 2, 0, m_pclBeta);
  CCodeInfo* pclPremier = m_clBloc.pclGetInfoTraitementMulti(7, 0xFFFFFFFF);
  ASSERT_NE(pclPremier, nullptr);
  CManipuleInstance clAlpha, clBeta, clGamma;
  Instance(m_pclAlpha, clAlpha);
  Instance(m_pclBeta, clBeta);
  Instance(m_pclGamma, clGamma);
  // Gamma is at distance 3 from Alpha and 2 from Beta, so code 2 wins. Beta fits code 2 exactly
  // although code 1 would also take it. An Alpha is no Beta, which leaves code 1 alone.
  struct STCas {
    const CManipuleInstance* pcl;
    u32 nCode;
  } const tabCas[] = {{&clGamma, 2}, {&clBeta, 2}, {&clAlpha, 1}};
  for (const STCas& st : tabCas) {
    // The chooser reads the parameter below its count, and no return slot is needed because
    // nothing is called.
    SlotInstance(*m_vm->pclEmpileNiveau(), *st.pcl);
    Empile(1);
    const CCodeInfo* pcl = m_vm->__pclDetermineSyntaxe(pclPremier, 1, &m_clBloc);
    ASSERT_NE(pcl, nullptr);
    EXPECT_EQ(pcl->m_dwIdCode, st.nCode);
    // Choosing does not consume the parameters, so the slots are removed here before the next case
    // pushes its own.
    m_vm->DepileVersNiveau(0);
  }
}

// The names are the same in both syntaxes but their order and types are swapped. Code 1 would lay
// the values out as "x", 5 against I4 and DSTRW; code 2 lays them out as 5, "x", which fits.
TEST_F(vmAppelObjet, NamedParametersAreLaidOutForEachSyntaxBeforeItIsWeighed) {
  Charge(".traitement S objet=8 code=1\n.parametre a I4\n.parametre b DSTRW\n PushInt 1\n Return\n"
         ".traitement S objet=8 code=2\n.parametre b I4\n.parametre a DSTRW\n PushInt 2\n Return\n");
  CCodeInfo* pclPremier = m_clBloc.pclGetInfoTraitementMulti(8, 0xFFFFFFFF);
  ASSERT_NE(pclPremier, nullptr);
  // a = "x", b = 5: only the second declaration takes them.
  CParamNomDynamique clCollection;
  m_vm->__bPushStr(L"x");
  clCollection.AffecteParametre(L"a", L"A", m_vm->pclGetNiveau(1), m_vm.pcl());
  // The string leaves the stack before the choice is made, so the collection has to hold a value
  // that does not depend on the slot it was given.
  m_vm->DepileVersNiveau(0);
  CSLevel clB;
  clB.SetTypeSimple(8, false);
  clB.Ecrit<i32>(5);
  clCollection.AffecteParametre(L"b", L"B", &clB, m_vm.pcl());
  // The pack is built over clCollection, which must stay alive as long as the pack. It is given
  // back through Release with the machine, not through delete.
  auto* pclPack = new CParamNomPile(nullptr, 0, &clCollection);
  const CCodeInfo* pcl = m_vm->__pclDetermineSyntaxe(pclPremier, 1, pclPack, &m_clBloc);
  ASSERT_NE(pcl, nullptr) << m_vm->pclGetErreur()->pszGetUserMessage();
  EXPECT_EQ(pcl->m_dwIdCode, 2u);
  // A name no syntax declares ends the choice with the layout's error.
  CParamNomDynamique clInconnu;
  // Type 8 with no number written is enough here, because the name is refused before a value could
  // matter.
  CSLevel clZ;
  clZ.SetTypeSimple(8, false);
  clInconnu.AffecteParametre(L"z", L"Z", &clZ, m_vm.pcl());
  auto* pclPackInconnu = new CParamNomPile(nullptr, 0, &clInconnu);
  // Clearing the error ties the 1202 below to this second choice and not to anything left by
  // weighing the first one's syntaxes.
  m_vm->pclGetErreur()->RAZ();
  EXPECT_EQ(m_vm->__pclDetermineSyntaxe(pclPremier, 1, pclPackInconnu, &m_clBloc), nullptr);
  EXPECT_EQ(nErreur(), 1202u);
  pclPack->Release(m_vm.pcl());
  pclPackInconnu->Release(m_vm.pcl());
}

// The integer 3 would fit the I4 of code 1 better than the R8 of code 2. Getting code 2 therefore
// shows that the first syntax was set aside for its missing code and not for its types.
TEST_F(vmAppelObjet, ASyntaxWhoseCodeIsUnavailableLeaves1185AndAnotherIsChosen) {
  Charge(".traitement S objet=9 code=1 drapeaux=0x80000\n.parametre a I4\n PushInt 1\n Return\n"
         ".traitement S objet=9 code=2\n.parametre a R8\n PushInt 2\n Return\n");
  CCodeInfo* pclPremier = m_clBloc.pclGetInfoTraitementMulti(9, 0xFFFFFFFF);
  ASSERT_NE(pclPremier, nullptr);
  Empile(3);
  Empile(1);
  const CCodeInfo* pcl = m_vm->__pclDetermineSyntaxe(pclPremier, 1, &m_clBloc);
  ASSERT_NE(pcl, nullptr);
  EXPECT_EQ(pcl->m_dwIdCode, 2u);
  // The error stays set although a syntax was found. A caller must judge the choice by the
  // returned pointer, not by whether the error is empty.
  EXPECT_EQ(nErreur(), static_cast<unsigned int>(ERR_VM_CODE_INDISPONIBLE));
  m_vm->DepileVersNiveau(0);
}

TEST_F(vmAppelObjet, ASyntaxListIsWalkedInItsOrderAndCachesWhatItFinds) {
  Charge(".traitement S objet=10 code=1\n.parametre a R8\n PushInt 1\n Return\n"
         ".traitement S objet=10 code=2\n.parametre a R4\n PushInt 2\n Return\n");
  // This lookup names the code, unlike the calls with 0xFFFFFFFF, because the list has to be
  // attached to a known description.
  CCodeInfo* pclPremier = m_clBloc.__pclGetTraitementRapide(10, 1);
  ASSERT_NE(pclPremier, nullptr);
  // The list names code 2 first: on equal cost (two close conversions) it wins.
  CTableauSyntaxeMultiple clListe;
  clListe.tabEntree.emplace_back(10, 2);
  clListe.tabEntree.emplace_back(10, 1);
  // The description borrows a list that lives on this test's stack, while the description itself
  // belongs to the block. The pointer is therefore taken back before the test ends.
  pclPremier->m_pclTableauSyntaxe = &clListe;
  Empile(3);
  Empile(1);
  const CCodeInfo* pcl = m_vm->__pclDetermineSyntaxe(pclPremier, 1, &m_clBloc);
  ASSERT_NE(pcl, nullptr);
  EXPECT_EQ(pcl->m_dwIdCode, 2u);
  // Both entries are filled, the losing one too: the walk weighs the whole list when no match is
  // exact, and stores each description it looked up.
  EXPECT_EQ(clListe.tabEntree[0].pclInfo.load(), m_clBloc.__pclGetTraitementRapide(10, 2));
  EXPECT_EQ(clListe.tabEntree[1].pclInfo.load(), pclPremier);
  pclPremier->m_pclTableauSyntaxe = nullptr;
  m_vm->DepileVersNiveau(0);
}

// ---- Method calls on values known at run time ----------------------------------------------

TEST_F(vmAppelObjet, AGenericMethodCallRunsTheInstancesMethodOrRefusesAValueWithoutOne) {
  Charge(".traitement m objet=0x500 code=0x70001\n PushInt 42\n Return\n");
  // Binds the name to the object id and code of the listing above. The three values must agree
  // with it, or the call would find the method but not its code.
  m_pclAlpha->AjouteMethodeCode(L"m", 0x500, 0x70001);
  CManipuleInstance clAlpha;
  Instance(m_pclAlpha, clAlpha);
  EmpileAppel(0);
  // With kAPPEL_EXPRESSION the result stays on the stack: the call's two slots become one, which
  // holds 42.
  ASSERT_TRUE(m_vm->__bGenericCallMeth(&clAlpha, L"m", 0, CVM::kAPPEL_EXPRESSION))
      << m_vm->pclGetErreur()->pszGetUserMessage();
  ASSERT_EQ(m_vm->nGetNbNiveaux(), 1);
  EXPECT_EQ(m_vm->pclGetNiveau(1)->Lit<i32>(), 42);
  m_vm->DepileVersNiveau(0);
  // No such method and no member of that name: its error, the block gone.
  EmpileAppel(2);
  EXPECT_FALSE(m_vm->__bGenericCallMeth(&clAlpha, L"inconnue", 0, 0));
  EXPECT_EQ(nErreur(), static_cast<unsigned int>(ERR_VM_METHODE_INCONNUE));
  EXPECT_EQ(m_vm->nGetNbNiveaux(), 0);
  // A holder that designates nothing: 2403.
  CManipuleInstance clVide;
  EmpileAppel(1);
  EXPECT_FALSE(m_vm->__bGenericCallMeth(&clVide, L"m", 0, 0));
  EXPECT_EQ(nErreur(), static_cast<unsigned int>(ERR_VM_INSTANCE));
  EXPECT_EQ(m_vm->nGetNbNiveaux(), 0);
}

// Both listings push an empty return slot, a count of 0 and then 77 where the object belongs. They
// differ in version, in the call instruction and in the length of the call description: ten fields
// at version 600, six at 300.
TEST_F(vmAppelObjet, AnObjectCallOnAValueThatIsNoObjectIs1052InEveryForm) {
  // The newest form (flags: object, dynamic, result kept) and the oldest,
  // which reads every slot as an object reference: a number is refused, not
  // taken for an address.
  struct STCas {
    const char* pszCode;
  } const tabCas[] = {
      {".traitement P objet=1 code=1 version=600\n"
       ".appel 0xD0000000 0 0 0 0 0 0 0 0 0\n"
       " PushVoid\n PushInt 0\n PushInt 77\n AppelProcDirect d:0 d:0\n PushInt 1\n Return\n"},
      {".traitement P objet=1 code=1 version=300\n"
       ".appel 0xD0000000 0 0 0 0 0\n"
       " PushVoid\n PushInt 0\n PushInt 77\n C10_AppelProcDirect32 d:0 d:0\n PushInt 1\n Return\n"},
  };
  for (const STCas& st : tabCas) {
    std::vector<u8> v;
    assembleur::STErreurAsm err;
    ASSERT_TRUE(assembleur::bAssembleBloc(st.pszCode, v, &err)) << err.nLigne << ": " << err.sMessage;
    CVJBufferMark b;
    b.Set(v.data(), static_cast<unsigned long>(v.size()));
    // A block of its own for each case lets both listings use object 1, code 1 without meeting
    // each other. The element is declared after the block and so is destroyed before it.
    CCodeBlocExec clBloc;
    CElementExecution clElement;
    ASSERT_TRUE(clBloc.bChargeElement(b, &clElement, false));
    CCodeTraitement* pclTraitement = nullptr;
    CXError clErreur{&gstMyModuleInfo0};
    ASSERT_EQ(clBloc.eGetCodeTraitement(clBloc.__pclGetTraitementRapide(1, 1), pclTraitement, true, &clErreur),
              CCodeBlocExec::CODE_OK)
        << st.pszCode << clErreur.pszGetUserMessage() << " " << clErreur.pszGetDebugMessage();
    // The error may end up on the machine or on the thread, so both are cleared before the run;
    // otherwise the second case could pass on the first one's error.
    m_vm->pclGetErreur()->RAZ();
    m_env.m_clThread.m_clErreur.RAZ();
    CSLevel clResultat;
    // The frame is handed to the machine by __bBeforeRun and the test does not delete it.
    auto* pclFrame = new CCodeExec(pclTraitement);
    ASSERT_TRUE(m_vm->__bBeforeRun(nullptr, pclFrame, 0, 0));
    // The result slot is set once the frame is in place and before the code runs; __AfterRun then
    // closes what __bBeforeRun opened.
    m_vm->SetValeurRetour(&clResultat);
    m_vm->__MainRun(nullptr, nullptr, nullptr);
    m_vm->__AfterRun();
    CXError& clThread = m_env.m_clThread.m_clErreur;
    // The thread's error is taken first, and the machine's serves when the thread has none.
    const unsigned int n = clThread.nGetUserErrorCode() != 0 ? clThread.nGetUserErrorCode() : nErreur();
    EXPECT_EQ(n, static_cast<unsigned int>(ERR_VM_PROCEDURE_INTROUVABLE)) << st.pszCode;
    m_vm->DepileVersNiveau(0);
    // The reset comes while the case's block and treatment still exist; both are destroyed at the
    // end of this turn.
    m_vm->RAZ();
    clThread.RAZ();
  }
}

// ---- The faces of treatments -----------------------------------------------------------

TEST_F(vmAppelObjet, ATreatmentFoundByNameIsHandedOutAndRunThroughItsFace) {
  Charge(".traitement PROC objet=0x20 code=0x70001\n.parametre a I4\n PushVarLocI4 a\n Return\n");
  STChercheTraitement stRecherche;
  stRecherche.pszNom = L"PROC";
  _CXErrorModule0 clErreur;
  IAppelMethode* pi = m_vm->piChercheTraitement(&stRecherche, &clErreur, 0);
  ASSERT_NE(pi, nullptr) << clErreur.pszGetUserMessage();
  EXPECT_TRUE(pi->vbPossedeCode());
  EXPECT_EQ(std::wstring(pi->vpszGetNom()), L"PROC");
  EXPECT_EQ(pi->vnGetVersionIAppelMethode(), 3);
  EXPECT_EQ(pi->vwGetTypeRetour(), 50);
  // The parameter is pushed alone, with neither return slot nor count: the count goes in as an
  // argument. The run takes the 9 away and leaves no result, hence the depth of 0 below.
  Empile(9);
  EXPECT_TRUE(m_vm->bExecuteTraitement(pi, 1, &clErreur, 0)) << clErreur.pszGetUserMessage();
  EXPECT_EQ(m_vm->nGetNbNiveaux(), 0);
  // The lookup hands out a reference that the caller gives back once it has finished with the
  // face.
  pi->vRelease();
  // A face the machine did not give runs nothing and leaves no parameter.
  class CFaceEtrangere final : public IAppelMethode {
   public:
    void vAddRef() override {}
    void vRelease() override {}
    // Claiming to have code means the refusal below cannot come from this answer; it must come
    // from the face not being one of the machine's own.
    bool vbPossedeCode() const override { return true; }
    unsigned short vwGetTypeRetour() const override { return 50; }
    const wchar_t* vpszGetNom() const override { return L""; }
  } clEtrangere;
  Empile(1);
  EXPECT_FALSE(m_vm->bExecuteTraitement(&clEtrangere, 1, &clErreur, 0));
  // Refused or not, the call consumes the parameter it was told about.
  EXPECT_EQ(m_vm->nGetNbNiveaux(), 0);
  // The older lookups.
  u64 nId = 0;
  u32 nTraitement = 0;
  signed char bCode = 0;
  ASSERT_TRUE(m_vm->bRecupereIdProcedureSeulement_OBSOLETE(L"PROC", nullptr, &nId, &nTraitement, &clErreur, &bCode));
  EXPECT_EQ(nId, 0x20u);
  EXPECT_EQ(nTraitement, 0x70001u);
  EXPECT_EQ(bCode, 1);
  void* pMethode = nullptr;
  bCode = 0;
  ASSERT_TRUE(m_vm->bRecupereIdMethode_OBSOLETE(L"PROC", nullptr, &pMethode, &clErreur, &bCode));
  EXPECT_EQ(bCode, 1);
  ASSERT_NE(pMethode, nullptr);
  // The untyped pointer is an IAppelMethode that comes with a reference, so it must be cast back
  // to exactly that type and released.
  static_cast<IAppelMethode*>(pMethode)->vRelease();
  // Outputs that are not wanted may be null. The answer then only tells whether the name exists,
  // and there is nothing to release.
  EXPECT_TRUE(m_vm->bRecupereIdMethode_OBSOLETE(L"PROC", nullptr, nullptr, &clErreur, nullptr));
  EXPECT_FALSE(m_vm->bRecupereIdMethode_OBSOLETE(L"ABSENTE", nullptr, nullptr, &clErreur, nullptr));
  EXPECT_EQ(clErreur.nGetUserErrorCode(), static_cast<unsigned int>(ERR_VM_TRAITEMENT_INTROUVABLE));
}

// The listing describes two parameters and makes one mandatory with min=1; options=4 is what the
// test reads back as a variable number of parameters.
TEST_F(vmAppelObjet, WhatAComponentLearnsOfATreatmentBeforeCallingIt) {
  Charge(".traitement T objet=0x30 code=1 min=1 options=4\n.parametre a I4\n.parametre b I4\n PushInt 0\n Return\n");
  _CXErrorModule0 clErreur;
  IInfoTraitement* pi = m_vm->piGetInfoTraitement(0x30, 1, &clErreur);
  ASSERT_NE(pi, nullptr);
  EXPECT_EQ(pi->vnGetVersion(), 1);
  EXPECT_TRUE(pi->vbPossedeCode());
  EXPECT_EQ(pi->vnGetNbParamObligatoire(), 1);
  EXPECT_EQ(pi->vnGetNbParamDecrit(), 2);
  EXPECT_TRUE(pi->vbNombreParametreVariable());
  pi->vRelease();
  // No description: an answer on nothing.
  pi = m_vm->piGetInfoTraitement(0x31, 1, &clErreur);
  ASSERT_NE(pi, nullptr);
  // An unknown id gives a face, not null, so a component must ask vbPossedeCode before it calls.
  // This face needs its vRelease like the other.
  EXPECT_FALSE(pi->vbPossedeCode());
  EXPECT_EQ(pi->vnGetNbParamDecrit(), 0);
  EXPECT_FALSE(pi->vbNombreParametreVariable());
  pi->vRelease();
}

TEST_F(vmAppelObjet, DescriptionsThatRunEachOthersTreatmentHaveNoCode) {
  Charge(".traitement A objet=0x40 code=5\n PushInt 0\n Return\n"
         ".traitement B objet=0x41 code=5\n PushInt 0\n Return\n");
  // Both listings use code 5 because the replacement set below changes the object id alone: (0x40,
  // 5) then leads to (0x41, 5).
  CCodeInfo* pclA = m_clBloc.__pclGetTraitementRapide(0x40, 5);
  CCodeInfo* pclB = m_clBloc.__pclGetTraitementRapide(0x41, 5);
  ASSERT_NE(pclA, nullptr);
  ASSERT_NE(pclB, nullptr);
  EXPECT_TRUE(m_vm->vbPossedeCode(0x40, 5));
  // A runs B's treatment in its place: B answers.
  pclA->m_dwFlagsInfo |= formatcode::kINFO_REMPLACE;
  pclA->m_qwIdSurcharge = 0x41;
  EXPECT_TRUE(m_vm->vbPossedeCode(0x40, 5));
  // B runs A's: a chain without end is no code, not an endless walk.
  pclB->m_dwFlagsInfo |= formatcode::kINFO_REMPLACE;
  // The walk now goes from 0x40 to 0x41 and back to 0x40. Each treatment has code of its own, yet
  // the answer is no, because following the chain never reaches one that runs.
  pclB->m_qwIdSurcharge = 0x40;
  EXPECT_FALSE(m_vm->vbPossedeCode(0x40, 5));
  // The descriptions stay in the fixture's block after the test body, so the loop is undone before
  // teardown.
  pclA->m_dwFlagsInfo &= ~formatcode::kINFO_REMPLACE;
  pclB->m_dwFlagsInfo &= ~formatcode::kINFO_REMPLACE;
}

TEST_F(vmAppelObjet, AnAutomaticProcedureRunFromOutsideIsHandedToTheDeferredCalls) {
  // This description is created directly, without a listing, because the calls below are handed on
  // and no body of its own is required.
  CCodeInfo* pclInfo = m_clBloc.pclCreeTraitement(0x700, 0x10000, L"AUTO", L"", nullptr);
  CCodeAExecuter clCode;
  clCode.pclInfo = pclInfo;
  CSLevel tabParam[2];
  tabParam[0].SetTypeSimple(8, false);
  tabParam[1].SetTypeSimple(8, false);
  // A platform that starts no timer: a timer procedure cannot be handed on.
  test::CComposanteIHM ihm;
  ihm.m_bRefuseTimer = true;
  struct STCas {
    u32 nAutomatisme;
    int eAttendu;
    bool bEnAttente;  // queued on the machine's list
  };
  // RESULTATCODE_EXECUTE here means that the call was accepted, not that it has run. The
  // end-of-treatment case waits on the machine's list; the main-thread case is accepted without
  // appearing there; the timer case fails because the platform refuses the timer.
  for (const STCas& st : {STCas{CVM::kAUTOMATISME_FIN_TRAITEMENT, RESULTATCODE_EXECUTE, true},
                          STCas{CVM::kAUTOMATISME_TIMER, RESULTATCODE_ECHEC, false},
                          STCas{CVM::kAUTOMATISME_THREAD_PRINCIPAL, RESULTATCODE_EXECUTE, false}}) {
    pclInfo->m_dwFlags = st.nAutomatisme;
    // Built anew in each turn over the same two slots. Whatever the outcome, nothing of them may
    // remain on the stack.
    CParametrePile clEmpile(tabParam, 2);
    _CXErrorModule0 clErreur;
    const int e = m_vm->eExecuteProcedure(clCode, clEmpile, nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr,
                                          &clErreur);
    EXPECT_EQ(e, st.eAttendu) << st.nAutomatisme;
    EXPECT_EQ(m_vm->nGetNbNiveaux(), 0) << st.nAutomatisme;
    CZList* p = m_vm->clGetListeTraitementDiffere().pPremier();
    ASSERT_EQ(p != nullptr, st.bEnAttente) << st.nAutomatisme;
    if (p != nullptr) {
      // The call waits with its description and both parameters.
      const CDelegueTraitementDiffere* pclDelegue = CDelegueTraitementDiffere::s_pclDepuisListe(p);
      EXPECT_EQ(pclDelegue->m_pclInfo, pclInfo);
      EXPECT_EQ(pclDelegue->nGetNbParametre(), 2);
      // The delegate is inspected before this call, which takes it off the list; its pointer
      // should not be used afterwards.
      EXPECT_TRUE(m_vm->bExecuteTraitementDiffere(0));
      EXPECT_EQ(m_vm->clGetListeTraitementDiffere().pPremier(), nullptr);
    }
    // The refused timer is a failure, so the error is cleared before the next kind is tried.
    m_vm->pclGetErreur()->RAZ();
  }
  pclInfo->m_dwFlags = 0;
}

// A method description that records what the machine hands it.
class CDescriptionTest final : public ICDescriptionMethode {
 public:
  // The description lives on the test's stack, so counting references has nothing to free.
  void vAddRef() override {}
  void vRelease() override {}
  // Keeps the bare pointers it receives. They point into the machine's stack and are good only
  // until those slots are removed, so the test reads them first.
  bool vbExecute(CSLevel* pclCible, CSLevel* pclParam, int nNbParam, CSLevel* pclResultat, CVM* pclVM,
                 CXError*) override {
    m_pclCible = pclCible;
    m_pclParam = pclParam;
    m_nNbParam = nNbParam;
    m_pclResultat = pclResultat;
    m_pclVM = pclVM;
    return true;
  }
  CSLevel* m_pclCible = nullptr;
  CSLevel* m_pclParam = nullptr;
  // Starts at -1 so that a call with no parameters could be told from no call at all.
  int m_nNbParam = -1;
  CSLevel* m_pclResultat = nullptr;
  CVM* m_pclVM = nullptr;
};

TEST_F(vmAppelObjet, AMethodRunThroughItsDescriptionGetsTheObjectTheParametersAndTheResultSlot) {
  // The result slot, two slots between, the two parameters on top.
  for (i32 n : {100, 101, 102, 1, 2}) Empile(n);
  CSLevel clObjet;
  CDescriptionTest clDescription;
  EXPECT_TRUE(m_vm->bFonctionExecuteDescription(&clObjet, &clDescription, 2, nullptr));
  EXPECT_EQ(clDescription.m_pclCible, &clObjet);
  EXPECT_EQ(clDescription.m_nNbParam, 2);
  EXPECT_EQ(clDescription.m_pclParam->Lit<i32>(), 1);
  // Counted from the top, the slots hold 2, 1, 102, 101, 100. With two parameters the first is at
  // level 2 and the result at level 5, three levels below it.
  EXPECT_EQ(clDescription.m_pclResultat->Lit<i32>(), 100);
  EXPECT_EQ(clDescription.m_pclVM, m_vm.pcl());
  EXPECT_FALSE(m_vm->bFonctionExecuteDescription(&clObjet, nullptr, 2, nullptr));
  m_vm->DepileVersNiveau(0);
}

TEST_F(vmAppelObjet, APendingCaseErrorRunsOnlyWhenAFrameWaitsForIt) {
  // With no frame waiting there is nothing to run, and that counts as success; no saved context is
  // left behind either.
  EXPECT_TRUE(m_vm->bExecuteTraitementErreur());
  EXPECT_EQ(m_vm->nGetNbSauveContexte(), 0);
}

TEST_F(vmAppelObjet, AnInternalProcedureValueNeedsThatProcedure) {
  Charge(".traitement P objet=0x50 code=1\n PushInt 0\n Return\n");
  CCodeTraitement* pclTraitement = nullptr;
  _CXErrorModule0 clErreur;
  ASSERT_EQ(m_clBloc.eGetCodeTraitement(m_clBloc.__pclGetTraitementRapide(0x50, 1), pclTraitement, true, &clErreur),
            CCodeBlocExec::CODE_OK);
  auto* pclFrame = new CCodeExec(pclTraitement);
  // The frame is opened but its code is not run: it only gives the machine a current treatment in
  // which internal procedure 0 can be looked up.
  ASSERT_TRUE(m_vm->__bBeforeRun(nullptr, pclFrame, 0, 0));
  // The treatment declares no internal procedure: nothing is pushed.
  EXPECT_FALSE(m_vm->__bConstruitProcedureInterne(0));
  EXPECT_EQ(m_vm->nGetNbNiveaux(), 0);
  EXPECT_EQ(nErreur(), 1004u);
  m_vm->__AfterRun();
}

}  // namespace
}  // namespace vj

namespace vj {
namespace {

// Needs no classes or code block, only strings. The allocator is declared first so that it is in
// place before the machine exists and outlives it.
class vmParametreChaine : public ::testing::Test {
 protected:
  test::CFakeStrMemAlloc m_clAllocateur;
  test::CInstalleStrMemAlloc m_clInstalle{&m_clAllocateur};
  test::CEnvironnementVM m_env;
  test::CVMTenue m_vm{m_env.pclCreeProjet()};
};

TEST_F(vmParametreChaine, AFormatTakesTheParametersItsMarkersNumber) {
  // A marker with no matching value gives nothing, a doubled one gives a single "%", and one with
  // no digits after it is kept as text. The full-width sign U+FF05 counts as a marker too; its
  // literal is split in two because a hexadecimal escape would otherwise swallow the 1 that
  // follows.
  struct STCas {
    const wchar_t* pszFormat;
    const wchar_t* pszAttendu;
  } const tabCas[] = {
      {L"%1-%2", L"x-y"},       {L"%2\xFF05" L"1", L"yx"}, {L"100%%", L"100%"}, {L"<%3>", L"<>"},
      {L"50% de %1", L"50% de x"}, {L"", L""},           {L"%12", L""},      {L"%01", L"x"},
  };
  for (const STCas& st : tabCas) {
    // Values are numbered in the order they are pushed: %1 is x, the deeper slot, and %2 is y on
    // top.
    m_vm->__bPushStr(L"x");
    m_vm->__bPushStr(L"y");
    CXYString<wchar_t> cl;
    _CXErrorModule0 clErreur;
    ASSERT_TRUE(m_vm->vbParametreConstruitChaineW(1, 2, cl, st.pszFormat, &clErreur)) << clErreur.pszGetUserMessage();
    // An empty result may have a null buffer, from which a std::wstring must not be built.
    EXPECT_EQ(std::wstring(cl.pszGet() != nullptr ? cl.pszGet() : L""), st.pszAttendu) << st.pszFormat;
    m_vm->DepileVersNiveau(0);
  }
  // All the digits after a marker make its number: with twelve values, %12
  // is the twelfth, %0 and %13 are none.
  for (int i = 1; i <= 12; ++i) m_vm->__bPushStr((L"v" + std::to_wstring(i)).c_str());
  {
    // %12 must give v12 and not v1 followed by a 2, while %0 and %13 vanish and leave the bars
    // around them.
    CXYString<wchar_t> cl;
    _CXErrorModule0 clErreur;
    ASSERT_TRUE(m_vm->vbParametreConstruitChaineW(1, 12, cl, L"%12|%1|%0|%13|%2", &clErreur));
    EXPECT_EQ(std::wstring(cl.pszGet() != nullptr ? cl.pszGet() : L""), L"v12|v1|||v2");
  }
  m_vm->DepileVersNiveau(0);
  // The 8-bit form knows "%" only.
  m_vm->__bPushStr(L"x");
  CXYString<char> clA;
  _CXErrorModule0 clErreur;
  // The value was pushed as wide text and comes out in 8-bit characters, so this form converts its
  // parameters.
  ASSERT_TRUE(m_vm->vbParametreConstruitChaineA(1, 1, clA, "[%1]", &clErreur));
  EXPECT_EQ(std::string(clA.pszGet() != nullptr ? clA.pszGet() : ""), "[x]");
  m_vm->DepileVersNiveau(0);
}

TEST_F(vmParametreChaine, AFormatKeepsTheCharactersZeroOfItsParameters) {
  using namespace std::string_literals;
  // A parameter of either width holding a character 0, alone and as an
  // element of a list of values.
  auto Empile = [&](const std::wstring& s) {
    // The length is given explicitly; a constructor that looks for the end of the text would stop
    // at the first character 0.
    CXYString<wchar_t> clTexte(s.data(), static_cast<int>(s.size()));
    void* p = clTexte.pszGetBuffer();
    // clTexte dies when the lambda returns, so the buffer is shared first. The slot is then marked
    // as owning with true, and removing it gives that share back.
    strblock::Partage(p);
    CSLevel* pcl = m_vm->pclEmpileNiveau();
    pcl->SetTypeSimple(16, true);
    pcl->SetPointeur(p);
  };
  Empile(L"a\0b"s);
  Empile(L"c"s);
  CXYString<wchar_t> clW;
  _CXErrorModule0 clErreur;
  ASSERT_TRUE(m_vm->vbParametreConstruitChaineW(1, 2, clW, L"[%1|%2]", &clErreur));
  // The length is passed here as well; built from the pointer alone, the string would end after
  // "[a" and the check would miss what follows.
  EXPECT_EQ(std::wstring(clW.pszGet(), static_cast<std::size_t>(clW.nGetLongueur())), L"[a\0b|c]"s);
  CXYString<char> clA;
  ASSERT_TRUE(m_vm->vbParametreConstruitChaineA(1, 2, clA, "[%2|%1]", &clErreur));
  EXPECT_EQ(std::string(clA.pszGet(), static_cast<std::size_t>(clA.nGetLongueur())), "[c|a\0b]"s);
  m_vm->DepileVersNiveau(0);
  // The elements of a list of values given as the one parameter.
  CAny tab[2];
  ASSERT_EQ(tab[0].__nSetString(L"a\0b", 3, nullptr), 0);
  ASSERT_EQ(tab[1].__nSetString(L"c", 1, nullptr), 0);
  CSLevel* pclListe = m_vm->pclEmpileNiveau();
  // The slot holds the address of tab and, in its second word, the count 2. It does not own the
  // array, so tab must stay alive until the slot is removed.
  pclListe->SetTypeSimple(CSLevel::kTYPE_TABLEAU_ANY, false);
  pclListe->SetPointeur(tab);
  pclListe->Ecrit<i32>(2, CSLevel::kOFFSET_MOT1);
  CXYString<wchar_t> clListe;
  // One parameter is announced, yet %2 finds "c": the elements of the list take the numbers in
  // place of the list itself.
  ASSERT_TRUE(m_vm->vbParametreConstruitChaineW(1, 1, clListe, L"[%2|%1]", &clErreur));
  EXPECT_EQ(std::wstring(clListe.pszGet(), static_cast<std::size_t>(clListe.nGetLongueur())), L"[c|a\0b]"s);
  m_vm->DepileVersNiveau(0);
}

// The separator is left out when the result already ends with it or the value begins with it, so
// "a," and "b" give "a,b". bSansSiVide decides for an empty result: "b" when true, ",b" when
// false. Without a value the separator is still added, giving "a,".
TEST_F(vmParametreChaine, TheOptionalConcatenationNeverDoublesItsSeparator) {
  struct STCas {
    const wchar_t* pszResultat;
    const wchar_t* pszValeur;  // null: no value
    bool bSansSiVide;
    const wchar_t* pszAttendu;
  } const tabCas[] = {
      {L"a,", L"b", false, L"a,b"}, {L"a", L",b", false, L"a,b"}, {L"a", L"b", false, L"a,b"},
      {L"", L"b", true, L"b"},      {L"", L"b", false, L",b"},    {L"a", nullptr, false, L"a,"},
  };
  for (const STCas& st : tabCas) {
    m_vm->__bPushStr(L",");
    if (st.pszValeur != nullptr) m_vm->__bPushStr(st.pszValeur);
    // The separator is pushed first, so it is at level 2 under a value and at level 1 when there
    // is none.
    CSLevel* pclSeparateur = st.pszValeur != nullptr ? m_vm->pclGetNiveau(2) : m_vm->pclGetNiveau(1);
    CSLevel* pclValeur = st.pszValeur != nullptr ? m_vm->pclGetNiveau(1) : nullptr;
    CXYString<wchar_t> cl(st.pszResultat);
    ASSERT_TRUE(m_vm->__bConcatenationOptionnelle(cl, pclSeparateur, pclValeur, st.bSansSiVide));
    EXPECT_EQ(std::wstring(cl.pszGet() != nullptr ? cl.pszGet() : L""), st.pszAttendu) << st.pszResultat;
    m_vm->DepileVersNiveau(0);
  }
}

TEST_F(vmParametreChaine, TheOptionalConcatenationKeepsCharactersZero) {
  using namespace std::string_literals;
  // The separator and the value as their slots hold them, characters 0
  // included.
  auto Empile = [&](const std::wstring& s) {
    CXYString<wchar_t> clTexte(s.data(), static_cast<int>(s.size()));
    void* p = clTexte.pszGetBuffer();
    // As in the format test, the slot receives its own share of the buffer before the local string
    // goes away.
    strblock::Partage(p);
    CSLevel* pcl = m_vm->pclEmpileNiveau();
    pcl->SetTypeSimple(16, true);
    pcl->SetPointeur(p);
  };
  // The separator itself begins with a character 0, so code that measured it up to the first zero
  // would take it for empty and join nothing.
  Empile(L"\0,"s);
  Empile(L"b\0c"s);
  CXYString<wchar_t> cl(L"a", 1);
  ASSERT_TRUE(m_vm->__bConcatenationOptionnelle(cl, m_vm->pclGetNiveau(2), m_vm->pclGetNiveau(1), false));
  // The expected text has six characters: one from the result, two from the separator and three
  // from the value.
  EXPECT_EQ(std::wstring(cl.pszGet(), static_cast<std::size_t>(cl.nGetLongueur())), L"a\0,b\0c"s);
  m_vm->DepileVersNiveau(0);
}

}  // namespace
}  // namespace vj
