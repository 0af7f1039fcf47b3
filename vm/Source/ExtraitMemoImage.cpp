/*
 * Turns an image memo into a text or a block of bytes. The extraction method picks one source,
 * trying the name, the record's item, the loaded bytes and then the empty name, and hands it to
 * one virtual method of the derived class. That class writes through m_pCible in the form its
 * target type needs, and its code goes straight back to the caller. The static variant fills a
 * byte block and ignores the name. The heap text makers at the end serve the two PSTR extractors,
 * while the time and date checks beside them stand apart from extraction.
 */
#include "vm/Source/ExtraitMemoImage.h"

#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <new>

#include "util/any/CAny.h"
#include "util/strings/CKLBIN.h"
#include "util/strings/CXYString.h"
#include "util/strings/StringConvert.h"
#include "util/strings/StringCreate.h"
#include "util/values/CKLMemoImage.h"
#include "vm/Source/Conversion.h"
#include "vm/types/CServicesValeur.h"
#include "vm/utilities/DateHeureTexte.h"

namespace vj {

namespace {

// A buffer reference of a dynamic value (type 29): the caller's bytes.
struct STReferenceBuffer {
  // Not freed here: it is used only while the CAny that gave it is still in scope.
  const unsigned char* pby;
  unsigned long nTaille;
};

// The memo's data source: the record's memo item into a dynamic value.
bool __bLitSource(CKLMemoImage* pclMemo, CAny& clValeur) {
  // The two names fall back separately, so one may come from the first pair of getters and the
  // other from the second. Only null triggers the fallback: an empty string is kept.
  const wchar_t* pszTable = pclMemo->pszGetNomTableNumEnr();
  const wchar_t* pszRubrique = pclMemo->pszGetNomRubriqueNumEnr();
  if (pszTable == nullptr) pszTable = pclMemo->pszGetNomTable();
  if (pszRubrique == nullptr) pszRubrique = pclMemo->pszGetNomRubrique();
  return gpclServicesValeur->vbLitMemoEnregistrement(pclMemo->pGetContexteQB(), pszTable, pszRubrique,
                                                     pclMemo->llGetNumEnr(), &clValeur);
}

// The type is not checked here, so call it only once nGetType() has returned 29. The copy by
// memcpy asks no alignment of the value's storage.
STReferenceBuffer __stReference(const CAny& clValeur) {
  STReferenceBuffer st{};
  std::memcpy(&st, clValeur.pGetValeur(), sizeof st);
  return st;
}

// n wide characters read from 4n bytes, which need not be aligned.
int __nLargeDepuisOctets(CWString& cl, const unsigned char* pby, u32 nCaracteres) {
  // A count of zero leaves the target untouched and never reads pby, which may then be null.
  if (nCaracteres == 0) return CONV_OK;
  if (const int n = cl.__nAlloueBloc(static_cast<int>(nCaracteres), 0); n != 0) return n;
  std::memcpy(cl.pszGetBuffer(), pby, std::size_t{nCaracteres} * sizeof(wchar_t));
  cl.__FixeLongueur(static_cast<int>(nCaracteres));
  return CONV_OK;
}

// A heap 8-bit text converted from wide text (empty: an empty text).
int __nHeapA(char** ppsz, const wchar_t* psz, u32 nCodePage) {
  *ppsz = nullptr;
  try {
    int n = 0;
    // The length of -1 stands for the whole terminated text. A refused conversion and a failed
    // allocation both come back as CONV_ERR_MEMOIRE.
    if (!STR_WCharToChar_AnyCodepage(const_cast<wchar_t*>(psz), -1, ppsz, &n, static_cast<int>(nCodePage))) {
      return CONV_ERR_MEMOIRE;
    }
  } catch (const std::bad_alloc&) {
    return CONV_ERR_MEMOIRE;
  }
  return CONV_OK;
}

}  // namespace

int CExtraitMemoImage::nExtraitMemoImage(CKLMemoImage* pclMemo) {
  if (pclMemo == nullptr) return CONV_ERR_SOURCE_VIDE;
  const wchar_t* pszNom = pclMemo->pszGetNomImage();
  // A name that is not empty wins before any record is read, even when the memo also has bytes.
  if (pszNom != nullptr && *pszNom != 0) return __vnNomFichierImage(pszNom);
  if (pclMemo->pGetContexteQB() != nullptr) {
    CAny clValeur;
    // A failed read ends the extraction: the loaded bytes are not tried in its place.
    if (!__bLitSource(pclMemo, clValeur)) return CONV_ERR_MEMO;
    // The block belongs to clValeur, which dies on return, so the extractor has to copy the bytes
    // during this call.
    if (clValeur.nGetType() == 28) return __vnContenuBinaire(*static_cast<const CKLBIN*>(clValeur.pGetValeur()));
    if (clValeur.nGetType() == 29) {
      const STReferenceBuffer st = __stReference(clValeur);
      // A null pointer forces the size to 0, whatever size the reference carries.
      return __vnContenuBinaire(st.pby, st.pby != nullptr ? static_cast<u32>(st.nTaille) : 0);
    }
  }
  // Also reached when the record gave a value that is neither type 28 nor type 29.
  if ((pclMemo->dwGetEtat() & CKLMemoImage::kETAT_BINDATA) != 0) return __vnContenuBinaire(pclMemo->clGetBinData());
  // The empty name still goes through the extractor, so each target gets its own form of an empty
  // result; the PSTR ones store null.
  return __vnNomFichierImage(L"");
}

int CExtraitMemoImage::s_nExtraitMemoImage(CKLMemoImage* pclMemo, CKLBIN* pclBin) {
  if (pclMemo == nullptr) return CONV_ERR_SOURCE_VIDE;
  if (pclMemo->pGetContexteQB() != nullptr) {
    CAny clValeur;
    if (!__bLitSource(pclMemo, clValeur)) return CONV_ERR_MEMO;
    if (clValeur.nGetType() == 28) {
      *pclBin = *static_cast<const CKLBIN*>(clValeur.pGetValeur());
      return CONV_OK;
    }
    if (clValeur.nGetType() == 29) {
      const STReferenceBuffer st = __stReference(clValeur);
      // An empty reference counts as a successful read: the block stays as received and the loaded
      // bytes are not consulted.
      if (st.pby == nullptr || st.nTaille == 0) return CONV_OK;
      // The limit is tested on the full unsigned long, before the size is narrowed to int.
      if (st.nTaille > static_cast<unsigned long>(STRMEM_LONGUEUR_MAX)) return CONV_ERR_TROP_LONG;
      return pclBin->nAssign(st.pby, static_cast<int>(st.nTaille), 0);
    }
  }
  if (const CKLBIN* pcl = pclMemo->pclGetBinDataEx()) *pclBin = *pcl;
  if (pclBin->nGetTaille() > 0) return CONV_OK;
  // An empty block is still a success when the state says the bytes are loaded: the image is then
  // known to have none.
  return (pclMemo->dwGetEtat() & CKLMemoImage::kETAT_BINDATA) != 0 ? CONV_OK : CONV_ERR_IMPOSSIBLE;
}

// ---- DSTRA ---------------------------------------------------------------------------

int CExtraitMemoImageDSTRA::__vnNomFichierImage(const wchar_t* pszNom) {
  return static_cast<CAString*>(m_pCible)->__nConversion(pszNom, -1, 0, static_cast<int>(m_nCodePage), 0, nullptr);
}

int CExtraitMemoImageDSTRA::__vnContenuBinaire(const CKLBIN& clContenu) {
  return __vnContenuBinaire(clContenu.pbyGet(), static_cast<u32>(clContenu.nGetTaille()));
}

int CExtraitMemoImageDSTRA::__vnContenuBinaire(const unsigned char* pby, u32 nTaille) {
  // Tested before the cast to int below, which expects a size within the limit.
  if (nTaille > static_cast<u32>(STRMEM_LONGUEUR_MAX)) return CONV_ERR_TROP_LONG;
  return static_cast<CAString*>(m_pCible)->nAffecteConversion(reinterpret_cast<const char*>(pby),
                                                              static_cast<int>(nTaille));
}

// ---- DSTRW ---------------------------------------------------------------------------

int CExtraitMemoImageDSTRW::__vnNomFichierImage(const wchar_t* pszNom) {
  return static_cast<CWString*>(m_pCible)->nAffecteConversion(pszNom, -1);
}

int CExtraitMemoImageDSTRW::__vnContenuBinaire(const CKLBIN& clContenu) {
  const u32 nTaille = static_cast<u32>(clContenu.nGetTaille());
  auto* pcl = static_cast<CWString*>(m_pCible);
  // Only this form looks at the option; the form taking a pointer and a size reads wide characters
  // in both cases.
  if ((m_nOptions & kCONV_BIN_TEXTE_ANSI) != 0) {
    return pcl->__nConversion(reinterpret_cast<const char*>(clContenu.pbyGet()), static_cast<int>(nTaille), 0,
                              static_cast<int>(m_nCodePage), 0, nullptr);
  }
  // The division by 4 must agree with sizeof(wchar_t), which the helper uses to size its copy.
  const int n = __nLargeDepuisOctets(*pcl, clContenu.pbyGet(), nTaille / 4);
  if (n != 0) return n;
  // Ten bytes give two characters and lose two bytes. The code for this is below 100, so callers
  // that test for 100 and above keep the text.
  return nTaille % 4 != 0 ? CONV_OCTETS_PERDUS : CONV_OK;
}

int CExtraitMemoImageDSTRW::__vnContenuBinaire(const unsigned char* pby, u32 nTaille) {
  // One to three bytes left over are dropped here and the code remains CONV_OK.
  return __nLargeDepuisOctets(*static_cast<CWString*>(m_pCible), pby, nTaille / 4);
}

// ---- PSTRA ---------------------------------------------------------------------------

int CExtraitMemoImagePSTRA::__vnNomFichierImage(const wchar_t* pszNom) {
  auto** ppsz = static_cast<char**>(m_pCible);
  // An empty name gives a null pointer, whereas empty content gives an allocated text holding only
  // its terminator.
  if (*pszNom == 0) {
    *ppsz = nullptr;
    return CONV_OK;
  }
  return __nHeapA(ppsz, pszNom, m_nCodePage);
}

int CExtraitMemoImagePSTRA::__vnContenuBinaire(const CKLBIN& clContenu) {
  return __vnContenuBinaire(clContenu.pbyGet(), static_cast<u32>(clContenu.nGetTaille()));
}

int CExtraitMemoImagePSTRA::__vnContenuBinaire(const unsigned char* pby, u32 nTaille) {
  // The bytes are copied as they stand, without the code page; a zero among them ends the text for
  // a reader that stops at the terminator.
  char* psz = STR_pszCreateFromBinaryA(pby, nTaille);
  *static_cast<char**>(m_pCible) = psz;
  return psz != nullptr ? CONV_OK : CONV_ERR_MEMOIRE;
}

// ---- PSTRW ---------------------------------------------------------------------------

int CExtraitMemoImagePSTRW::__vnNomFichierImage(const wchar_t* pszNom) {
  auto** ppsz = static_cast<wchar_t**>(m_pCible);
  if (*pszNom == 0) {
    *ppsz = nullptr;
    return CONV_OK;
  }
  *ppsz = STR_pszCreateW(pszNom);
  return *ppsz != nullptr ? CONV_OK : CONV_ERR_MEMOIRE;
}

int CExtraitMemoImagePSTRW::__vnContenuBinaire(const CKLBIN& clContenu) {
  auto** ppsz = static_cast<wchar_t**>(m_pCible);
  const unsigned char* pby = clContenu.pbyGet();
  const int nTaille = clContenu.nGetTaille();
  if ((m_nOptions & kCONV_BIN_TEXTE_ANSI) == 0) return __vnContenuBinaire(pby, static_cast<u32>(nTaille));
  *ppsz = nullptr;
  // Content starting with a zero byte is taken as an empty text and leaves null. The pointer and
  // size tests come first because pby[0] is read last.
  if (pby == nullptr || nTaille == 0 || pby[0] == 0) return CONV_OK;
  try {
    int n = 0;
    if (!STR_CharToWChar_AnyCodepage(reinterpret_cast<const char*>(pby), nTaille, 0, ppsz, &n,
                                     static_cast<int>(m_nCodePage))) {
      return CONV_ERR_MEMOIRE;
    }
  } catch (const std::bad_alloc&) {
    return CONV_ERR_MEMOIRE;
  }
  return CONV_OK;
}

int CExtraitMemoImagePSTRW::__vnContenuBinaire(const unsigned char* pby, u32 nTaille) {
  wchar_t* psz = STR_pszCreateFromBinaryW(pby, nTaille);
  *static_cast<wchar_t**>(m_pCible) = psz;
  return psz != nullptr ? CONV_OK : CONV_ERR_MEMOIRE;
}

// ---- Validity of texts and heap texts of bytes --------------------------------------------

bool bHeureValideKL(const wchar_t* psz) {
  if (psz == nullptr) return true;
  // Never read past the tenth character: longer texts are refused anyway.
  const std::size_t n = wcsnlen(psz, 10);
  // Five digits would leave half a seconds field; a result of 10 means ten characters or more.
  if (n != 0 && n != 4 && n != 6 && n != 7 && n != 8 && n != 9) return false;
  for (std::size_t i = 0; i < n; ++i) {
    if (psz[i] < L'0' || psz[i] > L'9') return false;
  }
  if (n == 0) return true;
  // Reads two digits from position i, relying on the digit check above: "2359" gives 23 at 0 and
  // 59 at 2.
  const auto Nombre = [psz](int i) { return (psz[i] - L'0') * 10 + (psz[i + 1] - L'0'); };
  if (Nombre(0) > 23 || Nombre(2) > 59) return false;
  // Lengths above 4 are at least 6 here, so positions 4 and 5 exist: "235960" is refused for its
  // seconds.
  return n <= 4 || Nombre(4) < 60;
}

// bDateValide is called only with a text of at least one character.
bool bDateValideKL(const wchar_t* psz) { return psz == nullptr || *psz == 0 || bDateValide(psz); }

wchar_t* STR_pszCreateFromBinaryW(const void* p, unsigned long nTaille) {
  // Rounds down: with 4-byte characters, 11 bytes give two characters and the last three bytes are
  // ignored.
  const unsigned long n = nTaille / sizeof(wchar_t);
  auto* psz = static_cast<wchar_t*>(std::malloc((n + 1) * sizeof(wchar_t)));
  if (psz == nullptr) return nullptr;
  // With no whole character p is not read, so it may be null.
  if (n != 0) std::memcpy(psz, p, n * sizeof(wchar_t));
  psz[n] = 0;
  return psz;
}

char* STR_pszCreateFromBinaryA(const void* p, unsigned long nTaille) {
  // The extra byte holds the terminator, so a size of 0 still allocates, and null can only mean
  // failure.
  auto* psz = static_cast<char*>(std::malloc(nTaille + 1));
  if (psz == nullptr) return nullptr;
  if (nTaille != 0) std::memcpy(psz, p, nTaille);
  psz[nTaille] = 0;
  return psz;
}

}  // namespace vj
