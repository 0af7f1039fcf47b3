// IUtiliseComposante: a component user, through which a machine (or another
// library, through a standalone one the main machine makes) reaches the
// functions and variables that the loaded components declare. Slot order
// is the machine's.
//
// Every access first fetches the component's entry, loading the component
// when its entry is beyond the table or empty. The answers:
//   vpiGetComposante            the library, or null (error filled);
//   vbPrepareAppelFonctionKL    the library and the function's descriptor,
//                               false with the version error (no such
//                               function) or 5005 (no syntax table);
//   vbPrepareAccesVariableKL    the library and the variable's descriptor,
//                               false with the version error or 5008 (not
//                               available on this platform);
//   vpGetAdresseVariableKL      the address of the variable's value, null
//                               with the component's error (its code 1 as
//                               5008);
//   vbSignaleEcritureVariableKL true when the component accepted the write.
#pragma once

namespace vj {

class CExecContexteQB;
class CXError;
class IKLLibrary;
struct STKLAppel;
struct STKLFonction;
struct STKLVariable;

class IUtiliseComposante {
 public:
  virtual int AddRef() = 0;
  virtual int Release() = 0;
  virtual IKLLibrary* vpiGetComposante(int nComposante, CXError* pclErreur) = 0;
  virtual bool vbPrepareAppelFonctionKL(int nComposante, int nFonction, IKLLibrary** ppiLibrairie,
                                        const STKLFonction** ppstFonction, CXError* pclErreur) = 0;
  virtual bool vbPrepareAccesVariableKL(int nComposante, int nVariable, IKLLibrary** ppiLibrairie,
                                        const STKLVariable** ppstVariable, CXError* pclErreur) = 0;
  virtual void* vpGetAdresseVariableKL(STKLAppel* pstAppel, const STKLVariable** ppstVariable,
                                       CXError* pclErreur) = 0;
  virtual bool vbSignaleEcritureVariableKL(STKLAppel* pstAppel, CXError* pclErreur) = 0;
  virtual bool _bPrepareAppelFonctionInterne(int nComposante, int nFonction, IKLLibrary*& piLibrairie,
                                             const STKLFonction*& pstFonction, CExecContexteQB* pclContexteQB,
                                             CXError* pclErreur) = 0;

 protected:
  ~IUtiliseComposante() = default;
};

}  // namespace vj
