/*
 * Asks the profile at each call whether spying is on and, if so, appends a line to the file it
 * names. __XASS_bWriteSpy gets the path from __XASS_bSpyActif, converts the pieces to UTF-8 and
 * hands them to bEcritMorceau, which deals with the file and the question to the user. No
 * descriptor or path is kept between calls.
 */
#include "vm/utilities/Espion.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cwchar>
#include <string>

#include "util/platform/WinMessageBox.h"
#include "util/platform/WinProfile.h"
#include "util/platform/WinUtf8.h"

namespace vj {

namespace {

constexpr const wchar_t* kPROFIL = L"XASSERT.INI";
constexpr unsigned kABANDON_REPRISE_IGNORE = 0x2;
constexpr unsigned kMODAL_TACHE = 0x2000;
constexpr unsigned kTROISIEME_BOUTON = 0x200;

// Appends one piece; false when the file cannot be opened after the user
// chose to ignore, or when writing fails.
bool bEcritMorceau(const wchar_t* pszChemin, const std::string& sOctets) {
  std::string sChemin;
  if (!plateforme::bWideVersUTF8(pszChemin, sChemin)) return false;
  for (;;) {
    // O_APPEND puts each write at the file's current end, so processes sharing the file do not
    // overwrite one another.
    const int nFichier = ::open(sChemin.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (nFichier >= 0) {
      std::size_t nFait = 0;
      bool b = true;
      while (nFait < sOctets.size()) {
        const ssize_t n = ::write(nFichier, sOctets.data() + nFait, sOctets.size() - nFait);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
          b = false;
          break;
        }
        // A write may take fewer bytes than asked: if 4 of 10 are taken, the next one starts at
        // offset 4 with 6 left.
        nFait += static_cast<std::size_t>(n);
      }
      ::close(nFichier);
      return b;
    }
    wchar_t szMessage[600];
    std::swprintf(szMessage, 600, L"%ls - XAssert: Impossible d'ouvrir %ls, erreur %d", L"VJVM", pszChemin, errno);
    const int nReponse = MessageBox(nullptr, szMessage, L"Probleme detecte",
                                    kABANDON_REPRISE_IGNORE | kMODAL_TACHE | kMBPremierPlan | kTROISIEME_BOUTON);
    if (nReponse == IDRETRY) continue;
    // Ends at once with status 3, without running destructors or exit handlers.
    if (nReponse == IDABORT) std::_Exit(3);
    return false;
  }
}

}  // namespace

bool __XASS_bSpyActif(const wchar_t* pszProfil, wchar_t* pszChemin) {
  const int nPid = GetPrivateProfileInt(L"Spy", L"PID", 0, pszProfil);
  const int nIgnore = GetPrivateProfileInt(L"Spy", L"IGNORE_PID", 0, pszProfil);
  // A missing PID reads as 0, which matches no running process, so an absent profile leaves spying
  // off.
  if (nPid != static_cast<int>(::getpid()) && nIgnore != 1) return false;
  wchar_t szChemin[kTAILLE_CHEMIN_ESPION] = {};
  GetPrivateProfileString(L"Spy", L"CurrentSpy", L"", szChemin, kTAILLE_CHEMIN_ESPION, pszProfil);
  if (szChemin[0] == 0) return false;
  // The copy has no bound of its own: the caller's buffer must have the full size.
  if (pszChemin != nullptr) std::wcscpy(pszChemin, szChemin);
  return true;
}

bool __XASS_bWriteSpy(const wchar_t* pszProfil, const wchar_t* pszTexte, int nLongueur, const wchar_t* pszPrefixe,
                      const wchar_t* pszSuffixe) {
  wchar_t szChemin[kTAILLE_CHEMIN_ESPION] = {};
  if (!__XASS_bSpyActif(pszProfil, szChemin)) return false;
  auto Morceau = [&](const wchar_t* psz, int n) {
    if (psz == nullptr) return true;
    // The length is an upper limit: 10 on "abc" gives 3 characters.
    const std::wstring s = n < 0 ? std::wstring(psz) : std::wstring(psz, wcsnlen(psz, static_cast<std::size_t>(n)));
    std::string s8;
    return plateforme::bWideVersUTF8(s.c_str(), s8) && bEcritMorceau(szChemin, s8);
  };
  // Stops at the first piece that fails; those already written stay in the file without their CR
  // LF.
  return Morceau(pszPrefixe, -1) && Morceau(pszTexte, nLongueur) && Morceau(pszSuffixe, -1) &&
         bEcritMorceau(szChemin, "\r\n");
}

bool XASS_bSpyActif(wchar_t* pszChemin) { return __XASS_bSpyActif(kPROFIL, pszChemin); }
bool XASS_bSpyActif() { return __XASS_bSpyActif(kPROFIL, nullptr); }

bool XASS_bWriteSpy(const wchar_t* pszTexte, int nLongueur, const wchar_t* pszPrefixe, const wchar_t* pszSuffixe) {
  return __XASS_bWriteSpy(kPROFIL, pszTexte, nLongueur, pszPrefixe, pszSuffixe);
}

int XASS_nGetOption() { return 0; }

unsigned int XALIGN_utf16len(const unsigned short* psz) {
  if (psz == nullptr) return 0;
  unsigned int n = 0;
  while (psz[n] != 0) ++n;
  return n;
}

}  // namespace vj
