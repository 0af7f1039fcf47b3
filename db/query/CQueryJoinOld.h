// CQueryJoinOldQueryOptimizer: the join of the rule-based planner (named
// "JOIN"). Inner, left, right and full outer joins run inside the node:
// the planner attaches join filters to the sources' accesses (the join
// condition only, the left filter, the selection only) and reset filters
// to the node, and the hooks of the rule-based product's loops
// (CQueryCartesianOld.h) switch those filters and make the null rows:
//   - a reset filter ties a key item of a key owner to a dependent access
//     whose filter uses the key: when the key changes (or when forced),
//     the dependent access resets its filter; entries whose key the left
//     source knows form the first branch, the others the second;
//   - while a dependent access of the first branch is null by a right
//     join, its key owner stands on a null row, its record kept aside and
//     put back at the next step;
//   - a left record without partner (full or left join) is produced with
//     a null right side when the right side's selection accepts nulls;
//   - once the left source is exhausted (full or right join), each right
//     record without a left partner is produced with a null left side,
//     then the current option moves on (full to left, right to inner).
//
// Errors of the sources and filters go on; a hook interrupted by one does
// not put the filters back.
//
// Threads: as every node (CQuery.h).
#pragma once

#include <vector>

#include "db/query/CQueryCartesianOld.h"

namespace vj {

class CRecordQB;

class CQueryJoinOldQueryOptimizer : public CQueryCartesianOldQueryOptimizer {
 public:
  static constexpr int kACCES_JOINTURE = 10;
  static constexpr u32 kRAZ_LIGNE_NULLE = 3;
  // The join filters of an access: the join condition only, the left
  // filter, the selection only.
  static constexpr int kFILTRE_JOINTURE = 0;
  static constexpr int kFILTRE_GAUCHE = 1;
  static constexpr int kFILTRE_SELECTION = 2;
  // The reads of the right records without partner.
  static constexpr u64 kOPTIONS_RELECTURE = 0x2001;
  // Clones of a key owner's record.
  static constexpr u32 kCLONE_COMPLET = 7;

  struct _stRESETFILTER {
    CDataAccess* pclProprietaire = nullptr;  // one holder's reference
    CItemData* pclCle = nullptr;             // not counted
    CDataAccess* pclDependant = nullptr;     // one holder's reference
    CDataAccess* pclParcours = nullptr;      // one holder's reference, or none
    std::vector<u8> tabDerniereCle;          // the key's bytes at the last reset
    CRecordQB* pclSauve = nullptr;           // one reference while the owner is a null row
    bool bReset = false;
    // Whether the key's value was defined at the last reset: a null and an
    // empty text have the same (zero) bytes, not the same filter.
    bool bDernierDefini = false;
  };

  CQueryJoinOldQueryOptimizer(const wchar_t* pszNom, CDataAccessParameters* pclParametres, CContext* pclContexte);
  CQueryJoinOldQueryOptimizer();
  ~CQueryJoinOldQueryOptimizer() override;

  // The entries let go (errors ignored), then the product's termination;
  // once.
  void _vTerminate() override;

  int eGetAccessType() const override { return kACCES_JOINTURE; }

  // The dependent access's filter uses the owner's key item: one reference
  // on the owner, the dependent and the browse access (whose left browse
  // key becomes the right item when both are given); first branch when the
  // left source knows the key item, else second.
  void xAddResetFilterEntry_OldQueryOptimizer(CDataAccess* pclProprietaire, CItemData* pclCle,
                                              CDataAccess* pclDependant, CItemData* pclDroite, bool bReset,
                                              CDataAccess* pclParcours) override;
  using CDataAccess::xAddResetFilterEntry_OldQueryOptimizer;
  std::size_t nGetNbEntries(int eBranche) const {
    return eBranche == kBRANCHE_PREMIERE ? m_tabPremiere.size() : m_tabSeconde.size();
  }

  // A plan of type "join" (method "nestedloops", the kind of the initial
  // option) holding both sides' plans.
  void vExplain(INoeudXML* piNoeud) override;

  // The product's copy, then every entry: its accesses from the map or
  // copied, its key item from the map or the owner's copy's of that name,
  // its saved record from the map or copied; its last key made anew.
  void vxCopyContext(CContext* pclContexte, const CQueryJoinOldQueryOptimizer* pclModele, CHashTableBounce* pclCopies,
                     ICopyContextInfo* piInfo, u32 nFlags);

 protected:
  CQueryCartesianNewQueryOptimizer* _vpclNouveauVide() const override { return new CQueryJoinOldQueryOptimizer(); }
  void _vxRemplitCopie(const CQueryCartesianNewQueryOptimizer* pclModele, CHashTableBounce* pclCopies,
                       ICopyContextInfo* piInfo, u32 nFlags) override {
    vxCopyContext(nullptr, static_cast<const CQueryJoinOldQueryOptimizer*>(pclModele), pclCopies, piInfo, nFlags);
  }
  bool __xbResetAllFilter(int eBranche, bool bForce) override;
  void __xRAZFirstBranch() override;
  void __xReinitFirstBranch() override;
  bool __bNoLeftJoinedRecord() override;
  bool __bNoRightJoinedRecord() override;
  void __vxReinitJoin() override;

 private:
  // The right side as a null row tested against its selection-only filter.
  bool __xbDroiteNulleAcceptee();
  // Both sources not found and out.
  void __SourcesHorsResultat();
  static void __Libere(_stRESETFILTER* pst) noexcept;

  std::vector<_stRESETFILTER> m_tabPremiere;
  std::vector<_stRESETFILTER> m_tabSeconde;
};

}  // namespace vj
