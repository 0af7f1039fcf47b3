/*
 * Implements a terminated wide string that owns one heap buffer, m_psz, null when there is no
 * text, together with m_fin, a remembered end of that text. While the end is known, nTaille and
 * the appends need not measure the text again. Code that changes characters directly through m_psz
 * calls m_fin.Oublie first, because a stale length would misplace the next append. Conversions and
 * mappings build their result in a CTampon and hand it over through __Adopte, so the old text
 * stays readable until the new one is complete. Searching, inserting and formatting go to the
 * plainstring templates, and the methods here add null handling, ranges and code pages.
 */
#include "util/strings/CTString.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>

#include "util/platform/WinFormatMessage.h"
#include "util/platform/WinPrintf.h"
#include "util/strings/CXYString.h"
#include "util/strings/CodePages.h"
#include "util/strings/NumberText.h"
#include "util/strings/PlainStringCore.h"
#include "util/strings/PrintfLength.h"
#include "util/strings/StringCase.h"
#include "util/strings/StringCompare.h"
#include "util/strings/StringLocale.h"
#include "util/strings/StringMap.h"
#include "util/strings/StringReplace.h"
#include "util/strings/StringTrim.h"

namespace vj {
namespace {

namespace ps = plainstring;
using CTampon = ps::CTampon<wchar_t>;
// Callers write a terminator at index n, so the buffer must hold n characters and one more.
wchar_t* pxNouveau(std::size_t n) { return ps::pxNouveau<wchar_t>(n); }
using ps::nLongueur;

// The message formatters' flags here: the pattern is the text, the result
// is allocated.
constexpr unsigned kMessageDeTexte = FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_STRING;

// The C library's upper-case mapping of nUpPos; it is defined for byte values
// only, so wider characters compare as they are.
wchar_t cMajusculeC(wchar_t c) noexcept {
  // The range test comes first because toupper is undefined for a value that is neither an
  // unsigned char nor EOF. For example U+0153 (339) is returned unchanged, and so is a negative
  // wchar_t.
  return (c >= 0 && c <= 255) ? static_cast<wchar_t>(std::toupper(static_cast<int>(c))) : c;
}

// The locale's upper-case form of one character mapped alone (as the
// case-insensitive search of the string library maps it). A character that
// maps to nothing stays as it is, so that a mapped copy keeps every position.
wchar_t cMajusculeLocale(wchar_t c) {
  // Zero stands for "no result": a zero copied into a mapped text would end it early for whatever
  // searches it next.
  wchar_t cOut = 0;
  STR_nMapCharEx(STRMAP_MAJUSCULE, &cOut, c);
  return cOut != 0 ? cOut : c;
}

// A malloc copy of n characters of p, each mapped alone to upper case by the
// locale, terminated.
wchar_t* pxMajusculeLocale(const wchar_t* p, std::size_t n) {
  CTampon tampon(pxNouveau(n));
  wchar_t* q = tampon.p();
  for (std::size_t i = 0; i < n; ++i) q[i] = cMajusculeLocale(p[i]);
  q[n] = 0;
  return tampon.pRelache();
}

// The temporary directory: TMPDIR when it names a directory we may write
// into, else /tmp.
std::string sRepertoireTemporaire() {
  const char* pszEnv = std::getenv("TMPDIR");
  if (pszEnv != nullptr && pszEnv[0] != 0) {
    struct stat st;
    // Creating an entry in a directory takes both write and search permission. A TMPDIR that is
    // missing, is a plain file or refuses either one falls through to /tmp.
    if (::stat(pszEnv, &st) == 0 && S_ISDIR(st.st_mode) && ::access(pszEnv, W_OK | X_OK) == 0) return pszEnv;
  }
  return "/tmp";
}

}  // namespace

const wchar_t CTString::ms_szVide[1] = {0};

// ---- Construction and ownership ----------------------------------------------

CTString::CTString(const wchar_t* psz) { Set(psz); }

// Only the pointer is passed on, so the copy stops at the first null; characters that
// SetFromBinary stored behind an embedded null are not carried over.
CTString::CTString(const CTString& cl) { Set(cl.pszGet()); }

// The count becomes unsigned, so a negative n such as -1 turns into a limit that no text reaches
// and the whole of psz is taken.
CTString::CTString(const wchar_t* psz, long n) { Set(psz, static_cast<unsigned long>(n)); }

CTString::CTString(const wchar_t* psz1, const wchar_t* psz2, const wchar_t* psz3) { Set(psz1, psz2, psz3); }

// The bytes are read as Windows-1252 whatever the process's locale is; -1 asks for the text up to
// its terminator.
CTString::CTString(const char* psz) { SetANSIEx(psz, -1, kCodePageWindows1252); }

CTString& CTString::operator=(const CTString& cl) {
  if (this != &cl) Set(cl.pszGet());
  return *this;
}

CTString& CTString::operator=(CTString&& cl) noexcept {
  if (this != &cl) Transfert(cl);
  return *this;
}

bool CTString::__bInterne(const wchar_t* p) const noexcept { return ps::bInterne<wchar_t>(m_psz, p); }

void CTString::__Realloue(unsigned long n) { ps::Realloue(__Tampon(), n); }

void CTString::__Adopte(wchar_t* p) noexcept { ps::Adopte(__Tampon(), p); }

void CTString::Set(const wchar_t* psz) { ps::Set<wchar_t>(__Tampon(), psz); }

void CTString::Set(const wchar_t* psz, unsigned long n) {
  // wcsnlen looks at no more than n characters, so psz needs no terminator if n characters are
  // there to read. A shorter text stops at its null: "abc" with n = 10 gives 3.
  ps::SetN(__Tampon(), psz, psz != nullptr ? ::wcsnlen(psz, n) : 0);
}

// Joins three texts, each of which may be null and then counts as empty. They are measured first
// so that one buffer serves for the whole: "ab", null and "cde" give lengths 2, 0 and 3, the
// copies start at 0, 2 and 2, and the terminator goes to index 5.
void CTString::Set(const wchar_t* psz1, const wchar_t* psz2, const wchar_t* psz3) {
  m_fin.Oublie();
  const std::size_t n1 = nLongueur(psz1), n2 = nLongueur(psz2), n3 = nLongueur(psz3);
  const std::size_t n = n1 + n2 + n3;
  if (n == 0) {
    Vide();
    return;
  }
  if (__bInterne(psz1) || __bInterne(psz2) || __bInterne(psz3)) {
    // Built aside: the texts are read from the old buffer.
    CTampon tampon(pxNouveau(n));
    wchar_t* p = tampon.p();
    // wmemcpy needs valid pointers even for a length of zero, hence the empty literal in place of
    // a null. The copies made in place further down test the length instead.
    std::wmemcpy(p, psz1 != nullptr ? psz1 : L"", n1);
    std::wmemcpy(p + n1, psz2 != nullptr ? psz2 : L"", n2);
    std::wmemcpy(p + n1 + n2, psz3 != nullptr ? psz3 : L"", n3);
    p[n] = 0;
    __Adopte(tampon.pRelache());
    return;
  }
  // A text that already has n characters has a buffer of the right size, which is simply written
  // over. The test looks at the text's length and not at the buffer's capacity, so a longer
  // present text also goes through __Realloue.
  if (m_psz == nullptr || std::wcslen(m_psz) != n) __Realloue(n);
  if (n1 != 0) std::wmemcpy(m_psz, psz1, n1);
  if (n2 != 0) std::wmemcpy(m_psz + n1, psz2, n2);
  if (n3 != 0) std::wmemcpy(m_psz + n1 + n2, psz3, n3);
  m_psz[n] = 0;
}

void CTString::SetANSIEx(const char* psz, int n, unsigned int nCodePage) {
  const std::size_t nOctets = psz == nullptr ? 0 : (n < 0 ? std::strlen(psz) : ::strnlen(psz, static_cast<std::size_t>(n)));
  // The converter takes its byte count as an int, so a length above INT_MAX would not survive the
  // cast; such a text empties the string, as an empty one does.
  if (nOctets == 0 || nOctets > static_cast<std::size_t>(INT_MAX)) {
    Vide();
    return;
  }
  // With no output buffer the call only returns the number of characters needed. The byte count
  // given leaves out the terminator, so the result does too, and the terminator is written by hand
  // after the second call.
  const int nBesoin = MultiByteToWideChar(nCodePage, 0, psz, static_cast<int>(nOctets), nullptr, 0);
  if (nBesoin <= 0) {
    Vide();
    return;
  }
  CTampon tampon(pxNouveau(static_cast<std::size_t>(nBesoin)));
  const int nEcrits = MultiByteToWideChar(nCodePage, 0, psz, static_cast<int>(nOctets), tampon.p(), nBesoin);
  if (nEcrits <= 0) {
    Vide();
    return;
  }
  tampon.p()[nEcrits] = 0;
  __Adopte(tampon.pRelache());
}

void CTString::Set(const CXYString<wchar_t>& cl) {
  // The source's own length is only an upper limit here: Set with a count still stops at the first
  // null.
  Set(cl.pszGet(), static_cast<unsigned long>(cl.nGetLongueur()));
}

void CTString::Set(const CXYString<wchar_t>* pcl) {
  if (pcl == nullptr) {
    Vide();
    return;
  }
  Set(*pcl);
}

void CTString::Set(wchar_t c) { ps::SetCar(__Tampon(), c); }

// Copies exactly n characters, embedded nulls included, where Set with a count would stop at the
// first. Methods that measure with wcslen still see only the part before that null. The copy is
// finished before __Adopte, so p may point into the present buffer.
void CTString::SetFromBinary(const wchar_t* p, unsigned long n) {
  if (p == nullptr || n == 0) {
    Vide();
    return;
  }
  CTampon tampon(pxNouveau(n));
  std::wmemcpy(tampon.p(), p, n);
  tampon.p()[n] = 0;
  __Adopte(tampon.pRelache());
}

void CTString::SetI4(int n) {
  // The longest int, "-2147483648", takes 11 characters and a terminator.
  wchar_t sz[16];
  Set(itow(n, sz, 10));
}

void CTString::SetI8(long long n) {
  // The longest value, "-9223372036854775808", takes 20 characters and a terminator.
  wchar_t sz[32];
  Set(i64tow(n, sz, 10));
}

void CTString::SetStandard(const wchar_t* psz) {
  if (psz == nullptr || psz[0] == 0) {
    Vide();
    return;
  }
  // Measured first: a mapping may change the length. Built aside, so psz
  // may be our own text.
  const int nBesoin = STR_nMapStringEx(STRMAP_STANDARD, static_cast<wchar_t*>(nullptr), 0, psz, -1);
  if (nBesoin <= 0) {
    Vide();
    return;
  }
  CTampon tampon(pxNouveau(static_cast<std::size_t>(nBesoin)));
  tampon.p()[0] = 0;
  // The size passed is the whole buffer, the terminator's place included, hence nBesoin + 1.
  const int n = STR_nMapStringEx(STRMAP_STANDARD, tampon.p(), static_cast<unsigned long>(nBesoin) + 1, psz, -1);
  // The clamp keeps the index inside the buffer whatever the second call returned: a negative
  // result ends the text at 0, one above nBesoin ends it at nBesoin, the last place allocated.
  tampon.p()[std::clamp(n, 0, nBesoin)] = 0;
  if (tampon.p()[0] == 0) {
    Vide();
    return;
  }
  __Adopte(tampon.pRelache());
}

// On success the string holds the full path of a new empty file, which stays on disk after its
// descriptor is closed. On failure the string is emptied and the result is false.
bool CTString::FichierTemporaire(const wchar_t* pszPrefixe) {
  // The name is made and the file created in one step (mkostemp), so nobody
  // can put a file or a link of their own under that name in between.
  std::string sNom = sRepertoireTemporaire();
  // back() requires a non-empty string, which sRepertoireTemporaire ensures: it rejects an empty
  // TMPDIR and otherwise gives "/tmp".
  if (sNom.back() != '/') sNom += '/';
  if (pszPrefixe != nullptr && pszPrefixe[0] != 0) {
    const int nOctets = WideCharToMultiByte(kCodePageUTF8, 0, pszPrefixe, -1, nullptr, 0, nullptr, nullptr);
    if (nOctets <= 0) {
      Vide();
      return false;
    }
    std::string sPrefixe(static_cast<std::size_t>(nOctets), '\0');
    if (WideCharToMultiByte(kCodePageUTF8, 0, pszPrefixe, -1, sPrefixe.data(), nOctets, nullptr, nullptr) <= 0) {
      Vide();
      return false;
    }
    // The length of -1 made nOctets count the terminator, so sPrefixe ends with a null byte.
    // Appending through c_str() drops it; left in, it would end the path before the X characters
    // that mkostemp looks for.
    sNom += sPrefixe.c_str();
  }
  // mkostemp requires the name to end in six X characters and replaces them in place, so
  // afterwards sNom holds the real name.
  sNom += "XXXXXX";
  const int fd = ::mkostemp(sNom.data(), O_CLOEXEC);
  if (fd < 0) {
    Vide();
    return false;
  }
  ::close(fd);
  // Back from UTF-8, the form the file system was given: the name must name
  // the file just created, so any byte that does not read is a failure.
  const int nCars = MultiByteToWideChar(kCodePageUTF8, kMBStrict, sNom.c_str(), -1, nullptr, 0);
  // nCars counts the terminator, since the source length is -1, and the second call must return
  // the same number. If the name cannot be read back, the file is unlinked below, as the caller
  // would have no name to delete it by.
  if (nCars > 0) {
    CTampon tampon(pxNouveau(static_cast<std::size_t>(nCars)));
    if (MultiByteToWideChar(kCodePageUTF8, kMBStrict, sNom.c_str(), -1, tampon.p(), nCars) == nCars) {
      tampon.p()[nCars - 1] = 0;
      __Adopte(tampon.pRelache());
      return true;
    }
  }
  ::unlink(sNom.c_str());
  Vide();
  return false;
}

// Takes over p as the string's buffer. When p is the buffer already held there is nothing to
// adopt, but the caller may have written through it, so the remembered length is dropped in both
// cases.
void CTString::SetBuffer(wchar_t* p) noexcept {
  m_fin.Oublie();
  if (p != m_psz) __Adopte(p);
}

// Moves the buffer and its remembered length together, without copying a character. cl.m_psz is
// then cleared directly and not through Vide, which would dispose of the buffer that now belongs
// here.
void CTString::Transfert(CTString& cl) noexcept {
  if (&cl == this) return;
  __Adopte(cl.m_psz);
  m_fin = cl.m_fin;
  cl.m_psz = nullptr;
  cl.m_fin.Oublie();
}

void CTString::Vide() noexcept { __Adopte(nullptr); }

void CTString::_SetBufferSize(unsigned long n) { ps::TailleTampon(__Tampon(), n); }

// ---- Appending and inserting -----------------------------------------------------

// The appends keep m_fin up to date: none of them measures the whole text
// again while it is known.
void CTString::Add(const wchar_t* psz, int n) {
  // A count below 1 adds nothing, so a negative n does not mean "the whole text" here as it does
  // in the constructor.
  if (psz == nullptr || n < 1) return;
  ps::AjouteEnFin(m_psz, m_fin, psz, ::wcsnlen(psz, static_cast<std::size_t>(n)));
}

void CTString::Add(const wchar_t* psz) {
  if (psz == nullptr) return;
  ps::AjouteEnFin(m_psz, m_fin, psz, std::wcslen(psz));
}

void CTString::Add(const CXYString<wchar_t>& cl) { Add(cl.pszGet(), cl.nGetLongueur()); }

void CTString::Add(const CXYString<wchar_t>* pcl) {
  if (pcl != nullptr) Add(*pcl);
}

void CTString::Add(const wchar_t* psz1, const wchar_t* psz2, const wchar_t* psz3) {
  // With no text yet, Set can size one buffer for the three parts instead of growing it at each
  // append.
  if (bEstVide()) {
    Set(psz1, psz2, psz3);
    return;
  }
  // The first append may move the buffer, and a later part that points into it would then be read
  // from a stale address. The parts are therefore joined in a separate string and added in one go.
  if (ps::bInterne(m_psz, m_fin, psz1) || ps::bInterne(m_psz, m_fin, psz2) || ps::bInterne(m_psz, m_fin, psz3)) {
    const CTString cl(psz1, psz2, psz3);
    Add(cl.pszGet());
    return;
  }
  ps::AjouteEnFin(m_psz, m_fin, psz1, nLongueur(psz1));
  ps::AjouteEnFin(m_psz, m_fin, psz2, nLongueur(psz2));
  ps::AjouteEnFin(m_psz, m_fin, psz3, nLongueur(psz3));
}

void CTString::__AjouteCar(wchar_t c) { ps::AjouteCar(m_psz, m_fin, c); }

void CTString::AddI4(int n) {
  wchar_t sz[16];
  Add(itow(n, sz, 10));
}

void CTString::AddI8(long long n) {
  wchar_t sz[32];
  Add(i64tow(n, sz, 10));
}

// Formats into a separate string first, so an argument may point into this string's own text. The
// result is the formatter's value for the added part, not the new total length.
int CTString::AddPrintf(const wchar_t* pszFormat, ...) {
  CTString cl;
  va_list args;
  va_start(args, pszFormat);
  const int nRes = cl.FormatV(pszFormat, args);
  va_end(args);
  Add(cl.pszGet());
  return nRes;
}

void CTString::Insert(wchar_t c) { ps::InsereCar(__Tampon(), c); }

void CTString::Insert(const wchar_t* psz, int n, int nPos) { ps::Insere(__Tampon(), psz, n, nPos); }

// The null third part counts as empty, so the three-text constructor joins the two others with a
// single measure; a null psz gives a plain copy.
CTString CTString::operator+(const wchar_t* psz) const { return CTString(pszGet(), psz, nullptr); }

// ---- Formatting --------------------------------------------------------------------

int CTString::FormatV(const wchar_t* pszFormat, va_list args) {
  // The helper receives two functions, one for the length the arguments need and one that writes
  // the text. After the call the caller may do nothing with args but end it with va_end.
  return ps::Formate(__Tampon(), pszFormat, args, STRG_nCalculeLongueurPrintf<wchar_t>, vsnwprintfWin);
}

int CTString::printf(const wchar_t* pszFormat, ...) {
  va_list args;
  va_start(args, pszFormat);
  const int nRes = FormatV(pszFormat, args);
  va_end(args);
  return nRes;
}

int CTString::FormatMessageWin(const wchar_t* pszFormat, ...) {
  va_list args;
  va_start(args, pszFormat);
  unsigned n = 0;
  // The vj:: prefix is required: unqualified, the name would find this member and not the free
  // function. The new text is adopted only afterwards, so the arguments may point into the present
  // one, and a null result leaves that text in place.
  wchar_t* p = ps::pxMessage(vj::FormatMessageWin, kMessageDeTexte, pszFormat, &args, &n);
  va_end(args);
  if (p != nullptr) __Adopte(p);
  return static_cast<int>(n);
}

// Follows the same path as FormatMessageWin and differs only in the formatter it passes.
int CTString::FormatMessageW(const wchar_t* pszFormat, ...) {
  va_list args;
  va_start(args, pszFormat);
  unsigned n = 0;
  wchar_t* p = ps::pxMessage(vj::FormatMessageW, kMessageDeTexte, pszFormat, &args, &n);
  va_end(args);
  if (p != nullptr) __Adopte(p);
  return static_cast<int>(n);
}

CTStringFormat::CTStringFormat(const wchar_t* pszFormat, ...) {
  // Should the formatter throw, the base's destructor frees what was built.
  va_list args;
  va_start(args, pszFormat);
  // A function that called va_start must reach va_end on every way out, so the exception is caught
  // just for that and passed on.
  try {
    FormatV(pszFormat, args);
  } catch (...) {
    va_end(args);
    throw;
  }
  va_end(args);
}

// ---- Queries -------------------------------------------------------------------------

long CTString::nTaille() const noexcept {
  // A length measured here is not kept, so each call scans the text again until an append makes
  // the end known.
  if (m_fin.bConnue()) return static_cast<long>(m_fin.nLongueur);
  return m_psz != nullptr ? static_cast<long>(std::wcslen(m_psz)) : 0;
}

long CTString::nPos(wchar_t c, long nDebut) const noexcept { return ps::nPosCar(m_psz, c, nDebut); }

long CTString::nPos(const wchar_t* psz, long nDebut) const noexcept {
  return ps::nPosTexte<wchar_t>(m_psz, psz, nDebut);
}

long CTString::nRPos(wchar_t c) const noexcept { return ps::nRPosCar(m_psz, c); }

long CTString::nRPos(const wchar_t* psz) const noexcept { return ps::nRPosTexte<wchar_t>(m_psz, psz); }

long CTString::nPosParmi(const wchar_t* pszEnsemble) const noexcept {
  return ps::nPosParmi<wchar_t>(m_psz, pszEnsemble);
}

long CTString::nUpPos(const wchar_t* psz, long nDebut) const noexcept {
  // Case is ignored through cMajusculeC, that is for values 0 to 255 only, whereas RemplaceI maps
  // by the locale; the two can differ on letters beyond that range.
  return ps::nUpPos<wchar_t>(m_psz, psz, nDebut, cMajusculeC);
}

long CTString::nNbOcc(const wchar_t* psz) const noexcept { return ps::nNbOcc<wchar_t>(m_psz, psz); }

// Reads digits from nDebut up to the first character that is not a digit of the base. No sign or
// leading space is skipped, so "-5" gives 0. An nNombre of -1 reads to the end of the text, and
// anything below -1 reads nothing.
long long CTString::nVal(int nBase, int nDebut, int nNombre) const noexcept {
  const long n = nTaille();
  if (n == 0 || nDebut < 0 || nDebut > n) return 0;
  long nFin = n;
  if (nNombre < -1) nFin = nDebut;
  // For a text of 6 characters and nDebut = 2, 4 characters remain: nNombre = 3 gives nFin = 5,
  // while nNombre = 9 leaves it at 6.
  if (nNombre >= 0 && nNombre < n - nDebut) nFin = nDebut + nNombre;
  unsigned long long nValeur = 0;   // unsigned: an overflow wraps instead of being undefined
  for (long i = nDebut; i < nFin; ++i) {
    const wchar_t c = m_psz[i];
    int nChiffre;
    if (c >= L'0' && c <= L'9') {
      nChiffre = c - L'0';
    } else if (c >= L'a' && c <= L'z') {
      nChiffre = c - L'a' + 10;
    } else if (c >= L'A' && c <= L'Z') {
      nChiffre = c - L'A' + 10;
    } else {
      break;
    }
    // The letters go up to 35, so the base decides which of them count. In base 16 "1Fz" gives 1,
    // then 1 * 16 + 15 = 31, and stops at z (35).
    if (nChiffre >= nBase) break;
    nValeur = nValeur * static_cast<unsigned long long>(nBase) + static_cast<unsigned long long>(nChiffre);
  }
  // The 64 bits are returned as signed: "FFFFFFFFFFFFFFFF" in base 16 gives -1.
  return static_cast<long long>(nValeur);
}

// ---- Comparisons ----------------------------------------------------------------------

bool CTString::bEstEgal(const wchar_t* psz) const noexcept {
  // A null psz compares as the empty text, so it equals an empty string.
  return std::wcscmp(pszGet(), psz != nullptr ? psz : L"") == 0;
}

bool CTString::operator==(const CTString& cl) const noexcept { return std::wcscmp(pszGet(), cl.pszGet()) == 0; }

bool CTString::bEstEgalI(const wchar_t* psz) const {
  // bCommenceParI and bTermineParI use this same call and flag, so a change of rule here must be
  // made in all three to keep them consistent.
  return STR_nUpCompareW(pszGet(), psz != nullptr ? psz : L"", STRCMP_IGNORE_ACCENT) == 0;
}

bool CTString::bCommencePar(const wchar_t* psz) const noexcept {
  return ps::bCommencePar<wchar_t>(m_psz, psz);
}

bool CTString::bTerminePar(const wchar_t* psz) const noexcept {
  return ps::bTerminePar<wchar_t>(m_psz, psz);
}

bool CTString::bCommenceParI(const wchar_t* psz) const {
  const std::size_t m = nLongueur(psz);
  if (m == 0) return true;
  if (m > static_cast<std::size_t>(nTaille())) return false;
  // The comparison takes terminated texts, so the first m characters are copied out. m_psz cannot
  // be null here, because the text has at least m characters and m is not 0.
  const CTString clDebut(m_psz, static_cast<long>(m));
  return STR_nUpCompareW(clDebut.pszGet(), psz, STRCMP_IGNORE_ACCENT) == 0;
}

bool CTString::bTermineParI(const wchar_t* psz) const {
  const std::size_t m = nLongueur(psz);
  if (m == 0) return true;
  const std::size_t n = static_cast<std::size_t>(nTaille());
  // A tail already ends at the terminator, so unlike a prefix it needs no copy. The length test
  // must come first, since it keeps n - m from wrapping below zero.
  return m <= n && STR_nUpCompareW(m_psz + n - m, psz, STRCMP_IGNORE_ACCENT) == 0;
}

bool CTString::bTerminePar(wchar_t c) const noexcept { return ps::bTermineParCar(m_psz, c); }

// ---- Parts ------------------------------------------------------------------------------

CTString CTString::clGauche(long n) const {
  // The test also keeps a negative n away from the constructor, which would take it as "no limit".
  // An n beyond the length gives the whole text.
  if (n <= 0) return CTString();
  return CTString(pszGet(), n);
}

CTString CTString::clDroite(long n) const {
  const long nLong = nTaille();
  if (n <= 0 || nLong == 0) return CTString();
  // For "abcde" and n = 2 the copy starts at 5 - 2 = 3 and gives "de".
  return CTString(n >= nLong ? m_psz : m_psz + nLong - n);
}

CTString CTString::clMilieu(long nDebut, long n) const {
  // A start equal to the length is accepted and gives an empty text. That lets nDebut = 0 through
  // on a null buffer, which is why the copy goes through pszGet().
  if (nDebut < 0 || n <= 0 || nDebut > nTaille()) return CTString();
  return CTString(pszGet() + nDebut, n);
}

CTString CTString::clMilieu(long nDebut) const {
  if (nDebut < 0 || nDebut > nTaille()) return CTString();
  return CTString(pszGet() + nDebut);
}

CTString CTString::clExclu(const wchar_t* pszEnsemble) const {
  // Counts the leading characters that are not in the set: "abc;def" with ";," gives 3, hence
  // "abc". An empty set excludes nothing and gives the whole text.
  const std::size_t n = std::wcscspn(pszGet(), pszEnsemble != nullptr ? pszEnsemble : L"");
  return CTString(pszGet(), static_cast<long>(n));
}

CTString CTString::clContientUniquement(const wchar_t* pszEnsemble) const {
  // Counts the leading characters that are in the set: "12ab" with "0123456789" gives 2, hence
  // "12". An empty set gives an empty text.
  const std::size_t n = std::wcsspn(pszGet(), pszEnsemble != nullptr ? pszEnsemble : L"");
  return CTString(pszGet(), static_cast<long>(n));
}

// ---- Changes in place ---------------------------------------------------------------------

void CTString::Renverse() noexcept {
  m_fin.Oublie();
  // Single wchar_t units are swapped, so a combining accent ends up before the letter it followed.
  if (m_psz != nullptr) std::reverse(m_psz, m_psz + std::wcslen(m_psz));
}

void CTString::Remplace(wchar_t cAncien, wchar_t cNouveau, long nDebut) noexcept {
  ps::RemplaceCar(__Tampon(), cAncien, cNouveau, nDebut);
}

void CTString::Remplace(long nDebut, long n, const wchar_t* psz) {
  ps::RemplacePlage<wchar_t>(__Tampon(), nDebut, n, psz);
}

void CTString::Remplace(const wchar_t* pszMotif, const wchar_t* pszPar, long nDebut) {
  __Remplace(pszMotif, pszPar, 0, nDebut);
}

void CTString::RemplaceI(const wchar_t* pszMotif, const wchar_t* pszPar, long nDebut) {
  __Remplace(pszMotif, pszPar, 1, nDebut);
}

// Common body of Remplace and RemplaceI. Occurrences are located in the search texts but replaced
// in m_psz, so the characters around them keep their own case. A null or empty pattern, or a start
// at or past the end, changes nothing, and a negative start counts as 0.
void CTString::__Remplace(const wchar_t* pszMotif, const wchar_t* pszPar, signed char bIgnoreCasse, long nDebut) {
  m_fin.Oublie();
  if (pszMotif == nullptr || pszMotif[0] == 0 || bEstVide()) return;
  const std::size_t nLong = std::wcslen(m_psz);
  if (nDebut < 0) nDebut = 0;
  if (static_cast<std::size_t>(nDebut) >= nLong) return;
  const std::size_t nD = static_cast<std::size_t>(nDebut);
  const std::size_t nMotif = std::wcslen(pszMotif);

  // Both passes search the same texts with the same rule, so they find the
  // same occurrences: ignoring case, those texts are copies of the string and
  // the pattern with each character mapped alone to upper case, which keep
  // every position of the originals.
  CTampon tamponTexte(bIgnoreCasse ? pxMajusculeLocale(m_psz, nLong) : nullptr);
  CTampon tamponMotif(bIgnoreCasse ? pxMajusculeLocale(pszMotif, nMotif) : nullptr);
  const wchar_t* pszTexte = bIgnoreCasse ? tamponTexte.p() : m_psz;
  const wchar_t* pszCherche = bIgnoreCasse ? tamponMotif.p() : pszMotif;

  ps::RemplaceMotif<wchar_t>(m_psz, nLong, nD, pszTexte, pszCherche, nMotif, pszPar);
}

void CTString::Insecable() noexcept {
  m_fin.Oublie();
  if (m_psz == nullptr) return;
  for (wchar_t* p = m_psz; *p != 0; ++p) {
    // 0xA0 is the no-break space. One character takes the place of one, so the buffer does not
    // change size.
    if (*p == L' ') *p = 0xA0;
  }
}

void CTString::Tronque(long n) noexcept { ps::Tronque(__Tampon(), n); }

void CTString::TronqueDebut(long n) noexcept {
  m_fin.Oublie();
  const long nLong = nTaille();
  // An n above the length leaves the text as it is instead of emptying it; an n equal to the
  // length moves just the terminator and gives an empty text.
  if (nLong == 0 || n <= 0 || n > nLong) return;
  // The + 1 takes the terminator along: "abcde" with n = 2 moves 4 characters, "cde" and the null.
  // Source and destination overlap, which wmemcpy would not allow.
  std::wmemmove(m_psz, m_psz + n, static_cast<std::size_t>(nLong - n + 1));
}

void CTString::Coupe(long nDebut, long n) noexcept { ps::Coupe(__Tampon(), nDebut, n); }

void CTString::SansEspace() noexcept { ps::SansEspace(__Tampon()); }

void CTString::RTrim(wchar_t c) { STR_SuppressRightCar(__Tampon(), c); }

void CTString::LTrim(wchar_t c) { STR_SuppressLeftCar(__Tampon(), c); }

void CTString::Trim(wchar_t c) { STR_SuppressSideCar(__Tampon(), c); }

void CTString::Trim() { STR_SuppressSideSpaces(__Tampon()); }

void CTString::Complete(long n, wchar_t cRemplissage) { ps::Complete(__Tampon(), n, cRemplissage); }

void CTString::Ellipse(const wchar_t* psz, unsigned long n, eELLIPSISPOSITION ePosition) {
  const bool bPosition = ePosition == ELLIPSIS_FIN || ePosition == ELLIPSIS_MILIEU || ePosition == ELLIPSIS_DEBUT;
  if (psz == nullptr || psz[0] == 0 || n <= 2 || !bPosition) {
    Vide();
    return;
  }
  // n is the greatest length of the result, so a text that fits is taken unchanged.
  if (std::wcslen(psz) <= n) {
    Set(psz);
    return;
  }
  // Built aside, since psz may be this string's own text. The zero written at the start leaves an
  // empty text if nothing is produced, and the one at index n limits the result to n characters.
  CTampon tampon(pxNouveau(n));
  tampon.p()[0] = 0;
  STR_Ellipsis(tampon.p(), psz, n, ePosition);
  tampon.p()[n] = 0;
  __Adopte(tampon.pRelache());
}

void CTString::Minuscule() {
  m_fin.Oublie();
  if (m_psz != nullptr) STR_ToLower(m_psz);
}

void CTString::Majuscule() {
  m_fin.Oublie();
  if (m_psz != nullptr) STR_ToUpper(m_psz);
}

void CTString::MapStringEx(unsigned int nMode) {
  m_fin.Oublie();
  if (bEstVide()) return;
  const int nBesoin = STR_nMapStringEx(nMode, static_cast<wchar_t*>(nullptr), 0, m_psz, -1);
  if (nBesoin <= 0) {
    // The string is not empty at this point, so m_psz is not null; the text is cleared while its
    // buffer is kept.
    m_psz[0] = 0;
    return;
  }
  CTampon tampon(pxNouveau(static_cast<std::size_t>(nBesoin)));
  tampon.p()[0] = 0;
  const int n = STR_nMapStringEx(nMode, tampon.p(), static_cast<unsigned long>(nBesoin) + 1, m_psz, -1);
  tampon.p()[std::clamp(n, 0, nBesoin)] = 0;
  __Adopte(tampon.pRelache());
}

void CTString::SansAccent() {
  m_fin.Oublie();
  if (m_psz == nullptr) return;
  // A character left with nothing (a lone combining accent) is removed.
  wchar_t* q = m_psz;
  // Each character read writes one or none, so q stays at or behind p and the text can be
  // compacted in its own buffer.
  for (const wchar_t* p = m_psz; *p != 0; ++p) {
    wchar_t c = 0;
    STR_nMapCharEx(STRMAP_SANS_ACCENT, &c, *p);
    if (c != 0) *q++ = c;
  }
  *q = 0;
}

// ---- Fields --------------------------------------------------------------------------------

bool CTString::bExtraitChainePos(unsigned long n, wchar_t cSep, const wchar_t** ppszDebut, long* pnTaille) const noexcept {
  if (bEstVide()) return false;
  const wchar_t szSep[2] = {cSep, 0};
  // A zero cSep is passed as a separator of length 0. The field is not copied: the pointer given
  // back leads into m_psz and holds only until the text next changes.
  return ps::bChamp<wchar_t>(m_psz, n, szSep, cSep != 0 ? 1 : 0, ppszDebut, pnTaille);
}

bool CTString::bExtraitChainePos(long n, const wchar_t* pszSep, const wchar_t** ppszDebut, long* pnTaille) const noexcept {
  // A negative n is refused before the cast, which would turn -1 into a huge field number.
  if (bEstVide() || n < 0) return false;
  return ps::bChamp<wchar_t>(m_psz, static_cast<unsigned long>(n), pszSep, nLongueur(pszSep), ppszDebut, pnTaille);
}

bool CTString::bExtraitPosTailleChaine(long n, const wchar_t* pszSep, int* pnDebut, long* pnTaille) const noexcept {
  const wchar_t* p = nullptr;
  if (!bExtraitChainePos(n, pszSep, &p, pnTaille)) return false;
  if (pnDebut != nullptr) *pnDebut = static_cast<int>(p - m_psz);
  return true;
}

bool CTString::bExtraitChaine(unsigned long n, wchar_t cSep, CTString* pcl) const {
  const wchar_t* p = nullptr;
  long nTaille = 0;
  if (!bExtraitChainePos(n, cSep, &p, &nTaille)) return false;
  // With a null pcl the call only tells whether the field exists.
  if (pcl != nullptr) pcl->Set(p, static_cast<unsigned long>(nTaille));
  return true;
}

bool CTString::bExtraitChaine(long n, const wchar_t* pszSep, CTString* pcl) const {
  const wchar_t* p = nullptr;
  long nTaille = 0;
  if (!bExtraitChainePos(n, pszSep, &p, &nTaille)) return false;
  if (pcl != nullptr) pcl->Set(p, static_cast<unsigned long>(nTaille));
  return true;
}

// Tokens are numbered from 0, and wcstok takes a run of delimiters as one: "a;;b" with ";" has
// token 0 "a" and token 1 "b". A negative n empties pcl and still returns true.
bool CTString::bExtraitChaineTok(long n, const wchar_t* pszDelimiteurs, CTString* pcl) const {
  if (n < 0) {
    if (pcl != nullptr) pcl->Vide();
    return true;
  }
  if (bEstVide()) return false;
  // wcstok writes nulls over the delimiters it meets, so it works on a copy. The token found lies
  // in that copy and must be stored in pcl before the copy goes away.
  CTString clCopie(*this);
  const wchar_t* pszDelim = pszDelimiteurs != nullptr ? pszDelimiteurs : L"";
  wchar_t* pEtat = nullptr;
  const wchar_t* pszJeton = std::wcstok(clCopie.m_psz, pszDelim, &pEtat);
  for (long k = 0; k < n && pszJeton != nullptr; ++k) pszJeton = std::wcstok(nullptr, pszDelim, &pEtat);
  if (pszJeton == nullptr) return false;
  if (pcl != nullptr) pcl->Set(pszJeton);
  return true;
}

bool CTString::bExtraitEtRemplaceChaine(long n, const wchar_t* pszSep, const wchar_t* psz) {
  const wchar_t* p = nullptr;
  long nTaille = 0;
  if (!bExtraitChainePos(n, pszSep, &p, &nTaille)) return false;
  // Remplace takes a position, so the field's pointer is turned into an offset from the start of
  // the buffer.
  Remplace(p - m_psz, nTaille, psz);
  return true;
}

// ---- Splitting at a character -----------------------------------------------------------------

const wchar_t* CTString::__pszSetPartie(const wchar_t* psz, wchar_t cSep, bool bDernier, bool bFin, bool bExistant) {
  const wchar_t* q = nullptr;
  // For "a.b.c" and '.', the first separator is at 1: the start part is "a" and the end part
  // "b.c". The last is at 3: the start part is "a.b" and the end part "c". A zero cSep counts as
  // absent, as wcschr would otherwise find the terminator.
  if (psz != nullptr && cSep != 0) q = bDernier ? std::wcsrchr(psz, cSep) : std::wcschr(psz, cSep);
  if (q == nullptr) {
    // Without a separator, the Existant methods empty the string and return psz, so the caller
    // still has the whole text to work on. The others take the whole text and return null, the
    // sign that nothing follows.
    if (bExistant) {
      Vide();
      return psz;
    }
    Set(psz);
    return nullptr;
  }
  if (bFin) {
    Set(q + 1);
  } else {
    Set(psz, static_cast<unsigned long>(q - psz));
  }
  // The pointer leads into psz, whichever part was stored, so psz must outlive its use and must
  // not be this string's own text, which Set has just rewritten.
  return q + 1;
}

// The result can be passed back as psz to walk a list: "a;b;c" gives "a", "b" and "c" in turn, and
// the third call returns null.
const wchar_t* CTString::pszSetDebutPremier(const wchar_t* psz, wchar_t cSep) {
  return __pszSetPartie(psz, cSep, false, false, false);
}
const wchar_t* CTString::pszSetDebutDernier(const wchar_t* psz, wchar_t cSep) {
  return __pszSetPartie(psz, cSep, true, false, false);
}
const wchar_t* CTString::pszSetDebutPremierExistant(const wchar_t* psz, wchar_t cSep) {
  return __pszSetPartie(psz, cSep, false, false, true);
}
const wchar_t* CTString::pszSetDebutDernierExistant(const wchar_t* psz, wchar_t cSep) {
  return __pszSetPartie(psz, cSep, true, false, true);
}
const wchar_t* CTString::pszSetFinPremier(const wchar_t* psz, wchar_t cSep) {
  return __pszSetPartie(psz, cSep, false, true, false);
}
const wchar_t* CTString::pszSetFinDernier(const wchar_t* psz, wchar_t cSep) {
  return __pszSetPartie(psz, cSep, true, true, false);
}
const wchar_t* CTString::pszSetFinPremierExistant(const wchar_t* psz, wchar_t cSep) {
  return __pszSetPartie(psz, cSep, false, true, true);
}
// With '.', "photo.jpg" gives "jpg", while "photo" gives an empty string; pszSetFinDernier would
// store "photo" in the second case.
const wchar_t* CTString::pszSetFinDernierExistant(const wchar_t* psz, wchar_t cSep) {
  return __pszSetPartie(psz, cSep, true, true, true);
}

}  // namespace vj
