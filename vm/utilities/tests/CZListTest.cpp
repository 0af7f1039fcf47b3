/*
 * Checks a circular list whose links live inside the elements, in a base class. The plain head,
 * the owning head and the queue are tried over the same CElement type. The fixture points a
 * file-wide journal at its own vector and the CElement destructor adds its name there, so a test
 * can read which elements died, and in what order.
 */
#include "vm/utilities/CZList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vj {
namespace {

std::vector<std::string>* g_pJournal = nullptr;

// An element whose list part is a further base, after another primary base.
class CAutreBase {
 public:
  virtual ~CAutreBase() = default;
  virtual int nGenre() const { return 1; }
  long m_nDonnee = 7;
};

// CAutreBase brings a vtable pointer and data, so in the usual layouts the CZList part does not
// sit at the start of the object. A CZList* and a CElement* to one element then hold different
// addresses, which is why the tests compare through static_cast.
class CElement : public CAutreBase, public CZList {
 public:
  explicit CElement(const char* psz) : m_sNom(psz) {}
  ~CElement() override {
    if (g_pJournal != nullptr) g_pJournal->push_back(m_sNom);
  }
  std::string m_sNom;
};

std::vector<std::string> Noms(const CTZList<CElement>& l) {
  std::vector<std::string> v;
  // The list's pSuivant gives null after the last element and so ends the loop; the node's own
  // pSuivant goes round the ring.
  for (CElement* p = l.pPremier(); p != nullptr; p = l.pSuivant(p)) v.push_back(p->m_sNom);
  return v;
}

class CZListTest : public ::testing::Test {
 protected:
  void SetUp() override { g_pJournal = &m_journal; }
  void TearDown() override { g_pJournal = nullptr; }
  std::vector<std::string> m_journal;
};

TEST_F(CZListTest, AFreshNodeIsItsOwnRing) {
  CZList n;
  EXPECT_EQ(n.pSuivant(), &n);
  EXPECT_EQ(n.pPrecedent(), &n);
  EXPECT_TRUE(n.bVide());
  n.Detache();
  EXPECT_EQ(n.pSuivant(), &n);
}

TEST_F(CZListTest, DeletingTheMiddleElement) {
  CTZList<CElement> l;
  CElement* a = new CElement("a");
  CElement* b = new CElement("b");
  CElement* c = new CElement("c");
  l.Ajoute(a);
  l.Ajoute(b);
  l.Ajoute(c);
  EXPECT_EQ(Noms(l), (std::vector<std::string>{"a", "b", "c"}));
  // The list is not told: destroying b is enough to join a and c.
  delete b;
  EXPECT_EQ(Noms(l), (std::vector<std::string>{"a", "c"}));
  EXPECT_EQ(a->pSuivant(), static_cast<CZList*>(c));
  EXPECT_EQ(c->pPrecedent(), static_cast<CZList*>(a));
  EXPECT_EQ(l.pDernier(), c);
  EXPECT_EQ(l.pPrecedent(c), a);
  l.DeleteAll();
  EXPECT_TRUE(l.bVide());
}

TEST_F(CZListTest, OwningHeadDeletesFirstToLast) {
  {
    CTZListDelete<CElement> l;
    l.Ajoute(new CElement("a"));
    l.Ajoute(new CElement("b"));
    l.Ajoute(new CElement("c"));
  }
  EXPECT_EQ(m_journal, (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(CZListTest, PlainHeadLeavesARingOfElements) {
  CElement a("a"), b("b"), c("c");
  {
    CTZList<CElement> l;
    l.Ajoute(&a);
    l.Ajoute(&b);
    l.Ajoute(&c);
  }
  EXPECT_TRUE(m_journal.empty());
  EXPECT_EQ(a.pSuivant(), static_cast<CZList*>(&b));
  EXPECT_EQ(b.pSuivant(), static_cast<CZList*>(&c));
  // The destroyed head has left the ring, so c leads straight back to a.
  EXPECT_EQ(c.pSuivant(), static_cast<CZList*>(&a));
  EXPECT_EQ(a.pPrecedent(), static_cast<CZList*>(&c));
  g_pJournal = nullptr;  // a, b and c unlink one another as they go
}

TEST_F(CZListTest, DeleteAllFromEnd) {
  CTZList<CElement> l;
  l.Ajoute(new CElement("a"));
  l.Ajoute(new CElement("b"));
  l.Ajoute(new CElement("c"));
  l.DeleteAllFromEnd();
  EXPECT_EQ(m_journal, (std::vector<std::string>{"c", "b", "a"}));
  EXPECT_TRUE(l.bVide());
}

TEST_F(CZListTest, EmptyListAndQueue) {
  CTZList<CElement> l;
  EXPECT_TRUE(Noms(l).empty());
  EXPECT_EQ(l.pDernier(), nullptr);

  CTZQueue<CElement> q;
  EXPECT_EQ(q.pPrend(), nullptr);
  q.Ajoute(new CElement("x"));
  q.Ajoute(new CElement("y"));
  CElement* p = q.pPrend();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->m_sNom, "x");
  EXPECT_EQ(p->pSuivant(), static_cast<CZList*>(p));  // alone again
  // A virtual call through p works only if the queue shifted the address from the CZList part back
  // to the whole element.
  EXPECT_EQ(p->nGenre(), 1);
  delete p;
  delete q.pPrend();
  EXPECT_TRUE(q.bVide());
  EXPECT_EQ(m_journal, (std::vector<std::string>{"x", "y"}));
}

}  // namespace
}  // namespace vj
