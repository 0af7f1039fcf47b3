// The language's memo functions through the engine context: attach a file
// to a binary memo or detach it, extract a memo into a file, the memo's
// information, the raw memo bytes of the current record, the memo and the
// best thumbnail of another record, and the language's memo-image values
// (one that designates a memo, saved to a file or asked its information).
// The memo work is the data access's; only the attach and the extract make
// their access the last used one.
#include <cwchar>
#include <string>

#include "db/access/CDataAccess.h"
#include "db/context/CContext.h"
#include "db/files/CMemo.h"
#include "db/module/ErreursQB.h"
#include "db/tablemanager/CTableManager.h"
#include "db/tables/CTableAccess.h"
#include "util/any/CAny.h"
#include "util/errors/CXError.h"
#include "util/files/CDiskFileNoms.h"
#include "util/strings/CKLBIN.h"
#include "util/values/CKLMemoImage.h"

namespace vj {

namespace {

// Internal references of the errors raised here.
constexpr unsigned int kCTXM_SOURCE_OPTIONS = 4;
constexpr unsigned int kCTXM_SOURCE = 3;
constexpr unsigned int kCTXM_SOURCE_ACCES = 44;
// The memo kind's own bit, handed on apart from the kind.
constexpr u32 kCTXM_BIT_TYPE = 0x80000000u;
// The value type of a memo image.
constexpr u16 kCTXM_TYPE_IMAGE = 30;
// A memo image that does not hold its bytes, or whose bytes were given
// directly, is extracted from its memo.
constexpr u32 kCTXM_IMAGE_OCTETS = CKLMemoImage::kETAT_BINDATA;
constexpr u32 kCTXM_IMAGE_DIRECTE = CKLMemoImage::kETAT_DONNEES_DIRECTES;

// A null pointer and an empty text both count as no name, so callers need a single test.
bool CtxM_bVide(const wchar_t* psz) { return psz == nullptr || *psz == 0; }

// Memos addressed by record number exist only on table accesses, so an access that cannot be cast
// to one is refused with an error. nPlace tells the callers apart in that error: 1 for
// bGetMemoDataRecNum, 2 for bGetBestThumbRecNum.
CTableAccess* CtxM_xpclTable(CDataAccess* pcl, unsigned int nPlace) {
  CTableAccess* pclTable = pcl->vpclCastToTableAccess();
  if (pclTable == nullptr) xThrowError(kCTXM_SOURCE_ACCES, nPlace, kQB_ERREUR_GPF);
  return pclTable;
}

}  // namespace

// The top bit is removed before the choice, so 0x80000014 and 20 both give USERMEMO_IMG. 0 shares
// the binary kind with 23, and a number outside this list raises 72302.
int CContext::s_xeTypeMemo(int nGenre) {
  switch (nGenre & ~static_cast<int>(kCTXM_BIT_TYPE)) {
    case 20: return CMemo::USERMEMO_IMG;
    case 21: return CMemo::USERMEMO_WAV;
    case 22: return CMemo::USERMEMO_OLE;
    case 0:
    case 23: return CMemo::USERMEMO_BIN;
    default: xThrowError(kCTXM_SOURCE_OPTIONS, 6, 72302u);
  }
}

// Counterpart of s_xeTypeMemo: keeps just the bit that one drops. 0x80000014 gives 0x80000000
// here, and 20 gives 0.
u32 CContext::s_nBitTypeMemo(int nGenre) { return static_cast<u32>(nGenre) & kCTXM_BIT_TYPE; }

// ---- Memos of the current record.

bool CContext::bHAttacheMemo(const wchar_t* pszFichier, const wchar_t* pszRubrique, const wchar_t* pszChemin,
                             int nTypeMemo, const wchar_t* pszInfo) {
  STAppel st;
  st.pszTable = pszFichier;
  return bOperation(st, [&](STAppel& stAppel) {
    CDataAccess* pclAcces = xpclAccesAppel(stAppel, eOPENTIME_LECTURE);
    // The kind is checked after the access is obtained, so when both would fail, the access's
    // failure is the one reported.
    const int eType = s_xeTypeMemo(nTypeMemo);
    pclAcces->vxHAttacheMemo(pszRubrique, pszChemin, eType, 0, pszInfo, s_nBitTypeMemo(nTypeMemo));
    return true;
  });
}

bool CContext::bHExtraitMemo(const wchar_t* pszFichier, const wchar_t* pszRubrique, const wchar_t* pszChemin) {
  STAppel st;
  st.pszTable = pszFichier;
  return bOperation(st, [&](STAppel& stAppel) {
    // An empty path goes on as null, so the data access sees a single form of "no path".
    xpclAccesAppel(stAppel, eOPENTIME_LECTURE)->vxHExtraitMemo(pszRubrique, CtxM_bVide(pszChemin) ? nullptr : pszChemin);
    return true;
  });
}

bool CContext::bHInfoMemo(wchar_t** ppszTexte, const wchar_t* pszFichier, const wchar_t* pszRubrique) {
  STAppel st;
  st.pszTable = pszFichier;
  // Read before the operation starts, while it is still the access the program used last; the body
  // puts it back into the call state.
  CDataAccess* pclDernier = m_clTableManager.pclGetLastUsedDataAccess();
  return bOperation(st, [&](STAppel& stAppel) {
    const std::wstring s = xpclAccesAppel(stAppel, eOPENTIME_LECTURE)->xsHInfoMemo(pszRubrique);
    // Done only once the memo call has succeeded. A throw before this line leaves the state with
    // the access being worked on, whose name __pszTableOnError uses when the call gave no table
    // name.
    stAppel.pclAcces = pclDernier;
    // The text is duplicated because s ends with the body. With a receiver the copy passes to the
    // caller, without one it is freed at once. A failed operation does not write *ppszTexte.
    wchar_t* psz = __s_pszNouveauTexte(s.c_str());
    if (ppszTexte != nullptr)
      *ppszTexte = psz;
    else
      FreeMemory(psz);
    return true;
  });
}

bool CContext::bGetMemoData(const wchar_t* pszFichier, const wchar_t* pszRubrique, const void** ppDonnees,
                            unsigned int* pnTaille) {
  STAppel st;
  st.pszTable = pszFichier;
  CDataAccess* pclDernier = m_clTableManager.pclGetLastUsedDataAccess();
  const bool b = bOperation(st, [&](STAppel& stAppel) {
    // Locals receive the answer, so an attempt that throws leaves the caller's variables alone.
    const u8* p = nullptr;
    u32 n = 0;
    xpclAccesAppel(stAppel, eOPENTIME_LECTURE)->xGetMemoData(pszRubrique, &p, &n);
    stAppel.pclAcces = pclDernier;
    // The pointer is handed on as the data access gave it; the bytes are not copied here, and each
    // output may be omitted by passing null.
    if (ppDonnees != nullptr) *ppDonnees = p;
    if (pnTaille != nullptr) *pnTaille = n;
    return true;
  });
  // After a failure the outputs become null and 0, so that the caller cannot take their earlier
  // contents for memo bytes.
  if (!b) {
    if (ppDonnees != nullptr) *ppDonnees = nullptr;
    if (pnTaille != nullptr) *pnTaille = 0;
  }
  return b;
}

bool CContext::bSetMemoData(const wchar_t* pszFichier, const wchar_t* pszRubrique, const void* pDonnees,
                            unsigned int nTaille) {
  STAppel st;
  st.pszTable = pszFichier;
  CDataAccess* pclDernier = m_clTableManager.pclGetLastUsedDataAccess();
  return bOperation(st, [&](STAppel& stAppel) {
    // Unlike the reading functions, this one asks for the access with eOPENTIME_SANS_OUVERTURE,
    // the value for which xpclGetUserDataAccess skips its opening step.
    xpclAccesAppel(stAppel, eOPENTIME_SANS_OUVERTURE)->xSetMemoData(pszRubrique, 0, pDonnees, nTaille);
    stAppel.pclAcces = pclDernier;
    return true;
  });
}

bool CContext::bGetMemoDataRecNum(const wchar_t* pszFichier, const wchar_t* pszRubrique, long long llNumero,
                                  CAny* pclValeur) {
  STAppel st;
  st.pszTable = pszFichier;
  CDataAccess* pclDernier = m_clTableManager.pclGetLastUsedDataAccess();
  return bOperation(st, [&](STAppel& stAppel) {
    // The record is designated by llNumero, and the bytes are delivered straight into the caller's
    // value.
    CtxM_xpclTable(xpclAccesAppel(stAppel, eOPENTIME_LECTURE), 1)->vxGetMemoData(pszRubrique, llNumero, pclValeur);
    stAppel.pclAcces = pclDernier;
    return true;
  });
}

bool CContext::bGetBestThumbRecNum(const wchar_t* pszFichier, const wchar_t* pszRubrique, long long llNumero,
                                   int nLargeur, int nHauteur, int nMode, CAny* pclValeur) {
  STAppel st;
  st.pszTable = pszFichier;
  CDataAccess* pclDernier = m_clTableManager.pclGetLastUsedDataAccess();
  return bOperation(st, [&](STAppel& stAppel) {
    // The order changes on the way: the mode goes before the width and height in the table
    // access's method, after them in this one.
    CtxM_xpclTable(xpclAccesAppel(stAppel, eOPENTIME_LECTURE), 2)
        ->vxGetBestThumb(pszRubrique, llNumero, nMode, static_cast<u32>(nLargeur), static_cast<u32>(nHauteur),
                         pclValeur);
    stAppel.pclAcces = pclDernier;
    return true;
  });
}

// ---- Memo images.

bool CContext::bBinaireCharge(CAny* pclValeur, const wchar_t* pszChemin, const wchar_t* pszFichier,
                              const wchar_t* pszRubrique) {
  STAppel st;
  st.pszTable = pszFichier;
  CDataAccess* pclDernier = m_clTableManager.pclGetLastUsedDataAccess();
  // No memo is read here. The value receives an image that merely carries the names, from which
  // __bSauveImage and bBinaireInfo later find the memo.
  return bOperation(st, [&](STAppel& stAppel) {
    // Set first because this operation asks for no access of its own: the last used one simply
    // stays.
    stAppel.pclAcces = pclDernier;
    auto* pclImage = new CKLMemoImage();
    // This reference keeps the image alive while it is filled. It is given back on both ways out,
    // by the catch or after it, so only a reference taken elsewhere can outlast the call.
    pclImage->dwAddRef();
    try {
      pclImage->SetNomImage(pszChemin);
      pclImage->SetLoadType(LOADTYPE_1);
      pclImage->SetNomTable(pszFichier);
      pclImage->SetNomRubrique(pszRubrique);
      if (pclValeur != nullptr) {
        // The type is set before pclGetKind is asked, since the kind that receives the pointer
        // must be the memo image's.
        pclValeur->__SetType(kCTXM_TYPE_IMAGE);
        pclValeur->pclGetKind()->SetValue(static_cast<CVJUnknown*>(pclImage));
        pclValeur->SetFlags(0);
      }
    } catch (...) {
      pclImage->dwRelease();
      throw;
    }
    pclImage->dwRelease();
    return true;
  });
}

// Chooses between extracting the memo again and writing the bytes already held. With both state
// bits set, bBinaireSauve (true) extracts while bHExtraitMemoEx (false) writes the bytes; with
// neither set, both extract.
bool CContext::__bSauveImage(CKLMemoImage* pclImage, const wchar_t* pszChemin, bool bTesteDirecte) {
  if (pclImage == nullptr) {
    STAppel st;
    // Raised inside an operation so that it becomes the context error like other failures. The
    // return type is spelled out because the body has no return statement to deduce it from.
    return bOperation(st, [&](STAppel&) -> bool { xThrowError(kCTXM_SOURCE, 8, kQB_ERREUR_GPF); });
  }
  const u32 dwEtat = pclImage->dwGetEtat();
  if ((dwEtat & kCTXM_IMAGE_OCTETS) == 0 || (bTesteDirecte && (dwEtat & kCTXM_IMAGE_DIRECTE) != 0)) {
    if (!CtxM_bVide(pclImage->pszGetNomRubrique()))
      return bHExtraitMemo(pclImage->pszGetNomTable(), pclImage->pszGetNomRubrique(), pszChemin);
    return bHExtraitMemo(pclImage->pszGetNomImage(), pszChemin, nullptr);
  }
  STAppel st;
  CDataAccess* pclDernier = m_clTableManager.pclGetLastUsedDataAccess();
  return bOperation(st, [&](STAppel& stAppel) {
    stAppel.pclAcces = pclDernier;
    xSauveOctetsFichier(pclImage->pclGetBinDataEx(), pszChemin);
    return true;
  });
}

void CContext::xSauveOctetsFichier(const CKLBIN* pclOctets, const wchar_t* pszChemin) {
  // Tested outside the try: the catch below deletes pszChemin and must not be reached without a
  // path.
  if (CtxM_bVide(pszChemin)) xThrowError(kCTXM_SOURCE, 7, 71405u);
  const CKLBIN clVide;
  try {
    // Missing bytes are not an error: the default-built block is saved in their place.
    CDiskFileNoms::xSauveFichier(pclOctets != nullptr ? *pclOctets : clVide, pszChemin);
  } catch (...) {
    // Never a half-written file left behind.
    (void)CDiskFileNoms::bDelete(pszChemin);
    // The save's own error goes on to the caller; the result of the deletion is ignored so that it
    // cannot replace it.
    throw;
  }
}

bool CContext::bBinaireSauve(CKLMemoImage* pclImage, const wchar_t* pszChemin) {
  return __bSauveImage(pclImage, pszChemin, true);
}

bool CContext::bHExtraitMemoEx(CKLMemoImage* pclImage, const wchar_t* pszChemin) {
  return __bSauveImage(pclImage, pszChemin, false);
}

bool CContext::bBinaireInfo(wchar_t** ppszTexte, CKLMemoImage* pclImage) {
  // A missing image gives two null names, and the operation in bHInfoMemo then treats them as it
  // does a call without names.
  return bHInfoMemo(ppszTexte, pclImage != nullptr ? pclImage->pszGetNomTable() : nullptr,
                    pclImage != nullptr ? pclImage->pszGetNomRubrique() : nullptr);
}

}  // namespace vj
