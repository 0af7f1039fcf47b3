// CHashTableDesc: the table descriptions a table manager holds, keyed by
// the table's original name (at the end of its aliases, compared as a
// logical name). Each entry keeps where its description came from, how many
// users hold it, a copy of the name it was kept under and the description,
// of which the registry holds one reference per user.
//
// Origins: 1 the analysis (2 is kept as 1), 3 an external description
// (described, imported or declared at run time); the registry counts the
// entries of each.
//
// Threads: none of its own; the context serialises access.
#pragma once

#include "util/containers/CHashTableBounce.h"

namespace vj {

class CContext;
class CTableDesc;
class CTableManager;
class ICopyContextInfo;

class CHashTableDesc : public CHashTableBounce {
 public:
  enum eTABLEDESCORIGINE : int {
    eORIGINE_TOUTE = 0,  // in searches: any origin
    eORIGINE_ANALYSE = 1,
    eORIGINE_ANALYSE_BIS = 2,  // kept as 1
    eORIGINE_EXTERNE = 3,
  };
  static constexpr unsigned int kERREUR_DESCRIPTION_UTILISEE = 70102;

  struct _stTABLEDESC {
    eTABLEDESCORIGINE eOrigine;
    int nUtilisateurs;
    wchar_t* pszNom;       // the name it was kept under (owned)
    wchar_t* pszOriginal;  // the key (owned)
    CTableDesc* pclDesc;   // one reference per user
  };
  // A copy of a name for an entry (malloc, freed with the entry; an empty
  // text for null). Throws std::bad_alloc.
  static wchar_t* s_xpszCopieNom(const wchar_t* psz);

  CHashTableDesc();
  // Releases every description (FreeTableDesc).
  ~CHashTableDesc() override;

  void SetTableManager(CTableManager* pcl) { m_pclTableManager = pcl; }
  CTableManager* pclGetTableManager() const { return m_pclTableManager; }
  int nGetNbAnalyse() const { return m_nNbAnalyse; }
  int nGetNbExterne() const { return m_nNbExterne; }

  // One more user of the entry of that table, or a new entry holding pclDesc.
  // Throws std::bad_alloc (nothing changed then).
  void xKeepDescription(CTableDesc* pclDesc, const wchar_t* pszNom, eTABLEDESCORIGINE eOrigine);
  using CHashTableBounce::bGetElement;
  // The entry of that table; false when none, or when eOrigine is not 0 and
  // differs from the entry's.
  bool bGetElement(const wchar_t* pszNom, eTABLEDESCORIGINE eOrigine, _stTABLEDESC** ppst, const wchar_t** ppszCle) const;
  // The description of that table (no reference added) and its origin; null
  // when none.
  CTableDesc* pclGetTableDesc(const wchar_t* pszNom, eTABLEDESCORIGINE* peOrigine) const;
  // Gives back one user: an entry from the analysis loses one user (the
  // last one removes it). An external entry of pclDesc with one user is
  // removed, unless bGardeDernier: then true at once. False only when no
  // external entry of that description matched.
  bool bReleaseTableDesc(CTableDesc* pclDesc, const wchar_t* pszNom, signed char bGardeDernier);
  // Cancels an external description with at most one user; false when none
  // or still shared. The analysis has no table of that name while analyses
  // are not opened.
  bool bCancelDescription(const wchar_t* pszNom, signed char bNomOriginal);
  // Cancels an external description; throws 70102 (with the name) when
  // several users hold it.
  void xCancelDescription(const wchar_t* pszNom);
  // The external entry of that name holds pclDesc from now on, for one
  // user (the declaration), its former description released once per
  // former user: once a rebuild has closed every access of the table, the
  // declaration takes the table's new structure. False (nothing changed)
  // without an external entry of that name.
  bool bRenewDescription(const wchar_t* pszNom, CTableDesc* pclDesc);
  // Removes every entry, releasing its description once per user.
  void FreeTableDesc();
  // The same for the external entries only.
  void FreeAllExternalTableDesc();
  // Fills this empty registry as the copy of the source for another
  // context (CHashTableDescContexte.cpp): the copies map each object already
  // copied in the operation to its copy. A description that a registered
  // table uses is shared; any other is the copy made in this operation, else
  // a new one. Each entry holds one reference per user.
  void vxCopyContext(CContext* pclContexte, const CHashTableDesc* pclSource, CHashTableBounce* pclCopies,
                     ICopyContextInfo* piInfo, unsigned int nOptions);
  // A new registry filled so; null when the copy fails.
  CHashTableDesc* vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                   unsigned int nOptions) const;

 private:
  // The key of a table name. Throws std::bad_alloc.
  wchar_t* __xpszCle(const wchar_t* pszNom, bool bNomOriginal) const;
  _stTABLEDESC* __pstCherche(const wchar_t* pszNom, bool bNomOriginal) const;
  void __Retire(_stTABLEDESC* pst);
  static void __Libere(_stTABLEDESC* pst);
  void __Vide(bool bExternesSeulement);

  CTableManager* m_pclTableManager = nullptr;
  int m_nNbAnalyse = 0;
  int m_nNbExterne = 0;
};

}  // namespace vj
