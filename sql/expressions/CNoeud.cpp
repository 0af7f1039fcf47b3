#include "sql/expressions/CNoeud.h"

#include "sql/statements/ICommandeForOp.h"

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
  if (static_cast<unsigned int>(nColonne) >= m_clColonnes.nGetSize()) m_clColonnes.Resize(nColonne + 1);
  m_clColonnes.SetBit(nColonne);
}

}  // namespace vj
