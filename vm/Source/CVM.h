// CVM: the machine of one execution context, as far as the value model uses
// it so far: its error object, its value stack with the pushes of typed
// memory and strings, its conversion of typed values, its binary operators,
// the fixed date and time of its execution context, its string mode, its
// warnings, its thread and liveness, and the face that external code
// receives (IVMExterne). The interpreter builds the rest of the machine on
// this class; until then the operators, the conversion matrix and the
// context answer as a machine without them (virtual, so that tests stand in
// for them).
//
// One thread uses a machine at a time.
#pragma once

#include <atomic>
#include <memory>

#include "include/IVMExterne.h"
#include "include/IVMFactory.h"
#include "util/errors/CXError.h"
#include "util/platform/VJTypes.h"
#include "vm/utilities/CZList.h"

namespace vj {

class CContexteExecution;
class CDateTimeBase;
class CEnsembleThread;
class CGeneriqueObjet;
class CInstanceClasse;
class CKLClass;
class CVM;
class CObjetDINO;
class CSLevel;
class CThread;
class CTString;
class CTypeCommun;
class IObjetAPCode;
struct STOCAW;
template <typename T>
class CXYString;

// The machine's value factory (object 102), set when the machine starts:
// decimals held by stack slots come from it and go back to it.
extern IVMFactory* gpiVMFactory;

// The node by which a machine stands in the list of machines of a running
// element (CInstanceElement), one machine per thread.
class CNoeudVM : public CZList {
 public:
  explicit CNoeudVM(CVM* pclVM) noexcept : m_pclVM(pclVM) {}
  CVM* pclGetVM() const noexcept { return m_pclVM; }

 private:
  CVM* m_pclVM;
};

class CVM : public IVMExterne {
 public:
  static constexpr int kNB_NIVEAUX_DEFAUT = 256;

  explicit CVM(int nNiveaux = kNB_NIVEAUX_DEFAUT);
  virtual ~CVM();
  CVM(const CVM&) = delete;
  CVM& operator=(const CVM&) = delete;

  // The machine behind the face external code holds (none: none).
  static CVM* s_pclGetVM(IVMExterne* pi) { return static_cast<CVM*>(pi); }
  IVMExterne* piGetVMExterne() { return this; }

  // The machine's current error object.
  CXError* pclGetErreur() { return &m_clErreur; }

  // ---- Value stack: slots from the bottom to the top (the next free slot).
  // The slot at the top, the top then moving one up; null when the stack is
  // full. REQUIRES: the slot is empty (filled by the caller).
  CSLevel* pclEmpileNiveau();
  // Pops n slots, ending those whose owner flag is set. n < 1 does nothing.
  bool bDepileNiveau(int n);
  // The slot n below the top (1: the last pushed); null past the bottom.
  CSLevel* pclGetNiveau(int n);
  int nGetNbNiveaux() const { return m_nSommet; }
  // Ends the target, then takes the source into it.
  void __RemplaceNiveauPileTemporaire(CSLevel* pclCible, CSLevel* pclSource);

  // ---- Pushes. The top slot is filled, then the top moves up one slot;
  // when it reaches the end of the stack the machine's error holds user
  // error 1058 and the answer is false (the filled slot stays pushed). A
  // push with no slot left at all fills nothing and fails the same way.
  // Typed memory of the type word (null flag kept), as CSLevel::bFill.
  bool bPush(const void* pValeur, unsigned short wType, CXError* pclErreur, const CTypeCommun* pclType);
  // A new shared copy of a wide text (none for an absent or empty one).
  bool __bPushStr(const wchar_t* psz);
  // ---- Readers of the stack (calculation options in force: none yet).
  // The slot nProfondeur below the top (1: the last pushed) as an integer;
  // false with the invalid conversion (place 60) in the machine's error.
  bool __bReadIntOnStack(int nProfondeur, int& nValeur);
  // The top slot as a wide string, then popped.
  bool bPopStringConversion(CXYString<wchar_t>& clValeur, const STOCAW* pstOptions, CXError* pclErreur);
  // Pops the top slot: 0 true, 1 false, 2 null, 3 not a boolean.
  int ePopBool();

  // ---- The machine's conversion of a typed value into typed memory of
  // another type, with overflow detection: 0 exact, 1 to 5 success with a
  // notice (2 truncation), 100 and above failure with the error filled and
  // the destination unchanged. Pointer-held results (13, 16, 19, 28, 148,
  // 149) hold one reference for the caller. Stand-in until the conversion
  // matrix lands: the conversion routine bound for dynamic values
  // (LiaisonVM.h); unbound, every conversion fails.
  static int s_nConvertirDepassement(const void* pSource, const CTypeCommun& clSource, void* pDestination,
                                     const CTypeCommun& clDestination, unsigned int nOptions,
                                     const STOCAW* pstOptions, CVM* pclVM, CXError* pclErreur);

  // ---- Warnings: whether anomalies are reported as warnings (none here),
  // and the warning of the current code (nothing here).
  virtual bool AppelMacro_bWarningAnomalie();
  virtual void SignaleWarningExecutionCodeCourant(CXError* pclErreur);
  // The string mode of the code being run: the first word of the
  // calculation options in force; 1 and 2 are the ANSI modes.
  virtual int vnGetModeChaine();
  static bool s_bModeAnsi(const CVM* pclVM) {
    if (pclVM == nullptr) return false;
    const int n = const_cast<CVM*>(pclVM)->vnGetModeChaine();
    return n == 1 || n == 2;
  }
  // Records a user error with a text (a variable's full name; empty when
  // none), when an error object is given.
  static void s_RemplitErreurObjetDynamique(CXError* pclErreur, int nErreur, const wchar_t* pszTexte);
  // Pushes the default property of a native object into the slot (no native
  // objects yet: false with an internal error).
  virtual bool bEmpileProprieteDefautDINO(CObjetDINO* pclObjet, CSLevel* pclNiveau, const CTypeCommun* pclType,
                                          CXError* pclErreur);
  // The full name of an interface object: the names along its parents,
  // outermost first, joined with dots (empty without an object).
  static void s_CreeNomParent(CTString* pclNom, IObjetAPCode* piObjet, int nMode);
  // Stops every thread of a set, waits for them and empties the set.
  static void ArreteToutThread(CEnsembleThread* pclEnsemble);
  // A new instance of a class for the machine (one reference, members
  // initialised, in the global list); null with the machine's error filled.
  virtual CInstanceClasse* pclAlloueInstanceClasse(CKLClass* pclClasse);
  // The execution context the machine runs in (none yet).
  virtual CContexteExecution* vpclGetContexteExecution();

  // ---- The thread the machine runs in, and its liveness marker (read with
  // a full barrier by the element instances).
  static constexpr u32 kMARQUEUR_VIVANT = 0x56495641;  // "AVIV"
  static constexpr u32 kMARQUEUR_DETRUIT = 0x44454144;  // "DAED"
  CThread* pclGetThread() const noexcept { return m_pclThread; }
  void SetThread(CThread* pcl) noexcept { m_pclThread = pcl; }
  bool bVivante() const noexcept {
    std::atomic_thread_fence(std::memory_order_seq_cst);
    return std::atomic_ref<const u32>(m_dwMarqueur).load(std::memory_order_seq_cst) == kMARQUEUR_VIVANT;
  }
  // The interface object the machine runs for (none yet).
  virtual IObjetAPCode* vpiGetObjetAPCode();
  // The machine's node in the list of machines of its element.
  CNoeudVM* pclGetNoeudElement() noexcept { return &m_clNoeudElement; }

  // ---- The language's + and - on two slots into a result slot; false with
  // the error recorded. Without the operators: an internal error.
  virtual bool __bAddition(CSLevel* pclG, CSLevel* pclD, CSLevel* pclResultat, CXError* pclErreur);
  virtual bool __bSoustraction(CSLevel* pclG, CSLevel* pclD, CSLevel* pclResultat, CXError* pclErreur);

  // ---- The execution context's fixed date (YYYYMMDD, up to 8 characters)
  // and time (HHMMSSmmm, up to 9) for tests; null when none.
  virtual const wchar_t* vpszGetDateFixe();
  virtual const wchar_t* vpszGetHeureFixe();
  // The current date-time, or the context's fixed one in its test mode.
  virtual void vInitDateHeure(CDateTimeBase& clDateHeure);
  // The local clock's date-time.
  static void s_InitDateHeureHorloge(CDateTimeBase& clDateHeure);

 private:
  CXError m_clErreur;
  std::unique_ptr<CSLevel[]> m_tabPile;
  int m_nNiveaux;
  int m_nSommet = 0;
  CThread* m_pclThread = nullptr;
  u32 m_dwMarqueur = kMARQUEUR_VIVANT;
  CNoeudVM m_clNoeudElement{this};
};

// Fills an internal error of the machine: user error 0 with the place of the
// failure (nLieu) and a detail, as "IE" reference in the debug message.
void RemplitErreurInterne(CXError* pclErreur, int nLieu, int nDetail);

}  // namespace vj
