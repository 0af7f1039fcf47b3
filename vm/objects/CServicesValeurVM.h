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

  // ---- Associative arrays (62) and queues, stacks and lists (113)
  // (vm/arrays/CServicesValeurVMConteneurs.cpp).
  void* vpCreeAssociatif(const CBaseTypeStructure* pclDescription, CXError* pclErreur) override;
  const CBaseTypeStructure* vpclGetDescriptionAssociatif(void* pAssociatif) override;
  void* vpCreeConteneur(const CTypeCommun& clType, CVM* pclVM, CXError* pclErreur) override;
  int veValideAcces(u16 wType, void* pObjet, unsigned int nAcces, CVM* pclVM, CXError* pclErreur) override;
  void vFinAcces(u16 wType, void* pObjet) override;
  bool vbCopieAssociatif(void* pDestination, void* pSource, const wchar_t* pszNom, CVM* pclVM,
                         CXError* pclErreur) override;
  void vSupprimeToutAssociatif(void* pAssociatif, CVM* pclVM) override;
  bool vbCopieConteneur(void* pDestination, void* pSource, CVM* pclVM, CXError* pclErreur) override;
  int vnGetGenreConteneur(void* pConteneur) override;
  bool vbEntreSectionConteneur(u16 wType, void* pObjet) override;
  bool vbSortSectionConteneur(u16 wType, void* pObjet) override;
  int vnGetNbReference(u16 wType, void* pObjet) override;
  bool vbAffecteAssociatif(void* pAssociatif, CSLevel* pclNiveau, const wchar_t* pszNom, CVM* pclVM,
                           CXError* pclErreur) override;
  bool vbAffecteListeConteneur(void* pConteneur, CSLevel* pclListe, bool bConserve, CVM* pclVM,
                               CXError* pclErreur) override;
  bool vbGetProprieteQB(u16 wType, void* pObjet, const wchar_t* pszNom, int nIndice, int nPropriete,
                        CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) override;
  bool vbSetProprieteQB(u16 wType, void* pObjet, const wchar_t* pszNom, int nIndice, int nPropriete,
                        CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) override;
  int vnGetNbElement(u16 wType, void* pObjet) override;
  int veOperationElement(EOperationElement eOperation, u16 wType, void* pObjet, unsigned char* pbyMemoire,
                         const CTypeCommun& clType, CIndiceSubElem& clIndices, CSLevel* pclNiveau,
                         CGeneriqueObjet** ppclElement, CManipuleInstance* pclInstance, CVM* pclVM,
                         CXError* pclErreur) override;
  bool vbCopieListeAny(u16 wType, void* pObjet, unsigned char* pbyMemoire, const CTypeCommun& clType,
                       const STTabAny& tabValeurs, bool bConserve, const wchar_t* pszNom, CVM* pclVM,
                       CXError* pclErreur) override;
  CGeneriquePourTout* vpclCreePourTout(u16 wType, void* pObjet, STInfoInitParcours& stInfo, CVM* pclVM,
                                       CXError* pclErreur) override;
  // ---- Fixed (34) and dynamic (4130) arrays
  // (vm/arrays/CServicesValeurVMTableaux.cpp).
  int vnGetNbElementTableau(void* pTableau) override;
  void* vpCreeTableauAutomatique(const CTypeCommun& clType, const CListeAttributCommun* pclAttributs, CVM* pclVM,
                                 CXError* pclErreur) override;
  CBaseTypeStructure* vpclDupliqueTableau(void* pTableau, CVM* pclVM) override;
  bool vbRAZTableau(void* pTableau, CVM* pclVM, CXError* pclErreur) override;
  bool vbCopieSurAffectation(const CTypeCommun& clType) override;
  bool vbCopieTableau(void* pDestination, void* pSource, const wchar_t* pszNom, CVM* pclVM,
                      CXError* pclErreur) override;
  unsigned char* vpbyGetDonneesTableau(void* pTableau) override;
  bool vbTableauDynamique(void* pTableau) override;
  const CTypeCommun* vpclGetTypeElementTableau(void* pTableau) override;
  bool vbCopieValeurTableau(u16 wType, void* pTableau, const CTypeCommun& clType, CSLevel* pclListe, bool bConserve,
                            const wchar_t* pszNom, CVM* pclVM, CXError* pclErreur) override;
  bool vbAlloueTableauVariable(unsigned char* pbyMemoire, CTypeCommun& clType, const CListeAttributCommun* pclAttributs,
                               CSLevel* tabDimension, int n, const wchar_t* pszNom, CVM* pclVM,
                               CXError* pclErreur) override;
  bool vbInitTableauFixe(unsigned char* pby, const CTypeCommun& clType, const wchar_t* pszNom, CVM* pclVM,
                         CXError* pclErreur) override;
  void vTermTableauFixe(unsigned char* pby, const CTypeCommun& clType, CVM* pclVM) override;
  bool vbCopieTableauFixe(unsigned char* pbyDestination, unsigned char* pbySource, const CTypeCommun& clType,
                          const wchar_t* pszNom, CVM* pclVM, CXError* pclErreur) override;
  CGeneriquePourTout* vpclCreePourToutTableauFixe(unsigned char* pbyMemoire, const CTypeCommun& clType,
                                                  STInfoInitParcours& stInfo, CVM* pclVM,
                                                  CXError* pclErreur) override;
  bool vbEmpileElementRang(u16 wType, void* pObjet, unsigned char* pbyMemoire, const CTypeCommun& clType, int nRang,
                           CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) override;
  int veOperationValeurAny(EOperationValeurAny eOperation, u16 wType, void* pObjet, unsigned char* pbyMemoire,
                           const CTypeCommun& clType, STAccesIndice* pstIndice, CAny* pclValeur,
                           CXYString<wchar_t>* pclChaine, double* pdValeur, CXError* pclErreur) override;
  int veConstruitGeneriqueValeur(u16 wType, void* pObjet, unsigned char* pbyMemoire, const CTypeCommun& clType,
                                 const wchar_t* pszNom, CConstructeurGenerique* pclConstructeur, CVM* pclVM,
                                 CXError* pclErreur) override;
  // The parts the container services hand on for 34 and 4130.
  static CGeneriquePourTout* __pclCreePourToutTableau(void* pObjet, STInfoInitParcours& stInfo, CVM* pclVM);
  static int __eValideAccesTableau(void* pObjet, unsigned int nAcces, CVM* pclVM, CXError* pclErreur);
  static void __FinAccesTableau(void* pObjet);
  static int __nGetNbElementTableauAcces(void* pObjet);
  static int __eOperationElementTableau(EOperationElement eOperation, u16 wType, void* pObjet,
                                        unsigned char* pbyMemoire, const CTypeCommun& clType,
                                        CIndiceSubElem& clIndices, CSLevel* pclNiveau, CGeneriqueObjet** ppclElement,
                                        CManipuleInstance* pclInstance, CVM* pclVM, CXError* pclErreur);
  static bool __bCopieListeTableau(u16 wType, void* pObjet, unsigned char* pbyMemoire, const CTypeCommun& clType,
                                   const STTabAny& tab, bool bConserve, const wchar_t* pszNom, CVM* pclVM,
                                   CXError* pclErreur);

  // References of 62 and 113; false for other types.
  static bool s_bAjouteReferenceConteneur(u16 wType, void* pObjet);
  static bool s_bLibereReferenceConteneur(u16 wType, void* pObjet, CVM* pclVM);
};

// The machine's services (installed by the library's start).
extern CServicesValeurVM gclServicesValeurVM;

}  // namespace vj
