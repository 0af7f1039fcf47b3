// The engine's part of the module base: its library-wide state, its own
// start and end steps, its execution object and proxy tables (gstModuleBase7,
// declared with its module information), and the answers of its pQueryProxy
// and bDLLCompatible.
#pragma once

#include "util/module/ModuleBase.h"

namespace vj {

class CQBManager;
class CQBUtil;

extern CQBManager* gpclQBManager;  // the engine manager, between bInitLibrary and TermLibrary
extern CQBUtil* gpclQBUtil;        // the engine's utility object

// What companion libraries gave in their compatibility handshake: the SQL
// library's version, and the native connectors' numbers (set by the driver
// checks; the module base resets them).
extern int gnIDSQL;
extern int gnIDOLEDB;
extern int gnIDSQLS;
extern int gnIDSSCE;
extern int gnIDORA;
extern int gnIDOLITE;
extern int gnIDAS400;
extern int gnIDXBASE;
extern int gnIDMYSQL;
extern int gnIDMARIADB;
extern int gnIDPOSTGRESQL;
extern int gnIDINFORMIX;
extern int gnIDDB2;
extern int gnIDSYBASE;
extern int gnIDPROGRESS;
extern int gnIDXML;
extern int gnIDSQLITE;

extern const STModuleBase gstModuleBase7;

// Object numbers of the engine's pQueryProxy.
enum eObjetQB : int {
  OBJETQB_COMPOSANTE = 60,
  OBJETQB_CONTEXTE_1 = 71,
  OBJETQB_CONTEXTE = 72,
  OBJETQB_73 = 73,  // declared, never served
  OBJETQB_TABLEDESC = 74,
  OBJETQB_ITEM = 75,
  OBJETQB_MANAGER = 76,
  OBJETQB_LINK = 77,
  OBJETQB_TRANSACTION = 79,
};

// Object 60: a new language component object (CComposanteQuillbase) per
// call; any other number: KLL_pQueryOtherProxy.
void* pQueryProxy7(int nObjet);
// 71, 72: a new engine context of the manager (its error thrown when it is
// not started); 74, 75, 77: new empty descriptions; 76: the manager itself;
// 79: a new transaction helper with count 0; others (73, 78...): null. Every
// object but the manager is the caller's. Null while there is no manager.
void* KLL_pQueryOtherProxy(int nObjet);
// The handshake of a library that wants to use the engine: component 11
// (answer 1), 28 (answer 74, version kept in gnIDSQL), 401 (2), 404 (1);
// true when the version is enough. Any other component: false, nothing
// written. A null answer pointer is not written.
bool bDLLCompatible7(int nComposante, unsigned int nVersion, int* pnReponse);

}  // namespace vj
