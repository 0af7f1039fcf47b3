// CKLClass: a class or structure of the language, as the value model uses it
// until the classes' own home lands: its size, its instance count, its own
// class manipulator, and the member operations that instances and
// structures delegate to it (initialise, end, copy member by member, fill
// from a list of values, the access to a property or member, the copy of a
// whole instance, the end of an instance for the language and the
// declaration of its members to a memory dump).
//
// The member operations are the classes' own: they stay abstract here, and
// the tests give a class with members of their own. What follows only from
// the instance header (the release of an instance's references) is written
// here once.
//
// CKLManipClass: the handle through which an instance is used as an
// instance of one class; every class has its own (pclGetManipulateur).
#pragma once

#include <mutex>
#include <string>

#include "vm/classes/CInfoSerialisation.h"
#include "vm/classes/CKLCommunClass.h"
#include "vm/objects/CGeneriqueObjet.h"

namespace vj {

class CCodeInfo;
class CElementExecution;
class CGestPOO;
class CVJLIndex;

class CCodeTraitement;
class CDumpBuffer;
class CDumpMemoire;
class IGestType;
class CGeneriqueAccesPropriete;
class CInstanceClasse;
class CKLClass;
class CContexteExecution;
class CNomStandard;
class CInfoVariable;
class CVM;
class CXError;
class ISourceAssociation;
struct STTabAny;

// One overload of a class method as its class record gives it (code
// identifier and kind; CInfoMethode's overload table).
using STSyntaxeMultiple = CTableauSyntaxeMultiple::STEntree;

class CKLManipClass {
 public:
  explicit CKLManipClass(CKLClass* pclClasse) noexcept : m_pclClasse(pclClasse) {}
  CKLManipClass(const CKLManipClass&) = delete;
  CKLManipClass& operator=(const CKLManipClass&) = delete;
  CKLClass* pclGetClasse() const noexcept { return m_pclClasse; }

  // Prepares the handle for instances of pclClasse whose members start
  // nOffset bytes (nOffsetSection critical sections) into the part it
  // addresses, after an instance header area of nTailleEntete bytes. The
  // class loader prepares each class's root handle before any class
  // initialisation code of the batch runs.
  void InitManipClassRec(CKLClass* pclClasse, u32 nOffset, i32 nOffsetSection, u32 nTailleEntete) noexcept;
  // Whether InitManipClassRec has run (a new class's root handle is empty).
  bool bPrepare() const noexcept { return m_bPrepare; }
  u32 nGetOffset() const noexcept { return m_nOffset; }
  i32 nGetOffsetSection() const noexcept { return m_nOffsetSection; }
  u32 nGetTailleEntete() const noexcept { return m_nTailleEntete; }

 private:
  CKLClass* m_pclClasse;
  u32 m_nOffset = 0;
  i32 m_nOffsetSection = 0;
  u32 m_nTailleEntete = 0;
  bool m_bPrepare = false;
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

  CKLManipClass* pclGetManipulateur() noexcept { return &m_clManipulateur; }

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
  void TermineClasseStatique();
  unsigned char* pbyGetMemoireStatique() const noexcept { return m_pbyStatique; }
  // Runs one treatment of the class's own code (0x20000 initialisation,
  // 0x20002 termination) on the machine, calling object cleared; true when
  // there is no code or no machine.
  virtual bool vbExecuteCodeClasse(u32 nTraitement, CVM* pclVM);
  // The class's serialisation-name attribute when it holds a text, else its
  // name as declared.
  const wchar_t* pszGetNomSerialisation() const { return pszNomSerialisation(m_clAttributs, m_clNom); }
  // The instances of the class in the global list (changed with it, under
  // its lock when several threads run).
  i32 nGetNbInstance() const noexcept { return m_nNbInstance; }
  i32& _nNbInstance() noexcept { return m_nNbInstance; }

  // ---- Members of an inline structure or of an instance's member area.
  // Default values by type / the end of what the members hold.
  virtual bool bInitStructure(void* pMemoire, const wchar_t* pszNom, CVM* pclVM, CXError* pclErreur) = 0;
  virtual void TermStructure(void* pMemoire, CVM* pclVM) = 0;
  // Member-by-member copy (references taken as each member's type says).
  virtual bool __bCopieMemoireInstance(unsigned char* pbyDestination, unsigned char* pbySource,
                                       ISourceAssociation* piSource, CVM* pclVM, CXError* pclErreur) = 0;
  // A list of values into the members in declaration order.
  virtual bool __bCopieValeur(unsigned char* pbyMemoire, const STTabAny& tabValeurs, CInstanceClasse* pclInstance,
                              CVM* pclVM, CXError* pclErreur) = 0;
  // The first step of a property path for a named property or member of
  // the class (count 1 for the caller); null with the error filled.
  virtual CGeneriqueAccesPropriete* pclConstruitPropriete(const CNomStandard& clNom, EOperateurPropriete eOperateur,
                                                          CVM* pclVM, CXError* pclErreur) = 0;
  // The value object of a named member of the members at pbyMembres (one
  // reference for the caller); null with the error of an unknown member.
  virtual CGeneriqueObjet* pclGetMembre(unsigned char* pbyMembres, const wchar_t* pszNom, CVM* pclVM,
                                        CXError* pclErreur) = 0;
  // Answers of s_eVerifieCopieInstanceClasse.
  enum ECopieInstance : int { COPIE_FAITE = 0, COPIE_INCOMPATIBLE = 1, COPIE_ECHEC = 2 };
  // A checked copy of a class instance into another: the part of the
  // declared class when both designations are of one class (the same
  // object, or the same name ignoring case and accents), else the whole
  // instance when both instances are of one class; otherwise nothing is
  // copied (1): pszIncompatible, when given, receives the source's class
  // name and no error is set, else the error gets 2406 (source class,
  // destination class).
  static int s_eVerifieCopieInstanceClasse(CInstanceClasse* pclDestination, CKLManipClass* pclManipDestination,
                                           CInstanceClasse* pclSource, CKLManipClass* pclManipSource, CVM* pclVM,
                                           CXError* pclErreur, const wchar_t** pszIncompatible);
  // Copies one instance into another: members, then extensions.
  virtual bool bCopieInstanceClasse(CInstanceClasse* pclDestination, CKLManipClass* pclManipDestination,
                                    CInstanceClasse* pclSource, CKLManipClass* pclManipSource, CVM* pclVM,
                                    CXError* pclErreur) = 0;
  // The language's end of an instance whose language count reached 0: its
  // destructor and the end of its members (between AvantDestructeur and
  // ApresDestructeur, which s_bLibereInstance runs).
  virtual void vTermineInstance(CInstanceClasse* pclInstance, CVM* pclVM) = 0;
  // Declares the members of an instance to a memory dump (after the
  // instance's own block).
  virtual void DumpMemoireMembre(CDumpMemoire& clDump, const unsigned char* pbyMembres) = 0;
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

  // The project execution context whose code declares the class (null when
  // not known); reflection refuses classes of another context.
  virtual CContexteExecution* vpclGetContexteExecution() const { return nullptr; }
  // A treatment of the class's code by its identifier and kind (a
  // property's getter or setter); null when the class has none.
  virtual CCodeTraitement* vpclGetTraitement(u32 nIdTraitement, u32 nGenre);
  // What the destructors of an instance walk (the machine's
  // CVM::bAppelDestructeur): the destructor treatment of this class level
  // (none: the walk ends at this level), its direct base classes in
  // declaration order, and the end of the members this level declares
  // (false when one cannot be ended). A class without them has no
  // destructor.
  virtual CCodeInfo* vpclGetInfoDestructeur() const { return nullptr; }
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
  virtual bool vbDetruireMembre(CInstanceClasse* /*pclInstance*/, CVM* /*pclVM*/) { return true; }
  // The members this class level declares destroyed in an instance (what
  // the destructor walk runs at each level); false when one cannot be.
  bool bDetruireMembre(CInstanceClasse* pclInstance, CVM* pclVM) { return vbDetruireMembre(pclInstance, pclVM); }
  // A text line cut at the separator into the class's instance members in
  // declaration order (bases first), each field assigned through a
  // temporary variable; a line with fewer fields leaves the other members
  // as they are. False when a field cannot be assigned.
  virtual bool bConvertitChaineEnMembresClasse(unsigned char* pbyMembres, const wchar_t* pszLigne,
                                               const wchar_t* pszSeparateur, CVM* pclVM, CXError* pclErreur);
  // A new instance of the class (one reference, members initialised under
  // the name given, in the global list of instances); null with the error
  // filled. nOption 1: made for the machine's code.
  CInstanceClasse* pclInitInstance(int nOption, const wchar_t* pszNom, CVM* pclVM, CXError* pclErreur);
  // Whether every member of the class is of a simple type (a composite
  // variable of the class can then be assigned as bytes).
  virtual bool bVariableComposeeTypeSimple() const = 0;

  // Releases one reference of an instance: with kLIBERE_TOTAL_SEUL only the
  // total count (a weak reference); otherwise both, and when the language
  // count reaches 0 the instance is ended for the language (flag 1, threads
  // and associated objects released, vTermineInstance, flag 2). The block
  // goes with the last total reference. False for a null instance.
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
  // drops (the block goes at 0). True (also for a null instance).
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

 private:
  std::mutex m_mtxMapping;
  CTString m_clFichierMapping;  // the answers found
  CTString m_clCleUniqueMapping;
  bool m_bFichierMapping = false;
  bool m_bCleUniqueMapping = false;

  CKLManipClass m_clManipulateur;
  i32 m_nNbInstance = 0;
  CGestPOO* m_pclGestPOO = nullptr;          // not owned
  CElementExecution* m_pclElement = nullptr;  // not owned
  CVJLIndex* m_pclIndex = nullptr;            // not owned
  u32 m_nTailleEntete = 24;
  bool m_bInitialisee = false;
  bool m_bEnInitialisation = false;
  bool m_bTerminee = false;
  unsigned char* m_pbyStatique = nullptr;  // owned (free)
  // The constructor's last answer and the syntax it was made for.
  std::mutex m_mtxConstructeur;
  CCodeInfo* m_pclInfoConstructeur = nullptr;
  unsigned int m_nSyntaxeConstructeur = 0;
};

}  // namespace vj
