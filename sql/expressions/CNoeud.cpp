/*
 * Keeps a node's table and column sets and its owner in step when nodes are built, duplicated or
 * copied to another context, and turns column bits back into the owner's accesses.
 */
#include "sql/expressions/CNoeud.h"

#include "sql/statements/ICommandeForOp.h"
#include "util/containers/CHashTableBounce.h"

namespace vj {

CNoeud::CNoeud(ICommandeForOp* piCommande) : m_piCommande(piCommande) {
  if (piCommande != nullptr) m_clColonnes.Resize(piCommande->vnGetNbColonne());
}

void CNoeud::DuplicationVers(CNoeud* pclCible) const {
  pclCible->m_stTables = m_stTables;
  pclCible->m_clColonnes = m_clColonnes;
  pclCible->m_piCommande = m_piCommande;
}

void CNoeud::AjouteColonne(int nColonne) {
  if (nColonne < 0) return;
  // The set grows just enough for the bit: column 5 in a set of 4 resizes it to 6. A larger set is
  // never shrunk.
  if (static_cast<unsigned int>(nColonne) >= m_clColonnes.nGetSize()) m_clColonnes.Resize(nColonne + 1);
  m_clColonnes.SetBit(nColonne);
}

bool CNoeud::bTableEnCommun(const CNoeud* pcl) const {
  return pcl != nullptr && m_stTables.IsOverlap(pcl->m_stTables);
}

bool CNoeud::bMemeTable(const CNoeud* pcl) const { return pcl != nullptr && m_stTables == pcl->m_stTables; }

CInfoAccesQB* CNoeud::pclGetInfoAcces(int n) const {
  if (n < 0 || m_piCommande == nullptr) return nullptr;
  int i = 0;
  for (auto it = m_clColonnes.IteratorBegin(); !it.bFin(); it.Next(), ++i) {
    // With columns 2, 5 and 9 in use, n = 1 gives access 5, while n = 3 runs past the last bit and
    // gives null.
    if (i == n) return m_piCommande->vpclGetAccesQB(it.nGetBit());
  }
  return nullptr;
}

void CNoeud::vxCopyContext(CContext*, CNoeud* pclSource, CHashTableBounce* pclCopies, ICopyContextInfo*, unsigned) {
  m_stTables = pclSource->m_stTables;
  m_clColonnes = pclSource->m_clColonnes;
  m_clTokenSource = pclSource->m_clTokenSource;
  // The owner's copy when the statement has been copied already; else the
  // owner stays, for the statement to map when it copies itself.
  m_piCommande = pclSource->m_piCommande;
  if (m_piCommande == nullptr || pclCopies == nullptr) return;
  ICommandeForOp* piCopie = nullptr;
  // The source's owner is kept when the map holds no copy.
  if (m_piCommande->bGetInterfaceHashReference(&piCopie, pclCopies, 0) && piCopie != nullptr) m_piCommande = piCopie;
}

}  // namespace vj
