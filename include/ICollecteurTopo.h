// ICollecteurTopo: the topology collector of the process, as every library
// reaches it (the machine's global information, sub-code 10). It reports
// what the application touches (resources, loaded components, errors) to a
// collecting process; no operation reports a failure. Slot order is the
// machine's.
#pragma once

#include "include/STGetExecParam.h"
#include "util/platform/VJTypes.h"
#include "util/strings/CXYString.h"

namespace vj {

class CXError;
class IInfoCtxCollecteur;
struct STManipAUB;


class ICollecteurTopo {
 public:
  // Record types.
  static constexpr int kTYPE_ERREUR = 29;
  static constexpr int kTYPE_DEMARRAGE = 30;
  static constexpr int kTYPE_COMPOSANT = 31;
  static constexpr int kTYPE_VJL = 9;  // a library file opened by the loader

  virtual void vAjouteRessource(IInfoCtxCollecteur* piContexte, int nType, const wchar_t* pszTexte) = 0;
  virtual void vAjouteRessourceExecParam(IInfoCtxCollecteur* piContexte, int nType, const STGetExecParam& st) = 0;
  virtual void vAjouteRessourceW(IInfoCtxCollecteur* piContexte, int nType, const wchar_t* pszTexte) = 0;
  virtual void vAjouteRessourceAU(IInfoCtxCollecteur* piContexte, int nType, const STManipAUB* pst) = 0;
  virtual u32 vdwVersion() = 0;
  virtual void vAjouteErreur(const CXError* pclErreur, bool bTraite) = 0;
  virtual bool bGetServerURL(CXYString<wchar_t>* pstrURL) = 0;
  virtual void vAjouteUtiliseComposant(IInfoCtxCollecteur* piContexte, const wchar_t* pszNom,
                                       const wchar_t* pszTexte) = 0;
  virtual void vAjouteRessourceA(IInfoCtxCollecteur* piContexte, int nType, const char* pszTexte) = 0;

 protected:
  ~ICollecteurTopo() = default;
};

}  // namespace vj
