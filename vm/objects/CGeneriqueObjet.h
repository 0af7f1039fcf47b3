// CGeneriqueObjet: the root of every value of the language that is reached
// through an object rather than held in a stack slot (variables, elements,
// properties, parameters, dynamic structures, accesses to controls and
// items). The interpreter, the operators and the built-in functions act on
// such a value only through these virtual operations; a stack slot of type
// 0xFE00 holds a pointer to one and counts as one reference.
//
// Every operation has a default, and a class overrides only what it does
// better. Defaults are of four kinds:
// - fail with a numbered user error of the machine (assignment 1149, push
//   1150, property 1056, memory reset 1162, increments 1014 / 1013, named
//   formats 2607, raw bytes 2608), recorded only when an error object is
//   given;
// - answer nothing: null, false, 0, an empty string;
// - forward to a sister operation (the component forms to the machine
//   forms, an indexed read to the plain read);
// - push and delegate: push the value into a temporary slot (vbEmpile), run
//   the slot's operation of the same meaning, end the slot. When the push
//   fails the answer is false / null / 0 and the push's error stays. The
//   slot's operations come with the slot services; until a kind of value
//   has its own, an object reference delegates to the object pushed and any
//   other value gets the slot's answer for a value without that operation.
//
// CObjetAddRefRelease adds the reference count (CObjetBase.h). Components
// see the first fourteen operations as IVariableExterne.
#pragma once

#include "include/IVariableExterne.h"
#include "util/platform/VJTypes.h"

namespace vj {

class CAccesObjetIHM;
class CAny;
class CClasseDINO;
class CConstructeurGenerique;
class CDumpBuffer;
class CGeneriqueAccesPropriete;
class CGeneriquePourTout;
class CIndiceSubElem;
class CInstanceClasse;
class CKLBIN;
class CKLVariable;
class CLiaisonCible;
class CLiaisonSource;
class CManipuleInstance;
class CModifieCombinaison;
class CNomStandard;
class CObjetAssociatif;
class CObjetConteneur;
class CObjetDINO;
class CObjetProcedure;
class CObjetTableau;
class COperationReflexion;
class CSimpleBuffer;
class CTString;
class IDriverAutomation;
class IInterfaceObjetBase;
class IObjetAPCode;
class IObjetBase;
struct STAccesIndice;
struct STInfoInitParcours;
struct STTabAny;

// How a property or sub-element is reached by name (generic property
// access): 1 a property of a value of a known type, 2 a generic property, 4
// a name that carries indices; the others are the class builders'.
enum class EOperateurPropriete : int { AUTRE = 0, PROPRIETE = 1, PROPRIETE_GENERIQUE = 2, INDICES = 4, ATTRIBUT = 3 };

// A generic property request: the property's name and, optionally, its
// number in each property family (a table indexed by family, with its
// length; -1 where the family has no such property).
struct STProprieteGenerique {
  const CNomStandard* pclNom = nullptr;
  const int* pnTabPropriete = nullptr;
  int nNbPropriete = 0;
  const wchar_t* pszGetNom() const;  // the name's written form ("" without one)
};

// Operations on the critical section of a value.
enum class EOperationSectionCritique : int { ENTRE = 0, SORT = 1 };

// The array or associative array behind a value: status 0 success, 2
// failure with the error filled.
template <typename T>
struct STObjetDerriere {
  int nStatut = 0;
  T* pclObjet = nullptr;
};

class CGeneriqueObjet : public IVariableExterne {
 public:
  // Kind codes answered by eGetType, fixed per class.
  enum EType : int {
    TYPE_VARIABLE = 1, TYPE_FENETRE = 2, TYPE_ETAT = 3, TYPE_RUBRIQUE = 4, TYPE_ELEMENT_QB = 5,
    TYPE_SOUS_CHAINE = 6, TYPE_PARAMETRE_REQUETE = 8, TYPE_ELEMENT_GRF = 9, TYPE_PROPRIETE = 11,
    TYPE_PARAMETRE_ANY = 12, TYPE_VALEUR_ANY = 13, TYPE_ELEMENT_ASSOCIATIF = 14, TYPE_ASSOCIATIF = 15,
    TYPE_CONTENEUR_ELEMENT = 16, TYPE_DINO = 18, TYPE_PROPRIETE_DINO = 19, TYPE_TABLEAU = 20,
    TYPE_SOUS_ENTIER = 21, TYPE_ACCESSEUR_DINO = 22, TYPE_CLASSE = 23, TYPE_STRUCTURE_DYNAMIQUE = 24,
    TYPE_PROPRIETE_BASE = 25, TYPE_ACCESSEUR_VALEUR = 26, TYPE_VARIABLE_COMPOSANTE = 31,
    TYPE_ELEMENT_DICTIONNAIRE = 32, TYPE_FILTRE_OPTION = 33, TYPE_SURCHARGE_CHAMP = 36, TYPE_SURCHARGE = 37,
    TYPE_PARAM_NOM = 38, TYPE_ELEMENT_TABLEAU = 39,
  };
  // The answers of the operations named ve... .
  static constexpr u32 kVE_FAIT = 0;
  static constexpr u32 kVE_ECHEC = 0x80000001u;
  static constexpr u32 kVE_NON_TRAITE = 0x80000002u;
  static constexpr u32 kVE_NON_OFFERT = 0x80000003u;

  // ---- The face of components (IVariableExterne), in its slot order.
  int eGetType() override = 0;
  unsigned short wGetFullType() override;                  // vwGetFullType(no machine)
  const CTypeCommun* vpclGetTypeVariable() override;       // null
  unsigned char* vpbyGetAdresseReelle() override;          // the machine form, no machine
  bool vbChampActiveX() override;                          // false
  bool bAffecte(CSLevel* pclNiveau, IVMExterne* piVM, CXError* pclErreur) override;  // vbAffecte(..., 0)
  bool bEmpile(CSLevel* pclNiveau, IVMExterne* piVM, CXError* pclErreur) override;   // vbEmpile(..., 0)
  bool vbRemplitNomComplet(CXYString<wchar_t>* pclNom) override;  // false
  void vAddRef() override = 0;
  void vRelease() override = 0;
  int veVerifieDisponibilite(CVM* pclVM, CXError* pclErreur) override;  // 0
  // The type word from vwGetFullType, extra information 0.
  void vRemplitType(CTypeCommun& clType, CVM* pclVM) override;
  unsigned short vwGetFullType(CVM* pclVM) override = 0;

  // ---- Identity.
  virtual void* vpclGetInfoEx();                                              // null
  virtual void vRemplitNomType(CTString& clNom, CVM* pclVM, CXError* pclErreur);  // push and delegate
  // The size of a value of the object's type (its descriptor's).
  virtual int vnGetSize(CVM* pclVM, CXError* pclErreur);
  virtual int vnGetID();            // 0
  virtual int veGetPropType();      // 0

  // ---- Assignment, push and reading.
  virtual bool vbAffecte(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur, int nFlags);  // 1149
  virtual bool vbAffecteSousElement(CSLevel* pclNiveau, CIndiceSubElem& clIndices, CVM* pclVM, CXError* pclErreur);
  // Assigns a dynamic value; a failure without a recorded error records the
  // invalid conversion of the value's type to the object's (place 99).
  virtual bool vbAffecteAny(const CAny& clValeur, CVM* pclVM, CXError* pclErreur);
  virtual bool vbAffecteValeurAny(const CAny& clValeur, STAccesIndice* pstIndice, CVM* pclVM, CXError* pclErreur);
  virtual bool vbModifieCombinaison(CModifieCombinaison& clModification, CVM* pclVM, CXError* pclErreur);
  virtual bool vbEmpileAny(CAny& clValeur, int nMode, CVM* pclVM, CXError* pclErreur);  // push and delegate
  virtual bool vbRecupereValeurAny(CAny& clValeur, STAccesIndice* pstIndice, CVM* pclVM, CXError* pclErreur);
  virtual bool vbForceCopie(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur);        // 1149
  virtual bool vbReferenceElement(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur);  // 1149
  virtual bool vbEmpile(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur, int nFlags);  // 1150
  virtual bool vbEmpileSousElement(CSLevel* pclNiveau, CIndiceSubElem& clIndices, CVM* pclVM, CXError* pclErreur);
  virtual u32 veExtraitValeur();  // kVE_NON_OFFERT
  virtual bool vbRecupereDoubleGRF(double* pdValeur, STAccesIndice* pstIndice, CVM* pclVM, CXError* pclErreur);
  virtual bool vbRecupereChaineGRF(CXYString<wchar_t>* pclValeur, STAccesIndice* pstIndice, CVM* pclVM,
                                   CXError* pclErreur);

  // ---- Increments: read, add or subtract one in the value's own type,
  // write back. A value that cannot be read or written gives 1014 / 1013.
  virtual bool vbIncremente(CVM* pclVM, CXError* pclErreur);
  virtual bool vbDecremente(CVM* pclVM, CXError* pclErreur);
  virtual bool vbIncrementeValeur(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur);
  virtual bool vbDecrementeValeur(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur);

  // ---- Properties and sub-elements.
  virtual CGeneriqueObjet* vpclCreeProprieteIndice(int nPropriete, CVM* pclVM, CXError* pclErreur);
  virtual CGeneriqueObjet* vpclCreeProprieteGenerique(STProprieteGenerique& stPropriete, CVM* pclVM,
                                                      CXError* pclErreur);
  virtual bool vbSetProperty(int nPropriete, CXError* pclErreur);  // 1056
  virtual void vAnnulePropriete();
  virtual CGeneriqueObjet* vpclGetSousElementGenerique(const CNomStandard& clNom, EOperateurPropriete eOperateur,
                                                       CVM* pclVM, CXError* pclErreur);
  virtual CGeneriqueObjet* vpclGetSousElementIndice(CIndiceSubElem& clIndices, CVM* pclVM, CXError* pclErreur);
  virtual CGeneriqueObjet* vpclGetSousElementNom(const CNomStandard& clNom, CVM* pclVM, CXError* pclErreur);

  // ---- Interface objects and containers.
  virtual bool vbGetObjetIHM(CAccesObjetIHM*& pclObjet);  // false
  virtual int veGetTypeObjetIHM();                         // 0
  virtual STObjetDerriere<CObjetTableau> vpclGetTableau(CVM* pclVM, CXError* pclErreur);
  virtual STObjetDerriere<CObjetAssociatif> vpclGetTableauAssoc(CVM* pclVM, CXError* pclErreur);
  virtual CObjetConteneur* vpclGetConteneurBase(CVM* pclVM, CXError* pclErreur);  // null
  // 0 success, 2 failure (also when the push fails).
  virtual int veOperationSectionCritique(EOperationSectionCritique eOperation, CVM* pclVM, CXError* pclErreur);

  // ---- Addresses, names and related objects.
  virtual bool vbGetAdresse(unsigned char*& pbyAdresse, CVM* pclVM, CXError* pclErreur);  // false
  virtual unsigned char* vpbyGetAdresseReelle(CVM* pclVM, CXError* pclErreur);          // null
  virtual const wchar_t* vpszGetName();                                                   // ""
  virtual IObjetAPCode* vpiGetObjetAPCode(CVM* pclVM, CXError* pclErreur);                // null
  // 1 with the object of vpiGetObjetAPCode (handed over when ppi is given,
  // else released), 0 without one.
  virtual int veGetObjetAPCode(IObjetAPCode** ppi, CVM* pclVM, CXError* pclErreur);
  virtual bool vbPropriete();                                                             // false
  // An object that may be kept as a copy of this value: itself, one
  // reference more.
  virtual CGeneriqueObjet* vpiCopie();
  virtual IDriverAutomation* vpiGetDriverAutomation(CVM* pclVM, CXError* pclErreur);       // null
  // The typed null test of the pushed value; a failed push answers "not
  // null" and the failure.
  virtual bool vbIsNull(signed char& bNull, CVM* pclVM, CXError* pclErreur);
  virtual bool vbGlobaleAppel();       // false
  virtual CVM* vpclGetVM();            // null
  virtual bool bAccessible();  // true
  virtual bool vbConversionBinaire(CKLBIN* pclBinaire, CVM* pclVM, CXError* pclErreur);
  virtual bool vbLibereDynamique(CVM* pclVM, CXError* pclErreur);  // true
  virtual void vSetValeurDefaut();
  virtual bool vbValeurDefaut();            // false
  virtual void vGetNomComplet(CTString* pclNom);
  virtual const wchar_t* vpszGetNomContexteEtParent();  // null
  virtual u32 vdwGetTypeParent();                        // 0

  // ---- Serialisation, formats and binary access.
  virtual int vnSerialiseValeur(CSimpleBuffer* pclBuffer, unsigned int nOptions, CVM* pclVM, CXError* pclErreur,
                                int* pnResultat);  // 0
  virtual int vnDeserialiseValeur(const CSimpleBuffer* pclBuffer, unsigned int nOptions, CVM* pclVM,
                                  CXError* pclErreur, int* pnResultat);  // 0
  virtual bool vbAffecteFormat(const unsigned char* pby, unsigned long nTaille, const wchar_t* pszFormat, CVM* pclVM,
                               CXError* pclErreur);  // 2607, code 2603
  virtual bool vbRecupereFormat(const unsigned char** ppby, unsigned long* pnTaille, const wchar_t* pszFormat,
                                CVM* pclVM, CXError* pclErreur);
  virtual bool vbAffecteBIN(const unsigned char* pby, unsigned long nTaille, CVM* pclVM,
                            CXError* pclErreur);  // 2608, code 2604
  virtual bool vbRecupereBIN(const unsigned char** ppby, unsigned long* pnTaille, CVM* pclVM, CXError* pclErreur);

  // ---- Instances and native objects.
  virtual int veGetInstance(CInstanceClasse*& pclInstance, CVM* pclVM, CXError* pclErreur);  // null, 0
  virtual CObjetDINO* vpclAsCObjetDINO(CVM* pclVM, CXError* pclErreur);                       // null
  virtual CObjetDINO* vpclGetObjetDINO(CVM* pclVM, CXError* pclErreur);                       // push and delegate
  virtual CObjetDINO* vpclGetObjetDINO(CClasseDINO* pclClasse);                               // null
  virtual const wchar_t* vpszGetNomClasse();                                                  // ""
  virtual bool vbEmpileDirect(CSLevel* pclNiveau);                                            // false

  // ---- Memory, comparison and generic interfaces.
  virtual bool vbRAZMemoire(int nOptions, CVM* pclVM, CXError* pclErreur);  // 1162 with the type name
  virtual int veCompareTableauValeur(const STTabAny& tabValeurs, CTString* pclTexte, CVM* pclVM,
                                     CXError* pclErreur);  // 0
  virtual bool vbImplementeInterfaceGenerique(unsigned int nInterface);  // false
  virtual bool vbGetInterfaceGenerique(unsigned int nInterface, IInterfaceObjetBase*& pi, CVM* pclVM,
                                       CXError* pclErreur);  // null, true

  // ---- Iteration, construction and reflection.
  virtual CGeneriquePourTout* vpclCreePourTout(STInfoInitParcours& stInfo, CVM* pclVM, CXError* pclErreur);
  virtual CObjetProcedure* vpclCreeProcedure(CVM* pclVM, CXError* pclErreur);
  virtual int veConstruitGenerique(CConstructeurGenerique* pclConstructeur, CVM* pclVM, CXError* pclErreur);
  virtual bool vbCreeInstance(CManipuleInstance& clInstance, CVM* pclVM, CXError* pclErreur);
  virtual bool vbCreeInstanceSousElement(CManipuleInstance& clInstance, CIndiceSubElem& clIndices, CVM* pclVM,
                                         CXError* pclErreur);
  virtual IObjetBase* vpiGetIObjetBase(CVM* pclVM, CXError* pclErreur);
  virtual CLiaisonSource* vpclGetLiaisonSource(CVM* pclVM, CXError* pclErreur);  // null
  virtual CLiaisonCible* vpclGetLiaisonCible(CVM* pclVM, CXError* pclErreur);    // null
  // The first step of a property path for a name (CGeneriqueAccesPropriete.h).
  virtual CGeneriqueAccesPropriete* vpclConstruitPropriete(const CNomStandard& clNom, EOperateurPropriete eOperateur,
                                                           CVM* pclVM, CXError* pclErreur);  // null
  virtual int vnGetTypeChamp();                                     // -1
  virtual CKLVariable* vpclGetKLVariable(CVM* pclVM);               // null
  virtual CKLVariable* vpclGetKLVariableAutonome(CVM* pclVM);       // null
  virtual void vOperationReflexion(COperationReflexion& clOperation);
  // Writes the value's record into a debugger dump; 0 done (here: nothing
  // written, the kinds of values that have a record write it).
  virtual int veSauveDumpDebogage(CDumpBuffer& clBuffer);

  virtual ~CGeneriqueObjet();

  // ---- Non-virtual forms.
  // The sub-element refers to the slot's element (released on every path).
  bool bReferenceSousElement(CSLevel* pclNiveau, CIndiceSubElem& clIndices, CVM* pclVM, CXError* pclErreur);
  // Adapters with one signature, so that a modification is handed over as
  // one function pointer.
  using PFN_Modification = bool (*)(CGeneriqueObjet*, CSLevel*, CVM*, CXError*, int);
  static bool _s_bAffecte(CGeneriqueObjet* pcl, CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur, int nFlags);
  static bool _s_bIncremente(CGeneriqueObjet* pcl, CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur, int nFlags);
  static bool _s_bDecremente(CGeneriqueObjet* pcl, CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur, int nFlags);
  static bool _s_bIncrementeValeur(CGeneriqueObjet* pcl, CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur,
                                   int nFlags);
  static bool _s_bDecrementeValeur(CGeneriqueObjet* pcl, CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur,
                                   int nFlags);

 protected:
  CGeneriqueObjet() = default;
  CGeneriqueObjet(const CGeneriqueObjet&) = default;
  CGeneriqueObjet& operator=(const CGeneriqueObjet&) = default;

 private:
  bool __bIncrementeDecremente(bool bIncremente, CVM* pclVM, CXError* pclErreur);
  bool __bOperationValeur(bool bAddition, CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur);
};

}  // namespace vj
