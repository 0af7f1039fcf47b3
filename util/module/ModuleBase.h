// The module base: what every library of the run-time does behind its
// exported C entry points.
//
// bInitLibrary / TermLibrary are a reference-counted start and end;
// Execution is the numbered notification entry of the machine's library
// shop; DeclareProxy gives the library's two proxy tables to the shop. The
// common part is here, once; what differs between libraries is given by
// each library in an STModuleBase, declared once while it loads
// (CModuleBase::Declare, next to its module information record): its
// execution object, its own start and end steps and its proxy tables. Each
// deliverable's <lib>/module/ then exports the C entries, which call these.
//
// Threads: the shop calls the entries one at a time, under the machine's
// control; the counts and fields are plain values.
#pragma once

#include <cstdint>

#include "util/errors/ModuleInfo.h"

namespace vj {

class CBaseExecutionDLL;

// An entry of a DeclareProxy table: three u32. Exports: {object number,
// version, compatible-since version}; imports: {component number, object
// number, version}. A version is its major number in the low 16 bits and
// its minor number in the high 16 bits.
struct STDeclareProxy {
  u32 n1;
  u32 n2;
  u32 n3;
};
static_assert(sizeof(STDeclareProxy) == 12);

constexpr u32 nVersionProxy(u32 nMajeur, u32 nMineur) { return (nMajeur & 0xFFFF) | (nMineur << 16); }

struct STModuleBase {
  // The library's execution object; null: a CBaseExecutionDLL.
  CBaseExecutionDLL* (*pfnCreeExecution)();
  // The library's own start, after the common steps of the first
  // bInitLibrary; false makes bInitLibrary fail. Null: nothing.
  bool (*pfnInitLibrary)(HINSTANCE__* hInstance);
  // The library's own end, after the common steps of the last TermLibrary.
  void (*pfnTermLibrary)();
  const STDeclareProxy* pstExports;  // objects this library serves
  u16 nNbExports;
  const STDeclareProxy* pstImports;  // objects of other components it needs
  u16 nNbImports;
};

class CModuleBase {
 public:
  // REQUIRES: called while the library loads (no other thread reads yet).
  static void Declare(const STModuleBase* pstModule) { ms_pstModule = pstModule; }
  // The running library's module base; null until declared.
  static const STModuleBase* pstGet() { return ms_pstModule; }
  // What a library must have before anything else of its first
  // bInitLibrary (its string allocator: the resources already make
  // strings) and may end only after everything else of its last
  // TermLibrary. Either may be null.
  // REQUIRES: called while the library loads.
  static void DeclareBornes(void (*pfnAvant)(), void (*pfnApres)()) {
    ms_pfnAvant = pfnAvant;
    ms_pfnApres = pfnApres;
  }
  static void (*pfnGetAvant())() { return ms_pfnAvant; }
  static void (*pfnGetApres())() { return ms_pfnApres; }

 private:
  static const STModuleBase* ms_pstModule;
  static inline void (*ms_pfnAvant)() = nullptr;
  static inline void (*ms_pfnApres)() = nullptr;
};

// The library's bInitLibrary count, and its own module handle.
extern int gnNbRef;
extern HINSTANCE__* ghInstanceDll;

// ---- the entries (C++ forms; each deliverable exports the C ones)

// Reference-counted start: the first call seeds the C library's random
// generator, starts the resource layer and the component base with the
// handle, sets the library's component number for its digests, then runs the
// library's own start. Later calls: true at once. A failing own start leaves
// the count raised (false).
bool bInitLibrary(HINSTANCE__* hInstance);
// Reference-counted end: the last call ends the execution object
// (s_TermineDLL), then runs the library's own end.
void TermLibrary();
// The notification entry (codes in CBaseExecutionDLL.h); 0 for an unknown code.
std::intptr_t Execution(int nCode, void* pParametre);
// Writes the library's two proxy tables and their counts (null outputs are
// skipped).
void DeclareProxy(const STDeclareProxy** ppExports, u16* pnNbExports, const STDeclareProxy** ppImports,
                  u16* pnNbImports);

// Allocation accounting of the engine's debug functions: this build keeps
// none (false, false, 0).
bool Alloc_bMarque();
bool Alloc_bDump(const wchar_t* pszFichier, signed char bFlag);
// The same into a file the caller opened (its descriptor stays open).
bool Alloc_bDumpDescripteur(int nDescripteur, signed char bFlag);
long Alloc_nTailleTotale();

}  // namespace vj
