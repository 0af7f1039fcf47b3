// CItemNameExtractor: the item-name lists the language hands to the
// database functions ("a, 'b c', +d"): names separated by commas or CR LF,
// quoted with ' (a doubled quote inside stands for one), and, for sort
// lists, preceded by + (ascending, 1010) or - (descending, 1011). The lists
// are the caller's: the extractor fills them and keeps nothing afterwards;
// on any error every name gathered is freed and the list emptied.
//
// Errors (internal references 15.n): 72315 malformed (points 1 to 5, with
// the 1-based position and the text from there), 72316 a name twice while
// duplicates are checked (6), 72301 "*" not alone (7), 71016 a name of bad
// syntax (8, 9), 71905 an item the source does not know or hides (10, 12),
// 72113 a bad name after a sort sign (11).
#pragma once

#include <string>
#include <vector>

#include "include/ItemNameOrdered.h"
#include "util/platform/VJTypes.h"

namespace vj {

class CDataAccess;
class CItem;
class IDataAccessForTable;

class CItemNameExtractor {
 public:
  static constexpr u32 kORDRE_ASCENDANT = 1010;
  static constexpr u32 kORDRE_DESCENDANT = 1011;

  CItemNameExtractor() = default;
  virtual ~CItemNameExtractor() = default;
  CItemNameExtractor(const CItemNameExtractor&) = delete;
  CItemNameExtractor& operator=(const CItemNameExtractor&) = delete;

  // Parses into pTab; with bCheck expands "*" (or an empty list) to the
  // source's items and checks every name against the source.
  void xExtraction(const IDataAccessForTable* pclSource, const wchar_t* pszTexte, std::vector<std::wstring>* pTab,
                   bool bCheck, bool bDuplicatesCheck, bool bSkipComposed, bool bIncludeHidden);
  // Parses; with bCheckSyntax checks the syntax of every name.
  void xExtraction(const wchar_t* pszTexte, std::vector<std::wstring>* pTab, bool bCheckSyntax);
  // Parses into names with sort orders; with bCheckExists the source must
  // know every item.
  void xExtraction(const IDataAccessForTable* pclSource, const wchar_t* pszTexte,
                   std::vector<_stITEMNAMEORDERED>* pTab, bool bCheckExists);

  static void FreeItemNameList(std::vector<std::wstring>* pTab) { pTab->clear(); }
  static void FreeItemNameList(std::vector<_stITEMNAMEORDERED>* pTab) { pTab->clear(); }
  // Whether the text form refuses a name given twice (72316; the default).
  void SetDuplicatesCheck(bool b) { m_bDuplicatesCheck = b; }
  // For the next checked extraction from pcl (the source it is given):
  // each name's compared form is made once, the search by name takes it,
  // and *pbDistincts answers whether the list's forms were all distinct
  // (false as well past kFORMES_MAX names or a form of kEN_PLACE
  // characters or more, which are not compared). Null: the source's own
  // search, nothing answered.
  static constexpr std::size_t kFORMES_MAX = 16;
  void SetFormesDistinctes(const CDataAccess* pcl, bool* pbDistincts) {
    m_pclAccesFormes = pcl;
    m_pbFormesDistinctes = pbDistincts;
  }
  // The check that a checked extraction of "" or "*" from pclSource
  // (the source SetFormesDistinctes is given) makes, without the list: the
  // same errors in the same order, each name read where its item holds it;
  // whether the forms are distinct, as SetFormesDistinctes answers it.
  // REQUIRES: the expansion keeps every item of the source (none null, of
  // an empty name, or hidden unless bIncludeHidden; no composite key
  // skipped). Each name read from the items given, one of each item's
  // very name in the source's order (the source's description's, found
  // so).
  bool xbCheckEveryItem(const CDataAccess* pclSource, const std::vector<CItem*>& tabItems, bool bIncludeHidden);

 private:
  void __xMakeItemNameList(const wchar_t* pszTexte);
  void __xKeepItemName(const wchar_t* pDebut, const wchar_t* pFin);
  void __xCheckDuplicatesItemName(const std::wstring& sNom) const;
  void __xExpandItemNameList(bool bSkipComposed, bool bIncludeHidden);
  void __xCheckItemName(bool bSkipComposed, bool bIncludeHidden);
  // The names' check by the access's own search, each form made once;
  // whether the forms are distinct. fNom(i): the i-th name.
  template <class F>
  static bool __xbCheckFormes(const CDataAccess* pclAcces, std::size_t nNoms, F fNom, bool bIncludeHidden);
  void __xCheckItemNameSyntaxe() const;
  [[noreturn]] static void __xThrowSyntax(unsigned nPoint, const wchar_t* pszTexte, const wchar_t* p);

  std::vector<std::wstring>* m_pTab = nullptr;
  const IDataAccessForTable* m_pclSource = nullptr;
  bool m_bDuplicatesCheck = true;
  const CDataAccess* m_pclAccesFormes = nullptr;
  bool* m_pbFormesDistinctes = nullptr;
};

}  // namespace vj
