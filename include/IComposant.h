// IComposant: the face of a set of elements (the project, a component) that
// the other components of an application are given: its version, its
// logical name, whether it applies templates, its parent component, the
// web directory it forces, whether a machine runs its code, and the
// project information it was built from. Called by slot; owned by its set.
#pragma once

namespace vj {

class IInfoProjet;
class IVM;

class IComposant {
 public:
  virtual int nGetVersion() = 0;      // 2
  virtual int nGetCompatSince() = 0;  // 1
  virtual int nGetDllNum() = 0;       // 0
  virtual const wchar_t* pszGetNomLogique() = 0;
  virtual bool bAppliqueGabarit() = 0;
  // The component that loaded this one; none.
  virtual IComposant* piGetComposantParent() = 0;
  // The web directory the component forces; none.
  virtual const wchar_t* pszForceRepertoireWeb() = 0;
  // Whether the machine's project context is the set's context.
  virtual bool bPossedeVM(IVM* piVM) = 0;
  // The project information of the set's context; none.
  virtual IInfoProjet* vpiGetIInfoProjet() = 0;

 protected:
  ~IComposant() = default;
};

}  // namespace vj
