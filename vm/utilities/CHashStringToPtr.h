// CHashStringToPtr: a table from names to reference-counted interfaces,
// names compared in their standard form (upper case without accents), so
// that "Élève", "ELEVE" and "eleve" are one name.
//
// The table owns a private copy of every name and holds one reference on
// every value (a null value holds none). Adding a name twice keeps both
// entries; the newer is found and removed first. It is the untyped hash
// table (CHashTableBounce) built for 7 entries with the logical-name key
// kind (nStringLogiqueCompare, dwStringLogiqueHashVal).
//
// Nothing throws: a name that cannot be copied or an entry the table cannot
// make is not added (false). Not thread-safe.
//
// dwHashValTl: the sum of the characters of a text in standard form (each
// character mapped alone), 0 for none or the empty text.
#pragma once

#include "include/IInterfaceAddRefRelease.h"
#include "util/containers/CHashTableBounce.h"

namespace vj {

class CHashStringToPtr : public CHashTableBounce {
 public:
  CHashStringToPtr();
  ~CHashStringToPtr() override;

  // Takes a reference on the value (when there is one) for the table.
  bool bAjoute(const wchar_t* pszNom, IInterfaceAddRefRelease* piValeur);
  // The stored form of the name, or null when absent; *ppiValeur (when
  // asked) gets the value without a reference taken.
  const wchar_t* pszCherche(const wchar_t* pszNom, IInterfaceAddRefRelease** ppiValeur) const;
  // Removes the newest entry of the name, freeing its name and releasing its
  // value; false when absent.
  bool bSupprime(const wchar_t* pszNom);
  // Removes every entry the same way.
  void SupprimeTout();
};

u32 dwHashValTl(const wchar_t* psz);

}  // namespace vj
