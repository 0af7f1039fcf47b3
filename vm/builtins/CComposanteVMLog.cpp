// Execution log, audit, dumps and trace built-ins: they switch the log and
// the audit and tune them, save memory and debugging dumps, compare memory
// between two points, write to the trace output and to the standard
// output, and ask the machine for debugging information. The writers
// belong to the main machine and the global client context; these find
// them through the calling machine and forward, leaving failures in the
// component's error object.
#include <cstdio>
#include <string>
#include <vector>

#include "util/any/CAny.h"
#include "util/errors/CXError.h"
#include "util/strings/Windows1252.h"
#include "vm/Source/CVM.h"
#include "vm/builtins/CAppelIntegre.h"
#include "vm/context/CContexteElement.h"
#include "vm/context/CContexteGlobalClient.h"
#include "vm/module/CComposanteVM.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/startup/CLocalisation.h"
#include "vm/startup/CLogAudit.h"
#include "vm/startup/CLogExecution.h"
#include "vm/startup/CMainVM.h"

namespace vj {

namespace {

// Each built-in enters through gtabLog, whose entry unpacks the arguments from a CAppelIntegre,
// invokes the matching CComposanteVM method and stores the result if there is one. The method
// looks up the calling machine, picks the client context or the main machine, and passes the work
// on. The dumps and the end of a memory comparison share one rule: without a file name and with an
// active log or audit, they use the audit variant of the call and write no separate file.
// dbgSortieStandard differs, as it encodes and prints its text here.
constexpr unsigned int kERR_CODE_WARNING_INVALIDE = 1175;
// Both bounds are accepted by dbgDeclencheWarningAudit: 1 and 1000 pass, 0 and 1001 raise the
// error.
constexpr int kCODE_UTILISATEUR_MIN = 1;
constexpr int kCODE_UTILISATEUR_MAX = 1000;
// The level of a warning raised by the application.
constexpr u32 kNIVEAU_WARNING_APPLICATION = 0x10004;
// The sub-kind of a memory dump written into the log or the audit.
constexpr u8 kSOUS_GENRE_DUMP_MEMOIRE = 11;

}  // namespace

// Looks from the calling machine to its context element and then to the client context held there.
// If a link of that chain is null, the main machine itself serves as the context. The result is
// null when there is no main machine either, so callers test it.
CContexteGlobalClient* CComposanteVM::__pclContexteGlobalClient() const {
  CVM* pclVM = __pclVMAppel();
  CContexteElement* pclElement = pclVM != nullptr ? pclVM->pGetContexteVM() : nullptr;
  if (pclElement != nullptr && pclElement->m_pclContexteGlobalClient != nullptr) {
    return pclElement->m_pclContexteGlobalClient;
  }
  return gpclMainVM;
}

// Gives the address of the log object that lives inside the context found above. The caller does
// not own it and must not delete it. Null means that no context was found, not that the log is
// stopped; bActifLogAudit answers that second question.
CLogAudit* CComposanteVM::__pclLogAudit() const {
  CContexteGlobalClient* pcl = __pclContexteGlobalClient();
  return pcl != nullptr ? &pcl->clGetLogAudit() : nullptr;
}

// Goes straight to the main machine, whereas the state and option methods below go through the
// client context. Without a main machine the answer is false and no error is set here.
bool CComposanteVM::dbgActiveLog(const wchar_t* pszFichier, int nOptions) {
  return gpclMainVM != nullptr && gpclMainVM->vbActiveLogFonction(pszFichier, nOptions, pclGetError());
}

// Unlike dbgActiveLog, this also hands over the calling machine, which is null when no call is in
// progress.
bool CComposanteVM::dbgActiveAudit(const wchar_t* pszFichier, int nOptions) {
  return gpclMainVM != nullptr &&
         gpclMainVM->vbActiveAuditFonction(pszFichier, nOptions, __pclVMAppel(), pclGetError());
}

i32 CComposanteVM::dbgEtatLog() {
  // Under the holder's lock: another thread may stop the log meanwhile.
  const CLogAudit* pcl = __pclLogAudit();
  // 0 is also the answer when no context exists, so a caller cannot tell that case from a state of
  // 0.
  return pcl != nullptr ? pcl->nGetEtatLog() : 0;
}
// The context is passed along with the new state, because the log object receives no other link to
// its holder in this call. The value returned is the one nSetEtatLog gives, not nEtat echoed back.
i32 CComposanteVM::dbgEtatLog(int nEtat) {
  CLogAudit* pcl = __pclLogAudit();
  return pcl != nullptr ? pcl->nSetEtatLog(nEtat, __pclContexteGlobalClient()) : 0;
}
i32 CComposanteVM::dbgOptionLog() {
  const CLogAudit* pcl = __pclLogAudit();
  return pcl != nullptr ? pcl->nGetOptionLog() : 0;
}
// Changing the options needs no context, unlike changing the state. Without a log object the new
// options are dropped and 0 is returned.
i32 CComposanteVM::dbgOptionLog(int nOptions) {
  CLogAudit* pcl = __pclLogAudit();
  return pcl != nullptr ? pcl->nSetOptionLog(nOptions) : 0;
}
i32 CComposanteVM::dbgEtatAudit() {
  const CLogAudit* pcl = __pclLogAudit();
  return pcl != nullptr ? pcl->nGetEtatAudit() : 0;
}
// Follows the same path as the setter of the log state, on the same CLogAudit object: one object
// carries the state and options of both the log and the audit.
i32 CComposanteVM::dbgEtatAudit(int nEtat) {
  CLogAudit* pcl = __pclLogAudit();
  return pcl != nullptr ? pcl->nSetEtatAudit(nEtat, __pclContexteGlobalClient()) : 0;
}
i32 CComposanteVM::dbgOptionAudit() {
  const CLogAudit* pcl = __pclLogAudit();
  return pcl != nullptr ? pcl->nGetOptionAudit() : 0;
}
i32 CComposanteVM::dbgOptionAudit(int nOptions) {
  CLogAudit* pcl = __pclLogAudit();
  return pcl != nullptr ? pcl->nSetOptionAudit(nOptions) : 0;
}

// Takes its writer from the calling machine rather than from __pclLogAudit. A comment is dropped
// silently when there is no machine, no writer, or a writer that does not ask for comments.
void CComposanteVM::dbgEcritCommentaireAudit(const wchar_t* pszTexte) {
  CVM* pclVM = __pclVMAppel();
  if (pclVM == nullptr) return;
  CContexteGlobalClient* pclEcrivain = pclVM->pclGetEcrivainJournal();
  // This test comes before the location is fetched, so a comment that nobody wants costs neither
  // the lookup nor the write.
  if (pclEcrivain == nullptr || !pclEcrivain->bWarningDemande(CContexteGlobalClient::kOPTION_COMMENTAIRE)) return;
  // The holder must outlive the write below, which receives the bare pointer from get().
  PtrLocalisation piLocalisation(pclVM->piGetLocalisationCodeCourant());
  pclEcrivain->LogEcritCommentaire(pszTexte != nullptr ? pszTexte : L"", piLocalisation.get(),
                                   pclVM->pclGetContexteExecution(), pclVM->pclGetThread());
}

// Builds a warning object with the application's code and message, then lets the calling machine
// signal it against the code being run.
void CComposanteVM::dbgDeclencheWarningAudit(int nCode, const wchar_t* pszMessage) {
  // The range is checked before the machine is looked up, so a bad code raises its error even when
  // there is no machine to signal a warning.
  if (nCode < kCODE_UTILISATEUR_MIN || nCode > kCODE_UTILISATEUR_MAX) {
    RaiseError(&gstMyModuleInfo0, kERR_CODE_WARNING_INVALIDE);
    return;
  }
  CVM* pclVM = __pclVMAppel();
  if (pclVM == nullptr) return;
  auto* pclWarning = new CXError(&gstMyModuleInfo0);
  // This reference keeps the warning alive while it is filled and signalled. It is paired with the
  // dwRelease at the end, after which the pointer must not be used; an early return added between
  // the two would have to release it as well.
  pclWarning->dwAddRef();
  pclWarning->SetErrorLevel(static_cast<CXError::eERRORLEVEL>(kNIVEAU_WARNING_APPLICATION));
  pclWarning->SetUserErrorCode(static_cast<unsigned int>(nCode));
  // A null message adds nothing, so the warning then carries its code and level alone.
  if (pszMessage != nullptr) pclWarning->AddUserMessage(pszMessage);
  pclVM->SignaleWarningExecutionCodeCourant(pclWarning);
  pclWarning->dwRelease();
}

void CComposanteVM::dbgSauveDumpMemoire(const wchar_t* pszFichier) {
  if (gpclMainVM == nullptr) return;
  CVM* pclVM = __pclVMAppel();
  CLogAudit* pclLog = __pclLogAudit();
  // A null name is what selects the log. With a name given, the dump goes to that file even while
  // the log is active.
  if (pszFichier == nullptr && pclLog != nullptr && pclLog->bActifLogAudit(0)) {
    gpclMainVM->bDumpMemoireAudit(*pclLog, kSOUS_GENRE_DUMP_MEMOIRE, pclVM, pclGetError());
    return;
  }
  // Also reached with a null name when the log is inactive, so bDumpMemoire can receive null as
  // its file name.
  gpclMainVM->bDumpMemoire(pszFichier, __pclContexteGlobalClient(), pclVM, pclGetError());
}

// Chooses its destination as dbgSauveDumpMemoire does: the log for a null name while it is active,
// the file call otherwise.
void CComposanteVM::dbgSauveDumpDebogage(const wchar_t* pszFichier) {
  if (gpclMainVM == nullptr) return;
  CVM* pclVM = __pclVMAppel();
  CLogAudit* pclLog = __pclLogAudit();
  if (pszFichier == nullptr && pclLog != nullptr && pclLog->bActifLogAudit(0)) {
    gpclMainVM->bSauveDumpDebogageAudit(*pclLog, pclVM, 1, nullptr);
    return;
  }
  gpclMainVM->bSauveDumpDebogageFichier(pszFichier, pclVM, 1, nullptr, pclGetError());
}

// Marks the first point of the comparison that dbgFinDiffMemoire ends. The boolean result is
// dropped, so a failure shows through the error object passed here.
void CComposanteVM::dbgDebutDiffMemoire() {
  if (gpclMainVM != nullptr) gpclMainVM->bDebutDiffMemoire(__pclVMAppel(), pclGetError());
}

// The destination is chosen when the comparison ends, not when it starts: a log switched on
// between the two calls receives the result if no name is given.
void CComposanteVM::dbgFinDiffMemoire(const wchar_t* pszFichier) {
  if (gpclMainVM == nullptr) return;
  CVM* pclVM = __pclVMAppel();
  CLogAudit* pclLog = __pclLogAudit();
  if (pszFichier == nullptr && pclLog != nullptr && pclLog->bActifLogAudit(0)) {
    gpclMainVM->bFinDiffMemoireAudit(*pclLog, pclVM, pclGetError());
    return;
  }
  gpclMainVM->bFinDiffMemoire(pszFichier, pclVM, pclGetError());
}

// The trace object is a member of the main machine, so the mode and file chosen here hold for
// every machine that traces through it.
void CComposanteVM::TraceDebut(int nMode, const wchar_t* pszFichier) {
  if (gpclMainVM != nullptr) gpclMainVM->m_clFonctionTrace.bTraceDebut(nMode, pszFichier, __pclVMAppel(), pclGetError());
}

void CComposanteVM::TraceFin() {
  if (gpclMainVM != nullptr) gpclMainVM->m_clFonctionTrace.TraceFin();
}

// The method receives just the first text; any further values are read from the call in progress,
// which is why both the machine and the current call are required.
void CComposanteVM::Trace(const wchar_t* pszTexte) {
  CVM* pclVM = __pclVMAppel();
  const STKLAppel* pstAppel = pstGetAppelCourant();
  if (pclVM == nullptr || pstAppel == nullptr || gpclMainVM == nullptr) return;
  // The text, then each further value after one blank.
  CXYString<wchar_t> str(pszTexte != nullptr ? pszTexte : L"");
  // Reading starts at parameter 2, since parameter 1 is already in str. If it fails, nothing at
  // all is traced, not even the first text.
  if (!pclVM->vbParametreConcateneChaineW(2, pstAppel->nNbParametre, str, L" ", pclGetError())) return;
  // The string may give a null pointer, so it is replaced by an empty text before it reaches the
  // trace.
  gpclMainVM->m_clFonctionTrace.bTrace(str.pszGet() != nullptr ? str.pszGet() : L"", pclVM, pclGetError());
}

void CComposanteVM::TraceConstruit(const wchar_t* pszFormat) {
  CVM* pclVM = __pclVMAppel();
  const STKLAppel* pstAppel = pstGetAppelCourant();
  if (pclVM == nullptr || pstAppel == nullptr || gpclMainVM == nullptr) return;
  CXYString<wchar_t> str;
  // The format is parameter 1, so the values to insert start at parameter 2. A null format counts
  // as empty.
  if (!pclVM->vbParametreConstruitChaineW(2, pstAppel->nNbParametre, str, pszFormat != nullptr ? pszFormat : L"",
                                          pclGetError())) {
    return;
  }
  gpclMainVM->m_clFonctionTrace.bTrace(str.pszGet() != nullptr ? str.pszGet() : L"", pclVM, pclGetError());
}

// Encodes the text to bytes, prints it with a CR LF and returns what printf returns: the number of
// bytes written, line end included, or a negative value on failure. For U+00E9 alone, UTF-8 gives
// 2 bytes and a result of 4, while the 8-bit mode gives 1 byte and a result of 3.
i32 CComposanteVM::dbgSortieStandard(const wchar_t* pszTexte) {
  CVM* pclVM = __pclVMAppel();
  const bool b8Bits = pclVM != nullptr && pclVM->vbCompatibleAlgo16();
  const wchar_t* psz = pszTexte != nullptr ? pszTexte : L"";
  std::string sOctets;
  if (b8Bits) {
    // Windows-1252 by its fixed table ('?' for a character outside it).
    for (const wchar_t* p = psz; *p != 0; ++p) sOctets.push_back(STR_ToCP1252(*p, '?', nullptr));
  } else {
    // UTF-8 (a code point outside Unicode as U+FFFD).
    for (const wchar_t* p = psz; *p != 0; ++p) {
      u32 c = static_cast<u32>(*p);
      // Surrogates are replaced too, since UTF-8 does not allow them; a pair therefore comes out
      // as two U+FFFD. The unsigned cast above turns a negative wchar_t into a large value, which
      // this test also catches.
      if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
      if (c < 0x80) {
        sOctets.push_back(static_cast<char>(c));
      } else if (c < 0x800) {
        // Two bytes hold 5 and 6 bits: U+00E9 gives C3 A9.
        sOctets.push_back(static_cast<char>(0xC0 | (c >> 6)));
        sOctets.push_back(static_cast<char>(0x80 | (c & 0x3F)));
      } else if (c < 0x10000) {
        // Three bytes hold 4, 6 and 6 bits: U+20AC gives E2 82 AC.
        sOctets.push_back(static_cast<char>(0xE0 | (c >> 12)));
        sOctets.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        sOctets.push_back(static_cast<char>(0x80 | (c & 0x3F)));
      } else {
        // Four bytes hold 3, 6, 6 and 6 bits: U+1F600 gives F0 9F 98 80.
        sOctets.push_back(static_cast<char>(0xF0 | (c >> 18)));
        sOctets.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        sOctets.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        sOctets.push_back(static_cast<char>(0x80 | (c & 0x3F)));
      }
    }
  }
  // The text is an argument and never the format, so a percent sign in it is printed as it stands.
  const int n = std::printf("%s\r\n", sOctets.c_str());
  // Without the flush, text sent to a pipe or a file could stay in the buffer and appear late or
  // out of order.
  std::fflush(stdout);
  return n;
}

// Without a calling machine clResultat is left as it was. The machine takes the result before the
// parameter, the reverse of the order here.
void CComposanteVM::dbgInfo(int nInfo, const CAny* pclParametre, CAny& clResultat) {
  if (CVM* pclVM = __pclVMAppel()) pclVM->bInfoDebug(nInfo, &clResultat, pclParametre, pclGetError());
}

// The recording of user actions, the system event journal and the profiler
// do not exist on this platform.
bool CComposanteVM::dbgDebutEnregistrement(const wchar_t*) { return false; }
void CComposanteVM::dbgFinEnregistrement() {}
void CComposanteVM::JournalEcritEvenement(const wchar_t*, int, int) {}
void CComposanteVM::ProfilerDebut(const wchar_t*) {}
void CComposanteVM::ProfilerFin() {}

namespace {

// Pairs each name with a captureless function. Arguments are numbered from 0, and methods that
// return nothing leave the result unset.
const STMethodeIntegree gtabLog[] = {
    {"dbgActiveLog", [](CAppelIntegre& cl) { cl.SetBooleen(cl.clComposante().dbgActiveLog(cl.pszTexte(0), cl.nEntier(1))); }},
    {"dbgActiveAudit",
     [](CAppelIntegre& cl) { cl.SetBooleen(cl.clComposante().dbgActiveAudit(cl.pszTexte(0), cl.nEntier(1))); }},
    {"dbgEtatLog",
     [](CAppelIntegre& cl) {
       CComposanteVM& c = cl.clComposante();
       // The count of arguments picks the overload, not the value, so that 0 remains a state that
       // can be set.
       cl.SetEntier(cl.nNbArgument() == 0 ? c.dbgEtatLog() : c.dbgEtatLog(cl.nEntier(0)));
     }},
    {"dbgOptionLog",
     [](CAppelIntegre& cl) {
       CComposanteVM& c = cl.clComposante();
       cl.SetEntier(cl.nNbArgument() == 0 ? c.dbgOptionLog() : c.dbgOptionLog(cl.nEntier(0)));
     }},
    {"dbgEtatAudit",
     [](CAppelIntegre& cl) {
       CComposanteVM& c = cl.clComposante();
       cl.SetEntier(cl.nNbArgument() == 0 ? c.dbgEtatAudit() : c.dbgEtatAudit(cl.nEntier(0)));
     }},
    {"dbgOptionAudit",
     [](CAppelIntegre& cl) {
       CComposanteVM& c = cl.clComposante();
       cl.SetEntier(cl.nNbArgument() == 0 ? c.dbgOptionAudit() : c.dbgOptionAudit(cl.nEntier(0)));
     }},
    {"dbgEcritCommentaireAudit", [](CAppelIntegre& cl) { cl.clComposante().dbgEcritCommentaireAudit(cl.pszTexte(0)); }},
    {"dbgDeclencheWarningAudit",
     [](CAppelIntegre& cl) { cl.clComposante().dbgDeclencheWarningAudit(cl.nEntier(0), cl.pszTexte(1)); }},
    {"dbgSauveDumpMemoire", [](CAppelIntegre& cl) { cl.clComposante().dbgSauveDumpMemoire(cl.pszTexte(0)); }},
    {"dbgSauveDumpDebogage", [](CAppelIntegre& cl) { cl.clComposante().dbgSauveDumpDebogage(cl.pszTexte(0)); }},
    {"dbgDebutDiffMemoire", [](CAppelIntegre& cl) { cl.clComposante().dbgDebutDiffMemoire(); }},
    {"dbgFinDiffMemoire", [](CAppelIntegre& cl) { cl.clComposante().dbgFinDiffMemoire(cl.pszTexte(0)); }},
    {"TraceDebut", [](CAppelIntegre& cl) { cl.clComposante().TraceDebut(cl.nEntier(0), cl.pszTexte(1)); }},
    {"TraceFin", [](CAppelIntegre& cl) { cl.clComposante().TraceFin(); }},
    {"Trace", [](CAppelIntegre& cl) { cl.clComposante().Trace(cl.pszTexte(0)); }},
    {"TraceConstruit", [](CAppelIntegre& cl) { cl.clComposante().TraceConstruit(cl.pszTexte(0)); }},
    {"dbgSortieStandard", [](CAppelIntegre& cl) { cl.SetEntier(cl.clComposante().dbgSortieStandard(cl.pszTexte(0))); }},
    {"dbgInfo",
     [](CAppelIntegre& cl) { cl.clComposante().dbgInfo(cl.nEntier(0), cl.pclAny(1), cl.clResultat().clSetAny()); }},
    {"dbgDebutEnregistrement",
     [](CAppelIntegre& cl) { cl.SetBooleen(cl.clComposante().dbgDebutEnregistrement(cl.pszTexte(0))); }},
    {"dbgFinEnregistrement", [](CAppelIntegre& cl) { cl.clComposante().dbgFinEnregistrement(); }},
    {"JournalEcritEvenement",
     [](CAppelIntegre& cl) {
       cl.clComposante().JournalEcritEvenement(cl.pszTexte(0), cl.nEntier(1), cl.nEntier(2));
     }},
    {"ProfilerDebut", [](CAppelIntegre& cl) { cl.clComposante().ProfilerDebut(cl.pszTexte(0)); }},
    {"ProfilerFin", [](CAppelIntegre& cl) { cl.clComposante().ProfilerFin(); }},
};

}  // namespace

std::span<const STMethodeIntegree> MethodesLog() { return gtabLog; }

}  // namespace vj
