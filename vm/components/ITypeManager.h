// ITypeManager: what the library shop and the native classes ask of the
// registry of component declarations. vbChargeComposante registers what a
// language component declares once its library is loaded; false (with the
// error) makes the load fail.
#pragma once

namespace vj {

class CDllDesc;
class CXError;

class ITypeManager {
 public:
  virtual bool vbChargeComposante(CDllDesc* pclDesc, bool bNomsMaintenant, CXError* pclErreur) = 0;

 protected:
  ~ITypeManager() = default;
};

}  // namespace vj
