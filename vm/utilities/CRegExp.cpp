#include "vm/utilities/CRegExp.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <mutex>
#include <new>

#include "util/buffers/CVJBufferMark.h"
#include "util/strings/StringCase.h"
#include "util/strings/Windows1252.h"

namespace vj {

namespace {

// The compiler reads its syntax from a process-wide word: each compilation
// sets it under this lock and puts the caller's value back.
std::mutex& s_mtxSyntaxe() {
  static std::mutex mtx;
  return mtx;
}

// Wide text to Windows-1252, character for character. False when a
// character is outside the code page (it becomes '?').
bool bVers1252(const wchar_t* psz, std::size_t n, std::string& s) {
  s.resize(n);
  signed char bRemplace = 0;
  for (std::size_t i = 0; i < n; ++i) s[i] = STR_ToCP1252(psz[i], '?', &bRemplace);
  return bRemplace == 0;
}

// Reads a u32 inside [cursor, nFin).
bool bLitU32(CVJBuffer& cl, u32 nFin, u32& n) {
  if (cl.dwGetOffset() + 4 > nFin) return false;
  return cl.Get(&n, 4);
}

// Opens the section at the cursor: its end, checked against the buffer.
bool bOuvre(CVJBuffer& cl, u32 nLimite, u32& nFin) {
  const u64 nDebut = cl.dwGetOffset();
  u32 nLongueur = 0;
  if (nDebut + 4 > nLimite || !cl.Get(&nLongueur, 4)) return false;
  if (nLongueur < 4 || nDebut + nLongueur > nLimite) return false;
  nFin = static_cast<u32>(nDebut + nLongueur);
  return true;
}

}  // namespace

CRegExpBase::CRegExpBase() { std::memset(&m_stMotif, 0, sizeof(m_stMotif)); }

CRegExpBase::~CRegExpBase() { __Libere(); }

void CRegExpBase::__Libere() noexcept {
  if (m_bCompile || m_stMotif.buffer != nullptr || m_stMotif.translate != nullptr) regfree(&m_stMotif);
  std::memset(&m_stMotif, 0, sizeof(m_stMotif));
  m_bCompile = false;
}

bool CRegExpBase::_bCompile(const char* pszMotif, bool bSensibleCasse) {
  __LibereAvantCompilation();
  __Libere();
  m_sMotif.clear();
  if (pszMotif == nullptr) return false;
  m_stMotif.syntax = kSYNTAXE;
  if (!bSensibleCasse) {
    auto* pbyTable = static_cast<unsigned char*>(std::malloc(256));
    if (pbyTable != nullptr) {
      for (int c = 0; c < 256; ++c) pbyTable[c] = static_cast<unsigned char>(std::isupper(c) ? std::tolower(c) : c);
      m_stMotif.translate = pbyTable;
    }
  }
  const std::size_t n = std::strlen(pszMotif);
  const char* pszErreur;
  {
    std::lock_guard<std::mutex> verrou(s_mtxSyntaxe());
    const reg_syntax_t nAvant = re_set_syntax(kSYNTAXE);
    pszErreur = re_compile_pattern(pszMotif, n, &m_stMotif);
    re_set_syntax(nAvant);
  }
  m_bCompile = pszErreur == nullptr;
  if (!m_bCompile) {
    __Libere();
    return false;
  }
  m_sMotif.assign(pszMotif, n);
  m_bSensibleCasse = bSensibleCasse;
  return true;
}

void CRegExpBase::Serialise(CVJBufferMark& cl) const {
  CVJBufferMark::s_WriteEntete(&cl, kVERSION_EXTERNE, kVERSION_EXTERNE);
  const unsigned int nExterne = CVJBufferMark::s_dwWriteBeginMark(&cl);
  CVJBufferMark::s_WriteEntete(&cl, kVERSION_INTERNE, kVERSION_INTERNE);
  const unsigned int nInterne = CVJBufferMark::s_dwWriteBeginMark(&cl);
  cl << static_cast<u32>(m_bCompile ? 1 : 0);
  if (m_bCompile) {
    cl << static_cast<u32>(m_bSensibleCasse ? 1 : 0) << static_cast<u32>(1) << static_cast<u32>(m_sMotif.size());
    cl.Set(m_sMotif.data(), m_sMotif.size());
  }
  CVJBufferMark::s_WriteEndMark(&cl, nInterne);
  CVJBufferMark::s_WriteEndMark(&cl, nExterne);
}

bool CRegExpBase::bDeserialise(CVJBufferMark& cl) {
  unsigned int nVersion = 0;
  unsigned int nCompat = 0;
  if (CVJBufferMark::s_nReadEntete(&cl, kVERSION_EXTERNE, kVERSION_EXTERNE, &nVersion, &nCompat) !=
      CVJBufferMark::kENTETE_OK)
    return false;
  const u64 nTaille = cl.dwGetSize();
  u32 nFinExterne = 0;
  if (!bOuvre(cl, nTaille > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<u32>(nTaille), nFinExterne)) return false;
  __LibereAvantCompilation();
  __Libere();
  m_sMotif.clear();
  u32 nFinInterne = 0;
  if (CVJBufferMark::s_nReadEntete(&cl, kVERSION_INTERNE, kVERSION_INTERNE, &nVersion, &nCompat) ==
          CVJBufferMark::kENTETE_OK &&
      cl.dwGetOffset() <= nFinExterne && bOuvre(cl, nFinExterne, nFinInterne)) {
    u32 nCompile = 0;
    u32 nSensible = 1;
    u32 nPresent = 0;
    u32 n = 0;
    if (bLitU32(cl, nFinInterne, nCompile) && nCompile != 0 && bLitU32(cl, nFinInterne, nSensible) &&
        bLitU32(cl, nFinInterne, nPresent) && nPresent == 1 && bLitU32(cl, nFinInterne, n) && n <= kMAX_MOTIF &&
        cl.dwGetOffset() + n <= nFinInterne) {
      std::string s(n, '\0');
      // A pattern holding a zero byte is not one this writer makes.
      if (cl.Get(s.data(), n) && s.find('\0') == std::string::npos) _bCompile(s.c_str(), nSensible != 0);
    }
    CVJBufferMark::s_ReadEndMark(&cl, nFinInterne);
  }
  CVJBufferMark::s_ReadEndMark(&cl, nFinExterne);
  return true;
}

CRegExp::CRegExp() { std::memset(&m_stRegistres, 0, sizeof(m_stRegistres)); }

CRegExp::~CRegExp() { __LibereRegistres(); }

void CRegExp::__LibereRegistres() noexcept {
  std::free(m_stRegistres.start);
  std::free(m_stRegistres.end);
  std::memset(&m_stRegistres, 0, sizeof(m_stRegistres));
  m_stMotif.regs_allocated = REGS_UNALLOCATED;
}

void CRegExp::__LibereAvantCompilation() { __LibereRegistres(); }

int CRegExp::nCompile(const char* pszMotif) { return _bCompile(pszMotif, true) ? 0 : -1; }

int CRegExp::nCompile(const wchar_t* pszMotif) {
  if (pszMotif == nullptr) return nCompile(static_cast<const char*>(nullptr));
  std::string s;
  if (!bVers1252(pszMotif, std::wcslen(pszMotif), s)) {
    __LibereRegistres();
    __Libere();
    m_sMotif.clear();
    return -1;
  }
  return nCompile(s.c_str());
}

int CRegExp::__nMatch8(const char* psz, int nTaille, int nDebut) {
  if (!m_bCompile) return -2;
  if (psz == nullptr || nDebut < 0 || nDebut > nTaille) return -1;
  return re_match(&m_stMotif, psz, nTaille, nDebut, &m_stRegistres);
}

int CRegExp::nMatch(const char* pszTexte, int nDebut, int nLongueur) {
  if (!m_bCompile) return -2;
  if (pszTexte == nullptr) return -1;
  if (nLongueur <= 0) nLongueur = static_cast<int>(std::strlen(pszTexte));
  return __nMatch8(pszTexte, nLongueur, nDebut);
}

int CRegExp::nMatch(const wchar_t* pszTexte, int nDebut, int nLongueur) {
  if (!m_bCompile) return -2;
  if (pszTexte == nullptr) return -1;
  if (nLongueur <= 0) nLongueur = static_cast<int>(std::wcslen(pszTexte));
  std::string s;
  bVers1252(pszTexte, static_cast<std::size_t>(nLongueur), s);
  return __nMatch8(s.data(), nLongueur, nDebut);
}

bool CRegExp::bMatch(const char* pszTexte) {
  if (!m_bCompile || pszTexte == nullptr) return false;
  const int n = static_cast<int>(std::strlen(pszTexte));
  return __nMatch8(pszTexte, n, 0) == n;
}

bool CRegExp::bMatch(const wchar_t* pszTexte) {
  if (!m_bCompile || pszTexte == nullptr) return false;
  std::string s;
  bVers1252(pszTexte, std::wcslen(pszTexte), s);
  const int n = static_cast<int>(s.size());
  return __nMatch8(s.data(), n, 0) == n;
}

int CRegExp::nDebutRegistre(int k) const noexcept {
  return k >= 0 && static_cast<unsigned>(k) < m_stRegistres.num_regs ? m_stRegistres.start[k] : -1;
}

int CRegExp::nFinRegistre(int k) const noexcept {
  return k >= 0 && static_cast<unsigned>(k) < m_stRegistres.num_regs ? m_stRegistres.end[k] : -1;
}

wchar_t* CRegExp::pszRemplace(const wchar_t* pszTexte, const wchar_t* pszRemplacement) {
  if (pszTexte == nullptr) pszTexte = L"";
  if (pszRemplacement == nullptr) pszRemplacement = L"";
  const int nTexte = static_cast<int>(std::wcslen(pszTexte));
  std::string s8;
  bVers1252(pszTexte, static_cast<std::size_t>(nTexte), s8);
  std::wstring sResultat;
  sResultat.reserve(1024);
  // A group's text as matched, through the case mapping asked.
  auto Groupe = [&](int k, int nCasse) {
    const int nDebut = nDebutRegistre(k);
    const int nFin = nFinRegistre(k);
    if (nDebut < 0 || nFin < nDebut || nFin > nTexte) return;
    std::wstring sGroupe(pszTexte + nDebut, static_cast<std::size_t>(nFin - nDebut));
    if (nCasse > 0) STR_ToUpperBuff(sGroupe.data(), static_cast<unsigned>(sGroupe.size()));
    if (nCasse < 0) STR_ToLowerBuff(sGroupe.data(), static_cast<unsigned>(sGroupe.size()));
    sResultat += sGroupe;
  };
  int nPosition = 0;
  while (nPosition < nTexte) {
    const int nLongueur = __nMatch8(s8.data(), nTexte, nPosition);
    if (nLongueur < 1) {
      sResultat += pszTexte[nPosition++];
      continue;
    }
    for (const wchar_t* p = pszRemplacement; *p != 0; ++p) {
      if (*p != L'%') {
        sResultat += *p;
        continue;
      }
      const wchar_t c = *++p;
      if (c == 0) break;
      if (c == L'%') {
        sResultat += L'%';
      } else if (c >= L'1' && c <= L'9') {
        Groupe(c - L'0', 0);
      } else if (c == L'A' || c == L'a') {
        const wchar_t d = p[1];
        if (d == 0) break;
        if (d >= L'0' && d <= L'9') {
          ++p;
          Groupe(d - L'0', c == L'A' ? 1 : -1);
        }
      }
    }
    nPosition += nLongueur;
  }
  const std::size_t n = sResultat.size();
  auto* psz = static_cast<wchar_t*>(std::malloc((n + 1) * sizeof(wchar_t)));
  if (psz == nullptr) return nullptr;
  std::wmemcpy(psz, sResultat.data(), n);
  psz[n] = 0;
  return psz;
}

bool bRegExpMatch(const wchar_t* pszMotif, const wchar_t* pszTexte) {
  CRegExp cl;
  return cl.nCompile(pszMotif) == 0 && cl.bMatch(pszTexte);
}

}  // namespace vj
