// The engine's benchmark beside SQLite, run through the thin table kind.
// The data file: records of 32 bytes added one by one (each
// addition takes the header write lock, reuses or appends a number and
// writes the header-info zone), read back by number, and changed in place.
// SQLite runs the same work on a rowid table with synchronous off and its
// journal in memory, each statement in its own implicit transaction as each
// of our writes is, on a file of its own in the same folder.
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/BenchMesure.h"
#include "tests/support/TableFichierTest.h"
#include "util/errors/ModuleInfo.h"
#include "util/platform/WinUtf8.h"
#include "util/strings/CStrMemAlloc.h"

using namespace vj;

namespace {

constexpr int kN = 20000;

CTableDesc* BenchDescription() {
  auto* pcl = new CTableDesc();
  pcl->m_sNomLogique = L"BENCH";
  pcl->pclAddItem(new CItem(L"ID", 5, 8));
  pcl->pclAddItem(new CItem(L"TEXTE", 1, 24));
  return pcl;
}

struct STBenchEnr {
  i64 nId;
  char szTexte[24];
};

void BenchSql(sqlite3* p, const char* psz) {
  char* pszErr = nullptr;
  if (sqlite3_exec(p, psz, nullptr, nullptr, &pszErr) != SQLITE_OK) {
    std::fprintf(stderr, "sqlite: %s\n", pszErr != nullptr ? pszErr : "?");
    std::exit(1);
  }
}

}  // namespace

int main() {
  CInformationModule::ms_piStrMemAlloc = new CStrMemAlloc();
  char szDossier[] = "/tmp/vjbenchficXXXXXX";
  if (::mkdtemp(szDossier) == nullptr) return 1;
  const std::string sFic = std::string(szDossier) + "/bench.fic";
  const std::string sSql = std::string(szDossier) + "/bench.db";
  const std::wstring wFic = plateforme::swUTF8VersWide(sFic.c_str());
  CDataAccess clAcces(1);
  STBenchEnr st{};
  std::strcpy(st.szTexte, "a record of the bench");

  // ---- additions
  auto* pclTable = new test::CTableFichierTest(BenchDescription());

  sqlite3* pDb = nullptr;
  const bench::CDuel dAjout = bench::Duel(
      3,
      [&] {
        pclTable->Ferme();
        pclTable->xOuvre(wFic.c_str(), true);
        for (int i = 0; i < kN; ++i) {
          st.nId = i;
          pclTable->xAjoute(&clAcces, &st, sizeof(st));
        }
      },
      [&] {
        if (pDb != nullptr) sqlite3_close(pDb);
        std::remove(sSql.c_str());
        sqlite3_open(sSql.c_str(), &pDb);
        BenchSql(pDb, "PRAGMA synchronous=OFF; PRAGMA journal_mode=MEMORY;"
                      "CREATE TABLE t(id INTEGER, texte BLOB)");
        sqlite3_stmt* pSt = nullptr;
        sqlite3_prepare_v2(pDb, "INSERT INTO t VALUES(?, ?)", -1, &pSt, nullptr);
        for (int i = 0; i < kN; ++i) {
          sqlite3_bind_int64(pSt, 1, i);
          sqlite3_bind_blob(pSt, 2, st.szTexte, sizeof(st.szTexte), SQLITE_STATIC);
          sqlite3_step(pSt);
          sqlite3_reset(pSt);
        }
        sqlite3_finalize(pSt);
      });
  bench::Affiche("add a record", dAjout, kN, "record");

  // ---- reads by number
  const bench::CDuel dLecture = bench::Duel(
      3,
      [&] {
        i64 nSomme = 0;
        for (int i = 1; i <= kN; ++i) {
          CRecordQB* pcl = pclTable->xpclLit(&clAcces, i);
          i64 n;
          std::memcpy(&n, (*pcl)[0], 8);
          nSomme += n;
          pcl->dwRelease();
        }
        bench::Garde(nSomme);
      },
      [&] {
        i64 nSomme = 0;
        sqlite3_stmt* pSt = nullptr;
        sqlite3_prepare_v2(pDb, "SELECT id FROM t WHERE rowid = ?", -1, &pSt, nullptr);
        for (int i = 1; i <= kN; ++i) {
          sqlite3_bind_int64(pSt, 1, i);
          if (sqlite3_step(pSt) == SQLITE_ROW) nSomme += sqlite3_column_int64(pSt, 0);
          sqlite3_reset(pSt);
        }
        sqlite3_finalize(pSt);
        bench::Garde(nSomme);
      });
  bench::Affiche("read a record by number", dLecture, kN, "record");

  // ---- changes in place
  const bench::CDuel dModif = bench::Duel(
      3,
      [&] {
        for (int i = 1; i <= kN; ++i)
          pclTable->xModifie(&clAcces, i, 1, [](u8* p) {
            i64 n;
            std::memcpy(&n, p, 8);
            ++n;
            std::memcpy(p, &n, 8);
          });
      },
      [&] {
        sqlite3_stmt* pSt = nullptr;
        sqlite3_prepare_v2(pDb, "UPDATE t SET id = id + 1 WHERE rowid = ?", -1, &pSt, nullptr);
        for (int i = 1; i <= kN; ++i) {
          sqlite3_bind_int64(pSt, 1, i);
          sqlite3_step(pSt);
          sqlite3_reset(pSt);
        }
        sqlite3_finalize(pSt);
      });
  bench::Affiche("change a record in place", dModif, kN, "record");

  delete pclTable;
  sqlite3_close(pDb);
  std::remove(sFic.c_str());
  std::remove(sSql.c_str());
  ::rmdir(szDossier);
  return 0;
}
