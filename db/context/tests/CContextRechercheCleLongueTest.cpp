// A search by a text key builds the key searched on the stack for keys of
// up to 256 bytes and on the heap past them: the same records behind a short
// key and behind a key of 400 bytes (their names after 300 bytes of one
// prefix) give the same answers, exact and generic, forward and backward,
// and a search goes on over the records of its value alone, as the records
// themselves say.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "db/access/CDataAccess.h"
#include "db/context/CContext.h"
#include "db/context/tests/ContexteQBTest.h"
#include "db/items/CItemData.h"
#include "db/items/CRecord.h"
#include "db/tablemanager/CTableManager.h"
#include "db/tables/CTableAccess.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/ValeursAny.h"
#include "util/any/CAny.h"
#include "util/files/IXStream.h"
#include "util/strings/CXYString.h"

namespace vj::test {

namespace {

constexpr const char* kCLE_LONGUE_ANALYSE =
    "analyse A generation=1\n"
    "table Client id=1 guid=G1 abr=CL physique=client typebase=100\n"
    "rubrique Client IDClient id=11 type=24 taille=8 cle=1\n"
    "rubrique Client Court id=12 type=2 taille=30 cle=2\n"
    "rubrique Client Long id=13 type=2 taille=400 cle=2\n";

// Files shared by several programs, each locking its records.
constexpr int kCLE_LONGUE_MODE_PARTAGE = 1031;

// The names of records 1 to 9, in that order.
const char* const kCLE_LONGUE_NOMS[] = {"Beta", "Alpha", "Beta", "Betamax", "Gamma", "Be", "Alphabet", "Beta", "Zed"};

// The long key's text of a name: 300 bytes of one prefix, then the name.
std::string sLong(const std::string& s) { return std::string(300, 'p') + s; }

}  // namespace

class ContexteRechercheCleLongue : public ContexteQB {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_clDossier.bCree());
    SErreurAnalyse err;
    ASSERT_TRUE(bEcritFichierAnalyse(kCLE_LONGUE_ANALYSE, m_clDossier.W(L"a.vjd"), &err)) << err.sMessage;
    m_pclContexte = std::make_unique<CContext>(1);
    m_pclContexte->FixeAutoCreateMode(true);
    CTableManager* pclTM = m_pclContexte->pclGetTableManager();
    pclTM->pclGetDefaultParameters()->xSetDirectory(m_clDossier.wChemin().c_str(), false);
    pclTM->pclGetDefaultParameters()->SetLockMode(kCLE_LONGUE_MODE_PARTAGE);
    pclTM->xOpenAnalysis(m_clDossier.W(L"a.vjd").c_str(), nullptr, nullptr, nullptr);
    CDataAccess* pcl = ctx().xpclGetUserDataAccess(L"Client");
    pcl->xHOuvre(IXStream::ACCESS_LECTURE_ECRITURE, 0, nullptr);
    u64 n = 0;
    for (const char* psz : kCLE_LONGUE_NOMS) {
      CAny clId = AnyEntier(9, ++n);
      CAny clCourt = AnyTexte(CXYString<char>(psz));
      CAny clLong = AnyTexte(CXYString<char>(sLong(psz).c_str()));
      pcl->xpclGetItemData(L"IDClient")->xSetValue(nullptr, &clId, -1, 0);
      pcl->xpclGetItemData(L"Court")->xSetValue(nullptr, &clCourt, -1, 0);
      pcl->xpclGetItemData(L"Long")->xSetValue(nullptr, &clLong, -1, 0);
      pcl->vpclCastToTableAccess()->xHAjoute(0);
    }
  }
  void TearDown() override { m_pclContexte.reset(); }

  // The identifier of the current record of the user access.
  i64 nId() {
    CDataAccess* pcl = ctx().xpclGetUserDataAccess(L"Client");
    i64 n = 0;
    std::memcpy(&n, (*pcl->vpclGetCurrentRecord())[0], sizeof n);
    return n;
  }
  // The records a search of s on an item finds, then its next (or previous)
  // reads, in their order.
  std::vector<i64> Trouves(const wchar_t* pszRubrique, const std::string& s, bool bGenerique, bool bAvant) {
    const CAny cl = AnyTexte(CXYString<char>(s.c_str()));
    const u32 nOptions = bGenerique ? CContext::kOPTION_RECHERCHE_GENERIQUE : 0;
    std::vector<i64> tab;
    bool b = bAvant ? ctx().bHLitRecherchePremier(L"Client", pszRubrique, &cl, nOptions)
                    : ctx().bHLitRechercheDernier(L"Client", pszRubrique, &cl, nOptions);
    while (b && tab.size() < 20) {
      tab.push_back(nId());
      b = bAvant ? ctx().bHLitSuivant(L"Client", pszRubrique, 0) : ctx().bHLitPrecedent(L"Client", pszRubrique, 0);
    }
    return tab;
  }
  // What the records say: those whose name is s (or begins with it), in
  // the key's order (by name, then by record), backward when not bAvant.
  static std::vector<i64> Attendus(const std::string& s, bool bGenerique, bool bAvant) {
    std::vector<std::pair<std::string, i64>> tab;
    i64 n = 0;
    for (const char* psz : kCLE_LONGUE_NOMS) {
      const std::string sNom = psz;
      ++n;
      if (bGenerique ? sNom.compare(0, s.size(), s) == 0 : sNom == s) tab.emplace_back(sNom, n);
    }
    std::sort(tab.begin(), tab.end());
    if (!bAvant) std::reverse(tab.begin(), tab.end());
    std::vector<i64> tabId;
    for (const auto& st : tab) tabId.push_back(st.second);
    return tabId;
  }

  // The texts of the values live in a string allocator of the test's own.
  CFakeStrMemAlloc m_alloc;
  CInstalleStrMemAlloc m_installe{&m_alloc};
};

TEST_F(ContexteRechercheCleLongue, TheShortAndTheLongKeyGiveWhatTheRecordsSay) {
  for (const char* psz : {"Beta", "Be", "Alpha", "Alphabet", "Zed", "Bet", "Delta", "Z", "A"}) {
    for (bool bGenerique : {false, true}) {
      for (bool bAvant : {true, false}) {
        const std::vector<i64> tabAttendus = Attendus(psz, bGenerique, bAvant);
        EXPECT_EQ(Trouves(L"Court", psz, bGenerique, bAvant), tabAttendus)
            << psz << " generic " << bGenerique << " forward " << bAvant;
        EXPECT_EQ(Trouves(L"Long", sLong(psz), bGenerique, bAvant), tabAttendus)
            << psz << " generic " << bGenerique << " forward " << bAvant;
      }
    }
  }
  // Past the prefix's 256th byte alone: every record begins with it.
  EXPECT_EQ(Trouves(L"Long", std::string(260, 'p'), true, true), Attendus("", true, true));
  EXPECT_TRUE(Trouves(L"Long", std::string(260, 'p') + "q", true, true).empty());
}

}  // namespace vj::test
