/*
 * Hands the language's memo calls to the engine's extended context. A memo is reached either by
 * file and item names or through a CKLRecordItem, and the two ways lead to different engine
 * methods. Texts come back through __sTexteMoteur, success through __bAppel and the memo mode
 * through __xSortie with a fallback, while BinaireCharge, which returns a CAny, fetches the
 * context itself. Shorter overloads only fill in defaults.
 */
#include "db/component/CComposanteQuillbase.h"
#include "db/context/CKLRecordItem.h"
#include "db/lang/FacadeTexte.h"

// The memo functions of the language: memos of a file's item and image
// memos of the language.

namespace vj {

namespace {
// The memo mode answered when the engine could give none.
constexpr int kMEMOS_MODE_NEUTRE = 1002;
// The memo type of an attachment that names none.
constexpr int kMEMOS_TYPE_OMIS = 23;
}  // namespace

CXYString<wchar_t> CComposanteQuillbase::HInfoMemo(const wchar_t* pszFichier, const wchar_t* pszRubrique) {
  return __sTexteMoteur(
      [&](IQBContextExtended& ctx, wchar_t** ppsz) { return ctx.bHInfoMemo(ppsz, pszFichier, pszRubrique); });
}

bool CComposanteQuillbase::HExtraitMemo(const wchar_t* pszFichier, const wchar_t* pszRubrique, const wchar_t* pszChemin) {
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHExtraitMemo(pszFichier, pszRubrique, pszChemin); });
}
// The first argument's type selects the source. A bare nullptr fits both an image and a record
// item, so it has to be typed.
bool CComposanteQuillbase::HExtraitMemo(CKLMemoImage* pclImage, const wchar_t* pszChemin) {
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHExtraitMemoEx(pclImage, pszChemin); });
}

bool CComposanteQuillbase::HAttacheMemo(const wchar_t* pszFichier, const wchar_t* pszRubrique, const wchar_t* pszChemin,
                                        int nType, const wchar_t* pszInfo) {
  return __bAppel(
      [&](IQBContextExtended& ctx) { return ctx.bHAttacheMemo(pszFichier, pszRubrique, pszChemin, nType, pszInfo); });
}

CXYString<wchar_t> CComposanteQuillbase::HInfoMemo(CKLRecordItem* pclRubrique) {
  // The engine takes the IObjetBase part of the record item, whose address may differ from that of
  // the item itself. A null item stays null.
  IObjetBase* pi = pclRubrique != nullptr ? static_cast<IObjetBase*>(pclRubrique) : nullptr;
  return __sTexteMoteur([&](IQBContextExtended& ctx, wchar_t** ppsz) { return ctx.bHInfoMemoDino(ppsz, pi); });
}

bool CComposanteQuillbase::HExtraitMemo(CKLRecordItem* pclRubrique, const wchar_t* pszChemin) {
  IObjetBase* pi = pclRubrique != nullptr ? static_cast<IObjetBase*>(pclRubrique) : nullptr;
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHExtraitMemoDino(pi, pszChemin); });
}

bool CComposanteQuillbase::HAttacheMemo(CKLRecordItem* pclRubrique, const wchar_t* pszChemin, int nType,
                                        const wchar_t* pszInfo) {
  IObjetBase* pi = pclRubrique != nullptr ? static_cast<IObjetBase*>(pclRubrique) : nullptr;
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHAttacheMemoDino(pi, pszChemin, nType, pszInfo); });
}
bool CComposanteQuillbase::HExtraitMemo(CKLRecordItem* pclRubrique) { return HExtraitMemo(pclRubrique, nullptr); }
bool CComposanteQuillbase::HAttacheMemo(CKLRecordItem* pclRubrique, const wchar_t* pszChemin, int nType) {
  return HAttacheMemo(pclRubrique, pszChemin, nType, nullptr);
}
// HAttacheMemo(r, p) becomes HAttacheMemo(r, p, 23, nullptr). A type given by the caller, 0
// included, is not replaced.
bool CComposanteQuillbase::HAttacheMemo(CKLRecordItem* pclRubrique, const wchar_t* pszChemin) {
  return HAttacheMemo(pclRubrique, pszChemin, kMEMOS_TYPE_OMIS, nullptr);
}
bool CComposanteQuillbase::HAttacheMemo(CKLRecordItem* pclRubrique) {
  return HAttacheMemo(pclRubrique, nullptr, kMEMOS_TYPE_OMIS, nullptr);
}

int CComposanteQuillbase::HGereMemo(const wchar_t* pszFichier, const wchar_t* pszRubrique, int nMode) {
  // A result of 1002 can come from the fallback without any answer from the engine.
  return __xSortie(kMEMOS_MODE_NEUTRE,
                   [&](IQBContextExtended& ctx, int* pn) { return ctx.bHGereMemo(pn, pszFichier, pszRubrique, nMode); });
}
int CComposanteQuillbase::HGereMemo(const wchar_t* pszFichier, int nMode) { return HGereMemo(pszFichier, L"*", nMode); }
int CComposanteQuillbase::HGereMemo(int nMode) { return HGereMemo(L"*", L"*", nMode); }

CXYString<wchar_t> CComposanteQuillbase::BinaireInfo(CKLMemoImage* pclImage) {
  return __sTexteMoteur([&](IQBContextExtended& ctx, wchar_t** ppsz) { return ctx.bBinaireInfo(ppsz, pclImage); });
}

bool CComposanteQuillbase::BinaireSauve(CKLMemoImage* pclImage, const wchar_t* pszChemin) {
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bBinaireSauve(pclImage, pszChemin); });
}
bool CComposanteQuillbase::BinaireSauve(CKLMemoImage* pclImage) { return BinaireSauve(pclImage, nullptr); }

CAny CComposanteQuillbase::BinaireCharge(const wchar_t* pszChemin, const wchar_t* pszFichier,
                                         const wchar_t* pszRubrique) {
  // Returned as constructed when there is no context, so the caller gets a value in every case.
  CAny clValeur;
  IQBContextExtended* pi = piGetContexte();
  if (pi == nullptr) return clValeur;
  // On failure the error goes to __CoordinateError. If that returns, clValeur is still handed back
  // with whatever the engine left in it.
  if (!pi->bBinaireCharge(&clValeur, pszChemin, pszFichier, pszRubrique)) __CoordinateError();
  return clValeur;
}
CAny CComposanteQuillbase::BinaireCharge(const wchar_t* pszChemin, const wchar_t* pszFichier) {
  return BinaireCharge(pszChemin, pszFichier, nullptr);
}
// The missing file and item are null here, while HGereMemo uses "*" for them.
CAny CComposanteQuillbase::BinaireCharge(const wchar_t* pszChemin) { return BinaireCharge(pszChemin, nullptr, nullptr); }

}  // namespace vj
