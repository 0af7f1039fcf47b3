// CJournalTable: what the data access knows of the journal's own tables:
// the English aliases under which the language may name the columns of a
// journal table, each standing for the column's own (French) name.
#pragma once

namespace vj {

class CJournalTable {
 public:
  // The column's own name for an English alias (compared ignoring case),
  // or null when the name is no alias.
  static const wchar_t* pszGetFrenchItemName(const wchar_t* pszNom);
};

}  // namespace vj
