#include "util/platform/WinProfile.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "util/platform/WinUtf8.h"
#include "util/strings/TextLines.h"
#include "util/strings/Windows1252.h"

namespace vj {
namespace {

constexpr unsigned kLongueurNomMax = kTailleNomProfil - 1;
const char kNomTLMCONF[] = "/.TLM.conf";

// ---- Characters ------------------------------------------------------------------

// The code point of a character of either form (8-bit text is Windows-1252).
wchar_t __cCode(char c) { return STR_FromCP1252(c); }
wchar_t __cCode(wchar_t c) { return c; }

// Case folding for names: ASCII and the Latin-1 letters, the same for both
// forms so that an 8-bit file and a UTF-16 file match alike.
wchar_t __cPlie(wchar_t c) {
  if ((c >= L'A' && c <= L'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return static_cast<wchar_t>(c + 32);
  return c;
}

template <class T>
bool __bEspace(T c) {
  return c == T(' ') || c == T('\t') || c == T('\r') || c == T('\n') || c == T('\v') || c == T('\f');
}

template <class T>
bool __bBlanc(T c) {
  return c == T(' ') || c == T('\t');
}

template <class T>
bool __bFinValeur(T c) {
  return c == 0 || c == T('\r') || c == T('\n');
}

template <class T>
std::size_t __nLongueur(const T* psz) {
  std::size_t n = 0;
  if (psz != nullptr) {
    while (psz[n] != 0) n++;
  }
  return n;
}

template <class T>
const T* __pszApresEspaces(const T* p) {
  while (__bEspace(*p)) p++;
  return p;
}

// The first n characters of p equal the name, without regard to case.
template <class T>
bool __bEgalI(const T* p, const T* pszNom, std::size_t n) {
  for (std::size_t i = 0; i < n; i++) {
    if (p[i] == 0 || __cPlie(__cCode(p[i])) != __cPlie(__cCode(pszNom[i]))) return false;
  }
  return true;
}

// ---- The matching rule, one for readers and writers ------------------------------
// Each takes a line whose leading white space is already skipped.

// "[name]", the name compared without regard to case over its full length.
template <class T>
bool __bEntete(const T* p, const T* pszSection) {
  const std::size_t n = __nLongueur(pszSection);
  return p[0] == T('[') && __bEgalI(p + 1, pszSection, n) && p[1 + n] == T(']');
}

// A line that ends a section: '[' and a ']' anywhere after it.
template <class T>
bool __bFinSection(const T* p) {
  if (p[0] != T('[')) return false;
  for (const T* q = p + 1; *q != 0; q++) {
    if (*q == T(']')) return true;
  }
  return false;
}

// A key line of pszCle: the name, then a space, a tab or '=', and a '='
// before the value's end. Returns the value's first character (blanks after
// the '=' skipped), or null.
template <class T>
const T* __pszValeurCle(const T* p, const T* pszCle) {
  const std::size_t n = __nLongueur(pszCle);
  if (!__bEgalI(p, pszCle, n)) return nullptr;
  const T* q = p + n;
  if (!__bBlanc(*q) && *q != T('=')) return nullptr;
  while (!__bFinValeur(*q) && *q != T('=')) q++;
  if (*q != T('=')) return nullptr;
  q++;
  while (__bBlanc(*q)) q++;
  return q;
}

// ---- Lines of a stream, with their offsets ---------------------------------------

// Reads lines (LF kept) of 8-bit bytes or UTF-16 little-endian units (a
// surrogate pair joined into one character) and knows where each begins and
// ends in the file. A stray last byte of a UTF-16 file is not counted, so
// that what is written at the end stays aligned on units.
template <class T>
class CLignes {
 public:
  explicit CLignes(FILE* pFichier) : m_pFichier(pFichier) {
    const long n = std::ftell(pFichier);
    m_nFin = n > 0 ? n : 0;
  }

  // False at the end of the file (or on a read error, see bErreur).
  bool bSuivante() {
    m_sLigne.clear();
    m_nDebut = m_nFin;
    for (;;) {
      const long c = __nLitCaractere();
      if (c < 0) break;
      m_sLigne.push_back(static_cast<T>(c));
      if (c == '\n') break;
    }
    if (m_sLigne.empty()) return false;
    m_bLF = m_sLigne.back() == T('\n');
    return true;
  }

  const T* psz() const { return m_sLigne.c_str(); }
  long nDebut() const { return m_nDebut; }
  long nFin() const { return m_nFin; }  // after the line; after the last one, the end of the text
  // The line read last ends with LF (true before any line: an empty text
  // needs no line end before what is appended).
  bool bFinitParLF() const { return m_bLF; }
  bool bErreur() const { return std::ferror(m_pFichier) != 0; }

 private:
  long __nLitCaractere();

  FILE* m_pFichier;
  std::basic_string<T> m_sLigne;
  long m_nDebut = 0;
  long m_nFin = 0;
  bool m_bLF = true;
  long m_nUniteEnAttente = -1;  // a unit read after a high surrogate that was not its pair
};

template <>
long CLignes<char>::__nLitCaractere() {
  const int c = std::getc(m_pFichier);
  if (c == EOF) return -1;
  m_nFin++;
  return static_cast<unsigned char>(c);
}

template <>
long CLignes<wchar_t>::__nLitCaractere() {
  const auto litUnite = [this]() -> long {
    const int b0 = std::getc(m_pFichier);
    if (b0 == EOF) return -1;
    const int b1 = std::getc(m_pFichier);
    if (b1 == EOF) return -1;  // a stray byte: not a unit, not counted
    m_nFin += 2;
    return b0 | (b1 << 8);
  };
  long u = m_nUniteEnAttente;
  m_nUniteEnAttente = -1;
  if (u < 0) u = litUnite();
  if (u >= 0xD800 && u <= 0xDBFF) {
    const long v = litUnite();
    if (v >= 0xDC00 && v <= 0xDFFF) return 0x10000 + ((u - 0xD800) << 10) + (v - 0xDC00);
    m_nUniteEnAttente = v;
  }
  return u;
}

// ---- Writing ----------------------------------------------------------------------

bool __bEcritUnites(FILE* pFichier, const char* psz, std::size_t n) {
  return n == 0 || std::fwrite(psz, 1, n, pFichier) == n;
}

bool __bEcritUnites(FILE* pFichier, const wchar_t* psz, std::size_t n) {
  std::vector<unsigned char> tab;
  tab.reserve(2 * n);
  const auto ajoute = [&tab](unsigned u) {
    tab.push_back(static_cast<unsigned char>(u));
    tab.push_back(static_cast<unsigned char>(u >> 8));
  };
  for (std::size_t i = 0; i < n; i++) {
    const auto c = static_cast<unsigned>(psz[i]);
    if (c >= 0x10000 && c <= 0x10FFFF) {
      ajoute(0xD800 + ((c - 0x10000) >> 10));
      ajoute(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      ajoute(c & 0xFFFF);
    }
  }
  return tab.empty() || std::fwrite(tab.data(), 1, tab.size(), pFichier) == tab.size();
}

template <class T>
bool __bEcritTexte(FILE* pFichier, const T* psz) {
  return __bEcritUnites(pFichier, psz, __nLongueur(psz));
}

template <class T>
bool __bEcritCle(FILE* pFichier, const T* pszCle, const T* pszValeur) {
  if (pszValeur == nullptr) return true;
  static const T kEgal[] = {T(' '), T('='), T(' '), 0};
  static const T kLF[] = {T('\n'), 0};
  return __bEcritTexte(pFichier, pszCle) && __bEcritTexte(pFichier, kEgal) && __bEcritTexte(pFichier, pszValeur) &&
         __bEcritTexte(pFichier, kLF);
}

// Replaces the bytes from nDebut to nFin by a line end (bLF), a header
// (when a section is given) and a key line (when key and value are given);
// the tail is kept in memory and written back, and the file is cut where it
// ends.
template <class T>
bool __bRemplace(FILE* pFichier, long nDebut, long nFin, bool bLF, const T* pszSection, const T* pszCle,
                 const T* pszValeur) {
  if (std::fflush(pFichier) != 0 || std::fseek(pFichier, 0, SEEK_END) != 0) return false;
  const long nTaille = std::ftell(pFichier);
  if (nTaille < nFin || nFin < nDebut || nDebut < 0) return false;
  const std::size_t nQueue = static_cast<std::size_t>(nTaille - nFin);
  std::unique_ptr<unsigned char, decltype(&std::free)> queue(
      static_cast<unsigned char*>(std::malloc(nQueue > 0 ? nQueue : 1)), &std::free);
  if (queue == nullptr) return false;
  if (std::fseek(pFichier, nFin, SEEK_SET) != 0) return false;
  if (nQueue > 0 && std::fread(queue.get(), 1, nQueue, pFichier) != nQueue) return false;
  if (std::fseek(pFichier, nDebut, SEEK_SET) != 0) return false;
  static const T kLF[] = {T('\n'), 0};
  static const T kOuvre[] = {T('['), 0};
  static const T kFerme[] = {T(']'), T('\n'), 0};
  bool bOk = !bLF || __bEcritTexte(pFichier, kLF);
  if (pszSection != nullptr) {
    bOk = bOk && __bEcritTexte(pFichier, kOuvre) && __bEcritTexte(pFichier, pszSection) &&
          __bEcritTexte(pFichier, kFerme);
  }
  if (pszCle != nullptr) bOk = bOk && __bEcritCle(pFichier, pszCle, pszValeur);
  bOk = bOk && (nQueue == 0 || std::fwrite(queue.get(), 1, nQueue, pFichier) == nQueue);
  bOk = bOk && std::fflush(pFichier) == 0;
  const long nPosition = std::ftell(pFichier);
  bOk = bOk && nPosition >= 0 && ::ftruncate(::fileno(pFichier), nPosition) == 0;
  return bOk;
}

template <class T>
bool __bEcrit(FILE* pFichier, const T* pszSection, const T* pszCle, const T* pszValeur) {
  if (pFichier == nullptr || pszSection == nullptr) return false;
  if (pszCle != nullptr && *pszCle == 0) return false;
  CLignes<T> lignes(pFichier);
  bool bTrouve = false;
  long nEntete = 0;
  while (lignes.bSuivante()) {
    if (__bEntete(__pszApresEspaces(lignes.psz()), pszSection)) {
      bTrouve = true;
      nEntete = lignes.nDebut();
      break;
    }
  }
  if (lignes.bErreur()) return false;

  if (!bTrouve) {
    if (pszCle == nullptr) return true;
    // "[section]" LF, then the key line, at the end of the text.
    return __bRemplace(pFichier, lignes.nFin(), lignes.nFin(), !lignes.bFinitParLF(), pszSection, pszCle, pszValeur);
  }

  if (pszCle == nullptr) {
    long nFin = -1;
    while (lignes.bSuivante()) {
      if (__bFinSection(__pszApresEspaces(lignes.psz()))) {
        nFin = lignes.nDebut();
        break;
      }
    }
    if (lignes.bErreur()) return false;
    if (nFin < 0) nFin = lignes.nFin();
    return __bRemplace<T>(pFichier, nEntete, nFin, false, nullptr, nullptr, nullptr);
  }

  long nInsertion = lignes.nFin();
  bool bInsertionSansLF = !lignes.bFinitParLF();
  while (lignes.bSuivante()) {
    const T* p = __pszApresEspaces(lignes.psz());
    if (__bFinSection(p)) break;
    if (*p != T(':') && __pszValeurCle(p, pszCle) != nullptr) {
      return __bRemplace<T>(pFichier, lignes.nDebut(), lignes.nFin(), false, nullptr, pszCle, pszValeur);
    }
    if (*p != 0) {
      nInsertion = lignes.nFin();
      bInsertionSansLF = !lignes.bFinitParLF();
    }
  }
  if (lignes.bErreur()) return false;
  if (pszValeur == nullptr) return true;
  return __bRemplace<T>(pFichier, nInsertion, nInsertion, bInsertionSansLF, nullptr, pszCle, pszValeur);
}

// ---- Reading ----------------------------------------------------------------------

template <class T>
int __nLit(FILE* pFichier, const T* pszSection, const T* pszCle, T* pszBuffer, int nTaille, signed char& bTrouve) {
  bTrouve = 0;
  if (pszBuffer == nullptr || nTaille < 0) nTaille = 0;
  if (nTaille > 0) pszBuffer[0] = 0;
  if (pFichier == nullptr) return 0;
  int n = 0;
  // Appends as far as the buffer allows (nTaille - 1 characters).
  const auto ajoute = [&](const T* p, std::size_t nCar) {
    for (std::size_t i = 0; i < nCar && n + 1 < nTaille; i++) pszBuffer[n++] = p[i];
    if (nTaille > 0) pszBuffer[n] = 0;
  };
  static const T kCRLF[] = {T('\r'), T('\n')};
  CLignes<T> lignes(pFichier);

  // The section names: no section, or the empty one with no key. The empty
  // section with a key is the section "[]", where writers put that key.
  if (pszSection == nullptr || (*pszSection == 0 && (pszCle == nullptr || *pszCle == 0))) {
    while (lignes.bSuivante()) {
      const T* p = __pszApresEspaces(lignes.psz());
      if (!__bFinSection(p)) continue;
      const T* q = p + 1;
      while (*q != T(']')) q++;
      ajoute(p + 1, static_cast<std::size_t>(q - p - 1));
      ajoute(kCRLF, 2);
    }
    return n;
  }

  for (;;) {
    if (!lignes.bSuivante()) return 0;
    if (__bEntete(__pszApresEspaces(lignes.psz()), pszSection)) break;
  }
  const bool bListe = pszCle == nullptr || *pszCle == 0;
  while (lignes.bSuivante()) {
    const T* p = __pszApresEspaces(lignes.psz());
    if (__bFinSection(p)) break;
    if (*p == T(':')) continue;
    if (!bListe) {
      const T* pValeur = __pszValeurCle(p, pszCle);
      if (pValeur == nullptr) continue;
      std::size_t nValeur = 0;
      while (!__bFinValeur(pValeur[nValeur])) nValeur++;
      ajoute(pValeur, nValeur);
      bTrouve = 1;
      return n;
    }
    const T* pEgal = p;
    while (*pEgal != 0 && *pEgal != T('=')) pEgal++;
    if (*pEgal == 0) continue;
    if (n + 1 >= nTaille) break;
    const T* pFinNom = pEgal;
    while (pFinNom > p && __bEspace(pFinNom[-1])) pFinNom--;
    ajoute(p, static_cast<std::size_t>(pFinNom - p));
    ajoute(kCRLF, 2);
  }
  return n;
}

// ---- Conversions between the two forms ---------------------------------------------

// Windows-1252 form of a wide text ('?' outside it); null stays null.
struct STTexte8 {
  explicit STTexte8(const wchar_t* psz) : bNul(psz == nullptr) {
    for (; psz != nullptr && *psz != 0; psz++) s.push_back(STR_ToCP1252(*psz, '?', nullptr));
  }
  const char* psz() const { return bNul ? nullptr : s.c_str(); }
  bool bNul;
  std::string s;
};

struct STTexteLarge {
  explicit STTexteLarge(const char* psz) : bNul(psz == nullptr) {
    for (; psz != nullptr && *psz != 0; psz++) s.push_back(STR_FromCP1252(*psz));
  }
  const wchar_t* psz() const { return bNul ? nullptr : s.c_str(); }
  bool bNul;
  std::wstring s;
};

char __cVers(wchar_t c, char) { return STR_ToCP1252(c, '?', nullptr); }
wchar_t __cVers(char c, wchar_t) { return STR_FromCP1252(c); }

int __nTailleInt(unsigned n) { return n > static_cast<unsigned>(INT_MAX) ? INT_MAX : static_cast<int>(n); }

// Reads through the reader of the file's own form into the caller's buffer
// of the other form when they differ. What is read never outgrows the
// file, so the work buffer need not be larger (a little margin kept).
template <class TAppelant>
int __nLitFichier(FILE* pFichier, const TAppelant* pszSection, const TAppelant* pszCle, TAppelant* pszBuffer,
                  int nTaille, signed char& bTrouve) {
  using TAutre = std::conditional_t<std::is_same_v<TAppelant, char>, wchar_t, char>;
  const bool bUnicode = bFichierUnicode(pFichier);
  const bool bMemeForme = bUnicode == std::is_same_v<TAppelant, wchar_t>;
  if (bMemeForme) return __nLit<TAppelant>(pFichier, pszSection, pszCle, pszBuffer, nTaille, bTrouve);

  using TConvertit = std::conditional_t<std::is_same_v<TAppelant, char>, STTexteLarge, STTexte8>;
  const TConvertit section(pszSection), cle(pszCle);
  struct stat st;
  long nBorne = nTaille;
  if (::fstat(::fileno(pFichier), &st) == 0 && st.st_size + 3 < nBorne) nBorne = static_cast<long>(st.st_size) + 3;
  std::vector<TAutre> travail(static_cast<std::size_t>(nBorne > 0 ? nBorne : 1));
  const int n = __nLit<TAutre>(pFichier, section.psz(), cle.psz(), travail.data(), static_cast<int>(nBorne), bTrouve);
  if (nTaille > 0) {
    for (int i = 0; i < n; i++) pszBuffer[i] = __cVers(travail[static_cast<std::size_t>(i)], TAppelant());
    pszBuffer[n] = 0;
  }
  return n;
}

template <class T>
unsigned __nCopieDefaut(const T* pszDefaut, T* pszBuffer, int nTaille) {
  if (nTaille <= 0) return 0;
  int n = 0;
  if (pszDefaut != nullptr) {
    for (; pszDefaut[n] != 0 && n + 1 < nTaille; n++) pszBuffer[n] = pszDefaut[n];
  }
  pszBuffer[n] = 0;
  return static_cast<unsigned>(n);
}

// ---- Names --------------------------------------------------------------------------

std::mutex gclMutexRepertoire;
std::string* gpsRepertoireImpose = nullptr;  // SetProfileHomeDirectory's choice; null: the user database

bool __bRepertoireUtilisateur(std::string& sRepertoire) {
  {
    std::lock_guard<std::mutex> verrou(gclMutexRepertoire);
    if (gpsRepertoireImpose != nullptr) {
      sRepertoire = *gpsRepertoireImpose;
      return true;
    }
  }
  long nTaille = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  if (nTaille < 1024) nTaille = 1024;
  std::vector<char> tampon(static_cast<std::size_t>(nTaille));
  passwd stEntree;
  passwd* pResultat = nullptr;
  int nErreur;
  while ((nErreur = ::getpwuid_r(::getuid(), &stEntree, tampon.data(), tampon.size(), &pResultat)) == ERANGE &&
         tampon.size() < (1u << 20)) {
    tampon.resize(tampon.size() * 2);
  }
  if (nErreur != 0 || pResultat == nullptr || stEntree.pw_dir == nullptr) return false;
  sRepertoire = stEntree.pw_dir;
  return true;
}

template <class T>
bool __bResoutNom(const T** ppszNom, T* pszTravail) {
  if (ppszNom == nullptr || *ppszNom == nullptr || pszTravail == nullptr) return false;
  const T* pszNom = *ppszNom;
  std::basic_string<T> sResultat;
  bool bChemin = false;
  for (const T* p = pszNom; *p != 0; p++) bChemin = bChemin || *p == T('/') || *p == T('\\');
  if (!bChemin) {
    std::string sRepertoire;
    if (!__bRepertoireUtilisateur(sRepertoire)) return false;
    if constexpr (std::is_same_v<T, char>) {
      sResultat = sRepertoire;
    } else {
      sResultat = plateforme::swUTF8VersWide(sRepertoire.c_str());
    }
    sResultat.push_back(T('/'));
  }
  sResultat += pszNom;
  if (sResultat.size() > kLongueurNomMax) return false;
  for (T& c : sResultat) {
    if (c == T('\\')) c = T('/');
  }
  std::memcpy(pszTravail, sResultat.c_str(), (sResultat.size() + 1) * sizeof(T));
  *ppszNom = pszTravail;
  return true;
}

// The name the system is given: wide names in UTF-8, 8-bit ones as they are.
bool __bNomSysteme(const wchar_t* pszNom, std::string& sNom) { return plateforme::bWideVersUTF8(pszNom, sNom); }
bool __bNomSysteme(const char* pszNom, std::string& sNom) {
  sNom = pszNom;
  return true;
}

// ---- The file's replacement under its lock ---------------------------------------

class CDescripteur {
 public:
  explicit CDescripteur(int fd = -1) : m_fd(fd) {}
  ~CDescripteur() {
    if (m_fd >= 0) ::close(m_fd);
  }
  CDescripteur(const CDescripteur&) = delete;
  CDescripteur& operator=(const CDescripteur&) = delete;
  int fd() const { return m_fd; }
  int nLibere() {
    const int fd = m_fd;
    m_fd = -1;
    return fd;
  }

 private:
  int m_fd;
};

struct STFermeFichier {
  void operator()(FILE* p) const { std::fclose(p); }
};
using FichierPtr = std::unique_ptr<FILE, STFermeFichier>;

// Opens (creating it when missing) and locks the file named sChemin. The
// lock is on the file's open description; when the name was given to a new
// file by another writer while this one waited, the new file is taken
// instead. -1 when the file cannot be opened or the lock does not come in
// time.
int __nOuvreVerrouille(const std::string& sChemin) {
  using Horloge = std::chrono::steady_clock;
  const auto limite = Horloge::now() + std::chrono::milliseconds(kDelaiVerrouProfilMs);
  for (;;) {
    CDescripteur fd(::open(sChemin.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666));
    if (fd.fd() < 0) return -1;
    struct flock stVerrou = {};
    stVerrou.l_type = F_WRLCK;
    stVerrou.l_whence = SEEK_SET;
    auto attente = std::chrono::milliseconds(1);
    while (::fcntl(fd.fd(), F_OFD_SETLK, &stVerrou) != 0) {
      if (errno != EAGAIN && errno != EACCES && errno != EINTR) return -1;
      if (Horloge::now() >= limite) return -1;
      std::this_thread::sleep_for(attente);
      if (attente < std::chrono::milliseconds(32)) attente *= 2;
    }
    struct stat stOuvert, stNom;
    if (::fstat(fd.fd(), &stOuvert) == 0 && ::stat(sChemin.c_str(), &stNom) == 0 &&
        stOuvert.st_dev == stNom.st_dev && stOuvert.st_ino == stNom.st_ino) {
      return fd.nLibere();
    }
    if (Horloge::now() >= limite) return -1;
  }
}

bool __bCopie(int fdSource, int fdCible) {
  char tampon[16384];
  off_t nPosition = 0;
  for (;;) {
    const ssize_t nLu = ::pread(fdSource, tampon, sizeof tampon, nPosition);
    if (nLu < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (nLu == 0) return true;
    for (ssize_t nEcrit = 0; nEcrit < nLu;) {
      const ssize_t n = ::write(fdCible, tampon + nEcrit, static_cast<std::size_t>(nLu - nEcrit));
      if (n < 0) {
        if (errno == EINTR) continue;
        return false;
      }
      nEcrit += n;
    }
    nPosition += nLu;
  }
}

// Runs the writer on the stream of fd, placed after the marker of a UTF-16
// file; then flushes the stream and the file to the disk. The stream
// closes fd.
template <class FEcrit>
bool __bEditeFlux(int fd, FEcrit&& ecrit) {
  FichierPtr pFichier(::fdopen(fd, "r+b"));
  if (pFichier == nullptr) {
    ::close(fd);
    return false;
  }
  std::rewind(pFichier.get());
  const bool bUnicode = bFichierUnicode(pFichier.get());
  bool bOk = ecrit(pFichier.get(), bUnicode);
  bOk = std::fflush(pFichier.get()) == 0 && bOk;
  bOk = ::fsync(::fileno(pFichier.get())) == 0 && bOk;
  return std::fclose(pFichier.release()) == 0 && bOk;
}

void __SynchroniseRepertoire(const std::string& sChemin) {
  const std::size_t nBarre = sChemin.rfind('/');
  const std::string sRepertoire = nBarre == std::string::npos ? "." : nBarre == 0 ? "/" : sChemin.substr(0, nBarre);
  CDescripteur fd(::open(sRepertoire.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.fd() >= 0) ::fsync(fd.fd());
}

// The write of one profile file: lock, private copy, edit, flush, rename.
template <class FEcrit>
bool __bEcritProfil(const std::string& sNom, FEcrit&& ecrit) {
  std::string sChemin = sNom;
  struct stat st;
  // A link is followed, so that the file it names is replaced, not the link.
  if (::lstat(sNom.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    if (char* pszReel = ::realpath(sNom.c_str(), nullptr)) {
      sChemin = pszReel;
      std::free(pszReel);
    }
  }
  const CDescripteur verrou(__nOuvreVerrouille(sChemin));
  if (verrou.fd() < 0 || ::fstat(verrou.fd(), &st) != 0) return false;

  // Under the lock no other writer stands between its temporary and its
  // rename: a temporary there is a killed writer's, which goes. One that
  // cannot go (another user's) leaves this write a name of its own.
  std::string sTemporaire = sChemin + kSuffixeTemporaireProfil;
  ::unlink(sTemporaire.c_str());
  int fdTemporaire = ::open(sTemporaire.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fdTemporaire < 0 && errno == EEXIST) {
    sTemporaire = sChemin + ".XXXXXX";
    fdTemporaire = ::mkostemp(sTemporaire.data(), O_CLOEXEC);
  }
  if (fdTemporaire < 0) {
    if (errno != EACCES && errno != EPERM) return false;
    // A directory closed to new files: the file is edited in place, still
    // under the lock.
    const int fdEdition = ::dup(verrou.fd());
    return fdEdition >= 0 && __bEditeFlux(fdEdition, ecrit);
  }
  struct STSupprime {
    const std::string& s;
    bool bGarde = false;
    ~STSupprime() {
      if (!bGarde) ::unlink(s.c_str());
    }
  } supprime{sTemporaire};
  {
    CDescripteur fd(fdTemporaire);
    if (!__bCopie(verrou.fd(), fd.fd()) || ::fchmod(fd.fd(), st.st_mode & 07777) != 0) return false;
    if (st.st_uid != ::geteuid() || st.st_gid != ::getegid()) {
      // Keeps the owner where the process may; otherwise the file becomes the process's own.
      const int nIgnore = ::fchown(fd.fd(), st.st_uid, st.st_gid);
      (void)nIgnore;
    }
    if (!__bEditeFlux(fd.nLibere(), ecrit)) return false;
  }
  if (::rename(sTemporaire.c_str(), sChemin.c_str()) != 0) return false;
  supprime.bGarde = true;
  __SynchroniseRepertoire(sChemin);
  return true;
}

template <class T>
unsigned __nGetPrivateProfileString(const T* pszSection, const T* pszCle, const T* pszDefaut, T* pszBuffer,
                                    unsigned nTaille, const T* pszFichier) {
  const int nTailleInt = pszBuffer != nullptr ? __nTailleInt(nTaille) : 0;
  if (nTailleInt > 0) pszBuffer[0] = 0;
  int n = 0;
  signed char bTrouve = 0;
  try {
    T szTravail[kTailleNomProfil];
    const T* pszNom = pszFichier;
    std::string sNom;
    if (__bResoutNom(&pszNom, szTravail) && __bNomSysteme(pszNom, sNom)) {
      if (FichierPtr pFichier{std::fopen(sNom.c_str(), "rbe")}) {
        n = __nLitFichier(pFichier.get(), pszSection, pszCle, pszBuffer, nTailleInt, bTrouve);
      }
    }
  } catch (const std::bad_alloc&) {
    n = 0;
    bTrouve = 0;
  }
  if (n != 0 || bTrouve) return static_cast<unsigned>(n);
  return __nCopieDefaut(pszDefaut, pszBuffer, nTailleInt);
}

}  // namespace

// ---- Building blocks ------------------------------------------------------------------

template <>
int __GetPrivateProfileString<char>(FILE* pFichier, const char* pszSection, const char* pszCle, char* pszBuffer,
                                    int nTaille, signed char& bTrouve) {
  return __nLit(pFichier, pszSection, pszCle, pszBuffer, nTaille, bTrouve);
}

template <>
int __GetPrivateProfileString<wchar_t>(FILE* pFichier, const wchar_t* pszSection, const wchar_t* pszCle,
                                       wchar_t* pszBuffer, int nTaille, signed char& bTrouve) {
  return __nLit(pFichier, pszSection, pszCle, pszBuffer, nTaille, bTrouve);
}

template <>
bool __WritePrivateProfileString<char, char>(FILE* pFichier, const char* pszSection, const char* pszCle,
                                             const char* pszValeur) {
  return __bEcrit(pFichier, pszSection, pszCle, pszValeur);
}

template <>
bool __WritePrivateProfileString<wchar_t, unsigned short>(FILE* pFichier, const wchar_t* pszSection,
                                                          const wchar_t* pszCle, const wchar_t* pszValeur) {
  return __bEcrit(pFichier, pszSection, pszCle, pszValeur);
}

bool __bWriteKey(FILE* pFichier, const char* pszCle, const char* pszValeur) {
  return pFichier != nullptr && (pszValeur == nullptr || pszCle != nullptr) && __bEcritCle(pFichier, pszCle, pszValeur);
}
bool __bWriteKey(FILE* pFichier, const wchar_t* pszCle, const wchar_t* pszValeur) {
  return pFichier != nullptr && (pszValeur == nullptr || pszCle != nullptr) && __bEcritCle(pFichier, pszCle, pszValeur);
}
bool __bWriteKey(FILE* pFichier, int nDebut, int nFin, const char* pszCle, const char* pszValeur) {
  return pFichier != nullptr &&
         __bRemplace<char>(pFichier, nDebut, nFin, false, nullptr, pszValeur != nullptr ? pszCle : nullptr, pszValeur);
}
bool __bWriteKey(FILE* pFichier, int nDebut, int nFin, const wchar_t* pszCle, const wchar_t* pszValeur) {
  return pFichier != nullptr && __bRemplace<wchar_t>(pFichier, nDebut, nFin, false, nullptr,
                                                     pszValeur != nullptr ? pszCle : nullptr, pszValeur);
}

bool __bWriteTextMemoire(FILE* pFichier, const char* pszTexte, int n) {
  return pFichier != nullptr && n >= 0 && (n == 0 || pszTexte != nullptr) &&
         __bEcritUnites(pFichier, pszTexte, static_cast<std::size_t>(n));
}
bool __bWriteTextMemoire(FILE* pFichier, const wchar_t* pszTexte, int n) {
  return pFichier != nullptr && n >= 0 && (n == 0 || pszTexte != nullptr) &&
         __bEcritUnites(pFichier, pszTexte, static_cast<std::size_t>(n));
}

template <>
int STRG_nGetChar<char, char>(FILE* pFichier) {
  const int c = std::getc(pFichier);
  return c == EOF ? -1 : static_cast<unsigned char>(c);
}

template <>
int STRG_nGetChar<wchar_t, wchar_t>(FILE* pFichier) {
  const wint_t c = std::fgetwc(pFichier);
  return c == WEOF ? -1 : static_cast<int>(c);
}

template <>
int STRG_nGetChar<wchar_t, unsigned short>(FILE* pFichier) {
  const int b0 = std::getc(pFichier);
  if (b0 == EOF) return -1;
  const int b1 = std::getc(pFichier);
  if (b1 == EOF) return -1;
  return b0 | (b1 << 8);
}

template <>
int STRG_nGetLine<char>(char** ppszLigne, int* pnCapacite, FILE* pFichier) {
  if (ppszLigne == nullptr || pnCapacite == nullptr) return -1;
  return __STRG_nGetLine<char, char>(*ppszLigne, *pnCapacite, pFichier);
}

template <>
int STRG_nGetLine<wchar_t>(wchar_t** ppszLigne, int* pnCapacite, FILE* pFichier) {
  if (ppszLigne == nullptr || pnCapacite == nullptr) return -1;
  return __STRG_nGetLine<wchar_t, unsigned short>(*ppszLigne, *pnCapacite, pFichier);
}

bool bFichierUnicode(FILE* pFichier) {
  if (pFichier == nullptr) return false;
  const long nPosition = std::ftell(pFichier);
  if (std::fseek(pFichier, 0, SEEK_SET) != 0) return false;
  const int b0 = std::getc(pFichier);
  const int b1 = b0 == EOF ? EOF : std::getc(pFichier);
  const bool bUnicode = b0 == 0xFF && b1 == 0xFE;
  if (!(bUnicode && nPosition == 0)) std::fseek(pFichier, nPosition > 0 ? nPosition : 0, SEEK_SET);
  return bUnicode;
}

bool __PrivateProfilePatchName(const wchar_t** ppszNom, wchar_t* pszTravail) {
  try {
    return __bResoutNom(ppszNom, pszTravail);
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool __PrivateProfilePatchName(const char** ppszNom, char* pszTravail) {
  try {
    return __bResoutNom(ppszNom, pszTravail);
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool bGetTLMCONFPath(wchar_t* pszChemin) {
  if (pszChemin == nullptr) return false;
  try {
    std::string sRepertoire;
    if (!__bRepertoireUtilisateur(sRepertoire)) return false;
    const std::wstring sChemin = plateforme::swUTF8VersWide((sRepertoire + kNomTLMCONF).c_str());
    if (sChemin.size() > kLongueurNomMax) return false;
    std::wmemcpy(pszChemin, sChemin.c_str(), sChemin.size() + 1);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

// ---- Windows profile functions ----------------------------------------------------------

void SetProfileHomeDirectory(const char* pszRepertoire) {
  std::string* pNouveau = pszRepertoire != nullptr ? new std::string(pszRepertoire) : nullptr;
  std::lock_guard<std::mutex> verrou(gclMutexRepertoire);
  delete gpsRepertoireImpose;
  gpsRepertoireImpose = pNouveau;
}

unsigned GetPrivateProfileStringW(const wchar_t* pszSection, const wchar_t* pszCle, const wchar_t* pszDefaut,
                                  wchar_t* pszBuffer, unsigned nTaille, const wchar_t* pszFichier) {
  return __nGetPrivateProfileString(pszSection, pszCle, pszDefaut, pszBuffer, nTaille, pszFichier);
}

unsigned GetPrivateProfileString(const wchar_t* pszSection, const wchar_t* pszCle, const wchar_t* pszDefaut,
                                 wchar_t* pszBuffer, unsigned nTaille, const wchar_t* pszFichier) {
  return __nGetPrivateProfileString(pszSection, pszCle, pszDefaut, pszBuffer, nTaille, pszFichier);
}

unsigned GetPrivateProfileStringA(const char* pszSection, const char* pszCle, const char* pszDefaut, char* pszBuffer,
                                  unsigned nTaille, const char* pszFichier) {
  return __nGetPrivateProfileString(pszSection, pszCle, pszDefaut, pszBuffer, nTaille, pszFichier);
}

int GetPrivateProfileInt(const wchar_t* pszSection, const wchar_t* pszCle, int nDefaut, const wchar_t* pszFichier) {
  wchar_t szDefaut[16];
  std::swprintf(szDefaut, 16, L"%d", nDefaut);
  wchar_t szValeur[20];
  GetPrivateProfileStringW(pszSection, pszCle, szDefaut, szValeur, 20, pszFichier);
  const long n = std::wcstol(szValeur, nullptr, 10);
  if (n > INT_MAX) return INT_MAX;
  if (n < INT_MIN) return INT_MIN;
  return static_cast<int>(n);
}

unsigned GetProfileString(const wchar_t* pszSection, const wchar_t* pszCle, const wchar_t* pszDefaut,
                          wchar_t* pszBuffer, unsigned nTaille) {
  wchar_t szChemin[kTailleNomProfil];
  if (!bGetTLMCONFPath(szChemin)) return __nCopieDefaut(pszDefaut, pszBuffer, pszBuffer ? __nTailleInt(nTaille) : 0);
  return GetPrivateProfileStringW(pszSection, pszCle, pszDefaut, pszBuffer, nTaille, szChemin);
}

int GetProfileInt(const wchar_t* pszSection, const wchar_t* pszCle, int nDefaut) {
  wchar_t szChemin[kTailleNomProfil];
  if (!bGetTLMCONFPath(szChemin)) return nDefaut;
  return GetPrivateProfileInt(pszSection, pszCle, nDefaut, szChemin);
}

bool WritePrivateProfileStringW(const wchar_t* pszSection, const wchar_t* pszCle, const wchar_t* pszValeur,
                                const wchar_t* pszFichier) {
  if (pszSection == nullptr || (pszCle != nullptr && *pszCle == 0)) return false;
  try {
    wchar_t szTravail[kTailleNomProfil];
    const wchar_t* pszNom = pszFichier;
    std::string sNom;
    if (!__bResoutNom(&pszNom, szTravail) || !__bNomSysteme(pszNom, sNom)) return false;
    return __bEcritProfil(sNom, [&](FILE* pFichier, bool bUnicode) {
      if (bUnicode) return __bEcrit(pFichier, pszSection, pszCle, pszValeur);
      const STTexte8 section(pszSection), cle(pszCle), valeur(pszValeur);
      return __bEcrit(pFichier, section.psz(), cle.psz(), valeur.psz());
    });
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool WritePrivateProfileString(const wchar_t* pszSection, const wchar_t* pszCle, const wchar_t* pszValeur,
                               const wchar_t* pszFichier) {
  return WritePrivateProfileStringW(pszSection, pszCle, pszValeur, pszFichier);
}

bool WritePrivateProfileStringA(const char* pszSection, const char* pszCle, const char* pszValeur,
                                const char* pszFichier) {
  if (pszSection == nullptr || (pszCle != nullptr && *pszCle == 0)) return false;
  try {
    char szTravail[kTailleNomProfil];
    const char* pszNom = pszFichier;
    std::string sNom;
    if (!__bResoutNom(&pszNom, szTravail) || !__bNomSysteme(pszNom, sNom)) return false;
    return __bEcritProfil(sNom, [&](FILE* pFichier, bool bUnicode) {
      if (!bUnicode) return __bEcrit(pFichier, pszSection, pszCle, pszValeur);
      const STTexteLarge section(pszSection), cle(pszCle), valeur(pszValeur);
      return __bEcrit(pFichier, section.psz(), cle.psz(), valeur.psz());
    });
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool WriteProfileString(const wchar_t* pszSection, const wchar_t* pszCle, const wchar_t* pszValeur) {
  wchar_t szChemin[kTailleNomProfil];
  if (!bGetTLMCONFPath(szChemin)) return false;
  return WritePrivateProfileStringW(pszSection, pszCle, pszValeur, szChemin);
}

}  // namespace vj
