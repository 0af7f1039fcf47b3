// CGestVar: a variable manager: the variables of a running treatment (a
// frame is one), of a collection of procedures, or the global variables of
// a machine. Its table holds one value object standing for each variable:
// its own variables (declared from a treatment's descriptions, each over
// memory the manager owns, or given to it with AjouteVariable) hold a
// reference; a caller's variable received by reference is held without one.
//
// Declaration: bStartDeclare takes one block from an allocator and lays
// it out (nV variables, nP parameter positions, nS mutexes, zone Z):
//   zone          round16(Z) bytes: the packed locals at their fixed
//                 offsets, then the parameters' values from the cursor
//   variables     nV pointers: what stands for each variable
//   flags         nV u32 (kFLAG_*)
//   received      nP pointers: what received each passed parameter
//   unpassed      nV u32: the number of a parameter not passed
//   names, keys   nV pointers each (the description's texts, or copies)
//   objects       nV variable objects, constructed in place as declared
//   mutexes       nS recursive mutexes (variables with attribute 36)
// so that a call costs one allocation. bDeclareVarNouveau then declares
// each variable from its description and, for a passed parameter, the
// caller's stack slot. A frame's next call by the same plan takes back the
// block and, when the run left them as they were made, its objects (see
// SetGardeBloc).
// States: 0 built, 2 declaring, 3 a dynamic block is being declared, 4
// declared, 1 ended.
//
// Names: each declared variable keeps its name and the standard form it is
// looked up by. Blocks of variables declared at run time (CGestDynVar: the
// globals of dynamically loaded code) are appended to the manager and
// searched before its fixed variables, the newest first.
//
// One thread at a time; a manager shared by several machines (a language
// thread uses its creator's) is ended by the last of them.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "util/platform/VJTypes.h"
#include "vm/code/CPlanDeclaration.h"

namespace vj {

class CDumpBuffer;
class CGeneriqueObjet;
class CHashTableBounce;
class CInfoEx;
class CInstanceElement;
class CListeAttributCommun;
class CNomStandard;
class CVariable;
class IAllocator;
class IGestType;
class CSLevel;
class CTypeCommun;
class CVM;
class CXError;
struct CDescVariable;

// A block of variables declared at run time: n variables over its own value
// zone, each with its standard name. One malloc block holds everything:
//   zone       round16(Z) bytes: the variables' values, taken in order
//   variables  n pointers: the variable objects declared so far
//   keys       n pointers: a copy of each variable's standard name
//   objects    n variable objects, constructed in place as declared
class CGestDynVar {
 public:
  CGestDynVar() = default;
  CGestDynVar(const CGestDynVar&) = delete;
  CGestDynVar& operator=(const CGestDynVar&) = delete;
  // Ends what is left and frees the block.
  ~CGestDynVar();
  // The block for nNb variables over a zeroed zone of nTailleZone bytes
  // (none when the counts are not ones a code can give, or memory is
  // refused: every declaration then fails).
  void DebutDeclaration(int nNb, unsigned long nTailleZone);
  // The next variable from its description (the element instance, when
  // given, is the one it belongs to): its value in the zone, its memory
  // initialised. False (the error filled) when the zone or the room is
  // exhausted or the memory cannot be initialised.
  bool bDeclareVariable(const CDescVariable* pclDesc, CInstanceElement* pclInstance, CVM* pclVM, CXError* pclErreur);
  // The variable of that standard name (one reference more), or null.
  CGeneriqueObjet* piGetVarNom(const CNomStandard& clNom) const;
  int nGetNbVariable() const { return m_nNbDeclare; }
  u32 nGetTailleBloc() const { return m_nTailleBloc; }
  // Ends the values, releases the variables and frees the key copies.
  void Termine(CVM* pclVM);

 private:
  // The next variable object of the block (special for the special base
  // types), of the element instance given, still without memory, type or
  // attributes; null when the block is full.
  CVariable* __pclCreeVariable(unsigned short wType, CInstanceElement* pclInstance);
  // n bytes of the zone at the cursor; null when they do not fit.
  u8* __pbyGetZoneMemoire(unsigned long n);

  u8* m_pbyBloc = nullptr;                 // from malloc
  int m_nCapacite = 0;
  u32 m_nTailleZone = 0;
  CGeneriqueObjet** m_ppclVariable = nullptr;
  wchar_t** m_ppszCle = nullptr;
  u8* m_pbyObjets = nullptr;
  int m_nNbDeclare = 0;
  u32 m_nCurseur = 0;
  u32 m_nTailleBloc = 0;
};

class CGestVar {
 public:
  enum EEtat : int {
    ETAT_CONSTRUIT = 0,
    ETAT_TERMINE = 1,
    ETAT_DECLARATION = 2,
    ETAT_DECLARATION_DYNAMIQUE = 3,
    ETAT_DECLARE = 4
  };
  // Bits of the flag table (one word per variable).
  static constexpr u32 kFLAG_ELEMENT_IHM = 0x1;   // the instance was associated with a user-interface element
  static constexpr u32 kFLAG_RECU = 0x2;          // received from a slot (kept by the reset of locals)
  static constexpr u32 kFLAG_REFERENCE = 0x4;     // the table holds a reference on the object
  static constexpr u32 kFLAG_NOM_PROPRE = 0x8;    // name and key are the manager's copies
  // Rounding of the zone and of the objects in the block.
  static constexpr u32 kALIGNEMENT = 16;

  CGestVar() = default;
  CGestVar(const CGestVar&) = delete;
  CGestVar& operator=(const CGestVar&) = delete;
  virtual ~CGestVar();

  // The declared variables, then those given with AjouteVariable.
  int nGetNbVariable() const { return m_nNbVariable + static_cast<int>(m_tabAjoute.size()); }
  CGeneriqueObjet* pclGetVariable(int i) const {
    if (i >= 0 && i < m_nNbVariable) return m_ppclVariable[i];
    const auto n = static_cast<std::size_t>(i - m_nNbVariable);
    return i >= m_nNbVariable && n < m_tabAjoute.size() ? m_tabAjoute[n] : nullptr;
  }
  // Declared variable i (null outside them): the interpreter's access to a
  // local, the added ones left to pclGetVariable.
  CGeneriqueObjet* pclGetVariableDeclaree(unsigned int i) const {
    return i < static_cast<unsigned int>(m_nNbVariable) ? m_ppclVariable[i] : nullptr;
  }
  // The table of the declared variables and their count (the interpreter
  // keeps them while no handler runs).
  CGeneriqueObjet* const* ppclGetVariablesDeclarees() const { return m_ppclVariable; }
  unsigned int nGetNbVariableDeclaree() const { return static_cast<unsigned int>(m_nNbVariable); }
  // Adds a variable after the declared ones, taking a reference on it.
  void AjouteVariable(CGeneriqueObjet* pclVariable);
  // The flag word of declared variable i (0 out of range).
  u32 nGetFlags(int i) const { return i >= 0 && i < m_nNbVariable ? m_pnFlags[i] : 0; }

  // Creates the name hash table (managers of global variables: machines,
  // collections of procedures); their names are copied. With pStockage
  // (kTAILLE_STOCKAGE_HASH bytes aligned as a pointer, outliving this
  // manager) the table is made there rather than on the heap.
  static constexpr std::size_t kTAILLE_STOCKAGE_HASH = 72;
  void InitHashTable(void* pStockage = nullptr);
  bool bHashTable() const { return m_pclHash != nullptr; }

  // ---- Declaration.
  // Lays out the single block from the allocator (null: the heap, through
  // the calling thread's lists of blocks given back): the
  // zone of nTailleZone bytes whose first nDebutZone hold the packed
  // locals, the tables, nNbVariable variable objects and nNbSection
  // recursive mutexes. With no variable and no parameter nothing is
  // allocated. False with 1063 when memory is refused, with the
  // invalid-code error when the sizes the code gives do not hold.
  bool bStartDeclare(int nNbVariable, int nNbSection, u32 nTailleZone, u32 nDebutZone, int nNbParametre, CVM* pclVM,
                     IAllocator* piAllocateur = nullptr);
  // The layout of such a block into st; false when the sizes the code
  // gives do not hold.
  static bool s_bDisposition(int nNbVariable, int nNbSection, u32 nTailleZone, u32 nDebutZone, int nNbParametre,
                             STDispositionBloc& st);
  // The same from a layout s_bDisposition made; ppszNoms (when given) is
  // the image of the name tables (2 x st.nNbVariable pointers: the names,
  // then the standard forms), copied in place of zeros.
  bool bStartDeclare(const STDispositionBloc& st, const wchar_t* const* ppszNoms, CVM* pclVM,
                     IAllocator* piAllocateur = nullptr);
  // Declares the locals by a treatment's plan (CPlanDeclaration), as the
  // declaration of each from its description would: the n parameters
  // passed end just below pclSommet's slot (the count), the first M are
  // required, the optional ones passed are marked 0 in pbyOptionnel (nOptionnel
  // entries, from M); an undescribed local is the parent manager's variable
  // (none without parent). False with the machine's error filled.
  bool bDeclarePlan(const CPlanDeclaration& clPlan, int n, int M, CSLevel* pclSommet, CVM* pclVM, unsigned int nOption,
                    u8* pbyOptionnel, std::size_t nOptionnel, CGestVar* pclParent);
  // bDeclarePlan's short road alone, for the commonest call: a direct plan
  // (CPlanDeclaration::bDirect) whose parameters are all passed, each a
  // number its declared type takes as it stands. 1 declared, 0 failed (the
  // error filled), -1 for any other call (nothing done: bDeclarePlan then
  // declares it).
  int eDeclarePlanDirect(const CPlanDeclaration& clPlan, int n, int M, CSLevel* pclSommet, CVM* pclVM,
                         u8* pbyOptionnel, std::size_t nOptionnel);
  // A local that the run loop may read in place as a 4-byte integer without
  // its checks, as a kept declaration has just laid it: a plain variable
  // of the I4 type, its type word 8 alone, its value in place, its number
  // (past 16 bits, CPlanDeclaration::kSANS_LOCALE_ENTIER4: none) and its
  // value's memory.
  struct STLocaleEntier4 {
    u32 nLocale = CPlanDeclaration::kSANS_LOCALE_ENTIER4;
    const u8* pbyMemoire = nullptr;
  };
  // A manager ended with its block kept with the objects a direct plan made
  // (see SetGardeBloc) declared again by that plan, for a call of the
  // plan's one parameter count (CPlanDeclaration::nGetNbParametreRepris)
  // passing each parameter a number its type takes as it stands: its
  // tables and names in place, only what a run changes is laid again (the
  // locals' values zeroed, the variable table, flags and received table
  // rewritten, the objects' flags as new, the values copied), which is what
  // eDeclarePlanDirect gives; state 4 (declared), true. False when a slot
  // does not serve (the call's n parameters ending just below pclSommet's
  // slot): the manager as it was, but for the kept block's values of the
  // parameters before it, which nothing reads before a declaration lays
  // them again.
  // REQUIRES: bRepriseDeclarationServie(clPlan, n) for the call's n.
  // (Inline, in CGestVarReprise.h, as the next: the frame's declaration
  // makes it.)
  // pstLocale, when given, receives on success the parameter the run loop
  // may read at once as a 4-byte integer (the plan's
  // nGetLocaleEntier4Reprise), or none.
  inline bool bRepriseDeclaration(const CPlanDeclaration& clPlan, CSLevel* pclSommet,
                                  STLocaleEntier4* pstLocale = nullptr);
  // Whether the manager holds such a block for a call of n parameters (its
  // slots aside); nothing done either way.
  inline bool bRepriseDeclarationServie(const CPlanDeclaration& clPlan, int n) const;
  // The same two for a plan that makes dynamic strings (parameters or
  // locals; CPlanDeclaration::nGetNbParametreReprisChaines), out of line:
  // each string parameter's slot is checked with the others, and its block
  // taken (as PrendChaineDirecte takes it) once every slot served; a slot
  // that does not serve leaves every slot as it was.
  bool bRepriseDeclarationChaines(const CPlanDeclaration& clPlan, CSLevel* pclSommet,
                                  STLocaleEntier4* pstLocale = nullptr);
  // The same inline (CGestVarReprise.h), for the call's road, which makes
  // it in its own out-of-line step (CVM::__bRepriseChainesRun).
  inline bool bRepriseDeclarationChainesEnLigne(const CPlanDeclaration& clPlan, CSLevel* pclSommet,
                                                STLocaleEntier4* pstLocale = nullptr);
  inline bool bRepriseDeclarationChainesServie(const CPlanDeclaration& clPlan, int n) const;
  // Whether the manager holds such a kept block.
  bool bDeclarationGardee() const { return m_nSerieDisposition != 0; }
  // Declares variable nIndice from its description; pParam is the passed
  // parameter's slot (null for a local or a parameter not passed). False
  // with the machine's error filled. On success *ppclVariable (when given)
  // receives what stands for the variable (null: an untyped parameter not
  // passed, which waits for its default).
  // nOptionVariable (state flags) and the element instance (the element the
  // variable belongs to, none for a treatment's own) go to the variable
  // objects made here.
  // pCurseurSection points to the next free recursive mutex of the block
  // (pclGetPremiereSection at the start of a declaration): a local with
  // the section attribute takes it and the cursor moves on.
  bool bDeclareVarNouveau(const CDescVariable* pclDesc, int nIndice, CSLevel* pParam, CVM* pclVM, unsigned int nOption,
                          unsigned int nOptionVariable, CInstanceElement* pclInstance, CInfoEx*& pCurseurSection,
                          CGeneriqueObjet** ppclVariable = nullptr);
  // The same with the manager's own cursor (declarations made in one go).
  bool bDeclareVarNouveau(const CDescVariable* pclDesc, int nIndice, CSLevel* pParam, CVM* pclVM, unsigned int nOption,
                          CGeneriqueObjet** ppclVariable = nullptr, unsigned int nOptionVariable = 0,
                          CInstanceElement* pclInstance = nullptr) {
    return bDeclareVarNouveau(pclDesc, nIndice, pParam, pclVM, nOption, nOptionVariable, pclInstance,
                              m_pclCurseurSection, ppclVariable);
  }
  // The first recursive mutex of the block (null without any).
  CInfoEx* pclGetPremiereSection() const { return m_nNbSection > 0 ? m_pclSections : nullptr; }
  // Gives variable nIndice (a parameter that was not passed) the default
  // value the treatment computed into pValeur: an untyped parameter gets a
  // variable of the value's type (a dynamic value's for no value); the
  // variable is reset to its default, initialised and assigned. False with
  // the error filled.
  bool bValeurParamDefaut(int nIndice, CSLevel* pValeur, CVM* pclVM);
  int nGetEtat() const { return m_nEtat; }
  // (A state other than a declaration's gives up the end's keeping of the
  // objects, whose mark stands for those states: see bTermineEnGardant.)
  void SetEtat(int n) {
    m_nEtat = n;
    if (n != ETAT_DECLARATION && n != ETAT_DECLARE) m_nSeriePlan = 0;
  }
  // SetEtat(ETAT_CONSTRUIT) for a manager whose state is below a
  // declaration's: its plan mark is already clear (only the declarations
  // set it, with state 2 or 4), only the state is written.
  // REQUIRES: nGetEtat() < ETAT_DECLARATION.
  void RemetConstruit() { m_nEtat = ETAT_CONSTRUIT; }
  // Sets declared variable i (a reference is taken when bReference).
  void SetVariable(int i, CGeneriqueObjet* pcl, bool bReference);
  // Puts another object in declared variable i's place and gives back the
  // one that was there; no reference and no flag changes (a FOR EACH by
  // reference lends the element there for the loop's life). Null, nothing
  // changed, outside the declared variables.
  CGeneriqueObjet* pclEchangeVariable(int i, CGeneriqueObjet* pcl) {
    if (i < 0 || i >= m_nNbVariable) return nullptr;
    CGeneriqueObjet* pclAvant = m_ppclVariable[i];
    m_ppclVariable[i] = pcl;
    return pclAvant;
  }
  // Takes n bytes of the zone at the cursor; null when the zone would
  // overflow.
  void* _pGetZoneMemoireParametre(unsigned long n);
  // The received-variable table: what received each passed parameter.
  int nGetNbParametreRecu() const { return m_nNbParametre; }
  CGeneriqueObjet* pclGetParametreRecu(int n) const {
    return n >= 0 && n < m_nNbParametre ? m_ppclRecu[n] : nullptr;
  }
  void SetParametreRecu(int n, CGeneriqueObjet* pcl) {
    if (n >= 0 && n < m_nNbParametre) m_ppclRecu[n] = pcl;
  }
  // The bytes of the block in use, 0 without one.
  u32 nGetTailleBloc() const { return m_pbyBloc != nullptr ? m_nTailleBloc : 0; }
  u32 nGetNbConstruit() const { return m_nNbConstruit; }

  // ---- Names.
  // The variable of that name (one reference more), or null: the dynamic
  // blocks from the newest, then the hash table when there is one, then
  // the declared variables in order (those that report themselves
  // unavailable are passed over).
  CGeneriqueObjet* piGetVarNom(const CNomStandard& clNom, CVM* pclVM = nullptr) const;
  // The object when it is one of the manager's own variable objects, else
  // null.
  CGeneriqueObjet* pclGetVariable(const CGeneriqueObjet* pcl) const;
  const wchar_t* pszGetNom(int i) const;
  // The standard form declared variable i is looked up by; null when none.
  const wchar_t* pszGetCle(int i) const {
    return i >= 0 && i < m_nNbVariable && m_ppszCle != nullptr ? m_ppszCle[i] : nullptr;
  }

  // ---- Blocks declared at run time (state 3 while one is open).
  void StartDeclareDynamique(int nNb, u32 nTailleZone);
  bool bDeclareVarDynamique(const CDescVariable* pclDesc, CInstanceElement* pclInstance, CVM* pclVM);
  void EndDeclareDynamique();
  int nGetNbBlocDynamique() const { return static_cast<int>(m_tabDynamique.size()); }

  // Ends the manager (states 2 to 4): instances dissociated from their
  // user-interface elements, dynamic blocks ended and freed, each variable
  // object ended and released. Its block stays until Libere.
  void Termine(CVM* pclVM);
  bool bTermine() const { return m_nEtat == ETAT_TERMINE; }
  // Gives the block back to its allocator (an unended manager is ended
  // first) and clears the manager.
  void Libere() {
    if (bRienALiberer()) return;
    __Libere();
  }
  // Whether the manager holds nothing (as a frame's once its run gave its
  // variables back): nothing to end nor to give back.
  [[gnu::always_inline]] bool bRienALiberer() const {
    return m_pbyBloc == nullptr && m_nEtat < ETAT_DECLARATION && m_nNbVariable == 0 && m_nNbParametre == 0 &&
           m_tabAjoute.empty() && m_tabDynamique.empty() && m_pclDynamiqueEnCours == nullptr && m_pclHash == nullptr;
  }
  // Termine then Libere in one pass, for a manager that declared only its
  // own variables (no interface association, copied name, mutex, added
  // variable, name table or dynamic block); false, nothing done, for any
  // other.
  bool bTermineEtLibere(CVM* pclVM);
  // bTermineEtLibere when it keeps the block with the objects a direct
  // plan made (see SetGardeBloc), and only then: true when kept, false,
  // nothing done, otherwise.
  bool bTermineEnGardant();
  // Its steps inline (in CGestVarReprise.h), for the run's end.
  // bObjetsFaits: the caller proved that every object stands as made but
  // for its flags (see __bGardeObjets); they are then not compared.
  inline bool bTermineEnGardantEnLigne(bool bObjetsFaits = false);
  // A manager that keeps its block when it gives it back (up to
  // kTAILLE_BLOC_GARDE bytes), for its next declaration to take again when
  // it fits: a frame its treatment keeps for a next call. The kept block
  // goes with the manager, or with LibereBlocGarde. A block a direct plan
  // declared (CPlanDeclaration::bObjetsGardables) keeps its variable
  // objects too when its end finds each as it was made but for its flags
  // (nothing holds one, nothing changed one): the next declaration by that
  // plan takes them back, their flags reset, the zone and tables laid out
  // afresh, which is what making them again would give. (The limit does
  // not count the image of the objects that follows such a layout.)
  static constexpr u32 kTAILLE_BLOC_GARDE = 1024;
  void SetGardeBloc(bool b) {
    m_bGardeBloc = b;
    if (!b) __PerdGarde();
  }
  void LibereBlocGarde();
  // A second manager over another's variables (names, keys and objects
  // shared; no free zone); an empty one gives true. State 4.
  bool _bInitialiseCopie(const CGestVar* pclAutre, CVM* pclVM);
  // The variables into a debugger dump: 0 or the first error met.
  int eSauveDumpDebogage(CDumpBuffer& clBuffer, IGestType* piGestType);

 private:
  void __Libere();
  // Whether bTermineEtLibere serves the manager.
  bool __bTerminable() const;
  // The layout of bStartDeclare with, after the layout, nTailleImage bytes
  // more for the image of a direct plan's objects; objects the kept block
  // held are destroyed (this layout is a new one).
  bool __bStartDeclareBloc(const STDispositionBloc& st, const wchar_t* const* ppszNoms, CVM* pclVM,
                           IAllocator* piAllocateur, u32 nTailleImage);
  // bRepriseDeclaration's steps; bChaines: the plan makes dynamic strings
  // (each string parameter's slot checked with the others, its block taken
  // once every slot served). (Inline, in CGestVarReprise.h.)
  template <bool bChaines>
  [[gnu::always_inline]] inline bool __bRepriseDeclarationPlan(const CPlanDeclaration& clPlan, CSLevel* pclSommet,
                                        STLocaleEntier4* pstLocale);
  // The kept block back as the block of a declaration by the plan whose
  // layout st is (its objects and table pointers in place): the manager's
  // block, counts and zone cursor (its sizes stayed); the kept state cleared.
  inline u8* __pbyRepriseBlocGarde(const STDispositionBloc& st);
  // The same given the kept block, as the caller has just read it.
  inline u8* __pbyRepriseBlocGarde(const STDispositionBloc& st, u8* pbyGarde);
  // The direct road's declaration from the kept block of the same plan's
  // last one (m_nSerieDisposition): its objects, as made, take their flags
  // and values again.
  void __DeclarePlanRepris(const CPlanDeclaration& clPlan, const std::vector<CPlanDeclaration::STEntree>& tabEntree,
                           int n, int M, CSLevel* pclSommet, u8* pbyOptionnel, std::size_t nOptionnel);
  // The blocks the dynamic strings among the objects hold given back, each
  // value's place left null: the kept end's part of those variables' ends
  // (out of line: the commonest end has none).
  [[gnu::noinline]] void __RendChaines();
  // bTermineEtLibere's end for a manager a direct plan declared, whose
  // block it keeps (m_nSeriePlan set: no table entry holds a reference, the
  // block fits; see __PerdGarde): when every object is as it was made (its
  // image) but for its flags, the block is kept with them and the manager
  // ended (true); otherwise false, nothing done. (Inline, in
  // CGestVarReprise.h.) bObjetsFaits: as bTermineEnGardantEnLigne's.
  inline bool __bGardeObjets(bool bObjetsFaits = false);
  // The objects the kept block holds destroyed.
  void __OublieObjetsGardes();
  // The end will not keep this declaration's objects, nor the next
  // declaration take kept ones back: what every writer calls that gives
  // the manager what a kept frame cannot hold (an added variable, a name
  // table, a dynamic block, a reference in the table, a name of its own, an
  // interface association, an end of its variables, a block not kept).
  // The kept objects, if any, go with the next layout or LibereBlocGarde.
  void __PerdGarde() {
    m_nSeriePlan = 0;
    m_nSerieDisposition = 0;
  }
  // The references the manager took dropped, then each variable object of
  // its own block ended: the part of Termine a manager that is no copy does.
  void __TermineVariablesPropres(CVM* pclVM);
  // The block kept for the next declaration when the manager keeps one and
  // it fits, otherwise given back to its allocator.
  void __RendBloc();
  void __SetNom(int i, const CDescVariable* pclDesc);
  // eDeclarePlanDirect once the slots are checked and no kept declaration
  // serves: every object made. 1 declared, 0 failed (the error filled).
  int __eDeclarePlanNeuf(const CPlanDeclaration& clPlan, const std::vector<CPlanDeclaration::STEntree>& tabEntree,
                         int n, int M, CSLevel* pclSommet, CVM* pclVM, u8* pbyOptionnel, std::size_t nOptionnel);
  // bDeclareVarNouveau for every case: what the short path leaves.
  bool __bDeclareVarGeneral(const CDescVariable* pclDesc, int nIndice, CSLevel* pParam, CVM* pclVM, unsigned int nOption,
                            unsigned int nOptionVariable, CInstanceElement* pclInstance, CInfoEx*& pCurseurSection,
                            CGeneriqueObjet** ppclVariable);
  // The commonest declarations made as the general path makes them, with
  // none of its tests: a local without attributes at its packed place, and
  // a typed number given a number; the names are the description's own.
  // 1 done, 0 failed (the error filled), -1 for the general path (nothing
  // changed).
  int __eDeclareVarCourte(const CDescVariable* pclDesc, int nIndice, CSLevel* pParam, CVM* pclVM,
                          CGeneriqueObjet*& pclResultat);
  // The next variable object of the block (special or not), constructed in
  // place with the state flags nOption and the element instance given (the
  // caller then gives it its memory, type and attributes); null when every
  // object of the block is constructed.
  CVariable* _pclGetNextVariable(signed char bSpecial, unsigned int nOption, CInstanceElement* pclInstance);
  // The same over pMemoire with its type, attributes and mutex.
  CVariable* __pclNouvelleVariable(bool bSpecial, const CTypeCommun& clType, void* pMemoire,
                                   const CListeAttributCommun* pclAttributs, CInfoEx* pclSection = nullptr);
  // The declared type against the passed slot: 1 assign, 2 reference, 3
  // forced copy, or 0 with the error filled.
  static int __eTypeParametreCompatiblePile(const CTypeCommun& clDeclare, bool bLocal, CSLevel* pParam,
                                            unsigned int nOption, CVM* pclVM);
  // The declared type against a caller's variable received by reference:
  // 0 use it, 2 a local copy, 1 refused (the error filled when given).
  static int __eTypeParametreCompatibleVariable(const CTypeCommun& clDeclare, CGeneriqueObjet* O, CVM* pclVM,
                                                CXError* pclErreur);
  // A variable for a passed value (typed: the declared type; untyped: the
  // slot's), its value taken with the operation. Null with the error filled.
  CVariable* __pclInitParametreAvecType(const CDescVariable* pclDesc, CSLevel* pParam, int nOperation, CVM* pclVM);
  // A number given a number that the conversion takes as it stands: 1 with
  // *ppclVariable the parameter's variable (its value copied), as the
  // general path makes it; 0 for any other pair (nothing done); -1 with the
  // error filled (the zone or the objects exhausted).
  int __eParametreNombre(const CDescVariable* pclDesc, CSLevel* pParam, CVM* pclVM, CVariable** ppclVariable);
  CVariable* __pclInitParametreSansType(const CDescVariable* pclDesc, CSLevel* pParam, bool bLocal, CVM* pclVM);
  // A database element (a file, query or view) given to a native-object
  // parameter of the database classes.
  static bool __bElementQBPourObjetNatif(const CTypeCommun& clDeclare, CGeneriqueObjet* O);
  // A slot of type 74 (it designates another slot) becomes a copy of its
  // target, which the variable (when given) fills back when it ends.
  static CSLevel* __pclPrepareIndirection(CVariable* pclVariable, CSLevel* pParam, CVM* pclVM);
  bool __bErreurCode(CVM* pclVM, int nLieu);
  // The memory of a passed parameter's value: its place in the packed part
  // when it has one, else n bytes at the cursor; null when the zone is full.
  void* __pGetMemoireParametre(const CDescVariable* pclDesc, unsigned long n);
  void __Vide();

  // The block in use and what bounds its readers, side by side: a kept
  // frame's end clears them together and its next declaration sets them
  // again.
  u8* m_pbyBloc = nullptr;                  // zone first
  // The plan (its number) whose direct declaration made the block's objects
  // and their image at m_nOffImage, for the end to keep them; 0 otherwise,
  // and from the first thing given that a kept frame cannot hold.
  u64 m_nSeriePlan = 0;
  u32 m_nTailleBloc = 0;
  u32 m_nCapaciteBloc = 0;                  // the bytes of the block in use (at least m_nTailleBloc)
  int m_nNbVariable = 0;
  int m_nNbParametre = 0;
  u32 m_nNbConstruit = 0;
  u32 m_nTailleZone = 0;
  u32 m_nCurseurZone = 0;
  u32 m_nCurseurInitial = 0;
  int m_nEtat = ETAT_CONSTRUIT;
  u32 m_dwFlagsVus = 0;  // the rarer flags given to any variable since the declaration began
  IAllocator* m_piAllocateur = nullptr;
  // The block kept by Libere, from m_piAllocateurGarde, with the objects it
  // holds (none, or those of the plan numbered m_nSerieObjetsGardes, at
  // m_nOffObjetsGardes). Its other members are read only with it: while the
  // block in use may be kept with its objects (m_nSeriePlan set, no kept
  // block beside it) they already hold what keeping it gives, from the
  // declaration that set the mark, so that the end that keeps it sets the
  // block alone and the declarations that take it back leave them.
  u8* m_pbyBlocGarde = nullptr;
  IAllocator* m_piAllocateurGarde = nullptr;
  u64 m_nSerieObjetsGardes = 0;
  // The kept block's objects stand as the plan's declaration made them, the
  // table pointers still over them: the plan's number, theirs
  // (m_nSerieObjetsGardes); 0 otherwise (cleared by any other layout, by
  // __Vide and with the kept objects). One test of it for a declaration by
  // a plan tells both.
  u64 m_nSerieDisposition = 0;
  u32 m_nCapaciteBlocGarde = 0;
  u32 m_nOffObjetsGardes = 0;
  u32 m_nNbObjetsGardes = 0;
  bool m_bGardeBloc = false;
  bool m_bCopie = false;                    // _bInitialiseCopie: the objects are another's
  bool m_bHashEnPlace = false;  // m_pclHash lies in its owner's storage (ended, not freed)
  // The plan of m_nSeriePlan makes dynamic strings (CPlanDeclaration::
  // bChaines), whose blocks the end that keeps the objects gives back; set
  // with that mark. (In the members' padding: the run loop reads the
  // frame's members at their places.)
  bool m_bChaines = false;
  u32 m_nOffImage = 0;
  u32 m_nTailleImage = 0;  // the image's bytes after the layout (the kept-block limit does not count them)
  // The tables inside the block.
  CGeneriqueObjet** m_ppclVariable = nullptr;
  u32* m_pnFlags = nullptr;
  CGeneriqueObjet** m_ppclRecu = nullptr;   // received-variable table (nP entries)
  u32* m_pnNonPasse = nullptr;              // unpassed-parameter table (nV words)
  const wchar_t** m_ppszNom = nullptr;      // names as declared
  const wchar_t** m_ppszCle = nullptr;      // their standard forms
  u8* m_pbyObjets = nullptr;                // the nV variable objects
  CInfoEx* m_pclSections = nullptr;         // the recursive mutexes
  int m_nNbSection = 0;
  CInfoEx* m_pclCurseurSection = nullptr;   // the next free mutex
  CHashTableBounce* m_pclHash = nullptr;
  std::unique_ptr<CGestDynVar> m_pclDynamiqueEnCours;
  std::vector<std::unique_ptr<CGestDynVar>> m_tabDynamique;  // in declaration order
  std::vector<CGeneriqueObjet*> m_tabAjoute;                 // given with AjouteVariable, one reference each
};

}  // namespace vj
