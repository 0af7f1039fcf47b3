// The restore of a journaled file as a whole, over journal tables written
// here: the input's bytes drive a writer of a journaled table (adds,
// modifications and deletions of a few records), then, after a zero byte,
// pairs of bytes change bytes of the journal's tables before the restore
// rebuilds the file from them.
// Properties: the restore of untouched tables gives back exactly the
// records the writer left; changed tables are rebuilt, or refused with an
// error, never a crash.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <signal.h>
#include <sys/resource.h>

#include "db/access/CJournalSaveTable.h"
#include "db/access/CJournalSrcRestore.h"
#include "db/context/CContext.h"
#include "db/items/CItem.h"
#include "db/items/CRecord.h"
#include "db/table/CTableQB.h"
#include "db/tablemanager/CTableManager.h"
#include "db/tables/CTableAccess.h"
#include "db/tables/CTableDesc.h"
#include "fuzz/FuzzVerifie.h"
#include "tests/support/TableLocaleEcrite.h"

using namespace vj;
using fuzz::Verifie;

namespace {

constexpr std::size_t kFJR_COMPTEUR = 10;  // the counter's offset in the record

CTableDesc* pclFuzzJnrDescription() {
  auto* pcl = new CTableDesc();
  pcl->dwAddRef();
  pcl->m_sNomLogique = L"CLIENT";
  pcl->m_sNomPhysique = L"client";
  CItem* pclNom = pcl->pclAddItem(new CItem(L"NOM", CItem::TYPE_TEXTE, 10));
  pclNom->m_bCle = true;
  pclNom->m_wCle = CItem::kCLE_DOUBLONS | CItem::kCLE_ASCENDANT;
  pclNom->m_nTailleCle = 10;
  pcl->pclAddItem(new CItem(L"COMPTEUR", 4, 4));
  pcl->ReComputeRecordSize();
  pcl->SetLogMethod(CJournalSaveTable::kLOG_ECRITURES);
  for (CItem* pclItem : pcl->tabGetItems()) pclItem->m_wContenu |= CItem::kITEM_LOG;
  return pcl;
}

// The active records of an access: number, counter.
std::map<i64, i32> mapFuzzJnrActifs(CTableAccess* pcl) {
  std::map<i64, i32> map;
  auto* pclTable = dynamic_cast<CTableQB*>(pcl->pclGetTable());
  const i64 nFin = pclTable->pclGetFic()->xllGetRecordCountInFile();
  for (i64 n = 1; n <= nFin; ++n) {
    if (pcl->xeHEtat(n, 0) != CRecord::ETAT_ACTIF) continue;
    pcl->xHLit(n, 1, 0, false);
    i32 nCompteur = 0;
    std::memcpy(&nCompteur, (*pcl->vpclGetCurrentRecord())[kFJR_COMPTEUR], 4);
    map[n] = nCompteur;
  }
  return map;
}

// The writer: the operations the bytes up to the first zero choose; the
// records it left.
std::map<i64, i32> mapFuzzJnrEcrit(const std::wstring& sChemin, CTableDesc* pclDesc, const uint8_t* p, size_t n,
                                   size_t* pnLus) {
  CContext clContexte(1);
  auto* pclTable = new CTableQB(sChemin.c_str(), 1031, 1);
  pclTable->_AddRefQBManager(0);
  pclTable->xInit(nullptr, pclDesc, nullptr, nullptr, nullptr);
  CDataAccessParameters* pclParametres =
      clContexte.pclGetTableManager()->xpclGetDataAccessParameters(L"CLIENT", nullptr, true, true);
  CTableAccess* pclAcces = CTableAccess::pclCreateTableAccess(L"CLIENT", pclTable, pclParametres, &clContexte, 1, 0);
  pclAcces->xAddItemDatasToDataAccess(pclDesc);
  pclAcces->xHOuvre(IXStream::ACCESS_LECTURE_ECRITURE, CTableAccess::kOUVERTURE_SANS_FERMER, nullptr);
  std::vector<i64> tabActifs;
  size_t i = 0;
  for (; i < n && p[i] != 0 && i < 40; ++i) {
    const int eGenre = tabActifs.empty() ? 0 : p[i] % 3;
    const i32 nCompteur = p[i];
    CRecord* pcl = pclAcces->vpclGetCurrentRecord();
    if (eGenre == 0) {
      std::memset((*pcl)[0], 0, pcl->nGetDataSize());
      const std::string s = "N" + std::to_string(i);
      std::memcpy((*pcl)[0], s.data(), s.size());
      std::memcpy((*pcl)[kFJR_COMPTEUR], &nCompteur, 4);
      pclAcces->xHAjoute(0);
      tabActifs.push_back(pclAcces->llHNumEnr());
    } else {
      const std::size_t k = static_cast<std::size_t>(p[i] >> 2) % tabActifs.size();
      const i64 nEnr = tabActifs[k];
      if (eGenre == 1) {
        pclAcces->xHLit(nEnr, 1, 0, false);
        std::memcpy((*pclAcces->vpclGetCurrentRecord())[kFJR_COMPTEUR], &nCompteur, 4);
        pclAcces->xHModifie(nEnr, 0);
      } else {
        pclAcces->xHSupprime(nEnr, 0);
        tabActifs.erase(tabActifs.begin() + static_cast<std::ptrdiff_t>(k));
      }
    }
  }
  *pnLus = i;
  std::map<i64, i32> map = mapFuzzJnrActifs(pclAcces);
  pclAcces->CloseJournal();
  pclTable->xDeleteAllLocks(pclAcces, 11);
  delete pclAcces;
  pclTable->dwReleaseQBManager(0);
  return map;
}

// Changes byte (offset, value) pairs of the journal's tables, each pair's
// offset counted over the files in turn.
bool bFuzzJnrChange(const std::string& sDossier, const uint8_t* p, size_t n) {
  namespace fs = std::filesystem;
  std::vector<fs::path> tabFichiers;
  for (const auto& e : fs::directory_iterator(sDossier)) {
    const std::string s = e.path().filename().string();
    if (s.rfind("client.", 0) == 0 || e.path().extension() == ".trs") continue;
    tabFichiers.push_back(e.path());
  }
  if (tabFichiers.empty()) return false;
  std::sort(tabFichiers.begin(), tabFichiers.end());
  bool bChange = false;
  for (size_t i = 0; i + 2 < n; i += 3) {
    const fs::path& clFichier = tabFichiers[p[i] % tabFichiers.size()];
    const auto nTaille = fs::file_size(clFichier);
    if (nTaille == 0) continue;
    const std::uintmax_t o = (static_cast<std::uintmax_t>(p[i + 1]) * 251u) % nTaille;
    std::FILE* pf = std::fopen(clFichier.c_str(), "r+b");
    if (pf == nullptr) continue;
    std::fseek(pf, static_cast<long>(o), SEEK_SET);
    const int c = std::fgetc(pf);
    std::fseek(pf, static_cast<long>(o), SEEK_SET);
    std::fputc((c ^ p[i + 2]) & 0xFF, pf);
    std::fclose(pf);
    bChange = bChange || p[i + 2] != 0;
  }
  return bChange;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t n) {
  fuzz::InstalleAllocateurChaines();
  const std::string sDossier = fuzz::sDossierTemporaire("fuzz_journal_restore");
  const std::wstring wDossier(sDossier.begin(), sDossier.end());
  CTableDesc* pclDesc = pclFuzzJnrDescription();
  {
    test::CTableLocaleEcrite cl(pclDesc, (wDossier + L"/client").c_str());
  }
  size_t nLus = 0;
  std::map<i64, i32> mapEcrits;
  try {
    mapEcrits = mapFuzzJnrEcrit(wDossier + L"/client", pclDesc, pData, n, &nLus);
  } catch (const CXError& e) {
    std::fprintf(stderr, "writer refused: %u\n", e.nGetUserErrorCode());
    Verifie(false);  // the writer over sound files never fails
  }
  if (nLus == 0) {
    // Nothing written, no journal to restore from.
    pclDesc->dwRelease();
    std::error_code ec;
    std::filesystem::remove_all(sDossier, ec);
    return 0;
  }
  const bool bChange = nLus < n && bFuzzJnrChange(sDossier, pData + nLus + 1, n - nLus - 1);
  std::filesystem::create_directories(sDossier + "/dest");
  // A changed row may name any record number, and the restore grows the
  // rebuilt file up to it: files stop at a few megabytes here, a write
  // past that fails (its signal ignored) and the restore with it.
  struct STLimiteFichiers {
    STLimiteFichiers() {
      ::signal(SIGXFSZ, SIG_IGN);
      ::getrlimit(RLIMIT_FSIZE, &stAvant);
      rlimit st = stAvant;
      st.rlim_cur = std::min<rlim_t>(stAvant.rlim_max, 8u << 20);
      ::setrlimit(RLIMIT_FSIZE, &st);
    }
    ~STLimiteFichiers() { ::setrlimit(RLIMIT_FSIZE, &stAvant); }
    rlimit stAvant{};
  } stLimite;
  {
    CContext clContexte(3);
    CJournalSrcRestore clRestore(&clContexte);
    try {
      clRestore.xInit((wDossier + L"/clientjnl.fic").c_str(), nullptr, (wDossier + L"/dest").c_str(), nullptr,
                      nullptr, nullptr, nullptr);
      clRestore.xRestore(CJournalSrcRestore::kMODE_CREE | CJournalSrcRestore::kMODE_REJOUE);
      const std::map<i64, i32> mapRestaures = mapFuzzJnrActifs(clRestore.pclGetRebuiltAccess());
      if (!bChange && mapRestaures != mapEcrits) {
        // Said before the trap: a run that fails once says what differed.
        for (const auto& [n, c] : mapEcrits) std::fprintf(stderr, "written %lld: %d\n", static_cast<long long>(n), c);
        for (const auto& [n, c] : mapRestaures)
          std::fprintf(stderr, "restored %lld: %d\n", static_cast<long long>(n), c);
        Verifie(false);
      }
    } catch (const CXError& e) {
      if (!bChange) std::fprintf(stderr, "restore of untouched tables refused: %u\n", e.nGetUserErrorCode());
      Verifie(bChange);
    }
  }
  pclDesc->dwRelease();
  std::error_code ec;
  std::filesystem::remove_all(sDossier, ec);
  return 0;
}
