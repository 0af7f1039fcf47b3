// The array object as a whole and its storage cores: the counted lock that
// outlives its array while a section is held, automatic arrays made from a
// declaration, nested lists, rows from values, the sums by accumulator,
// and the memory dump.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/LecteurDumpMemoire.h"
#include "util/any/CAny.h"
#include "util/any/CAnyKinds.h"
#include "util/errors/CXError.h"
#include "util/values/CDecimal.h"
#include "util/values/CMoney.h"
#include "vm/arrays/CGeneriqueConteneur.h"
#include "vm/arrays/CObjetTableau.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/module/ErrorDef0.h"
#include "vm/startup/CDumpMemoire.h"
#include "vm/types/CompteMT.h"

namespace vj {
namespace {

CAny Entier(i32 n) {
  CAny a;
  a.__SetType(8);
  a.pclGetKind()->SetValue(&n);
  a.SetFlags(0);
  return a;
}

CAny Liste(std::vector<CAny> tab) {
  CAny a;
  a.__SetType(83);
  a.pclGetKind()->SetValue(tab.data(), static_cast<unsigned long>(tab.size()));
  return a;
}

STTabAny TabDe(const CAny& a) {
  STTabAny st;
  CAny_KLTABANY::s_bGetDirect(st, a);
  return st;
}

// An allocated array of 32-bit integers (or the type given), one reference.
CObjetTableau* pclTableau(std::vector<int> tabDim, u16 wType = 8) {
  auto* p = new CObjetTableau();
  p->AddRef();
  p->vSetType(wType);
  EXPECT_TRUE(p->bAllocDynamique(static_cast<int>(tabDim.size()), tabDim.data(), CObjetTableau::ARRAY_AUTOMATIQUE,
                                 nullptr, 1, nullptr, nullptr));
  return p;
}

i32 Lit(CObjetTableau* p, std::vector<int> ind) {
  unsigned char* pby =
      p->__pbyGetAdresseElement_USC(nullptr, static_cast<int>(ind.size()), 1, ind.data(), 1, nullptr, nullptr);
  i32 n = -999;
  if (pby != nullptr) std::memcpy(&n, pby, sizeof n);
  return n;
}

TEST(CObjetTableauObjet, ASectionHeldOutlivesItsArray) {
  const signed char bAncien = gbMTEnCours;
  gbMTEnCours = 1;
  CObjetTableau* p = pclTableau({2});
  XISectionCritiqueRelease clSection;
  ASSERT_EQ(CObjetTableau::s_eValideAcces(p, CObjetTableau::kDEMANDE_SECTION, clSection, nullptr, nullptr), 0);
  CReleasableWaitableRefMutex* pclVerrou = clSection.pclGetSection(0);
  ASSERT_NE(pclVerrou, nullptr);
  EXPECT_EQ(pclVerrou->nGetRef(), 2);  // the array's and the holder's
  // The array ends while the section is held: the lock stays valid.
  p->vRelease();
  EXPECT_EQ(pclVerrou->nGetRef(), 1);
  clSection.Libere();  // leaves and frees the lock (the sanitizer watches)
  gbMTEnCours = bAncien;
}

TEST(CObjetTableauObjet, AnAutomaticArrayIsMadeFromADeclaration) {
  auto* pclDescription = new CObjetTableau();
  pclDescription->AddRef();
  pclDescription->vSetType(8);
  CXError clErreur(&gstMyModuleInfo0);
  // No dimension: none.
  EXPECT_EQ(pclDescription->pclAlloueTableauAutomatique(nullptr, nullptr, &clErreur), nullptr);
  pclDescription->SetDim(2, std::vector<int>{3, 4}.data());
  pclDescription->SetModeAgrandissement(1);
  CObjetTableau* p = pclDescription->pclAlloueTableauAutomatique(nullptr, nullptr, &clErreur);
  pclDescription->vRelease();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->eGetGenre(), CObjetTableau::ARRAY_AUTOMATIQUE);
  EXPECT_EQ(p->wGetEtat(), CObjetTableau::kETAT_VALIDE);
  EXPECT_EQ(p->nGetNbElement(), 12);
  EXPECT_EQ(p->nGetCapacite(), 22);
  EXPECT_EQ(p->nGetFlags() & CObjetTableau::kFLAG_AGRANDISSEMENT_1, CObjetTableau::kFLAG_AGRANDISSEMENT_1);
  // Element 6 of 3 x 4 (base 1) is (2, 3).
  const int ind[2] = {2, 3};
  EXPECT_EQ(p->__pbyGetAdresseElement_USC(nullptr, 2, 1, ind, 1, nullptr, nullptr), p->pbyGetAdresseStructure(6));
  // The collection view answers for one dimension only.
  EXPECT_EQ(p->pclGetCGeneriqueCollection(), nullptr);
  p->vRelease();
  CObjetTableau* pclUn = pclTableau({3});
  ASSERT_EQ(pclUn->pclGetCGeneriqueCollection(), pclUn);
  pclUn->vRelease();
  pclUn->vRelease();
}

TEST(CObjetTableauCoeurs, NestedListsDescribeAndFillTheDimensions) {
  const CAny clListe = Liste({Liste({Entier(1), Entier(2), Entier(3)}), Liste({Entier(4), Entier(5)})});
  int anDim[CObjetTableau::kNB_DIM_MAX] = {};
  EXPECT_EQ(CObjetTableau::__s_nAnalyseTabAny(TabDe(clListe), anDim, 0, 9), 2);
  EXPECT_EQ(anDim[0], 2);
  EXPECT_EQ(anDim[1], 3);
  // Items that do not all nest to the same depth.
  const CAny clBancale = Liste({Liste({Entier(1)}), Entier(2)});
  int anAutre[CObjetTableau::kNB_DIM_MAX] = {};
  EXPECT_EQ(CObjetTableau::__s_nAnalyseTabAny(TabDe(clBancale), anAutre, 0, 9), -1);

  CObjetTableau* p = pclTableau({2, 2});
  int anIndice[2] = {};
  CXError clErreur(&gstMyModuleInfo0);
  // Items beyond the array's sizes are ignored.
  ASSERT_TRUE(p->__bCopieValeur_USC(nullptr, TabDe(clListe), anIndice, 0, nullptr, &clErreur));
  EXPECT_EQ(Lit(p, {1, 1}), 1);
  EXPECT_EQ(Lit(p, {1, 2}), 2);
  EXPECT_EQ(Lit(p, {2, 1}), 4);
  EXPECT_EQ(Lit(p, {2, 2}), 5);
  // A plain value where a list is needed.
  EXPECT_FALSE(p->__bCopieValeur_USC(nullptr, TabDe(clBancale), anIndice, 0, nullptr, &clErreur));
  p->vRelease();
}

TEST(CObjetTableauCoeurs, ARowIsWrittenFromValuesUpToItsLength) {
  CObjetTableau* p = pclTableau({2, 3});
  const CAny tab[4] = {Entier(7), Entier(8), Entier(9), Entier(10)};
  CXError clErreur(&gstMyModuleInfo0);
  const int ind[2] = {2, 1};
  unsigned char* pby = p->__pbyGetAdresseElement_USC(nullptr, 2, 1, ind, 1, nullptr, nullptr);
  ASSERT_TRUE(p->__bAffecteElement_USC(pby, tab, 4, nullptr, &clErreur));
  EXPECT_EQ(Lit(p, {2, 1}), 7);
  EXPECT_EQ(Lit(p, {2, 3}), 9);
  EXPECT_EQ(Lit(p, {1, 1}), 0);  // the row before is untouched
  // Fewer values than columns leave the others.
  ASSERT_TRUE(p->__bAffecteElement_USC(pby, tab + 3, 1, nullptr, &clErreur));
  EXPECT_EQ(Lit(p, {2, 1}), 10);
  EXPECT_EQ(Lit(p, {2, 2}), 8);
  p->vRelease();
}

TEST(CObjetTableauCoeurs, AccumulatorsAddAndTellWhenOnlyTheFloatStands) {
  long long n = 0;
  const unsigned char by = 200;
  EXPECT_EQ((CObjetTableau::__eSomme<long long, unsigned char>(n, &by)), CObjetTableau::SOMME_AJOUTEE);
  const char c = -3;
  CObjetTableau::__eSomme<long long, char>(n, reinterpret_cast<const unsigned char*>(&c));
  EXPECT_EQ(n, 197);
  double d = 0.5;
  const double x = 1.25;
  CObjetTableau::__eSomme<double, double>(d, reinterpret_cast<const unsigned char*>(&x));
  EXPECT_DOUBLE_EQ(d, 1.75);
}

// A view that offers nothing of its own.
class CVueNue final : public CGeneriqueConteneurModifiable {
 public:
  int vnGetNbElement_USC() const override { return 0; }
  u32 veSupprimeTout_USC(CVM*, CXError*) override { return 0; }
  u32 veModifieContenuCompat12_USC(const STTabAny&, CVM*, CXError*) override { return 0; }
  CGeneriqueObjet* vpclGetObjetVue() override { return nullptr; }
};

TEST(CGeneriqueConteneur, SearchesAndDuplicateRemovalsAreNotOfferedByDefault) {
  CVueNue cl;
  CAny a;
  EXPECT_EQ(cl.veChercheElement_USC(a, 2, nullptr, 1, nullptr, 0, nullptr, nullptr), 0x80000003u);
  EXPECT_EQ(cl.veSupprimeDoublonColonne_USC(1, nullptr, nullptr), 0x80000003u);
  EXPECT_EQ(cl.veSupprimeDoublonMembre_USC(L"m", nullptr, nullptr), 0x80000003u);
  EXPECT_EQ(cl.veTrieElementValeur_USC(true, 0, 0, nullptr, nullptr), 0x80000003u);
  EXPECT_EQ(cl.vbUneOuDeuxDimensions_USC(), 1);
}

}  // namespace
}  // namespace vj
