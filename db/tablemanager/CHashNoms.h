// The name registries of an engine context and its table manager: aliases
// of files and items (CHashAliasName) and logical file names standing for
// physical ones (CHashFileName).
//
// A logical registry compares and hashes names as logical names (case and
// accents ignored); the others ignore case only. Trailing spaces never take
// part: they are removed from every name stored or searched. Aliases of a
// logical registry are also stored without their accents.
//
// Chains: a name may stand for a name that itself stands for another;
// pzSearchOriginal follows the chain to its last name, and stops when a name
// comes back (an alias of an alias of itself).
//
// Every string is owned by the registry (malloc), except those that
// bCancelValue hands to its caller, who frees them with free.
//
// Threads: none of their own; the owner serialises access.
#pragma once

#include "util/containers/CHashTableBounce.h"

namespace vj {

class CHashAliasName : public CHashTableBounce {
 public:
  explicit CHashAliasName(signed char bLogique);
  ~CHashAliasName() override;

  // Registers pszAlias (and pszAlias2 when not null) as standing for
  // pszOriginal, in place of what either name stood for. Throws
  // std::bad_alloc (nothing changed then).
  void xInsert(const wchar_t* pszAlias, const wchar_t* pszAlias2, const wchar_t* pszOriginal);
  // The original name of an alias, else pszDefaut.
  const wchar_t* pzSearch(const wchar_t* pszNom, const wchar_t* pszDefaut) const;
  // The last original name of the chain, else pszDefaut. An empty registry
  // (the usual case: a table manager asks it of every name it is given,
  // several times a statement) answers in line.
  const wchar_t* pzSearchOriginal(const wchar_t* pszNom, const wchar_t* pszDefaut) const {
    if (pszNom == nullptr || nGetNbElements() == 0) return pszDefaut;
    return __pzSearchOriginal(pszNom, pszDefaut);
  }
  // Forgets the alias with both its names; unknown names are ignored.
  void xCancel(const wchar_t* pszAlias);
  // Forgets every alias of that original (case and accents ignored).
  void CancelValue(const wchar_t* pszOriginal);
  // Forgets the first alias of that original, handing its two names to the
  // caller (outputs optional); false, outputs null, when none.
  bool bCancelValue(const wchar_t* pszOriginal, wchar_t** ppszAlias, wchar_t** ppszAlias2);
  void CancelAll();
  // Adds every alias of another registry. Throws std::bad_alloc.
  void xDuplicate(const CHashAliasName& clAutre);

 private:
  struct _stALIAS {
    wchar_t* pszOriginal;
    wchar_t* pszAlias;
    wchar_t* pszAlias2;  // or null
  };
  // pzSearchOriginal of a name, the registry holding entries.
  const wchar_t* __pzSearchOriginal(const wchar_t* pszNom, const wchar_t* pszDefaut) const;
  // The stored or searched form of a name (malloc); throws std::bad_alloc.
  wchar_t* __xpszPrepare(const wchar_t* psz) const;
  const _stALIAS* __pstCherche(const wchar_t* pszPrepare) const;
  // Unregisters both names of the entry.
  void __Retire(_stALIAS* pst);
  static void __Libere(_stALIAS* pst);
  template <typename F>
  void __PourChaque(F f) const;

  bool m_bLogique;
};

class CHashFileName : public CHashTableBounce {
 public:
  explicit CHashFileName(signed char bLogique);
  ~CHashFileName() override;

  // Both names standardised (QBMISC_StandardizeFileAndDirectoryName); an
  // existing entry of that logical name is replaced. Throws std::bad_alloc.
  void xInsert(const wchar_t* pszLogique, const wchar_t* pszPhysique);
  const wchar_t* pzSearch(const wchar_t* pszLogique, const wchar_t* pszDefaut) const;
  // Follows physical names that are themselves registered logical names.
  const wchar_t* pzSearchOriginal(const wchar_t* pszLogique, const wchar_t* pszDefaut) const;
  void xCancel(const wchar_t* pszLogique);
  // Forgets every entry of that physical name.
  void CancelValue(const wchar_t* pszPhysique);
  // Forgets the first entry of that physical name, handing its logical name
  // to the caller (output optional); false, output null, when none.
  bool bCancelValue(const wchar_t* pszPhysique, wchar_t** ppszLogique);
  void CancelAll();
  void xDuplicate(const CHashFileName& clAutre);

 private:
  const wchar_t* __pszCherche(const wchar_t* pszStandard) const;
};

}  // namespace vj
