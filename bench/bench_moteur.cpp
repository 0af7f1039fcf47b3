// The engine's benchmark beside SQLite, at four layers of ours in the same
// run, each line naming its own: "table", a local table (CTableQB) called
// directly, its add, search by key, key browse and modification (the layer
// the insert and read goals are set for); "cursor", the cursor of a table
// access above the same kind of table, as an application's reads and writes
// go (adds, searches and key browses of the access, and its modifications);
// "context", the engine context's functions of the language (bHAjoute,
// bHLitRecherchePremier, bHLitPremier and bHLitSuivant, bHModifie) on a
// table of an analysis, each call in the context's operation skeleton;
// "language", the same work as programs of the language (assembled by the
// fixture assembler) run by the machine through the host vjrun, the engine
// loaded as its component 7: each program a process of its own, whose time
// less that of a program that only opens the file is the work's.
// Each layer has a table of N records of its own (1,000,000 unless the first
// argument says otherwise) {a unique 8-byte integer key, a 12-character
// string key with duplicates, a 100-byte text}, its data file and its index
// file in a temporary folder, one user (mode 1030), no cipher, no forced
// flush (security below 2).
// SQLite runs the same work in the same run on a file of its own: WAL,
// synchronous=NORMAL, prepared statements, a unique index on the integer
// and a plain one on the string; where ours holds the file alone (one
// user), each workload's loop runs in one transaction (BEGIN ... COMMIT)
// on SQLite's side too.
// That transaction promises less than our inserts do: ours are each in the
// system when answered (a killed process loses none), SQLite's are lost
// together until the commit. The bulk insert is therefore timed a second
// time on SQLite's side with the same promise: one transaction per insert,
// synchronous=OFF (in the system at the commit, never flushed, as ours).
// Workloads: bulk insert, N random reads by the integer key, a full scan in
// integer key order, 10,000 updates of random records (text and string
// key, each round writing a string key of its own, checked after).
// The language's programs run in their default mode (shared: reads under
// the locks, other processes' writes seen) against SQLite in autocommit,
// the bulk insert once more inside one transaction (against SQLite's one
// transaction on the disk at its commit, synchronous=FULL: ours is synced
// at its end), and all of them again
// in one-user mode (HMode) against SQLite in one transaction. One line each per layer with the ratio ours / SQLite (below 1 is
// faster). The reads, the scan and the updates run three rounds in turns
// with SQLite and keep each side's best; the bulk insert runs once. Each
// line gives both sides' wall and processor times and both ratios: on a
// loaded machine the processor time tells the work's cost apart from the
// waits for a core. "bench_moteur N insert" runs the first workload alone,
// "bench_moteur N language" the language layer alone.
#include <sqlite3.h>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "bench/BenchMesure.h"
#include "db/access/CDataAccess.h"
#include "db/context/CContext.h"
#include "db/manager/CQBManager.h"
#include "db/module/ModuleBase7.h"
#include "db/tablemanager/CTableManager.h"
#include "db/files/CLocks.h"
#include "db/files/CVJCache.h"
#include "db/items/CItemData.h"
#include "db/items/CRecord.h"
#include "db/items/CRecordQB.h"
#include "db/table/CCreateParameters.h"
#include "db/table/CTableQB.h"
#include "db/tables/CTableAccess.h"
#include "util/errors/ModuleInfo.h"
#include "util/files/CXException_EOF.h"
#include "util/platform/WinUtf8.h"
#include "util/strings/CStrMemAlloc.h"
#include "tests/support/LanceHote.h"
#include "tests/support/assembleur/Assembleur.h"
#include "tests/support/assembleur/BibliothequeApplication.h"
#include "tests/support/assembleur/analyse/EcrivainAnalyse.h"

using namespace vj;

namespace {

constexpr int kNB_MODIFS = 10000;
// A text item holds its characters and a terminating zero: the string key's
// 12 characters take 13 bytes.
constexpr u32 kCARACTERES_NOM = 12;
constexpr u32 kTAILLE_NOM = kCARACTERES_NOM + 1;
constexpr u32 kTAILLE_TEXTE = 100;
constexpr int kNOMS_DISTINCTS = 50000;
// Rounds of the workloads that can run again on what they leave.
constexpr int kTOURS = 3;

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

// The record nId of variant nVariante (0 as inserted, each update round
// its own): a name of its 12 characters whose letter is the variant's, so
// that every round changes the string key.
void BenchRemplit(STBenchEnr* p, i64 nId, int nVariante) {
  p->nId = nId;
  std::snprintf(p->szNom, sizeof p->szNom, "%c%011d", 'N' + nVariante,
                static_cast<int>((nId * 7 + nVariante) % kNOMS_DISTINCTS));
  std::memset(p->szTexte, 'a' + static_cast<int>((nId + nVariante) % 26), kTAILLE_TEXTE);
}

// Inserts records 0 to n - 1 through one prepared statement.
void BenchInsereTout(sqlite3* p, int n) {
  STBenchEnr st{};
  sqlite3_stmt* pSt = BenchPrepare(p, "INSERT INTO t VALUES(?, ?, ?)");
  for (int i = 0; i < n; ++i) {
    BenchRemplit(&st, i, 0);
    sqlite3_bind_int64(pSt, 1, st.nId);
    sqlite3_bind_text(pSt, 2, st.szNom, kCARACTERES_NOM, SQLITE_STATIC);
    sqlite3_bind_text(pSt, 3, st.szTexte, kTAILLE_TEXTE, SQLITE_STATIC);
    sqlite3_step(pSt);
    sqlite3_reset(pSt);
  }
  sqlite3_finalize(pSt);
}

// A local table in one-user mode and the cursor of a table access bound to
// it, the files created by the cursor under sChemin.
struct STBenchTable {
  CTableDesc* pclDesc = nullptr;
  CTableQB* pclTable = nullptr;
  CTableAccess* pclCurseur = nullptr;
  std::string sChemin;

  void Ouvre(const std::string& s) {
    sChemin = s;
    for (const char* psz : {".fic", ".ndx", ".mmo"}) std::remove((sChemin + psz).c_str());
    pclDesc = BenchDescription();
    pclDesc->dwAddRef();
    const std::wstring wChemin = plateforme::swUTF8VersWide(sChemin.c_str());
    pclTable = new CTableQB(wChemin.c_str(), 1030, 1);
    pclTable->_AddRefQBManager(0);
    pclTable->xInit(nullptr, pclDesc, nullptr, nullptr, nullptr);
    pclCurseur = CTableAccess::pclCreateTableAccess(L"BENCH", pclTable, nullptr, nullptr, 1, 0);
    for (CItem* pclItem : pclDesc->tabGetItems()) pclCurseur->xAddItemData(new CItemData(pclCurseur, pclItem));
    pclTable->xHCreation(pclCurseur, CCreateParameters{}, nullptr);
    pclCurseur->SetAccess(IXStream::ACCESS_LECTURE_ECRITURE);
    if (!pclTable->pclGetFic()->pclGetLocks()->bMonoUser()) std::printf("  (the files are not held by one user!)\n");
  }
  void Ferme() {
    pclCurseur->vSetNextCurrentRecord(nullptr);
    pclTable->xDeleteAllLocks(pclCurseur, 11);
    delete pclCurseur;
    pclTable->dwReleaseQBManager(0);
    pclDesc->dwRelease();
    for (const char* psz : {".fic", ".ndx", ".mmo"}) std::remove((sChemin + psz).c_str());
  }
  u8* pDonnees() const { return (*pclCurseur->vpclGetCurrentRecord())[0]; }
};

// The analysis of the context layer: the same table, its files named
// "contexte" in the folder.
constexpr const char* kBENCH_ANALYSE =
    "analyse BENCH generation=1\n"
    "table BENCH id=1 guid=GB abr=BE physique=contexte typebase=100\n"
    "rubrique BENCH ID id=11 type=25 taille=8 cle=1\n"
    "rubrique BENCH NOM id=12 type=2 taille=13 cle=2\n"
    "rubrique BENCH TEXTE id=13 type=2 taille=100\n";

// An engine manager and one context on that analysis, whose automatic
// creation makes the table's files (one user, mode 1030, as a new context).
struct STBenchContexte {
  CQBManager* pclManager = nullptr;
  CContext* pclContexte = nullptr;

  bool bOuvre(const std::string& sDossier) {
    const std::wstring wDossier = plateforme::swUTF8VersWide(sDossier.c_str());
    test::SErreurAnalyse err;
    if (!test::bEcritFichierAnalyse(kBENCH_ANALYSE, wDossier + L"/bench.vjd", &err)) {
      std::fprintf(stderr, "  the analysis: line %d: %s\n", err.nLigne, err.sMessage.c_str());
      return false;
    }
    pclManager = new CQBManager();
    gpclQBManager = pclManager;
    pclContexte = new CContext(1);
    pclContexte->FixeAutoCreateMode(true);
    CTableManager* pclTM = pclContexte->pclGetTableManager();
    pclTM->pclGetDefaultParameters()->xSetDirectory(wDossier.c_str(), false);
    pclTM->xOpenAnalysis((wDossier + L"/bench.vjd").c_str(), nullptr, nullptr, nullptr);
    if (!pclContexte->bHCreation(L"BENCH", nullptr)) {
      const wchar_t* psz = pclContexte->pclGetContextError()->pszGetUserMessage();
      std::fprintf(stderr, "  %ls\n", psz != nullptr ? psz : L"?");
      return false;
    }
    CTableAccess* pcl = pclTM->pclGetUserDataAccessIfOpened(L"BENCH")->vpclCastToTableAccess();
    auto* pclTable = pcl != nullptr ? dynamic_cast<CTableQB*>(pcl->pclGetTable()) : nullptr;
    if (pclTable == nullptr || !pclTable->pclGetFic()->pclGetLocks()->bMonoUser())
      std::printf("  (the context's files are not held by one user!)\n");
    if (pcl->vnGetSecurityStatus() >= CDataAccess::kSECURITE_FLUSH)
      std::printf("  (the context's files are flushed at each write!)\n");
    return true;
  }
  void Ferme(const std::string& sDossier) {
    (void)pclContexte->bHFerme(L"BENCH");
    delete pclContexte;
    gpclQBManager = nullptr;
    delete pclManager;
    for (const char* psz : {"/contexte.fic", "/contexte.ndx", "/contexte.mmo", "/bench.vjd"})
      std::remove((sDossier + psz).c_str());
  }
  CContext& ctx() const { return *pclContexte; }
  // The record buffer the program's assignments write.
  u8* pDonnees() const {
    return (*pclContexte->pclGetTableManager()->pclGetUserDataAccessIfOpened(L"BENCH")->vpclGetCurrentRecord())[0];
  }
};

// The times of one workload, wall and processor: our table, our cursor,
// our context, SQLite.
struct STBenchTemps {
  bench::STDurees stTable;
  bench::STDurees stCurseur;
  bench::STDurees stContexte;
  bench::STDurees stAncre;
};

// nTours rounds, each running ours (the table below the cursor first),
// then the anchor; the best round of each side is kept, so that a moment
// of load on a shared machine weighs on neither side alone. A workload
// that changes what the next round meets (the bulk insert) runs once.
STBenchTemps BenchTours(int nTours, const std::function<void()>& fTable, const std::function<void()>& fCurseur,
                        const std::function<void()>& fContexte, const std::function<void()>& fAncre) {
  STBenchTemps t;
  for (int i = 0; i < nTours; ++i) {
    bench::GardeMeilleur(&t.stTable, bench::stDurees(fTable), i == 0);
    bench::GardeMeilleur(&t.stCurseur, bench::stDurees(fCurseur), i == 0);
    bench::GardeMeilleur(&t.stContexte, bench::stDurees(fContexte), i == 0);
    bench::GardeMeilleur(&t.stAncre, bench::stDurees(fAncre), i == 0);
  }
  return t;
}

// One line: the layer, the case, each side's wall and processor time per
// record, the wall ratio and the processor ratio (ours / SQLite).
void BenchLigne(const char* pszCouche, const char* pszCas, const bench::STDurees& stNous,
                const bench::STDurees& stAncre, double nUnites) {
  std::printf("%-8s %-44s ours %9.2f ns/record (cpu %9.2f)   anchor %9.2f ns/record (cpu %9.2f)   "
              "ratio %5.2f   cpu ratio %5.2f\n",
              pszCouche, pszCas, 1e9 * stNous.dMur / nUnites, 1e9 * stNous.dProcesseur / nUnites,
              1e9 * stAncre.dMur / nUnites, 1e9 * stAncre.dProcesseur / nUnites, stNous.dMur / stAncre.dMur,
              stNous.dProcesseur / stAncre.dProcesseur);
  std::fflush(stdout);
}

// Three lines, one per layer of ours, each against the same SQLite times.
void BenchAffiche(const char* pszCas, const STBenchTemps& t, const bench::STDurees& stAncre, double nUnites) {
  BenchLigne("table", pszCas, t.stTable, stAncre, nUnites);
  BenchLigne("cursor", pszCas, t.stCurseur, stAncre, nUnites);
  BenchLigne("context", pszCas, t.stContexte, stAncre, nUnites);
}

// ---- The language layer ------------------------------------------------------------------

#if defined(VJRUN_PATH) && defined(VJ_BIN_PATH)

constexpr const char* kBENCH_ANALYSE_LANGAGE =
    "analyse BENCHL generation=1\n"
    "table BENCH id=1 guid=GL abr=BL physique=langage typebase=100\n"
    "rubrique BENCH ID id=11 type=25 taille=8 cle=1\n"
    "rubrique BENCH NOM id=12 type=2 taille=13 cle=2\n"
    "rubrique BENCH TEXTE id=13 type=2 taille=100\n";
// The strides of the programs' reads and updates: each a permutation of
// 0 to N - 1 when prime to N (the records are found far from each other).
constexpr int kPAS_LECTURES = 7919;
constexpr int kPAS_MODIFS = 104729;

// The call of an engine function on the file BENCH, its other arguments
// pushed by sArguments, its result dropped.
std::string sAppelBench(const char* pszFonction, int nSyntaxe, const std::string& sArguments = "", int nArguments = 0) {
  return "    PushVoid\n    PushStrW \"BENCH\"\n" + sArguments + "    PushInt " + std::to_string(nArguments + 1) +
         "\n    FonctionQB " + pszFonction + " " + std::to_string(nSyntaxe) + " 0\n";
}

// A program: its locals, the file's items as direct references 0 to 2,
// sAvant, the file opened (made when missing), then sCorps; it prints s at
// the end.
std::string sProgrammeBench(const std::string& sCorps, const std::string& sAvant = "") {
  return ".bloc version=8\n.traitement Initialisation objet=0 code=0x30000\n"
         ".locale i I4\n.locale k I4\n.locale s I8\n"
         ".direct 2 \"BENCH\" \"ID\"\n.direct 2 \"BENCH\" \"NOM\"\n.direct 2 \"BENCH\" \"TEXTE\"\n"
         "    PushInt 0\n    StoVarLoc s\n    PushInt 0\n    StoVarLoc k\n" + sAvant +
         sAppelBench("HCreationSiInexistant", 1) + sCorps +
         "    PushVoid\n    PushVarLoc s\n    PushInt 1\n    Fonction dbgSortieStandard 0 0\n"
         "    PushInt 0\n    Return\n"
         ".traitement Fermeture objet=0 code=0x30002\n    PushInt 0\n    Return\n";
}

// for i from 0 to n - 1: sCorps (its labels suffixed by x).
std::string sBoucleBench(int n, const std::string& x, const std::string& sCorps) {
  return "    PushInt 0\n    StoVarLoc i\nboucle" + x + ":\n    PushVarLocI4 i\n    PushInt " + std::to_string(n - 1) +
         "\n    AboveI4_If corps" + x + "\n    Jump fin" + x + "\ncorps" + x + ":\n" + sCorps +
         "    IncVarLocI4 i\n    Jump boucle" + x + "\nfin" + x + ":\n";
}

// k = (k + nPas) mod N.
std::string sPasBench(int nPas, int N) {
  return "    PushVarLocI4 k\n    PushInt " + std::to_string(nPas) + "\n    AddI4\n    PushInt " + std::to_string(N) +
         "\n    ModuloI4\n    StoVarLoc k\n";
}

// NOM = cPrefixe + (v mod the distinct names), TEXTE = 100 times cTexte;
// v the local given.
std::string sValeursBench(char cPrefixe, const char* pszLocale, char cTexte) {
  return std::string("    PushStrW \"") + cPrefixe + "\"\n    PushVarLocI4 " + pszLocale + "\n    PushInt " +
         std::to_string(kNOMS_DISTINCTS) + "\n    ModuloI4\n    Add\n    FindDirect w:1\n    StoVar\n" +
         "    PushStrW \"" + std::string(kTAILLE_TEXTE, cTexte) + "\"\n    FindDirect w:2\n    StoVar\n";
}

// s = s + ID.
constexpr const char* kSOMME_ID = "    PushVarLoc s\n    FindDirect w:0\n    PushVar\n    Add\n    StoVarLoc s\n";

// A program written as an application beside the analysis of the folder.
bool bEcritProgrammeBench(const std::string& sDossier, const std::string& sNom, const std::string& sTexte) {
  std::vector<u8> tabBloc;
  assembleur::STErreurAsm stErreur;
  if (!assembleur::bAssembleBloc(sTexte, tabBloc, &stErreur)) {
    std::fprintf(stderr, "program %s, line %d: %s\n", sNom.c_str(), stErreur.nLigne, stErreur.sMessage.c_str());
    return false;
  }
  test::STApplicationEcrite st;
  st.sBloc.assign(tabBloc.begin(), tabBloc.end());
  st.sAnalyse = plateforme::swUTF8VersWide((sDossier + "/langage.vjd").c_str());
  const std::string sOctets = test::sBibliothequeApplication(st);
  std::FILE* pf = std::fopen((sDossier + "/" + sNom).c_str(), "wb");
  if (pf == nullptr) return false;
  const bool b = std::fwrite(sOctets.data(), 1, sOctets.size(), pf) == sOctets.size();
  return std::fclose(pf) == 0 && b;
}

// One run of a program in the folder (its data files there): its wall
// seconds and its process's processor seconds, its printed sum into
// *pnSomme; a failed run ends the benchmark.
bench::STDurees stLanceBench(const std::string& sDossier, const std::string& sNom, long long* pnSomme) {
  test::STSortieHote st;
  const bench::STDurees d = bench::stDurees(
      [&] { st = test::stLanceHote(VJRUN_PATH, {"--dll", VJ_BIN_PATH, sDossier + "/" + sNom}, sDossier, true); },
      true);
  if (st.nStatut != 0 || !st.sErreur.empty()) {
    std::fprintf(stderr, "the program %s failed (%d): %s%s\n", sNom.c_str(), st.nStatut, st.sSortie.c_str(),
                 st.sErreur.c_str());
    std::exit(1);
  }
  *pnSomme = std::atoll(st.sSortie.c_str());
  return d;
}

// Reads the records the update programs changed back through an engine
// context of its own: each must hold the last round's string key, and be
// found through that key. Prints the counts.
void ControleNomsLangage(const std::string& sDossier, const char* pszCas, int N, char cPrefixe) {
  const std::wstring wDossier = plateforme::swUTF8VersWide(sDossier.c_str());
  auto* pclManager = new CQBManager();
  gpclQBManager = pclManager;
  auto* pclContexte = new CContext(1);
  CTableManager* pclTM = pclContexte->pclGetTableManager();
  pclTM->pclGetDefaultParameters()->xSetDirectory(wDossier.c_str(), false);
  pclTM->xOpenAnalysis((wDossier + L"/langage.vjd").c_str(), nullptr, nullptr, nullptr);
  // The item's bytes hold the name, then its padding.
  auto bPorte = [&](const std::string& sNom) {
    CDataAccess* pcl = pclTM->pclGetUserDataAccessIfOpened(L"BENCH");
    if (pcl == nullptr) return false;
    const u8* p = (*pcl->vpclGetCurrentRecord())[0] + 8;
    if (std::memcmp(p, sNom.data(), sNom.size()) != 0) return false;
    for (size_t i = sNom.size(); i < kTAILLE_NOM; ++i)
      if (p[i] != 0 && p[i] != ' ') return false;
    return true;
  };
  int nTenus = 0, nTrouves = 0;
  for (int i = 0, k = 0; i < kNB_MODIFS; ++i) {
    k = static_cast<int>((static_cast<long long>(k) + kPAS_MODIFS) % N);
    const std::string sNom = cPrefixe + std::to_string(k % kNOMS_DISTINCTS);
    const i64 nId = k;
    if (pclContexte->bHLitRecherchePremier(L"BENCH", L"ID", &nId, 8, 0) && bPorte(sNom)) ++nTenus;
    if (pclContexte->bHLitRecherchePremier(L"BENCH", L"NOM", sNom.data(), static_cast<int>(sNom.size()), 0) &&
        bPorte(sNom))
      ++nTrouves;
  }
  (void)pclContexte->bHFerme(L"BENCH");
  delete pclContexte;
  gpclQBManager = nullptr;
  delete pclManager;
  std::printf("  check (%s): of %d updates, the last round's string key (letter %c) is held by %d records and "
              "found through the string key %d times\n",
              pszCas, kNB_MODIFS, cPrefixe, nTenus, nTrouves);
  if (nTenus != kNB_MODIFS || nTrouves != kNB_MODIFS) std::printf("  (the string keys did not all change!)\n");
  std::fflush(stdout);
}

// The update rounds' letters of the string key, one per round.
constexpr char kLETTRES_MODIFS[kTOURS] = {'M', 'P', 'R'};

// The records of the bulk insert in one transaction: a transaction puts
// each operation's entry on the disk (a sync) before the record is
// written, which a loaded disk pays in milliseconds.
int nAjoutsTransaction(int N) { return N < 2000 ? N : 2000; }

// The programs of one folder of the language layer, written beside its
// analysis: sDebut runs before the file is opened (HMode for one user),
// and with bTransaction the bulk insert runs in one transaction.
bool bEcritProgrammesBench(const std::string& sDossier, int N, const std::string& sDebut, bool bTransaction) {
  if (bTransaction) N = nAjoutsTransaction(N);
  if (::mkdir(sDossier.c_str(), 0700) != 0) return false;
  test::SErreurAnalyse err;
  if (!test::bEcritFichierAnalyse(kBENCH_ANALYSE_LANGAGE, plateforme::swUTF8VersWide((sDossier + "/langage.vjd").c_str()),
                                  &err)) {
    std::fprintf(stderr, "the language layer's analysis: line %d: %s\n", err.nLigne, err.sMessage.c_str());
    return false;
  }
  std::string sAjout = sBoucleBench(
      N, "a", "    PushVarLocI4 i\n    FindDirect w:0\n    StoVar\n" + sValeursBench('N', "i", 'a') + sAppelBench("HAjoute", 1));
  if (bTransaction)
    sAjout = "    PushVoid\n    PushInt 0\n    FonctionQB HTransactionDebut 0 0\n" + sAjout +
             "    PushVoid\n    PushInt 0\n    FonctionQB HTransactionFin 0 0\n";
  const std::string sCle = "    PushStrW \"ID\"\n    PushVarLocI4 k\n";
  const std::string sLecture = sBoucleBench(
      N, "l", sPasBench(kPAS_LECTURES, N) + sAppelBench("HLitRecherchePremier", 0, sCle, 2) + kSOMME_ID);
  const std::string sParcours = "    PushStrW \"BENCH\"\n    PushStrW \"ID\"\n    ParcoursAuto b:0 j:fin\nparcours:\n" +
                                std::string(kSOMME_ID) + "    ParcoursAuto b:7 j:parcours\nfin:\n";
  std::vector<std::pair<std::string, std::string>> tab = {{"AJOUT.VJL", sProgrammeBench(sAjout, sDebut)},
                                                          {"LECTURE.VJL", sProgrammeBench(sLecture, sDebut)},
                                                          {"PARCOURS.VJL", sProgrammeBench(sParcours, sDebut)},
                                                          {"OUVRE.VJL", sProgrammeBench("", sDebut)}};
  for (int i = 0; i < kTOURS; ++i) {
    const std::string sModif =
        sBoucleBench(kNB_MODIFS, "m",
                     sPasBench(kPAS_MODIFS, N) + sAppelBench("HLitRecherchePremier", 0, sCle, 2) +
                         sValeursBench(kLETTRES_MODIFS[i], "k", 'b') + sAppelBench("HModifie", 2));
    tab.emplace_back("MODIF" + std::to_string(i) + ".VJL", sProgrammeBench(sModif, sDebut));
  }
  for (const auto& [sNom, sTexte] : tab)
    if (!bEcritProgrammeBench(sDossier, sNom, sTexte)) return false;
  return true;
}

// Removes a folder of the language layer and all it holds (programs, files,
// what a transaction leaves beside them).
// With VJ_BENCH_GARDE set, the folders stay, to profile their programs.
void EffaceDossierBench(const std::string& sDossier) {
  if (std::getenv("VJ_BENCH_GARDE") != nullptr) return;
  if (DIR* pd = ::opendir(sDossier.c_str())) {
    while (const dirent* pe = ::readdir(pd))
      if (std::strcmp(pe->d_name, ".") != 0 && std::strcmp(pe->d_name, "..") != 0)
        std::remove((sDossier + "/" + pe->d_name).c_str());
    ::closedir(pd);
  }
  ::rmdir(sDossier.c_str());
}

// The workloads as programs beside SQLite on the same records in the same
// orders, each line "language": in the default mode (shared: every read
// under the locks, what other processes wrote seen) against SQLite in
// autocommit, then the bulk insert in one transaction, then every program
// in one-user mode (HMode) against SQLite in one transaction.
void BenchLangage(int N, const std::string& sDossierBench) {
  const std::string sPartage = sDossierBench + "/langage";
  const std::string sTransaction = sDossierBench + "/langage-transaction";
  const std::string sMono = sDossierBench + "/langage-mono";
  if (!bEcritProgrammesBench(sPartage, N, "", false) || !bEcritProgrammesBench(sTransaction, N, "", true) ||
      !bEcritProgrammesBench(sMono, N, sAppelBench("HMode", 1, "    PushInt 1030\n", 1), false))
    return;

  // SQLite: one file for the shared programs, one for the one-user ones.
  auto pOuvreAncre = [](const std::string& sSql, const char* pszSynchrone) {
    sqlite3* p = nullptr;
    std::remove(sSql.c_str());
    sqlite3_open(sSql.c_str(), &p);
    BenchSql(p, (std::string("PRAGMA journal_mode=WAL; PRAGMA synchronous=") + pszSynchrone +
                 "; CREATE TABLE t(id INTEGER, nom TEXT, texte TEXT);"
                 "CREATE UNIQUE INDEX t_id ON t(id); CREATE INDEX t_nom ON t(nom)")
                    .c_str());
    return p;
  };
  auto Nom = [](char c, int v) { return c + std::to_string(v % kNOMS_DISTINCTS); };
  long long nNous = 0, nAncre = 0;
  auto Ligne = [](const char* pszCas, const bench::STDurees& stNous, const bench::STDurees& stAncre, double nUnites) {
    BenchLigne("language", pszCas, stNous, stAncre, nUnites);
  };
  auto Controle = [&](const char* pszCas) {
    if (nNous != nAncre) std::printf("  (%s: the program read %lld, SQLite %lld!)\n", pszCas, nNous, nAncre);
  };
  // SQLite's bulk insert, bTransaction in one transaction.
  auto AjoutAncre = [&](sqlite3* pDb, bool bTransaction, int n) {
    if (bTransaction) BenchSql(pDb, "BEGIN");
    sqlite3_stmt* pSt = BenchPrepare(pDb, "INSERT INTO t VALUES(?, ?, ?)");
    const std::string sTexte(kTAILLE_TEXTE, 'a');
    for (int i = 0; i < n; ++i) {
      const std::string sNom = Nom('N', i);
      sqlite3_bind_int64(pSt, 1, i);
      sqlite3_bind_text(pSt, 2, sNom.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(pSt, 3, sTexte.c_str(), -1, SQLITE_STATIC);
      sqlite3_step(pSt);
      sqlite3_reset(pSt);
    }
    sqlite3_finalize(pSt);
    if (bTransaction) BenchSql(pDb, "COMMIT");
  };
  // What every program of a folder pays before its work: the machine, the
  // analysis and the file opened (the best of three runs), taken off each
  // program's times.
  auto stOuvre = [&](const std::string& sDossier, const char* pszCas) {
    bench::STDurees st;
    long long nRien = 0;
    for (int i = 0; i < kTOURS; ++i) bench::GardeMeilleur(&st, stLanceBench(sDossier, "OUVRE.VJL", &nRien), i == 0);
    std::printf("language: a program that only opens the file (%s) runs in %.1f ms (cpu %.1f ms; taken off each "
                "program's times)\n",
                pszCas, 1e3 * st.dMur, 1e3 * st.dProcesseur);
    std::fflush(stdout);
    return st;
  };
  auto Moins = [](bench::STDurees st, const bench::STDurees& stOuvre) {
    st.dMur -= stOuvre.dMur;
    st.dProcesseur -= stOuvre.dProcesseur;
    return st;
  };

  // The bulk inserts: the shared program against SQLite in one transaction
  // and in autocommit with synchronous=OFF (in the system when answered,
  // never flushed: our promise), the program in one transaction against
  // SQLite's one transaction, the one-user program against it too.
  sqlite3* pDb = pOuvreAncre(sPartage + "/ancre.db", "NORMAL");
  sqlite3* pDbMono = pOuvreAncre(sMono + "/ancre.db", "NORMAL");
  sqlite3* pDbPromesse = pOuvreAncre(sPartage + "/promesse.db", "OFF");
  // Our transaction is on the disk when its end is answered (the files and
  // its entries synced): SQLite's with the same promise syncs its log at the
  // commit (WAL, synchronous=FULL).
  sqlite3* pDbTransaction = pOuvreAncre(sTransaction + "/ancre.db", "FULL");
  const bench::STDurees stAjout = stLanceBench(sPartage, "AJOUT.VJL", &nNous);
  const bench::STDurees stAjoutAncre = bench::stDurees([&] { AjoutAncre(pDb, true, N); });
  const bench::STDurees stAjoutPromesse = bench::stDurees([&] { AjoutAncre(pDbPromesse, false, N); });
  const bench::STDurees stAjoutTransaction = stLanceBench(sTransaction, "AJOUT.VJL", &nNous);
  const bench::STDurees stAjoutTransactionAncre = bench::stDurees([&] { AjoutAncre(pDbTransaction, true, nAjoutsTransaction(N)); });
  const bench::STDurees stAjoutMono = stLanceBench(sMono, "AJOUT.VJL", &nNous);
  const bench::STDurees stAjoutMonoAncre = bench::stDurees([&] { AjoutAncre(pDbMono, true, N); });
  sqlite3_close(pDbPromesse);
  sqlite3_close(pDbTransaction);
  const bench::STDurees stOuvrePartage = stOuvre(sPartage, "shared");
  const bench::STDurees stOuvreMono = stOuvre(sMono, "one user");
  Ligne("bulk insert (SQLite in one transaction)", Moins(stAjout, stOuvrePartage), stAjoutAncre, N);
  Ligne("bulk insert, our promise (SQLite autocommit)", Moins(stAjout, stOuvrePartage), stAjoutPromesse, N);
  const std::string sTransactionCas = "bulk insert in one transaction (" + std::to_string(nAjoutsTransaction(N)) +
                                      " records; SQLite synchronous=FULL, on disk at the commit)";
  Ligne(sTransactionCas.c_str(), Moins(stAjoutTransaction, stOuvrePartage), stAjoutTransactionAncre,
        nAjoutsTransaction(N));
  EffaceDossierBench(sTransaction);

  // Reads, scan and updates: kTOURS rounds in turns, the best of each side;
  // SQLite in one transaction beside the one-user programs.
  auto Tours = [&](const std::string& sDossier, const bench::STDurees& stOuvert, const std::string& sNom,
                   const std::function<void(int)>& fAncre) {
    bench::STDurees stNous, stAncre;
    for (int i = 0; i < kTOURS; ++i) {
      std::string sProgramme = sNom;
      if (sNom == "MODIF") sProgramme += std::to_string(i);
      bench::GardeMeilleur(&stNous, Moins(stLanceBench(sDossier, sProgramme + ".VJL", &nNous), stOuvert), i == 0);
      nAncre = 0;
      bench::GardeMeilleur(&stAncre, bench::stDurees([&] { fAncre(i); }), i == 0);
    }
    return std::pair{stNous, stAncre};
  };
  auto Lectures = [&](sqlite3* p, bool bTransaction) {
    if (bTransaction) BenchSql(p, "BEGIN");
    sqlite3_stmt* pSt = BenchPrepare(p, "SELECT id, nom, texte FROM t WHERE id = ?");
    for (int i = 0, k = 0; i < N; ++i) {
      k = static_cast<int>((static_cast<long long>(k) + kPAS_LECTURES) % N);
      sqlite3_bind_int64(pSt, 1, k);
      if (sqlite3_step(pSt) == SQLITE_ROW) nAncre += sqlite3_column_int64(pSt, 0);
      bench::Garde(sqlite3_column_text(pSt, 2));
      sqlite3_reset(pSt);
    }
    sqlite3_finalize(pSt);
    if (bTransaction) BenchSql(p, "COMMIT");
  };
  auto Parcours = [&](sqlite3* p, bool bTransaction) {
    if (bTransaction) BenchSql(p, "BEGIN");
    sqlite3_stmt* pSt = BenchPrepare(p, "SELECT id, nom, texte FROM t ORDER BY id");
    while (sqlite3_step(pSt) == SQLITE_ROW) {
      nAncre += sqlite3_column_int64(pSt, 0);
      bench::Garde(sqlite3_column_text(pSt, 2));
    }
    sqlite3_finalize(pSt);
    if (bTransaction) BenchSql(p, "COMMIT");
  };
  auto Modifs = [&](sqlite3* p, bool bTransaction, int nTour) {
    if (bTransaction) BenchSql(p, "BEGIN");
    sqlite3_stmt* pSt = BenchPrepare(p, "UPDATE t SET nom = ?, texte = ? WHERE id = ?");
    const std::string sTexte(kTAILLE_TEXTE, 'b');
    for (int i = 0, k = 0; i < kNB_MODIFS; ++i) {
      k = static_cast<int>((static_cast<long long>(k) + kPAS_MODIFS) % N);
      const std::string sNom = Nom(kLETTRES_MODIFS[nTour], k);
      sqlite3_bind_text(pSt, 1, sNom.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(pSt, 2, sTexte.c_str(), -1, SQLITE_STATIC);
      sqlite3_bind_int64(pSt, 3, k);
      sqlite3_step(pSt);
      sqlite3_reset(pSt);
    }
    sqlite3_finalize(pSt);
    if (bTransaction) BenchSql(p, "COMMIT");
  };
  auto ControleAncre = [&](sqlite3* p, const char* pszCas) {
    sqlite3_stmt* pSt = BenchPrepare(p, "SELECT count(*) FROM t WHERE nom = ? AND id = ?");
    int n = 0;
    for (int i = 0, k = 0; i < kNB_MODIFS; ++i) {
      k = static_cast<int>((static_cast<long long>(k) + kPAS_MODIFS) % N);
      const std::string sNom = Nom(kLETTRES_MODIFS[kTOURS - 1], k);
      sqlite3_bind_text(pSt, 1, sNom.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int64(pSt, 2, k);
      if (sqlite3_step(pSt) == SQLITE_ROW) n += sqlite3_column_int(pSt, 0);
      sqlite3_reset(pSt);
    }
    sqlite3_finalize(pSt);
    std::printf("  check (%s): SQLite holds the last round's string key in %d of %d records\n", pszCas, n,
                kNB_MODIFS);
    std::fflush(stdout);
  };
  // The three workloads of one mode.
  auto Mode = [&](const std::string& sDossier, const bench::STDurees& stOuvert, sqlite3* p, bool bTransaction,
                  const char* pszLecture, const char* pszParcours, const char* pszModif, const char* pszCas) {
    const auto [dLecture, dLectureAncre] = Tours(sDossier, stOuvert, "LECTURE", [&](int) { Lectures(p, bTransaction); });
    Ligne(pszLecture, dLecture, dLectureAncre, N);
    Controle("reads");
    const auto [dParcours, dParcoursAncre] = Tours(sDossier, stOuvert, "PARCOURS", [&](int) { Parcours(p, bTransaction); });
    Ligne(pszParcours, dParcours, dParcoursAncre, N);
    Controle("scan");
    const auto [dModif, dModifAncre] =
        Tours(sDossier, stOuvert, "MODIF", [&](int nTour) { Modifs(p, bTransaction, nTour); });
    Ligne(pszModif, dModif, dModifAncre, kNB_MODIFS);
    ControleNomsLangage(sDossier, pszCas, N, kLETTRES_MODIFS[kTOURS - 1]);
    ControleAncre(p, pszCas);
  };
  Mode(sPartage, stOuvrePartage, pDb, false, "read by the integer key (a stride)", "full scan in key order (FOR EACH)",
       "update a record (a stride; text and string key)", "shared");
  Ligne("one user: bulk insert (SQLite in one transaction)", Moins(stAjoutMono, stOuvreMono), stAjoutMonoAncre, N);
  Mode(sMono, stOuvreMono, pDbMono, true, "one user: read by the integer key", "one user: full scan in key order",
       "one user: update a record", "one user");

  sqlite3_close(pDb);
  sqlite3_close(pDbMono);
  EffaceDossierBench(sPartage);
  EffaceDossierBench(sMono);
}

#else

void BenchLangage(int, const std::string&) { std::printf("language: the host vjrun is not built: layer left out\n"); }

#endif

}  // namespace

int main(int argc, char** argv) {
  CInformationModule::ms_piStrMemAlloc = new CStrMemAlloc();
  const int N = argc > 1 ? std::atoi(argv[1]) : 1000000;
  if (N < 1) return 2;
  // "insert" after the count: the bulk insert in one transaction alone, at
  // the three layers in the process (a measure of that workload in pairs).
  const bool bAjoutSeul = argc > 2 && std::strcmp(argv[2], "insert") == 0;
  // "language" after the count: the language layer alone.
  const bool bLangageSeul = argc > 2 && std::strcmp(argv[2], "language") == 0;
  char szDossier[] = "/tmp/vjbenchmoteurXXXXXX";
  if (::mkdtemp(szDossier) == nullptr) return 1;
  if (bLangageSeul) {
    BenchLangage(N, szDossier);
    ::rmdir(szDossier);
    return 0;
  }
  // The engine's block cache as the engine manager makes it.
  CVJCacheAccess::mg_pclCache = new CVJCache(3145728, 1, 100, 4000);
  const std::string sSql = std::string(szDossier) + "/bench.db";
  const std::string sSqlPromesse = std::string(szDossier) + "/promesse.db";
  std::printf("bench_moteur: four layers of ours, each line naming its own: \"table\", a local table (CTableQB) "
              "called directly (its add, search by key, key browse and modification, the record in the access's "
              "buffers); \"cursor\", the cursor of a table access above the same kind of table, as an "
              "application calls it; \"context\", the engine context's functions of the language on a table "
              "of an analysis; \"language\", the same work as programs run by the machine (each a process of "
              "its own)\n");
  std::printf("bench_moteur: %d records of %zu bytes (8-byte unique key, %u-character key with duplicates, "
              "%u-byte text)\n",
              N, sizeof(STBenchEnr), kCARACTERES_NOM, kTAILLE_TEXTE);
  std::printf("ours: mode 1030 (one user), no cipher, security 0 (below 2: no forced flush), block cache 3 MB, "
              "one table of files per layer\n");
  std::printf("SQLite %s: WAL, synchronous=NORMAL, prepared statements, unique index on the integer, "
              "index on the string; the bulk insert in one transaction (nothing of it survives a killed "
              "process before its end), then again with our promise (autocommit, synchronous=OFF)\n",
              sqlite3_libversion());

  // The same random orders on every side.
  std::mt19937_64 gen(20261219);
  std::vector<i64> tabLectures(static_cast<size_t>(N));
  for (auto& n : tabLectures) n = static_cast<i64>(gen() % static_cast<u64>(N));
  std::vector<i64> tabModifs(kNB_MODIFS);
  for (auto& n : tabModifs) n = static_cast<i64>(gen() % static_cast<u64>(N));

  // One table called directly, one through its cursor. At the table level
  // the cursor is only the data access the table's calls take: the record
  // is written into its current record, and read from its next one.
  STBenchTable clTable;
  clTable.Ouvre(std::string(szDossier) + "/table");
  STBenchTable clCurseur;
  clCurseur.Ouvre(std::string(szDossier) + "/curseur");
  STBenchContexte clContexte;
  if (!clContexte.bOuvre(szDossier)) {
    std::fprintf(stderr, "the context layer's table could not be made\n");
    return 1;
  }
  CContext& ctx = clContexte.ctx();
  CItemData* pclCleTable = clTable.pclCurseur->pclGetItemData(L"ID");
  pclCleTable->xInitLastItem(true);
  // A read of the table leaves its record in the access's next record
  // (the cursor would copy it into its current one and release it).
  auto pLuTable = [&]() { return (*clTable.pclCurseur->vpclGetNextCurrentRecord())[0]; };
  // The table's search by the integer key, the record read into the
  // access's next record; false when none is found.
  auto bChercheTable = [&](i64 nId) {
    try {
      clTable.pclTable->xHRecherche(clTable.pclCurseur, pclCleTable, &nId, 8,
                                    CTableAccess::kOPT_LIRE | CTableAccess::kOPT_DEPUIS_PREMIER, 16);
    } catch (CXException_EOF&) {
      return false;
    }
    return true;
  };
  sqlite3* pDb = nullptr;
  std::remove(sSql.c_str());
  sqlite3_open(sSql.c_str(), &pDb);
  BenchSql(pDb, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
                "CREATE TABLE t(id INTEGER, nom TEXT, texte TEXT);"
                "CREATE UNIQUE INDEX t_id ON t(id); CREATE INDEX t_nom ON t(nom)");
  STBenchEnr st{};

  // ---- bulk insert
  const STBenchTemps tAjout = BenchTours(1,
      [&] {
        for (int i = 0; i < N; ++i) {
          BenchRemplit(&st, i, 0);
          std::memcpy(clTable.pDonnees(), &st, sizeof(st));
          clTable.pclTable->xHAjoute(clTable.pclCurseur, 0);
        }
      },
      [&] {
        for (int i = 0; i < N; ++i) {
          BenchRemplit(&st, i, 0);
          std::memcpy(clCurseur.pDonnees(), &st, sizeof(st));
          clCurseur.pclCurseur->xHAjoute(0);
        }
      },
      [&] {
        for (int i = 0; i < N; ++i) {
          BenchRemplit(&st, i, 0);
          std::memcpy(clContexte.pDonnees(), &st, sizeof(st));
          if (!ctx.bHAjoute(L"BENCH", 0)) std::printf("  (the context's add failed!)\n");
        }
      },
      [&] {
        BenchSql(pDb, "BEGIN");
        BenchInsereTout(pDb, N);
        BenchSql(pDb, "COMMIT");
      });
  BenchAffiche("bulk insert", tAjout, tAjout.stAncre, N);
  auto Termine = [&](bool bLangage) {
    clTable.Ferme();
    clCurseur.Ferme();
    clContexte.Ferme(szDossier);
    if (bLangage) BenchLangage(N, szDossier);
    std::printf("goals (ours / SQLite, the same run): the table and cursor levels bulk insert <= 0.67, random "
                "reads <= 0.50, full scan <= 1.0; the language bulk insert in shared mode against SQLite's "
                "autocommit <= 0.5, in one transaction <= 1.0, random reads <= 1.0, full scan <= 2.0, updates "
                "against SQLite's autocommit <= 0.5\n");
    sqlite3_close(pDb);
    delete CVJCacheAccess::mg_pclCache;
    CVJCacheAccess::mg_pclCache = nullptr;
    for (const std::string& s : {sSql, sSql + "-wal", sSql + "-shm"}) std::remove(s.c_str());
    ::rmdir(szDossier);
  };
  if (bAjoutSeul) {
    Termine(false);
    return 0;
  }

  // ---- the same bulk insert against SQLite making the promise ours makes:
  // every insert, once answered, is in the system (it survives a killed
  // process) and nothing is flushed to the disk. One transaction per insert
  // (autocommit) with synchronous=OFF, on a file of its own.
  bench::STDurees stAjoutPromesse;
  {
    sqlite3* pDbP = nullptr;
    std::remove(sSqlPromesse.c_str());
    sqlite3_open(sSqlPromesse.c_str(), &pDbP);
    BenchSql(pDbP, "PRAGMA journal_mode=WAL; PRAGMA synchronous=OFF;"
                   "CREATE TABLE t(id INTEGER, nom TEXT, texte TEXT);"
                   "CREATE UNIQUE INDEX t_id ON t(id); CREATE INDEX t_nom ON t(nom)");
    stAjoutPromesse = bench::stDurees([&] { BenchInsereTout(pDbP, N); });
    sqlite3_close(pDbP);
    for (const std::string& s : {sSqlPromesse, sSqlPromesse + "-wal", sSqlPromesse + "-shm"}) std::remove(s.c_str());
  }
  BenchAffiche("bulk insert, our promise (SQLite autocommit)", tAjout, stAjoutPromesse, N);

  // ---- random reads by the integer key
  i64 nControleTable = 0;
  i64 nControleCurseur = 0;
  i64 nControleContexte = 0;
  i64 nControleAncre = 0;
  auto Controle = [](i64* pn, const u8* p) {
    i64 v;
    std::memcpy(&v, p, 8);
    *pn += v + static_cast<u8>(p[8 + kTAILLE_NOM]);
  };
  const STBenchTemps tLecture = BenchTours(kTOURS,
      [&] {
        for (const i64 nId : tabLectures)
          if (bChercheTable(nId)) Controle(&nControleTable, pLuTable());
      },
      [&] {
        for (const i64 nId : tabLectures) {
          clCurseur.pclCurseur->xHRecherche(L"ID", &nId, 8,
                                            CTableAccess::kOPT_LIRE | CTableAccess::kOPT_DEPUIS_PREMIER, 0);
          if (clCurseur.pclCurseur->bGetHTrouve()) Controle(&nControleCurseur, clCurseur.pDonnees());
        }
      },
      [&] {
        for (const i64 nId : tabLectures)
          if (ctx.bHLitRecherchePremier(L"BENCH", L"ID", &nId, 8, 0)) Controle(&nControleContexte, clContexte.pDonnees());
      },
      [&] {
        BenchSql(pDb, "BEGIN");
        sqlite3_stmt* pSt = BenchPrepare(pDb, "SELECT id, nom, texte FROM t WHERE id = ?");
        for (const i64 nId : tabLectures) {
          sqlite3_bind_int64(pSt, 1, nId);
          if (sqlite3_step(pSt) == SQLITE_ROW)
            nControleAncre += sqlite3_column_int64(pSt, 0) + static_cast<u8>(sqlite3_column_text(pSt, 2)[0]);
          sqlite3_reset(pSt);
        }
        sqlite3_finalize(pSt);
        BenchSql(pDb, "COMMIT");
      });
  BenchAffiche("random read by the integer key", tLecture, tLecture.stAncre, N);
  if (nControleTable != nControleAncre || nControleCurseur != nControleAncre || nControleContexte != nControleAncre)
    std::printf("  (the sides read different records!)\n");

  // ---- full scan in key order
  nControleTable = nControleCurseur = nControleContexte = nControleAncre = 0;
  const STBenchTemps tParcours = BenchTours(kTOURS,
      [&] {
        try {
          clTable.pclTable->xHLitxxx(clTable.pclCurseur, pclCleTable, CTable::PARSE_PREMIER, CTableAccess::kOPT_LIRE,
                                     nullptr);
          for (;;) {
            i64 v;
            std::memcpy(&v, pLuTable(), 8);
            nControleTable += v;
            clTable.pclTable->xHLitxxx(clTable.pclCurseur, pclCleTable, CTable::PARSE_SUIVANT,
                                       CTableAccess::kOPT_LIRE, nullptr);
          }
        } catch (CXException_EOF&) {  // the end of the key
        }
      },
      [&] {
        CTableAccess* pcl = clCurseur.pclCurseur;
        pcl->xHLitxxx(L"ID", CTable::PARSE_PREMIER, 1, CTableAccess::kOPT_LIRE);
        while (!pcl->bGetHEnDehors()) {
          i64 v;
          std::memcpy(&v, clCurseur.pDonnees(), 8);
          nControleCurseur += v;
          pcl->xHLitxxx(L"ID", CTable::PARSE_SUIVANT, 1, CTableAccess::kOPT_LIRE);
        }
      },
      [&] {
        for (bool b = ctx.bHLitPremier(L"BENCH", L"ID", 0); b; b = ctx.bHLitSuivant(L"BENCH", L"ID", 0)) {
          i64 v;
          std::memcpy(&v, clContexte.pDonnees(), 8);
          nControleContexte += v;
        }
      },
      [&] {
        BenchSql(pDb, "BEGIN");
        sqlite3_stmt* pSt = BenchPrepare(pDb, "SELECT id, nom, texte FROM t ORDER BY id");
        while (sqlite3_step(pSt) == SQLITE_ROW) {
          nControleAncre += sqlite3_column_int64(pSt, 0);
          bench::Garde(sqlite3_column_text(pSt, 2));
        }
        sqlite3_finalize(pSt);
        BenchSql(pDb, "COMMIT");
      });
  BenchAffiche("full scan in key order", tParcours, tParcours.stAncre, N);
  if (nControleTable != nControleAncre || nControleCurseur != nControleAncre || nControleContexte != nControleAncre)
    std::printf("  (the sides read different records!)\n");

  // ---- updates of random records, text and string key; each round writes
  // its own variant (a string key of its own letter), taken on by the
  // anchor's turn, the last of the round.
  int nVariante = 1;
  const STBenchTemps tModif = BenchTours(kTOURS,
      [&] {
        // The record read (the access's next record, which stands for
        // its current one while held) is changed and written back.
        for (const i64 nId : tabModifs) {
          if (!bChercheTable(nId)) continue;
          CRecord* pclLu = clTable.pclCurseur->vpclGetNextCurrentRecord();
          STBenchEnr stNouveau{};
          BenchRemplit(&stNouveau, nId, nVariante);
          std::memcpy((*pclLu)[0] + 8, stNouveau.szNom, kTAILLE_NOM + kTAILLE_TEXTE);
          clTable.pclTable->xHModifie(clTable.pclCurseur, pclLu->vllGetRecnum(), 0);
        }
      },
      [&] {
        for (const i64 nId : tabModifs) {
          clCurseur.pclCurseur->xHRecherche(L"ID", &nId, 8,
                                            CTableAccess::kOPT_LIRE | CTableAccess::kOPT_DEPUIS_PREMIER, 0);
          if (!clCurseur.pclCurseur->bGetHTrouve()) continue;
          STBenchEnr stNouveau{};
          BenchRemplit(&stNouveau, nId, nVariante);
          std::memcpy(clCurseur.pDonnees() + 8, stNouveau.szNom, kTAILLE_NOM + kTAILLE_TEXTE);
          clCurseur.pclCurseur->xHModifie(0, 0);
        }
      },
      [&] {
        for (const i64 nId : tabModifs) {
          if (!ctx.bHLitRecherchePremier(L"BENCH", L"ID", &nId, 8, 0)) continue;
          STBenchEnr stNouveau{};
          BenchRemplit(&stNouveau, nId, nVariante);
          std::memcpy(clContexte.pDonnees() + 8, stNouveau.szNom, kTAILLE_NOM + kTAILLE_TEXTE);
          if (!ctx.bHModifie(L"BENCH", 0, 0)) std::printf("  (the context's modification failed!)\n");
        }
      },
      [&] {
        BenchSql(pDb, "BEGIN");
        sqlite3_stmt* pSt = BenchPrepare(pDb, "UPDATE t SET nom = ?, texte = ? WHERE id = ?");
        for (const i64 nId : tabModifs) {
          STBenchEnr stNouveau{};
          BenchRemplit(&stNouveau, nId, nVariante);
          sqlite3_bind_text(pSt, 1, stNouveau.szNom, kCARACTERES_NOM, SQLITE_TRANSIENT);
          sqlite3_bind_text(pSt, 2, stNouveau.szTexte, kTAILLE_TEXTE, SQLITE_TRANSIENT);
          sqlite3_bind_int64(pSt, 3, nId);
          sqlite3_step(pSt);
          sqlite3_reset(pSt);
        }
        sqlite3_finalize(pSt);
        BenchSql(pDb, "COMMIT");
        ++nVariante;
      });
  BenchAffiche("update a random record (text and string key)", tModif, tModif.stAncre, kNB_MODIFS);
  // Both layers' files hold the same records after the same updates.
  nControleTable = nControleCurseur = nControleContexte = 0;
  for (const i64 nId : tabModifs) {
    if (ctx.bHLitRecherchePremier(L"BENCH", L"ID", &nId, 8, 0)) Controle(&nControleContexte, clContexte.pDonnees());
    if (bChercheTable(nId)) Controle(&nControleTable, pLuTable());
    clCurseur.pclCurseur->xHRecherche(L"ID", &nId, 8, CTableAccess::kOPT_LIRE | CTableAccess::kOPT_DEPUIS_PREMIER, 0);
    if (clCurseur.pclCurseur->bGetHTrouve()) Controle(&nControleCurseur, clCurseur.pDonnees());
  }
  if (nControleTable != nControleCurseur || nControleTable != nControleContexte)
    std::printf("  (the layers' updates differ!)\n");
  // Every updated record holds the last round's string key, found through
  // that key, on every side.
  {
    const int nDerniere = nVariante - 1;
    int nTable = 0, nCurseur = 0, nContexte = 0, nAncre = 0;
    sqlite3_stmt* pSt = BenchPrepare(pDb, "SELECT id FROM t WHERE nom = ? AND id = ?");
    for (const i64 nId : tabModifs) {
      STBenchEnr stAttendu{};
      BenchRemplit(&stAttendu, nId, nDerniere);
      if (bChercheTable(nId) && std::memcmp(pLuTable() + 8, stAttendu.szNom, kTAILLE_NOM) == 0) ++nTable;
      clCurseur.pclCurseur->xHRecherche(L"NOM", stAttendu.szNom, kCARACTERES_NOM,
                                        CTableAccess::kOPT_LIRE | CTableAccess::kOPT_DEPUIS_PREMIER, 0);
      if (clCurseur.pclCurseur->bGetHTrouve() &&
          std::memcmp(clCurseur.pDonnees() + 8, stAttendu.szNom, kTAILLE_NOM) == 0)
        ++nCurseur;
      if (ctx.bHLitRecherchePremier(L"BENCH", L"ID", &nId, 8, 0) &&
          std::memcmp(clContexte.pDonnees() + 8, stAttendu.szNom, kTAILLE_NOM) == 0)
        ++nContexte;
      sqlite3_bind_text(pSt, 1, stAttendu.szNom, kCARACTERES_NOM, SQLITE_TRANSIENT);
      sqlite3_bind_int64(pSt, 2, nId);
      if (sqlite3_step(pSt) == SQLITE_ROW) ++nAncre;
      sqlite3_reset(pSt);
    }
    sqlite3_finalize(pSt);
    std::printf("  check: of %d updates, the last round's string key (letter %c) is held by table %d, found "
                "through the string key by cursor %d, held by context %d, found by SQLite %d\n",
                kNB_MODIFS, 'N' + nDerniere, nTable, nCurseur, nContexte, nAncre);
    if (nTable != kNB_MODIFS || nCurseur != kNB_MODIFS || nContexte != kNB_MODIFS || nAncre != kNB_MODIFS)
      std::printf("  (the string keys did not all change!)\n");
    std::fflush(stdout);
  }
  Termine(true);
  return 0;
}
