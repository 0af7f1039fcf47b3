#include "util/strings/CTStringArray.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cwchar>
#include <memory>

#include "util/platform/WinFormatMessage.h"
#include "util/platform/WinString.h"
#include "util/strings/PlainStringCore.h"

namespace vj {

CTStringArray::~CTStringArray() { SupprimeTout(); }

void CTStringArray::__xAjouteElement(CTString* pcl) {
  std::unique_ptr<CTString> clElement(pcl);
  CTTableau<CTString*>::xAjoute(pcl);
  clElement.release();
}

void CTStringArray::__xInsereElement(CTString* pcl, int i) {
  std::unique_ptr<CTString> clElement(pcl);
  CTTableau<CTString*>::xInsere(pcl, i);
  clElement.release();
}

void CTStringArray::xAjoute(const CTString* pcl) { __xAjouteElement(new CTString(pcl != nullptr ? pcl->pszGet() : nullptr)); }

void CTStringArray::xAjoute(const wchar_t* psz) { __xAjouteElement(new CTString(psz)); }

void CTStringArray::xAjoute(const CTTableau<CTString*>& tab) {
  const int n = tab.nGetNbElement();
  if (n <= 0) return;
  const int nAvant = m_nNbElement;
  // Room first, so that no append moves the storage (tab may be this array).
  xAgranditMemoire(n);
  try {
    for (int i = 0; i < n; ++i) {
      const CTString* pcl = tab.pGetData()[i];
      xAjoute(pcl);
    }
  } catch (...) {
    while (m_nNbElement > nAvant) delete pGetData()[--m_nNbElement];
    throw;
  }
}

void CTStringArray::xInsere(const CTString* pcl, int i) {
  __xInsereElement(new CTString(pcl != nullptr ? pcl->pszGet() : nullptr), i);
}

void CTStringArray::xInsere(const wchar_t* psz, int i) { __xInsereElement(new CTString(psz), i); }

void CTStringArray::SetAt(const CTString* pcl, int i) {
  CTTableau<CTString*>::SetAt(new CTString(pcl != nullptr ? pcl->pszGet() : nullptr), i);
}

void CTStringArray::SetAt(const wchar_t* psz, int i) { CTTableau<CTString*>::SetAt(new CTString(psz), i); }

void CTStringArray::Supprime(int i) {
  delete pGetData()[i];
  CTableauDeBuffer::Supprime(i, 1);
}

void CTStringArray::SupprimeTout() {
  for (int i = 0; i < m_nNbElement; ++i) delete pGetData()[i];
  m_nNbElement = 0;
}

CTString* CTStringArray::operator[](int i) const { return pGetData()[i]; }

int CTStringArray::nRecherche(const wchar_t* psz, signed char bExact, int nDebut) const {
  if (nDebut < 0) nDebut = 0;
  if (nDebut > m_nNbElement) return -1;
  const wchar_t* pszTexte = psz != nullptr ? psz : L"";
  for (int i = nDebut; i < m_nNbElement; ++i) {
    const CTString* pcl = pGetData()[i];
    if (bExact ? std::wcscmp(pcl->pszGet(), pszTexte) == 0 : pcl->bEstEgalI(pszTexte)) return i;
  }
  return -1;
}

void CTStringArray::TrieCroisssant() {
  std::sort(pGetData(), pGetData() + m_nNbElement,
            [](const CTString* a, const CTString* b) { return std::wcscmp(a->pszGet(), b->pszGet()) < 0; });
}

void CTStringArray::TrieCroisssantI() {
  std::sort(pGetData(), pGetData() + m_nNbElement,
            [](const CTString* a, const CTString* b) { return vj::wcscasecmp(a->pszGet(), b->pszGet()) < 0; });
}

void CTStringArray::TrieDecroisssant() {
  std::sort(pGetData(), pGetData() + m_nNbElement,
            [](const CTString* a, const CTString* b) { return std::wcscmp(a->pszGet(), b->pszGet()) > 0; });
}

bool CTStringArray::bFusion(CTString* pcl, const wchar_t* pszSep) const {
  if (pcl == nullptr) return false;
  if (m_nNbElement == 0) return true;
  const std::size_t nSep = pszSep != nullptr ? std::wcslen(pszSep) : 0;
  const std::size_t nMax = ULONG_MAX / sizeof(wchar_t) - 1;
  std::size_t nTotal = nSep * static_cast<std::size_t>(m_nNbElement - 1);
  if (nSep != 0 && nTotal / nSep != static_cast<std::size_t>(m_nNbElement - 1)) return false;
  for (int i = 0; i < m_nNbElement; ++i) {
    const std::size_t n = static_cast<std::size_t>(pGetData()[i]->nTaille());
    if (n > nMax - nTotal) return false;
    nTotal += n;
  }
  if (nTotal >= nMax) return false;
  // Built aside, then handed over: the target may be one of the elements.
  wchar_t* pBuffer = static_cast<wchar_t*>(std::malloc((nTotal + 1) * sizeof(wchar_t)));
  if (pBuffer == nullptr) return false;
  wchar_t* q = pBuffer;
  for (int i = 0; i < m_nNbElement; ++i) {
    if (i > 0 && nSep != 0) q = std::wmemcpy(q, pszSep, nSep) + nSep;
    const CTString* pclElement = pGetData()[i];
    const std::size_t n = static_cast<std::size_t>(pclElement->nTaille());
    if (n != 0) q = std::wmemcpy(q, pclElement->pszGet(), n) + n;
  }
  *q = 0;
  pcl->SetBuffer(pBuffer);
  return true;
}

void CTStringArray::Decoupe(const CTString& cl, const wchar_t* pszSep) { Decoupe(cl.pszGet(), pszSep); }

void CTStringArray::Decoupe(const wchar_t* psz, const wchar_t* pszSep) {
  // Copied before the elements go: the text may be one of them.
  const CTString clTexte(psz);
  SupprimeTout();
  if (clTexte.bEstVide()) return;
  // One pass over the text gives the fields that CTString::bExtraitChaine
  // gives for 0, 1, 2 ... (an empty separator never occurs).
  const std::size_t nSep = pszSep != nullptr ? std::wcslen(pszSep) : 0;
  const wchar_t* p = clTexte.pszGet();
  for (;;) {
    const wchar_t* q = nSep != 0 ? std::wcsstr(p, pszSep) : nullptr;
    CTString clChamp(p, q != nullptr ? q - p : static_cast<long>(std::wcslen(p)));
    xAjouteRecupere(&clChamp);
    if (q == nullptr) break;
    p = q + nSep;
  }
}

void CTStringArray::xInitialise(const wchar_t* psz, int n) {
  if (n <= 0) return;
  const int nAvant = m_nNbElement;
  xAgranditMemoire(n);
  try {
    for (int i = 0; i < n; ++i) xAjoute(psz);
  } catch (...) {
    while (m_nNbElement > nAvant) delete pGetData()[--m_nNbElement];
    throw;
  }
}

void CTStringArray::vxAjoute(const wchar_t* psz, long n) {
  __xAjouteElement(n > 0 ? new CTString(psz, n) : new CTString());
}

void CTStringArray::SupprimeDernier() {
  if (m_nNbElement > 0) Supprime(m_nNbElement - 1);
}

void CTStringArray::xAjouteRecupere(CTString* pcl) {
  __xAjouteElement(new CTString());
  if (pcl != nullptr) pGetData()[m_nNbElement - 1]->Transfert(*pcl);
}

int CTStringArray::xAjoutePrintf(const wchar_t* pszFormat, ...) {
  __xAjouteElement(new CTString());
  va_list args;
  va_start(args, pszFormat);
  int nRes;
  try {
    nRes = pGetData()[m_nNbElement - 1]->FormatV(pszFormat, args);
  } catch (...) {
    va_end(args);
    throw;
  }
  va_end(args);
  return nRes;
}

int CTStringArray::xAjouteFormatMessageWin(const wchar_t* pszFormat, ...) {
  __xAjouteElement(new CTString());
  va_list args;
  va_start(args, pszFormat);
  unsigned n = 0;
  wchar_t* p = plainstring::pxMessage(vj::FormatMessageW, FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_STRING,
                                      pszFormat, &args, &n);
  va_end(args);
  if (p != nullptr) pGetData()[m_nNbElement - 1]->SetBuffer(p);
  return static_cast<int>(n);
}

bool CTStringArray::g_bTrieCroissantI(CTString* pcl, const wchar_t* psz, const wchar_t* pszSep) {
  CTStringArray tab(1, 30);
  tab.Decoupe(psz, pszSep);
  tab.TrieCroisssantI();
  return tab.bFusion(pcl, pszSep);
}

}  // namespace vj
