/*
 * Turns records into XML text and XML elements back into records. An export resolves the item
 * list, picks one character set for the whole document, then writes the declaration, the root and
 * one element per written record while it walks the data access. An import resolves items and
 * attribute names, loads the document through the library shop and hands each child element of the
 * chosen root to the record routine. Both directions work on the item table held in m_clBase, so
 * that table must be built before a character set is chosen, a record is written or a name is
 * looked up.
 */
#include "db/manager/CImportExportXML.h"

#include <cstring>

#include "db/access/CDataAccess.h"
#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/items/CItemNameExtractor.h"
#include "db/items/CRecord.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "db/table/CTable.h"
#include "include/IGaugeControl.h"
#include "include/IGestionnaireXML.h"
#include "include/ILibShop.h"
#include "include/INoeudXML.h"
#include "include/IXSLTable.h"
#include "util/any/CAny.h"
#include "util/errors/ModuleInfo.h"
#include "util/files/CDiskFile.h"
#include "util/platform/WinUtf8.h"
#include "util/strings/CodePages.h"
#include "util/strings/StringCompare.h"

namespace vj {

namespace {

// First argument of the errors thrown here; the second argument tells the throwing places apart, 5
// being shared by the two root failures.
constexpr unsigned kIX_SOURCE = 72;
constexpr unsigned kIX_ERR_DOCUMENT = 72401;
constexpr unsigned kIX_ERR_RACINE = 72402;
constexpr const char* kIX_RACINE = "QB_DOCUMENT";

// Owns one reference on a component interface and releases it at the end of the scope, also when
// an error is thrown midway. It takes over the reference it is given without adding one, and
// accepts null. Copying is deleted because two holders would release the same reference twice.
template <typename T>
struct STXMLTenu {
  T* p = nullptr;
  explicit STXMLTenu(T* q) : p(q) {}
  ~STXMLTenu() {
    if (p != nullptr) p->vRelease();
  }
  STXMLTenu(const STXMLTenu&) = delete;
  STXMLTenu& operator=(const STXMLTenu&) = delete;
};

// The name of the encoding a code page writes, as a declaration gives it.
const char* pszIXEncodage(unsigned nCodePage) {
  switch (nCodePage) {
    case kCodePageUTF8: return "UTF-8";
    case 874: return "windows-874";
    case 932: return "Shift_JIS";
    case 936: return "GBK";
    case 949: return "CP949";
    case 950: return "Big5";
    case 1250: return "windows-1250";
    case 1251: return "windows-1251";
    case 1253: return "windows-1253";
    case 1254: return "windows-1254";
    case 1255: return "windows-1255";
    case 1256: return "windows-1256";
    case 1257: return "windows-1257";
    case 1258: return "windows-1258";
    default: return "windows-1252";
  }
}

// UTF-8 travels through the character set arguments as its code page number, so it is tested
// before the character set lookup. A character set without a code page (0) falls back to
// Windows-1252. The declaration and the text conversion both come through here and so cannot
// disagree on the page.
unsigned nIXCodePage(int nCharset) {
  if (nCharset == static_cast<int>(kCodePageUTF8)) return kCodePageUTF8;
  const unsigned n = dwGetCodePageFromCharset(nCharset);
  return n != 0 ? n : kCodePageWindows1252;
}

// Appends to ps, working on text that is already encoded. A scan by bytes is enough: the five
// characters lie below 0x40, while trail bytes start at 0x40 or above in the double-byte pages
// listed above and at 0x80 in UTF-8, so half of a character is not mistaken for markup.
void IXEchappe(std::string* ps, const std::string& s) {
  for (char c : s) {
    switch (c) {
      case '&': *ps += "&amp;"; break;
      case '<': *ps += "&lt;"; break;
      case '>': *ps += "&gt;"; break;
      case '\'': *ps += "&apos;"; break;
      case '"': *ps += "&quot;"; break;
      default: ps->push_back(c);
    }
  }
}

// Gives the CAny a string value. The type is set first because the text is stored through the kind
// object fetched after it; the flags are then cleared.
void IXPoseTexte(CAny* pcl, const std::wstring& s) {
  const CXYString<wchar_t> cl(s.c_str(), static_cast<int>(s.size()));
  pcl->__SetType(16);
  pcl->pclGetKind()->SetValue(&cl);
  pcl->SetFlags(0);
}

// Each line feed becomes CR LF.
std::wstring sIXLignes(const CXYString<wchar_t>& s) {
  std::wstring r;
  const wchar_t* p = s.pszGet();
  for (int i = 0; p != nullptr && i < s.nGetLongueur(); ++i) {
    // An XML parser hands a CR LF of the file over as one line feed, so a text stored with CR LF
    // would come back changed without this. "a\nb", 3 characters, becomes 4. A line feed that was
    // alone in the file gets a CR too.
    if (p[i] == L'\n') r.push_back(L'\r');
    r.push_back(p[i]);
  }
  return r;
}

// The character set choice, the record writer and the stylesheet builder share this filter and
// must agree: otherwise the stylesheet would have columns for elements that the document does not
// contain.
bool bIXExporte(const CItem* pclItem) {
  return pclItem->m_nType != CItem::TYPE_MEMO_BINAIRE && pclItem->m_nType != CItem::TYPE_BINAIRE;
}

}  // namespace

void CImportExportXML::xSetXMLFile(const wchar_t* pszTable, const wchar_t* pszFichier) {
  if (pszFichier != nullptr && *pszFichier != 0) {
    m_clBase.xSetTextFile(pszFichier);
  } else {
    m_clBase.xSetTextFile((std::wstring(pszTable != nullptr ? pszTable : L"") + L".xml").c_str());
  }
}

// The stylesheet bit is a refusal, so the flag is its inverse: 0x1 leaves the stylesheet on, 0x9
// turns it off. An import passes its own options through here, which replaces those set for an
// export.
void CImportExportXML::SetOptions(u32 dw) {
  m_clBase.m_dwOptions = dw;
  m_bFeuilleStyle = (dw & kOPTION_SANS_FEUILLE_STYLE) == 0;
}

std::string CImportExportXML::s_sDeclaration(int nCharset) {
  // The encoding named is the one the text is written in.
  return std::string("<?xml version=\"1.0\" encoding=\"") + pszIXEncodage(nIXCodePage(nCharset)) +
         "\" standalone=\"yes\"?>\r\n";
}

int CImportExportXML::__nCharsetSortie() const {
  for (CItemData* pclItemData : m_clBase.m_tabItems) {
    const CItem* pclItem = pclItemData->pclGetItem();
    // One such item is enough, since a document has a single encoding. The value returned is a
    // code page number standing where a character set is expected; nIXCodePage recognises it.
    if (bIXExporte(pclItem) && pclItem->bIsUnicode()) return static_cast<int>(kCodePageUTF8);
  }
  return static_cast<int>(m_clBase.m_pclAcces->vxdwGetCharset());
}

// Converts in two passes, the first asking for the length and the second filling the string. The
// length is passed explicitly, so no terminating zero is added to the result. A conversion that
// fails gives an empty text, not an error.
std::string CImportExportXML::__sTexte(const std::wstring& s, int nCharset) const {
  const unsigned nCodePage = nIXCodePage(nCharset);
  std::string r;
  // WideCharToMultiByte treats a length of 0 as an error, so empty text is answered here.
  if (s.empty()) return r;
  const int n = WideCharToMultiByte(nCodePage, 0, s.c_str(), static_cast<int>(s.size()), nullptr, 0, nullptr, nullptr);
  if (n <= 0) return r;
  r.resize(static_cast<std::size_t>(n));
  const int m =
      WideCharToMultiByte(nCodePage, 0, s.c_str(), static_cast<int>(s.size()), r.data(), n, nullptr, nullptr);
  r.resize(m > 0 ? static_cast<std::size_t>(m) : 0);
  return r;
}

// Appends the data access's current record to ps without clearing it. The indent and bDocument go
// together: the callers pass one tab with true and an empty indent with false, which lines up the
// closing tag of an item of several elements with its opening tag.
void CImportExportXML::__xAjouteRecord(std::string* ps, const char* pszIndent, int nCharset, bool bDocument) {
  const std::string sTable = __sTexte(m_clBase.m_pclAcces->pszGetName(), nCharset);
  *ps += pszIndent;
  *ps += '<' + sTable + ">\r\n";
  for (CItemData* pclItemData : m_clBase.m_tabItems) {
    const CItem* pclItem = pclItemData->pclGetItem();
    if (!bIXExporte(pclItem)) continue;
    const std::string sNom = __sTexte(std::wstring(pclItem->m_sNom.sv()), nCharset);
    // Appends one encoded and escaped value to psOut. A null leaves psOut untouched and is
    // reported through pbNull. Index -1 asks for a plain item's value, 0 and up for an element of
    // an item with several.
    auto valeur = [&](int nIndice, std::string* psOut, bool* pbNull) {
      CAny clValeur;
      pclItemData->xGetValue(&clValeur, nIndice, 0);
      *pbNull = clValeur.bEstNull();
      if (*pbNull) return;
      CXYString<wchar_t> s;
      nGetString(&s, clValeur, nullptr, 0);
      IXEchappe(psOut, __sTexte(std::wstring(s.pszGet() != nullptr ? s.pszGet() : L"", static_cast<std::size_t>(s.nGetLongueur())), nCharset));
    };
    if (pclItem->m_nDimension > 1) {
      *ps += pszIndent;
      *ps += "\t<" + sNom + ">\r\n";
      for (int i = 0; i < pclItem->m_nDimension; ++i) {
        *ps += pszIndent;
        *ps += "\t\t<" + sNom + '_' + std::to_string(i + 1) + '>';
        // A null element is written as an empty sub-element: the null mark is put on plain items
        // alone, so the value can go straight into ps.
        bool bNull = false;
        valeur(i, ps, &bNull);
        *ps += "</" + sNom + '_' + std::to_string(i + 1) + ">\r\n";
      }
      *ps += bDocument ? "\t\t" : "\t";
      *ps += "</" + sNom + ">\r\n";
      continue;
    }
    // The value is fetched into a string of its own because the opening tag, which may carry the
    // null mark, has to be written before it.
    std::string sValeur;
    bool bNull = false;
    valeur(-1, &sValeur, &bNull);
    *ps += pszIndent;
    *ps += "\t<" + sNom + (bNull ? " null=\"yes\">" : ">");
    *ps += sValeur;
    *ps += "</" + sNom + ">\r\n";
  }
  *ps += pszIndent;
  *ps += "</" + sTable + ">\r\n";
}

// Gives false, without an error of its own, when the library shop, the builder or a usable path is
// lacking. psBase is filled before the save is tried, so it means something to the caller only
// when the result is true.
bool CImportExportXML::__bFeuilleStyle(std::string* psBase) {
  ILibShop* piShop = CInformationDLL::ms_piLibShop;
  if (piShop == nullptr) return false;
  _CXErrorModule7 clErreur;
  STXMLTenu<IXSLTable> clXSL(static_cast<IXSLTable*>(
      piShop->pGetInterface1(IXSLTable::kOBJET, IXSLTable::kCOMPOSANTE, IXSLTable::kNOM, &clErreur)));
  if (clXSL.p == nullptr) return false;
  std::string sChemin, sTable;
  if (!plateforme::bWideVersUTF8(m_clBase.m_sFichier.c_str(), sChemin) ||
      !plateforme::bWideVersUTF8(m_clBase.m_pclAcces->pszGetName(), sTable)) {
    return false;
  }
  const std::size_t nSlash = sChemin.rfind('/');
  const std::size_t nPoint = sChemin.rfind('.');
  // The extension is cut only when the last dot follows the last slash. "/data/clients.xml"
  // becomes "/data/clients" with base name "clients", while "/data.v2/clients" keeps its whole
  // path.
  if (nPoint != std::string::npos && (nSlash == std::string::npos || nPoint > nSlash)) sChemin.resize(nPoint);
  *psBase = nSlash == std::string::npos ? sChemin : sChemin.substr(nSlash + 1);
  clXSL.p->vSetTable(sTable.c_str(), kIX_RACINE);
  for (CItemData* pclItemData : m_clBase.m_tabItems) {
    const CItem* pclItem = pclItemData->pclGetItem();
    if (!bIXExporte(pclItem)) continue;
    std::string sNom;
    if (!plateforme::bWideVersUTF8(pclItem->m_sNom.c_str(), sNom)) continue;
    if (pclItem->m_nDimension > 1) {
      for (int i = 1; i <= pclItem->m_nDimension; ++i) {
        // The path follows the nesting that __xAjouteRecord writes: an item TEL of dimension 2
        // gives the columns TEL/TEL_1 and TEL/TEL_2.
        clXSL.p->vAjouteColonne((sNom + '/' + sNom + '_' + std::to_string(i)).c_str());
      }
    } else {
      clXSL.p->vAjouteColonne(sNom.c_str());
    }
  }
  return clXSL.p->vbSauve((sChemin + ".xsl").c_str());
}

void CImportExportXML::xHExportXML() {
  CDataAccess* pclAcces = m_clBase.m_pclAcces;
  if (pclAcces == nullptr) xThrowError(kIX_SOURCE, 9, 72302);
  const std::wstring& sFichier = m_clBase.m_sFichier;
  CDiskFile clSortie;
  // The open stands before the try, so a file that could not be opened is not deleted by the
  // handlers below.
  clSortie.xOpen(sFichier.c_str(), IXStream::ACCESS_ECRITURE, IXStream::SHARE_AUCUN, IXStream::CREATE_CREE,
                 IXStream::FLAG_AUCUN, nullptr);
  // Writes go to explicit positions, so this offset has to advance by the size of each block
  // written.
  i64 oEcrit = 0;
  auto ecrit = [&](const std::string& s) {
    if (s.empty()) return;
    clSortie.xWrite(oEcrit, s.data(), static_cast<u32>(s.size()), nullptr);
    oEcrit += static_cast<i64>(s.size());
  };
  try {
    m_clBase.__MakeItemDataList();
    const int nCharset = __nCharsetSortie();
    std::string sEntete = s_sDeclaration(nCharset);
    std::string sBase;
    // The stylesheet is built before the first write because its line belongs between the
    // declaration and the root, and it is named only if it was really saved.
    if (m_bFeuilleStyle && __bFeuilleStyle(&sBase)) {
      sEntete += "<?xml-stylesheet href=\"" + sBase + ".xsl\" type=\"text/xsl\"?>\n";
    }
    ecrit(sEntete + "<" + kIX_RACINE + ">\r\n");
    m_clBase.xInitJaugeExport();
    try {
      pclAcces->xHLitxxx(nullptr, CTable::PARSE_PREMIER, 1, 8193);
      while (!pclAcces->bGetHEnDehors()) {
        const CRecord* pclRecord = pclAcces->vpclGetCurrentRecord();
        // Rows of a query, and rows without a record object, are taken without a state test.
        // Otherwise only state 1 is written; the other records are passed over and do not move the
        // gauge.
        if (pclAcces->vbQuery() || pclRecord == nullptr || pclRecord->eGetState() == 1) {
          // The record is completed in memory before it is written, so an error while reading a
          // value leaves no half record in the file.
          std::string s;
          __xAjouteRecord(&s, "\t", nCharset, true);
          ecrit(s);
          m_clBase.AvanceJaugeExport();
        }
        pclAcces->xHLitxxx(nullptr, CTable::PARSE_SUIVANT, 1, 8193);
      }
    } catch (CXError& e) {
      // Error 72323 stops the export but keeps the file: the root is closed here so that the
      // records already written form a complete document, and the outer handler tests the same
      // code before it deletes.
      if (e.nGetUserErrorCode() == 72323) ecrit(std::string("</") + kIX_RACINE + ">\r\n");
      throw;
    }
    ecrit(std::string("</") + kIX_RACINE + ">\r\n");
    m_clBase.FinJaugeExport();
  } catch (CXError& e) {
    // Closed before the delete, as the file was opened without sharing.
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

void CImportExportXML::xHEnregistrementVersXML(std::string* psTexte, int nCharset) {
  if (m_clBase.m_pclAcces == nullptr) xThrowError(kIX_SOURCE, 10, 72302);
  m_clBase.__MakeItemDataList();
  // 127 is replaced here because the record writer needs a real character set. It asks the data
  // access, hence after the null test.
  if (nCharset == 127) nCharset = static_cast<int>(m_clBase.m_pclAcces->vxdwGetCharset());
  psTexte->clear();
  __xAjouteRecord(psTexte, "", nCharset, false);
}

// Must follow __MakeItemDataList: the number of names is checked against the items found there.
void CImportExportXML::__xMakeAttributeList() { m_clBase.xMakeAttributeList(m_sAttributs, &m_tabAttributs, kIX_SOURCE); }

CItemData* CImportExportXML::__pclGetItem(const wchar_t* pszNom) const {
  return m_clBase.pclGetNamedItem(m_sAttributs, m_tabAttributs, pszNom);
}

void CImportExportXML::__xImportRecord(INoeudXML* piRecord) {
  CDataAccess* pclAcces = m_clBase.m_pclAcces;
  // Items are reset for each record, so one that has no element here does not keep the value of
  // the record before.
  pclAcces->vxHRAZ(L"*", 0, nullptr);
  bool bImporte = false;
  STXMLTenu<INoeudXML> clFils(piRecord->vpiGetFils(0, INoeudXML::kELEMENT));
  // One node object serves the whole loop: vbSuivant moves it on to the next sibling element and
  // returns false after the last.
  for (bool b = clFils.p != nullptr; b; b = clFils.p->vbSuivant(INoeudXML::kELEMENT, 0)) {
    const std::wstring sNom = plateforme::swUTF8VersWide(clFils.p->vpszGetNom());
    CItemData* pclItemData = __pclGetItem(sNom.c_str());
    if (pclItemData == nullptr) continue;
    const CItem* pclItem = pclItemData->pclGetItem();
    if (pclItem->m_nDimension > 1) {
      STXMLTenu<INoeudXML> clElement(clFils.p->vpiGetFils(0, INoeudXML::kELEMENT));
      int i = 0;
      // Sub-elements are taken by position and their names are not read. With dimension 3, two
      // sub-elements fill elements 0 and 1, element 2 keeps its reset value, and a fourth
      // sub-element would be ignored.
      for (bool c = clElement.p != nullptr; c && i < pclItem->m_nDimension;
           c = clElement.p->vbSuivant(INoeudXML::kELEMENT, 0), ++i) {
        CAny clValeur;
        IXPoseTexte(&clValeur, sIXLignes(clElement.p->sGetTexte()));
        pclItemData->xSetValue(&clValeur, i, 0);
      }
      // An item element without sub-elements sets nothing, so it does not by itself cause the
      // record to be added.
      if (i > 0) bImporte = true;
      continue;
    }
    const char* pszNull = clFils.p->vpszGetAttribut("null");
    CAny clValeur;
    // The null mark counts only when it is exactly "yes" and both the data access and the item
    // accept nulls. Otherwise the element's text is set, which is empty for a null written by the
    // export.
    if (pszNull != nullptr && std::strcmp(pszNull, "yes") == 0 && pclAcces->bNullSupported() &&
        pclItem->bComputedNullAllowed()) {
      clValeur.SetNull(true);
    } else {
      IXPoseTexte(&clValeur, sIXLignes(clFils.p->sGetTexte()));
    }
    pclItemData->xSetValue(&clValeur, -1, 0);
    bImporte = true;
  }
  if (bImporte) pclAcces->vxHAjoute(kAJOUT_OPTION);
}

void CImportExportXML::xHImportXML(u32 nOptions) {
  SetOptions(nOptions);
  if (m_clBase.m_pclAcces == nullptr) xThrowError(kIX_SOURCE, 7, 72302);
  m_clBase.__MakeItemDataList();
  __xMakeAttributeList();
  // Called after both lists are resolved, so a list with too many attribute names is refused
  // before this step. Of the options, only the create bit is passed on.
  m_clBase.m_pclAcces->_xCreateImportFile(m_clBase.m_sFichier.c_str(), nOptions & CDataAccess::kIMPORT_CREE);
  const std::wstring& sFichier = m_clBase.m_sFichier;
  ILibShop* piShop = CInformationDLL::ms_piLibShop;
  _CXErrorModule7 clErreur;
  auto* piGestionnaire = piShop == nullptr ? nullptr
                                           : static_cast<IGestionnaireXML*>(piShop->pGetInterface1(
                                                 IGestionnaireXML::kOBJET, IGestionnaireXML::kCOMPOSANTE,
                                                 IGestionnaireXML::kNOM, &clErreur));
  if (piGestionnaire == nullptr) xThrowError(kIX_SOURCE, 3, kIX_ERR_DOCUMENT, IGestionnaireXML::kNOM);
  STXMLTenu<IGestionnaireXML> clGestionnaire(piGestionnaire);
  std::string sChemin;
  if (!plateforme::bWideVersUTF8(sFichier.c_str(), sChemin)) xThrowError(kIX_SOURCE, 2, kIX_ERR_DOCUMENT, sFichier.c_str());
  // Declared after the manager's holder, so the document is released before the manager; the root
  // and record nodes declared below are released earlier still.
  STXMLTenu<INoeudXML> clDocument(piGestionnaire->vpiChargeFichier(sChemin.c_str(), 0, &clErreur));
  if (clDocument.p == nullptr) xThrowError(kIX_SOURCE, 2, kIX_ERR_DOCUMENT, sFichier.c_str());
  INoeudXML* piRacine = nullptr;
  if (!m_sRacine.empty()) {
    // Always from the top of the document.
    const std::string sRacine = m_sRacine[0] == '/' ? m_sRacine : '/' + m_sRacine;
    piRacine = piGestionnaire->vpiEvalueChemin(clDocument.p, sRacine.c_str());
    if (piRacine == nullptr) {
      const std::wstring s = plateforme::swUTF8VersWide(sRacine.c_str());
      xThrowError(kIX_SOURCE, 5, kIX_ERR_RACINE, s.c_str());
    }
  } else {
    piRacine = clDocument.p->vpiGetRacine(0);
    if (piRacine == nullptr) xThrowError(kIX_SOURCE, 5, kIX_ERR_RACINE, L"/");
  }
  STXMLTenu<INoeudXML> clRacine(piRacine);
  IGaugeControl* piJauge = m_clBase.m_piJauge;
  // Counting takes a pass of its own over the children, with its own node, and is done only when
  // there is a gauge to size.
  if (piJauge != nullptr) {
    u32 n = 0;
    STXMLTenu<INoeudXML> clCompte(piRacine->vpiGetFils(0, INoeudXML::kELEMENT));
    for (bool b = clCompte.p != nullptr; b; b = clCompte.p->vbSuivant(INoeudXML::kELEMENT, 0)) ++n;
    piJauge->Init(nullptr, 0, n, 1.0);
    piJauge->Move(0);
  }
  STXMLTenu<INoeudXML> clRecord(piRacine->vpiGetFils(0, INoeudXML::kELEMENT));
  for (bool b = clRecord.p != nullptr; b; b = clRecord.p->vbSuivant(INoeudXML::kELEMENT, 0)) {
    __xImportRecord(clRecord.p);
    // Also counted for a record that added nothing, since the gauge's maximum is the number of
    // child elements.
    if (piJauge != nullptr) piJauge->Increase();
  }
}

}  // namespace vj
