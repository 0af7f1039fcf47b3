// The search of an element by an execution context: the search record, its
// flags and source kinds, and the element kinds with the extension of their
// code file. The search itself belongs to the context
// (CContexteExecutionRecherche.cpp: library files, element files on disk,
// components, the project description).
//
// Results of every search: 0 found, 1 not found (the caller tries the next
// place; the error object is never filled), 2 error (the error object
// filled).
#pragma once

#include "include/eLANGUE.h"
#include "util/platform/VJTypes.h"

namespace vj {

class CContexteElement;
class CElementExecution;
class CEnsembleBase;
class CFichierVJLContexte;
class CSimpleBuffer;
class CTString;
class CVM;
class CVJLIndex;
class IGestionComposantGlobal;

// An element file's entry of a context's cache: the file, the save counter
// it had when its element was loaded, and that element.
struct STInfoElementExecution {
  static constexpr int kTAILLE_CHEMIN = 260;
  wchar_t szChemin[kTAILLE_CHEMIN] = {};  // compared ignoring case
  u32 nReserve = 0;
  u32 nCptEnreg = 0;
  CElementExecution* pclElement = nullptr;  // not owned
};

struct STRechercheInterne {
  // Search flags.
  static constexpr u32 kSANS_DIRECT = 0x1;          // no element file on disk
  static constexpr u32 kSANS_CLIENT = 0x2;          // no library opened by name
  static constexpr u32 kSANS_RESSOURCE = 0x4;       // no library opened from a module resource
  static constexpr u32 kCOMPOSANTS = 0x8;           // the component sets too
  static constexpr u32 kBRUT = 0x100;               // an entry holding a whole element file, raw
  static constexpr u32 kSANS_CODE = 0x400;          // the element's code is not loaded
  static constexpr u32 kEXECUTION_BRUTE = 0x800;    // the execution part raw in language 0
  static constexpr u32 kRESSOURCE_SEULE = 0x1000;   // only libraries opened from module resources
  static constexpr u32 kSTOCKAGE_0 = 0x4000;        // index looked up in storage mode 0
  static constexpr u32 kSANS_DROITS = 0x8000;       // the user rights are not asked
  // Source kinds.
  static constexpr u32 kSOURCE_VJL = 10;
  static constexpr u32 kSOURCE_VJL_RESSOURCE = 13;
  static constexpr u32 kSOURCE_FICHIER = 20;
  static constexpr u32 kSOURCE_EXTERNE = 23;
  static constexpr int kTAILLE_NOM_TROUVE = 261;  // 260 characters and the terminator

  STRechercheInterne(IGestionComposantGlobal* pi, eLANGUE e) : eLangue(e), piGestionComposantGlobal(pi) {}

  CSimpleBuffer* pclBuffer = nullptr;  // receives the part read; null asks only whether it exists
  const wchar_t* pszNomLogique = nullptr;
  const wchar_t* pszNomPhysique = nullptr;
  const wchar_t* pszNomFichierPhysique = nullptr;
  u32 nType = 0;   // element kind wanted; 0 any
  u32 nFlags = 0;
  u32 nModePartie = 0;
  // The caller's words (the search neither reads nor writes them): the
  // interpreter that asks (its pending element words go to the element
  // context found) and the text handed to the search.
  CVM* pclVM = nullptr;
  CTString* pstrTexte = nullptr;
  u32 nMotAppelant1 = 0;
  CContexteElement* pclContexteElement = nullptr;  // out
  CElementExecution* pclElement = nullptr;         // out
  wchar_t* pszNomTrouve = nullptr;  // when set: receives (at most 260 characters) where it was found
  u32 nMotAppelant2[4] = {};
  CFichierVJLContexte* pclVJLTrouvee = nullptr;  // out
  CVJLIndex* pclIndexTrouve = nullptr;           // out
  CFichierVJLContexte* pclRestriction = nullptr;
  eLANGUE eLangue;
  u32 eLangueTrouvee = 0;  // out
  int nPartie = -1;
  u32 nTypePartie = 1;
  STInfoElementExecution* pstCache = nullptr;  // in/out
  u32 nSource = 0;                             // out
  u32 nMotAppelant3 = 0;
  IGestionComposantGlobal* piGestionComposantGlobal;
  CEnsembleBase* pclEnsembleTrouve = nullptr;  // out
  u32 nCompat = 0;                             // out
  // The element that asks (its set, its own element file for the elements
  // integrated in it); none for a search of the project.
  CContexteElement* pclContexteAppelant = nullptr;
};

// The extension of the code file of an element kind ("" for a kind without
// compiled code).
const wchar_t* _s_pszGetExtensionCode(u32 nType);

}  // namespace vj
