// CCodeTraitement: one loaded treatment (a procedure, a method, the code of
// an event, an internal procedure, a dynamically compiled module). It owns
// the prepared form of its code: the sections located, the string constants
// resolved into the cells of the code that use them, the descriptions of its
// parameters, locals and globals (CDescVariable), its debug information and
// its internal procedures. Frames (CCodeExec) run it; handlers read the
// prepared code through the first instruction (pbyGetCode).
//
// The code is untrusted: bInit checks every section offset, string chain
// cell, description and count against the code's size, and refuses the
// treatment with user error 1004 "Le module n'a pas le bon format" when one
// does not fit. What is read lazily (debug information, internal
// procedures, call-table entries) is checked when it is read.
//
// Layout of the code: vm/code/FormatCode.h.
//
// Reference counted (Release deletes at 0; atomic while several threads
// run). Created by the code block store with 0 references: the creator adds
// the first. The code is rewritten in place (strings, then handlers) and
// shared by every frame of the treatment.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "util/buffers/CVJBufferMark.h"
#include "include/eLANGUE.h"
#include "util/platform/VJTypes.h"
#include "util/strings/CTString.h"
#include "vm/code/FormatCode.h"
#include "vm/startup/CThreadQueue.h"
#include "vm/types/CAttributCommun.h"
#include "vm/types/CTypeCommun.h"
#include "vm/types/CompteMT.h"

namespace vj {

class CPlanDeclaration;
class CPlanLeger;

class CCodeInfo;
class CKLCommunClass;
class CElementExecution;
class CGestRessourceML;
class CGetRessource;
class IGestType;
class CListeAttributCommun;
class CXError;

// One variable of a treatment: a local, a parameter or a global.
struct CDescVariable {
  static constexpr u32 kFLAG_PARAMETRE = 0x1;
  static constexpr u32 kFLAG_REFERENCE = 0x2;
  static constexpr u32 kFLAG_SPECIAL = 0x40000000;
  static constexpr u32 kFLAG_INIT_MEMOIRE = 0x80000000;

  CDescVariable() = default;
  CDescVariable(const CDescVariable&) = delete;
  CDescVariable& operator=(const CDescVariable&) = delete;
  CDescVariable(CDescVariable&&) = default;
  CDescVariable& operator=(CDescVariable&&) = default;

  const wchar_t* m_pszNom = nullptr;          // inside the resolved strings; null: undescribed
  const wchar_t* m_pszNomStandard = nullptr;  // the standard form (owned below 521)
  std::unique_ptr<wchar_t, void (*)(void*)> m_pszNomStandardPropre{nullptr, nullptr};
  u32 m_nIndice = 0;                   // the local's rank or the global's identifier
  u16 m_wParametre = 0xFFFF;           // parameter number, 0xFFFF none
  u16 m_wType = 0;                     // type word without the null flag
  u32 m_nTaille = 0;                   // size rounded up to 4
  CTypeCommun m_clType;
  u32 m_dwFlags = 0;
  u32 m_nOffsetCompact = 0;            // place in the packed data area
  std::unique_ptr<CListeAttributCommun> m_pclAttributs;

  bool bParametre() const { return m_wParametre != 0xFFFF; }
  // Whether the variable has a slot in the packed area (flag bits 0, 1 clear).
  bool bCompacte() const { return (m_dwFlags & 0x3) == 0; }
};

class CCodeTraitement {
 public:
  static constexpr u32 kFLAG_COMPILE_EXECUTION = 0x2;  // compiled at run time

  // Initialisation modes.
  enum EInitCode : int { INIT_PREMIERE = 0, INIT_NOUVELLE = 1, INIT_SECTIONS = 2 };

  // A treatment over code already prepared (tests of the instruction loop).
  // REQUIRES: pbyCode holds nTailleCode bytes and outlives the treatment.
  CCodeTraitement(u32 nVersionCode, u8* pbyCode, u32 nTailleCode)
      : m_nVersionCode(nVersionCode), m_pbyCode(pbyCode), m_nTailleCode(nTailleCode) {}
  // A treatment to initialise from its code (bInit); -1, -1 for internal
  // procedures.
  CCodeTraitement(u64 qwIdObjet, u32 dwIdCode);
  CCodeTraitement(const CCodeTraitement&) = delete;
  CCodeTraitement& operator=(const CCodeTraitement&) = delete;

  void AddRef() { nAjouteCompteMT(m_nRef); }
  void Release() {
    if (nRetireCompteMT(m_nRef) == 0) delete this;
  }
  // The same for a caller that found one thread running (no other thread
  // can then start one): the plain count.
  void AddRefUnThread() { ++m_nRef; }
  void ReleaseUnThread() {
    if (--m_nRef == 0) delete this;
  }
  // The same when another reference remains (nothing to end).
  // REQUIRES: nGetRef() > 1.
  void RetireRefUnThread() { --m_nRef; }
  i32 nGetRef() const { return m_nRef; }
  // The same by an acquire load, for the block's unload: it reads the count
  // while other threads give their frames back, and deletes the treatment
  // once it finds it at 1. (The plain read stays for the run's own roads,
  // where it is a compare's operand.)
  i32 nGetRefPartagee() const {
    return std::atomic_ref<i32>(const_cast<i32&>(m_nRef)).load(std::memory_order_acquire);
  }

  // Prepares the treatment from the nTaille bytes of its code at pbyEntete.
  // False with the error filled (1004) when the code is refused. Modes 1
  // and 2 mark the code as owned (freed with the treatment, malloc'ed).
  bool bInit(u8* pbyEntete, u32 nTaille, EInitCode eMode, const CCompatAnsiUnicode& clCompat, CXError* pclErreur);
  // A copy of the module's bytes, initialised (mode 0) with one reference;
  // null with the error filled.
  static CCodeTraitement* s_pclConstruitEtInit(u64 qwIdObjet, u32 dwIdCode, const u8* pbyModule, u32 nTaille,
                                               const CCompatAnsiUnicode& clCompat, CXError* pclErreur);

  // ---- What the run loop and the handlers read.
  u32 nGetVersionCode() const { return m_nVersionCode; }
  u8* pbyGetCode() const { return m_pbyCode; }      // the first instruction
  u32 nGetTailleCode() const { return m_nTailleCode; }  // bytes up to the descriptors
  u8* pbyGetEntete() const { return m_pbyEntete; }
  u32 nGetTailleTotale() const { return m_nTaille; }
  u32 dwGetIdCode() const { return m_dwIdCode; }
  void SetIdCode(u32 dw) { m_dwIdCode = dw; }
  u64 qwGetIdObjet() const { return m_qwIdObjet; }
  // The treatment number: the high 16 bits of the code identifier.
  u32 nGetNumeroTraitement() const { return m_dwIdCode >> 16; }
  u32 nGetFlags() const { return m_nFlags; }
  void SetFlags(u32 n) { m_nFlags = n; }
  bool bAncienFormat() const { return m_bAncienFormat; }
  const CCompatAnsiUnicode& clGetCompat() const { return m_clCompat; }
  // The wide text the loader resolved into a cell of the code (the new
  // layout's 8-byte cell, or the old layout's index into the address
  // table); null when the cell is outside the code, empty, or holds no wide
  // text (damaged code).
  const void* pvGetCellule(const u8* pbyCellule) const;
  // The text the loader resolved into a text cell of the code: its address
  // and whether it is wide. False for a cell that holds none: an empty cell
  // (*pbVide true) or one no text chain reached (damaged code).
  bool bGetTexteCellule(const u8* pbyCellule, const void** ppv, bool* pbLarge, bool* pbVide) const;
  // The text of a cell that bGetTexteCellule found lately (a loop reads
  // the same few cells again and again), when it is of the width asked:
  // true and *ppv set, without a search. False leaves the search to
  // bGetTexteCellule.
  bool bTexteCelluleRecente(const u8* pbyCellule, bool bLarge, const void** ppv) const {
    const u32 n = m_tabTexteRecent[nPlaceTexteRecent(pbyCellule)].load(std::memory_order_relaxed);
    if (n >= m_tabCellule.size()) return false;
    const STChaineResolue& st = m_tabCellule[n];
    if (pbyCellule != m_pbyEntete + st.nOffsetCellule || st.bLarge != bLarge) return false;
    *ppv = st.pv;
    return true;
  }
  u32 nTailleCellule() const { return m_bAncienFormat ? 4 : 8; }
  // The treatment's identity, never given to another treatment nor to
  // another initialisation of this one: while it is the same, each cell of
  // the code says what it said (a cache may keep what a cell led to).
  u64 nGetIdentite() const { return m_nIdentite; }

  // Whether the code declares the treatment a critical section: then each
  // run holds the section for its whole length.
  bool bSectionCritique() const { return m_bSectionCritique; }
  void SetSectionCritique(bool b) { m_bSectionCritique = b; }
  std::recursive_mutex& clGetSectionCritique() { return m_clSection; }
  // The hand-off queue of the procedure's own section, held for a whole
  // top-level run by one thread at a time outside free mode.
  CThreadQueue& clGetFileThread() { return m_clFileThread; }

  // ---- Description.
  CCodeInfo* pclGetDescription() const { return m_pclDescription; }
  // The type manager of the treatment's element (null without one): what
  // resolves the arrays, structures and classes of its types.
  IGestType* piGestTypeElement() const;
  void SetDescription(CCodeInfo* pcl) { m_pclDescription = pcl; }
  // The element of the treatment's description; without a description the
  // main machine's default element (that of its project machine).
  CElementExecution* clGetElementExecution() const;
  // Gives the text of the treatment's resource nNumero (counted from its
  // resource block's first number) in a language to the receiver: through
  // the resource manager of its element's resource identifier, found on
  // first use in the element's execution context. Without a manager the
  // receiver's own default answer. False with the error filled.
  bool bGetRessource(CGetRessource& clRecepteur, int nNumero, bool bThreadSafe, eLANGUE eLangue, CXError* pclErreur);
  u32 dwGetTypeCode() const;
  const wchar_t* pszGetNom() const { return m_clNom.pszGet(); }
  const wchar_t* pszGetNomParent() const { return m_clNomParent.pszGet(); }

  // ---- Variables and parameters.
  int nGetNbLocale() const { return static_cast<int>(m_tabLocale.size()); }
  const CDescVariable& clGetLocale(int i) const { return m_tabLocale[static_cast<std::size_t>(i)]; }
  int nGetNbGlobale() const { return static_cast<int>(m_tabGlobale.size()); }
  const CDescVariable& clGetGlobale(int i) const { return m_tabGlobale[static_cast<std::size_t>(i)]; }
  // The local describing parameter n, null when none. REQUIRES: n < max.
  const CDescVariable* pclGetDescParametre(int n) const { return m_tabParametre[static_cast<std::size_t>(n)]; }
  int nGetNbParamMin() const { return m_nNbParamMin; }
  int nGetNbParamMax() const { return m_nNbParamMax; }
  int nGetNbParamOptionnel() const { return m_nNbParamMax - m_nNbParamMin; }
  // The total C size of the declared parameters of a native callback: each
  // by its type's size in the 32-bit layout of compiled code, type 50
  // counting 4. The second form sums the first n parameters only (n
  // bounded by the declared ones).
  int nGetTailleParametreCallback() const { return nGetTailleParametreCallback(m_nNbParamMax); }
  int nGetTailleParametreCallback(int n) const;
  u8 byGetFlagsTraitement() const { return m_byFlagsTraitement; }
  u32 nGetTailleLocale() const { return m_nTailleLocale; }
  u32 nGetTailleGlobale() const { return m_nTailleGlobale; }
  u32 nGetTailleCompacteLocale() const { return m_nTailleCompacteLocale; }
  u32 nGetTailleCompacteGlobale() const { return m_nTailleCompacteGlobale; }
  int nGetNbLocaleSection() const { return m_nNbLocaleSection; }
  int nGetNbGlobaleSection() const { return m_nNbGlobaleSection; }
  bool bParametreOptionnel() const { return m_bParametreOptionnel; }
  bool bBesoinVariable() const { return m_bBesoinVariable; }
  // The plan of the locals' declaration, made by the first call that asks
  // for it and kept until the descriptions go; null when the treatment has
  // none (its declaration is worked out at each call).
  const CPlanDeclaration* pclGetPlanDeclaration() {
    const CPlanDeclaration* pcl = m_pclPlanDeclaration.load(std::memory_order_acquire);
    return pcl != nullptr || m_bSansPlanDeclaration.load(std::memory_order_relaxed) ? pcl : __pclCreePlanDeclaration();
  }
  // The same once made, without making it (null before).
  const CPlanDeclaration* pclGetPlanDeclarationFaite() const {
    return m_pclPlanDeclaration.load(std::memory_order_acquire);
  }
  // The light road's decision for the code (CPlanLeger), kept from the
  // first call that asked for it until the descriptions go; null before.
  // Read and set only by a run while one thread runs.
  CPlanLeger* pclGetPlanLeger() const { return m_pclPlanLeger; }
  void SetPlanLeger(std::unique_ptr<CPlanLeger> pcl);
  // That decision's refusal in one word, for the call's hook to read
  // before anything else: the tables' generation (gnGenerationGenres) the
  // kept plan was found not eligible for, with kREFUS_LEGER set; 0 while
  // no plan is kept or the kept one is eligible. Written with the plan.
  static constexpr u64 kREFUS_LEGER = u64{1} << 32;
  u64 nGetRefusLeger() const { return m_nRefusLeger; }
  bool bGlobale() const { return m_bGlobale; }
  u32 nGetNbParamNomme() const { return m_nNbParamNomme; }
  u32 nGetOffsetFin() const { return m_nOffsetFin; }
  u32 nGetOffsetErreur() const { return m_nOffsetErreur; }
  u32 nGetOffsetException() const { return m_nOffsetException; }
  u64 qwGetIdRessource() const { return m_qwIdRessource; }
  const CTypeMultiple& clGetRetour() const { return m_clRetour; }
  int nGetNbCacheDirect() const { return m_nNbCacheDirect; }
  // Entry i of the table of direct references, in the form of nMots 32-bit
  // words (formatcode::kMOTS_REFERENCE_DIRECTE or _C10): its kind and its
  // two operands, each as an index (the operand's first word) and as a name
  // (null unless the operand is a resolved wide string of the code). False
  // (user error 1004) when the table has no such entry, the entry lies
  // outside the code, or the form cannot hold this code's name cells.
  struct STReferenceDirecte {
    u32 nGenre = 0;
    u32 tabIndice[2] = {};
    const wchar_t* tabNom[2] = {};
  };
  bool bGetReferenceDirecte(int i, u32 nMots, STReferenceDirecte& st, CXError* pclErreur) const;
  u32 nGetNbProcedureInterne() const { return m_nNbProcedureInterne; }

  // Entry k of the procedure-call table, whose entries are nLargeur bytes
  // wide; null (error 1004 filled) when the table has no such entry.
  u8* pbyGetEntreeProcedure(u32 k, u32 nLargeur, CXError* pclErreur) const;
  // The description that a call through entry k found, as a machine kept it
  // (null: none yet, or no such entry). The cache word of the entry in the
  // code is written too, but never read: a stored file's word is no address
  // this process gave.
  CCodeInfo* pclGetCacheProcedure(u32 k) const {
    return k < m_nNbEntreeProcedure && m_tabCacheProcedure != nullptr
               ? m_tabCacheProcedure[k].load(std::memory_order_acquire)
               : nullptr;
  }
  void SetCacheProcedure(u32 k, CCodeInfo* pclInfo) {
    if (k < m_nNbEntreeProcedure && m_tabCacheProcedure != nullptr) {
      m_tabCacheProcedure[k].store(pclInfo, std::memory_order_release);
    }
  }

  // False with user error 1002, 1003, 1064, 1077, 1078 or 1079 when n
  // parameters do not suit the treatment ("true" when there is a problem,
  // as the callers read it).
  bool bProblemeParametre(int n, bool bPlusAutorise, bool bMessageSupplementaire, CXError* pclErreur) {
    // (A count within the declared ones, the common call, answers here.)
    if (n >= m_nNbParamMin && n <= m_nNbParamMax) return false;
    return __bProblemeParametre(n, bPlusAutorise, bMessageSupplementaire, pclErreur);
  }
  // The parameter whose standard name is pszNomStandard, -1 when none.
  int nGetDescParametre(const wchar_t* pszNomStandard) const;

  // ---- Debug information (loaded once).
  void LoadDebugInfo();
  bool bDebugCharge() const { return (m_dwEtat & kETAT_DEBUG) != 0; }
  int nGetLineFromOffset(u32 nOffset) const;
  int nGetLigneCourante(u32 nOffset) const;
  const wchar_t* pszGetLibelle() const { return m_pszLibelle != nullptr ? m_pszLibelle : L""; }
  const wchar_t* pszGetNomInterne() const { return m_pszNomInterne != nullptr ? m_pszNomInterne : L""; }
  const wchar_t* pszGetNomAffiche() const { return m_clNomAffiche.pszGet() != nullptr ? m_clNomAffiche.pszGet() : L""; }
  u64 qwGetIdObjetDebug() const { return m_qwIdObjetDebug; }
  const u64* pqwGetIdObjetDebug() const { return &m_qwIdObjetDebug; }
  u32 dwGetIdCodeDebug() const { return m_dwIdCodeDebug; }
  u32 dwGetTypeFichier() const { return m_dwTypeFichier; }

  // The description of internal procedure n, built on first use; null with
  // the error filled (1004 for a number out of range or a bad record).
  CCodeInfo* pclGetProcedureInterne(u32 n, CXError* pclErreur);
  // The same, a description already built while one thread runs read
  // without the section's road (no other thread then builds one into the
  // table, and a built one stays until the treatment goes); any other case
  // by the road above. (Out of the callers' line: the run loop's call of
  // the running treatment itself keeps its registers.)
  CCodeInfo* pclGetProcedureInterneConnue(u32 n, CXError* pclErreur);
  // The description of internal procedure n when it is already built, else
  // null: nothing built, no error (read while one thread runs).
  CCodeInfo* pclGetProcedureInterneConstruite(u32 n) const {
    return n < m_nNbProcedureInterne && n < m_tabProcedureInterne.size() ? m_tabProcedureInterne[n] : nullptr;
  }

  // The descriptions that the oldest code's procedure calls found, once
  // rewritten into fast calls: the rewritten instruction keeps a 4-byte
  // index into this table (a description pointer does not fit in it).
  // Safe between threads; an entry never moves nor goes while the
  // treatment lives. The index of a description (added once); null for an
  // index out of the table.
  u32 nIndexeInfoAppel(CCodeInfo* pclInfo) {
    const std::lock_guard<std::mutex> cl(m_clVerrouInfoAppel);
    for (std::size_t i = 0; i < m_tabInfoAppel.size(); ++i) {
      if (m_tabInfoAppel[i] == pclInfo) return static_cast<u32>(i);
    }
    m_tabInfoAppel.push_back(pclInfo);
    return static_cast<u32>(m_tabInfoAppel.size() - 1);
  }
  CCodeInfo* pclGetInfoAppel(u32 n) {
    const std::lock_guard<std::mutex> cl(m_clVerrouInfoAppel);
    return n < m_tabInfoAppel.size() ? m_tabInfoAppel[n] : nullptr;
  }
  // The same for the classes that rewritten method calls keep.
  u32 nIndexeClasseAppel(CKLCommunClass* pclClasse) {
    const std::lock_guard<std::mutex> cl(m_clVerrouInfoAppel);
    for (std::size_t i = 0; i < m_tabClasseAppel.size(); ++i) {
      if (m_tabClasseAppel[i] == pclClasse) return static_cast<u32>(i);
    }
    m_tabClasseAppel.push_back(pclClasse);
    return static_cast<u32>(m_tabClasseAppel.size() - 1);
  }
  CKLCommunClass* pclGetClasseAppel(u32 n) {
    const std::lock_guard<std::mutex> cl(m_clVerrouInfoAppel);
    return n < m_tabClasseAppel.size() ? m_tabClasseAppel[n] : nullptr;
  }
  // Sets the string setting of the treatment's code (8-bit when its kind
  // is 1 or 2).
  void SetCompat(const CCompatAnsiUnicode& clCompat) { m_clCompat = clCompat; }
  bool bChaine8Bits() const { return m_clCompat.nGetType() == 1 || m_clCompat.nGetType() == 2; }

  // State bit 1: built to run code at once.
  static constexpr u32 kETAT_DEBUG = 0x1;
  static constexpr u32 kETAT_CODE_IMMEDIAT = 0x2;
  u32 m_dwEtat = 0;
  // Log marks: one bit per log writer kind that wrote the treatment's record
  // (CLogExecution::s_dwMarqueTraitement); changed atomically.
  u32 m_dwFlagsLog = 0;
  int m_nNumTimer = -1;
  // The frame most recently built or taken back (CCodeExec); frames of
  // several threads set it and clear it as they go (one kept for a next
  // call may leave it).
  std::atomic<void*> m_pclDerniereFrame{nullptr};
  // The frames its ended calls gave back, ready for the next calls (a chain
  // of CCodeExec, owned, deleted with the treatment; CCodeExec handles it
  // under the flag).
  std::atomic_flag m_bVerrouFramesLibres;  // clear when made
  void* m_pFramesLibres = nullptr;
  std::atomic<u32> m_nNbFramesLibres{0};
  // Kept at most (0: every ended frame is deleted). A recursion as deep
  // takes its frames back at every level; the list never holds more than
  // the frames that were live at once.
  std::atomic<u32> m_nMaxFramesLibres{32};
  // Set once a thread's cache kept one of its frames (CFramesGardeesThread):
  // its end then looks for them in every thread's cache.
  std::atomic<bool> m_bFramesDansThreads{false};
  int m_nLigneDefaut = 0xFFFF;

  ~CCodeTraitement();

 private:
  std::mutex m_clVerrouInfoAppel;
  std::vector<CCodeInfo*> m_tabInfoAppel;  // not owned
  std::vector<CKLCommunClass*> m_tabClasseAppel;  // not owned
  struct STLigne {
    u32 nLigne;
    u32 nOffset;
  };
  // (16 bytes: the recent read finds an entry by a shift.)
  struct STChaineResolue {
    u32 nOffsetCellule;
    bool bLarge;  // a wide string (else raw bytes of the code)
    const void* pv;
  };

  bool __bInit(EInitCode eMode, CXError* pclErreur);
  bool __bRefuse(CXError* pclErreur);
  // The header field's u32 / the section it designates (marker checked).
  bool __bLitU32(u32 nOffset, u32& n) const;
  bool __bLitU16(u32 nOffset, u16& n) const;
  bool __bLitU64(u32 nOffset, u64& n) const;
  u8* __pbySection(u32 nOffsetChamp, u16 wMarque, bool& bErreur) const;
  u32 __nOffsetChamp(u32 nOffsetAncien) const { return formatcode::nOffsetEntete(nOffsetAncien, m_bAncienFormat); }
  bool __bResoutChaines();
  bool __bResoutChaine(u32 nLien, const void* pv, bool bLarge);
  void __EcritCellule(u8* pby, const void* pv);
  // The string a name cell at offset designates: none for a 0 cell; false
  // when the cell is not a resolved wide string.
  bool __bLitNom(u32 nOffset, const wchar_t*& psz) const;
  int __nSetCode(CXError* pclErreur);
  bool __bLitVariable(u32& nCurseur, u32 nFin, bool bGlobale, CDescVariable& cl, bool& bFin, CXError* pclErreur);
  bool __bLitDescriptionSerialisee(const u8* pby, u32 n, CDescVariable& cl);
  bool __bLitRetour(u32 nOffset);
  void __LibereDescriptions();

  // An identity that no treatment had before (any thread).
  static u64 s_nNouvelleIdentite() noexcept;

  i32 m_nRef = 0;
  CPlanLeger* m_pclPlanLeger = nullptr;  // owned
  u64 m_nRefusLeger = 0;                 // see nGetRefusLeger
  u64 m_nIdentite = s_nNouvelleIdentite();
  u64 m_qwIdObjet = 0;
  u32 m_nVersionCode = 0;
  CCompatAnsiUnicode m_clCompat = CCompatAnsiUnicode::Unicode;
  CCodeInfo* m_pclDescription = nullptr;
  u8* m_pbyEntete = nullptr;
  u32 m_nTaille = 0;
  bool m_bCodeProprietaire = false;
  u8* m_pbyCode = nullptr;  // first instruction
  u32 m_nTailleCode = 0;
  u32 m_dwIdCode = 0;
  u32 m_nFlags = 0;
  bool m_bSectionCritique = false;
  bool m_bAncienFormat = false;
  CThreadQueue m_clFileThread;

  // Sections: offsets from the header, 0 when absent.
  u32 m_nOffsetChaine = 0, m_nOffsetFinChaine = 0, m_nOffsetDebug = 0, m_nOffsetType = 0;
  u32 m_nOffsetProcedure = 0, m_nOffsetProcedureInterne = 0, m_nOffsetDescripteur = 0;
  int m_nNbCacheDirect = 0;
  u32 m_nOffsetCacheDirect = 0;  // the direct-cache section (0: none)
  u32 m_nNbEntreeProcedure = 0;
  std::unique_ptr<std::atomic<CCodeInfo*>[]> m_tabCacheProcedure;  // an entry each (pclGetCacheProcedure)
  u32 m_nOffsetFin = 0, m_nOffsetErreur = 0, m_nOffsetException = 0;
  u32 m_nNbParamNomme = 0;
  u64 m_qwIdRessource = 0;
  CGestRessourceML* m_pclGestRessource = nullptr;  // the element's resources (the context's), found on first use

  // Variables.
  std::vector<CDescVariable> m_tabLocale, m_tabGlobale;
  std::vector<const CDescVariable*> m_tabParametre;
  std::atomic<CPlanDeclaration*> m_pclPlanDeclaration{nullptr};  // owned
  std::atomic<bool> m_bSansPlanDeclaration{false};
  const CPlanDeclaration* __pclCreePlanDeclaration();
  bool __bProblemeParametre(int n, bool bPlusAutorise, bool bMessageSupplementaire, CXError* pclErreur);
  void __OubliePlanDeclaration();
  u32 m_nTailleLocale = 0, m_nTailleGlobale = 0, m_nTailleCompacteLocale = 0, m_nTailleCompacteGlobale = 0;
  int m_nNbLocaleSection = 0, m_nNbGlobaleSection = 0, m_nNbGlobaleDeclaree = 0;
  int m_nNbParamMin = 0, m_nNbParamMax = 0;
  u8 m_byFlagsTraitement = 0;
  bool m_bParametreOptionnel = false, m_bBesoinVariable = false, m_bGlobale = false;
  CTypeMultiple m_clRetour;
  std::unique_ptr<CListeAttributCommun> m_pclAttributsRetour;

  // Names.
  CTString m_clNom, m_clNomParent, m_clNomAffiche;
  const wchar_t* m_pszLibelle = nullptr;
  const wchar_t* m_pszNomInterne = nullptr;
  u64 m_qwIdObjetDebug = 0;
  u32 m_dwIdCodeDebug = 0;
  u32 m_dwTypeFichier = 0;
  std::vector<STLigne> m_tabLigne;

  // Resolved strings: their wide forms, the cells that received them, and
  // the old layout's address table (a cell holds index + 1).
  std::vector<std::unique_ptr<wchar_t[]>> m_tabChaineLarge;
  std::vector<STChaineResolue> m_tabCellule;  // sorted by cell offset
  // The indexes in m_tabCellule of the cells found lately, by a few bits of
  // their address (an index past the table for none). Only a hint, checked
  // against the table at each read: runs on several threads share it.
  static constexpr std::size_t kNB_TEXTE_RECENT = 8;
  static std::size_t nPlaceTexteRecent(const u8* pby) {
    const auto n = reinterpret_cast<std::uintptr_t>(pby);
    return (n ^ (n >> 3) ^ (n >> 6)) & (kNB_TEXTE_RECENT - 1);
  }
  mutable std::atomic<u32> m_tabTexteRecent[kNB_TEXTE_RECENT] = {~0U, ~0U, ~0U, ~0U, ~0U, ~0U, ~0U, ~0U};
  std::vector<const void*> m_tabAdresse;

  // Internal procedures (descriptions built on demand).
  u32 m_nNbProcedureInterne = 0;
  std::vector<CCodeInfo*> m_tabProcedureInterne;

  std::recursive_mutex m_clSection;
};

}  // namespace vj
