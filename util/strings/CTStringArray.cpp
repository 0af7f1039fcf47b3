#include "util/strings/CTStringArray.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cwchar>
#include <new>

#include "util/platform/WinFormatMessage.h"
#include "util/platform/WinString.h"
#include "util/strings/PlainStringCore.h"
#include "util/strings/StringCreate.h"

namespace vj {

namespace {
void Verifie(bool b) {
  if (!b) throw std::bad_alloc();
}
const wchar_t* pszTexte(const CTString* pcl) { return pcl != nullptr ? pcl->pszGet() : nullptr; }
}  // namespace

CTStringArray::~CTStringArray() { SupprimeTout(); }

CTString* CTStringArray::__pNouvelle(const wchar_t* psz, long n) {
  const std::size_t nLong = psz == nullptr ? 0 : (n < 0 ? std::wcslen(psz) : ::wcsnlen(psz, static_cast<std::size_t>(n)));
  wchar_t* pszCopie = nullptr;
  if (nLong != 0) {
    pszCopie = STR_pszCreateW(nLong, psz);
    if (pszCopie == nullptr) return nullptr;
  }
  CTString* pcl = new (std::nothrow) CTString();
  if (pcl == nullptr) {
    STR_DeleteW(pszCopie);
    return nullptr;
  }
  pcl->SetBuffer(pszCopie);
  return pcl;
}

bool CTStringArray::__bAjouteElement(CTString* pcl) {
  if (pcl == nullptr) return false;
  if (CTTableau<CTString*>::Ajoute(pcl)) return true;
  delete pcl;
  return false;
}

bool CTStringArray::__bInsereElement(CTString* pcl, int i) {
  if (pcl == nullptr) return false;
  if (CTTableau<CTString*>::Insere(pcl, i)) return true;
  delete pcl;
  return false;
}

void CTStringArray::__RetireDepuis(int nAvant) {
  while (m_nNbElement > nAvant) delete pGetData()[--m_nNbElement];
}

bool CTStringArray::Ajoute(const CTString* pcl) { return Ajoute(pszTexte(pcl)); }

bool CTStringArray::Ajoute(const wchar_t* psz) { return __bAjouteElement(__pNouvelle(psz, -1)); }

bool CTStringArray::Ajoute(const CTTableau<CTString*>& tab) {
  const int n = tab.nGetNbElement();
  if (n <= 0) return true;
  const int nAvant = m_nNbElement;
  // Room first, so that no append moves the storage (tab may be this array).
  if (!AgranditMemoire(n)) return false;
  for (int i = 0; i < n; ++i) {
    if (!Ajoute(tab.pGetData()[i])) {
      __RetireDepuis(nAvant);
      return false;
    }
  }
  return true;
}

bool CTStringArray::Insere(const CTString* pcl, int i) { return Insere(pszTexte(pcl), i); }

bool CTStringArray::Insere(const wchar_t* psz, int i) { return __bInsereElement(__pNouvelle(psz, -1), i); }

bool CTStringArray::Initialise(const wchar_t* psz, int n) {
  if (n <= 0) return true;
  const int nAvant = m_nNbElement;
  if (!AgranditMemoire(n)) return false;
  for (int i = 0; i < n; ++i) {
    if (!Ajoute(psz)) {
      __RetireDepuis(nAvant);
      return false;
    }
  }
  return true;
}

bool CTStringArray::vAjoute(const wchar_t* psz, long n) { return __bAjouteElement(__pNouvelle(n > 0 ? psz : nullptr, n)); }

const wchar_t* CTStringArray::AjouteRecupere(CTString* pcl) {
  if (!__bAjouteElement(new (std::nothrow) CTString())) return nullptr;
  CTString* pclElement = pGetData()[m_nNbElement - 1];
  if (pcl != nullptr) pclElement->Transfert(*pcl);
  return pclElement->pszGet();
}

int CTStringArray::__nAjoutePrintfV(bool* pbAjoute, const wchar_t* pszFormat, va_list args) {
  *pbAjoute = __bAjouteElement(new (std::nothrow) CTString());
  if (!*pbAjoute) return -1;
  return pGetData()[m_nNbElement - 1]->FormatV(pszFormat, args);
}

int CTStringArray::__nAjouteFormatMessageV(bool* pbAjoute, const wchar_t* pszFormat, va_list args) {
  *pbAjoute = __bAjouteElement(new (std::nothrow) CTString());
  if (!*pbAjoute) return -1;
  unsigned n = 0;
  va_list copie;
  va_copy(copie, args);
  wchar_t* p = plainstring::pxMessage(vj::FormatMessageW, FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_STRING,
                                      pszFormat, &copie, &n);
  va_end(copie);
  if (p != nullptr) pGetData()[m_nNbElement - 1]->SetBuffer(p);
  return static_cast<int>(n);
}

int CTStringArray::AjoutePrintf(const wchar_t* pszFormat, ...) {
  bool bAjoute = false;
  va_list args;
  va_start(args, pszFormat);
  const int nRes = __nAjoutePrintfV(&bAjoute, pszFormat, args);
  va_end(args);
  return nRes;
}

int CTStringArray::AjouteFormatMessageWin(const wchar_t* pszFormat, ...) {
  bool bAjoute = false;
  va_list args;
  va_start(args, pszFormat);
  const int nRes = __nAjouteFormatMessageV(&bAjoute, pszFormat, args);
  va_end(args);
  return nRes;
}

void CTStringArray::xAjoute(const CTString* pcl) { Verifie(Ajoute(pcl)); }
void CTStringArray::xAjoute(const wchar_t* psz) { Verifie(Ajoute(psz)); }
void CTStringArray::xAjoute(const CTTableau<CTString*>& tab) { Verifie(Ajoute(tab)); }
void CTStringArray::xInsere(const CTString* pcl, int i) { Verifie(Insere(pcl, i)); }
void CTStringArray::xInsere(const wchar_t* psz, int i) { Verifie(Insere(psz, i)); }
void CTStringArray::xInitialise(const wchar_t* psz, int n) { Verifie(Initialise(psz, n)); }
void CTStringArray::vxAjoute(const wchar_t* psz, long n) { Verifie(vAjoute(psz, n)); }
void CTStringArray::xAjouteRecupere(CTString* pcl) { Verifie(AjouteRecupere(pcl) != nullptr); }

int CTStringArray::xAjoutePrintf(const wchar_t* pszFormat, ...) {
  bool bAjoute = false;
  va_list args;
  va_start(args, pszFormat);
  const int nRes = __nAjoutePrintfV(&bAjoute, pszFormat, args);
  va_end(args);
  Verifie(bAjoute);
  return nRes;
}

int CTStringArray::xAjouteFormatMessageWin(const wchar_t* pszFormat, ...) {
  bool bAjoute = false;
  va_list args;
  va_start(args, pszFormat);
  const int nRes = __nAjouteFormatMessageV(&bAjoute, pszFormat, args);
  va_end(args);
  Verifie(bAjoute);
  return nRes;
}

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

void CTStringArray::SupprimeDernier() {
  if (m_nNbElement > 0) Supprime(m_nNbElement - 1);
}

bool CTStringArray::g_bTrieCroissantI(CTString* pcl, const wchar_t* psz, const wchar_t* pszSep) {
  CTStringArray tab(1, 30);
  tab.Decoupe(psz, pszSep);
  tab.TrieCroisssantI();
  return tab.bFusion(pcl, pszSep);
}

}  // namespace vj
