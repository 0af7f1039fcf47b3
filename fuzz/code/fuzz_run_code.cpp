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
// Each run is bounded by the machine's step budget (CVM::SetBudgetPas):
// every jump, handler and run counts, and the run ends (as a fatal stop
// does) past it. The opcode tables keep their entries for every opcode the
// run loop runs itself, so that its own forms (the fused sums, element
// reads, counted-loop steps, the start loop's call block) are fed damaged
// code too; the other opcodes, which only their handlers run, get an entry
// that checks the slots above the top after the handler it replaced.
// Besides libFuzzer's own changes, the mutator writes words into the
// tables of a treatment's code (the procedure-call table, the direct
// references, the internal procedures, the section offsets of its header)
// and into the fields of a library file's index (the words that hold an
// entry's code offset or size), where damaged files put their damage.
// Memory is bounded by the fuzzer's own limits (-rss_limit_mb,
// -malloc_limit_mb); a block may declare an array of any size, so a single
// allocation past 1 GiB fails as memory running out does (the machine's
// error 1063) instead of ending the run (__asan_default_options below).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

#include "fuzz/FuzzVerifie.h"
#include "tests/support/EnvironnementVM.h"
#include "tests/support/FakeValeursMachine.h"
#include "tests/support/ShopComposantesTest.h"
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
#include "vm/code/FormatCode.h"
#include "vm/components/TablesComposanteVM.h"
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

constexpr long kBUDGET_PAS = 20000;

PFNINST gtabAvant[3][kNB_OPCODE];

// Once an instruction is over, in any frame, the few slots above the top
// own nothing: the opcode that left one is told (for the opcodes that only
// their handlers run; the loop's own forms are checked at the run's end).
// The comparisons that a chained comparison (0xF1) runs are parts of it:
// they are not checked.
constexpr int kNB_NIVEAU_VERIFIES = 8;
constexpr int kOPCODE_MULTI = 0xF1;
int gnDansMulti = 0;
int gnDernierOpcode = -1;  // the last handler run, told with a slot found owning a value at the end

void VerifieAuDessusDuSommet(CVM* pclVM, int nOpcode) {
  // (The end in force: the whole stack's would move the bounds of a run
  // that stayed low.)
  const CSLevel* pclFin = pclVM->pclGetFinEnVigueur();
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
void InstVerifiee(CVM* pclVM) {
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
  const auto eGeneration = static_cast<eGENERATION>(N == 0 ? GENERATION_17_N : N == 1 ? GENERATION_8_16 : GENERATION_7);
  (((gtabAvant[N][OP] = pTable[OP].load()),
    bInstructionDeLaBoucle(eGeneration, static_cast<u8>(OP)) ? void() : pTable[OP].store(&InstVerifiee<N, OP>)),
   ...);
}

template <int N>
void Remplace(EntreeInst* pTable) {
  RemplaceTous<N>(pTable, std::make_integer_sequence<int, kNB_OPCODE>{});
}

// The machine's own built-ins that damaged code may call: ExtraitChaine
// alone (a walk over a text's fields, which the machine's direct road for
// built-ins runs on the stack's slots). The others (files, directories,
// native calls, threads, timers) act outside the run: their entries in the
// machine's table keep no syntax, so that a call of one fails as a call of
// an unknown syntax does.
constexpr int kPOSITION_EXTRAIT_CHAINE = 28;
void GardeExtraitChaineSeule() {
  auto* ptab = const_cast<STKLFonction*>(CTablesComposanteVM::s_clGet().ptabFonction());
  for (int p = 0; p < CTablesComposanteVM::kNB_FONCTIONS; ++p) {
    if (p != kPOSITION_EXTRAIT_CHAINE) ptab[p].nNbSyntaxe = 0;
  }
}

// The checking entries, installed once per process.
void InstalleEntreesVerifiees() {
  static const bool bInit = [] {
    fuzz::InstalleAllocateurChaines();
    GardeExtraitChaineSeule();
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
  STMonde() { fuzz::Verifie(m_bMachine); }
  // (The component tables of the thread and of the main machine, which
  // a component's variable uses, name the shop's libraries.)
  ~STMonde() {
    m_env.m_clThread.LibereComposante();
    if (gpclMainVM != nullptr) gpclMainVM->clGetUtiliseComposante().LibereComposante();
  }
  STMonde(const STMonde&) = delete;
  STMonde& operator=(const STMonde&) = delete;
  // The machine's own value services, as the library installs them when it
  // starts: without them the references of arrays, packs and the machine's
  // other objects are not counted, and every one of them leaks.
  test::CInstalleServicesValeur m_clServices{&gclServicesValeurVM};
  test::CEnvironnementVM m_env;
  // The machine itself as component 0, so that code calls its built-ins
  // (those GardeExtraitChaineSeule leaves).
  test::CShopComposantesTest m_clShop;
  const bool m_bMachine = (InstalleEntreesVerifiees(), m_clShop.bAjouteMachine());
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
  pclVM->SetBudgetPas(kBUDGET_PAS);
  gnDansMulti = 0;
  gnDernierOpcode = -1;
  const int nNiveau = pclVM->nGetNbNiveaux();
  const u64 nDirectsAvant = pclVM->nGetAppelsIntegresDirects();
  const u64 nEmpruntesAvant = pclVM->nGetAppelsEmpruntes();
  CSLevel clResultat;
  auto* pclFrame = new CCodeExec(pclTraitement);
  const bool bPret = pclVM->__bBeforeRun(nullptr, pclFrame, 0, 0);
  pclVM->SetValeurRetour(&clResultat);
  if (bPret) pclVM->__MainRun(nullptr, nullptr, nullptr);
  pclVM->__AfterRun();
  fuzz::Verifie(pclVM->nGetNbNiveaux() >= nNiveau);
  pclVM->DepileVersNiveau(nNiveau);
  // No slot off the stack (the guard below the base, the free slots above
  // the top, up to the end in force: a run that stayed within the stack's
  // low bounds wrote nothing above them) owns a value once the run is over:
  // the machine keeps its stack for the next run, whose pushes would forget
  // such a value.
  CSLevel* const pclBase = const_cast<CSLevel*>(pclVM->pclGetBasePile());
  for (CSLevel* pcl = pclBase - CVM::kNB_NIVEAU_GARDE; pcl < pclVM->pclGetFinEnVigueur(); ++pcl) {
    if (pcl == pclBase) pcl = pclVM->pclGetSommetPile();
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
  // An empty stack ends as a machine's end ends it and is taken again, its
  // bounds low, so that every input runs from the low bounds (the debug
  // build's end checks that no slot above the end in force was written).
  if (nNiveau == 0) {
    pclVM->TermineVM();
    pclVM->InitialisePileExecution();
  }
  // VJ_FUZZ_RAPPORT set: how each run ended (to check that a seed runs
  // through), its error, the steps left, its result's type and integer, and
  // the built-in calls the machine's direct road took (and those of them
  // whose texts the run loop lent).
  if (std::getenv("VJ_FUZZ_RAPPORT") != nullptr) {
    const CXError& clThread = s_pst->m_env.m_clThread.m_clErreur;
    const unsigned nErreur = clThread.nGetUserErrorCode() != 0 ? clThread.nGetUserErrorCode()
                                                                : pclVM->pclGetErreur()->nGetUserErrorCode();
    std::fprintf(stderr, "run: error %u, steps left %lld, result type %u value %lld, direct built-in calls %llu (lent %llu)\n",
                 nErreur, static_cast<long long>(pclVM->nGetBudgetPas()),
                 static_cast<unsigned>(clResultat.wGetTypeMasque()),
                 clResultat.wGetTypeMasque() == 9 ? static_cast<long long>(clResultat.Lit<i64>())
                                                  : static_cast<long long>(clResultat.Lit<i32>()),
                 static_cast<unsigned long long>(pclVM->nGetAppelsIntegresDirects() - nDirectsAvant),
                 static_cast<unsigned long long>(pclVM->nGetAppelsEmpruntes() - nEmpruntesAvant));
  }
  if (clResultat.bProprietaire()) clResultat.Purge(pclVM);
  pclVM->SetBudgetPas(-1);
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

// ---- The mutator: words written into the tables ----------------------------------

u32 nLit32(const u8* p) {
  u32 n;
  std::memcpy(&n, p, sizeof n);
  return n;
}
u16 nLit16(const u8* p) {
  u16 n;
  std::memcpy(&n, p, sizeof n);
  return n;
}

// Where a word of a table lies in the input: its position and width.
struct STMot {
  std::size_t nPosition;
  std::size_t nLargeur;
};

// The words [nDebut, nDebut + nTaille) of a table inside the input.
void AjouteTable(std::vector<STMot>& tab, std::size_t nDebut, std::size_t nTaille, std::size_t nTotal) {
  if (nDebut >= nTotal) return;
  nTaille = std::min(nTaille, nTotal - nDebut);
  for (std::size_t n = 0; n + 4 <= nTaille && tab.size() < 4096; n += 4) tab.push_back({nDebut + n, 4});
}

// The tables of every treatment whose header the input holds plainly (its
// magic and a version that runs): its header's section offsets, the
// procedure-call table, the table of direct references and the internal
// procedures' records.
void AjouteTablesTraitements(std::vector<STMot>& tab, const u8* pby, std::size_t nTaille) {
  using namespace formatcode;
  for (std::size_t h = 0; h + kTAILLE_ENTETE_NOUVEAU <= nTaille && tab.size() < 4096; ++h) {
    if (nLit16(pby + h) != kMAGIC_TRAITEMENT) continue;
    const u32 nVersion = nLit16(pby + h + kOFS_VERSION);
    if (nVersion < 100 || nVersion > 700) continue;
    const bool bAncien = nVersion < 400;
    // The header's offsets.
    for (u32 nChamp : {kOFS_INSTRUCTION, kOFS_TYPE, kOFS_CHAINE, kOFS_DEBUG, kOFS_CACHE, kOFS_FIN_CHAINE}) {
      tab.push_back({h + nChamp, 4});
    }
    for (u32 nChamp : {kOFS_PROCEDURE, kOFS_FIN, kOFS_ERREUR, kOFS_EXCEPTION, kOFS_RETOUR}) {
      tab.push_back({h + nOffsetEntete(nChamp, bAncien), 4});
    }
    // The call table: its count, then its entries (the widest form).
    const u32 nAppel = nLit32(pby + h + nOffsetEntete(kOFS_PROCEDURE, bAncien));
    if (nAppel != 0 && h + nAppel + 4 <= nTaille && nLit16(pby + h + nAppel) == kMARQUE_PROCEDURE) {
      const u16 n = nLit16(pby + h + nAppel + 2);
      tab.push_back({h + nAppel + 2, 2});
      if (n != kPROCEDURE_AUCUNE) AjouteTable(tab, h + nAppel + 4, std::size_t{n} * 40, nTaille);
    }
    // The direct references.
    const u32 nCache = nLit32(pby + h + kOFS_CACHE);
    if (nCache != 0 && h + nCache + 4 <= nTaille && nLit16(pby + h + nCache) == kMARQUE_CACHE) {
      const u16 n = nLit16(pby + h + nCache + 2);
      tab.push_back({h + nCache + 2, 2});
      if (n != kCACHE_AUCUN) AjouteTable(tab, h + nCache + 4, std::size_t{n} * kMOTS_REFERENCE_DIRECTE * 4, nTaille);
    }
    // The internal procedures: count, offsets, records.
    if (nVersion >= kVERSION_CODE_PROCEDURE_INTERNE) {
      tab.push_back({h + kOFS_PROCEDURE_INTERNE, 4});
      const u32 nInterne = nLit32(pby + h + kOFS_PROCEDURE_INTERNE);
      if (nInterne != 0 && h + nInterne + kTAILLE_INTRO_PROCEDURE_INTERNE <= nTaille &&
          nLit16(pby + h + nInterne) == kMARQUE_PROCEDURE_INTERNE) {
        const u32 n = std::min<u32>(nLit32(pby + h + nInterne + 2), 64);
        AjouteTable(tab, h + nInterne + 2, 4 + std::size_t{n} * 4, nTaille);
        for (u32 k = 0; k < n && h + nInterne + 6 + 4 * k + 4 <= nTaille; ++k) {
          AjouteTable(tab, h + nLit32(pby + h + nInterne + 6 + 4 * k), kTAILLE_RECORD_INTERNE, nTaille);
        }
      }
    }
  }
}

// The fields of a library file's index: the words (4 or 8 bytes) that
// hold, little-endian, the code offset or size of one of its entries.
void AjouteIndexBibliotheque(std::vector<STMot>& tab, const u8* pby, std::size_t nTaille) {
  std::vector<u8> tabCopie(pby, pby + nTaille);
  auto* pclFlux = new CMemoryStream();
  pclFlux->dwAddRef();
  std::vector<u64> tabValeurs;
  if (pclFlux->bAssociate(tabCopie.data(), static_cast<u32>(tabCopie.size()))) {
    CVJLFile clFichier;
    if (clFichier.vbOuvreStream(pclFlux)) {
      for (int i = 0; i < clFichier.nGetNbElement() && i < 16; ++i) {
        const CVJLIndex* pcl = clFichier.pclGetIndexFile(i);
        if (pcl == nullptr) continue;
        tabValeurs.push_back(pcl->m_oCode);
        tabValeurs.push_back(pcl->m_nTailleCode);
      }
    }
  }
  pclFlux->dwRelease();
  for (u64 v : tabValeurs) {
    if (v < 8) continue;  // (too common a value to tell a field)
    for (std::size_t n = 0; n + 4 <= nTaille && tab.size() < 4096; ++n) {
      if (nLit32(pby + n) == static_cast<u32>(v)) tab.push_back({n, n + 8 <= nTaille && v > 0xFFFFFFFFu ? 8u : 4u});
    }
  }
}

}  // namespace

extern "C" size_t LLVMFuzzerMutate(uint8_t* pData, size_t nTaille, size_t nTailleMax);

// One input in three (when it holds tables): one word of a table written
// with a value that damaged files hold there; else libFuzzer's own changes.
extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* pData, size_t nTaille, size_t nTailleMax, unsigned int nGraine) {
  std::minstd_rand clAlea(nGraine);
  if (clAlea() % 3 != 0) return LLVMFuzzerMutate(pData, nTaille, nTailleMax);
  std::vector<STMot> tab;
  AjouteTablesTraitements(tab, pData, nTaille);
  AjouteIndexBibliotheque(tab, pData, nTaille);
  if (tab.empty()) return LLVMFuzzerMutate(pData, nTaille, nTailleMax);
  const STMot& st = tab[clAlea() % tab.size()];
  u64 nAncien = 0;
  std::memcpy(&nAncien, pData + st.nPosition, st.nLargeur);
  const u64 tabValeurs[] = {0,
                            1,
                            nAncien + 1,
                            nAncien - 1,
                            nAncien ^ (u64{1} << (clAlea() % (8 * st.nLargeur))),
                            0xFFFFFFFFu,
                            0x7FFFFFFFu,
                            0x80000000u,
                            nTaille,
                            nTaille - 4,
                            0x4141414141414141ull,
                            0x00007F0000001000ull,
                            static_cast<u64>(clAlea()) << 32 | clAlea()};
  const u64 v = tabValeurs[clAlea() % (sizeof tabValeurs / sizeof tabValeurs[0])];
  std::memcpy(pData + st.nPosition, &v, st.nLargeur);
  return nTaille;
}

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
