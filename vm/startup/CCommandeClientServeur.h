// CCommandeClientServeur: one command between a machine that runs on the
// database server side and its client, carried in a serialisation buffer.
//
// Layout (little-endian):
//   u32   command code
//   code 1 (trace): a section (u32 length L from this field, then L - 4
//         bytes) holding one string in the marked UTF-8 form (CVJBuffer),
//         the text to trace
// A reader checks every length against the bytes received; a command cut
// short or damaged fails with the error of a damaged buffer. Any code but
// 1 is a command of code newer than the machine (code too recent, reason 3
// with the code).
#pragma once

#include "util/buffers/CVJBufferMark.h"

namespace vj {

class CMainVM;
class CSimpleBuffer;
class IQBManager;
class CVM;
class CXError;

class CCommandeClientServeur : public CVJBufferMark {
 public:
  static constexpr u32 kCODE_TRACE = 1;
  static constexpr unsigned long kTAILLE_INITIALE = 100;

  // An empty command to write.
  CCommandeClientServeur() : CVJBufferMark(kTAILLE_INITIALE) {}
  // A copy of the bytes received, the cursor at the start.
  explicit CCommandeClientServeur(const CSimpleBuffer* pclRecu);

  // Writes the trace command for the text (the buffer's content replaced).
  void EcritTrace(const wchar_t* pszTexte);
  // Writes the trace command and hands a copy of the bytes to the engine
  // manager's command transfer; its answer (false without one).
  bool bEnvoieTraceClient(const wchar_t* pszTexte, CXError* pclErreur);
  // Reads the command and runs it on the main machine (its trace object);
  // false with the error filled.
  bool bExecuteCommande(CMainVM* pclMain, CVM* pclVM, CXError* pclErreur);
};

}  // namespace vj
