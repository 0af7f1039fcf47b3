#include "db/fulltext/CToken.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cwchar>
#include <cctype>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "db/fulltext/CFTFilter.h"
#include "db/fulltext/CFTStemmer.h"
#include "db/tables/CFTDesc.h"
#include "tests/support/ErreurDe.h"
#include "db/fulltext/ITokenizer.h"
#include "db/fulltext/tests/MotsTest.h"
#include "util/strings/CodePages.h"

namespace vj {
namespace {

CToken Mot(const std::string& s) {
  CToken cl;
  cl.SetValueCopy(s.data(), static_cast<u32>(s.size()));
  return cl;
}

TEST(TexteIntegralJeton, KeysHoldTwentyBytesThenTheHashOfALongerToken) {
  CTokenKey st;
  Mot("").GetKey(&st);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(st.aby), 24), std::string(24, '\0'));
  Mot("abcdefghijklmnopqrst").GetKey(&st);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(st.aby), 24), std::string("abcdefghijklmnopqrst") + std::string(4, '\0'));
  const CToken clLong = Mot("abcdefghijklmnopqrstu");
  clLong.GetKey(&st);
  const u32 h = clLong.dwGetHash();
  EXPECT_EQ(std::memcmp(st.aby, "abcdefghijklmnopqrst", 20), 0);
  EXPECT_EQ(st.aby[20], static_cast<u8>(h));
  EXPECT_EQ(st.aby[23], static_cast<u8>(h >> 24));
  // h = 5381, then h * 33 + b for each byte taken signed.
  EXPECT_EQ(Mot("").dwGetHash(), 5381u);
  EXPECT_EQ(Mot("a").dwGetHash(), 5381u * 33 + 'a');
  EXPECT_EQ(Mot("\xE9").dwGetHash(), 5381u * 33 - 23);
}

TEST(TexteIntegralJeton, AddBorrowsFirstThenCopiesBothPieces) {
  const char sz[] = "abcdef";
  CToken cl;
  cl.Add(sz, 3);
  EXPECT_EQ(cl.pGetBytes(), sz);
  cl.Add(sz + 3, 3);
  EXPECT_NE(cl.pGetBytes(), sz);
  EXPECT_EQ(cl.sGetValue(), "abcdef");
  CToken clPage;
  clPage.AddCaract('\xE9', 1252);
  EXPECT_EQ(clPage.sGetValue(), "\xC3\xA9");
}

TEST(TexteIntegralJeton, LocalWeightsOfOneAndOfTwoTokens) {
  CTokenWeightHash clUn;
  for (int i = 0; i < 3; ++i) clUn.Add(Mot("alpha"));
  clUn.ComputeLocalWeight();
  EXPECT_DOUBLE_EQ(clUn.tab().begin()->second.dWeight, 1 / 1.0115);
  CTokenWeightHash clDeux;
  for (const char* psz : {"alpha", "alpha", "alpha", "beta"}) clDeux.Add(Mot(psz));
  clDeux.ComputeLocalWeight();
  CTokenKey stA;
  CTokenKey stB;
  Mot("alpha").GetKey(&stA);
  Mot("beta").GetKey(&stB);
  const double dL3 = std::log(3.0);
  EXPECT_DOUBLE_EQ(clDeux.tab().at(stA).dWeight, (1 + dL3) / (2 + dL3) * 2 / 1.023);
  EXPECT_DOUBLE_EQ(clDeux.tab().at(stB).dWeight, 1 / (2 + dL3) * 2 / 1.023);
  CTokenWeightHash clAutre = clDeux;
  clDeux.RemoveCommon(&clAutre);
  EXPECT_TRUE(clDeux.tab().empty());
  EXPECT_TRUE(clAutre.tab().empty());
}

// A short token reads its key's bytes, in a copy of the table its own
// (the original gone), a long one the bytes it was given.
TEST(TexteIntegralJeton, TheTokensOfATableAndOfItsCopyOutliveTheirText) {
  const std::string sLong = "abcdefghijklmnopqrstuvwxyz";
  auto pcl = std::make_unique<CTokenWeightHash>();
  {
    std::string sTexte = "chat " + sLong;
    CToken clCourt;
    clCourt.SetValue(sTexte.data(), 4);
    pcl->Add(clCourt);
    pcl->Add(Mot(sLong));
    sTexte.assign(sTexte.size(), 'x');
  }
  CTokenWeightHash clCopie = *pcl;
  CTokenWeightHash clAffectee;
  clAffectee = *pcl;
  pcl.reset();
  for (const CTokenWeightHash* p : {&clCopie, &clAffectee}) {
    std::vector<std::string> tab;
    for (const auto& [stCle, clPoids] : p->tab()) tab.push_back(clPoids.clToken.sGetValue());
    std::sort(tab.begin(), tab.end());
    EXPECT_EQ(tab, (std::vector<std::string>{sLong, "chat"}));
  }
}

TEST(TexteIntegralJeton, RecordListCombinations) {
  const auto Liste = [](std::initializer_list<std::pair<i64, double>> l) {
    CRecordList cl;
    for (const auto& [n, d] : l) cl.AddRecord(n, d);
    return cl;
  };
  CRecordList clU = Liste({{1, 0.5}});
  clU.Union(Liste({{1, 0.25}, {2, 1}}));
  EXPECT_DOUBLE_EQ(clU.dGetWeight(1), 1.5);
  EXPECT_DOUBLE_EQ(clU.dGetWeight(2), 1);
  CRecordList clI = Liste({{1, 0.5}});
  clI.Intersection(Liste({{1, 0.25}, {2, 1}}));
  EXPECT_EQ(clI.nGetCount(), 1u);
  EXPECT_DOUBLE_EQ(clI.dGetWeight(1), 1.5);
  CRecordList clD = Liste({{1, 0.5}});
  clD.Decrease(Liste({{1, 0.5}}));
  EXPECT_TRUE(clD.bHas(1));
  clD = Liste({{1, 0.5}});
  clD.Decrease(Liste({{1, 0.75}}));
  EXPECT_FALSE(clD.bHas(1));
  CRecordList clA = Liste({{1, 0.5}});
  clA.AddRecord(1, 0.25);
  EXPECT_DOUBLE_EQ(clA.dGetWeight(1), 0.5);
  EXPECT_DOUBLE_EQ(Liste({{1, -2}}).dGetMax(), 0);
}

// The flat lists beside a plain ordered map doing the same operations,
// over random lists (records spread or packed, short and long, so that the
// index grows, closes up after erasures and is reused after Clear).
TEST(TexteIntegralJeton, RecordListsAgreeWithAPlainMap) {
  using Modele = std::map<i64, double>;
  std::mt19937_64 alea(164);
  // eGenre 0: records in random order; 1: in the index file's order (each
  // record perhaps twice in a row), as a word's entries come from the tree,
  // the list then left without index; 2: the same, then one record in
  // random order (the index then built from the ordered pairs).
  const auto Tire = [&](std::size_t nMax, i64 nEtendue, int eGenre, CRecordList* pcl, Modele* pm) {
    pcl->Clear();
    pm->clear();
    const std::size_t n = alea() % (nMax + 1);
    std::vector<std::pair<i64, double>> tab;
    for (std::size_t i = 0; i < n; ++i) {
      const i64 r = static_cast<i64>(alea() % static_cast<u64>(nEtendue)) - 3;
      tab.emplace_back(r, static_cast<double>(alea() % 64) / 8 - 2);
      if (eGenre != 0 && alea() % 8 == 0) tab.emplace_back(r, static_cast<double>(alea() % 64) / 8 - 2);
    }
    if (eGenre != 0) {
      std::stable_sort(tab.begin(), tab.end(), [](const auto& a, const auto& b) {
        return CRecordTable::nOrdre(a.first) < CRecordTable::nOrdre(b.first);
      });
    }
    if (eGenre == 2) tab.emplace_back(static_cast<i64>(alea() % static_cast<u64>(nEtendue)) - 3, 0.25);
    for (const auto& [r, d] : tab) {
      pcl->AddRecord(r, d);
      auto [it, bNouveau] = pm->emplace(r, d);
      if (!bNouveau && d > it->second) it->second = d;
    }
    if (eGenre == 1) EXPECT_TRUE(pcl->tab().bOrdered());
  };
  const auto Compare = [](const CRecordList& cl, const Modele& m, int nCas) {
    ASSERT_EQ(cl.nGetCount(), m.size()) << nCas;
    // A list that says it is ordered is.
    if (cl.tab().bOrdered()) {
      for (const auto* p = cl.tab().begin(); p != cl.tab().end() && p + 1 != cl.tab().end(); ++p)
        EXPECT_LT(CRecordTable::nOrdre(p->first), CRecordTable::nOrdre(p[1].first)) << nCas;
    }
    Modele mLu;
    for (const auto& [r, d] : cl.tab()) EXPECT_TRUE(mLu.emplace(r, d).second) << nCas << " " << r;
    EXPECT_EQ(mLu, m) << nCas;
    for (const auto& [r, d] : m) {
      EXPECT_TRUE(cl.bHas(r)) << nCas << " " << r;
      EXPECT_EQ(cl.dGetWeight(r), d) << nCas << " " << r;
    }
    EXPECT_FALSE(cl.bHas(-1000)) << nCas;
  };
  CRecordList clA, clB;
  Modele mA, mB;
  for (int nCas = 0; nCas < 600; ++nCas) {
    const std::size_t nMax = nCas % 3 == 0 ? 2000 : 40;
    const i64 nEtendue = nCas % 2 == 0 ? 60 : 1 << 30;
    // Both lists of each kind against each other (the walks of two
    // ordered lists, the lookups otherwise).
    const int eGenreA = nCas / 5 % 3;
    const int eGenreB = nCas / 15 % 3;
    Tire(nMax, nEtendue, eGenreA, &clA, &mA);
    Tire(nMax / (1 + nCas % 4), nEtendue, eGenreB, &clB, &mB);
    // Two ordered lists give an ordered one (but for a union of a short
    // list into a long one, made by lookups).
    const bool bOrdonnees = clA.tab().bOrdered() && clB.tab().bOrdered() &&
                            (nCas % 5 != 0 || 8 * clB.nGetCount() >= clA.nGetCount());
    switch (nCas % 5) {
      case 0:
        clA.Union(clB);
        for (const auto& [r, d] : mB) {
          auto [it, bNouveau] = mA.emplace(r, d);
          if (!bNouveau) it->second = (it->second + d) * 2;
        }
        break;
      case 1:
        clA.Intersection(clB);
        for (auto it = mA.begin(); it != mA.end();) {
          const auto itB = mB.find(it->first);
          if (itB == mB.end()) {
            it = mA.erase(it);
          } else {
            it->second = (it->second + itB->second) * 2;
            ++it;
          }
        }
        break;
      case 2:
        clA.Remove(clB);
        for (const auto& [r, d] : mB) mA.erase(r);
        break;
      case 3:
        clA.Decrease(clB);
        for (const auto& [r, d] : mB) {
          const auto it = mA.find(r);
          if (it == mA.end()) continue;
          it->second -= d;
          if (it->second < 0) mA.erase(it);
        }
        break;
      default:
        clA.Increase(clB);
        for (const auto& [r, d] : mB)
          if (mA.count(r) != 0) mA[r] += d;
        break;
    }
    Compare(clA, mA, nCas);
    if (bOrdonnees) EXPECT_TRUE(clA.tab().bOrdered()) << nCas;
    // Records added after the operation land in the index it left.
    clA.AddRecord(nCas, 0.5);
    auto [it, bNouveau] = mA.emplace(nCas, 0.5);
    if (!bNouveau && 0.5 > it->second) it->second = 0.5;
    Compare(clA, mA, nCas);
    const CRecordList clCopie = clA;
    Compare(clCopie, mA, nCas);
  }
  // A list joined to itself.
  CRecordList clSoi;
  for (i64 r = 0; r < 50; ++r) clSoi.AddRecord(r, static_cast<double>(r % 3) - 1);
  clSoi.Intersection(clSoi);
  EXPECT_EQ(clSoi.nGetCount(), 50u);
  EXPECT_EQ(clSoi.dGetWeight(2), 4);
  clSoi.Decrease(clSoi);
  EXPECT_EQ(clSoi.nGetCount(), 50u);
  EXPECT_EQ(clSoi.dGetWeight(2), 0);
  clSoi.Remove(clSoi);
  EXPECT_EQ(clSoi.nGetCount(), 0u);
}

// The flat table of words by their bytes finds what a plain map holds:
// words of 0 to 40 bytes (around the hash's eight bytes), words that are
// prefixes of others, bytes above 0x7F and zeros, over several growths
// and clears; a word absent is null.
TEST(TexteIntegralJeton, AFlatTableOfWordsFindsWhatAPlainMapHolds) {
  CTableMotsOctets<int> cl;
  std::map<std::string, int> m;
  std::mt19937 gen(164);
  const auto Verifie = [&](const std::string& s) {
    const int* p = cl.pFind(reinterpret_cast<const u8*>(s.data()), static_cast<u32>(s.size()));
    const auto it = m.find(s);
    if (it == m.end()) {
      EXPECT_EQ(p, nullptr) << s.size();
    } else {
      ASSERT_NE(p, nullptr) << s.size();
      EXPECT_EQ(*p, it->second) << s.size();
    }
  };
  for (int nTour = 0; nTour < 3; ++nTour) {
    for (int i = 0; i < 3000; ++i) {
      std::string s(gen() % 41, '\0');
      for (char& c : s) c = static_cast<char>(gen() % 4 == 0 ? 0x80 + gen() % 128 : gen() % 3 == 0 ? 0 : 'a' + gen() % 3);
      if (i % 7 == 0 && !m.empty()) s = m.begin()->first + "x";  // a longer word of the same start
      Verifie(s);
      if (m.count(s) == 0) {
        m[s] = i;
        cl.Add(reinterpret_cast<const u8*>(s.data()), static_cast<u32>(s.size()), i);
      }
      Verifie(s);
      Verifie(s.substr(0, s.size() / 2));
    }
    EXPECT_EQ(cl.size(), m.size());
    for (const auto& [s, v] : m) Verifie(s);
    cl.Clear();
    for (const auto& [s, v] : m) EXPECT_EQ(cl.pFind(reinterpret_cast<const u8*>(s.data()), static_cast<u32>(s.size())), nullptr);
    m.clear();
  }
}

// The flat table's comparison and hash of n bytes read those bytes only
// (each word in a block of its own size) and tell a change of any one of
// them, at every length around their words of eight and four.
TEST(TexteIntegralJeton, AFlatTableComparesAndHashesEachByteOfAWordAndNoOther) {
  for (u32 n = 0; n <= 40; ++n) {
    const auto pa = std::make_unique<u8[]>(n);
    const auto pb = std::make_unique<u8[]>(n);
    for (u32 i = 0; i < n; ++i) pa[i] = pb[i] = static_cast<u8>(0x61 + 37 * i);
    EXPECT_TRUE(CTableMotsOctets<int>::s_bEgaux(pa.get(), pb.get(), n)) << n;
    const u64 h = CTableMotsOctets<int>::s_nHache(pa.get(), n);
    EXPECT_EQ(h, CTableMotsOctets<int>::s_nHache(pb.get(), n)) << n;
    for (u32 i = 0; i < n; ++i) {
      for (const u8 nBit : {u8{0x01}, u8{0x20}, u8{0x80}}) {
        pb[i] ^= nBit;
        EXPECT_FALSE(CTableMotsOctets<int>::s_bEgaux(pa.get(), pb.get(), n)) << n << " " << i;
        EXPECT_NE(h, CTableMotsOctets<int>::s_nHache(pb.get(), n)) << n << " " << i;
        pb[i] ^= nBit;
      }
    }
    // The same bytes one shorter hash otherwise.
    if (n != 0) EXPECT_NE(h, CTableMotsOctets<int>::s_nHache(pa.get(), n - 1)) << n;
  }
}

TEST(TexteIntegralJeton, NearKeepsThePositionsTheOtherFollows) {
  CTokenInfo a;
  a.tabPositions = {3, 7};
  CTokenInfo b;
  b.tabPositions = {4, 9};
  a.Near(b, 1);
  EXPECT_EQ(a.tabPositions, std::vector<u32>({3}));
  CTokenInfo c;
  c.tabPositions = {3, 7};
  CTokenInfo d;
  d.tabPositions = {2};
  c.Near(d, 1);
  EXPECT_TRUE(c.tabPositions.empty());
}

TEST(TexteIntegralJeton, ATokenTableKeepsOnlyTheWordsAndPrefixesASearchReads) {
  CTokenInfoHash cl;
  cl.KeepOnly({"CHAT", "NOIR"}, {"ABCDEFGHIJKLMNOPQRSTU"});
  u32 n = 0;
  for (const char* psz : {"LE", "CHAT", "NOIR", "CHATS", "ABCDEFGHIJKLMNOPQRSTUV", "ABCDEFGHIJKLMNOPQRST", "CHAT"})
    cl.Add(Mot(psz), n++);
  EXPECT_EQ(cl.tab().size(), 3u);
  ASSERT_NE(cl.pclFind("CHAT"), nullptr);
  EXPECT_EQ(cl.pclFind("CHAT")->tabPositions, std::vector<u32>({1, 6}));
  EXPECT_NE(cl.pclFind("ABCDEFGHIJKLMNOPQRSTUV"), nullptr);
  EXPECT_EQ(cl.pclFind("CHATS"), nullptr);
  EXPECT_EQ(cl.pclFind("ABCDEFGHIJKLMNOPQRST"), nullptr);
}

// The forms a phrase check found to filter into a phrase's word: each
// step remembers a form or asks for one (filters a and b, managers m and
// n), against what the step before left: the last two forms of a word,
// each word and phrase its own, forgotten when the filters or the manager
// change, nothing outside the phrases, and no empty form.
TEST(TexteIntegralJeton, APhraseRemembersTheLastTwoFormsItsWordsCameFrom) {
  CTokenInfoHash cl;
  cl.KeepOnly({"CHAT", "NOIR"}, {});
  cl.AddRequiredPhrase({"CHAT", "NOIR"}, 0);
  cl.AddRequiredPhrase({"NOIR"}, 0);
  const int a = 0;
  const int b = 0;
  const int m = 0;
  const int n = 0;
  struct STPas {
    bool bRetient;
    const void* pFiltres;
    const void* pManager;
    std::size_t nPhrase;
    u32 j;
    const char* psz;
    bool bConnue;  // asked: the answer
  };
  const STPas aPas[] = {
      {false, &a, &m, 0, 0, "chat", false},  {true, &a, &m, 0, 0, "chat", false},  {false, &a, &m, 0, 0, "chat", true},
      {false, &a, &m, 0, 0, "Chat", false},  {false, &a, &m, 0, 1, "chat", false}, {false, &a, &m, 1, 0, "chat", false},
      {false, &a, &m, 0, 0, "cha", false},   {false, &a, &m, 0, 0, "chats", false}, {true, &a, &m, 0, 0, "Chat", false},
      {false, &a, &m, 0, 0, "chat", true},   {false, &a, &m, 0, 0, "Chat", true},  {true, &a, &m, 0, 0, "CHAT", false},
      {false, &a, &m, 0, 0, "chat", false},  {false, &a, &m, 0, 0, "Chat", true},  {false, &a, &m, 0, 0, "CHAT", true},
      {true, &a, &m, 1, 0, "noir", false},   {false, &a, &m, 1, 0, "noir", true},  {false, &a, &m, 0, 1, "noir", false},
      {false, &b, &m, 0, 0, "CHAT", false},  {false, &a, &n, 0, 0, "CHAT", false}, {true, &b, &m, 0, 1, "Noir", false},
      {false, &b, &m, 0, 1, "Noir", true},   {false, &a, &m, 0, 0, "CHAT", false}, {false, &a, &m, 1, 0, "noir", false},
      {true, &b, &m, 2, 0, "chat", false},   {false, &b, &m, 2, 0, "chat", false}, {true, &b, &m, 1, 1, "noir", false},
      {false, &b, &m, 1, 1, "noir", false},  {false, &b, &m, 0, 1, "", false},     {false, &b, &m, 0, 1, "Noir", true},
  };
  for (std::size_t i = 0; i < std::size(aPas); ++i) {
    const STPas& st = aPas[i];
    const auto* p = reinterpret_cast<const u8*>(st.psz);
    const auto nTaille = static_cast<u32>(std::strlen(st.psz));
    if (st.bRetient) {
      cl.RememberFilteredForm(st.pFiltres, st.pManager, st.nPhrase, st.j, p, nTaille);
    } else {
      EXPECT_EQ(cl.bFilteredFormKnown(st.pFiltres, st.pManager, st.nPhrase, st.j, p, nTaille), st.bConnue) << i;
    }
  }
}

TEST(TexteIntegralJeton, PositionListsKeepTheRecordsWhoseWordsFollow) {
  const auto Liste = [](std::initializer_list<std::tuple<i64, double, std::vector<u32>>> l) {
    CRecordPositionList cl;
    for (const auto& [n, d, tab] : l) cl.AddRecord(n, d, tab.data(), static_cast<u32>(tab.size()));
    return cl;
  };
  // {3, 7} against {4} at distance 1 keeps 3 and adds the other's weight;
  // record 2, which the other lacks, leaves; record 3 has no follower.
  CRecordPositionList cl = Liste({{1, 0.5, {3, 7}}, {2, 0.25, {1}}, {3, 1, {5}}});
  cl.Near(Liste({{1, 0.125, {4}}, {3, 1, {5, 7}}, {4, 1, {2}}}), 1);
  ASSERT_EQ(cl.nGetCount(), 1u);
  EXPECT_DOUBLE_EQ(cl.pstFind(1)->dWeight, 0.625);
  EXPECT_EQ(cl.pstFind(1)->tabPositions, std::vector<u32>({3}));
  // Positions met in any order are still found.
  CRecordPositionList clDesordre = Liste({{1, 1, {9, 2, 5}}});
  clDesordre.Near(Liste({{1, 1, {8, 11, 4}}}), 2);
  EXPECT_EQ(clDesordre.pstFind(1)->tabPositions, std::vector<u32>({9, 2}));
  // A record added again appends its positions and keeps its weight.
  CRecordPositionList clAjout = Liste({{1, 0.5, {3}}, {1, 2, {8}}});
  EXPECT_DOUBLE_EQ(clAjout.pstFind(1)->dWeight, 0.5);
  EXPECT_EQ(clAjout.pstFind(1)->tabPositions, std::vector<u32>({3, 8}));
  // Set divides the weights by n and forgets what was there.
  CRecordList clListe;
  clListe.AddRecord(9, 1);
  clListe.Set(Liste({{1, 0.5, {3}}, {2, 3, {}}}), 2);
  EXPECT_EQ(clListe.nGetCount(), 2u);
  EXPECT_FALSE(clListe.bHas(9));
  EXPECT_DOUBLE_EQ(clListe.dGetWeight(1), 0.25);
  EXPECT_DOUBLE_EQ(clListe.dGetWeight(2), 1.5);
}

TEST(TexteIntegralDecoupe, VersionOneSeparatesOnAsciiPunctuationOnly) {
  CSimpleTokenizer cl(1);
  // An elision gives the letter and the accented word (Windows-1252 text).
  const std::string sElision = "l'\xE9t\xE9 a_b";
  EXPECT_EQ(test::MotsDecoupes(&cl, sElision), (std::vector<std::string>{"l", "\xC3\xA9t\xC3\xA9", "a", "b"}));
  EXPECT_EQ(test::MotsDecoupes(&cl, std::string("un deux\0trois", 13)), (std::vector<std::string>{"un", "deux"}));
  const std::u16string u = u"bon jour";
  EXPECT_EQ(test::MotsDecoupes(&cl, std::string(reinterpret_cast<const char*>(u.data()), u.size() * 2), true),
            (std::vector<std::string>{"bon", "jour"}));
  // A Unicode value at an odd offset of its record.
  std::string sDecale = "x" + std::string(reinterpret_cast<const char*>(u.data()), u.size() * 2);
  CToken clMot;
  cl.vInitialize(sDecale.data() + 1, static_cast<u32>(u.size() * 2), true, 0);
  ASSERT_TRUE(cl.vbGetNextToken(&clMot, nullptr));
  EXPECT_EQ(clMot.sGetValue(), "bon");
  cl.vTerminate();
}

// The tokenizer's text, for the test of its conversion.
class CTokenizerTexte : public CSimpleTokenizer {
 public:
  CTokenizerTexte() : CSimpleTokenizer(1) {}
  // The value converted (the tokenizer's own conversion, which a value
  // read where it lies skips).
  void Convertit(const std::string& s, u32 nCharset) { _xAllocateUTF8(s.data(), static_cast<u32>(s.size()), false, nCharset); }
  std::string sTexte() const { return std::string(m_pDebut, m_pFin); }
};

// An 8-bit value becomes the UTF-8 text the code page's conversion gives,
// for every character set (those of single-byte pages by their bytes
// converted one by one): every byte but zero, each byte above 0x7F after
// every other, texts of random bytes and texts mostly of ASCII.
TEST(TexteIntegralDecoupe, AnEightBitValueIsTheTextItsCodePageGives) {
  std::vector<std::string> tabTextes(1);
  for (int c = 1; c < 256; ++c) tabTextes[0] += static_cast<char>(c);
  std::mt19937 gen(164);
  for (int i = 0; i < 50; ++i) {
    std::string s;
    for (int j = 0, n = 1 + static_cast<int>(gen() % 80); j < n; ++j) s += static_cast<char>(1 + gen() % 255);
    tabTextes.push_back(s);
  }
  // Each byte above 0x7F after every byte: a mark that a page composes
  // with the character before it.
  for (int c = 0x80; c < 256; ++c) {
    std::string s;
    for (int b = 1; b < 256; ++b) {
      s += static_cast<char>(b);
      s += static_cast<char>(c);
    }
    tabTextes.push_back(s);
  }
  // Mostly ASCII, in runs of every length around the eight bytes taken
  // at once (ASCII alone among them).
  for (int i = 0; i < 50; ++i) {
    std::string s;
    for (int j = 0, n = 1 + static_cast<int>(gen() % 80); j < n; ++j)
      s += static_cast<char>(gen() % 10 == 0 ? 0x80 + gen() % 128 : 1 + gen() % 127);
    tabTextes.push_back(s);
  }
  for (u32 nCharset = 0; nCharset < 256; ++nCharset) {
    const unsigned int nPage = dwGetCodePageFromCharset(static_cast<int>(nCharset));
    for (const std::string& s : tabTextes) {
      std::string sAttendu(s.size() * 4 + 1, '\0');
      const unsigned long n =
          nPage != 0 ? MultiByteToUTF8(nPage, s.data(), s.size(), sAttendu.data(), sAttendu.size(), 0)
                     : MultiByteToUTF8_CurrentCharset(s.data(), s.size(), sAttendu.data(), sAttendu.size(), 0);
      sAttendu.resize(n);
      CTokenizerTexte cl;
      cl.Convertit(s, nCharset);
      ASSERT_EQ(cl.sTexte(), sAttendu) << nCharset << " " << nPage;
      cl.vTerminate();
    }
  }
}

TEST(TexteIntegralDecoupe, WordsEndAtTheFirstZeroOfAValuePaddedOrNot) {
  struct STCas {
    std::string sValeur;
    bool bUnicode;
    std::vector<std::string> tabMots;
  };
  const auto U = [](const std::u16string& u) { return std::string(reinterpret_cast<const char*>(u.data()), u.size() * 2); };
  const STCas tabCas[] = {
      {std::string("un deux") + std::string(800, '\0'), false, {"un", "deux"}},
      {std::string("\0un deux", 8), false, {}},
      {std::string("caf\xE9\0th\xE9", 8), false, {"caf\xC3\xA9"}},
      {std::string("caf\xE9 x\0th\xE9 y", 11), false, {"caf\xC3\xA9", "x"}},
      {std::string("\xE9t\xE9") + std::string(40, '\0') + "apres", false, {"\xC3\xA9t\xC3\xA9"}},
      {U(std::u16string(u"bon jour") + std::u16string(20, u'\0') + u"soir"), true, {"bon", "jour"}},
      {U(std::u16string(1, u'\0') + u"bon"), true, {}},
      {U(u"\u00E9t\u00E9") + std::string(3, '\0'), true, {"\xC3\xA9t\xC3\xA9"}},
  };
  for (const STCas& st : tabCas) {
    CSimpleTokenizer cl(1);
    EXPECT_EQ(test::MotsDecoupes(&cl, st.sValeur, st.bUnicode), st.tabMots) << st.sValeur;
  }
}

// A value its caller cut at its first zero and said so (the zero not
// sought again) gives the words it gives without the word, in every
// code page road (read where it lies, converted); the word holds for one
// value only: the next, with a zero, still ends there.
TEST(TexteIntegralDecoupe, AValueSaidWithoutZeroGivesTheSameWords) {
  const std::string tabValeurs[] = {
      "un deux", "caf\xE9 th\xE9", "\xE9t\xE9 x", "a", "  , .", "x\xC3\xA9y \xE2\x82\xAC z", std::string(799, 'w'),
      "mot\x81\x8D\x8F\x90\x9D fin", "l'\xE9t\xE9, \xAB oui \xBB"};
  for (u32 nCharset : {0u, 1u, 186u, 204u, 128u}) {
    for (const std::string& sValeur : tabValeurs) {
      const auto Mots = [&](bool bSansZero) {
        CSimpleTokenizer cl(1);
        std::vector<std::string> tab;
        cl.SetNextValueWithoutZero(bSansZero);
        cl.vInitialize(sValeur.data(), static_cast<u32>(sValeur.size()), false, nCharset);
        CToken clMot;
        while (cl.vbGetNextToken(&clMot, nullptr)) tab.push_back(clMot.sGetValue());
        cl.vTerminate();
        // Forgotten after one value.
        const std::string sZero("apres\0avant", 11);
        cl.vInitialize(sZero.data(), static_cast<u32>(sZero.size()), false, nCharset);
        while (cl.vbGetNextToken(&clMot, nullptr)) tab.push_back("|" + clMot.sGetValue());
        cl.vTerminate();
        return tab;
      };
      const std::vector<std::string> tabSans = Mots(false);
      EXPECT_EQ(Mots(true), tabSans) << nCharset << " " << sValeur;
      ASSERT_FALSE(tabSans.empty());
      EXPECT_EQ(tabSans.back(), "|apres");
    }
  }
}

TEST(TexteIntegralDecoupe, PositionsRunOnAcrossTheValuesOfARecord) {
  CSimpleTokenizer cl(1);
  u32 n = 99;
  CToken clMot;
  cl.vInitialize("a b", 3, false, 0);
  ASSERT_TRUE(cl.vbGetNextToken(&clMot, &n));
  EXPECT_EQ(n, 0u);
  ASSERT_TRUE(cl.vbGetNextToken(&clMot, &n));
  cl.vInitialize("c", 1, false, 0);
  ASSERT_TRUE(cl.vbGetNextToken(&clMot, &n));
  EXPECT_EQ(n, 2u);
  cl.vTerminate();
  cl.vInitialize("d", 1, false, 0);
  ASSERT_TRUE(cl.vbGetNextToken(&clMot, &n));
  EXPECT_EQ(n, 0u);
  cl.vTerminate();
}

TEST(TexteIntegralFiltre, SmallWordsStopWordsAndCase) {
  CSimpleTokenizer cl(1);
  cl.AddFilter(std::make_unique<CFTFilterSmallWord>(3));
  cl.AddFilter(std::make_unique<CFTFilterCaseAccent>(true, false));
  const std::string sArrets("AVEC\0DANS\0", 10);
  cl.AddFilter(std::make_unique<CFTFilterStopWord>(std::vector<u8>(sArrets.begin(), sArrets.end())));
  EXPECT_EQ(test::MotsDecoupes(&cl, "le chat dort avec Paul dans abcd"), (std::vector<std::string>{"CHAT", "DORT", "PAUL", "ABCD"}));
}

// Each stemming language number reaches its own language's stemmer: a
// word of that language, stemmed by its rules; any other number from 0 to
// 31, and past them, is 73509. The numbers with a stemmer are the mask the
// description accepts.
TEST(TexteIntegralFiltre, EachStemmingLanguageStemsByItsOwnRules) {
  const std::tuple<u32, const char*, const char*, const char*> tabLangues[] = {
      {6, "danish", "hestene", "hest"},
      {7, "german", "katzen", "katz"},
      {9, "english", "running", "run"},
      {10, "spanish", "gatos", "gat"},
      {11, "finnish", "taloissa", "talo"},
      {12, "french", "chevaux", "cheval"},
      {14, "hungarian", "h\xC3\xA1zakat", "h\xC3\xA1z"},
      {16, "italian", "gatti", "gatt"},
      {19, "dutch", "katten", "kat"},
      {20, "norwegian", "hestene", "hest"},
      {22, "portuguese", "gatos", "gat"},
      {24, "romanian", "c\xC4\x83r\xC8\x9Bile", "c\xC4\x83r\xC8\x9B"},
      {25, "russian", "\xD0\xBA\xD0\xBD\xD0\xB8\xD0\xB3\xD0\xB8", "\xD0\xBA\xD0\xBD\xD0\xB8\xD0\xB3"},
      {29, "swedish", "h\xC3\xA4starna", "h\xC3\xA4st"},
      {31, "turkish", "kitaplar", "kitap"},
  };
  u32 nMasque = 0;
  for (const auto& [n, pszNom, pszMot, pszRacine] : tabLangues) {
    SCOPED_TRACE(pszNom);
    nMasque |= 1u << n;
    EXPECT_STREQ(CFTFilterStemmer::s_pszAlgorithme(n), pszNom);
    CFTFilterStemmer cl(n, false);
    CToken clMot = Mot(pszMot);
    EXPECT_TRUE(cl.bFilter(&clMot));
    EXPECT_EQ(clMot.sGetValue(), pszRacine);
  }
  EXPECT_EQ(nMasque, CFTDesc::kLANGUES_RACINES);
  for (const u32 n : {0u, 1u, 5u, 8u, 13u, 15u, 30u, 32u, 0xFFFFFFFFu}) {
    if (((nMasque >> (n & 31)) & 1) != 0 && n < 32) continue;
    EXPECT_EQ(test::nErreurDe([&] { CFTFilterStemmer cl(n, false); }), 73509u) << n;
  }
}

// The synonym list of two lines: "auto voiture char" and "mer ocean".
std::vector<u8> tabSynonymesTest() {
  const std::string sZone("auto\0voiture\0char\0\0mer\0ocean\0", 29);
  std::vector<u8> tab;
  const auto Ajoute64 = [&](u64 n) {
    for (int i = 0; i < 8; ++i) tab.push_back(static_cast<u8>(n >> (8 * i)));
  };
  Ajoute64(sZone.size());
  tab.insert(tab.end(), sZone.begin(), sZone.end());
  Ajoute64(48);
  // Sorted by word: char, ocean, voiture.
  for (auto [nMot, nPremier] : {std::pair<u64, u64>{13, 0}, {23, 19}, {5, 0}}) {
    Ajoute64(nMot);
    Ajoute64(nPremier);
  }
  return tab;
}

TEST(TexteIntegralFiltre, SynonymsBecomeTheFirstWordOfTheirLine) {
  CFTFilterSynonyme clFiltre(tabSynonymesTest());
  EXPECT_EQ(clFiltre.nGetPairCount(), 3u);
  for (auto [pszMot, pszAttendu] : {std::pair<const char*, const char*>{"voiture", "auto"}, {"char", "auto"},
                                    {"ocean", "mer"}, {"mer", "mer"}, {"velo", "velo"}}) {
    CToken cl = Mot(pszMot);
    EXPECT_TRUE(clFiltre.bFilter(&cl));
    EXPECT_EQ(cl.sGetValue(), pszAttendu) << pszMot;
  }
}

TEST(TexteIntegralFiltre, DamagedListsGiveOnlyWhatLiesInside) {
  // A last word without its zero, and sizes past the end.
  const std::string sArrets("bien\0mal", 8);
  EXPECT_EQ(CFTFilterStopWord(std::vector<u8>(sArrets.begin(), sArrets.end())).nGetWordCount(), 1u);
  std::vector<u8> tab = tabSynonymesTest();
  tab[38] = 0xFF;  // T far past the end: the pairs present are kept
  EXPECT_EQ(CFTFilterSynonyme(tab).nGetPairCount(), 3u);
  tab[7] = 0x7F;  // W past the end: no pair
  EXPECT_EQ(CFTFilterSynonyme(tab).nGetPairCount(), 0u);
  EXPECT_EQ(CFTFilterSynonyme(std::vector<u8>{1, 2, 3}).nGetPairCount(), 0u);
}

}  // namespace
}  // namespace vj

#include "db/fulltext/CFTFilterConvertParam.h"
#include "tests/support/ErreurDe.h"

namespace vj {
namespace {

using test::nErreurDe;

// Random list texts (words of one to six letters of mixed case, every
// separator, line feeds before skipped words, empty lines) for both lists,
// each minimal length and case flag: the binary is the layout built here
// by hand from the words (stop words sorted, each with its zero; synonym
// lines with their markers and the pairs sorted by their words), and it
// reads back as the kept words, tab between words, CR LF between groups.
TEST(TexteIntegralListes, RandomListTextsGiveTheLayoutBuiltByHand) {
  std::mt19937 gen(3);
  const wchar_t* const tabSeparateurs[] = {L" ", L"\t", L"\n", L"\r\n", L",", L".", L":", L";", L", ", L"\n\n"};
  for (int k = 0; k < 3000; ++k) {
    const int nMin = static_cast<int>(gen() % 4);
    const bool bCasse = gen() % 2 == 0;
    const bool bSynonymes = gen() % 2 == 0;
    std::wstring sTexte;
    std::vector<std::vector<std::string>> tabLignes;  // the kept words, by line
    bool bNouvelle = true;
    const u32 nMots = gen() % 12;
    for (u32 j = 0; j < nMots; ++j) {
      if (j > 0 || gen() % 3 == 0) {
        const wchar_t* psz = tabSeparateurs[gen() % std::size(tabSeparateurs)];
        sTexte += psz;
        if (std::wcschr(psz, L'\n') != nullptr) bNouvelle = true;
      }
      std::string sMot;
      const u32 nLettres = 1 + gen() % 6;
      for (u32 l = 0; l < nLettres; ++l) sMot += static_cast<char>((gen() % 2 == 0 ? 'a' : 'A') + gen() % 4);
      sTexte += std::wstring(sMot.begin(), sMot.end());
      if (static_cast<int>(sMot.size()) <= nMin) continue;
      if (bCasse)
        for (char& c : sMot) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      if (bNouvelle || tabLignes.empty()) tabLignes.emplace_back();
      bNouvelle = false;
      tabLignes.back().push_back(sMot);
    }
    if (gen() % 4 == 0) sTexte += L"\n";
    std::string sAttendu;
    std::wstring sRelu;
    if (!bSynonymes) {
      std::vector<std::string> tab;
      for (const auto& tabLigne : tabLignes) tab.insert(tab.end(), tabLigne.begin(), tabLigne.end());
      std::sort(tab.begin(), tab.end());
      for (const std::string& m : tab) {
        sAttendu += m + std::string(1, '\0');
        if (!sRelu.empty()) sRelu += L'\t';
        sRelu += std::wstring(m.begin(), m.end());
      }
    } else if (!sTexte.empty()) {
      // A text of no kept word still holds the two sizes, 0 and 0.
      std::string sZone;
      std::vector<std::pair<std::string, std::pair<u64, u64>>> tabPaires;
      for (std::size_t l = 0; l < tabLignes.size(); ++l) {
        if (l > 0) {
          sZone += '\0';
          sRelu += L"\r\n";
        }
        const u64 oPremier = sZone.size();
        for (std::size_t m = 0; m < tabLignes[l].size(); ++m) {
          if (m > 0) {
            tabPaires.push_back({tabLignes[l][m], {sZone.size(), oPremier}});
            sRelu += L'\t';
          }
          sZone += tabLignes[l][m] + std::string(1, '\0');
          sRelu += std::wstring(tabLignes[l][m].begin(), tabLignes[l][m].end());
        }
      }
      std::stable_sort(tabPaires.begin(), tabPaires.end(),
                       [](const auto& a, const auto& b) { return a.first < b.first; });
      const auto Ecrit64 = [&](u64 n) {
        for (int i = 0; i < 8; ++i) sAttendu += static_cast<char>(n >> (8 * i));
      };
      Ecrit64(sZone.size());
      sAttendu += sZone;
      Ecrit64(16 * tabPaires.size());
      for (const auto& [m, st] : tabPaires) {
        Ecrit64(st.first);
        Ecrit64(st.second);
      }
    }
    const std::unique_ptr<CFTFilterConvertParamBase> pcl = spclCreeFTFilterConvertParam(bSynonymes ? 6 : 5, nMin);
    ASSERT_NE(pcl, nullptr);
    std::vector<u8> tab;
    pcl->xStringToBinaryParam(sTexte.c_str(), &tab, bCasse, false);
    const std::string sTexteLu(sTexte.begin(), sTexte.end());
    ASSERT_EQ(std::string(tab.begin(), tab.end()), sAttendu) << sTexteLu << " min " << nMin;
    pcl->SetSeparators(L"\t", L"\r\n");
    std::wstring sLu;
    if (!tab.empty()) pcl->xBinaryToStringParam(tab, &sLu);
    EXPECT_EQ(sLu, sRelu) << sTexteLu;
  }
}

TEST(TexteIntegralListes, StopWordsAreSortedZeroTerminatedWordsWithoutTheSmallOnes) {
  std::vector<u8> tab;
  std::vector<u8> tabAutre;
  CFTFilterConvertParamStopWord cl(3);
  cl.xStringToBinaryParam(L"souris, le chat.\tet un", &tab, true, false);
  const std::string sAttendu("CHAT\0SOURIS\0", 12);
  EXPECT_EQ(std::string(tab.begin(), tab.end()), sAttendu);
  cl.xStringToBinaryParam(L"chat souris", &tabAutre, true, false);
  EXPECT_EQ(tabAutre, tab);
  cl.SetSeparators(L"\t", L"\t");
  std::wstring s;
  cl.xBinaryToStringParam(tab, &s);
  EXPECT_EQ(s, L"CHAT\tSOURIS");
  cl.xStringToBinaryParam(L"", &tab, false, false);
  EXPECT_TRUE(tab.empty());
  EXPECT_EQ(test::nErreurDe([&] { cl.xBinaryToStringParam(std::vector<u8>{'a', 'b'}, &s); }), 73511u);
}

TEST(TexteIntegralListes, SynonymGroupsGiveTheLayoutTheFilterReads) {
  CFTFilterConvertParamSynonyme cl(0);
  std::vector<u8> tab;
  cl.xStringToBinaryParam(L"auto voiture char\nmer ocean", &tab, false, false);
  EXPECT_EQ(tab, tabSynonymesTest());
  cl.SetSeparators(L"\t", L"\r\n");
  std::wstring s;
  cl.xBinaryToStringParam(tab, &s);
  EXPECT_EQ(s, L"auto\tvoiture\tchar\r\nmer\tocean");
  EXPECT_EQ(test::nErreurDe([&] { cl.xBinaryToStringParam(std::vector<u8>(7, 0), &s); }), 73511u);
  EXPECT_FALSE(cl.bBinaryToStringParam(std::vector<u8>{0xFF, 0, 0, 0, 0, 0, 0, 0, 'a'}, &s, nullptr));
  EXPECT_NE(spclCreeFTFilterConvertParam(5, 0), nullptr);
  EXPECT_EQ(spclCreeFTFilterConvertParam(2, 0), nullptr);
}

}  // namespace
}  // namespace vj

#include "db/tables/CFTDesc.h"

namespace vj {
namespace {

TEST(TexteIntegralDescription, StemmingExcludesSynonymsAndAccentInsensitivity) {
  CFTDesc cl(L"FT", 1);
  EXPECT_EQ(test::nErreurDe([&] { cl.xCheckDescription(); }), 73502u);
  cl.m_tabItems.push_back(1);
  cl.xCheckDescription();
  EXPECT_EQ(test::nErreurDe([&] { cl.xAddFilter({9, 0, {}}, L"T"); }), 72130u);
  cl.xAddFilter({CFTDesc::kFILTRE_RACINES, 12, {}}, L"T");
  EXPECT_EQ(test::nErreurDe([&] { cl.xAddFilter({CFTDesc::kFILTRE_SYNONYMES, 0, {1}}, L"T"); }), 73518u);
  EXPECT_EQ(test::nErreurDe([&] { cl.xAddFilter({CFTDesc::kFILTRE_ACCENT, 0, {}}, L"T"); }), 73519u);
  // A kind present already keeps its first record.
  cl.xAddFilter({CFTDesc::kFILTRE_RACINES, 9, {}}, L"T");
  EXPECT_EQ(cl.pclGetFilterInfo(CFTDesc::kFILTRE_RACINES)->nValeur, 12u);
  cl.m_tabFiltres.push_back({CFTDesc::kFILTRE_ACCENT, 0, {}});
  EXPECT_EQ(test::nErreurDe([&] { cl.xCheckDescription(); }), 73519u);
  EXPECT_EQ(test::nErreurDe([&] { CFTDesc(L"", 2).xCheckDescription(); }), 73501u);
}

}  // namespace
}  // namespace vj
