// IVMEditeurClient: what the machine tells a client of the editor (a tool
// that runs beside the application and asks about the project). Version 2.
// Slots in the machine's order.
#pragma once

namespace vj {

class CParametreExecution;

class IVMEditeurClient {
 public:
  virtual int nGetVersionEditeurClient() = 0;
  virtual unsigned long nActionGeneriqueEditeurClient(unsigned int nAction, unsigned long nParametre) = 0;
  virtual const wchar_t* pszGetNomEditeurTabulex() = 0;
  virtual const wchar_t* pszGetCheminFichierTabulex() = 0;
  virtual bool bExtraitTabulex(const wchar_t* pszFichier, const wchar_t* pszDestination) = 0;
  // The executable path.
  virtual const wchar_t* pszGetNomProjetTabulex() = 0;
  // The execution parameter file of the executable; null when none.
  virtual CParametreExecution* piGetParametreProjet() = 0;
  virtual bool bOuvreEtatEditeurModeTest(const wchar_t* pszEtat) = 0;
  virtual void* hGetHWNDEditeurModeTest() = 0;

 protected:
  ~IVMEditeurClient() = default;
};

}  // namespace vj
