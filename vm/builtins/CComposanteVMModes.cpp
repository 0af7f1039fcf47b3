// Execution modes and version: how and where the application runs, read
// from the launch mode word and test-kind mask of the main machine, the
// module options word and product code of the library's global
// information, and the calling machine; the machine-wide execution mode
// word and its switches.
#include <array>

#include "util/errors/ModuleInfo.h"
#include "vm/Source/CVM.h"
#include "vm/builtins/CAppelIntegre.h"
#include "vm/code/CCodeExec.h"
#include "vm/code/CCodeTraitement.h"
#include "vm/module/CComposanteVM.h"
#include "vm/startup/CMainVM.h"
#include "vm/startup/CThread.h"
#include "vm/variables/CVariable.h"
#include "include/IComposant.h"

namespace vj {

namespace {

// Bits of the launch mode word read here.
constexpr u32 kLANCEMENT_SERVICE = 0x4;
// EnModeTest accepts this bit or kLANCEMENT_TEST_BIS; either one is enough.
constexpr u32 kLANCEMENT_TEST = 0x10;
constexpr u32 kLANCEMENT_TABULEX = 0x40;
constexpr u32 kLANCEMENT_TEST_BIS = 0x80;
constexpr u32 kLANCEMENT_TEST_AUTO = 0x200;
constexpr u32 kLANCEMENT_PROCEDURE_STOCKEE = 0x400;
constexpr u32 kLANCEMENT_TEST_AUTO_BIS = 0x1000;

// The product code of the web product.
constexpr int kPRODUIT_WEB = 30;

// The treatment numbers of the code of an MCU module.
constexpr u32 kTRAITEMENT_MCU_PREMIER = 23;
// The last number is included: EnModeMCU answers 1 for 23 and 26, and 0 for 22 and 27.
constexpr u32 kTRAITEMENT_MCU_DERNIER = 26;

// Without a main machine the word reads as 0, so every question put to it is answered no.
u32 nModeLancement() { return gpclMainVM != nullptr ? gpclMainVM->m_nModeLancement : 0; }
// Takes a mask and reduces the outcome to 0 or 1, whatever the position of the bit.
u32 bLancement(u32 nBit) { return (nModeLancement() & nBit) != 0 ? 1 : 0; }
// Takes a bit number, not a mask as bLancement does. With an options word of 0x1080, bOption(7)
// and bOption(12) give 1 and bOption(8) gives 0.
u32 bOption(int nBit) { return (CInformationDLL::ms_dwOptions >> nBit) & 1; }

}  // namespace

// The 11 characters of the prefix, 12 of the field, 2 blanks and the terminating zero fill the 26
// cells exactly. VersionVornix reads from index 11, so a change of prefix must be matched there.
wchar_t CComposanteVM::ms_szMarqueurVersion[26] = L"VersionVI: xxxxxxxxxxxx  ";

// Gives the machine recorded in the call in progress, or null outside a call, which callers must
// test. The cast has no run-time check: it relies on the interface stored in the call belonging to
// a CVM.
CVM* CComposanteVM::__pclVMAppel() const {
  const STKLAppel* pst = pstGetAppelCourant();
  return pst != nullptr ? static_cast<CVM*>(pst->piVM) : nullptr;
}

// Type 0 asks whether any test is running. Another value is a set of bits, and one bit shared with
// the mask is enough: with a mask of 0x5, types 4 and 3 give 1 and type 2 gives 0. Outside test
// mode the mask is not consulted.
u32 CComposanteVM::EnModeTest(int nType) {
  if ((nModeLancement() & (kLANCEMENT_TEST | kLANCEMENT_TEST_BIS)) == 0) return 0;
  if (nType == 0) return 1;
  const u32 nMasque = gpclMainVM != nullptr ? gpclMainVM->m_nMasqueTypeTest : 0;
  return (static_cast<u32>(nType) & nMasque) != 0 ? 1 : 0;
}

// Either of two launch bits, 0x1000 or 0x200, gives 1.
u32 CComposanteVM::EnModeTestAutomatique() {
  return bLancement(kLANCEMENT_TEST_AUTO_BIS) != 0 ? 1 : bLancement(kLANCEMENT_TEST_AUTO);
}
// Gives the masked bit itself, so 4 rather than 1 when it is set. Compare the result with 0, not
// with 1.
u32 CComposanteVM::EnModeService() { return nModeLancement() & kLANCEMENT_SERVICE; }
u32 CComposanteVM::EnModeProcedureStockee() { return bLancement(kLANCEMENT_PROCEDURE_STOCKEE); }
u32 CComposanteVM::EnModeTabulex() { return bLancement(kLANCEMENT_TABULEX); }

// The answer belongs to the thread of the calling machine, so two threads of one application can
// get different answers. No call or no thread gives 0.
u32 CComposanteVM::EnModeProcedureDifferee() {
  CVM* pclVM = __pclVMAppel();
  CThread* pclThread = pclVM != nullptr ? pclVM->pclGetThread() : nullptr;
  return pclThread != nullptr && pclThread->vbProcedureDifferee() ? 1 : 0;
}

// Having a component is not enough: it must also give a project information interface.
u32 CComposanteVM::EnModeComposant() {
  CVM* pclVM = __pclVMAppel();
  IComposant* piComposant = pclVM != nullptr ? pclVM->piGetComposant() : nullptr;
  return piComposant != nullptr && piComposant->vpiGetIInfoProjet() != nullptr ? 1 : 0;
}

// Depends on the treatment that the calling machine is running at this moment, not on how the
// application was launched. It can thus change from one call to the next. No current frame, or a
// frame without a treatment, gives 0.
u32 CComposanteVM::EnModeMCU() {
  CVM* pclVM = __pclVMAppel();
  const CCodeExec* pclFrame = pclVM != nullptr ? pclVM->pclGetCodeExec() : nullptr;
  if (pclFrame == nullptr || pclFrame->m_pclTraitement == nullptr) return 0;
  const u32 n = pclFrame->m_pclTraitement->nGetNumeroTraitement();
  return n >= kTRAITEMENT_MCU_PREMIER && n <= kTRAITEMENT_MCU_DERNIER ? 1 : 0;
}

u32 CComposanteVM::EnModeWeb() { return CInformationDLL::ms_nCodeProduitExecution == kPRODUIT_WEB ? 1 : 0; }
u32 CComposanteVM::EnModeSimulateur() { return bOption(9); }
u32 CComposanteVM::EnModePocket() { return bOption(1); }
// Tests the same bit as EnModePocket, so the two always agree; the options word does not separate
// the simulator from the device.
u32 CComposanteVM::EnModeSimulateurPocket() { return bOption(1); }
u32 CComposanteVM::EnModeSimulateurAndroid() { return bOption(7); }
u32 CComposanteVM::EnModeSimulateurPHP() { return bOption(8); }
u32 CComposanteVM::EnModeWebservice() { return bOption(11); }
u32 CComposanteVM::EnModeiOS() { return bOption(12); }
// Shares bit 12 with EnModeiOS.
u32 CComposanteVM::EnModeSimulateuriOS() { return bOption(12); }
// Bit 15 serves this method and the next three, which therefore give one common answer.
u32 CComposanteVM::EnModeWindowsPhone() { return bOption(15); }
u32 CComposanteVM::EnModeSimulateurWindowsPhone() { return bOption(15); }
u32 CComposanteVM::EnModeUWA() { return bOption(15); }
u32 CComposanteVM::EnModeSimulateurUWA() { return bOption(15); }
u32 CComposanteVM::EnModeWidget() { return bOption(16); }
u32 CComposanteVM::EnModeAppleWatch() { return bOption(19); }
u32 CComposanteVM::EnModeSimulateurAppleWatch() { return bOption(19); }
u32 CComposanteVM::EnModeLinux() { return 1; }
// Settled at compile time by the pointer size of this build, not by asking the system.
u32 CComposanteVM::EnMode64bits() { return sizeof(void*) == 8 ? 1 : 0; }
// From here to EnModeTSE the answers are constants that read no state; the methods exist so that
// gtabModes can offer their names.
u32 CComposanteVM::EnModeFabrique() { return 0; }
u32 CComposanteVM::EnModeWindows() { return 0; }
u32 CComposanteVM::EnModeEmulateuriOS() { return 0; }
u32 CComposanteVM::EnModeEmulateurAppleWatch() { return 0; }
u32 CComposanteVM::EnModeSessionPrelancee() { return 0; }
u32 CComposanteVM::EnModeAJAX() { return 0; }
u32 CComposanteVM::EnModeAKP() { return 0; }
u32 CComposanteVM::EnModeTSE() { return 0; }

// The word is unsigned in the main machine, so one with its top bit set comes back negative.
i32 CComposanteVM::ModeExecution() {
  return gpclMainVM != nullptr ? static_cast<i32>(gpclMainVM->nGetModeExecution()) : 0;
}

// Stores the whole word and derives five static switches from it. With 0x16, bits 0x2, 0x4 and
// 0x10 are set: ms_bCacheTraitementActif and ms_bAncienTypeDuree become true, the other three
// false. All five are rewritten at each call, so to change one bit, read the word, alter it and
// pass it back whole. The switches change even without a main machine, in which case the result is
// 0.
i32 CComposanteVM::ModeExecution(i32 nMode) {
  const u32 n = static_cast<u32>(nMode);
  if (gpclMainVM != nullptr) gpclMainVM->SetModeExecution(n);
  CVM::ms_bCacheTraitementActif = (n & 0x2) != 0;
  // The sense is reversed here: setting bit 0x4 makes this switch false, and a word of 0 makes it
  // true.
  CVM::ms_bCacheChampOK = (n & 0x4) == 0;
  CVariable::ms_bAncienTypeDuree = (n & 0x10) != 0;
  CVM::ms_bConserveValeurTableauAffectationMultiple = (n & 0x20) != 0;
  CVM::ms_bForceDestructeurObjetNonDynamique = (n & 0x40) != 0;
  return ModeExecution();
}

// Type 0 gives the version constant and type 1 the field of the marker, its two trailing blanks
// included. Other numbers give an empty string and raise no error.
CXYString<wchar_t> CComposanteVM::VersionVornix(int nType) {
  switch (nType) {
    case 0:
      return CXYString<wchar_t>(kVERSION);
    case 1: {
      // The field after "VersionVI: ", up to the terminating zero.
      constexpr int kDEBUT_CHAMP = 11;
      return CXYString<wchar_t>(&ms_szMarqueurVersion[kDEBUT_CHAMP]);
    }
    default:
      return CXYString<wchar_t>();
  }
}

namespace {

// The method is a template argument, so each instantiation is an ordinary function whose address
// fits a table entry. It suits methods that take no argument and return u32; EnModeTest takes one
// and has its own entry.
template <u32 (CComposanteVM::*pfn)()>
void Booleen(CAppelIntegre& cl) {
  cl.SetBooleen((cl.clComposante().*pfn)());
}

const STMethodeIntegree gtabModes[] = {
    {"EnModeTest", [](CAppelIntegre& cl) { cl.SetBooleen(cl.clComposante().EnModeTest(cl.nEntier(0))); }},
    {"EnModeTestAutomatique", &Booleen<&CComposanteVM::EnModeTestAutomatique>},
    {"EnModeService", &Booleen<&CComposanteVM::EnModeService>},
    {"EnModeProcedureStockee", &Booleen<&CComposanteVM::EnModeProcedureStockee>},
    {"EnModeTabulex", &Booleen<&CComposanteVM::EnModeTabulex>},
    {"EnModeProcedureDifferee", &Booleen<&CComposanteVM::EnModeProcedureDifferee>},
    {"EnModeComposant", &Booleen<&CComposanteVM::EnModeComposant>},
    {"EnModeMCU", &Booleen<&CComposanteVM::EnModeMCU>},
    {"EnModeWeb", &Booleen<&CComposanteVM::EnModeWeb>},
    {"EnModeSimulateur", &Booleen<&CComposanteVM::EnModeSimulateur>},
    {"EnModePocket", &Booleen<&CComposanteVM::EnModePocket>},
    {"EnModeSimulateurPocket", &Booleen<&CComposanteVM::EnModeSimulateurPocket>},
    {"EnModeSimulateurAndroid", &Booleen<&CComposanteVM::EnModeSimulateurAndroid>},
    {"EnModeSimulateurPHP", &Booleen<&CComposanteVM::EnModeSimulateurPHP>},
    {"EnModeWebservice", &Booleen<&CComposanteVM::EnModeWebservice>},
    {"EnModeiOS", &Booleen<&CComposanteVM::EnModeiOS>},
    {"EnModeSimulateuriOS", &Booleen<&CComposanteVM::EnModeSimulateuriOS>},
    {"EnModeWindowsPhone", &Booleen<&CComposanteVM::EnModeWindowsPhone>},
    {"EnModeSimulateurWindowsPhone", &Booleen<&CComposanteVM::EnModeSimulateurWindowsPhone>},
    {"EnModeUWA", &Booleen<&CComposanteVM::EnModeUWA>},
    {"EnModeSimulateurUWA", &Booleen<&CComposanteVM::EnModeSimulateurUWA>},
    {"EnModeWidget", &Booleen<&CComposanteVM::EnModeWidget>},
    {"EnModeAppleWatch", &Booleen<&CComposanteVM::EnModeAppleWatch>},
    {"EnModeSimulateurAppleWatch", &Booleen<&CComposanteVM::EnModeSimulateurAppleWatch>},
    {"EnModeLinux", &Booleen<&CComposanteVM::EnModeLinux>},
    {"EnMode64bits", &Booleen<&CComposanteVM::EnMode64bits>},
    {"EnModeFabrique", &Booleen<&CComposanteVM::EnModeFabrique>},
    {"EnModeWindows", &Booleen<&CComposanteVM::EnModeWindows>},
    {"EnModeEmulateuriOS", &Booleen<&CComposanteVM::EnModeEmulateuriOS>},
    {"EnModeEmulateurAppleWatch", &Booleen<&CComposanteVM::EnModeEmulateurAppleWatch>},
    {"EnModeSessionPrelancee", &Booleen<&CComposanteVM::EnModeSessionPrelancee>},
    {"EnModeAJAX", &Booleen<&CComposanteVM::EnModeAJAX>},
    {"EnModeAKP", &Booleen<&CComposanteVM::EnModeAKP>},
    {"EnModeTSE", &Booleen<&CComposanteVM::EnModeTSE>},
    // Without a value: the word; with one: set it (the table's two stubs
    // differ by their parameter).
    {"ModeExecution",
     [](CAppelIntegre& cl) {
       // Passing 0 is not the same as passing nothing: it stores a word of 0 and resets the
       // switches.
       cl.SetEntier(cl.nNbArgument() == 0 ? cl.clComposante().ModeExecution()
                                          : cl.clComposante().ModeExecution(cl.nEntier(0)));
     }},
    {"VersionVornix", [](CAppelIntegre& cl) { cl.SetChaine(cl.clComposante().VersionVornix(cl.nEntier(0))); }},
};

}  // namespace

// The span refers to a table with static storage, so it stays valid after the return and the
// caller frees nothing.
std::span<const STMethodeIntegree> MethodesModes() { return gtabModes; }

}  // namespace vj
