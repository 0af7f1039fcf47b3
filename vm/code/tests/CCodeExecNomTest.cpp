// Names looked up in a frame: the element variables of the loops in
// progress, the frame's own variables, the static members of the class the
// treatment belongs to ("name" and "::name"), and the parent frame's.
#include <gtest/gtest.h>

#include <string>

#include "include/CNomStandard.h"
#include "tests/support/EnvironnementVM.h"
#include "tests/support/FakeTypes.h"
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
class CClasseStatique final : public test::CFakeClasse {
 public:
  using CFakeClasse::CFakeClasse;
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

}  // namespace
}  // namespace vj
