// SQL text run to rows and changes on real files beside SQLite 3, in one
// run. Ours: each statement's text handed to the query manager as the
// engine hands it a query of HExecuteRequeteSQL (wide text, the default
// mode): parsed, placed, bound by the run-time binder, planned by the
// cost-based planner (version 2) and run by the engine library (loaded
// through the machine's library shop, as the SQL library finds it); a
// SELECT's access read to the end, value by value.
// SQLite prepares each statement each time, as ours parses, plans and runs
// it, steps it to the end and reads every column: WAL, synchronous=NORMAL,
// the same keys as indexes, autocommit but for the bulk insert, which runs
// in one transaction (ours: each insert in the system when answered).
//
// Two tables of N records (100,000 unless the first argument says
// otherwise): C(id unique key, nom text key with duplicates, ville, solde)
// written before the run, and K(num unique key, client key with
// duplicates, montant), written by the bulk insert. The workloads: a point
// SELECT by key, a range SELECT of 100 keys, a join of 100 clients with
// their orders, a GROUP BY with COUNT and SUM over every client, the bulk
// INSERT ... VALUES of K (100 rows a statement) and an UPDATE by key. Once
// the files are filled, both sides compute their key statistics (ours the
// engine's, SQLite's ANALYZE), by which the planners estimate. Each
// line: both sides' time per statement (processor, and wall), our records
// read per statement beside SQLite's virtual machine steps, and the ratio
// (ours / SQLite, processor time; below 1 is faster); the last line their
// geometric mean. The reads and the updates run three rounds in turns
// with SQLite and keep each side's best; the bulk insert runs once. Both
// sides' answers are checked equal (sums of what each read).
//
//   taskset -c 2 build/rel/bench/bench_sql [N] [workload]
//   (a workload's name after N runs that one alone on our side, for a
//   profiler: point, range, join, group, insert, update, with the key
//   statistics computed before it as the whole run has them; "text" after N
//   runs the texts that follow on our side after the bulk insert, printing
//   their rows, records read and time; "memory" after N writes N records
//   of some 300 bytes into W, then runs the UPDATE texts that follow (by
//   default one of every row) and prints, for each, the growth of the
//   process's peak resident size, the heap's peak in use over it and the
//   heap in use after it)
#include <sqlite3.h>
#include <dlfcn.h>
#include <malloc.h>
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bench/BenchMesure.h"
#include "include/CompteurLecturesQB.h"
#include "include/IDataAccess.h"
#include "include/IItemData.h"
#include "include/ITableManager.h"
#include "sql/manager/CRequeteManager.h"
#include "sql/module/CXErrorModule28.h"
#include "sql/parser/SectionCritique.h"
#include "tests/support/ArbresSQL.h"
#include "util/buffers/CVJBufferMark.h"
#include "tests/support/MoteurParShop.h"
#include "tests/support/ValeursAny.h"

using namespace vj;

namespace {

constexpr int kTOURS = 3;
constexpr int kLIGNES_INSERT = 100;  // rows of one INSERT ... VALUES
constexpr int kPLAGE = 100;          // keys of a range or a join
constexpr int kVILLES = 100;
// The mode of HExecuteRequeteSQL by default: the text wide.
constexpr int kMODE_REQUETE = 0x40;

const std::string kANALYSE_SQL =
    "analyse S generation=1\n"
    "table C id=1 guid=G1 abr=C physique=c typebase=100\n"
    "rubrique C id id=11 type=5 taille=4 cle=1\n"
    "rubrique C nom id=12 type=2 taille=20 cle=2\n"
    "rubrique C ville id=13 type=5 taille=4\n"
    "rubrique C solde id=14 type=5 taille=4\n"
    "table K id=2 guid=G2 abr=K physique=k typebase=100\n"
    "rubrique K num id=21 type=5 taille=4 cle=1\n"
    "rubrique K client id=22 type=5 taille=4 cle=2\n"
    "rubrique K montant id=23 type=5 taille=4\n"
    // W: records of some 300 bytes, for the memory an UPDATE of every row
    // takes ("memory" below).
    "table W id=3 guid=G3 abr=W physique=w typebase=100\n"
    "rubrique W id id=31 type=5 taille=4 cle=1\n"
    "rubrique W texte id=32 type=2 taille=300\n"
    "rubrique W n id=33 type=5 taille=4\n";

// The records: client i, and order i of client (13 i) mod N (each client
// has one order: 13 is prime to N).
std::string NomClient(int i) {
  char sz[24];
  std::snprintf(sz, sizeof sz, "n%07d", (i * 7) % 50000);
  return sz;
}
int nVille(int i) { return i % kVILLES; }
int nSolde(int i) { return i % 1000; }
int nClientCommande(int i, int n) { return static_cast<int>((static_cast<long long>(i) * 13) % n); }
int nMontant(int i) { return i % 97 + 1; }

std::wstring Large(const std::string& s) { return std::wstring(s.begin(), s.end()); }

std::string Texte(const wchar_t* psz) {
  std::string s;
  for (; psz != nullptr && *psz != 0; ++psz) s += *psz < 128 ? static_cast<char>(*psz) : '?';
  return s;
}

// ---- SQLite.

void Sql(sqlite3* p, const char* psz) {
  char* pszErr = nullptr;
  if (sqlite3_exec(p, psz, nullptr, nullptr, &pszErr) != SQLITE_OK) {
    std::fprintf(stderr, "sqlite: %s\n", pszErr != nullptr ? pszErr : "?");
    std::exit(1);
  }
}

// What one side read of a run of statements: a sum of every integer
// value and of every text's length, the rows, and the work counted (our
// records read, SQLite's virtual machine steps).
struct STLu {
  long long nSomme = 0;
  long long nLignes = 0;
  long long nTravail = 0;
};

// The text prepared, stepped to the end, every column read, finalized.
void SqliteExecute(sqlite3* p, const std::string& s, STLu* pst) {
  sqlite3_stmt* pSt = nullptr;
  if (sqlite3_prepare_v2(p, s.c_str(), static_cast<int>(s.size()), &pSt, nullptr) != SQLITE_OK) {
    std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(p));
    std::exit(1);
  }
  int n;
  while ((n = sqlite3_step(pSt)) == SQLITE_ROW) {
    ++pst->nLignes;
    const int nColonnes = sqlite3_column_count(pSt);
    for (int i = 0; i < nColonnes; ++i) {
      if (sqlite3_column_type(pSt, i) == SQLITE_TEXT)
        pst->nSomme += sqlite3_column_bytes(pSt, i);
      else
        pst->nSomme += sqlite3_column_int64(pSt, i);
    }
  }
  if (n != SQLITE_DONE) {
    std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(p));
    std::exit(1);
  }
  pst->nTravail += sqlite3_stmt_status(pSt, SQLITE_STMTSTATUS_VM_STEP, 0);
  sqlite3_finalize(pSt);
}

// ---- Ours.

// The engine library and the analysis, the run-time binder's table
// manager, and the engine's count of records read (0 when the library
// does not give it).
class COurs {
 public:
  bool bOuvre() {
    if (SectionCritique_pGet() == nullptr) SectionCritique_Init();
    m_pclMoteur = std::make_unique<test::CMoteurParShop>(VJ_QB_PATH, VJ_ECRIT_ANALYSE_PATH);
    if (!m_pclMoteur->bPret() || !m_pclMoteur->bOuvreAnalyse(kANALYSE_SQL)) {
      std::fprintf(stderr, "the engine: %s\n", m_pclMoteur->sRaison().c_str());
      return false;
    }
    m_piTM = m_pclMoteur->piTableManager();
    void* h = dlopen(VJ_QB_PATH, RTLD_NOW | RTLD_NOLOAD);
    if (h != nullptr) m_pfnLus = reinterpret_cast<PFN_nGetNbEnregistrementsLus>(dlsym(h, kEXPORT_NB_ENREGISTREMENTS_LUS));
    return true;
  }
  void Ferme() { m_pclMoteur.reset(); }
  unsigned long long nLus() const { return m_pfnLus != nullptr ? m_pfnLus() : 0; }
  bool bCompte() const { return m_pfnLus != nullptr; }
  test::CMoteurParShop& clMoteur() { return *m_pclMoteur; }
  ITableManager* piTM() const { return m_piTM; }

  // The clients written through a data access of the table.
  bool bEcritClients(int n) {
    _CXErrorModule28 clErreur;
    for (const wchar_t* psz : {L"C", L"K"})
      if (!m_pclMoteur->pi()->bHCreationSiInexistant(psz, nullptr)) return false;
    IDataAccess* pi = m_piTM->vpiGetNewDataAccess(L"C", &clErreur);
    if (pi == nullptr || !pi->bHOuvre(2, 0, nullptr, true, &clErreur)) return false;
    IItemData* piId = pi->piGetItemData(L"id");
    IItemData* piNom = pi->piGetItemData(L"nom");
    IItemData* piVille = pi->piGetItemData(L"ville");
    IItemData* piSolde = pi->piGetItemData(L"solde");
    for (int i = 0; i < n; ++i) {
      CAny clId = test::AnyEntier32(i);
      CAny clNom = test::AnyTexte(CXYString<char>(NomClient(i).c_str()));
      CAny clVille = test::AnyEntier32(nVille(i));
      CAny clSolde = test::AnyEntier32(nSolde(i));
      piId->xSetValue(&clId, 0, 0);
      piNom->xSetValue(&clNom, 0, 0);
      piVille->xSetValue(&clVille, 0, 0);
      piSolde->xSetValue(&clSolde, 0, 0);
      pi->xHAjoute(0, nullptr, nullptr);
    }
    m_piTM->CloseDataAccess(pi);
    return true;
  }

  // N records of W: id i, a text of 300 characters, n = 0.
  bool bEcritLarges(int n) {
    _CXErrorModule28 clErreur;
    if (!m_pclMoteur->pi()->bHCreationSiInexistant(L"W", nullptr)) return false;
    IDataAccess* pi = m_piTM->vpiGetNewDataAccess(L"W", &clErreur);
    if (pi == nullptr || !pi->bHOuvre(2, 0, nullptr, true, &clErreur)) return false;
    IItemData* piId = pi->piGetItemData(L"id");
    IItemData* piTexte = pi->piGetItemData(L"texte");
    IItemData* piN = pi->piGetItemData(L"n");
    const std::string sTexte(300, 'x');
    for (int i = 0; i < n; ++i) {
      CAny clId = test::AnyEntier32(i);
      CAny clTexte = test::AnyTexte(CXYString<char>(sTexte.c_str()));
      CAny clN = test::AnyEntier32(0);
      piId->xSetValue(&clId, 0, 0);
      piTexte->xSetValue(&clTexte, 0, 0);
      piN->xSetValue(&clN, 0, 0);
      pi->xHAjoute(0, nullptr, nullptr);
    }
    m_piTM->CloseDataAccess(pi);
    return true;
  }

  // The key statistics of both tables computed, as an application does
  // once its files are filled: the planner estimates by them.
  bool bStatistiques() {
    for (const wchar_t* psz : {L"C", L"K"})
      if (!m_pclMoteur->pi()->bHStatCalcule(psz, L"*", 0)) return false;
    return true;
  }

  // The text through the query manager as the engine hands it a query
  // of HExecuteRequeteSQL (object 30, a new one a request: parsed, placed,
  // checked, planned and run; wide text, the default mode); the data
  // access it gives back, null for a statement without rows.
  IDataAccess* piExecute(const std::wstring& s) {
    _CXErrorModule28 clErreur;
    auto* pclManager = new CRequeteManager;
    IDataAccess* pi = pclManager->piGetDataAccess(&clErreur, L"R", kMODE_REQUETE, CCompatAnsiUnicode::Unicode, m_piTM,
                                                  CXYString<wchar_t>(s.c_str()), nullptr, nullptr);
    pclManager->Release();
    if (pi == nullptr && clErreur.eGetErrorLevel() != CXError::ERRORLEVEL_NONE) {
      std::fprintf(stderr, "%s: %s | %s\n", Texte(s.c_str()).c_str(), Texte(clErreur.pszGetUserMessage()).c_str(),
                   Texte(clErreur.pszGetDebugMessage()).c_str());
      std::exit(1);
    }
    return pi;
  }

  // A SELECT read to the end: every item of the result, row by row.
  void Select(const std::wstring& s, STLu* pst) {
    IDataAccess* pi = piExecute(s);
    if (pi == nullptr) {
      std::fprintf(stderr, "no rows' access: %s\n", Texte(s.c_str()).c_str());
      std::exit(1);
    }
    try {
      Lit(pi, pst);
    } catch (const CXError& e) {
      std::fprintf(stderr, "%s: %s | %s\n", Texte(s.c_str()).c_str(), Texte(e.pszGetUserMessage()).c_str(),
                   Texte(e.pszGetDebugMessage()).c_str());
      std::exit(1);
    }
    pi->dwRelease();
  }

  // An INSERT or an UPDATE: no rows.
  void Modifie(const std::wstring& s) {
    if (IDataAccess* pi = piExecute(s)) pi->dwRelease();
  }

 private:
  // Every row of the access, every item's value: integers summed, texts
  // counted by their length.
  static void Lit(IDataAccess* pi, STLu* pst) {
    std::vector<IItemData*> tabItems;
    pi->xParseFirst(nullptr, 1);
    if (!pi->bGetHEnDehors()) {
      for (int i = 0;; ++i) {
        IItemData* piItem = pi->piGetItemDataIndice(i);
        if (piItem == nullptr) break;
        tabItems.push_back(piItem);
      }
    }
    CXYString<wchar_t> sValeur;
    for (; !pi->bGetHEnDehors(); pi->xParseNext(nullptr, 1, 1)) {
      ++pst->nLignes;
      for (IItemData* piItem : tabItems) {
        CAny cl;
        piItem->xGetValue(&cl, 0, 0);
        if (cl.bEstNull()) continue;
        long long n = 0;
        if (cl.nGetINT_64(&n) == 0) {
          pst->nSomme += n;
        } else {
          cl.__nFillString(&sValeur, nullptr);
          pst->nSomme += static_cast<long long>(sValeur.nGetLongueur());
        }
      }
    }
  }

  std::unique_ptr<test::CMoteurParShop> m_pclMoteur;
  ITableManager* m_piTM = nullptr;
  PFN_nGetNbEnregistrementsLus m_pfnLus = nullptr;
};

// ---- The workloads.

struct STCharge {
  const char* pszNom;
  const char* pszTitre;
  int nInstructions;  // statements a round
  bool bUneFois;      // the bulk insert: once
  std::function<std::string(int)> fTexte;
  bool bModifie;
};

struct STMesure {
  vj::bench::STDurees stNous, stAncre;
  STLu stLuNous, stLuAncre;
};

void Ligne(const STCharge& st, const STMesure& m, double* pdProduit, int* pnLignes) {
  const double n = st.nInstructions;
  const double r = m.stNous.dProcesseur / m.stAncre.dProcesseur;
  std::printf("%-38s ours %9.1f us (wall %9.1f)  SQLite %9.1f us (wall %9.1f)  read %8.1f  steps %8.1f  "
              "ratio %6.2f (wall %5.2f)\n",
              st.pszTitre, 1e6 * m.stNous.dProcesseur / n, 1e6 * m.stNous.dMur / n, 1e6 * m.stAncre.dProcesseur / n,
              1e6 * m.stAncre.dMur / n, static_cast<double>(m.stLuNous.nTravail) / n,
              static_cast<double>(m.stLuAncre.nTravail) / n, r, m.stNous.dMur / m.stAncre.dMur);
  if (m.stLuNous.nSomme != m.stLuAncre.nSomme || m.stLuNous.nLignes != m.stLuAncre.nLignes)
    std::printf("  (the sides read differently: ours %lld rows, sum %lld; SQLite %lld rows, sum %lld!)\n",
                m.stLuNous.nLignes, m.stLuNous.nSomme, m.stLuAncre.nLignes, m.stLuAncre.nSomme);
  std::fflush(stdout);
  *pdProduit *= r;
  ++*pnLignes;
}

}  // namespace

int main(int argc, char** argv) {
  const int N = argc > 1 ? std::atoi(argv[1]) : 100000;
  const std::string sSeule = argc > 2 ? argv[2] : "";
  if (N < 1000 || N % kLIGNES_INSERT != 0) {
    std::fprintf(stderr, "N: at least 1,000, a multiple of %d\n", kLIGNES_INSERT);
    return 1;
  }
  test::CMachineCalculTest clMachine;
  test::CQBUtilMoteur clUtil;
  if (const char* pszEchec = test::pszLieMachineEtUtilMoteur(clMachine, clUtil)) {
    std::fprintf(stderr, "%s\n", pszEchec);
    return 1;
  }
  if (test::CUnicodeCharge::s_piManager() == nullptr) {
    std::fprintf(stderr, "the Unicode library could not be loaded\n");
    return 1;
  }

  COurs clOurs;
  if (!clOurs.bOuvre() || !clOurs.bEcritClients(N)) {
    std::fprintf(stderr, "the files could not be made\n");
    return 1;
  }

  sqlite3* pDb = nullptr;
  const std::string sFichier = clOurs.clMoteur().clDossier().A("sqlite.db");
  if (sqlite3_open(sFichier.c_str(), &pDb) != SQLITE_OK) {
    std::fprintf(stderr, "sqlite: cannot open %s\n", sFichier.c_str());
    return 1;
  }
  Sql(pDb, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
           "CREATE TABLE C(id INTEGER, nom TEXT, ville INTEGER, solde INTEGER);"
           "CREATE UNIQUE INDEX c_id ON C(id); CREATE INDEX c_nom ON C(nom);"
           "CREATE TABLE K(num INTEGER, client INTEGER, montant INTEGER);"
           "CREATE UNIQUE INDEX k_num ON K(num); CREATE INDEX k_client ON K(client);");
  {
    Sql(pDb, "BEGIN");
    sqlite3_stmt* pSt = nullptr;
    sqlite3_prepare_v2(pDb, "INSERT INTO C VALUES(?, ?, ?, ?)", -1, &pSt, nullptr);
    for (int i = 0; i < N; ++i) {
      const std::string sNom = NomClient(i);
      sqlite3_bind_int(pSt, 1, i);
      sqlite3_bind_text(pSt, 2, sNom.c_str(), static_cast<int>(sNom.size()), SQLITE_TRANSIENT);
      sqlite3_bind_int(pSt, 3, nVille(i));
      sqlite3_bind_int(pSt, 4, nSolde(i));
      sqlite3_step(pSt);
      sqlite3_reset(pSt);
    }
    sqlite3_finalize(pSt);
    Sql(pDb, "COMMIT");
  }

  // The keys each round asks for, the same on both sides.
  std::mt19937 gen(158);
  std::uniform_int_distribution<int> clCle(0, N - 1), clDebut(0, N - kPLAGE);
  std::vector<int> tabPoints(2000), tabPlages(200), tabJointures(200), tabMaj(2000);
  for (int& n : tabPoints) n = clCle(gen);
  for (int& n : tabPlages) n = clDebut(gen);
  for (int& n : tabJointures) n = clDebut(gen);
  for (int& n : tabMaj) n = clCle(gen);

  const std::vector<STCharge> tabCharges = {
      {"insert", "bulk INSERT ... VALUES (100 rows)", N / kLIGNES_INSERT, true,
       [N](int i) {
         std::string s = "INSERT INTO K (num, client, montant) VALUES ";
         for (int j = i * kLIGNES_INSERT; j < (i + 1) * kLIGNES_INSERT; ++j) {
           if (j > i * kLIGNES_INSERT) s += ", ";
           s += "(" + std::to_string(j) + ", " + std::to_string(nClientCommande(j, N)) + ", " +
                std::to_string(nMontant(j)) + ")";
         }
         return s;
       },
       true},
      {"point", "point SELECT by key", static_cast<int>(tabPoints.size()), false,
       [&](int i) { return "SELECT id, nom, ville, solde FROM C WHERE id = " + std::to_string(tabPoints[i]); },
       false},
      {"range", "range SELECT (100 keys)", static_cast<int>(tabPlages.size()), false,
       [&](int i) {
         return "SELECT id, nom, solde FROM C WHERE id BETWEEN " + std::to_string(tabPlages[i]) + " AND " +
                std::to_string(tabPlages[i] + kPLAGE - 1);
       },
       false},
      {"join", "join of 100 clients and their orders", static_cast<int>(tabJointures.size()), false,
       [&](int i) {
         return "SELECT C.id, C.nom, K.num, K.montant FROM C JOIN K ON K.client = C.id WHERE C.id BETWEEN " +
                std::to_string(tabJointures[i]) + " AND " + std::to_string(tabJointures[i] + kPLAGE - 1);
       },
       false},
      {"group", "GROUP BY with COUNT and SUM", 5, false,
       [](int) { return std::string("SELECT ville, COUNT(*), SUM(solde) FROM C GROUP BY ville"); }, false},
      {"update", "UPDATE by key", static_cast<int>(tabMaj.size()), false,
       [&](int i) { return "UPDATE C SET solde = solde + 1 WHERE id = " + std::to_string(tabMaj[i]); }, true},
  };

  auto Nous = [&](const STCharge& st, STLu* pst) {
    for (int i = 0; i < st.nInstructions; ++i) {
      const std::wstring s = Large(st.fTexte(i));
      const unsigned long long n0 = clOurs.nLus();
      if (st.bModifie)
        clOurs.Modifie(s);
      else
        clOurs.Select(s, pst);
      pst->nTravail += static_cast<long long>(clOurs.nLus() - n0);
    }
  };
  auto Ancre = [&](const STCharge& st, STLu* pst) {
    if (st.bUneFois) Sql(pDb, "BEGIN");
    for (int i = 0; i < st.nInstructions; ++i) SqliteExecute(pDb, st.fTexte(i), pst);
    if (st.bUneFois) Sql(pDb, "COMMIT");
  };

  if (sSeule == "text") {
    // The texts of the command line run on our side after the bulk
    // insert: their rows, the records read and the time.
    STLu stInsert;
    Nous(tabCharges[0], &stInsert);
    if (!clOurs.bStatistiques()) std::printf("  (the statistics could not be computed!)\n");
    for (int i = 3; i < argc; ++i) {
      STLu stLu;
      const unsigned long long n0 = clOurs.nLus();
      const vj::bench::STDurees d = vj::bench::stDurees([&] { clOurs.Select(Large(argv[i]), &stLu); });
      std::printf("%s: %lld rows, sum %lld, %llu records read, %.1f us\n", argv[i], stLu.nLignes, stLu.nSomme,
                  clOurs.nLus() - n0, 1e6 * d.dProcesseur);
    }
    clOurs.Ferme();
    sqlite3_close(pDb);
    return 0;
  }
  if (sSeule == "memory") {
    // The memory of an UPDATE of many rows of some 300 bytes: the peak
    // resident size's growth over the statement (what it held at once
    // beyond what the process held before), the heap in use after it.
    if (!clOurs.bEcritLarges(N)) {
      std::fprintf(stderr, "W could not be written\n");
      return 1;
    }
    std::vector<std::string> tabTextes;
    for (int i = 3; i < argc; ++i) tabTextes.emplace_back(argv[i]);
    if (tabTextes.empty()) tabTextes.emplace_back("UPDATE W SET n = n + 1");
    const auto nPicKo = [] {
      rusage st{};
      getrusage(RUSAGE_SELF, &st);
      return static_cast<long long>(st.ru_maxrss);
    };
    // The heap in use (the allocator's figures: small blocks and mapped
    // ones), sampled each millisecond by a thread of its own while the
    // statement runs: its peak.
    const auto nTas = [] {
      const struct mallinfo2 st = mallinfo2();
      return static_cast<long long>(st.uordblks + st.hblkhd);
    };
    for (const std::string& sTexte : tabTextes) {
      const long long nAvant = nPicKo();
      const long long nTasAvant = nTas();
      std::atomic<bool> bFini{false};
      std::atomic<long long> nTasPic{nTasAvant};
      std::thread clSonde([&] {
        while (!bFini.load()) {
          const long long n = nTas();
          if (n > nTasPic.load()) nTasPic.store(n);
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
      });
      const vj::bench::STDurees d = vj::bench::stDurees([&] { clOurs.Modifie(Large(sTexte)); });
      bFini.store(true);
      clSonde.join();
      const long long nApres = nPicKo();
      const long long nTasApres = nTas();
      STLu stLu;
      clOurs.Select(L"SELECT SUM(n) FROM W", &stLu);
      std::printf("%s: %d rows, peak RSS +%lld KB (%.0f bytes a row), heap peak +%lld KB (%.0f bytes a row), "
                  "heap after %+lld KB, %.2f s, sum of n %lld\n",
                  sTexte.c_str(), N, nApres - nAvant, 1024.0 * static_cast<double>(nApres - nAvant) / N,
                  (nTasPic.load() - nTasAvant) / 1024, static_cast<double>(nTasPic.load() - nTasAvant) / N,
                  (nTasApres - nTasAvant) / 1024, d.dMur, stLu.nSomme);
    }
    clOurs.Ferme();
    sqlite3_close(pDb);
    return 0;
  }
  if (!sSeule.empty()) {
    // One workload alone on our side (the bulk insert first when another
    // needs the orders), with the key statistics the whole run's reads
    // have: the planners estimate by them, so a count of instructions
    // taken here follows the timed run's road.
    bool bStatistiques = false;
    for (const STCharge& st : tabCharges) {
      if (st.pszNom != sSeule && !(sSeule == "join" && std::strcmp(st.pszNom, "insert") == 0)) continue;
      if (std::strcmp(st.pszNom, "insert") != 0 && !bStatistiques) {
        if (!clOurs.bStatistiques()) std::printf("  (the statistics could not be computed!)\n");
        bStatistiques = true;
      }
      STLu stLu;
      const vj::bench::STDurees d = vj::bench::stDurees([&] { Nous(st, &stLu); });
      std::printf("%-38s ours %9.1f us a statement, %lld rows\n", st.pszTitre,
                  1e6 * d.dProcesseur / st.nInstructions, stLu.nLignes);
      if (std::strcmp(st.pszNom, "insert") == 0) {
        if (!clOurs.bStatistiques()) std::printf("  (the statistics could not be computed!)\n");
        bStatistiques = true;
      }
    }
    clOurs.Ferme();
    sqlite3_close(pDb);
    return 0;
  }

  std::printf("bench_sql: %d clients and %d orders; ours: the query manager in HExecuteRequeteSQL's default mode, "
              "version 2, the engine library through the library shop%s; SQLite %s: WAL, synchronous=NORMAL, each "
              "statement prepared each time, the bulk insert in one transaction\n",
              N, N, clOurs.bCompte() ? "" : " (its count of records read not exported: read 0)",
              sqlite3_libversion());
  std::printf("per statement: processor time (wall), our records read, SQLite's VM steps; ratio ours / SQLite\n");
  double dProduit = 1;
  int nLignes = 0;
  for (const STCharge& st : tabCharges) {
    STMesure m;
    const int nTours = st.bUneFois ? 1 : kTOURS;
    for (int t = 0; t < nTours; ++t) {
      STLu stNous, stAncre;
      vj::bench::GardeMeilleur(&m.stNous, vj::bench::stDurees([&] { Nous(st, &stNous); }), t == 0);
      vj::bench::GardeMeilleur(&m.stAncre, vj::bench::stDurees([&] { Ancre(st, &stAncre); }), t == 0);
      if (t == 0) {
        m.stLuNous = stNous;
        m.stLuAncre = stAncre;
      }
    }
    if (st.bModifie) {
      // What the statements wrote, read back on both sides.
      const char* psz = std::strcmp(st.pszNom, "insert") == 0 ? "SELECT num, client, montant FROM K"
                                                              : "SELECT id, solde FROM C";
      const long long nLusNous = m.stLuNous.nTravail, nPasAncre = m.stLuAncre.nTravail;
      m.stLuNous = m.stLuAncre = STLu{};
      clOurs.Select(Large(psz), &m.stLuNous);
      SqliteExecute(pDb, psz, &m.stLuAncre);
      m.stLuNous.nTravail = nLusNous;
      m.stLuAncre.nTravail = nPasAncre;
    }
    Ligne(st, m, &dProduit, &nLignes);
    if (std::strcmp(st.pszNom, "insert") == 0) {
      // Both sides' statistics, once the files are filled.
      if (!clOurs.bStatistiques()) std::printf("  (the statistics could not be computed!)\n");
      Sql(pDb, "ANALYZE");
    }
  }
  std::printf("geometric mean of the %d ratios: %.2f (goal: at most 1.0, none above 2.0)\n", nLignes,
              std::pow(dProduit, 1.0 / nLignes));
  clOurs.Ferme();
  sqlite3_close(pDb);
  return 0;
}
