// The library's own description and its copies of the machine's global
// information.
//
// _stMyModuleInfo is constant data compiled into each deliverable: its error
// table, component number, file name, version and resource lookup. Every
// error and every message load is given it, so an error always knows which
// library defined it and where its texts come from.
//
// CInformationModule / CInformationDLL hold, class-wide, what the machine
// hands a library when it starts it (Execution 3985, sub-codes of the
// machine's Execution 3053). Until then every pointer is null: no shared
// string can be allocated and locale-dependent functions fall back. The
// module base writes these while the machine starts or notifies the library,
// one call at a time; everyone else only reads them.
#pragma once

#include "util/platform/VJTypes.h"

namespace vj {

struct STErrorDef;          // a row of a library's error table
struct STRessourceModule;   // a message resource lookup request
class IStrMemAlloc;
class IInfoLocale;
class IGlobalFactory;
class ILibShop;
class ICollecteurTopo;
class IInformationComposante;
struct HINSTANCE__;

using PFN_bGetRes = bool (*)(STRessourceModule&);
// The library's exported entry points that its record names.
using PFN_bInitLibrary = bool (*)(HINSTANCE__*);
using PFN_TermLibrary = void (*)();
using PFN_pQueryProxy = void* (*)(int);
using PFN_InfoComposante = void* (*)(unsigned int, int);
using PFN_Execution = std::intptr_t (*)(int, void*);

// Field order is the system's; the four unset pointers are reserved.
struct _stMyModuleInfo {
  const STErrorDef* pstErrorDef;   // the library's user errors
  std::size_t nNbErrorDef;         // rows in pstErrorDef
  u32 nModule;                     // component number, copied into every error
  const wchar_t* pszFileName;      // "vj210qb.dylib": module name of errors
  const wchar_t* pszVersion;       // "21.0.124.5": module version of errors
  PFN_bGetRes pfnGetRes;           // finds a message resource by number
  PFN_bInitLibrary pfnInitLibrary;  // entry points: describe the library
  PFN_TermLibrary pfnTermLibrary;
  u32 nComposanteLangage;          // 1 when the library offers InfoComposante
  PFN_pQueryProxy pfnQueryProxy;
  void* pReserved1;
  PFN_InfoComposante pfnInfoComposante;  // null in a library that is no language component
  PFN_Execution pfnExecution;
  void* pReserved2[3];
};

class CInformationModule {
 public:
  // The machine's string allocator (sub-code 13): every shared string and
  // byte block of the library is allocated and freed through it.
  static IStrMemAlloc* ms_piStrMemAlloc;
};

class CInformationDLL : public CInformationModule {
 public:
  static ILibShop* ms_piLibShop;                          // sub-code 7 or start-up record
  static int ms_nCodeProduitExecution;                    // sub-code 1
  static int ms_nCodeProduitReel;                         // sub-code 5
  static int ms_nLangueInterne;                           // sub-code 2
  static const wchar_t* ms_pszNomProduit;                 // sub-code 3
  static u32 ms_dwOptions;                                // sub-code 4
  static u32 ms_dwVersionActive;                          // sub-code 8, kept when larger
  static signed char* ms_pbMultithread;                   // sub-code 14
  static IGlobalFactory* ms_piGlobalFactory;              // sub-code 9
  static ICollecteurTopo* ms_piCollecteurTopo;            // sub-code 10
  static IInfoLocale* ms_piInfoLocale;                    // sub-code 12, replaced by 4878
  static IInformationComposante* ms_piInformationComposante;  // sub-code 15

  // Puts every field back to its initial value (the library is unloaded, or
  // a test starts afresh).
  static void ResetAll();

  // Binds the machine library whose handle is given: looks its Execution
  // up and fetches sub-codes 9, 10, 12, 13 and 15, in this order, into their
  // fields. The entry, or null (nothing fetched) when the library has none
  // or no handle is given. Defined with the module base.
  static PFN_Execution _s_InitialiseCommun(HINSTANCE__* hVM);
};

// Sub-codes of the machine's Execution 3053.
enum eInfoMachine : int {
  INFOVM_CODE_PRODUIT = 1,
  INFOVM_LANGUE_INTERNE = 2,
  INFOVM_NOM_PRODUIT = 3,
  INFOVM_OPTIONS = 4,
  INFOVM_CODE_PRODUIT_REEL = 5,
  INFOVM_DOTNET = 6,
  INFOVM_LIBSHOP = 7,
  INFOVM_VERSION_ACTIVE = 8,
  INFOVM_GLOBAL_FACTORY = 9,
  INFOVM_COLLECTEUR_TOPO = 10,
  INFOVM_SMARTPHONE = 11,
  INFOVM_INFO_LOCALE = 12,
  INFOVM_STR_MEM_ALLOC = 13,
  INFOVM_MULTITHREAD = 14,
  INFOVM_INFORMATION_COMPOSANTE = 15,
};

}  // namespace vj
