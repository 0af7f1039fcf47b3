// The array as components reach it (IKLTableau, the collection and table
// faces): indexes from 0, typed operations refused with the invalid
// conversion for another element type, the dimension answers, the views
// of the collection and table faces, and the refusals of shared arrays.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "include/IKLTableau.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "include/IObjetBase.h"
#include "include/STAccesIndice.h"
#include "util/any/CAny.h"
#include "util/errors/CXError.h"
#include "util/strings/CXYString.h"
#include "vm/Source/VMstack.h"
#include "vm/arrays/CObjetElementTableau.h"
#include "vm/arrays/CObjetTableau.h"
#include "vm/arrays/tests/TableauxTest.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/module/ErrorDef0.h"

namespace vj {
namespace {

using test::CTableauTest;

class CObjetTableauComposanteTest : public ::testing::Test {
 protected:
  // Texts need the machine's string allocator (it refuses on demand).
  test::CFakeStrMemAlloc m_clAllocateur;
  test::CInstalleStrMemAlloc m_clInstalle{&m_clAllocateur};
  u32 nErreur() const { return m_clErreur.nGetUserErrorCode(); }
  std::wstring Debug() const {
    const wchar_t* psz = m_clErreur.pszGetDebugMessage();
    return psz != nullptr ? psz : L"";
  }
  CXError m_clErreur{&gstMyModuleInfo0};
};

// A typed read of another element type is the invalid conversion; the
// Variant read takes any type.
TEST_F(CObjetTableauComposanteTest, AStringReadOfIntegersFailsWhileTheVariantReadSucceeds) {
  CTableauTest t({3});
  ASSERT_TRUE(t.ok);
  t.Remplit({5, 6, 7});
  IKLTableau* pi = t.p;
  CXYString<wchar_t> s;
  EXPECT_FALSE(pi->vbLitChaine(1, s, &m_clErreur));
  EXPECT_EQ(nErreur(), static_cast<u32>(ERR_VM_CONVERSION_1021));
  m_clErreur.RAZ();
  double d = 0;
  EXPECT_FALSE(pi->vbLitReel(1, d, &m_clErreur));
  EXPECT_EQ(nErreur(), static_cast<u32>(ERR_VM_CONVERSION_1021));
  m_clErreur.RAZ();

  CAny a;
  ASSERT_TRUE(pi->vbLitAny(1, a, &m_clErreur));
  int n = 0;
  ASSERT_EQ(a.nGetINT(&n), 0);
  EXPECT_EQ(n, 6);
  ASSERT_TRUE(pi->vbLitEntier(2, n, &m_clErreur));
  EXPECT_EQ(n, 7);
  ASSERT_TRUE(pi->vbEcritEntier(0, 41, &m_clErreur));
  EXPECT_EQ(t.Entiers(), (std::vector<i32>{41, 6, 7}));
}

// Each typed pair round-trips through the element, with both index forms.
// A text that cannot be made is refused (1063), the element kept, never
// written empty.
TEST_F(CObjetTableauComposanteTest, TypedWritesAndReadsRoundTrip) {
  CTableauTest tChaines({2, 2}, 16);
  ASSERT_TRUE(tChaines.ok);
  IKLTableau* pi = tChaines.p;
  const int an[2] = {1, 0};
  ASSERT_TRUE(pi->vbEcritChaine(2, an, L"abc", &m_clErreur));
  CXYString<wchar_t> s;
  ASSERT_TRUE(pi->vbLitChaine(2, an, s, &m_clErreur));
  EXPECT_EQ(std::wstring(s.pszGet()), L"abc");
  ASSERT_TRUE(pi->vbEcritChaine(2, an, static_cast<const wchar_t*>(nullptr), &m_clErreur));  // null: empty
  ASSERT_TRUE(pi->vbLitChaine(2, an, s, &m_clErreur));
  EXPECT_EQ(s.nGetLongueur(), 0);
  EXPECT_EQ(tChaines.Textes(), (std::vector<std::wstring>{L"", L"", L"", L""}));
  ASSERT_TRUE(pi->vbEcritChaine(2, an, L"abc", &m_clErreur));
  m_clAllocateur.nAccordees = 0;
  EXPECT_FALSE(pi->vbEcritChaine(2, an, L"xyz", &m_clErreur));
  EXPECT_EQ(nErreur(), static_cast<u32>(ERR_VM_MEMOIRE_OPERATION));
  m_clAllocateur.nAccordees = -1;
  m_clErreur.RAZ();
  EXPECT_EQ(tChaines.Textes(), (std::vector<std::wstring>{L"", L"", L"abc", L""}));
  // The shared form writes the text itself.
  const CXYString<wchar_t> clPartage(L"def");
  ASSERT_TRUE(pi->vbEcritChaine(2, an, clPartage, &m_clErreur));
  ASSERT_TRUE(pi->vbLitChaine(2, an, s, &m_clErreur));
  EXPECT_EQ(s.pszGet(), clPartage.pszGet());
  // The one-index form needs one dimension.
  EXPECT_FALSE(pi->vbLitChaine(0, s, &m_clErreur));
  EXPECT_EQ(nErreur(), static_cast<u32>(ERR_VM_TABLEAU_NB_INDICE));
  m_clErreur.RAZ();

  CTableauTest tReels({2}, 12);
  ASSERT_TRUE(tReels.ok);
  ASSERT_TRUE(tReels.p->vbEcritReel(1, 2.5, &m_clErreur));
  double d = 0;
  ASSERT_TRUE(tReels.p->vbLitReel(1, d, &m_clErreur));
  EXPECT_EQ(d, 2.5);

  CTableauTest tBooleens({2}, 1);
  ASSERT_TRUE(tBooleens.ok);
  ASSERT_TRUE(tBooleens.p->vbEcritBooleen(0, true, &m_clErreur));
  bool b = false;
  ASSERT_TRUE(tBooleens.p->vbLitBooleen(0, b, &m_clErreur));
  EXPECT_TRUE(b);
  ASSERT_TRUE(tBooleens.p->vbLitBooleen(1, b, &m_clErreur));
  EXPECT_FALSE(b);
}

// Indexes from 0: a negative one is 2329, one past the size 2304 (no
// automatic growth).
TEST_F(CObjetTableauComposanteTest, IndexesOutsideTheArrayGiveTheElementAddressErrors) {
  CTableauTest t({3}, 8, CObjetTableau::ARRAY_EXPLICITE);
  ASSERT_TRUE(t.ok);
  struct {
    int n;
    u32 nErreur;
  } const tabCas[] = {{-1, ERR_VM_DIMENSION_NEGATIVE}, {3, ERR_VM_TABLEAU_INDICE}};
  for (const auto& c : tabCas) {
    int n = 0;
    EXPECT_FALSE(t.p->vbLitEntier(c.n, n, &m_clErreur)) << c.n;
    EXPECT_EQ(nErreur(), c.nErreur) << c.n;
    m_clErreur.RAZ();
  }
}

// vnGetNbElement() is for one-dimension arrays only; the dimension form
// counts from 0; an array not allocated answers -1 and type 0.
TEST_F(CObjetTableauComposanteTest, TheCountsOfA3By4Array) {
  CTableauTest t({3, 4});
  ASSERT_TRUE(t.ok);
  IKLTableau* pi = t.p;
  EXPECT_EQ(pi->vnGetNbElement(), -1);
  EXPECT_EQ(pi->vnGetNbElement(1), 4);
  EXPECT_EQ(pi->vnGetNbElement(0), 3);
  EXPECT_EQ(pi->vnGetNbDimension(), 2);
  EXPECT_EQ(pi->vnGetType(), 8);

  auto* pclVide = new CObjetTableau();
  pclVide->AddRef();
  EXPECT_EQ(pclVide->vnGetNbElement(), -1);
  EXPECT_EQ(pclVide->vnGetNbElement(0), -1);
  EXPECT_EQ(pclVide->vnGetNbDimension(), -1);
  EXPECT_EQ(pclVide->vnGetType(), 0);
  // Allocation through the interface: two dimensions, then resized and
  // a row deleted.
  int anDim[2] = {2, 3};
  ASSERT_TRUE(pclVide->vbAlloue(12, 2, anDim, nullptr, &m_clErreur));
  EXPECT_EQ(pclVide->vnGetNbElement(1), 3);
  EXPECT_EQ(pclVide->vnGetType(), 12);
  int anNouveau[2] = {4, 3};
  ASSERT_TRUE(pclVide->vbAgrandit(anNouveau, nullptr, &m_clErreur));
  EXPECT_EQ(pclVide->vnGetNbElement(0), 4);
  ASSERT_TRUE(pclVide->vbSupprime(0, nullptr, &m_clErreur));
  EXPECT_EQ(pclVide->vnGetNbElement(0), 3);
  ASSERT_TRUE(pclVide->vbSupprimeTout(nullptr, &m_clErreur));
  EXPECT_EQ(pclVide->vnGetNbElement(0), 0);
  pclVide->vRelease();
}

// The table face designates (row + 1, column + 1); row and column counts
// need two dimensions.
TEST_F(CObjetTableauComposanteTest, TheTableElementAt00IsTheLanguageElement11) {
  CTableauTest t({2, 3});
  ASSERT_TRUE(t.ok);
  t.Remplit({11, 12, 13, 21, 22, 23});
  IObjetBase* pi = t.p->vpiGetElementTableau(0, 0, nullptr, &m_clErreur);
  ASSERT_NE(pi, nullptr);
  auto* pclVue = dynamic_cast<CObjetElementTableau*>(pi->vpclGetCGeneriqueObjet());
  ASSERT_NE(pclVue, nullptr);
  ASSERT_EQ(pclVue->nGetNbIndice(), 2);
  EXPECT_EQ(pclVue->pnGetIndice()[0], 1);
  EXPECT_EQ(pclVue->pnGetIndice()[1], 1);
  pclVue->vRelease();  // the owner came with one more reference
  pi->vRelease();
  pi = t.p->vpiGetElementTableau(1, 2, nullptr, &m_clErreur);
  ASSERT_NE(pi, nullptr);
  pclVue = dynamic_cast<CObjetElementTableau*>(pi->vpclGetCGeneriqueObjet());
  ASSERT_NE(pclVue, nullptr);
  CSLevel cl;
  ASSERT_TRUE(pclVue->vbEmpile(&cl, nullptr, &m_clErreur, 0));
  EXPECT_EQ(cl.Lit<i32>(), 23);
  pclVue->vRelease();
  pi->vRelease();
  EXPECT_EQ(t.p->vnGetNbLigneTableau(nullptr, &m_clErreur), 2);
  EXPECT_EQ(t.p->vnGetNbColonneTableau(nullptr, &m_clErreur), 3);

  CTableauTest t1({4});
  ASSERT_TRUE(t1.ok);
  EXPECT_EQ(t1.p->vnGetNbLigneTableau(nullptr, &m_clErreur), -1);
  EXPECT_EQ(nErreur(), static_cast<u32>(ERR_VM_TABLEAU_NB_INDICE));
  m_clErreur.RAZ();
  EXPECT_EQ(t1.p->vnGetNbElementCollection(nullptr, &m_clErreur), 4);
  IObjetBase* piElement = t1.p->vpiGetElementCollection(3, nullptr, &m_clErreur);
  ASSERT_NE(piElement, nullptr);
  piElement->vRelease();
  // The collection operations need one dimension.
  EXPECT_FALSE(t.p->vbCollection(&m_clErreur));
  EXPECT_EQ(nErreur(), static_cast<u32>(ERR_VM_TABLEAU_PAS_UNE_DIMENSION));
  m_clErreur.RAZ();
  EXPECT_EQ(t.p->vpiGetElementCollection(0, nullptr, &m_clErreur), nullptr);
  EXPECT_EQ(nErreur(), static_cast<u32>(ERR_VM_TABLEAU_PAS_UNE_DIMENSION));
}

// Preparing a collection: the element type must be the one asked, Variant
// elements each holding it (an empty one ends the check with success).
TEST_F(CObjetTableauComposanteTest, PreparingACollectionChecksTheElementType) {
  CTableauTest tEntiers({3});
  ASSERT_TRUE(tEntiers.ok);
  EXPECT_EQ(tEntiers.p->vnPrepareCollection(8, &m_clErreur), 3);
  EXPECT_EQ(tEntiers.p->vnPrepareCollection(16, &m_clErreur), -1);
  EXPECT_EQ(nErreur(), static_cast<u32>(ERR_VM_CONVERSION_1021));
  m_clErreur.RAZ();

  CTableauTest tVariants({3}, 31);
  ASSERT_TRUE(tVariants.ok);
  CAny a;
  a.__SetType(8);
  const i32 n = 4;
  a.pclGetKind()->SetValue(&n);
  a.SetFlags(0);
  ASSERT_TRUE(tVariants.p->vbEcritAny(0, a, &m_clErreur));
  EXPECT_EQ(tVariants.p->vnPrepareCollection(8, &m_clErreur), 3) << "the second Variant is empty";
  CAny s;
  s.__SetType(16);
  const CXYString<wchar_t> clTexte(L"x");
  s.pclGetKind()->SetValue(&clTexte);
  s.SetFlags(0);
  ASSERT_TRUE(tVariants.p->vbEcritAny(1, s, &m_clErreur));
  EXPECT_EQ(tVariants.p->vnPrepareCollection(8, &m_clErreur), -1);
  EXPECT_EQ(nErreur(), static_cast<u32>(ERR_VM_CONVERSION_1021));
  m_clErreur.RAZ();
  // No component object in integers.
  EXPECT_EQ(tEntiers.p->vnPrepareCollectionObjetComposante(nullptr, &m_clErreur), -1);
  EXPECT_EQ(nErreur(), static_cast<u32>(ERR_VM_CONVERSION_1021));
  IObjetComposante* pi = reinterpret_cast<IObjetComposante*>(1);
  m_clErreur.RAZ();
  EXPECT_FALSE(tEntiers.p->vbLitObjetComposante(0, pi, &m_clErreur));
  EXPECT_EQ(pi, nullptr);
}

// A shared array gives neither a pushed element over its memory (internal
// error 172) nor a raw address (internal error 173); an unshared one
// gives both.
TEST_F(CObjetTableauComposanteTest, SharedArraysRefuseThePushAndTheRawAddress) {
  CTableauTest t({2});
  ASSERT_TRUE(t.ok);
  t.Remplit({3, 4});
  EXPECT_EQ(t.p->vpGetAdresse_OSBOLETE(1, &m_clErreur), t.p->pbyGetAdresseStructure(1));
  EXPECT_EQ(t.p->vpGetElementCollection_OBSOLETE(0), t.p->pbyGetAdresseStructure(0));
  CSLevel cl;
  ASSERT_TRUE(t.p->bEmpileElement_USC(nullptr, 1, &cl, nullptr, &m_clErreur));
  EXPECT_EQ(cl.Lit<i32>(), 4);

  t.p->SetFlags(t.p->nGetFlags() | CObjetTableau::kFLAG_PARTAGE);
  CSLevel cl2;
  EXPECT_FALSE(t.p->bEmpileElement_USC(nullptr, 1, &cl2, nullptr, &m_clErreur));
  EXPECT_EQ(nErreur(), static_cast<u32>(ERR_INTERNE_VM));
  EXPECT_NE(Debug().find(L"=172."), std::wstring::npos) << Debug();
  m_clErreur.RAZ();
  EXPECT_EQ(t.p->vpGetAdresse_OSBOLETE(1, &m_clErreur), nullptr);
  EXPECT_NE(Debug().find(L"=173."), std::wstring::npos) << Debug();
  EXPECT_EQ(t.p->vpGetElementCollection_OBSOLETE(0), nullptr);
  // The checked operations still work (under the array's lock).
  int n = 0;
  ASSERT_TRUE(t.p->vbLitEntier(0, n, &m_clErreur));
  EXPECT_EQ(n, 3);
}

// A chart reads a missing element (no instance in the row) as the quiet
// NaN with the sign bit set.
TEST_F(CObjetTableauComposanteTest, AMissingChartElementReadsAsNegativeQuietNaN) {
  CTableauTest t({2}, 12);
  ASSERT_TRUE(t.ok);
  STAccesIndice st;
  st.nLigne = 2;
  double d = 0;
  ASSERT_TRUE(t.p->bRecupereDoubleGRF_USC(&d, &st, &m_clErreur));
  EXPECT_EQ(d, 0.0);
  d = 0;
  EXPECT_TRUE(t.p->bRecupereDoubleGRF_USC(&d, nullptr, &m_clErreur));
  u64 n;
  std::memcpy(&n, &d, sizeof n);
  EXPECT_TRUE(std::isnan(d));
  EXPECT_TRUE(std::signbit(d));
  EXPECT_EQ(n, 0xFFF8000000000000ull);
  CXYString<wchar_t> s(L"x");
  EXPECT_TRUE(t.p->bRecupereChaineGRF_USC(&s, nullptr, &m_clErreur));
  EXPECT_EQ(s.nGetLongueur(), 0);
}

}  // namespace
}  // namespace vj
