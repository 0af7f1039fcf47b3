// What the objects of a context report for the servers' copy, and the body
// each server is sent: requests counted per matching object (kind 4 meets
// any kind), filter places counted and freed, entries without a client sent
// to every server, kinds and filter places only to servers that take them.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "db/clientserver/CCopyContextInfo.h"
#include "db/clientserver/CCorpsClientServeur.h"
#include "db/clientserver/CQBClient.h"

namespace vj {
namespace {

// Stands in for a server that takes kinds, filter places, both or neither. Any other function
// number is answered with false, so a body that came to depend on a third function would be tested
// as if the server lacked it.
class CClientFonctions final : public CQBClient {
 public:
  CClientFonctions(bool bTypes, bool bPositions) : m_bTypes(bTypes), m_bPositions(bPositions) {}
  bool vbEstOuvert() const override { return true; }
  bool vbEnvoieRequete(u32, const CVJBuffer&) override { return true; }
  bool vbIsFoncSupported(u32 n) const override {
    return (n == CCopyContextInfo::kFONC_TYPES_COPIE && m_bTypes) ||
           (n == CCopyContextInfo::kFONC_POSITIONS_FILTRE && m_bPositions);
  }

 private:
  bool m_bTypes;
  bool m_bPositions;
};

// The body's parts, each as its u32s.
std::vector<std::vector<u32>> Corps(const CCopyContextInfo& cl, CQBClient* pclClient) {
  CVJBuffer clCorps(0, 64);
  cl.Serialise(nullptr, pclClient, &clCorps);
  std::vector<std::vector<u32>> tabParties;
  CVJBuffer clPartie;
  // The loop stops at the first part number the body does not hold, so the number of parts is
  // compared too. A part that is present with a count of zero comes out as {0}, while a part that
  // was not sent adds nothing.
  for (u32 n = 0; CCorpsClientServeur::s_bLitPartie(clCorps.pGetBuffer(), clCorps.dwGetSize(), n, &clPartie); ++n) {
    std::vector<u32> tab(clPartie.dwGetSize() / 4);
    // The division above drops a remainder, so a part of 6 bytes would pass as one u32 without
    // this check.
    EXPECT_EQ(clPartie.dwGetSize() % 4, 0u);
    for (std::size_t i = 0; i < tab.size(); ++i) {
      const u8* p = clPartie.pGetBuffer() + 4 * i;
      tab[i] = static_cast<u32>(p[0]) | static_cast<u32>(p[1]) << 8 | static_cast<u32>(p[2]) << 16 |
               static_cast<u32>(p[3]) << 24;
    }
    tabParties.push_back(std::move(tab));
  }
  return tabParties;
}

TEST(CopyContextInfo, RequestsAreCountedPerMatchingObject) {
  CClientFonctions clA(true, true);
  struct SCas {
    const char* pszNom;
    std::vector<std::pair<char, u32>> tabRapports;  // R with a reference, N without; the kind
    u32 eTypeLu;
    bool bPresent;
    u32 nCompte;
  };
  // An N makes the entry without counting and an R adds one, so N then R gives 1 in either order.
  // Kind 4 meets the other kind whether it comes first or later: R4 then R2, read as kind 2, gives
  // 2.
  const SCas tabCas[] = {
      {"twice without reference", {{'N', 0}, {'N', 0}}, 0, true, 0},
      {"twice with a reference", {{'R', 0}, {'R', 0}}, 0, true, 2},
      {"without then with", {{'N', 0}, {'R', 0}}, 0, true, 1},
      {"with then without", {{'R', 1}, {'N', 1}}, 1, true, 1},
      {"any kind first", {{'R', 4}, {'R', 2}}, 2, true, 2},
      {"any kind later", {{'R', 3}, {'R', 4}}, 3, true, 2},
      {"another kind", {{'R', 0}}, 1, false, 0},
  };
  for (const SCas& c : tabCas) {
    SCOPED_TRACE(c.pszNom);
    CCopyContextInfo cl;
    for (const auto& [cGenre, eType] : c.tabRapports) {
      if (cGenre == 'R')
        cl.AddRequestAndRef(&clA, 7, eType);
      else
        cl.AddRequestNoRef(&clA, 7, eType);
    }
    // No case expects 99, so a count left unwritten by a successful call would show.
    u32 n = 99;
    EXPECT_EQ(cl.bGetRequest(&clA, 7, c.eTypeLu, &n), c.bPresent);
    if (c.bPresent) EXPECT_EQ(n, c.nCompte);
    // The entry is bound to its object and its client: number 8 was not added and neither was a
    // null client, so both miss whatever the kind.
    EXPECT_FALSE(cl.bGetRequest(&clA, 8, c.eTypeLu, &n));
    EXPECT_FALSE(cl.bGetRequest(nullptr, 7, c.eTypeLu, &n));
  }
}

TEST(CopyContextInfo, FilterPlacesAreCountedAndFreed) {
  CClientFonctions clA(true, true);
  CCopyContextInfo cl;
  cl.AddRefFilterPos(&clA, 11, -1);  // no place
  EXPECT_EQ(cl.nGetFilterCount(), 0u);
  cl.AddRefFilterPos(&clA, 11, 2);
  cl.AddRefFilterPos(&clA, 11, 2);
  cl.AddRefFilterPos(&clA, 11, 5);
  EXPECT_EQ(cl.nGetFilterPosCount(&clA, 11, 2), 2u);
  EXPECT_EQ(cl.nGetFilterPosCount(&clA, 11, 5), 1u);
  EXPECT_EQ(cl.nGetFilterPosCount(&clA, 12, 2), 0u);
  std::vector<CQBClient*> tab;
  cl.ListServer(&tab);
  EXPECT_EQ(tab, std::vector<CQBClient*>{&clA});
  cl.FreeRefFilterPos();
  EXPECT_EQ(cl.nGetFilterCount(), 0u);
  EXPECT_EQ(cl.nGetFilterPosCount(&clA, 11, 2), 0u);
  // The vector still holds the server found above, so the call must empty it as well as add
  // nothing.
  cl.ListServer(&tab);
  EXPECT_TRUE(tab.empty());
}

TEST(CopyContextInfo, ServersAreListedOnceFromEveryTable) {
  CClientFonctions clA(false, false), clB(false, false), clC(false, false), clD(false, false);
  CCopyContextInfo cl;
  cl.AddSrv(&clB);
  cl.xAddServer(&clB);
  cl.AddSrv(nullptr);
  cl.AddInfo(&clA, 1, 10, 0);
  cl.AddInfo(nullptr, 1, 10, 0);
  cl.AddRequestNoRef(&clC, 2, 0);
  cl.AddRequestAndRef(&clB, 2, 0);
  cl.AddRefFilterPos(&clD, 3, 0);
  std::vector<CQBClient*> tab;
  cl.ListServer(&tab);
  // Seven of the eight calls repeat or add a server: clB comes three times and counts once, the
  // two null clients count for nothing, and clA, clC and clD come once each.
  ASSERT_EQ(tab.size(), 4u);
  EXPECT_EQ(tab[0], &clB);
  // Only the place of clB, first in the list, is fixed; the others may stand in any order.
  for (CQBClient* pcl : {&clA, &clC, &clD})
    EXPECT_NE(std::find(tab.begin(), tab.end(), pcl), tab.end());
  EXPECT_TRUE(cl.bCopyReqInNoeud() == false);
  cl.CopyReqInNoeud(true);
  EXPECT_TRUE(cl.bCopyReqInNoeud());
}

TEST(CopyContextInfo, EachServerIsSentItsOwnEntriesAndThoseOfNoClient) {
  CClientFonctions clPlein(true, true), clNu(false, false), clAutre(true, true);
  CCopyContextInfo cl;
  cl.AddInfo(nullptr, 5, 55, 4);
  cl.AddRequestAndRef(&clPlein, 10, 0);
  cl.AddRequestAndRef(&clPlein, 10, 0);
  // The kind 3 and the filter place below are recorded for a server that takes neither. They are
  // left out when its body is written: its request goes as {1, 13, 0}, one entry, object 13, no
  // reference.
  cl.AddRequestNoRef(&clNu, 13, 3);
  cl.AddRequestAndRef(&clAutre, 20, 1);
  cl.AddRefFilterPos(&clPlein, 11, 2);
  cl.AddRefFilterPos(&clPlein, 11, 2);
  cl.AddRefFilterPos(&clNu, 12, 1);
  using Parties = std::vector<std::vector<u32>>;
  // part 0 empty | infos | requests | connections | filter places
  EXPECT_EQ(Corps(cl, &clPlein), (Parties{{}, {1, 5, 55, 4}, {1, 10, 2, 0}, {0}, {1, 11, 1, 2, 2}}));
  // No kinds, no filter places.
  EXPECT_EQ(Corps(cl, &clNu), (Parties{{}, {1, 5, 55}, {1, 13, 0}, {0}}));
  // This server has no filter place but takes them, so its last part is a count of zero. Its infos
  // are those of the null client, and its request reads as one entry, object 20, one reference,
  // kind 1.
  EXPECT_EQ(Corps(cl, &clAutre), (Parties{{}, {1, 5, 55, 4}, {1, 20, 1, 1}, {0}, {0}}));
  CCopyContextInfo clVide;
  EXPECT_EQ(Corps(clVide, &clPlein), (Parties{{}, {0}, {0}, {0}, {0}}));
  // Even with nothing to send, the part of filter places is missing here and not empty: four parts
  // against the five above.
  EXPECT_EQ(Corps(clVide, &clNu), (Parties{{}, {0}, {0}, {0}}));
}

}  // namespace
}  // namespace vj
