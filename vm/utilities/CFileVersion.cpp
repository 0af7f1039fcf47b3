/*
 * Finds a block of key and value texts between two marks in a file, copies it to the heap and
 * looks values up in the copy. A load maps the file, searches the mapped bytes and lets the
 * mapping go once the block is copied. Each load begins by dropping the previous copy, so a failed
 * one leaves the object empty. Lookups narrow the key to bytes, walk the copy and return a pointer
 * into it, which the string form then widens.
 */
#include "vm/utilities/CFileVersion.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "util/platform/WinUtf8.h"
#include "util/strings/Windows1252.h"

namespace vj {

namespace {

// The marks are put together at run time, so that the only whole copy of
// them in a library is its own block: the scan of a library never stops at
// the text of its own search.
const std::string& sMarque(bool bDebut) {
  // Built once, on the first call, and kept until the program ends, so the c_str() pointers handed
  // out by the mark getters stay valid.
  static const std::string sDebut = std::string("VersionInfoMark") + "Start";
  static const std::string sFin = std::string("VersionInfoMark") + "End";
  return bDebut ? sDebut : sFin;
}

// A read-only mapping of a whole file, released on every path.
class CProjection {
 public:
  // Any failure leaves m_p null, which is the one sign the caller tests.
  explicit CProjection(const wchar_t* pszChemin) {
    std::string sChemin;
    if (pszChemin == nullptr || !plateforme::bWideVersUTF8(pszChemin, sChemin)) return;
    const int fd = ::open(sChemin.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    struct stat st {};
    // An empty file cannot be mapped, and the size is held to the int range because _memstr takes
    // its length as an int.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 &&
        static_cast<unsigned long long>(st.st_size) <= 0x7FFFFFFFull) {
      // The mapping outlives the descriptor, which can therefore be closed right after.
      void* p = ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
      if (p != MAP_FAILED) {
        m_p = static_cast<const unsigned char*>(p);
        m_n = static_cast<std::size_t>(st.st_size);
      }
    }
    ::close(fd);
  }
  ~CProjection() {
    if (m_p != nullptr) ::munmap(const_cast<unsigned char*>(m_p), m_n);
  }
  // A copy would unmap the same pages a second time.
  CProjection(const CProjection&) = delete;
  CProjection& operator=(const CProjection&) = delete;

  const unsigned char* m_p = nullptr;
  std::size_t m_n = 0;
};

}  // namespace

CFileVersion::~CFileVersion() { __Libere(); }

void CFileVersion::__Libere() {
  std::free(m_pbyData);
  m_pbyData = nullptr;
  m_nTaille = 0;
}

const unsigned char* CFileVersion::_memstr(const unsigned char* pby, int n, const char* pszMotif) {
  // A negative length must be stopped here: cast to size_t it would become a huge one.
  if (pby == nullptr || pszMotif == nullptr || n < 0) return nullptr;
  const std::size_t nMotif = std::strlen(pszMotif);
  if (nMotif == 0) return pby;
  return static_cast<const unsigned char*>(::memmem(pby, static_cast<std::size_t>(n), pszMotif, nMotif));
}

const char* CFileVersion::s_pszMarqueDebut() { return sMarque(true).c_str(); }
const char* CFileVersion::s_pszMarqueFin() { return sMarque(false).c_str(); }

bool CFileVersion::bLoad(const wchar_t* pszChemin) { return _bLoad(pszChemin, s_pszMarqueDebut(), s_pszMarqueFin()); }

bool CFileVersion::_bLoad(const wchar_t* pszChemin, const char* pszMarqueDebut, const char* pszMarqueFin) {
  __Libere();
  // The mapping must last through the call below, which reads from it and keeps only its own heap
  // copy.
  const CProjection cl(pszChemin);
  if (cl.m_p == nullptr) return false;
  return _bLoadOctets(cl.m_p, cl.m_n, pszMarqueDebut, pszMarqueFin);
}

bool CFileVersion::_bLoadOctets(const unsigned char* pby, std::size_t n, const char* pszMarqueDebut,
                                const char* pszMarqueFin) {
  __Libere();
  if (pby == nullptr || pszMarqueDebut == nullptr || pszMarqueFin == nullptr || n > 0x7FFFFFFFu) return false;
  const unsigned char* const pFin = pby + n;
  const std::size_t nDebut = std::strlen(pszMarqueDebut) + 1;  // the mark and its zero byte
  const unsigned char* pRecherche = pby;
  for (;;) {
    const unsigned char* pMarque = _memstr(pRecherche, static_cast<int>(pFin - pRecherche), pszMarqueDebut);
    // The mark may be the very last bytes of the input; without room for its zero byte, pBloc
    // would pass the end.
    if (pMarque == nullptr || static_cast<std::size_t>(pFin - pMarque) < nDebut) return false;
    const unsigned char* pBloc = pMarque + nDebut;
    const unsigned char* pFinBloc = _memstr(pBloc, static_cast<int>(pFin - pBloc), pszMarqueFin);
    // With no end mark after this start mark, a later start mark could not have one either, so the
    // search ends.
    if (pFinBloc == nullptr) return false;
    const std::size_t nBloc = static_cast<std::size_t>(pFinBloc - pBloc);
    // Two marks with 10 bytes between them give nBloc = 10, under the minimum of 35. The search
    // resumes just behind the start mark, so it moves forward on each pass.
    if (nBloc < kTAILLE_MINIMALE) {
      pRecherche = pBloc;
      continue;
    }
    m_pbyData = static_cast<unsigned char*>(std::malloc(nBloc));
    if (m_pbyData == nullptr) return false;
    std::memcpy(m_pbyData, pBloc, nBloc);
    m_nTaille = static_cast<u32>(nBloc);
    return true;
  }
}

bool CFileVersion::__bGetValue(const char* pszCle, void** ppValeur, unsigned int* pnLongueur) const {
  if (pszCle == nullptr || m_pbyData == nullptr) return false;
  const char* const p = reinterpret_cast<const char*>(m_pbyData);
  for (u32 o = 0; o < m_nTaille; ++o) {
    const std::size_t nTexte = ::strnlen(p + o, m_nTaille - o);
    // This test also guarantees the terminator that strcasecmp needs below.
    if (nTexte == m_nTaille - o) return false;  // no terminator up to the end: no text starts here or after
    if (::strcasecmp(p + o, pszCle) != 0) continue;
    // Take the six bytes K, 0, v, 1, 0, 0 and the key "k": the match is at o = 0 with nTexte = 1,
    // so the value starts at 2 and its length is 2.
    const u32 oValeur = o + static_cast<u32>(nTexte) + 1;
    const std::size_t nValeur = oValeur < m_nTaille ? ::strnlen(p + oValeur, m_nTaille - oValeur) : 0;
    if (oValeur >= m_nTaille || nValeur == m_nTaille - oValeur) return false;  // a value cut by the end
    // The address lies inside the copy: it is valid until the next load or the destruction of this
    // object, and the caller must not free it.
    if (ppValeur != nullptr) *ppValeur = const_cast<char*>(p + oValeur);
    if (pnLongueur != nullptr) *pnLongueur = static_cast<unsigned int>(nValeur);
    return true;
  }
  return false;
}

bool CFileVersion::bGetBinaryValue(const wchar_t* pszCle, void** ppValeur, unsigned int* pnLongueur) const {
  if (pszCle == nullptr) return false;
  std::string sCle;
  // The lookup compares bytes, so the key is first brought to Windows-1252.
  for (const wchar_t* pc = pszCle; *pc != 0; ++pc) sCle += STR_ToCP1252(*pc, '?', nullptr);
  return __bGetValue(sCle.c_str(), ppValeur, pnLongueur);
}

// When the key is not found, clValeur is left untouched.
bool CFileVersion::bGetStringValue(const wchar_t* pszCle, CXYString<wchar_t>& clValeur) const {
  void* p = nullptr;
  unsigned int n = 0;
  if (!bGetBinaryValue(pszCle, &p, &n)) return false;
  std::wstring s;
  s.reserve(n);
  for (unsigned int i = 0; i < n; ++i) s += STR_FromCP1252(static_cast<const char*>(p)[i]);
  return clValeur.nAffecteConversion(s.c_str(), static_cast<int>(s.size())) == 0;
}

}  // namespace vj
