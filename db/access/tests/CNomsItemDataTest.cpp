// A data access's item values by name: every change and look-up answers as
// a plain list searched through in order does, below and past the length
// where the index takes over, the index's removals included; a look-up
// given the place it expects answers the same whatever the place.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "db/access/CNomsItemData.h"

namespace vj {

namespace {

// The values are borrowed and never read: numbers stand for them.
CItemData* pclValeur(std::uintptr_t n) { return reinterpret_cast<CItemData*>(n * 16); }

struct STModele {
  std::vector<std::wstring> tabNoms;
  std::vector<CItemData*> tabValeurs;
  std::size_t nTrouve(const std::wstring& s) const {
    for (std::size_t i = 0; i < tabNoms.size(); ++i)
      if (tabNoms[i] == s) return i;
    return CNomsItemData::npos;
  }
  void Retire(std::size_t n) {
    tabNoms.erase(tabNoms.begin() + static_cast<std::ptrdiff_t>(n));
    tabValeurs.erase(tabValeurs.begin() + static_cast<std::ptrdiff_t>(n));
  }
};

// Names of one to three letters out of four: many share their first
// characters, and the index's runs meet. A name with a D is made longer
// than a key's own room, one with a C (and no D) exactly as long as it: the
// keys of either storage are compared, renamed and moved into each other's
// places.
std::wstring Nom(std::mt19937& gen) {
  std::wstring s;
  const int n = 1 + static_cast<int>(gen() % 3);
  for (int i = 0; i < n; ++i) s += static_cast<wchar_t>(L'A' + gen() % 4);
  if (s.find(L'D') != std::wstring::npos)
    s += std::wstring(CNomCourt::kEN_PLACE, L'z');
  else if (s.find(L'C') != std::wstring::npos)
    s += std::wstring(CNomCourt::kEN_PLACE - s.size(), L'y');
  return s;
}

void Compare(const CNomsItemData& cl, const STModele& m, std::mt19937& gen, const std::string& sEtape) {
  ASSERT_EQ(cl.nGetCount(), m.tabNoms.size()) << sEtape;
  std::size_t i = 0;
  for (const CNomsItemData::STEntree& st : cl) {
    ASSERT_EQ(std::wstring(st.sNOM.sv()), m.tabNoms[i]) << sEtape << " at " << i;
    ASSERT_EQ(st.sNOM.bLong(), m.tabNoms[i].size() > CNomCourt::kEN_PLACE) << sEtape << " at " << i;
    ASSERT_EQ(st.pcl, m.tabValeurs[i]) << sEtape << " at " << i;
    ASSERT_EQ(cl.nTrouve(m.tabNoms[i]), i) << sEtape;
    // The entry's own place, the one before, after and past the end given
    // as the place expected: the same value.
    for (const std::size_t nPlace : {i, i - 1, i + 1, m.tabNoms.size(), CNomsItemData::npos})
      ASSERT_EQ(cl.pclTrouve(m.tabNoms[i], nPlace), m.tabValeurs[i]) << sEtape << " at " << i;
    ++i;
  }
  for (int k = 0; k < 20; ++k) {
    const std::wstring s = Nom(gen);
    CItemData* const pclAttendu = m.nTrouve(s) == CNomsItemData::npos ? nullptr : m.tabValeurs[m.nTrouve(s)];
    ASSERT_EQ(cl.nTrouve(s), m.nTrouve(s)) << sEtape;
    ASSERT_EQ(cl.pclTrouve(s), pclAttendu) << sEtape;
    // Whatever place is expected, the name's entry or none.
    const std::size_t nPlace = gen() % (m.tabNoms.size() + 2);
    ASSERT_EQ(cl.pclTrouve(s, nPlace), pclAttendu) << sEtape << " expected at " << nPlace;
  }
}

TEST(NomsItemData, EveryChangeAnswersAsAListSearchedInOrder) {
  // Up to 10 entries the list alone serves; up to 84 (every name of one to
  // three of the four letters) the index comes, grows and goes.
  for (const std::size_t nMax : {std::size_t{10}, std::size_t{30}, std::size_t{84}}) {
    std::mt19937 gen(static_cast<unsigned>(nMax));
    CNomsItemData cl;
    STModele m;
    std::uintptr_t nProchain = 1;
    for (int nPas = 0; nPas < 3000; ++nPas) {
      const std::string sEtape = "max " + std::to_string(nMax) + ", step " + std::to_string(nPas);
      const unsigned nOp = gen() % 10;
      if (nOp < 5 && m.tabNoms.size() < nMax) {
        const std::wstring s = Nom(gen);
        const bool bAttendu = m.nTrouve(s) == CNomsItemData::npos;
        CItemData* pcl = pclValeur(nProchain++);
        if (bAttendu && nProchain % 2 == 0) {
          // Every other new name by the caller's road: looked up, its room
          // made, then added without a second look-up.
          ASSERT_EQ(cl.nTrouve(s), CNomsItemData::npos) << sEtape;
          cl.xPrepareAjout();
          cl.AjouteAbsent(s, pcl);
        } else {
          ASSERT_EQ(cl.xbAjoute(s, pcl), bAttendu) << sEtape;
        }
        if (bAttendu) {
          m.tabNoms.push_back(s);
          m.tabValeurs.push_back(pcl);
        }
      } else if (nOp < 7 && !m.tabNoms.empty()) {
        const std::size_t n = gen() % m.tabNoms.size();
        const std::wstring s = gen() % 4 == 0 ? m.tabNoms[n] : Nom(gen);
        const std::size_t nAutre = m.nTrouve(s);
        const bool bGarde = nAutre == CNomsItemData::npos || nAutre == n;
        ASSERT_EQ(cl.xbRenomme(n, s), bGarde) << sEtape;
        if (bGarde)
          m.tabNoms[n] = s;
        else
          m.Retire(n);
      } else if (nOp < 9 && !m.tabNoms.empty()) {
        const std::size_t n = gen() % m.tabNoms.size();
        ASSERT_EQ(cl.pclRetire(n), m.tabValeurs[n]) << sEtape;
        m.Retire(n);
      } else if (nOp == 9) {
        // One value in three, or every one now and then.
        const bool bTout = gen() % 8 == 0;
        const auto fRetire = [bTout](const CItemData* pcl) {
          return bTout || (reinterpret_cast<std::uintptr_t>(pcl) / 16) % 3 == 0;
        };
        std::vector<CItemData*> tabAttendus;
        STModele mApres;
        for (std::size_t i = 0; i < m.tabNoms.size(); ++i) {
          if (fRetire(m.tabValeurs[i])) {
            tabAttendus.push_back(m.tabValeurs[i]);
          } else {
            mApres.tabNoms.push_back(m.tabNoms[i]);
            mApres.tabValeurs.push_back(m.tabValeurs[i]);
          }
        }
        ASSERT_EQ(cl.xtabRetireSi(fRetire), tabAttendus) << sEtape;
        m = mApres;
      }
      Compare(cl, m, gen, sEtape);
      if (HasFatalFailure()) return;
    }
  }
}

TEST(NomsItemData, ASwapExchangesTheEntriesAndTheirIndexes) {
  CNomsItemData clGrand, clPetit;
  std::vector<std::wstring> tabNoms;
  for (int i = 0; i < 40; ++i) {
    tabNoms.push_back(L"N" + std::to_wstring(i));
    ASSERT_TRUE(clGrand.xbAjoute(tabNoms.back(), pclValeur(static_cast<std::uintptr_t>(i + 1))));
  }
  ASSERT_TRUE(clPetit.xbAjoute(L"SEUL", pclValeur(99)));
  clGrand.Swap(clPetit);
  EXPECT_EQ(clGrand.nGetCount(), 1u);
  EXPECT_EQ(clGrand.pclTrouve(L"SEUL"), pclValeur(99));
  EXPECT_EQ(clGrand.pclTrouve(L"N3"), nullptr);
  ASSERT_EQ(clPetit.nGetCount(), 40u);
  for (std::size_t i = 0; i < tabNoms.size(); ++i) EXPECT_EQ(clPetit.nTrouve(tabNoms[i]), i);
  EXPECT_EQ(clPetit.pclTrouve(L"SEUL"), nullptr);
}

}  // namespace

}  // namespace vj
