// IGestionModulesExternes: the manager of a project's external modules
// (version 3). Slots in the machine's order. In the machine the manager
// keeps no module: it reads the lists of the project description to move
// past them, accepts additions without storing them, finds nothing and has
// nothing to show.
#pragma once

#include <vector>

namespace vj {

class CXError;
// A module record; the machine never makes one.
class CInfoModuleExterne {
 public:
  virtual ~CInfoModuleExterne() = default;
};
template <class T>
class CTListe;

namespace ModuleExterne::Type {
enum EType : int {};
}

class IGestionModulesExternes {
 public:
  virtual int vnGetVersion() const = 0;
  virtual const CInfoModuleExterne* vpclRecherche(const wchar_t* pszNom, const wchar_t* pszChemin) const = 0;
  virtual void vGetListeModule(CTListe<const wchar_t*>* pListe) const = 0;
  virtual const std::vector<CInfoModuleExterne*>& vrclGetTabModule() const = 0;
  virtual int veGetTypeSpecial() const = 0;
  virtual bool vbAjouteModule_OBSOLETE(const wchar_t* psz1, const wchar_t* psz2, const wchar_t* psz3, signed char b1,
                                       signed char b2, CXError* pclErreur) = 0;
  virtual void vSupprimeModule(const wchar_t* pszNom, signed char b1, signed char b2) = 0;
  virtual void vLocaliser(const wchar_t* pszNom) = 0;
  virtual bool vbInitModules() = 0;
  virtual void vOuvreFenAjoutModules(void* pFenetre) = 0;
  virtual void vCopieModulesExternesDansPackage(const wchar_t* pszChemin) const = 0;
  virtual bool vbAjouteModule_OBSOLETE2(const wchar_t* psz1, const wchar_t* psz2, const wchar_t* psz3, int n,
                                        signed char b, CXError* pclErreur) = 0;
  virtual void vRechargeTout() = 0;
  virtual int vnGetTypeObjet() const = 0;
  virtual const void* vpiGetTabModuleInclus() const = 0;
  virtual bool vbAjouteModule(const wchar_t* psz1, const wchar_t* psz2, const wchar_t* psz3, int n,
                              ModuleExterne::Type::EType eType, signed char b, CXError* pclErreur) = 0;
  virtual ~IGestionModulesExternes() = default;
};

}  // namespace vj
