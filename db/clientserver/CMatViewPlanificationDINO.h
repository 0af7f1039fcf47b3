// CMatViewPlanificationDINO: when a server refreshes materialized views:
// the views, a description, the user who made it, whether it is on, and
// its schedule.
#pragma once

#include <string>
#include <vector>

#include "db/clientserver/CObjetAdministration.h"
#include "db/clientserver/CPlanification.h"
#include "util/platform/VJTypes.h"

namespace vj {

class CMatViewPlanificationDINO final : public CObjetAdministration<CMatViewPlanificationDINO> {
 public:
  u32 nIdentifiant = 0;  // given by the server; 0 for a new one
  std::wstring sDescription;
  std::vector<std::wstring> tabViews;
  std::wstring sUser;
  bool bEnabled = true;

  CPlanification* GetObjetPlanification(CCtxInfo* pclCtx, CXError* pclErreur) {
    return m_clPlanification.pclGet(pclCtx, pclErreur);
  }

  void CopieObjet(CCtxInfo* pclCtx, CXError* pclErreur, const CMatViewPlanificationDINO& cl) {
    nIdentifiant = cl.nIdentifiant;
    sDescription = cl.sDescription;
    tabViews = cl.tabViews;
    sUser = cl.sUser;
    bEnabled = cl.bEnabled;
    m_clPlanification.Copie(pclCtx, pclErreur, cl.m_clPlanification);
  }
  void RAZObjet(CCtxInfo* pclCtx, CXError* pclErreur) {
    nIdentifiant = 0;
    sDescription.clear();
    tabViews.clear();
    sUser.clear();
    bEnabled = true;
    m_clPlanification.RAZ(pclCtx, pclErreur);
  }

 private:
  CPlanificationALaDemande m_clPlanification;
};

}  // namespace vj
