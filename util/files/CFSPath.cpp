#include "util/files/CFSPath.h"

#include <cwchar>
#include <new>
#include <string>
#include <vector>

#include "util/files/CDiskFileChemins.h"
#include "util/platform/WinEnvironment.h"

namespace vj {

namespace {

bool __bSeparateur(wchar_t c) { return c == L'/' || c == L'\\'; }

void __Verifie(int nRet) {
  if (nRet != STRMEM_OK) throw std::bad_alloc();
}

}  // namespace

CFSPath::CFSPath(const CFSPath& cl) : m_clLong(cl.m_clLong) {
  if (m_clLong.bEstVide()) {
    std::wcscpy(m_szInline, cl.m_szInline);
  } else {
    m_szInline[0] = L'\0';
  }
}

CFSPath& CFSPath::operator=(const CFSPath& cl) {
  if (this != &cl) {
    m_clLong = cl.m_clLong;
    if (m_clLong.bEstVide()) {
      std::wcscpy(m_szInline, cl.m_szInline);
    } else {
      m_szInline[0] = L'\0';
    }
  }
  return *this;
}

int CFSPath::nGetLength() const {
  return bEstLong() ? m_clLong.nGetLongueur() : static_cast<int>(std::wcslen(m_szInline));
}

void CFSPath::Clear() {
  m_clLong.Vide();
  m_szInline[0] = L'\0';
}

void CFSPath::Assign(const wchar_t* psz, int n) {
  if (psz == nullptr) {
    Clear();
    return;
  }
  const wchar_t* pPropre = pszGet();
  if (psz == pPropre) {
    if (n != -1) Truncate(n);
    return;
  }
  if (n < 0) n = static_cast<int>(std::wcslen(psz));
  const int nLongueur = nGetLength();
  if (psz > pPropre && psz <= pPropre + nLongueur) {
    const std::wstring s(psz, static_cast<std::size_t>(n));
    Assign(s.c_str(), n);
    return;
  }
  if (n <= kLongueurInline) {
    m_clLong.Vide();
    std::wmemcpy(m_szInline, psz, static_cast<std::size_t>(n));
    m_szInline[n] = L'\0';
    return;
  }
  CXYString<wchar_t> cl;
  __Verifie(cl.nAffecteConversion(psz, n));
  m_clLong = std::move(cl);
  m_szInline[0] = L'\0';
}

void CFSPath::Append(const wchar_t* psz, int n) {
  if (psz == nullptr || n == 0) return;
  if (n < 0) n = static_cast<int>(std::wcslen(psz));
  if (n <= 0) return;
  const wchar_t* pPropre = pszGet();
  const int nLongueur = nGetLength();
  if (psz >= pPropre && psz <= pPropre + nLongueur) {
    AppendOverlap(psz, n);
    return;
  }
  wchar_t* p = __PrepareModification(nLongueur + n);
  std::wmemcpy(p + nLongueur, psz, static_cast<std::size_t>(n));
}

void CFSPath::AppendOverlap(const wchar_t* psz, int n) {
  if (psz == nullptr || n == 0) return;
  if (n < 0) n = static_cast<int>(std::wcslen(psz));
  const std::wstring s(psz, static_cast<std::size_t>(n));
  Append(s.c_str(), n);
}

void CFSPath::AppendWithDirectorySeparator(const wchar_t* psz, int n) {
  if (psz == nullptr || n == 0) return;
  if (n < 0) n = static_cast<int>(std::wcslen(psz));
  if (n <= 0) return;
  const wchar_t* pPropre = pszGet();
  const int nLongueur = nGetLength();
  if (psz >= pPropre && psz <= pPropre + nLongueur) {
    AppendWithDirectorySeparatorOverlap(psz, n);
    return;
  }
  if (nLongueur > 0 && !__bSeparateur(pPropre[nLongueur - 1]) && !__bSeparateur(psz[0])) Append(L"/", 1);
  Append(psz, n);
}

void CFSPath::AppendWithDirectorySeparatorOverlap(const wchar_t* psz, int n) {
  if (psz == nullptr || n == 0) return;
  if (n < 0) n = static_cast<int>(std::wcslen(psz));
  const std::wstring s(psz, static_cast<std::size_t>(n));
  AppendWithDirectorySeparator(s.c_str(), n);
}

void CFSPath::Truncate(int n) {
  if (n >= 0 && n < nGetLength()) __SetSize(n);
}

void CFSPath::__SetSize(int n) {
  if (n <= 0) {
    Clear();
    return;
  }
  __PrepareModification(n);
}

wchar_t* CFSPath::__PrepareModification(int n) {
  if (n <= 0) {
    Clear();
    return m_szInline;
  }
  if (bEstLong()) {
    __Verifie(m_clLong.__nPrepareModification(n, 0));
    m_clLong.__FixeLongueur(n);
    return m_clLong.pszGetBuffer();
  }
  if (n <= kLongueurInline) {
    m_szInline[n] = L'\0';
    return m_szInline;
  }
  const int nAncienne = static_cast<int>(std::wcslen(m_szInline));
  CXYString<wchar_t> cl;
  __Verifie(cl.__nAlloueBloc(n, 0));
  std::wmemcpy(cl.pszGetBuffer(), m_szInline, static_cast<std::size_t>(nAncienne));
  cl.__FixeLongueur(n);
  m_clLong = std::move(cl);
  m_szInline[0] = L'\0';
  return m_clLong.pszGetBuffer();
}

void CFSPath::__PrepareModification() {
  if (bEstLong()) __Verifie(m_clLong.__nPrepareModification(m_clLong.nGetLongueur(), 0));
}

void CFSPath::__Remplace(int from, int count, const wchar_t* psz, int n) {
  const int nLongueur = nGetLength();
  const int nReste = nLongueur - from - count;
  const int nNouvelle = nLongueur - count + n;
  if (nNouvelle > nLongueur) {
    wchar_t* p = __PrepareModification(nNouvelle);
    std::wmemmove(p + from + n, p + from + count, static_cast<std::size_t>(nReste));
    std::wmemcpy(p + from, psz, static_cast<std::size_t>(n));
    return;
  }
  __PrepareModification();
  wchar_t* p = bEstLong() ? m_clLong.pszGetBuffer() : m_szInline;
  std::wmemmove(p + from + n, p + from + count, static_cast<std::size_t>(nReste));
  std::wmemcpy(p + from, psz, static_cast<std::size_t>(n));
  __SetSize(nNouvelle);
}

void CFSPath::__Garde(int from, int n) {
  if (n <= 0) {
    Clear();
    return;
  }
  __PrepareModification();
  wchar_t* p = bEstLong() ? m_clLong.pszGetBuffer() : m_szInline;
  std::wmemmove(p, p + from, static_cast<std::size_t>(n));
  __SetSize(n);
}

void CFSPath::ConvertToUnix() {
  if (bEstLong()) {
    CDiskFileChemins::pszBackSlash2Slash(m_clLong);
  } else {
    CDiskFileChemins::pszBackSlash2Slash(m_szInline);
  }
}

void CFSPath::ConvertToWindows() {
  if (bEstLong()) {
    CDiskFileChemins::pszSlash2BackSlash(m_clLong);
  } else {
    CDiskFileChemins::pszSlash2BackSlash(m_szInline);
  }
}

void CFSPath::WithDirectorySeparator() {
  const int n = nGetLength();
  if (n > 0 && !__bSeparateur(pszGet()[n - 1])) Append(L"/", 1);
}

void CFSPath::WithoutDirectorySeparator() {
  const int n = nGetLength();
  if (n > 0 && __bSeparateur(pszGet()[n - 1])) Truncate(n - 1);
}

const wchar_t* CFSPath::pszGetExtension() const {
  const wchar_t* psz = pszGet();
  const wchar_t* pExt = CDiskFileChemins::pszGetPtrToExtension(psz);
  // A dot before the file-name part (".:x") is no extension.
  return pExt < CDiskFileChemins::pszGetPtrToFileName(psz) ? psz + nGetLength() : pExt;
}

const wchar_t* CFSPath::pszGetFileAndExtension() const { return CDiskFileChemins::pszGetPtrToFileName(pszGet()); }

void CFSPath::ChangeExtension(const wchar_t* ext) {
  const std::wstring s(ext != nullptr ? ext : L"");
  const int nPoint = static_cast<int>(pszGetExtension() - pszGet());
  __Remplace(nPoint, nGetLength() - nPoint, s.c_str(), static_cast<int>(s.size()));
}

void CFSPath::ChangeFileAndExtension(const wchar_t* name) {
  const std::wstring s(name != nullptr ? name : L"");
  const int nNom = static_cast<int>(pszGetFileAndExtension() - pszGet());
  __Remplace(nNom, nGetLength() - nNom, s.c_str(), static_cast<int>(s.size()));
}

void CFSPath::ExtractDirectory() { Truncate(static_cast<int>(pszGetFileAndExtension() - pszGet())); }

void CFSPath::ExtractFileAndExtension() {
  const int nNom = static_cast<int>(pszGetFileAndExtension() - pszGet());
  __Garde(nNom, nGetLength() - nNom);
}

void CFSPath::ExtractExtension() {
  const int nPoint = static_cast<int>(pszGetExtension() - pszGet());
  __Garde(nPoint, nGetLength() - nPoint);
}

void CFSPath::ExtractFile() {
  const int nNom = static_cast<int>(pszGetFileAndExtension() - pszGet());
  const int nPoint = static_cast<int>(pszGetExtension() - pszGet());
  __Garde(nNom, nPoint - nNom);
}

void CFSPath::Split(CFSPath* dir, CFSPath* nameAndExt) const {
  const CFSPath cl(*this);  // an output may be this path
  const wchar_t* psz = cl.pszGet();
  const int nNom = static_cast<int>(cl.pszGetFileAndExtension() - psz);
  if (dir != nullptr) dir->Assign(psz, nNom);
  if (nameAndExt != nullptr) nameAndExt->Assign(psz + nNom, cl.nGetLength() - nNom);
}

void CFSPath::Split(CFSPath* dir, CFSPath* name, CFSPath* ext) const {
  const CFSPath cl(*this);
  const wchar_t* psz = cl.pszGet();
  const int nNom = static_cast<int>(cl.pszGetFileAndExtension() - psz);
  const int nPoint = static_cast<int>(cl.pszGetExtension() - psz);
  if (dir != nullptr) dir->Assign(psz, nNom);
  if (name != nullptr) name->Assign(psz + nNom, nPoint - nNom);
  if (ext != nullptr) ext->Assign(psz + nPoint, cl.nGetLength() - nPoint);
}

void CFSPath::AssignAbsolutePath(const wchar_t* psz) {
  const std::wstring sSource(psz != nullptr ? psz : L"");
  wchar_t sz[kLongueurInline + 1];
  unsigned nTaille = kLongueurInline + 1;
  unsigned n = CDiskFileChemins::GetFullPathName(sSource.c_str(), nTaille, sz, nullptr);
  if (n != 0 && n < nTaille) {
    Assign(sz, static_cast<int>(n));
    return;
  }
  // The current directory may change between two calls: ask again while the
  // answer grows.
  for (int nEssai = 0; n != 0 && nEssai < 8; ++nEssai) {
    nTaille = n + 1;
    std::vector<wchar_t> tampon(nTaille);
    n = CDiskFileChemins::GetFullPathName(sSource.c_str(), nTaille, tampon.data(), nullptr);
    if (n != 0 && n < nTaille) {
      Assign(tampon.data(), static_cast<int>(n));
      return;
    }
  }
  Assign(sSource.c_str(), static_cast<int>(sSource.size()));
}

void CFSPath::ConvertToAbsolute() {
  const CFSPath cl(*this);
  AssignAbsolutePath(cl.pszGet());
}

bool CFSPath::bGetModule() {
  unsigned nTaille = kLongueurInline + 1;
  for (int nEssai = 0; nEssai < 8; ++nEssai) {
    std::vector<wchar_t> tampon(nTaille);
    const unsigned n = GetModuleFileNameW(nullptr, tampon.data(), nTaille);
    if (n == 0) return false;
    if (n == nTaille) {
      Assign(tampon.data(), -1);
      return true;
    }
    nTaille = n;
  }
  return false;
}

bool CFSPath::__bNeedSeparator(const wchar_t* psz, int index) {
  return psz != nullptr && index > 0 && !__bSeparateur(psz[index - 1]);
}

}  // namespace vj
