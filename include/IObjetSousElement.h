// IObjetSousElement: an object whose named sub-elements the language reaches
// (a.b) and walks. Operations whose names begin with ve answer 0 done,
// 0x80000001 failed with the error object filled.
#pragma once

#include "include/IInterfaceObjetBase.h"

namespace vj {

class CCtxInfo;
class CNomStandard;
class CXError;
class IObjetBase;

class IObjetSousElement : public IInterfaceObjetBase {
 public:
  // Modes of vpiGetSousElement for a missing name.
  enum EMode : int { MODE_CREE = 0, MODE_ERREUR = 1, MODE_NUL = 2 };

  // Called once per sub-element by veParcourtSousElement.
  class IVisiteurSousElement {
   public:
    virtual unsigned int veVisite(const wchar_t* pszNom, IObjetBase* piElement) = 0;

   protected:
    ~IVisiteurSousElement() = default;
  };

  // The named sub-element, with one reference; null when there is none (an
  // error filled in MODE_ERREUR).
  virtual IObjetBase* vpiGetSousElement(const CNomStandard& clNom, int nMode, CCtxInfo* pclCtx,
                                        CXError* pclErreur) = 0;
  // bPossede: whether there is at least one sub-element.
  virtual unsigned int vePossedeSousElement(bool& bPossede) = 0;
  virtual unsigned int veParcourtSousElement(IVisiteurSousElement* piVisiteur) = 0;

 protected:
  ~IObjetSousElement() = default;
};

}  // namespace vj
