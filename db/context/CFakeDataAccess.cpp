// The stand-alone access over a record: the description and buffer it is
// given, and the refusal of everything that needs a file.
#include "db/context/CFakeDataAccess.h"

#include <algorithm>
#include <utility>
#include <cwchar>
#include <string>

#include "db/items/CInfoType.h"
#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "include/IExpEvaluable.h"
#include "db/items/CRecord.h"
#include "db/items/QBMiscValeurs.h"
#include "db/tables/CTableDesc.h"
#include "util/any/CAny.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"

namespace vj {

namespace {

// Internal reference of the errors raised here.
constexpr unsigned int kFDA_SOURCE = 134;
constexpr unsigned int kFDA_NUMERO_ZERO = 70403;
constexpr unsigned int kFDA_SANS_FICHIER = 72354;
// The state of a record that is not there.
constexpr int kFDA_ETAT_ABSENT = 64;
// Raised by vxSetValue both for a text that is not a number and for a cast that fails; the places
// 19 and 18 tell the two apart.
constexpr unsigned int kFDA_CONVERSION = 71002;
constexpr unsigned int kFDA_EXPRESSION = 71053;
// The binary buffer kinds, written as they are into a buffer item.
constexpr u16 kFDA_BINAIRE = 28;
constexpr u16 kFDA_BUFFER = 29;
// The strict conversion of the language.
constexpr unsigned int kFDA_CONVERSION_STRICTE = 1;

// Whether a text reads whole as a number (blanks around it allowed).
bool FDA_bTexteNombre(const CAny& clValeur) {
  std::wstring s;
  if (!QBMISC_bValeurChaine(&clValeur, &s)) return true;  // not a text: the conversion decides
  const std::size_t nDebut = s.find_first_not_of(L" \t");
  if (nDebut == std::wstring::npos) return true;  // an empty text is 0
  const std::size_t nFin = s.find_last_not_of(L" \t");
  s = s.substr(nDebut, nFin - nDebut + 1);
  // " 12,5 " has been trimmed to "12,5" and is read as "12.5". All commas are replaced, so
  // "1,234,567" becomes "1.234.567", where reading stops at the second point and the text is
  // refused.
  for (wchar_t& c : s)
    if (c == L',') c = L'.';
  wchar_t* pszFin = nullptr;
  (void)std::wcstod(s.c_str(), &pszFin);
  // Reading must reach the terminator: "12a" stops on the letter and is no number.
  return pszFin != nullptr && *pszFin == 0 && pszFin != s.c_str();
}

// True when vxSetValue may hand the value to the base class as it is: a memo or composed key item
// whatever the value's type, equal types, or one buffer kind into the other, such as a value of
// kind 28 into an item of kind 29.
bool FDA_bSansConversion(const CItem* pclItem, u16 nType) {
  if (pclItem->bMemo() || pclItem->bComposedKey()) return true;
  const u16 nItem = pclItem->wGetKLType();
  return nType == nItem || ((nType == kFDA_BINAIRE || nType == kFDA_BUFFER) && (nItem == kFDA_BINAIRE || nItem == kFDA_BUFFER));
}

}  // namespace

// Gives back what this access took from the shared cache: first the default expressions, then the
// cache's current access. That order matters, because __pclGetFakeExpressionCache points the cache
// at this object again on each call in the loop.
CFakeDataAccess::~CFakeDataAccess() {
  if (m_ppclCache == nullptr) return;
  // The default expressions the item values hold go (back) to the cache.
  const CTableDesc* pclDesc = pclGetTableDesc();
  const int n = pclDesc != nullptr ? pclDesc->nGetNumItems() : 0;
  for (int i = 0; i < n; ++i) {
    CItemData* pclDonnee = pclGetItemData(pclDesc->pclGetItem(i));
    if (pclDonnee == nullptr) continue;
    // Once taken out of the item value, each expression's reference is this loop's to settle:
    // released here, or handed to GardeDefaultExpression.
    std::vector<IExpEvaluable*> tab = pclDonnee->tabPrendExpressionsDefaut();
    for (std::size_t e = 0; e < tab.size(); ++e) {
      if (tab[e] == nullptr) continue;
      // Not kept without memory: compiled again by the next operation.
      CFakeExpressionCache* pclCache = nullptr;
      // Creating the cache can throw, and an exception must not leave a destructor, so a failure
      // counts as having no cache.
      try {
        pclCache = __pclGetFakeExpressionCache();
      } catch (...) {
      }
      if (pclCache == nullptr) {
        tab[e]->dwRelease();
        continue;
      }
      try {
        pclCache->GardeDefaultExpression(i, static_cast<int>(e), tab[e]);  // released there when not kept
      } catch (...) {
      }
    }
  }
  // Restored only while the cache still points here; if another access has taken it since, that
  // one stays in place.
  if (*m_ppclCache != nullptr && (*m_ppclCache)->pclGetDataAccess() == this)
    (*m_ppclCache)->SetDataAccess(m_pclAccesPrecedent);
}

// Needs the description and item values that xInit sets, so it comes after xInit: without a
// description the cache is still taken, but no default expression is moved. When the pointer given
// leads to a null cache, nothing is taken yet and __pclGetFakeExpressionCache makes one on first
// use.
void CFakeDataAccess::SetExpressionCache(CFakeExpressionCache** ppclCache) {
  m_ppclCache = ppclCache;
  CFakeExpressionCache* pclCache = ppclCache != nullptr ? *ppclCache : nullptr;
  if (pclCache == nullptr) return;
  // Noted before SetDataAccess replaces it. The flag then keeps __pclGetFakeExpressionCache from
  // noting it again, which would record this access as its own predecessor.
  m_pclAccesPrecedent = pclCache->pclGetDataAccess();
  m_bCachePris = true;
  pclCache->SetDataAccess(this);
  const CTableDesc* pclDesc = pclGetTableDesc();
  const int n = pclDesc != nullptr ? pclDesc->nGetNumItems() : 0;
  for (int i = 0; i < n; ++i) {
    const CItem* pclItem = pclDesc->pclGetItem(i);
    if (pclItem->nNbComputedDefaultValue() == 0) continue;
    CItemData* pclDonnee = pclGetItemData(pclItem);
    if (pclDonnee == nullptr) continue;
    // One slot per element of the item. The pair (item index, element) is the same key under which
    // the destructor gives the expressions back.
    std::vector<IExpEvaluable*> tab(pclItem->nGetDimension(), nullptr);
    for (std::size_t e = 0; e < tab.size(); ++e) tab[e] = pclCache->piPrendDefaultExpression(i, static_cast<int>(e));
    pclDonnee->SetExpressionsDefaut(std::move(tab));
  }
}

// Returns null only when no cache pointer was set. A missing cache is created in the caller's own
// pointer, so that it outlives this access and the next one over the record finds it there.
CFakeExpressionCache* CFakeDataAccess::__pclGetFakeExpressionCache() {
  if (m_ppclCache == nullptr) return nullptr;
  if (*m_ppclCache == nullptr) {
    auto* pcl = new CFakeExpressionCache();
    // This reference stands for the caller's pointer; the destructor of this class does not
    // release it.
    pcl->dwAddRef();
    *m_ppclCache = pcl;
  }
  // Accesses over one record live one inside the other: the first time
  // this one takes the cache it notes whom to give it back to.
  if (!m_bCachePris) {
    m_pclAccesPrecedent = (*m_ppclCache)->pclGetDataAccess();
    m_bCachePris = true;
  }
  (*m_ppclCache)->SetDataAccess(this);
  // The cache is pointed here on each call, since an access nested in this one may have taken it
  // in the meantime.
  return *m_ppclCache;
}

// A null description is accepted: no item values are added, and the loops over items elsewhere run
// zero times.
void CFakeDataAccess::xInit(CTableDesc* pclDesc, CRecord* pclRecord) {
  SetTableDesc(pclDesc);
  SetCurrentRecord(pclRecord);
  if (pclDesc != nullptr) xAddItemDatasToDataAccess(pclDesc);
  SetItemDataAvailable(true);
}

// Only a computed item that is not stored is evaluated here; the rest is read by the base class.
// The element index plays no part in an evaluation.
void CFakeDataAccess::vxGetItemValue(const CItem* pclItem, CAny* pclValeur, int nIndice, const CRecord* pclRecord) {
  if (!pclItem->bIsComputed() || pclItem->bStocke()) {
    CDataAccess::vxGetItemValue(pclItem, pclValeur, nIndice, pclRecord);
    return;
  }
  CFakeExpressionCache* pclCache = __pclGetFakeExpressionCache();
  // The caller's value is left untouched, without an error, as it is further down when the item
  // has no expression.
  if (pclCache == nullptr || pclValeur == nullptr) return;
  CRecord* pclAvant = vpclGetCurrentRecord();
  const bool bAutre = pclRecord != nullptr && pclRecord != pclAvant;
  // Held during the evaluation so that the record switched away from is still there to switch back
  // to. Each way out below releases it once.
  if (pclAvant != nullptr) pclAvant->dwAddRef();
  try {
    // Column expressions are looked up by the item's physical index, whereas default expressions
    // go by its position in the description.
    IExpEvaluable* pi = pclCache->xpiGetColumnExpression(pclItem->nGetPhysicalIndice());
    if (pi != nullptr) {
      // The expression reads the items of the record it is evaluated on.
      if (bAutre) SetCurrentRecord(const_cast<CRecord*>(pclRecord));
      // Evaluated into a local value, so a failed evaluation leaves the caller's value as it was.
      CAny clResultat;
      const bool bEvalue = pi->bEvalue(&clResultat);
      if (bAutre) SetCurrentRecord(pclAvant);
      if (!bEvalue) {
        // Thrown inside the try, so the handler below wraps it in 71053 with the item's name and
        // type.
        if (CXError* pclErreur = pi->vpclGetEvaluationError()) xThrowError(pclErreur, 0);
        xThrowError(kFDA_SOURCE, 21, kQB_ERREUR_GPF);
      }
      *pclValeur = clResultat;
    }
  } catch (CXError& cl) {
    // Needed when bEvalue itself throws. After an evaluation that merely returned false the record
    // is already back, and this sets the same one again.
    if (bAutre) SetCurrentRecord(pclAvant);
    if (pclAvant != nullptr) pclAvant->dwRelease();
    const std::wstring sType = TYPERUB_csGetNomTypeFromQBType(pclItem->eGetAnalysisType());
    xThrowError(kFDA_SOURCE, 20, &cl, kFDA_EXPRESSION, pclItem->pszGetName(), sType.c_str());
  } catch (...) {
    if (bAutre) SetCurrentRecord(pclAvant);
    if (pclAvant != nullptr) pclAvant->dwRelease();
    throw;
  }
  if (pclAvant != nullptr) pclAvant->dwRelease();
}

// A null value skips both the number test and the cast and goes to the base class unchanged.
void CFakeDataAccess::vxSetValue(const CItem* pclItem, CAny* pclValeur, int nIndice, CRecord* pclRecord) {
  if (pclValeur != nullptr && !pclValeur->bEstNull() && !FDA_bSansConversion(pclItem, pclValeur->nGetTypeCode())) {
    // A text into a numeric item must be a number.
    if (pclItem->bNumerical() && !FDA_bTexteNombre(*pclValeur))
      xThrowError(kFDA_SOURCE, 19, kFDA_CONVERSION, pszGetName(), pclItem->pszGetName());
    // The cast works on a copy, so the caller's value keeps its type.
    CAny clConverti = *pclValeur;
    // An item of kind 29 receives a value cast to 28, the two kinds being interchangeable for
    // FDA_bSansConversion.
    const u16 nCible = pclItem->wGetKLType() == kFDA_BUFFER ? kFDA_BINAIRE : pclItem->wGetKLType();
    // Results 0 and 1 are accepted; anything above raises 71002.
    if (clConverti.__nCastTo(nCible, nullptr, kFDA_CONVERSION_STRICTE) > 1)
      xThrowError(kFDA_SOURCE, 18, kFDA_CONVERSION, pszGetName(), pclItem->pszGetName());
    CDataAccess::vxSetValue(pclItem, &clConverti, nIndice, pclRecord);
    return;
  }
  CDataAccess::vxSetValue(pclItem, pclValeur, nIndice, pclRecord);
}

// Equal types, or a memo on either side, are left to the base class. Otherwise each value passes
// through vxSetValue, with its conversion and its errors, and nOptions is not used.
void CFakeDataAccess::vxCopyValue(CItem* pclItem, CRecord* pclRecord, int nElement, CDataAccess* pclSource,
                                  CItem* pclItemSource, CRecord* pclRecordSource, int nElementSource, u32 nOptions) {
  if (pclItem->bMemo() || pclItemSource->bMemo() || pclItem->wGetKLType() == pclItemSource->wGetKLType()) {
    CDataAccess::vxCopyValue(pclItem, pclRecord, nElement, pclSource, pclItemSource, pclRecordSource, nElementSource,
                             nOptions);
    return;
  }
  // Element by element over the smaller array unless one element is named.
  const int nCible = static_cast<int>(pclItem->nGetDimension());
  const int nDe = static_cast<int>(pclItemSource->nGetDimension());
  // With dimensions 5 and 3 and both indices negative, elements 0 to 2 are copied and the target's
  // last two stay as they are. If either index is named, or either side has a single element, one
  // pass uses the two indices as given.
  const bool bUn = nElement >= 0 || nElementSource >= 0 || nCible < 2 || nDe < 2;
  const int n = bUn ? 1 : std::min(nCible, nDe);
  for (int e = 0; e < n; ++e) {
    CAny clValeur;
    pclSource->vxGetItemValue(pclItemSource, &clValeur, bUn ? nElementSource : e, pclRecordSource);
    // With the null flag cleared, vxSetValue converts and writes the value; whether the item
    // counts as defined is carried over after the loop.
    clValeur.SetNull(false);
    vxSetValue(pclItem, &clValeur, bUn ? nElement : e, pclRecord);
  }
  // A null record stands for the current record of its own access, on both sides.
  const CRecord* pclDe = pclRecordSource != nullptr ? pclRecordSource : pclSource->vpclGetCurrentRecord();
  CRecord* pclVers = pclRecord != nullptr ? pclRecord : vpclGetCurrentRecord();
  if (pclDe != nullptr && pclVers != nullptr && pclGetTableDesc() != nullptr)
    pclVers->vItemValueDefined(pclItem, pclDe->vbItemValueDefined(pclItemSource), static_cast<u32>(-1));
}

// Only number 0 is answered from the current record; any other number, or no current record, gives
// 64.
int CFakeDataAccess::xeHEtat(i64 nNumero) const {
  if (nNumero != 0) return kFDA_ETAT_ABSENT;
  const CRecord* pcl = vpclGetCurrentRecord();
  return pcl != nullptr ? static_cast<int>(pcl->eGetState()) : kFDA_ETAT_ABSENT;
}

// Runs before __xSansFichier in the methods that take a record number, so 0 raises 70403 and any
// other number 72354. In xeHEtat, by contrast, 0 is the valid number.
void CFakeDataAccess::__xRefuseNumeroZero(i64 nNumero) const {
  if (nNumero == 0) xThrowError(kFDA_SOURCE, 1, kFDA_NUMERO_ZERO, pszGetName());
}

// Does not return, which is why callers with a result have no return statement. Each caller passes
// its own nLieu, from 2 to 15, so the error's reference tells which operation was refused.
void CFakeDataAccess::__xSansFichier(unsigned int nLieu) const {
  _CXErrorModule7 cl;
  cl.SetUserError(&gstMyModuleInfo7, kFDA_SANS_FICHIER);
  cl.AddDebugMessageNoFormat(kQB_INTERNAL_ERROR);
  QBAddReferenceIE(&cl, kFDA_SOURCE, nLieu);
  xThrowError(&cl, 0);
}

bool CFakeDataAccess::vxbHLit(i64 nNumero, u64 /*nOptions*/, int /*eLock*/, bool /*bGarderSupprime*/) {
  __xRefuseNumeroZero(nNumero);
  __xSansFichier(2);
}

void CFakeDataAccess::xHLit(i64 nNumero, u64 /*nOptions*/, int /*eLock*/, bool /*bGarderSupprime*/) {
  __xRefuseNumeroZero(nNumero);
  __xSansFichier(3);
}

void CFakeDataAccess::xHModifie(i64 nNumero, u64 /*nOptions*/, const wchar_t* /*pszReplication*/) {
  __xRefuseNumeroZero(nNumero);
  __xSansFichier(4);
}

void CFakeDataAccess::vxHModifie(i64 nNumero, u64 /*nOptions*/) {
  __xRefuseNumeroZero(nNumero);
  __xSansFichier(5);
}

void CFakeDataAccess::vxHSupprime(i64 nNumero, u64 /*nOptions*/) {
  __xRefuseNumeroZero(nNumero);
  __xSansFichier(6);
}

void CFakeDataAccess::xHRaye(i64 nNumero) {
  __xRefuseNumeroZero(nNumero);
  __xSansFichier(7);
}

void CFakeDataAccess::xHEcrit(i64 nNumero) {
  __xRefuseNumeroZero(nNumero);
  __xSansFichier(8);
}

void CFakeDataAccess::xHDebloqueNumEnr(i64 nNumero) {
  __xRefuseNumeroZero(nNumero);
  __xSansFichier(9);
}

// From here on the operations take no record number, so the refusal comes without the test for
// zero.
i64 CFakeDataAccess::xllHNbEnr(u64 /*nOptions*/, int /*eEtat*/) { __xSansFichier(10); }

int CFakeDataAccess::xeHBloqueFichier(int /*eMode*/) { __xSansFichier(11); }

void CFakeDataAccess::xHDebloqueFichier() { __xSansFichier(12); }

void CFakeDataAccess::vxHSupprimeTout() { __xSansFichier(13); }

bool CFakeDataAccess::vxbCardinalitySearch(const CRecord* /*pclRecord*/, const CItem* /*pclItem*/,
                                           const wchar_t* /*pszInutile*/, const wchar_t* /*pszTable*/,
                                           const wchar_t* /*pszItem*/, int /*nMin*/, int /*nMax*/,
                                           const wchar_t* /*pszLien*/, bool /*bTableAbsente*/, bool* /*pbTrouve*/) {
  __xSansFichier(14);
}

void CFakeDataAccess::vxRecurseModDel(const CItem* /*pclItem*/, CLink* /*pclLink*/, CLinkedRecord* /*pclLinked*/,
                                      eRECURSIONMODE /*eMode*/, const CRecord* /*pclRecord*/) {
  __xSansFichier(15);
}

// The two casts raise the general error directly, not the no-file error 72354, with the places 16
// and 17.
CDataAccess* CFakeDataAccess::vxpclCheckCastToDataAccess() { xThrowError(kFDA_SOURCE, 16, kQB_ERREUR_GPF); }

CTableAccess* CFakeDataAccess::vxpclCheckCastToTableAccess() { xThrowError(kFDA_SOURCE, 17, kQB_ERREUR_GPF); }

}  // namespace vj
