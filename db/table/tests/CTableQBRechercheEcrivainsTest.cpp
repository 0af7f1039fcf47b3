// Searches and range reads of a shared table, again and again, while other
// writers add (splitting the name tree's leaves), rename (a key changed),
// delete (the leaves merged back) and, on threads, rebuild the index: the
// writers are real processes (each its own files, reporting every finished
// operation on a pipe), or threads of the reading process each with an
// access of its own on its table object, shared or of one user. The reader's searches run key after key upward, as a join's inner
// side does, so that most begin at the leaf the search before ended on; its
// range reads walk a hundred places of the key. Each batch of reads is
// checked against what the writers had acknowledged before it began and
// what they had begun by its end: nothing acknowledged is missing, nothing
// renamed away or deleted before the batch began is seen, a found record is
// the key's, the walk is in strict key order, and the tree is sound after.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "db/files/CBTree.h"
#include "db/files/CVJCache.h"
#include "db/files/tests/FichiersQBTest.h"
#include "db/table/CTableQB.h"
#include "db/tables/CTableAccess.h"
#include "tests/support/ProcessusTest.h"

// Its own namespace: the unity build puts other tests' helpers beside these.
namespace vj::test::recherche_ecrivains {

namespace {

// The engine's block cache as the engine manager makes it, for one test.
class CCacheBlocsTestRE {
 public:
  CCacheBlocsTestRE() : m_pclAvant(CVJCacheAccess::mg_pclCache) {
    CVJCacheAccess::mg_pclCache = new CVJCache(3145728, 1, 100, 4000);
  }
  ~CCacheBlocsTestRE() {
    delete CVJCacheAccess::mg_pclCache;
    CVJCacheAccess::mg_pclCache = m_pclAvant;
  }
  CCacheBlocsTestRE(const CCacheBlocsTestRE&) = delete;
  CCacheBlocsTestRE& operator=(const CCacheBlocsTestRE&) = delete;

 private:
  CVJCache* m_pclAvant;
};

// The records that stay (places 0 to kBASE - 1), each writer's rounds, and
// the rounds between a key's add and its rename, and its rename and delete.
constexpr int kBASE = 2000;
constexpr int kECRIVAINS = 2;
constexpr int kTOURS = 600;
constexpr int kAVANT_RENOMME = 8;
constexpr int kAVANT_SUPPRIME = 16;
constexpr int kREINDEXE_TOUS = 200;
constexpr int kPAUSE_US = 2000;
constexpr u32 kOFFSET_COMPTEUR_RE = 10;
constexpr std::int64_t kOP = 1000000000;
enum : int { OP_AJOUTE = 1, OP_RENOMME_DEBUT, OP_RENOMME, OP_SUPPRIME_DEBUT, OP_SUPPRIME, OP_REINDEXE, OP_FIN };

// Where a writer's round puts its key, spread over the places.
int nPlace(int w, int i) { return (i * 997 + w * 331 + 17) % kBASE; }
int nIdent(int w, int i) { return w * 100000 + i; }
// A place's record that stays, then a writer's key there: added as 'a',
// renamed to 'b'; the staying one sorts first.
std::string sBase(int j) {
  char sz[16];
  std::snprintf(sz, sizeof sz, "K%05d0", j);
  return sz;
}
std::string sCleEcrivain(int w, int i, char cEtat) {
  char sz[16];
  std::snprintf(sz, sizeof sz, "K%05d%c%c", nPlace(w, i), static_cast<char>('1' + w), cEtat);
  return sz;
}
void Nom(const std::string& s, u8* p) {
  std::memset(p, 0, 10);
  std::memcpy(p, s.data(), s.size());
}
i32 nCompteurLu(const CTableIndexee& cl) {
  i32 n = 0;
  std::memcpy(&n, (*cl.pclAcces()->vpclGetCurrentRecord())[0] + kOFFSET_COMPTEUR_RE, 4);
  return n;
}
std::string sNomLu(const CTableIndexee& cl) {
  const std::vector<u8> tab = cl.tabNomLu();
  return std::string(reinterpret_cast<const char*>(tab.data()), strnlen(reinterpret_cast<const char*>(tab.data()), 10));
}

// A writer's rounds: each adds a key, renames the one added kAVANT_RENOMME
// rounds before, deletes the one renamed kAVANT_SUPPRIME rounds before;
// every kREINDEXE_TOUS rounds (bReindexe) the index is rebuilt. Each
// rename and delete is reported as begun and as done; the add as done.
// The writer's table object and its access (a cursor's, or one of its own).
struct STEcrivain {
  CTableQB* pclTable;
  CTableAccess* pclAcces;
  i64 nAjoute(const u8* p, u32 n) {
    u8* pDest = (*pclAcces->vpclGetCurrentRecord())[0];
    std::memset(pDest, 0, pclAcces->vpclGetCurrentRecord()->nGetDataSize());
    std::memcpy(pDest, p, n);
    pclAcces->xHAjoute(0);
    return pclAcces->llHNumEnr();
  }
  void Renomme(i64 n, const std::string& s) {
    pclAcces->xHLit(n, 1, 0, false);
    Nom(s, (*pclAcces->vpclGetCurrentRecord())[0]);
    pclAcces->xHModifie(n, 0);
  }
  void Supprime(i64 n) { pclAcces->xHSupprime(n, 0); }
  void Reindexe() { pclTable->xHReindexe(pclAcces, 0, 0); }
};

template <typename R>
void Ecrit(STEcrivain cl, int w, bool bReindexe, R&& rapporte) {
  std::vector<i64> tabNumeros(kTOURS, -1);
  const auto renomme = [&](int k) {
    rapporte(OP_RENOMME_DEBUT * kOP + nIdent(w, k));
    cl.Renomme(tabNumeros[k], sCleEcrivain(w, k, 'b'));
    rapporte(OP_RENOMME * kOP + nIdent(w, k));
  };
  const auto supprime = [&](int k) {
    rapporte(OP_SUPPRIME_DEBUT * kOP + nIdent(w, k));
    cl.Supprime(tabNumeros[k]);
    rapporte(OP_SUPPRIME * kOP + nIdent(w, k));
  };
  for (int i = 0; i < kTOURS; ++i) {
    u8 ab[22] = {};
    Nom(sCleEcrivain(w, i, 'a'), ab);
    const i32 nId = nIdent(w, i);
    std::memcpy(ab + kOFFSET_COMPTEUR_RE, &nId, 4);
    tabNumeros[i] = cl.nAjoute(ab, sizeof ab);
    rapporte(OP_AJOUTE * kOP + nId);
    if (i >= kAVANT_RENOMME) renomme(i - kAVANT_RENOMME);
    if (i >= kAVANT_SUPPRIME) supprime(i - kAVANT_SUPPRIME);
    // Paced, so that the reader's batches fall among the writes.
    std::this_thread::sleep_for(std::chrono::microseconds(kPAUSE_US));
    if (bReindexe && i % kREINDEXE_TOUS == kREINDEXE_TOUS - 1) {
      cl.Reindexe();
      rapporte(OP_REINDEXE * kOP);
    }
  }
  for (int k = kTOURS - kAVANT_RENOMME; k < kTOURS; ++k) renomme(k);
  for (int k = kTOURS - kAVANT_SUPPRIME; k < kTOURS; ++k) supprime(k);
  rapporte(OP_FIN * kOP);
}

// What the writers' reports say of a key (its identifier).
struct STEtatCle {
  bool bAjoute = false;
  bool bRenommeDebut = false;
  bool bRenomme = false;
  bool bSupprimeDebut = false;
  bool bSupprime = false;
};
std::map<int, STEtatCle> mapEtats(const std::vector<std::int64_t>& tab) {
  std::map<int, STEtatCle> map;
  for (const std::int64_t n : tab) {
    const int nId = static_cast<int>(n % kOP);
    STEtatCle& st = map[nId];
    switch (static_cast<int>(n / kOP)) {
      case OP_AJOUTE: st.bAjoute = true; break;
      case OP_RENOMME_DEBUT: st.bRenommeDebut = true; break;
      case OP_RENOMME: st.bRenomme = true; break;
      case OP_SUPPRIME_DEBUT: st.bSupprimeDebut = true; break;
      case OP_SUPPRIME: st.bSupprime = true; break;
      default: break;
    }
  }
  return map;
}
// Whether key (identifier, state letter) seen or not by reads that began
// after the reports avant and ended before the reports apres is what the
// writers allow; else what is wrong.
std::string sFaute(int nId, char cEtat, bool bVu, const std::map<int, STEtatCle>& avant,
                   const std::map<int, STEtatCle>& apres) {
  const auto it0 = avant.find(nId);
  const auto it1 = apres.find(nId);
  const STEtatCle st0 = it0 != avant.end() ? it0->second : STEtatCle{};
  const STEtatCle st1 = it1 != apres.end() ? it1->second : STEtatCle{};
  if (cEtat == 'a') {
    if (bVu && st0.bRenomme) return "a key renamed away before the reads began was seen";
    if (!bVu && st0.bAjoute && !st1.bRenommeDebut) return "an acknowledged key is missing";
  } else {
    if (bVu && !st1.bRenommeDebut) return "a key was seen before its rename began";
    if (bVu && st0.bSupprime) return "a key deleted before the reads began was seen";
    if (!bVu && st0.bRenomme && !st1.bSupprimeDebut) return "an acknowledged renamed key is missing";
  }
  return {};
}

// An error of the engine as a failure tells it: its number, then its
// debug text (the internal reference of the place that raised it).
std::string sErreurRE(const CXError& e) {
  std::string s = std::to_string(e.nGetUserErrorCode());
  const wchar_t* psz = e.pszGetDebugMessage();
  if (psz != nullptr && *psz != 0) s += ' ';
  for (; psz != nullptr && *psz != 0; ++psz) s += *psz > 0 && *psz < 0x80 ? static_cast<char>(*psz) : '?';
  return s;
}

// f run, an error of the engine reported as a failure with its number.
template <typename F>
void SansErreurRE(F&& f) {
  try {
    f();
  } catch (const CXError& e) {
    ADD_FAILURE() << "error " << sErreurRE(e);
  }
}

class RechercheEcrivains : public FichiersQB {
 protected:
  // Writers on threads through accesses of their own on the reader's table
  // object (opened in mode eMode), the reader on this thread.
  void LitBesideWriterThreads(int eMode);
  void LitBesideWriterProcesses(bool bReindexe);
  template <typename F>
  void LitBesideARenamer(F&& fLecture);
  static std::string sParcoursTournant(CTableIndexee& cl, u64 nVerrou);
  int m_nReconstructionsRencontrees = 0;
  std::wstring sChemin() const { return W(L"client"); }

  void Remplit() {
    CTableIndexee cl(sChemin(), true);
    for (int j = 0; j < kBASE; ++j) {
      u8 ab[22] = {};
      Nom(sBase(j), ab);
      std::memcpy(ab + kOFFSET_COMPTEUR_RE, &j, 4);
      cl.nAjoute(ab, sizeof ab);
    }
  }

  // Batches of reads until bFini says the writers are done (and one more),
  // each checked between two readings of the reports (fReports: every
  // report so far, those written before the call included). Answers the
  // batches read.
  template <typename FR, typename FF>
  int nLit(CTableIndexee& cl, FR&& fRapports, FF&& bFini) {
    // The writers' keys by place.
    std::multimap<int, std::pair<int, int>> mapParPlace;
    for (int w = 0; w < kECRIVAINS; ++w)
      for (int i = 0; i < kTOURS; ++i) mapParPlace.emplace(nPlace(w, i), std::make_pair(w, i));
    const auto tFin = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int nLots = 0;
    bool bDernier = false;
    while (!bDernier) {
      bDernier = bFini() || std::chrono::steady_clock::now() > tFin;
      const std::map<int, STEtatCle> avant = mapEtats(fRapports());
      struct STVu {
        int nId;
        char cEtat;
        bool bVu;
      };
      std::vector<STVu> tabVus;
      const int nCent = (nLots * 7) % (kBASE / 100);
      char szPrefixe[8];
      std::snprintf(szPrefixe, sizeof szPrefixe, "K%03d", nCent);
      std::vector<std::string> tabLus;
      // A rebuild of the index under way in another process or thread
      // refuses the reads (71506): the batch is read again.
      try {
        const int j0 = (nLots * 173) % (kBASE - 64);
        // A join's inner side: the places upward, the staying key and the
        // writers' keys of each.
        for (int j = j0; j < j0 + 64; ++j) {
          const std::string sB = sBase(j);
          u8 ab[10];
          Nom(sB, ab);
          const i64 n = cl.nCherche(ab);
          EXPECT_NE(n, -1) << sB;
          if (n != -1) {
            EXPECT_EQ(sNomLu(cl), sB);
            EXPECT_EQ(nCompteurLu(cl), j) << sB;
          }
          const auto [itDebut, itFin] = mapParPlace.equal_range(j);
          for (auto it = itDebut; it != itFin; ++it)
            for (const char c : {'a', 'b'}) {
              const std::string s = sCleEcrivain(it->second.first, it->second.second, c);
              Nom(s, ab);
              const bool bVu = cl.nCherche(ab) != -1;
              if (bVu) {
                EXPECT_EQ(sNomLu(cl), s);
                EXPECT_EQ(nCompteurLu(cl), nIdent(it->second.first, it->second.second)) << s;
              }
              tabVus.push_back({nIdent(it->second.first, it->second.second), c, bVu});
            }
        }
        // A range: the hundred places of a prefix, walked by key.
        cl.pclAcces()->xHRecherche(L"NOM", szPrefixe, 4, CTableAccess::kOPT_LIRE | CTableAccess::kOPT_DEPUIS_PREMIER,
                                   0);
        while (cl.pclAcces()->bGetHTrouve() || !cl.pclAcces()->bGetHEnDehors()) {
          if (cl.pclAcces()->bGetHEnDehors()) break;
          const std::string s = sNomLu(cl);
          if (s.compare(0, 4, szPrefixe) != 0) break;
          EXPECT_TRUE(tabLus.empty() || tabLus.back() < s) << "out of order: " << tabLus.back() << " then " << s;
          tabLus.push_back(s);
          cl.pclAcces()->xHLitxxx(L"NOM", CTable::PARSE_SUIVANT, 1, CTableAccess::kOPT_LIRE);
        }
      } catch (const CXError& e) {
        if (e.nGetUserErrorCode() != 71506) throw;
        ++m_nReconstructionsRencontrees;
        continue;
      }
      const std::map<int, STEtatCle> apres = mapEtats(fRapports());
      for (const STVu& st : tabVus) {
        const std::string s = sFaute(st.nId, st.cEtat, st.bVu, avant, apres);
        EXPECT_TRUE(s.empty()) << s << ": " << st.nId << st.cEtat << " (the searches, batch " << nLots << ")";
      }
      const std::set<std::string> setLus(tabLus.begin(), tabLus.end());
      for (int j = nCent * 100; j < nCent * 100 + 100; ++j) {
        EXPECT_EQ(setLus.count(sBase(j)), 1u) << sBase(j) << " (the range, batch " << nLots << ")";
        const auto [itDebut, itFin] = mapParPlace.equal_range(j);
        for (auto it = itDebut; it != itFin; ++it)
          for (const char c : {'a', 'b'}) {
            const std::string sCle = sCleEcrivain(it->second.first, it->second.second, c);
            const std::string s =
                sFaute(nIdent(it->second.first, it->second.second), c, setLus.count(sCle) != 0, avant, apres);
            EXPECT_TRUE(s.empty()) << s << ": " << sCle << " (the range, batch " << nLots << ")";
          }
      }
      ++nLots;
      if (::testing::Test::HasFailure()) break;
    }
    return nLots;
  }

  // After the writers: every staying key, none of theirs, the tree's links
  // sound.
  void VerifieApres() {
    CTableIndexee cl(sChemin(), false);
    const auto tab = cl.tabEntrees();
    ASSERT_EQ(tab.size(), static_cast<size_t>(kBASE));
    for (int j = 0; j < kBASE; ++j) {
      u8 ab[10];
      Nom(sBase(j), ab);
      EXPECT_EQ(tab[static_cast<size_t>(j)].first, cl.tabCleDuNom(ab)) << sBase(j);
    }
  }
};

}  // namespace

// Writers in processes of their own; the reader, this process. With
// bReindexe the first writer rebuilds the index every kREINDEXE_TOUS rounds
// beside the other writer's changes and the reader's batches.
void RechercheEcrivains::LitBesideWriterProcesses(bool bReindexe) {
  CCacheBlocsTestRE clCache;
  Remplit();
  std::vector<std::unique_ptr<CProcessusEnfant>> tabEnfants;
  for (int w = 0; w < kECRIVAINS; ++w) {
    tabEnfants.push_back(std::make_unique<CProcessusEnfant>([this, w, bReindexe] {
      try {
        CTableIndexee cl(sChemin(), false);
        if (!CProcessusEnfant::bAttendSignal()) return 1;
        Ecrit({cl.pclTable(), cl.pclAcces()}, w, bReindexe && w == 0, [](std::int64_t n) { CProcessusEnfant::Rapporte(n); });
      } catch (const CXError& e) {
        std::fprintf(stderr, "writer %d: error %u\n", w, e.nGetUserErrorCode());
        return 50;
      }
      return 0;
    }));
    ASSERT_TRUE(tabEnfants.back()->bLance());
  }
  CTableIndexee cl(sChemin(), false);
  CBTree* pclArbre = cl.pclTable()->tabGetBTrees()[0].get();
  for (auto& p : tabEnfants) p->Signale();
  const auto fRapports = [&] {
    std::vector<std::int64_t> tab;
    for (auto& p : tabEnfants) {
      p->LitDisponibles();
      tab.insert(tab.end(), p->tabRapports().begin(), p->tabRapports().end());
    }
    return tab;
  };
  const auto bFini = [&] {
    for (auto& p : tabEnfants)
      if (p->tabRapports().empty() || p->tabRapports().back() != OP_FIN * kOP) return false;
    return true;
  };
  int nLots = 0;
  try {
    nLots = nLit(cl, fRapports, bFini);
  } catch (const CXError& e) {
    ADD_FAILURE() << "reader: error " << sErreurRE(e);
  }
  for (auto& p : tabEnfants) EXPECT_EQ(p->nAttend(), 0);
  // The tree the last rebuild made, if any: its searches begun at the leaf
  // the one before ended on.
  pclArbre = cl.pclTable()->tabGetBTrees()[0].get();
  EXPECT_GT(pclArbre->nGetDepth(), 1u);
  if (!bReindexe) EXPECT_GT(pclArbre->nDescentesEvitees(), 0u);
  RecordProperty("batches", nLots);
  RecordProperty("rebuilds met", m_nReconstructionsRencontrees);
  RecordProperty("searches begun at the last leaf", static_cast<int>(pclArbre->nDescentesEvitees()));
  VerifieApres();
}

TEST_F(RechercheEcrivains, SearchesAndRangesOfAReaderMatchWhatWritersInOtherProcessesAcknowledged) {
  LitBesideWriterProcesses(false);
}

// The first writer process rebuilds the index beside the second's changes
// and the reader's batches. The rebuild's first steps do not fail a reader
// with 71502 (the rebuild holds the header's zone from before its first
// write; a reader waits for them, then is told 71506), a read parse that
// read the file while a rebuild began is told 71506 at its end or where it
// met the cut file, and a walk's step passes over a record that no longer
// holds its entry. The rebuild's W lock on the data file, as it begins,
// never keeps the records from the reader while it waits for a change
// that holds the header (the reader's share lock of a record refused,
// 71311, and the rebuild's lock, 71310).
TEST_F(RechercheEcrivains, SearchesAndRangesOfAReaderMatchWritersInOtherProcessesOneOfWhichRebuilds) {
  LitBesideWriterProcesses(true);
}

// Another process adds keys among the places a reader has just searched,
// rebuilds the index and deletes the keys of the round before, between two
// batches of the reader: each batch after it finds the tree as it is. A
// rebuild may lay the file out as the one before (the table of roots at the
// same offset, the nodes at the same offsets with the same write counters):
// the reader tells it by the era of the index version, which every rebuild
// moves on, and drops its cached nodes.
TEST_F(RechercheEcrivains, AReaderAfterAnotherProcesssRebuildFindsTheNewTreeAtEachKey) {
  CCacheBlocsTestRE clCache;
  Remplit();
  constexpr int kRONDES = 8;
  constexpr int kLARGEUR = 64;
  const auto sCleRonde = [](int j) {
    char sz[16];
    std::snprintf(sz, sizeof sz, "K%05d9", j);
    return std::string(sz);
  };
  const auto nDebut = [](int r) { return (r * 389) % (kBASE - kLARGEUR); };
  CProcessusEnfant clAutre([&] {
    try {
      CTableIndexee cl(sChemin(), false);
      STEcrivain st{cl.pclTable(), cl.pclAcces()};
      std::vector<i64> tabAvant;
      for (int r = 0; r < kRONDES; ++r) {
        if (!CProcessusEnfant::bAttendSignal()) return 1;
        std::vector<i64> tabRonde;
        for (int j = nDebut(r); j < nDebut(r) + kLARGEUR; ++j) {
          u8 ab[22] = {};
          Nom(sCleRonde(j), ab);
          std::memcpy(ab + kOFFSET_COMPTEUR_RE, &j, 4);
          tabRonde.push_back(st.nAjoute(ab, sizeof ab));
        }
        st.Reindexe();
        for (const i64 n : tabAvant) st.Supprime(n);
        tabAvant = tabRonde;
        CProcessusEnfant::Rapporte(r);
      }
    } catch (const CXError& e) {
      std::fprintf(stderr, "writer: error %u\n", e.nGetUserErrorCode());
      return 50;
    }
    return 0;
  });
  ASSERT_TRUE(clAutre.bLance());
  CTableIndexee cl(sChemin(), false);
  CBTree* pclArbre = cl.pclTable()->tabGetBTrees()[0].get();
  // The places of rounds r (present: bPresente) upward, the staying key
  // and the round's key of each, then the same walked as a range.
  const auto Lit = [&](int r, bool bPresente, bool bAvantPresente) {
    for (int j = nDebut(r); j < nDebut(r) + kLARGEUR; ++j) {
      u8 ab[10];
      Nom(sBase(j), ab);
      ASSERT_NE(cl.nCherche(ab), -1) << sBase(j) << " round " << r;
      EXPECT_EQ(nCompteurLu(cl), j);
      Nom(sCleRonde(j), ab);
      const bool bVu = cl.nCherche(ab) != -1;
      EXPECT_EQ(bVu, bPresente) << sCleRonde(j) << " round " << r;
      if (bVu) EXPECT_EQ(sNomLu(cl), sCleRonde(j));
    }
    if (r > 0) {
      int nVus = 0;
      for (int j = nDebut(r - 1); j < nDebut(r - 1) + kLARGEUR; ++j) {
        u8 ab[10];
        Nom(sCleRonde(j), ab);
        nVus += cl.nCherche(ab) != -1 ? 1 : 0;
      }
      EXPECT_EQ(nVus, bAvantPresente ? kLARGEUR : 0) << "round " << r - 1 << " seen from round " << r;
    }
    std::vector<std::string> tabLus;
    const std::string sPremier = sBase(nDebut(r));
    cl.pclAcces()->xHRecherche(L"NOM", sPremier.data(), 7, CTableAccess::kOPT_LIRE | CTableAccess::kOPT_DEPUIS_PREMIER,
                               0);
    while (!cl.pclAcces()->bGetHEnDehors() && tabLus.size() < 2 * kLARGEUR) {
      tabLus.push_back(sNomLu(cl));
      cl.pclAcces()->xHLitxxx(L"NOM", CTable::PARSE_SUIVANT, 1, CTableAccess::kOPT_LIRE);
    }
    std::vector<std::string> tabAttendus;
    for (int j = nDebut(r); tabAttendus.size() < tabLus.size() && j < kBASE; ++j) {
      tabAttendus.push_back(sBase(j));
      if (tabAttendus.size() < tabLus.size() && bPresente && j < nDebut(r) + kLARGEUR)
        tabAttendus.push_back(sCleRonde(j));
    }
    EXPECT_EQ(tabLus, tabAttendus) << "round " << r;
  };
  SansErreurRE([&] {
    for (int r = 0; r < kRONDES; ++r) {
      SCOPED_TRACE(r);
      Lit(r, false, true);
      clAutre.Signale();
      ASSERT_TRUE(clAutre.bAttendRapports(static_cast<std::size_t>(r) + 1, 120000));
      Lit(r, true, false);
      if (::testing::Test::HasFailure()) return;
    }
  });
  // A round failed: the other process is waiting for its signal.
  if (::testing::Test::HasFailure()) clAutre.Tue();
  EXPECT_EQ(clAutre.nAttend(), 0);
  EXPECT_GT(pclArbre->nDescentesEvitees(), 0u);
}

// Writers in threads of this process, each through an access of its own
// (a context of its own) on the process's table object, as the engine's
// contexts share a table: a second file object of the same files in one
// process is no user the locks tell apart (the system's locks are the
// process's, taken once per inode, and each file object's lock manager
// knows its own contexts alone).
void RechercheEcrivains::LitBesideWriterThreads(int eMode) {
  std::mutex mtx;
  std::vector<std::int64_t> tabRapports;
  std::atomic<int> nFinis{0};
  std::atomic<unsigned int> anErreurs[kECRIVAINS] = {};
  std::vector<std::thread> tabThreads;
  CTableIndexee cl(sChemin(), false, eMode);
  CBTree* pclArbre = cl.pclTable()->tabGetBTrees()[0].get();
  CTableAccess* apclAcces[kECRIVAINS] = {};
  for (int w = 0; w < kECRIVAINS; ++w) {
    apclAcces[w] = CTableAccess::pclCreateTableAccess(L"ECRIVAIN", cl.pclTable(), nullptr, nullptr, 1, 0);
    for (CItem* pclItem : cl.pclTable()->pclGetTableDesc()->tabGetItems())
      apclAcces[w]->xAddItemData(new CItemData(apclAcces[w], pclItem));
    apclAcces[w]->SetAccess(IXStream::ACCESS_LECTURE_ECRITURE);
  }
  for (int w = 0; w < kECRIVAINS; ++w)
    tabThreads.emplace_back([&, w] {
      try {
        Ecrit({cl.pclTable(), apclAcces[w]}, w, w == 0, [&](std::int64_t n) {
          std::lock_guard<std::mutex> g(mtx);
          tabRapports.push_back(n);
        });
      } catch (const CXError& e) {
        anErreurs[w] = e.nGetUserErrorCode();
      } catch (...) {
        anErreurs[w] = 1;
      }
      ++nFinis;
    });
  const auto fRapports = [&] {
    std::lock_guard<std::mutex> g(mtx);
    return tabRapports;
  };
  int nLots = 0;
  try {
    nLots = nLit(cl, fRapports, [&] { return nFinis.load() == kECRIVAINS; });
  } catch (const CXError& e) {
    ADD_FAILURE() << "reader: error " << sErreurRE(e);
  }
  for (std::thread& t : tabThreads) t.join();
  for (int w = 0; w < kECRIVAINS; ++w) {
    EXPECT_EQ(anErreurs[w].load(), 0u) << "writer " << w;
    cl.pclTable()->xDeleteAllLocks(apclAcces[w], 11);
    delete apclAcces[w];
  }
  // The tree the last rebuild made: its searches begun at the last leaf.
  pclArbre = cl.pclTable()->tabGetBTrees()[0].get();
  RecordProperty("batches", nLots);
  RecordProperty("rebuilds met", m_nReconstructionsRencontrees);
  RecordProperty("searches begun at the last leaf", static_cast<int>(pclArbre->nDescentesEvitees()));
  VerifieApres();
}

TEST_F(RechercheEcrivains, SearchesAndRangesOfAReaderMatchWhatWriterThreadsAcknowledged) {
  CCacheBlocsTestRE clCache;
  Remplit();
  LitBesideWriterThreads(CQBFile::HMODE_MULTI);
}

// The same in one-user mode: the process's table object, its accesses on
// threads; another process cannot open the files meanwhile.
TEST_F(RechercheEcrivains, SearchesAndRangesOfAOneUsersReaderMatchWhatWriterThreadsAcknowledged) {
  CCacheBlocsTestRE clCache;
  Remplit();
  {
    CTableIndexee cl(sChemin(), false, CQBFile::HMODE_MONO);
    ASSERT_TRUE(cl.pclTable()->pclGetFic()->bLectureAvanceExclue());
    CProcessusEnfant clAutre([&] {
      try {
        CTableIndexee clAutreTable(sChemin(), false);
        u8 ab[10];
        Nom(sBase(3), ab);
        (void)clAutreTable.nCherche(ab);
      } catch (const CXError&) {
        return 0;
      }
      return 1;
    });
    ASSERT_TRUE(clAutre.bLance());
    EXPECT_EQ(clAutre.nAttend(), 0) << "another process opened and read a file of one user";
  }
  LitBesideWriterThreads(CQBFile::HMODE_MONO);
}

namespace {

// A record another process changes between the tree's step (or search) and
// the read of the record it gave: a writer process renames a dozen records
// of one range back and forth (a key changed forward and backward) and,
// one record a round, deletes it and adds a key outside the range, or back
// inside (the number freed is likely the next add's), with no pause. A
// record handed out through an entry it no longer holds would be seen
// twice (renamed forward past the walk's place), out of order, outside the
// range (its number given to another key), or found under a key it no
// longer has.
constexpr int kTOURNANTS = 12;
constexpr int kDUREE_MS = 1500;
constexpr int kPREMIERE_PLACE = 500;  // the range's places: prefix K005
constexpr char kPREFIXE[] = "K005";
// A writer's key of the range at place 500 + 8k, or outside it at 1500 + k.
std::string sCleTournante(int k, bool bDedans, char c) {
  char sz[16];
  std::snprintf(sz, sizeof sz, "K%05d3%c", bDedans ? kPREMIERE_PLACE + 8 * k : 1500 + k, c);
  return std::string(sz);
}

// f, again while a reader's lock on its record refuses it (71311), for
// two seconds at most: a lock the reader never gave back ends the writer
// with that error (a record passed over whose lock was kept).
template <typename F>
void EssaieRE(F&& f) {
  const auto tFin = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  for (;;) {
    try {
      f();
      return;
    } catch (const CXError& e) {
      if (e.nGetUserErrorCode() != 71311 || std::chrono::steady_clock::now() > tFin) throw;
    }
  }
}

// The writer process's body: adds its records, waits for the signal, then
// turns them for kDUREE_MS and reports once.
int nTourne(const std::wstring& sChemin) {
  try {
    CTableIndexee cl(sChemin, false);
    STEcrivain st{cl.pclTable(), cl.pclAcces()};
    i64 anNumeros[kTOURNANTS];
    bool abDedans[kTOURNANTS];
    char acEtat[kTOURNANTS];
    const auto Ajoute = [&](int k) {
      u8 ab[22] = {};
      Nom(sCleTournante(k, abDedans[k], acEtat[k]), ab);
      EssaieRE([&] { anNumeros[k] = st.nAjoute(ab, sizeof ab); });
    };
    for (int k = 0; k < kTOURNANTS; ++k) {
      abDedans[k] = true;
      acEtat[k] = 'a';
      Ajoute(k);
    }
    if (!CProcessusEnfant::bAttendSignal()) return 1;
    const auto tFin = std::chrono::steady_clock::now() + std::chrono::milliseconds(kDUREE_MS);
    for (int r = 0; std::chrono::steady_clock::now() < tFin; ++r) {
      for (int k = 0; k < kTOURNANTS; ++k) {
        if (!abDedans[k]) continue;
        acEtat[k] = acEtat[k] == 'a' ? 'b' : 'a';
        EssaieRE([&] { st.Renomme(anNumeros[k], sCleTournante(k, true, acEtat[k])); });
      }
      const int k = r % kTOURNANTS;
      EssaieRE([&] { st.Supprime(anNumeros[k]); });
      abDedans[k] = !abDedans[k];
      Ajoute(k);
    }
    CProcessusEnfant::Rapporte(1);
  } catch (const CXError& e) {
    std::fprintf(stderr, "writer: error %u\n", e.nGetUserErrorCode());
    return 50;
  }
  return 0;
}

}  // namespace

// fLecture (a reader's batch on cl: its fault, empty if none) again and
// again beside the writer process, until the writer has reported (and one
// batch more) or a batch fails. A change under way that tries outlast
// refuses a read (71311): the batch is read again.
template <typename F>
void RechercheEcrivains::LitBesideARenamer(F&& fLecture) {
  CCacheBlocsTestRE clCache;
  Remplit();
  CProcessusEnfant clEcrivain([&] { return nTourne(sChemin()); });
  ASSERT_TRUE(clEcrivain.bLance());
  CTableIndexee cl(sChemin(), false);
  clEcrivain.Signale();
  int nLots = 0;
  std::string sFaute;
  SansErreurRE([&] {
    const auto tFin = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (sFaute.empty() && std::chrono::steady_clock::now() < tFin) {
      clEcrivain.LitDisponibles();
      const bool bDernier = !clEcrivain.tabRapports().empty();
      try {
        sFaute = fLecture(cl);
      } catch (const CXError& e) {
        if (e.nGetUserErrorCode() != 71311) throw;
        if (bDernier) break;
        continue;
      }
      ++nLots;
      if (bDernier) break;
    }
  });
  EXPECT_TRUE(sFaute.empty()) << sFaute << " (batch " << nLots << ")";
  // A batch failed: the writer is stopped, its end says nothing.
  if (!sFaute.empty()) clEcrivain.Tue();
  const int nFin = clEcrivain.nAttend();
  if (sFaute.empty()) EXPECT_EQ(nFin, 0);
  EXPECT_GT(nLots, 0);
  RecordProperty("batches", nLots);
}

// The reader walks the range again and again (unlocked, or locking each
// record and giving its lock back once read). Each walk gives the range's
// staying records all, names in strict order, none outside the range.
std::string RechercheEcrivains::sParcoursTournant(CTableIndexee& cl, u64 nVerrou) {
  std::vector<std::string> tabLus;
  std::string sFaute;
  const auto Debloque = [&] {
    if (nVerrou != 0 && cl.pclAcces()->bGetHTrouve()) cl.pclAcces()->xHDebloqueNumEnr(cl.pclAcces()->llHNumEnr());
  };
  cl.pclAcces()->xHRecherche(L"NOM", kPREFIXE, 4,
                             CTableAccess::kOPT_LIRE | CTableAccess::kOPT_DEPUIS_PREMIER | nVerrou, 0);
  // The walk ends at the first name outside the prefix.
  while (!cl.pclAcces()->bGetHEnDehors()) {
    const std::string s = sNomLu(cl);
    Debloque();
    if (s.compare(0, 4, kPREFIXE) != 0) break;
    if (!tabLus.empty() && !(tabLus.back() < s)) return "out of order: " + tabLus.back() + " then " + s;
    tabLus.push_back(s);
    cl.pclAcces()->xHLitxxx(L"NOM", CTable::PARSE_SUIVANT, 1, CTableAccess::kOPT_LIRE | nVerrou);
  }
  const std::set<std::string> setLus(tabLus.begin(), tabLus.end());
  for (int j = kPREMIERE_PLACE; j < kPREMIERE_PLACE + 100; ++j)
    if (setLus.count(sBase(j)) == 0)
      return sBase(j) + " missing, the walk ended at " + (tabLus.empty() ? std::string("its start") : tabLus.back());
  return {};
}

TEST_F(RechercheEcrivains, AWalkBesideAProcessThatRenamesAndMovesItsRecordsGivesEachRecordAtItsEntry) {
  LitBesideARenamer([&](CTableIndexee& cl) { return sParcoursTournant(cl, 0); });
}

// The same walk, each record locked by its step (a write lock, then given
// back): a record changed between the step and its lock is passed over
// and its lock given back, the writer's later changes of it not refused.
TEST_F(RechercheEcrivains, ALockedWalkBesideAProcessThatRenamesAndMovesItsRecordsGivesEachRecordAtItsEntry) {
  LitBesideARenamer([&](CTableIndexee& cl) { return sParcoursTournant(cl, 0x10); });
}

// Exact searches of the writer's keys, both names of each, and of the
// range's staying keys, unlocked and locked: a record found is the key's,
// a staying key is always found.
TEST_F(RechercheEcrivains, ASearchBesideAProcessThatRenamesAndMovesItsRecordsFindsOnlyARecordOfTheKey) {
  LitBesideARenamer([&](CTableIndexee& cl) -> std::string {
    for (const u64 nVerrou : {u64{0}, u64{0x10}}) {
      for (int k = 0; k < kTOURNANTS; ++k) {
        for (const std::string& s :
             {sCleTournante(k, true, 'a'), sCleTournante(k, true, 'b'), sBase(kPREMIERE_PLACE + 8 * k)}) {
          u8 ab[10];
          Nom(s, ab);
          cl.pclAcces()->xHRecherche(L"NOM", ab, 10,
                                     CTableAccess::kOPT_LIRE | CTableAccess::kOPT_DEPUIS_PREMIER | nVerrou, 0);
          const bool bTrouve = cl.pclAcces()->bGetHTrouve();
          const std::string sLu = bTrouve ? sNomLu(cl) : std::string();
          if (bTrouve && nVerrou != 0) cl.pclAcces()->xHDebloqueNumEnr(cl.pclAcces()->llHNumEnr());
          if (bTrouve && sLu != s) return "searched " + s + ", found " + sLu;
          if (!bTrouve && s.back() == '0') return s + " not found";
        }
      }
    }
    return {};
  });
}

}  // namespace vj::test::recherche_ecrivains
