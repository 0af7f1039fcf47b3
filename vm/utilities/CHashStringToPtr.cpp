#include "vm/utilities/CHashStringToPtr.h"

#include "util/strings/StringCreate.h"
#include "util/strings/StringMap.h"

namespace vj {

namespace {

const wchar_t* pszNom(const wchar_t* psz) { return psz != nullptr ? psz : L""; }

// Frees a stored name and gives back the table's reference on its value.
void Libere(void* pCle, void* pValeur) {
  STR_DeleteW(static_cast<wchar_t*>(pCle));
  if (pValeur != nullptr) static_cast<IInterfaceAddRefRelease*>(pValeur)->vRelease();
}

}  // namespace

CHashStringToPtr::CHashStringToPtr() : CHashTableBounce(0) {
  SetCmp(nStringLogiqueCompare);
  SetHashVal(dwStringLogiqueHashVal);
  __Init(7, false);
}

CHashStringToPtr::~CHashStringToPtr() { SupprimeTout(); }

bool CHashStringToPtr::bAjoute(const wchar_t* psz, IInterfaceAddRefRelease* piValeur) {
  wchar_t* pszCopie = STR_pszCreateW(pszNom(psz));
  if (pszCopie == nullptr) return false;
  if (piValeur != nullptr) piValeur->vAddRef();
  if (bAddElement(pszCopie, piValeur)) return true;
  Libere(pszCopie, piValeur);
  return false;
}

const wchar_t* CHashStringToPtr::pszCherche(const wchar_t* psz, IInterfaceAddRefRelease** ppiValeur) const {
  void* pValeur = nullptr;
  void* pCle = nullptr;
  if (!bGetElement(pszNom(psz), &pValeur, &pCle)) return nullptr;
  if (ppiValeur != nullptr) *ppiValeur = static_cast<IInterfaceAddRefRelease*>(pValeur);
  return static_cast<const wchar_t*>(pCle);
}

bool CHashStringToPtr::bSupprime(const wchar_t* psz) {
  void* pValeur = nullptr;
  void* pCle = nullptr;
  // A false answer of the removal may only mean that the table could not
  // shrink: look first, then the entry is gone either way.
  if (!bGetElement(pszNom(psz), nullptr, nullptr)) return false;
  bDeleteElement(pszNom(psz), &pValeur, &pCle);
  Libere(pCle, pValeur);
  return true;
}

void CHashStringToPtr::SupprimeTout() {
  unsigned int nPos = 0;
  void* pValeur = nullptr;
  void* pCle = nullptr;
  while (bParseTable(&nPos, true, &pValeur, &pCle)) Libere(pCle, pValeur);
}

u32 dwHashValTl(const wchar_t* psz) {
  u32 h = 0;
  if (psz == nullptr) return 0;
  for (; *psz != 0; ++psz) {
    wchar_t c = 0;
    STR_nMapCharIgnoreCaseAccent(&c, *psz);
    h += static_cast<u32>(c);
  }
  return h;
}

}  // namespace vj
