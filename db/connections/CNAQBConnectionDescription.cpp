/*
 * Clones a connection description field by field into a new object handed to the caller; a field
 * added to the class must be copied here too, or clones keep its initial value.
 */
#include "db/connections/CNAQBConnectionDescription.h"

namespace vj {

CNAQBConnectionDescription* CNAQBConnectionDescription::xpclGetClone() const {
  auto* pcl = new CNAQBConnectionDescription();
  pcl->m_sNom = m_sNom;
  pcl->m_sUtilisateur = m_sUtilisateur;
  pcl->m_sBase = m_sBase;
  pcl->m_sDescription = m_sDescription;
  pcl->m_sProvider = m_sProvider;
  pcl->m_sMotDePasse = m_sMotDePasse;
  pcl->m_sBaseDefaut = m_sBaseDefaut;
  pcl->m_sInfoEtendue = m_sInfoEtendue;
  pcl->m_lOptionsCurseur = m_lOptionsCurseur;
  pcl->m_eProvider = m_eProvider;
  pcl->m_nAcces = m_nAcces;
  pcl->m_nEtat = m_nEtat;
  return pcl;
}

}  // namespace vj
