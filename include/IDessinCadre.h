// The drawing component's line, colour and corner objects (classes 5 and 6
// of component 61) as a border of the machine uses them: their C interfaces
// (IObjetComposante::vpGetInterfaceC of the component object). Line and
// colour operations take the caller's call context and error; corner
// operations are called with none. The attach-to-border operation exists
// from interface version 2.
#pragma once

namespace vj {

class CCtxInfo;
class CXError;
class IObjetComposante;

class ICouleurDessin {
 public:
  virtual unsigned int vnGetCouleur(CCtxInfo* pclCtx, CXError* pclErreur) = 0;
  virtual void vSetCouleur(CCtxInfo* pclCtx, CXError* pclErreur, unsigned int nCouleur) = 0;

 protected:
  ~ICouleurDessin() = default;
};

class ITraitDessin {
 public:
  // Borrowed: no reference added.
  virtual IObjetComposante* vpiGetObjetComposante() = 0;
  virtual void vRAZ(CCtxInfo* pclCtx, CXError* pclErreur) = 0;
  virtual int vnGetVersion() = 0;
  virtual int vnGetTypeTrait(CCtxInfo* pclCtx, CXError* pclErreur) = 0;
  virtual void vSetTypeTrait(CCtxInfo* pclCtx, CXError* pclErreur, int nType) = 0;
  virtual double vdGetEpaisseur(CCtxInfo* pclCtx, CXError* pclErreur) = 0;
  virtual void vSetEpaisseur(CCtxInfo* pclCtx, CXError* pclErreur, double dEpaisseur) = 0;
  // Null when the line has no colour object.
  virtual ICouleurDessin* vpiGetCouleur(CCtxInfo* pclCtx, CXError* pclErreur) = 0;
  virtual void vAttacheCadre(void* pclCadre) = 0;

 protected:
  ~ITraitDessin() = default;
};

class ICoinDessin {
 public:
  virtual IObjetComposante* vpiGetObjetComposante() = 0;
  virtual void vRAZ(CCtxInfo* pclCtx, CXError* pclErreur) = 0;
  virtual int vnGetVersion() = 0;
  virtual double vdGetArrondiLargeur(CCtxInfo* pclCtx, CXError* pclErreur) = 0;
  virtual void vSetArrondiLargeur(CCtxInfo* pclCtx, CXError* pclErreur, double d) = 0;
  virtual double vdGetArrondiHauteur(CCtxInfo* pclCtx, CXError* pclErreur) = 0;
  virtual void vSetArrondiHauteur(CCtxInfo* pclCtx, CXError* pclErreur, double d) = 0;
  virtual void vAttacheCadre(void* pclCadre) = 0;

 protected:
  ~ICoinDessin() = default;
};

}  // namespace vj
