// CManipuleInstance: the interpreter's holder of anything that has a class:
// a composite variable's or a static structure's memory, a dynamic
// structure, a class instance, a component object; with the class and the
// manipulator node (CKLManipClass.h) at which member, property and method
// searches start. What it holds by reference (a class instance held by an
// owning or a dynamic reference, a dynamic structure, a component object)
// is given back when it designates something else or is destroyed.
//
// Searches start at the current node's class and, when nothing is found
// there, go on with the derived node, up to the root of the instance's
// real class: a reference typed by a base class reaches what only a
// derived class declares.
#pragma once

#include <cassert>

#include "util/platform/VJTypes.h"
#include "vm/classes/CKLCommunClass.h"

namespace vj {

class CBaseTypeStructure;
class CCodeInfo;
class CNomStandard;
class CGeneriqueObjet;
class CInstanceClasse;
class CKLClass;
class CKLManipClass;
class CObjetDINO;
class CObjetStructureDynamique;
class CSLevel;
class CVM;
class CXError;

namespace ObjetAssocie {
// Whether the associated object asked for must be the instance's only one.
enum EUnicite : signed char {
  UNICITE_AUCUNE = 0,  // any of them, by index
  UNICITE_SEUL = 1,    // the only one: more than one gives 2431
};
}  // namespace ObjetAssocie

class CManipuleInstance {
 public:
  enum EGenre : int {
    GENRE_AUCUN = 0,
    GENRE_VARIABLE_COMPOSEE = 1,
    GENRE_STRUCTURE_STATIQUE = 11,
    GENRE_STRUCTURE_DYNAMIQUE = 12,
    GENRE_INSTANCE = 21,
    GENRE_OBJET_DINO = 31
  };
  // How a holder takes a class instance.
  enum EReferenceInstance : int {
    REFERENCE_AUCUNE = 0,
    REFERENCE_PROPRIETAIRE = 1,  // total and owning counts
    REFERENCE_DYNAMIQUE = 2,     // total count only
  };
  static constexpr int kREFERENCE_AUCUNE = REFERENCE_AUCUNE;
  static constexpr int kREFERENCE_FORTE = REFERENCE_PROPRIETAIRE;  // one reference taken, given back by the holder

  CManipuleInstance() = default;
  CManipuleInstance(const CManipuleInstance&) = delete;
  // Holds what the other holder holds, at its current node: an instance,
  // a dynamic structure or a component object with a reference of its own
  // (an instance: an owning one); what this one held is let go.
  CManipuleInstance& operator=(const CManipuleInstance& clSource);
  ~CManipuleInstance() { bLibereReferenceInstance(nullptr); }

  // Designates a class instance through the node given (null: its class's
  // root), taking a reference of the mode.
  void _SetInstanceClasse(CInstanceClasse* pclInstance, CKLManipClass* pclManipulateur, int nReference);
  // The instance of a reference in typed memory (instance, node): checked
  // first (its own error when it is not usable), then held in the mode.
  bool bSetInstanceClasse(const unsigned char* pbyReference, int nReference, CXError* pclErreur);
  // The current node back to the root of the held class.
  void MoveToRuntimeClass();
  // Designates a class instance through its class's root manipulator (none
  // for an instance without class); a null instance designates nothing.
  void SetInstanceClasse(CInstanceClasse* pclInstance, int nReference);
  void SetInstanceStructureStatique(void* pMemoire, CBaseTypeStructure* pclClasse);
  // A composed variable (type 35): its members lie inline at the memory,
  // laid out by the class, as those of a static structure.
  void SetInstanceVariableComposee(void* pMemoire, CBaseTypeStructure* pclClasse);
  // One reference taken on the structure.
  void SetObjetStructureDynamique(CObjetStructureDynamique* pclStructure);
  // A native object, one reference taken on it.
  void SetObjetDINO(CObjetDINO* pclObjet);
  // Gives back what the holder holds; it designates nothing afterwards.
  // False when the class instance it let go of ran a destructor that
  // failed (the machine's error says why).
  bool bLibereReferenceInstance(CVM* pclVM) { return bOublieSansRendre() || __bLibereReferenceTenue(pclVM); }
  // Designates nothing and has nothing to forget, as its emptying would
  // leave it: a holder of no kind (every change of kind gives back what it
  // held first, and a holder taken from is emptied but for the node of its
  // walk of the bases) without that node.
  bool bVide() const noexcept { return m_eGenre == GENRE_AUCUN && m_pclNoeudParcours == nullptr; }
  // A holder with nothing to give back (no instance held with a reference,
  // no structure, no native object), whose emptying runs no code, is
  // emptied; false, nothing changed, for any other.
  bool bOublieSansRendre() noexcept {
    if ((m_pclInstance != nullptr && (m_nReference == REFERENCE_PROPRIETAIRE || m_nReference == REFERENCE_DYNAMIQUE)) ||
        m_pclStructure != nullptr || m_pclObjetDINO != nullptr) {
      return false;
    }
    __Oublie();
    return true;
  }
  // A holder that borrowed an instance (EmprunteEmpruntable) and was not
  // written since is emptied, as bOublieSansRendre would find it: nothing
  // to give back.
  void OublieEmprunt() noexcept {
    assert(m_nReference == kREFERENCE_AUCUNE && m_pclStructure == nullptr && m_pclObjetDINO == nullptr);
    __Oublie();
  }
  // Takes over what the source designates with its reference; the source
  // designates nothing afterwards.
  void Prend(CManipuleInstance& clSource) noexcept;
  // Designates the class instance that the source holds with a reference,
  // without one of its own: the source must hold it for as long as this
  // holder may be read (or RendForte must be called first). False, nothing
  // changed, for any other source.
  // bSourceEmpruntee: the source may itself designate it without a
  // reference (it borrows from a holder that outlives this one as well).
  // (Inline, in CManipuleInstanceEmprunt.h: a method call borrows twice.)
  inline bool bEmprunte(const CManipuleInstance& clSource, bool bSourceEmpruntee = false) noexcept;
  // Whether bEmprunte takes the source's instance into an empty holder,
  // and the node and class the holder then has (what a search on it reads).
  static inline bool s_bEmpruntable(const CManipuleInstance& clSource, bool bSourceEmpruntee) noexcept;
  inline CKLManipClass* pclManipulateurEmprunte() const noexcept;
  inline CBaseTypeStructure* pclClasseEmpruntee() const noexcept;
  // bEmprunte's borrow without its tests, the source's
  // pclManipulateurEmprunte already read: this holder is of no kind and is
  // not the source, which s_bEmpruntable accepts.
  inline void EmprunteEmpruntable(const CManipuleInstance& clSource, CKLManipClass* pclManipulateur) noexcept;
  // A class instance designated without a reference takes one (the
  // holder then holds it as a copy does).
  void RendForte() noexcept;
  // The holder used as an instance of pclClasse (a class of the instance,
  // or one of its bases): the class and its manipulator change, the
  // instance stays. The base's words (b, a) place a base inside the
  // instance in a layout where bases are copied at offsets; the members of
  // a base are reached through its own manipulator here.
  void MoveToClass(CKLCommunClass* pclClasse, u32 b, u32 a);
  // The holder moved to the direct ancestor (the first base) of its current
  // class; nothing changes when the class has no base.
  void MoveToAncestor();
  // The holder moved to the base class of that name, searched among the
  // bases of its current class and theirs (not the class itself); false,
  // nothing changed, when it is none.
  bool bMoveToBaseClass(const wchar_t* pszNom);
  // The destructor description of the class level the holder points at;
  // none when that level declares none.
  CCodeInfo* pclGetCodeDestructeur() const;
  // The constructor of the current node's class (with nBase >= 0, of that
  // direct base, the current node moving there first) for a parameter
  // count; null when none.
  CCodeInfo* pclGetCodeConstructeurMulti(int nBase, unsigned int nNbParametre, CVM* pclVM, CXError* pclErreur);
  // The walk over the direct bases of the node saved at its start, in
  // declaration order: each call moves to the next base; past the last
  // the current node returns to the saved one and the answer is false.
  bool bMoveToFirstBaseClass();
  bool bMoveToNextBaseClass();
  // The name of the current class (empty without one).
  const wchar_t* pszGetNomClasse() const;
  // A class instance that is alive: designated and its destructor not
  // started.
  bool bInstanceVivante() const noexcept;

  // The method of that name for a call on the designated class instance,
  // chosen by the instance's own (most derived) class, whose description
  // answers for what it inherits. Null with user error 2404 (method,
  // class) when the class has none, or when the holder designates no class
  // instance.
  const CKLCommunClass::STInfoMethode* pclPrepareAppelMethodeGenerique(const wchar_t* pszNom, CXError* pclErreur);
  // Whether the answer of pclPrepareAppelMethodeGenerique depends on
  // nothing but the name, the classes' contents and three of the holder's
  // fields: the instance's class, the node and the class held (a class
  // instance of a described class).
  bool bMethodeParNomGardable() const;
  // The accessor of kind nGenre (0x1E0000 getter, 0x1F0000 setter) of the
  // property of that name of the designated class instance, found from its
  // class (which answers for what it inherits): its code information.
  // Null with user error 2422 (class, property) when the class has no such
  // property, or when the holder designates no class instance; null with
  // 2423 (getter) or 2424 (setter) when the property has no such accessor.
  const CCodeInfo* pclPrepareAppelPropriete(const CNomStandard& clNom, u32 nGenre, signed char bSansRedefinition,
                                            CXError* pclErreur);

  // The user area of what the holder designates: a class instance's member
  // area (after its header), a structure's memory; null for anything else
  // (a native object, nothing).
  unsigned char* pbyGetInstanceUtilisateur() const noexcept;
  // Whether the user area may be used: a static structure always; a class
  // instance or a dynamic structure when valid (their checks report their
  // own errors: 2401, 2402...); anything else gives user error 2418.
  bool bInstanceUtilisateurAlloue(CXError* pclErreur) const;

  bool bDesigne() const noexcept { return m_eGenre != GENRE_AUCUN; }
  EGenre eGetGenre() const noexcept { return m_eGenre; }
  CInstanceClasse* pclGetInstance() const noexcept { return m_pclInstance; }
  CKLManipClass* pclGetManipulateur() const noexcept { return m_pclManipulateur; }
  CObjetStructureDynamique* pclGetStructure() const noexcept { return m_pclStructure; }
  CObjetDINO* pclGetObjetDINO() const noexcept { return m_pclObjetDINO; }
  void* pGetMemoire() const noexcept { return m_pMemoire; }
  CBaseTypeStructure* pclGetClasse() const noexcept { return m_pclClasse; }

  // The value object of a member of the designated structure or instance,
  // by name (through its class); null with the error of an unknown member.
  CGeneriqueObjet* pclGetMembre(const wchar_t* pszNom, CVM* pclVM, CXError* pclErreur);
  // The value object of a property or member of that name (one reference
  // for the caller): for a class instance a property of its class or of a
  // base first (an object whose reading and writing run the property's
  // accessors on the instance), then a member through the class; for a
  // structure its member. nIdObjet is the identity of the code that asks
  // (all bits set: none); the access rules of the class's elements are its
  // own. bErreur 0 leaves the error object untouched when nothing is
  // found. The machine, when given, is the one members are read for. Null
  // when none.
  // pclEntier4, when given: a member of a class instance that the search
  // finds (no property of that name before it) whose temporary variable
  // would push a 4- or 8-byte integer or an 8-byte real from the
  // instance's memory, without a critical section of its own, is pushed
  // there as that variable pushes it, without the variable (*pbEmpile set,
  // null returned).
  // pstEnPlace, when given with pclEntier4: set (bTrouve) when the member
  // pushed so lies at a place that depends on nothing but the name, the
  // classes' contents, the class held and the start node (no property,
  // association nor static member of that name on the way): its offset
  // from the instance's user area (pbyGetInstanceUtilisateur) and its type
  // word, which a read made again on a holder of the same class and node
  // may use without the search while the classes are unchanged.
  struct STMembreEnPlace {
    u32 nOffset = 0;
    u16 wType = 0;
    bool bTrouve = false;
  };
  CGeneriqueObjet* pclGetProprieteOuMembre(const CNomStandard& clNom, u64 nIdObjet, CXError* pclErreur,
                                           signed char bErreur, CVM* pclVM = nullptr, CSLevel* pclEntier4 = nullptr,
                                           bool* pbEmpile = nullptr, STMembreEnPlace* pstEnPlace = nullptr);
  // A member by name through the search order: a temporary variable over
  // it (one reference for the caller). A static member only when
  // bStatique (else 2417); a member reached through an association member
  // searched again in the associated instance; none: 2405 (class, member).
  CGeneriqueObjet* pclGetMembre(const CNomStandard& clNom, CXError* pclErreur, signed char bStatique,
                                CVM* pclVM = nullptr) {
    return __pclGetMembre(clNom, pclErreur, bStatique, pclVM, nullptr, nullptr);
  }
  // The property object of that name through the search order; null
  // inside the property's own accessor (nIdObjet is the identity of its
  // redefined accessor), and with 2422 (class, property) when none.
  // pbAucune, when given: set when no node's class has an element of that
  // name among its properties (the answer then depends on nothing but the
  // name, the classes and the start node).
  CGeneriqueObjet* pclConstruitPropriete(const CNomStandard& clNom, u64 nIdObjet, CXError* pclErreur,
                                         bool* pbAucune = nullptr);
  // The code of the method of that name for a call (the current node
  // moves to the node that holds it): a virtual method runs its most
  // derived redefinition unless bNonVirtuel. Null with 2404 (class,
  // method).
  CCodeInfo* pclPrepareAppelMethodeGenerique(const CNomStandard& clNom, signed char bNonVirtuel, CXError* pclErreur);

  // ---- The associated objects of a class instance (pushed on a slot).
  // Their number as a 32-bit integer (0 without).
  void EmpileObjetAssocieOccurrence(CSLevel* pclNiveau);
  // One of them by index (0-based): 2430 without any, 2304 out of range,
  // 2431 when it must be the only one and there are more.
  bool bEmpileObjetAssocie(int nIndice, ObjetAssocie::EUnicite eUnicite, CSLevel* pclNiveau, CXError* pclErreur);
  // A new dynamic array of class references holding them in order (each
  // with a reference of its own).
  void EmpileObjetAssocieTableau(CSLevel* pclNiveau, CVM* pclVM);

 private:
  // bLibereReferenceInstance for a holder that gives something back.
  bool __bLibereReferenceTenue(CVM* pclVM);
  // pclGetMembre by clNom's written form, as pclGetProprieteOuMembre
  // searches a member after the properties: a name made on the stack from
  // its written form (CNomStandardPile) is searched by its own standard
  // form, the one that search would map again from the written form.
  // pclClasse: the holder's class as a CKLClass (null when it is none);
  // pclErreur: where an error goes, none when none is wanted.
  CGeneriqueObjet* __pclGetMembreParNomEcrit(CKLClass* pclClasse, const CNomStandard& clNom, CVM* pclVM,
                                             CXError* pclErreur, CSLevel* pclEntier4, bool* pbEmpile,
                                             STMembreEnPlace* pstEnPlace = nullptr);
  // pclGetMembre, with pclEntier4, pbEmpile and pstEnPlace as
  // pclGetProprieteOuMembre's.
  CGeneriqueObjet* __pclGetMembre(const CNomStandard& clNom, CXError* pclErreur, signed char bStatique, CVM* pclVM,
                                  CSLevel* pclEntier4, bool* pbEmpile, STMembreEnPlace* pstEnPlace = nullptr);
  // pclGetMembre's road for a class that answers for its members itself
  // (none of its own nor bases), or none.
  CGeneriqueObjet* __pclGetMembreSansTableau(CKLClass* pclClasse, const wchar_t* pszNom, CVM* pclVM,
                                             CXError* pclErreur);
  // Designates nothing, releasing nothing.
  void __Oublie() noexcept {
    m_eGenre = GENRE_AUCUN;
    m_nReference = kREFERENCE_AUCUNE;
    m_pclInstance = nullptr;
    m_pclManipulateur = nullptr;
    m_pclStructure = nullptr;
    m_pclObjetDINO = nullptr;
    m_pMemoire = nullptr;
    m_pclClasse = nullptr;
    m_pclNoeudParcours = nullptr;
  }
  // The described class's search of pclPrepareAppelMethodeGenerique by
  // name, from node pclDepart; null when it finds no method.
  const CKLCommunClass::STInfoMethode* __pstChercheMethodeDecrite(const wchar_t* psz, CKLClass* pclReelle,
                                                                  CKLManipClass* pclDepart);
  EGenre m_eGenre = GENRE_AUCUN;
  int m_nReference = kREFERENCE_AUCUNE;
  CInstanceClasse* m_pclInstance = nullptr;
  CKLManipClass* m_pclManipulateur = nullptr;
  CObjetStructureDynamique* m_pclStructure = nullptr;
  CObjetDINO* m_pclObjetDINO = nullptr;  // one reference
  CKLManipClass* m_pclNoeudParcours = nullptr;  // the node whose bases are walked
  void* m_pMemoire = nullptr;
  CBaseTypeStructure* m_pclClasse = nullptr;
  CKLCommunClass* m_pclClasseParcours = nullptr;  // the level whose bases are walked
  int m_nBaseParcours = -1;                       // the base the holder is on
};

}  // namespace vj
