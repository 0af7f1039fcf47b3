// The records of an analysis's tables as C structure declarations, so that
// programs in C can read them: one packed structure per table, and one per
// composite key for the key's value. Identifiers lose their white space
// and accents and must fit Windows-1252 and read as identifiers, else they
// are made from the GUID.
#include <string>

#include "db/analysis/CAnalysis.h"
#include "db/analysis/CVJDInfoFichier.h"
#include "db/analysis/CVJDInfoRubrique.h"
#include "util/files/IXStream.h"
#include "util/strings/CXYString.h"
#include "util/strings/CodePages.h"
#include "util/strings/Windows1252.h"

namespace vj {

namespace {

constexpr unsigned int kAEC_SANS_ACCENTS = 2;
constexpr unsigned int kAEC_MAJUSCULES = 1;
constexpr unsigned int kAEC_MINUSCULES = 256;
constexpr unsigned int kAEC_CP1252 = 1252;

// The text in Windows-1252 (characters outside it as the code page gives
// them).
std::string AEC_s1252(const std::wstring& s) {
  if (s.empty()) return std::string();
  std::string sCible(s.size() * 2 + 1, '\0');
  const int n = WideCharToMultiByte(kAEC_CP1252, 0, s.c_str(), static_cast<int>(s.size()), sCible.data(),
                                    static_cast<int>(sCible.size()), nullptr, nullptr);
  sCible.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  return sCible;
}

// A character that a C identifier may hold: an ASCII letter, digit or
// underscore, or a letter of Windows-1252 beyond ASCII that keeps no accent.
bool AEC_bCaractereIdentifiant(wchar_t c) {
  if (c < 0x80) return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') || c == L'_';
  return true;
}

// A name without white space nor accents, in the case asked; empty when it
// does not fit Windows-1252 or would not read as an identifier (a
// punctuation sign, or a leading digit where the identifier stands alone):
// a name is never text that changes the declarations around it.
std::string AEC_sPartie(const wchar_t* pszNom, unsigned int nCasse, bool bSeul) {
  CXYString<wchar_t> cl(pszNom != nullptr ? pszNom : L"");
  cl.SansBlancDedans();
  cl.MapString(kAEC_SANS_ACCENTS | nCasse);
  const std::wstring s = cl.pszGet();
  if (s.empty() || !STR_bIsCp1252(s.c_str())) return std::string();
  if (bSeul && s[0] >= L'0' && s[0] <= L'9') return std::string();
  for (wchar_t c : s)
    if (!AEC_bCaractereIdentifiant(c)) return std::string();
  return AEC_s1252(s);
}

// The GUID text of a fallback, its characters that an identifier cannot hold
// left out.
std::string AEC_sGUID(const wchar_t* pszGUID) {
  std::wstring s;
  for (const wchar_t* p = pszGUID != nullptr ? pszGUID : L""; *p != 0; ++p)
    if (*p < 0x80 && AEC_bCaractereIdentifiant(*p)) s += *p;
  return AEC_s1252(s);
}

struct AEC_STTypeC {
  const char* pszType;
  bool bTaille;
  bool bPlusUn;
};

// The member of an engine type; a type without one writes no type text.
AEC_STTypeC AEC_stType(u16 eType) {
  switch (eType) {
    case 2: case 10: case 11: case 14: case 23: return {"\tchar\t", true, true};
    case 3: return {"\tshort\t", false, false};
    case 4: case 12: case 37: return {"\tchar\t", false, false};
    case 5: case 33: case 38: return {"\tlong\t", false, false};
    case 6: return {"\tfloat\t", false, false};
    case 7: case 13: return {"\tdouble\t", false, false};
    case 8: case 9: return {"\tunsigned short\t", false, false};
    case 15: case 16: case 29: case 18: case 30: case 24: case 25: case 34: case 35: case 40:
      return {"\t__int64\t", false, false};
    case 17: case 28: case 41: case 43: return {"\tchar\t", true, false};
    case 26: return {"\tunsigned long\t", false, false};
    case 27: return {"\tunsigned __int64\t", false, false};
    case 36: return {"\tunsigned char\t", false, false};
    case 39: return {"\twchar_t\t", true, true};
    case 42: return {"\tunsigned long\t", false, false};
    default: return {"", false, false};
  }
}

constexpr u16 kAEC_TYPE_BINAIRE = 28;

}  // namespace

std::string CAnalysis::__xcsExLangC_FormatIdentifierTable(const wchar_t* pszNom, const wchar_t* pszGUID, bool bCasse) {
  // Always written after a prefix: a leading digit is no harm.
  std::string s = AEC_sPartie(pszNom, bCasse ? kAEC_MAJUSCULES : 0, false);
  return s.empty() ? "Table_" + AEC_sGUID(pszGUID) : s;
}

std::string CAnalysis::__xcsExLangC_FormatIdentifierItem(const wchar_t* pszNom, const wchar_t* pszGUID, bool bCasse) {
  std::string s = AEC_sPartie(pszNom, bCasse ? kAEC_MINUSCULES : 0, true);
  return s.empty() ? "Item_" + AEC_sGUID(pszGUID) : s;
}

std::string CAnalysis::__xcsExLangC_FormatComposedKeyIdentifier(const wchar_t* pszTable, const wchar_t* pszGUIDTable,
                                                                const wchar_t* pszItem, const wchar_t* pszGUIDItem,
                                                                bool bCasse) {
  std::string sTable = AEC_sPartie(pszTable, bCasse ? kAEC_MAJUSCULES : 0, false);
  if (sTable.empty()) sTable = "Table" + AEC_sGUID(pszGUIDTable);
  std::string sItem = AEC_sPartie(pszItem, bCasse ? kAEC_MAJUSCULES : 0, false);
  if (sItem.empty()) sItem = "Item" + AEC_sGUID(pszGUIDItem);
  return "_" + sTable + "_" + sItem;
}

std::string CAnalysis::__xcsExLangC_FormatComment(const wchar_t* pszTexte) {
  CXYString<wchar_t> cl(pszTexte != nullptr ? pszTexte : L"");
  cl.MapString(kAEC_SANS_ACCENTS);
  std::string s = AEC_s1252(cl.pszGet());
  // A caption or a name is text inside a comment: its own end of comment
  // would close it early and hand the rest of the text to the compiler.
  for (std::size_t n = s.find("*/"); n != std::string::npos; n = s.find("*/", n + 2)) s.insert(n + 1, 1, ' ');
  return s;
}

void CAnalysis::_WriteString(IXStream* pclFichier, const std::string& s) {
  if (!s.empty()) pclFichier->xWrite(s.data(), static_cast<u32>(s.size()), nullptr);
}

void CAnalysis::__xExLangC_AddAttribut(IXStream* pclFichier, CVJDInfoRubrique* pRubrique, signed char bCasse,
                                       signed char bInComposedKey) {
  stVJDTABRUB& st = pRubrique->stGet();
  const u16 eType = pRubrique->eGetType();
  const std::string sId = __xcsExLangC_FormatIdentifierItem(st.sNom.pszGet(), st.szGUID, bCasse != 0);
  std::string s;
  if (eType == kAEC_TYPE_BINAIRE)
    s += "\tunsigned short\tDATASIZE_IN_" + sId + ";\t/*Data size in " + sId + "*/\r\n";
  const AEC_STTypeC stType = AEC_stType(eType);
  s += stType.pszType;
  s += sId;
  if (st.wNbElements > 1) s += "[" + std::to_string(st.wNbElements) + "]";
  if (stType.bTaille) {
    s += "[" + std::to_string(st.wTaille);
    if (stType.bPlusUn && bInComposedKey == 0) s += "+1";
    s += "]";
  }
  s += ";";
  const wchar_t* pszLibelle = st.sLibelle.pszGet();
  if (pszLibelle != nullptr && *pszLibelle != 0) s += "\t/*" + __xcsExLangC_FormatComment(pszLibelle) + "*/";
  s += "\r\n";
  _WriteString(pclFichier, s);
}

void CAnalysis::__xExLangC_CreateStructures(IXStream* pclFichier, CVJDInfoFichier* pFichier, signed char bCasse) {
  const wchar_t* pszTable = pFichier->pszGetNom();
  const std::string sTable = __xcsExLangC_FormatIdentifierTable(pszTable, pFichier->pszGetGUID(), bCasse != 0);
  const std::string sCommentaire = __xcsExLangC_FormatComment(pszTable);
  _WriteString(pclFichier, "/* " + sCommentaire + " */\r\n#pragma pack(1)\r\ntypedef struct _st" + sTable + "\r\n{\r\n");
  // Items through the table record's own item tables, loaded once: a
  // table's export reads each item record, not the whole table per item.
  const u32 nRubriques = pFichier->wGetNbRubrique();
  for (u32 i = 0; i < nRubriques; ++i) {
    CVJDInfoRubrique clRubrique(this);
    if (!pFichier->xbGetInfoRubrique(static_cast<u16>(i), &clRubrique) || clRubrique.stGet().wComposite != 0) continue;
    __xExLangC_AddAttribut(pclFichier, &clRubrique, bCasse, 0);
  }
  _WriteString(pclFichier, "} st" + sTable + ", *pst" + sTable + ";\r\n#pragma pack()\r\n\r\n");
  for (u32 i = 0; i < nRubriques; ++i) {
    CVJDInfoRubrique clCle(this);
    if (!pFichier->xbGetInfoRubrique(static_cast<u16>(i), &clCle) || clCle.stGet().wComposite == 0) continue;
    CVJDComposante clComposantes(this);
    if (!clCle.xbGetComposante(&clComposantes)) continue;
    const std::string sCle = __xcsExLangC_FormatComposedKeyIdentifier(pszTable, pFichier->pszGetGUID(),
                                                                      clCle.stGet().sNom.pszGet(),
                                                                      clCle.stGet().szGUID, bCasse != 0);
    _WriteString(pclFichier, "/* " + sCommentaire + "." + __xcsExLangC_FormatComment(clCle.stGet().sNom.pszGet()) +
                                 " */\r\n#pragma pack(1)\r\ntypedef struct _st" + sCle + "\r\n{\r\n");
    for (const u16 nIndice : clComposantes.stGet().tabIndices) {
      CVJDInfoRubrique clComposante(this);
      if (pFichier->xbGetInfoRubrique(nIndice, &clComposante))
        __xExLangC_AddAttribut(pclFichier, &clComposante, bCasse, 1);
    }
    _WriteString(pclFichier, "} st" + sCle + ", *pst" + sCle + ";\r\n#pragma pack()\r\n\r\n");
  }
}

void CAnalysis::xExLang_CreateStructures(IXStream* pclFichier, int eLangage, signed char bCasse) {
  const int nTables = wGetNbFichier();
  for (int i = 0; i < nTables; ++i) {
    CVJDInfoFichier* pFichier = nullptr;
    if (!xbGetInfoFichier(static_cast<u16>(i), &pFichier) || pFichier == nullptr) continue;
    struct SLibere {
      CVJDInfoFichier* p;
      ~SLibere() { p->Release(); }
    } clLibere{pFichier};
    if (eLangage != kEXLANG_C) return;
    __xExLangC_CreateStructures(pclFichier, pFichier, bCasse);
  }
}

}  // namespace vj
