// The full-text index beside SQLite's FTS5 in the same run, on one seeded
// corpus: N documents (100,000 unless the first argument says otherwise)
// of 30 to 60 words drawn from a vocabulary of 30,000 words by a Zipf law
// (3 percent of the words hold an e acute), capitals at the start of each
// sentence, commas and full stops between.
// Ours: a local table (CTableQB, one user, mode 1030) of one 800-byte text
// item (Windows-1252) and one full-text index over it: tokenizer version 2
// (the Unicode library's separators, loaded as the engine loads it), case
// and accent folding, no stemming, no minimal length, no lists; each add
// writes the record, its entries kept in memory (one user) and written to
// the tree at the end, inside the indexing's time, as FTS5's commit writes
// its own. SQLite: an FTS5 table of one column,
// tokenizer unicode61 with remove_diacritics 1 (the same folding), WAL,
// synchronous=NORMAL, the inserts in one transaction.
// Workloads: the indexing of the N documents (once each side); 1,000 word
// searches, 1,000 prefix searches (a word's first three letters and "*")
// and 1,000 phrase searches (two consecutive words of a document, in
// double quotes), the words drawn uniformly among the 5,000 most frequent,
// each search read whole in rank order (ours: lowest weight first through
// the search's cursor, a phrase's records each read and weighed against
// its text, as the index holds no positions; SQLite: ORDER BY rank); the
// rebuild of the index
// from the records (ours: reindex mode 0x200; SQLite: the 'rebuild'
// command). The searches and the rebuild run three rounds in turns with
// SQLite, each side's best kept. The result counts of both sides are
// compared, search by search. One line per workload: both sides' wall and
// processor times and both ratios (ours / SQLite, below 1 is faster).
#include <dlfcn.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "bench/BenchMesure.h"
#include "db/files/CQBConvertKey.h"
#include "db/files/CVJCache.h"
#include "db/files/CLocks.h"
#include "db/fulltext/COpFullTextQB.h"
#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/items/CRecord.h"
#include "db/module/CXErrorModule7.h"
#include "db/table/CCreateParameters.h"
#include "db/table/CTableQB.h"
#include "db/tables/CFTDesc.h"
#include "db/tables/CTableAccess.h"
#include "db/tables/CTableDesc.h"
#include "include/IUnicodeManager.h"
#include "util/errors/ModuleInfo.h"
#include "util/module/CBaseExecutionDLL.h"
#include "util/module/CProxyDll.h"
#include "util/platform/WinUtf8.h"
#include "util/strings/CStrMemAlloc.h"

using namespace vj;

namespace {

constexpr u32 kTAILLE_TEXTE = 800;
constexpr int kVOCABULAIRE = 30000;
constexpr int kFREQUENTS = 5000;
constexpr int kRECHERCHES = 1000;
constexpr int kTOURS = 3;

// The corpus: each word in Windows-1252 (ours) and UTF-8 (SQLite's).
struct STCorpus {
  std::vector<std::string> tabMots1252, tabMotsUtf8;
  std::vector<std::string> tabDocs1252, tabDocsUtf8;
  std::vector<std::vector<int>> tabDocsMots;
};

std::string sUtf8(const std::string& s1252) {
  std::string s;
  for (const char c : s1252) {
    if (static_cast<u8>(c) == 0xE9) {
      s += "\xC3\xA9";
    } else if (static_cast<u8>(c) == 0xC9) {
      s += "\xC3\x89";
    } else {
      s += c;
    }
  }
  return s;
}

STCorpus stFaitCorpus(int N) {
  STCorpus st;
  std::mt19937_64 gen(20261231);
  for (int i = 0; i < kVOCABULAIRE; ++i) {
    const int n = 3 + static_cast<int>(gen() % 8);
    std::string s;
    for (int j = 0; j < n; ++j) s += static_cast<char>('a' + gen() % 26);
    if (gen() % 100 < 3) s[gen() % s.size()] = static_cast<char>(0xE9);
    st.tabMots1252.push_back(s);
    st.tabMotsUtf8.push_back(sUtf8(s));
  }
  // Zipf, exponent 1.
  std::vector<double> tabCumul(kVOCABULAIRE);
  double d = 0;
  for (int i = 0; i < kVOCABULAIRE; ++i) tabCumul[static_cast<size_t>(i)] = d += 1.0 / (i + 1);
  std::uniform_real_distribution<double> clU(0, d);
  for (int k = 0; k < N; ++k) {
    const int nMots = 30 + static_cast<int>(gen() % 31);
    std::string s;
    std::vector<int> tab;
    bool bDebut = true;
    for (int j = 0; j < nMots; ++j) {
      const int r = static_cast<int>(std::lower_bound(tabCumul.begin(), tabCumul.end(), clU(gen)) - tabCumul.begin());
      std::string sMot = st.tabMots1252[static_cast<size_t>(std::min(r, kVOCABULAIRE - 1))];
      if (s.size() + sMot.size() + 2 >= kTAILLE_TEXTE) break;
      if (bDebut) {
        sMot[0] = sMot[0] == static_cast<char>(0xE9) ? static_cast<char>(0xC9) : static_cast<char>(sMot[0] - 'a' + 'A');
      }
      if (!s.empty()) s += ' ';
      s += sMot;
      tab.push_back(std::min(r, kVOCABULAIRE - 1));
      const u64 nPonctuation = gen() % 12;
      bDebut = nPonctuation == 0;
      if (nPonctuation == 0) s += '.';
      if (nPonctuation == 1) s += ',';
    }
    st.tabDocs1252.push_back(s);
    st.tabDocsUtf8.push_back(sUtf8(s));
    st.tabDocsMots.push_back(std::move(tab));
  }
  return st;
}

// The searches of one kind, in UTF-8 (our side converts them).
std::vector<std::string> tabRecherches(const STCorpus& st, int eGenre, std::mt19937_64& gen) {
  std::vector<std::string> tab;
  while (static_cast<int>(tab.size()) < kRECHERCHES) {
    const std::string& sMot = st.tabMotsUtf8[gen() % kFREQUENTS];
    if (eGenre == 0) {
      tab.push_back(sMot);
    } else if (eGenre == 1) {
      // Three letters, not cutting an e acute.
      std::string s = sMot.substr(0, 3);
      if (static_cast<u8>(s.back()) == 0xC3) s = sMot.substr(0, 4);
      tab.push_back(s + "*");
    } else {
      const std::vector<int>& tabMots = st.tabDocsMots[gen() % st.tabDocsMots.size()];
      if (tabMots.size() < 2) continue;
      const size_t i = gen() % (tabMots.size() - 1);
      tab.push_back("\"" + st.tabMotsUtf8[static_cast<size_t>(tabMots[i])] + " " +
                    st.tabMotsUtf8[static_cast<size_t>(tabMots[i + 1])] + "\"");
    }
  }
  return tab;
}

void Sql(sqlite3* p, const char* psz) {
  char* pszErr = nullptr;
  if (sqlite3_exec(p, psz, nullptr, nullptr, &pszErr) != SQLITE_OK) {
    std::fprintf(stderr, "sqlite: %s\n", pszErr != nullptr ? pszErr : "?");
    std::exit(1);
  }
}

sqlite3_stmt* Prepare(sqlite3* p, const char* psz) {
  sqlite3_stmt* pSt = nullptr;
  if (sqlite3_prepare_v2(p, psz, -1, &pSt, nullptr) != SQLITE_OK) {
    std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(p));
    std::exit(1);
  }
  return pSt;
}

// Our table: one text item, its full-text index, one user.
struct STTable {
  CTableDesc* pclDesc = nullptr;
  CTableQB* pclTable = nullptr;
  CTableAccess* pclAcces = nullptr;
  std::string sChemin;

  void Cree(const std::string& s) {
    sChemin = s;
    pclDesc = new CTableDesc();
    pclDesc->m_sNomLogique = L"DOCS";
    pclDesc->m_sNomPhysique = L"docs";
    pclDesc->pclAddItem(new CItem(L"TEXTE", CItem::TYPE_TEXTE, kTAILLE_TEXTE));
    auto* pclFT = new CFTDesc(L"FTTEXTE", 1);
    pclFT->m_tabItems.push_back(0);
    pclFT->m_tabFiltres.push_back({CFTDesc::kFILTRE_CASSE, 0, {}});
    pclFT->m_tabFiltres.push_back({CFTDesc::kFILTRE_ACCENT, 0, {}});
    pclFT->m_tabFiltres.push_back({CFTDesc::kFILTRE_VERSION, 2, {}});
    pclDesc->AddFTIndex(pclFT);
    pclDesc->ReComputeRecordSize();
    pclDesc->__UpdateTabKey();
    pclDesc->dwAddRef();
    const std::wstring w = plateforme::swUTF8VersWide(sChemin.c_str());
    pclTable = new CTableQB(w.c_str(), 1030, 1);
    pclTable->_AddRefQBManager(0);
    pclTable->xInit(nullptr, pclDesc, nullptr, nullptr, nullptr);
    pclAcces = CTableAccess::pclCreateTableAccess(L"DOCS", pclTable, nullptr, nullptr, 1, 0);
    for (CItem* pclItem : pclDesc->tabGetItems()) pclAcces->xAddItemData(new CItemData(pclAcces, pclItem));
    pclTable->xHCreation(pclAcces, CCreateParameters{}, nullptr);
    pclAcces->SetAccess(IXStream::ACCESS_LECTURE_ECRITURE);
    if (!pclTable->pclGetFic()->pclGetLocks()->bMonoUser()) std::printf("  (the files are not held by one user!)\n");
  }
  void Ajoute(const std::string& s) {
    u8* p = (*pclAcces->vpclGetCurrentRecord())[0];
    std::memset(p, 0, kTAILLE_TEXTE);
    std::memcpy(p, s.data(), s.size());
    pclAcces->xHAjoute(0);
  }
  // The records found, read whole in rank order. A phrase's records are
  // those the index finds for its words: each is read and weighed against
  // its text (dEvalueCurrentRecord), those of weight 0 left out, as a
  // reader of the search's exact result does.
  i64 nCherche(const std::wstring& s, bool bConfirme, i64* pnCurseur = nullptr) {
    COpFullTextQB* pcl = pclTable->piGetOpFullText(pclAcces, L"FTTEXTE", s.c_str(), false);
    if (pnCurseur != nullptr) *pnCurseur += pcl->llGetStat();
    i64 nTrouves = 0;
    i64 n = -1;
    for (pcl->IndexedRead(&n, 1, 0); n != -1; pcl->IndexedRead(&n, 1, 2)) {
      if (bConfirme) {
        pclAcces->xHLit(n, 1, 0, false);
        if (pcl->dEvalueCurrentRecord() <= 0) continue;
      }
      ++nTrouves;
    }
    pcl->dwRelease();
    return nTrouves;
  }
  void Reconstruit() { pclTable->xHReindexe(pclAcces, CTableQB::kREINDEX_TEXTE_INTEGRAL, 0); }
  void Ferme() {
    pclAcces->vSetNextCurrentRecord(nullptr);
    pclTable->xDeleteAllLocks(pclAcces, 11);
    delete pclAcces;
    pclTable->dwReleaseQBManager(0);
    pclDesc->dwRelease();
    for (const char* psz : {".fic", ".ndx", ".mmo", ".ftx"}) std::remove((sChemin + psz).c_str());
  }
};

struct STLigne {
  bench::STDurees stNous, stAncre;
};

void Affiche(const char* pszCas, const STLigne& st, double nUnites, const char* pszUnite) {
  std::printf("%-34s ours %9.2f us/%s (cpu %9.2f)  FTS5 %9.2f us/%s (cpu %9.2f)  ratio %5.2f (cpu %5.2f)\n", pszCas,
              1e6 * st.stNous.dMur / nUnites, pszUnite, 1e6 * st.stNous.dProcesseur / nUnites,
              1e6 * st.stAncre.dMur / nUnites, pszUnite, 1e6 * st.stAncre.dProcesseur / nUnites,
              st.stNous.dMur / st.stAncre.dMur, st.stNous.dProcesseur / st.stAncre.dProcesseur);
  std::fflush(stdout);
}

}  // namespace

// The machine library bound as the machine binds the libraries it loads:
// its string allocator becomes this process's, and the Unicode library's
// start-up reads it (its mappings give their texts in the machine's
// blocks). Null when it does not load.
void* pLieMachine() {
  void* h = dlopen(VJ_MACHINE_PATH, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (h == nullptr) return nullptr;
  if (const auto pfnInit = reinterpret_cast<bool (*)(void*)>(dlsym(h, "bInitLibrary"))) pfnInit(h);
  if (const auto pfn = reinterpret_cast<PFN_Execution>(dlsym(h, "Execution"))) {
    auto* pi = reinterpret_cast<IStrMemAlloc*>(pfn(EXEC_VM_INFO, reinterpret_cast<void*>(static_cast<std::intptr_t>(INFOVM_STR_MEM_ALLOC))));
    if (pi != nullptr) CInformationModule::ms_piStrMemAlloc = pi;
  }
  return h;
}

int main(int argc, char** argv) {
  void* hMachine = pLieMachine();
  if (CInformationModule::ms_piStrMemAlloc == nullptr) CInformationModule::ms_piStrMemAlloc = new CStrMemAlloc();
  const int N = argc > 1 ? std::atoi(argv[1]) : 100000;
  if (N < 2) return 2;
  // "index" after the count: our indexing alone, "rebuild" our indexing and
  // rebuild alone, "phrase" our indexing and phrase searches alone (for a
  // profiler).
  const bool bReconstruitSeul = argc > 2 && std::strcmp(argv[2], "rebuild") == 0;
  const bool bPhrasesSeules = argc > 2 && std::strcmp(argv[2], "phrase") == 0;
  const bool bIndexSeul =
      bReconstruitSeul || bPhrasesSeules || (argc > 2 && std::strcmp(argv[2], "index") == 0);
  char szDossier[] = "/tmp/vjbenchftXXXXXX";
  if (::mkdtemp(szDossier) == nullptr) return 1;
  CVJCacheAccess::mg_pclCache = new CVJCache(3145728, 1, 100, 4000);
  // The separators and the folding of version 2 come from the Unicode
  // library, loaded from its build directory.
  CProxyDll clUni;
  _CXErrorModule7 clErreur;
  if (!clUni.bLoad(L"vj210uni.dylib", &clErreur, VJ_UNI_DIR, nullptr)) {
    std::fprintf(stderr, "the Unicode library could not be loaded\n");
    return 1;
  }
  if (const auto pfn = reinterpret_cast<PFN_Execution>(dlsym(clUni.hGetHandle(), "Execution"));
      pfn != nullptr && hMachine != nullptr) {
    STInitDLL st{sizeof(STInitDLL), static_cast<HINSTANCE__*>(hMachine), 4, 0, nullptr};
    pfn(EXEC_INIT, &st);
  }
  CQBConvertKey::SetUnicodeManager(static_cast<IUnicodeManager*>(clUni.pfnGetQueryProxy()(76)));

  const STCorpus stCorpus = stFaitCorpus(N);
  size_t nOctets = 0;
  for (const std::string& s : stCorpus.tabDocsUtf8) nOctets += s.size();
  std::printf("bench_fulltext: %d documents, %.1f words and %.0f bytes each on average, vocabulary %d (Zipf)\n", N,
              [&] {
                double d = 0;
                for (const auto& tab : stCorpus.tabDocsMots) d += static_cast<double>(tab.size());
                return d / N;
              }(),
              static_cast<double>(nOctets) / N, kVOCABULAIRE);
  std::printf("ours: local table, one user, tokenizer 2, case and accent folding, no stemming; SQLite %s: FTS5, "
              "unicode61 remove_diacritics 1, WAL, synchronous=NORMAL, one transaction\n",
              sqlite3_libversion());

  STTable clTable;
  clTable.Cree(std::string(szDossier) + "/docs");
  sqlite3* pDb = nullptr;
  const std::string sSql = std::string(szDossier) + "/fts.db";
  if (sqlite3_open(sSql.c_str(), &pDb) != SQLITE_OK) return 1;
  Sql(pDb, "PRAGMA journal_mode=WAL");
  Sql(pDb, "PRAGMA synchronous=NORMAL");
  Sql(pDb, "CREATE VIRTUAL TABLE docs USING fts5(texte, tokenize='unicode61 remove_diacritics 1')");

  STLigne stIndex;
  stIndex.stNous = bench::stDurees([&] {
    for (const std::string& s : stCorpus.tabDocs1252) clTable.Ajoute(s);
    // The entries kept in memory written, as FTS5's commit writes its own.
    clTable.pclTable->xWriteFTPending(clTable.pclAcces);
  });
  if (bIndexSeul) {
    std::printf("ours: %.2f us/doc (cpu %.2f)\n", 1e6 * stIndex.stNous.dMur / N, 1e6 * stIndex.stNous.dProcesseur / N);
    if (bReconstruitSeul)
      std::printf("ours, rebuild: %.2f us/doc\n", 1e6 * bench::dDuree([&] { clTable.Reconstruit(); }) / N);
    if (bPhrasesSeules) {
      std::mt19937_64 gen(7);
      (void)tabRecherches(stCorpus, 0, gen);
      (void)tabRecherches(stCorpus, 1, gen);
      std::vector<std::wstring> tabW;
      for (const std::string& s : tabRecherches(stCorpus, 2, gen)) tabW.push_back(plateforme::swUTF8VersWide(s.c_str()));
      i64 nTotal = 0;
      i64 nCurseur = 0;
      const bench::STDurees st = bench::stDurees([&] {
        for (const std::wstring& s : tabW) nTotal += clTable.nCherche(s, true, &nCurseur);
      });
      std::printf("ours, phrases: %.2f us/search (cpu %.2f), %lld found, %lld in the cursors (read and weighed)\n",
                  1e6 * st.dMur / static_cast<double>(tabW.size()),
                  1e6 * st.dProcesseur / static_cast<double>(tabW.size()), static_cast<long long>(nTotal),
                  static_cast<long long>(nCurseur));
    }
    sqlite3_close(pDb);
    clTable.Ferme();
    for (const char* psz : {"/fts.db", "/fts.db-wal", "/fts.db-shm"}) std::remove((std::string(szDossier) + psz).c_str());
    ::rmdir(szDossier);
    return 0;
  }
  stIndex.stAncre = bench::stDurees([&] {
    Sql(pDb, "BEGIN");
    sqlite3_stmt* pSt = Prepare(pDb, "INSERT INTO docs(rowid, texte) VALUES (?1, ?2)");
    i64 n = 0;
    for (const std::string& s : stCorpus.tabDocsUtf8) {
      sqlite3_bind_int64(pSt, 1, ++n);
      sqlite3_bind_text(pSt, 2, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
      if (sqlite3_step(pSt) != SQLITE_DONE) std::exit(1);
      sqlite3_reset(pSt);
    }
    sqlite3_finalize(pSt);
    Sql(pDb, "COMMIT");
  });
  Affiche("indexing", stIndex, N, "doc");

  std::mt19937_64 gen(7);
  const char* const tabNoms[] = {"1,000 word searches", "1,000 prefix searches", "1,000 phrase searches"};
  sqlite3_stmt* pCherche = Prepare(pDb, "SELECT rowid FROM docs WHERE docs MATCH ?1 ORDER BY rank");
  for (int eGenre = 0; eGenre < 3; ++eGenre) {
    const std::vector<std::string> tab = tabRecherches(stCorpus, eGenre, gen);
    std::vector<std::wstring> tabW;
    for (const std::string& s : tab) tabW.push_back(plateforme::swUTF8VersWide(s.c_str()));
    std::vector<i64> tabNous(tab.size()), tabAncre(tab.size());
    STLigne st;
    i64 nTotal = 0;
    for (int t = 0; t < kTOURS; ++t) {
      bench::GardeMeilleur(&st.stNous, bench::stDurees([&] {
                             for (size_t i = 0; i < tabW.size(); ++i) tabNous[i] = clTable.nCherche(tabW[i], eGenre == 2);
                           }),
                           t == 0);
      bench::GardeMeilleur(&st.stAncre, bench::stDurees([&] {
                             for (size_t i = 0; i < tab.size(); ++i) {
                               sqlite3_bind_text(pCherche, 1, tab[i].data(), static_cast<int>(tab[i].size()),
                                                 SQLITE_STATIC);
                               i64 n = 0;
                               while (sqlite3_step(pCherche) == SQLITE_ROW) ++n;
                               sqlite3_reset(pCherche);
                               tabAncre[i] = n;
                             }
                           }),
                           t == 0);
    }
    int nDifferents = 0;
    for (size_t i = 0; i < tab.size(); ++i) {
      nTotal += tabNous[i];
      if (tabNous[i] != tabAncre[i]) {
        if (nDifferents++ < 3)
          std::printf("  %s: ours %lld, FTS5 %lld\n", tab[i].c_str(), static_cast<long long>(tabNous[i]),
                      static_cast<long long>(tabAncre[i]));
      }
    }
    Affiche(tabNoms[eGenre], st, static_cast<double>(tab.size()), "search");
    std::printf("  %.1f records found a search on average; %d searches whose counts differ\n",
                static_cast<double>(nTotal) / static_cast<double>(tab.size()), nDifferents);
  }
  sqlite3_finalize(pCherche);

  STLigne stReconstruit;
  for (int t = 0; t < kTOURS; ++t) {
    bench::GardeMeilleur(&stReconstruit.stNous, bench::stDurees([&] { clTable.Reconstruit(); }), t == 0);
    bench::GardeMeilleur(&stReconstruit.stAncre,
                         bench::stDurees([&] { Sql(pDb, "INSERT INTO docs(docs) VALUES('rebuild')"); }), t == 0);
  }
  Affiche("rebuild", stReconstruit, N, "doc");

  sqlite3_close(pDb);
  clTable.Ferme();
  for (const char* psz : {"/fts.db", "/fts.db-wal", "/fts.db-shm"}) std::remove((std::string(szDossier) + psz).c_str());
  ::rmdir(szDossier);
  CQBConvertKey::SetUnicodeManager(nullptr);
  clUni.Unload();
  return 0;
}
