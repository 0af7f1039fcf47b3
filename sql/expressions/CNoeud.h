// CNoeud: what every expression and analysis node knows of its place in a
// statement: the set of FROM tables it uses (bit n for table n, numbers 0
// to 63), the set of the statement's column accesses it uses (bit n for
// access n, sized from the owner's access count), its owner statement (not
// counted) and a source token. A node is also a CZList node, so that the
// parser's object list holds it until a statement adopts it; destruction
// unlinks it.
//
// A table number of 64 or more does not fit the set: it is refused, never
// wrapped, so a statement must not number more than kNB_TABLES_MAX tables.
#pragma once

#include "sql/parser/CInfoToken.h"
#include "util/containers/CDynamicBitSet.h"
#include "util/containers/CFixedBitSet.h"
#include "vm/utilities/CZList.h"

namespace vj {

class CContext;
class CHashTableBounce;
class CInfoAccesQB;
class ICommandeForOp;
class ICopyContextInfo;

class CNoeud : public CZList {
 public:
  static constexpr int kNB_TABLES_MAX = 64;

  CNoeud() = default;
  // Sizes the column set to the statement's column count.
  explicit CNoeud(ICommandeForOp* piCommande);
  CNoeud(const CNoeud&) = delete;
  CNoeud& operator=(const CNoeud&) = delete;
  ~CNoeud() override = default;

  ICommandeForOp* pclGetRequete() const { return m_piCommande; }
  virtual void SetRequete(ICommandeForOp* piCommande) { m_piCommande = piCommande; }
  // Tables, columns and owner.
  void DuplicationVers(CNoeud* pclCible) const;

  // Nothing for null.
  virtual void AjouteTable(const CNoeud* pcl) {
    if (pcl != nullptr) m_stTables.Union(pcl->m_stTables);
  }
  // False, nothing added, for a number outside 0..63 (a negative number is
  // "no table" and answers true).
  bool AjouteTable(int nTable) {
    if (nTable < 0) return true;
    if (nTable >= kNB_TABLES_MAX) return false;
    m_stTables.SetBit(nTable);
    return true;
  }
  void SetTable(int) {}
  virtual void AjouteColonne(const CNoeud* pcl) {
    if (pcl != nullptr) m_clColonnes.Union(pcl->m_clColonnes);
  }
  virtual void AjouteColonne(int nColonne);
  void AjouteTableColonne(const CNoeud* pcl) {
    AjouteTable(pcl);
    AjouteColonne(pcl);
  }
  // Sizes the column set.
  void SetColonne(int nColonnes) { m_clColonnes.Resize(nColonnes); }
  int nGetNbUseColonne() const { return m_clColonnes.nGetNbBit(); }
  bool bTableUnique() const { return m_stTables.nGetNbBit() == 1; }
  bool bNoTable() const { return m_stTables.IsEmpty(); }
  bool bTableEnCommun(const CNoeud* pcl) const;
  bool bMemeTable(const CNoeud* pcl) const;
  bool bColonneEnCommun(const CNoeud* pcl) const { return pcl != nullptr && m_clColonnes.IsOverlap(pcl->m_clColonnes); }
  bool bColonneUnique() const { return m_clColonnes.nGetNbBit() == 1; }
  // The access of the n-th column used (set bits counted from 0 in
  // increasing order), from the owner; null when the node uses n columns
  // or fewer, or has no owner.
  CInfoAccesQB* pclGetInfoAcces(int n) const;
  // Tables and columns of the source; when the copy information asks for
  // owners and the source has one, the owner from the map or copied.
  void vxCopyContext(CContext* pclContexte, CNoeud* pclSource, CHashTableBounce* pclCopies,
                             ICopyContextInfo* piInfo, unsigned nFlags);

  const CFixedBitSet<64u>& stGetTables() const { return m_stTables; }
  CFixedBitSet<64u>& stGetTables() { return m_stTables; }
  const CDynamicBitSet& clGetColonnes() const { return m_clColonnes; }

  // The place of the construct in the statement text, as the parser
  // records it.
  const CInfoToken& clGetTokenSource() const { return m_clTokenSource; }
  void SetTokenSource(const CInfoToken& cl) { m_clTokenSource = cl; }

 protected:
  CFixedBitSet<64u> m_stTables;
  CDynamicBitSet m_clColonnes;
  ICommandeForOp* m_piCommande = nullptr;
  CInfoToken m_clTokenSource;
};

}  // namespace vj
