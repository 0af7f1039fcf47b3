// IParametreExecution: the execution parameter file of an application (a
// profile file beside the executable, same name, extension ".rz"), which
// the main machine makes at start-up and hands to the database engine.
// Keys are read and written through the profile functions; what each key
// means belongs to its reader. Operations without a section work in the
// default section "". The ML reads take a key under two names (French
// first, then English). Every read answers 0 when there is no parameter
// file. Slot order is the machine's.
#pragma once

#include "include/IStdVersion.h"

namespace vj {

class IParametreExecution : public IStdVersion {
 public:
  virtual const wchar_t* pszGetNomApplication() = 0;
  virtual const wchar_t* pszGetNomPhysiqueComplet() = 0;
  // Whether the file exists as a regular file.
  virtual bool bDisponible() = 0;
  // The number of characters read into the buffer (nTaille characters).
  virtual int nLitChaine(const wchar_t* pszCle, const wchar_t* pszDefaut, wchar_t* pszBuffer, int nTaille) = 0;
  virtual int nLitChaineSection(const wchar_t* pszSection, const wchar_t* pszCle, const wchar_t* pszDefaut,
                                wchar_t* pszBuffer, int nTaille) = 0;
  virtual int nLitEntier(const wchar_t* pszCle, int nDefaut) = 0;
  virtual int nLitEntierSection(const wchar_t* pszSection, const wchar_t* pszCle, int nDefaut) = 0;
  virtual const wchar_t* pszGetCleCryptage() = 0;
  virtual int nLitChaineML(const wchar_t* pszCle1, const wchar_t* pszCle2, const wchar_t* pszDefaut,
                           wchar_t* pszBuffer, int nTaille) = 0;
  virtual int nLitChaineSectionML(const wchar_t* pszSection1, const wchar_t* pszCle1, const wchar_t* pszSection2,
                                  const wchar_t* pszCle2, const wchar_t* pszDefaut, wchar_t* pszBuffer,
                                  int nTaille) = 0;
  virtual int nLitEntierML(const wchar_t* pszCle1, const wchar_t* pszCle2, int nDefaut) = 0;
  virtual int nLitEntierSectionML(const wchar_t* pszSection1, const wchar_t* pszCle1, const wchar_t* pszSection2,
                                  const wchar_t* pszCle2, int nDefaut) = 0;
  virtual const wchar_t* pszGetNomStandardApplication() = 0;
  virtual bool bEcritChaine(const wchar_t* pszCle, const wchar_t* pszValeur) = 0;
  virtual bool bEcritChaineSection(const wchar_t* pszSection, const wchar_t* pszCle, const wchar_t* pszValeur) = 0;
  virtual bool bEcritEntier(const wchar_t* pszCle, int n) = 0;
  virtual bool bEcritEntierSection(const wchar_t* pszSection, const wchar_t* pszCle, int n) = 0;

 protected:
  ~IParametreExecution() = default;
};

}  // namespace vj
