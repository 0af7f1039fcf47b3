// Several real processes writing one table at random through their own
// contexts, in the default shared mode: adds under keys of their own and
// under keys the others may take, modifications and deletions of records
// read by key under their lock, searches and walks on the key, and
// transactions committed or cancelled. Each acknowledged step goes up a
// pipe; at the end the table holds exactly what those steps give, its key
// walks in order and its index checks clean.
//
// Each write draws a stamp from a counter the processes share, while it
// holds the record's lock (an add: before it, its record being new): the
// stamps of the writes of one record are then in the order of the writes.
// A record's name is "<tag>/<value>": the tag is its add's stamp (no
// modification changes it), the value the stamp of its last write.
//
// VJ_ECRIVAINS_PAS sets the steps of each writer (300 by default), and
// VJ_ECRIVAINS_GRAINES the number of seeds run (2 by default), from
// VJ_ECRIVAINS_DEPART (1 by default).
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "db/context/tests/ContexteTransactionsTest.h"
#include "db/files/CFileFic.h"
#include "tests/support/ProcessusTest.h"
#include "tests/support/ProduitExecution.h"
#include "trs/transaction/CQBTransaction.h"

namespace vj::test {

namespace {

constexpr int kCTXECRH_ECRIVAINS = 4;
constexpr i64 kCTXECRH_COMMUNES = 24;        // keys 1 to n: any writer may take them
constexpr i64 kCTXECRH_PROPRES = 1000000;    // writer w's own keys from (w + 1) * this
constexpr int kCTXECRH_PLACES = 100000;      // no table here reaches that many records

// The reports, six values each: the kind, then the step's values.
enum ECtxEcrH : std::int64_t {
  eAJOUT = 1,        // tag, record, key, value
  eMODIF = 2,        // tag, record, key, value
  eSUPPR = 3,        // tag, record, key, stamp
  eANNULE_AJOUT = 4,  // tag: a cancelled transaction's add
  eANNULE_MODIF = 5,  // tag, value: a cancelled transaction's modification
  eECHEC = 9,        // step, error raised, error number, line: the writer stops
};

struct STCtxEcrHPas {
  std::int64_t eType, nTag, nEnr, nCle, nValeur;
};

int CtxEcrH_nEnv(const char* pszNom, int nDefaut) {
  const char* psz = std::getenv(pszNom);
  const int n = psz != nullptr ? std::atoi(psz) : 0;
  return n > 0 ? n : nDefaut;
}

class EcrivainsHasard : public ContexteTransactions {
 protected:
  void SetUp() override {
    ContexteTransactions::SetUp();
    // A key the writers give (not an automatic identifier), and a key with
    // duplicates on the name.
    m_tabContextes.clear();
    ASSERT_NO_FATAL_FAILURE(EcritAnalyse(L"a.vjd",
                                         "analyse A generation=1\n"
                                         "table Client id=1 guid=G1 abr=CL physique=client typebase=100\n"
                                         "rubrique Client IDClient id=11 type=25 taille=8 cle=1\n"
                                         "rubrique Client Nom id=12 type=2 taille=30 cle=2\n"));
    m_pclContexte = pclNouveauContexte(L"a.vjd", 1);
    void* p = ::mmap(nullptr, sizeof(std::atomic<std::int64_t>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS,
                     -1, 0);
    ASSERT_NE(p, MAP_FAILED);
    m_pnTampon = new (p) std::atomic<std::int64_t>(0);
  }
  void TearDown() override {
    ContexteTransactions::TearDown();
    if (m_pnTampon != nullptr) ::munmap(m_pnTampon, sizeof(std::atomic<std::int64_t>));
  }
  std::int64_t nTampon() { return m_pnTampon->fetch_add(1) + 1; }
  // A client of key n, named from n, added through cl.
  static bool bAjouteClient(CContext& cl, i64 n) {
    if (!cl.bHRAZ(L"Client", nullptr)) return false;
    std::memcpy(pItem(cl, 0), &n, sizeof n);
    SetNom(cl, n, n);
    return cl.bHAjoute(L"Client", 0);
  }
  static std::string sNom(CContext& cl) {
    const char* psz = reinterpret_cast<const char*>(pItem(cl, 1));
    return std::string(psz, strnlen(psz, 30));
  }
  static i64 nCle(CContext& cl) {
    i64 n = 0;
    std::memcpy(&n, pItem(cl, 0), sizeof n);
    return n;
  }
  static void SetNom(CContext& cl, std::int64_t nTag, std::int64_t nValeur) {
    const std::string s = std::to_string(nTag) + "/" + std::to_string(nValeur);
    std::memset(pItem(cl, 1), 0, 30);
    std::memcpy(pItem(cl, 1), s.data(), s.size());
  }
  // The tag and the value of a name; false when it is not of that form.
  static bool bLitNom(const std::string& s, std::int64_t* pnTag, std::int64_t* pnValeur) {
    const std::size_t n = s.find('/');
    if (n == std::string::npos || n == 0 || n + 1 >= s.size()) return false;
    *pnTag = std::strtoll(s.c_str(), nullptr, 10);
    *pnValeur = std::strtoll(s.c_str() + n + 1, nullptr, 10);
    return *pnTag > 0 && *pnValeur > 0;
  }

  int nEcrivain(int w, unsigned int nGraine, int nPas);
  void Execute(unsigned int nGraine, int nPas);

  std::atomic<std::int64_t>* m_pnTampon = nullptr;
};

// One writer: nPas random steps. A refusal of a record another holds is
// the lock error (tested as the program tests it) and the step is skipped;
// any other failure than a duplicate refused or a key not found ends the
// writer with its report.
int EcrivainsHasard::nEcrivain(int w, unsigned int nGraine, int nPas) {
  CContext clContexte(static_cast<unsigned int>(20 + w));
  PrepareContexte(clContexte, static_cast<unsigned int>(20 + w), L"a.vjd");
  CContext& cl = clContexte;
  std::mt19937 clHasard(nGraine * 7919u + static_cast<unsigned int>(w));
  const auto nTire = [&](int n) { return static_cast<int>(clHasard() % static_cast<unsigned int>(n)); };
  std::vector<STCtxEcrHPas> tabTransaction;  // the steps of the running transaction
  bool bTransaction = false;
  int nPasTransaction = 0;
  std::vector<i64> tabPropres;  // own keys added
  int nEtape = 0;
  const auto Rapporte = [](const STCtxEcrHPas& st) {
    for (std::int64_t n : {st.eType, st.nTag, st.nEnr, st.nCle, st.nValeur, std::int64_t{0}}) CProcessusEnfant::Rapporte(n);
  };
  const auto Acquitte = [&](const STCtxEcrHPas& st) {
    if (bTransaction) {
      tabTransaction.push_back(st);
    } else {
      Rapporte(st);
    }
  };
  const auto nEchec = [&](int nLigne) {
    Rapporte({eECHEC, nEtape, static_cast<std::int64_t>(cl.pclGetContextError()->nGetDetailId()),
              static_cast<std::int64_t>(cl.pclGetContextError()->nGetUserErrorCode()), nLigne});
    return 10;
  };
  // A lock refusal: tested as such, the step skipped.
  const auto bBlocage = [&] {
    const unsigned int n = cl.pclGetContextError()->nGetDetailId();
    if (n < 71300 || n >= 71400) return false;
    bool b = false;
    return cl.bHErreurBlocage(&b) && b;
  };
  // A commit or a rollback another writer's locks refused: tested as the
  // lock error, and made again.
  const auto bReessaie = [&](const auto& fn) {
    for (int nEssai = 0; nEssai < 1000; ++nEssai) {
      if (fn()) return true;
      if (!bBlocage()) return false;
    }
    return false;
  };
  // A key to act on: one of this writer's own, or a common one.
  const auto nCleVisee = [&]() -> i64 {
    if (!tabPropres.empty() && nTire(2) == 0) return tabPropres[static_cast<std::size_t>(nTire(static_cast<int>(tabPropres.size())))];
    return 1 + nTire(static_cast<int>(kCTXECRH_COMMUNES));
  };
  for (nEtape = 0; nEtape < nPas || bTransaction; ++nEtape) {
    const int r = nTire(100);
    if (bTransaction && (nPasTransaction-- <= 0 || nEtape >= nPas)) {
      if (nTire(3) != 0) {
        if (!bReessaie([&] { return cl.bHTransactionFin(nullptr); })) return nEchec(__LINE__);
        for (const STCtxEcrHPas& st : tabTransaction) Rapporte(st);
      } else {
        if (!bReessaie([&] { return cl.bHTransactionAnnule(nullptr, nullptr); })) return nEchec(__LINE__);
        for (const STCtxEcrHPas& st : tabTransaction) {
          if (st.eType == eAJOUT) Rapporte({eANNULE_AJOUT, st.nTag, st.nEnr, st.nCle, st.nValeur});
          if (st.eType == eMODIF) Rapporte({eANNULE_MODIF, st.nTag, st.nEnr, st.nCle, st.nValeur});
        }
      }
      tabTransaction.clear();
      bTransaction = false;
      continue;
    }
    if (r < 30) {
      // An add: an own key (2 in 3) or a common one, maybe taken.
      const bool bPropre = nTire(3) != 0;
      const i64 nNouvelle = bPropre ? (w + 1) * kCTXECRH_PROPRES + nEtape : 1 + nTire(static_cast<int>(kCTXECRH_COMMUNES));
      const std::int64_t nTag = nTampon();
      if (!cl.bHRAZ(L"Client", nullptr)) return nEchec(__LINE__);
      std::memcpy(pItem(cl, 0), &nNouvelle, sizeof nNouvelle);
      SetNom(cl, nTag, nTag);
      if (!cl.bHAjoute(L"Client", 0)) {
        bool bDoublon = false;
        if (cl.pclGetContextError()->nGetUserErrorCode() == 70010 && cl.bHErreurDoublon(&bDoublon) && bDoublon &&
            !bPropre)
          continue;
        if (bBlocage()) continue;
        return nEchec(__LINE__);
      }
      const i64 nEnr = cl.xpclGetUserDataAccess(L"Client")->vpclGetCurrentRecord()->vllGetRecnum();
      if (bPropre) tabPropres.push_back(nNouvelle);
      Acquitte({eAJOUT, nTag, nEnr, nNouvelle, nTag});
    } else if (r < 62) {
      // A modification (2 in 3) or a deletion of a record read by its key
      // under its lock.
      const i64 nVisee = nCleVisee();
      if (!cl.bHLitRechercheBloque(L"Client", L"IDClient", &nVisee, sizeof nVisee)) {
        if (cl.pclGetContextError()->nGetUserErrorCode() == 0 || bBlocage()) continue;  // not found, or held
        return nEchec(__LINE__);
      }
      bool bTrouve = false;
      if (!cl.bHTrouve(&bTrouve, L"Client")) return nEchec(__LINE__);
      if (!bTrouve) continue;
      std::int64_t nTag = 0;
      std::int64_t nAvant = 0;
      if (nCle(cl) != nVisee || !bLitNom(sNom(cl), &nTag, &nAvant)) return nEchec(__LINE__);
      const i64 nEnr = cl.xpclGetUserDataAccess(L"Client")->vpclGetCurrentRecord()->vllGetRecnum();
      const std::int64_t nValeur = nTampon();
      if (r < 52) {
        SetNom(cl, nTag, nValeur);
        if (!cl.bHModifie(L"Client", nEnr, 0)) {
          if (bBlocage()) continue;
          return nEchec(__LINE__);
        }
        Acquitte({eMODIF, nTag, nEnr, nVisee, nValeur});
      } else {
        if (!cl.bHSupprime(L"Client", nEnr)) {
          if (bBlocage()) continue;
          return nEchec(__LINE__);
        }
        Acquitte({eSUPPR, nTag, nEnr, nVisee, nValeur});
      }
      // Out of a transaction the lock goes with the write; in one, the
      // transaction keeps it to its end.
    } else if (r < 88) {
      // A search on the key: the record of that key, and no other after
      // it (a unique key); or a walk from the first or the last record a
      // few steps on: the keys rise, or fall, each record of the form the
      // writers give.
      std::int64_t nTag = 0;
      std::int64_t nValeur = 0;
      if (r < 75) {
        const i64 nVisee = nCleVisee();
        if (!cl.bHLitRecherche(L"Client", L"IDClient", &nVisee, sizeof nVisee)) {
          if (cl.pclGetContextError()->nGetUserErrorCode() == 0 || bBlocage()) continue;  // not found, or held
          return nEchec(__LINE__);
        }
        if (nCle(cl) != nVisee || !bLitNom(sNom(cl), &nTag, &nValeur)) return nEchec(__LINE__);
        // No other record of the key after it, but one another writer added
        // at another record once the key's record was deleted between the
        // two reads (which hold no lock); the table's end checks that no
        // key is held twice.
        const i64 nEnr = cl.xpclGetUserDataAccess(L"Client")->vpclGetCurrentRecord()->vllGetRecnum();
        if (cl.bHLitSuivant(L"Client", L"IDClient", 0)) {
          if (nCle(cl) != nVisee ||
              cl.xpclGetUserDataAccess(L"Client")->vpclGetCurrentRecord()->vllGetRecnum() == nEnr)
            return nEchec(__LINE__);
          continue;
        }
        if (cl.pclGetContextError()->nGetUserErrorCode() != 0 && !bBlocage()) return nEchec(__LINE__);
        continue;
      }
      const bool bMonte = r < 82;
      const auto bPas = [&](bool bPremier) {
        return bPremier ? (bMonte ? cl.bHLitPremier(L"Client", L"IDClient", 0) : cl.bHLitDernier(L"Client", L"IDClient", 0))
                        : (bMonte ? cl.bHLitSuivant(L"Client", L"IDClient", 0)
                                  : cl.bHLitPrecedent(L"Client", L"IDClient", 0));
      };
      i64 nPrecedente = 0;
      i64 nEnrPrecedent = 0;
      const int nPasParcours = 1 + nTire(8);
      for (int k = 0; k < nPasParcours; ++k) {
        const bool bLu = bPas(k == 0);
        bool bDehors = false;
        if (!bLu && cl.pclGetContextError()->nGetUserErrorCode() != 0) {
          if (bBlocage()) break;
          return nEchec(__LINE__);
        }
        if (!cl.bHEnDehors(&bDehors, L"Client")) return nEchec(__LINE__);
        if (bDehors) break;
        if (!bLu) return nEchec(__LINE__);  // false with no error: out of the file only
        // The walk goes by the whole entry, the key and then the record's
        // number: a key deleted and added again at another record between
        // two steps (no lock is held) is met again at its new entry, never
        // the same record twice nor a key behind.
        const i64 nEnr = cl.xpclGetUserDataAccess(L"Client")->vpclGetCurrentRecord()->vllGetRecnum();
        if ((k > 0 && (bMonte ? nCle(cl) < nPrecedente : nCle(cl) > nPrecedente)) ||
            (k > 0 && nCle(cl) == nPrecedente && nEnr == nEnrPrecedent) || !bLitNom(sNom(cl), &nTag, &nValeur))
          return nEchec(__LINE__);
        nEnrPrecedent = nEnr;
        nPrecedente = nCle(cl);
      }
    } else if (!bTransaction) {
      if (!cl.bHTransactionDebut(nullptr, nullptr, nullptr)) return nEchec(__LINE__);
      bTransaction = true;
      nPasTransaction = 2 + nTire(7);
    }
  }
  return 0;
}

void EcrivainsHasard::Execute(unsigned int nGraine, int nPas) {
  SCOPED_TRACE(nGraine);
  std::vector<std::unique_ptr<CProcessusEnfant>> tabEnfants;
  for (int w = 0; w < kCTXECRH_ECRIVAINS; ++w) {
    tabEnfants.push_back(std::make_unique<CProcessusEnfant>([&, w] { return nEcrivain(w, nGraine, nPas); }));
    ASSERT_TRUE(tabEnfants.back()->bLance());
  }
  // What the acknowledged steps give: each added record by its tag, its
  // last write's stamp and value, whether it was deleted.
  struct STAttendu {
    i64 nEnr = 0, nCle = 0;
    std::int64_t nDerniere = 0, nValeur = 0;
    bool bSupprime = false;
  };
  std::map<std::int64_t, STAttendu> tabAttendus;
  std::set<std::int64_t> setAnnulesAjouts, setAnnulesValeurs;
  std::vector<STCtxEcrHPas> tabEcritures;
  for (int w = 0; w < kCTXECRH_ECRIVAINS; ++w) {
    EXPECT_EQ(tabEnfants[static_cast<std::size_t>(w)]->nAttend(), 0) << "writer " << w;
    const std::vector<std::int64_t>& tab = tabEnfants[static_cast<std::size_t>(w)]->tabRapports();
    ASSERT_EQ(tab.size() % 6, 0u);
    for (std::size_t i = 0; i < tab.size(); i += 6) {
      const STCtxEcrHPas st{tab[i], tab[i + 1], tab[i + 2], tab[i + 3], tab[i + 4]};
      switch (st.eType) {
        case eAJOUT: {
          STAttendu& a = tabAttendus[st.nTag];
          a.nEnr = st.nEnr;
          a.nCle = st.nCle;
          if (st.nValeur > a.nDerniere) a.nDerniere = a.nValeur = st.nValeur;
          break;
        }
        case eMODIF:
        case eSUPPR:
          tabEcritures.push_back(st);
          break;
        case eANNULE_AJOUT:
          setAnnulesAjouts.insert(st.nTag);
          break;
        case eANNULE_MODIF:
          setAnnulesValeurs.insert(st.nValeur);
          break;
        default:
          ADD_FAILURE() << "writer " << w << " failed at step " << st.nTag << ": error " << st.nEnr << " ("
                        << st.nCle << "), line " << st.nValeur;
      }
    }
  }
  for (const STCtxEcrHPas& st : tabEcritures) {
    auto it = tabAttendus.find(st.nTag);
    if (it == tabAttendus.end()) {
      ADD_FAILURE() << "a write of record " << st.nEnr << " acknowledged on tag " << st.nTag << " no add gave";
      continue;
    }
    STAttendu& a = it->second;
    EXPECT_EQ(a.nEnr, st.nEnr) << st.nTag;
    EXPECT_EQ(a.nCle, st.nCle) << st.nTag;
    if (st.eType == eSUPPR) {
      EXPECT_FALSE(a.bSupprime) << "tag " << st.nTag << " deleted twice";
      a.bSupprime = true;
    } else if (st.nValeur > a.nDerniere) {
      a.nDerniere = a.nValeur = st.nValeur;
    }
  }
  // The table as it is.
  CContext* pcl = pclNouveauContexte(L"a.vjd", 1);
  std::map<std::int64_t, std::pair<i64, i64>> tabLus;  // tag: record, key
  std::map<std::int64_t, std::int64_t> tabValeurs;    // tag: value
  std::set<i64> setCles;
  for (i64 n = 1; n <= kCTXECRH_PLACES; ++n) {
    int e = 0;
    if (!pcl->bHEtat(&e, L"Client", n)) break;
    if (e != 1) continue;
    ASSERT_TRUE(pcl->bHLit(L"Client", n, 0)) << n << ": " << pcl->pclGetContextError()->nGetUserErrorCode();
    std::int64_t nTag = 0;
    std::int64_t nValeur = 0;
    ASSERT_TRUE(bLitNom(sNom(*pcl), &nTag, &nValeur)) << n << ": " << sNom(*pcl);
    EXPECT_TRUE(setCles.insert(nCle(*pcl)).second) << "key " << nCle(*pcl) << " twice";
    EXPECT_TRUE(tabLus.emplace(nTag, std::make_pair(n, nCle(*pcl))).second) << "tag " << nTag << " twice";
    tabValeurs[nTag] = nValeur;
  }
  pcl->__SetAllErrorTested();
  for (const auto& [nTag, a] : tabAttendus) {
    auto it = tabLus.find(nTag);
    if (a.bSupprime) {
      EXPECT_TRUE(it == tabLus.end()) << "tag " << nTag << " deleted, found at " << it->second.first;
      continue;
    }
    if (it == tabLus.end()) {
      ADD_FAILURE() << "tag " << nTag << " (record " << a.nEnr << ", key " << a.nCle << ") lost";
      continue;
    }
    EXPECT_EQ(it->second.first, a.nEnr) << "tag " << nTag;
    EXPECT_EQ(it->second.second, a.nCle) << "tag " << nTag;
    EXPECT_EQ(tabValeurs[nTag], a.nValeur) << "tag " << nTag << " record " << a.nEnr;
  }
  for (const auto& [nTag, st] : tabLus) {
    EXPECT_TRUE(tabAttendus.count(nTag) == 1) << "record " << st.first << " of tag " << nTag << " no add gave"
                                              << (setAnnulesAjouts.count(nTag) ? " (a cancelled add)" : "");
    EXPECT_EQ(setAnnulesValeurs.count(tabValeurs[nTag]), 0u) << "record " << st.first << " holds a cancelled value";
  }
  // The walk on the key: every record once, in order.
  std::vector<i64> tabParcours;
  bool bDehors = false;
  ASSERT_TRUE(pcl->bHLitPremier(L"Client", L"IDClient", 0)) << pcl->pclGetContextError()->nGetUserErrorCode();
  for (;;) {
    ASSERT_TRUE(pcl->bHEnDehors(&bDehors, L"Client"));
    if (bDehors) break;
    tabParcours.push_back(nCle(*pcl));
    ASSERT_LE(tabParcours.size(), setCles.size());
    ASSERT_TRUE(pcl->bHLitSuivant(L"Client", L"IDClient", 0) || pcl->pclGetContextError()->nGetUserErrorCode() == 0)
        << pcl->pclGetContextError()->nGetUserErrorCode();
  }
  EXPECT_EQ(tabParcours, std::vector<i64>(setCles.begin(), setCles.end()));
  int nResultat = -1;
  EXPECT_TRUE(pcl->bHVerifieIndex(&nResultat, L"Client", L"*", nullptr))
      << pcl->pclGetContextError()->nGetUserErrorCode();
  EXPECT_EQ(nResultat, 0);
  EXPECT_FALSE(pcl->bHTransactionInterrompue(nullptr));
  std::printf("seed %u: %zu adds acknowledged, %zu writes, %zu records\n", nGraine, tabAttendus.size(),
              tabEcritures.size(), tabLus.size());
  m_tabContextes.clear();
  m_pclContexte = nullptr;
}

TEST_F(EcrivainsHasard, FourProcessesWritingAtRandomLeaveWhatTheirAcknowledgedStepsGive) {
  // The multi-user product: its default mode shares the files.
  const CProduitExecution clProduit;
  ASSERT_TRUE(ctx().bHCreation(L"Client", nullptr)) << nErreur();
  m_tabContextes.clear();
  m_pclContexte = nullptr;
  // Few lock retries: a refusal is reported soon and the step skipped.
  m_pclManager->SetHNbEssais(2);
  const int nPas = CtxEcrH_nEnv("VJ_ECRIVAINS_PAS", 300);
  const int nGraines = CtxEcrH_nEnv("VJ_ECRIVAINS_GRAINES", 2);
  const int nDepart = CtxEcrH_nEnv("VJ_ECRIVAINS_DEPART", 1);
  for (int g = nDepart; g < nDepart + nGraines && !HasFailure(); ++g) {
    if (g > nDepart) {
      CContext* pcl = pclNouveauContexte(L"a.vjd", 1);
      ASSERT_TRUE(pcl->bHCreation(L"Client", nullptr)) << pcl->pclGetContextError()->nGetUserErrorCode();
      m_tabContextes.clear();
    }
    Execute(static_cast<unsigned int>(g), nPas);
  }
}

// Six records of keys 1 to 6; process A's transaction deletes record 3
// (read by its key under its lock), then process B adds a record of key 3,
// then A cancels. The key of a record a running transaction deleted is
// still that transaction's to give back: B's add is refused as the lock
// error its program may retry, the cancel gives record 3 back with its key,
// and B's add made again is then the duplicate. A in a child or in the
// process whose context created the table, alike.
class EcrivainsSuppressionAnnulee : public EcrivainsHasard, public ::testing::WithParamInterface<bool> {};

TEST_P(EcrivainsSuppressionAnnulee, AKeyARunningTransactionDeletedIsNotAnothersUntilItsEnd) {
  const bool bParent = GetParam();
  const CProduitExecution clProduit;
  m_tabContextes.clear();
  m_pclContexte = nullptr;
  m_pclManager->SetHNbEssais(2);
  const i64 nTrois = 3;
  // B: an add of key 3 at each signal (its result: 0 and the record, or
  // the error's user number and 1 for the lock test, 2 for the duplicate's).
  // Forked before this process opens the table, so that it shares none of
  // its open files.
  CProcessusEnfant clB([&] {
    CContext cl(21);
    for (int i = 0; i < 2; ++i) {
      if (!CProcessusEnfant::bAttendSignal()) return 1;
      if (i == 0) PrepareContexte(cl, 21, L"a.vjd");
      if (!cl.bHRAZ(L"Client", nullptr)) return 2;
      std::memcpy(pItem(cl, 0), &nTrois, sizeof nTrois);
      SetNom(cl, 7, 7);
      if (cl.bHAjoute(L"Client", 0)) {
        CProcessusEnfant::Rapporte(0);
        CProcessusEnfant::Rapporte(cl.xpclGetUserDataAccess(L"Client")->vpclGetCurrentRecord()->vllGetRecnum());
        continue;
      }
      bool bBlocage = false;
      bool bDoublon = false;
      CProcessusEnfant::Rapporte(cl.pclGetContextError()->nGetUserErrorCode());
      CProcessusEnfant::Rapporte((cl.bHErreurBlocage(&bBlocage) && bBlocage ? 1 : 0) +
                                 (cl.bHErreurDoublon(&bDoublon) && bDoublon ? 2 : 0));
    }
    return 0;
  });
  ASSERT_TRUE(clB.bLance());
  m_pclContexte = pclNouveauContexte(L"a.vjd", 1);
  ASSERT_TRUE(ctx().bHCreation(L"Client", nullptr)) << nErreur();
  for (i64 n = 1; n <= 6; ++n) ASSERT_TRUE(bAjouteClient(ctx(), n)) << nErreur();
  // A's transaction: the deletion, then (once B has tried) the cancel.
  const auto nSupprime = [&](CContext& cl) {
    if (!cl.bHTransactionDebut(nullptr, nullptr, nullptr)) return 1;
    if (!cl.bHLitRechercheBloque(L"Client", L"IDClient", &nTrois, sizeof nTrois)) return 2;
    if (cl.xpclGetUserDataAccess(L"Client")->vpclGetCurrentRecord()->vllGetRecnum() != 3) return 3;
    if (!cl.bHSupprime(L"Client", 3)) return 4;
    return 0;
  };
  const auto nAnnule = [&](CContext& cl) -> std::int64_t {
    return cl.bHTransactionAnnule(nullptr, nullptr) ? 0 : cl.pclGetContextError()->nGetUserErrorCode();
  };
  std::int64_t nAnnulation = -1;
  if (bParent) {
    ASSERT_EQ(nSupprime(ctx()), 0) << nErreur();
    clB.Signale();
    ASSERT_TRUE(clB.bAttendRapports(2, 120000));
    nAnnulation = nAnnule(ctx());
  } else {
    m_tabContextes.clear();
    m_pclContexte = nullptr;
    CProcessusEnfant clA([&] {
      CContext cl(20);
      PrepareContexte(cl, 20, L"a.vjd");
      const int n = nSupprime(cl);
      CProcessusEnfant::Rapporte(n);
      if (n != 0 || !CProcessusEnfant::bAttendSignal()) return 1;
      CProcessusEnfant::Rapporte(nAnnule(cl));
      return 0;
    });
    ASSERT_TRUE(clA.bLance());
    ASSERT_TRUE(clA.bAttendRapports(1, 120000));
    ASSERT_EQ(clA.tabRapports()[0], 0);
    clB.Signale();
    ASSERT_TRUE(clB.bAttendRapports(2, 120000));
    clA.Signale();
    EXPECT_EQ(clA.nAttend(), 0);
    ASSERT_EQ(clA.tabRapports().size(), 2u);
    nAnnulation = clA.tabRapports()[1];
    m_pclContexte = pclNouveauContexte(L"a.vjd", 1);
  }
  clB.Signale();
  EXPECT_EQ(clB.nAttend(), 0);
  const std::vector<std::int64_t>& tabB = clB.tabRapports();
  // B refused while A's transaction ran, as the lock error; A's cancel
  // done; B's add made again, the duplicate.
  ASSERT_EQ(tabB.size(), 4u);
  EXPECT_EQ(tabB[0], 70100) << tabB[1];
  EXPECT_EQ(tabB[1], 1);
  EXPECT_EQ(nAnnulation, 0);
  EXPECT_EQ(tabB[2], 70010) << tabB[3];
  EXPECT_EQ(tabB[3], 2);
  // The table as before A's transaction.
  for (i64 n = 1; n <= 6; ++n) {
    ASSERT_TRUE(ctx().bHLitRecherche(L"Client", L"IDClient", &n, sizeof n)) << n << ": " << nErreur();
    EXPECT_EQ(nCle(ctx()), n);
    EXPECT_EQ(ctx().xpclGetUserDataAccess(L"Client")->vpclGetCurrentRecord()->vllGetRecnum(), n);
    EXPECT_EQ(sNom(ctx()), std::to_string(n) + "/" + std::to_string(n));
    EXPECT_FALSE(ctx().bHLitSuivant(L"Client", L"IDClient", 0));
    bool bDehors = false;
    EXPECT_TRUE(ctx().bHEnDehors(&bDehors, L"Client"));
    if (n == 6) EXPECT_TRUE(bDehors);
  }
  int e = 0;
  EXPECT_FALSE(ctx().bHEtat(&e, L"Client", 7) && e == 1);
  int nResultat = -1;
  EXPECT_TRUE(ctx().bHVerifieIndex(&nResultat, L"Client", L"*", nullptr)) << nErreur();
  EXPECT_EQ(nResultat, 0);
  EXPECT_FALSE(ctx().bHTransactionInterrompue(nullptr));
}

INSTANTIATE_TEST_SUITE_P(Ecrivains, EcrivainsSuppressionAnnulee, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& st) { return st.param ? "APere" : "AEnfant"; });

// The same between two contexts of one process, and the transaction's own
// writes: its add of the key it deleted is taken, another context's add or
// change to that key is the lock error while the transaction runs, and
// after its commit the key is free.
TEST_F(EcrivainsHasard, AKeyATransactionDeletedIsItsOwnToTakeAgainAndAnothersAfterItsCommit) {
  const CProduitExecution clProduit;
  m_tabContextes.clear();
  m_pclContexte = pclNouveauContexte(L"a.vjd", 1);
  m_pclManager->SetHNbEssais(2);
  ASSERT_TRUE(ctx().bHCreation(L"Client", nullptr)) << nErreur();
  for (i64 n = 1; n <= 4; ++n) ASSERT_TRUE(bAjouteClient(ctx(), n)) << nErreur();
  CContext& clAutre = *pclNouveauContexte(L"a.vjd", 2);
  const auto nErreurAutre = [&] {
    bool b = false;
    return std::make_pair(clAutre.pclGetContextError()->nGetUserErrorCode(), clAutre.bHErreurBlocage(&b) && b);
  };
  const auto bModifieCle = [&](CContext& cl, i64 nEnr, i64 nCle) {
    if (!cl.bHLit(L"Client", nEnr, 0)) return false;
    std::memcpy(pItem(cl, 0), &nCle, sizeof nCle);
    return cl.bHModifie(L"Client", nEnr, 0);
  };
  // Record 2 deleted, record 3 deleted then its key added again as
  // record 5.
  ASSERT_TRUE(ctx().bHTransactionDebut(nullptr, nullptr, nullptr)) << nErreur();
  ASSERT_TRUE(ctx().bHSupprime(L"Client", 2)) << nErreur();
  ASSERT_TRUE(ctx().bHSupprime(L"Client", 3)) << nErreur();
  ASSERT_TRUE(bAjouteClient(ctx(), 3)) << nErreur();
  EXPECT_EQ(ctx().xpclGetUserDataAccess(L"Client")->vpclGetCurrentRecord()->vllGetRecnum(), 5);
  EXPECT_FALSE(bAjouteClient(clAutre, 2));
  EXPECT_EQ(nErreurAutre(), std::make_pair(70100u, true));
  EXPECT_FALSE(bModifieCle(clAutre, 4, 2));
  EXPECT_EQ(nErreurAutre(), std::make_pair(70100u, true));
  // A key the transaction's deletion holds not: the other's own.
  EXPECT_TRUE(bAjouteClient(clAutre, 9)) << nErreurAutre().first;
  EXPECT_FALSE(bAjouteClient(clAutre, 3));
  EXPECT_EQ(nErreurAutre().first, 70010u);
  bool bDoublon = false;
  EXPECT_TRUE(clAutre.bHErreurDoublon(&bDoublon));
  EXPECT_TRUE(bDoublon);
  // A check after a refused duplicate still finds the deleted key held.
  EXPECT_FALSE(bAjouteClient(clAutre, 2));
  EXPECT_EQ(nErreurAutre(), std::make_pair(70100u, true));
  ASSERT_TRUE(ctx().bHTransactionFin(nullptr)) << nErreur();
  EXPECT_TRUE(bModifieCle(clAutre, 4, 2)) << nErreurAutre().first;
  EXPECT_TRUE(bAjouteClient(clAutre, 4)) << nErreurAutre().first;
  int nResultat = -1;
  EXPECT_TRUE(ctx().bHVerifieIndex(&nResultat, L"Client", L"*", nullptr)) << nErreur();
  EXPECT_EQ(nResultat, 0);
  // The deleted places joined the chain at the commit: the add above took
  // one of them.
  const i64 nPlace = clAutre.xpclGetUserDataAccess(L"Client")->vpclGetCurrentRecord()->vllGetRecnum();
  EXPECT_TRUE(nPlace == 2 || nPlace == 3) << nPlace;
}

// A transaction deletes one record of a table of 10,000, then adds a key
// of its own; another process then adds a key nobody holds, then the
// deleted one. Each add of a key no index entry holds looks for the
// records deleted inside running transactions: it reads the headers of
// those the transactions hold (this process's own deletions, the records
// the other processes lock), a handful, never the file's 10,000, and its
// lock tests grow with the logarithm of the file's records.
TEST_F(EcrivainsHasard, AnAddBesideATransactionsDeletionReadsWhatTheTransactionsHoldNotTheFile) {
  const CProduitExecution clProduit;
  m_tabContextes.clear();
  m_pclContexte = nullptr;
  m_pclManager->SetHNbEssais(2);
  constexpr i64 kRecords = 10000;
  // What an add read: its result (0 or the error's user number), the
  // record headers and the lock tests.
  struct STLu {
    std::int64_t nResultat, nEntetes, nSondes;
  };
  const auto stAjoute = [&](CContext& cl, i64 n) {
    const i64 nEntetes = CFileFic::ms_llEntetesSupprimesTrs.load();
    const i64 nSondes = CFileFic::ms_llSondesSupprimesTrs.load();
    const bool b = bAjouteClient(cl, n);
    return STLu{b ? 0 : static_cast<std::int64_t>(cl.pclGetContextError()->nGetUserErrorCode()),
                CFileFic::ms_llEntetesSupprimesTrs.load() - nEntetes,
                CFileFic::ms_llSondesSupprimesTrs.load() - nSondes};
  };
  // B, forked before this process opens the table: a key nobody holds,
  // then the key the transaction deleted.
  CProcessusEnfant clB([&] {
    CContext cl(21);
    if (!CProcessusEnfant::bAttendSignal()) return 1;
    PrepareContexte(cl, 21, L"a.vjd");
    for (const i64 n : {i64{20002}, i64{10}}) {
      const STLu st = stAjoute(cl, n);
      CProcessusEnfant::Rapporte(st.nResultat);
      CProcessusEnfant::Rapporte(st.nEntetes);
      CProcessusEnfant::Rapporte(st.nSondes);
    }
    return 0;
  });
  ASSERT_TRUE(clB.bLance());
  m_pclContexte = pclNouveauContexte(L"a.vjd", 1);
  ASSERT_TRUE(ctx().bHCreation(L"Client", nullptr)) << nErreur();
  for (i64 n = 1; n <= kRecords; ++n) ASSERT_TRUE(bAjouteClient(ctx(), n)) << n << ": " << nErreur();
  ASSERT_TRUE(ctx().bHTransactionDebut(nullptr, nullptr, nullptr)) << nErreur();
  ASSERT_TRUE(ctx().bHSupprime(L"Client", 10)) << nErreur();
  // The transaction's own add: its own deletion is all the file's counts
  // leave out, read again alone.
  const STLu stA = stAjoute(ctx(), 20001);
  EXPECT_EQ(stA.nResultat, 0);
  EXPECT_LE(stA.nEntetes, 2);
  EXPECT_EQ(stA.nSondes, 0);
  clB.Signale();
  EXPECT_EQ(clB.nAttend(), 0);
  const std::vector<std::int64_t>& tabB = clB.tabRapports();
  ASSERT_EQ(tabB.size(), 6u);
  // Another process: the records A holds (the deleted one, A's add), read
  // by their headers (again at the refused add's second try); the deleted
  // key refused as the lock error.
  EXPECT_EQ(tabB[0], 0);
  EXPECT_LE(tabB[1], 4);
  EXPECT_LE(tabB[2], 256);
  EXPECT_EQ(tabB[3], 70100);
  EXPECT_LE(tabB[4], 8);
  EXPECT_LE(tabB[5], 512);
  ASSERT_TRUE(ctx().bHTransactionAnnule(nullptr, nullptr)) << nErreur();
  ASSERT_TRUE(ctx().bHLitRecherche(L"Client", L"IDClient", &kRecords, sizeof kRecords)) << nErreur();
  const i64 nDix = 10;
  ASSERT_TRUE(ctx().bHLitRecherche(L"Client", L"IDClient", &nDix, sizeof nDix)) << nErreur();
  EXPECT_EQ(ctx().xpclGetUserDataAccess(L"Client")->vpclGetCurrentRecord()->vllGetRecnum(), 10);
  int nResultat = -1;
  EXPECT_TRUE(ctx().bHVerifieIndex(&nResultat, L"Client", L"*", nullptr)) << nErreur();
  EXPECT_EQ(nResultat, 0);
}

// A's transaction changes record 2, deletes record 3 or adds record 7 (key
// 7); while its cancel puts that record back, process B tries it: a locked
// read of its key and a change, or an add of the deleted key. The record
// stays the transaction's until its cancel has put it back: B is refused
// as the lock error, and the record is as before A's transaction, B's try
// made again after the cancel then acting on it.
enum ECtxEcrHRejeu { eREJEU_MODIF, eREJEU_SUPPR, eREJEU_AJOUT };

CProcessusEnfant* gpclEcrHRejeuB = nullptr;

// The replay's hook: B goes once, while the first entry is being put back.
bool bEcrHRejeuCrochet(std::size_t) {
  CProcessusEnfant* pcl = gpclEcrHRejeuB;
  if (pcl == nullptr) return true;
  gpclEcrHRejeuB = nullptr;
  pcl->Signale();
  return pcl->bAttendRapports(2, 120000);
}

class EcrivainsRejeu : public EcrivainsHasard, public ::testing::WithParamInterface<ECtxEcrHRejeu> {
 protected:
  void TearDown() override {
    CQBTransaction::SetCrochetRejeu(nullptr);
    gpclEcrHRejeuB = nullptr;
    EcrivainsHasard::TearDown();
  }
};

TEST_P(EcrivainsRejeu, ARecordACancelIsPuttingBackIsNotAnothersMeanwhile) {
  const ECtxEcrHRejeu eCas = GetParam();
  const CProduitExecution clProduit;
  m_tabContextes.clear();
  m_pclContexte = nullptr;
  m_pclManager->SetHNbEssais(2);
  const i64 nVisee = eCas == eREJEU_MODIF ? 2 : eCas == eREJEU_SUPPR ? 3 : 7;
  // B, forked before this process opens the table: at each signal its try
  // (0 and the record it wrote, or the error's user number and 1 for the
  // lock test).
  CProcessusEnfant clB([&] {
    CContext cl(21);
    for (int i = 0; i < 2; ++i) {
      if (!CProcessusEnfant::bAttendSignal()) return 1;
      if (i == 0) PrepareContexte(cl, 21, L"a.vjd");
      bool b = false;
      if (eCas == eREJEU_SUPPR) {
        if (!cl.bHRAZ(L"Client", nullptr)) return 2;
        std::memcpy(pItem(cl, 0), &nVisee, sizeof nVisee);
        SetNom(cl, 8, 8);
        b = cl.bHAjoute(L"Client", 0);
      } else {
        b = cl.bHLitRechercheBloque(L"Client", L"IDClient", &nVisee, sizeof nVisee);
        if (b) {
          SetNom(cl, 8, 8);
          b = cl.bHModifie(L"Client", cl.xpclGetUserDataAccess(L"Client")->vpclGetCurrentRecord()->vllGetRecnum(), 0);
        }
      }
      if (b) {
        CProcessusEnfant::Rapporte(0);
        CProcessusEnfant::Rapporte(cl.xpclGetUserDataAccess(L"Client")->vpclGetCurrentRecord()->vllGetRecnum());
        continue;
      }
      bool bBlocage = false;
      CProcessusEnfant::Rapporte(cl.pclGetContextError()->nGetUserErrorCode());
      CProcessusEnfant::Rapporte(cl.bHErreurBlocage(&bBlocage) && bBlocage ? 1 : 0);
    }
    return 0;
  });
  ASSERT_TRUE(clB.bLance());
  m_pclContexte = pclNouveauContexte(L"a.vjd", 1);
  ASSERT_TRUE(ctx().bHCreation(L"Client", nullptr)) << nErreur();
  for (i64 n = 1; n <= 6; ++n) ASSERT_TRUE(bAjouteClient(ctx(), n)) << nErreur();
  ASSERT_TRUE(ctx().bHTransactionDebut(nullptr, nullptr, nullptr)) << nErreur();
  if (eCas == eREJEU_AJOUT) {
    ASSERT_TRUE(ctx().bHRAZ(L"Client", nullptr));
    std::memcpy(pItem(ctx(), 0), &nVisee, sizeof nVisee);
    SetNom(ctx(), 7, 7);
    ASSERT_TRUE(ctx().bHAjoute(L"Client", 0)) << nErreur();
  } else {
    ASSERT_TRUE(ctx().bHLitRechercheBloque(L"Client", L"IDClient", &nVisee, sizeof nVisee)) << nErreur();
    SetNom(ctx(), nVisee, 9);
    ASSERT_TRUE(eCas == eREJEU_MODIF ? ctx().bHModifie(L"Client", nVisee, 0) : ctx().bHSupprime(L"Client", nVisee))
        << nErreur();
  }
  gpclEcrHRejeuB = &clB;
  CQBTransaction::SetCrochetRejeu(&bEcrHRejeuCrochet);
  EXPECT_TRUE(ctx().bHTransactionAnnule(nullptr, nullptr)) << nErreur();
  CQBTransaction::SetCrochetRejeu(nullptr);
  ASSERT_EQ(clB.tabRapports().size(), 2u);
  EXPECT_EQ(clB.tabRapports()[0], 70100) << clB.tabRapports()[1];
  EXPECT_EQ(clB.tabRapports()[1], 1);
  // The table as before A's transaction.
  for (i64 n = 1; n <= 6; ++n) {
    ASSERT_TRUE(ctx().bHLit(L"Client", n, 0)) << n << ": " << nErreur();
    EXPECT_EQ(nCle(ctx()), n);
    EXPECT_EQ(sNom(ctx()), std::to_string(n) + "/" + std::to_string(n));
  }
  int e = 0;
  EXPECT_FALSE(ctx().bHEtat(&e, L"Client", 7) && e == 1);
  int nResultat = -1;
  EXPECT_TRUE(ctx().bHVerifieIndex(&nResultat, L"Client", L"*", nullptr)) << nErreur();
  EXPECT_EQ(nResultat, 0);
  // B's try made again acts on the table as it is: the key added is taken,
  // the record changed is there, the cancelled add's key is none.
  clB.Signale();
  EXPECT_EQ(clB.nAttend(), 0);
  ASSERT_EQ(clB.tabRapports().size(), 4u);
  if (eCas == eREJEU_SUPPR) {
    EXPECT_EQ(clB.tabRapports()[2], 70010);
  } else if (eCas == eREJEU_MODIF) {
    EXPECT_EQ(clB.tabRapports()[2], 0);
    EXPECT_EQ(clB.tabRapports()[3], 2);
  } else {
    EXPECT_EQ(clB.tabRapports()[2], 0);  // not found: false with no error
    EXPECT_EQ(clB.tabRapports()[3], 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Ecrivains, EcrivainsRejeu, ::testing::Values(eREJEU_MODIF, eREJEU_SUPPR, eREJEU_AJOUT),
                         [](const ::testing::TestParamInfo<ECtxEcrHRejeu>& st) {
                           return st.param == eREJEU_MODIF ? "Modification"
                                  : st.param == eREJEU_SUPPR ? "Suppression"
                                                             : "Ajout";
                         });

// A rollback another process's locks refuse reaches the program as the
// lock error, so that it can make it again: here the other process holds
// every lock byte of the data file below the transaction's own record (the
// header zone's among them), which the rollback's write needs.
TEST_F(EcrivainsHasard, ARollbackRefusedByAnotherProcesssLocksIsTheLockError) {
  const CProduitExecution clProduit;
  m_tabContextes.clear();
  m_pclContexte = pclNouveauContexte(L"a.vjd", 1);
  m_pclManager->SetHNbEssais(2);
  ASSERT_TRUE(ctx().bHCreation(L"Client", nullptr)) << nErreur();
  const i64 nCle = 5;
  ASSERT_TRUE(ctx().bHRAZ(L"Client", nullptr));
  std::memcpy(pItem(ctx(), 0), &nCle, sizeof nCle);
  SetNom(ctx(), 1, 1);
  ASSERT_TRUE(ctx().bHAjoute(L"Client", 0)) << nErreur();
  ASSERT_TRUE(ctx().bHTransactionDebut(nullptr, nullptr, nullptr)) << nErreur();
  ASSERT_TRUE(ctx().bHLitRechercheBloque(L"Client", L"IDClient", &nCle, sizeof nCle)) << nErreur();
  SetNom(ctx(), 1, 2);
  ASSERT_TRUE(ctx().bHModifie(L"Client", 1, 0)) << nErreur();
  const std::string sFic = m_clDossier.A("client.fic");
  CProcessusEnfant clEnfant([&] {
    const int fd = ::open(sFic.c_str(), O_RDWR);
    if (fd < 0) return 1;
    // The lock space of an ordinary file starts past 0x7fffffff; the first
    // byte held here is the transaction's record's.
    constexpr off_t nBase = 0x7fffffffLL + 1;
    struct flock st = {};
    st.l_type = F_WRLCK;
    st.l_whence = SEEK_SET;
    st.l_start = nBase;
    st.l_len = 0;
    if (::fcntl(fd, F_GETLK, &st) != 0 || st.l_type == F_UNLCK || st.l_start <= nBase) return 2;
    const off_t nFin = st.l_start;
    st = {};
    st.l_type = F_WRLCK;
    st.l_whence = SEEK_SET;
    st.l_start = nBase;
    st.l_len = nFin - nBase;
    if (::fcntl(fd, F_SETLK, &st) != 0) return 3;
    CProcessusEnfant::Rapporte(1);
    for (;;) ::pause();
  });
  ASSERT_TRUE(clEnfant.bLance());
  ASSERT_TRUE(clEnfant.bAttendRapports(1, 120000)) << clEnfant.nAttend();
  EXPECT_FALSE(ctx().bHTransactionAnnule(nullptr, nullptr));
  EXPECT_GE(nErreurLevee(), 71300u);
  EXPECT_LT(nErreurLevee(), 71400u);
  EXPECT_EQ(nErreur(), 70100u) << nErreurLevee();
  bool bBlocage = false;
  EXPECT_TRUE(ctx().bHErreurBlocage(&bBlocage));
  EXPECT_TRUE(bBlocage);
  // The locks gone, the call made again ends the transaction.
  clEnfant.Tue();
  EXPECT_TRUE(ctx().bHTransactionAnnule(nullptr, nullptr)) << nErreur();
  ASSERT_TRUE(ctx().bHLit(L"Client", 1, 0)) << nErreur();
  EXPECT_EQ(sNom(ctx()), "1/1");
  EXPECT_FALSE(ctx().bHTransactionInterrompue(nullptr));
}

}  // namespace

}  // namespace vj::test
