// CServicesValeurVM: the value services (CServicesValeur.h) of the homes
// built in the machine so far: class instances (their counts and state, the
// class-instance object handed to dynamic values) and structures (inline
// ones through their class, dynamic structures and the references of static
// ones), controls (the access objects of interface objects) and procedure
// values (61). Every other
// kind keeps the answer of a home that is not there. The
// machine installs one at library start (gpclServicesValeur).
#pragma once

#include "vm/types/CServicesValeur.h"

namespace vj {

class CServicesValeurVM : public CServicesValeur {
 public:
  void vAjouteReference(u16 wType, void* pObjet) override;
  void vLibereReference(u16 wType, void* pObjet, CVM* pclVM) override;
  void vAjouteReferenceInstance(void* pInstance) override;
  void vLibereReferenceInstance(void* pInstance, ISourceAssociation* piSource, CVM* pclVM) override;
  int veGetEtatInstance(void* pInstance) override;
  bool vbInitStructure(unsigned char* pby, const CTypeCommun& clType, const wchar_t* pszNom, CVM* pclVM,
                       CXError* pclErreur) override;
  void vTermStructure(unsigned char* pby, const CTypeCommun& clType, bool bStatique, CVM* pclVM) override;
  bool vbCopieStructure(unsigned char* pbyDestination, unsigned char* pbySource, const CTypeCommun& clType,
                        ISourceAssociation* piSource, CVM* pclVM, CXError* pclErreur) override;
  bool vbValide(u16 wType, void* pObjet) override;
  void* vpCreeProcedure(bool bThreadSafe) override;
  bool vbEmpileChamp(void* pChamp, CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) override;
  IObjetAPCode* vpiGetObjetAPCodeChamp(void* pChamp) override;
  void* vpCreeAccesChamp(IObjetAPCode* piObjet) override;
  bool vbGetObjetBase(const unsigned char* pbyValeur, const CTypeCommun& clType, IObjetBase*& piObjet) override;
  // Dynamic structures: a section of their members written by their class
  // (empty when there is none, or when the structure was met already in
  // this dump); the other kinds as the base answers.
  int veSauveDumpDebogage(CDumpBuffer& clBuffer, const unsigned char* pby, const CTypeCommun& clType,
                          IGestType* piGestType) override;
};

// The machine's services (installed by the library's start).
extern CServicesValeurVM gclServicesValeurVM;

}  // namespace vj
