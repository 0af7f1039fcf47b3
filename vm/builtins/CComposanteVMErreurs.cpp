// Error and exception built-ins: raise a non-fatal error or an exception
// from the application's code, pass the current one on, change and restore
// how the running treatment handles them, read information on them, show
// the current exception, and change the message file of error texts. The
// state lives in the calling machine and its frames; these forward to it.
#include "util/any/CAny.h"
#include "util/errors/CXError.h"
#include "vm/Source/CVM.h"
#include "vm/builtins/CAppelIntegre.h"
#include "vm/module/CComposanteVM.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/startup/CMainVM.h"
#include "vm/startup/CThread.h"

namespace vj {

namespace {

// User errors of the application's codes outside 1..1000.
constexpr unsigned int kERR_CODE_ERREUR_INVALIDE = 1128;
// Raised here by ExceptionDeclenche, whereas the range check of ErreurDeclenche is left to the
// machine.
constexpr unsigned int kERR_CODE_EXCEPTION_INVALIDE = 1097;
constexpr int kCODE_UTILISATEUR_MIN = 1;
constexpr int kCODE_UTILISATEUR_MAX = 1000;

// The language's error kinds (low 16 bits) and the machine's.
struct STGenreErreur {
  // One row of the translation; nLangage is compared with 16 bits only, so it must stay below
  // 65536.
  u32 nLangage;
  u32 nMachine;
};
constexpr STGenreErreur gtabGenreErreur[] = {
    {519, 0x80000002}, {600, 0x80000053}, {774, 0x80000101}, {790, 0x80000111},
    {791, 0x80000112}, {794, 0x80000115}, {795, 0x80000116}, {1030, 0x80000201},
};

}  // namespace

// The high bits are ignored for the search but kept when nothing matches. 519 and 0x10207, whose
// low half is 519, both give 0x80000002, a negative number as an int; 520 comes back as 520.
int CComposanteVM::s_nGenreErreurMachine(int nGenre) {
  const u32 nBas = static_cast<u32>(nGenre) & 0xFFFF;
  for (const STGenreErreur& st : gtabGenreErreur) {
    if (st.nLangage == nBas) return static_cast<int>(st.nMachine);
  }
  return nGenre;
}

void CComposanteVM::ErreurDeclenche(int nCode, const wchar_t* pszMessage) {
  // The machine refuses a code outside 1..1000 with user error 1128 in
  // the component's error.
  CVM* pclVM = __pclVMAppel();
  // With no machine to judge the code, the component raises the error itself, whatever the code
  // is.
  if (pclVM == nullptr) {
    RaiseError(&gstMyModuleInfo0, kERR_CODE_ERREUR_INVALIDE);
    return;
  }
  pclVM->bErreurDeclenche(nCode, pszMessage, pclGetError());
}

void CComposanteVM::ErreurPropage(const wchar_t* pszMessage) {
  if (CVM* pclVM = __pclVMAppel()) pclVM->ErreurPropage(pszMessage);
}

void CComposanteVM::ErreurChangeParametre(int nGenre, const CAny* pclAction, const wchar_t* pszProcedure) {
  CVM* pclVM = __pclVMAppel();
  if (pclVM == nullptr) return;
  // The machine reports into a local error, copied to the component's error only when it refuses
  // the change, so a success leaves the component's error as it was.
  CXError clErreur(&gstMyModuleInfo0);
  if (!pclVM->bErreurChangeParametre(s_nGenreErreurMachine(nGenre), pclAction, pszProcedure, &clErreur)) {
    RaiseErrorCopy(&clErreur);
  }
}

void CComposanteVM::ErreurRestaureParametre() {
  if (CVM* pclVM = __pclVMAppel()) pclVM->ErreurRestaureParametre();
}

// Without a calling machine clResultat is left as the caller prepared it.
void CComposanteVM::ErreurInfo(int nInfo, int nErreur, CAny& clResultat) {
  CVM* pclVM = __pclVMAppel();
  if (pclVM == nullptr) return;
  pclVM->RemplitErreurInfo(nInfo, &clResultat, 1, nErreur, pclVM->vbCompatibleAnsi16() ? 1 : 0);
}

// The bounds are included: 1 and 1000 pass, 0 and 1001 are refused with 1097. No call to the
// machine is made here; the exception is only described in the component's error.
void CComposanteVM::ExceptionDeclenche(int nCode, const wchar_t* pszMessage) {
  if (nCode < kCODE_UTILISATEUR_MIN || nCode > kCODE_UTILISATEUR_MAX) {
    RaiseError(&gstMyModuleInfo0, kERR_CODE_EXCEPTION_INVALIDE);
    return;
  }
  // Level 3 in the component's error: the machine raises it as an
  // exception when the stub returns.
  CXError* pcl = pclGetError();
  // RAZ runs before the three setters, so the level, code and message they write are what remains.
  // A null message is added as an empty text.
  pcl->RAZ();
  pcl->SetErrorLevel(CXError::ERRORLEVEL_3);
  pcl->SetUserErrorCode(static_cast<unsigned int>(nCode));
  pcl->AddUserMessage(pszMessage != nullptr ? pszMessage : L"");
}

void CComposanteVM::ExceptionPropage(const wchar_t* pszMessage) {
  if (CVM* pclVM = __pclVMAppel()) pclVM->ExceptionPropage(pszMessage);
}

// Follows the pattern of ErreurChangeParametre: a local error, copied only on refusal.
void CComposanteVM::ExceptionChangeParametre(int nMode, const CAny* pclAction) {
  CVM* pclVM = __pclVMAppel();
  if (pclVM == nullptr) return;
  CXError clErreur(&gstMyModuleInfo0);
  if (!pclVM->bExceptionChangeParametre(nMode, pclAction, &clErreur)) RaiseErrorCopy(&clErreur);
}

void CComposanteVM::ExceptionRestaureParametre() {
  if (CVM* pclVM = __pclVMAppel()) pclVM->ExceptionRestaureParametre();
}

void CComposanteVM::ExceptionActive() {
  CVM* pclVM = __pclVMAppel();
  // The treatment of exceptions is reached through the thread of the calling machine. Without a
  // machine or a thread the call does nothing.
  CThread* pclThread = pclVM != nullptr ? pclVM->pclGetThread() : nullptr;
  if (pclThread != nullptr) pclThread->ReactiveTraitementException(pclVM);
}

// Answers 1 when no machine is calling.
i32 CComposanteVM::ExceptionAffiche() {
  CVM* pclVM = __pclVMAppel();
  return pclVM != nullptr ? pclVM->nExceptionAffiche() : 1;
}

void CComposanteVM::ExceptionInfo(int nInfo, int nErreur, CAny& clResultat) {
  CVM* pclVM = __pclVMAppel();
  CThread* pclThread = pclVM != nullptr ? pclVM->pclGetThread() : nullptr;
  if (pclThread == nullptr) return;
  // pclVM needs no test of its own here: a thread was found, and that happens only through a
  // machine.
  pclThread->RemplitExceptionInfo(nInfo, &clResultat, nErreur, pclVM->vbCompatibleAnsi16() ? 1 : 0);
}

// Goes to the process-wide main machine, not the calling one, so the change is not limited to one
// caller. A null name is passed on as an empty text, and 1 is the answer when there is no main
// machine.
i32 CComposanteVM::ChargeErreur(const wchar_t* pszFichier) {
  return gpclMainVM != nullptr ? gpclMainVM->nChangeFichierVJM(pszFichier != nullptr ? pszFichier : L"") : 1;
}

namespace {

// The methods that return nothing leave the result alone here, and their outcome shows in the
// machine or in the component's error. The two information methods fill a CAny that clSetAny
// prepares in the result before the method runs.
const STMethodeIntegree gtabErreurs[] = {
    {"ErreurDeclenche", [](CAppelIntegre& cl) { cl.clComposante().ErreurDeclenche(cl.nEntier(0), cl.pszTexte(1)); }},
    {"ErreurPropage", [](CAppelIntegre& cl) { cl.clComposante().ErreurPropage(cl.pszTexte(0)); }},
    {"ErreurChangeParametre",
     [](CAppelIntegre& cl) {
       cl.clComposante().ErreurChangeParametre(cl.nEntier(0), cl.pclAny(1), cl.pszTexte(2));
     }},
    {"ErreurRestaureParametre", [](CAppelIntegre& cl) { cl.clComposante().ErreurRestaureParametre(); }},
    {"ErreurInfo",
     [](CAppelIntegre& cl) { cl.clComposante().ErreurInfo(cl.nEntier(0), cl.nEntier(1), cl.clResultat().clSetAny()); }},
    {"ExceptionDeclenche",
     [](CAppelIntegre& cl) { cl.clComposante().ExceptionDeclenche(cl.nEntier(0), cl.pszTexte(1)); }},
    {"ExceptionPropage", [](CAppelIntegre& cl) { cl.clComposante().ExceptionPropage(cl.pszTexte(0)); }},
    {"ExceptionChangeParametre",
     [](CAppelIntegre& cl) { cl.clComposante().ExceptionChangeParametre(cl.nEntier(0), cl.pclAny(1)); }},
    {"ExceptionRestaureParametre", [](CAppelIntegre& cl) { cl.clComposante().ExceptionRestaureParametre(); }},
    {"ExceptionActive", [](CAppelIntegre& cl) { cl.clComposante().ExceptionActive(); }},
    {"ExceptionAffiche", [](CAppelIntegre& cl) { cl.SetEntier(cl.clComposante().ExceptionAffiche()); }},
    {"ExceptionInfo",
     [](CAppelIntegre& cl) {
       cl.clComposante().ExceptionInfo(cl.nEntier(0), cl.nEntier(1), cl.clResultat().clSetAny());
     }},
    {"ChargeErreur", [](CAppelIntegre& cl) { cl.SetEntier(cl.clComposante().ChargeErreur(cl.pszTexte(0))); }},
};

}  // namespace

// The span refers to a static array, so it stays valid as long as the module does.
std::span<const STMethodeIntegree> MethodesErreurs() { return gtabErreurs; }

}  // namespace vj
