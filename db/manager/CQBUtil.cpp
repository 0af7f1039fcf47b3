#include "db/manager/CQBUtil.h"

#include <vector>

#include "db/analysis/CVJDInfoRubrique.h"
#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/manager/CQBManager.h"
#include "db/module/ModuleBase7.h"
#include "include/IManagerVMServeurQB.h"
#include "db/table/CTableGeneric.h"
#include "db/tables/CTableDesc.h"
#include "util/containers/CTTableau.h"
#include "util/errors/CXError.h"

namespace vj {

long CQBUtil::nQB6PhysicalItemSize(unsigned int eType, unsigned short nTaille, int nPrecision) {
  return CConvertType::nQB6PhysicalItemSize(eType, nTaille, nPrecision);
}

void CQBUtil::xCopyArrayIItemData(CTTableau<IItemData*>* ptabCible, CTTableau<IItemData*>* ptabSource,
                                  CHashTableBounce* pclCopies, ICopyContextInfo* piInfo, unsigned int nOptions,
                                  signed char bAddRef) {
  std::vector<IItemData*> tabSource;
  if (ptabSource != nullptr) {
    tabSource.reserve(static_cast<std::size_t>(ptabSource->nGetNbElement()));
    for (int i = 0; i < ptabSource->nGetNbElement(); ++i) tabSource.push_back((*ptabSource)[i]);
  }
  std::vector<IItemData*> tabCible;
  CItemData::xCopyArrayIItemData(&tabCible, tabSource, nullptr, pclCopies, piInfo, nOptions, bAddRef != 0);
  ptabCible->SupprimeToutEtLibere();
  for (IItemData* pi : tabCible) ptabCible->xAjoute(pi);
}

void CQBUtil::xCalculateGenericKeyValue(CAny* pclCle, CAny* pclValeur, unsigned int eType, unsigned short wTypeCle,
                                        signed char bBorneSup) {
  // The upper end of a range: the first key past every key that begins
  // with the value's.
  CTableGeneric::xCalculateGenericKeyValue(pclCle, pclValeur, static_cast<u16>(eType), wTypeCle, -1, -1,
                                           bBorneSup != 0);
}

unsigned int CQBUtil::dwGetIdFromObject(const void* p, unsigned char byKind) {
  return gpclQBManager != nullptr ? gpclQBManager->dwGetIdFromObject(p, byKind) : 0;
}

IUnicodeManager* CQBUtil::piGetUnicodeManager() {
  return gpclQBManager != nullptr ? gpclQBManager->vpiGetUnicodeManager() : nullptr;
}

IQBManager* CQBUtil::piGetQBManager() { return gpclQBManager; }

void* CQBUtil::piGetQBItemDescription() {
  auto* pcl = new CItem();
  pcl->ExternalAddRef();
  return static_cast<IQBItemDescription*>(pcl);
}

void* CQBUtil::piGetQBDataSourceDescription() {
  auto* pcl = new CTableDesc();
  pcl->ExternalAddRef();
  return static_cast<IQBDataSourceDescription*>(pcl);
}

ICompilateur* CQBUtil::piGetDynCompile(CXError* pclErreur) {
  if (gpclQBManager == nullptr) return nullptr;
  try {
    return gpclQBManager->xpiGetDynCompile();
  } catch (const CXError& e) {
    if (pclErreur != nullptr) pclErreur->Copy(e);
    return nullptr;
  }
}

IVM* CQBUtil::piGetIVMCouranteClient(CXError* pclErreur) {
  if (gpclQBManager == nullptr) return nullptr;
  try {
    return gpclQBManager->xpiGetVMManager()->piInitThreadClient(nullptr, 0);
  } catch (const CXError& e) {
    if (pclErreur != nullptr) pclErreur->Copy(e);
    return nullptr;
  }
}

void CQBUtil::ReleaseIVMCouranteCliente() {
  if (gpclQBManager == nullptr) return;
  try {
    gpclQBManager->xpiGetVMManager()->TermThreadCourantClient();
  } catch (const CXError&) {
    // No pool: no client machine to end.
  }
}

void CQBUtil::RemoveId(unsigned int nId) {
  if (nId != 0 && gpclQBManager != nullptr) gpclQBManager->RemoveId(nId);
}

}  // namespace vj
