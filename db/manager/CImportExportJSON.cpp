#include "db/manager/CImportExportJSON.h"

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <fstream>
#include <sstream>
#include <vector>

#include "db/access/CDataAccess.h"
#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/items/CItemNameExtractor.h"
#include "db/items/CRecord.h"
#include "db/tables/CTableDesc.h"
#include "db/table/CTable.h"
#include "util/any/CAny.h"
#include "util/values/CDateTimeBase.h"
#include "util/files/CDiskFile.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "include/IContenuJSON.h"
#include "include/IElementJSON.h"
#include "include/IGenerateurJSON.h"
#include "include/ILibShop.h"
#include "include/IObjetJSON.h"
#include "include/ITableauJSON.h"
#include "util/errors/ModuleInfo.h"
#include "util/platform/WinUtf8.h"
#include "util/strings/StringCompare.h"

namespace vj {

namespace {

constexpr unsigned kJS_SOURCE = 164;
constexpr unsigned kJS_ERR_CONTENU = 74401;
constexpr unsigned kJS_ERR_FORME = 74402;

// Holds one reference of a component object and gives it back.
template <typename T>
struct STJSONTenu {
  T* p = nullptr;
  explicit STJSONTenu(T* q) : p(q) {}
  ~STJSONTenu() {
    if (p != nullptr) p->vRelease();
  }
  STJSONTenu(const STJSONTenu&) = delete;
  STJSONTenu& operator=(const STJSONTenu&) = delete;
};

// The machine type of a date and time value.
constexpr u16 kJS_KL_DATEHEURE = 26;

// A date and time as the component writes it, "YYYY-MM-DDTHH:MM:SS" with
// up to three digits of the second after a full stop (or the date alone),
// made the digits that the conversion to a date and time reads
// ("YYYYMMDDHHMMSSmmm"); false for any other text, left as it is.
bool bJSONDateHeureISO(const wchar_t* psz, std::size_t n, std::wstring* ps) {
  static constexpr wchar_t kFORME[] = L"9999-99-99T99:99:99";
  constexpr std::size_t kDATE = 10, kHEURE = 19;
  if (n != kDATE && n < kHEURE) return false;
  std::wstring r;
  for (std::size_t i = 0; i < std::min(n, kHEURE); ++i) {
    const wchar_t c = psz[i];
    if (kFORME[i] == L'9') {
      if (c < L'0' || c > L'9') return false;
      r.push_back(c);
    } else if (c != kFORME[i]) {
      return false;
    }
  }
  if (n > kHEURE) {
    if (psz[kHEURE] != L'.' || n == kHEURE + 1 || n > kHEURE + 4) return false;
    std::wstring sFraction(psz + kHEURE + 1, n - kHEURE - 1);
    for (wchar_t c : sFraction) {
      if (c < L'0' || c > L'9') return false;
    }
    sFraction.resize(3, L'0');
    r += sFraction;
  } else if (n == kHEURE) {
    r += L"000";
  }
  *ps = r;
  return true;
}

// A date and time outside the calendar (an item may hold one: a month 99,
// an hour past 23), which the ISO text of the component would write as
// another value or as no date at all: it goes as its own text instead.
bool bJSONDateHeureHorsCalendrier(const CAny& cl) {
  if (cl.nGetTypeCode() != kJS_KL_DATEHEURE || cl.pGetValeur() == nullptr) return false;
  CDateTimeBase dt;
  std::memcpy(static_cast<void*>(&dt), cl.pGetValeur(), sizeof dt);
  return !dt.bEstVide() && (!dt.bDateValide() || dt.dwGetMilli() >= 24u * 3600u * 1000u);
}

// A value as a text, for the JSON text that cannot hold it as it is.
void JSONPoseTexte(CAny* pcl, const CAny& clValeur) {
  CXYString<wchar_t> s;
  nGetString(&s, clValeur, nullptr, 0);
  const CXYString<wchar_t> cl(s.pszGet() != nullptr ? s.pszGet() : L"", s.nGetLongueur());
  pcl->__SetType(16);
  pcl->pclGetKind()->SetValue(&cl);
  pcl->SetFlags(0);
}

}  // namespace

void CImportExportJSON::xSetJSONFile(const wchar_t* pszTable, const wchar_t* pszFichier) {
  if (pszFichier != nullptr && *pszFichier != 0) {
    m_clBase.xSetTextFile(pszFichier);
  } else {
    m_clBase.xSetTextFile((std::wstring(pszTable != nullptr ? pszTable : L"") + L".json").c_str());
  }
}

void CImportExportJSON::__xMakeAttributeList() { m_clBase.xMakeAttributeList(m_sAttributs, &m_tabAttributs, kJS_SOURCE); }

CItemData* CImportExportJSON::__pclGetItem(const wchar_t* pszNom) const {
  return m_clBase.pclGetNamedItem(m_sAttributs, m_tabAttributs, pszNom);
}

void CImportExportJSON::__xSetValeur(CItemData* pclItemData, CAny* pclValeur, int nIndice) {
  // The component reads null as an empty value, which no item type takes.
  if (pclValeur->nGetTypeCode() == 0 || pclValeur->bEstNull()) {
    __xSetNull(pclItemData, nIndice);
    return;
  }
  // The component writes a date and time as ISO text: read back as such.
  const wchar_t* psz = nullptr;
  std::wstring sDigits;
  if (pclItemData->pclGetItem()->wGetKLType() == kJS_KL_DATEHEURE &&
      pclValeur->pclGetKind()->nGetPCWSTR(&psz) == 0 && psz != nullptr &&
      bJSONDateHeureISO(psz, std::wcslen(psz), &sDigits)) {
    CAny clTexte;
    const CXYString<wchar_t> cl(sDigits.c_str(), static_cast<int>(sDigits.size()));
    clTexte.__SetType(16);
    clTexte.pclGetKind()->SetValue(&cl);
    clTexte.SetFlags(0);
    pclItemData->xSetValue(&clTexte, nIndice, 0);
    return;
  }
  pclItemData->xSetValue(pclValeur, nIndice, 0);
}

void CImportExportJSON::__xSetNull(CItemData* pclItemData, int nIndice) {
  if (pclItemData->_xbCheckNullAllowedSupported(-1)) {
    CAny clNull;
    clNull.SetNull(true);
    pclItemData->xSetValue(&clNull, nIndice, 0);
    return;
  }
  const CTableDesc* pclDesc = m_clBase.m_pclAcces->pclGetTableDesc();
  CRecord* pclDefaut = pclDesc != nullptr ? pclDesc->pclGetDefaultRecord() : nullptr;
  if (pclDefaut != nullptr) {
    if (nIndice < 0) {
      pclItemData->xRAZ(nullptr);
    } else {
      pclItemData->xCopyValueFrom(nullptr, pclItemData, pclDefaut, -1, nIndice, nIndice);
    }
    return;
  }
  // No declared defaults: the element's empty value (zero bytes, no memo).
  CRecord* pclRecord = m_clBase.m_pclAcces->vpclGetCurrentRecord();
  if (pclRecord == nullptr) return;
  if (pclItemData->bMemo()) {
    pclItemData->vxSetValueSize(pclRecord, 0, nullptr, 0, nIndice);
    return;
  }
  const std::vector<u8> tabZeros(static_cast<std::size_t>(std::max(1, pclItemData->nGetSizeOfElement())), 0);
  pclItemData->vxSetValueSize(pclRecord, 0, tabZeros.data(), static_cast<unsigned>(tabZeros.size()), nIndice);
}

void CImportExportJSON::__xImportRecord(IElementJSON* piElement) {
  STJSONTenu<IObjetJSON> clObjet(piElement->vpiGetObjet());
  if (clObjet.p == nullptr) return;  // not an object: no record
  for (int i = 0; i < clObjet.p->vnGetNbMembre(); ++i) {
    const wchar_t* pszNom = clObjet.p->vpszGetNomMembre(i);
    CItemData* pclItemData = pszNom != nullptr ? __pclGetItem(pszNom) : nullptr;
    if (pclItemData == nullptr) continue;
    const bool bTableau = pclItemData->pclGetItem()->m_nDimension > 1;
    STJSONTenu<IElementJSON> clMembre(clObjet.p->vpiGetMembre(i));
    if (clMembre.p == nullptr) continue;
    if (bTableau && clMembre.p->vbEstNull()) {
      // A null for a whole array item empties each of its elements.
      for (int k = 0; k < pclItemData->pclGetItem()->m_nDimension; ++k) __xSetNull(pclItemData, k);
      continue;
    }
    if (CAny* pclValeur = clMembre.p->vpclGetValeur()) {
      __xSetValeur(pclItemData, pclValeur, bTableau ? 0 : -1);
      continue;
    }
    STJSONTenu<ITableauJSON> clTableau(clMembre.p->vpiGetTableau());
    if (clTableau.p == nullptr) continue;  // a nested object
    for (int k = 0; k < clTableau.p->vnGetNbElement(); ++k) {
      STJSONTenu<IElementJSON> clValeur(clTableau.p->vpiGetElement(k));
      CAny* pclValeur = clValeur.p != nullptr ? clValeur.p->vpclGetValeur() : nullptr;
      if (pclValeur == nullptr) continue;
      if (bTableau) {
        if (k < pclItemData->pclGetItem()->m_nDimension) __xSetValeur(pclItemData, pclValeur, k);
      } else {
        __xSetValeur(pclItemData, pclValeur, -1);
      }
    }
  }
  m_clBase.m_pclAcces->vxHAjoute(kAJOUT_OPTION);
}

IContenuJSON* CImportExportJSON::__xpiContenu(unsigned) {
  ILibShop* piShop = CInformationDLL::ms_piLibShop;
  if (piShop == nullptr) return nullptr;
  _CXErrorModule7 clErreur;
  return static_cast<IContenuJSON*>(
      piShop->pGetInterface1(IContenuJSON::kOBJET, IContenuJSON::kCOMPOSANTE, IContenuJSON::kNOM, &clErreur));
}

void CImportExportJSON::xHExportJSON() {
  CDataAccess* pclAcces = m_clBase.m_pclAcces;
  if (pclAcces == nullptr) xThrowError(kJS_SOURCE, 9, 72302);
  const std::wstring& sFichier = m_clBase.m_sFichier;
  CDiskFile clSortie;
  clSortie.xOpen(sFichier.c_str(), IXStream::ACCESS_ECRITURE, IXStream::SHARE_AUCUN, IXStream::CREATE_CREE,
                 IXStream::FLAG_AUCUN, nullptr);
  try {
    m_clBase.__MakeItemDataList();
    STJSONTenu<IContenuJSON> clContenu(__xpiContenu(10));
    if (clContenu.p != nullptr) {
      _CXErrorModule7 clErreur;
      STJSONTenu<IGenerateurJSON> clGen(clContenu.p->vpiCreeGenerateur(&clErreur));
      if (clGen.p == nullptr) xThrowError(kJS_SOURCE, 11, kJS_ERR_CONTENU, sFichier.c_str());
      const int nDocument = clGen.p->vnDebutObjet();
      clGen.p->vEcritNomMembre(pclAcces->pszGetName());
      const int nTableau = clGen.p->vnDebutTableau();
      m_clBase.xInitJaugeExport();
      pclAcces->xHLitxxx(nullptr, CTable::PARSE_PREMIER, 1, 8193);
      while (!pclAcces->bGetHEnDehors()) {
        const CRecord* pclRecord = pclAcces->vpclGetCurrentRecord();
        if (pclAcces->vbQuery() || pclRecord == nullptr || pclRecord->eGetState() == 1) {
          clGen.p->vElementSuivant();
          __xEcritRecord(clGen.p);
          m_clBase.AvanceJaugeExport();
        }
        pclAcces->xHLitxxx(nullptr, CTable::PARSE_SUIVANT, 1, 8193);
      }
      clGen.p->vFinTableau(nTableau);
      clGen.p->vFinObjet(nDocument);
      m_clBase.FinJaugeExport();
      // A document the component could not make is a failed export, never
      // an empty file.
      const CXYString<char> sTexte = clGen.p->sGetDocument();
      if (sTexte.nGetLongueur() <= 0) xThrowError(kJS_SOURCE, 14, kJS_ERR_CONTENU, sFichier.c_str());
      clSortie.xWrite(static_cast<i64>(0), sTexte.pszGet(), static_cast<u32>(sTexte.nGetLongueur()), nullptr);
    }
  } catch (CXError& e) {
    clSortie.Close();
    if (e.nGetUserErrorCode() != 72323) CDiskFile::bDelete(sFichier.c_str());
    throw;
  } catch (...) {
    // Any other failure (memory, the gauge's) leaves no partial file either.
    clSortie.Close();
    CDiskFile::bDelete(sFichier.c_str());
    throw;
  }
  clSortie.Close();
}

void CImportExportJSON::__xEcritValeur(IGenerateurJSON* piGen, const CAny& clValeur) {
  if (!bJSONDateHeureHorsCalendrier(clValeur) && piGen->vbEcritValeur(&clValeur)) return;
  // A value the JSON text cannot hold as it is (a real that is not finite,
  // a type the component does not write) goes as its text, which reads
  // back through the conversion to the item's type; never a member left
  // without a value, which spoils the whole document.
  CAny clTexte;
  JSONPoseTexte(&clTexte, clValeur);
  if (!piGen->vbEcritValeur(&clTexte)) piGen->vbEcritValeur(nullptr);
}

void CImportExportJSON::__xEcritRecord(IGenerateurJSON* piGen) {
  const int nObjet = piGen->vnDebutObjet();
  for (CItemData* pclItemData : m_clBase.m_tabItems) {
    const CItem* pclItem = pclItemData->pclGetItem();
    if (pclItem->m_nType == CItem::TYPE_MEMO_BINAIRE || pclItem->m_nType == CItem::TYPE_BINAIRE) continue;
    piGen->vEcritNomMembre(pclItem->m_sNom.c_str());
    if (pclItem->m_nDimension > 1) {
      const int nElements = piGen->vnDebutTableau();
      for (int i = 0; i < pclItem->m_nDimension; ++i) {
        CAny clValeur;
        pclItemData->xGetValue(&clValeur, i, 0);
        piGen->vElementSuivant();
        __xEcritValeur(piGen, clValeur);
      }
      piGen->vFinTableau(nElements);
    } else {
      CAny clValeur;
      pclItemData->xGetValue(&clValeur, -1, 0);
      __xEcritValeur(piGen, clValeur);
    }
  }
  piGen->vFinObjet(nObjet);
}

void CImportExportJSON::xHEnregistrementVersJSON(std::string* psTexte) {
  if (m_clBase.m_pclAcces == nullptr) xThrowError(kJS_SOURCE, 12, 72302);
  m_clBase.__MakeItemDataList();
  psTexte->clear();
  STJSONTenu<IContenuJSON> clContenu(__xpiContenu(10));
  if (clContenu.p == nullptr) return;
  _CXErrorModule7 clErreur;
  STJSONTenu<IGenerateurJSON> clGen(clContenu.p->vpiCreeGenerateur(&clErreur));
  if (clGen.p == nullptr) xThrowError(kJS_SOURCE, 13, kJS_ERR_CONTENU, m_clBase.m_pclAcces->pszGetName());
  // {"<table>":{record}}
  const int nDocument = clGen.p->vnDebutObjet();
  clGen.p->vEcritNomMembre(m_clBase.m_pclAcces->pszGetName());
  __xEcritRecord(clGen.p);
  clGen.p->vFinObjet(nDocument);
  const CXYString<char> sTexte = clGen.p->sGetDocument();
  if (sTexte.nGetLongueur() <= 0) xThrowError(kJS_SOURCE, 15, kJS_ERR_CONTENU, m_clBase.m_pclAcces->pszGetName());
  psTexte->assign(sTexte.pszGet(), static_cast<std::size_t>(sTexte.nGetLongueur()));
}

void CImportExportJSON::xHImportJSON(u32 nOptions) {
  m_clBase.m_dwOptions = nOptions;
  if (m_clBase.m_pclAcces == nullptr) xThrowError(kJS_SOURCE, 7, 72302);
  m_clBase.__MakeItemDataList();
  __xMakeAttributeList();
  m_clBase.m_pclAcces->_xCreateImportFile(m_clBase.m_sFichier.c_str(), nOptions & CDataAccess::kIMPORT_CREE);
  m_clBase.m_pclAcces->vxHRAZ(L"*", 0, nullptr);
  const std::wstring& sFichier = m_clBase.m_sFichier;
  IContenuJSON* piContenu = __xpiContenu(2);
  if (piContenu == nullptr) xThrowError(kJS_SOURCE, 2, kJS_ERR_CONTENU, sFichier.c_str());
  STJSONTenu<IContenuJSON> clContenu(piContenu);
  _CXErrorModule7 clErreur;
  std::string sChemin;
  if (!plateforme::bWideVersUTF8(sFichier.c_str(), sChemin)) xThrowError(kJS_SOURCE, 3, kJS_ERR_CONTENU, sFichier.c_str());
  std::ifstream f(sChemin, std::ios::binary);
  if (!f) xThrowError(kJS_SOURCE, 3, kJS_ERR_CONTENU, sFichier.c_str());
  std::ostringstream ss;
  ss << f.rdbuf();
  const std::string sTexte = ss.str();
  // A UTF-8 mark before the document, as editors write it, is passed over.
  const std::size_t nMarque = sTexte.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  STJSONTenu<IElementJSON> clRacine(piContenu->vpiAnalyse(sTexte.c_str() + nMarque, &clErreur));
  if (clRacine.p == nullptr) xThrowError(kJS_SOURCE, 4, kJS_ERR_FORME, sFichier.c_str());
  STJSONTenu<IObjetJSON> clObjet(clRacine.p->vpiGetObjet());
  if (clObjet.p == nullptr) xThrowError(kJS_SOURCE, 5, kJS_ERR_FORME, sFichier.c_str());
  STJSONTenu<IElementJSON> clPremier(clObjet.p->vpiGetMembre(0));
  if (clPremier.p == nullptr) xThrowError(kJS_SOURCE, 6, kJS_ERR_FORME, sFichier.c_str());
  STJSONTenu<ITableauJSON> clTableau(clPremier.p->vpiGetTableau());
  if (clTableau.p == nullptr) xThrowError(kJS_SOURCE, 8, kJS_ERR_FORME, sFichier.c_str());
  for (int i = 0; i < clTableau.p->vnGetNbElement(); ++i) {
    STJSONTenu<IElementJSON> clElement(clTableau.p->vpiGetElement(i));
    if (clElement.p != nullptr) __xImportRecord(clElement.p);
  }
}

}  // namespace vj
