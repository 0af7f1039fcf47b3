// CServicesValeur: what typed memory (CMemoireKL) and stack slots (CSLevel)
// ask of the value kinds that live above them and that they hold by
// pointer: arrays, associative arrays and containers, class instances and
// structures, native (component) objects, dynamic structures, procedures,
// fonts, combinations, controls, enumerations, and the database
// descriptions and data sources of the machine's context.
//
// Those homes sit above the types' layer, so the calls go through this one
// object: the machine installs the services of the homes that are built
// (gpclServicesValeur) when it starts. Every answer of this base class is
// the one for a home that is not there: references are left alone, nothing
// is created (false / null), nothing is valid, copies fail. Combinations
// (136) and enumerations (135) live in this layer: the base answers for
// them itself (CObjetCombinaison.h, CEnumerationExec.h), and services
// installed later leave those answers to it. Objects are
// passed as the pointers that memory and slots hold; the masked type word
// of the value tells which home an object belongs to.
//
// Calls come from the thread that uses the value; the homes count their
// references as their own rules say (atomically while several language
// threads run).
#pragma once

#include "util/platform/VJTypes.h"

namespace vj {

class CAny;
class CBaseTypeStructure;
class CConstructeurGenerique;
struct STAccesIndice;
class CDumpBuffer;
class IGestType;
class CGeneriqueObjet;
class CGeneriquePourTout;
struct STInfoInitParcours;
class CIndiceSubElem;
class CNomStandard;
struct STProprieteGenerique;
struct STTabAny;
class CManipuleInstance;
class IObjetAPCode;
class IObjetBase;
template <typename T>
class CXYString;
class CListeAttributCommun;
class CSLevel;
class CTString;
class CTypeCommun;
class CVJUnknown;
class CVM;
class CXError;
class ISourceAssociation;
template <typename T>
class CXYString;

class CServicesValeur {
 public:
  virtual ~CServicesValeur();

  // ---- References on the objects held by pointer, by the value's masked
  // type word (0x1022 / 4130 arrays, 0x1024 / 4132 dynamic structures, 53-55
  // and 70 database descriptions, 57 control interfaces, 61 procedures, 62
  // associative arrays, 89 owned objects, 109 native-object accessors, 111 /
  // 4207 native objects, 113 containers, 125 tables of strings, 136
  // combinations, 138 controls, 144 counted objects).
  virtual void vAjouteReference(u16 wType, void* pObjet);
  virtual void vLibereReference(u16 wType, void* pObjet, CVM* pclVM);
  // Class instances: both counts of the instance; the release goes through
  // the holder (none allowed).
  virtual void vAjouteReferenceInstance(void* pInstance);
  virtual void vLibereReferenceInstance(void* pInstance, ISourceAssociation* piSource, CVM* pclVM);
  // The state flags of an instance (0x02 its destructor has finished, 0x04
  // an error instance); 0x02 here.
  virtual int veGetEtatInstance(void* pInstance);

  // ---- Objects a declaration asks for (one reference held by the caller;
  // null on failure with the error filled).
  // A data-file (53), item (54) or link (55) description of the engine.
  virtual void* vpCreeDescriptionQB(u16 wType, CVM* pclVM, CXError* pclErreur);
  // The connection description the machine's database context makes for a
  // name (70).
  virtual void* vpCreeDescriptionConnexion(const wchar_t* pszNom, CVM* pclVM, CXError* pclErreur);
  // Closes the data source (query) of that name in the machine's database
  // context; false when there is no context.
  virtual bool vbFermeSourceDeDonnees(const wchar_t* pszNom, CVM* pclVM);
  // Whether a declaration's attribute list holds an attribute (36: the
  // variable or procedure has its own critical section).
  virtual bool vbAttributPresent(const CListeAttributCommun* pclAttributs, int nAttribut);
  // A procedure value (61), thread-safe when asked.
  virtual void* vpCreeProcedure(bool bThreadSafe);
  // A default font description (65), with count 0; the values of one font
  // into another.
  virtual CVJUnknown* vpclCreePolice();
  virtual void vCopiePolice(CVJUnknown* pclDestination, const CVJUnknown* pclSource);
  // An associative array of a description (62); the description of one.
  virtual void* vpCreeAssociatif(const CBaseTypeStructure* pclDescription, CXError* pclErreur);
  // An associative array of a description allocated with the integer its
  // home takes at allocation (-1: the description's default), one
  // reference for the caller, not yet initialised; null without the home.
  virtual void* vpAlloueAssociatif(const CBaseTypeStructure* pclDescription, int n);
  virtual const CBaseTypeStructure* vpclGetDescriptionAssociatif(void* pAssociatif);
  // A queue, stack or list for the container type (113).
  virtual void* vpCreeConteneur(const CTypeCommun& clType, CVM* pclVM, CXError* pclErreur);
  // The automatic dynamic array of an array type (4130).
  virtual void* vpCreeTableauAutomatique(const CTypeCommun& clType, const CListeAttributCommun* pclAttributs,
                                         CVM* pclVM, CXError* pclErreur);

  // ---- Native objects (111, 4207): the machine allocates, copies and resets
  // them; the class of a valid one.
  virtual void* vpCreeObjetDINO(const CBaseTypeStructure* pclClasse, const CListeAttributCommun* pclAttributs,
                                CVM* pclVM, CXError* pclErreur);
  virtual bool vbObjetDINOValide(void* pObjet);
  virtual const CBaseTypeStructure* vpclGetClasseDINO(void* pObjet);
  virtual bool vbCopieObjetDINO(void* pDestination, void* pSource, CVM* pclVM, CXError* pclErreur);
  virtual bool vbRAZObjetDINO(void* pObjet, CVM* pclVM, CXError* pclErreur);

  // ---- Values held inline: fixed arrays (34) and structures (35, 36).
  virtual bool vbInitTableauFixe(unsigned char* pby, const CTypeCommun& clType, const wchar_t* pszNom, CVM* pclVM,
                                 CXError* pclErreur);
  virtual void vTermTableauFixe(unsigned char* pby, const CTypeCommun& clType, CVM* pclVM);
  virtual bool vbCopieTableauFixe(unsigned char* pbyDestination, unsigned char* pbySource, const CTypeCommun& clType,
                                  const wchar_t* pszNom, CVM* pclVM, CXError* pclErreur);
  virtual bool vbInitStructure(unsigned char* pby, const CTypeCommun& clType, const wchar_t* pszNom, CVM* pclVM,
                               CXError* pclErreur);
  // 35: the members are ended; 36 (bStatique): the static structure is
  // released (its shared entry removed, members ended).
  virtual void vTermStructure(unsigned char* pby, const CTypeCommun& clType, bool bStatique, CVM* pclVM);
  virtual bool vbCopieStructure(unsigned char* pbyDestination, unsigned char* pbySource, const CTypeCommun& clType,
                                ISourceAssociation* piSource, CVM* pclVM, CXError* pclErreur);

  // ---- Class instances held in memory (37: the instance; 4133, 16421: a
  // reference), three words: instance, class manipulator, flags.
  virtual bool vbInitInstance(unsigned char* pby, const CTypeCommun& clType, bool bCree, const wchar_t* pszNom,
                              const CListeAttributCommun* pclAttributs, ISourceAssociation* piSource, CVM* pclVM,
                              CXError* pclErreur);
  virtual bool vbInitReferenceInstance(unsigned char* pby, const CTypeCommun& clType,
                                       const CListeAttributCommun* pclAttributs, CVM* pclVM, CXError* pclErreur);
  virtual bool vbCopieInstance(unsigned char* pbyDestination, unsigned char* pbySource, CVM* pclVM,
                               CXError* pclErreur);
  // Stores the source's instance reference: with the declared class (and the
  // holder, compatibility checked) or untyped; the previous one released.
  virtual bool vbReferenceInstance(unsigned char* pbyDestination, const unsigned char* pbySource,
                                   const CTypeCommun& clType, ISourceAssociation* piSource, bool bAvecType,
                                   CVM* pclVM, CXError* pclErreur);

  // ---- Arrays (4130), associative arrays (62), containers (113).
  // Validates an object for use and enters its section (access bits: 0x01
  // report errors, 0x02 write); 0 granted (leave with vFinAcces), otherwise
  // refused with the error filled as asked.
  virtual int veValideAcces(u16 wType, void* pObjet, unsigned int nAcces, CVM* pclVM, CXError* pclErreur);
  virtual void vFinAcces(u16 wType, void* pObjet);
  // The array's description asks for a copy on assignment (else arrays are
  // shared).
  virtual bool vbCopieSurAffectation(const CTypeCommun& clType);
  virtual bool vbCopieTableau(void* pDestination, void* pSource, const wchar_t* pszNom, CVM* pclVM,
                              CXError* pclErreur);
  virtual bool vbRAZTableau(void* pTableau, CVM* pclVM, CXError* pclErreur);
  virtual int vnGetNbElementTableau(void* pTableau);
  virtual bool vbCopieAssociatif(void* pDestination, void* pSource, const wchar_t* pszNom, CVM* pclVM,
                                 CXError* pclErreur);
  virtual void vSupprimeToutAssociatif(void* pAssociatif, CVM* pclVM);
  virtual bool vbCopieConteneur(void* pDestination, void* pSource, CVM* pclVM, CXError* pclErreur);
  // The kind of a container object (0 unknown) / the element type of an
  // array object (null unknown), for the names of types.
  virtual int vnGetGenreConteneur(void* pConteneur);
  virtual const CTypeCommun* vpclGetTypeElementTableau(void* pTableau);

  // ---- Null tests and defaults.
  // Whether a dynamic structure (4132), a procedure value (61) or a control
  // (138) is usable.
  virtual bool vbValide(u16 wType, void* pObjet);
  // Whether a combination value (a CObjetCombinaison) holds an option.
  virtual bool vbCombinaisonAvecOption(void* pCombinaison);
  // An enumeration's default value into 8-byte memory (pEnumeration: the
  // CEnumerationCombinaisonExec a 135 descriptor links; another kind of
  // type: nothing).
  virtual void vAffecteValeurDefautEnumeration(const void* pEnumeration, unsigned char* pby);
  // For a dynamic value about to be emptied: when it carries a dynamic
  // array (kind 50), detaches and releases that array with the machine and
  // answers true.
  virtual bool vbLibereTableauPorteur(CAny& clValeur, CVM* pclVM);

  // ---- Objects handed to dynamic values and stack slots.
  // The object-base face of a value, one reference for the caller (null
  // allowed): 37, 4133, 16421 a new class-instance object over the
  // instance and its manipulator (pbyValeur: the words); 4130, 4132, 113,
  // 62 the object whose pointer is at pbyValeur; 36 the reference object of
  // the static structure at pbyValeur (its class in clType). False: that
  // home is not there (nothing made).
  virtual bool vbGetObjetBase(const unsigned char* pbyValeur, const CTypeCommun& clType, IObjetBase*& piObjet);
  // A native object (111) into a dynamic value (143 for the variant class,
  // else 111 holding its component object). False: no home.
  virtual bool vbObjetDINOVersAny(void* pObjet, CAny& clValeur);
  // The one procedure of a procedure value (61), one reference; null with
  // user error 1177 when it holds none or several (or there is no home).
  virtual IObjetBase* vpiGetTraitementUnique(void* pProcedure, CXError* pclErreur);
  // The name of a connection description (70); false when none.
  virtual bool vbNomDescriptionConnexion(void* pDescription, CXYString<wchar_t>& clNom);
  // A control (138) pushes its value into the slot; false (error filled)
  // when the control is not valid or its push fails.
  virtual bool vbEmpileChamp(void* pChamp, CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur);
  // The interface of a control's object (138), one reference; null.
  virtual IObjetAPCode* vpiGetObjetAPCodeChamp(void* pChamp);
  // A new control-access object over a control interface (57), one count;
  // null when none can be made.
  virtual void* vpCreeAccesChamp(IObjetAPCode* piObjet);
  // The array object behind an array interface (112), one count; null.
  virtual void* vpGetObjetTableau(void* piTableau);
  // The native object wrapping a component object interface, made when
  // needed, one count; null.
  virtual void* vpGetObjetDINO(void* piComposante);
  // A native object of the variant class pushes its value into the slot: 0
  // not such an object (the slot is left alone), 1 pushed, 2 failed.
  virtual int veEmpileVariant(void* pObjetDINO, CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur);
  // A new procedure value over the procedure an object stands for (its
  // method-call interface), one count; null.
  virtual void* vpCreeProcedureObjet(IObjetBase* piObjet);
  // The collection interface of a native-object accessor (109), one
  // reference for the caller; null.
  virtual void* vpiGetIObjetCollection(void* pAccesseur);
  // The component object / the value object over typed memory, one
  // reference; null when that home is not there.
  virtual IObjetBase* vpiGetObjetBaseMemoire(unsigned char* pby, const CTypeCommun& clType);
  virtual CGeneriqueObjet* vpclCreeObjetMemoire(unsigned char* pby, const CTypeCommun& clType);
  // A new array description (kind 2, no count taken) duplicating the array
  // object's own; null when it cannot be reached or made.
  virtual CBaseTypeStructure* vpclDupliqueTableau(void* pTableau, CVM* pclVM);
  // The own section of an array (4130) or associative array (62), present
  // only while several threads run, or of a native object (111): entered on
  // behalf of the current thread (waiting without limit) / left. False when
  // there is none.
  virtual bool vbEntreSectionConteneur(u16 wType, void* pObjet);
  virtual bool vbSortSectionConteneur(u16 wType, void* pObjet);
  // The holder designates a native object (111); false with the error.
  virtual bool vbCreeInstanceDINO(CManipuleInstance& clInstance, void* pObjet, CVM* pclVM, CXError* pclErreur);

  // ---- Texts and comparisons of values, for the conversions and operators.
  // The name of an enumeration value (135) into a shared string: 0, 105 for
  // an absent value or one whose name cannot be read, or the string's code.
  virtual int vnTexteEnumeration(const void* pValeur, CXYString<wchar_t>* pclTexte);
  // The names of a combination's active options joined by "+" (136); 0 or
  // the string's code. An absent combination gives the empty text.
  virtual int vnTexteCombinaison(const void* pCombinaison, CXYString<wchar_t>* pclTexte);
  // Equality of two enumeration values (false: they cannot be compared) /
  // order (false: they cannot be ordered); of two combination values.
  virtual bool vbEgaliteEnumeration(const void* pValeur1, const void* pValeur2, bool& bDifferent);
  virtual bool vbCompareEnumeration(const void* pValeur1, const void* pValeur2, int& nOrdre);
  virtual bool vbEgaliteCombinaison(const void* pCombinaison1, const void* pCombinaison2);
  // Adds the options of the right combination to the left one (136), the
  // left made when it is absent; false when it cannot be done.
  virtual bool vbAjouteCombinaison(void*& pGauche, const void* pDroite);
  // Whether the type of an enumeration value accepts the null value.
  virtual bool vbEnumerationAccepteNull(const void* pValeur);
  // Equality of two objects of components (108 OBJET_BASE; 111 native
  // objects, which answer only from their interface version 4): false when
  // the first is absent.
  virtual bool vbEgaliteObjet(u16 wType, void* pObjet1, void* pObjet2);

  // ---- Image memos tied to a record: the data source (the engine context
  // the memo keeps) reads the memo item of the record into a dynamic value;
  // false leaves the error in the data source.
  virtual bool vbLitMemoEnregistrement(void* pSource, const wchar_t* pszTable, const wchar_t* pszRubrique,
                                       long long llNumEnr, CAny* pclValeur);
  // ---- What the assignment and push of variables ask of those homes. A
  // home that is not there fails with an internal error (place 157).
  // The reference count of an array (4130) or associative array (62); 0.
  virtual int vnGetNbReference(u16 wType, void* pObjet);
  // A value list (83) into an array: a dynamic one (4130, the array object)
  // or a fixed one (34, its memory, the description in the type); bConserve
  // keeps the elements the list does not cover.
  virtual bool vbCopieValeurTableau(u16 wType, void* pTableau, const CTypeCommun& clType, CSLevel* pclListe,
                                    bool bConserve, const wchar_t* pszNom, CVM* pclVM, CXError* pclErreur);
  // One array into another of another description with the same number of
  // dimensions, element by element.
  virtual bool vbCopieTableauHeterogene(void* pDestination, void* pSource, const wchar_t* pszNom, CVM* pclVM,
                                        CXError* pclErreur);
  // The associative array's own assignment from a slot (its section held).
  virtual bool vbAffecteAssociatif(void* pAssociatif, CSLevel* pclNiveau, const wchar_t* pszNom, CVM* pclVM,
                                   CXError* pclErreur);
  // A value list (83) into a container.
  virtual bool vbAffecteListeConteneur(void* pConteneur, CSLevel* pclListe, bool bConserve, CVM* pclVM,
                                       CXError* pclErreur);
  // A procedure value (61) takes the slot's procedures.
  virtual bool vbAffecteProcedure(void* pProcedure, CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur);
  // An enumeration (135) or combination (136) value in memory takes the
  // slot's value.
  virtual bool vbAffecteEnumeration(unsigned char* pby, const CTypeCommun& clType, CSLevel* pclNiveau, CVM* pclVM,
                                    CXError* pclErreur);
  // A valid native object (111) takes the slot's value (flags of the
  // assignment).
  virtual bool vbAffecteObjetDINO(void* pObjet, unsigned char* pby, const CListeAttributCommun* pclAttributs,
                                  CSLevel* pclNiveau, int nFlags, CVM* pclVM, CXError* pclErreur);
  // A native object of the database component written into the data file
  // or query of that name: 0 the object is not the database component's
  // (nothing done), 1 written, 2 failed with the error.
  virtual int veObjetDINOVersFichier(void* pObjet, const wchar_t* pszNom, CVM* pclVM, CXError* pclErreur);
  // The slot's record copied into the data file or query of that name.
  virtual bool vbAffecteFichier(const wchar_t* pszNom, CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur);
  // A new database element (kind 0) over the name, one reference; null
  // with the error.
  virtual CGeneriqueObjet* vpclCreeElementQB(const wchar_t* pszNom, CVM* pclVM, CXError* pclErreur);
  // The array a dynamic value carries (kind 50 holding an array), without a
  // reference; null when it carries none.
  virtual void* vpGetTableauPorteur(const CAny& clValeur);

  // ---- What the declarations of running code ask of the array and class
  // homes. A home that is not there fails with the internal error of place
  // 157 (details 10 and 11).
  // A declared array variable given its dimensions at run time: 4130 (a
  // new dynamic array), 62 (a new associative array) or 34 (the inline
  // array rebuilt from its description) from the n slots (first dimension
  // lowest); the memory takes the new array, the one it held is released.
  virtual bool vbAlloueTableauVariable(unsigned char* pbyMemoire, CTypeCommun& clType,
                                       const CListeAttributCommun* pclAttributs, CSLevel* tabDimension, int n,
                                       const wchar_t* pszNom, CVM* pclVM, CXError* pclErreur);
  // Runs a constructor of the instance the handle designates, with the
  // call block (result slot, parameters, count) on the stack: of the base
  // class nClasseBase (-1 the instance's own class), of syntax nSyntaxe
  // (all bits set: chosen from the stacked parameters).
  virtual bool vbAppelConstructeur(CManipuleInstance& clInstance, int nClasseBase, unsigned int nSyntaxe,
                                   CVM* pclVM, CXError* pclErreur);

  // ---- What the standard properties, increments and sub-elements of
  // variables ask of the homes above them. A home that is not there fails
  // with the internal error of place 157 (details 12 and on) or answers
  // nothing, as each says.
  // A property (family 1 of the database component, or a container's own)
  // of a database description (53, 54, 55: the description object; 70: the
  // connection description), of a query's data source (20, 134: by name)
  // or of a container (113) read into / written from the slot. The element
  // index is the variable's.
  virtual bool vbGetProprieteQB(u16 wType, void* pObjet, const wchar_t* pszNom, int nIndice, int nPropriete,
                                CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur);
  virtual bool vbSetProprieteQB(u16 wType, void* pObjet, const wchar_t* pszNom, int nIndice, int nPropriete,
                                CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur);
  // The class name of a class instance (37) or a native object (111); null
  // when there is none.
  virtual const wchar_t* vpszGetNomClasseObjet(u16 wType, void* pObjet);
  // The element count of a dynamic value (its array's, 1 for a simple
  // value, 0 when empty), of an associative array (62) or a dynamic array
  // (4130).
  virtual int vnGetNbElementAny(const CAny& clValeur);
  virtual int vnGetNbElement(u16 wType, void* pObjet);
  // The collection of the members of a dynamic value (property 38); null
  // with the error.
  virtual CGeneriqueObjet* vpclGetCollectionMembreAny(CAny& clValeur, CXError* pclErreur);
  // A named property of a native object (111, 0x106F) or a control (138)
  // held in memory, checked first; null with the error.
  virtual CGeneriqueObjet* vpclCreeProprieteGeneriqueObjet(u16 wType, void* pObjet, const wchar_t* pszNom,
                                                           STProprieteGenerique& stPropriete, CVM* pclVM,
                                                           CXError* pclErreur);
  // Operations of a procedure value (61) on itself (nLien -1) or on the
  // procedure run before (36) or after (37) it, made when absent: the
  // slot's procedures assigned, added or removed.
  enum EOperationProcedure : int { PROCEDURE_AFFECTE = 0, PROCEDURE_AJOUTE = 1, PROCEDURE_SUPPRIME = 2 };
  virtual bool vbOperationProcedure(void* pProcedure, int nLien, int nOperation, CSLevel* pclNiveau, CVM* pclVM,
                                    CXError* pclErreur);
  // An element of a fixed (34, memory given) or dynamic (4130, the array
  // object) array, or an associative array (62), for one of the sub-element
  // operations of a variable: the element's value object (ppclElement, one
  // reference), its value pushed into the slot, the slot assigned to it,
  // or an instance holder over it. 0 done, 1 failed (error filled), 2 the
  // access goes beyond the array: the caller runs the root behaviour.
  enum EOperationElement : int { ELEMENT_OBJET = 0, ELEMENT_EMPILE = 1, ELEMENT_AFFECTE = 2, ELEMENT_INSTANCE = 3 };
  virtual int veOperationElement(EOperationElement eOperation, u16 wType, void* pObjet, unsigned char* pbyMemoire,
                                 const CTypeCommun& clType, CIndiceSubElem& clIndices, CSLevel* pclNiveau,
                                 CGeneriqueObjet** ppclElement, CManipuleInstance* pclInstance, CVM* pclVM,
                                 CXError* pclErreur);
  // An empty dynamic value becomes an empty array of dynamic values (type
  // 142); false with the error.
  virtual bool vbCreeTableauAny(CAny& clValeur, CVM* pclVM, CXError* pclErreur);
  // The member of that name of a dynamic value (its object or structure);
  // null with the error.
  virtual CGeneriqueObjet* vpclGetSousElementNomAny(CAny& clValeur, const CNomStandard& clNom, CVM* pclVM,
                                                    CXError* pclErreur);
  // A list of dynamic values into an array (34 memory, 4130 object), a
  // structure (36), an associative array (62) or a container (113), the
  // elements not covered kept when bConserve.
  virtual bool vbCopieListeAny(u16 wType, void* pObjet, unsigned char* pbyMemoire, const CTypeCommun& clType,
                               const STTabAny& tabValeurs, bool bConserve, const wchar_t* pszNom, CVM* pclVM,
                               CXError* pclErreur);
  // The FOR EACH iterator over an associative array (62) or a queue, stack
  // or list (113) held by pointer; null with the error (the internal error
  // of place 157, detail 30, when that home is not there).
  virtual CGeneriquePourTout* vpclCreePourTout(u16 wType, void* pObjet, STInfoInitParcours& stInfo, CVM* pclVM,
                                               CXError* pclErreur);
  // The element of rank nRang (0-based, storage order) of a fixed (34) or
  // dynamic (4130, checked for read) array pushed into the slot with the
  // element's type; false with the error (2304 outside the elements; place
  // 157, detail 33, when that home is not there).
  virtual bool vbEmpileElementRang(u16 wType, void* pObjet, unsigned char* pbyMemoire, const CTypeCommun& clType,
                                   int nRang, CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur);
  // One element of a fixed (34: memory, description in the type) or
  // dynamic (4130: the array object, checked here for read or write) array
  // through an element access record: written from / read into the
  // dynamic value, or read as a string or a double for charts. 0 done, 1
  // failed with the error (place 157, detail 32, when that home is not
  // there).
  enum EOperationValeurAny : int { VALEUR_AFFECTE = 0, VALEUR_RECUPERE = 1, VALEUR_CHAINE = 2, VALEUR_DOUBLE = 3 };
  virtual int veOperationValeurAny(EOperationValeurAny eOperation, u16 wType, void* pObjet, unsigned char* pbyMemoire,
                                   const CTypeCommun& clType, STAccesIndice* pstIndice, CAny* pclValeur,
                                   CXYString<wchar_t>* pclChaine, double* pdValeur, CXError* pclErreur);
  // Hands a value held in memory or by pointer to the generic constructor's
  // operation for its kind (34, 36, 37, 62, 109, 111, 0x106F, 113, 4130,
  // 0x1024); 2 (not taken) for any other kind or without that home.
  // A variable gives its name first (pszNom; null from a slot).
  virtual int veConstruitGeneriqueValeur(u16 wType, void* pObjet, unsigned char* pbyMemoire, const CTypeCommun& clType,
                                         const wchar_t* pszNom, CConstructeurGenerique* pclConstructeur, CVM* pclVM,
                                         CXError* pclErreur);
  // The FOR EACH iterator over a fixed array held inline (its memory, its
  // description in the type); null with the error (place 157, detail 31,
  // when that home is not there).
  virtual CGeneriquePourTout* vpclCreePourToutTableauFixe(unsigned char* pbyMemoire, const CTypeCommun& clType,
                                                          STInfoInitParcours& stInfo, CVM* pclVM, CXError* pclErreur);
  // The value object of a named member of a composed variable (35: 2405
  // with the member and the class when it has none), a structure (36) or a
  // class instance (37, 0x1025, 0x4025) held in memory; one reference, null
  // with the error.
  virtual CGeneriqueObjet* vpclGetMembreNomme(unsigned char* pbyMemoire, const CTypeCommun& clType,
                                              const CNomStandard& clNom, const wchar_t* pszNomVariable, CVM* pclVM,
                                              CXError* pclErreur);
  // The element storage of a dynamic array (read with its section held);
  // null when it has none.
  virtual unsigned char* vpbyGetDonneesTableau(void* pTableau);
  // The size of a class instance (37: the size its class records) or the
  // dimension of a native object (111, 0x106F); 0 when absent.
  virtual int vnGetDimensionObjet(u16 wType, void* pObjet);
  // Explicit release of a class instance (37, 0x1025, 0x4025), a native
  // object (111, 0x106F) or a dynamic structure (0x1024); the holder's
  // memory is then cleared by the caller.
  virtual bool vbLibereInstanceDynamique(u16 wType, void* pObjet, CVM* pclVM, CXError* pclErreur);
  // Whether a dynamic array is of a dynamic kind (kinds 2 and 3), which
  // alone may be released explicitly.
  virtual bool vbTableauDynamique(void* pTableau);
  // A dynamic array compared with a list of values (the "=" of an array
  // and a list): 1 equal, 2 different, 0 not comparable (message filled).
  virtual int veCompareTableauValeur(void* pTableau, const STTabAny& tabValeurs, CTString* pclTexte, CVM* pclVM,
                                     CXError* pclErreur);
  // ---- Debugger dumps: the payload of a value held by pointer (35, 36,
  // 37, 0x1025, 0x4025, 0x1024, 62, 111), written after its type code; 0,
  // or the first failure of a nested writer. Without the value's home: an
  // empty section.
  virtual int veSauveDumpDebogage(CDumpBuffer& clBuffer, const unsigned char* pby, const CTypeCommun& clType,
                                  IGestType* piGestType);
};

// The services installed (never null: the base answers when nothing else is).
extern CServicesValeur* gpclServicesValeur;

}  // namespace vj
