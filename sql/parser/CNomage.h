// CNomage: a name of up to three parts as written (base.table.name) with
// an optional item index, as the parser's actions read it before it becomes
// a column reference or a function name. The three texts are borrowed from
// the parse (the token strings, or constants such as "*"); the name's token
// keeps its position alone, the messages taking its text from the
// statement (nearly every name raises none). A node of the parser's
// object list until it is used; destruction unlinks it.
#pragma once

#include <cstddef>

#include "sql/parser/CInfoToken.h"
#include "vm/utilities/CZList.h"

namespace vj {

class CParserBison;

class CNomage : public CZList {
 public:
  // Null tokens leave their positions 0.
  CNomage(const wchar_t* pszBase, const CInfoToken* pclTokenBase, const wchar_t* pszTable,
          const CInfoToken* pclTokenTable, const wchar_t* pszNom, const CInfoToken* pclTokenNom, int nIndice);
  ~CNomage() override = default;

  // The parser makes one for each name it reads and frees it once the
  // name's node is made: blocks of the class's own size come from the
  // library's recycler (at most kMAX_NOMAGES_LIBRES kept), a derived
  // object's of another size from the heap.
  static constexpr std::size_t kMAX_NOMAGES_LIBRES = 64;
  static void* operator new(std::size_t nTaille);
  static void operator delete(void* p, std::size_t nTaille) noexcept;

  // True without base name; else error 47 at the name, false.
  bool bVerifieColonne(CParserBison* pclParser) const;
  // True without item index; else error 48 at the name, false.
  bool bVerifieFonction(CParserBison* pclParser) const;

  const wchar_t* m_pszBase;
  const wchar_t* m_pszTable;
  const wchar_t* m_pszNom;
  int m_nIndice;  // -1 when none
  CInfoToken m_clTokenBase;
  CInfoToken m_clTokenTable;
  CInfoToken m_clTokenNom;
};

}  // namespace vj
