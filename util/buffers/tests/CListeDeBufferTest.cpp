#include "util/buffers/CListeDeBuffer.h"

#include <gtest/gtest.h>

#include <vector>

namespace vj {
namespace {

int Val(void* p) { return p == nullptr ? -1 : *static_cast<int*>(p); }

std::vector<int> Contenu(const CListeDeBuffer& l) {
  std::vector<int> v;
  for (CLinkedElement* p = l.pGetTete(); p != nullptr; p = p->pSuivant) v.push_back(Val(p->pData()));
  return v;
}

// Checks the back links against the forward ones.
void VerifieLiens(const CListeDeBuffer& l) {
  CLinkedElement* prec = nullptr;
  int n = 0;
  for (CLinkedElement* p = l.pGetTete(); p != nullptr; p = p->pSuivant, ++n) {
    ASSERT_EQ(p->pPrecedent, prec);
    prec = p;
  }
  ASSERT_EQ(l.pGetQueue(), prec);
  ASSERT_EQ(l.nGetNbElement(), n);
}

void Remplit(CListeDeBuffer& l, int n) {
  for (int i = 0; i < n; ++i) l.Ajoute(&i, false);
}

TEST(CListeDeBuffer, AppendAfterKeepsOrder) {
  CListeDeBuffer l(sizeof(int));
  EXPECT_EQ(l.nGetIndex(), -1);
  EXPECT_EQ(l.pCourant(), nullptr);
  Remplit(l, 3);
  EXPECT_EQ(Contenu(l), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(Val(l.pCourant()), 2);
  EXPECT_EQ(l.nGetIndex(), 2);
  VerifieLiens(l);
}

TEST(CListeDeBuffer, InsertBeforeKeepsIndex) {
  CListeDeBuffer l(sizeof(int));
  Remplit(l, 3);
  l.pVaSurNumero(1);
  const int x = 9;
  l.Ajoute(&x, true);
  EXPECT_EQ(Contenu(l), (std::vector<int>{0, 9, 1, 2}));
  EXPECT_EQ(l.nGetIndex(), 1);
  EXPECT_EQ(Val(l.pCourant()), 9);
  VerifieLiens(l);
}

TEST(CListeDeBuffer, Moves) {
  CListeDeBuffer l(sizeof(int));
  Remplit(l, 3);
  EXPECT_EQ(l.pVaSuivant(), nullptr);  // at the tail: nothing moves
  EXPECT_EQ(l.nGetIndex(), 2);
  EXPECT_EQ(Val(l.pVaPrecedent()), 1);
  EXPECT_EQ(l.nGetIndex(), 1);
  l.VaSuivant();
  l.VaSuivant();  // past the tail
  EXPECT_EQ(l.pCourant(), nullptr);
  EXPECT_EQ(l.nGetIndex(), 3);
  EXPECT_EQ(l.pVaSuivant(), nullptr);
  const int x = 7;
  l.Ajoute(&x, true);  // past the tail: appended
  EXPECT_EQ(Contenu(l), (std::vector<int>{0, 1, 2, 7}));
  EXPECT_EQ(l.nGetIndex(), 3);
  l.pVaSurNumero(0);
  l.VaPrecedent();  // before the head
  EXPECT_EQ(l.pCourant(), nullptr);
  EXPECT_EQ(l.nGetIndex(), -1);
  const int y = 5;
  l.Ajoute(&y, false);  // before the head: new head
  EXPECT_EQ(Contenu(l), (std::vector<int>{5, 0, 1, 2, 7}));
  EXPECT_EQ(l.nGetIndex(), 0);
  VerifieLiens(l);
}

TEST(CListeDeBuffer, GoToNumberFromEveryStart) {
  struct Case { int count, current, target; };
  const Case cases[] = {
      {3, 2, 0}, {3, 0, 2}, {3, 0, 1}, {10, 5, 6}, {10, 5, 3}, {10, 9, 8}, {10, 1, 9}, {1, 0, 0},
  };
  for (const Case& c : cases) {
    CListeDeBuffer l(sizeof(int));
    Remplit(l, c.count);
    l.pVaSurNumero(c.current);
    EXPECT_EQ(Val(l.pVaSurNumero(c.target)), c.target) << c.count << " " << c.current;
    EXPECT_EQ(l.nGetIndex(), c.target);
  }
  CListeDeBuffer l(sizeof(int));
  Remplit(l, 3);
  EXPECT_EQ(l.pVaSurNumero(3), nullptr);
  EXPECT_EQ(l.pVaSurNumero(-1), nullptr);
  EXPECT_EQ(l.nGetIndex(), 2);
  l.VaSuivant();  // no current node: the walk still finds the node
  EXPECT_EQ(Val(l.pVaSurNumero(1)), 1);
}

TEST(CListeDeBuffer, RemoveCurrent) {
  CListeDeBuffer l(sizeof(int));
  Remplit(l, 2);
  l.pVaSurNumero(0);
  l.SupprimeCourant();  // first of two: the other becomes current, index 0
  EXPECT_EQ(Val(l.pCourant()), 1);
  EXPECT_EQ(l.nGetIndex(), 0);
  l.SupprimeCourant();
  EXPECT_EQ(l.nGetNbElement(), 0);
  EXPECT_EQ(l.nGetIndex(), -1);
  EXPECT_EQ(l.pCourant(), nullptr);
  l.SupprimeCourant();  // nothing to remove

  Remplit(l, 4);
  l.pVaSurNumero(2);
  l.SupprimeCourant();  // the previous node becomes current
  EXPECT_EQ(Val(l.pCourant()), 1);
  EXPECT_EQ(l.nGetIndex(), 1);
  EXPECT_EQ(Contenu(l), (std::vector<int>{0, 1, 3}));
  VerifieLiens(l);
  l.SupprimeTout();
  EXPECT_EQ(l.nGetNbElement(), 0);
  EXPECT_EQ(l.nGetIndex(), -1);
}

TEST(CListeDeBuffer, ExtractRunBetweenHolders) {
  CListeDeBuffer source(sizeof(int));
  Remplit(source, 6);
  source.pVaSurNumero(2);  // inside the run
  CListeDeBuffer from(source);
  CListeDeBuffer to(source);
  from.pVaSurNumero(1);
  to.pVaSurNumero(4);
  CListeDeBuffer run(sizeof(int));
  CLinkedElement* avant = run.ExtraitListe(source, from, to);
  ASSERT_NE(avant, nullptr);
  EXPECT_EQ(Val(avant->pData()), 0);
  EXPECT_EQ(Contenu(run), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(Val(run.pCourant()), 1);
  EXPECT_EQ(run.nGetIndex(), 0);
  EXPECT_EQ(Contenu(source), (std::vector<int>{0, 4, 5}));
  EXPECT_EQ(Val(source.pCourant()), 4);
  EXPECT_EQ(source.nGetIndex(), 1);
  for (CListeDeBuffer* h : {&from, &to}) {
    EXPECT_EQ(h->nGetNbElement(), 3);
    EXPECT_EQ(Val(h->pCourant()), 4);
    EXPECT_EQ(h->nGetIndex(), 1);
  }
  VerifieLiens(source);
  VerifieLiens(run);
}

TEST(CListeDeBuffer, ExtractFromHeadToTail) {
  CListeDeBuffer source(sizeof(int));
  Remplit(source, 4);  // current: 3, index 3
  CListeDeBuffer from(source);
  CListeDeBuffer to(source);
  from.pVaSurNumero(0);
  to.VaSuivant();  // past the tail: no node
  CListeDeBuffer run(sizeof(int));
  EXPECT_EQ(run.ExtraitListe(source, from, to), nullptr);  // the run began at the head
  EXPECT_EQ(Contenu(run), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(source.nGetNbElement(), 0);
  EXPECT_EQ(source.pGetTete(), nullptr);
  EXPECT_EQ(source.pGetQueue(), nullptr);
  EXPECT_EQ(source.nGetIndex(), -1);
  VerifieLiens(run);
}

TEST(CListeDeBuffer, ExtractToEndAfterCurrentLowersIndex) {
  CListeDeBuffer source(sizeof(int));
  Remplit(source, 5);
  source.pVaSurNumero(4);
  CListeDeBuffer from(source);
  CListeDeBuffer to(source);
  from.pVaSurNumero(1);
  to.pVaSurNumero(3);
  CListeDeBuffer run(sizeof(int));
  run.ExtraitListe(source, from, to);
  EXPECT_EQ(Contenu(source), (std::vector<int>{0, 3, 4}));
  EXPECT_EQ(Val(source.pCourant()), 4);  // after the run: index lowered
  EXPECT_EQ(source.nGetIndex(), 2);

  // from and to on the same node: nothing moves, that node comes back.
  CListeDeBuffer a(source), b(source);
  a.pVaSurNumero(1);
  b.pVaSurNumero(1);
  CListeDeBuffer vide(sizeof(int));
  EXPECT_EQ(vide.ExtraitListe(source, a, b), a.pGetNoeudCourant());
  EXPECT_EQ(vide.nGetNbElement(), 0);
  // from without a node: nothing.
  CListeDeBuffer c(source);
  c.VaSuivant();
  c.VaSuivant();
  c.VaSuivant();
  ASSERT_EQ(c.pCourant(), nullptr);
  EXPECT_EQ(vide.ExtraitListe(source, c, b), nullptr);
  EXPECT_EQ(source.nGetNbElement(), 3);
}

TEST(CListeDeBuffer, HolderFreesNothing) {
  CListeDeBuffer l(sizeof(int));
  Remplit(l, 3);
  {
    CListeDeBuffer h(l);
    h.SupprimeCourant();  // a holder only moves
    h.SupprimeTout();
  }
  EXPECT_EQ(Contenu(l), (std::vector<int>{0, 1, 2}));
}

}  // namespace
}  // namespace vj
