// CCodeBlocExec: the store of the code blocks that one execution context
// has loaded. It keeps each block's code area, indexes the treatment
// descriptions of every block (it is a CCodeIndexExec), loads a treatment's
// code the first time it is asked for, and hands out frames.
//
// Result codes of the code getters:
//   0 given, 1 no code, 2 refused (error filled), 3 allocation failed,
//   4 the description carries the no-code flag.
//
// A block is untrusted: its header, each description (whose code must lie
// inside the block's code area) and the code area are read before anything
// is indexed; a block refused at any point leaves the store as it was (no
// description indexed, no slot taken).
//
// Locks, taken only while several threads run, always in this order:
// ms_stSectionCritique (the code getter's alone), then the main machine's
// general section. Every change of the index, of a description or of its
// link is made under the general section. A call's look-up
// (eGetExecAppel) reads the index, the description and a treatment
// already loaded, and takes its frame (the frames' lists, the kept
// frames), without a section, counted as a call in flight that the
// section's holder waits out (CSectionGenerale); the load, and a look-up
// while the section is held, under the general section alone.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "util/platform/CVerrouLegerReentrant.h"
#include "util/platform/VJTypes.h"
#include "vm/code/CCodeIndex.h"

namespace vj {

class CCodeExec;
struct STCompilationDynamique;
class CCodeTraitement;
class CCompatAnsiUnicode;
class CFichierVJLContexte;
class CVJBufferMark;
class CXError;

class CCodeBlocExec : public CCodeIndexExec {
 public:
  enum EResultat : int { CODE_OK = 0, CODE_AUCUN = 1, CODE_REFUSE = 2, CODE_ALLOCATION = 3, CODE_SANS_CODE = 4 };

  // A dynamically built module: its code and size.
  struct STModule {
    const u8* pbyCode;
    u32 nTaille;
  };

  // A light reentrant lock: every treatment's frame is looked up under it
  // while several threads run, held a few hundred instructions.
  static inline CVerrouLegerReentrant ms_stSectionCritique;
  static void s_Init() {}
  static void s_Term() {}

  CCodeBlocExec() = default;
  ~CCodeBlocExec() override;

  // Loads an element's code block into a slot and indexes its
  // descriptions; false (store unchanged) when the block is refused.
  bool bChargeElement(CVJBufferMark& clBuffer, CElementExecution* pclElement, bool bFusion,
                      CFichierVJLContexte* pclFichier = nullptr);
  // A code area of that size in a free slot (the last free one), or in a
  // new one; its number.
  int __nAjouteBlocCode(u32 nTaille, CFichierVJLContexte* pclFichier);

  int eGetCodeTraitement(CCodeInfo* pclInfo, CCodeTraitement*& pclTraitement, bool bForce, CXError* pclErreur);
  int eGetExecTraitement(CCodeInfo* pclInfo, CCodeExec*& pclFrame, CXError* pclErreur);
  // A call's frame: the description given (held by the call site), else
  // the one of (qwIdObjet, dwIdCode) in the index; the answers of
  // eGetExecTraitement, CODE_AUCUN without a description.
  int eGetExecAppel(u64 qwIdObjet, u32 dwIdCode, CCodeInfo* pclInfo, CCodeExec*& pclFrame, CXError* pclErreur);
  CCodeTraitement* pclGetCodeTraitement(u64 qwIdObjet, u32 dwIdCode) const;
  bool bDechargeCode(int nBloc);
  // Clears the log marks of dwMasque in every treatment of the block.
  void RAZLogExec(u32 dwMasque);

  void LibereModuleDynCompile(CCodeInfo* pclInfo);
  CCodeInfo* pclCreeModuleDynCompile(const wchar_t* pszNom, const wchar_t* pszNomParent, CCodeInfo* pclInfo,
                                     const STModule& stModule, const CCompatAnsiUnicode& clCompat,
                                     CElementExecution* pclElement, CXError* pclErreur);
  // A treatment compiled for the host (its request gives the 64-bit
  // identifier, kind and name): the old code information when given, else
  // a new one entered under the request's identifier and kind, carries the
  // module's code, marked dynamic.
  CCodeInfo* pclCreeModuleMCU(const STCompilationDynamique* pstRequete, CCodeInfo* pclInfo, const STModule& stModule,
                              const CCompatAnsiUnicode& clCompat, CElementExecution* pclElement, CXError* pclErreur);
  CCodeInfo* __pclCreeModuleDynamique(CCodeInfo* pclInfo, const STModule& stModule,
                                      const CCompatAnsiUnicode& clCompat, CXError* pclErreur);

  int nGetNbBloc() const { return static_cast<int>(m_tabBloc.size()); }
  // The code area of a block and its size; null when the slot is free.
  const u8* pbyGetBloc(int nBloc) const;
  u32 nGetTailleBloc(int nBloc) const;

  // Checks a treatment header: magic 0x0CB1, a version that runs.
  static bool __bVerifieVersion(const u8* pbyCode, u32 nTaille, u64 qwIdObjet, u32 dwIdCode, CXError* pclErreur);

  u64 m_qwCompteurModule = 1;  // the next object identifier of a dynamic module

 private:
  struct STBloc {
    std::unique_ptr<u8[]> pbyCode;
    u32 nTaille = 0;
    CFichierVJLContexte* pclFichier = nullptr;
  };
  int __eChargeTraitement(CCodeInfo* pclInfo, CCodeTraitement*& pclTraitement, bool bForce, CXError* pclErreur);
  // The look-up under the general section (the section taken here).
  int __eGetExecSection(CCodeInfo* pclInfo, CCodeExec*& pclFrame, CXError* pclErreur);
  int __nChoisitBloc() const;

  std::vector<STBloc> m_tabBloc;
};

}  // namespace vj
