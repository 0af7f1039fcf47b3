// Names looked up in a frame: the element variables of the loops in
// progress, the frame's own variables, the static members of the class the
// treatment belongs to ("name" and "::name"), and the parent frame's.
#include <gtest/gtest.h>

#include <string>

#include "include/CNomStandard.h"
#include "tests/support/EnvironnementVM.h"
#include "tests/support/FakeClasses.h"
#include "tests/support/ClassesExecution.h"
#include "tests/support/assembleur/Assembleur.h"
#include "util/buffers/CSimpleBuffer.h"
#include "vm/Source/CInfoProchainAppel.h"
#include "vm/Source/VMstack.h"
#include "vm/classes/CInfoPropriete.h"
#include "vm/code/CCodeBlocExec.h"
#include "vm/code/CCodeInfo.h"
#include "vm/context/CContexteExecution.h"
#include "vm/variables/CInstanceClasse.h"
#include "vm/Source/CVM.h"
#include "vm/code/CCodeExec.h"
#include "vm/code/CCodeTraitement.h"
#include "vm/code/CContexteBoucle.h"
#include "vm/objects/CObjetBase.h"
#include "vm/utilities/CNomStandardPile.h"

namespace vj {
namespace {

class CObjetNomme final : public CObjetBase {
 public:
  int eGetType() override { return TYPE_VARIABLE; }
  unsigned short vwGetFullType(CVM*) override { return 8; }
};

// A class whose only static member is "COMPTEUR".
class CClasseStatique final : public test::CClasseTest {
 public:
  explicit CClasseStatique(const wchar_t* pszNom) { SetNom(pszNom); }
  ~CClasseStatique() override { m_pclMembre->vRelease(); }
  CGeneriqueObjet* vpclGetMembreStatique(const CNomStandard& clNom, CVM*, CXError*) override {
    if (std::wstring(clNom.pszGetNomStandard()) != L"COMPTEUR") return nullptr;
    m_pclMembre->vAddRef();
    return m_pclMembre;
  }
  CObjetNomme* m_pclMembre = new CObjetNomme();
};

// A frame of a treatment whose parent name is given.
class CFrameNomme final : public test::CFrameTest {
 public:
  CFrameNomme(CCodeTraitement* pcl, const wchar_t* pszParent) : CFrameTest(pcl), m_pszParent(pszParent) {}
  const wchar_t* vpszGetNomParent() override { return m_pszParent; }
  const wchar_t* m_pszParent;
};

class CCodeExecNom : public ::testing::Test {
 protected:
  CCodeExecNom() : m_clCode(600, {0x0B}) { m_env.m_clContexte.m_tabClasses[L"Outils"] = &m_clClasse; }
  ~CCodeExecNom() override { m_env.m_clContexte.m_tabClasses.clear(); }
  CFrameNomme* pclFrame(const wchar_t* pszParent) {
    auto* pcl = new CFrameNomme(m_clCode.pcl(), pszParent);
    pcl->m_pclVM = m_vm.pcl();
    return pcl;
  }
  // Declares one I4 local of that name in the frame.
  void Locale(CCodeExec* pcl, const wchar_t* pszNom) {
    ASSERT_TRUE(pcl->bStartDeclare(1, 0, 4, 4, 0, m_vm.pcl()));
    m_desc.m_pszNom = pszNom;
    m_desc.m_clType.SetType(8);
    m_desc.m_wType = 8;
    m_desc.m_nTaille = 4;
    ASSERT_TRUE(pcl->bDeclareVarNouveau(&m_desc, 0, nullptr, m_vm.pcl(), 0));
    pcl->SetEtat(CGestVar::ETAT_DECLARE);
  }
  CGeneriqueObjet* pclCherche(CCodeExec* pcl, const wchar_t* pszNom, bool bMembre = false) {
    CGeneriqueObjet* p = pcl->__pclGetVariable(CNomStandardPile(pszNom), bMembre);
    if (p != nullptr) p->vRelease();  // the test only compares the address
    return p;
  }
  test::CEnvironnementVM m_env;
  test::CVMTenue m_vm{m_env.pclCreeProjet()};
  test::CTraitementTest m_clCode;
  CClasseStatique m_clClasse{L"Outils"};
  CDescVariable m_desc;
};

TEST_F(CCodeExecNom, StaticMembersOfTheParentClassAreFoundByNameAndWithTwoColons) {
  CFrameNomme* pcl = pclFrame(L"Outils");
  EXPECT_EQ(pclCherche(pcl, L"::compteur"), m_clClasse.m_pclMembre);
  EXPECT_EQ(pclCherche(pcl, L"Compteur"), m_clClasse.m_pclMembre);
  EXPECT_EQ(pclCherche(pcl, L"::Autre"), nullptr);
  // One colon asks the bound instance, and there is none.
  EXPECT_EQ(pclCherche(pcl, L":compteur"), nullptr);
  // A local of that name comes first.
  Locale(pcl, L"Compteur");
  EXPECT_EQ(pclCherche(pcl, L"compteur"), pcl->pclGetVariable(0));
  EXPECT_EQ(pclCherche(pcl, L"::compteur"), m_clClasse.m_pclMembre);
  pcl->Release();
  // A parent name with a point designates no class.
  pcl = pclFrame(L"Outils.FEN_Saisie");
  EXPECT_EQ(pclCherche(pcl, L"::compteur"), nullptr);
  EXPECT_EQ(pclCherche(pcl, L"compteur"), nullptr);
  pcl->Release();
  // Nor does an unknown class, and that is no error.
  pcl = pclFrame(L"Inconnue");
  EXPECT_EQ(pclCherche(pcl, L"::compteur"), nullptr);
  EXPECT_EQ(m_vm->pclGetErreur()->nGetUserErrorCode(), 0u);
  pcl->Release();
}

TEST_F(CCodeExecNom, ALocalOfTheParentFrameIsFoundFromAChildWithoutIt) {
  CFrameNomme* pclParent = pclFrame(L"");
  Locale(pclParent, L"Total");
  CFrameNomme* pclEnfant = pclFrame(L"");
  pclEnfant->SetParent(pclParent);
  EXPECT_EQ(pclCherche(pclEnfant, L"TOTAL"), pclParent->pclGetVariable(0));
  EXPECT_EQ(pclCherche(pclEnfant, L"Autre"), nullptr);
  pclEnfant->Release();
  pclParent->LibereVariableLocale(m_vm.pcl());
  pclParent->Release();
}

TEST_F(CCodeExecNom, TheElementVariableOfALoopInProgressIsAskedFirst) {
  CFrameNomme* pcl = pclFrame(L"");
  Locale(pcl, L"Elt");
  auto* pclElement = new CObjetNomme();
  // A FOR EACH by reference: the element stands in the local's place, the
  // frame's own object waits in the loop.
  CContexteBoucle clBoucle;
  clBoucle.m_pclIterateur = reinterpret_cast<CGeneriquePourTout*>(pclElement);  // never used by the lookup
  clBoucle.m_nVariable = 0;
  clBoucle.m_pclVariableSauvee = pcl->pclEchangeVariable(0, pclElement);
  pcl->EmpileBoucle(CContexteBoucle{});  // what was current before the frame's first loop
  CContexteBoucle clAvant = m_vm->clGetContexteBoucle();
  m_vm->clGetContexteBoucle() = clBoucle;
  EXPECT_EQ(pclCherche(pcl, L"ELT"), pclElement);
  // A second loop opened inside: the first one, now saved, still answers;
  // the oldest saved context (the caller's) is not asked.
  pcl->EmpileBoucle(clBoucle);
  CContexteBoucle clInterne;
  m_vm->clGetContexteBoucle() = clInterne;
  EXPECT_EQ(pclCherche(pcl, L"elt"), pclElement);
  // Another name is no loop's.
  EXPECT_EQ(pclCherche(pcl, L"Autre"), nullptr);
  m_vm->clGetContexteBoucle() = clAvant;
  CContexteBoucle cl;
  while (pcl->bDepileBoucle(cl)) {
  }
  pcl->pclEchangeVariable(0, clBoucle.m_pclVariableSauvee);
  pclElement->vRelease();
  pcl->Release();
}

TEST_F(CCodeExecNom, APropertyOfTheBoundInstanceComesBeforeItsMemberAndRunsItsGetter) {
  // The getter of "Prix" answers 7 (treatment kind 0x1E0000).
  std::vector<u8> vBloc;
  assembleur::STErreurAsm stErreur;
  ASSERT_TRUE(assembleur::bAssembleBloc(
      ".bloc version=8\n.traitement Lire objet=0x94 code=1966080\n    PushInt 7\n    Return\n", vBloc, &stErreur))
      << stErreur.sMessage;
  CSimpleBuffer b;
  b.CopyBuffer(vBloc.data(), static_cast<unsigned long>(vBloc.size()));
  ASSERT_NE(m_env.m_clContexte.__pclChargeElement(&b, L"CLASSES", nullptr, false, nullptr), nullptr);
  CInfoProchainAppel clInfo;
  CCodeInfo* pclInfo = m_env.m_clContexte.vpclGetInfoTraitementMono(0x94, 0x1E0000, clInfo, nullptr, nullptr);
  ASSERT_NE(pclInfo, nullptr);
  CCodeTraitement* pclGetter = nullptr;
  {
    _CXErrorModule0 clErreur;
    ASSERT_EQ(m_env.m_clContexte.pclGetBlocCode()->eGetCodeTraitement(pclInfo, pclGetter, false, &clErreur), 0);
  }
  auto* pclClasse = new test::CClasseDeuxMembres(L"Article");
  pclClasse->AddRef();
  CInfoPropriete* pclPropriete =
      pclClasse->_pclAddPropriete(CNomStandardPile(L"Prix"), 0x94, CTypeCommun(static_cast<u16>(8)));
  ASSERT_NE(pclPropriete, nullptr);
  pclPropriete->nIdGetter = 0x94;
  pclClasse->m_tabTraitements[0x94 | 0x1E0000] = pclGetter;
  auto* pclInstance = new (test::CClasseDeuxMembres::kTAILLE) CInstanceClasse(pclClasse, 1);
  std::memset(pclInstance->pbyGetMembres(), 0, test::CClasseDeuxMembres::kTAILLE);
  test::CClasseDeuxMembres::SetMembres(pclInstance->pbyGetMembres(), CXYString<wchar_t>(), 41);

  CFrameNomme* pcl = pclFrame(L"");
  pcl->m_clInstance._SetInstanceClasse(pclInstance, pclClasse->pclGetManipulateur(),
                                       CManipuleInstance::kREFERENCE_AUCUNE);
  // Without members asked, the instance is not looked at.
  EXPECT_EQ(pclCherche(pcl, L"Prix"), nullptr);
  for (const wchar_t* pszNom : {L"prix", L":Prix"}) {
    CGeneriqueObjet* pclObjet = pcl->__pclGetVariable(CNomStandardPile(pszNom), true);
    ASSERT_NE(pclObjet, nullptr) << pszNom;
    EXPECT_EQ(pclObjet->vwGetFullType(m_vm.pcl()), 8);
    CSLevel clValeur;
    ASSERT_TRUE(pclObjet->vbEmpile(&clValeur, m_vm.pcl(), m_vm->pclGetErreur(), 0))
        << m_vm->pclGetErreur()->pszGetDebugMessage();
    EXPECT_EQ(clValeur.Lit<i32>(), 7) << pszNom;
    pclObjet->vRelease();
  }
  // A name that is no property is the instance's member.
  CGeneriqueObjet* pclMembre = pcl->__pclGetVariable(CNomStandardPile(L"N"), true);
  ASSERT_NE(pclMembre, nullptr);
  CSLevel clValeur;
  ASSERT_TRUE(pclMembre->vbEmpile(&clValeur, m_vm.pcl(), m_vm->pclGetErreur(), 0));
  EXPECT_EQ(clValeur.Lit<i32>(), 41);
  pclMembre->vRelease();
  // Neither: nothing, and no error.
  m_vm->pclGetErreur()->RAZ();
  EXPECT_EQ(pclCherche(pcl, L":Autre", true), nullptr);
  EXPECT_EQ(m_vm->pclGetErreur()->nGetUserErrorCode(), 0u);
  pcl->m_clInstance.bLibereReferenceInstance(m_vm.pcl());
  pcl->Release();
  test::CClasseDeuxMembres::SetMembres(pclInstance->pbyGetMembres(), CXYString<wchar_t>(), 0);
  pclInstance->LibereReferenceFaible();
  pclClasse->Release();
}

}  // namespace
}  // namespace vj
