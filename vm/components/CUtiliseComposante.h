// CUtiliseComposante: a component user. Through it a machine thread (or
// another library, through a standalone one the main machine makes) reaches
// the functions and variables that the components declare: it keeps a
// table of component entries {library, function descriptors, variable
// descriptors}, filled by the main machine's loader when an index beyond
// the table or an empty entry is asked, and released (each library given
// back to the shop) when the user is released or destroyed.
//
// Availability of a variable depends on the product code and options of
// the machine (CVariableComposante::s_bIndisponible): a variable that does
// not exist on this platform gives user error 5008 with its name and the
// platform's name; a function whose syntax table is missing gives 5005; an
// index beyond what the component declares gives the library's version
// error with a debug message.
//
// The first component user of the process is primary; every later one is
// secondary (ms_bUtilisationSecondaire, set by every construction).
//
// Not shared between threads: each thread has its own.
#pragma once

#include <atomic>

#include "include/IUtiliseComposante.h"
#include "util/platform/VJTypes.h"

namespace vj {

class CDumpBuffer;
class CDumpMemoire;
class CMainVM;
class CTString;
struct STInfoComposante;

class CUtiliseComposante : public IUtiliseComposante {
 public:
  // Debug messages of the version error.
  static constexpr const wchar_t* kpszFONCTION_NOUVELLE =
      L"Appel d'une nouvelle fonction qui n'existe pas dans cette version du framework";
  static constexpr const wchar_t* kpszVARIABLE_NOUVELLE =
      L"Utilisation d'une nouvelle variable qui n'existe pas dans cette version du framework";
  static constexpr unsigned int kERREUR_FONCTION_INDISPONIBLE = 5005;
  static constexpr unsigned int kERREUR_VARIABLE_INDISPONIBLE = 5008;
  // The component's own error code that means "not available here".
  static constexpr unsigned int kCODE_INDISPONIBLE = 1;

  // The main machine that loads for it (null: gpclMainVM).
  explicit CUtiliseComposante(CMainVM* pclMainVM = nullptr);
  CUtiliseComposante(const CUtiliseComposante&) = delete;
  CUtiliseComposante& operator=(const CUtiliseComposante&) = delete;
  // Gives back every library loaded through this user.
  virtual ~CUtiliseComposante();

  // A standalone user for another library: its Release destroys it.
  static CUtiliseComposante* s_pclCreeAutonome(CMainVM* pclMainVM = nullptr);

  // ---- IUtiliseComposante.
  int AddRef() override { return 0; }
  // Gives back the table; a standalone user is destroyed.
  int Release() override;
  IKLLibrary* vpiGetComposante(int nComposante, CXError* pclErreur) override {
    return piGetComposante(nComposante, nullptr, pclErreur);
  }
  bool vbPrepareAppelFonctionKL(int nComposante, int nFonction, IKLLibrary** ppiLibrairie,
                                const STKLFonction** ppstFonction, CXError* pclErreur) override;
  bool vbPrepareAccesVariableKL(int nComposante, int nVariable, IKLLibrary** ppiLibrairie,
                                const STKLVariable** ppstVariable, CXError* pclErreur) override {
    return bPrepareAccesVariableKL(nComposante, nVariable, ppiLibrairie, ppstVariable, nullptr, pclErreur);
  }
  void* vpGetAdresseVariableKL(STKLAppel* pstAppel, const STKLVariable** ppstVariable, CXError* pclErreur) override {
    return pGetAdresseVariableKL(pstAppel, ppstVariable, nullptr, pclErreur);
  }
  bool vbSignaleEcritureVariableKL(STKLAppel* pstAppel, CXError* pclErreur) override {
    return bSignaleEcritureVariableKL(pstAppel, nullptr, pclErreur);
  }
  // REQUIRES nothing: the library and the function's descriptor out (both
  // null on failure).
  bool _bPrepareAppelFonctionInterne(int nComposante, int nFonction, IKLLibrary*& piLibrairie,
                                     const STKLFonction*& pstFonction, CExecContexteQB* pclContexteQB,
                                     CXError* pclErreur) override;

  // ---- With a database context.
  // The library of a component, its entry loaded when needed; null with
  // the loading's error when it does not load.
  IKLLibrary* piGetComposante(int nComposante, CExecContexteQB* pclContexteQB, CXError* pclErreur);
  bool bPrepareAccesVariableKL(int nComposante, int nVariable, IKLLibrary** ppiLibrairie,
                               const STKLVariable** ppstVariable, CExecContexteQB* pclContexteQB, CXError* pclErreur);
  // The address of the variable's value the call record names
  // (nComposante, nFonction: the variable number); null with the error.
  void* pGetAdresseVariableKL(STKLAppel* pstAppel, const STKLVariable** ppstVariable, CExecContexteQB* pclContexteQB,
                              CXError* pclErreur);
  bool bSignaleEcritureVariableKL(STKLAppel* pstAppel, CExecContexteQB* pclContexteQB, CXError* pclErreur);
  // The registry's name of a function (emptied first); false when the
  // component has no such function.
  bool bGetNomFonctionKL(CTString& strNom, int nComposante, int nFonction, CExecContexteQB* pclContexteQB);
  // The first variable descriptor of the entry with that number, or null.
  const STKLVariable* __pstGetVariable(int nComposante, int nVariable) const;
  // Gives the table back to the main machine.
  void LibereComposante();
  // Every loaded library of interface version 7 or more declares its
  // memory to the dump.
  void DumpMemoire(CDumpMemoire& clDump);
  // The values of the components' variables in a debugger dump; 0.
  int eSauveDumpDebogageComposante(CDumpBuffer& clDump);

  // The entry of a component already loaded, or null.
  const STInfoComposante* pstGetInfo(int nComposante) const;
  int nGetNbEntree() const { return m_nNbEntree; }
  bool bSecondaire() const { return m_bUtilisationSecondaire != 0; }

  // Threads build their uses at once: exactly one construction sees 0.
  static inline std::atomic<u8> ms_bUtilisationSecondaire{0};

 private:
  CMainVM* __pclMainVM() const;
  // The entry, loaded when needed; null when the loading fails (error
  // filled) or the entry stays empty.
  STInfoComposante* __pstEntree(int nComposante, CExecContexteQB* pclContexteQB, CXError* pclErreur);
  // 5008 (or the component's own error) after a refused access.
  void __ErreurComposante(IKLLibrary* piLibrairie, const STKLVariable* pstVariable, CXError* pclErreur) const;

  CMainVM* m_pclMainVM;
  STInfoComposante* m_pstTable = nullptr;
  int m_nNbEntree = 0;
  u8 m_bUtilisationSecondaire;
  bool m_bAutonome = false;
};

}  // namespace vj
