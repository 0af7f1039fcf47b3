// The engine's benchmark beside SQLite, run through the cursor of a table
// access on a local table (CTableQB), as an application's reads and writes
// go: adds, searches and key browses of the access, and its modifications.
// A table of N records (1,000,000 unless the first argument says otherwise)
// {a unique 8-byte integer key, a 12-character string key with duplicates,
// a 100-byte text}, its data file and its index file in a temporary folder,
// one user (mode 1030), no cipher, no forced flush (security below 2).
// SQLite runs the same work in the same run on a file of its own: WAL,
// synchronous=NORMAL, prepared statements, a unique index on the integer
// and a plain one on the string, the bulk insert in one transaction.
// That transaction promises less than our inserts do: ours are each in the
// system when answered (a killed process loses none), SQLite's are lost
// together until the commit. The bulk insert is therefore timed a second
// time on SQLite's side with the same promise: one transaction per insert,
// synchronous=OFF (in the system at the commit, never flushed, as ours).
// Workloads: bulk insert, N random reads by the integer key, a full scan in
// integer key order, 10,000 updates of random records (text and string
// key). One line each with the ratio ours / SQLite (below 1 is faster).
// The first line of the output names the layer measured.
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "bench/BenchMesure.h"
#include "db/files/CLocks.h"
#include "db/files/CVJCache.h"
#include "db/items/CItemData.h"
#include "db/items/CRecord.h"
#include "db/table/CCreateParameters.h"
#include "db/table/CTableQB.h"
#include "db/tables/CTableAccess.h"
#include "util/errors/ModuleInfo.h"
#include "util/platform/WinUtf8.h"
#include "util/strings/CStrMemAlloc.h"

using namespace vj;

namespace {

constexpr int kNB_MODIFS = 10000;
constexpr u32 kTAILLE_NOM = 12;
constexpr u32 kTAILLE_TEXTE = 100;
constexpr int kNOMS_DISTINCTS = 50000;

#pragma pack(push, 1)
struct STBenchEnr {
  i64 nId;
  char szNom[kTAILLE_NOM];
  char szTexte[kTAILLE_TEXTE];
};
#pragma pack(pop)

CTableDesc* BenchDescription() {
  auto* pcl = new CTableDesc();
  pcl->m_sNomLogique = L"BENCH";
  pcl->m_sNomPhysique = L"bench";
  auto* pclId = pcl->pclAddItem(new CItem(L"ID", 5, 8));
  pclId->m_bCle = true;
  pclId->m_wCle = CItem::kCLE_UNIQUE | CItem::kCLE_ASCENDANT;
  auto* pclNom = pcl->pclAddItem(new CItem(L"NOM", CItem::TYPE_TEXTE, kTAILLE_NOM));
  pclNom->m_bCle = true;
  pclNom->m_wCle = CItem::kCLE_DOUBLONS | CItem::kCLE_ASCENDANT;
  pcl->pclAddItem(new CItem(L"TEXTE", CItem::TYPE_TEXTE, kTAILLE_TEXTE));
  pcl->ReComputeRecordSize();
  pcl->__UpdateTabKey();
  return pcl;
}

void BenchSql(sqlite3* p, const char* psz) {
  char* pszErr = nullptr;
  if (sqlite3_exec(p, psz, nullptr, nullptr, &pszErr) != SQLITE_OK) {
    std::fprintf(stderr, "sqlite: %s\n", pszErr != nullptr ? pszErr : "?");
    std::exit(1);
  }
}

sqlite3_stmt* BenchPrepare(sqlite3* p, const char* psz) {
  sqlite3_stmt* pSt = nullptr;
  if (sqlite3_prepare_v2(p, psz, -1, &pSt, nullptr) != SQLITE_OK) {
    std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(p));
    std::exit(1);
  }
  return pSt;
}

void BenchRemplit(STBenchEnr* p, i64 nId, int nVariante) {
  p->nId = nId;
  std::snprintf(p->szNom, sizeof p->szNom, "N%011d", static_cast<int>((nId * 7 + nVariante) % kNOMS_DISTINCTS));
  std::memset(p->szTexte, 'a' + static_cast<int>((nId + nVariante) % 26), kTAILLE_TEXTE);
}

// Inserts records 0 to n - 1 through one prepared statement.
void BenchInsereTout(sqlite3* p, int n) {
  STBenchEnr st{};
  sqlite3_stmt* pSt = BenchPrepare(p, "INSERT INTO t VALUES(?, ?, ?)");
  for (int i = 0; i < n; ++i) {
    BenchRemplit(&st, i, 0);
    sqlite3_bind_int64(pSt, 1, st.nId);
    sqlite3_bind_text(pSt, 2, st.szNom, kTAILLE_NOM, SQLITE_STATIC);
    sqlite3_bind_text(pSt, 3, st.szTexte, kTAILLE_TEXTE, SQLITE_STATIC);
    sqlite3_step(pSt);
    sqlite3_reset(pSt);
  }
  sqlite3_finalize(pSt);
}

// The same round trip on both sides: a single run each, ours first.
bench::CDuel BenchUneFois(const std::function<void()>& fNous, const std::function<void()>& fAncre) {
  bench::CDuel d;
  d.dNous = bench::dDuree(fNous);
  d.dAncre = bench::dDuree(fAncre);
  return d;
}

}  // namespace

int main(int argc, char** argv) {
  CInformationModule::ms_piStrMemAlloc = new CStrMemAlloc();
  const int N = argc > 1 ? std::atoi(argv[1]) : 1000000;
  if (N < 1) return 2;
  // The engine's block cache as the engine manager makes it.
  CVJCacheAccess::mg_pclCache = new CVJCache(3145728, 1, 100, 4000);
  char szDossier[] = "/tmp/vjbenchmoteurXXXXXX";
  if (::mkdtemp(szDossier) == nullptr) return 1;
  const std::string sFic = std::string(szDossier) + "/bench.fic";
  const std::string sNdx = std::string(szDossier) + "/bench.ndx";
  const std::string sMmo = std::string(szDossier) + "/bench.mmo";
  const std::string sSql = std::string(szDossier) + "/bench.db";
  const std::string sSqlPromesse = std::string(szDossier) + "/promesse.db";
  const std::wstring wChemin = plateforme::swUTF8VersWide((std::string(szDossier) + "/bench").c_str());
  std::printf("bench_moteur: measures the cursor of a table access on a local table (CTableQB): its adds, "
              "searches by key, key browse and modifications\n");
  std::printf("bench_moteur: %d records of %zu bytes (8-byte unique key, %u-character key with duplicates, "
              "%u-byte text)\n",
              N, sizeof(STBenchEnr), kTAILLE_NOM, kTAILLE_TEXTE);
  std::printf("ours: mode 1030 (one user), no cipher, security 0 (below 2: no forced flush), block cache 3 MB\n");
  std::printf("SQLite %s: WAL, synchronous=NORMAL, prepared statements, unique index on the integer, "
              "index on the string; the bulk insert in one transaction (nothing of it survives a killed "
              "process before its end), then again with our promise (autocommit, synchronous=OFF)\n",
              sqlite3_libversion());

  // The same random orders on both sides.
  std::mt19937_64 gen(20261219);
  std::vector<i64> tabLectures(static_cast<size_t>(N));
  for (auto& n : tabLectures) n = static_cast<i64>(gen() % static_cast<u64>(N));
  std::vector<i64> tabModifs(kNB_MODIFS);
  for (auto& n : tabModifs) n = static_cast<i64>(gen() % static_cast<u64>(N));

  // The local table in one-user mode, its files created by the cursor.
  CTableDesc* pclDesc = BenchDescription();
  pclDesc->dwAddRef();
  for (const std::string& s : {sFic, sNdx, sMmo}) std::remove(s.c_str());
  auto* pclTable = new CTableQB(wChemin.c_str(), 1030, 1);
  pclTable->_AddRefQBManager(0);
  pclTable->xInit(nullptr, pclDesc, nullptr, nullptr, nullptr);
  CTableAccess* pclCurseur = CTableAccess::pclCreateTableAccess(L"BENCH", pclTable, nullptr, nullptr, 1, 0);
  for (CItem* pclItem : pclDesc->tabGetItems()) pclCurseur->xAddItemData(new CItemData(pclCurseur, pclItem));
  // The cursor's binding leaves the table in mode 0 (the access's
  // parameters are not given to it yet): one user is asked again.
  (void)pclTable->xeSetMode(0, CQBFile::HMODE_MONO, 1);
  pclTable->xHCreation(pclCurseur, CCreateParameters{}, nullptr);
  pclCurseur->SetAccess(IXStream::ACCESS_LECTURE_ECRITURE);
  if (!pclTable->pclGetFic()->pclGetLocks()->bMonoUser()) std::printf("  (the files are not held by one user!)\n");
  auto pDonnees = [&]() { return (*pclCurseur->vpclGetCurrentRecord())[0]; };
  sqlite3* pDb = nullptr;
  std::remove(sSql.c_str());
  sqlite3_open(sSql.c_str(), &pDb);
  BenchSql(pDb, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
                "CREATE TABLE t(id INTEGER, nom TEXT, texte TEXT);"
                "CREATE UNIQUE INDEX t_id ON t(id); CREATE INDEX t_nom ON t(nom)");
  STBenchEnr st{};

  // ---- bulk insert
  const bench::CDuel dAjout = BenchUneFois(
      [&] {
        for (int i = 0; i < N; ++i) {
          BenchRemplit(&st, i, 0);
          std::memcpy(pDonnees(), &st, sizeof(st));
          pclCurseur->xHAjoute(0);
        }
      },
      [&] {
        BenchSql(pDb, "BEGIN");
        BenchInsereTout(pDb, N);
        BenchSql(pDb, "COMMIT");
      });
  bench::Affiche("bulk insert", dAjout, N, "record");

  // ---- the same bulk insert against SQLite making the promise ours makes:
  // every insert, once answered, is in the system (it survives a killed
  // process) and nothing is flushed to the disk. One transaction per insert
  // (autocommit) with synchronous=OFF, on a file of its own.
  bench::CDuel dAjoutPromesse;
  dAjoutPromesse.dNous = dAjout.dNous;
  {
    sqlite3* pDbP = nullptr;
    std::remove(sSqlPromesse.c_str());
    sqlite3_open(sSqlPromesse.c_str(), &pDbP);
    BenchSql(pDbP, "PRAGMA journal_mode=WAL; PRAGMA synchronous=OFF;"
                   "CREATE TABLE t(id INTEGER, nom TEXT, texte TEXT);"
                   "CREATE UNIQUE INDEX t_id ON t(id); CREATE INDEX t_nom ON t(nom)");
    dAjoutPromesse.dAncre = bench::dDuree([&] {
      BenchInsereTout(pDbP, N);
    });
    sqlite3_close(pDbP);
    for (const std::string& s : {sSqlPromesse, sSqlPromesse + "-wal", sSqlPromesse + "-shm"}) std::remove(s.c_str());
  }
  bench::Affiche("bulk insert, our promise (SQLite autocommit)", dAjoutPromesse, N, "record");

  // ---- random reads by the integer key
  i64 nControleNous = 0;
  i64 nControleAncre = 0;
  const bench::CDuel dLecture = BenchUneFois(
      [&] {
        for (const i64 nId : tabLectures) {
          pclCurseur->xHRecherche(L"ID", &nId, 8, CTableAccess::kOPT_LIRE | CTableAccess::kOPT_DEPUIS_PREMIER, 0);
          if (!pclCurseur->bGetHTrouve()) continue;
          const u8* p = pDonnees();
          i64 v;
          std::memcpy(&v, p, 8);
          nControleNous += v + static_cast<u8>(p[8 + kTAILLE_NOM]);
        }
      },
      [&] {
        sqlite3_stmt* pSt = BenchPrepare(pDb, "SELECT id, nom, texte FROM t WHERE id = ?");
        for (const i64 nId : tabLectures) {
          sqlite3_bind_int64(pSt, 1, nId);
          if (sqlite3_step(pSt) == SQLITE_ROW)
            nControleAncre += sqlite3_column_int64(pSt, 0) + static_cast<u8>(sqlite3_column_text(pSt, 2)[0]);
          sqlite3_reset(pSt);
        }
        sqlite3_finalize(pSt);
      });
  bench::Affiche("random read by the integer key", dLecture, N, "record");
  if (nControleNous != nControleAncre) std::printf("  (the two sides read different records!)\n");

  // ---- full scan in key order
  nControleNous = nControleAncre = 0;
  const bench::CDuel dParcours = BenchUneFois(
      [&] {
        pclCurseur->xHLitxxx(L"ID", CTable::PARSE_PREMIER, 1, CTableAccess::kOPT_LIRE);
        while (!pclCurseur->bGetHEnDehors()) {
          i64 v;
          std::memcpy(&v, pDonnees(), 8);
          nControleNous += v;
          pclCurseur->xHLitxxx(L"ID", CTable::PARSE_SUIVANT, 1, CTableAccess::kOPT_LIRE);
        }
      },
      [&] {
        sqlite3_stmt* pSt = BenchPrepare(pDb, "SELECT id, nom, texte FROM t ORDER BY id");
        while (sqlite3_step(pSt) == SQLITE_ROW) {
          nControleAncre += sqlite3_column_int64(pSt, 0);
          bench::Garde(sqlite3_column_text(pSt, 2));
        }
        sqlite3_finalize(pSt);
      });
  bench::Affiche("full scan in key order", dParcours, N, "record");
  if (nControleNous != nControleAncre) std::printf("  (the two sides read different records!)\n");

  // ---- updates of random records, text and string key
  const bench::CDuel dModif = BenchUneFois(
      [&] {
        for (const i64 nId : tabModifs) {
          pclCurseur->xHRecherche(L"ID", &nId, 8, CTableAccess::kOPT_LIRE | CTableAccess::kOPT_DEPUIS_PREMIER, 0);
          if (!pclCurseur->bGetHTrouve()) continue;
          STBenchEnr stNouveau{};
          BenchRemplit(&stNouveau, nId, 1);
          std::memcpy(pDonnees() + 8, stNouveau.szNom, kTAILLE_NOM + kTAILLE_TEXTE);
          pclCurseur->xHModifie(0, 0);
        }
      },
      [&] {
        sqlite3_stmt* pSt = BenchPrepare(pDb, "UPDATE t SET nom = ?, texte = ? WHERE id = ?");
        for (const i64 nId : tabModifs) {
          STBenchEnr stNouveau{};
          BenchRemplit(&stNouveau, nId, 1);
          sqlite3_bind_text(pSt, 1, stNouveau.szNom, kTAILLE_NOM, SQLITE_TRANSIENT);
          sqlite3_bind_text(pSt, 2, stNouveau.szTexte, kTAILLE_TEXTE, SQLITE_TRANSIENT);
          sqlite3_bind_int64(pSt, 3, nId);
          sqlite3_step(pSt);
          sqlite3_reset(pSt);
        }
        sqlite3_finalize(pSt);
      });
  bench::Affiche("update a random record (text, string key)", dModif, kNB_MODIFS, "record");
  std::printf("goals: bulk insert <= 0.67, random reads <= 0.50\n");

  pclTable->xDeleteAllLocks(pclCurseur, 11);
  delete pclCurseur;
  pclTable->dwReleaseQBManager(0);
  pclDesc->dwRelease();
  sqlite3_close(pDb);
  delete CVJCacheAccess::mg_pclCache;
  CVJCacheAccess::mg_pclCache = nullptr;
  for (const std::string& s : {sFic, sNdx, sMmo, sSql, sSql + "-wal", sSql + "-shm"}) std::remove(s.c_str());
  ::rmdir(szDossier);
  return 0;
}
