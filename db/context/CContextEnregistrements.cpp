// The record forms of the language's database functions through the engine
// context: a record value added to a file, copies between a record value
// and a file or between two record values, resets, the list of a record
// value's items, the memo of one of its items, its content as text, and the
// copies between any language object that is a record and a file. A
// function on record values alone involves no data access of the context:
// each record value serves itself through a stand-alone access.
#include <cwchar>
#include <memory>
#include <string>

#include "db/access/CDataAccess.h"
#include "db/context/CContext.h"
#include "db/context/CKLRecord.h"
#include "db/items/CRecordItemsCopier.h"
#include "db/module/ErreursQB.h"
#include "db/tablemanager/CTableManager.h"
#include "include/IObjetBase.h"
#include "include/IObjetComposante.h"
#include "include/IVM.h"
#include "util/any/CAny.h"
#include "util/errors/CXError.h"

namespace vj {

namespace {

// Internal references of the errors raised here.
constexpr unsigned int kCTXR_SOURCE_OPTIONS = 4;
constexpr unsigned int kCTXR_SOURCE = 3;
constexpr unsigned int kCTXR_INVALIDE = 71805;
// The copies: the option removed first, those accepted, the one added.
constexpr u32 kCTXR_COPIE_RETIREE = 0x1000;
constexpr u32 kCTXR_COPIE_ACCEPTEES = CRecordItemsCopier::kOPTION_RAZ | CRecordItemsCopier::kOPTION_IDAUTO;
constexpr u32 kCTXR_COPIE_CONTEXTE = 0x80000000u;
// The wide-text option.
constexpr u32 kCTXR_UNICODE = 1;

u32 CtxR_xnOptionsCopie(u32 nOptions) {
  nOptions &= ~kCTXR_COPIE_RETIREE;
  if ((nOptions & ~kCTXR_COPIE_ACCEPTEES) != 0) xThrowError(kCTXR_SOURCE_OPTIONS, 21, 72302u);
  return nOptions | kCTXR_COPIE_CONTEXTE;
}

// The record value of an object (71805 when it is none).
CKLRecord* CtxR_xpclRecord(IObjetBase* piObjet) {
  CKLRecord* pcl = CKLRecord::s_pclDepuisObjet(piObjet);
  if (pcl == nullptr) xThrowError(kCTXR_SOURCE, 50, kCTXR_INVALIDE);
  return pcl;
}

CKLRecordItem* CtxR_xpclRubrique(IObjetBase* piObjet) {
  CKLRecordItem* pcl = CKLRecordItem::s_pclDepuisObjet(piObjet);
  if (pcl == nullptr) xThrowError(kCTXR_SOURCE, 51, kCTXR_INVALIDE);
  return pcl;
}

// An allocated empty text in place of the output (none when memory runs
// out).
void CtxR_SortieVide(wchar_t** ppsz) {
  if (ppsz == nullptr) return;
  try {
    *ppsz = CContext::__s_pszNouveauTexte(L"");
  } catch (const std::bad_alloc&) {
    *ppsz = nullptr;
  }
}

}  // namespace

u32 CContext::s_xnOptionsListeRubriqueDino(u32 nOptions) {
  constexpr u32 kTYPES = 0x2 | 0x4 | 0x8 | 0x10;
  constexpr u32 kDEFAUT = 0x2 | 0x4 | 0x10;
  constexpr u32 kACCEPTEES = kTYPES | 0x40 | 0x80 | 0x2000 | 0x4000 | 0x8000 | 0x80000;
  if ((nOptions & 0x1) != 0) nOptions = (nOptions & ~0x1u) | 0x80;
  if ((nOptions & 0x100) != 0 || (nOptions & kTYPES) == 0) nOptions = (nOptions & ~0x100u) | kDEFAUT;
  if ((nOptions & 0x20) != 0) nOptions = (nOptions & ~0x20u) | kTYPES;
  if ((nOptions & ~kACCEPTEES) != 0) xThrowError(kCTXR_SOURCE_OPTIONS, 13, 72302u);
  return nOptions;
}

// ---- A record value added to a file.

bool CContext::bHAjouteDino(const wchar_t* pszFichier, IObjetBase* piEnregistrement, unsigned int nOptions) {
  STAppel st;
  st.pszTable = pszFichier;
  const bool bCopie = bOperation(st, [&](STAppel& stAppel) {
    (void)xnCheckOptionsAjout(nOptions);
    CKLRecord* pclRecord = CtxR_xpclRecord(piEnregistrement);
    CDataAccess* pclAcces = xpclAccesAppel(stAppel, eOPENTIME_ECRITURE);
    pclRecord->xCopyToTable(this, pclAcces);
    return true;
  });
  // The buffer holds the record value: the add runs between the file's
  // triggers as any add does.
  return bCopie && bHAjouteEx(pszFichier, nOptions);
}

// ---- Copies.

bool CContext::bHCopieEnregDino(IObjetBase* piDestination, const wchar_t* pszSource,
                                const wchar_t* pszRubriquesDestination, const wchar_t* pszRubriquesSource,
                                unsigned int nOptions) {
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    const u32 nVerifiees = CtxR_xnOptionsCopie(nOptions);
    CKLRecord* pclRecord = CtxR_xpclRecord(piDestination);
    CFakeDataAccess clDestination(pclRecord->pszGetName());
    pclRecord->xCheckValidAndInitDataAccess(piGetVM(), &clDestination);
    CDataAccess* pclSource = xpclGetUserDataAccess(pszSource, eOPENTIME_SANS_OUVERTURE, 1, nullptr, 1, 0, true);
    CRecordItemsCopier::xCopyRecordItems(&clDestination, pclSource, nullptr, pszRubriquesDestination,
                                         pszRubriquesSource, nVerifiees);
    return true;
  });
}

bool CContext::bHCopieEnregDino(const wchar_t* pszDestination, IObjetBase* piSource,
                                const wchar_t* pszRubriquesDestination, const wchar_t* pszRubriquesSource,
                                unsigned int nOptions) {
  STAppel st;
  st.pszTable = pszDestination;
  return bOperation(st, [&](STAppel&) {
    const u32 nVerifiees = CtxR_xnOptionsCopie(nOptions);
    CKLRecord* pclRecord = CtxR_xpclRecord(piSource);
    CFakeDataAccess clSource(pclRecord->pszGetName());
    pclRecord->xCheckValidAndInitDataAccess(piGetVM(), &clSource);
    CDataAccess* pclFichier =
        xpclGetUserDataAccess(pszDestination, eOPENTIME_SANS_OUVERTURE, 1, nullptr, 1, 0, true);
    // The copy writes into the file's buffer without going through the
    // file's access: its new-record mark and position stay as they are.
    CFakeDataAccess clDestination(pclFichier->pszGetName());
    clDestination.xInit(pclFichier->pclGetTableDesc(), pclFichier->vpclGetCurrentRecord());
    CRecordItemsCopier::xCopyRecordItems(&clDestination, &clSource, nullptr, pszRubriquesDestination,
                                         pszRubriquesSource, nVerifiees);
    return true;
  });
}

bool CContext::bHCopieEnregDino(IObjetBase* piDestination, IObjetBase* piSource,
                                const wchar_t* pszRubriquesDestination, const wchar_t* pszRubriquesSource,
                                unsigned int nOptions) {
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    const u32 nVerifiees = CtxR_xnOptionsCopie(nOptions);
    CKLRecord* pclCible = CtxR_xpclRecord(piDestination);
    CKLRecord* pclOrigine = CtxR_xpclRecord(piSource);
    CFakeDataAccess clDestination(pclCible->pszGetName());
    pclCible->xCheckValidAndInitDataAccess(piGetVM(), &clDestination);
    CFakeDataAccess clSource(pclOrigine->pszGetName());
    pclOrigine->xCheckValidAndInitDataAccess(piGetVM(), &clSource);
    CRecordItemsCopier::xCopyRecordItems(&clDestination, &clSource, nullptr, pszRubriquesDestination,
                                         pszRubriquesSource, nVerifiees);
    return true;
  });
}

// ---- Resets and the list of items.

bool CContext::bHRAZDino(IObjetBase* piRubrique) {
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    CtxR_xpclRubrique(piRubrique)->xRAZ();
    return true;
  });
}

bool CContext::bHRAZDino(IObjetBase* piEnregistrement, const wchar_t* pszRubriques) {
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    CtxR_xpclRecord(piEnregistrement)->xRAZ(pszRubriques);
    return true;
  });
}

bool CContext::bHListeRubriqueDino(wchar_t** ppszListe, void* pEnregistrement, int nOptions) {
  if (ppszListe != nullptr) *ppszListe = nullptr;
  STAppel st;
  const bool b = bOperation(st, [&](STAppel&) {
    const u32 nListe = s_xnOptionsListeRubriqueDino(static_cast<u32>(nOptions));
    // The machine hands the Record over as its component object.
    const CKLRecord* pclRecord = CKLRecord::s_pclDepuisComposante(static_cast<IObjetComposante*>(pEnregistrement));
    if (pclRecord == nullptr) xThrowError(kCTXR_SOURCE, 52, kCTXR_INVALIDE);
    pclRecord->__xCheckValid(this);
    wchar_t* pszTM = nullptr;
    m_clTableManager.xHListeRubrique(pclRecord->pclGetTableDesc(), nListe, &pszTM);
    const std::unique_ptr<wchar_t[]> clTM(pszTM);
    wchar_t* psz = __s_pszNouveauTexte(pszTM != nullptr ? pszTM : L"");
    if (ppszListe != nullptr)
      *ppszListe = psz;
    else
      FreeMemory(psz);
    return true;
  });
  if (!b) CtxR_SortieVide(ppszListe);
  return b;
}

// ---- The memo of a record item.

bool CContext::bHAttacheMemoDino(IObjetBase* piRubrique, const wchar_t* pszChemin, int nTypeMemo,
                                 const wchar_t* pszInfo) {
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    const int eType = s_xeTypeMemo(nTypeMemo);
    CtxR_xpclRubrique(piRubrique)->xHAttacheMemo(pszChemin, eType, 0, pszInfo, s_nBitTypeMemo(nTypeMemo));
    return true;
  });
}

bool CContext::bHExtraitMemoDino(IObjetBase* piRubrique, const wchar_t* pszChemin) {
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    CtxR_xpclRubrique(piRubrique)->xHExtraitMemo(pszChemin);
    return true;
  });
}

bool CContext::bHInfoMemoDino(wchar_t** ppszTexte, IObjetBase* piRubrique) {
  if (ppszTexte != nullptr) *ppszTexte = nullptr;
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    const std::wstring s = CtxR_xpclRubrique(piRubrique)->xcsGetInfoMemo();
    wchar_t* psz = __s_pszNouveauTexte(s.c_str());
    if (ppszTexte != nullptr)
      *ppszTexte = psz;
    else
      FreeMemory(psz);
    return true;
  });
}

// ---- The content as text.

bool CContext::bHRecupereEnregistrementAUDino(CAny* pclValeur, IObjetBase* piEnregistrement,
                                              const wchar_t* pszSeparateurRubrique,
                                              const wchar_t* pszSeparateurElement, unsigned int nOptions) {
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    CKLRecord* pclRecord = CtxR_xpclRecord(piEnregistrement);
    pclRecord->xGetContent(piGetVM(), pszSeparateurRubrique, pszSeparateurElement, nOptions & kCTXR_UNICODE,
                           pclValeur);
    return true;
  });
}

// ---- Copies between a language object and a file, outside the skeleton.

bool CContext::__bObjetFichier(const wchar_t* pszFichier, IObjetBase* piObjet, CXError* pclErreur, bool bVersFichier) {
  CKLRecord* pclRecord = CKLRecord::s_pclDepuisObjet(piObjet);
  if (pclRecord == nullptr) return false;
  try {
    CDataAccess* pclAcces = xpclGetUserDataAccess(pszFichier, eOPENTIME_SANS_OUVERTURE, 1, nullptr, 1, 0, true);
    if (bVersFichier)
      pclRecord->xCopyToTable(this, pclAcces);
    else
      pclRecord->xCopyFromTable(this, pclAcces);
    return true;
  } catch (CXError& cl) {
    if (pclErreur != nullptr) pclErreur->Copy(cl);
  } catch (...) {
    if (pclErreur != nullptr) {
      // The internal error, with the reference of the copy that failed.
      try {
        xThrowError(kCTXR_SOURCE, bVersFichier ? 150u : 149u, kQB_ERREUR_GPF);
      } catch (CXError& cl) {
        pclErreur->Copy(cl);
        pclErreur->AddDebugMessageNoFormat(kQB_INTERNAL_ERROR);
      }
    }
  }
  return false;
}

bool CContext::bObjetVersFichier(const wchar_t* pszFichier, IObjetBase* piObjet, CXError* pclErreur) {
  return __bObjetFichier(pszFichier, piObjet, pclErreur, true);
}

bool CContext::bFichierVersObjet(const wchar_t* pszFichier, IObjetBase* piObjet, CXError* pclErreur) {
  return __bObjetFichier(pszFichier, piObjet, pclErreur, false);
}

}  // namespace vj
