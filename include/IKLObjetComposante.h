// IKLObjetComposante: the machine's language-side wrapper of a component
// object (IObjetComposante). The machine associates one with each component
// object that reaches the language; the object tells it when it is released,
// orphaned or has an error to report. Slot order is the machine's.
#pragma once

namespace vj {

class CXError;
class IVM;
class IObjetComposante;
class ITypeDescription;
class IDumpMemoire;
class CCtxInfo;

class IKLObjetComposante {
 public:
  virtual int vnGetVersionIKLObjetComposante() = 0;
  // The component object is gone.
  virtual void vNotifieLiberationInstance() = 0;
  // The component object lost its owner.
  virtual void vNotifieInstanceOrpheline() = 0;
  // An error to report for the object.
  virtual void vNotifieErreurInstance(IVM* piVM, int n, CXError* pclErreur) = 0;
  virtual CXError* vpclGetErreur() = 0;
  // The native object of a type: false when the object has none.
  virtual bool vbGetObjetC(void*& pObjet, ITypeDescription* piType, int n, CXError* pclErreur) = 0;
  virtual void* vpDumpMemoireDINO(IObjetComposante* piObjet, ITypeDescription* piType, unsigned long nTaille,
                                  const wchar_t* pszNom, IDumpMemoire* piDump) = 0;
  virtual void vLibereSectionCritique(CCtxInfo* pclCtx) = 0;

 protected:
  ~IKLObjetComposante() = default;
};

}  // namespace vj
