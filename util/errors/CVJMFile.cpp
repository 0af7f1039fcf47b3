/*
 * Reads numbered texts from a message file through an index that is loaded on first use. Opening
 * purges the old state, xReadHeader then locates the index and picks the code page, and a lookup
 * loads the index, finds the number by halving and reads the text record. Offsets and lengths from
 * the file are checked against its size before they are used. One recursive mutex guards the
 * state, since public methods call each other while holding it.
 */
#include "util/errors/CVJMFile.h"

#include <algorithm>
#include <cstring>
#include <cwchar>

#include "util/errors/CXError.h"
#include "util/strings/CTString.h"
#include "util/strings/CodePages.h"

namespace vj {

namespace {

// Little-endian: the bytes 01 02 00 00 give 513. The casts come before the shifts so that a high
// p[3] is not shifted into the sign bit of an int.
u32 nU32(const u8* p) { return static_cast<u32>(p[0]) | static_cast<u32>(p[1]) << 8 | static_cast<u32>(p[2]) << 16 | static_cast<u32>(p[3]) << 24; }

u64 nU64(const u8* p) { return static_cast<u64>(nU32(p)) | static_cast<u64>(nU32(p + 4)) << 32; }

// The bytes of a text into wide characters; the empty text for no bytes.
std::wstring sConvertit(const std::vector<char>& tab, unsigned int nCodePage) {
  if (tab.empty()) return std::wstring();
  const int n = static_cast<int>(tab.size());
  // The first call only asks for the number of wide characters; the second fills the string.
  const int nCar = MultiByteToWideChar(nCodePage, 0, tab.data(), n, nullptr, 0);
  if (nCar <= 0) return std::wstring();
  std::wstring s(static_cast<std::size_t>(nCar), L'\0');
  const int nFait = MultiByteToWideChar(nCodePage, 0, tab.data(), n, s.data(), nCar);
  s.resize(nFait > 0 ? static_cast<std::size_t>(nFait) : 0);
  // A zero character inside a stored text ends it, for every loader alike.
  s.resize(std::wcslen(s.c_str()));
  return s;
}

}  // namespace

bool CVJMFile::bOuvre(const wchar_t* pszChemin) {
  std::lock_guard<std::recursive_mutex> cl(m_clVerrou);
  Purge();
  return bOpen(pszChemin, FORMAT_AUCUN, IXStream::ACCESS_LECTURE, IXStream::SHARE_LECTURE, IXStream::CREATE_OUVRE,
               IXStream::FLAG_AUCUN);
}

// A short read counts as a failure, so callers never work on a partly filled buffer.
bool CVJMFile::__bLit(i64 o, void* p, u32 n) {
  u32 nLu = 0;
  return bRead(o, p, n, &nLu) && nLu == n;
}

void CVJMFile::xReadHeader(i64* pnOffset) {
  std::lock_guard<std::recursive_mutex> cl(m_clVerrou);
  CVJFile::xReadHeader(pnOffset);
  u8 aby[8];
  u32 nLu = 0;
  xRead(*pnOffset, aby, 8, &nLu);
  if (nLu < 8) __xErreur(L"##(CVJMFile)-entete de fichier de messages court##", kMSG_TAILLE_ENTETE, __pszNom());
  m_nVersion = nU32(aby);
  m_nDistance = nU32(aby + 4);
  m_nCodePage = m_nVersion < kVERSION_UTF8 ? kCP_ANSI : kCP_UTF8;
  *pnOffset += 8;
  // The distance counts from the end of this 8-byte header: if the base header ends at 100 and the
  // distance is 500, the index starts at 608.
  m_oIndex = static_cast<u64>(*pnOffset) + m_nDistance;
  m_bEnteteLue = true;
}

bool CVJMFile::__bChargeIndex() {
  if (m_bIndexCharge) return true;
  if (m_bChargementTente || !m_bEnteteLue) return false;
  // Set before any reading, so a failed load is not repeated at each lookup; only Purge allows
  // another try.
  m_bChargementTente = true;
  i64 nTaille = 0;
  try {
    nTaille = xoGetSize();
  } catch (const CXError&) {
    return false;
  }
  if (nTaille < 0) return false;
  // The bounds are written as subtractions, each after the comparison that keeps it from going
  // below zero, so a huge offset cannot wrap round.
  const u64 nFichier = static_cast<u64>(nTaille);
  // N and its entries lie inside the file.
  if (m_oIndex > nFichier || nFichier - m_oIndex < 4) return false;
  u8 abyN[4];
  if (!__bLit(static_cast<i64>(m_oIndex), abyN, 4)) return false;
  const u32 nNb = nU32(abyN);
  // The count is checked in 64 bits before the table is allocated, so a false count cannot ask for
  // more memory than the file has bytes.
  if (static_cast<u64>(nNb) * kTAILLE_ENTREE > nFichier - m_oIndex - 4) return false;
  std::vector<u8> tab(static_cast<std::size_t>(nNb) * kTAILLE_ENTREE);
  if (!tab.empty() && !__bLit(static_cast<i64>(m_oIndex + 4), tab.data(), static_cast<u32>(tab.size()))) return false;
  m_tabIndex.resize(nNb);
  for (u32 i = 0; i < nNb; ++i) {
    m_tabIndex[i].nNumero = nU32(&tab[static_cast<std::size_t>(i) * kTAILLE_ENTREE]);
    m_tabIndex[i].oTexte = nU64(&tab[static_cast<std::size_t>(i) * kTAILLE_ENTREE + 4]);
  }
  m_nNbEntree = nNb;
  // Text offsets in the entries are relative to the first byte after the last entry.
  m_oBaseTexte = m_oIndex + 4 + static_cast<u64>(kTAILLE_ENTREE) * nNb;
  m_bIndexCharge = true;
  return true;
}

bool CVJMFile::__bLitTexte(unsigned int n, std::vector<char>& tab) {
  if (!__bChargeIndex()) return false;
  // Halving on the number: the entries are in ascending order.
  auto it = std::lower_bound(m_tabIndex.begin(), m_tabIndex.end(), n,
                             [](const STEntree& e, unsigned int k) { return e.nNumero < k; });
  // lower_bound stops at the first number not below n: with 10, 20, 30 a search for 15 lands on
  // 20, so equality must be tested.
  if (it == m_tabIndex.end() || it->nNumero != n) return false;
  if (it->oTexte > ~u64{0} - m_oBaseTexte) return false;
  const u64 oRecord = it->oTexte + m_oBaseTexte;
  if (oRecord == 0) return false;
  i64 nTaille = 0;
  try {
    nTaille = xoGetSize();
  } catch (const CXError&) {
    return false;
  }
  const u64 nFichier = nTaille > 0 ? static_cast<u64>(nTaille) : 0;
  if (oRecord > nFichier || nFichier - oRecord < kTAILLE_TETE_TEXTE) return false;
  u8 abyL[4];
  // The length sits one byte into the record, and the text follows the record's head.
  if (!__bLit(static_cast<i64>(oRecord + 1), abyL, 4)) return false;
  const u32 nLongueur = nU32(abyL);
  if (nLongueur > nFichier - oRecord - kTAILLE_TETE_TEXTE) return false;
  tab.assign(nLongueur, '\0');
  return nLongueur == 0 || __bLit(static_cast<i64>(oRecord + kTAILLE_TETE_TEXTE), tab.data(), nLongueur);
}

bool CVJMFile::bLoadString(unsigned int n, CTString* pclOut) {
  std::vector<char> tab;
  unsigned int nCodePage = 0;
  {
    // The bytes and their code page are taken under one lock, so another thread's Purge cannot
    // separate them; the conversion then runs unlocked.
    std::lock_guard<std::recursive_mutex> cl(m_clVerrou);
    if (!__bLitTexte(n, tab)) return false;
    nCodePage = m_nCodePage;
  }
  const std::wstring s = sConvertit(tab, nCodePage);
  if (pclOut != nullptr) pclOut->Set(s.c_str(), static_cast<unsigned long>(s.size()));
  return true;
}

// Returns the full length even when the copy is cut: "Bonjour" with a capacity of 4 stores "Bon"
// and returns 7. A missing number and an empty text both return 0.
int CVJMFile::nLoadString(unsigned int n, wchar_t* pszBuffer, int nCapacite) {
  if (pszBuffer != nullptr && nCapacite > 0) pszBuffer[0] = L'\0';
  std::vector<char> tab;
  unsigned int nCodePage = 0;
  {
    std::lock_guard<std::recursive_mutex> cl(m_clVerrou);
    if (!__bLitTexte(n, tab)) return 0;
    nCodePage = m_nCodePage;
  }
  const std::wstring s = sConvertit(tab, nCodePage);
  if (pszBuffer != nullptr && nCapacite > 0) {
    const std::size_t nCopie = std::min(s.size(), static_cast<std::size_t>(nCapacite - 1));
    std::wmemcpy(pszBuffer, s.data(), nCopie);
    pszBuffer[nCopie] = L'\0';
  }
  return static_cast<int>(s.size());
}

// Also clears the tried flag, without which the next file's index would never load.
void CVJMFile::Purge() {
  std::lock_guard<std::recursive_mutex> cl(m_clVerrou);
  m_nVersion = 0;
  m_nDistance = 0;
  m_oIndex = 0;
  m_oBaseTexte = 0;
  m_nNbEntree = 0;
  m_tabIndex.clear();
  m_tabIndex.shrink_to_fit();
  m_nCodePage = kCP_UTF8;
  m_bChargementTente = false;
  m_bIndexCharge = false;
  m_bEnteteLue = false;
}

u32 CVJMFile::nGetNbEntree() {
  std::lock_guard<std::recursive_mutex> cl(m_clVerrou);
  return __bChargeIndex() ? m_nNbEntree : 0;
}

std::vector<CVJMFile::STEntree> CVJMFile::tabGetIndex() {
  std::lock_guard<std::recursive_mutex> cl(m_clVerrou);
  if (!__bChargeIndex()) return {};
  // A copy, so the caller can read it after the lock is released.
  return m_tabIndex;
}

bool CVJMFile::bVerifieFormat(const wchar_t* pszChemin) {
  std::lock_guard<std::recursive_mutex> cl(m_clVerrou);
  bool bOk = bOuvre(pszChemin) && __bChargeIndex();
  // Runs on success and failure alike, so the object ends closed and empty, whatever it held
  // before.
  Close();
  Purge();
  return bOk;
}

bool CVJMFile::s_bVerifieFormat(const wchar_t* pszChemin) {
  if (pszChemin == nullptr || pszChemin[0] == L'\0') return false;
  CVJMFile cl;
  return cl.bVerifieFormat(pszChemin);
}

}  // namespace vj
