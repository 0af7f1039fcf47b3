#include "util/strings/CTStringAnsi.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <functional>
#include <new>

#include "util/platform/XMalloc.h"
#include "util/strings/CodePages.h"
#include "util/strings/PrintfLength.h"
#include "util/strings/StringMap.h"
#include "util/strings/StringTrim.h"

namespace vj {
namespace {

// A new malloc buffer for n bytes and the terminator; throws std::bad_alloc.
char* pxNouveau(std::size_t n) {
  if (n >= ULONG_MAX - 1) throw std::bad_alloc();
  return static_cast<char*>(XXMALLOC_pNew_(n + 1));
}

class CTampon {
 public:
  explicit CTampon(char* p) noexcept : m_p(p) {}
  CTampon(const CTampon&) = delete;
  CTampon& operator=(const CTampon&) = delete;
  ~CTampon() { std::free(m_p); }
  char* p() const noexcept { return m_p; }
  char* pRelache() noexcept {
    char* p = m_p;
    m_p = nullptr;
    return p;
  }

 private:
  char* m_p;
};

std::size_t nLongueur(const char* psz) noexcept { return psz != nullptr ? std::strlen(psz) : 0; }

char cMajuscule(char c) noexcept { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

}  // namespace

const char CTStringAnsi::ms_szVide[1] = {0};

// ---- Construction and assignment --------------------------------------------------

CTStringAnsi::CTStringAnsi(const char* psz) { Set(psz); }

CTStringAnsi::CTStringAnsi(const CTStringAnsi& cl) { Set(cl.pszGet()); }

CTStringAnsi::CTStringAnsi(const wchar_t* psz) { _Set(psz, -1, kCodePageWindows1252); }

CTStringAnsi::~CTStringAnsi() { std::free(m_psz); }

CTStringAnsi& CTStringAnsi::operator=(const CTStringAnsi& cl) {
  if (this != &cl) Set(cl.pszGet());
  return *this;
}

CTStringAnsi& CTStringAnsi::operator=(CTStringAnsi&& cl) noexcept {
  if (this != &cl) {
    __Adopte(cl.m_psz);
    cl.m_psz = nullptr;
  }
  return *this;
}

bool CTStringAnsi::__bInterne(const char* p) const noexcept {
  if (m_psz == nullptr || p == nullptr) return false;
  const std::less<const char*> avant;
  return !avant(p, m_psz) && !avant(m_psz + std::strlen(m_psz), p);
}

void CTStringAnsi::__Realloue(unsigned long n) {
  if (n >= ULONG_MAX - 1) throw std::bad_alloc();
  m_psz = static_cast<char*>(XXMALLOC_pResize_(m_psz, n + 1));
}

void CTStringAnsi::__Adopte(char* p) noexcept {
  std::free(m_psz);
  m_psz = p;
}

void CTStringAnsi::Set(const char* psz) {
  if (psz == nullptr || psz[0] == 0) {
    Vide();
    return;
  }
  if (psz == m_psz) return;
  const std::size_t n = std::strlen(psz);
  if (__bInterne(psz)) {
    std::memmove(m_psz, psz, n + 1);
    __Realloue(n);
    return;
  }
  if (m_psz == nullptr || std::strlen(m_psz) != n) __Realloue(n);
  std::memcpy(m_psz, psz, n + 1);
}

void CTStringAnsi::Set(const char* psz, int n) {
  const std::size_t nCopie = (psz != nullptr && n > 0) ? ::strnlen(psz, static_cast<std::size_t>(n)) : 0;
  if (nCopie == 0) {
    Vide();
    return;
  }
  if (__bInterne(psz)) {
    // Part of our own text: move it down, then give back the rest.
    std::memmove(m_psz, psz, nCopie);
    m_psz[nCopie] = 0;
    __Realloue(nCopie);
    return;
  }
  __Realloue(nCopie);
  std::memcpy(m_psz, psz, nCopie);
  m_psz[nCopie] = 0;
}

void CTStringAnsi::Set(char c) {
  if (c == 0) {
    Vide();
    return;
  }
  __Realloue(1);
  m_psz[0] = c;
  m_psz[1] = 0;
}

void CTStringAnsi::_Set(const wchar_t* psz, int n, unsigned int nCodePage) {
  const std::size_t nCars = psz == nullptr ? 0 : (n < 0 ? std::wcslen(psz) : ::wcsnlen(psz, static_cast<std::size_t>(n)));
  if (nCars == 0 || nCars > static_cast<std::size_t>(INT_MAX)) {
    Vide();
    return;
  }
  const int nBesoin = WideCharToMultiByte(nCodePage, 0, psz, static_cast<int>(nCars), nullptr, 0, nullptr, nullptr);
  if (nBesoin <= 0) {
    Vide();
    return;
  }
  CTampon tampon(pxNouveau(static_cast<std::size_t>(nBesoin)));
  const int nEcrits =
      WideCharToMultiByte(nCodePage, 0, psz, static_cast<int>(nCars), tampon.p(), nBesoin, nullptr, nullptr);
  if (nEcrits <= 0) {
    Vide();
    return;
  }
  tampon.p()[nEcrits] = 0;
  __Adopte(tampon.pRelache());
}

void CTStringAnsi::SetBuffer(char* p) noexcept {
  if (p != m_psz) __Adopte(p);
}

void CTStringAnsi::Vide() noexcept { __Adopte(nullptr); }

void CTStringAnsi::_SetBufferSize(int n) {
  if (n < 0) return;
  const bool bNouveau = m_psz == nullptr;
  __Realloue(static_cast<unsigned long>(n));
  if (bNouveau) m_psz[0] = 0;
  m_psz[n] = 0;
}

// ---- Appending and inserting ------------------------------------------------------------

void CTStringAnsi::__Ajoute(unsigned long nLongueur, const char* p, unsigned long n) {
  if (n == 0) return;
  if (__bInterne(p)) {
    const std::ptrdiff_t nDecalage = p - m_psz;
    __Realloue(nLongueur + n);
    p = m_psz + nDecalage;
  } else {
    __Realloue(nLongueur + n);
  }
  std::memcpy(m_psz + nLongueur, p, n);
  m_psz[nLongueur + n] = 0;
}

void CTStringAnsi::Add(const char* psz) {
  if (psz == nullptr) return;
  __Ajoute(static_cast<unsigned long>(nTaille()), psz, std::strlen(psz));
}

void CTStringAnsi::Add(const char* psz, int n) {
  if (psz == nullptr || n < 1) return;
  __Ajoute(static_cast<unsigned long>(nTaille()), psz, ::strnlen(psz, static_cast<std::size_t>(n)));
}

void CTStringAnsi::Add(char c) {
  if (bEstVide()) {
    Set(c);
    return;
  }
  if (c == 0) return;
  const std::size_t n = std::strlen(m_psz);
  __Realloue(n + 1);
  m_psz[n] = c;
  m_psz[n + 1] = 0;
}

void CTStringAnsi::Add(const wchar_t* psz, unsigned int nCodePage) {
  if (psz == nullptr || psz[0] == 0) return;
  CTStringAnsi cl;
  cl._Set(psz, -1, nCodePage);
  if (bEstVide()) {
    __Adopte(cl.m_psz);
    cl.m_psz = nullptr;
    return;
  }
  Add(cl.pszGet());
}

void CTStringAnsi::Insert(char c) {
  if (bEstVide()) {
    Set(c);
    return;
  }
  if (c == 0) return;
  const std::size_t n = std::strlen(m_psz);
  __Realloue(n + 1);
  std::memmove(m_psz + 1, m_psz, n + 1);
  m_psz[0] = c;
}

void CTStringAnsi::Insert(const char* psz, int n, int nPos) {
  if (psz == nullptr || psz[0] == 0 || n < -1 || n == 0) return;
  const std::size_t nTexte = n == -1 ? std::strlen(psz) : ::strnlen(psz, static_cast<std::size_t>(n));
  if (__bInterne(psz)) {
    CTStringAnsi cl;
    cl.Set(psz, static_cast<int>(nTexte));
    Insert(cl.pszGet(), -1, nPos);
    return;
  }
  if (bEstVide()) {
    Set(psz, static_cast<int>(nTexte));
    return;
  }
  const std::size_t nLong = std::strlen(m_psz);
  if (nPos < 0) nPos = 0;
  if (static_cast<std::size_t>(nPos) >= nLong) {
    __Ajoute(nLong, psz, nTexte);
    return;
  }
  __Realloue(nLong + nTexte);
  std::memmove(m_psz + nPos + nTexte, m_psz + nPos, nLong - static_cast<std::size_t>(nPos) + 1);
  std::memcpy(m_psz + nPos, psz, nTexte);
}

CTStringAnsi CTStringAnsi::operator+(const char* psz) const {
  CTStringAnsi cl(*this);
  cl.Add(psz);
  return cl;
}

// ---- Formatting ----------------------------------------------------------------------------

int CTStringAnsi::FormatV(const char* pszFormat, va_list args) {
  if (pszFormat == nullptr) {
    Vide();
    return -1;
  }
  va_list copie;
  va_copy(copie, args);
  long nMax = STRG_nCalculeLongueurPrintf<char>(pszFormat, copie);
  va_end(copie);
  if (nMax < 0) nMax = 0;
  // Formatted aside (an argument may be our own text), with the real size.
  const std::size_t nTaille = static_cast<std::size_t>(nMax) + 2;
  CTampon tampon(pxNouveau(nTaille - 1));
  tampon.p()[0] = 0;
  const int nRes = std::vsnprintf(tampon.p(), nTaille, pszFormat, args);
  __Adopte(tampon.pRelache());
  return nRes;
}

int CTStringAnsi::printf(const char* pszFormat, ...) {
  va_list args;
  va_start(args, pszFormat);
  const int nRes = FormatV(pszFormat, args);
  va_end(args);
  return nRes;
}

// ---- Queries ---------------------------------------------------------------------------------

int CTStringAnsi::nTaille() const noexcept { return m_psz != nullptr ? static_cast<int>(std::strlen(m_psz)) : 0; }

int CTStringAnsi::nPos(char c, int nDebut) const noexcept {
  if (bEstVide() || c == 0) return -1;
  if (nDebut < 0) nDebut = 0;
  if (nDebut > nTaille()) return -1;
  const char* p = std::strchr(m_psz + nDebut, c);
  return p != nullptr ? static_cast<int>(p - m_psz) : -1;
}

int CTStringAnsi::nPos(const char* psz, int nDebut) const noexcept {
  if (bEstVide() || psz == nullptr) return -1;
  if (nDebut < 0) nDebut = 0;
  if (nDebut > nTaille()) return -1;
  const char* p = std::strstr(m_psz + nDebut, psz);
  return p != nullptr ? static_cast<int>(p - m_psz) : -1;
}

int CTStringAnsi::nRPos(char c) const noexcept {
  if (bEstVide() || c == 0) return -1;
  const char* p = std::strrchr(m_psz, c);
  return p != nullptr ? static_cast<int>(p - m_psz) : -1;
}

int CTStringAnsi::nRPos(const char* psz) const noexcept {
  if (bEstVide() || psz == nullptr || psz[0] == 0) return -1;
  const std::size_t n = std::strlen(m_psz), m = std::strlen(psz);
  if (m > n) return -1;
  for (std::size_t i = n - m + 1; i-- > 0;) {
    if (std::memcmp(m_psz + i, psz, m) == 0) return static_cast<int>(i);
  }
  return -1;
}

int CTStringAnsi::nPosParmi(const char* pszEnsemble) const noexcept {
  if (bEstVide() || pszEnsemble == nullptr) return -1;
  const char* p = std::strpbrk(m_psz, pszEnsemble);
  return p != nullptr ? static_cast<int>(p - m_psz) : -1;
}

int CTStringAnsi::nUpPos(const char* psz, int nDebut) const noexcept {
  if (bEstVide() || psz == nullptr) return -1;
  if (nDebut < 0) nDebut = 0;
  const std::size_t n = std::strlen(m_psz), m = std::strlen(psz);
  if (static_cast<std::size_t>(nDebut) > n) return -1;
  if (m == 0) return nDebut;
  for (std::size_t i = static_cast<std::size_t>(nDebut); i + m <= n; ++i) {
    std::size_t j = 0;
    while (j < m && cMajuscule(m_psz[i + j]) == cMajuscule(psz[j])) ++j;
    if (j == m) return static_cast<int>(i);
  }
  return -1;
}

int CTStringAnsi::nNbOcc(const char* psz) const noexcept {
  if (bEstVide() || psz == nullptr || psz[0] == 0) return 0;
  const std::size_t m = std::strlen(psz);
  int nOcc = 0;
  for (const char* p = std::strstr(m_psz, psz); p != nullptr; p = std::strstr(p + m, psz)) ++nOcc;
  return nOcc;
}

// ---- Comparisons --------------------------------------------------------------------------------

bool CTStringAnsi::bEstEgal(const char* psz) const noexcept {
  return std::strcmp(pszGet(), psz != nullptr ? psz : "") == 0;
}

bool CTStringAnsi::bEstEgalI(const char* psz) const noexcept {
  return ::strcasecmp(pszGet(), psz != nullptr ? psz : "") == 0;
}

bool CTStringAnsi::bCommencePar(const char* psz) const noexcept {
  const std::size_t m = nLongueur(psz);
  if (m == 0) return true;
  return m <= static_cast<std::size_t>(nTaille()) && std::memcmp(m_psz, psz, m) == 0;
}

bool CTStringAnsi::bCommenceParI(const char* psz) const noexcept {
  const std::size_t m = nLongueur(psz);
  if (m == 0) return true;
  return m <= static_cast<std::size_t>(nTaille()) && ::strncasecmp(m_psz, psz, m) == 0;
}

bool CTStringAnsi::bTerminePar(const char* psz) const noexcept {
  const std::size_t m = nLongueur(psz);
  if (m == 0) return true;
  const std::size_t n = static_cast<std::size_t>(nTaille());
  return m <= n && std::memcmp(m_psz + n - m, psz, m) == 0;
}

bool CTStringAnsi::bTermineParI(const char* psz) const noexcept {
  const std::size_t m = nLongueur(psz);
  if (m == 0) return true;
  const std::size_t n = static_cast<std::size_t>(nTaille());
  return m <= n && ::strcasecmp(m_psz + n - m, psz) == 0;
}

bool CTStringAnsi::bTerminePar(char c) const noexcept {
  const int n = nTaille();
  return n > 0 && m_psz[n - 1] == c;
}

// ---- Parts ------------------------------------------------------------------------------------------

CTStringAnsi CTStringAnsi::clGauche(int n) const {
  CTStringAnsi cl;
  if (n > 0) cl.Set(pszGet(), n);
  return cl;
}

CTStringAnsi CTStringAnsi::clDroite(int n) const {
  const int nLong = nTaille();
  if (n <= 0 || nLong == 0) return CTStringAnsi();
  return CTStringAnsi(n >= nLong ? m_psz : m_psz + nLong - n);
}

CTStringAnsi CTStringAnsi::clMilieu(int nDebut, int n) const {
  CTStringAnsi cl;
  if (nDebut >= 0 && n > 0 && nDebut <= nTaille()) cl.Set(pszGet() + nDebut, n);
  return cl;
}

CTStringAnsi CTStringAnsi::clMilieu(int nDebut) const {
  if (nDebut < 0 || nDebut > nTaille()) return CTStringAnsi();
  return CTStringAnsi(pszGet() + nDebut);
}

CTStringAnsi CTStringAnsi::clContientUniquement(const char* pszEnsemble) const {
  CTStringAnsi cl;
  cl.Set(pszGet(), static_cast<int>(std::strspn(pszGet(), pszEnsemble != nullptr ? pszEnsemble : "")));
  return cl;
}

// ---- Changes in place ----------------------------------------------------------------------------------

void CTStringAnsi::Remplace(char cAncien, char cNouveau, int nDebut) noexcept {
  if (bEstVide() || cAncien == 0) return;
  const int n = nTaille();
  for (int i = nDebut < 0 ? 0 : nDebut; i < n; ++i) {
    if (m_psz[i] == cAncien) m_psz[i] = cNouveau;
  }
}

void CTStringAnsi::Remplace(int nDebut, int n, const char* psz) {
  if (bEstVide()) return;
  const std::size_t nLong = std::strlen(m_psz);
  if (nDebut < 0 || static_cast<std::size_t>(nDebut) > nLong) return;
  const std::size_t nD = static_cast<std::size_t>(nDebut);
  const std::size_t nCompte = n < 0 ? 0 : static_cast<std::size_t>(n);
  const std::size_t nSuite = nCompte >= nLong - nD ? nLong : nD + nCompte;
  const std::size_t nTexte = nLongueur(psz);
  const std::size_t nFinal = nD + nTexte + (nLong - nSuite);
  if (nFinal == 0) {
    Vide();
    return;
  }
  CTampon tampon(pxNouveau(nFinal));
  char* p = tampon.p();
  std::memcpy(p, m_psz, nD);
  if (nTexte != 0) std::memcpy(p + nD, psz, nTexte);
  std::memcpy(p + nD + nTexte, m_psz + nSuite, nLong - nSuite + 1);
  __Adopte(tampon.pRelache());
}

void CTStringAnsi::Remplace(const char* pszMotif, const char* pszPar) {
  if (pszMotif == nullptr || pszMotif[0] == 0 || bEstVide()) return;
  const std::size_t nLong = std::strlen(m_psz);
  const std::size_t nMotif = std::strlen(pszMotif);
  const std::size_t nPar = nLongueur(pszPar);
  std::size_t nOcc = 0;
  for (const char* p = std::strstr(m_psz, pszMotif); p != nullptr; p = std::strstr(p + nMotif, pszMotif)) ++nOcc;
  if (nOcc == 0) return;
  std::size_t nFinal = nLong - nOcc * nMotif;
  if (nPar != 0 && nOcc > (ULONG_MAX - 2 - nFinal) / nPar) throw std::bad_alloc();
  nFinal += nOcc * nPar;
  CTampon tampon(pxNouveau(nFinal));
  char* q = tampon.p();
  const char* pDebut = m_psz;
  for (const char* p = std::strstr(m_psz, pszMotif); p != nullptr; p = std::strstr(p + nMotif, pszMotif)) {
    std::memcpy(q, pDebut, static_cast<std::size_t>(p - pDebut));
    q += p - pDebut;
    if (nPar != 0) std::memcpy(q, pszPar, nPar);
    q += nPar;
    pDebut = p + nMotif;
  }
  std::memcpy(q, pDebut, nLong - static_cast<std::size_t>(pDebut - m_psz) + 1);
  __Adopte(tampon.pRelache());
}

void CTStringAnsi::Tronque(int n) noexcept {
  if (m_psz == nullptr || n < 0 || n > nTaille()) return;
  m_psz[n] = 0;
}

void CTStringAnsi::Coupe(int nDebut, int n) noexcept {
  const int nLong = nTaille();
  if (nLong == 0 || nDebut < 0 || nDebut > nLong || n <= 0) return;
  if (n >= nLong - nDebut) {
    m_psz[nDebut] = 0;
    return;
  }
  std::memmove(m_psz + nDebut, m_psz + nDebut + n, static_cast<std::size_t>(nLong - nDebut - n + 1));
}

void CTStringAnsi::SansEspace() noexcept {
  int n = nTaille();
  if (n == 0) return;
  while (n > 0 && m_psz[n - 1] == ' ') --n;
  m_psz[n] = 0;
}

void CTStringAnsi::RTrim(char c) { STR_SuppressRightCar(m_psz, c); }

void CTStringAnsi::LTrim(char c) { STR_SuppressLeftCar(m_psz, c); }

void CTStringAnsi::Trim() { STR_SuppressSideSpaces(m_psz); }

void CTStringAnsi::Complete(int n, char cRemplissage) {
  if (n < 0) return;
  const int nLong = nTaille();
  if (n <= nLong) {
    Tronque(n);
    return;
  }
  __Realloue(static_cast<unsigned long>(n));
  std::memset(m_psz + nLong, cRemplissage, static_cast<std::size_t>(n - nLong));
  m_psz[n] = 0;
}

void CTStringAnsi::Minuscule() noexcept {
  if (m_psz == nullptr) return;
  for (char* p = m_psz; *p != 0; ++p) *p = static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
}

void CTStringAnsi::Majuscule() noexcept {
  if (m_psz == nullptr) return;
  for (char* p = m_psz; *p != 0; ++p) *p = cMajuscule(*p);
}

void CTStringAnsi::MapStringEx(unsigned int nMode) {
  if (bEstVide()) return;
  // The 8-bit mapping's measure counts the terminator.
  const int nBesoin = STR_nMapStringEx(nMode, static_cast<char*>(nullptr), 0, m_psz, -1);
  if (nBesoin <= 1) {
    m_psz[0] = 0;
    return;
  }
  CTampon tampon(pxNouveau(static_cast<std::size_t>(nBesoin) - 1));
  tampon.p()[0] = 0;
  const int n = STR_nMapStringEx(nMode, tampon.p(), static_cast<unsigned long>(nBesoin), m_psz, -1);
  tampon.p()[std::clamp(n, 0, nBesoin - 1)] = 0;
  __Adopte(tampon.pRelache());
}

// ---- Fields -----------------------------------------------------------------------------------------------

bool CTStringAnsi::bExtraitChainePos(int n, const char* pszSep, const char** ppszDebut, int* pnTaille) const noexcept {
  if (bEstVide() || n < 0) return false;
  const std::size_t nSep = nLongueur(pszSep);
  const char* p = m_psz;
  for (int k = 0; k < n; ++k) {
    const char* q = nSep == 0 ? nullptr : std::strstr(p, pszSep);
    if (q == nullptr) return false;
    p = q + nSep;
  }
  const char* q = nSep == 0 ? nullptr : std::strstr(p, pszSep);
  if (ppszDebut != nullptr) *ppszDebut = p;
  if (pnTaille != nullptr) *pnTaille = static_cast<int>(q != nullptr ? q - p : static_cast<std::ptrdiff_t>(std::strlen(p)));
  return true;
}

bool CTStringAnsi::bExtraitChaine(int n, const char* pszSep, CTStringAnsi* pcl) const {
  const char* p = nullptr;
  int nTaille = 0;
  if (!bExtraitChainePos(n, pszSep, &p, &nTaille)) return false;
  if (pcl != nullptr) pcl->Set(p, nTaille);
  return true;
}

}  // namespace vj
