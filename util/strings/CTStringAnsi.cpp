/*
 * Implements the 8-bit string as a thin layer over the plainstring character templates, adding
 * code page conversion, byte-wise case mapping and the case-insensitive comparisons. Two members
 * carry the state: the buffer m_psz and m_fin, the length and room known to the appends. Appends
 * hand both to the templates so they advance together, while other changes go through __Tampon()
 * or call m_fin.Oublie() first, since a stale length would make the next append write at the wrong
 * place. Conversions and mappings build their result in a separate CTampon and pass it to __Adopte
 * once it is terminated.
 */
#include "util/strings/CTStringAnsi.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "util/strings/CodePages.h"
#include "util/strings/PlainStringCore.h"
#include "util/strings/PrintfLength.h"
#include "util/strings/StringMap.h"
#include "util/strings/StringTrim.h"

namespace vj {
namespace {

namespace ps = plainstring;
using CTampon = ps::CTampon<char>;
// n leaves out the terminator, and callers count on room for n + 1 bytes: _Set asks for nBesoin
// and may write its zero at index nBesoin.
char* pxNouveau(std::size_t n) { return ps::pxNouveau<char>(n); }

// toupper is undefined for negative values other than EOF, and a plain char above 127 may be
// negative, hence the passage through unsigned char.
char cMajuscule(char c) noexcept { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

}  // namespace

const char CTStringAnsi::ms_szVide[1] = {0};

// ---- Construction and assignment --------------------------------------------------

CTStringAnsi::CTStringAnsi(const char* psz) { Set(psz); }

// Only the text is copied; m_fin stays unknown because it describes the other string's buffer, not
// the new one.
CTStringAnsi::CTStringAnsi(const CTStringAnsi& cl) { Set(cl.pszGet()); }

CTStringAnsi::CTStringAnsi(const wchar_t* psz) { _Set(psz, -1, kCodePageWindows1252); }

CTStringAnsi::~CTStringAnsi() { std::free(m_psz); }

CTStringAnsi& CTStringAnsi::operator=(const CTStringAnsi& cl) {
  if (this != &cl) Set(cl.pszGet());
  return *this;
}

CTStringAnsi& CTStringAnsi::operator=(CTStringAnsi&& cl) noexcept {
  if (this != &cl) {
    // __Adopte forgets m_fin, so the other string's knowledge must be copied after it. The source
    // is then cleared in both members: with m_fin left known, its next append would trust room in
    // a buffer it has given away.
    __Adopte(cl.m_psz);
    m_fin = cl.m_fin;
    cl.m_psz = nullptr;
    cl.m_fin.Oublie();
  }
  return *this;
}

bool CTStringAnsi::__bInterne(const char* p) const noexcept { return ps::bInterne<char>(m_psz, p); }

void CTStringAnsi::__Realloue(unsigned long n) { ps::Realloue(__Tampon(), n); }

void CTStringAnsi::__Adopte(char* p) noexcept { ps::Adopte(__Tampon(), p); }

void CTStringAnsi::Set(const char* psz) { ps::Set<char>(__Tampon(), psz); }

void CTStringAnsi::Set(const char* psz, int n) {
  // strnlen reads at most n bytes, so psz needs no terminator within them. A null text or n <= 0
  // becomes length 0 and empties the string.
  ps::SetN(__Tampon(), psz, (psz != nullptr && n > 0) ? ::strnlen(psz, static_cast<std::size_t>(n)) : 0);
}

void CTStringAnsi::Set(char c) { ps::SetCar(__Tampon(), c); }

void CTStringAnsi::_Set(const wchar_t* psz, int n, unsigned int nCodePage) {
  // A negative n measures up to the terminator; otherwise wcsnlen stops at n or at an earlier
  // terminator.
  const std::size_t nCars = psz == nullptr ? 0 : (n < 0 ? std::wcslen(psz) : ::wcsnlen(psz, static_cast<std::size_t>(n)));
  // The converter takes its lengths as int and treats a zero length as an error, so both cases end
  // here with an empty string.
  if (nCars == 0 || nCars > static_cast<std::size_t>(INT_MAX)) {
    Vide();
    return;
  }
  // First pass, measuring only. The length is explicit, so the count leaves out the terminator:
  // one U+00E9 converted to UTF-8 gives nBesoin = 2, the buffer gets 3 bytes and the zero goes to
  // index 2.
  const int nBesoin = WideCharToMultiByte(nCodePage, 0, psz, static_cast<int>(nCars), nullptr, 0, nullptr, nullptr);
  if (nBesoin <= 0) {
    Vide();
    return;
  }
  CTampon tampon(pxNouveau(static_cast<std::size_t>(nBesoin)));
  const int nEcrits =
      WideCharToMultiByte(nCodePage, 0, psz, static_cast<int>(nCars), tampon.p(), nBesoin, nullptr, nullptr);
  // A failed conversion empties the string instead of keeping the previous text; the CTampon still
  // owns the new buffer and releases it.
  if (nEcrits <= 0) {
    Vide();
    return;
  }
  tampon.p()[nEcrits] = 0;
  __Adopte(tampon.pRelache());
}

void CTStringAnsi::SetBuffer(char* p) noexcept {
  // Forgotten even when p is the current buffer, because the caller may have rewritten its
  // characters. That same pointer must not reach __Adopte, which frees the buffer it replaces.
  m_fin.Oublie();
  if (p != m_psz) __Adopte(p);
}

void CTStringAnsi::Vide() noexcept { __Adopte(nullptr); }

void CTStringAnsi::_SetBufferSize(int n) {
  // A negative n is ignored; cast to unsigned long it would ask for a huge buffer.
  if (n >= 0) ps::TailleTampon(__Tampon(), static_cast<unsigned long>(n));
}

// ---- Appending and inserting ------------------------------------------------------------

// The appends keep m_fin up to date (see CTString).
void CTStringAnsi::__Ajoute(const char* psz, std::size_t n) { ps::AjouteEnFin(m_psz, m_fin, psz, n); }

void CTStringAnsi::Add(const char* psz, int n) {
  if (psz == nullptr || n < 1) return;
  ps::AjouteEnFin(m_psz, m_fin, psz, ::strnlen(psz, static_cast<std::size_t>(n)));
}

void CTStringAnsi::__AjouteCar(char c) { ps::AjouteCar(m_psz, m_fin, c); }

void CTStringAnsi::Add(const wchar_t* psz, unsigned int nCodePage) {
  if (psz == nullptr || psz[0] == 0) return;
  CTStringAnsi cl;
  cl._Set(psz, -1, nCodePage);
  // With nothing to append to, the converted buffer is taken over instead of copied. cl.m_psz must
  // then be cleared, or the destructor of cl would free the buffer this string now owns.
  if (bEstVide()) {
    __Adopte(cl.m_psz);
    cl.m_psz = nullptr;
    return;
  }
  Add(cl.pszGet());
}

void CTStringAnsi::Insert(char c) { ps::InsereCar(__Tampon(), c); }

void CTStringAnsi::Insert(const char* psz, int n, int nPos) { ps::Insere(__Tampon(), psz, n, nPos); }

CTStringAnsi CTStringAnsi::operator+(const char* psz) const {
  CTStringAnsi cl(*this);
  cl.Add(psz);
  return cl;
}

// ---- Formatting ----------------------------------------------------------------------------

int CTStringAnsi::FormatV(const char* pszFormat, va_list args) {
  // One function measures and the other writes, so both must follow the same printf conventions
  // for the measured length to fit the text.
  return ps::Formate(__Tampon(), pszFormat, args, STRG_nCalculeLongueurPrintf<char>,
                     [](char* p, std::size_t n, const char* pszF, va_list a) { return std::vsnprintf(p, n, pszF, a); });
}

int CTStringAnsi::printf(const char* pszFormat, ...) {
  va_list args;
  va_start(args, pszFormat);
  const int nRes = FormatV(pszFormat, args);
  va_end(args);
  return nRes;
}

// ---- Queries ---------------------------------------------------------------------------------

int CTStringAnsi::nTaille() const noexcept {
  // Right after appends this costs nothing. Otherwise the text is measured at each call and the
  // result is not stored, so loops should keep it in a local.
  if (m_fin.bConnue()) return static_cast<int>(m_fin.nLongueur);
  return m_psz != nullptr ? static_cast<int>(std::strlen(m_psz)) : 0;
}

int CTStringAnsi::nPos(char c, int nDebut) const noexcept {
  return static_cast<int>(ps::nPosCar(m_psz, c, nDebut));
}

int CTStringAnsi::nPos(const char* psz, int nDebut) const noexcept {
  return static_cast<int>(ps::nPosTexte<char>(m_psz, psz, nDebut));
}

int CTStringAnsi::nRPos(char c) const noexcept { return static_cast<int>(ps::nRPosCar(m_psz, c)); }

int CTStringAnsi::nRPos(const char* psz) const noexcept {
  return static_cast<int>(ps::nRPosTexte<char>(m_psz, psz));
}

int CTStringAnsi::nPosParmi(const char* pszEnsemble) const noexcept {
  return static_cast<int>(ps::nPosParmi<char>(m_psz, pszEnsemble));
}

int CTStringAnsi::nUpPos(const char* psz, int nDebut) const noexcept {
  return static_cast<int>(ps::nUpPos<char>(m_psz, psz, nDebut, cMajuscule));
}

int CTStringAnsi::nNbOcc(const char* psz) const noexcept {
  return static_cast<int>(ps::nNbOcc<char>(m_psz, psz));
}

// ---- Comparisons --------------------------------------------------------------------------------

bool CTStringAnsi::bEstEgal(const char* psz) const noexcept {
  return std::strcmp(pszGet(), psz != nullptr ? psz : "") == 0;
}

bool CTStringAnsi::bEstEgalI(const char* psz) const noexcept {
  return ::strcasecmp(pszGet(), psz != nullptr ? psz : "") == 0;
}

bool CTStringAnsi::bCommencePar(const char* psz) const noexcept {
  return ps::bCommencePar<char>(m_psz, psz);
}

bool CTStringAnsi::bCommenceParI(const char* psz) const noexcept {
  const std::size_t m = ps::nLongueur(psz);
  if (m == 0) return true;
  // m is at least 1 here, so m <= nTaille() also proves that m_psz is not null.
  return m <= static_cast<std::size_t>(nTaille()) && ::strncasecmp(m_psz, psz, m) == 0;
}

bool CTStringAnsi::bTerminePar(const char* psz) const noexcept {
  return ps::bTerminePar<char>(m_psz, psz);
}

bool CTStringAnsi::bTermineParI(const char* psz) const noexcept {
  const std::size_t m = ps::nLongueur(psz);
  if (m == 0) return true;
  const std::size_t n = static_cast<std::size_t>(nTaille());
  // Compares the tail up to both terminators: for "photo.JPG" and ".jpg", n = 9 and m = 4, so the
  // comparison starts at index 5.
  return m <= n && ::strcasecmp(m_psz + n - m, psz) == 0;
}

bool CTStringAnsi::bTerminePar(char c) const noexcept { return ps::bTermineParCar(m_psz, c); }

// ---- Parts ------------------------------------------------------------------------------------------

CTStringAnsi CTStringAnsi::clGauche(int n) const {
  CTStringAnsi cl;
  if (n > 0) cl.Set(pszGet(), n);
  return cl;
}

CTStringAnsi CTStringAnsi::clDroite(int n) const {
  const int nLong = nTaille();
  if (n <= 0 || nLong == 0) return CTStringAnsi();
  // The tail already ends with the terminator, so no count is needed: "facture" with n = 3 has
  // nLong = 7 and is copied from index 4, giving "ure".
  return CTStringAnsi(n >= nLong ? m_psz : m_psz + nLong - n);
}

CTStringAnsi CTStringAnsi::clMilieu(int nDebut, int n) const {
  CTStringAnsi cl;
  // nDebut equal to the length is allowed and gives an empty string; beyond it the pointer would
  // pass the terminator. Set cuts an n that is too large.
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
  ps::RemplaceCar(__Tampon(), cAncien, cNouveau, nDebut);
}

void CTStringAnsi::Remplace(int nDebut, int n, const char* psz) {
  ps::RemplacePlage<char>(__Tampon(), nDebut, n, psz);
}

void CTStringAnsi::Remplace(const char* pszMotif, const char* pszPar) {
  // Done by hand because m_psz appears in several arguments below. The empty test must precede
  // strlen, which cannot take a null buffer.
  m_fin.Oublie();
  if (pszMotif == nullptr || pszMotif[0] == 0 || bEstVide()) return;
  ps::RemplaceMotif<char>(m_psz, std::strlen(m_psz), 0, m_psz, pszMotif, std::strlen(pszMotif), pszPar);
}

void CTStringAnsi::Tronque(int n) noexcept { ps::Tronque(__Tampon(), n); }

void CTStringAnsi::Coupe(int nDebut, int n) noexcept { ps::Coupe(__Tampon(), nDebut, n); }

void CTStringAnsi::SansEspace() noexcept { ps::SansEspace(__Tampon()); }

void CTStringAnsi::RTrim(char c) { STR_SuppressRightCar(__Tampon(), c); }

void CTStringAnsi::LTrim(char c) { STR_SuppressLeftCar(__Tampon(), c); }

void CTStringAnsi::Trim() { STR_SuppressSideSpaces(__Tampon()); }

void CTStringAnsi::Complete(int n, char cRemplissage) { ps::Complete(__Tampon(), n, cRemplissage); }

void CTStringAnsi::Minuscule() noexcept {
  m_fin.Oublie();
  if (m_psz == nullptr) return;
  // tolower follows the current C locale one byte at a time, so multi-byte characters are not
  // mapped as a whole.
  for (char* p = m_psz; *p != 0; ++p) *p = static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
}

void CTStringAnsi::Majuscule() noexcept {
  m_fin.Oublie();
  if (m_psz == nullptr) return;
  for (char* p = m_psz; *p != 0; ++p) *p = cMajuscule(*p);
}

void CTStringAnsi::MapStringEx(unsigned int nMode) {
  m_fin.Oublie();
  if (bEstVide()) return;
  // The 8-bit mapping's measure counts the terminator.
  const int nBesoin = STR_nMapStringEx(nMode, static_cast<char*>(nullptr), 0, m_psz, -1);
  // A measure of 1 is the terminator alone: the string becomes empty but keeps its buffer.
  if (nBesoin <= 1) {
    m_psz[0] = 0;
    return;
  }
  CTampon tampon(pxNouveau(static_cast<std::size_t>(nBesoin) - 1));
  tampon.p()[0] = 0;
  const int n = STR_nMapStringEx(nMode, tampon.p(), static_cast<unsigned long>(nBesoin), m_psz, -1);
  // The clamp keeps the zero inside the buffer whatever the call returns. For nBesoin = 4, a
  // result of 3 or 4 puts it at index 3, and zero or a negative result gives an empty string.
  tampon.p()[std::clamp(n, 0, nBesoin - 1)] = 0;
  __Adopte(tampon.pRelache());
}

// ---- Fields -----------------------------------------------------------------------------------------------

bool CTStringAnsi::bExtraitChainePos(int n, const char* pszSep, const char** ppszDebut, int* pnTaille) const noexcept {
  // A negative n must be refused before the cast to unsigned long. The start returned points into
  // this string's buffer, so it holds only until the next change.
  if (bEstVide() || n < 0) return false;
  return ps::bChamp(static_cast<const char*>(m_psz), static_cast<unsigned long>(n), pszSep, ps::nLongueur(pszSep),
                    ppszDebut, pnTaille);
}

bool CTStringAnsi::bExtraitChaine(int n, const char* pszSep, CTStringAnsi* pcl) const {
  const char* p = nullptr;
  int nTaille = 0;
  if (!bExtraitChainePos(n, pszSep, &p, &nTaille)) return false;
  // A null pcl turns the call into a test that the field exists. An empty field has nTaille = 0,
  // which empties *pcl and still returns true.
  if (pcl != nullptr) pcl->Set(p, nTaille);
  return true;
}

}  // namespace vj
