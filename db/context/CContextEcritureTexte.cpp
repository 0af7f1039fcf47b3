// The record and its items handed in and out through the engine context:
// the record as a text, an item as a text or a value, item values by name,
// the flat structures of the language and the significant spaces of an
// item. None writes a file.
#include <cstdlib>
#include <cwchar>
#include <new>

#include "db/access/CDataAccess.h"
#include "db/context/CContext.h"
#include "db/items/CItemData.h"
#include "db/module/ErreursQB.h"
#include "db/tablemanager/CTableManager.h"
#include "include/IVM.h"
#include "util/any/CAny.h"
#include "util/errors/CXError.h"
#include "util/strings/CXYString.h"

namespace vj {

namespace {

// Internal references of the errors raised here.
constexpr unsigned int kCTXET_SOURCE = 3;
constexpr unsigned int kCTXET_SOURCE_TEXTE = 32;
// The option of the record's text that asks for Unicode, and the machine's
// compatibility modes that keep 8-bit texts.
constexpr u32 kCTXET_UNICODE = 1;
constexpr int kCTXET_VERSION16 = 1;
constexpr int kCTXET_COMPAT16 = 2;
// The status of an item's spaces, and its values.
constexpr int kCTXET_STATUT_ESPACES = 15;
constexpr int kCTXET_SIGNIFICATIF = 1;
constexpr int kCTXET_NON_SIGNIFICATIF = 2;

// An empty text into the value (the failure's answer).
void CtxET_Vide(CAny* pcl) {
  if (pcl != nullptr) (void)pcl->__nSetString(L"", 0, nullptr);
}

// A new empty block in the output, the one there reallocated.
void CtxET_VideBloc(wchar_t** pp) {
  if (pp == nullptr) return;
  void* p = std::realloc(*pp, sizeof(wchar_t));
  if (p == nullptr) return;
  *pp = static_cast<wchar_t*>(p);
  **pp = 0;
}

}  // namespace

wchar_t* CContext::__s_pszTexteValeur(const CAny& clValeur) {
  CXYString<wchar_t> s;
  if (clValeur.__nFillString(&s, nullptr) >= 100) xThrowError(kCTXET_SOURCE_TEXTE, 1, kQB_ERREUR_GPF);
  return __s_pszNouveauTexte(s.pszGet());
}

bool CContext::bHRecupereEnregistrement(wchar_t** ppszTexte, const wchar_t* pszFichier,
                                        const wchar_t* pszSeparateurRubrique, const wchar_t* pszSeparateurElement) {
  if (ppszTexte != nullptr) *ppszTexte = nullptr;
  STAppel st;
  st.pszTable = pszFichier;
  const bool b = bOperation(st, [&](STAppel& stAppel) {
    CAny clTexte;
    xpclAccesAppel(stAppel, eOPENTIME_SANS_OUVERTURE)
        ->xHRecupereEnregistrement(&clTexte, pszSeparateurRubrique, pszSeparateurElement, kCTXET_UNICODE);
    wchar_t* psz = __s_pszTexteValeur(clTexte);
    if (ppszTexte != nullptr)
      *ppszTexte = psz;
    else
      std::free(psz);
    return true;
  });
  if (!b) CtxET_VideBloc(ppszTexte);
  return b;
}

bool CContext::bHRecupereEnregistrementAU(CAny* pclValeur, const wchar_t* pszFichier,
                                          const wchar_t* pszSeparateurRubrique, const wchar_t* pszSeparateurElement,
                                          unsigned int nOptions) {
  STAppel st;
  st.pszTable = pszFichier;
  const bool b = bOperation(st, [&](STAppel& stAppel) {
    u32 nOptionsTexte = nOptions;
    if (IVM* piVM = piGetVM()) {
      const int eCompat = piVM->veGetCompatAnsiUnicode();
      if (eCompat != kCTXET_VERSION16 && eCompat != kCTXET_COMPAT16) nOptionsTexte += kCTXET_UNICODE;
    }
    xpclAccesAppel(stAppel, eOPENTIME_SANS_OUVERTURE)
        ->xHRecupereEnregistrement(pclValeur, pszSeparateurRubrique, pszSeparateurElement, nOptionsTexte);
    return true;
  });
  if (!b) CtxET_Vide(pclValeur);
  return b;
}

bool CContext::bHRecupereRubrique(wchar_t** ppszTexte, const wchar_t* pszFichier, unsigned int nRubrique,
                                  int nElement, const wchar_t* pszSeparateur) {
  STAppel st;
  st.pszTable = pszFichier;
  return bOperation(st, [&](STAppel& stAppel) {
    CAny clValeur;
    xpclAccesAppel(stAppel, eOPENTIME_SANS_OUVERTURE)
        ->xHRecupereRubrique(&clValeur, static_cast<int>(nRubrique), nElement, pszSeparateur);
    wchar_t* psz = __s_pszTexteValeur(clValeur);
    if (ppszTexte != nullptr)
      *ppszTexte = psz;
    else
      std::free(psz);
    return true;
  });
}

bool CContext::bHRecupereRubrique(CAny* pclValeur, const wchar_t* pszFichier, unsigned int nRubrique, int nElement,
                                  const wchar_t* pszSeparateur) {
  STAppel st;
  st.pszTable = pszFichier;
  return bOperation(st, [&](STAppel& stAppel) {
    CAny clValeur;
    xpclAccesAppel(stAppel, eOPENTIME_SANS_OUVERTURE)
        ->xHRecupereRubrique(&clValeur, static_cast<int>(nRubrique), nElement, pszSeparateur);
    if (pclValeur != nullptr) *pclValeur = clValeur;
    return true;
  });
}

bool CContext::bHVersRubrique(const wchar_t* pszFichier, unsigned int nRubrique, int nElement,
                              const wchar_t* pszSeparateur, const wchar_t* pszTexte) {
  STAppel st;
  st.pszTable = pszFichier;
  return bOperation(st, [&](STAppel& stAppel) {
    const wchar_t* psz = pszTexte != nullptr ? pszTexte : L"";
    CAny clValeur;
    if (clValeur.__nSetString(psz, static_cast<int>(std::wcslen(psz)), nullptr) != 0) throw std::bad_alloc();
    xpclAccesAppel(stAppel, eOPENTIME_SANS_OUVERTURE)
        ->xHVersRubrique(static_cast<int>(nRubrique), nElement, pszSeparateur, &clValeur);
    return true;
  });
}

bool CContext::bHVersRubrique(const wchar_t* pszFichier, unsigned int nRubrique, int nElement,
                              const wchar_t* pszSeparateur, const CAny* pclValeur) {
  STAppel st;
  st.pszTable = pszFichier;
  return bOperation(st, [&](STAppel& stAppel) {
    CAny clValeur;
    if (pclValeur != nullptr) clValeur = *pclValeur;
    xpclAccesAppel(stAppel, eOPENTIME_SANS_OUVERTURE)
        ->xHVersRubrique(static_cast<int>(nRubrique), nElement, pszSeparateur, &clValeur);
    return true;
  });
}

bool CContext::bHGetItemValue(const wchar_t* pszFichier, const wchar_t* pszRubrique, CAny* pclValeur,
                              int nElement) {
  STAppel st;
  st.pszTable = pszFichier;
  return bOperation(st, [&](STAppel&) {
    // Found outside the call's record: the last used access stays.
    CDataAccess* pclAcces = xpclGetUserDataAccess(pszFichier, eOPENTIME_SANS_OUVERTURE, 1, nullptr, 1, 0, true);
    CAny clValeur;
    pclAcces->xpclGetItemData(pszRubrique)->xGetValue(&clValeur, nElement, 0);
    if (pclValeur != nullptr) *pclValeur = clValeur;
    return true;
  });
}

bool CContext::bHSetItemValue(const wchar_t* pszFichier, const wchar_t* pszRubrique, const CAny* pclValeur,
                              int nElement) {
  STAppel st;
  st.pszTable = pszFichier;
  return bOperation(st, [&](STAppel&) {
    CDataAccess* pclAcces = xpclGetUserDataAccess(pszFichier, eOPENTIME_SANS_OUVERTURE, 1, nullptr, 1, 0, true);
    CAny clValeur;
    if (pclValeur != nullptr) clValeur = *pclValeur;
    pclAcces->xpclGetItemData(pszRubrique)->xSetValue(&clValeur, nElement, 0);
    return true;
  });
}

bool CContext::bUpdateRecordToVJQB(const wchar_t* pszFichier, const void* pStructure, unsigned int nTaille) {
  STAppel st;
  st.pszTable = pszFichier;
  st.bLecture = true;
  return bOperation(st, [&](STAppel&) {
    if (pStructure == nullptr) xThrowError(kCTXET_SOURCE, 8, 72324u, pszFichier != nullptr ? pszFichier : L"");
    xpclGetUserDataAccess(pszFichier, eOPENTIME_SANS_OUVERTURE, 1, nullptr, 1, 0, true)
        ->_xUpdateRecordToVJQBGeneric(pStructure, nTaille);
    return true;
  });
}

bool CContext::bUpdateRecordFromVJQB(const wchar_t* pszFichier, void* pStructure, unsigned int nTaille) {
  STAppel st;
  st.pszTable = pszFichier;
  st.bLecture = true;
  return bOperation(st, [&](STAppel&) {
    if (pStructure == nullptr) xThrowError(kCTXET_SOURCE, 9, 72324u, pszFichier != nullptr ? pszFichier : L"");
    xpclGetUserDataAccess(pszFichier, eOPENTIME_SANS_OUVERTURE, 1, nullptr, 1, 0, true)
        ->_xUpdateRecordFromVJQBGeneric(pStructure, nTaille);
    return true;
  });
}

bool CContext::bEspaceSignificatif(bool* pbPrecedent, const wchar_t* pszFichier, const wchar_t* pszRubrique,
                                   int nSignificatif) {
  if (pbPrecedent != nullptr) *pbPrecedent = false;
  STAppel st;  // the errors name no table
  return bOperation(st, [&](STAppel&) {
    const int nPrecedent =
        m_clTableManager.xnSetStatus(pszFichier, pszRubrique, kCTXET_STATUT_ESPACES,
                                     nSignificatif != 0 ? kCTXET_SIGNIFICATIF : kCTXET_NON_SIGNIFICATIF);
    if (pbPrecedent != nullptr) *pbPrecedent = nPrecedent == kCTXET_SIGNIFICATIF;
    return true;
  });
}

}  // namespace vj
