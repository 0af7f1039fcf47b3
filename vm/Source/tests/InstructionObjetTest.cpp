// The object, typed member, method call and dynamic instance instructions
// run from assembled code: the IS operator, the explicit free, members
// reached by their place in the instance (with the 8-bit rewrite of their
// type), first calls rewritten into fast calls, and arrays and instances
// made at run time.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/EnvironnementVM.h"
#include "tests/support/FakeClasseDINO.h"
#include "tests/support/FakeClasses.h"
#include "tests/support/FakeObjetComposanteDINO.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/FakeValeursMachine.h"
#include "tests/support/assembleur/Assembleur.h"
#include "tests/support/assembleur/EnregistrementClasse.h"
#include "util/buffers/CVJBufferMark.h"
#include "vm/Source/CIndiceSubElem.h"
#include "vm/Source/InstructionOutils.h"
#include "vm/Source/TabInst.h"
#include "vm/Source/VMstack.h"
#include "vm/Source/tests/ProgrammeAsm.h"
#include "vm/arrays/CObjetTableau.h"
#include "vm/classes/CDefinitionTypeClasse.h"
#include "vm/classes/CKLStructure.h"
#include "vm/code/CCodeBlocExec.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/module/ErrorDef0.h"
#include "vm/objects/CObjetDefinitionTypeKL.h"
#include "vm/objects/CObjetStructureDynamique.h"
#include "vm/objects/CServicesValeurVM.h"
#include "vm/variables/CInstanceClasse.h"
#include "vm/variables/CVariable.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

using test::CProgrammeAsm;
using test::CVMTenue;

class InstructionObjet : public ::testing::Test {
 protected:
  InstructionObjet() {
    // D derives from C, C from B.
    m_pclB = new test::CClasseDeuxMembres(L"B");
    m_pclC = new test::CClasseDeuxMembres(L"C", m_pclB);
    m_pclD = new test::CClasseDeuxMembres(L"D", m_pclC);
    for (test::CClasseDeuxMembres* pcl : {m_pclB, m_pclC, m_pclD}) pcl->AddRef();
    m_env.m_clContexte.m_tabClasses[L"B"] = m_pclB;
    m_env.m_clContexte.m_tabClasses[L"C"] = m_pclC;
    m_env.m_clContexte.m_tabClasses[L"D"] = m_pclD;
  }
  ~InstructionObjet() override {
    m_vm->RAZ();
    m_vm.Libere();
    for (test::CClasseDeuxMembres* pcl : {m_pclD, m_pclC, m_pclB}) pcl->Release();
  }
  CXError& clErreur() {
    CXError& clThread = m_env.m_clThread.m_clErreur;
    return clThread.nGetUserErrorCode() != 0 ? clThread : *m_vm->pclGetErreur();
  }
  std::wstring sDebug() { return clErreur().pszGetDebugMessage(); }
  void RAZ() {
    m_vm->RAZ();
    m_env.m_clThread.m_clErreur.RAZ();
    m_env.m_clThread.m_nEtatException = 0;
  }
  // The reflection object of a class or structure pushed before the run.
  void EmpileDefinition(CDefinitionTypeClasse* pclDefinition) {
    CObjetDefinitionType* pclObjet = pclDefinition->pclGetObjetDefinition();
    ASSERT_NE(pclObjet, nullptr);
    CSLevel* pclNiveau = m_vm->pclEmpileNiveau();
    pclNiveau->__Vide();
    pclNiveau->EmpileObjetComposante(pclObjet->vpiGetObjetComposante());
    ASSERT_NE(pclNiveau->pGetPointeur(), nullptr);
  }
  // A new instance of a class (one reference, the test's).
  CInstanceClasse* pclInstance(test::CClasseDeuxMembres* pclClasse) { return m_vm->pclAlloueInstanceClasse(pclClasse); }
  // The instance pushed as a user object before the run (the code finds it
  // on top of the stack).
  void EmpileInstance(CInstanceClasse* pcl) {
    CSLevel* pclNiveau = m_vm->pclEmpileNiveau();
    pclNiveau->__Vide();
    pclNiveau->EmpileObjetUtilisateur(pcl, nullptr);
  }
  CSLevel& clExecute(CProgrammeAsm& p) {
    EXPECT_EQ(p.sErreur(), "");
    EXPECT_TRUE(p.bExecute(m_vm.pcl()));
    return p.clResultat();
  }

  test::CFakeStrMemAlloc m_clAllocateur;
  test::CInstalleStrMemAlloc m_clInstalle{&m_clAllocateur};
  test::CInstalleServicesValeur m_clInstalleServices{&gclServicesValeurVM};
  test::CEnvironnementVM m_env;
  CVMTenue m_vm{m_env.pclCreeProjet()};
  test::CClasseDeuxMembres* m_pclB;
  test::CClasseDeuxMembres* m_pclC;
  test::CClasseDeuxMembres* m_pclD;
};

// ---- IS --------------------------------------------------------------------------------

TEST_F(InstructionObjet, IsHoldsForTheClassAndItsDescendantsOnly) {
  CInstanceClasse* pclC = pclInstance(m_pclC);
  CInstanceClasse* pclD = pclInstance(m_pclD);
  CInstanceClasse* pclB = pclInstance(m_pclB);
  CInstanceClasse* pclLibre = pclInstance(m_pclC);
  pclLibre->SetEtat(CInstanceClasse::kETAT_DETRUIT);
  struct {
    CInstanceClasse* pcl;
    const char* pszForme;
    bool bAttendu;
  } const tabCas[] = {
      {pclC, "POOOperateurIsStd w:37 a:\"C\" a:\"C\"", true},
      {pclD, "POOOperateurIsStd w:37 a:\"C\" a:\"C\"", true},
      {pclB, "POOOperateurIsStd w:37 a:\"C\" a:\"C\"", false},
      {pclLibre, "POOOperateurIsStd w:37 a:\"C\" a:\"C\"", false},
      {nullptr, "POOOperateurIsStd w:37 a:\"C\" a:\"C\"", false},
      {pclD, "POOOperateurIsStd w:36", false},
  };
  for (const auto& cas : tabCas) {
    std::string sCorps;
    if (cas.pcl != nullptr) {
      EmpileInstance(cas.pcl);
    } else {
      sCorps = " PushInt 5\n";
    }
    CProgrammeAsm p(sCorps + " " + cas.pszForme + "\n Return");
    CSLevel& cl = clExecute(p);
    EXPECT_EQ(m_vm->pclGetErreur()->nGetUserErrorCode(), 0u) << sDebug();
    EXPECT_EQ(cl.wGetTypeMasque(), 1) << cas.pszForme;
    EXPECT_EQ(cl.Lit<i32>(), cas.bAttendu ? 1 : 0) << cas.pszForme;
    EXPECT_EQ(m_vm->nGetNbNiveaux(), 0);
  }
  // The older form reads one cell; an unknown class is reported.
  EmpileInstance(pclD);
  CProgrammeAsm q(" C18_POOOperateurIs w:37 a:\"C\"\n Return", 509);
  EXPECT_EQ(clExecute(q).Lit<i32>(), 1);
  CProgrammeAsm r(" PushInt 1\n POOOperateurIsStd w:37 a:\"X\" a:\"X\"\n Return");
  clExecute(r);
  EXPECT_EQ(clErreur().nGetUserErrorCode(), static_cast<unsigned>(ERR_VM_CLASSE_INCONNUE));
  RAZ();
  for (CInstanceClasse* pcl : {pclC, pclD, pclB, pclLibre}) CKLClass::s_bLibereInstance(pcl, 0, m_vm.pcl());
}

// ---- Free ------------------------------------------------------------------------------

TEST_F(InstructionObjet, FreeingAnIntegerIsReported) {
  CProgrammeAsm p(" PushInt 5\n FreeObj\n PushInt 1\n Return");
  clExecute(p);
  EXPECT_EQ(clErreur().nGetUserErrorCode(), static_cast<unsigned>(ERR_VM_LIBERATION));
  EXPECT_EQ(m_vm->nGetNbNiveaux(), 0);
}

TEST_F(InstructionObjet, FreeingAnInstanceEndsItWhileOthersStillHoldIt) {
  CInstanceClasse* pcl = pclInstance(m_pclC);
  pcl->AjouteReference();  // the test's second holder
  EmpileInstance(pcl);
  CProgrammeAsm p(" FreeObj\n PushInt 1\n Return");
  EXPECT_EQ(clExecute(p).Lit<i32>(), 1) << sDebug();
  EXPECT_NE(pcl->dwGetEtat() & CInstanceClasse::kETAT_DESTRUCTEUR, 0u);
  EXPECT_EQ(m_vm->nGetNbNiveaux(), 0);
  // Its block stays while the test's references hold it.
  CKLClass::s_bLibereInstance(pcl, 0, m_vm.pcl());
  CKLClass::s_bLibereInstance(pcl, 0, m_vm.pcl());
}

// ---- The register ------------------------------------------------------------------------

TEST_F(InstructionObjet, TheRegisterIsPushedBackAsAUserObjectAndEmptied) {
  CInstanceClasse* pcl = pclInstance(m_pclD);
  EmpileInstance(pcl);
  CProgrammeAsm p(" POOPushVar\n POOEmpileObjet\n POOOperateurIsStd w:37 a:\"D\" a:\"D\"\n Return");
  EXPECT_EQ(clExecute(p).Lit<i32>(), 1) << sDebug();
  EXPECT_FALSE(m_vm->clGetManipuleInstance().bDesigne());
  EXPECT_EQ(pcl->nGetCompteLangage(), 1);  // only the test's reference is left
  CKLClass::s_bLibereInstance(pcl, 0, m_vm.pcl());
}

// The register moves to a base class by name (at any depth), to the direct
// ancestor without a name; a name that is no base is 2419 with the class
// and the name, and the register stays where it was.
TEST_F(InstructionObjet, TheRegisterMovesToABaseClass) {
  auto* pclE = new test::CClasseDeuxMembres(L"E");
  pclE->AddRef();
  pclE->_vpclAddBaseClass(m_pclC, 0, 0, 0);  // E derives from C, C from B
  m_pclC->_vpclAddBaseClass(m_pclB, 0, 0, 0);
  CInstanceClasse* pcl = pclInstance(pclE);
  struct {
    const char* pszCode;
    const CKLCommunClass* pclClasse;
    unsigned int nErreur;
  } const tabCas[] = {
      {" POOPushBaseClass b:0 a:\"B\"", m_pclB, 0},
      {" POOPushBaseClass b:0 a:\"C\"", m_pclC, 0},
      {" POOPushBaseClass b:0 a:\"\"", m_pclC, 0},
      {" POOPushBaseClass b:0 a:\"\"\n POOPushBaseClass b:0 a:\"\"", m_pclB, 0},
      {" POOPushBaseClass b:0 a:\"X\"", pclE, ERR_VM_PAS_CLASSE_BASE},
      {" POOPushBaseClass b:0 a:\"E\"", pclE, ERR_VM_PAS_CLASSE_BASE},
  };
  for (const auto& cas : tabCas) {
    EmpileInstance(pcl);
    CProgrammeAsm p(std::string(" POOPushVar\n") + cas.pszCode + "\n PushInt 1\n Return");
    clExecute(p);
    EXPECT_EQ(clErreur().nGetUserErrorCode(), cas.nErreur) << cas.pszCode;
    if (cas.nErreur != 0) {
      const std::wstring sMessage = clErreur().pszGetUserMessage();
      EXPECT_NE(sMessage.find(L"<E>"), std::wstring::npos) << sMessage;
    }
    CManipuleInstance& cl = m_vm->clGetManipuleInstance();
    EXPECT_EQ(cl.pclGetClasse(), cas.pclClasse) << cas.pszCode;
    EXPECT_EQ(cl.pclGetInstance(), pcl);
    cl.bLibereReferenceInstance(m_vm.pcl());
    RAZ();
  }
  CKLClass::s_bLibereInstance(pcl, 0, m_vm.pcl());
  pclE->Release();
}

// Members by name in every form: the value pushed, or found and taken by
// the variable action of the next opcode; an unknown member is 2405,
// reported; the register is left empty.
TEST_F(InstructionObjet, MembersByNameInEveryForm) {
  CInstanceClasse* pcl = pclInstance(m_pclC);
  const i32 n = 42;
  std::memcpy(pcl->pbyGetMembres() + test::CClasseDeuxMembres::kOFFSET_ENTIER, &n, sizeof n);
  struct {
    const char* pszCode;
    int nVersion;
  } const tabCas[] = {
      {" PushMembreGeneriqueInstanceStd a:\"N\" a:\"N\"", 600},
      {" C17_PushMembreGeneriqueInstance a:\"N\"", 600},
      {" C10_PushMembreGeneriqueInstance32 a:\"N\"", 509},
      {" FindMembre_ParNomStd a:\"N\" a:\"N\"\n PushVar", 600},
      {" C17_FindMembre_ParNom a:\"N\"\n PushVar", 600},
      {" C10_FindMembre32 a:\"N\"\n PushVar", 509},
  };
  for (const auto& cas : tabCas) {
    EmpileInstance(pcl);
    CProgrammeAsm p(std::string(" POOPushVar\n") + cas.pszCode + "\n Return", cas.nVersion);
    CSLevel& cl = clExecute(p);
    EXPECT_EQ(clErreur().nGetUserErrorCode(), 0u) << cas.pszCode << " " << sDebug();
    EXPECT_EQ(cl.Lit<i32>(), 42) << cas.pszCode;
    EXPECT_FALSE(m_vm->clGetManipuleInstance().bDesigne());
    RAZ();
  }
  EmpileInstance(pcl);
  CProgrammeAsm p(" POOPushVar\n PushMembreGeneriqueInstanceStd a:\"Z\" a:\"Z\"\n PushInt 1\n Return");
  clExecute(p);
  EXPECT_EQ(clErreur().nGetUserErrorCode(), static_cast<unsigned>(ERR_VM_MEMBRE_COMPOSEE));
  EXPECT_FALSE(m_vm->clGetManipuleInstance().bDesigne());
  RAZ();
  EXPECT_EQ(pcl->nGetCompteLangage(), 1);  // every instruction gave its reference back
  CKLClass::s_bLibereInstance(pcl, 0, m_vm.pcl());
}

// ---- Typed members ---------------------------------------------------------------------------

// The word list of a member at an offset: word 2 its number, word 6 the offset.
std::string sListe(int nOffset) { return "b:7 d:0 d:0 d:1 d:0 d:0 d:0 d:" + std::to_string(nOffset); }

TEST_F(InstructionObjet, ATypedStoreAndPushReachTheMemberAtItsOffset) {
  CInstanceClasse* pcl = pclInstance(m_pclC);
  EmpileInstance(pcl);
  CProgrammeAsm p(" POOPushVar\n PushInt 42\n StoMembreInstance_TD_MP " + sListe(8) +
                  " t:I4 d:0\n PushInt 1\n Return");
  EXPECT_EQ(clExecute(p).Lit<i32>(), 1) << sDebug();
  EXPECT_EQ(test::CClasseDeuxMembres::nEntier(pcl->pbyGetMembres()), 42);
  EmpileInstance(pcl);
  CProgrammeAsm q(" POOPushVar\n PushMembreInstance_TD_MP " + sListe(8) + " t:I4 d:0\n Return");
  CSLevel& cl = clExecute(q);
  EXPECT_EQ(cl.wGetTypeMasque(), 8) << sDebug();
  EXPECT_EQ(cl.Lit<i32>(), 42);
  EXPECT_EQ(m_vm->nGetNbNiveaux(), 0);
  CKLClass::s_bLibereInstance(pcl, 0, m_vm.pcl());
}

TEST_F(InstructionObjet, AMemberOutsideTheClassIsDamagedCode) {
  CInstanceClasse* pcl = pclInstance(m_pclC);
  for (int nOffset : {16, 13, -4}) {
    EmpileInstance(pcl);
    CProgrammeAsm p(" POOPushVar\n PushMembreInstance_TD_MP " + sListe(nOffset) + " t:I4 d:0\n Return");
    clExecute(p);
    EXPECT_EQ(clErreur().nGetUserErrorCode(), static_cast<unsigned>(ERR_VM_MODULE_INVALIDE)) << nOffset;
    EXPECT_EQ(m_vm->nGetNbNiveaux(), 0);
    RAZ();
  }
  // Without an instance in the register the member has no user area.
  CProgrammeAsm q(" PushMembreInstance_TD_MP " + sListe(8) + " t:I4 d:0\n Return");
  clExecute(q);
  EXPECT_EQ(clErreur().nGetUserErrorCode(), static_cast<unsigned>(ERR_VM_INSTANCE_INUTILISABLE));
  RAZ();
  EXPECT_EQ(pcl->nGetCompteLangage(), 1);
  CKLClass::s_bLibereInstance(pcl, 0, m_vm.pcl());
}

TEST_F(InstructionObjet, In8BitCodeAUnicodeDateMemberIsPushedAs8BitAndTheCodeKeepsIt) {
  CInstanceClasse* pcl = pclInstance(m_pclC);
  CProgrammeAsm p(" POOPushVar\n PushMembreInstance_TD_MP " + sListe(0) + " t:24 d:0\n Return");
  ASSERT_EQ(p.sErreur(), "");
  p.pclTraitement()->SetCompat(CCompatAnsiUnicode::Compat16);
  EmpileInstance(pcl);
  EXPECT_EQ(clExecute(p).wGetTypeMasque(), 128) << sDebug();
  // The code now holds 128: a run as Unicode code still pushes 128.
  p.pclTraitement()->SetCompat(CCompatAnsiUnicode::Unicode);
  EmpileInstance(pcl);
  EXPECT_EQ(clExecute(p).wGetTypeMasque(), 128) << sDebug();
  CKLClass::s_bLibereInstance(pcl, 0, m_vm.pcl());
}

// ---- Method calls --------------------------------------------------------------------------

class InstructionMethode : public InstructionObjet {
 protected:
  void SetUp() override {
    // Element 7: treatment 2 (I4 -> a + a).
    const std::string sContexte =
        ".traitement Double objet=7 code=2\n.parametre a I4\n PushVarLocI4 a\n PushVarLocI4 a\n AddI4\n Return\n";
    std::vector<u8> tabOctets;
    assembleur::STErreurAsm stErreur;
    ASSERT_TRUE(assembleur::bAssembleBloc(sContexte, tabOctets, &stErreur)) << stErreur.sMessage;
    CVJBufferMark b;
    b.Set(tabOctets.data(), static_cast<unsigned long>(tabOctets.size()));
    ASSERT_TRUE(m_env.m_clContexte.pclGetBlocCode()->bChargeElement(b, &m_clElement, false));
  }
  u8 nOpcode(const char* pszNom) { return static_cast<u8>(nChercheOpcode(GENERATION_17_N, pszNom)); }
  CElementExecution m_clElement;
};

TEST_F(InstructionMethode, AStaticFirstCallRewritesItselfOnceAndKeepsItsLength) {
  CProgrammeAsm p(" PushVoid\n PushInt 21\n PushInt 1\n FirstCallMethStatique q:7 d:2 d:2\n PushInt 99\n Return");
  ASSERT_EQ(p.sErreur(), "");
  const u8* pbyCode = p.pclTraitement()->pbyGetCode();
  std::size_t nOffset = 0;
  const u8 nPremier = nOpcode("Inst_FirstCallMethStatique");
  while (pbyCode[nOffset] != nPremier) ++nOffset;
  for (int nTour = 0; nTour < 2; ++nTour) {
    EXPECT_EQ(clExecute(p).Lit<i32>(), 99) << sDebug();
    EXPECT_EQ(m_vm->pclGetErreur()->nGetUserErrorCode(), 0u) << sDebug();
    EXPECT_EQ(pbyCode[nOffset], nOpcode("Inst_FastCallMethStatique"));
    EXPECT_EQ(m_vm->nGetNbNiveaux(), 0);
  }
  // The result is kept: a program that returns it.
  CProgrammeAsm q(" PushVoid\n PushInt 21\n PushInt 1\n FirstCallMethStatique q:7 d:2 d:2\n Return");
  for (int nTour = 0; nTour < 2; ++nTour) EXPECT_EQ(clExecute(q).Lit<i32>(), 42) << sDebug();
}

TEST_F(InstructionMethode, AFirstCallThatFindsNothingIsReportedAndNotRewritten) {
  CProgrammeAsm p(" PushVoid\n PushInt 21\n PushInt 1\n FirstCallMethStatique q:7 d:9 d:2\n Return");
  ASSERT_EQ(p.sErreur(), "");
  clExecute(p);
  EXPECT_EQ(clErreur().nGetUserErrorCode(), static_cast<unsigned>(ERR_VM_METHODE_INTROUVABLE));
  const u8* pbyCode = p.pclTraitement()->pbyGetCode();
  bool bPremier = false;
  for (u32 i = 0; i < p.pclTraitement()->nGetTailleCode(); ++i) {
    bPremier = bPremier || pbyCode[i] == nOpcode("Inst_FirstCallMethStatique");
  }
  EXPECT_TRUE(bPremier);
}

TEST_F(InstructionMethode, AnInstanceFirstCallBecomesAFastCallOfTheSameLength) {
  CInstanceClasse* pcl = pclInstance(m_pclC);
  CProgrammeAsm p(" POOPushVar\n PushVoid\n PushInt 21\n PushInt 1\n FirstCallMethInstanceStd_MP q:7 d:2 a:\"C\" a:\"C\" " +
                  sListe(0) + " d:2\n Return");
  ASSERT_EQ(p.sErreur(), "");
  const u8* pbyCode = p.pclTraitement()->pbyGetCode();
  std::size_t nOffset = 0;
  while (pbyCode[nOffset] != nOpcode("Inst_FirstCallMethInstanceStd_MP")) ++nOffset;
  for (int nTour = 0; nTour < 2; ++nTour) {
    EmpileInstance(pcl);
    EXPECT_EQ(clExecute(p).Lit<i32>(), 42) << sDebug();
    EXPECT_EQ(m_vm->pclGetErreur()->nGetUserErrorCode(), 0u) << sDebug();
    // The fast form, whose skipped rest ends where the first call ended
    // (the program still returns 42).
    EXPECT_EQ(pbyCode[nOffset], nOpcode("Inst_FastCallMethInstance"));
    EXPECT_EQ(m_vm->nGetNbNiveaux(), 0);
    EXPECT_FALSE(m_vm->clGetManipuleInstance().bDesigne());
  }
  EXPECT_EQ(pcl->nGetCompteLangage(), 1);
  // An unknown class leaves the instruction as it is.
  CProgrammeAsm q(" POOPushVar\n PushVoid\n PushInt 21\n PushInt 1\n FirstCallMethInstanceStd_MP q:7 d:2 a:\"X\" a:\"X\" " +
                  sListe(0) + " d:2\n Return");
  EmpileInstance(pcl);
  clExecute(q);
  EXPECT_EQ(clErreur().nGetUserErrorCode(), static_cast<unsigned>(ERR_VM_CLASSE_INCONNUE));
  const u8* pbyCodeQ = q.pclTraitement()->pbyGetCode();
  nOffset = 0;
  while (pbyCodeQ[nOffset] != nOpcode("Inst_FirstCallMethInstanceStd_MP") && nOffset < 64) ++nOffset;
  EXPECT_LT(nOffset, 64u);
  RAZ();
  m_vm->DepileVersNiveau(0);
  EXPECT_EQ(pcl->nGetCompteLangage(), 1);
  CKLClass::s_bLibereInstance(pcl, 0, m_vm.pcl());
}

// ---- Dynamic instances and arrays ----------------------------------------------------------

// What the probe (opcode 0x4C for the test) saw on top of the stack: the
// array is taken off the stack and given back by the probe.
struct STSonde {
  u16 wType = 0;
  std::vector<int> tabDim;
  int nNbElement = -1;
  u16 wTypeElement = 0;
};
STSonde gstSonde;
void Sonde(CVM* pclVM) {
  CSLevel* pcl = pclVM->pclGetSommetPile() - 1;
  gstSonde = STSonde();
  gstSonde.wType = pcl->wGetTypeMasque();
  if (gstSonde.wType == CTypeCommun::kTYPE_TABLEAU_DYN) {
    auto* pclTableau = static_cast<CObjetTableau*>(pcl->pGetPointeur());
    for (int i = 0; i < pclTableau->nGetNbDim(); ++i) gstSonde.tabDim.push_back(pclTableau->nGetDim(i));
    gstSonde.nNbElement = pclTableau->nGetNbElement();
    gstSonde.wTypeElement = pclTableau->clGetTypeElement().wGetType();
    pclTableau->LibereReference(pclVM);
    pcl->SetPointeur(nullptr);
  }
  pclVM->bDepileNiveau(1);
}

// A serialised type element of I4, as .octets text, and its length.
std::string sTypeEntier(u64* pnTaille) {
  CVJBufferMark b;
  CTypeCommun(8).SerialiseTypeElement(b, 0, nullptr, nullptr);
  std::string sOctets;
  for (u64 i = 0; i < b.dwGetSize(); ++i) {
    char sz[4];
    std::snprintf(sz, sizeof sz, "%02X ", b.pGetBuffer()[i]);
    sOctets += sz;
  }
  *pnTaille = b.dwGetSize();
  return sOctets;
}

TEST_F(InstructionObjet, TwoSizesOnTheStackMakeAThreeByFourArray) {
  test::CEntreeRemplacee clSonde(gpTabInst_17_N, 0x4C, &Sonde);
  u64 nTaille = 0;
  const std::string sOctets = sTypeEntier(&nTaille);
  struct {
    const char* pszTailles;
    std::vector<int> tabDim;
  } const tabCas[] = {
      {" PushInt 3\n PushInt 4\n", {3, 4}},
      {" PushStrW \"5\"\n", {5}},  // a size given as a text is converted
  };
  for (const auto& cas : tabCas) {
    const int n = static_cast<int>(cas.tabDim.size());
    CProgrammeAsm p(std::string(cas.pszTailles) + " InstanceDynamiqueStd w:34 b:" + std::to_string(n) +
                    " d:" + std::to_string(nTaille) + "\n .octets " + sOctets + "\n .octets 4C\n PushInt 1\n Return");
    EXPECT_EQ(clExecute(p).Lit<i32>(), 1) << sDebug();
    EXPECT_EQ(gstSonde.wType, CTypeCommun::kTYPE_TABLEAU_DYN) << sDebug();
    EXPECT_EQ(gstSonde.tabDim, cas.tabDim);
    int nProduit = 1;
    for (int d : cas.tabDim) nProduit *= d;
    EXPECT_EQ(gstSonde.nNbElement, nProduit);
    EXPECT_EQ(gstSonde.wTypeElement, 8);
    EXPECT_EQ(m_vm->nGetNbNiveaux(), 0);
  }
  // Eleven sizes are refused before any is read; a negative size is
  // reported by the array.
  std::string sOnze;
  for (int i = 0; i < 11; ++i) sOnze += " PushInt 1\n";
  const struct {
    std::string sCorps;
    unsigned nErreur;
  } tabRefus[] = {
      {sOnze + " InstanceDynamiqueStd w:34 b:11", 2303u},               // too many indexes
      {std::string(" PushInt -2\n InstanceDynamiqueStd w:34 b:1"), 2329u},  // a dimension below 0
  };
  for (const auto& refus : tabRefus) {
    const std::string& sCorps = refus.sCorps;
    CProgrammeAsm q(sCorps + " d:" + std::to_string(nTaille) + "\n .octets " + sOctets + "\n PushInt 1\n Return");
    clExecute(q);
    EXPECT_EQ(clErreur().nGetUserErrorCode(), refus.nErreur) << sCorps;
    EXPECT_EQ(m_vm->nGetNbNiveaux(), 0) << sCorps;
    EXPECT_EQ(m_vm->eGetModeExecution(), MODEEXEC_FIN);
    RAZ();
  }
}

// An array made for a call that fails (in the callee, or at the call for a
// count its callee does not declare) goes with the call: the caller's
// block starts its handler at its own depth, and without one the program
// ends; the array is freed once in every case (the sanitizer sees no leak
// and no second free).
TEST_F(InstructionObjet, AnArrayMadeForACallThatFailsGoesWithTheCall) {
  u64 nTaille = 0;
  const std::string sOctets = sTypeEntier(&nTaille);
  const std::string sAppel = " PushVoid\n PushInt 3\n InstanceDynamiqueStd w:34 b:1 d:" + std::to_string(nTaille) +
                             "\n .octets " + sOctets + "\n PushInt 1\n AppelProcInterne w:0 d:2\n";
  const std::string sBloc = " InstructionException b:0 o:gestion\n";
  const std::string sGestion = "gestion:\n InstructionException b:4\n InstructionException b:5\n PushInt 9\n Return\n";
  const std::string sDivise = ".interne F\n.parametre t ANY\n PushInt 5\n PushInt 0\n DivI4\n Return";
  const std::string sSansParametre = ".interne F\n PushInt 5\n Return";
  const struct {
    std::string sCorps;
    bool bFin;
  } tabCas[] = {
      {sBloc + sAppel + " Return\n" + sGestion + sDivise, false},
      {sBloc + sAppel + " Return\n" + sGestion + sSansParametre, false},
      {sAppel + " PushInt 1\n Return\n" + sDivise, true},
      {sAppel + " PushInt 1\n Return\n" + sSansParametre, true},
  };
  for (const auto& cas : tabCas) {
    SCOPED_TRACE(cas.sCorps);
    CProgrammeAsm p(cas.sCorps);
    CSLevel& cl = clExecute(p);
    EXPECT_EQ(m_vm->eGetModeExecution() == MODEEXEC_FIN, cas.bFin) << sDebug();
    if (!cas.bFin) EXPECT_EQ(cl.Lit<i32>(), 9);
    EXPECT_EQ(m_vm->nGetNbNiveaux(), 0);
    RAZ();
  }
}

// Fills the integer array on top of the stack with 10, 20, 30, ... (opcode
// 0x4C for the test); the array stays on the stack.
void RemplitTableau(CVM* pclVM) {
  CSLevel* pcl = pclVM->pclGetSommetPile() - 1;
  auto* pclTableau = static_cast<CObjetTableau*>(pcl->pGetPointeur());
  for (int i = 0; i < pclTableau->nGetNbElement(); ++i) {
    const i32 n = 10 * (i + 1);
    std::memcpy(pclTableau->pbyGetAdresseStructure(i), &n, sizeof n);
  }
}

TEST_F(InstructionObjet, ExtractingFromAnArrayGivesItsElementAboveIt) {
  // The arrays' own home answers the element of that rank.
  test::CEntreeRemplacee clRemplit(gpTabInst_17_N, 0x4C, &RemplitTableau);
  u64 nTaille = 0;
  const std::string sOctets = sTypeEntier(&nTaille);
  const std::string sTableau =
      " PushInt 3\n InstanceDynamiqueStd w:34 b:1 d:" + std::to_string(nTaille) + "\n .octets " + sOctets + "\n .octets 4C\n";
  // Element i counts from 0; the array stays below the element (and goes
  // with the frame's stack).
  for (const auto& [i, nAttendu] : {std::pair{0, 10}, std::pair{1, 20}, std::pair{2, 30}}) {
    CProgrammeAsm p(sTableau + " ExtraitMultiValeur b:" + std::to_string(i) + "\n Return");
    CSLevel& cl = clExecute(p);
    EXPECT_EQ(cl.wGetType(), 8) << i << sDebug();
    EXPECT_EQ(cl.Lit<i32>(), nAttendu) << i;
  }
  // Past the end: the array's error, the statement stopped, nothing left
  // above the array.
  CProgrammeAsm q(sTableau + " ExtraitMultiValeur b:3\n PushInt 1\n Return");
  clExecute(q);
  EXPECT_EQ(clErreur().nGetUserErrorCode(), 2304u);
  EXPECT_EQ(m_vm->eGetModeExecution(), MODEEXEC_FIN);
  RAZ();
}

// The record of a structure S of two integers A (offset 0) and B (offset
// 4), as .octets text, and its length.
std::string sStructureAB(u16 nVersion, u64* pnTaille) {
  asm_::STClasse st;
  st.sNom = L"S";
  for (u32& n : st.anTaille) n = 8;
  st.tabMembre.push_back({L"A", 2, 8, {}, -1});
  st.tabMembre.push_back({L"B", 2, 8, {}, -1});
  for (u32& n : st.tabMembre[1].anOffset) n = 4;
  CVJBufferMark b;
  asm_::EcritClasse(b, st, nVersion);
  std::string sOctets;
  for (u64 i = 0; i < b.dwGetSize(); ++i) {
    char sz[4];
    std::snprintf(sz, sizeof sz, "%02X ", b.pGetBuffer()[i]);
    sOctets += sz;
  }
  *pnTaille = b.dwGetSize();
  return sOctets;
}

TEST_F(InstructionObjet, AStructureDescribedInTheCodeIsMadeAndPushedAsADynamicStructure) {
  u64 nTaille = 0;
  const std::string sOctets = sStructureAB(96, &nTaille);
  CProgrammeAsm p(" InstanceDynamiqueStd w:36 d:" + std::to_string(nTaille) + "\n .octets " + sOctets + "\n Return");
  CSLevel& cl = clExecute(p);
  ASSERT_EQ(cl.wGetTypeMasque(), CTypeCommun::kTYPE_STRUCTURE_DYN) << sDebug();
  EXPECT_TRUE(cl.bProprietaire());
  auto* pclStructure = static_cast<CObjetStructureDynamique*>(cl.pGetPointeur());
  ASSERT_NE(pclStructure, nullptr);
  CKLClass* pclClasse = pclStructure->pclGetClasse();
  ASSERT_NE(pclClasse, nullptr);
  EXPECT_STREQ(pclClasse->clGetNom().pszGet(), L"S");
  EXPECT_EQ(pclClasse->nGetTailleEntete(), 0u);  // a structure has no instance header
  EXPECT_EQ(pclClasse->nGetNbMembre(), 2);
  // Its members start at zero.
  const std::vector<u8> tabZero(8, 0);
  EXPECT_EQ(std::memcmp(pclStructure->pbyGetMemoire(), tabZero.data(), 8), 0);
  EXPECT_EQ(m_vm->nGetNbNiveaux(), 0);

  // A description that cannot be read (here empty) stops the statement
  // and pushes nothing.
  CProgrammeAsm q(" InstanceDynamiqueStd w:36 d:0\n PushInt 1\n Return");
  clExecute(q);
  EXPECT_EQ(clErreur().nGetUserErrorCode(), 1004u);
  EXPECT_EQ(m_vm->nGetNbNiveaux(), 0);
  EXPECT_EQ(m_vm->eGetModeExecution(), MODEEXEC_FIN);
  RAZ();
}

TEST_F(InstructionObjet, AClassInstanceByNameAndAnUnknownTypeWord) {
  CProgrammeAsm p(" InstanceDynamiqueStd w:37 a:\"D\" a:\"D\"\n POOOperateurIsStd w:37 a:\"C\" a:\"C\"\n Return");
  EXPECT_EQ(clExecute(p).Lit<i32>(), 1) << sDebug();
  EXPECT_EQ(m_pclD->nGetNbInstance(), 0);  // the slot was its only holder
  CProgrammeAsm q(" PushStrW \"D\"\n InstanceDynamiqueStd w:74\n POOOperateurIsStd w:37 a:\"D\" a:\"D\"\n Return");
  EXPECT_EQ(clExecute(q).Lit<i32>(), 1) << sDebug();
  CProgrammeAsm s(" C10_InstanceDynamique32 w:74\n PushInt 1\n Return", 300);
  clExecute(s);
  EXPECT_NE(sDebug().find(L"UEL = 14"), std::wstring::npos) << sDebug();
  RAZ();
  CProgrammeAsm t(" InstanceDynamiqueStd w:99\n PushInt 1\n Return");
  clExecute(t);
  EXPECT_NE(sDebug().find(L"UEL = 15"), std::wstring::npos) << sDebug();
}

// Type word 74 with a type definition on the stack (a component object of
// reflection): the definition of a class makes an instance of that class,
// the definition of a structure a dynamic structure of it. The definitions
// say what they describe: kind 3 and type 37 for a class, kind 4 and type
// 36 for a structure.
TEST_F(InstructionObjet, ATypeDefinitionOnTheStackMakesAnInstanceOfWhatItDescribes) {
  // Definition objects reach the stack wrapped as component objects of a
  // declared class: a test component's class stands for the machine's.
  test::CComposanteTST clTST;
  CGestComposante::STTypeDescription stType;
  test::CFakeObjetComposanteDINO::s_RemplitType(stType, clTST.pclClasse(5));
  struct SRestaure {
    ITypeDescription* piAvant = CObjetDefinitionTypeKL::ms_piType;
    ~SRestaure() { CObjetDefinitionTypeKL::ms_piType = piAvant; }
  } clRestaure;
  CObjetDefinitionTypeKL::ms_piType = &stType;
  // The definition of a class: an instance of it.
  EmpileDefinition(m_pclD->pclGetDefinitionType());
  CProgrammeAsm p(" InstanceDynamiqueStd w:74\n POOOperateurIsStd w:37 a:\"D\" a:\"D\"\n Return");
  EXPECT_EQ(clExecute(p).Lit<i32>(), 1) << sDebug();
  EXPECT_EQ(m_vm->nGetNbNiveaux(), 0);
  EXPECT_EQ(m_pclD->nGetNbInstance(), 0);  // the slot was its only holder
  EXPECT_EQ(m_pclD->pclGetDefinitionType()->veGetType(), 3);
  EXPECT_EQ(m_pclD->pclGetDefinitionType()->vnGetTypeKelvish(3), 37);
  RAZ();

  // A structure made from its description gives its class.
  u64 nTaille = 0;
  const std::string sOctets = sStructureAB(96, &nTaille);
  CProgrammeAsm q(" InstanceDynamiqueStd w:36 d:" + std::to_string(nTaille) + "\n .octets " + sOctets + "\n Return");
  CSLevel& clStructure = clExecute(q);
  ASSERT_EQ(clStructure.wGetTypeMasque(), CTypeCommun::kTYPE_STRUCTURE_DYN) << sDebug();
  auto* pclS = dynamic_cast<CKLStructure*>(static_cast<CObjetStructureDynamique*>(clStructure.pGetPointeur())->pclGetClasse());
  ASSERT_NE(pclS, nullptr);
  pclS->AddRef();
  clStructure.PurgeEtVide(m_vm.pcl());
  CDefinitionTypeClasse* pclDefinition = pclS->pclGetDefinitionType();
  EXPECT_EQ(pclDefinition->veGetType(), 4);
  EXPECT_EQ(pclDefinition->vnGetTypeKelvish(3), 36);
  EmpileDefinition(pclDefinition);
  CProgrammeAsm r(" InstanceDynamiqueStd w:74\n Return");
  CSLevel& cl = clExecute(r);
  ASSERT_EQ(cl.wGetTypeMasque(), CTypeCommun::kTYPE_STRUCTURE_DYN) << sDebug();
  EXPECT_TRUE(cl.bProprietaire());
  auto* pclNouvelle = static_cast<CObjetStructureDynamique*>(cl.pGetPointeur());
  ASSERT_NE(pclNouvelle, nullptr);
  EXPECT_EQ(pclNouvelle->pclGetClasse(), pclS);
  EXPECT_EQ(m_vm->nGetNbNiveaux(), 0);
  cl.PurgeEtVide(m_vm.pcl());
  pclS->Release();
}

// ---- Look-ups ------------------------------------------------------------------------------

TEST_F(InstructionObjet, ElevenIndexesAndAPropertyOfATextAreRefused) {
  std::string sDouze;
  for (int i = 0; i < 12; ++i) sDouze += " PushInt 1\n";
  for (const char* psz : {" FindSubElem b:11", " PushSubElem b:11", " StoSubElem b:11", " POOPushSubElem b:11"}) {
    CProgrammeAsm p(sDouze + psz + "\n PushInt 1\n Return");
    clExecute(p);
    EXPECT_EQ(clErreur().nGetUserErrorCode(), static_cast<unsigned>(ERR_VM_SOUS_ELEMENT)) << psz;
    RAZ();
  }
  CProgrammeAsm q(" PushStrW \"x\"\n FindProp w:1\n PushInt 1\n Return");
  clExecute(q);
  EXPECT_EQ(clErreur().nGetUserErrorCode(), static_cast<unsigned>(ERR_VM_PROPRIETE));
}

// ---- Dimension ------------------------------------------------------------------------------

TEST_F(InstructionObjet, DimensionCountsElementsAndResizesADynamicArray) {
  int tabDim[] = {3, 4};
  CSLevel* pcl = m_vm->pclEmpileNiveau();
  pcl->__Vide();
  CObjetTableau* pclTableau = m_vm->__pclConstruitTableauDynamique(2, tabDim, CTypeCommun(8), pcl);
  ASSERT_NE(pclTableau, nullptr) << sDebug();
  unsigned long n = 0;
  ASSERT_TRUE(m_vm->bDimension(1, &n, m_vm->pclGetErreur()));
  EXPECT_EQ(n, 12u);
  // Dimension(a, 5) through a variable holding the array.
  void* pMemoire = pclTableau;
  CVariable* pclVariable = CVariable::s_pclCreeVarTemp(CTypeCommun(CTypeCommun::kTYPE_TABLEAU_DYN), &pMemoire, nullptr,
                                                       nullptr, 0);
  CSLevel* pclA = m_vm->pclEmpileNiveau();
  pclA->SetTypeSimple(CTypeCommun::kTYPE_OBJET, true);
  pclA->SetPointeur(pclVariable);
  CSLevel* pcl5 = m_vm->pclEmpileNiveau();
  pcl5->SetTypeSimple(8, false);
  pcl5->Ecrit<i32>(5);
  n = 0;
  EXPECT_TRUE(m_vm->bDimension(2, &n, m_vm->pclGetErreur())) << sDebug();
  EXPECT_EQ(n, 5u);
  EXPECT_EQ(pclTableau->nGetNbDim(), 1);
  m_vm->DepileVersNiveau(0);
}

// TableauInfo: 12 gives the type definition of the elements as an object
// (type 111); 0x1000001 the declaration attribute whose identifier is the
// parameter, written by the attribute; an absent one leaves the result as
// the caller put it; no array gives 0.
TEST_F(InstructionObjet, ArrayInformationOfTheElementTypeAndOfADeclarationAttribute) {
  int anDim[2] = {3, 4};
  auto* pclTableau = dynamic_cast<CObjetTableau*>(m_vm->vpclGetKLArray(8, 2, anDim));
  ASSERT_NE(pclTableau, nullptr);
  constexpr auto kATTRIBUT = static_cast<IAttributExtension::ETypeAttribut>(77);
  pclTableau->clGetAttributs().AjouteAttributChaine(kATTRIBUT, L"valeur");
  _CXErrorModule0 clErreur;
  CAny clInfo;
  m_vm->TableauInfo(pclTableau, 1, 0x7FFFFFFF, &clInfo, &clErreur);
  int n = 0;
  ASSERT_EQ(clInfo.nGetINT(&n), 0);
  EXPECT_EQ(n, 2);
  m_vm->TableauInfo(pclTableau, 12, 0x7FFFFFFF, &clInfo, &clErreur);
  EXPECT_EQ(clInfo.nGetTypeCode(), 111);
  void* pObjet = nullptr;
  std::memcpy(&pObjet, clInfo.pGetValeur(), sizeof pObjet);
  EXPECT_NE(pObjet, nullptr);
  m_vm->TableauInfo(pclTableau, 0x1000001, 77, &clInfo, &clErreur);
  const wchar_t* psz = nullptr;
  ASSERT_EQ(clInfo.__nCastToString(&psz, nullptr), 0);
  EXPECT_STREQ(psz, L"valeur");
  // An attribute the declaration does not carry: nothing is written.
  CAny clAvant;
  clAvant.__SetType(8);
  const i32 n41 = 41;
  clAvant.pclGetKind()->SetValue(&n41);
  m_vm->TableauInfo(pclTableau, 0x1000001, 78, &clAvant, &clErreur);
  ASSERT_EQ(clAvant.nGetINT(&n), 0);
  EXPECT_EQ(n, 41);
  m_vm->TableauInfo(nullptr, 12, 0, &clInfo, &clErreur);
  ASSERT_EQ(clInfo.nGetINT(&n), 0);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(clErreur.nGetUserErrorCode(), 0u);
  pclTableau->vRelease();
}

// ---- Classes as values, class properties and mappings ----------------------------------------------

TEST_F(InstructionObjet, AClassNamedInCodeMustExist) {
  struct {
    const char* pszCode;
    unsigned int nVersion;
  } const tabCas[] = {
      {" InstructionSpecial b:0x44 a:\"Inconnue\"", 600},
      {" InstructionSpecial b:0x4B a:\"INCONNUE\" a:\"Inconnue\"", 600},
      {" C16_PushStr \"Inconnue\"\n C15_POOPushClassAlone", 509},
      {" InstructionSpecial b:0x3B a:\"Taille\" a:\"Inconnue\"", 600},
  };
  for (const auto& cas : tabCas) {
    CProgrammeAsm p(std::string(cas.pszCode) + "\n PushInt 1\n Return", cas.nVersion);
    clExecute(p);
    EXPECT_EQ(clErreur().nGetUserErrorCode(), static_cast<unsigned>(ERR_VM_CLASSE_INCONNUE)) << cas.pszCode;
    RAZ();
  }
  // A known class without that property: 2405 with the property and the class.
  CProgrammeAsm q(" InstructionSpecial b:0x3B a:\"Taille\" a:\"C\"\n PushInt 1\n Return");
  clExecute(q);
  EXPECT_EQ(clErreur().nGetUserErrorCode(), static_cast<unsigned>(ERR_VM_MEMBRE_COMPOSEE));
}

// A property object of the instance register (0x38, and 0x49 with the
// name in two cells): a member of that name is no property, and an empty
// register has none: 2422 with the class and the name, nothing pushed, and
// the register given back.
TEST_F(InstructionObjet, APropertyObjectOfTheRegisterIsAPropertyOrUnknown) {
  CInstanceClasse* pcl = pclInstance(m_pclC);
  struct {
    bool bInstance;
    const char* pszForme;
  } const tabCas[] = {
      {true, "InstructionSpecial b:0x38 a:\"N\""},
      {true, "InstructionSpecial b:0x49 a:\"N\" a:\"N\""},
      {true, "InstructionSpecial b:0x38 a:\"Largeur\""},
      {false, "InstructionSpecial b:0x38 a:\"Largeur\""},
  };
  for (const auto& cas : tabCas) {
    if (cas.bInstance) EmpileInstance(pcl);
    CProgrammeAsm p(std::string(cas.bInstance ? " POOPushVar\n " : " ") + cas.pszForme + "\n PushInt 1\n Return");
    clExecute(p);
    EXPECT_EQ(clErreur().nGetUserErrorCode(), static_cast<unsigned>(ERR_VM_PROPRIETE_INCONNUE)) << cas.pszForme;
    if (cas.bInstance) {
      EXPECT_NE(std::wstring(clErreur().pszGetUserMessage()).find(L"C"), std::wstring::npos) << cas.pszForme;
    }
    EXPECT_EQ(m_vm->nGetNbNiveaux(), 0) << cas.pszForme;
    RAZ();
  }
  EXPECT_EQ(pcl->nGetCompteLangage(), 1);
  CKLClass::s_bLibereInstance(pcl, 0, m_vm.pcl());
}

TEST_F(InstructionObjet, TheMappingOfTheCurrentClassIsPushedOrRefused) {
  // The running code is a method of class C (found by its name's first part).
  const std::string sCles;
  const std::string sNom = "C.Methode";
  {
    CProgrammeAsm p(" InstructionSpecial b:0x60\n PushInt 1\n Return", 600, sCles, sNom);
    clExecute(p);
    EXPECT_EQ(clErreur().nGetUserErrorCode(), static_cast<unsigned>(ERR_VM_CLASSE_SANS_FICHIER)) << sDebug();
    RAZ();
    CProgrammeAsm q(" InstructionSpecial b:0x61\n PushInt 1\n Return", 600, sCles, sNom);
    clExecute(q);
    EXPECT_EQ(clErreur().nGetUserErrorCode(), static_cast<unsigned>(ERR_VM_CLASSE_SANS_CLE));
    RAZ();
  }
  m_pclC->SetMapping(L"CLIENT", L"IDCLIENT");
  CProgrammeAsm p(" InstructionSpecial b:0x60\n Return", 600, sCles, sNom);
  CSLevel& cl = clExecute(p);
  EXPECT_EQ(clErreur().nGetUserErrorCode(), 0u) << sDebug();
  EXPECT_EQ(cl.wGetTypeMasque(), 16);
  CProgrammeAsm q(" InstructionSpecial b:0x61\n Return", 600, sCles, sNom);
  CSLevel& cl2 = clExecute(q);
  EXPECT_EQ(clErreur().nGetUserErrorCode(), 0u) << sDebug();
  EXPECT_EQ(cl2.wGetTypeMasque(), 16);
  m_pclC->SetMapping(nullptr, nullptr);
}

// The oldest code's object creation: an unknown class is reported as the
// class lookup fills it; an array of two sizes is pushed as a dynamic array.
TEST_F(InstructionObjet, TheOldestCodeMakesObjectsAndArrays) {
  CProgrammeAsm p(" C07_NewObj a:\"Inconnue\"\n PushInt 1\n Return", 100);
  clExecute(p);
  EXPECT_EQ(clErreur().nGetUserErrorCode(), static_cast<unsigned>(ERR_VM_CLASSE_INCONNUE)) << sDebug();
  RAZ();
  u64 nTaille = 0;
  const std::string sOctets = sTypeEntier(&nTaille);
  CProgrammeAsm q(" PushInt 3\n PushInt 4\n C07_AlloueTableauSeul b:2 d:" + std::to_string(nTaille) + "\n .octets " +
                      sOctets + "\n Return",
                  100);
  CSLevel& cl = clExecute(q);
  EXPECT_EQ(clErreur().nGetUserErrorCode(), 0u) << sDebug();
  EXPECT_EQ(cl.wGetTypeMasque(), CTypeCommun::kTYPE_TABLEAU_DYN);
}

// A type description in the code gives its definition object (a native
// object); a description the code cuts short is damaged code.
TEST_F(InstructionObjet, ATypeDescriptionInTheCodeGivesItsDefinition) {
  u64 nTaille = 0;
  const std::string sOctets = sTypeEntier(&nTaille);
  CProgrammeAsm p(" InstructionSpecial b:0x41 d:" + std::to_string(nTaille) + "\n .octets " + sOctets + "\n Return");
  CSLevel& cl = clExecute(p);
  EXPECT_EQ(clErreur().nGetUserErrorCode(), 0u) << sDebug();
  EXPECT_EQ(cl.wGetTypeMasque(), 111);
  RAZ();
  CProgrammeAsm q(" InstructionSpecial b:0x41 d:1000\n PushInt 1\n Return");
  clExecute(q);
  EXPECT_EQ(clErreur().nGetUserErrorCode(), static_cast<unsigned>(ERR_VM_MODULE_INVALIDE)) << sDebug();
}

}  // namespace
}  // namespace vj
