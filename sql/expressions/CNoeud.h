// CNoeud: what every expression and analysis node knows of its place in a
// statement: the set of tables it uses (bit n for FROM entry n), the set of
// columns it uses (sized from the statement's column count), its owner
// statement (not counted) and a source token.
#pragma once

#include "sql/parser/CInfoToken.h"
#include "util/containers/CDynamicBitSet.h"
#include "util/containers/CFixedBitSet.h"

namespace vj {

class ICommandeForOp;

class CNoeud {
 public:
  CNoeud() = default;
  // Sizes the column set to the statement's column count.
  explicit CNoeud(ICommandeForOp* piCommande);
  CNoeud(const CNoeud&) = delete;
  CNoeud& operator=(const CNoeud&) = delete;
  virtual ~CNoeud() = default;

  ICommandeForOp* pclGetRequete() const { return m_piCommande; }
  virtual void SetRequete(ICommandeForOp* piCommande) { m_piCommande = piCommande; }
  // Tables, columns and owner.
  void DuplicationVers(CNoeud* pclCible) const;

  void AjouteTable(const CNoeud* pcl) { m_stTables.Union(pcl->m_stTables); }
  // Numbers 0 to 63; others are ignored.
  void AjouteTable(int nTable) { m_stTables.SetBit(nTable); }
  void AjouteColonne(const CNoeud* pcl) { m_clColonnes.Union(pcl->m_clColonnes); }
  void AjouteColonne(int nColonne);
  void AjouteTableColonne(const CNoeud* pcl) {
    AjouteTable(pcl);
    AjouteColonne(pcl);
  }
  // Sizes the column set.
  void SetColonne(int nColonnes) { m_clColonnes.Resize(nColonnes); }
  bool bTableUnique() const { return m_stTables.nGetNbBit() == 1; }
  bool bNoTable() const { return m_stTables.IsEmpty(); }

  const CFixedBitSet<64u>& stGetTables() const { return m_stTables; }
  CFixedBitSet<64u>& stGetTables() { return m_stTables; }
  const CDynamicBitSet& clGetColonnes() const { return m_clColonnes; }

 protected:
  CFixedBitSet<64u> m_stTables;
  CDynamicBitSet m_clColonnes;
  ICommandeForOp* m_piCommande = nullptr;
  CInfoToken m_clTokenSource;
};

}  // namespace vj
