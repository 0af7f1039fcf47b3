// Runs any bytes as an element's code block through the machine's run loop:
// the block is loaded as the code block store loads it, the treatment with
// object 1 and code 1 is prepared, a frame made on it, and the frame run on
// a project machine. Bytes that open as a library file are run as the
// machine runs a library's elements: the code part of each of its first
// entries, read by the library reader and prepared as the execution context
// prepares it, is such a block. Damaged code must end with the machine's error, never
// with a crash or a sanitizer report; a run always gives its stack back to
// the level it started from, and leaves no value owned by a slot off the
// stack (where the next run's pushes would forget it: a leak that shows
// only over a long run). The same holds above the top after every
// instruction, in any frame: the opcode that breaks it is told.
//
// Each run is bounded: every entry of the three opcode tables is replaced by
// one that counts the instructions run and ends the run (as a fatal error
// does) past a budget, then calls the handler it replaced.
// Memory is bounded by the fuzzer's own limits (-rss_limit_mb,
// -malloc_limit_mb); a block may declare an array of any size, so a single
// allocation past 1 GiB fails as memory running out does (the machine's
// error 1063) instead of ending the run (__asan_default_options below).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "fuzz/FuzzVerifie.h"
#include "tests/support/EnvironnementVM.h"
#include "tests/support/FakeValeursMachine.h"
#include "util/buffers/CSimpleBuffer.h"
#include "util/buffers/CVJBufferMark.h"
#include "util/files/CMemoryStream.h"
#include "vm/Source/CVM.h"
#include "vm/Source/TabInst.h"
#include "vm/Source/VMstack.h"
#include "vm/code/CCodeBlocExec.h"
#include "vm/code/CCodeExec.h"
#include "vm/code/CCodeInfo.h"
#include "vm/code/CCodeTraitement.h"
#include "vm/context/CContexteExecution.h"
#include "vm/context/CElementExecution.h"
#include "vm/library/CVJLFile.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/objects/CServicesValeurVM.h"

using namespace vj;

namespace vj {
extern const _stMyModuleInfo gstMyModuleInfo0;
}

// An allocation the machine can fail on (an array's storage) past 1 GiB
// returns none, as when memory runs out; what the options of the run (the
// environment's) name themselves still holds.
extern "C" const char* __asan_default_options() {
  return "max_allocation_size_mb=1024:allocator_may_return_null=1";
}

namespace {

constexpr long kBUDGET_INSTRUCTIONS = 20000;

long gnInstructions = 0;
PFNINST gtabAvant[3][kNB_OPCODE];

// One counting entry per table and opcode: an instruction that runs another
// by an opcode from its operands (a chained comparison) calls the entry of
// that opcode, whose byte is not the one before the code pointer.
// Once an instruction is over, in any frame, the few slots above the top
// own nothing: the opcode that left one is told. The comparisons that a
// chained comparison (0xF1) runs are parts of it: they are not checked.
constexpr int kNB_NIVEAU_VERIFIES = 8;
constexpr int kOPCODE_MULTI = 0xF1;
int gnDansMulti = 0;
int gnDernierOpcode = -1;  // the last instruction run, told with a slot found owning a value at the end

void VerifieAuDessusDuSommet(CVM* pclVM, int nOpcode) {
  const CSLevel* pclFin = pclVM->pclGetFinPile();
  const CSLevel* pcl = pclVM->pclGetSommetPile();
  for (int i = 0; i < kNB_NIVEAU_VERIFIES && pcl + i < pclFin; ++i) {
    if (pcl[i].bProprietaire()) {
      std::fprintf(stderr, "opcode 0x%02X left slot %d above the top owning a value of type %u\n", nOpcode, i,
                   static_cast<unsigned>(pcl[i].wGetType()));
      fuzz::Verifie(false);
    }
  }
}

template <int N, int OP>
void InstComptee(CVM* pclVM) {
  if (++gnInstructions > kBUDGET_INSTRUCTIONS) {
    pclVM->SetModeExecution(MODEEXEC_FIN, false);
    return;
  }
  gnDernierOpcode = OP;
  const bool bVerifie = gnDansMulti == 0;
  if (OP == kOPCODE_MULTI) ++gnDansMulti;
  struct STSortie {
    ~STSortie() {
      if (OP == kOPCODE_MULTI) --gnDansMulti;
    }
  } stSortie;
  // Also when the instruction ends by throwing the machine's error.
  try {
    gtabAvant[N][OP](pclVM);
  } catch (...) {
    if (bVerifie) VerifieAuDessusDuSommet(pclVM, OP);
    throw;
  }
  if (bVerifie) VerifieAuDessusDuSommet(pclVM, OP);
}

template <int N, int... OP>
void RemplaceTous(EntreeInst* pTable, std::integer_sequence<int, OP...>) {
  ((gtabAvant[N][OP] = pTable[OP].load(), pTable[OP].store(&InstComptee<N, OP>)), ...);
}

template <int N>
void Remplace(EntreeInst* pTable) {
  RemplaceTous<N>(pTable, std::make_integer_sequence<int, kNB_OPCODE>{});
}

// The counting entries, installed once per process.
void InstalleEntreesComptees() {
  static const bool bInit = [] {
    fuzz::InstalleAllocateurChaines();
    Remplace<0>(gpTabInst_17_N);
    Remplace<1>(gpTabInst_8_16);
    Remplace<2>(gpTabInst_7);
    return true;
  }();
  (void)bInit;
}

// The project machine and its environment. A run may leave state that
// outlives it (the project's global variables, what they hold): a new world
// every kNB_RUNS_PAR_MONDE inputs bounds what inputs pile up there.
constexpr long kNB_RUNS_PAR_MONDE = 1000;
struct STMonde {
  STMonde() { InstalleEntreesComptees(); }
  // The machine's own value services, as the library installs them when it
  // starts: without them the references of arrays, packs and the machine's
  // other objects are not counted, and every one of them leaks.
  test::CInstalleServicesValeur m_clServices{&gclServicesValeurVM};
  test::CEnvironnementVM m_env;
  test::CVMTenue m_vm{m_env.pclCreeProjet()};
};

// The library files' entries run: a few, each a whole run.
constexpr int kNB_ENTREES_BIBLIOTHEQUE = 4;

void ExecuteBloc(STMonde* s_pst, CVJBufferMark& b) {
  CVM* pclVM = s_pst->m_vm.pcl();
  CCodeBlocExec clBloc;
  CElementExecution clElement;
  if (!clBloc.bChargeElement(b, &clElement, false)) return;
  CXError clErreur{&gstMyModuleInfo0};
  CCodeTraitement* pclTraitement = nullptr;
  CCodeInfo* pclDescription = clBloc.__pclGetTraitementRapide(1, 1);
  if (pclDescription == nullptr ||
      clBloc.eGetCodeTraitement(pclDescription, pclTraitement, true, &clErreur) != CCodeBlocExec::CODE_OK ||
      pclTraitement == nullptr) {
    return;
  }
  gnInstructions = 0;
  gnDansMulti = 0;
  gnDernierOpcode = -1;
  const int nNiveau = pclVM->nGetNbNiveaux();
  CSLevel clResultat;
  auto* pclFrame = new CCodeExec(pclTraitement);
  const bool bPret = pclVM->__bBeforeRun(nullptr, pclFrame, 0, 0);
  pclVM->SetValeurRetour(&clResultat);
  if (bPret) pclVM->__MainRun(nullptr, nullptr, nullptr);
  pclVM->__AfterRun();
  fuzz::Verifie(pclVM->nGetNbNiveaux() >= nNiveau);
  pclVM->DepileVersNiveau(nNiveau);
  // No slot off the stack (the guard below the base, the free slots above
  // the top) owns a value once the run is over: the machine keeps its
  // stack for the next run, whose pushes would forget such a value.
  for (CSLevel* pcl = pclVM->pclGetDebutPile() - CVM::kNB_NIVEAU_GARDE; pcl < pclVM->pclGetFinPile(); ++pcl) {
    if (pcl == pclVM->pclGetDebutPile()) pcl = pclVM->pclGetSommetPile();
    if (pcl->bProprietaire()) {
      std::fprintf(stderr, "slot %td from the top owns a value of type %u (last opcode 0x%02X)\n",
                   pcl - pclVM->pclGetSommetPile(), static_cast<unsigned>(pcl->wGetType()), gnDernierOpcode);
    }
    fuzz::Verifie(!pcl->bProprietaire());
    // Its stale bytes cleared, so that no later input meets what this one
    // left there, and no pointer left there keeps a value that this run
    // leaked reachable until a later run overwrites it.
    pcl->__Vide();
    std::memset(pcl->pbyGetValeur(), 0, CSLevel::kTAILLE_VALEUR);
  }
  if (clResultat.bProprietaire()) clResultat.Purge(pclVM);
  pclVM->RAZ();
  s_pst->m_env.m_clThread.m_clErreur.RAZ();
  s_pst->m_env.m_clThread.m_nEtatException = 0;
}

// False when the bytes are no library file.
bool bExecuteBibliotheque(STMonde* s_pst, std::vector<u8>& tabOctets) {
  auto* pclFlux = new CMemoryStream();
  pclFlux->dwAddRef();
  bool bOuvert = false;
  if (pclFlux->bAssociate(tabOctets.data(), static_cast<u32>(tabOctets.size()))) {
    CVJLFile clFichier;
    bOuvert = clFichier.vbOuvreStream(pclFlux);
    for (int i = 0; bOuvert && i < clFichier.nGetNbElement() && i < kNB_ENTREES_BIBLIOTHEQUE; ++i) {
      CSimpleBuffer clCode;
      CVJBufferMark b;
      if (clFichier.bGetBufferCode(clFichier.pclGetIndexFile(i), &clCode) &&
          CContexteExecution::s_bPrepareBufferCode(&b, &clCode, false)) {
        ExecuteBloc(s_pst, b);
      }
    }
  }
  pclFlux->dwRelease();
  return bOuvert;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nTaille) {
  static STMonde* s_pst = nullptr;
  static long s_nRuns = 0;
  if (s_pst == nullptr || ++s_nRuns % kNB_RUNS_PAR_MONDE == 0) {
    delete s_pst;
    s_pst = new STMonde();
  }
  std::vector<u8> tabOctets(pData, pData + nTaille);
  if (bExecuteBibliotheque(s_pst, tabOctets)) return 0;
  CVJBufferMark b;
  b.Set(tabOctets.data(), static_cast<unsigned long>(tabOctets.size()));
  ExecuteBloc(s_pst, b);
  return 0;
}
