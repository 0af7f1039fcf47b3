#include "db/manager/AdresseServeur.h"

#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <mutex>
#include <new>
#include <vector>

#include "util/crypto/CCrypt.h"
#include "util/strings/TransferEncodings.h"

namespace vj {

namespace {

constexpr wchar_t kPREFIXE_SERVEUR[] = L"qbcs://";
constexpr std::size_t kLONGUEUR_PREFIXE_SERVEUR = 7;
constexpr wchar_t kPREFIXE_CHIFFRE[] = L"cqbcs://";
constexpr std::size_t kLONGUEUR_PREFIXE_CHIFFRE = 8;

std::mutex& mutexLoginServeur() {
  static std::mutex s_mutex;
  return s_mutex;
}
std::wstring& sUserServeurDefaut() {
  static std::wstring s = L"admin";
  return s;
}
std::wstring& sPasswordServeurDefaut() {
  static std::wstring s;
  return s;
}

wchar_t* pszCopieAdresse(const std::wstring& s) {
  auto* p = static_cast<wchar_t*>(std::malloc((s.size() + 1) * sizeof(wchar_t)));
  if (p == nullptr) throw std::bad_alloc();
  std::wmemcpy(p, s.c_str(), s.size() + 1);
  return p;
}

bool bCaractereBase64Adresse(wchar_t c) {
  return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z') || (c >= L'0' && c <= L'9') || c == L'+' ||
         c == L'/' || c == L'\r' || c == L'\n';
}

// The deciphered address; false when it cannot be read.
bool bDechiffreAdresse(const wchar_t* pszCode, CCrypt* pclChiffre, std::wstring& sAdresse) {
  if (pclChiffre == nullptr) return false;
  for (const wchar_t* p = pszCode; *p != L'\0'; ++p) {
    if (!bCaractereBase64Adresse(*p)) return false;
  }
  const unsigned long n = CUUEncode::nDecode(pszCode, nullptr);
  std::vector<unsigned char> tab(n + sizeof(wchar_t));
  CUUEncode::nDecode(pszCode, tab.data());
  if (n > 0 && !pclChiffre->Uncrypt(tab.data(), n)) return false;
  const std::size_t nCaracteres = n / sizeof(wchar_t);
  sAdresse.resize(nCaracteres);
  if (nCaracteres > 0) std::memcpy(sAdresse.data(), tab.data(), nCaracteres * sizeof(wchar_t));
  // The text ends at its first zero, as a wide string does.
  const std::size_t nFin = sAdresse.find(L'\0');
  if (nFin != std::wstring::npos) sAdresse.resize(nFin);
  return true;
}

bool bPortAdresse(const std::wstring& s, u16& nPort) {
  if (s.empty() || s.size() > 5) return false;
  unsigned long n = 0;
  for (wchar_t c : s) {
    if (c < L'0' || c > L'9') return false;
    n = n * 10 + static_cast<unsigned long>(c - L'0');
  }
  if (n > 0xFFFF) return false;
  nPort = static_cast<u16>(n);
  return true;
}

struct STAdresseLue {
  std::wstring sUser, sPassword, sHost, sBase, sFichier;
  bool bHost = false, bBase = false, bFichier = false;
  u16 nPort = kPORT_SERVEUR_DEFAUT;
};

bool bLitAdresse(const std::wstring& sReste, STAdresseLue& st) {
  std::wstring sAdresse;
  const std::size_t nArobase = sReste.find(L'@');
  if (nArobase != std::wstring::npos) {
    const std::wstring sLogin = sReste.substr(0, nArobase);
    const std::size_t nDeuxPoints = sLogin.find(L':');
    st.sUser = sLogin.substr(0, nDeuxPoints);
    if (nDeuxPoints != std::wstring::npos) st.sPassword = sLogin.substr(nDeuxPoints + 1);
    sAdresse = sReste.substr(nArobase + 1);
  } else {
    QBGetDefaultServerLogin(st.sUser, st.sPassword);
    sAdresse = sReste;
  }
  std::vector<std::wstring> tabMorceaux;
  std::size_t nDebut = 0;
  for (;;) {
    const std::size_t nBarre = sAdresse.find(L'/', nDebut);
    tabMorceaux.push_back(sAdresse.substr(nDebut, nBarre == std::wstring::npos ? std::wstring::npos : nBarre - nDebut));
    if (nBarre == std::wstring::npos || tabMorceaux.size() == 3) break;
    nDebut = nBarre + 1;
  }
  const std::wstring& sServeur = tabMorceaux[0];
  const std::size_t nDeuxPoints = sServeur.find(L':');
  st.sHost = sServeur.substr(0, nDeuxPoints);
  st.bHost = true;
  if (nDeuxPoints != std::wstring::npos && !bPortAdresse(sServeur.substr(nDeuxPoints + 1), st.nPort)) return false;
  if (tabMorceaux.size() > 1) {
    st.sBase = tabMorceaux[1];
    st.bBase = true;
  }
  if (tabMorceaux.size() > 2) {
    st.sFichier = tabMorceaux[2];
    st.bFichier = true;
  }
  return true;
}

void PoseAdresse(wchar_t** pp, bool bPresent, const std::wstring& s) {
  if (pp != nullptr && bPresent) *pp = pszCopieAdresse(s);
}

}  // namespace

void QBSetDefaultServerLogin(const wchar_t* pszUser, const wchar_t* pszPassword) {
  std::lock_guard<std::mutex> verrou(mutexLoginServeur());
  sUserServeurDefaut() = pszUser != nullptr ? pszUser : L"";
  sPasswordServeurDefaut() = pszPassword != nullptr ? pszPassword : L"";
}

void QBGetDefaultServerLogin(std::wstring& sUser, std::wstring& sPassword) {
  std::lock_guard<std::mutex> verrou(mutexLoginServeur());
  sUser = sUserServeurDefaut();
  sPassword = sPasswordServeurDefaut();
}

bool ParseURL(const wchar_t* pszTexte, int* pbFichier, wchar_t** ppszUser, wchar_t** ppszPassword,
              wchar_t** ppszHost, u16* pnPort, wchar_t** ppszBase, wchar_t** ppszFichier, CCrypt* pclChiffre) {
  wchar_t** tabSorties[] = {ppszUser, ppszPassword, ppszHost, ppszBase, ppszFichier};
  for (wchar_t** pp : tabSorties) {
    if (pp != nullptr) *pp = nullptr;
  }
  if (pszTexte == nullptr) pszTexte = L"";
  const bool bServeur = std::wcsncmp(pszTexte, kPREFIXE_SERVEUR, kLONGUEUR_PREFIXE_SERVEUR) == 0;
  const bool bChiffre = std::wcsncmp(pszTexte, kPREFIXE_CHIFFRE, kLONGUEUR_PREFIXE_CHIFFRE) == 0;
  if (!bServeur && !bChiffre) {
    if (pbFichier != nullptr) *pbFichier = 1;
    PoseAdresse(ppszFichier, true, pszTexte);
    return true;
  }
  if (pbFichier != nullptr) *pbFichier = 0;
  std::wstring sReste;
  if (bServeur) {
    sReste = pszTexte + kLONGUEUR_PREFIXE_SERVEUR;
  } else if (!bDechiffreAdresse(pszTexte + kLONGUEUR_PREFIXE_CHIFFRE, pclChiffre, sReste)) {
    return false;
  }
  STAdresseLue st;
  if (!bLitAdresse(sReste, st)) return false;
  try {
    PoseAdresse(ppszUser, true, st.sUser);
    PoseAdresse(ppszPassword, true, st.sPassword);
    PoseAdresse(ppszHost, st.bHost, st.sHost);
    PoseAdresse(ppszBase, st.bBase, st.sBase);
    PoseAdresse(ppszFichier, st.bFichier, st.sFichier);
  } catch (...) {
    for (wchar_t** pp : tabSorties) FreeMemory(reinterpret_cast<void**>(pp));
    throw;
  }
  if (pnPort != nullptr) *pnPort = st.nPort;
  return true;
}

void FreeMemory(void** pp) {
  if (pp == nullptr) return;
  std::free(*pp);
  *pp = nullptr;
}

}  // namespace vj
