// The rollback of an interrupted transaction as an application asks for it
// (HTransactionAnnule), which applies the entries of its transaction file
// to the records, over files written here: the input's bytes up to the
// first zero drive a writer's transaction on a table of three records
// (changes, deletions, adds), left unfinished as a killed writer leaves
// it; after the zero, (offset, mask) pairs change bytes of the transaction
// file before another context rolls it back.
// Properties: an untouched file is rolled back to exactly the records of
// before the transaction; a file its reader finds damaged is refused,
// never replayed; a changed one is rolled back, or refused with an error,
// never a crash; after a rollback that succeeds nothing is left to roll
// back, and every record still reads.
#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "db/access/CDataAccess.h"
#include "db/context/CContext.h"
#include "db/manager/CQBManager.h"
#include "db/module/ModuleBase7.h"
#include "db/tablemanager/CTableManager.h"
#include "fuzz/FuzzVerifie.h"
#include "tests/support/ShopComposanteTransaction.h"
#include "tests/support/assembleur/analyse/EcrivainAnalyse.h"
#include "trs/fichier/FichierTransaction.h"

using namespace vj;
using fuzz::Verifie;

namespace {

constexpr const char* kFTR_ANALYSE =
    "analyse A generation=1\n"
    "table Client id=1 guid=G1 abr=CL physique=client typebase=100\n"
    "rubrique Client IDClient id=11 type=24 taille=8 cle=1\n"
    "rubrique Client Nom id=12 type=2 taille=30\n";
constexpr i64 kFTR_PLACES = 16;  // the record numbers looked at

// What the process keeps for every input: the engine manager, the shop
// serving the transaction component's code, and the analysis.
struct STFtrProcessus {
  STFtrProcessus() {
    fuzz::InstalleAllocateurChaines();
    gpclQBManager = &clManager;
    sAnalyse = fuzz::sDossierTemporaire("fuzz_transaction_rollback_analyse") + "/a.vjd";
    test::SErreurAnalyse err;
    Verifie(test::bEcritFichierAnalyse(kFTR_ANALYSE, std::wstring(sAnalyse.begin(), sAnalyse.end()), &err));
  }
  CQBManager clManager;
  test::CShopComposanteTransaction clShop{L""};
  std::string sAnalyse;
};

std::unique_ptr<CContext> pclFtrContexte(const STFtrProcessus& st, const std::wstring& sDossier, unsigned int nId) {
  auto pcl = std::make_unique<CContext>(nId);
  pcl->FixeAutoCreateMode(false);
  CTableManager* pclTM = pcl->pclGetTableManager();
  pclTM->pclGetDefaultParameters()->xSetDirectory(sDossier.c_str(), false);
  pclTM->xOpenAnalysis(std::wstring(st.sAnalyse.begin(), st.sAnalyse.end()).c_str(), nullptr, nullptr, nullptr);
  return pcl;
}

u8* pFtrItem(CContext& cl, std::size_t nItem) {
  CDataAccess* pcl = cl.xpclGetUserDataAccess(L"Client");
  return (*pcl->vpclGetCurrentRecord())[pcl->pclGetTableDesc()->pclGetItem(nItem)->m_nOffset];
}

bool bFtrAjoute(CContext& cl, i64 nId, const std::string& sNom) {
  if (!cl.bHRAZ(L"Client", nullptr)) return false;
  std::memcpy(pFtrItem(cl, 0), &nId, sizeof nId);
  std::memset(pFtrItem(cl, 1), 0, 30);
  std::memcpy(pFtrItem(cl, 1), sNom.data(), std::min<std::size_t>(sNom.size(), 30));
  return cl.bHAjoute(L"Client", 0);
}

// Record n as "<id>:<name>", "deleted", "none" or "unread".
std::string sFtrEnregistrement(CContext& cl, i64 n) {
  int eEtat = 0;
  if (!cl.bHEtat(&eEtat, L"Client", n)) return "none";
  if (eEtat != 1) return "deleted";
  if (!cl.bHLit(L"Client", n, 0)) return "unread";
  i64 nId = 0;
  std::memcpy(&nId, pFtrItem(cl, 0), sizeof nId);
  const char* psz = reinterpret_cast<const char*>(pFtrItem(cl, 1));
  return std::to_string(nId) + ":" + std::string(psz, strnlen(psz, 30));
}

std::vector<std::string> tabFtrEtat(CContext& cl) {
  std::vector<std::string> tab;
  for (i64 n = 1; n <= kFTR_PLACES; ++n) tab.push_back(sFtrEnregistrement(cl, n));
  return tab;
}

// The writer's transaction, left running: the operations the bytes up to
// the first zero choose (at most 12), on records 1 to 3 whatever their
// state (a change may be refused, or write over a deleted place), and
// adds; the number of bytes read.
std::size_t nFtrEcrit(CContext& cl, const std::wstring& sTrs, const uint8_t* p, std::size_t n) {
  Verifie(cl.bHTransactionDebut(sTrs.c_str(), nullptr, nullptr));
  std::size_t i = 0;
  for (; i < n && p[i] != 0 && i < 12; ++i) {
    const i64 nEnr = 1 + (p[i] >> 2) % 3;
    switch (p[i] % 3) {
      case 0:
        if (cl.bHLit(L"Client", nEnr, 0)) {
          std::memset(pFtrItem(cl, 1), 0, 30);
          const std::string s = "M" + std::to_string(p[i]);
          std::memcpy(pFtrItem(cl, 1), s.data(), s.size());
          (void)cl.bHModifie(L"Client", nEnr, 0);
        }
        break;
      case 1: (void)cl.bHSupprime(L"Client", nEnr); break;
      default: Verifie(bFtrAjoute(cl, 100 + static_cast<i64>(i), "A" + std::to_string(i))); break;
    }
    cl.__SetAllErrorTested();
  }
  return i;
}

// Changes byte (offset, mask) pairs of the transaction file; whether a
// byte changed.
bool bFtrChange(const std::string& sTrs, const uint8_t* p, std::size_t n) {
  std::error_code ec;
  const auto nTaille = std::filesystem::file_size(sTrs, ec);
  if (ec || nTaille == 0) return false;
  std::FILE* pf = std::fopen(sTrs.c_str(), "r+b");
  if (pf == nullptr) return false;
  bool bChange = false;
  for (std::size_t i = 0; i + 1 < n; i += 2) {
    const long o = static_cast<long>((static_cast<std::uintmax_t>(p[i]) * 7u) % nTaille);
    std::fseek(pf, o, SEEK_SET);
    const int c = std::fgetc(pf);
    std::fseek(pf, o, SEEK_SET);
    std::fputc((c ^ p[i + 1]) & 0xFF, pf);
    bChange = bChange || p[i + 1] != 0;
  }
  std::fclose(pf);
  return bChange;
}

trs::eLECTURE eFtrLit(const std::string& sTrs, trs::STFichierTrs* pst) {
  std::vector<u8> tab;
  if (std::FILE* pf = std::fopen(sTrs.c_str(), "rb")) {
    u8 ab[4096];
    for (std::size_t n; (n = std::fread(ab, 1, sizeof ab, pf)) > 0;) tab.insert(tab.end(), ab, ab + n);
    std::fclose(pf);
  }
  return trs::eLitFichier(tab.data(), tab.size(), pst);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t n) {
  static STFtrProcessus s_st;
  const std::string sDossier = fuzz::sDossierTemporaire("fuzz_transaction_rollback");
  const std::wstring wDossier(sDossier.begin(), sDossier.end());
  const std::string sTrs = sDossier + "/f.trs";
  const std::wstring wTrs(sTrs.begin(), sTrs.end());
  std::vector<std::string> tabAvant;
  {
    std::unique_ptr<CContext> pcl = pclFtrContexte(s_st, wDossier, 1);
    Verifie(pcl->bHCreation(L"Client", nullptr));
    for (i64 i = 1; i <= 3; ++i) Verifie(bFtrAjoute(*pcl, i, "N" + std::to_string(i)));
    tabAvant = tabFtrEtat(*pcl);
    Verifie(pcl->bHFerme(L"*"));
  }
  // The writer is a process of its own that ends inside its transaction,
  // as a killed one: the system drops its locks; its exit status is the
  // count of bytes it read.
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  Verifie(pid >= 0);
  if (pid == 0) {
    std::unique_ptr<CContext> pcl = pclFtrContexte(s_st, wDossier, 3);
    ::_exit(static_cast<int>(nFtrEcrit(*pcl, wTrs, pData, n)));
  }
  int nStatut = 0;
  // A writer that failed (an abort) ends the run.
  pid_t w = -1;
  do {
    w = ::waitpid(pid, &nStatut, 0);
  } while (w < 0 && errno == EINTR);  // the fuzzer's own signals
  Verifie(w == pid && WIFEXITED(nStatut));
  const std::size_t nLus = static_cast<std::size_t>(WEXITSTATUS(nStatut));
  const bool bChange = nLus < n && bFtrChange(sTrs, pData + nLus + 1, n - nLus - 1);
  trs::STFichierTrs stFichier;
  const trs::eLECTURE e = eFtrLit(sTrs, &stFichier);
  {
    std::unique_ptr<CContext> pcl = pclFtrContexte(s_st, wDossier, 2);
    const bool bAnnule = pcl->bHTransactionAnnule(wTrs.c_str(), nullptr);
    pcl->__SetAllErrorTested();
    if (!bChange) Verifie(bAnnule);
    if (e == trs::LECTURE_ENDOMMAGEE) Verifie(!bAnnule);
    if (bAnnule) {
      Verifie(!pcl->bHTransactionInterrompue(wTrs.c_str()));
      pcl->__SetAllErrorTested();
    }
    // Records a refused rollback leaves marked are not read.
    const std::vector<std::string> tabApres = bAnnule ? tabFtrEtat(*pcl) : std::vector<std::string>();
    if (!bChange) {
      // The three first records as they were; the places the adds took are
      // deleted again.
      for (std::size_t i = 0; i < tabApres.size(); ++i) {
        if (i < 3)
          Verifie(tabApres[i] == tabAvant[i]);
        else
          Verifie(tabApres[i] == "none" || tabApres[i] == "deleted");
      }
    }
    pcl->bHFerme(L"*");
  }
  std::error_code ec;
  std::filesystem::remove_all(sDossier, ec);
  return 0;
}
