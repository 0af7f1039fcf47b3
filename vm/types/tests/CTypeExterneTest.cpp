// External enumerations and combinations: the copy of a compiled type, item
// values of both kinds, the comparison for automatic modification, the
// identity hash, the walks for components, counting and the reflection
// object.
#include "vm/types/CTypeExterne.h"

#include <gtest/gtest.h>

#include <cstring>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "include/IObjetComposante.h"
#include "include/IVisiteurEnumerationCombinaisonVM.h"
#include "tests/support/FakeEnumerations.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/Octets.h"
#include "tests/support/ValeursAny.h"
#include "util/buffers/CVJBufferMark.h"
#include "vm/classes/CManagerTypeExterne.h"
#include "util/strings/CXYString.h"
#include "vm/objects/CObjetDefinitionType.h"
#include "vm/types/CObjetCombinaison.h"

namespace vj {
namespace {

using test::Hex;
using test::Option;
using test::STRef;
using test::Valeur;

// Holds an external type's reference for a scope.
template <class T>
struct CTient {
  // Takes over a reference instead of adding one, so the type must have one counted for this
  // holder by the end of the scope.
  explicit CTient(T* p) : p(p) {}
  ~CTient() {
    if (p != nullptr) p->vRelease();
  }
  T* operator->() const { return p; }
  T* p;
};

class TypeExterneTest : public test::CTestAllocateurCompte {
 protected:
  void TearDown() override {
    // The element was made with a pointer to the manager, so it goes first. Both go before the
    // base's TearDown, as members would otherwise live until after it.
    m_pclElement.reset();
    m_pclGest.reset();
    CTestAllocateurCompte::TearDown();
  }
  // A combination of n options O0 ... On-1 read from its description.
  static CCombinaisonExterne* pclCombinaison(const wchar_t* pszNom, std::vector<std::wstring> noms) {
    auto* pcl = new CCombinaisonExterne(pszNom);
    // A new external type counts no reference; this first one belongs to the caller, which hands
    // it to a CTient.
    pcl->vAddRef();
    for (std::size_t i = 0; i < noms.size(); ++i) {
      // The first number of a reference is -1 for an external type's own members, and the second
      // is the position in the order of declaration.
      pcl->DeclareMembre(Option(noms[i].c_str(), STRef{-1, static_cast<i32>(i)}));
    }
    // Turns the declared members into the table of options that the item functions work on, so it
    // comes after the last declaration. It is an EXPECT because an ASSERT cannot be used in a
    // function that returns a value.
    EXPECT_TRUE(pcl->bConstruitOptionReelle());
    return pcl;
  }
  static CEnumerationExterne* pclEnumeration(const wchar_t* pszNom, std::vector<std::wstring> noms) {
    auto* pcl = new CEnumerationExterne(pszNom);
    pcl->vAddRef();
    for (std::size_t i = 0; i < noms.size(); ++i) {
      pcl->DeclareMembre(Valeur(noms[i].c_str(), STRef{-1, static_cast<i32>(i)}));
    }
    EXPECT_TRUE(pcl->bConstruitValeurReelle());
    return pcl;
  }
  static std::wstring Texte(const CObjetCombinaison* p) {
    CXYString<wchar_t> s;
    // The names come out in the order of the type's options, not in the order in which they were
    // given.
    CCombinaisonExecCommun::__s_ConstruitChaine(p, s, L"+", L"");
    return s.pszGet();
  }

  // Must stay declared before m_pclElement, whose initializer reads this pointer.
  std::unique_ptr<CGestPOOExec> m_pclGest = std::make_unique<CGestPOOExec>(nullptr);
  std::unique_ptr<test::CElementTest> m_pclElement = std::make_unique<test::CElementTest>(m_pclGest.get());
  // Shared by all the calls of a test: it keeps the last error until another replaces it or RAZ
  // clears it.
  CXError m_clErreur{&gstMyModuleInfo0};
};

TEST_F(TypeExterneTest, CombinationItems) {
  CTient<CCombinaisonExterne> c(pclCombinaison(L"Neuf", {L"O0", L"O1", L"O2", L"O3", L"O4", L"O5", L"O6", L"O7", L"O8"}));
  // One bit for each option: nine options pass the eight bits of one byte, so the item takes two.
  EXPECT_EQ(c->vnGetTailleValeurQB(), 2u);
  EXPECT_EQ(c->vnGetVersionICombinaisonVM(), 3);
  // Filled with ones to show that the text replaces the whole item and does not just add bits to
  // it.
  unsigned char aby[2] = {0xFF, 0xFF};
  ASSERT_TRUE(c->vbChaineVersValeurQB(L"O8+o1", aby, 2, &m_clErreur));
  // Option 1 is bit 1 of the first byte (02) and option 8 is bit 0 of the second (01). The name o1
  // was found without regard to case.
  EXPECT_EQ(Hex(aby, 2), "02 01");
  CAny cl;
  ASSERT_TRUE(c->vbValeurQBVersAny(aby, 2, cl, &m_clErreur));
  EXPECT_EQ(cl.nGetType(), 136);
  EXPECT_EQ(Texte(CObjetCombinaison::s_pclDepuisAny(cl)), L"O1+O8");
  // Written back from the dynamic value.
  unsigned char aby2[2] = {0x55, 0x55};
  ASSERT_TRUE(c->vbAnyVersValeurQB(cl, aby2, 2, &m_clErreur));
  EXPECT_EQ(Hex(aby2, 2), "02 01");
  // All clear: a null value.
  const unsigned char abyVide[2] = {0, 0};
  ASSERT_TRUE(c->vbValeurQBVersAny(abyVide, 2, cl, &m_clErreur));
  EXPECT_EQ(cl.nGetType(), 136);
  EXPECT_EQ(CObjetCombinaison::s_pclDepuisAny(cl), nullptr);
  // A null 136 and an empty value write a cleared item.
  CAny clNull;
  CObjetCombinaison::s_SetAny(clNull, nullptr);
  clNull.SetNull(true);
  ASSERT_TRUE(c->vbAnyVersValeurQB(clNull, aby2, 2, &m_clErreur));
  EXPECT_EQ(Hex(aby2, 2), "00 00");
  // Set to something other than zero again, otherwise the check after the empty value would pass
  // on what the previous call had left.
  aby2[0] = 9;
  ASSERT_TRUE(c->vbAnyVersValeurQB(CAny(), aby2, 2, &m_clErreur));
  EXPECT_EQ(Hex(aby2, 2), "00 00");
  // A string is a conversion failure at place 149.
  EXPECT_FALSE(c->vbAnyVersValeurQB(test::AnyTexte(CXYString<wchar_t>(L"O1")), aby2, 2, &m_clErreur));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1019u);
  EXPECT_NE(std::wstring(m_clErreur.pszGetUserMessage()).find(L"149"), std::wstring::npos);
  // An unknown name: 1189, the bits before it stay.
  EXPECT_FALSE(c->vbChaineVersValeurQB(L"O2,Q,O3", aby, 2, &m_clErreur));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1189u);
  EXPECT_EQ(Hex(aby, 2), "04 00");
  ASSERT_TRUE(c->vbChaineVersValeurQB(L"", aby, 2, &m_clErreur));
  EXPECT_EQ(Hex(aby, 2), "00 00");
  // An item smaller than the item size is refused, nothing written.
  m_clErreur.RAZ();
  aby[0] = 0x77;
  EXPECT_FALSE(c->vbChaineVersValeurQB(L"O0", aby, 1, &m_clErreur));
  EXPECT_FALSE(c->vbValeurQBVersAny(aby, 1, cl, &m_clErreur));
  EXPECT_FALSE(c->vbAnyVersValeurQB(cl, aby, 1, &m_clErreur));
  EXPECT_EQ(aby[0], 0x77);
  EXPECT_NE(std::wstring(m_clErreur.pszGetDebugMessage()).find(L"149"), std::wstring::npos);
}

TEST_F(TypeExterneTest, SixtyFourOptionsAtTheirWidest) {
  // Options O0 ... O63 valued 2^0 ... 2^63 (8-byte integers): the item
  // fills its 8 bytes, the top option is the top bit of the last byte.
  auto* pcl = new CCombinaisonExterne(L"Large");
  pcl->vAddRef();
  CTient<CCombinaisonExterne> c(pcl);
  std::wstring sTous;
  for (int i = 0; i < 64; ++i) {
    const std::wstring s = L"O" + std::to_wstring(i);
    // The value is computed on 64 bits: the shift reaches 63, which a plain int could not hold.
    pcl->DeclareMembre(Option(s.c_str(), STRef{-1, i}, test::AnyEntier(9, 1ull << i)));
    sTous += (i != 0 ? L"+" : L"") + s;
  }
  ASSERT_TRUE(pcl->bConstruitOptionReelle());
  EXPECT_EQ(c->vnGetTailleValeurQB(), 8u);
  unsigned char aby[8] = {};
  ASSERT_TRUE(c->vbChaineVersValeurQB(sTous.c_str(), aby, 8, &m_clErreur));
  EXPECT_EQ(Hex(aby, 8), "FF FF FF FF FF FF FF FF");
  CAny cl;
  ASSERT_TRUE(c->vbValeurQBVersAny(aby, 8, cl, &m_clErreur));
  ASSERT_NE(CObjetCombinaison::s_pclDepuisAny(cl), nullptr);
  EXPECT_EQ(CObjetCombinaison::s_pclDepuisAny(cl)->nGetNbOption(), 64);
  ASSERT_TRUE(c->vbChaineVersValeurQB(L"O63,O0", aby, 8, &m_clErreur));
  // Option 0 is bit 0 of the first byte (01) and option 63 is bit 7 of the eighth (80), whatever
  // the order of the names in the text.
  EXPECT_EQ(Hex(aby, 8), "01 00 00 00 00 00 00 80");
  ASSERT_TRUE(c->vbValeurQBVersAny(aby, 8, cl, &m_clErreur));
  EXPECT_EQ(Texte(CObjetCombinaison::s_pclDepuisAny(cl)), L"O0+O63");

  // From integers: the top bit alone, every bit (-1), and the 32-bit -1,
  // sign-extended to every bit too.
  struct Cas {
    CAny clEntier;
    int nOptions;
    const char* pszItem;
  };
  // The last row is the counterpart of the 32-bit -1: 0x80000001 under type 4 is not
  // sign-extended, so it gives only options 0 and 31, that is 01 in the first byte and 80 in the
  // fourth.
  const Cas cas[] = {
      {test::AnyEntier(9, 0x8000000000000000ull), 1, "00 00 00 00 00 00 00 80"},
      {test::AnyEntier(9, ~0ull), 64, "FF FF FF FF FF FF FF FF"},
      {test::AnyEntier32(-1), 64, "FF FF FF FF FF FF FF FF"},
      {test::AnyEntier(4, 0x80000001ull), 2, "01 00 00 80 00 00 00 00"},
  };
  for (const Cas& k : cas) {
    CManipuleCombinaison clValeur(c->pclDepuisValeur(k.clEntier, &m_clErreur));
    // A conversion that fails gives a null value, so the test must stop here before the options
    // are counted.
    ASSERT_NE(clValeur.pclGet(), nullptr) << k.pszItem;
    EXPECT_EQ(clValeur.pclGet()->nGetNbOption(), k.nOptions) << k.pszItem;
    unsigned char abyItem[8] = {};
    ASSERT_TRUE(c->bValeurKLVersValeurQB(clValeur.pclGet(), abyItem, &m_clErreur));
    EXPECT_EQ(Hex(abyItem, 8), k.pszItem);
  }

  // A 65th name the type does not have: 1189 with the name and the type,
  // the bits of the 64 before it set.
  m_clErreur.RAZ();
  // Cleared so that the eight FF read at the end can only come from the 64 names handled before
  // the unknown one.
  std::memset(aby, 0, sizeof aby);
  EXPECT_FALSE(c->vbChaineVersValeurQB((sTous + L"+O64").c_str(), aby, 8, &m_clErreur));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1189u);
  const std::wstring sMessage = m_clErreur.pszGetUserMessage();
  EXPECT_NE(sMessage.find(L"O64"), std::wstring::npos) << sMessage;
  EXPECT_NE(sMessage.find(L"Large"), std::wstring::npos) << sMessage;
  EXPECT_EQ(Hex(aby, 8), "FF FF FF FF FF FF FF FF");
}

TEST_F(TypeExterneTest, CombinationItemsOfOtherTypesAndExclusions) {
  // Declared before the types so that it is destroyed after them: their last release is reported
  // to the manager.
  test::CEspionManagerTypeExterne manager;
  CTient<CCombinaisonExterne> c(pclCombinaison(L"Style", {L"A", L"B", L"C"}));
  // The same name but other positions: C is 0 and A is 1 here, against 2 and 0 in the first type.
  CTient<CCombinaisonExterne> d(pclCombinaison(L"Style", {L"C", L"A"}));
  CManipuleCombinaison cl(d->pclDepuisChaine(CXYString<wchar_t>(L"C+A"), 0, nullptr));
  unsigned char aby[1] = {0};
  ASSERT_TRUE(c->bValeurKLVersValeurQB(cl.pclGet(), aby, &m_clErreur));
  // Options are matched by name. Copying the bits of the other type would give 03, while A is bit
  // 0 and C is bit 2 here, which makes 05.
  EXPECT_EQ(aby[0], 0x05);
  ASSERT_TRUE(c->bValeurKLVersValeurQB(nullptr, aby, &m_clErreur));
  EXPECT_EQ(aby[0], 0x00);
  // An option without counterpart.
  CTient<CCombinaisonExterne> e(pclCombinaison(L"Style", {L"Z"}));
  CManipuleCombinaison clZ(e->pclDepuisChaine(CXYString<wchar_t>(L"Z"), 0, nullptr));
  EXPECT_FALSE(c->bValeurKLVersValeurQB(clZ.pclGet(), aby, &m_clErreur));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1189u);
  // Exclusive options in an item.
  c->AjouteExclusion(STRef{-1, 0}, STRef{-1, 2});
  aby[0] = 0x05;
  CManipuleCombinaison clLu;
  EXPECT_FALSE(c->bValeurQBVersValeurKL(aby, clLu, &m_clErreur));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1191u);
}

TEST_F(TypeExterneTest, ComparisonForAutomaticModification) {
  test::CEspionManagerTypeExterne manager;
  CTient<CCombinaisonExterne> c(pclCombinaison(L"Style", {L"A", L"B"}));
  CTient<CCombinaisonExterne> copie(pclCombinaison(L"Autre", {L"A", L"B"}));
  CTient<CCombinaisonExterne> insere(pclCombinaison(L"Style", {L"X", L"A", L"B"}));
  // 0 is the same type, 1 another type with the same options, 2 options that differ.
  EXPECT_EQ(c->veComparePourModifAuto(c.p, &m_clErreur), 0);
  EXPECT_EQ(c->veComparePourModifAuto(copie.p, &m_clErreur), 1);  // names of the types not compared
  EXPECT_EQ(c->veComparePourModifAuto(insere.p, &m_clErreur), 2);
  EXPECT_TRUE(c->vbIdentique(c.p));
  EXPECT_FALSE(c->vbIdentique(copie.p));
  EXPECT_FALSE(c->vbCompatible(copie.p));  // the type names differ
  // The same type name is enough here, even though the inserted option moves A and B to other
  // positions.
  EXPECT_TRUE(c->vbCompatible(insere.p));

  CTient<CEnumerationExterne> e(pclEnumeration(L"Sens", {L"Haut", L"Bas"}));
  CTient<CEnumerationExterne> f(pclEnumeration(L"Sens", {L"Haut", L"Bas"}));
  // The same values in another order count as a change (2), since the database keeps positions and
  // not names.
  CTient<CEnumerationExterne> g(pclEnumeration(L"Sens", {L"Bas", L"Haut"}));
  CTient<CEnumerationExterne> h(pclEnumeration(L"Autre", {L"Haut", L"Bas"}));
  EXPECT_EQ(e->veComparePourModifAuto(e.p, &m_clErreur), 0);
  EXPECT_EQ(e->veComparePourModifAuto(f.p, &m_clErreur), 1);
  EXPECT_EQ(e->veComparePourModifAuto(g.p, &m_clErreur), 2);
  // Unlike combinations, enumerations do compare their names: another name gives 3 and sets an
  // error.
  EXPECT_EQ(e->veComparePourModifAuto(h.p, &m_clErreur), 3);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1021u);
  EXPECT_TRUE(e->vbCompatible(g.p));
  EXPECT_FALSE(e->vbCompatible(h.p));
}

TEST_F(TypeExterneTest, EnumerationDatabaseValues) {
  test::CEspionManagerTypeExterne manager;
  CTient<CEnumerationExterne> e(pclEnumeration(L"Sens", {L"Haut", L"Bas", L"Gauche"}));
  // An alias of value 1. It brings no number of its own, so 3 is still out of range further down.
  e->DeclareMembre(Valeur(L"Dessous", STRef{-1, 3}, STRef{-1, 1}));
  unsigned int n = 99;
  // The name is found without regard to case, and what is written is its position, 2.
  ASSERT_TRUE(e->vbChaineVersValeurQB(L"gauche", &n, &m_clErreur));
  EXPECT_EQ(n, 2u);
  // An empty text is not an error: it gives the first value, as an empty dynamic value does below.
  ASSERT_TRUE(e->vbChaineVersValeurQB(L"", &n, &m_clErreur));
  EXPECT_EQ(n, 0u);
  EXPECT_FALSE(e->vbChaineVersValeurQB(L"Droite", &n, &m_clErreur));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1187u);
  CAny cl;
  const unsigned int nBas = 1;
  ASSERT_TRUE(e->vbValeurQBVersAny(&nBas, cl, &m_clErreur));
  EXPECT_EQ(cl.nGetType(), 135);
  EXPECT_STREQ(CValeurEnumerationExec::s_pclDepuisAny(cl)->pszGetNom(), L"Bas");
  n = 99;
  ASSERT_TRUE(e->vbAnyVersValeurQB(cl, &n, &m_clErreur));
  EXPECT_EQ(n, 1u);
  // Out of range: the count, and a value with its top bit set.
  for (unsigned int nMauvais : {3u, 0x80000001u}) {
    m_clErreur.RAZ();
    EXPECT_FALSE(e->vbValeurQBVersAny(&nMauvais, cl, &m_clErreur)) << nMauvais;
    EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1207u);
    EXPECT_NE(std::wstring(m_clErreur.pszGetUserMessage()).find(L"Sens"), std::wstring::npos);
  }
  // An empty value gives the first value; another type fails at place 147.
  ASSERT_TRUE(e->vbAnyVersValeurQB(CAny(), &n, &m_clErreur));
  EXPECT_EQ(n, 0u);
  // An integer is refused even though 1 would be a valid position: only a value of an enumeration,
  // or an empty one, is converted.
  EXPECT_FALSE(e->vbAnyVersValeurQB(test::AnyEntier(8, 1), &n, &m_clErreur));
  EXPECT_NE(std::wstring(m_clErreur.pszGetUserMessage()).find(L"147"), std::wstring::npos);
  ASSERT_TRUE(e->vbChaineVersAny(L"BAS", cl, &m_clErreur));
  EXPECT_EQ(CValeurEnumerationExec::s_pclDepuisAny(cl)->nGetIndice(), 1);
  // A value of another enumeration, related by name.
  CTient<CEnumerationExterne> f(pclEnumeration(L"Sens", {L"Gauche", L"Haut"}));
  ASSERT_TRUE(e->bValeurKLVersValeurQB(f->pclGetValeurTable(0), &n, &m_clErreur));
  // The value is number 0 in its own type and is written as 2, the position that Gauche has in
  // this one.
  EXPECT_EQ(n, 2u);
  // With no place to write, the call still looks for the counterpart and reports whether there is
  // one.
  ASSERT_TRUE(e->bValeurKLVersValeurQB(f->pclGetValeurTable(0), nullptr, &m_clErreur));
  CTient<CEnumerationExterne> g(pclEnumeration(L"Sens", {L"Nord"}));
  EXPECT_FALSE(e->bValeurKLVersValeurQB(g->pclGetValeurTable(0), &n, &m_clErreur));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1187u);
}

TEST_F(TypeExterneTest, CopiesOfCompiledTypes) {
  test::CEspionManagerTypeExterne manager;
  // The order of these calls gives the first number of the references below: 0 for Projet.Style, 1
  // for Base and, later, 2 for Jour. Moving a call would make the references point to another
  // type.
  m_pclElement->nAjouteLienCombinaison(L"Projet.Style", {});
  m_pclElement->nAjouteLienCombinaison(L"Base", {});
  CCombinaisonExec* b = test::pclDeclare(*m_pclGest, new CCombinaisonExec(L"Base", m_pclElement->clElement()));
  b->DeclareMembre(Option(L"A", STRef{1, 0}, test::AnyEntier(8, 1)));
  CCombinaisonExec* c = test::pclDeclare(*m_pclGest, new CCombinaisonExec(L"Projet.Style", m_pclElement->clElement()));
  c->AjouteExtension(1);
  c->DeclareMembre(Option(L"B", STRef{0, 0}, test::AnyEntier(8, 2)));
  c->DeclareMembre(Option(L"C", STRef{0, 1}, test::AnyEntier(8, 4)));
  // The composite joins B and C (2 + 4 = 6). Its third reference, position 9, names no option,
  // which lets the test see it dropped.
  c->DeclareMembre(Option(L"BC", STRef{0, 2}, test::AnyEntier(8, 6), {STRef{0, 0}, STRef{0, 1}, STRef{0, 9}}));
  c->AjouteExclusion(STRef{0, 0}, STRef{0, 1});
  // Position 7 does not exist either, so one exclusion of the two is left in the copy.
  c->AjouteExclusion(STRef{0, 0}, STRef{0, 7});
  ASSERT_TRUE(c->bConstruitOptionReelle());
  CTient<CCombinaisonExterne> x(CManagerTypeExterne::s_pclGetCombinaisonExterne(c));
  ASSERT_NE(x.p, nullptr);
  // The external form keeps only the last part of the full name.
  EXPECT_STREQ(x->vpszGetNom(), L"Style");
  // The inherited option comes first: A is 0, B is 1, C is 2 and BC is 3. This is why the included
  // options, 0 and 1 in the source, become 1 and 2 below.
  ASSERT_EQ(x->nGetNbOption(), 4);
  EXPECT_EQ(x->nGetNbElementDirect(), 3);
  const COptionCombinaisonExec* bc = x->pclGetOptionTable(3);
  EXPECT_STREQ(bc->pszGetNom(), L"BC");
  // A composite has no bit of its own, hence -1, and it is not counted among the three direct
  // options.
  EXPECT_EQ(bc->nGetIndice(), -1);
  // The composite's included options renumbered; one without counterpart
  // dropped; no associated value.
  ASSERT_EQ(bc->pclGetMembre()->nGetNbInclus(), 2);
  EXPECT_EQ(bc->pclGetMembre()->stGetInclus(0), (STRef{-1, 1}));
  EXPECT_EQ(bc->pclGetMembre()->stGetInclus(1), (STRef{-1, 2}));
  EXPECT_EQ(bc->pclGetMembre()->clGetValeur().nGetTypeCode(), 0);
  EXPECT_EQ(x->pclGetOptionTable(0)->pclGetMembre()->clGetValeur().nGetTypeCode(), 8);
  EXPECT_EQ(x->clGetExclusions().nGetNbElement(), 1);
  EXPECT_TRUE(x->bExclusif(STRef{-1, 1}, STRef{-1, 2}));
  // The copy round-trips through its written form.
  CVJBufferMark buffer;
  x->vSerialiseTypeExterne(buffer);
  buffer.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  u32 nLongueur = 0, nGenre = 0;
  // The section starts with its length, its kind and its name. The reader takes these three
  // itself, as it needs the kind and the name to create the right object; vDeserialiseTypeExterne
  // goes on from there.
  buffer >> nLongueur >> nGenre;
  EXPECT_EQ(nGenre, 2u);
  CTString clNom;
  ASSERT_TRUE(buffer.bReadString(clNom, CVJBuffer::MTS_LECTURE, 1252));
  EXPECT_STREQ(clNom.pszGet(), L"Style");
  auto* pclLu = new CCombinaisonExterne(clNom.pszGet());
  CTient<CCombinaisonExterne> lu(pclLu);
  // The holder above takes no reference, so the one it will release has to be counted here.
  pclLu->vAddRef();
  ASSERT_TRUE(pclLu->vDeserialiseTypeExterne(buffer));
  // The whole section must be consumed, or whatever follows it in a block would be read from the
  // wrong place.
  EXPECT_EQ(buffer.dwGetOffset(), buffer.dwGetSize());
  // The reread type computes its hash from its own written form, so the match shows that writing,
  // reading and writing again loses nothing.
  EXPECT_TRUE(pclLu->vbCorrespond(x->vGetHash(), L"style", CBaseTypeUtilisateur::TYPE_COMBINAISON));

  // Enumerations: values and aliases.
  m_pclElement->nAjouteLienEnumeration(L"Jour", {});
  CEnumerationExec* e = test::pclDeclare(*m_pclGest, new CEnumerationExec(L"Jour", m_pclElement->clElement()));
  e->DeclareMembre(Valeur(L"Lundi", STRef{2, 0}, STRef{}, test::AnyEntier(8, 1)));
  e->DeclareMembre(Valeur(L"Mardi", STRef{2, 1}));
  // The second reference is the value that the alias names: Premier stands for Lundi.
  e->DeclareMembre(Valeur(L"Premier", STRef{2, 2}, STRef{2, 0}));
  ASSERT_TRUE(e->bConstruitValeurReelle());
  CTient<CEnumerationExterne> ex(CManagerTypeExterne::s_pclGetEnumerationExterne(e));
  ASSERT_EQ(ex->nGetNbValeur(), 3);
  EXPECT_EQ(ex->nGetNbElementDirect(), 2);
  EXPECT_STREQ(ex->pclGetValeurTable(2)->pszGetNom(), L"Premier");
  EXPECT_EQ(ex->pclGetValeurTable(2)->nGetIndice(), 0);
  // The alias appears in the table under its own name, but shares the number and the member of the
  // value it names. It therefore adds to the count of values (3) and not to that of direct
  // elements (2).
  EXPECT_EQ(ex->pclGetValeurTable(2)->pclGetMembre(), ex->pclGetValeurTable(0)->pclGetMembre());
  // Its description holds the alias with a reference to the value it names.
  ASSERT_EQ(ex->nGetNbMembre(), 3);
  EXPECT_EQ(static_cast<CValeurEnumerationUnique*>(ex->pclGetMembre(2))->stGetAlias(), (STRef{-1, 0}));
  CVJBufferMark b2;
  ex->vSerialiseTypeExterne(b2);
  b2.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  b2 >> nLongueur >> nGenre;
  EXPECT_EQ(nGenre, 1u);
  ASSERT_TRUE(b2.bReadString(clNom, CVJBuffer::MTS_LECTURE, 1252));
  auto* pclEnum = new CEnumerationExterne(clNom.pszGet());
  CTient<CEnumerationExterne> eLu(pclEnum);
  pclEnum->vAddRef();
  ASSERT_TRUE(pclEnum->vDeserialiseTypeExterne(b2));
  EXPECT_EQ(pclEnum->nGetNbValeur(), 3);
  // 1 and not 0: the content is the same but the object is another one.
  EXPECT_EQ(pclEnum->veComparePourModifAuto(ex.p, &m_clErreur), 1);
}

TEST_F(TypeExterneTest, IdentityHash) {
  CTient<CCombinaisonExterne> a(pclCombinaison(L"Style", {L"Gras", L"Fin"}));
  CTient<CCombinaisonExterne> b(pclCombinaison(L"Style", {L"Gras", L"Fin"}));
  CTient<CCombinaisonExterne> c(pclCombinaison(L"Style", {L"Gras", L"Fine"}));
  // No hash is computed when a type is built; it waits for the first writing or the first
  // comparison that needs it.
  EXPECT_EQ(a->vGetHash().bValide, 0);
  // The hash of a type that has none yet: only its own kind and name.
  EXPECT_FALSE(a->vbCorrespond(CHash256{}, L"Style", CBaseTypeUtilisateur::TYPE_ENUMERATION));
  EXPECT_FALSE(a->vbCorrespond(CHash256{}, L"Autre", CBaseTypeUtilisateur::TYPE_COMBINAISON));
  // The kind and the name are checked first, so a mismatch there costs no computation and leaves
  // the type without a hash.
  EXPECT_EQ(a->vGetHash().bValide, 0);
  CVJBufferMark buffer;
  a->vSerialiseTypeExterne(buffer);
  const CHash256 stA = a->vGetHash();
  ASSERT_EQ(stA.bValide, 1);
  // The hash is that of the whole section, seeded with its length.
  CHash256 st;
  ASSERT_TRUE(CTypeExterne::s_bCalculeHash(buffer, 0, st));
  EXPECT_TRUE(CHash256::s_bEgaux(st, stA));
  // Equal written forms, equal hashes; a renamed option, another.
  EXPECT_TRUE(b->vbCorrespond(stA, L"STYLE", CBaseTypeUtilisateur::TYPE_COMBINAISON));
  EXPECT_FALSE(c->vbCorrespond(stA, L"Style", CBaseTypeUtilisateur::TYPE_COMBINAISON));
  EXPECT_FALSE(CHash256::s_bEgaux(c->vGetHash(), stA));
  // Once computed, a later writing keeps it.
  static_cast<COptionCombinaisonUnique*>(a->pclGetMembre(0))->SetNom(L"Autre");
  CVJBufferMark buffer2;
  a->vSerialiseTypeExterne(buffer2);
  EXPECT_TRUE(CHash256::s_bEgaux(a->vGetHash(), stA));
  EXPECT_NE(Hex(buffer.pGetBuffer(), buffer.dwGetSize()), Hex(buffer2.pGetBuffer(), buffer2.dwGetSize()));
  // A section that is not whole has no hash.
  EXPECT_FALSE(CTypeExterne::s_bCalculeHash(buffer, 4, st));
  buffer.SetSize(10);
  EXPECT_FALSE(CTypeExterne::s_bCalculeHash(buffer, 0, st));

  // Threads asking for the hash of a type that has none yet agree.
  CTient<CCombinaisonExterne> d(pclCombinaison(L"Style", {L"Gras", L"Fin"}));
  std::vector<std::thread> threads;
  bool abCorrespond[6] = {};
  // The reference names an element of the array, which outlives the loop. Each thread thus writes
  // its own element, and they are read only after the joins.
  for (bool& b : abCorrespond) {
    threads.emplace_back([&] { b = d->vbCorrespond(stA, L"Style", CBaseTypeUtilisateur::TYPE_COMBINAISON); });
  }
  for (std::thread& t : threads) t.join();
  for (bool b : abCorrespond) EXPECT_TRUE(b);

  CTient<CEnumerationExterne> e(pclEnumeration(L"Sens", {L"Haut"}));
  CTient<CEnumerationExterne> f(pclEnumeration(L"Sens", {L"Haut"}));
  CVJBufferMark b3;
  e->vSerialiseTypeExterne(b3);
  EXPECT_TRUE(f->vbCorrespond(e->vGetHash(), L"sens", CBaseTypeUtilisateur::TYPE_ENUMERATION));
  EXPECT_FALSE(CHash256::s_bEgaux(e->vGetHash(), a->vGetHash()));
}

// One thread makes and drops the external form of a compiled enumeration
// while another loads a block holding the same type: the load finds the
// form in the process's table while its last reference goes, and must then
// make its own rather than keep the leaving one (the sanitizer sees a type
// used after its end).
TEST_F(TypeExterneTest, ALoadRacingTheLastReleaseNeverKeepsTheLeavingType) {
  m_pclElement->nAjouteLienEnumeration(L"Sens", {});
  CEnumerationExec* e = test::pclDeclare(*m_pclGest, new CEnumerationExec(L"Sens", m_pclElement->clElement()));
  e->DeclareMembre(Valeur(L"Haut", STRef{0, 0}));
  e->DeclareMembre(Valeur(L"Bas", STRef{0, 1}));
  ASSERT_TRUE(e->bConstruitValeurReelle());
  CVJBufferMark clBloc;
  {
    auto* pclListe = new CManagerTypeExterne();
    CEnumerationExterne* x = CManagerTypeExterne::s_pclGetEnumerationExterne(e);
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(pclListe->vnAjouteEnumeration(x), 0);
    // The list still writes the enumeration after the test has given up its reference, so the
    // saved block is complete without it.
    x->vRelease();
    pclListe->vSauve(&clBloc);
    pclListe->vRelease();
  }
  // The moment between the last release and the removal from the table is short, so it takes many
  // rounds to meet it.
  constexpr int kTOURS = 20000;
  // Both threads count their failures here, and the check is made once they have ended.
  std::atomic<int> nEchecs{0};
  std::thread clFormes([&] {
    for (int i = 0; i < kTOURS; ++i) {
      CEnumerationExterne* x = CManagerTypeExterne::s_pclGetEnumerationExterne(e);
      // The form may be new or come from the table; either way it must be whole, with its two
      // values.
      if (x == nullptr || x->nGetNbValeur() != 2) ++nEchecs;
      if (x != nullptr) x->vRelease();
    }
  });
  std::thread clChargements([&] {
    for (int i = 0; i < kTOURS; ++i) {
      // Each round reads through a buffer of its own, since reading moves the position.
      CVJBufferMark b;
      b.Set(clBloc.pGetBuffer(), clBloc.dwGetSize());
      b.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
      auto* pclListe = new CManagerTypeExterne();
      CXError clErreur(&gstMyModuleInfo0);
      // A load that fails gives a null pointer and is counted as a failure below. The enumeration
      // obtained carries a reference, released apart from the list's.
      IEnumerationVM* pi = pclListe->vbCharge(&b, &clErreur) ? pclListe->vpiGetEnumeration(0) : nullptr;
      auto* pclType = dynamic_cast<CEnumerationExterne*>(pi);
      if (pclType == nullptr || pclType->nGetNbValeur() != 2) ++nEchecs;
      if (pi != nullptr) pi->vRelease();
      pclListe->vRelease();
    }
  });
  clFormes.join();
  clChargements.join();
  EXPECT_EQ(nEchecs.load(), 0);
}

class CVisiteurTest final : public IVisiteurEnumerationCombinaisonVM {
 public:
  int veVisite(const wchar_t* pszNom, const wchar_t* pszTexte, const CAny* pclValeur) override {
    s += pszNom + std::wstring(L"/") + pszTexte + L"/" + (pclValeur != nullptr ? std::to_wstring(pclValeur->nGetTypeCode()) : L"-") + L" ";
    // Returns 1 to go on and 0 to stop at visit number nArret: with nArret at 1 the first visit
    // already gives 0.
    return ++n < nArret ? 1 : 0;
  }
  std::wstring s;
  int n = 0;
  int nArret = 100;
};

TEST_F(TypeExterneTest, WalksForComponents) {
  CTient<CCombinaisonExterne> c(pclCombinaison(L"Style", {L"A", L"B"}));
  c->DeclareMembre(Option(L"AB", STRef{-1, 2}, CAny(), {STRef{-1, 0}, STRef{-1, 1}}));
  CCombinaisonExterne* pcl = c.p;
  CTient<CCombinaisonExterne> d(pclCombinaison(L"Style", {L"A", L"B"}));
  // The direct option's value, once built, is its text.
  CManipuleCombinaison cl(d->pclGetOptionTable(0)->pclGetObjetCombinaison(m_pclElement->clLinker(), nullptr));
  CVisiteurTest v;
  EXPECT_EQ(d->veParcoursOption(&v), 1);
  EXPECT_EQ(v.s, L"A/A/0 B//0 ");
  // The value an option keeps counts on its own type: the end drops it.
  cl.Vide();
  d->vTermine();
  CVisiteurTest arret;
  arret.nArret = 1;
  // The walk passes the visitor's refusal on as its own result, and the second option is not
  // visited.
  EXPECT_EQ(pcl->veParcoursOption(&arret), 0);
  EXPECT_EQ(arret.n, 1);

  CTient<CEnumerationExterne> e(pclEnumeration(L"Sens", {L"Haut", L"Bas"}));
  CVisiteurTest ve;
  EXPECT_EQ(e->veParcoursValeur(&ve), 1);
  // Enumeration values have their text at once, with nothing to build beforehand.
  EXPECT_EQ(ve.s, L"Haut/Haut/0 Bas/Bas/0 ");
}

TEST_F(TypeExterneTest, LastReleaseLeavesTheManager) {
  test::CEspionManagerTypeExterne manager;
  auto* pcl = new CCombinaisonExterne(L"Seul");
  EXPECT_EQ(pcl->vAddRef(), 1);
  EXPECT_EQ(pcl->vAddRef(), 2);
  EXPECT_EQ(pcl->vRelease(), 1);
  EXPECT_EQ(manager.m_nSupprimes, 0);
  // The manager is told only when the count reaches 0, and once. The pointer must not be used
  // after this line.
  EXPECT_EQ(pcl->vRelease(), 0);
  EXPECT_EQ(manager.m_nSupprimes, 1);
}

TEST_F(TypeExterneTest, ReflectionObjectMadeOnceAndDetached) {
  CTient<CCombinaisonExterne> c(pclCombinaison(L"Style", {L"A"}));
  IObjetComposante* pi = c->vpiAlloueDefinitionType();
  ASSERT_NE(pi, nullptr);
  EXPECT_EQ(c->vpiAlloueDefinitionType(), pi);
  auto* pclObjet = dynamic_cast<CObjetDefinitionType*>(pi);
  ASSERT_NE(pclObjet, nullptr);
  // Reads the count by taking a reference and giving it back: the value after vAddRef, less the
  // one just added.
  const auto nReferences = [pclObjet] {
    const int n = pclObjet->vAddRef() - 1;
    pclObjet->vRelease();
    return n;
  };
  EXPECT_EQ(nReferences(), 3);  // the type's and two callers'
  ICDefinitionType* piDefinition = pclObjet->vpiGetDefinition();
  EXPECT_EQ(piDefinition, static_cast<ICDefinitionType*>(c.p));
  // The definition was handed out with a reference on the type, which has to go back or the type
  // would not end with its holder.
  if (piDefinition != nullptr) piDefinition->vReleaseType();
  EXPECT_STREQ(pclObjet->vpszGetNomObjet(), L"Style");
  // The kept object's base face, one reference for each who asks.
  IObjetBase* piBase1 = c->vpiGetObjetDefinition();
  IObjetBase* piBase2 = pclObjet->vpiGetObjetBase();
  EXPECT_EQ(piBase1, piBase2);
  // The three from before and one for each base face obtained.
  EXPECT_EQ(nReferences(), 5);
  piBase1->vRelease();
  piBase2->vRelease();
  pclObjet->vRelease();
  // The count is 2 by now, the type's and one caller's; the end of the type takes its own away and
  // cuts the link in both directions.
  c->vTermine();
  // Detached: it describes nothing, and the type's reference went.
  EXPECT_EQ(pclObjet->vpiGetDefinition(), nullptr);
  EXPECT_EQ(nReferences(), 1);
  // After its end the type does not make a new object, so a caller must be ready for null.
  EXPECT_EQ(c->vpiGetObjetDefinition(), nullptr);
  EXPECT_EQ(pclObjet->vRelease(), 0);
}

}  // namespace
}  // namespace vj
