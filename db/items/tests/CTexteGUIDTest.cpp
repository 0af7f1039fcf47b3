// An item's identifier text held in place reads as the std::string it
// replaced: each operation, on texts of every length about the place's
// (empty, short, exactly the place, one past it, long), from and to the
// place and a string of its own, gives what the same operation on a
// std::string gives, and a copied item keeps its identifier whole.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "db/items/CItem.h"
#include "db/items/CTexteGUID.h"
#include "tests/support/FakeStrMemAlloc.h"

namespace vj {

namespace {

constexpr std::size_t kPLACE = CTexteGUID::kCAPACITE;

std::string sDeLongueur(std::size_t n, char c) {
  std::string s;
  for (std::size_t i = 0; i < n; ++i) s += static_cast<char>(c + static_cast<char>(i % 16));
  return s;
}

// The text reads as the string: size, characters, conversion, comparisons.
testing::AssertionResult CommeLaChaine(const CTexteGUID& t, const std::string& s) {
  if (t.size() != s.size() || t.empty() != s.empty())
    return testing::AssertionFailure() << "size " << t.size() << " for " << s.size();
  if (std::string(t) != s || std::string(t.begin(), t.end()) != s) return testing::AssertionFailure() << "text";
  if (std::string(t.c_str(), t.size()) != s || t.c_str()[t.size()] != 0) return testing::AssertionFailure() << "c_str";
  for (std::size_t i = 0; i < s.size(); ++i)
    if (t[i] != s[i]) return testing::AssertionFailure() << "character " << i;
  if (!(t == s) || t != s) return testing::AssertionFailure() << "== string";
  if (s.find('\0') == std::string::npos && (!(t == s.c_str()) || t != s.c_str()))
    return testing::AssertionFailure() << "== C text";
  if (t == s + "x" || t == (s + "x").c_str()) return testing::AssertionFailure() << "== a longer text";
  return testing::AssertionSuccess();
}

const std::vector<std::size_t> gtabLongueurs = {0, 1, 7, kPLACE - 1, kPLACE, kPLACE + 1, 2 * kPLACE + 5, 200};

TEST(TexteGUID, EachOperationGivesWhatTheStringGives) {
  for (const std::size_t nAvant : gtabLongueurs) {
    for (const std::size_t n : gtabLongueurs) {
      SCOPED_TRACE(testing::Message() << nAvant << " then " << n);
      const std::string sAvant = sDeLongueur(nAvant, 'A');
      const std::string s = sDeLongueur(n, 'a');
      const std::vector<std::pair<const char*, std::function<void(CTexteGUID*, std::string*)>>> tabOperations = {
          {"= C text", [&](CTexteGUID* pt, std::string* ps) { *pt = s.c_str(), *ps = s.c_str(); }},
          {"= string", [&](CTexteGUID* pt, std::string* ps) { *pt = s, *ps = s; }},
          {"assign", [&](CTexteGUID* pt, std::string* ps) { pt->assign(s.data(), n), ps->assign(s.data(), n); }},
          {"= null", [&](CTexteGUID* pt, std::string* ps) { *pt = static_cast<const char*>(nullptr), ps->clear(); }},
          {"clear", [&](CTexteGUID* pt, std::string* ps) { pt->clear(), ps->clear(); }},
          {"copy",
           [&](CTexteGUID* pt, std::string* ps) {
             CTexteGUID t;
             t = s;
             *pt = t;
             *ps = s;
             EXPECT_TRUE(CommeLaChaine(t, s));  // the source stays
           }},
          {"copy made",
           [&](CTexteGUID* pt, std::string* ps) {
             const CTexteGUID t(*pt);
             EXPECT_TRUE(CommeLaChaine(t, *ps));
             EXPECT_TRUE(t == *pt);
           }},
          {"copy made after it",
           [&](CTexteGUID* pt, std::string* ps) {
             // Made from this text once it holds the new one (longer or
             // shorter than the one before, from a string of its own back to
             // the place), and from that copy again.
             *pt = s;
             *ps = s;
             const CTexteGUID t(*pt);
             EXPECT_TRUE(CommeLaChaine(t, s));
             const CTexteGUID t2(t);
             EXPECT_TRUE(CommeLaChaine(t2, s));
             EXPECT_TRUE(t2 == *pt);
           }},
          {"move",
           [&](CTexteGUID* pt, std::string* ps) {
             CTexteGUID t;
             t = s;
             *pt = std::move(t);
             *ps = s;
             EXPECT_TRUE(t.empty());
           }},
          {"its own part",
           [&](CTexteGUID* pt, std::string* ps) {
             // A part of the text itself, past its first character.
             const std::size_t nDebut = ps->empty() ? 0 : 1;
             pt->assign(pt->c_str() + nDebut, ps->size() - nDebut);
             *ps = ps->substr(nDebut);
           }},
          {"itself", [&](CTexteGUID* pt, std::string*) { *pt = *pt; }},
      };
      for (const auto& [pszOperation, Opere] : tabOperations) {
        SCOPED_TRACE(pszOperation);
        CTexteGUID t;
        t = sAvant;
        std::string sModele = sAvant;
        ASSERT_TRUE(CommeLaChaine(t, sModele));
        Opere(&t, &sModele);
        EXPECT_TRUE(CommeLaChaine(t, sModele));
        // Assigned again afterwards, the same.
        t = sAvant;
        EXPECT_TRUE(CommeLaChaine(t, sAvant));
      }
    }
  }
}

TEST(TexteGUID, TextsOfOneLengthCompareByTheirCharacters) {
  for (const std::size_t n : gtabLongueurs) {
    if (n == 0) continue;
    SCOPED_TRACE(n);
    std::string s = sDeLongueur(n, 'a');
    CTexteGUID a;
    CTexteGUID b;
    a = s;
    b = s;
    EXPECT_TRUE(a == b);
    s.back() = 'z';
    b = s;
    EXPECT_TRUE(a != b);
    EXPECT_FALSE(a == b);
    // A zero inside is a character like another.
    std::string sZero = sDeLongueur(n, 'a');
    sZero[0] = 0;
    b.assign(sZero.data(), sZero.size());
    EXPECT_EQ(b.size(), n);
    EXPECT_TRUE(b == sZero);
    EXPECT_TRUE(a != b);
  }
}

class TexteGUIDItem : public test::CTestAllocateurCompte {};

TEST_F(TexteGUIDItem, ACopiedItemKeepsItsIdentifierWhole) {
  for (const std::size_t n : gtabLongueurs) {
    SCOPED_TRACE(n);
    const std::string s = sDeLongueur(n, '0');
    CItem cl(L"Nom", 4, 4);
    cl.m_sGUID = s;
    const CItem clCopie(cl);
    EXPECT_TRUE(CommeLaChaine(clCopie.m_sGUID, s));
    EXPECT_EQ(clCopie.sGetGUIDText(), s);
    cl.m_sGUID.clear();
    EXPECT_TRUE(CommeLaChaine(clCopie.m_sGUID, s));  // its own, not the source's
  }
}

}  // namespace

}  // namespace vj
