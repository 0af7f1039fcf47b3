// CServicesValeurVM: the value services (CServicesValeur.h) of the homes
// built in the machine so far: class instances (their counts and state, the
// class-instance object handed to dynamic values, members by name, class
// name, size and the language's free) and structures (inline ones through
// their class, dynamic structures and the references of static ones),
// controls (the access objects of interface objects), procedure values
// (61), arrays, associative arrays and containers (vm/arrays), native
// objects and their accessor values (vm/components) and the database
// properties of the database types (vm/context). Every other kind keeps the
// answer of a home that is not there. The machine installs one at library
// start (gpclServicesValeur).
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
  // A procedure value (61) or its procedure run before (36) / after (37),
  // made when absent: the slot's procedures assigned, added or removed.
  bool vbOperationProcedure(void* pProcedure, int nLien, int nOperation, CSLevel* pclNiveau, CVM* pclVM,
                            CXError* pclErreur) override;
  // A procedure value takes the slot's procedures (its own assignment).
  bool vbAffecteProcedure(void* pProcedure, CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) override;
  // A procedure value over the delegate whose root-object face the object
  // is (null for any other object); the one delegate of a procedure value
  // as that face (null with user error 1177 when it holds none or several).
  void* vpCreeProcedureObjet(IObjetBase* piObjet) override;
  IObjetBase* vpiGetTraitementUnique(void* pProcedure, CXError* pclErreur) override;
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
  void* vpAlloueAssociatif(const CBaseTypeStructure* pclDescription, int n) override;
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
  // Dynamic values through the variant's home (CObjetAny): the element
  // count, the member collection (as a value object), an empty value made
  // an array of dynamic values (142), a member by name.
  int vnGetNbElementAny(const CAny& clValeur) override;
  CGeneriqueObjet* vpclGetCollectionMembreAny(CAny& clValeur, CXError* pclErreur) override;
  bool vbCreeTableauAny(CAny& clValeur, CVM* pclVM, CXError* pclErreur) override;
  CGeneriqueObjet* vpclGetSousElementNomAny(CAny& clValeur, const CNomStandard& clNom, CVM* pclVM,
                                            CXError* pclErreur) override;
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
  // The destination remade with the source's sizes, each element converted
  // by the language's assignment (CObjetTableau::bCopieHeterogene_USC).
  bool vbCopieTableauHeterogene(void* pDestination, void* pSource, const wchar_t* pszNom, CVM* pclVM,
                                CXError* pclErreur) override;
  // The array object behind an array interface (IKLTableau), one count.
  void* vpGetObjetTableau(void* piTableau) override;
  // A dynamic value that carries a dynamic array (CPorteurValeur): the
  // array, and its release with the machine when the value is emptied.
  void* vpGetTableauPorteur(const CAny& clValeur) override;
  bool vbLibereTableauPorteur(CAny& clValeur, CVM* pclVM) override;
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

  // A database property of a data source (20, 134), a file, item or link
  // description (53, 54, 55) or a connection description (70), read into
  // (bEcrit false) or written from the slot (vm/context/CServicesValeurVMQB.cpp).
  static bool s_bProprieteQB(bool bEcrit, u16 wType, void* pObjet, const wchar_t* pszNom, int nIndice,
                             int nPropriete, CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur);

  // A dynamic array compared with a list of values
  // (CObjetTableau::s_eCompareTableauValeur).
  int veCompareTableauValeur(void* pTableau, const STTabAny& tabValeurs, CTString* pclTexte, CVM* pclVM,
                             CXError* pclErreur) override;

  // ---- Class instances (37, 0x1025, 0x4025), structures (35, 36) and
  // dynamic structures held by variables: the class name of a usable
  // instance, its size, the language's free, a member by name.
  const wchar_t* vpszGetNomClasseObjet(u16 wType, void* pObjet) override;
  int vnGetDimensionObjet(u16 wType, void* pObjet) override;
  bool vbLibereInstanceDynamique(u16 wType, void* pObjet, CVM* pclVM, CXError* pclErreur) override;
  CGeneriqueObjet* vpclGetMembreNomme(unsigned char* pbyMemoire, const CTypeCommun& clType, const CNomStandard& clNom,
                                      const wchar_t* pszNomVariable, CVM* pclVM, CXError* pclErreur) override;

  // ---- Native objects (111, 0x106F: a CObjetDINO*), accessor values of
  // native objects (109: their object interface), and the value object
  // behind native objects, containers and controls held by pointer
  // (vm/components/CServicesValeurVMDINO.cpp).
  bool vbObjetDINOValide(void* pObjet) override;
  const CBaseTypeStructure* vpclGetClasseDINO(void* pObjet) override;
  void* vpGetObjetDINO(void* piComposante) override;
  // Assignment and copy go to the wrapper (CObjetDINO::s_bAffecte, the
  // machine's copy of component objects).
  bool vbAffecteObjetDINO(void* pObjet, unsigned char* pby, const CListeAttributCommun* pclAttributs,
                          CSLevel* pclNiveau, int nFlags, CVM* pclVM, CXError* pclErreur) override;
  bool vbCopieObjetDINO(void* pDestination, void* pSource, CVM* pclVM, CXError* pclErreur) override;
  // A new object of a native class through its default constructor (the
  // machine's, CVM::pclAlloueObjetDINO), one reference; null with the error.
  void* vpCreeObjetDINO(const CBaseTypeStructure* pclClasse, const CListeAttributCommun* pclAttributs, CVM* pclVM,
                        CXError* pclErreur) override;
  // The object made again (CVM::s_bRAZObjetDINO).
  bool vbRAZObjetDINO(void* pObjet, CVM* pclVM, CXError* pclErreur) override;
  void* vpiGetIObjetCollection(void* pAccesseur) override;
  // The constructor of a native object from the call block on the stack: a
  // new object of its class made with the parameters (the syntax chosen
  // from them when all ones), its value copied into the object the holder
  // designates; the return slot stays.
  bool vbAppelConstructeur(CManipuleInstance& clInstance, int nClasseBase, unsigned int nSyntaxe, CVM* pclVM,
                           CXError* pclErreur) override;
  bool vbCreeInstanceDINO(CManipuleInstance& clInstance, void* pObjet, CVM* pclVM, CXError* pclErreur) override;
  // A native object as a dynamic value, shared: the variant object its
  // component's face is (143), else its component (111).
  bool vbObjetDINOVersAny(void* pObjet, CAny& clValeur) override;
  // Untyped object pointers (0x4025) take the source's instance reference
  // (CKLClass::s_bReferenceInstanceSansType); the typed form is the
  // classes' home.
  // Class instances held in typed memory: created into the reference (or a
  // reference prepared empty), copied member by member, stored with the
  // declared class checked.
  bool vbInitInstance(unsigned char* pby, const CTypeCommun& clType, bool bCree, const wchar_t* pszNom,
                      const CListeAttributCommun* pclAttributs, ISourceAssociation* piSource, CVM* pclVM,
                      CXError* pclErreur) override;
  bool vbInitReferenceInstance(unsigned char* pby, const CTypeCommun& clType, const CListeAttributCommun* pclAttributs,
                               CVM* pclVM, CXError* pclErreur) override;
  bool vbCopieInstance(unsigned char* pbyDestination, unsigned char* pbySource, CVM* pclVM,
                       CXError* pclErreur) override;
  bool vbReferenceInstance(unsigned char* pbyDestination, const unsigned char* pbySource, const CTypeCommun& clType,
                           ISourceAssociation* piSource, bool bAvecType, CVM* pclVM, CXError* pclErreur) override;
  CGeneriqueObjet* vpclCreeObjetMemoire(unsigned char* pby, const CTypeCommun& clType) override;
  CGeneriqueObjet* vpclCreeProprieteGeneriqueObjet(u16 wType, void* pObjet, const wchar_t* pszNom,
                                                   STProprieteGenerique& stPropriete, CVM* pclVM,
                                                   CXError* pclErreur) override;
  static bool s_bAjouteReferenceDINO(u16 wType, void* pObjet);
  static bool s_bLibereReferenceDINO(u16 wType, void* pObjet);
  // The FOR EACH iterator of a valid native object; null with the error.
  static CGeneriquePourTout* s_pclCreePourToutDINO(void* pObjet, STInfoInitParcours& stInfo, CVM* pclVM,
                                                   CXError* pclErreur);
  // The class name of a valid native object (null otherwise), its element
  // count, its explicit release.
  static const wchar_t* s_pszGetNomClasseDINO(void* pObjet);
  static int s_nGetDimensionDINO(void* pObjet);
  static bool s_bLibereInstanceDINO(void* pObjet, CVM* pclVM);
};

// The machine's services (installed by the library's start).
extern CServicesValeurVM gclServicesValeurVM;

}  // namespace vj
