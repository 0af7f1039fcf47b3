// Sorts of an associative array on members of its values: the machine reads
// the criteria into member offsets, the values are ordered by them, and the
// keys break ties in the direction of the first criterion.
#include "vm/arrays/CTriAssociatif.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <cwchar>
#include <string>
#include <vector>

#include "tests/support/EnvironnementVM.h"
#include "tests/support/FakeClasses.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/FakeValeursMachine.h"
#include "tests/support/ValeursAny.h"
#include "tests/support/assembleur/TraitementsCharges.h"
#include "vm/arrays/CKLFilePile.h"
#include "vm/arrays/CObjetAssociatif.h"
#include "vm/arrays/CObjetTableau.h"
#include "vm/types/CComparaison.h"
#include "vm/classes/CInfoPropriete.h"
#include "vm/code/CCodeBlocExec.h"
#include "vm/code/CObjetProcedure.h"
#include "vm/context/CElementExecution.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/startup/CThread.h"
#include "vm/objects/CServicesValeurVM.h"
#include "vm/utilities/CNomStandardPile.h"
#include "vm/variables/CVariable.h"

namespace vj {
namespace {

class CTriAssociatifTest : public ::testing::Test {
 protected:
  CTriAssociatifTest() {
    m_pclClasse = new test::CClasseDeuxMembres(L"Personne");
    m_pclClasse->AddRef();
    // Nom (string, offset 0), Age (integer, offset 8).
    m_pclClasse->_pclCreeMembre(CNomStandardPile(L"Nom"), accespoo::kPUBLIC, 0, -1, CTypeCommun(16), 0);
    m_pclClasse->_pclCreeMembre(CNomStandardPile(L"Age"), accespoo::kPUBLIC, 8, -1, CTypeCommun(8), 0);
    CAssociatifCommun d;
    CTypeCommun clType(36);
    clType.SetTypeStructure(m_pclClasse);
    d.SetTypeElement(clType);
    d.SetTypeCle(8);
    d.SetOptions(CObjetAssociatif::kOPT_DOUBLONS);
    m_p = CObjetAssociatif::s_pclAlloueTableauAssociatif(&d, m_vm->pclGetErreur());
  }
  ~CTriAssociatifTest() override {
    if (m_p != nullptr) m_p->LibereReference(m_vm.pcl());
    m_vm->RAZ();
    m_vm.Libere();
    m_pclClasse->Release();
  }
  // A new occurrence of the key whose Age is n.
  void Ajoute(i32 nCle, i32 nAge) {
    CAny c = test::AnyEntier(8, static_cast<u64>(nCle));
    CAny cPrepare(c);
    ASSERT_TRUE(m_p->bPrepareCle(cPrepare, m_vm->pclGetErreur()));
    CVariable* v = m_p->vpclGetElementAffectation(cPrepare, c, m_vm.pcl(), m_vm->pclGetErreur());
    ASSERT_NE(v, nullptr);
    std::memcpy(v->pbyGetMemoire() + test::CClasseDeuxMembres::kOFFSET_ENTIER, &nAge, sizeof nAge);
    v->vRelease();
  }
  // (key, Age) in order.
  std::vector<std::pair<i32, i32>> Ordre() {
    std::vector<std::pair<i32, i32>> tab;
    int nCurseur = 0, nCourant = -1;
    unsigned char* pby = nullptr;
    for (int m = CObjetAssociatif::kPARCOURS_CROISSANT | CObjetAssociatif::kPARCOURS_DEBUT;;
         m = CObjetAssociatif::kPARCOURS_CROISSANT) {
      EXPECT_TRUE(m_p->bParcoursElement(m, nCurseur, nullptr, nCourant, pby, nullptr, nullptr, nullptr));
      if (pby == nullptr) break;
      tab.emplace_back(test::Lit<i32>(*m_p->pclGetCle(nCourant)), test::CClasseDeuxMembres::nEntier(pby));
    }
    return tab;
  }

  test::CFakeStrMemAlloc m_clAllocateur;
  test::CInstalleStrMemAlloc m_clInstalle{&m_clAllocateur};
  test::CInstalleServicesValeur m_clInstalleServices{&gclServicesValeurVM};
  test::CEnvironnementVM m_env;
  test::CVMTenue m_vm{m_env.pclCreeProjet()};
  test::CClasseDeuxMembres* m_pclClasse;
  CObjetAssociatif* m_p = nullptr;
};

TEST_F(CTriAssociatifTest, TriParUnMembreLesClesDepartagentDansLeSensDuPremierCritere) {
  ASSERT_NE(m_p, nullptr);
  Ajoute(1, 30);
  Ajoute(2, 20);
  Ajoute(3, 30);
  Ajoute(4, 10);
  ASSERT_EQ(m_p->veTrieMembre_USC(L"Age", 0, m_vm.pcl(), m_vm->pclGetErreur()), CGeneriqueObjet::kVE_FAIT);
  EXPECT_EQ(Ordre(), (std::vector<std::pair<i32, i32>>{{4, 10}, {2, 20}, {1, 30}, {3, 30}}));
  ASSERT_EQ(m_p->veTrieMembre_USC(L"-Age", 0, m_vm.pcl(), m_vm->pclGetErreur()), CGeneriqueObjet::kVE_FAIT);
  EXPECT_EQ(Ordre(), (std::vector<std::pair<i32, i32>>{{3, 30}, {1, 30}, {2, 20}, {4, 10}}));
}

TEST_F(CTriAssociatifTest, CriteresRefusesOuVides) {
  ASSERT_NE(m_p, nullptr);
  Ajoute(1, 2);
  Ajoute(2, 1);
  // An unknown member: failure with the machine's error, nothing moved.
  EXPECT_EQ(m_p->veTrieMembre_USC(L"Taille", 0, m_vm.pcl(), m_vm->pclGetErreur()), CGeneriqueObjet::kVE_ECHEC);
  EXPECT_EQ(m_vm->pclGetErreur()->nGetUserErrorCode(), 2405u);
  // A text that holds no criterion sorts nothing and succeeds, whatever
  // follows its first ';'.
  for (const wchar_t* psz : {L";Age", L";;Age;Nom", L""}) {
    EXPECT_EQ(m_p->veTrieMembre_USC(psz, 0, m_vm.pcl(), m_vm->pclGetErreur()), CGeneriqueObjet::kVE_FAIT) << psz;
  }
  EXPECT_EQ(Ordre(), (std::vector<std::pair<i32, i32>>{{1, 2}, {2, 1}}));
}

// ---- Cutting a criteria text ------------------------------------------------------------------

// ';' separates criteria, a run of them counts once and the rest of the
// text moves left over it; the count is 1 plus the separators followed by
// text. A leading ';' counts, though the cut list then holds no criterion
// (the sorts read only what the list holds).
TEST(CParametreTriCoupe, CompteEtCoupeUnTexteDeCriteres) {
  const struct {
    const wchar_t* psz;
    int nNb;
    std::wstring sCoupe;  // up to the closing NUL
    int nLu;
  } tab[] = {
      {L"", 1, std::wstring(), 0},
      {L"Nom", 1, std::wstring(L"Nom"), 1},
      {L"Nom;Age", 2, std::wstring(L"Nom\0Age", 7), 2},
      {L"Nom;;Age", 2, std::wstring(L"Nom\0Age", 7), 2},
      {L"Nom;Age;", 2, std::wstring(L"Nom\0Age\0", 8), 2},
      {L"Nom;;;Age;;", 2, std::wstring(L"Nom\0Age\0", 8), 2},
      {L";Nom", 2, std::wstring(L"\0Nom", 4), 0},
      {L"-Nom;+-Age", 2, std::wstring(L"-Nom\0+-Age", 10), 2},
  };
  for (const auto& c : tab) {
    std::vector<wchar_t> v(std::wcslen(c.psz) + 2, L'\0');
    std::wmemcpy(v.data(), c.psz, std::wcslen(c.psz));
    EXPECT_EQ(CParametreTri::s_nGetNbCritere(v.data()), c.nNb) << c.psz;
    EXPECT_EQ(std::wstring(v.data(), c.sCoupe.size()), c.sCoupe) << c.psz;
    EXPECT_EQ(v[c.sCoupe.size()], L'\0') << c.psz;
    int nLu = -1;
    std::vector<std::pair<std::wstring, bool>> tabLu;
    ASSERT_TRUE(CParametreTri::s_bLitCritere(
        v.data(),
        [](void* p, int, const wchar_t* pszNom, bool bCroissant) {
          static_cast<std::vector<std::pair<std::wstring, bool>>*>(p)->emplace_back(pszNom, bCroissant);
          return true;
        },
        &tabLu, nLu));
    EXPECT_EQ(nLu, c.nLu) << c.psz;
    if (c.psz[0] == L'-') {
      // The last sign counts.
      EXPECT_EQ(tabLu, (std::vector<std::pair<std::wstring, bool>>{{L"Nom", false}, {L"Age", false}}));
    }
  }
}

// ---- By a procedure of the application --------------------------------------------------------

// Cmp(value 1, key 1, value 2, key 2) answers value 2 - value 1: the values
// in decreasing order. Keys give nothing to the order. CmpBool4 and
// CmpBool2 answer a boolean.
class CTriProcedureTest : public ::testing::Test {
 protected:
  CTriProcedureTest() {
    EXPECT_TRUE(test::bChargeTraitements(m_env, m_clElement,
                                         ".traitement CMP objet=0xA00 code=0x20001\n"
                                         ".parametre v1 I4\n.parametre k1 I4\n.parametre v2 I4\n.parametre k2 I4\n"
                                         "    PushVarLoc v2\n    PushVarLoc v1\n    Sub\n    Return\n"
                                         // Two orders that answer a boolean: no order at all.
                                         ".traitement CMPBOOL4 objet=0xA01 code=0x20002\n"
                                         ".parametre v1 I4\n.parametre k1 I4\n.parametre v2 I4\n.parametre k2 I4\n"
                                         ".locale b BOOL\n    PushVarLoc b\n    Return\n"
                                         ".traitement CMPBOOL2 objet=0xA02 code=0x20003\n"
                                         ".parametre a I4\n.parametre b I4\n"
                                         ".locale r BOOL\n    PushVarLoc r\n    Return\n"));
    CAssociatifCommun d;
    d.SetTypeElement(CTypeCommun(8));
    d.SetTypeCle(8);
    m_p = CObjetAssociatif::s_pclAlloueTableauAssociatif(&d, m_vm->pclGetErreur());
  }
  ~CTriProcedureTest() override {
    if (m_p != nullptr) m_p->LibereReference(m_vm.pcl());
    m_vm->RAZ();
  }
  void Ajoute(i32 nCle, i32 nValeur) {
    CAny c = test::AnyEntier(8, static_cast<u64>(nCle));
    CAny cPrepare(c);
    ASSERT_TRUE(m_p->bPrepareCle(cPrepare, m_vm->pclGetErreur()));
    CVariable* v = m_p->vpclGetElementAffectation(cPrepare, c, m_vm.pcl(), m_vm->pclGetErreur());
    ASSERT_NE(v, nullptr);
    std::memcpy(v->pbyGetMemoire(), &nValeur, sizeof nValeur);
    v->vRelease();
  }
  std::vector<i32> Valeurs() {
    std::vector<i32> tab;
    for (int n = m_p->nGetPremier(); n >= 0; n = static_cast<int>(m_p->__pstEntete(n)->nSuivantOrdre) - 1) {
      tab.push_back(*reinterpret_cast<i32*>(m_p->pbyGetValeur(n)));
    }
    return tab;
  }

  test::CFakeStrMemAlloc m_clAllocateur;
  test::CInstalleStrMemAlloc m_clInstalle{&m_clAllocateur};
  test::CEnvironnementVM m_env;
  CElementExecution m_clElement;
  test::CVMTenue m_vm{m_env.pclCreeProjet()};
  CObjetAssociatif* m_p = nullptr;
};

TEST_F(CTriProcedureTest, LaProcedureDonneLOrdre) {
  ASSERT_NE(m_p, nullptr);
  Ajoute(1, 5);
  Ajoute(2, 9);
  Ajoute(3, 1);
  Ajoute(4, 7);
  CObjetProcedure* pclProcedure = test::pclProcedureNommee(L"CMP", m_vm.pcl());
  _CXErrorModule0 clErreur;
  ASSERT_EQ(m_p->veTrieProcedure_USC(pclProcedure, m_vm.pcl(), &clErreur), CGeneriqueObjet::kVE_FAIT)
      << clErreur.nGetUserErrorCode();
  EXPECT_EQ(Valeurs(), (std::vector<i32>{9, 7, 5, 1}));
  pclProcedure->LibereReference(m_vm.pcl());
}

// A comparison procedure must answer an integer: one that answers a
// boolean makes the sort fail with 2319 naming it, for an associative
// array and for an array alike.
TEST_F(CTriProcedureTest, AProcedureAnsweringABooleanFailsTheSortWith2319) {
  ASSERT_NE(m_p, nullptr);
  Ajoute(1, 5);
  Ajoute(2, 9);
  auto Procedure = [this](const wchar_t* pszNom) { return test::pclProcedureNommee(pszNom, m_vm.pcl()); };
  {
    CObjetProcedure* pclProcedure = Procedure(L"CMPBOOL4");
    _CXErrorModule0 clErreur;
    EXPECT_EQ(m_p->veTrieProcedure_USC(pclProcedure, m_vm.pcl(), &clErreur), CGeneriqueObjet::kVE_ECHEC);
    EXPECT_EQ(clErreur.nGetUserErrorCode(), 2319u);
    EXPECT_NE(std::wstring(clErreur.pszGetUserMessage()).find(L"CMPBOOL4"), std::wstring::npos)
        << clErreur.pszGetUserMessage();
    pclProcedure->LibereReference(m_vm.pcl());
  }
  m_vm->pclGetErreur()->RAZ();
  {
    // Sorts of arrays call the procedure through the machine's hook.
    const CComparaison::PFN_nAppelleComparaison pfnAvant = CComparaison::ms_pfnAppelleComparaison;
    CVM::s_Init();
    int anDim[1] = {3};
    auto* pclTableau = dynamic_cast<CObjetTableau*>(m_vm->vpclGetKLArray(8, 1, anDim));
    ASSERT_NE(pclTableau, nullptr);
    CObjetProcedure* pclProcedure = Procedure(L"CMPBOOL2");
    _CXErrorModule0 clErreur;
    EXPECT_EQ(pclTableau->veTrieProcedure_USC(pclProcedure, m_vm.pcl(), &clErreur), CGeneriqueObjet::kVE_ECHEC);
    EXPECT_EQ(clErreur.nGetUserErrorCode(), 2319u);
    EXPECT_NE(std::wstring(clErreur.pszGetUserMessage()).find(L"CMPBOOL2"), std::wstring::npos)
        << clErreur.pszGetUserMessage();
    pclProcedure->LibereReference(m_vm.pcl());
    pclTableau->LibereReference(m_vm.pcl());
    CComparaison::ms_pfnAppelleComparaison = pfnAvant;
  }
}

// ---- A taker of a machine whose thread is asked to stop ----------------------------------------

// The wait is cut in short slices on the queue's event: a stop request of
// the machine's thread ends an unlimited wait with no element.
class CFileAvecMachineTest : public CTriProcedureTest {};

TEST_F(CFileAvecMachineTest, UnPreneurSansLimiteSArreteALaDemandeDArretDeSonThread) {
  CKLFileCommun d;
  d.SetTypeElement(CTypeCommun(8));
  auto* f = new CKLFile(d);
  ASSERT_EQ(m_vm->pclGetThread(), &m_env.m_clThread);
  std::atomic<int> nTrouve{-1};
  std::atomic<u32> e{0};
  std::thread clPreneur([&] {
    auto* pclCible = new test::CObjetTest();
    CXError clErreur(&gstMyModuleInfo0);
    int n = -1;
    e = f->veDefileElement(pclCible, n, CKLFilePile::kATTENDRE, -1, m_vm.pcl(), &clErreur);
    nTrouve = n;
    pclCible->vRelease();
  });
  while (f->nGetNbAttente() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  m_env.m_clThread.vArreteEtAttend();
  clPreneur.join();
  EXPECT_EQ(e.load(), CGeneriqueObjet::kVE_FAIT);
  EXPECT_EQ(nTrouve.load(), 0);
  EXPECT_EQ(f->nGetNbAttente(), 0);
  f->vRelease();
}

}  // namespace
}  // namespace vj
