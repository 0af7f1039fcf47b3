#include "sql/optimizer/COpAnalyse.h"

namespace vj {

CSelection::CSelection(COpExpression* pclCondition, ICommandeForOp* piCommande)
    : COpAnalyse(eSelection, piCommande), m_pclCondition(pclCondition) {
  if (m_pclCondition != nullptr) m_pclCondition->dwAddRef();
}

CSelection::~CSelection() {
  if (m_pclCondition != nullptr) m_pclCondition->dwRelease();
}

CNCartesien::~CNCartesien() {
  for (COpExpression* pcl : m_tabJointures) pcl->dwRelease();
}

void CNCartesien::AjouteJointure(COpExpression* pclCondition) {
  pclCondition->dwAddRef();
  m_tabJointures.push_back(pclCondition);
}

COpAnalyseOperateur::COpAnalyseOperateur(eOPEXPRESSION eOp, COpAnalyse* pcl1, COpAnalyse* pcl2)
    : COpAnalyse(eOperateur, pcl1 != nullptr ? pcl1->pclGetRequete() : nullptr), m_eOp(eOp), m_pcl1(pcl1), m_pcl2(pcl2) {
  if (pcl1 != nullptr) AjouteTable(pcl1);
  if (pcl2 != nullptr) AjouteTable(pcl2);
}

COpAnalyseOperateur::~COpAnalyseOperateur() {
  delete m_pcl1;
  delete m_pcl2;
}

COpAnalyse* CreeOperateur(eOPEXPRESSION eOp, COpAnalyse* pcl1, COpAnalyse* pcl2) {
  return new COpAnalyseOperateur(eOp, pcl1, pcl2);
}

}  // namespace vj
