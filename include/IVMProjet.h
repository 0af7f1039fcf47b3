// IVMProjet: the project facade of the machine, as the user-interface and
// editor libraries ask about the running project (version 14, compatible
// since 1). Slots in the machine's order: version, compatibility and library
// number, three reserved slots, then the operations below.
#pragma once

namespace vj {

class CAny;

class IVMProjet {
 public:
  virtual int nGetVersion() = 0;
  virtual int nGetCompatSince() = 0;
  virtual int nGetDllNum() = 0;
  virtual void vReserveIVMProjet1() {}
  virtual void vReserveIVMProjet2() {}
  virtual void vReserveIVMProjet3() {}
  virtual void Release() = 0;
  // The logical names of the project's windows, one per call (null in *ppsz
  // starts again); false at the end.
  virtual bool bEnumereFenetre_Pour_TKWDecritMenu_UNIQUEMENT(const wchar_t** ppsz) = 0;
  virtual const wchar_t* pszGetNomObjet_DEPRECATED(const wchar_t* pszChemin) = 0;
  virtual const wchar_t* pszGetNomProjet() = 0;
  virtual const wchar_t* pszGetRegistre() = 0;
  virtual bool bTKXActif() = 0;
  virtual const wchar_t* pszGetNomCompletEXE() = 0;
  virtual bool bAppliqueGabaritComposant() = 0;
  virtual bool bAppliqueGabaritDialogue() = 0;
  virtual const wchar_t* pszGetNomGabaritProjet() = 0;
  virtual unsigned long ForceRegistre(const wchar_t* pszCle) = 0;
  virtual unsigned long dwActionGenerique(unsigned int nAction, unsigned long nValeur) = 0;
  virtual bool bMCUInterdit_OBSOLETE() = 0;
  virtual bool bMCUSuggestion_OBSOLETE() = 0;
  virtual const wchar_t* pszGetMCUEmail_OBSOLETE() = 0;
  virtual void* pclGetSiteMap_ERREUR() = 0;
  virtual bool bModeVGAMobile() = 0;
  virtual const wchar_t* pszGetNomPremierElement() = 0;
  virtual const wchar_t* pszGetComposantPremierElement() = 0;
  virtual void vRemplitProjetInfo_OBSOLETE(unsigned int nCode, CAny* pclValeur) = 0;
  virtual void vRemplitProjetInfo(unsigned int nCode, CAny* pclValeur, signed char bAnsi) = 0;
  virtual void vForceNomProjet(const wchar_t* pszNom) = 0;

 protected:
  ~IVMProjet() = default;
};

}  // namespace vj
