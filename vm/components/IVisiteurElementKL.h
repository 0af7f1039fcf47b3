// IVisiteurElementKL: a walk over what the components declare (the
// registry's functions, constants, variables and generic properties, and
// native classes with their elements). Each visit answers 0 to go on, 2 to
// stop the walk (which then answers 2); a native class's visit answers 1 to
// have its elements visited too.
#pragma once

namespace vj {

struct STDescElement;
struct STElementDINO;
class CGenericProperty;
class CClasseDINOExec;

class IVisiteurElementKL {
 public:
  static constexpr int kCONTINUE = 0;
  static constexpr int kELEMENTS = 1;
  static constexpr int kARRET = 2;

  virtual int veVisiteFonction(const STDescElement& st) = 0;
  virtual int veVisiteConstante(const STDescElement& st) = 0;
  virtual int veVisiteVariable(const STDescElement& st) = 0;
  virtual int veVisitePropriete(CGenericProperty& cl) = 0;
  virtual int veVisiteClasse(CClasseDINOExec& cl) = 0;
  virtual int veVisiteProprieteDINO(const STElementDINO& st) = 0;
  virtual int veVisiteAccesseurDINO(const STElementDINO& st) = 0;

 protected:
  ~IVisiteurElementKL() = default;
};

// The writer of the debug dump of a component's names.
class IEcrivainDebogage {
 public:
  virtual void vLigne(const wchar_t* pszTexte) = 0;
  virtual void vLigneIndentee(const wchar_t* pszTexte) = 0;

 protected:
  ~IEcrivainDebogage() = default;
};

}  // namespace vj
