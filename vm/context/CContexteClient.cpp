#include "vm/context/CContexteClient.h"

#include "vm/Source/CVM.h"

namespace vj {

CContexteClient::~CContexteClient() = default;

void CContexteClient::AjouteCollection(CContexteCollectionProcedure* pclCollection) {
  m_tabCollection.emplace_back(pclCollection);
}

bool CContexteClient::bExecuteTerminaisonCollection(CFichierVJLContexte* pclVJL, CVM* pclVM, CXError* pclErreur) {
  if (pclVM != nullptr) pclVM->AddRef();
  bool bOk = true;
  for (int i = nGetNbCollection() - 1; i >= 0 && bOk; --i) {
    CContexteCollectionProcedure* p = pclGetCollection(i);
    if (__s_bConcerne(p, pclVJL)) bOk = p->vbExecuteTerminaison(pclVM, pclErreur);
  }
  if (pclVM != nullptr) pclVM->Release();
  return bOk;
}

void CContexteClient::TermineCollection(CFichierVJLContexte* pclVJL, CVM* pclVM) {
  for (int i = nGetNbCollection() - 1; i >= 0; --i) {
    CContexteCollectionProcedure* p = pclGetCollection(i);
    if (!__s_bConcerne(p, pclVJL)) continue;
    p->vTermine(pclVM);
    m_tabCollection.erase(m_tabCollection.begin() + i);
  }
}

}  // namespace vj
