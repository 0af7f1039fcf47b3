#include "util/files/CDiskFileChemins.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "util/files/CheminsInternes.h"
#include "util/platform/WinEnvironment.h"
#include "util/platform/WinUtf8.h"
#include "util/strings/CTString.h"

namespace vj {

namespace chemins {

std::wstring sAvecSlashes(const wchar_t* psz) {
  std::wstring s(psz != nullptr ? psz : L"");
  for (wchar_t& c : s) {
    if (c == L'\\') c = L'/';
  }
  return s;
}

void SansEspacesFinaux(std::wstring& s) {
  while (!s.empty() && s.back() == L' ') s.pop_back();
}

void SansSlashesFinaux(std::wstring& s) {
  while (!s.empty() && s.back() == L'/') s.pop_back();
}

bool bCopieBornee(wchar_t* out, const std::wstring& s) {
  if (s.size() > static_cast<std::size_t>(CDiskFileChemins::kLongueurCheminMax)) return false;
  std::wmemcpy(out, s.c_str(), s.size() + 1);
  return true;
}

void CopieCoupee(wchar_t* out, const wchar_t* psz, std::size_t n, std::size_t nMax) {
  if (n > nMax) n = nMax;
  std::wmemmove(out, psz, n);
  out[n] = L'\0';
}

CCheminUTF8::CCheminUTF8(const wchar_t* psz) {
  if (psz == nullptr) {
    m_nErreur = EFAULT;
    return;
  }
  std::size_t nOctets = 0;
  for (const wchar_t* p = psz; *p != L'\0'; ++p) {
    const u32 c = static_cast<u32>(*p);
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
      m_nErreur = EILSEQ;
      return;
    }
    nOctets += c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
  }
  char* q = m_sz;
  if (nOctets >= sizeof(m_sz)) {
    m_s.resize(nOctets);
    q = m_s.data();
  }
  m_p = q;
  for (const wchar_t* p = psz; *p != L'\0'; ++p) {
    u32 c = static_cast<u32>(*p);
    if (c == L'\\') c = L'/';
    if (c < 0x80) {
      *q++ = static_cast<char>(c);
    } else if (c < 0x800) {
      *q++ = static_cast<char>(0xC0 | (c >> 6));
      *q++ = static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      *q++ = static_cast<char>(0xE0 | (c >> 12));
      *q++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      *q++ = static_cast<char>(0x80 | (c & 0x3F));
    } else {
      *q++ = static_cast<char>(0xF0 | (c >> 18));
      *q++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      *q++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      *q++ = static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  *q = '\0';
}

bool CCheminUTF8::bValide() const {
  if (m_nErreur != 0) errno = m_nErreur;
  return m_nErreur == 0;
}

bool bHomeUtilisateur(std::string& out) {
  long nTaille = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  if (nTaille < 1024) nTaille = 1024;
  std::vector<char> tampon(static_cast<std::size_t>(nTaille));
  for (;;) {
    struct passwd pw {};
    struct passwd* pResultat = nullptr;
    const int n = ::getpwuid_r(::getuid(), &pw, tampon.data(), tampon.size(), &pResultat);
    if (n == ERANGE && tampon.size() < (1u << 20)) {
      tampon.resize(tampon.size() * 2);
      continue;
    }
    if (n != 0 || pResultat == nullptr || pw.pw_dir == nullptr) return false;
    out = pw.pw_dir;
    return true;
  }
}

std::string sRepertoireMaison() {
  if (const char* psz = std::getenv("HOME")) return psz;
  std::string s;
  if (bHomeUtilisateur(s)) return s;
  return ".";
}

// The directory part of a path with slashes: up to and including its last
// slash (empty without one).
std::wstring sRepertoireDe(const std::wstring& s) {
  const std::size_t n = s.rfind(L'/');
  return n == std::wstring::npos ? std::wstring() : s.substr(0, n + 1);
}

}  // namespace chemins

namespace {

bool __bSeparateur(wchar_t c) { return c == L'/' || c == L'\\'; }

template <typename T>
T* __pszRemplace(T* psz, T cDe, T cVers) {
  if (psz == nullptr) return nullptr;
  for (T* p = psz; *p != 0; ++p) {
    if (*p == cDe) *p = cVers;
  }
  return psz;
}

wchar_t* __pszRemplace(CXYString<wchar_t>& cl, wchar_t cDe, wchar_t cVers) {
  if (cl.bEstVide()) return nullptr;
  const int n = cl.nGetLongueur();
  if (std::wmemchr(cl.pszGet(), cDe, static_cast<std::size_t>(n)) == nullptr) return cl.pszGetBuffer();
  if (cl.__nPrepareModification(n, 0) != STRMEM_OK) throw std::bad_alloc();
  return __pszRemplace(cl.pszGetBuffer(), cDe, cVers);
}

// Index of the extension's dot in s (from the last separator on), or npos.
std::size_t __nPointExtension(const std::wstring& s) {
  const std::size_t nSep = s.find_last_of(L"/\\");
  const std::size_t nDebut = nSep == std::wstring::npos ? 0 : nSep + 1;
  const std::size_t nPoint = s.rfind(L'.');
  return nPoint != std::wstring::npos && nPoint >= nDebut ? nPoint : std::wstring::npos;
}

// Removes "/../" with the segment before it, first occurrence first, then
// each "/./": the normalisation of a full path.
void __NormaliseCheminComplet(std::wstring& s) {
  for (;;) {
    const std::size_t p = s.find(L"/../");
    if (p == std::wstring::npos) break;
    if (p == 0) {
      s.erase(0, 3);  // "/../x" -> "/x"
      continue;
    }
    const std::size_t q = s.rfind(L'/', p - 1);
    if (q == std::wstring::npos) {
      s.erase(0, p + 4);
    } else {
      s.erase(q + 1, p + 4 - (q + 1));
    }
  }
  for (std::size_t p; (p = s.find(L"/./")) != std::wstring::npos;) s.erase(p, 2);
}

}  // namespace

char* CDiskFileChemins::pszBackSlash2Slash(char* psz) { return __pszRemplace(psz, '\\', '/'); }
wchar_t* CDiskFileChemins::pszBackSlash2Slash(wchar_t* psz) { return __pszRemplace(psz, L'\\', L'/'); }
char* CDiskFileChemins::pszSlash2BackSlash(char* psz) { return __pszRemplace(psz, '/', '\\'); }
wchar_t* CDiskFileChemins::pszSlash2BackSlash(wchar_t* psz) { return __pszRemplace(psz, L'/', L'\\'); }
wchar_t* CDiskFileChemins::pszBackSlash2Slash(CXYString<wchar_t>& cl) { return __pszRemplace(cl, L'\\', L'/'); }
wchar_t* CDiskFileChemins::pszSlash2BackSlash(CXYString<wchar_t>& cl) { return __pszRemplace(cl, L'/', L'\\'); }

wchar_t* CDiskFileChemins::pszBackSlash2Slash(CTString& cl) {
  return cl.bEstVide() ? nullptr : __pszRemplace(cl.pszGet(), L'\\', L'/');
}

wchar_t* CDiskFileChemins::pszSlash2BackSlash(CTString& cl) {
  return cl.bEstVide() ? nullptr : __pszRemplace(cl.pszGet(), L'/', L'\\');
}

void CDiskFileChemins::DirectoryWithEndSlash(CTString& cl) {
  pszBackSlash2Slash(cl);
  const long n = cl.nTaille();
  if (n > 0 && cl.cGetChar(n - 1) != L'/') cl.Add(L'/');
}

void CDiskFileChemins::DirectoryWithoutEndSlash(CTString& cl) {
  pszBackSlash2Slash(cl);
  const long n = cl.nTaille();
  if (n > 0 && cl.cGetChar(n - 1) == L'/') cl.Tronque(n - 1);
}

void CDiskFileChemins::GetHomeDir(CTString* out) {
  if (out == nullptr) return;
  // The 8-bit text read as Windows-1252 (CTString's 8-bit form).
  *out = CTString(chemins::sRepertoireMaison().c_str());
}

const wchar_t* CDiskFileChemins::pszGetPtrToFileName(const wchar_t* psz) {
  if (psz == nullptr) return nullptr;
  const wchar_t* p = psz;
  if (p[0] != L'\0' && p[1] == L':') p += 2;
  const wchar_t* pNom = p;
  for (; *p != L'\0'; ++p) {
    if (__bSeparateur(*p)) pNom = p + 1;
  }
  return pNom;
}

const wchar_t* CDiskFileChemins::pszGetPtrToExtension(const wchar_t* psz) {
  if (psz == nullptr || psz[0] == L'\0') return psz;
  const wchar_t* pPoint = nullptr;
  const wchar_t* p = psz;
  for (; *p != L'\0'; ++p) {
    if (__bSeparateur(*p)) {
      pPoint = nullptr;
    } else if (*p == L'.') {
      pPoint = p;
    }
  }
  return pPoint != nullptr ? pPoint : p;
}

void CDiskFileChemins::DelExtension(wchar_t* psz) {
  if (psz == nullptr) return;
  pszBackSlash2Slash(psz);
  *pszGetPtrToExtension(psz) = L'\0';
}

void CDiskFileChemins::DelExtension(CXYString<wchar_t>& cl) {
  const std::wstring s(cl.pszGet());
  const std::size_t nSlash = s.rfind(L'/');
  const std::size_t nPoint = s.rfind(L'.');
  if (nPoint == std::wstring::npos || (nSlash != std::wstring::npos && nPoint < nSlash)) return;
  if (nPoint == 0) {
    cl.Vide();
    return;
  }
  if (cl.Supprime(static_cast<int>(nPoint), static_cast<int>(s.size() - nPoint)) != STRMEM_OK) throw std::bad_alloc();
}

void CDiskFileChemins::ChangeExtension(wchar_t* path, unsigned size, const wchar_t* ext) {
  if (path == nullptr || size == 0) return;
  pszBackSlash2Slash(path);
  const std::wstring sExt = chemins::sAvecSlashes(ext);
  const bool bPointExt = !sExt.empty() && sExt[0] == L'.';
  std::size_t n = std::wcslen(path);
  std::size_t nPos;  // where ext goes
  const wchar_t* pPoint = nullptr;
  for (std::size_t i = n; i > 0 && path[i - 1] != L'/'; --i) {
    if (path[i - 1] == L'.') {
      pPoint = path + i - 1;
      break;
    }
  }
  if (pPoint != nullptr) {
    nPos = static_cast<std::size_t>(pPoint - path) + (bPointExt ? 0 : 1);
  } else {
    if (!bPointExt) {
      if (n + 1 >= size) return;
      path[n++] = L'.';
      path[n] = L'\0';
    }
    nPos = n;
  }
  std::size_t i = 0;
  while (i < sExt.size() && nPos + 1 < size) path[nPos++] = sExt[i++];
  if (nPos < size) path[nPos] = L'\0';
}

void CDiskFileChemins::ChangeExtension(CXYString<wchar_t>& cl, const wchar_t* ext) {
  const wchar_t* pszExt = ext != nullptr ? ext : L"";
  const bool bPointExt = pszExt[0] == L'.';
  const std::wstring s(cl.pszGet());
  const std::size_t nPoint = __nPointExtension(s);
  int nRet;
  if (nPoint == std::wstring::npos) {
    nRet = bPointExt ? cl.nConcat(pszExt, static_cast<int>(std::wcslen(pszExt)))
                     : cl.__nConcatMultiple(2, L".", pszExt);
  } else {
    const std::size_t nDe = nPoint + (bPointExt ? 0 : 1);
    if (nDe >= s.size()) {
      // A name ending with its dot: the extension follows it.
      nRet = cl.nConcat(pszExt, static_cast<int>(std::wcslen(pszExt)));
    } else {
      nRet = cl.Remplace(static_cast<int>(nDe), static_cast<int>(s.size() - nDe), pszExt, -1);
    }
  }
  if (nRet != STRMEM_OK) throw std::bad_alloc();
}

void CDiskFileChemins::DirectoryWithEndSlash(wchar_t* psz) {
  if (psz == nullptr) return;
  pszBackSlash2Slash(psz);
  const std::size_t n = std::wcslen(psz);
  if (n > 0 && psz[n - 1] != L'/') {
    psz[n] = L'/';
    psz[n + 1] = L'\0';
  }
}

void CDiskFileChemins::DirectoryWithEndSlash(char* psz) {
  if (psz == nullptr) return;
  pszBackSlash2Slash(psz);
  const std::size_t n = std::strlen(psz);
  if (n > 0 && psz[n - 1] != '/') {
    psz[n] = '/';
    psz[n + 1] = '\0';
  }
}

void CDiskFileChemins::DirectoryWithEndSlash(CXYString<wchar_t>& cl) {
  pszBackSlash2Slash(cl);
  const int n = cl.nGetLongueur();
  if (n > 0 && cl.pszGet()[n - 1] != L'/' && cl.nConcat(L"/", 1) != STRMEM_OK) throw std::bad_alloc();
}

void CDiskFileChemins::DirectoryWithoutEndSlash(wchar_t* psz) {
  if (psz == nullptr) return;
  pszBackSlash2Slash(psz);
  std::size_t n = std::wcslen(psz);
  while (n > 0 && psz[n - 1] == L'/') psz[--n] = L'\0';
}

void CDiskFileChemins::DirectoryWithoutEndSlash(CXYString<wchar_t>& cl) {
  pszBackSlash2Slash(cl);
  const int n = cl.nGetLongueur();
  if (n > 0 && cl.pszGet()[n - 1] == L'/') cl.Tronque(n - 1);
}

void CDiskFileChemins::PrefixeCurrentDirectory(wchar_t* psz) {
  if (psz == nullptr) return;
  const std::size_t n = std::wcslen(psz);
  std::wmemmove(psz + 2, psz, n + 1);
  psz[0] = L'.';
  psz[1] = L'/';
}

bool CDiskFileChemins::bIsRelativePath(const wchar_t* psz) { return psz != nullptr && psz[0] == L'.'; }

bool CDiskFileChemins::bIsRelativeFileName(const wchar_t* psz) {
  return psz == nullptr || psz[0] == L'\0' || !__bSeparateur(psz[0]);
}

bool CDiskFileChemins::bIsRelativeFileName_WIN32(const wchar_t* psz) {
  if (psz == nullptr || psz[0] == L'\0') return true;
  if (psz[0] == L'\\') return false;
  const wchar_t cMin = psz[0] | 0x20;
  if (cMin >= L'a' && cMin <= L'z' && psz[1] == L':') return false;  // a drive letter
  return psz[std::wcslen(psz) - 1] != L':';
}

bool CDiskFileChemins::bUNCName(const wchar_t* psz) {
  return psz != nullptr && psz[0] == L'\\' && psz[1] == L'\\' && std::wcschr(psz + 2, L'\\') != nullptr;
}

bool CDiskFileChemins::bUNCNameA(const char* psz) {
  return psz != nullptr && psz[0] == '\\' && psz[1] == '\\' && std::strchr(psz + 2, '\\') != nullptr;
}

bool CDiskFileChemins::bValidName(const wchar_t* psz) {
  return psz != nullptr && std::wcspbrk(psz, L"\\/:*?\"<>|") == nullptr;
}

bool CDiskFileChemins::bValidFullName(const wchar_t* psz) {
  return psz != nullptr && std::wcspbrk(psz, L"*?\"<>|") == nullptr;
}

bool CDiskFileChemins::_bFiltreFileName(const wchar_t* name, const wchar_t* mask) {
  if (name == nullptr || mask == nullptr || mask[0] == L'\0') return false;
  const wchar_t* n = name;
  const wchar_t* m = mask;
  const wchar_t* pReprisMasque = nullptr;  // the mask character after the last star
  const wchar_t* pReprisNom = nullptr;     // where the name resumes on a mismatch
  while (*n != L'\0' && *m != L'\0') {
    if (*m == L'?') {
      ++n;
      ++m;
    } else if (*m == L'*') {
      while (*m == L'*') ++m;
      if (*m == L'\0') return true;
      while (*n != L'\0' && *n != *m) ++n;
      if (*n == L'\0') break;
      pReprisMasque = m;
      pReprisNom = n + 1;
    } else if (*m == *n) {
      ++n;
      if (m[1] == L'\0') {
        if (*n == L'\0') return true;
        m = pReprisMasque != nullptr ? pReprisMasque : m + 1;
      } else {
        ++m;
      }
    } else {
      if (pReprisMasque == nullptr) return false;
      n = pReprisNom++;
      m = pReprisMasque;
    }
  }
  while (*m == L'*') ++m;
  return *m == L'\0' && *n == L'\0';
}

bool CDiskFileChemins::bIsAVirtualDirectory(const wchar_t* name) {
  return name != nullptr && name[0] == L'.' && (name[1] == L'\0' || (name[1] == L'.' && name[2] == L'\0'));
}

void CDiskFileChemins::StandardizeFileName(wchar_t* out, const wchar_t* path) {
  if (out == nullptr) return;
  if (path != nullptr) chemins::CopieCoupee(out, path, std::wcslen(path), kLongueurCheminMax);
  pszBackSlash2Slash(out);
  std::size_t n = std::wcslen(out);
  while (n > 0 && out[n - 1] == L' ') out[--n] = L'\0';
}

void CDiskFileChemins::MakePath(wchar_t* out, const wchar_t* dir, const wchar_t* name, const wchar_t* ext) {
  if (out == nullptr) return;
  const std::wstring sDir = chemins::sAvecSlashes(dir);
  const std::wstring sNom = chemins::sAvecSlashes(name);
  const std::wstring sExt = chemins::sAvecSlashes(ext);
  std::vector<wchar_t> tampon(sDir.size() + sNom.size() + sExt.size() + 3);
  makepath(tampon.data(), nullptr, sDir.c_str(), sNom.c_str(), sExt.c_str());
  chemins::CopieCoupee(out, tampon.data(), std::wcslen(tampon.data()), kLongueurCheminMax);
}

template <typename T>
void CDiskFileChemins::__SplitPath(const T* path, T* dir, T* name, T* ext) {
  std::basic_string<T> s(path != nullptr ? path : std::basic_string<T>());
  for (T& c : s) {
    if (c == T('\\')) c = T('/');
  }
  const std::size_t nSlash = s.rfind(T('/'));
  const std::size_t nNom = nSlash == std::basic_string<T>::npos ? 0 : nSlash + 1;
  std::size_t nPoint = s.rfind(T('.'));
  if (nPoint == std::basic_string<T>::npos || nPoint < nNom) nPoint = s.size();
  auto copie = [](T* out, const T* p, std::size_t n) {
    if (out == nullptr) return;
    if (n > static_cast<std::size_t>(kLongueurCheminMax)) n = kLongueurCheminMax;
    std::memcpy(out, p, n * sizeof(T));
    out[n] = T(0);
  };
  copie(dir, s.c_str(), nNom);
  copie(name, s.c_str() + nNom, nPoint - nNom);
  copie(ext, s.c_str() + nPoint, s.size() - nPoint);
}

template <typename T>
void CDiskFileChemins::__SplitPath(const T* path, T* dir, T* nameAndExt) {
  std::basic_string<T> s(path != nullptr ? path : std::basic_string<T>());
  for (T& c : s) {
    if (c == T('\\')) c = T('/');
  }
  const std::size_t nSlash = s.rfind(T('/'));
  const std::size_t nNom = nSlash == std::basic_string<T>::npos ? 0 : nSlash + 1;
  auto copie = [](T* out, const T* p, std::size_t n) {
    if (out == nullptr) return;
    if (n > static_cast<std::size_t>(kLongueurCheminMax)) n = kLongueurCheminMax;
    std::memcpy(out, p, n * sizeof(T));
    out[n] = T(0);
  };
  copie(dir, s.c_str(), nNom);
  copie(nameAndExt, s.c_str() + nNom, s.size() - nNom);
}

template void CDiskFileChemins::__SplitPath<wchar_t>(const wchar_t*, wchar_t*, wchar_t*, wchar_t*);
template void CDiskFileChemins::__SplitPath<wchar_t>(const wchar_t*, wchar_t*, wchar_t*);
template void CDiskFileChemins::__SplitPath<char>(const char*, char*, char*, char*);
template void CDiskFileChemins::__SplitPath<char>(const char*, char*, char*);

unsigned CDiskFileChemins::GetFullPathName(const wchar_t* path, unsigned size, wchar_t* out, wchar_t** /*unused*/) {
  std::wstring s = chemins::sAvecSlashes(path);
  std::wstring sComplet;
  if (!s.empty() && s[0] == L'~') {
    std::string sHome;
    if (!chemins::bHomeUtilisateur(sHome)) sHome.clear();
    const std::wstring sMaison = plateforme::swUTF8VersWide(sHome.c_str());
    const std::size_t nSomme = sMaison.size() + s.size() + 3;
    if (nSomme > size) return static_cast<unsigned>(nSomme);
    sComplet = sMaison + s.substr(1);
  } else if (!s.empty() && s[0] == L'/') {
    if (s.size() >= size) return static_cast<unsigned>(s.size() + 1);
    sComplet = s;
  } else if (s.empty()) {
    return 0;
  } else {
    std::string sCourant(size, '\0');
    if (size == 0 || ::getcwd(sCourant.data(), size) == nullptr) {
      return errno == ERANGE || size == 0 ? 2 * size : 0;
    }
    const std::wstring sRep = plateforme::swUTF8VersWide(sCourant.c_str());
    const std::size_t nSomme = sRep.size() + s.size() + 2;
    if (nSomme > size) return static_cast<unsigned>(nSomme);
    sComplet = sRep + L"/" + s;
  }
  __NormaliseCheminComplet(sComplet);
  std::wmemcpy(out, sComplet.c_str(), sComplet.size() + 1);
  return static_cast<unsigned>(sComplet.size());
}

bool CDiskFileChemins::bStandardizeExistingFileName(wchar_t* out, unsigned size, const wchar_t* path) {
  const unsigned n = GetFullPathName(path, size, out, nullptr);
  return n != 0 && n < size;
}

bool CDiskFileChemins::bGetLongPathName(wchar_t* out, unsigned size, const wchar_t* path) {
  if (out == nullptr || size == 0) return true;
  const wchar_t* psz = path != nullptr ? path : L"";
  chemins::CopieCoupee(out, psz, std::wcslen(psz), size - 1);
  return true;
}

void CDiskFileChemins::SimplifyPath(wchar_t* psz) {
  if (psz == nullptr) return;
  std::wstring s(psz);
  for (std::size_t p = 0; (p = s.find(L"/./", p)) != std::wstring::npos;) s.erase(p, 2);
  std::size_t nDepuis = 0;
  for (;;) {
    const std::size_t p = s.find(L"/../", nDepuis);
    if (p == std::wstring::npos) break;
    const std::size_t q = p == 0 ? std::wstring::npos : s.rfind(L'/', p - 1);
    if (q == std::wstring::npos || s.compare(q + 1, p - q - 1, L"..") == 0) {
      nDepuis = p + 3;
      continue;
    }
    s.erase(q + 1, p + 4 - (q + 1));
    nDepuis = q;
  }
  std::wmemcpy(psz, s.c_str(), s.size() + 1);
}

bool CDiskFileChemins::bRelativeToFullPath(wchar_t* out, const wchar_t* rel, const wchar_t* base, signed char mode) {
  if (out == nullptr) return false;
  std::wstring sRel = chemins::sAvecSlashes(rel);
  std::wstring sBase = chemins::sAvecSlashes(base);
  if (sRel == L".") return chemins::bCopieBornee(out, sBase);
  if (mode == 0 && (sRel.empty() || sRel[0] != L'.')) return chemins::bCopieBornee(out, sRel);
  if (mode == 1 && !sRel.empty() && sRel[0] == L'/') return chemins::bCopieBornee(out, sRel);
  if (sBase.size() > static_cast<std::size_t>(kLongueurCheminMax - 1)) sBase.resize(kLongueurCheminMax - 1);
  std::wstring sResultat;
  if (sRel.compare(0, 2, L"./") == 0) {
    chemins::SansSlashesFinaux(sBase);
    sResultat = sBase + sRel.substr(1);
  } else {
    while (sRel.compare(0, 3, L"../") == 0) {
      chemins::SansSlashesFinaux(sBase);
      sBase = chemins::sRepertoireDe(sBase);
      sRel.erase(0, 3);
    }
    if (sBase.empty() || sBase.back() != L'/') sBase.push_back(L'/');
    sResultat = sBase + sRel;
  }
  return chemins::bCopieBornee(out, sResultat);
}

bool CDiskFileChemins::bPathRelativePathTo(wchar_t* out, const wchar_t* target, const wchar_t* base,
                                           signed char strict) {
  if (out == nullptr) return false;
  std::wstring sCible = chemins::sAvecSlashes(target);
  std::wstring sBase = chemins::sAvecSlashes(base);
  if (sBase.empty()) return chemins::bCopieBornee(out, sCible);
  chemins::SansEspacesFinaux(sCible);
  chemins::SansEspacesFinaux(sBase);
  if (sBase.empty() || sBase.back() != L'/') sBase.push_back(L'/');
  for (int nNiveau = 0;; ++nNiveau) {
    if (sCible.compare(0, sBase.size(), sBase) == 0) {
      std::wstring sResultat;
      if (nNiveau == 0) {
        sResultat = L"./";
      } else {
        for (int i = 0; i < nNiveau; ++i) sResultat += L"../";
      }
      sResultat += sCible.substr(sBase.size());
      return chemins::bCopieBornee(out, sResultat);
    }
    chemins::SansSlashesFinaux(sBase);
    sBase = chemins::sRepertoireDe(sBase);
    if (strict && sBase.empty()) return false;
  }
}

bool CDiskFileChemins::bSameFileName(const wchar_t* a, const wchar_t* b) {
  std::wstring sA = chemins::sAvecSlashes(a);
  std::wstring sB = chemins::sAvecSlashes(b);
  chemins::SansEspacesFinaux(sA);
  chemins::SansEspacesFinaux(sB);
  return sA == sB;
}

namespace {

void __SansUnSlashFinal(std::wstring& s) {
  if (!s.empty() && s.back() == L'/') s.pop_back();
}

std::wstring __sCoteComparaison(const wchar_t* psz, bool bComplet) {
  std::wstring s = chemins::sAvecSlashes(psz);
  chemins::SansEspacesFinaux(s);
  if (bComplet) {
    wchar_t sz[CDiskFileChemins::kTailleChemin];
    const unsigned n = CDiskFileChemins::GetFullPathName(psz, CDiskFileChemins::kTailleChemin, sz, nullptr);
    if (n != 0 && n < static_cast<unsigned>(CDiskFileChemins::kTailleChemin)) s = sz;
  }
  __SansUnSlashFinal(s);
  return s;
}

}  // namespace

bool CDiskFileChemins::bSameDirectoryName(const wchar_t* a, const wchar_t* b) {
  return __sCoteComparaison(a, false) == __sCoteComparaison(b, false);
}

bool CDiskFileChemins::bSameDirectoryNameEx(const wchar_t* a, signed char fullA, const wchar_t* b, signed char fullB) {
  return __sCoteComparaison(a, fullA != 0) == __sCoteComparaison(b, fullB != 0);
}

bool CDiskFileChemins::Unix_gethomedir(wchar_t* buffer, unsigned long size) {
  if (buffer == nullptr || size == 0) return false;
  const std::wstring s = plateforme::swUTF8VersWide(chemins::sRepertoireMaison().c_str());
  chemins::CopieCoupee(buffer, s.c_str(), s.size(), size - 1);
  return true;
}

bool CDiskFileChemins::Unix_getcwd(wchar_t* buffer, unsigned long size) {
  if (buffer == nullptr || size == 0) return false;
  std::string s(size, '\0');
  if (::getcwd(s.data(), size) == nullptr) return false;
  const std::wstring w = plateforme::swUTF8VersWide(s.c_str());
  if (w.size() >= size) return false;
  std::wmemcpy(buffer, w.c_str(), w.size() + 1);
  return true;
}

}  // namespace vj
