// CKLClass: a class or structure of the language at run time. Its
// description (CKLCommunClass) lays out the member memory; the class adds
// where it comes from (element, loader, library index entry), its static
// block and its initialisation and termination code, the creation of
// instances with their member memory, the root of its manipulator tree
// (CKLManipClass.h), the name caches of its lookups (CElementClasse.h), and
// the member-by-member operations that instances, structures and arrays
// use: initialise, end, copy, fill from values, convert to and from text.
//
// Memory of an instance (one block, CInstanceClasse.h):
//   header object | 24-byte header area | member memory (instance size) |
//   critical sections (one recursive mutex each, when the class counts
//   some; their offset rounded up to their alignment)
// The member memory holds the parts of the bases at their base offsets,
// then the class's own members at the member-area offset (the size of the
// base parts) plus each member's offset. A structure has no header: its
// member memory lies inside whatever holds it.
//
// The three name caches and the manipulator tree's slots are filled under
// the class's cache lock, taken only while several language threads run.
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "vm/classes/CInfoSerialisation.h"
#include "vm/classes/CKLCommunClass.h"
#include "vm/classes/CKLManipClass.h"
#include "vm/objects/CGeneriqueObjet.h"
#include "vm/types/CAttributCommun.h"
#include "vm/variables/CInfoEx.h"

namespace vj {

class CCodeInfo;
class CElementClasse;
class CElementExecution;
class CInfoEx;
class CVariable;
template <typename T>
class CXYString;
class CGestPOO;
class CVJLIndex;

class CCodeTraitement;
class CDumpBuffer;
class CDefinitionTypeClasse;
class ICDefinitionType;
class ISerialiseClasse;
class CSerialise;
class CInfoMembre;
class CDumpMemoire;
class IGestType;
class CGeneriqueAccesPropriete;
class CInstanceClasse;
class CKLClass;
class CContexteExecution;
class CSerialise;
class ISerialiseClasse;
class CNomStandard;
class CInfoVariable;
class CVM;
class CXError;
class ISourceAssociation;
struct STTabAny;

// One overload of a class method as its class record gives it (code
// identifier and kind; CInfoMethode's overload table).
using STSyntaxeMultiple = CTableauSyntaxeMultiple::STEntree;

// The bytes that round a size up to a multiple of 8, by the size modulo 8.
extern const u32 gnTabAlignement8[8];

// Holds a class's cache lock while several language threads run.
class CVerrouCacheClasse {
 public:
  explicit CVerrouCacheClasse(CKLClass& clClasse);
  ~CVerrouCacheClasse();
  CVerrouCacheClasse(const CVerrouCacheClasse&) = delete;
  CVerrouCacheClasse& operator=(const CVerrouCacheClasse&) = delete;

 private:
  std::recursive_mutex* m_pclMutex = nullptr;
};

// The options of a reference that receives a new instance, from the
// declaration's attributes: bit 1 from the start when the machine forces
// destructors of non-dynamic objects; kind 33 sets bit 3, 32 bit 2, 18 bit 1.
class CConstruitOptionInstance final : public CVisiteurAttributCommun {
 public:
  explicit CConstruitOptionInstance(bool bForceDestructeur) : m_nOptions(bForceDestructeur ? 0x2u : 0u) {}
  bool vbExecuteOperation(int nIndice, CAttributCommun* pcl) override;
  u32 nGetOptions() const noexcept { return m_nOptions; }

 private:
  u32 m_nOptions;
};

// The options of a reference that receives no instance yet: kind 33 sets
// bit 3, 32 bit 2, 6 bit 0 (dynamic).
class CConstruitOptionInstanceDynamique final : public CVisiteurAttributCommun {
 public:
  bool vbExecuteOperation(int nIndice, CAttributCommun* pcl) override;
  u32 nGetOptions() const noexcept { return m_nOptions; }

 private:
  u32 m_nOptions = 0;
};

class CKLClass : public CKLCommunClass, public CInfoSerialisation {
 public:
  // Release flags of s_bLibereInstance.
  static constexpr int kLIBERE_TOTAL_SEUL = 1;  // only the total count
  // An explicit release (the language's free): the instance ends for the
  // language at once, whatever other references remain; they only keep
  // its block.
  static constexpr int kLIBERE_FORCE = static_cast<int>(0x80000000u);

  CKLClass() : m_clManipulateur(this) {}
  ~CKLClass() override;

  // The root of the manipulator tree (instances of exactly this class).
  CKLManipClass* pclGetManipulateur() noexcept { return &m_clManipulateur; }
  // Prepares the root (offsets 0, the class's instance header size).
  void InitManipClass();
  std::recursive_mutex& mtxCache() noexcept { return m_mtxCache; }

  // ---- Where the class comes from, its start and its end
  // (CKLClassChargement.cpp). The class loader gives a new class the loader
  // of the execution context that holds its element, the element, its
  // library index entry and its instance header size (24 for a class, 0
  // for a structure).
  void InitChargement(CGestPOO* pclGestPOO, CElementExecution* pclElement, CVJLIndex* pclIndex, u32 nTailleEntete);
  CGestPOO* pclGetGestPOO() const noexcept { return m_pclGestPOO; }
  CElementExecution* pclGetElement() const noexcept { return m_pclElement; }
  CVJLIndex* pclGetIndex() const noexcept { return m_pclIndex; }
  u32 nGetTailleEntete() const noexcept { return m_nTailleEntete; }
  // Reads the description, then prepares the root handle (offsets 0, the
  // instance header size).
  bool vbLoad(CVJBufferMark& buffer, unsigned int nOptions, IGestType* piGestType) override;
  // A class writes nothing in a type element (structures do).
  void vSave(CVJBufferMark&, unsigned int, IGestType*) const override {}
  bool vbTypeEtendu(unsigned short, unsigned int) const override { return false; }
  // Class initialisation, once: a class asked again while its own
  // initialisation runs answers true (warning 6004 with its name when the
  // machine reports anomalies); with dependency ordering (its context's,
  // on by default) the bases are initialised first; then the static part
  // is set up, the class enters its loader's initialised classes (front)
  // and its initialisation code runs. False with the machine's error.
  bool bExecuteInitClass(CVM* pclVM);
  // Class termination, once: its termination code, then the end of the
  // static part on success. The result is the code's.
  bool bExecuteTermClass(CVM* pclVM);
  bool bInitialisee() const noexcept { return m_bInitialisee; }
  bool bTerminee() const noexcept { return m_bTerminee; }
  // The static block: allocated zero-filled (the description's static
  // size), each static member initialised by its type; ended by type and
  // freed. False (7913 with the member and the class in front of the
  // machine's error) when a member cannot be initialised.
  virtual bool bInitStatique(CVM* pclVM);
  virtual bool bTermStatique(CVM* pclVM);
  // Frees the static block (no code of the application runs).
  void TermineClasse();
  unsigned char* pbyGetMemoireStatique() const noexcept { return m_pbyStatique; }
  // Runs one treatment of the class's own code (0x20000 initialisation,
  // 0x20002 termination) on the machine, calling object cleared; true when
  // there is no code or no machine.
  virtual bool vbExecuteCodeClasse(u32 nTraitement, CVM* pclVM);
  // The class's serialisation-name attribute when it holds a text, else its
  // name as declared.
  const wchar_t* pszGetNomSerialisation() const { return pszNomSerialisation(m_clAttributs, m_clNom); }
  // The full name, built on the first request and kept: the logical full
  // name of the component context that declares the class, ".", the class
  // name; the class name alone outside a component.
  const wchar_t* pszGetNomComplet();
  // Whether the context that declares the class orders class
  // initialisation by dependency (on without a context).
  bool bDependanceInitialisation() const;
  // The instances of the class in the global list (changed with it, under
  // its lock when several threads run).
  i32 nGetNbInstance() const noexcept { return m_nNbInstance; }
  i32& _nNbInstance() noexcept { return m_nNbInstance; }

  // ---- Member memory (CKLClassMembres.cpp). pbyMembres is always the
  // start of the member memory (bases' parts first).
  // Initialises the member memory: each base's part at its base offset
  // (bases first), then each own non-static member by type; query and
  // connection members (20, 70, 134) are named pszNom "#" member. The
  // first failure stops with false.
  virtual bool __bInitMemory(unsigned char* pbyMembres, const wchar_t* pszNom, ISourceAssociation* piSource,
                             int nOption, CVM* pclVM, CXError* pclErreur);
  // Ends what the member memory holds: bases first, then own members.
  void __TermMemory(unsigned char* pbyMembres, ISourceAssociation* piSource, CVM* pclVM);
  // Structure memory: the header size becomes 0; no association source,
  // allocation argument 1.
  virtual bool bInitStructure(void* pMemoire, const wchar_t* pszNom, CVM* pclVM, CXError* pclErreur);
  virtual void TermStructure(void* pMemoire, CVM* pclVM);
  // Member-by-member copy (bases first; static members never), references
  // taken as each member's type says. The first failure stops with false.
  virtual bool __bCopieMemoireInstance(unsigned char* pbyDestination, unsigned char* pbySource,
                                       ISourceAssociation* piSource, CVM* pclVM, CXError* pclErreur);
  // A list of values into the class's own members by position (for as
  // many as both have; a static member's position skips its value), each
  // through a temporary variable; the first failing assignment stops.
  virtual bool __bCopieValeur(unsigned char* pbyMemoire, const STTabAny& tabValeurs, CInstanceClasse* pclInstance,
                              CVM* pclVM, CXError* pclErreur);
  // The first step of a property path for a named property or member of
  // the class (count 1 for the caller); null with the error filled. A
  // class of the language answers its member (the reflection home builds
  // the others).
  virtual CGeneriqueAccesPropriete* pclConstruitPropriete(const CNomStandard& clNom, EOperateurPropriete eOperateur,
                                                          CVM* pclVM, CXError* pclErreur);
  // The value object of a named member of the members at pbyMembres (one
  // reference for the caller: a temporary variable over the member); null
  // with user error 2405 for an unknown member.
  virtual CGeneriqueObjet* pclGetMembre(unsigned char* pbyMembres, const wchar_t* pszNom, CVM* pclVM,
                                        CXError* pclErreur);
  // A variable view over a static member (the static block at nOffset,
  // the class's static critical section nSection, none for -1); null when
  // the class has no static block. The caller owns the reference.
  CVariable* pclGetObjetMembreStatique(u32 nOffset, i32 nSection, const CTypeCommun& clType,
                                       const CListeAttributCommun* pclAttributs);
  // The same by name, searched in the class and its bases.
  CGeneriqueObjet* vpclGetMembreStatique(const CNomStandard& clNom, CVM* pclVM, CXError* pclErreur) override;
  // The instance critical section of that index, or null.
  static CInfoEx* s_pclGetSectionInstance(CInstanceClasse* pclInstance, i32 nIndice);
  // The options of CMemoireKL::bInitElement for a member of that type word
  // (null flag off): the dynamic and associative arrays are allocated now
  // from their description, a container by its type; any other type takes
  // the allocation argument given.
  static int s_nOptionInitElement(u16 wType, int nOption);
  // Size of the block of an instance after the header object: the 24-byte
  // area, the member memory, and with critical sections the rounding to 8
  // and their mutexes.
  std::size_t nGetTailleAllocation() const;
  // Offset of the first instance critical section from the user memory
  // (the header area's start).
  std::size_t nGetOffsetSections() const;

  // ---- Lookups by name with caches (CKLClassRecherche.cpp). The element
  // answered stays owned by the class (no reference for the caller).
  CElementClasse* pclChercheMembre(const CNomStandard& clNom);
  CElementClasse* pclCherchePropriete(const CNomStandard& clNom);
  CElementClasse* pclChercheMethode(const CNomStandard& clNom);
  // The offset of a base's part within this class's member memory (this
  // class: its member-area offset). False, 0, when not a base.
  bool __bGetOffsetBaseClass(const CKLClass* pclBase, u32& nOffset) const;
  // The destructor's execution information, kept once found; null when
  // the class declares none.
  CCodeInfo* pclGetInfoDestructorExec();
  // The interpreter's generic call: the method of that name found by
  // pclChercheMethode.
  const STInfoMethode* _pclGetInfoMethode(const wchar_t* pszNom) const override;
  // The generic call's answers for an instance of this class, by the name
  // as the calling code spells it and the two pointers the search starts
  // from (the holder's start node and class), so that a call made again
  // builds no standard name and searches nothing. The answers are the
  // class's cached elements', which live as long as it; null when none is
  // kept. A few are kept, the oldest replaced.
  const STInfoMethode* pstGetMethodeParNom(const wchar_t* pszNom, const void* pDepart, const void* pTenue);
  void GardeMethodeParNom(const wchar_t* pszNom, const void* pDepart, const void* pTenue, const STInfoMethode* pst);
  // Answers of s_eVerifieCopieInstanceClasse.
  enum ECopieInstance : int { COPIE_FAITE = 0, COPIE_INCOMPATIBLE = 1, COPIE_ECHEC = 2 };
  // A checked copy of a class instance into another: the part of the
  // declared class when both designations are of one class (the same
  // object, or the same name ignoring case and accents from the same
  // physical library file), else the whole
  // instance when both instances are of one class; otherwise nothing is
  // copied (1): pszIncompatible, when given, receives the source's class
  // name and no error is set, else the error gets 2406 (source class,
  // destination class).
  static int s_eVerifieCopieInstanceClasse(CInstanceClasse* pclDestination, CKLManipClass* pclManipDestination,
                                           CInstanceClasse* pclSource, CKLManipClass* pclManipSource, CVM* pclVM,
                                           CXError* pclErreur, const wchar_t** pszIncompatible);
  // Copies one instance into another: members, then extensions.
  // With nodes, from each instance's part of the node's class; without,
  // the whole member memory. The same instance: nothing to do. A class
  // with attribute kind 4 copies the instance extensions first.
  virtual bool bCopieInstanceClasse(CInstanceClasse* pclDestination, CKLManipClass* pclManipDestination,
                                    CInstanceClasse* pclSource, CKLManipClass* pclManipSource, CVM* pclVM,
                                    CXError* pclErreur);
  // The language's end of an instance whose language count reached 0 (between
  // AvantDestructeur and ApresDestructeur, which the releases run): the
  // destructor code, then the end of the member memory with the instance as
  // association source, then its critical sections. The result is the
  // destructor code's (false with the machine's error); the rest runs
  // whatever it answers.
  virtual bool vbTermineInstance(CInstanceClasse* pclInstance, CVM* pclVM);
  // Declares the members at pbyMembres (an instance's member area or a
  // structure held in place) to a memory dump: the bases' parts first (each
  // at its part offset, recursively), then each instance member's memory
  // (its type, its name), each used by the owner's block.
  virtual void DumpMemoireMembre(CDumpMemoire& clDump, const unsigned char* pbyMembres, const void* pProprietaire);
  // Writes the members at pbyMembres (an instance's member area or a
  // structure held in place) into a debugger dump, as one section:
  //   string  the class name
  //   u32     the number of direct bases
  //   per base, a section: string the base's name, then the base's own
  //           walk from its base count on (over the base part, at the
  //           base entry's offset)
  //   per member that takes part (the instance members; static ones do
  //           not), a section: string its standard name, then its value
  //           record (CMemoireKL::eSauveDumpDebogageValeur with its type;
  //           the class's own part follows its bases)
  //   an empty section (the end of the class)
  // 0, or the first nonzero result of a value record (the walk stops
  // there; the sections opened are closed).
  virtual int veSauveDumpDebogageMembre(CDumpBuffer& clBuffer, const unsigned char* pbyMembres,
                                        IGestType* piGestType);
  // The instance record of a debugger dump (the walk above, no type
  // manager).
  int eSauveDumpDebogageMembre(CDumpBuffer& clBuffer, const unsigned char* pbyMembres) {
    return veSauveDumpDebogageMembre(clBuffer, pbyMembres, nullptr);
  }

  // The project execution context whose code declares the class (null when
  // not known); reflection refuses classes of another context.
  virtual CContexteExecution* vpclGetContexteExecution() const;
  // A treatment of the class's code by its identifier and kind (a
  // property's getter or setter); null when the class has none.
  virtual CCodeTraitement* vpclGetTraitement(u32 nIdTraitement, u32 nGenre);
  // What the destructors of an instance walk (the machine's
  // CVM::bAppelDestructeur): the destructor treatment of this class level
  // (none: the walk ends at this level), its direct base classes in
  // declaration order, and the end of the members this level declares
  // (false when one cannot be ended). A class without them has no
  // destructor.
  virtual CCodeInfo* vpclGetInfoDestructeur() const {
    return const_cast<CKLClass*>(this)->pclGetInfoDestructorExec();
  }
  // The direct bases, in declaration order (those of the class's table
  // that are classes of the language).
  virtual int vnGetNbClasseBase() const { return nGetNbBase(); }
  virtual CKLClass* vpclGetClasseBase(int i) const;
  // What the constructors of an instance run (CVM::__bAppelConstructeur):
  // the description of this class level's constructor, asked of the
  // class's execution context (else the machine's) by the constructor's
  // code identifier and kind. nSyntaxe all ones gives the description
  // whose overload the stacked parameters choose (the constructor's
  // overload table copied into it); another value gives that syntax of
  // the chain (none past its end). The last answer is kept; a class
  // without a constructor description gives null.
  CCodeInfo* pclGetInfoConstructorExecMulti(unsigned int nSyntaxe, CVM* pclVM);
  // The class-typed members (37) this class level declares let go of
  // their instances (each reference cleared, then released with its own
  // options); the first failure stops with false.
  virtual bool vbDetruireMembre(CInstanceClasse* pclInstance, CVM* pclVM);
  bool bDetruireMembre(CInstanceClasse* pclInstance, CVM* pclVM) { return vbDetruireMembre(pclInstance, pclVM); }
  // ---- Text conversion of members (CKLClassTexte.cpp): the class's own
  // members only, in declaration order, static ones skipped; pbyMembres is
  // the start of the class's own member area (each member at its stored
  // offset).
  // Appends the members' texts to clTexte, each after the separator
  // unless it stands at position 0 of the member list. A member whose type
  // has no text form fails with 2336 (location 82) when machine and error
  // are given.
  bool bConvertitMembresClasseEnChaine(const unsigned char* pbyMembres, CXYString<wchar_t>& clTexte,
                                       const wchar_t* pszSeparateur, CVM* pclVM, CXError* pclErreur);
  // A line cut at the separator into the members (at most nNbChamp fields,
  // -1 all); a line with fewer fields leaves the other members unchanged;
  // a field that cannot be assigned does not stop the conversion; a
  // member whose type has no text form fails with 2336 (location 83).
  virtual bool bConvertitChaineEnMembresClasse(unsigned char* pbyMembres, const wchar_t* pszLigne,
                                               const wchar_t* pszSeparateur, int nNbChamp, CVM* pclVM,
                                               CXError* pclErreur);
  // A new instance of the class (one reference, members initialised under
  // the name given, in the global list of instances); null with the error
  // filled. nOption 1: made for the machine's code.
  CInstanceClasse* pclInitInstance(int nOption, const wchar_t* pszNom, CVM* pclVM, CXError* pclErreur);
  // Whether every member of the class is of a simple type (a composite
  // variable of the class can then be assigned as bytes).
  // Simple: codes 1 to 12, 14, 15, 17, 21 to 27, 81, 128, 129; 16, 19,
  // 28 of a fixed size; a structure that is simple; an array judged by its
  // element type. A decimal is not simple.
  virtual bool bVariableComposeeTypeSimple() const;

  // Releases one reference of an instance: with kLIBERE_TOTAL_SEUL only the
  // total count (a weak reference); otherwise both, and when the language
  // count reaches 0 the instance is ended for the language (flag 1, threads
  // and associated objects released, vbTermineInstance, flag 2). With
  // kLIBERE_FORCE an instance not yet ended is ended now, whatever the
  // counts. The block goes with the last total reference. The result is
  // the destructor's when one ran, else true (also for a null instance).
  static bool s_bLibereInstance(CInstanceClasse* pclInstance, int nFlags, CVM* pclVM);
  // Options of a reference on an instance.
  static constexpr unsigned int kREFERENCE_DYNAMIQUE = 0x1;     // holds the total count only
  static constexpr unsigned int kREFERENCE_PROPRIETAIRE = 0x2;  // its release ends the instance
  static constexpr unsigned int kREFERENCE_ASSOCIEE_OBJET = 0x4;  // associated with its holder object
  static constexpr unsigned int kREFERENCE_ASSOCIEE_IHM = 0x8;    // associated with an interface element
  // One reference of a holder lets go (CKLClassLiberation.cpp): the
  // association with the holder (option bit 2, else bit 3) is undone;
  // unless dynamic, the language count drops, and at 0 (or for an owning
  // reference) an instance not yet ended is ended; then the total count
  // drops (the block goes at 0). The result is the destructor's when one
  // ran, else true (also for a null instance).
  static bool s_bLibereReferenceInstance(CInstanceClasse* pclInstance, unsigned int nOptions,
                                         ISourceAssociation* piSource, CVM* pclVM);

  // Casts an instance (used through a manipulator) to a class of its
  // hierarchy: the instance itself, used through the target's manipulator.
  // False, the outputs null, when the instance's class is neither the
  // target nor derived from it (or an argument is missing).
  static bool s_bCaste(CInstanceClasse* pclInstance, CKLManipClass* pclManipulateur, CKLClass* pclCible,
                       CInstanceClasse*& pclResultat, CKLManipClass*& pclManipResultat);

  // ---- Members and references of instances held in memory
  // (CKLClassReference.cpp).
  // The value object of a named member of an instance, as the class of its
  // manipulator sees it (one reference for the caller). Null with the
  // error: an instance that is not usable (named by pclInfo), or user
  // error 2405 for an unknown member.
  static CGeneriqueObjet* s_pclCreeSousElementNomme(CInstanceClasse* pclInstance, CKLManipClass* pclManipulateur,
                                                    const CNomStandard& clNom, CVM* pclVM, CXError* pclErreur,
                                                    const CInfoVariable* pclInfo);
  // The value object of a named member of a composed variable of the
  // class pclDescription whose members lie at pbyMemoire; null when there
  // is none (with bErreur, user error 2405 naming the member and the
  // class).
  static CGeneriqueObjet* pclGetMembreVariableComposee(CKLClass* pclDescription, unsigned char* pbyMemoire,
                                                       int nReserve, const wchar_t* pszNom, int bErreur,
                                                       CVM* pclVM, CXError* pclErreur);
  // Object-pointer memory without a declared class (0x4025) takes a
  // reference on the instance (null: none) through its manipulator; the
  // instance it referred to before loses one. Always true.
  static bool s_bReferenceInstanceSansType(unsigned char* pbyMemoire, CInstanceClasse* pclInstance,
                                           CKLManipClass* pclManipulateur, CVM* pclVM);
  // Clears the instance and manipulator words of class memory (no
  // reference given back).
  static void s_ReferenceDirectNull(unsigned char* pbyMemoire);
  // ---- References in typed memory (CKLClassReferenceInstance.cpp): the
  // instance, the node of the declared class, a 32-bit options word.
  static u32 s_nGetOptionsReference(const unsigned char* pbyReference);
  static void s_SetOptionsReference(unsigned char* pbyReference, u32 nOptions);
  // Prepares a reference that receives no instance yet: its options from
  // the attributes; instance and node untouched.
  static void s_InitialiseReference(unsigned char* pbyReference, const CListeAttributCommun* pclAttributs);
  // A new instance of this class into the reference (options from the
  // attributes, the constructor run when asked, the association the
  // options say); false with the error filled.
  bool bInitialiseInstance(unsigned char* pbyReference, signed char bConstructeur, const wchar_t* pszNom,
                           const CListeAttributCommun* pclAttributs, ISourceAssociation* piSource, CVM* pclVM,
                           CXError* pclErreur);
  // Stores instance and node as given (no count), associating as the
  // options say when the instance is not null.
  static bool s_bReferenceDirectInstance(unsigned char* pbyReference, ISourceAssociation* piSource,
                                         CInstanceClasse* pclInstance, CKLManipClass* pclManipulateur,
                                         CXError* pclErreur);
  // Replaces the reference with a class check against the declared class:
  // a reference that owns its object takes only null or an invalid
  // instance (its own instance destroyed at once), else 2426; an instance
  // that is not of the declared class leaves an invalid placeholder whose
  // error (2406 with its class, 6691 with the line and label of the
  // current frame in front) is reported when the reference is used.
  static bool s_bReferenceInstanceAvecType(unsigned char* pbyReference, CKLClass* pclDeclaree,
                                           ISourceAssociation* piSource, CInstanceClasse* pclInstance,
                                           CKLManipClass* pclManipulateur, CVM* pclVM, CXError* pclErreur);
  // The invalid placeholder: a header without class (state bit 2, counts
  // 1) holding its error.
  static CInstanceClasse* s_pclCreeInstanceInvalide(const wchar_t* pszClasse, CVM* pclVM);
  // ---- Object mapping (CKLClassMapping.cpp). Attribute kinds: 14 the
  // mapped name (on the class: its data file), 35 the unique key, 41 the
  // name used against some component classes.
  static constexpr int kATTRIBUT_MAPPING = 14;
  static constexpr int kATTRIBUT_CLE_UNIQUE = 35;
  static constexpr int kATTRIBUT_MAPPING_DINO = 41;
  // The data file the class maps to: its own kind-14 text, else the first
  // answer of its bases in order; null when none. Kept once found.
  const wchar_t* pszGetFichierMapping();
  // The unique key: the kind-14 text (else the name) of the first
  // non-static member that carries kind 35, else the first answer of the
  // bases; null when none. Kept once found.
  const wchar_t* pszGetCleUniqueMapping();
  // Whether a non-static member of the class or of a base carries kind 14.
  bool __bPossedeMapping() const;
  // Declares the class's mapping (its data file and unique key) as the
  // answers found.
  void SetMapping(const wchar_t* pszFichier, const wchar_t* pszCleUnique);
  // ---- Serialisation walks (CKLClassSerialise.cpp; the hooks in
  // vm/serialise/CSerialise.h). An instance: vbAvantSerialiseInstance (false
  // abandons it), its level (bSerialiseRec), vApresSerialiseInstance. A
  // level: vbAvantSerialiseHeritage, vbSerialiseClasseBase per direct base
  // (the base part's memory; the format recurses), vbAvantSerialiseMembre,
  // vbSerialiseMembre per member taking part under the mode,
  // vApresSerialiseClasse. Any false answer stops with false.
  bool bFonctionSerialise(ISerialiseClasse* piSerialise, const unsigned char* pbyMembres, unsigned int nMode);
  bool bSerialiseRec(ISerialiseClasse* piSerialise, const unsigned char* pby, unsigned int nMode);
  // Reading: vbAvantDeserialiseClasse, vbDeserialiseClasseBase per base,
  // vbAvantDeserialiseMembre, vbDeserialiseMembre per member taking part
  // with mode 0; false at the first false answer.
  bool bFonctionDeserialise(CSerialise* pclSerialise, unsigned char* pbyMembres, ISourceAssociation* piSource);
  bool bDeserialiseRec(CSerialise* pclSerialise, unsigned char* pby, ISourceAssociation* piSource);

  // ---- Reflection (CKLClassDescription.cpp).
  // The class's type definition as reflection lists it, made on the first
  // request and kept by the class (CDefinitionTypeClasse.h).
  CDefinitionTypeClasse* pclGetDefinitionType();
  // Fills a type definition with the class's members, properties, methods
  // and bases (the definition of this class: __RemplitDescriptionRec with
  // the class as root, its instance header size as memory offset, 0 and not
  // inherited).
  void __vRemplitDescription(ICDefinitionType& clDefinition);
  // One level of that walk: the class's own members (static ones only when
  // not inherited; a name met again is listed masked), properties and
  // methods (the first description of a name wins; constructors and
  // destructors are not listed), then its bases, each filled in turn with
  // the offsets of its entry added and marked inherited; at the top level
  // each base's definition object is added as a base.
  static void __RemplitDescriptionRec(CKLClass* pclClasse, CKLClass* pclRacine, ICDefinitionType& clDefinition,
                                      u32 nOffsetMemoire, i32 nOffsetSection, bool bHerite);

  // ---- Readers' member lookup and dumps (CKLClassSerialise.cpp).
  // The member a serialised name designates: the class's own members by
  // their serialisation name in standard form, then each base in order;
  // nOffset receives where the member's class part starts (the class's
  // member-area offset, plus the base entry's part offset for a base's
  // member). Null when none.
  CInfoMembre* pclGetMembreDeserialisation(const CNomStandard& clNom, u32& nOffset) const;
  // The class's static record of a debugger dump (its static members, a
  // count reserved then filled); 0 or the failing status.
  int eSauveDumpDebogageClasse(CDumpBuffer& clBuffer);
  // Declares the static block to a memory dump: one zone (kind 27) for the
  // class object, named after the class, used by the execution context,
  // and each static member's memory used by that zone. Nothing without a
  // static block.
  void DumpMemoireMembreStatique(CDumpMemoire& clDump, CContexteExecution* pclContexte);

 private:
  struct SDefinitionLibere {
    void operator()(CDefinitionTypeClasse* p) const noexcept;
  };
  std::mutex m_mtxDefinition;
  std::unique_ptr<CDefinitionTypeClasse, SDefinitionLibere> m_pclDefinition;  // made on first request

  std::mutex m_mtxMapping;
  CTString m_clFichierMapping;  // the answers found
  CTString m_clCleUniqueMapping;
  bool m_bFichierMapping = false;
  bool m_bCleUniqueMapping = false;

  friend struct CAccesCacheClasse;
  void __LibereCaches();

  CKLManipClass m_clManipulateur;
  std::recursive_mutex m_mtxCache;  // the name caches and the tree's slots
  std::unordered_map<std::wstring, CElementClasse*> m_tabCacheMembre;  // by standard name; one reference each
  std::unordered_map<std::wstring, CElementClasse*> m_tabCachePropriete;
  std::unordered_map<std::wstring, CElementClasse*> m_tabCacheMethode;
  struct STMethodeParNom {
    std::wstring sNom;  // as spelled by the caller
    const void* pDepart = nullptr;
    const void* pTenue = nullptr;
    const STInfoMethode* pst = nullptr;
  };
  static constexpr std::size_t kNB_METHODE_PAR_NOM = 8;
  std::vector<STMethodeParNom> m_tabMethodeParNom;  // under m_mtxCache
  std::size_t m_nMethodeParNomSuivante = 0;         // the entry replaced next once full
  CCodeInfo* m_pclInfoDestructeur = nullptr;
  std::once_flag m_clNomCompletConstruit;
  CTString m_clNomComplet;  // built once (pszGetNomComplet)
  i32 m_nNbInstance = 0;
  CGestPOO* m_pclGestPOO = nullptr;          // not owned
  CElementExecution* m_pclElement = nullptr;  // not owned
  CVJLIndex* m_pclIndex = nullptr;            // not owned
  u32 m_nTailleEntete = 24;
  bool m_bInitialisee = false;
  bool m_bEnInitialisation = false;
  bool m_bTerminee = false;
  unsigned char* m_pbyStatique = nullptr;  // owned (free)
  std::vector<std::unique_ptr<CInfoEx>> m_tabSectionStatique;  // the static critical sections
  // The constructor's last answer and the syntax it was made for.
  std::mutex m_mtxConstructeur;
  CCodeInfo* m_pclInfoConstructeur = nullptr;
  unsigned int m_nSyntaxeConstructeur = 0;
};

}  // namespace vj
