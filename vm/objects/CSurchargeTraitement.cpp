#include "vm/objects/CSurchargeTraitement.h"

#include "include/IObjetAPCode.h"
#include "vm/Source/CVM.h"
#include "vm/code/CCodeInfo.h"
#include "vm/code/CDelegue.h"
#include "vm/context/CContexteExecution.h"
#include "vm/variables/CInstanceElement.h"

namespace vj {

// ---- The set --------------------------------------------------------------------------------

CSurchargeTraitement* CSurchargeTraitementElement::pclGetTraitement(unsigned int nTraitement, bool bCree) {
  for (CSurchargeTraitement* pcl = m_clListe.pPremier(); pcl != nullptr; pcl = m_clListe.pSuivant(pcl)) {
    if (pcl->nGetTraitement() == nTraitement) return pcl;
  }
  return bCree ? __vpclCreeTraitement(nTraitement) : nullptr;
}

void CSurchargeTraitementElement::Copie(const CSurchargeTraitementElement& clSource) {
  const auto& clListe = clSource.m_clListe;
  // The copies join this list's tail; when the source is this set, the walk
  // stops at the overload that was last before the copy began.
  CSurchargeTraitement* pclDernier = clListe.pDernier();
  for (CSurchargeTraitement* pcl = clListe.pPremier(); pcl != nullptr; pcl = clListe.pSuivant(pcl)) {
    new CSurchargeTraitement(*this, *pcl);
    if (pcl == pclDernier) break;
  }
}

void CSurchargeTraitementChamp::vNotifieModification(unsigned int nTraitement) {
  if (m_piChamp != nullptr) m_piChamp->vNotifieModificationTraitement(nTraitement);
}

CSurchargeTraitement* CSurchargeTraitementChamp::__vpclCreeTraitement(unsigned int nTraitement) {
  // 1.
  CVM* pclVM = m_piChamp != nullptr ? static_cast<CVM*>(m_piChamp->vpiGetVM()) : nullptr;
  if (pclVM == nullptr) return nullptr;
  // 2.
  auto* pclSurcharge = new CSurchargeTraitement(*this, nTraitement);
  // 3. The compiled code of the control's code owner for the event.
  const u64 nIdCode = m_piChamp->vqwGetIdCode();
  CContexteExecution* pclContexte = pclVM->pclGetContexteExecution();
  CInfoProchainAppel clInfo;
  CCodeInfo* pclInfo =
      pclContexte != nullptr && nIdCode != 0
          ? pclContexte->vpclGetInfoTraitementMono(nIdCode, nTraitement, clInfo, pclVM, nullptr)
          : nullptr;
  // 4.
  if (pclInfo != nullptr && (pclInfo->m_dwTailleCode != 0 || pclInfo->pclGetTraitement() != nullptr)) {
    auto* pclDelegue = new CDelegueTraitement(pclVM->pclGetInstanceElement(), CDelegue::kFLAG_CODE);
    pclDelegue->m_nIdElement = nIdCode;
    pclDelegue->m_nTraitement = nTraitement;
    pclDelegue->SetInfo(pclInfo);
    pclDelegue->m_piObjet = pclVM->piGetObjetAPCode();
    pclSurcharge->SetTraitement(pclDelegue, pclVM);
    pclDelegue->Release();
  }
  // 5.
  return pclSurcharge;
}

bool CSurchargeTraitementChamp::vbTraitementSurcharge(unsigned int nTraitement) {
  CSurchargeTraitement* pcl = pclGetTraitement(nTraitement, false);
  return pcl != nullptr && pcl->bEstValide();
}

CGeneriqueProcedure* CSurchargeTraitementChamp::vpclGetTraitement(unsigned int nTraitement, signed char) {
  CSurchargeTraitement* pcl = pclGetTraitement(nTraitement, false);
  return pcl != nullptr && pcl->bEstValide() ? pcl : nullptr;
}

CSurchargeTraitementChamp* CSurchargeTraitementChamp::s_pclDuplique(ISurchargeTraitement* piSource,
                                                                    IObjetAPCode* piChamp) {
  auto* pclSource = dynamic_cast<CSurchargeTraitementChamp*>(piSource);
  if (pclSource == nullptr) return nullptr;
  auto* pcl = new CSurchargeTraitementChamp(piChamp);
  pcl->Copie(*pclSource);
  return pcl;
}

// ---- One overload -------------------------------------------------------------------------

CSurchargeTraitement::CSurchargeTraitement(CSurchargeTraitementElement& clProprietaire, unsigned int nTraitement)
    : CObjetProcedure(0), m_pclProprietaire(&clProprietaire), m_nTraitement(nTraitement) {
  clProprietaire.clGetListe().Ajoute(this);
}

CSurchargeTraitement::CSurchargeTraitement(CSurchargeTraitementElement& clProprietaire,
                                           const CSurchargeTraitement& clSource)
    : CObjetProcedure(clSource), CZList(), m_pclProprietaire(&clProprietaire), m_nTraitement(clSource.m_nTraitement) {
  clProprietaire.clGetListe().Ajoute(this);
}

CSurchargeTraitement::~CSurchargeTraitement() { CZList::Detache(); }

bool CSurchargeTraitement::bAjouteTraitement(CSLevel* pclValeur, CVM* pclVM, CXError* pclErreur) {
  if (!CObjetProcedure::bAjouteTraitement(pclValeur, pclVM, pclErreur)) return false;
  if (m_pclProprietaire != nullptr) m_pclProprietaire->vNotifieModification(m_nTraitement);
  return true;
}

bool CSurchargeTraitement::bSupprimeTraitement(CSLevel* pclValeur, CVM* pclVM, CXError* pclErreur) {
  if (!CObjetProcedure::bSupprimeTraitement(pclValeur, pclVM, pclErreur)) return false;
  if (m_pclProprietaire != nullptr) m_pclProprietaire->vNotifieModification(m_nTraitement);
  return true;
}

}  // namespace vj
