// CVMProjet: the project-machine marker of the main machine, a class with
// only a virtual table: the project facade (include/IVMProjet.h), which
// forwards every question to the main machine of the process (gpclMainVM).
// The main machine's constructor makes the one it owns and its destructor
// deletes it first; the facade is not counted (Release does nothing).
// Without a main machine it answers as a machine with no project.
#pragma once

#include "include/IVMProjet.h"

namespace vj {

class CVMProjet final : public IVMProjet {
 public:
  static constexpr int kVERSION = 14;
  static constexpr int kCOMPATIBLE_DEPUIS = 1;

  int nGetVersion() override { return kVERSION; }
  int nGetCompatSince() override { return kCOMPATIBLE_DEPUIS; }
  int nGetDllNum() override { return 0; }
  void Release() override {}
  bool bEnumereFenetre_Pour_TKWDecritMenu_UNIQUEMENT(const wchar_t** ppsz) override;
  // Reading the name kept in an element file's first part is not served:
  // null.
  const wchar_t* pszGetNomObjet_DEPRECATED(const wchar_t*) override { return nullptr; }
  const wchar_t* pszGetNomProjet() override;
  const wchar_t* pszGetRegistre() override { return nullptr; }
  bool bTKXActif() override;
  const wchar_t* pszGetNomCompletEXE() override;
  // The template flags and name of the project description: false and null
  // (the description keeps no template of its own here).
  bool bAppliqueGabaritComposant() override { return false; }
  bool bAppliqueGabaritDialogue() override { return false; }
  const wchar_t* pszGetNomGabaritProjet() override { return nullptr; }
  unsigned long ForceRegistre(const wchar_t* pszCle) override;
  unsigned long dwActionGenerique(unsigned int nAction, unsigned long nValeur) override;
  bool bMCUInterdit_OBSOLETE() override { return true; }
  bool bMCUSuggestion_OBSOLETE() override { return false; }
  const wchar_t* pszGetMCUEmail_OBSOLETE() override { return nullptr; }
  void* pclGetSiteMap_ERREUR() override { return nullptr; }
  bool bModeVGAMobile() override { return false; }
  const wchar_t* pszGetNomPremierElement() override;
  const wchar_t* pszGetComposantPremierElement() override;
  void vRemplitProjetInfo_OBSOLETE(unsigned int nCode, CAny* pclValeur) override {
    vRemplitProjetInfo(nCode, pclValeur, 0);
  }
  void vRemplitProjetInfo(unsigned int nCode, CAny* pclValeur, signed char bAnsi) override;
  void vForceNomProjet(const wchar_t* pszNom) override;
};

}  // namespace vj
