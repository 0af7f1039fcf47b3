// The variant: members made on write and pending on read, lookup by exact
// and standard name, naming and insertion rules, the reported type, deep
// copies, resets, the member collection and the walks. Counts are checked
// so that every reference taken is shown to be given back.
#include "vm/objects/CObjetAny.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/FakeValeursMachine.h"
#include "vm/objects/CServicesValeurVM.h"
#include "util/errors/CXError.h"
#include "util/errors/ModuleInfo.h"
#include "util/strings/CXYString.h"
#include "vm/Source/CIndiceSubElem.h"
#include "vm/Source/VMstack.h"
#include "vm/arrays/CGeneriqueConteneur.h"
#include "vm/arrays/CObjetTableau.h"
#include "include/IObjetTableau.h"
#include "vm/objects/CFaceTableauVariant.h"
#include "vm/objects/CGeneriqueObjet.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/types/TypeKelvish.h"
#include "vm/utilities/CNomStandardPile.h"

namespace vj {
namespace {

class CObjetAnyTest : public test::CTestAllocateurCompte {
 protected:
  static CAny Entier(int n) {
    CAny cl;
    cl.__SetType(8, 0);
    *static_cast<i32*>(cl.pGetValeur()) = n;
    return cl;
  }
  static int nEntier(const CAny& cl) { return *static_cast<const i32*>(cl.pGetValeur()); }
  // The member of that name as a variant (no creation), with a reference.
  static CObjetAny* pclMembre(CObjetAny* pcl, const wchar_t* psz, int nMode = IObjetSousElement::MODE_CREE) {
    CNomStandardPile clNom(psz);
    IObjetBase* pi = pcl->vpiGetSousElement(clNom, nMode, nullptr, nullptr);
    if (pi == nullptr) return nullptr;
    CObjetAny* pclAny = pi->vpclGetCObjetAny();
    pi->vRelease();
    return pclAny;
  }
  static CObjetAny* pclNomme(const wchar_t* psz) {
    return new CObjetAny(CNomStandardVariant(psz, nullptr), nullptr, 0);
  }
  _CXErrorModule0 m_clErreur;
};

TEST_F(CObjetAnyTest, AssigningAMemberOfAMemberCreatesBoth) {
  CObjetAny* pclV = CObjetAny::s_pclCreeObjet(nullptr, nullptr);
  CObjetAny* pclA = pclMembre(pclV, L"a");
  CObjetAny* pclB = pclMembre(pclA, L"b");
  // Read but not written: nothing exists yet.
  EXPECT_FALSE(pclA->GetExiste(nullptr, nullptr));
  EXPECT_EQ(pclV->nGetNbMembre(), 0);
  pclB->SetValeur(Entier(1));
  EXPECT_TRUE(pclA->GetExiste(nullptr, nullptr));
  EXPECT_TRUE(pclB->GetExiste(nullptr, nullptr));
  ASSERT_EQ(pclV->nGetNbMembre(), 1);
  EXPECT_EQ(pclV->pclGetMembreIndice(0), pclA);
  ASSERT_EQ(pclA->nGetNbMembre(), 1);
  EXPECT_EQ(pclA->pclGetMembreIndice(0), pclB);
  EXPECT_EQ(pclA->dwGetFlags() & CObjetAny::kFLAG_MEMBRES, CObjetAny::kFLAG_MEMBRES);
  EXPECT_EQ(nEntier(pclB->GetValeur()), 1);
  // Each list holds one reference, the test the other.
  EXPECT_EQ(pclA->nGetCompteur(), 2);
  EXPECT_EQ(pclB->nGetCompteur(), 2);
  EXPECT_EQ(pclV->nGetCompteur(), 1);
  pclB->vRelease();
  pclA->vRelease();

  // A missing c read: nothing added, c does not exist, and its reference
  // on the variant goes with it.
  CObjetAny* pclC = pclMembre(pclV, L"c");
  EXPECT_FALSE(pclC->GetExiste(nullptr, nullptr));
  EXPECT_EQ(pclV->nGetCompteur(), 2);
  pclC->vRelease();
  EXPECT_EQ(pclV->nGetNbMembre(), 1);
  EXPECT_EQ(pclV->nGetCompteur(), 1);
  pclV->vRelease();
}

TEST_F(CObjetAnyTest, ExactNameListedLaterBeatsStandardFormListedEarlier) {
  CObjetAny* pclV = CObjetAny::s_pclCreeObjet(nullptr, nullptr);
  CObjetAny* pclAccent = pclV->pclConstruitMembre(CNomStandardVariant(L"\u00C9l\u00E8ve", nullptr));
  CObjetAny* pclExact = pclV->pclConstruitMembre(CNomStandardVariant(L"eleve", nullptr));
  CObjetAny* pcl = pclMembre(pclV, L"eleve");
  EXPECT_EQ(pcl, pclExact);
  pcl->vRelease();
  // A name that differs in case and accents finds the first standard match.
  pcl = pclMembre(pclV, L"ELEVE");
  EXPECT_EQ(pcl, pclAccent);
  pcl->vRelease();
  // With exact matching only, the standard match does not count.
  CObjetAny* pclAucun = pclV->__pclGetMembre(CNomStandardVariant(L"ELEVE", nullptr), CObjetAny::kOPTION_EXACT,
                                             CObjetAny::CREATION_AUCUNE);
  EXPECT_EQ(pclAucun, nullptr);
  pclAccent->vRelease();
  pclExact->vRelease();
  pclV->vRelease();
}

TEST_F(CObjetAnyTest, MissingMemberByMode) {
  CObjetAny* pclV = CObjetAny::s_pclCreeObjet(nullptr, nullptr);
  EXPECT_EQ(pclMembre(pclV, L"x", IObjetSousElement::MODE_NUL), nullptr);
  CNomStandardPile clNom(L"x");
  EXPECT_EQ(pclV->vpiGetSousElement(clNom, IObjetSousElement::MODE_ERREUR, nullptr, &m_clErreur), nullptr);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 2251u);
  pclV->vRelease();
}

TEST_F(CObjetAnyTest, DuplicateInsertAndRenameAreRefused) {
  CObjetAny* pclV = CObjetAny::s_pclCreeObjet(nullptr, nullptr);
  CObjetAny* pclA = pclNomme(L"a");
  CObjetAny* pclB = pclNomme(L"b");
  int n = -1;
  EXPECT_EQ(pclV->veAjouteElementCollection(pclA, &n), 0u);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(pclV->eInsereElement(1, pclB, &m_clErreur), 0u);
  EXPECT_EQ(pclB->pclGetParent(), pclV);

  CObjetAny* pclA2 = pclNomme(L"a");
  EXPECT_EQ(pclV->eInsereElement(0, pclA2, &m_clErreur), CObjetAny::kVE_ECHEC);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 2252u);
  EXPECT_EQ(pclV->nGetNbMembre(), 2);
  EXPECT_EQ(pclA2->nGetCompteur(), 1);

  // Renaming b to its sibling's name.
  pclB->SetNom(nullptr, &m_clErreur, CXYString<wchar_t>(L"a"));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 2252u);
  EXPECT_EQ(std::wstring(pclB->clGetNom().pszGetNom()), L"b");
  // An empty name.
  pclB->SetNom(nullptr, &m_clErreur, CXYString<wchar_t>());
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 2253u);
  CObjetAny* pclVide = CObjetAny::s_pclCreeObjet(nullptr, nullptr);
  EXPECT_EQ(pclV->eInsereElement(0, pclVide, &m_clErreur), CObjetAny::kVE_ECHEC);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 2253u);
  // Renaming to a free name is kept, and found through the new name.
  pclB->SetNom(nullptr, &m_clErreur, CXYString<wchar_t>(L"c"));
  CObjetAny* pclC = pclMembre(pclV, L"C");
  EXPECT_EQ(pclC, pclB);
  pclC->vRelease();

  pclVide->vRelease();
  pclA2->vRelease();
  pclA->vRelease();
  pclB->vRelease();
  pclV->vRelease();
}

// A variant never becomes one of its own members, at any depth: such a
// tree's copies and walks would never end (the copy ran out of stack) and
// its references would keep it alive for good. The insertion is refused
// as an insertion of the variant into itself is, and nothing changes.
TEST_F(CObjetAnyTest, AVariantIsNeverInsertedUnderItself) {
  CObjetAny* pclV = pclNomme(L"v");
  CObjetAny* pclA = pclV->pclConstruitMembre(CNomStandardVariant(L"a", nullptr));
  CObjetAny* pclB = pclA->pclConstruitMembre(CNomStandardVariant(L"b", nullptr));
  // b also listed by w: w holds v's grandchild without being its ancestor.
  CObjetAny* pclW = pclNomme(L"w");
  ASSERT_EQ(pclW->eInsereElement(0, pclB, &m_clErreur), 0u);
  struct Cas {
    const char* pszNom;
    CObjetAny* pclCible;
    CObjetAny* pclElement;
  };
  const Cas tab[] = {
      {"itself", pclA, pclA},
      {"its parent", pclA, pclV},
      {"its grandparent", pclB, pclV},
      {"a variant that lists it", pclB, pclW},
  };
  for (const Cas& c : tab) {
    SCOPED_TRACE(c.pszNom);
    const int nMembres = c.pclCible->nGetNbMembre();
    const i32 nCompteur = c.pclElement->nGetCompteur();
    CObjetAny* pclParent = c.pclElement->pclGetParent();
    EXPECT_EQ(c.pclCible->eInsereElement(0, c.pclElement, &m_clErreur), CObjetAny::kVE_ECHEC);
    EXPECT_EQ(c.pclCible->nGetNbMembre(), nMembres);
    EXPECT_EQ(c.pclElement->nGetCompteur(), nCompteur);
    EXPECT_EQ(c.pclElement->pclGetParent(), pclParent);
  }
  // The tree stays a tree: its copy ends, with a, b under the copy.
  CObjetAny* pclCopie = CObjetAny::s_pclCloneObjet(pclV, nullptr, nullptr);
  ASSERT_EQ(pclCopie->nGetNbMembre(), 1);
  EXPECT_EQ(pclCopie->pclGetMembreIndice(0)->nGetNbMembre(), 1);
  EXPECT_EQ(pclCopie->pclGetMembreIndice(0)->pclGetMembreIndice(0)->nGetNbMembre(), 0);
  pclCopie->vRelease();
  // A sibling's subtree may still go under a member.
  CObjetAny* pclC = pclNomme(L"c");
  EXPECT_EQ(pclV->eInsereElement(1, pclC, &m_clErreur), 0u);
  EXPECT_EQ(pclB->eInsereElement(0, pclC, &m_clErreur), 0u);
  pclC->vRelease();
  pclW->vRelease();
  pclB->vRelease();
  pclA->vRelease();
  pclV->vRelease();
}

TEST_F(CObjetAnyTest, InsertIntoAPlainValueGives2250) {
  CObjetAny* pclV = CObjetAny::s_pclCreeObjet(nullptr, nullptr);
  pclV->SetValeur(Entier(3));
  CObjetAny* pclA = pclNomme(L"a");
  EXPECT_EQ(pclV->eInsereElement(0, pclA, &m_clErreur), CObjetAny::kVE_ECHEC);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 2250u);
  pclA->vRelease();
  pclV->vRelease();
}

TEST_F(CObjetAnyTest, CollectionIndexesOutsideTheListAreRefused) {
  CObjetAny* pclV = CObjetAny::s_pclCreeObjet(nullptr, nullptr);
  for (const wchar_t* psz : {L"a", L"b", L"c"}) pclV->pclConstruitMembre(CNomStandardVariant(psz, nullptr))->vRelease();
  for (int n : {-1, 3, 1000}) {
    EXPECT_EQ(pclV->vpiGetElementCollection(n), nullptr);
    EXPECT_EQ(pclV->veSupprimeElementCollection(n), CObjetAny::kVE_ECHEC);
    EXPECT_EQ(pclV->veDeplaceElementCollection(n, 0), CObjetAny::kVE_ECHEC);
    EXPECT_EQ(pclV->veDeplaceElementCollection(0, n), CObjetAny::kVE_ECHEC);
    EXPECT_EQ(pclV->veEchangeElementCollection(n, 1), CObjetAny::kVE_ECHEC);
  }
  CObjetAny* pclD = pclNomme(L"d");
  EXPECT_EQ(pclV->veInsereElementCollection(4, pclD), CObjetAny::kVE_ECHEC);
  EXPECT_EQ(pclV->veInsereElementCollection(-1, pclD), CObjetAny::kVE_ECHEC);
  EXPECT_EQ(pclD->nGetCompteur(), 1);
  pclD->vRelease();
  EXPECT_EQ(pclV->nGetNbMembre(), 3);

  auto Noms = [&] {
    std::wstring s;
    for (int i = 0; i < pclV->nGetNbMembre(); ++i) s += pclV->pclGetMembreIndice(i)->clGetNom().pszGetNom();
    return s;
  };
  EXPECT_EQ(pclV->veDeplaceElementCollection(0, 2), 0u);
  EXPECT_EQ(Noms(), L"bca");
  EXPECT_EQ(pclV->veEchangeElementCollection(0, 2), 0u);
  EXPECT_EQ(Noms(), L"acb");
  EXPECT_EQ(pclV->veSupprimeElementCollection(1), 0u);
  EXPECT_EQ(Noms(), L"ab");
  IObjetBase* pi = pclV->vpiGetElementCollection(1);
  ASSERT_NE(pi, nullptr);
  EXPECT_EQ(pi, static_cast<IObjetBase*>(pclV->pclGetMembreIndice(1)));
  pi->vRelease();
  EXPECT_EQ(pclV->veSupprimeToutElementCollection(), 0u);
  EXPECT_EQ(pclV->nGetNbMembre(), 0);
  pclV->vRelease();
}

TEST_F(CObjetAnyTest, ValueAndReportedType) {
  CObjetAny* pclV = CObjetAny::s_pclCreeObjet(nullptr, nullptr);
  CAny cl = pclV->GetValeur();
  EXPECT_EQ(cl.nGetTypeCode(), 8);
  EXPECT_TRUE(cl.bEstNull());
  EXPECT_EQ(pclV->GetType(nullptr, nullptr), 0);
  pclV->pclConstruitMembre(CNomStandardVariant(L"m", nullptr))->vRelease();
  EXPECT_EQ(pclV->GetType(nullptr, nullptr), 143);
  // A plain value drops every member.
  pclV->SetValeur(Entier(5));
  EXPECT_EQ(pclV->nGetNbMembre(), 0);
  EXPECT_EQ(pclV->GetType(nullptr, nullptr), 8);
  // A null source leaves the variant empty.
  CAny clNull = Entier(9);
  clNull.SetNull(true);
  pclV->SetValeur(clNull);
  EXPECT_EQ(pclV->GetType(nullptr, nullptr), 0);
  pclV->vRelease();

  struct Cas {
    int nCode, eMode;
    u32 dwOptions;
    int nAttendu;
  };
  const Cas tab[] = {{14, 3, 0, 8},        {18, 3, 0, 19},      {110, 3, 0, 16},   {110, 1, 0, 16},
                     {110, 1, 0x80, 19},   {110, 2, 0x80000, 19}, {110, 3, 0x80, 16}, {122, 3, 0, 16},
                     {122, 2, 0, 19},      {131, 1, 0, 19},     {128, 3, 0, 24},   {129, 3, 0, 25},
                     {134, 3, 0, 20},      {143, 3, 0, 143},    {8, 1, 0, 8}};
  for (const Cas& c : tab) {
    EXPECT_EQ(nTypeKelvish(c.nCode, c.eMode, c.dwOptions), c.nAttendu) << c.nCode << " mode " << c.eMode;
  }
  // The variant reports through the same table, with the module's options.
  const u32 dwAvant = CInformationDLL::ms_dwOptions;
  CInformationDLL::ms_dwOptions = 0x80;
  CObjetAny* pcl = CObjetAny::s_pclCreeObjet(nullptr, nullptr);
  CAny clValeur;
  clValeur.__SetType(16, 0);
  pcl->SetValeur(clValeur);
  EXPECT_EQ(pcl->nGetType(3), 16);
  pcl->vRelease();
  CInformationDLL::ms_dwOptions = dwAvant;
}

TEST_F(CObjetAnyTest, DeepCopyIsIndependent) {
  CObjetAny* pclV = CObjetAny::s_pclCreeObjet(nullptr, nullptr);
  CObjetAny* pclA = pclMembre(pclV, L"a");
  CObjetAny* pclB = pclMembre(pclA, L"b");
  pclB->SetValeur(Entier(7));
  CObjetAny* pclCopie = CObjetAny::s_pclCloneObjet(pclA, nullptr, nullptr);
  EXPECT_EQ(pclCopie->pclGetParent(), nullptr);
  ASSERT_EQ(pclCopie->nGetNbMembre(), 1);
  CObjetAny* pclBCopie = pclCopie->pclGetMembreIndice(0);
  EXPECT_NE(pclBCopie, pclB);
  EXPECT_EQ(pclBCopie->pclGetParent(), pclCopie);
  EXPECT_EQ(nEntier(pclBCopie->GetValeur()), 7);
  pclB->SetValeur(Entier(8));
  EXPECT_EQ(nEntier(pclBCopie->GetValeur()), 7);
  // Copying a variant onto itself or onto one of its own members' parents.
  *pclA = *pclA;
  EXPECT_EQ(pclA->nGetNbMembre(), 1);
  pclCopie->CopieObjet(nullptr, nullptr, pclBCopie);
  EXPECT_EQ(pclCopie->nGetNbMembre(), 0);
  EXPECT_EQ(nEntier(pclCopie->GetValeur()), 7);
  pclCopie->vRelease();
  pclB->vRelease();
  pclA->vRelease();
  pclV->vRelease();
}

TEST_F(CObjetAnyTest, ResetOfAPendingVariantDropsItsParentReferenceOnce) {
  CObjetAny* pclV = CObjetAny::s_pclCreeObjet(nullptr, nullptr);
  CObjetAny* pclP = pclMembre(pclV, L"p");
  EXPECT_EQ(pclV->nGetCompteur(), 2);
  pclP->RAZ();
  EXPECT_EQ(pclV->nGetCompteur(), 1);
  EXPECT_EQ(pclP->pclGetParent(), nullptr);
  // A later write no longer reaches the old parent, and the end drops
  // nothing more.
  pclP->SetValeur(Entier(1));
  EXPECT_EQ(pclV->nGetNbMembre(), 0);
  pclP->vRelease();
  EXPECT_EQ(pclV->nGetCompteur(), 1);
  pclV->vRelease();
}

TEST_F(CObjetAnyTest, AssignmentFromASlotAndPush) {
  CObjetAny* pclV = CObjetAny::s_pclCreeObjet(nullptr, nullptr);
  pclV->pclConstruitMembre(CNomStandardVariant(L"m", nullptr))->vRelease();
  CSLevel cl;
  cl.SetTypeSimple(8, false);
  cl.Ecrit<i32>(5);
  EXPECT_EQ(pclV->eAffecte(&cl, nullptr, &m_clErreur), 0u);
  EXPECT_EQ(pclV->nGetNbMembre(), 0);
  EXPECT_EQ(nEntier(pclV->GetValeur()), 5);
  // Pushed back: its value.
  CSLevel clPousse;
  ASSERT_TRUE(pclV->bEmpile(&clPousse, &m_clErreur));
  EXPECT_EQ(clPousse.wGetTypeMasque(), 8);
  EXPECT_EQ(clPousse.Lit<i32>(0), 5);
  clPousse.PurgeEtVide(nullptr);
  // A null slot leaves the variant empty.
  cl.SetTypeSimple(8 | 0x100, false);
  EXPECT_EQ(pclV->eAffecte(&cl, nullptr, &m_clErreur), 0u);
  EXPECT_EQ(pclV->GetType(nullptr, nullptr), 0);
  pclV->vRelease();
}


// A visitor that records what it sees and answers from a script.
class CVisiteurTrace : public CVisiteurAny {
 public:
  int veVisiteValeur(const CAny& cl) override {
    m_s += L"v" + std::to_wstring(*static_cast<const i32*>(cl.pGetValeur())) + L" ";
    return CONTINUE;
  }
  int veVisiteObjet(CObjetAny* pcl) override {
    m_s += L"o ";
    if (pcl != m_pclRacine) return pcl->eParcourtMembre(*this) == ARRETE ? ARRETE : CONTINUE;
    return DESCEND;
  }
  int veVisiteMembre(CObjetAny* pcl) override {
    const std::wstring s = pcl->clGetNom().pszGetNom();
    m_s += s + L" ";
    return s == m_sArret ? m_nReponseArret : DESCEND;
  }
  int veVisiteTableau(CObjetTableau*) override { return CONTINUE; }
  int veVisiteClasse(CInstanceClasse*) override { return CONTINUE; }
  int veVisiteStructure(CObjetStructureDynamique*) override { return CONTINUE; }

  CObjetAny* m_pclRacine = nullptr;
  std::wstring m_s;
  std::wstring m_sArret;
  int m_nReponseArret = DESCEND;
};

TEST_F(CObjetAnyTest, WalkStopsAtOnceOnThreeAndFailsOnZero) {
  CObjetAny* pclV = CObjetAny::s_pclCreeObjet(nullptr, nullptr);
  CObjetAny* pclA = pclMembre(pclV, L"a");
  pclA->SetValeur(Entier(1));
  CObjetAny* pclB = pclMembre(pclV, L"b");
  CObjetAny* pclC = pclMembre(pclB, L"c");
  pclC->SetValeur(Entier(2));
  CObjetAny* pclD = pclMembre(pclV, L"d");
  pclD->SetValeur(Entier(3));
  CAny clValeur;
  clValeur.__SetType(CObjetAny::kTYPE_VARIANT, 0);
  clValeur.pclGetKind()->SetValue(static_cast<IObjetBase*>(pclV));

  CVisiteurTrace clTout;
  clTout.m_pclRacine = pclV;
  EXPECT_EQ(CObjetAny::s_eParcourt(clValeur, clTout), CVisiteurAny::CONTINUE);
  EXPECT_EQ(clTout.m_s, L"o a v1 b o c v2 d v3 ");

  for (int nReponse : {CVisiteurAny::ARRETE, CVisiteurAny::ECHEC}) {
    CVisiteurTrace cl;
    cl.m_pclRacine = pclV;
    cl.m_sArret = L"b";
    cl.m_nReponseArret = nReponse;
    EXPECT_EQ(CObjetAny::s_eParcourt(clValeur, cl), nReponse);
    EXPECT_EQ(cl.m_s, L"o a v1 b ");
  }
  clValeur = CAny();
  for (CObjetAny* p : {pclA, pclB, pclC, pclD}) p->vRelease();
  EXPECT_EQ(pclV->nGetCompteur(), 1);
  pclV->vRelease();
}


// ---- Index, attributes and sub-elements of values ----------------------------------------------------------

TEST_F(CObjetAnyTest, AnArrayMadeForAVariantHoldsDynamicValuesAndGrows) {
  CObjetTableau* pcl = CObjetAny::s_pclCreeTableau(3, nullptr, &m_clErreur);
  ASSERT_NE(pcl, nullptr);
  EXPECT_EQ(pcl->nGetNbDim(), 1);
  EXPECT_EQ(pcl->nGetNbElement(), 3);
  EXPECT_EQ(pcl->clGetTypeElement().wGetTypeMasque(), 31);
  // Referred to by a dynamic value of type 142, its count is the variant's
  // occurrence count.
  auto* piFace = new CFaceTableauVariant(pcl);
  CObjetAny* pclV = CObjetAny::s_pclCreeObjet(nullptr, nullptr);
  pclV->SetTableauVariant(piFace);
  piFace->vRelease();
  EXPECT_EQ(pclV->GetType(nullptr, nullptr), 142);
  EXPECT_EQ(CObjetAny::s_nGetNbElement(pclV->GetValeur()), 3);
  pclV->vRelease();
}

TEST_F(CObjetAnyTest, IndexingAnEmptyVariantMakesItsValueAnArrayOfDynamicValues) {
  // The machine's value services release the array a slot holds.
  test::CInstalleServicesValeur clServices{&gclServicesValeurVM};
  CObjetAny* pclV = CObjetAny::s_pclCreeObjet(nullptr, nullptr);
  CObjetAny* pclA = pclMembre(pclV, L"a");
  ASSERT_NE(pclA, nullptr);
  CIndiceSubElem clIndice(1);
  CObjetTableau* pclVide = CObjetAny::s_pclCreeTableau(0, nullptr, &m_clErreur);
  ASSERT_NE(pclVide, nullptr) << m_clErreur.nGetUserErrorCode();
  EXPECT_EQ(pclVide->nGetNbElement(), 0);
  pclVide->vRelease();
  CGeneriqueObjet* pclElement = pclA->piGetSousElementIndice(clIndice, nullptr, &m_clErreur);
  // The pending member is attached by the indexing, whatever the element.
  EXPECT_TRUE(pclA->GetExiste(nullptr, nullptr));
  EXPECT_EQ(pclV->nGetNbMembre(), 1);
  EXPECT_EQ(pclA->GetValeur().nGetTypeCode(), 142);
  if (pclElement != nullptr) pclElement->vRelease();
  // A variant holding a plain value keeps it.
  CObjetAny* pclB = pclMembre(pclV, L"b");
  pclB->SetValeur(Entier(7));
  CGeneriqueObjet* pcl = pclB->piGetSousElementIndice(clIndice, nullptr, &m_clErreur);
  if (pcl != nullptr) pcl->vRelease();
  EXPECT_EQ(pclB->GetValeur().nGetTypeCode(), 8);
  pclB->vRelease();
  pclA->vRelease();
  pclV->vRelease();
}

// A variant of variants as deep as a program builds it is released without
// a native frame per level (10,000 levels ran out of stack): each level
// holds the next one and a member with a text, so that the values released
// on the way are counted too.
TEST_F(CObjetAnyTest, AVariantNestedDeepIsReleasedWithoutRunningOutOfStack) {
  for (const int nNiveaux : {1, 2, 10000, 200000}) {
    CObjetAny* pclV = CObjetAny::s_pclCreeObjet(nullptr, nullptr);
    CObjetAny* pcl = pclV;
    pcl->vAddRef();
    for (int i = 0; i < nNiveaux; ++i) {
      CObjetAny* pclTexte = pcl->pclConstruitMembre(CNomStandardVariant(L"t", nullptr));
      CAny clTexte;
      const CXYString<wchar_t> s(L"niveau");
      clTexte.__SetType(16);
      clTexte.pclGetKind()->SetValue(&s);
      clTexte.SetFlags(0);
      pclTexte->SetValeur(clTexte);
      pclTexte->vRelease();
      CObjetAny* pclSuivant = pcl->pclConstruitMembre(CNomStandardVariant(L"x", nullptr));
      pcl->vRelease();
      pcl = pclSuivant;
    }
    pcl->vRelease();
    EXPECT_EQ(pclV->nGetNbMembre(), 2) << nNiveaux;
    pclV->vRelease();
    EXPECT_EQ(m_alloc.nBlocsVivants(), 0) << nNiveaux;
  }
}

TEST_F(CObjetAnyTest, AnEmptyDynamicValueBecomesAVariantForItsMemberCollection) {
  CAny clValeur;
  IObjetBase* pi = CObjetAny::s_pclGetCollectionMembre(clValeur, nullptr, &m_clErreur);
  ASSERT_NE(pi, nullptr);
  EXPECT_EQ(clValeur.nGetTypeCode(), 143);
  pi->vRelease();
  // A plain value has no members: 2250.
  CAny clEntier = Entier(3);
  EXPECT_EQ(CObjetAny::s_pclGetCollectionMembre(clEntier, nullptr, &m_clErreur), nullptr);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 2250u);
}

TEST_F(CObjetAnyTest, AnAttributeOfAPlainValueGives2403) {
  CObjetAny* pclV = CObjetAny::s_pclCreeObjet(nullptr, nullptr);
  pclV->SetValeur(Entier(4));
  CNomStandardPile clNom(L"x");
  EXPECT_EQ(pclV->pclGetAttribut(clNom, nullptr, &m_clErreur), nullptr);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 2403u);
  pclV->vRelease();
}


// A container that offers nothing beyond what every container must.
class CConteneurMinimal final : public CGeneriqueConteneurModifiable,
                                public CGeneriqueCollectionModifiable,
                                public CGeneriqueTableau,
                                public CGeneriqueConteneurConcatenable,
                                public IObjetTableau {
 public:
  int vnGetNbElement_USC() const override { return 0; }
  u32 veSupprimeTout_USC(CVM*, CXError*) override { return 0; }
  u32 veModifieContenuCompat12_USC(const STTabAny&, CVM*, CXError*) override { return 0; }
  CGeneriqueObjet* vpclGetObjetVue() override { return nullptr; }
  // The array face's own slots: an empty array.
  int vAddRef() override { return 1; }
  int vRelease() override { return 1; }
  int vnGetNbLigneTableau() override { return 0; }
  int vnGetNbColonneTableau() override { return 0; }
  IObjetBase* vpiGetElementTableau(int, int) override { return nullptr; }
};

TEST_F(CObjetAnyTest, TheGenericContainerDefaultsAreNotOffered) {
  CConteneurMinimal cl;
  CAny clResultat;
  EXPECT_EQ(cl.veSommeColonne_USC(clResultat, 0, nullptr, nullptr), 0x80000003u);
  EXPECT_EQ(cl.veTrieMembre_USC(L"x", 0, nullptr, nullptr), 0x80000003u);
  EXPECT_EQ(cl.veAjouteConteneur_USC(nullptr, nullptr, nullptr, nullptr), 0x80000003u);
  EXPECT_EQ(cl.veAjouteElementVide_USC(nullptr, nullptr, nullptr), 0x80000003u);
  EXPECT_EQ(cl.veAjouteLigneVide_USC(nullptr, nullptr, nullptr), 0x80000003u);
  EXPECT_EQ(cl.veSupprimeLigne_USC(nullptr, nullptr, nullptr), 0x80000003u);
  EXPECT_EQ(cl.__veOperationInutilise__(), 0x80000003u);
  EXPECT_FALSE(cl.vbColonneAutoExtensible());
  EXPECT_EQ(clResultat.nGetType(), 0);
}

}  // namespace
}  // namespace vj
