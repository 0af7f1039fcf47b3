// The diagnostics of the engine: numbered debugging commands (the engine's
// own, or sent to a server), the simulation of a slow network on the
// server connections, and the bench of one exchange with a server.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cwchar>
#include <random>
#include <string>
#include <vector>

#include "db/clientserver/CQBClient.h"
#include "db/access/CDataAccess.h"
#include "db/connection/CNAQBConnection.h"
#include "db/context/CContext.h"
#include "db/manager/CQBManager.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "db/module/ModuleBase7.h"
#include "db/tablemanager/CDataAccessQBClient.h"
#include "db/tablemanager/TMRequetesServeur.h"
#include "db/tables/CTableAccess.h"
#include "util/errors/CXError.h"
#include "util/files/CDiskFileChemins.h"
#include "util/files/CDiskFileRecherche.h"
#include "util/module/ModuleBase.h"
#include "util/platform/WinTime.h"
#include "util/platform/WinUtf8.h"

namespace vj {

namespace {

// The errors raised here pair this source with a point of their own, so that each place can be
// told apart: 1 to 5 for the counters file, 8 for a refused network mode.
constexpr unsigned int kCTXDIAG_SOURCE = 4;
// The command numbers that bHDbg answers on the spot; a number with no case in its switch is sent
// to the server of the connection.
constexpr unsigned int kCTXDIAG_DEBUG = 1023;
constexpr unsigned int kCTXDIAG_COUPE_LIEN = 1027;
// Between two looks at a cut link, in microseconds.
constexpr useconds_t kCTXDIAG_ATTENTE_COUPURE = 50000;
constexpr unsigned int kCTXDIAG_TEXTE_INTEGRAL = 1028;
constexpr unsigned int kCTXDIAG_COMPTEURS = 1031;
constexpr unsigned int kCTXDIAG_MARQUE = 1032;
constexpr const wchar_t* kCTXDIAG_FICHIER_COMPTEURS = L"xalloc_count.txt";

// The file's refusal: 72326 with the system's reason naming the file.
[[noreturn]] void CtxDiag_xRefusFichier(int nErrno, const std::wstring& sChemin, unsigned int nPoint) {
  // Built by hand so that the system error and the path travel with the user error. The errno
  // comes by value: the calls made here cannot change the reason reported.
  _CXErrorModule7 cl;
  cl.SetUserError(&gstMyModuleInfo7, kQB_ERREUR_GPF);
  cl.SetSystemError(static_cast<unsigned int>(nErrno), sChemin.c_str());
  QBAddReferenceIE(&cl, kCTXDIAG_SOURCE, nPoint);
  throw cl;
}

}  // namespace

std::wstring CContext::s_xsFichierCompteursAllocation() {
  wchar_t szTemp[CDiskFileChemins::kTailleChemin] = {};
  _CXErrorModule7 clSysteme;
  if (!CDiskFileRecherche::bGetTempDirectory(szTemp, &clSysteme)) throw clSysteme;
  // The name is appended as it stands, with no separator added between it and the directory.
  return std::wstring(szTemp) + kCTXDIAG_FICHIER_COMPTEURS;
}

void CContext::__xDumpCompteursAllocation() {
  const std::wstring sChemin = s_xsFichierCompteursAllocation();
  std::string sNatif;
  // No system call has failed at this point, so errno means nothing and EINVAL is given instead.
  if (!plateforme::bWideVersUTF8(sChemin.c_str(), sNatif)) CtxDiag_xRefusFichier(EINVAL, sChemin, 1);
  // Never through a link, never another's file: opened without following
  // a link and without truncating, then checked before anything changes.
  const int fd = ::open(sNatif.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
  // A link as the last component makes the open fail, and O_NONBLOCK keeps a pipe without a reader
  // from hanging the call.
  if (fd < 0) CtxDiag_xRefusFichier(errno, sChemin, 2);
  // Closes the descriptor on each way out, the refusals thrown below included.
  struct Ferme {
    int fd;
    ~Ferme() { ::close(fd); }
  } clFerme{fd};
  // The descriptor is examined, not the path: the answer is about the file really opened, even if
  // the name has since been given to another.
  struct stat st {};
  if (::fstat(fd, &st) != 0) CtxDiag_xRefusFichier(errno, sChemin, 3);
  // A second hard link would let the dump overwrite a file known under another name. The fstat
  // succeeded, so EPERM stands in for errno.
  if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || st.st_nlink != 1) CtxDiag_xRefusFichier(EPERM, sChemin, 4);
  // The mode given to open counts only for a file it creates; an older one gets its rights here.
  // Emptying comes last, so a refused file keeps its content.
  if (::fchmod(fd, 0600) != 0 || ::ftruncate(fd, 0) != 0) CtxDiag_xRefusFichier(errno, sChemin, 5);
  (void)Alloc_bDumpDescripteur(fd, 1);
}

bool CContext::bHDbg(wchar_t** ppszTexte, const wchar_t* pszConnexion, unsigned int nNumero,
                     const wchar_t* pszTexte) {
  // Cleared before the operation starts: after a failure, or a command without text, the caller
  // reads null and not an old pointer.
  if (ppszTexte != nullptr) *ppszTexte = nullptr;
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    switch (nNumero) {
      case kCTXDIAG_DEBUG:
        SetDebug(true);
        return true;
      case kCTXDIAG_COMPTEURS:
        __xDumpCompteursAllocation();
        return true;
      case kCTXDIAG_MARQUE:
        (void)Alloc_bMarque();
        return true;
      case kCTXDIAG_TEXTE_INTEGRAL: {
        // The file's full-text indexes checked, the parameter a decimal
        // number of options; the verdict heads the check's report.
        CDataAccess* pclAcces = xpclGetUserDataAccess(pszConnexion, eOPENTIME_ECRITURE, 1, nullptr, 1, 0, true);
        // Reading stops at the first character that is no digit: "12x" gives 12, and a null or
        // non-numeric text gives 0.
        const i64 nOptions = pszTexte != nullptr ? std::wcstoll(pszTexte, nullptr, 10) : 0;
        std::wstring sRapport;
        CTableAccess* pclTable = pclAcces->vpclCastToTableAccess();
        auto* pclServeur = dynamic_cast<CDataAccessQBClient*>(pclAcces);
        // The server access is tried first. An access that is neither a server's nor a table has
        // nothing to check and counts as OK with an empty report.
        const bool bOk = pclServeur != nullptr ? pclServeur->vxbCheckFTIndex(L"*", nOptions, &sRapport)
                                               : pclTable == nullptr || pclTable->vxbCheckFTIndex(L"*", nOptions, &sRapport);
        // A failed check is still a successful command: the caller gets true and must read the
        // first line, "OK" or "FAIL", to know the verdict.
        const std::wstring s = std::wstring(bOk ? L"OK" : L"FAIL") + L"\r\n" + sRapport;
        if (ppszTexte != nullptr) *ppszTexte = __s_pszNouveauTexte(s.c_str());
        return true;
      }
      case kCTXDIAG_COUPE_LIEN: {
        // The server client's link cut, as a lost network would: back only
        // once the client says so, so that the application then meets the
        // connection's failure.
        CQBClient* pclClient = tmserveur::xpclClient(m_clTableManager.xpclGetConnectionCS(pszConnexion));
        pclClient->vShutdown();
        while (pclClient->vbEstOuvert()) ::usleep(kCTXDIAG_ATTENTE_COUPURE);
        return true;
      }
      default:
        break;
    }
    // Reached only by the numbers without a case above. Here pszConnexion names a connection,
    // whereas the full-text check takes it as a file.
    CNAQBConnection* pclCnx = m_clTableManager.xpclGetConnectionCS(pszConnexion);
    tmserveur::xExige(pclCnx, CQBClient::kFONC_DEBUG, 7);
    wchar_t* pszReponse = nullptr;
    _CXErrorModule7 clErreur;
    const u32 dwStatut = tmserveur::xpclClient(pclCnx)->dwDebug(nNumero, pszTexte, &pszReponse, &clErreur);
    // The reply is copied and freed before the status is verified, since an error thrown there
    // would leak it. bTexte keeps "no reply" apart from an empty one.
    const std::wstring sReponse = pszReponse != nullptr ? pszReponse : L"";
    const bool bTexte = pszReponse != nullptr;
    delete[] pszReponse;
    tmserveur::xVerifie(dwStatut, clErreur, pclCnx);
    if (ppszTexte != nullptr && bTexte) *ppszTexte = __s_pszNouveauTexte(sReponse.c_str());
    return true;
  });
}

// Turns a mode into the pair of settings the connections take; 1 sets both to zero. Another value,
// 3 for instance, throws 72302 and leaves the outputs untouched.
void CContext::s_xSimulationReseau(int nMode, u32* pnFixe, u32* pnPar10000) {
  switch (nMode) {
    case 1:
      *pnFixe = 0;
      *pnPar10000 = 0;
      return;
    case 2:
      *pnFixe = 40;
      *pnPar10000 = 10;
      return;
    case 4:
      *pnFixe = 130;
      *pnPar10000 = 10;
      return;
    default:
      xThrowError(kCTXDIAG_SOURCE, 8, 72302u);
  }
}

bool CContext::bHSimuleReseau(const wchar_t* pszConnexion, int nMode) {
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    u32 nFixe = 0;
    u32 nPar10000 = 0;
    // Translated before any connection is looked up, so a refused mode changes no setting.
    s_xSimulationReseau(nMode, &nFixe, &nPar10000);
    // With a name, that connection alone changes; the manager's default and the other connections
    // keep their settings.
    if (pszConnexion != nullptr && pszConnexion[0] != 0) {
      m_clTableManager.xpclGetConnectionCS(pszConnexion)->SetSimulationReseau(nFixe, nPar10000);
      return true;
    }
    // The context's own manager comes before the global one. With neither, no default is set, but
    // the open connections below are still updated.
    CQBManager* pclManager = m_pclManager != nullptr ? m_pclManager : gpclQBManager;
    if (pclManager != nullptr) pclManager->SetSimulationReseauDefaut(nFixe, nPar10000);
    // Every open server connection of the context (the walk goes to its end).
    unsigned int nCurseur = 0;
    while (CNAQBConnection* pclCnx = m_clTableManager.pclEnumConnection(&nCurseur)) {
      if (pclCnx->bEstOuverte() && pclCnx->bServeur()) pclCnx->SetSimulationReseau(nFixe, nPar10000);
    }
    return true;
  });
}

// Fills the buffer four bytes per draw, each sum cut to its low byte: a draw ending in 0xFE gives
// FE, 03, 05, 36. A buffer under four bytes is left as it is.
void CContext::s_RemplitBench(std::vector<u8>* pTab) {
  if (pTab->size() < 4) return;
  std::random_device clGraine;
  std::mt19937 clAlea(clGraine());
  std::size_t i = 0;
  for (; i + 4 <= pTab->size(); i += 4) {
    const u32 r = clAlea();
    (*pTab)[i] = static_cast<u8>(r);
    (*pTab)[i + 1] = static_cast<u8>(r + 5);
    (*pTab)[i + 2] = static_cast<u8>(r + 7);
    (*pTab)[i + 3] = static_cast<u8>(r + 56);
  }
  // The remainder takes one draw per byte: of 10 bytes, 8 come from two groups and 2 from here.
  for (; i < pTab->size(); ++i) (*pTab)[i] = static_cast<u8>(clAlea());
}

// Only resolves the name; the overload on a connection runs the bench, and a failed lookup throws
// to the caller, outside any operation skeleton.
u32 CContext::xdwNetBenchCS(const wchar_t* pszConnexion, u32 nTaille) {
  return xdwNetBenchCS(m_clTableManager.xpclGetConnectionCS(pszConnexion), nTaille);
}

}  // namespace vj
