// COptimisationPlanifiee: an optimisation of data files that a server runs
// on a schedule, and CParametreFichier, one file of it: its name, its
// password (given to the server, never read back by the language) and its
// options.
#pragma once

#include <string>
#include <vector>

#include "db/clientserver/CObjetAdministration.h"
#include "db/clientserver/CPlanification.h"
#include "util/platform/VJTypes.h"

namespace vj {

class CParametreFichier final : public CObjetAdministration<CParametreFichier> {
 public:
  std::wstring sNom;
  std::wstring sMotDePasse;
  int nOption = 0;

  void CopieObjet(CCtxInfo*, CXError*, const CParametreFichier& cl) {
    sNom = cl.sNom;
    sMotDePasse = cl.sMotDePasse;
    nOption = cl.nOption;
  }
  void RAZObjet(CCtxInfo* pclCtx, CXError* pclErreur) { CopieObjet(pclCtx, pclErreur, CParametreFichier()); }
};

class COptimisationPlanifiee final : public CObjetAdministration<COptimisationPlanifiee> {
 public:
  ~COptimisationPlanifiee() override {
    for (CParametreFichier* pcl : tabFichier) pcl->dwRelease();
  }
  u32 nIdentifiant = 0;  // given by the server; 0 for a new one
  std::wstring sUser;
  bool bActif = true;
  int nNumberExecution = 0;
  std::wstring sDescription;
  // The files, one reference each.
  std::vector<CParametreFichier*> tabFichier;

  // The schedule, made at the first request, with one more reference.
  CPlanification* GetObjetPlanification(CCtxInfo* pclCtx, CXError* pclErreur) {
    return m_clPlanification.pclGet(pclCtx, pclErreur);
  }
  bool bUseLocalTime() const { return m_clPlanification.bUseLocalTime(); }
  const CPlanificationALaDemande& clGetPlanification() const { return m_clPlanification; }

  void CopieObjet(CCtxInfo* pclCtx, CXError* pclErreur, const COptimisationPlanifiee& cl) {
    nIdentifiant = cl.nIdentifiant;
    sUser = cl.sUser;
    bActif = cl.bActif;
    nNumberExecution = cl.nNumberExecution;
    sDescription = cl.sDescription;
    m_clPlanification.Copie(pclCtx, pclErreur, cl.m_clPlanification);
    std::vector<CParametreFichier*> tab;
    for (const CParametreFichier* pclSource : cl.tabFichier) {
      CParametreFichier* pcl = CParametreFichier::s_pclCreeObjet(pclCtx, pclErreur);
      if (pcl == nullptr) break;
      pcl->CopieObjet(pclCtx, pclErreur, *pclSource);
      tab.push_back(pcl);
    }
    tab.swap(tabFichier);
    for (CParametreFichier* pcl : tab) pcl->dwRelease();
  }
  void RAZObjet(CCtxInfo* pclCtx, CXError* pclErreur) {
    nIdentifiant = 0;
    sUser.clear();
    bActif = true;
    nNumberExecution = 0;
    sDescription.clear();
    m_clPlanification.RAZ(pclCtx, pclErreur);
    for (CParametreFichier* pcl : tabFichier) pcl->dwRelease();
    tabFichier.clear();
  }

 private:
  CPlanificationALaDemande m_clPlanification;
};

}  // namespace vj
