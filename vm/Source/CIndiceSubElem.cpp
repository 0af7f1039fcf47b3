/*
 * Turns the indices of one access into integers on demand, starting from stack slots, known
 * integers or bracketed text. The converted indices form a prefix of the list: m_nConverti is both
 * their number and the offset of the next slot to read. Dropping dimensions moves the array and
 * the slot pointer together, so that entry i and slot i stay the same index. Exchanging and
 * appending convert the indices they touch first, because the slots themselves are not rearranged.
 */
#include "vm/Source/CIndiceSubElem.h"

#include <algorithm>
#include <climits>
#include <cwctype>

#include "util/any/CAny.h"
#include "util/errors/CXError.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"

namespace vj {

CIndiceSubElem::CIndiceSubElem(CSLevel* pclSlots, int nCount) noexcept
    : m_nNb(nCount >= 0 && nCount <= kNB_MAX ? static_cast<u32>(nCount) : 0),
      m_pclNiveaux(pclSlots),
      m_bTropLong(nCount < 0 || nCount > kNB_MAX) {}

CIndiceSubElem::CIndiceSubElem(int nIndice) noexcept : m_nNb(1), m_nConverti(1) { m_tabIndice[0] = nIndice; }

CIndiceSubElem::CIndiceSubElem(const int* pnIndices, int n) noexcept {
  // A null array is refused like a bad count, except with n equal to 0, where nothing is copied.
  if (n < 0 || n > kNB_MAX || (n > 0 && pnIndices == nullptr)) {
    m_bTropLong = true;
    return;
  }
  std::copy(pnIndices, pnIndices + n, m_tabIndice);
  m_nNb = m_nConverti = static_cast<u32>(n);
}

bool CIndiceSubElem::bGetIndiceEntier(int i, int& n, CVM* pclVM, CXError* pclErreur) {
  if (i < 0 || static_cast<u32>(i) >= m_nNb) return false;
  // Conversion goes in order from the first unconverted index: asking a fresh list for index 2
  // converts 0, 1 and 2, and fails if index 0 does not convert. The count advances only after a
  // success, so a failed index is tried again at the next request.
  while (m_nConverti <= static_cast<u32>(i)) {
    if (m_pclNiveaux == nullptr) return false;
    CSLevel* pcl = m_pclNiveaux + m_nConverti;
    int nValeur = 0;
    if (pcl->wGetTypeMasque() == 8) {
      nValeur = pcl->Lit<i32>();
    } else {
      // An object or a control gives its value first; the index slot itself
      // is left as it is.
      CSLevel clTemp;
      clTemp.Copie(pcl);
      const bool b = clTemp.ePrepareValeur(0, pclVM, pclErreur) != 0 && clTemp.bGetIntDirect(nValeur, 0, pclErreur);
      // The result is kept in b first so that the temporary is purged on failure as well.
      clTemp.PurgeEtVide(pclVM);
      if (!b) return false;
    }
    m_tabIndice[m_nConverti++] = nValeur;
  }
  n = m_tabIndice[i];
  return true;
}

int CIndiceSubElem::eGetTabIndiceEntier(int nVoulu, const int*& pnIndices, CVM* pclVM, CXError* pclErreur) {
  // Only the indices the value's dimensions take are converted.
  const int nUtiles = std::min(static_cast<int>(m_nNb), std::max(nVoulu, 0));
  int n = 0;
  // Asking for the last useful index converts those before it too. With 3 indices and nVoulu 2,
  // entries 0 and 1 are converted and the answer is INDICES_PLUS; entry 2 may still be
  // unconverted. The array given back belongs to this list and changes with it.
  if (nUtiles > 0 && !bGetIndiceEntier(nUtiles - 1, n, pclVM, pclErreur)) return INDICES_ECHEC;
  pnIndices = m_tabIndice;
  const int nNb = static_cast<int>(m_nNb);
  if (nNb == nVoulu) return INDICES_EGAL;
  return nNb < nVoulu ? INDICES_MOINS : INDICES_PLUS;
}

bool CIndiceSubElem::bGetIndiceAny(CAny& clValeur, CVM* pclVM, CXError* pclErreur) {
  // A converted integer goes before its slot: after bEchangeDeuxPremiers the first slot no longer
  // holds the first index.
  if (m_nConverti > 0 || m_pclNiveaux == nullptr) {
    const i32 n = m_tabIndice[0];
    clValeur.__SetType(8);
    clValeur.pclGetKind()->SetValue(&n);
    clValeur.SetFlags(0);
    return true;
  }
  return m_pclNiveaux->bGetValeurAny(clValeur, 0, pclVM, pclErreur);
}

int CIndiceSubElem::eGetIndiceEntierOuTexte(int& n, CXYString<wchar_t>& s, CVM* pclVM, CXError* pclErreur) {
  // An empty list answers -1 without touching pclErreur.
  if (m_nNb == 0) return -1;
  if (m_nConverti > 0 || m_pclNiveaux == nullptr) {
    n = m_tabIndice[0];
    return 0;
  }
  return m_pclNiveaux->eGetIntString(n, s, pclVM, pclErreur);
}

void CIndiceSubElem::SupprimeDimension(int n) noexcept {
  const u32 nRetire = std::min(static_cast<u32>(std::max(n, 0)), m_nNb);
  if (nRetire == 0) return;
  const u32 nConvertisRetires = std::min(nRetire, m_nConverti);
  // With 3 slots of which 2 are converted, dropping 1 moves entry 1 to entry 0, leaves m_nConverti
  // at 1 and advances the slots by 1, so the next conversion reads the slot that was third.
  std::copy(m_tabIndice + nConvertisRetires, m_tabIndice + m_nConverti, m_tabIndice);
  m_nConverti -= nConvertisRetires;
  if (m_pclNiveaux != nullptr) m_pclNiveaux += nRetire;
  m_nNb -= nRetire;
  m_nConsomme += nRetire;
}

bool CIndiceSubElem::bEchangeDeuxPremiers(CVM* pclVM, CXError* pclErreur) {
  if (m_nNb < 2) return true;
  int n = 0;
  if (!bGetIndiceEntier(1, n, pclVM, pclErreur)) return false;
  // Only the integers change places. The slots keep their order, which does no harm since
  // conversion resumes at index 2.
  std::swap(m_tabIndice[0], m_tabIndice[1]);
  return true;
}

bool CIndiceSubElem::bAjoute(CIndiceSubElem& clAutre, CVM* pclVM, CXError* pclErreur) {
  if (m_nNb + clAutre.m_nNb > static_cast<u32>(kNB_MAX)) return false;
  int n = 0;
  if (m_nNb > 0 && !bGetIndiceEntier(static_cast<int>(m_nNb) - 1, n, pclVM, pclErreur)) return false;
  if (clAutre.m_nNb > 0 && !clAutre.bGetIndiceEntier(static_cast<int>(clAutre.m_nNb) - 1, n, pclVM, pclErreur)) {
    return false;
  }
  std::copy(clAutre.m_tabIndice, clAutre.m_tabIndice + clAutre.m_nNb, m_tabIndice + m_nNb);
  m_nNb += clAutre.m_nNb;
  // The whole list now counts as converted, which is why both lists were converted before the
  // copy; the appended indices have no slot to be read from.
  m_nConverti = m_nNb;
  return true;
}

int CIndiceSubElem::nExtraitIndice(const wchar_t* pszTexte) noexcept {
  m_nNb = 0;
  m_nConverti = 0;
  m_nConsomme = 0;
  m_pclNiveaux = nullptr;
  m_bTropLong = false;
  if (pszTexte == nullptr || pszTexte[0] != L'[') return -1;
  i64 nPiece = 0;
  bool bValide = true;
  for (int i = 1;; ++i) {
    const wchar_t c = pszTexte[i];
    if (c == L'\0') return -1;
    if (c >= L'0' && c <= L'9') {
      nPiece = nPiece * 10 + (c - L'0');
      if (nPiece > INT_MAX) bValide = false;
      // The clamp keeps a long run of digits from overflowing the 64-bit value; bValide remembers
      // that the piece was too large.
      if (nPiece > INT_MAX) nPiece = INT_MAX;
      continue;
    }
    if (c != L',' && c != L']') {
      bValide = false;
      continue;
    }
    if (!bValide) return -1;
    // "[2,,5]" stores 2, 0 and 5 and returns 6; "[]" stores a single 0 and returns 2.
    m_tabIndice[m_nNb] = static_cast<i32>(nPiece);
    ++m_nNb;
    ++m_nConverti;
    if (m_nNb == static_cast<u32>(kNB_MAX)) return -1;
    if (c == L']') return i + 1;
    nPiece = 0;
  }
}

bool CIndiceSubElem::bAjouteTexte(const wchar_t* psz) {
  if (psz == nullptr) return false;
  // The numbers are gathered here first, so a syntax error found late in the text leaves the list
  // as it was.
  i32 tab[kNB_MAX];
  int nLus = 0;
  const wchar_t* p = psz;
  const auto Blancs = [&p] {
    while (*p == L' ' || *p == L'\t') ++p;
  };
  Blancs();
  if (*p != L'[') return false;
  while (*p == L'[') {
    ++p;
    for (;;) {
      Blancs();
      bool bMoins = false;
      if (*p == L'-' || *p == L'+') bMoins = *p++ == L'-';
      if (*p < L'0' || *p > L'9') return false;
      long long n = 0;
      while (*p >= L'0' && *p <= L'9') {
        n = n * 10 + (*p++ - L'0');
        // Tested at each digit, before n can overflow. The sign is applied later, so the lowest
        // value accepted is -2147483647.
        if (n > INT_MAX) return false;
      }
      if (nLus == kNB_MAX || m_nNb + static_cast<u32>(nLus) >= static_cast<u32>(kNB_MAX)) return false;
      tab[nLus++] = static_cast<i32>(bMoins ? -n : n);
      Blancs();
      if (*p == L',') {
        ++p;
        continue;
      }
      if (*p != L']') return false;
      ++p;
      break;
    }
    Blancs();
  }
  if (*p != 0) return false;
  // A list of slots keeps its slots in front: they are converted first.
  int n = 0;
  if (m_nNb > 0 && m_nConverti < m_nNb && !bGetIndiceEntier(static_cast<int>(m_nNb) - 1, n, nullptr, nullptr)) {
    return false;
  }
  std::copy(tab, tab + nLus, m_tabIndice + m_nNb);
  m_nNb += static_cast<u32>(nLus);
  m_nConverti = m_nNb;
  return true;
}

}  // namespace vj
